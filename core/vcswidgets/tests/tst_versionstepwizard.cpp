/*
 * Drives the version step wizard and its pages on designs built in temporary folders, then checks
 * what is proposed, what is shown and what ends up on the design and on disk. initTestCase
 * prepares what the tests share: the session path, a registered structure, the design parsers and
 * the save settings. newDesign then gives a test its own design, and child reaches the wizard's
 * widgets by object name, so renaming a widget in a form breaks these tests. Most tests set the
 * pages up directly and call accept(), without going through the Finish button.
 */
#include <designs/design.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <vcswidgets/versionstepbackuppage.h>
#include <vcswidgets/versionstepdetailspage.h>
#include <vcswidgets/versionsteprepositoriespage.h>
#include <vcswidgets/versionstepwizard.h>
#include <versioncontrol/vcsmanager.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/fakeversioncontrol.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QScopeGuard>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::FakeVersionControl;

// Finds a widget anywhere below parent by type and object name. A miss ends the whole run through
// qFatal, because QVERIFY cannot be used in a function that returns a value; callers may therefore
// use the result without a null check.
template<typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("missing widget %s", name);
    return widget;
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A helper such as
// newDesign belongs in the plain private section, or it would be taken for a test.
class tst_VersionStepWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutDesign();
    // A slot ending in _data is not a test itself: it fills the table, and the slot of the same
    // name then runs once for each row.
    void proposedVersions_data();
    void proposedVersions();
    void previousMessages();
    void restorePointProposal();
    void committedRepositories();
    void stepWithRestorePoint();
    void unwritableRestorePoint();
    void addedDiffGoesWithTheStep();
    void everySubTitleIsShownWhole_data();
    void everySubTitleIsShownWhole();

private:
    std::unique_ptr<Design> newDesign(const QString& name);

    // Holds the application's session data, apart from m_files, which holds the design folders and
    // the archives.
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
    // Kept from initTestCase so that cleanupTestCase can take the same object out of the pool.
    QObject* m_parsers = nullptr;
};

void tst_VersionStepWizard::initTestCase()
{
    // Set before the design manager is first asked for, so that whatever looks up the session path
    // from here on gets the temporary folder.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QVERIFY(TestSupport::registerStructure(QStringLiteral("ver")));
    m_parsers = TestSupport::loadDesignParsers();
    QVERIFY(m_parsers);
    // The values reach the ini file at the latest when this local object is destroyed at the end
    // of the function, which is before the first test starts.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), true);
    // stepWithRestorePoint counts on saving with the step: it reads the design file back after
    // accept() without saving it again.
    settings.setValue(QStringLiteral("Designs/General/auto_save_version_step"), true);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_backups"), false);
}

void tst_VersionStepWizard::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_parsers);
}

// A design that keeps its previous version, stepped without automatic diffs:
// the diff the user adds on the details page is recorded with the step.
void tst_VersionStepWizard::addedDiffGoesWithTheStep()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("diffed"));
    QString error;
    // Has to be on before the first step, since that step is what leaves the previous version
    // behind for the diff.
    QVERIFY(design->setDesignPropertyValue(QStringLiteral("Keep Copy Of Previous Version Design"), true));
    QVERIFY(design->stepVersion(new DesignVersionStepInfo(QStringLiteral("first")), 0, 1, nullptr, {}));
    QVERIFY(design->previousVersion());
    // Added after the first step, so this file is the difference between the design and its kept
    // version. The size of 1 says that the one path was taken.
    QVERIFY(design->addDesignFiles(
        {QDir::toNativeSeparators(m_files.writeFile(QStringLiteral("diffed/added.vhd"), "entity added"))}, &error)
        .size() == 1);

    VersionStepWizard wizard(design.get(), nullptr);
    wizard.initialize();
    wizard.restart();
    wizard.show();
    child<QLineEdit>(wizard.detailsPage(), "txtDescriptionBrief")->setText(QStringLiteral("second"));
    QTest::mouseClick(child<QPushButton>(wizard.detailsPage(), "btnDiff"), Qt::LeftButton);
    // Nothing waits here: the diff must be complete by the time the click returns.
    QVERIFY(!wizard.detailsPage()->diffStringHtml().isEmpty());
    wizard.accept();
    // One entry comes from stepVersion above and one from the wizard, with the newest last.
    QCOMPARE(design->versionHistory().size(), 2);
    DesignVersionStepInfo* step = design->versionHistory().last();
    QCOMPARE(step->descriptionBrief(), QStringLiteral("second"));
    QVERIFY2(step->diffString().contains(QLatin1String("added.vhd")), qPrintable(step->diffString()));
}

