#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <interfaces/iversioncontrolsystem.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/designfixture.h>
#include <testsupport/fakeversioncontrol.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::FakeVersionControl;

} // namespace

class tst_DesignPathStarts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filePaths_data();
    void filePaths();
    void foldersAndWorkingFolder();
    void equalPathsChangeNothing_data();
    void equalPathsChangeNothing();
    void versionControlledFolders();

private:
    QString path(const QString& relative) const { return QDir::toNativeSeparators(m_files->filePath(relative)); }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
};

void tst_DesignPathStarts::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QVERIFY(TestSupport::registerStructure(QStringLiteral("pathstarts")));
}

void tst_DesignPathStarts::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = TestSupport::openDesign(QStringLiteral("paths"), QStringLiteral("pathstarts"), path(QStringLiteral("wf")));
    QVERIFY(m_design);
}

void tst_DesignPathStarts::cleanup()
{
    m_design.reset();
    m_files.reset();
}

// Paths relative to the scratch folder; the file exists before the change.
void tst_DesignPathStarts::filePaths_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("expected");
    QTest::newRow("moved root") << "old/root/src/a.vhd"
                                << "old/root"
                                << "new/root"
                                << "new/root/src/a.vhd";
    QTest::newRow("other root untouched") << "other/b.vhd"
                                          << "old/root"
                                          << "new/root"
                                          << "other/b.vhd";
    QTest::newRow("name sharing the start untouched") << "proj/ab/c.vhd"
                                                      << "proj/a"
                                                      << "moved"
                                                      << "proj/ab/c.vhd";
    QTest::newRow("trailing separator on search") << "old/x.vhd"
                                                  << "old/"
                                                  << "new"
                                                  << "new/x.vhd";
    QTest::newRow("replacement below search") << "data/x.vhd"
                                              << "data"
                                              << "data/next"
                                              << "data/next/x.vhd";
    QTest::newRow("already below replacement") << "data/next/x.vhd"
                                               << "data"
                                               << "data/next"
                                               << "data/next/x.vhd";
}

void tst_DesignPathStarts::filePaths()
{
    QFETCH(QString, file);
    QFETCH(QString, search);
    QFETCH(QString, replace);
    QFETCH(QString, expected);
    QVERIFY(m_design->addDesignFile(m_files->writeFile(file, "x")));
    TestSupport::LogRecorder logged;
    m_design->updatePathStarts(m_files->filePath(search), m_files->filePath(replace), nullptr);
    QCOMPARE(m_design->designFiles().first()->actualFilePath(), path(expected));
    const bool changed = file != expected;
    QCOMPARE(logged.count(QStringLiteral("Updating path start on file \"") + path(file)), int(changed));
    QCOMPARE(logged.count(QStringLiteral("Not updating path start on file \"") + path(file)), int(!changed));
}

void tst_DesignPathStarts::foldersAndWorkingFolder()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("old/lib"))));
    QVERIFY(m_design->addDesignFolder(path(QStringLiteral("old/lib"))));
    QVERIFY(m_design->addDesignFile(m_files->writeFile(QStringLiteral("old/top.vhd"), "x")));
    Core::Task task(QStringLiteral("Paths"), true);
    // The working folder's own files come under the new root with it; a file
    // moved under the working folder is stored relative to it.
    m_design->updatePathStarts(path(QStringLiteral("old")), path(QStringLiteral("wf/imported")), &task);
    QCOMPARE(m_design->designFolders().first()->actualFilePath(), path(QStringLiteral("wf/imported/lib")));
    DesignFile* file = m_design->designFiles().first();
    QCOMPARE(file->actualFilePath(), path(QStringLiteral("wf/imported/top.vhd")));
    QCOMPARE(file->relativeToPath(), m_design->workingFolderPath());
    QCOMPARE(QDir::cleanPath(file->filePath()), QStringLiteral("imported/top.vhd"));
    QCOMPARE(m_design->workingFolderPath(), path(QStringLiteral("wf")));

    m_design->updatePathStarts(path(QString()), path(QStringLiteral("moved")), &task);
    QCOMPARE(m_design->workingFolderPath(), path(QStringLiteral("moved/wf")));
    QCOMPARE(m_design->designFolders().first()->actualFilePath(), path(QStringLiteral("moved/wf/imported/lib")));
}

void tst_DesignPathStarts::equalPathsChangeNothing_data()
{
    QTest::addColumn<bool>("withTask");
    QTest::newRow("with task") << true;
    QTest::newRow("without task") << false;
}

void tst_DesignPathStarts::equalPathsChangeNothing()
{
    QFETCH(bool, withTask);
    const QString file = m_files->writeFile(QStringLiteral("old/a.vhd"), "x");
    QVERIFY(m_design->addDesignFile(file));
    Core::Task task(QStringLiteral("Paths"), true);
    TestSupport::LogRecorder logged;
    m_design->updatePathStarts(path(QStringLiteral("old")) + QDir::separator(), path(QStringLiteral("old")),
                               withTask ? &task : nullptr);
    QCOMPARE(m_design->designFiles().first()->actualFilePath(), file);
    QCOMPARE(logged.count(QStringLiteral("Updating path start")), 0);
    QCOMPARE(logged.count(QStringLiteral("Not updating path start on")), 0);
    QCOMPARE(logged.count(QStringLiteral("the search and replace paths are the same")), 0);
    QCOMPARE(task.logText().contains(QStringLiteral("the search and replace paths are the same")), withTask);
}

void tst_DesignPathStarts::versionControlledFolders()
{
    FakeVersionControl vcs(m_files->filePath(QStringLiteral("vc")));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&vcs));
    VcsManager::instance()->initialize();
    m_design = std::make_unique<Design>(QStringLiteral("paths"), QStringLiteral("pathstarts"));
    QVERIFY(m_design->setWorkingFolderPath(path(QStringLiteral("vc/wf")), true, IDesign::UseFolderAsIs, false));
    for (const QString& folder : {QStringLiteral("vc/lib"), QStringLiteral("plain"), QStringLiteral("vc/unversioned")}) {
        QVERIFY(QDir().mkpath(path(folder)));
        QVERIFY(m_design->addDesignFolder(path(folder)));
    }
    const QList<VersionControlledPath> expected{
        {path(QStringLiteral("vc/lib")), QString(), QStringLiteral("FakeVcs"), QStringLiteral("42")},
        {path(QStringLiteral("vc/wf")), QStringLiteral("Working Folder"), QStringLiteral("FakeVcs"),
         QStringLiteral("42")}};
    QCOMPARE(m_design->versionControlledPaths(), expected);

    // A working folder that does not exist is not listed.
    QVERIFY(QDir(path(QStringLiteral("vc/wf"))).removeRecursively());
    QCOMPARE(m_design->versionControlledPaths(), expected.mid(0, 1));
    Core::CorvexaCoreApplication::objectManager()->removeObject(&vcs);
    VcsManager::instance()->initialize();
}

TRV_TEST_MAIN(tst_DesignPathStarts)
#include "tst_designpathstarts.moc"
