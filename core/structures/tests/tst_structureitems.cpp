#include "structuretestutils.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/fakedesign.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace StructureTests;

class FakeDesign : public TestSupport::FakeDesign
{
public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString workingFolderPath() const override { return "/Work/My Design"; }
    QString designName() const override { return "MyDesign"; }
    QString designId(const QString& sep) const override { return QStringList{"ostrel", "lib", "mydesign", "1.0"}.join(sep); }
    QString versionString(const QString& sep) const override { return "1" + sep + "2"; }
    DesignStructure* designStructure() const override { return nullptr; }
};

class tst_StructureItems : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void targetTypesAndMacros_data();
    void targetTypesAndMacros();
    void targetXml();
    void targetCopyAndEquality();
    void targetPath_data();
    void targetPath();
    void associationXml();
    void associationImportRules_data();
    void associationImportRules();
    void associationEqualityAndSetters();
    void groupingXml();
    void nodeDefaults();
    void nodeXmlRoundTrip();
    void nodeXmlReadingRules();
    void nodeExtendedExport();
    void nodeCopyAssignmentEquality();
    void workingFolderPath_data();
    void workingFolderPath();

private:
    void setLowerCasePaths(bool lower);
};

void tst_StructureItems::setLowerCasePaths(bool lower)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue("Designs/General/create_lower_case_working_paths", lower);
}

void tst_StructureItems::cleanup()
{
    setLowerCasePaths(true);
}

void tst_StructureItems::targetTypesAndMacros_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("macros");
    QTest::addColumn<int>("defaultMacros");
    QTest::newRow("unspecified") << 1 << "Unspecified Target" << 0 << 0;
    QTest::newRow("folder localization") << 2 << "Folder Localization Lookup Target" << 8 << 8;
    QTest::newRow("build") << 4 << "Build Target" << 10 << 4;
    QTest::newRow("export") << 8 << "Export Target" << 11 << 5;
    QTest::newRow("all") << 15 << "" << 3 << 3;
}

void tst_StructureItems::targetTypesAndMacros()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, macros);
    QFETCH(int, defaultMacros);
    const auto t = DesignTarget::TargetType(type);
    QCOMPARE(DesignTarget::targetTypeToString(t), text);
    QCOMPARE(DesignTarget::stringToTargetType(text), type == 15 ? DesignTarget::TargetUnspecified : t);
    QCOMPARE(DesignTarget::macroListForType(t, false).size(), macros);
    QCOMPARE(DesignTarget::macroListForType(t, true).size(), defaultMacros);
    QVERIFY(!DesignTarget::macroDescriptionStringForType(t, false).isEmpty());
    QCOMPARE(DesignTarget::stringToTargetType(text.toLower()) == t, type == 1);
}

void tst_StructureItems::targetXml()
{
    DesignTarget target("Build");
    target.setTargetType(DesignTarget::TargetBuild);
    target.setPriority(3);
    target.setIsGenerated(true);
    target.setDesignNode("HDL");
    target.setTargetPathSpecification("%{DESIGN_PATH}/out");
    target.setCategoryString("Outputs::Build");
    QDomDocument doc;
    QDomElement element = doc.createElement("tervalon:designTarget");
    QCOMPARE(target.exportXml(&doc, &element), 0);
    QStringList written;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        written << e.tagName().mid(9) + '=' + e.text();
    QCOMPARE(written, QStringList({"name=Build", "category=Outputs::Build", "designNode=HDL", "isGenerated=true",
                                   "readmeDescription=", "pathSpecification=%{DESIGN_PATH}/out", "priority=3",
                                   "designTargetType=Build Target"}));

    DesignTarget read;
    QList<QPointer<QObject>> unused;
    QCOMPARE(read.importXml(&doc, &element, unused), 0);
    QVERIFY(read == target);
    QVERIFY(read.isModified());
    QCOMPARE(read.exportXml(&doc, nullptr), int(Core::Interfaces::IExportable::Failed));
    QCOMPARE(read.importXml(&doc, nullptr, unused), int(Core::Interfaces::IExportable::Failed));
}

void tst_StructureItems::targetCopyAndEquality()
{
    QObject owner;
    DesignTarget target("T", &owner);
    target.setCategoryString("A");
    target.setReadmeDescription("r");
    DesignTarget copy(target);
    QCOMPARE(copy.parent(), &owner);
    QVERIFY(!copy.isModified());
    QVERIFY(copy.getCategoryString().isEmpty());
    QVERIFY(copy == target);
    copy.setCategoryString("B");
    QVERIFY(copy == target);
    QSignalSpy modified(&copy, &DesignTarget::modificationStateChanged);
    copy.setReadmeDescription("r");
    QCOMPARE(modified.count(), 0);
    copy.removeDesignNode();
    QCOMPARE(modified.count(), 0);
    copy.setPriority(1);
    QCOMPARE(modified.count(), 1);
    QVERIFY(copy != target);
}