// Makes a design in its own folder below m_files, holding one file, top.vhd. The name is also the
// folder name, so tests use different names to keep out of each other's files. The caller owns the
// result.
std::unique_ptr<Design> tst_VersionStepWizard::newDesign(const QString& name)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    std::unique_ptr<Design> design(qobject_cast<Design*>(made));
    design->setDesignName(name);
    // Must be the ID that initTestCase registered.
    design->setDesignStructureID(QStringLiteral("ver"));
    const QString folder = m_files.filePath(name);
    QDir().mkpath(folder);
    design->setWorkingFolderPath(folder, true, IDesign::UseFolderAsIs, false);
    QString error;
    // The path is relative to m_files and so lands in the folder made above: the name "board"
    // gives board/top.vhd.
    design->addDesignFiles({QDir::toNativeSeparators(m_files.writeFile(name + QStringLiteral("/top.vhd"), "entity top"))},
                           &error);
    return design;
}

void tst_VersionStepWizard::withoutDesign()
{
    // With a null design the wizard has no pages and no version to step, yet accept() must still
    // close it with the Accepted result.
    VersionStepWizard wizard(nullptr, nullptr);
    wizard.initialize();
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Step Design Version: Invalid Design"));
    QVERIFY(wizard.pageIds().isEmpty());
    wizard.accept();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void tst_VersionStepWizard::proposedVersions_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("nextMajor");
    QTest::addColumn<int>("nextMinor");
    QTest::newRow("minor") << 3 << 4 << 3 << 5;
    // The minor number ends at 999 and then carries into the major one: 1.999 is followed by 2.0,
    // whereas 3.4 is simply followed by 3.5.
    QTest::newRow("last minor") << 1 << 999 << 2 << 0;
    QTest::newRow("first") << 0 << 0 << 0 << 1;
}

void tst_VersionStepWizard::proposedVersions()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, nextMajor);
    QFETCH(int, nextMinor);
    std::unique_ptr<Design> design = newDesign(QStringLiteral("versions"));
    design->setVersion(major, minor);
    VersionStepDetailsPage page(design.get(), nullptr);
    QCOMPARE(child<QSpinBox>(&page, "versionUpdatedMajorSpinBox")->value(), nextMajor);
    QCOMPARE(child<QSpinBox>(&page, "versionUpdatedMinorSpinBox")->value(), nextMinor);
    // The steps are differences and not counts, so a carry makes the minor one negative: from
    // 1.999 to 2.0 the major step is 1 and the minor step is 0 - 999 = -999.
    QCOMPARE(page.versionMajorStep(), nextMajor - major);
    QCOMPARE(page.versionMinorStep(), nextMinor - minor);
    QVERIFY(page.isUpdatedVersionValid());
    QVERIFY(child<QSpinBox>(&page, "versionCurrentMajorSpinBox")->isReadOnly());
    // The new major cannot go below the current one.
    child<QSpinBox>(&page, "versionUpdatedMajorSpinBox")->setValue(major - 1);
    // The spin box clamps the value to its minimum: at major 3, asking for 2 leaves 3, and at
    // major 0, asking for -1 leaves 0.
    QCOMPARE(child<QSpinBox>(&page, "versionUpdatedMajorSpinBox")->value(), major);
    // With the major number back at the current one, the same minor number proposes the current
    // version again, which is not a step and must be refused.
    child<QSpinBox>(&page, "versionUpdatedMinorSpinBox")->setValue(minor);
    QVERIFY(!page.isUpdatedVersionValid());
}

