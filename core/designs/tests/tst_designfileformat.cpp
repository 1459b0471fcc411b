#include <builds/buildconfiguration.h>
#include <designs/design.h>
#include <propertyxml/sharedpropertyxml.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaproperty.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::designFromFactory;

QDomElement child(const QDomElement& parent, const QString& path)
{
    QDomElement e = parent;
    for (const QString& name : path.split(QLatin1Char('/')))
        e = e.firstChildElement(name);
    return e;
}

QList<QDomElement> elementsNamed(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> result;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        result.append(e);
    return result;
}

// The "spirit:name" texts of the entries of every file set.
QStringList entryNames(const QDomElement& component)
{
    QStringList names;
    for (const QDomElement& set : elementsNamed(component.firstChildElement(QStringLiteral("spirit:fileSets")),
                                           QStringLiteral("spirit:fileSet")))
        for (const QDomElement& file : elementsNamed(set, QStringLiteral("spirit:file")))
            names.append(file.firstChildElement(QStringLiteral("spirit:name")).text());
    names.sort();
    return names;
}

QStringList details(const QObject* design)
{
    const Core::SharedProperty p = Core::ObjectManager::getSharedProperty(design, QStringLiteral("Changed On Load Details"));
    return p.isValid() ? p.value().toString().split(QStringLiteral("::")) : QStringList();
}

bool changedOnLoad(const QObject* design)
{
    return Core::ObjectManager::getSharedProperty(design, QStringLiteral("Changed On Load")).value().toBool();
}

} // namespace

class tst_DesignFileFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stringListText_data();
    void stringListText();
    void roundTripKeepsTheDesign();
    void savingIntoAnEarlierFileKeepsForeignContent();
    void badSectionsImportWhatCanBeRead();
    void entriesNotReadStayRemovedOnesGo();
    void missingStructureIdBecomesDefault();
    void structureVersionsReconciled();
    void versionStepsAndPreviousVersionSurvive();
    void unknownStructureImportedOrReplacedByDefault();
    void newerStructureUpdatesEnvironmentFromCommandLine();
    void extensionsReadInBothForms_data();
    void extensionsReadInBothForms();

private:
    DesignStructure* registerStructure(const QString& id, const QString& base_id = QString(), int version = 1);
    std::unique_ptr<Design> newDesign();
    // Writes the design into doc (a fresh component when empty) as the
    // parser does, with the working folder as target.
    int write(Design* design, QDomDocument& doc, const QString& target);
    std::unique_ptr<Design> read(const QString& text, const QString& target, int* result = nullptr,
                                 Interfaces::IDesignParser::DesignParserOption options = Interfaces::IDesignParser::UseDefaultsWithoutAsking);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QStringList m_structureIds;
};

void tst_DesignFileFormat::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
}

void tst_DesignFileFormat::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    QVERIFY(registerStructure(QStringLiteral("df.main")));
}

void tst_DesignFileFormat::cleanup()
{
    for (const QString& id : std::as_const(m_structureIds))
        DesignStructureManager::instance()->removeDesignStructureWithID(id);
    m_structureIds.clear();
    m_files.reset();
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
}

DesignStructure* tst_DesignFileFormat::registerStructure(const QString& id, const QString& base_id, int version)
{
    auto* s = base_id.isEmpty() ? new DesignStructure(id) : new DesignStructure(id, base_id);
    s->setIdentifier(id);
    s->setVersionNumber(version, false);
    if (base_id.isEmpty()) {
        s->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
        s->addDesignNode(QStringLiteral("Other"));
    }
    if (!DesignStructureManager::instance()->registerDesignStructure(s, id)) {
        delete s;
        return nullptr;
    }
    m_structureIds.prepend(id);
    return s;
}

std::unique_ptr<Design> tst_DesignFileFormat::newDesign()
{
    auto design = std::make_unique<Design>(QStringLiteral("board"), QStringLiteral("df.main"));
    design->setWorkingFolderPath(m_files->filePath(QStringLiteral("wf")), true, IDesign::UseFolderAsIs, false);
    return design;
}

int tst_DesignFileFormat::write(Design* design, QDomDocument& doc, const QString& target)
{
    if (doc.documentElement().isNull())
        doc.appendChild(doc.createElement(QStringLiteral("spirit:component")));
    QDomElement root = doc.documentElement();
    design->setExportTargetPath(target);
    const int result = design->exportXml(&doc, &root);
    design->setExportTargetPath(QString());
    return result;
}

