#include "itemtestdesign.h"
#include "itemtestutils.h"

#include <propertyxml/sharedpropertyxml.h>
#include <structures/designnode.h>

#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ItemTests;

class tst_DesignFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportWritesParametersInOrderAndDropsLocalState();
    void customCategoryRoundTrip();
    void importStoresOtherParametersAndReportsFailures();
    void contentHash_data();
    void contentHash();
    void hashOfFilesThatAreNotCompared();
    void hashCodeKeepsAllBits();
    void mimeTypeByExactSuffix_data();
    void mimeTypeByExactSuffix();
    void structureAnswersAreCached();
    void activityThroughTheDesign();
    void equalityAndCopies();
    void categoriesFollowTheStructureUnlessCustom();
    void categoryMapEventsRefreshTheCustomFlag();
    void pathChangeKeepsFileUnderItsNode();
    void pathChangeReplacesMisplacedFile();
    void refusedReplacementLeavesTheFile();
    void customNodes();

private:
    QString write(const QString& name, const QByteArray& content) { return m_folder.writeFile(name, content); }
    TestSupport::TemporaryFolder m_folder;
    QScopedPointer<DesignStructure> m_structure;
};

void tst_DesignFile::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_folder.filePath("session"));
    QVERIFY(loadItemMimeTypes());
    m_structure.reset(makeItemStructure());
}

void tst_DesignFile::exportWritesParametersInOrderAndDropsLocalState()
{
    DesignFile file("/work/top.vhd");
    file.setHash(26499);
    for (const char* name : { "Description", "Cache File Reference" })
        Core::ObjectManager::setSharedProperty(&file, Core::SharedProperty(name, QStringLiteral("x")));
    Core::ObjectManager::setSharedProperty(&file, Core::SharedProperty("Has Custom Category", false));
    file.setActive(true); // no design: kept as "Activity"
    QVERIFY(file.hasTempActivity());

    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    e.setAttribute("stale", "1");
    QCOMPARE(file.exportXml(&doc, &e), 0);
    const QDomDocument read = reparsed(doc);
    const QDomElement back = read.documentElement().firstChildElement().firstChildElement();
    QVERIFY(!back.hasAttributes());
    const QStringList names = parameterNames(back);
    QCOMPARE(names, QStringList({ "Generated Item", "Hash Code", "Active", "ExportOs" }));
    QCOMPARE(parameter(back, "Hash Code"), (Parameter { "Hash Code", "26499", "uint", "false", "true" }));
    QCOMPARE(parameter(back, "Active").value, QString("true"));
    QCOMPARE(parameter(back, "ExportOs").value, QString("Unix"));
}

void tst_DesignFile::customCategoryRoundTrip()
{
    DesignFile file("/work/top.vhd");
    file.setCategoryString("Mine::Special");
    QVERIFY(file.hasCustomCategory());
    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    file.exportXml(&doc, &e);
    QDomDocument read = reparsed(doc);
    QDomElement back = read.documentElement().firstChildElement().firstChildElement();
    QCOMPARE(parameterNames(back).mid(1), QStringList({ "Active", "Custom Category", "ExportOs" }));

    DesignFile restored("/work/top.vhd");
    QList<QPointer<QObject>> list;
    QCOMPARE(restored.importXml(&read, &back, list), 0);
    QVERIFY(restored.hasCustomCategory());
    QCOMPARE(restored.getCategoryString(), QString("Mine::Special"));
    QVERIFY(restored.isModified());
    QVERIFY(!Core::ObjectManager::propertyExists(&restored, "ExportOs"));
}