void tst_VersionStepWizard::previousMessages()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("history"));
    {
        // The inner block destroys this page before the history is filled, so the page made
        // further down is built from the full history.
        VersionStepDetailsPage empty(design.get(), nullptr);
        QVERIFY(!child<QPushButton>(&empty, "btnPreviousMessages")->isEnabled());
        // Without a kept previous version, the page says how to get diffs.
        QVERIFY(child<QLabel>(&empty, "lblVersionDiffMessage")->text().contains(
            QStringLiteral("Keep Copy Of Previous Version Design")));
        // The page is never shown, so isVisible() would be false for all its children. isHidden()
        // is true only for a child that was hidden explicitly.
        QVERIFY(child<QWidget>(&empty, "widgetVersionDiffActionHolder")->isHidden());
    }
    // Puts the design's own version above the history entries made below, whose major numbers run
    // from 0 to 11.
    design->setVersion(20, 0);
    const QStringList briefs{"one", "two", "one", "  ", "", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (int i = 0; i < briefs.size(); ++i) {
        // Not deleted here: the entry is handed over to the design's history.
        auto* step = new DesignVersionStepInfo(briefs.at(i), QString());
        step->setVersionMajor(i);
        QVERIFY(design->addVersionHistoryItem(step));
    }
    VersionStepDetailsPage page(design.get(), nullptr);
    QVERIFY(child<QPushButton>(&page, "btnPreviousMessages")->isEnabled());
    // Of the twelve briefs the two blank ones and the second "one" drop out, which leaves nine.
    // The list ends at seven, so "eight" and "nine" are missing.
    QCOMPARE(page.previousMessages(),
             (QStringList{"one", "two", "three", "four", "five", "six", "seven"}));
}

void tst_VersionStepWizard::everySubTitleIsShownWhole_data()
{
    QTest::addColumn<bool>("versioned");
    QTest::newRow("no repositories") << false;
    // In this row a fake system claims the working folder, which gives the repositories page
    // something to show its status view for.
    QTest::newRow("working folder in a repository") << true;
}

// Each page's subtitle gets the lines it needs, on the page the wizard opens
// on and on those Next leads to (the repositories page with its status view
// or without), and the window keeps the width it opened with.
void tst_VersionStepWizard::everySubTitleIsShownWhole()
{
    QFETCH(bool, versioned);
    std::unique_ptr<Design> design = newDesign(QStringLiteral("subtitles"));
    std::unique_ptr<FakeVersionControl> vcs;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (versioned) {
        vcs = std::make_unique<FakeVersionControl>(design->workingFolderPath());
        QVERIFY(pool->registerObject(vcs.get()));
        // Run again after the fake is registered so that the manager takes it in; the check below
        // sees the working folder as the one controlled path.
        VcsManager::instance()->initialize();
        QCOMPARE(design->versionControlledPaths().size(), 1);
    }
    // A failing QVERIFY returns at once, so the clean-up sits in a guard. Locals go in reverse
    // order: the wizard first, then this guard, which unregisters the fake, and only then the fake
    // and the design. Keep the declarations in this order.
    const auto forget = qScopeGuard([&] {
        if (vcs) {
            pool->removeObject(vcs.get());
            VcsManager::instance()->initialize();
        }
    });
    VersionStepWizard wizard(design.get(), nullptr);
    wizard.initialize();
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Taken once the window is exposed, as the width may still change before that.
    const int width = wizard.width();
    // The brief is filled in before the walk, which goes on only while Next is enabled.
    QTest::keyClicks(child<QLineEdit>(wizard.detailsPage(), "txtDescriptionBrief"), QStringLiteral("step"));
    QStringList seen;
    // Visits the pages as a user would, until Next is hidden or disabled. The count after the loop
    // catches a walk that stops early.
    for (;;) {
        QCoreApplication::processEvents();
        const QString text = wizard.currentPage()->subTitle();
        QLabel* shown = nullptr;
        // QWizard creates the header label itself, so it is found by its text. Pages not on screen
        // may carry labels too, hence the visibility test; shown stays null if nothing matches.
        for (QLabel* label : wizard.findChildren<QLabel*>())
            shown = label->isVisible() && label->text() == text ? label : shown;
        QVERIFY2(shown, qPrintable(text));
        // The lines the label needs fit in it, and the label in the header
        // that holds it.
        QTRY_VERIFY2(shown->height() >= shown->heightForWidth(shown->width())
                         && shown->parentWidget()->rect().contains(shown->geometry()),
                     qPrintable(QStringLiteral("%1: %2 < %3, or %4 below %5").arg(text).arg(shown->height())
                                    .arg(shown->heightForWidth(shown->width()))
                                    .arg(shown->geometry().bottom())
                                    .arg(shown->parentWidget()->height())));
        QVERIFY2(wizard.width() == width, qPrintable(QStringLiteral("%1: %2 wide, was %3")
                                                        .arg(wizard.currentPage()->title())
                                                        .arg(wizard.width())
                                                        .arg(width)));
        seen << wizard.currentPage()->title();
        QAbstractButton* next = wizard.button(QWizard::NextButton);
        if (!next->isVisible() || !next->isEnabled())
            break;
        QTest::mouseClick(next, Qt::LeftButton);
    }
    // Details, restore point and repositories: fewer titles would mean that Next was blocked on
    // the way.
    QCOMPARE(seen.size(), 3);
}