std::unique_ptr<Design> tst_DesignFileFormat::read(const QString& text, const QString& target, int* result,
                                             Interfaces::IDesignParser::DesignParserOption options)
{
    QDomDocument doc(QStringLiteral("component"));
    if (!doc.setContent(text))
        return nullptr;
    std::unique_ptr<Design> design = designFromFactory();
    design->setExportTargetPath(target);
    design->setExportParserOptions(options);
    QDomElement root = doc.documentElement();
    QList<QPointer<QObject>> imported;
    const int r = design->importXml(&doc, &root, imported);
    if (result)
        *result = r;
    design->setExportTargetPath(QString());
    return design;
}

void tst_DesignFileFormat::stringListText_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("plain") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("commas inside") << QStringList{QStringLiteral("a,b"), QStringLiteral(",")};
    QTest::newRow("backslashes") << QStringList{QStringLiteral("C:\\dir\\"), QStringLiteral("\\,x\\\\"),
                                                QStringLiteral("\\\\server\\share")};
    QTest::newRow("empty items") << QStringList{QString(), QStringLiteral("b"), QString()};
}

void tst_DesignFileFormat::stringListText()
{
    QFETCH(QStringList, items);
    const QString text = Core::CorvexaProperty::variantToString(items);
    QCOMPARE(Core::CorvexaProperty::constructVariant(QStringLiteral("QStringList"), text).toStringList(), items);
    // Texts written before commas were escaped read as they always did.
    QCOMPARE(Core::CorvexaProperty::splitStringList(QStringLiteral("C:\\a,C:\\b")),
             (QStringList{QStringLiteral("C:\\a"), QStringLiteral("C:\\b")}));
}