void tst_DesignFile::importStoresOtherParametersAndReportsFailures()
{
    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(
        { Core::SharedProperty("Description", QStringLiteral("kept")), Core::SharedProperty("Hash Code", 7u),
          Core::SharedProperty("cvx.core.CategoryMap", QStringLiteral("clash")),
          Core::SharedProperty("Top Level", true) },
        &doc, &e);
    DesignFile file("/work/a.vhd");
    file.setCategoryString("Held");
    QList<QPointer<QObject>> list;
    QCOMPARE(file.importXml(&doc, &e, list), 1);
    QCOMPARE(Core::ObjectManager::getSharedProperty(&file, "Description").value(), QVariant(QStringLiteral("kept")));
    QCOMPARE(file.getHash(), 7);
    QCOMPARE(Core::ObjectManager::getSharedProperty(&file, "Top Level").value(), QVariant(true));
}

// The hash covers every byte, so content behind a zero byte counts too.
void tst_DesignFile::contentHash_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("hash");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("abc") << QByteArray("abc") << 26499;
    QTest::newRow("zero byte inside") << QByteArray("abc\0more text", 13) << 124863924;
    QTest::newRow("lines") << QByteArray("entity top is end;\n").repeated(3) << 108399194;
}

void tst_DesignFile::contentHash()
{
    QFETCH(QByteArray, content);
    QFETCH(int, hash);
    QCOMPARE(DesignFile::hashBytes(content), hash);
    ItemTestDesign design(m_folder.path(), m_structure.data());
    DesignFile file(write(QString("hash/%1.vhd").arg(QTest::currentDataTag()).replace(' ', '_'), content));
    file.setDesign(&design);
    bool ok = false;
    QCOMPARE(file.calculateHash(&ok), hash);
    QVERIFY(ok);
    QVERIFY(DesignFile::hashBytes(QByteArray("abc\0x", 5)) != DesignFile::hashBytes("abc"));
}

void tst_DesignFile::hashOfFilesThatAreNotCompared()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    bool ok = false;
    DesignFile text(write("hash/notes.txt", "abc")); // association does not compare contents
    text.setDesign(&design);
    QCOMPARE(text.calculateHash(&ok), -1);
    QVERIFY(ok);
    DesignFile missing(m_folder.filePath("hash/missing.vhd"));
    missing.setDesign(&design);
    QCOMPARE(missing.calculateHash(&ok), -1);
    QVERIFY(ok);
    DesignFile binary(write("hash/data.bin", QByteArray("\x01\x02", 2))); // no association, not text
    binary.setDesign(&design);
    QCOMPARE(binary.calculateHash(&ok), -1);
    QVERIFY(!ok);
    DesignFile verilog(write("hash/top.v", "abc")); // no association, but text
    verilog.setDesign(&design);
    QCOMPARE(verilog.calculateHash(&ok), 26499);
    QVERIFY(ok);
}

void tst_DesignFile::hashCodeKeepsAllBits()
{
    DesignFile file("/work/a.vhd");
    QVERIFY(!file.hasHash());
    QCOMPARE(file.getHash(), -1);
    file.setHash(-1);
    QVERIFY(file.hasHash());
    QCOMPARE(file.getHash(), -1);
    QVERIFY(file.isModified());
    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    file.exportXml(&doc, &e);
    QCOMPARE(parameter(e, "Hash Code").value, QString("4294967295"));
    DesignFile back("/work/a.vhd");
    QList<QPointer<QObject>> list;
    back.importXml(&doc, &e, list);
    QCOMPARE(back.getHash(), -1);
    file.setModificationState(false, 0, false);
    file.setHash(-1);
    QVERIFY(!file.isModified());
}

void tst_DesignFile::mimeTypeByExactSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notType");
    QTest::addColumn<QString>("type");
    QTest::newRow("verilog") << "top.v" << "" << "text/x-verilog";
    QTest::newRow("csv is not verilog") << "data.csv" << "text/x-verilog" << "";
    QTest::newRow("doc is not c") << "notes.doc" << "text/x-csrc" << "";
    QTest::newRow("vhdl") << "cpu.vhd" << "" << "text/x-vhdl";
}