void tst_StructureItems::targetPath_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("withDesign");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << 4 << "" << "" << true << true << "/";
    QTest::newRow("relative") << 4 << "" << "out/bin" << true << true << "/out/bin";
    QTest::newRow("design path and build config")
        << 4 << "" << "%{DESIGN_PATH}//build/%{BUILD_CONFIG_NAME}" << true << true
        << "/Work/My Design/build/%{BUILD_CONFIG_NAME}";
    QTest::newRow("design macros lower case") << 8 << "" << "%{DESIGN_NAME}/%{DESIGN_ID}/%{DESIGN_VERSION}" << true
                                              << true << "/mydesign/ostrel.lib.mydesign.1.0/1_2";
    QTest::newRow("design macros as written") << 8 << "" << "%{DESIGN_NAME}" << true << false << "/MyDesign";
    QTest::newRow("no design path for folder targets") << 2 << "" << "%{DESIGN_PATH}/%{DEFAULT_FOLDERS_PATH}" << true
                                                       << true << "/%{DESIGN_PATH}/folders";
    QTest::newRow("no design") << 4 << "" << "%{DESIGN_NAME}" << false << true << "/%{DESIGN_NAME}";
    QTest::newRow("unknown node") << 4 << "Nope" << "%{REF_NODE_NAME}/%{REF_NODE_PATH}" << true << true
                                  << "/invalid_ref_node/INVALID_REF_NODE";
    QTest::newRow("node hierarchy and path") << 4 << "Deep" << "%{REF_NODE_HIERARCHY}/%{REF_NODE_NAME}|%{REF_NODE_PATH}"
                                             << true << true << "/hdl/testbench/deep|hdl/testbench/deep";
}

void tst_StructureItems::targetPath()
{
    QFETCH(int, type);
    QFETCH(QString, node);
    QFETCH(QString, pattern);
    QFETCH(bool, withDesign);
    QFETCH(bool, lower);
    QFETCH(QString, expected);
    setLowerCasePaths(lower);
    DesignStructure s;
    s.setDesignFolderWorkingFolderPath("Folders");
    DesignNode* hdl = s.addDesignNode("HDL");
    hdl->setWorkingFolderSpecification("%{NODE_NAME}");
    DesignNode* tb = s.addDesignNode("Testbench", hdl);
    tb->setWorkingFolderSpecification("%{PARENT_NODE_PATH}/%{NODE_NAME}");
    s.addDesignNode("Deep", tb)->setWorkingFolderSpecification("%{PARENT_NODE_PATH}/%{NODE_NAME}");
    DesignTarget* target = s.addDesignTarget("T");
    target->setTargetType(DesignTarget::TargetType(type));
    target->setDesignNode(node);
    target->setTargetPathSpecification(pattern);
    FakeDesign design;
    QCOMPARE(target->targetPath(withDesign ? &design : nullptr), expected);
    QCOMPARE(DesignTarget("Loose").targetPath(&design), QStringLiteral("INVALID_PARENT_DATABASE"));
}

void tst_StructureItems::associationXml()
{
    FileAssociation association("text/x-vhdl", "HDL");
    QVERIFY(association.diffFileContents());
    QVERIFY(!association.versionSpecific() && !association.partOfDocs() && !association.generatedFile()
            && !association.supportedTopLevelFile());
    QDomDocument doc;
    QDomElement element = doc.createElement("tervalon:fileAssociation");
    QCOMPARE(association.exportXml(&doc, &element), 0);
    QStringList written;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        written << e.tagName().mid(9) + '=' + e.text();
    QCOMPARE(written, QStringList({"mimeType=text/x-vhdl", "category=", "designNode=HDL", "versionSpecific=false",
                                   "partOfDocs=false", "isGenerated=false", "partOfDiffs=true",
                                   "supportedTopLevelType=false"}));
    QCOMPARE(association.instanceFactoryInfo().factoryTag(), QStringLiteral("File Association"));
    QVERIFY(association.mimeType().isValid());
}