void tst_DesignFileFormat::roundTripKeepsTheDesign()
{
    registerStructure(QStringLiteral("df.ext"), QStringLiteral("df.main"));
    auto design = newDesign();
    const QString wf = design->workingFolderPath();
    design->setDesignVendor(QStringLiteral("acme"));
    design->setDesignLibrary(QStringLiteral("boards"));
    design->setVersion(2, 5);
    design->setDesignDescription(QStringLiteral("Main board"));
    design->setDesignPropertyValue(QStringLiteral("Export Database To Design File"), true);
    const QVariantMap values{{QStringLiteral("Text"), QStringLiteral("hello")},
                             {QStringLiteral("Count"), 42},
                             {QStringLiteral("Flag"), true},
                             {QStringLiteral("Ratio"), 0.25},
                             {QStringLiteral("When"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
                             {QStringLiteral("List"), QStringList{QStringLiteral("a,b"), QStringLiteral("c"),
                                                                  QStringLiteral("d\\")}}};
    for (auto it = values.begin(); it != values.end(); ++it)
        QVERIFY(design->addDesignProperty(it.key(), it.value()));
    Core::ObjectManager::setSharedProperty(design.get(), QStringLiteral("Team"), QStringLiteral("fpga"));

    const QString inside = m_files->writeFile(QStringLiteral("wf/rtl/top.vhd"), "x");
    TestSupport::TemporaryFolder elsewhere;
    const QString outside = elsewhere.writeFile(QStringLiteral("ext.txt"), "x");
    QString error;
    QCOMPARE(design->addDesignFiles(QStringList{inside, outside}, &error).count(), 2);
    QDir().mkpath(wf + QStringLiteral("/sim"));
    QDir().mkpath(wf + QStringLiteral("/gone"));
    QVERIFY2(design->addDesignFolder(wf + QStringLiteral("/sim"), QString(), &error), qPrintable(error));
    QVERIFY2(design->addDesignFolder(wf + QStringLiteral("/gone"), QString(), &error), qPrintable(error));
    auto* debug = new BuildConfiguration(QStringLiteral("Debug"));
    auto* release = new BuildConfiguration(QStringLiteral("Release"));
    QVERIFY(design->addBuildConfiguration(debug));
    QVERIFY(design->addBuildConfiguration(release));
    design->setActiveBuildConfiguration(release);

    QDomDocument doc(QStringLiteral("component"));
    QCOMPARE(write(design.get(), doc, wf), 0);
    const QDomElement root = doc.documentElement();
    QCOMPARE(child(root, QStringLiteral("spirit:version")).text(), QStringLiteral("2.005"));
    QStringList expected_names{QStringLiteral("gone"), QDir::toNativeSeparators(outside),
                               QStringLiteral("rtl/top.vhd"), QStringLiteral("sim")};
    expected_names.sort();
    QCOMPARE(entryNames(root), expected_names);
    const QDomElement extensions = child(root, QStringLiteral("spirit:vendorExtensions/tervalon:extensions"));
    const QDomElement extension = child(extensions, QStringLiteral("tervalon:designStructureExtensions"))
                                      .firstChildElement();
    QCOMPARE(extension.tagName(), QStringLiteral("tervalon:extensionDatabase"));
    QCOMPARE(extension.attribute(QStringLiteral("Identifier")), QStringLiteral("df.ext"));
    QList<QDomElement> configurations =
        elementsNamed(child(extensions, QStringLiteral("tervalon:buildConfigurations")), QStringLiteral("tervalon:buildConfiguration"));
    QCOMPARE(configurations.count(), 2);
    QVERIFY(!configurations.at(0).hasAttribute(QStringLiteral("isActive")));
    QCOMPARE(configurations.at(1).attribute(QStringLiteral("isActive")), QStringLiteral("1"));

    // The folder that is gone from disk still reads back as a folder.
    QDir(wf + QStringLiteral("/gone")).removeRecursively();
    int result = -1;
    std::unique_ptr<Design> back = read(doc.toString(2), wf, &result);
    QVERIFY(back);
    QCOMPARE(result, 0);
    QVERIFY2(!changedOnLoad(back.get()), qPrintable(details(back.get()).join(QLatin1Char('\n'))));
    QCOMPARE(back->designVendor(), QStringLiteral("acme"));
    QCOMPARE(back->designLibrary(), QStringLiteral("boards"));
    QCOMPARE(back->designName(), QStringLiteral("board"));
    QCOMPARE(back->versionString(), QStringLiteral("2.005"));
    QCOMPARE(back->designDescription(), QStringLiteral("Main board"));
    QCOMPARE(back->designStructureID(), QStringLiteral("df.main"));
    for (auto it = values.begin(); it != values.end(); ++it) {
        QCOMPARE(back->getDesignPropertyValue(it.key()).typeId(), it.value().typeId());
        QCOMPARE(back->getDesignPropertyValue(it.key()), it.value());
    }
    QCOMPARE(Core::ObjectManager::getSharedProperty(back.get(), QStringLiteral("Team")).value(),
             QVariant(QStringLiteral("fpga")));
    QStringList files;
    for (DesignFile* file : back->designFiles())
        files.append(file->actualFilePath());
    files.sort();
    QStringList expected_files{QDir::toNativeSeparators(outside), QDir::toNativeSeparators(inside)};
    expected_files.sort();
    QCOMPARE(files, expected_files);
    QStringList folders;
    for (DesignFolder* folder : back->designFolders())
        folders.append(QDir(wf).relativeFilePath(folder->actualFilePath()));
    folders.sort();
    QCOMPARE(folders, (QStringList{QStringLiteral("gone"), QStringLiteral("sim")}));
    QCOMPARE(back->buildConfigurationNames(), (QStringList{QStringLiteral("Debug"), QStringLiteral("Release")}));
    QVERIFY(back->activeBuildConfiguration());
    QCOMPARE(back->activeBuildConfiguration()->configurationName(), QStringLiteral("Release"));

    // A second save of the read design gives the same component content.
    QDomDocument again(QStringLiteral("component"));
    QVERIFY(again.setContent(doc.toString(2)));
    back->setDesignPropertyValue(QStringLiteral("Export Database To Design File"), true);
    QCOMPARE(write(back.get(), again, wf), 0);
    QCOMPARE(entryNames(again.documentElement()), entryNames(root));
    QCOMPARE(elementsNamed(child(again.documentElement(), QStringLiteral("spirit:parameters")), QStringLiteral("spirit:parameter")).count(),
             elementsNamed(child(root, QStringLiteral("spirit:parameters")), QStringLiteral("spirit:parameter")).count());
}

void tst_DesignFileFormat::savingIntoAnEarlierFileKeepsForeignContent()
{
    auto design = newDesign();
    const QString wf = design->workingFolderPath();
    const QString kept = m_files->writeFile(QStringLiteral("wf/kept.v"), "x");
    const QString added = m_files->writeFile(QStringLiteral("wf/new.v"), "x");
    QCOMPARE(design->addDesignFiles(QStringList{kept, added}).count(), 2);
    QVERIFY(design->addDesignProperty(QStringLiteral("My Prop"), QStringLiteral("v")));
    QVERIFY(design->addDesignProperty(QStringLiteral("Design Component File Path"), QStringLiteral("/x.tvd.xml")));

    QDomDocument doc(QStringLiteral("component"));
    QVERIFY(doc.setContent(QStringLiteral(
        "<spirit:component><spirit:description>Old text</spirit:description><spirit:model>keep me</spirit:model>"
        "<spirit:fileSets><spirit:fileSet><spirit:name>vendor_set</spirit:name>"
        "<spirit:file><spirit:name>kept.v</spirit:name><spirit:isIncludeFile>true</spirit:isIncludeFile>"
        "<spirit:description>stale</spirit:description></spirit:file>"
        "<spirit:file><spirit:name>kept.v</spirit:name></spirit:file>"
        "<spirit:file><spirit:name>missing.v</spirit:name></spirit:file><spirit:file/>"
        "</spirit:fileSet></spirit:fileSets>"
        "<spirit:parameters><spirit:parameter><spirit:name>MY PROP</spirit:name><spirit:value>old</spirit:value>"
        "</spirit:parameter><spirit:parameter><spirit:name>Stale</spirit:name></spirit:parameter></spirit:parameters>"
        "</spirit:component>")));
    QCOMPARE(write(design.get(), doc, wf), 0);
    const QDomElement root = doc.documentElement();
    QCOMPARE(child(root, QStringLiteral("spirit:model")).text(), QStringLiteral("keep me"));
    // The design has no description: the file it is written into has none either.
    QVERIFY(child(root, QStringLiteral("spirit:description")).isNull());
    const QList<QDomElement> sets = elementsNamed(child(root, QStringLiteral("spirit:fileSets")), QStringLiteral("spirit:fileSet"));
    QCOMPARE(sets.count(), 2);
    const QList<QDomElement> vendor_entries = elementsNamed(sets.at(0), QStringLiteral("spirit:file"));
    QCOMPARE(vendor_entries.count(), 1);
    QCOMPARE(child(vendor_entries.at(0), QStringLiteral("spirit:isIncludeFile")).text(), QStringLiteral("true"));
    QVERIFY(child(vendor_entries.at(0), QStringLiteral("spirit:description")).isNull());
    QCOMPARE(child(vendor_entries.at(0), QStringLiteral("spirit:fileType")).text(), QStringLiteral("verilogSource"));
    QCOMPARE(child(sets.at(1), QStringLiteral("spirit:name")).text(), QStringLiteral("tervalon_file_set"));
    QCOMPARE(child(sets.at(1), QStringLiteral("spirit:file/spirit:name")).text(), QStringLiteral("new.v"));
    const QList<QDomElement> parameters = elementsNamed(child(root, QStringLiteral("spirit:parameters")), QStringLiteral("spirit:parameter"));
    QStringList names;
    for (const QDomElement& p : parameters)
        names.append(child(p, QStringLiteral("spirit:name")).text());
    QVERIFY(names.contains(QStringLiteral("MY PROP")));
    QVERIFY(!names.contains(QStringLiteral("Stale")));
    QVERIFY(!names.contains(QStringLiteral("Design Component File Path")));
    for (const QDomElement& p : parameters)
        if (child(p, QStringLiteral("spirit:name")).text() == QLatin1String("MY PROP"))
            QCOMPARE(child(p, QStringLiteral("spirit:value")).text(), QStringLiteral("v"));
}

void tst_DesignFileFormat::entriesNotReadStayRemovedOnesGo()
{
    const QString wf = m_files->filePath(QStringLiteral("wf"));
    const QString a = m_files->writeFile(QStringLiteral("wf/a.v"), "x");
    m_files->writeFile(QStringLiteral("wf/b.v"), "x");
    const auto text = [](const QString& structure) {
        return QStringLiteral(
                   "<spirit:component><spirit:name>board</spirit:name><spirit:fileSets><spirit:fileSet>"
                   "<spirit:name>tervalon_file_set</spirit:name>"
                   "<spirit:file><spirit:name>a.v</spirit:name></spirit:file>"
                   "<spirit:file><spirit:name>b.v</spirit:name></spirit:file>"
                   "</spirit:fileSet></spirit:fileSets><spirit:vendorExtensions><tervalon:extensions>"
                   "<spirit:parameters><spirit:parameter><spirit:name>DatabaseId</spirit:name>"
                   "<spirit:value>%1</spirit:value></spirit:parameter></spirit:parameters>"
                   "</tervalon:extensions></spirit:vendorExtensions></spirit:component>")
            .arg(structure);
    };
    const auto namesAfterWrite = [&](Design* design, const QString& read_text) {
        QDomDocument doc(QStringLiteral("component"));
        doc.setContent(read_text);
        write(design, doc, wf);
        QStringList names;
        const QDomNodeList files = doc.elementsByTagName(QStringLiteral("spirit:file"));
        for (int i = 0; i < files.size(); ++i)
            names << files.at(i).firstChildElement(QStringLiteral("spirit:name")).text();
        return names;
    };

    // Read whole: a file the user removes leaves the file.
    auto readable = read(text(QStringLiteral("df.main")), wf);
    QVERIFY(readable);
    QVERIFY(readable->property(Interfaces::DesignUnreadContentProperty).toStringList().isEmpty());
    QCOMPARE(readable->designFiles(QString(), false, true).size(), 2);
    QVERIFY(readable->removeDesignFile(a));
    QCOMPARE(namesAfterWrite(readable.get(), text(QStringLiteral("df.main"))), QStringList{QStringLiteral("b.v")});

    // Without its structure nothing could be taken: every entry stays, and
    // the reasons are recorded for the writer's backup.
    auto unread = read(text(QStringLiteral("not.installed")), wf);
    QVERIFY(unread);
    QVERIFY(unread->designFiles(QString(), false, true).isEmpty());
    const QStringList reasons = unread->property(Interfaces::DesignUnreadContentProperty).toStringList();
    QVERIFY2(reasons.join(QLatin1Char('\n')).contains(QLatin1String("not.installed")), qPrintable(reasons.join(QLatin1Char('\n'))));
    QVERIFY2(reasons.join(QLatin1Char('\n')).contains(QLatin1String("a.v, b.v")), qPrintable(reasons.join(QLatin1Char('\n'))));
    QCOMPARE(namesAfterWrite(unread.get(), text(QStringLiteral("not.installed"))),
             (QStringList{QStringLiteral("a.v"), QStringLiteral("b.v")}));
}

void tst_DesignFileFormat::badSectionsImportWhatCanBeRead()
{
    const QString wf = m_files->filePath(QStringLiteral("wf"));
    m_files->writeFile(QStringLiteral("wf/real.vhd"), "x");
    const QString text = QStringLiteral(
        "<spirit:component><spirit:name>broken</spirit:name><spirit:version>1..2</spirit:version>"
        "<spirit:fileSets><spirit:fileSet><spirit:name>any</spirit:name>"
        "<spirit:file><spirit:fileType>Unknown</spirit:fileType></spirit:file>"
        "<spirit:file><spirit:name>real.vhd</spirit:name>"
        "<spirit:vendorExtensions><tervalon:extensions><spirit:parameters><spirit:parameter>"
        "<spirit:name>Active</spirit:name></spirit:parameter></spirit:parameters></tervalon:extensions>"
        "</spirit:vendorExtensions></spirit:file>"
        "<spirit:file><spirit:name>lost_dir</spirit:name><spirit:fileType>Unknown</spirit:fileType>"
        "<spirit:userFileType>Directory</spirit:userFileType></spirit:file>"
        "</spirit:fileSet></spirit:fileSets>"
        "<spirit:parameters><spirit:parameter><spirit:name>No Value</spirit:name></spirit:parameter>"
        "<spirit:parameter><spirit:name>Kept</spirit:name><spirit:value>7</spirit:value></spirit:parameter>"
        "</spirit:parameters>"
        "<spirit:vendorExtensions><tervalon:extensions><spirit:parameters>"
        "<spirit:parameter><spirit:name>DatabaseId</spirit:name><spirit:value>df.main</spirit:value></spirit:parameter>"
        "<spirit:parameter><spirit:name>Changed On Load Details</spirit:name><spirit:value>faked</spirit:value></spirit:parameter>"
        "<spirit:parameter><spirit:name>Changed On Load Check Done</spirit:name><spirit:value>true</spirit:value></spirit:parameter>"
        "<spirit:parameter><spirit:name>cvx.test.Injected</spirit:name><spirit:value>0</spirit:value></spirit:parameter>"
        "<spirit:parameter><spirit:name>Team</spirit:name><spirit:value>fpga</spirit:value></spirit:parameter>"
        "</spirit:parameters>"
        "<tervalon:buildConfigurations><tervalon:buildConfiguration><tervalon:name>NoType</tervalon:name>"
        "</tervalon:buildConfiguration><tervalon:buildConfiguration><tervalon:name>Odd</tervalon:name>"
        "<tervalon:configurationType>no.such.tag</tervalon:configurationType></tervalon:buildConfiguration>"
        "</tervalon:buildConfigurations>"
        "<tervalon:designStructureExtensions><tervalon:extensionDatabase/></tervalon:designStructureExtensions>"
        "</tervalon:extensions></spirit:vendorExtensions></spirit:component>");
    int result = -1;
    std::unique_ptr<Design> design = read(text, wf, &result);
    QVERIFY(design);
    QCOMPARE(result, 0);
    QCOMPARE(design->designName(), QStringLiteral("broken"));
    QCOMPARE(design->versionString(), QStringLiteral("1.002"));
    QCOMPARE(design->getDesignPropertyValue(QStringLiteral("Kept")), QVariant(QStringLiteral("7")));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("No Value")));
    QCOMPARE(Core::ObjectManager::getSharedProperty(design.get(), QStringLiteral("Team")).value(),
             QVariant(QStringLiteral("fpga")));
    // Reserved names never come from a file.
    QVERIFY(!design->property("cvx.test.Injected").isValid());
    QVERIFY(!Core::ObjectManager::getSharedProperty(design.get(), QStringLiteral("Changed On Load Check Done")).isValid());
    QCOMPARE(design->buildConfigurationCount(), 0);
    QVERIFY(changedOnLoad(design.get()));
    QCOMPARE(details(design.get()),
             QStringList{QStringLiteral("Build configuration \"no.such.tag\" was not loaded. Could not find plugin "
                                        "providing factory tag: \"no.such.tag\".")});
    QCOMPARE(design->designFiles().count(), 1);
    QCOMPARE(design->designFiles().first()->fileName(), QStringLiteral("real.vhd"));
    QCOMPARE(design->designFolders().count(), 1);
    QCOMPARE(design->designFolders().first()->actualFilePath(), QDir::toNativeSeparators(wf + QStringLiteral("/lost_dir")));
}