void tst_VersionStepWizard::restorePointProposal()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("proposal"));
    // Chosen so that the proposed file name has to use the carried version: 1.999 steps to 2.0,
    // hence proposal_v2_0.zip below.
    design->setVersion(1, 999);
    VersionStepWizard wizard(design.get(), nullptr);
    wizard.initialize();
    wizard.restart();
    wizard.next();
    QCOMPARE(wizard.currentId(), 1);
    QVERIFY(wizard.backupPage()->pageInitialized());
    QCOMPARE(wizard.backupPage()->restorePointPath(),
             QDir::toNativeSeparators(design->workingFolderPath() + QStringLiteral("/proposal_v2_0.zip")));
    // The restore point is off until the user asks for it, and the path field follows the check
    // box.
    QVERIFY(!wizard.backupPage()->restorePointEnabled());
    auto* path = child<QLineEdit>(wizard.backupPage(), "txtCustomBackupPath");
    QVERIFY(!path->isEnabled());
    child<QCheckBox>(wizard.backupPage(), "chkCreateRestorePoint")->setChecked(true);
    QVERIFY(path->isEnabled());
    // A name of only dots would point at a folder and not name a file, so a fixed name takes its
    // place.
    QCOMPARE(VersionStepBackupPage::fileNameSafe(QStringLiteral("..")), QStringLiteral("design"));
    // The slash, the colon and the backslash (written doubled in the literal) each become one
    // underscore.
    QCOMPARE(VersionStepBackupPage::fileNameSafe(QStringLiteral("a/b:c\\d")), QStringLiteral("a_b_c_d"));
}

void tst_VersionStepWizard::committedRepositories()
{
    // The page stands alone and its slots are called directly, so the paths need not exist.
    VersionStepRepositoriesPage page(nullptr);
    // No changes means there is nothing left to commit, so the repository counts as committed with
    // an empty tag. The trailing slash is dropped from the key.
    page.handleRepositoryAnalyzed(QStringLiteral("/r/one/"), 0);
    // Three changes keep this one out of the list until its commit succeeds below; the failed
    // commit of /r/three adds nothing.
    page.handleRepositoryAnalyzed(QStringLiteral("/r/two"), 3);
    page.handleCommitCompleted(QStringLiteral("/r/two"), Core::Interfaces::ITask::TaskSuccessful,
                               QStringLiteral("v1"));
    page.handleCommitCompleted(QStringLiteral("/r/three"), Core::Interfaces::ITask::TaskFailed,
                               QStringLiteral("v1"));
    QCOMPARE(page.commitedTags(), (QMap<QString, QString>{{QStringLiteral("/r/one"), QString()},
                                                          {QStringLiteral("/r/two"), QStringLiteral("v1")}}));
    // A later analysis with changes drops the repository again.
    page.handleRepositoryAnalyzed(QStringLiteral("/r/two"), 1);
    QCOMPARE(page.commitedTags().keys(), QStringList{QStringLiteral("/r/one")});
}

