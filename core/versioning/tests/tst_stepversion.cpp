#include <builds/buildconfiguration.h>
#include <designs/design.h>
#include <interfaces/iversioncontrolsystem.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioncontrol/vcsmanager.h>
#include <versioning/designdiff.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/fakeversioncontrol.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QDirIterator>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::FakeVersionControl;

// Every file below a folder with its content, to show that nothing changed on disk.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, TestSupport::readFile(path));
    }
    return files;
}

QStringList paths(const QList<DesignFile*>& files)
{
    QStringList result;
    for (DesignFile* file : files)
        result.append(QFileInfo(file->actualFilePath()).fileName());
    result.sort();
    return result;
}

// The lines the design's cloning task logged in its last run.
QStringList cloneLog(IDesign* design)
{
    auto* task = qobject_cast<Core::Task*>(design->findTask(QStringLiteral("Cloning Design"))->objectBase());
    QStringList lines;
    for (const Core::Task::LogEntry& entry : task->logEntries())
        lines << entry.message;
    return lines;
}

} // namespace

// Stepping a design's version (its previous-version copy, hashes, history,
// counter and revisions) and cloning one design into another.
class tst_StepVersion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void stepFreezesPreviousVersion();
    void increments_data();
    void increments();
    void revisions();
    void savedStepReadsBackUnchanged();
    void cloneReplacesEverything();
    void cloneMergesAndRefusesDuplicates();
    void cloneNodeLists();
    void clonePreviousVersion();
    void cloneSummary();
    void configurationDiffNamesTheRealVersions();

private:
    std::unique_ptr<Design> newDesign(const QString& name, const QString& folder,
                                      const QString& structure = QStringLiteral("ver"));
    void setSaves(bool save);
    QString write(const QString& relative, const QByteArray& content)
    {
        return QDir::toNativeSeparators(m_files->writeFile(relative, content));
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QObject* m_parsers = nullptr;
};

void tst_StepVersion::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("version_types.xml")), &error),
             qPrintable(error));
    for (const QString& id : {QStringLiteral("ver"), QStringLiteral("ver2")}) {
        DesignStructure* structure = TestSupport::newStructure(
            id, {{"HDL"}, {"Bits"}, {"Other"}},
            {{"text/x-versions-vhdl", "Sources", "HDL"}, {"application/x-versions-bit", "Bits", "Bits"}});
        structure->setVersionNumber(4, false);
        QVERIFY(TestSupport::registerStructure(structure));
    }
    m_parsers = TestSupport::loadDesignParsers();
    QVERIFY(m_parsers);
}

void tst_StepVersion::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    setSaves(false);
}

void tst_StepVersion::cleanup()
{
    m_files.reset();
}

void tst_StepVersion::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_parsers);
}

void tst_StepVersion::setSaves(bool save)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), true);
    settings.setValue(QStringLiteral("Designs/General/auto_save_version_step"), save);
    settings.setValue(QStringLiteral("Designs/General/auto_save_add_remove_files_folders"), false);
}

// Three text files, a binary one, and an unrelated file in the working folder.
std::unique_ptr<Design> tst_StepVersion::newDesign(const QString& name, const QString& folder,
                                                   const QString& structure)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    std::unique_ptr<Design> design(qobject_cast<Design*>(made));
    design->setDesignName(name);
    design->setDesignStructureID(structure);
    const QString wf = m_files->filePath(folder);
    design->setWorkingFolderPath(wf, true, IDesign::UseFolderAsIs, false);
    write(folder + QStringLiteral("/notes/keep.txt"), "not part of the design");
    QStringList files;
    for (const char* file : {"a.vhd", "b.vhd", "c.vhd"})
        files << write(folder + QStringLiteral("/hdl/") + QLatin1String(file), QByteArray("entity ") + file);
    files << write(folder + QStringLiteral("/bits/logo.bit"), QByteArray("\x00\x01\x02", 3));
    QString error;
    design->addDesignFiles(files, &error);
    return design;
}