void tst_DesignFileFormat::missingStructureIdBecomesDefault()
{
    std::unique_ptr<Design> design =
        read(QStringLiteral("<spirit:component><spirit:name>plain</spirit:name></spirit:component>"),
             m_files->path());
    QCOMPARE(design->designStructureID(), QStringLiteral("Default"));
    QVERIFY(changedOnLoad(design.get()));
    QCOMPARE(details(design.get()),
             QStringList{QStringLiteral("File design structure changed during load to new design structure with ID \"Default\"")});
}

void tst_DesignFileFormat::structureVersionsReconciled()
{
    DesignStructure* local = DesignStructureManager::instance()->designStructureWithID(QStringLiteral("df.main"));
    local->setVersionNumber(3, false);
    struct Case {
        int version;
        bool changed;
    };
    // Minimal notifications: an older copy quietly moves to the local
    // version; an equal one changes nothing.
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        auto design = newDesign();
        DesignStructure imported(QStringLiteral("df.main"));
        imported.setIdentifier(QStringLiteral("df.main"));
        imported.setVersionNumber(c.version, false);
        design->validateImportedStructure(&imported, true);
        QCOMPARE(changedOnLoad(design.get()), c.changed);
        QCOMPARE(design->designStructureID(), QStringLiteral("df.main"));
        if (c.changed)
            QCOMPARE(details(design.get()),
                     QStringList{QStringLiteral("Successfully updated design structure \"df.main\" to version 3 (from "
                                                "version 1).")});
    }
    // Command line and full notifications with an older copy: no change at all.
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    auto design = newDesign();
    DesignStructure older(QStringLiteral("df.main"));
    older.setIdentifier(QStringLiteral("df.main"));
    older.setVersionNumber(1, false);
    design->validateImportedStructure(&older, false);
    QVERIFY(!changedOnLoad(design.get()));
}