void tst_DesignFile::mimeTypeByExactSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, notType);
    QFETCH(QString, type);
    DesignFile file("/nowhere/" + name); // judged by name: the file does not exist
    const QString answer = file.mimeTypeName();
    if (!type.isEmpty())
        QCOMPARE(answer, type);
    QVERIFY(answer != notType);
    QCOMPARE(file.mimeTypeName(true), answer == "unknown_mime_type" ? QString() : answer);
}

void tst_DesignFile::structureAnswersAreCached()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    DesignFile file(write("cache/cpu.vhd", "entity cpu is end;"));
    QCOMPARE(file.workingFolderPathInDatabase(), QString("INVALID_PARENT_DESIGN"));
    QVERIFY(!file.designNode());
    file.setDesign(&design);
    QVERIFY(!file.fileAssociation(true));
    FileAssociation* association = file.fileAssociation();
    QVERIFY(association);
    QCOMPARE(association->mimeTypeName(), QString("text/x-vhdl"));
    QCOMPARE(file.fileAssociation(true), association);
    QCOMPARE(file.defaultDatabaseCategory(), QString("Sources::HDL"));
    QCOMPARE(file.mimeTypeName(), QString("text/x-vhdl"));
    QCOMPARE(file.designNode()->getName(), QString("HDL"));
    QCOMPARE(file.designNode(true, true)->getName(), QString("HDL"));
    QVERIFY(file.workingFolderPathInDatabase().contains("hdl"));
    QCOMPARE(file.workingFolderPathInDatabase(false, true), file.workingFolderPathInDatabase());

    // An unknown file goes to the node for unassigned files.
    DesignFile other(write("cache/data.bin", "x"));
    other.setDesign(&design);
    QVERIFY(!other.fileAssociation());
    QCOMPARE(other.designNode()->getName(), QString("Other"));

    // A path change clears every cached answer.
    file.setFile(m_folder.filePath("cache/notes.txt"), QString());
    QVERIFY(file.mimeTypeName(true).isEmpty());
    QVERIFY(!file.designNode(false, true));
    QCOMPARE(file.fileAssociation(true)->mimeTypeName(), QString("text/plain"));

    TestSupport::FakeDesign bare;
    DesignFile loose("/work/x.vhd");
    loose.setDesign(&bare);
    QCOMPARE(loose.workingFolderPathInDatabase(), QString("INVALID_DATABASE"));
}

void tst_DesignFile::activityThroughTheDesign()
{
    DesignFile file("/work/a.vhd");
    bool defined = true;
    QVERIFY(!file.isActive(&defined));
    QVERIFY(!defined);
    file.setActive(true, &defined);
    QVERIFY(defined);
    QVERIFY(file.tempActivity());

    ItemTestDesign design("/work");
    file.setDesign(&design);
    file.setActive(false, &defined);
    QVERIFY(!file.hasTempActivity());
    QCOMPARE(design.fileActivity.value(&file, true), false);
    QVERIFY(!file.isActive(&defined));
    QVERIFY(defined);
}

void tst_DesignFile::equalityAndCopies()
{
    DesignFile a("/work/Top.vhd");
    DesignFile b("/work/top.vhd");
    QCOMPARE(a == b, Core::FileUtils::platformCaseSensitivity() == Qt::CaseInsensitive);
    DesignFile c("/work/Top.vhd");
    QVERIFY(a == c);
    c.setCategoryString("Other");
    QVERIFY(a != c);

    ItemTestDesign design(m_folder.path(), m_structure.data());
    DesignFile source(write("copies/cpu.vhd", "x"));
    source.setDesign(&design);
    source.setVersionAssociation("3");
    source.setIsGenerated(true);
    Core::ObjectManager::setSharedProperty(&source, Core::SharedProperty("Custom Node", QStringLiteral("Docs")));
    FileAssociation* association = source.fileAssociation();
    source.setCachedFileAssociation(association);

    const DesignFile copy(source);
    QVERIFY(!copy.design());
    QVERIFY(!copy.parent());
    QCOMPARE(copy.versionAssociation(), QString("3"));
    QVERIFY(copy.isGenerated());
    QCOMPARE(copy.customNode(), QString("Docs"));
    QCOMPARE(copy.fileAssociation(true), association);
    QCOMPARE(copy.mimeTypeName(true), QString("text/x-vhdl"));
    QVERIFY(copy.hasCustomCategory()); // until an observer sets its category
    QVERIFY(copy == source || copy.getCategoryString() != source.getCategoryString());

    DesignFile target("/elsewhere/x.vhd");
    target = source;
    QCOMPARE(target.actualFilePath(), source.actualFilePath());
    QVERIFY(target.isModified());
    QCOMPARE(target.customNode(), QString("Docs"));
}