void tst_StepVersion::stepFreezesPreviousVersion()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("board"), QStringLiteral("wf"));
    QCOMPARE(design->designFiles().size(), 4);
    design->setVersion(1, 2);
    design->setBackupDueCounter(9);
    QString error;
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    const QString wf = design->workingFolderPath();
    const QMap<QString, QByteArray> before = snapshot(wf);
    QVERIFY(before.contains(design->designFilePath()));

    QSignalSpy versions(design.get(), &Design::versionChanged);
    QSignalSpy ids(design.get(), &Design::designIdChanged);
    auto* step = new DesignVersionStepInfo(QStringLiteral("first"), QString());
    QVERIFY(design->stepVersion(step, 0, 1));
    QCOMPARE(design->versionString(), QStringLiteral("1.003"));
    QCOMPARE(versions.count(), 1);
    QCOMPARE(ids.count(), 1);
    QCOMPARE(ids.first().at(1).toString(), QStringLiteral("private.global.board.1.002"));
    QCOMPARE(design->versionHistory(), QList<DesignVersionStepInfo*>{step});
    QCOMPARE(step->objectName(), QStringLiteral("1.002"));
    QCOMPARE(design->backupDueCounter(), 10);
    QVERIFY(design->isBackupDue());
    QVERIFY(design->isModified());

    QPointer<QObject> first = design->previousVersion()->objectBase();
    IDesign* copy = design->previousVersion();
    QVERIFY(copy->isPreviousVersionDesign());
    QVERIFY(copy->isBusy());
    QCOMPARE(copy->versionString(), QStringLiteral("1.002"));
    QCOMPARE(copy->designStructurePreviousVersion(), 4);
    QCOMPARE(int(copy->exportItemFlags()), 0x97);
    QCOMPARE(copy->workingFolderPath(), wf);
    int hashed = 0;
    for (DesignFile* file : copy->designFiles()) {
        if (file->getHash() != -1) {
            ++hashed;
            QCOMPARE(file->getHash(), DesignFile::hashBytes(TestSupport::readFile(file->actualFilePath())));
        }
    }
    QCOMPARE(hashed, 3);
    QCOMPARE(copy->generateHashInfo(AllDesignItems), QStringLiteral("Hash information created for 3/4 files."));
    QCOMPARE(copy->generateHashInfo(ItemProperties), QStringLiteral("Hash information created for 0/0 files."));

    // Nothing in the working folder was written, moved or removed.
    QCOMPARE(snapshot(wf), before);

    // A second step replaces the first copy.
    QVERIFY(design->stepVersion(new DesignVersionStepInfo(QStringLiteral("second"), QString()), 0, 1));
    QVERIFY(first.isNull());
    QVERIFY(design->previousVersion());
    QCOMPARE(design->versionHistory().size(), 2);
    QCOMPARE(snapshot(wf), before);

    // A step of a version already in the history is refused and changes nothing.
    design->setVersion(1, 3);
    DesignVersionStepInfo duplicate;
    QPointer<QObject> kept = design->previousVersion()->objectBase();
    QVERIFY(!design->stepVersion(&duplicate, 0, 1));
    QCOMPARE(design->versionString(), QStringLiteral("1.003"));
    QCOMPARE(design->previousVersion()->objectBase(), kept.data());
    QCOMPARE(design->backupDueCounter(), 11);
}

void tst_StepVersion::increments_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("stepped");
    QTest::addColumn<QString>("version");
    QTest::newRow("minor") << 0 << 1 << true << "1.003";
    QTest::newRow("major keeps minor") << 1 << 0 << true << "2.002";
    QTest::newRow("negative minor") << 0 << -1 << true << "1.001";
    QTest::newRow("negative major") << -1 << 0 << false << "1.002";
}

void tst_StepVersion::increments()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, stepped);
    QFETCH(QString, version);
    Design design(QStringLiteral("plain"));
    design.setVersion(1, 2);
    DesignVersionStepInfo* step = new DesignVersionStepInfo;
    QCOMPARE(design.stepVersion(step, major, minor), stepped);
    QCOMPARE(design.versionString(), version);
    QCOMPARE(design.versionHistory().size(), stepped ? 1 : 0);
    if (!stepped)
        delete step;
    QVERIFY(!design.stepVersion(nullptr, 0, 1));
}

