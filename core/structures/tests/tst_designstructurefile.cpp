#include "structuretestutils.h"

#include <testsupport/fulldisk.h>
#include <testsupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace StructureTests;

// An association whose export always fails, to drive a failing save.
class FailingAssociation : public FileAssociation
{
public:
    using FileAssociation::FileAssociation;
    ExportResultFlags exportXml(QDomDocument*, QDomElement*) const override { return Failed; }
};

class tst_DesignStructureFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTripKeepsEverything_data();
    void roundTripKeepsEverything();
    void fileEnvelopeAndSettingsByKind();
    void versionStepping();
    void extensionFlagChangesDoNotStepVersion();
    void saveWithoutPathWritesNothing();
    void failedExportLeavesFileUntouched();
    void unwritablePathFails();
    void fullDiskLeavesFileAndVersionUntouched();
    void upgradeOldFormats_data();
    void upgradeOldFormats();
    void upgradeWithExistingBackupKeepsFile();
    void brokenFilesLeaveStructureAsItWas_data();
    void brokenFilesLeaveStructureAsItWas();
    void oddValuesLoadWithDefinedResults();
    void childWithBadPropertyKeepsSubtree();
    void embeddedExtensionsRoundTrip();

private:
    TestSupport::TemporaryFolder* m_folder = nullptr;
    QList<DesignStructure*> m_registered;
};

void tst_DesignStructureFile::init()
{
    m_folder = new TestSupport::TemporaryFolder;
}

void tst_DesignStructureFile::cleanup()
{
    for (DesignStructure* s : std::as_const(m_registered))
        DesignStructureManager::instance()->designStructureObserver()->detachSubject(s);
    qDeleteAll(m_registered);
    m_registered.clear();
    delete m_folder;
}

void tst_DesignStructureFile::roundTripKeepsEverything_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("base with nodes, associations, targets, grouping") << "base";
    QTest::newRow("enabled extension") << "extA";
    QTest::newRow("disabled, locked extension") << "extB";
}

void tst_DesignStructureFile::roundTripKeepsEverything()
{
    QFETCH(QString, which);
    DesignStructure* base = makeBaseStructure();
    DesignStructure* ext_a = makeExtension("ExtA", "ext.a", "Vendor", base);
    DesignStructure* ext_b = makeExtension("ExtB", "ext.b", "Scripts", base);
    ext_b->setExtensionEnabled(false);
    ext_b->setIsLocked(true);
    m_registered << base << ext_a << ext_b;
    for (DesignStructure* s : std::as_const(m_registered))
        DesignStructureManager::instance()->designStructureObserver()->attachSubject(s);
    QCOMPARE(base->extensionStructures(false), QList<DesignStructure*>({ext_a, ext_b}));

    DesignStructure* original = which == "base" ? base : which == "extA" ? ext_a : ext_b;
    const QString path = m_folder->filePath(original->structureName() + ".tds.xml");
    QString error;
    QVERIFY2(original->saveToFile(path, &error, false), qPrintable(error));
    QVERIFY(!original->isModified());

    DesignStructure loaded;
    QVERIFY(loaded.loadFromFile(path, &error));
    QVERIFY(!loaded.isModified());
    QCOMPARE(loaded.absoluteFilePath(), path);
    QCOMPARE(loaded.objectName(), original->structureIdentifier());
    QString report = "untouched";
    QVERIFY2(original->compare(loaded, &report, false, "\n"), qPrintable(report));
    QCOMPARE(report, QStringLiteral("untouched"));
    QCOMPARE(exportedXml(loaded), exportedXml(*original));
    QCOMPARE(loaded.designNodeNames(false), original->designNodeNames(false));
    for (DesignNode* node : original->designNodes(false)) {
        DesignNode* copy = loaded.designNodeWithName(node->objectName(), false);
        QVERIFY(copy);
        QCOMPARE(copy->parentDesignStructure(), &loaded);
        const DesignNode* parent_node = node->parentDesignNode(false);
        QCOMPARE(copy->parentDesignNode(false) ? copy->parentDesignNode(false)->objectName() : QString(),
                 parent_node ? parent_node->objectName() : QString());
    }
    // Saving the loaded copy writes the same document.
    const QString second = m_folder->filePath("second.tds.xml");
    QVERIFY(loaded.saveToFile(second, nullptr, false));
    QString second_xml = fileXml(second);
    QCOMPARE(second_xml, fileXml(path));
}