void tst_DesignFile::categoriesFollowTheStructureUnlessCustom()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    DesignFile* file = design.place(new DesignFile(write("cat/cpu.vhd", "x")), "HDL");
    file->setCategoryString("Sources::HDL");
    QVERIFY(!file->hasCustomCategory());
    file->setCategoryString("Mine");
    QVERIFY(file->hasCustomCategory());
    QCOMPARE(file->getCategoryString(), QString("Mine"));
    file->restoreDatabaseCategory();
    QVERIFY(!file->hasCustomCategory());
    QCOMPARE(file->getCategoryString(), QString("Sources::HDL"));

    // A path change gives a file that is not custom its structure's category.
    DesignFile* moved = design.place(new DesignFile(write("cat/a.txt", "x")), "Docs");
    moved->setFile(m_folder.filePath("cat/cpu.vhd"), QString());
    QCOMPARE(moved->getCategoryString(), QString("Sources::HDL"));

    // ... and leaves a custom one alone.
    DesignFile* custom = design.place(new DesignFile(write("cat/b.txt", "x")), "Docs");
    custom->setCategoryString("Kept");
    custom->setFile(m_folder.filePath("cat/b2.txt"), QString());
    QCOMPARE(custom->getCategoryString(), QString("Kept"));

    DesignFile detached("/work/x.vhd");
    detached.setCategoryString(QString());
    QVERIFY(detached.hasCustomCategory()); // without a design every set marks custom
}

void tst_DesignFile::categoryMapEventsRefreshTheCustomFlag()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    design.nodes.value("HDL")->toggleCorvexaPropertyChangeEvents(true);
    DesignFile* file = design.place(new DesignFile(write("events/cpu.vhd", "x")), "HDL");
    file->refreshHasCustomCategory();
    QVERIFY(file->hasCustomCategory()); // no category yet, the structure's is not empty
    Core::ObjectManager::setMultiContextPropertyValue(
        file, "cvx.core.CategoryMap", QVariant::fromValue(Core::CorvexaCategory(QStringLiteral("Sources::HDL"))),
        design.nodes.value("HDL")->observerID());
    QVERIFY(!file->hasCustomCategory());

    QEvent other(QEvent::User);
    QVERIFY(!file->eventFilter(file, &other));
    QEvent plain(QEvent::Timer);
    QVERIFY(!file->eventFilter(file, &plain));
    QDynamicPropertyChangeEvent foreign("cvx.core.CategoryMap");
    QVERIFY(!file->eventFilter(&design, &foreign));

    DesignFile loose("/nowhere/none");
    loose.setCategoryString(QString());
    loose.refreshHasCustomCategory();
    QVERIFY(!loose.hasCustomCategory());
}