void tst_DesignFileFormat::versionStepsAndPreviousVersionSurvive()
{
    const QString wf = m_files->filePath(QStringLiteral("wf"));
    const QString text = QStringLiteral(
        "<spirit:component><spirit:name>stepped</spirit:name><spirit:version>3.1</spirit:version>"
        "<spirit:vendorExtensions><tervalon:extensions><spirit:parameters>"
        "<spirit:parameter><spirit:name>DatabaseId</spirit:name><spirit:value>df.main</spirit:value></spirit:parameter>"
        "</spirit:parameters><tervalon:versionHistory>"
        "<tervalon:versionStep><tervalon:name>1.000</tervalon:name><tervalon:descriptionBrief>first"
        "</tervalon:descriptionBrief><tervalon:major>1</tervalon:major></tervalon:versionStep>"
        "<tervalon:versionStep><tervalon:name>2.000</tervalon:name><tervalon:descriptionBrief>second"
        "</tervalon:descriptionBrief><tervalon:major>2</tervalon:major></tervalon:versionStep>"
        "</tervalon:versionHistory><tervalon:previousVersionDigest><spirit:name>old name</spirit:name>"
        "<spirit:version>3.0</spirit:version><spirit:parameters><spirit:parameter><spirit:name>Was</spirit:name>"
        "<spirit:value>here</spirit:value></spirit:parameter></spirit:parameters><spirit:vendorExtensions>"
        "<tervalon:extensions><spirit:parameters><spirit:parameter><spirit:name>DatabaseId</spirit:name>"
        "<spirit:value>df.main</spirit:value></spirit:parameter></spirit:parameters></tervalon:extensions>"
        "</spirit:vendorExtensions></tervalon:previousVersionDigest></tervalon:extensions></spirit:vendorExtensions>"
        "</spirit:component>");
    int result = -1;
    std::unique_ptr<Design> design = read(text, wf, &result);
    QCOMPARE(result, 0);
    IDesign* previous = design->previousVersion();
    QVERIFY(previous);
    QVERIFY(previous->isPreviousVersionDesign());
    QCOMPARE(previous->designName(), QStringLiteral("stepped"));
    QCOMPARE(previous->versionString(), QStringLiteral("3.000"));
    QCOMPARE(previous->getDesignPropertyValue(QStringLiteral("Was")), QVariant(QStringLiteral("here")));

    design->setDesignPropertyValue(QStringLiteral("Keep Copy Of Previous Version Design"), true);
    QDomDocument doc(QStringLiteral("component"));
    QCOMPARE(write(design.get(), doc, wf), 0);
    const QDomElement extensions = child(doc.documentElement(), QStringLiteral("spirit:vendorExtensions/tervalon:extensions"));
    const QList<QDomElement> steps =
        elementsNamed(child(extensions, QStringLiteral("tervalon:versionHistory")), QStringLiteral("tervalon:versionStep"));
    QCOMPARE(steps.count(), 2);
    QCOMPARE(child(steps.at(1), QStringLiteral("tervalon:descriptionBrief")).text(), QStringLiteral("second"));
    QCOMPARE(child(steps.at(1), QStringLiteral("tervalon:name")).text(), QStringLiteral("2.000"));
    const QDomElement digest = child(extensions, QStringLiteral("tervalon:previousVersionDigest"));
    QCOMPARE(child(digest, QStringLiteral("spirit:version")).text(), QStringLiteral("3.000"));
    QStringList digest_parameters;
    for (const QDomElement& p : elementsNamed(child(digest, QStringLiteral("spirit:parameters")), QStringLiteral("spirit:parameter")))
        digest_parameters.append(child(p, QStringLiteral("spirit:name")).text());
    QVERIFY(digest_parameters.contains(QStringLiteral("Was")));
}