void tst_StructureItems::associationImportRules_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("generated");
    QTest::addColumn<bool>("diff");
    QTest::newRow("extension list wins over mime type")
        << "<tervalon:extensions>vhd,vhdl</tervalon:extensions><tervalon:mimeType>text/x-vhdl</tervalon:mimeType>"
        << "vhd,vhdl" << false << true;
    QTest::newRow("TRUE reads as true") << "<tervalon:isGenerated>TRUE</tervalon:isGenerated>" << "old" << true << true;
    QTest::newRow("True reads as true") << "<tervalon:isGenerated>True</tervalon:isGenerated>" << "old" << true << true;
    QTest::newRow("1 reads as false") << "<tervalon:isGenerated>1</tervalon:isGenerated><tervalon:partOfDiffs>yes</tervalon:partOfDiffs>"
                                      << "old" << false << false;
    QTest::newRow("empty reads as false") << "<tervalon:partOfDiffs></tervalon:partOfDiffs>" << "old" << false << false;
}

void tst_StructureItems::associationImportRules()
{
    QFETCH(QString, fragment);
    QFETCH(QString, name);
    QFETCH(bool, generated);
    QFETCH(bool, diff);
    QDomDocument doc;
    doc.setContent("<a>" + fragment + "</a>");
    QDomElement element = doc.documentElement();
    FileAssociation association("old");
    QList<QPointer<QObject>> unused;
    QCOMPARE(association.importXml(&doc, &element, unused), 0);
    QCOMPARE(association.mimeTypeName(), name);
    QCOMPARE(association.generatedFile(), generated);
    QCOMPARE(association.diffFileContents(), diff);
    QVERIFY(association.isModified());
}

void tst_StructureItems::associationEqualityAndSetters()
{
    DesignStructure owner;
    FileAssociation a("text/plain", "Docs");
    FileAssociation b("text/plain", "Docs");
    a.setParentDesignStructure(&owner);
    QVERIFY(a == b);
    FileAssociation c("TEXT/plain", "Docs");
    QVERIFY(a != c);
    b.setCategoryString("Other");
    QVERIFY(a != b);
    QVERIFY(!a.isModified());
    a.setDiffFileContents(true);
    QVERIFY(!a.isModified());
    a.setDiffFileContents(false);
    QVERIFY(a.isModified());

    FileAssociation copy(a);
    QVERIFY(copy == a);
    QVERIFY(!copy.parentDesignStructure());

    a.lookupDefaults();
    QVERIFY(a.diffFileContents()); // text/plain is text
    QVERIFY(!a.partOfDocs());
    FileAssociation unknown("application/x-unknown-to-anyone");
    unknown.lookupDefaults();
    QVERIFY(!unknown.diffFileContents());
}

void tst_StructureItems::groupingXml()
{
    ItemGrouping grouping;
    grouping.setObjectName("Releases");
    grouping.setMatchesPreviousVersions(true);
    grouping.setExcludeList("*.tmp <odd> ]]>");
    grouping.setExcludeListEnabled(true);
    QDomDocument doc;
    QDomElement element = doc.createElement("tervalon:itemGrouping");
    QCOMPARE(grouping.exportXml(&doc, &element), 0);
    QVERIFY(element.firstChildElement("tervalon:excludeList").firstChild().isCDATASection());

    ItemGrouping read;
    QList<QPointer<QObject>> unused;
    QCOMPARE(read.importXml(&doc, &element, unused), 0);
    QCOMPARE(read.objectName(), QStringLiteral("Releases"));
    QVERIFY(read == grouping);
    QCOMPARE(read.excludeList(), grouping.excludeList());
    ItemGrouping copy(grouping);
    QVERIFY(copy == grouping);
    copy.setGeneratedItemsOnly(true);
    QVERIFY(copy != grouping);
}

void tst_StructureItems::nodeDefaults()
{
    DesignNode node("N");
    QVERIFY(!node.enforceNamingPolicies());
    QVERIFY(!node.enforceActivityPolicies());
    QCOMPARE(node.namingRegExp(), QStringLiteral(".{1,255}"));
    QVERIFY(!node.namingRegExpCaseSensitive());
    QVERIFY(node.workingFolderSpecification().isEmpty());
    QVERIFY(!node.hasCustomIcon());
    QVERIFY(node.customIconString().isEmpty());
    // The default icon is read when a view first asks for it, and shows.
    QVERIFY(!node.getIcon().isNull());
    QCOMPARE(node.getIcon().pixmap(16, 16).size(), QSize(16, 16));

    node.setModificationState(false);
    node.setNamingRegExp(".{1,255}");
    QVERIFY(!node.isModified());
    node.setParentDesignStructure(nullptr);
    QVERIFY(!node.isModified());
    node.setCustomIcon(QIcon());
    QVERIFY(node.isModified());
    QVERIFY(!node.getIcon().pixmap(16, 16).isNull());

    // A dynamic property change marks the node quietly.
    DesignStructure owner;
    DesignNode* owned = owner.addDesignNode("Owned");
    owned->setModificationState(false);
    QSignalSpy structure_changes(&owner, &DesignStructure::modificationStateChanged);
    owned->setProperty("Scratch", 1);
    QVERIFY(owned->isModified());
    QCOMPARE(structure_changes.count(), 0);
}