void tst_DesignFile::pathChangeKeepsFileUnderItsNode()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    QPointer<DesignFile> file = design.place(new DesignFile(write("place/cpu.vhd", "x")), "HDL");
    file->setFile(m_folder.filePath("place/alu.vhd"), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(file);
    QCOMPARE(design.copiesAsked, 0);
    QCOMPARE(file->relativeToPath(), QDir::cleanPath(m_folder.path()));
    QCOMPARE(file->filePath(), QString("place/alu.vhd"));

    // A file without association stays under "Files".
    QPointer<DesignFile> unknown = design.place(new DesignFile(write("place/x.bin", "x")), "Files");
    unknown->setFile(m_folder.filePath("place/y.bin"), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(unknown);
    QCOMPARE(design.copiesAsked, 0);

    // A path outside the working folder keeps its full form.
    file->setFile("/outside/alu.vhd", QString());
    QCOMPARE(file->filePath(), QString("/outside/alu.vhd"));
    QVERIFY(file->relativeToPath().isEmpty());

    // With its signals blocked (as while a copy takes over another's state)
    // a file does not follow its path change.
    const bool blocked = file->blockSignals(true);
    file->setFile(m_folder.filePath("place/quiet.vhd"), QString());
    file->blockSignals(blocked);
    QCOMPARE(file->filePath(), m_folder.filePath("place/quiet.vhd"));
    QVERIFY(file->relativeToPath().isEmpty());
}

void tst_DesignFile::pathChangeReplacesMisplacedFile()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    QPointer<DesignFile> file = design.place(new DesignFile(write("move/notes.txt", "x")), "Docs");
    file->setVersionAssociation("7");
    file->setFile(m_folder.filePath("move/cpu.vhd"), QString());
    QCOMPARE(design.copiesAsked, 1);
    QCOMPARE(design.nodes.value("HDL")->subjectCount(), 1);
    auto* copy = qobject_cast<DesignFile*>(design.nodes.value("HDL")->subjectAt(0));
    QVERIFY(copy);
    QCOMPARE(copy->versionAssociation(), QString("7"));
    QCOMPARE(copy->actualFilePath(), QDir::cleanPath(m_folder.filePath("move/cpu.vhd")));
    QVERIFY(file); // deleted only once control returns to the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!file);
    QCOMPARE(design.nodes.value("Docs")->subjectCount(), 0);
}

void tst_DesignFile::refusedReplacementLeavesTheFile()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    design.refuseCopies = true;
    QPointer<DesignFile> file = design.place(new DesignFile(write("refuse/notes.txt", "x")), "Docs");
    file->setFile(m_folder.filePath("refuse/cpu.vhd"), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(file);
    QCOMPARE(file->parent(), design.nodes.value("Docs"));
    QVERIFY(!file->setCustomNode("HDL"));
    QCOMPARE(file->customNode(), QString("HDL")); // the property change stays
}

void tst_DesignFile::customNodes()
{
    ItemTestDesign design(m_folder.path(), m_structure.data());
    QPointer<DesignFile> file = design.place(new DesignFile(write("custom/cpu.vhd", "x")), "HDL");
    QVERIFY(!file->setCustomNode(QString())); // already the name it has (none)
    QVERIFY(!file->setCustomNode("HDL"));     // the node it stands under: only stored
    QCOMPARE(file->customNode(), QString("HDL"));
    QCOMPARE(design.copiesAsked, 0);

    DesignFile* copy = file->setCustomNode("Docs");
    QVERIFY(copy);
    QCOMPARE(copy->parent(), design.nodes.value("Docs"));
    QCOMPARE(copy->customNode(), QString("Docs"));
    QVERIFY(copy->isModified());
    QCOMPARE(design.nodes.value("HDL")->subjectCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!file);

    // Back to the structure's node: the copy carries no custom node.
    DesignFile* restored = copy->restoreDatabaseNode();
    QVERIFY(restored);
    QCOMPARE(restored->parent(), design.nodes.value("HDL"));
    QVERIFY(!restored->hasCustomNode());
    QVERIFY(!restored->setCustomNode(QString()));
}

TRV_TEST_MAIN(tst_DesignFile)
#include "tst_designfile.moc"
