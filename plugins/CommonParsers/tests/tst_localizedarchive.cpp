#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <mimetypes/mimedatabase.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QPluginLoader>
#include <QPointer>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::Design;
using TervalonCore::DesignFile;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

QStringList relativeFilePaths(const IDesign* design, const QString& base)
{
    QStringList paths;
    for (DesignFile* file : design->designFiles())
        paths.append(QDir(base).relativeFilePath(file->actualFilePath()));
    paths.sort();
    return paths;
}

} // namespace

// A real design (made by the design factory, bound to a registered
// structure) with files inside and outside its working folder, a folder and
// properties, packed by the standard parser's archive creation with 7za and
// opened again from the archive in a new place.
class tst_LocalizedArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void realDesignSurvivesArchiveRoundTrip();
    void localizedDesignFileReadsBack();
    void designFileOptions_data();
    void designFileOptions();

private:
    Design* newDesign();

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    QObject* m_plugin = nullptr;
    IDesignParser* m_parser = nullptr;
    QList<QPointer<QObject>> m_designs;
};

void tst_LocalizedArchive::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(TervalonCore::DesignManager::instance());
    QSettings settings(
        TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(m_plugin);
    QVERIFY(m_parser);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin));
    QString error;
    QVERIFY2(TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("localize_types.xml")), &error),
        qPrintable(error));
    auto* structure = new TervalonCore::DesignStructure(QStringLiteral("localize.archive"));
    structure->setIdentifier(QStringLiteral("localize.archive"));
    structure->addDesignNode(QStringLiteral("HDL"))
        ->setWorkingFolderSpecification(QStringLiteral("hdl"));
    structure->addFileAssociation(
        QStringLiteral("text/x-localize-vhdl"), QStringLiteral("Sources"), QStringLiteral("HDL"));
    QVERIFY(TervalonCore::DesignStructureManager::instance()->registerDesignStructure(
        structure, QStringLiteral("localize.archive")));
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

void tst_LocalizedArchive::cleanupTestCase()
{
    for (const QPointer<QObject>& object : std::as_const(m_designs)) {
        if (auto* design = qobject_cast<IDesign*>(object.data()))
            Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(design->designFilePath());
        delete object.data();
    }
    TervalonCore::DesignStructureManager::instance()->removeDesignStructureWithID(
        QStringLiteral("localize.archive"));
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
}

Design* tst_LocalizedArchive::newDesign()
{
    QObject* object = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Design::staticInstanceFactoryInfo());
    auto* design = qobject_cast<Design*>(object);
    if (!design)
        return nullptr;
    m_designs << object;
    design->setDesignName(QStringLiteral("filter"));
    design->setDesignVendor(QStringLiteral("acme"));
    design->setDesignLibrary(QStringLiteral("dsp"));
    design->setVersion(2, 7);
    design->setDesignStructureID(QStringLiteral("localize.archive"));
    design->setWorkingFolderPath(
        m_folder->filePath(QStringLiteral("work")), true, IDesign::UseFolderAsIs, false);
    m_folder->writeFile(QStringLiteral("work/hdl/top.vhd"), "entity top;\n");
    m_folder->writeFile(QStringLiteral("shared/fir.vhd"), "entity fir;\n");
    m_folder->writeFile(QStringLiteral("shared/notes.txt"), "notes\n");
    m_folder->writeFile(QStringLiteral("docs/spec.txt"), "docs\n");
    QString error;
    for (const QString& file : { QStringLiteral("work/hdl/top.vhd"),
             QStringLiteral("shared/fir.vhd"), QStringLiteral("shared/notes.txt") }) {
        if (!design->addDesignFile(
                QDir::toNativeSeparators(m_folder->filePath(file)), QString(), &error))
            qWarning("%s", qPrintable(error));
    }
    if (!design->addDesignFolder(
            QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("docs"))), QString(),
            &error))
        qWarning("%s", qPrintable(error));
    design->addDesignProperty(QStringLiteral("Clock Rate"), QStringLiteral("125 MHz"), &error);
    return design;
}