void tst_DesignStructureFile::fileEnvelopeAndSettingsByKind()
{
    QScopedPointer<DesignStructure> base(makeBaseStructure());
    QScopedPointer<DesignStructure> extension(makeExtension("ExtA", "ext.a", "Vendor", nullptr));
    const QString base_path = m_folder->filePath("Base.tds.xml");
    const QString ext_path = m_folder->filePath("ExtA.tds.xml");
    QVERIFY(base->saveToFile(base_path, nullptr, false));
    QVERIFY(extension->saveToFile(ext_path, nullptr, false));

    const QByteArray bytes = TestSupport::readFile(base_path);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Created by "));
    QVERIFY(bytes.contains("<!DOCTYPE tervalon:designStructure>"));
    QVERIFY(bytes.contains(QStringLiteral("Structure für Firmware ✓").toUtf8()));

    auto configKeys = [](const QString& path) {
        QDomDocument doc;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        doc.setContent(&f);
        QStringList keys;
        const QDomElement config = doc.documentElement().firstChildElement("tervalon:designStructureConfiguration");
        for (QDomElement e = config.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            keys << e.tagName().mid(9);
        return keys;
    };
    const QStringList common{"id", "lastModifiedOnHost", "originId", "locked", "extensibility"};
    const QStringList publisher{"publisherName", "publisherCompany", "publisherCopyright", "publisherLicense",
                                "publisherWebsite", "publisherContact", "publisherMoreInformation",
                                "exportFormatVersion", "ignoreList"};
    const QStringList base_only{"linkedDesignTypes", "allowDuplicatedFiles", "supportsTopLevelSourceType",
                                "unassignedAssociationsNode", "designFolderWorkingFolderPath",
                                "defaultDesignRepositoryPath"};
    const QStringList extension_only{"extending", "extensionEnabled"};
    QCOMPARE(configKeys(base_path), common + base_only + publisher);
    QCOMPARE(configKeys(ext_path), common + extension_only + publisher);

    // An empty structure still writes its four containers and no parameters.
    DesignStructure empty;
    QDomDocument doc;
    QDomElement root = doc.createElement("r");
    QCOMPARE(empty.exportXml(&doc, &root), 0);
    QStringList tags;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    QCOMPARE(tags, QStringList({"spirit:name", "spirit:version", "spirit:description",
                                "tervalon:designStructureConfiguration", "tervalon:fileAssociations",
                                "tervalon:designTargets", "tervalon:itemGroupings", "tervalon:designNodes"}));
}

void tst_DesignStructureFile::versionStepping()
{
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    const QString path = m_folder->filePath("Base.tds.xml");
    QSignalSpy versions(s.data(), &DesignStructure::versionChanged);

    // First save: nothing to compare with, the version stays.
    QVERIFY(s->saveToFile(path));
    QCOMPARE(s->versionNumber(), 1);
    // Unchanged: the file is rewritten, the version stays.
    QVERIFY(s->saveToFile(path));
    QCOMPARE(s->versionNumber(), 1);
    QCOMPARE(versions.count(), 0);

    s->setDescription("changed");
    QVERIFY(s->saveToFile(path));
    QCOMPARE(s->versionNumber(), 2);
    QCOMPARE(versions.count(), 2);
    QCOMPARE(versions.at(1).at(0).toInt(), 2);
    DesignStructure reread;
    QVERIFY(reread.loadFromFile(path));
    QCOMPARE(reread.versionNumber(), 2);

    // Without a version step the old file is never consulted.
    s->setDescription("changed again");
    QVERIFY(s->saveToFile(path, nullptr, false));
    QCOMPARE(s->versionNumber(), 2);

    // A node change steps too.
    s->addDesignNode("Added");
    QVERIFY(s->saveToFile(path));
    QCOMPARE(s->versionNumber(), 3);
    QVERIFY(!s->isModified());
}

void tst_DesignStructureFile::extensionFlagChangesDoNotStepVersion()
{
    QScopedPointer<DesignStructure> s(makeExtension("ExtA", "ext.a", "Vendor", nullptr));
    const QString path = m_folder->filePath("ExtA.tds.xml");
    QVERIFY(s->saveToFile(path));
    s->setExtensionEnabled(false);
    QVERIFY(s->saveToFile(path));
    s->setIsLocked(true);
    QVERIFY(s->saveToFile(path));
    QCOMPARE(s->versionNumber(), 1);
    DesignStructure reread;
    QVERIFY(reread.loadFromFile(path));
    QVERIFY(!reread.extensionEnabled());
    QVERIFY(reread.isLocked());
}

void tst_DesignStructureFile::saveWithoutPathWritesNothing()
{
    DesignStructure s;
    QString error = "kept";
    QVERIFY(!s.saveToFile(QString(), &error));
    QCOMPARE(error, QStringLiteral("kept"));
    QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
}

void tst_DesignStructureFile::failedExportLeavesFileUntouched()
{
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    const QString path = m_folder->filePath("Base.tds.xml");
    QVERIFY(s->saveToFile(path, nullptr, false));
    const QByteArray before = TestSupport::readFile(path);

    s->setDescription("changed");
    QVERIFY(s->addFileAssociation(new FailingAssociation("application/x-failing"), QString()));
    QString error;
    QVERIFY(!s->saveToFile(path, &error, true));
    QCOMPARE(error, QStringLiteral("XML exporting on design structure failed."));
    QCOMPARE(TestSupport::readFile(path), before);
    QCOMPARE(s->versionNumber(), 1);
    QVERIFY(s->isModified());
}

void tst_DesignStructureFile::unwritablePathFails()
{
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    QString error;
    m_folder->writeFile("plain.txt", "not a folder");
    QVERIFY(!s->saveToFile(m_folder->filePath("plain.txt/Base.tds.xml"), &error, false));
    QVERIFY(error.contains("could not be opened in WriteOnly mode"));
    QVERIFY(!s->hasAbsolutePath());
}

void tst_DesignStructureFile::fullDiskLeavesFileAndVersionUntouched()
{
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    const QString path = disk.filePath("Base.tds.xml");
    QVERIFY(s->saveToFile(path, nullptr, false));
    const QByteArray before = TestSupport::readFile(path);
    QVERIFY(before.size() < 16 * 1024); // written whole only at the last flush

    s->setDescription("changed");
    QVERIFY(disk.fill());
    QString error;
    const bool saved = s->saveToFile(path, &error, true);
    disk.release();
    QVERIFY(!saved);
    QVERIFY2(error.endsWith(QStringLiteral("(%1)").arg(disk.reason())), qPrintable(error));
    QCOMPARE(TestSupport::readFile(path), before);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{"Base.tds.xml"});
    QCOMPARE(s->versionNumber(), 1);
    QVERIFY(s->isModified());

    QVERIFY(s->saveToFile(path, &error, true));
    QCOMPARE(s->versionNumber(), 2);
}