void tst_VersionStepWizard::stepWithRestorePoint()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("board"));
    QString error;
    // Saved first, so that the design file exists before the step is written to it.
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    VersionStepWizard wizard(design.get(), nullptr);
    wizard.initialize();
    wizard.restart();
    child<QLineEdit>(wizard.detailsPage(), "txtDescriptionBrief")->setText(QStringLiteral("first release"));
    wizard.setCurrentVersionDescriptionText(QStringLiteral("all of it"));
    wizard.next();
    // The design starts at 0.0, so this step makes 0.1. The archive goes to a folder beside the
    // design's own, which replaces the proposed path.
    const QString archive = m_files.filePath(QStringLiteral("restore/board_v0_1.zip"));
    QVERIFY(QDir().mkpath(QFileInfo(archive).path()));
    child<QCheckBox>(wizard.backupPage(), "chkCreateRestorePoint")->setChecked(true);
    child<QLineEdit>(wizard.backupPage(), "txtCustomBackupPath")->setText(archive);
    // Stands in for a real commit: the tag it reports has to travel from the page to the recorded
    // step.
    wizard.repositoriesPage()->handleCommitCompleted(QStringLiteral("/repos/fw"),
                                                     Core::Interfaces::ITask::TaskSuccessful, QStringLiteral("v0.1"));
    // The messages are collected so that a missing archive is reported together with the reason
    // that was logged.
    const QStringList log = TestSupport::loggedMessages([&wizard] { wizard.accept(); });
    QVERIFY2(QFileInfo::exists(archive), qPrintable(log.join(QLatin1Char('\n'))));

    // The version string pads the minor number to three digits, so 0.1 reads 0.001, while the
    // proposed archive names use it unpadded.
    QCOMPARE(design->versionString(), QStringLiteral("0.001"));
    QCOMPARE(design->versionHistory().size(), 1);
    DesignVersionStepInfo* step = design->versionHistory().last();
    QCOMPARE(step->descriptionBrief(), QStringLiteral("first release"));
    // The property name carries the repository path, so tags of several repositories can sit on
    // one step.
    QCOMPARE(Core::ObjectManager::getSharedProperty(step, QStringLiteral("Git Tag (/repos/fw)")).value().toString(),
             QStringLiteral("v0.1"));
    const QByteArray file = TestSupport::readFile(design->designFilePath());
    QVERIFY(file.contains("first release"));
    QVERIFY2(file.contains("Restore Point Archive Path"), file.constData());
    QVERIFY(file.contains(QDir::toNativeSeparators(archive).toUtf8()));
    QVERIFY(file.contains("Git Tag (/repos/fw)"));

    // Needs 7za on the search path; if it cannot be started, waitForFinished returns false and the
    // test fails. The limit is 30 seconds.
    QProcess list;
    list.start(QStringLiteral("7za"), {QStringLiteral("l"), archive});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    QVERIFY(list.readAllStandardOutput().contains("board"));
}

void tst_VersionStepWizard::unwritableRestorePoint()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("locked"));
    VersionStepWizard wizard(design.get(), nullptr);
    wizard.initialize();
    wizard.restart();
    wizard.next();
    child<QCheckBox>(wizard.backupPage(), "chkCreateRestorePoint")->setChecked(true);
    // /proc is a kernel file system in which no folder can be made, even by root, so creating the
    // archive is sure to fail.
    const QString path = QStringLiteral("/proc/no/such/place.zip");
    child<QLineEdit>(wizard.backupPage(), "txtCustomBackupPath")->setText(path);
    const QStringList log = TestSupport::loggedMessages([&wizard] { wizard.accept(); });
    // contains() on a string list compares whole entries, so the logged message must match to the
    // last character, path included.
    QVERIFY2(log.contains(QStringLiteral("Failed to create design archive during checkpoint/backup creation at path: ")
                          + path),
             qPrintable(log.join(QLatin1Char('\n'))));
    // The step is recorded although its archive failed, but it must not name an archive that does
    // not exist.
    QCOMPARE(design->versionHistory().size(), 1);
    QVERIFY(Core::ObjectManager::getSharedProperty(design->versionHistory().last(),
                                                   QStringLiteral("Restore Point Archive Path"))
                .value()
                .toString()
                .isEmpty());
}

// The moc output is included below because the Q_OBJECT class is declared in this .cpp and not in
// a header.
TRV_TEST_MAIN(tst_VersionStepWizard)
#include "tst_versionstepwizard.moc"