void tst_LocalizedArchive::realDesignSurvivesArchiveRoundTrip()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    TervalonCore::DesignManager::instance()->setStandardPath(
        TervalonCore::DesignManager::StandardPathDesigns,
        m_folder->filePath(QStringLiteral("designs")));
    Design* design = newDesign();
    QVERIFY(design);
    QCOMPARE(design->designFiles().size(), 3);
    QCOMPARE(design->designFolderCount(), 1);
    const QStringList before = relativeFilePaths(design, m_folder->path());

    const QString archive = m_folder->filePath(QStringLiteral("out/filter.zip"));
    bool created = false;
    QVERIFY(QMetaObject::invokeMethod(m_plugin, "createDesignArchive", Qt::DirectConnection,
        Q_RETURN_ARG(bool, created), Q_ARG(TervalonCore::Interfaces::IDesign*, design),
        Q_ARG(QString, archive), Q_ARG(TervalonCore::DesignItems, TervalonCore::AllDesignItems),
        Q_ARG(bool, false), Q_ARG(bool, true), Q_ARG(bool, false), Q_ARG(bool, true)));
    QVERIFY(created);
    // The archived design itself is left as it was: same references, files in place.
    QCOMPARE(relativeFilePaths(design, m_folder->path()), before);
    QCOMPARE(TestSupport::readFile(m_folder->filePath(QStringLiteral("shared/fir.vhd"))),
        QByteArray("entity fir;\n"));
    QVERIFY(!design->isBusy());

    IDesign* restored = m_parser->parseDesignFromFile(archive, QStringLiteral("Design Archive"),
        TervalonCore::AllDesignItems, IDesignParser::SilentParsing | IDesignParser::SkipLockCheck,
        nullptr);
    QVERIFY(restored);
    m_designs << restored->objectBase();
    const QString place = QDir::toNativeSeparators(restored->workingFolderPath());
    QVERIFY2(
        place.startsWith(QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("designs")))),
        qPrintable(place));
    QCOMPARE(restored->designName(), QStringLiteral("filter"));
    QCOMPARE(restored->designId(), design->designId());
    QCOMPARE(restored->designTypeName(), design->designTypeName());
    QCOMPARE(restored->designStructureID(), QStringLiteral("localize.archive"));
    QCOMPARE(restored->getDesignPropertyValue(QStringLiteral("Clock Rate")).toString(),
        QStringLiteral("125 MHz"));
    // Every file is on disk at its new place, laid out by the structure.
    QCOMPARE(relativeFilePaths(restored, place),
        QStringList({ "hdl/fir.vhd", "hdl/top.vhd", "notes.txt" }));
    for (DesignFile* file : restored->designFiles())
        QVERIFY2(QFileInfo(file->actualFilePath()).isFile(), qPrintable(file->actualFilePath()));
    QCOMPARE(
        TestSupport::readFile(place + QStringLiteral("/hdl/fir.vhd")), QByteArray("entity fir;\n"));
    QCOMPARE(restored->designFolderCount(), 1);
    const QString folder = restored->designFolders().first()->actualFilePath();
    QVERIFY2(folder.startsWith(place), qPrintable(folder));
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/spec.txt")), QByteArray("docs\n"));
}

void tst_LocalizedArchive::localizedDesignFileReadsBack()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    Design* design = newDesign();
    QVERIFY(design);
    const QString destination
        = QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("gathered")));
    QString error;
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    const QString own_file = m_folder->filePath(QStringLiteral("work/filter.tvd.xml"));
    const QByteArray own = TestSupport::readFile(own_file);
    QVERIFY(!own.isEmpty());
    // Only the design file request: details and items, no properties.
    QVERIFY(design->localizeDesign(destination, IDesign::ExistingFolderAbort, QString(),
        IDesign::CreateDesignFile, TervalonCore::ItemFiles | TervalonCore::ItemFolders,
        IDesign::LocalizeCopy, IDesign::ConflictOverwrite, IDesign::UseOldPaths,
        IDesign::DesignStructureSpecification));
    const QString file = destination + QStringLiteral("/filter.tvd.xml");
    QVERIFY(QFileInfo(file).isFile());
    IDesign* read = m_parser->parseDesignFromFile(file, QString(), TervalonCore::AllDesignItems,
        IDesignParser::SilentParsing | IDesignParser::SkipLockCheck, nullptr);
    QVERIFY(read);
    m_designs << read->objectBase();
    QCOMPARE(read->designId(), design->designId());
    QCOMPARE(relativeFilePaths(read, destination),
        QStringList({ "hdl/fir.vhd", "hdl/top.vhd", "notes.txt" }));
    QVERIFY(!read->getDesignPropertyValue(QStringLiteral("Clock Rate")).isValid());
    QCOMPARE(read->designFolderCount(), 1);
    QVERIFY(read->designFolders().first()->actualFilePath().startsWith(destination));
    // The clone behind the new design file never saved into the design's folder.
    QCOMPARE(TestSupport::readFile(own_file), own);
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("work")))
                 .entryList(QStringList(QStringLiteral("*.tvd.xml")), QDir::Files),
        QStringList(QStringLiteral("filter.tvd.xml")));
}