void tst_DesignFileFormat::unknownStructureImportedOrReplacedByDefault()
{
    QVERIFY(registerStructure(QStringLiteral("Default")));
    // A structure that the environment does not know is imported and used.
    auto design = newDesign();
    m_structureIds.prepend(QStringLiteral("df.fresh"));
    DesignStructure fresh(QStringLiteral("df.fresh"));
    fresh.setIdentifier(QStringLiteral("df.fresh"));
    design->validateImportedStructure(&fresh, true);
    QVERIFY(DesignStructureManager::instance()->hasDesignStructureWithID(QStringLiteral("df.fresh")));
    QCOMPARE(design->designStructureID(), QStringLiteral("df.fresh"));
    QVERIFY(!changedOnLoad(design.get()));

    // One whose import is refused (its name is taken) leaves the design on
    // "Default", and the failure is shown even with minimal notifications.
    TestSupport::ScriptedAnswers answers;
    DesignStructure clash(QStringLiteral("df.main"));
    clash.setIdentifier(QStringLiteral("df.clash"));
    design->validateImportedStructure(&clash, true);
    QVERIFY(!DesignStructureManager::instance()->hasDesignStructureWithID(QStringLiteral("df.clash")));
    QCOMPARE(design->designStructureID(), QStringLiteral("Default"));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design Structure Import Failed")});
}