void tst_StepVersion::revisions()
{
    FakeVersionControl vcs(m_files->filePath(QStringLiteral("vc")), QStringLiteral("120"));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&vcs));
    VcsManager::instance()->initialize();
    std::unique_ptr<Design> design = newDesign(QStringLiteral("svn"), QStringLiteral("vc/wf"));
    QVERIFY(QDir().mkpath(m_files->filePath(QStringLiteral("vc/lib"))));
    const QString lib = QDir::toNativeSeparators(m_files->filePath(QStringLiteral("vc/lib")));
    QVERIFY(design->addDesignFolder(lib));
    auto* step = new DesignVersionStepInfo;
    QVERIFY(design->stepVersion(step, 0, 1, nullptr, {lib + QLatin1Char('/')}));
    const QString wf = design->workingFolderPath();
    QCOMPARE(Core::ObjectManager::getSharedProperty(step, QStringLiteral("FakeVcs Revision (") + lib + ")").value(),
             QVariant(QStringLiteral("120")));
    const Core::SharedProperty working = Core::ObjectManager::getSharedProperty(
        step, QStringLiteral("FakeVcs Revision (") + wf + QStringLiteral(")  (Working Folder)"));
    QCOMPARE(working.value(), QVariant(QStringLiteral("120*")));
    QVERIFY(working.isReadOnly());
    QVERIFY(!working.isRemovable());
    Core::CorvexaCoreApplication::objectManager()->removeObject(&vcs);
    VcsManager::instance()->initialize();
}

// The step, the previous-version copy and its hashes are saved with the
// design; read back in a fresh design, the copy's hashes still match the
// unchanged files, and only an edited file is reported changed.
void tst_StepVersion::savedStepReadsBackUnchanged()
{
    setSaves(true);
    std::unique_ptr<Design> design = newDesign(QStringLiteral("saved"), QStringLiteral("wf"));
    design->setDesignPropertyValue(QStringLiteral("Keep Copy Of Previous Version Design"), true);
    QString error;
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    QVERIFY(design->stepVersion(new DesignVersionStepInfo(QStringLiteral("saved step"), QString()), 0, 1));
    QVERIFY(!design->isModified());
    const QString path = design->designFilePath();
    QVERIFY(TestSupport::readFile(path).contains("saved step"));
    design.reset();

    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    std::unique_ptr<QObject> owner(read->objectBase());
    QCOMPARE(read->versionString(), QStringLiteral("0.001"));
    QCOMPARE(read->versionHistory().size(), 1);
    QVERIFY(read->previousVersion());
    std::unique_ptr<DesignDiff> unchanged(read->previousVersionDiff(AllDesignItems));
    QVERIFY(unchanged);
    QVERIFY(unchanged->designFilesChanged().isEmpty());
    QVERIFY2(unchanged->isIdentical(), qPrintable(unchanged->toPlainString()));

    write(QStringLiteral("wf/hdl/b.vhd"), "entity b is changed");
    std::unique_ptr<DesignDiff> edited(read->previousVersionDiff(AllDesignItems));
    QCOMPARE(paths(edited->designFilesChanged()), QStringList{QStringLiteral("b.vhd")});
}

void tst_StepVersion::cloneReplacesEverything()
{
    std::unique_ptr<Design> source = newDesign(QStringLiteral("source"), QStringLiteral("src"));
    source->setDesignVendor(QStringLiteral("acme"));
    source->setVersion(3, 4);
    source->addDesignProperty(QStringLiteral("Speed"), 100);
    source->addBuildConfiguration(new BuildConfiguration(QStringLiteral("Release")));
    QVERIFY(QDir().mkpath(m_files->filePath(QStringLiteral("src/sim"))));
    source->addDesignFolder(QDir::toNativeSeparators(m_files->filePath(QStringLiteral("src/sim"))));
    auto* step = new DesignVersionStepInfo(QStringLiteral("old"), QString());
    step->setVersionMajor(2);
    QVERIFY(source->addVersionHistoryItem(step));

    Design target(QStringLiteral("target"), QStringLiteral("ver"));
    target.addDesignFile(write(QStringLiteral("own/own.vhd"), "own"));
    target.addDesignProperty(QStringLiteral("Own"), 1);
    target.addBuildConfiguration(new BuildConfiguration(QStringLiteral("Own Build")));
    QVERIFY(QDir().mkpath(m_files->filePath(QStringLiteral("own/folder"))));
    target.addDesignFolder(QDir::toNativeSeparators(m_files->filePath(QStringLiteral("own/folder"))));

    QVERIFY(target.clone(source.get(), DesignCloneConfiguration(), false));
    QCOMPARE(target.designName(), QStringLiteral("source"));
    QCOMPARE(target.designVendor(), QStringLiteral("acme"));
    QCOMPARE(target.versionString(), QStringLiteral("3.004"));
    QCOMPARE(paths(target.designFiles()), paths(source->designFiles()));
    QCOMPARE(target.buildConfigurationNames(), QStringList{QStringLiteral("Release")});
    QCOMPARE(target.designFolders().size(), 1);
    QCOMPARE(target.designFolders().first()->actualFilePath(), source->designFolders().first()->actualFilePath());
    QVERIFY(!target.containsDesignProperty(QStringLiteral("Own")));
    QCOMPARE(target.getDesignPropertyValue(QStringLiteral("Speed")), QVariant(100));
    QCOMPARE(target.versionHistory().size(), 1);
    QVERIFY(target.versionHistory().first() != step);
    QCOMPARE(target.versionHistory().first()->descriptionBrief(), QStringLiteral("old"));
    QCOMPARE(target.buildConfigurations().first()->design(), &target);
    QVERIFY(!source->isBusy());
    QVERIFY(!target.isBusy());
    QVERIFY(!target.clone(nullptr, DesignCloneConfiguration(), false));
}