static QIcon redIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

void tst_StructureItems::nodeXmlRoundTrip()
{
    DesignNode node("HDL");
    node.setEnforceNamingPolicies(true);
    node.setEnforceActivityPolicies(true);
    node.setNamingRegExp("[a-z]+");
    node.setNamingRegExpCaseSensitive(true);
    node.setWorkingFolderSpecification("src/%{NODE_NAME}");
    node.setReadmeDescription("Sources");
    node.setNodeExtensionParent("Parent");
    node.setCustomDisplayName("Shown");
    node.setCustomIcon(redIcon());
    node.setToolTip("tip");
    node.setStatusTip("status");
    node.setWhatsThis("what");
    node.setSizeHint(QSize(20, 30));
    QFont font("Sans", 11);
    font.setItalic(true);
    font.setWeight(QFont::Bold);
    node.setFont(font);
    node.setForegroundRole(QBrush(QColor("#112233")));
    node.setBackgroundRole(QBrush(QColor("#445566")));
    Core::ObjectManager::setSharedProperty(&node, Core::SharedProperty("Language", "VHDL"));

    QDomDocument doc;
    QDomElement element = doc.createElement("tervalon:designNode");
    QCOMPARE(node.exportXml(&doc, &element), 0);
    const QDomElement formatting = element.firstChildElement("tervalon:formatting");
    QCOMPARE(formatting.attribute("ForegroundColor"), QStringLiteral("#112233"));
    QCOMPARE(formatting.firstChildElement("Font").attribute("Bold"), QStringLiteral("True"));
    QCOMPARE(formatting.firstChildElement("Font").attribute("Weigth"), QStringLiteral("75"));

    DesignNode read;
    QList<QPointer<QObject>> unused;
    QCOMPARE(read.importXml(&doc, &element, unused), 0);
    QVERIFY(read == node);
    QCOMPARE(read.getFont().family(), font.family());
    QVERIFY(read.getFont().italic());
    QCOMPARE(read.getFont().weight(), QFont::Bold);
    QCOMPARE(read.customIconString(), node.customIconString());
    QCOMPARE(Core::ObjectManager::getSharedProperty(&read, "Language").value().toString(), QStringLiteral("VHDL"));
    QVERIFY(read.isModified());

    // A plain node writes no icon, no display name and no parameters.
    DesignNode plain("Plain");
    QDomElement plain_element = doc.createElement("tervalon:designNode");
    plain.exportXml(&doc, &plain_element);
    QVERIFY(plain_element.firstChildElement("tervalon:customIcon").isNull());
    QVERIFY(plain_element.firstChildElement("tervalon:customDisplayName").isNull());
    QVERIFY(plain_element.firstChildElement("spirit:parameters").isNull());
    QVERIFY(!plain_element.firstChildElement("tervalon:formatting").hasAttributes());
    QCOMPARE(plain_element.firstChildElement("tervalon:namingRegExp").text(), QStringLiteral(".{1,255}"));
}

void tst_StructureItems::nodeExtendedExport()
{
    DesignNode node("HDL");
    node.setWorkingFolderSpecification("src");

    QDomDocument doc;
    QDomElement element = doc.createElement("Subject");
    QCOMPARE(node.exportXmlExt(&doc, &element), 0);
    const QDomElement info = element.firstChildElement("DesignNodeInfo");
    QVERIFY(!info.isNull());
    QCOMPARE(element.childNodes().count(), 1);
    // The node's own content sits inside the info element, after what the
    // observer and the tree formatting wrote.
    QCOMPARE(info.firstChildElement("tervalon:workingFolderSpecification").text(), QStringLiteral("src"));
    QVERIFY(info.firstChildElement().tagName().startsWith(QStringLiteral("tervalon:")) == false);

    QDomElement null_element;
    QVERIFY(Core::Interfaces::IExportable::isFailure(node.exportXmlExt(&doc, &null_element)));
}