void tst_DesignStructureFile::upgradeOldFormats_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QStringList>("associations");
    QTest::newRow("format 0: extension lists become mime types")
        << "format0.tds.xml" << "_backup_v0_format" << QStringList({"nosuchsuffixatall", "text/x-vhdl"});
    QTest::newRow("format 1: backup and rewrite") << "format1.tds.xml" << "_backup_v1_format"
                                                  << QStringList({"text/plain", "text/x-vhdl"});
}

void tst_DesignStructureFile::upgradeOldFormats()
{
    QFETCH(QString, fixture);
    QFETCH(QString, marker);
    QFETCH(QStringList, associations);
    const QString path = m_folder->writeFile("Legacy.tds.xml", TestSupport::readFile(TestSupport::fixturesPath(fixture)));
    const QByteArray old_content = TestSupport::readFile(path);

    DesignStructure s;
    QVERIFY(s.loadFromFile(path));
    QStringList names;
    for (FileAssociation* a : s.fileAssociations(false))
        names << a->mimeTypeName();
    names.sort();
    QCOMPARE(names, associations);
    FileAssociation* vhdl = s.hasAssociationForMimeType("text/x-vhdl");
    QCOMPARE(vhdl->designNode(), QStringLiteral("HDL"));
    QCOMPARE(vhdl->getCategoryString("::", -1), QStringLiteral("Sources::HDL"));
    QCOMPARE(s.versionNumber(), 3);
    QVERIFY(!s.isModified());

    const QStringList backups = QDir(m_folder->path()).entryList({"*.backup"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(backups.first().contains(marker));
    QCOMPARE(TestSupport::readFile(m_folder->filePath(backups.first())), old_content);
    QVERIFY(TestSupport::readFile(path).contains("<tervalon:exportFormatVersion>2</tervalon:exportFormatVersion>"));

    // The upgraded file loads without further change.
    const QString upgraded = fileXml(path);
    DesignStructure again;
    QVERIFY(again.loadFromFile(path));
    QCOMPARE(fileXml(path), upgraded);
    QCOMPARE(QDir(m_folder->path()).entryList({"*.backup"}, QDir::Files).size(), 1);
    QVERIFY(s == again);
}

void tst_DesignStructureFile::upgradeWithExistingBackupKeepsFile()
{
    const QString path = m_folder->writeFile("Legacy.tds.xml", TestSupport::readFile(TestSupport::fixturesPath("format0.tds.xml")));
    const QString backup = m_folder->writeFile("Legacy_backup_v0_format.tds.xml.backup", "earlier backup");
    const QByteArray old_content = TestSupport::readFile(path);
    DesignStructure s;
    QVERIFY(s.loadFromFile(path));
    QVERIFY(s.hasAssociationForMimeType("text/x-vhdl"));
    QCOMPARE(TestSupport::readFile(path), old_content);
    QCOMPARE(TestSupport::readFile(backup), QByteArray("earlier backup"));
}

void tst_DesignStructureFile::brokenFilesLeaveStructureAsItWas_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated XML") << "truncated.tds.xml" << "could not be parsed by QDomDocument. Error on line";
    QTest::newRow("missing file") << "no-such-file.tds.xml" << "could not be opened in ReadOnly mode";
}

void tst_DesignStructureFile::brokenFilesLeaveStructureAsItWas()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    const QString path = m_folder->filePath("Base.tds.xml");
    QVERIFY(s->saveToFile(path, nullptr, false));
    const QString before = exportedXml(*s);

    QString error;
    QVERIFY(!s->loadFromFile(TestSupport::fixturesPath(fixture), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(exportedXml(*s), before);
    QCOMPARE(s->absoluteFilePath(), path);
    QCOMPARE(s->structureName(), QStringLiteral("Base"));
}

void tst_DesignStructureFile::oddValuesLoadWithDefinedResults()
{
    DesignStructure s;
    s.setDescription("previous");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(TestSupport::fixturesPath());
    const bool loaded = s.loadFromFile("oddities.tds.xml");
    QDir::setCurrent(cwd);
    QVERIFY(loaded);
    // A relative path is not remembered as the structure's file.
    QVERIFY(!s.hasAbsolutePath());
    QCOMPARE(s.structureName(), QStringLiteral("Odd"));
    QCOMPARE(s.objectName(), QStringLiteral("odd.id"));
    QCOMPARE(s.versionNumber(), 0);
    QCOMPARE(s.description(), QStringLiteral("previous"));
    QVERIFY(s.isLocked());
    QVERIFY(!s.allowDuplicatedFiles());
    QCOMPARE(s.extensibility(), DesignStructure::Extendible);
    QCOMPARE(s.linkedDesignTypes(), QStringList({QString()}));

    const QList<DesignTarget*> targets = s.designTargets(false, DesignTarget::TargetTypesAll);
    QCOMPARE(targets.size(), 1);
    QCOMPARE(targets.first()->priority(), 0);
    QCOMPARE(targets.first()->targetType(), DesignTarget::TargetUnspecified);
    QVERIFY(targets.first()->isGenerated());
}

void tst_DesignStructureFile::childWithBadPropertyKeepsSubtree()
{
    QDomDocument doc;
    QFile file(TestSupport::fixturesPath("oddities.tds.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(doc.setContent(&file));
    QDomElement root = doc.documentElement();
    DesignStructure s;
    QList<QPointer<QObject>> imported;
    QCOMPARE(s.importXml(&doc, &root, imported), int(Core::Interfaces::IExportable::Incomplete));
    QCOMPARE(s.designNodeNames(false), QStringList({"Broken", "Grandchild", "Top"}));
    DesignNode* broken = s.designNodeWithName("Broken", false);
    QCOMPARE(broken->parentDesignNode(false), s.designNodeWithName("Top", false));
    QCOMPARE(Core::ObjectManager::getSharedProperty(broken, "Kept").value().toString(), QStringLiteral("2"));
}

void tst_DesignStructureFile::embeddedExtensionsRoundTrip()
{
    QScopedPointer<DesignStructure> a(makeExtension("ExtA", "ext.a", "Vendor", nullptr));
    QScopedPointer<DesignStructure> b(makeExtension("ExtB", "ext.b", "Scripts", nullptr));
    b->setExtensionEnabled(false);
    QDomDocument doc;
    QDomElement design = doc.createElement("tervalon:extensions");
    doc.appendChild(design);
    QCOMPARE(DesignStructure::exportExtensionStructures({a.data(), b.data()}, &doc, &design), 0);

    const QDomElement container = design.firstChildElement("tervalon:designStructureExtensions");
    Core::Interfaces::IExportable::ExportResultFlags result = -1;
    const QList<DesignStructure*> read = DesignStructure::importExtensionStructures(&doc, container, nullptr, &result);
    QCOMPARE(result, 0);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0)->structureIdentifier(), QStringLiteral("ext.a"));
    QCOMPARE(read.at(1)->extensionOfID(), QStringLiteral("base.id"));
    QVERIFY(!read.at(1)->extensionEnabled());
    QVERIFY(a->compare(*read.at(0)));
    QVERIFY(b->compare(*read.at(1)));
    qDeleteAll(read);

    // The older form with an "Identifier" attribute is read too; an element
    // without any identifier is skipped.
    QDomDocument legacy;
    legacy.setContent(QStringLiteral("<x><tervalon:extensionDatabase Identifier='old.ext'><spirit:name>Old</spirit:name>"
                                     "</tervalon:extensionDatabase><tervalon:designStructure/></x>"));
    const QList<DesignStructure*> old = DesignStructure::importExtensionStructures(&legacy, legacy.documentElement(),
                                                                                   nullptr, &result);
    QCOMPARE(result, int(Core::Interfaces::IExportable::Incomplete));
    QCOMPARE(old.size(), 1);
    QCOMPARE(old.first()->structureIdentifier(), QStringLiteral("old.ext"));
    qDeleteAll(old);
}

TRV_TEST_MAIN(tst_DesignStructureFile)
#include "tst_designstructurefile.moc"