void tst_StepVersion::cloneMergesAndRefusesDuplicates()
{
    std::unique_ptr<Design> source = newDesign(QStringLiteral("source"), QStringLiteral("src"));
    source->addDesignProperty(QStringLiteral("Speed"), 100);
    Design target(QStringLiteral("target"), QStringLiteral("ver"));
    const QString own = write(QStringLiteral("own/own.vhd"), "own");
    target.addDesignFile(own);
    target.addDesignFile(source->designFiles().first()->actualFilePath());
    target.addDesignProperty(QStringLiteral("Own"), 1);
    DesignCloneConfiguration merge;
    merge.mergeFlags = DesignItems(ItemFiles | ItemProperties | ItemFolders | ItemBuildConfigurations);
    merge.replaceFlags = merge.mergeFlags;
    target.clone(source.get(), merge, false);
    const QStringList logged = cloneLog(&target);
    QCOMPARE(target.designName(), QStringLiteral("target"));
    QCOMPARE(target.designFiles().size(), 5);
    QVERIFY(target.hasFileAtPath(own));
    QVERIFY(target.containsDesignProperty(QStringLiteral("Own")));
    QVERIFY(target.containsDesignProperty(QStringLiteral("Speed")));
    QVERIFY(logged.contains(QStringLiteral("> Starting design file merging (not using node lists):")));
    QVERIFY2(!logged.filter(QFileInfo(source->designFiles().first()->actualFilePath()).fileName()).isEmpty(),
             qPrintable(logged.join('\n')));
}

void tst_StepVersion::cloneNodeLists()
{
    std::unique_ptr<Design> source = newDesign(QStringLiteral("source"), QStringLiteral("src"));
    std::unique_ptr<Design> target = newDesign(QStringLiteral("target"), QStringLiteral("dst"));
    const QString extra = write(QStringLiteral("dst/other/readme.vhd.txt"), "other");
    target->addDesignFile(extra);

    // Clear "Bits", replace "HDL" from the source, an unknown node on the
    // way; "Other" is merged from the source (which has nothing there).
    DesignCloneConfiguration nodes;
    nodes.mergeFlags = DesignItems();
    nodes.replaceFlags = ItemFiles;
    nodes.replaceNodes = QStringList{QStringLiteral("HDL"), QStringLiteral("Missing")};
    nodes.clearNodes = QStringList{QStringLiteral("Bits")};
    target->clone(source.get(), nodes, false);
    const QStringList logged = cloneLog(target.get());
    QVERIFY(logged.contains(QStringLiteral("> Provided node list: HDL,Missing,Bits")));
    QVERIFY(!logged.filter(QStringLiteral("Could not find node \"Missing\" specified in your clone configuration's "
                                          "clean and replace lists in target design."))
                 .isEmpty());
    QStringList expected = paths(source->designFiles(QStringLiteral("HDL")));
    expected << QStringLiteral("readme.vhd.txt");
    expected.sort();
    QCOMPARE(paths(target->designFiles()), expected);

    // Different structures fall back to a plain replacement with a warning.
    std::unique_ptr<Design> other = newDesign(QStringLiteral("other"), QStringLiteral("o"), QStringLiteral("ver2"));
    other->clone(source.get(), nodes, false);
    const QStringList fallback = cloneLog(other.get());
    QVERIFY(!fallback.filter(QStringLiteral("does not use the same design structure")).isEmpty());
    QVERIFY(fallback.contains(QStringLiteral("> Starting design file replacement (not using node lists):")));
    QCOMPARE(paths(other->designFiles()), paths(source->designFiles()));
}