void tst_DesignFileFormat::newerStructureUpdatesEnvironmentFromCommandLine()
{
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    TestSupport::ScriptedAnswers answers;
    auto design = newDesign();
    DesignStructure newer(QStringLiteral("df.main"));
    newer.setIdentifier(QStringLiteral("df.main"));
    newer.setVersionNumber(5, false);
    design->validateImportedStructure(&newer, false);
    QVERIFY(answers.askedTitles().isEmpty());
    QCOMPARE(DesignStructureManager::instance()->designStructureWithID(QStringLiteral("df.main"))->versionNumber(), 5);
    QCOMPARE(design->designStructureID(), QStringLiteral("df.main"));
    QVERIFY(changedOnLoad(design.get()));
    QCOMPARE(details(design.get()),
             QStringList{QStringLiteral("Successfully updated your local file design structure \"df.main\" to version 5 "
                                        "(from version 1).")});
}

void tst_DesignFileFormat::extensionsReadInBothForms_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("withIdentifier");
    QTest::newRow("by identifier") << QStringLiteral("tervalon:extensionDatabase") << true;
    QTest::newRow("earlier form") << QStringLiteral("tervalon:designStructure") << false;
}

void tst_DesignFileFormat::extensionsReadInBothForms()
{
    QFETCH(QString, tag);
    QFETCH(bool, withIdentifier);
    const QString id = QStringLiteral("df.newext");
    m_structureIds.prepend(id);
    QVERIFY(!DesignStructureManager::instance()->hasDesignStructureWithID(id));
    DesignStructure extension(QStringLiteral("df.newext"), QStringLiteral("df.main"));
    extension.setIdentifier(id);

    QDomDocument doc(QStringLiteral("component"));
    QDomElement root = doc.createElement(QStringLiteral("spirit:component"));
    doc.appendChild(root);
    QDomElement extensions = doc.createElement(QStringLiteral("tervalon:extensions"));
    root.appendChild(doc.createElement(QStringLiteral("spirit:vendorExtensions"))).appendChild(extensions);
    QDomElement parameters = doc.createElement(QStringLiteral("spirit:parameters"));
    extensions.appendChild(parameters);
    parameters.appendChild(SharedPropertyXml::createParameterNodeForSharedProperty(
        Core::SharedProperty(QStringLiteral("DatabaseId"), QStringLiteral("df.main")), &doc));
    QDomElement list = doc.createElement(QStringLiteral("tervalon:designStructureExtensions"));
    extensions.appendChild(list);
    QDomElement element = doc.createElement(tag);
    if (withIdentifier)
        element.setAttribute(QStringLiteral("Identifier"), id);
    list.appendChild(element);
    QCOMPARE(extension.exportXml(&doc, &element), 0);

    int result = -1;
    std::unique_ptr<Design> design = read(doc.toString(), m_files->path(), &result);
    QCOMPARE(result, 0);
    QVERIFY(DesignStructureManager::instance()->hasDesignStructureWithID(id));
    QCOMPARE(design->designStructureID(), QStringLiteral("df.main"));
}

TRV_TEST_MAIN(tst_DesignFileFormat)
#include "tst_designfileformat.moc"