void tst_LocalizedArchive::designFileOptions_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("properties");
    const QStringList copied { "hdl/fir.vhd", "hdl/top.vhd", "notes.txt" };
    const int create = IDesign::CreateDesignFile;
    QTest::newRow("design file only") << create << copied << QStringList { "docs" } << false;
    QTest::newRow("missing files at their targets")
        << (create | IDesign::FilesNonExisting) << (copied + QStringList { "hdl/gone.vhd" })
        << QStringList { "docs" } << false;
    QTest::newRow("missing files at old paths")
        << (create | IDesign::FilesNonExisting | IDesign::FilesNonExistingUseOldPaths)
        << (copied + QStringList { "../shared/gone.vhd" }) << QStringList { "docs" } << false;
    QTest::newRow("missing folders at their targets")
        << (create | IDesign::FoldersNonExisting) << copied << QStringList { "docs", "lost" }
        << false;
    QTest::newRow("missing folders at old paths")
        << (create | IDesign::FoldersNonExisting | IDesign::FoldersNonExistingUseOldPaths) << copied
        << QStringList { "../lost", "docs" } << false;
    QTest::newRow("properties") << (create | IDesign::IncludeProperties) << copied
                                << QStringList { "docs" } << true;
}

// A design with a missing file and a missing folder, gathered by copy with
// old paths kept in the design: what its design file carries.
void tst_LocalizedArchive::designFileOptions()
{
    QFETCH(int, options);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(bool, properties);
    files.sort();
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    Design* design = newDesign();
    QVERIFY(design);
    QString error;
    QVERIFY(design->addDesignFile(
        QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("shared/gone.vhd"))), QString(),
        &error, false));
    QVERIFY(design->addDesignFolder(
        QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("lost"))), QString(), &error,
        false));
    const QString destination
        = QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("work2")));
    QVERIFY(design->localizeDesign(destination, IDesign::ExistingFolderAbort, QString(),
        IDesign::LocalizeDesignFileOptions(options),
        TervalonCore::ItemFiles | TervalonCore::ItemFolders, IDesign::LocalizeCopy,
        IDesign::ConflictOverwrite, IDesign::UseOldPaths, IDesign::DesignStructureSpecification));
    IDesign* read = m_parser->parseDesignFromFile(destination + QStringLiteral("/filter.tvd.xml"),
        QString(), TervalonCore::AllDesignItems,
        IDesignParser::SilentParsing | IDesignParser::SkipLockCheck, nullptr);
    QVERIFY(read);
    m_designs << read->objectBase();
    QCOMPARE(relativeFilePaths(read, destination), files);
    QStringList read_folders;
    for (DesignFolder* folder : read->designFolders())
        read_folders.append(QDir(destination).relativeFilePath(folder->actualFilePath()));
    read_folders.sort();
    // Folders go where the structure puts them; compare by name and place.
    QCOMPARE(read_folders.size(), folders.size());
    for (int i = 0; i < folders.size(); ++i)
        QVERIFY2(read_folders[i].endsWith(folders[i])
                && read_folders[i].startsWith(QStringLiteral(".."))
                    == folders[i].startsWith(QStringLiteral("..")),
            qPrintable(read_folders.join(QLatin1Char(','))));
    QCOMPARE(read->getDesignPropertyValue(QStringLiteral("Clock Rate")).isValid(), properties);
    // The design's own items are left where they were.
    QCOMPARE(
        QDir(m_folder->path()).relativeFilePath(design->designFolders().first()->actualFilePath()),
        QStringLiteral("docs"));
}

TRV_TEST_MAIN(tst_LocalizedArchive)
#include "tst_localizedarchive.moc"