void tst_StepVersion::clonePreviousVersion()
{
    std::unique_ptr<Design> stepped = newDesign(QStringLiteral("stepped"), QStringLiteral("s"));
    QVERIFY(stepped->stepVersion(new DesignVersionStepInfo, 0, 1));
    Design target(QStringLiteral("target"), QStringLiteral("ver"));
    DesignCloneConfiguration previous;
    previous.replaceFlags = ItemPreviousVersionDesign;
    // With the task off, the messages still reach the log.
    target.disableTask(QStringLiteral("Cloning Design"));
    const QStringList logged
        = TestSupport::loggedMessages([&] { QVERIFY(target.clone(stepped.get(), previous, false)); });
    QVERIFY(logged.contains(QStringLiteral("# Clone Configuration Summary:")));
    QVERIFY(target.previousVersion());
    QVERIFY(target.previousVersion()->isPreviousVersionDesign());
    QCOMPARE(paths(target.previousVersion()->designFiles()), paths(stepped->designFiles()));

    // A source without a copy leaves the target without one.
    Design plain(QStringLiteral("plain"), QStringLiteral("ver"));
    QPointer<QObject> old = target.previousVersion()->objectBase();
    QVERIFY(target.clone(&plain, previous, false));
    QVERIFY(!target.previousVersion());
    QVERIFY(old.isNull());
}

void tst_StepVersion::cloneSummary()
{
    DesignCloneConfiguration configuration;
    QCOMPARE(configuration.printSummary().mid(3, 3),
             QStringList({"# Merge Flags: 0", "# Replace Flags: 255", "# Unmodified Flags: 0"}));
    configuration.mergeFlags = ItemFiles;
    configuration.replaceFlags = ItemFiles;
    configuration.replaceNodes = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    const QStringList lines = configuration.printSummary();
    QCOMPARE(lines.mid(3, 3), QStringList({"# Merge Flags: 1", "# Replace Flags: 1", "# Unmodified Flags: 254"}));
    QCOMPARE(lines.at(6), QStringLiteral("# Nodes -> Replace Nodes: A,B"));
    QCOMPARE(lines.size(), 9);
}

// A configuration's design information follows the design's version, so
// the diff of a step names the values the two versions really had.
void tst_StepVersion::configurationDiffNamesTheRealVersions()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("board"), QStringLiteral("wf"));
    design->setVersion(0, 1);
    auto* configuration = new BuildConfiguration(QStringLiteral("Build"));
    QVERIFY(design->addBuildConfiguration(configuration));
    const QString minor = QStringLiteral("designVersionMinor");
    QCOMPARE(configuration->getPropertyValueString(minor), QStringLiteral("1"));
    for (int step = 2; step <= 3; ++step) {
        QVERIFY(design->stepVersion(new DesignVersionStepInfo(QStringLiteral("step"), QString()), 0, 1));
        QCOMPARE(configuration->getPropertyValueString(minor), QString::number(step));
        std::unique_ptr<DesignDiff> diff(design->previousVersionDiff(AllDesignItems));
        QVERIFY(diff);
        const Core::PropertyDiffInfo changes =
            diff->designBuildConfigurationChanges().value(QStringLiteral("Build")).configurationProperties;
        QCOMPARE(changes.changed.value(minor), QStringLiteral("%1,%2").arg(step).arg(step - 1));
        QVERIFY2(diff->toRichDetailedString().contains(
                     QStringLiteral("Property different: designVersionMinor, New value: %1, Old value: %2")
                         .arg(step)
                         .arg(step - 1)),
                 qPrintable(diff->toRichDetailedString()));
    }
}

TRV_TEST_MAIN(tst_StepVersion)
#include "tst_stepversion.moc"