void tst_StructureItems::nodeXmlReadingRules()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral(
        "<n><tervalon:enforceNamingPolicies>yes</tervalon:enforceNamingPolicies>"
        "<tervalon:enforceActivityPolicies>TRUE</tervalon:enforceActivityPolicies>"
        "<tervalon:namingRegExp>plain text</tervalon:namingRegExp>"
        "<tervalon:formatting><Size Width='x'/><Font PointSize='9'/></tervalon:formatting>"
        "<tervalon:designNode><tervalon:name>Child</tervalon:name>"
        "<tervalon:designNode><tervalon:name>Grandchild</tervalon:name></tervalon:designNode>"
        "</tervalon:designNode></n>"));
    QDomElement element = doc.documentElement();
    DesignStructure owner;
    DesignNode node("Kept");
    node.setParentDesignStructure(&owner);
    QList<QPointer<QObject>> unused;
    QCOMPARE(node.importXml(&doc, &element, unused), 0);
    QCOMPARE(node.objectName(), QStringLiteral("Kept"));
    QVERIFY(!node.enforceNamingPolicies());
    QVERIFY(node.enforceActivityPolicies());
    QCOMPARE(node.namingRegExp(), QStringLiteral(".{1,255}"));
    QCOMPARE(node.getSizeHint(), QSize(0, 0));
    QVERIFY(!node.hasFormatting(CoreGui::AbstractTreeItem::FontRole));
    const QList<DesignNode*> children = node.childDesignNodes();
    QCOMPARE(children.size(), 2);
    QCOMPARE(children.at(1)->objectName(), QStringLiteral("Grandchild"));
    QCOMPARE(children.at(1)->parentDesignStructure(), &owner);
}

void tst_StructureItems::nodeCopyAssignmentEquality()
{
    DesignStructure owner;
    DesignNode* source = owner.addDesignNode("Source");
    source->setToolTip("tip");
    source->setReadmeDescription("r");
    owner.addDesignNode("Child", source);
    DesignNode copy(*source);
    QVERIFY(copy.isModified());
    QVERIFY(!copy.parentDesignStructure());
    QCOMPARE(copy.subjectCount(), 0);
    QVERIFY(copy == *source);

    DesignNode target("Target");
    target.setStatusTip("own status");
    DesignNode no_tip("Source");
    target = no_tip;
    QCOMPARE(target.getStatusTip(), QStringLiteral("own status"));
    QCOMPARE(target.objectName(), QStringLiteral("Source"));

    DesignNode aligned(copy);
    aligned.setAlignment(Qt::AlignRight);
    QVERIFY(aligned != copy);
    DesignNode coloured(copy);
    coloured.setBackgroundColor(Qt::blue);
    QVERIFY(coloured != copy);
}

void tst_StructureItems::workingFolderPath_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QString>("expected");
    QTest::newRow("top node has no parent") << "HDL" << "%{PARENT_NODE_PATH}/%{NODE_NAME}" << "" << true << "no_parent/hdl";
    QTest::newRow("parent path and category") << "Testbench" << "%{PARENT_NODE_PATH}//%{FILE_CATEGORY}/./x/../%{NODE_NAME}/"
                                              << "Sim" << true << "hdl/sim/testbench";
    QTest::newRow("case kept") << "Deep" << "/%{PARENT_NODE_NAMES}/%{NODE_NAME}" << "" << false << "HDL/Testbench/Deep";
    QTest::newRow("FILE_CATEGORY stays") << "HDL" << "%{NODE_NAME}/%{FILE_CATEGORY}" << "FILE_CATEGORY" << true
                                         << "hdl/%{file_category}";
    QTest::newRow("parent name") << "Deep" << "%{PARENT_NODE_NAME}" << "" << false << "Testbench";
}

void tst_StructureItems::workingFolderPath()
{
    QFETCH(QString, node);
    QFETCH(QString, pattern);
    QFETCH(QString, category);
    QFETCH(bool, lower);
    QFETCH(QString, expected);
    setLowerCasePaths(lower);
    DesignStructure s;
    DesignNode* hdl = s.addDesignNode("HDL");
    DesignNode* tb = s.addDesignNode("Testbench", hdl);
    s.addDesignNode("Deep", tb);
    hdl->setWorkingFolderSpecification("%{NODE_NAME}");
    tb->setWorkingFolderSpecification("%{PARENT_NODE_PATH}/%{NODE_NAME}");
    s.designNodeWithName(node, false)->setWorkingFolderSpecification(pattern);
    QCOMPARE(s.designNodeWithName(node, false)->workingFolderPath(category), expected);
    QCOMPARE(DesignNode("Loose").workingFolderPath(category), QStringLiteral("INVALID_PARENT_DATABASE"));
}

TRV_TEST_MAIN(tst_StructureItems)
#include "tst_structureitems.moc"
