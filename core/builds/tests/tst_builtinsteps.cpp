#include <builds/buildconfiguration.h>
#include <builds/buildstepcleandesign.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepopenfile.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/treenode.h>
#include <testsupport/desktopopens.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Core::Interfaces::ITask;
using TervalonCore::Interfaces::BuildStep;
using TervalonCore::Interfaces::IDesign;

namespace {
const char kStructureId[] = "steps.test";
}

// The core's clean-design, open-file and process-generated-files steps on a
// real design in a temporary working folder that also holds unrelated files.
class tst_BuiltInSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanDesignDeletesOnlyGeneratedItems();
    void cleanDesignHearsTheWindowsStop_data();
    void cleanDesignHearsTheWindowsStop();
    void openFileHandsTheFileToTheDesktop_data();
    void openFileHandsTheFileToTheDesktop();
    void openFileReportsAnOpenerThatFails();
    void processReferencesFilesInPlace();
    void processCopiesWithoutReplacingSources();
    void processRemovesTheBuildFolderSafely();
    void processRemovalKeepsTheUsersFiles_data();
    void processRemovalKeepsTheUsersFiles();
    void processRemovalHearsTheBuildsStop();
    void processChooseMode();
    void processHearsStop_data();
    void processHearsStop();
    void processTellsTheViewsOnce();

private:
    template<typename Step>
    Step* addStep(int list = BuildStep::StepFinalization);
    QString file(const QString& relative, bool generated);
    ITask::TaskResult run(BuildStep* step);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
    std::unique_ptr<BuildConfiguration> m_configuration;
    // Stands in for the desktop: records what it was asked to open.
    std::unique_ptr<TestSupport::DesktopOpens> m_opened;
};

void tst_BuiltInSteps::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    const QString properties = m_session.filePath("session/builds/properties");
    QVERIFY(QDir().mkpath(properties));
    const QString shipped = QStringLiteral(TRV_TEST_SOURCE_DIR
                                           "/../../../resources/config/tervalon_app_data/session/builds/properties/");
    for (const char* name :
         {"BuildStepCleanDesign", "BuildStepOpenFile", "BuildStepProcessGeneratedFiles", "BuildStepCustomCommand"})
        QVERIFY(QFile::copy(shipped + name + ".csv", properties + "/" + name + ".csv"));
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    QVERIFY(TestSupport::registerStructure(QLatin1String(kStructureId)));
}

void tst_BuiltInSteps::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = TestSupport::openDesign(QStringLiteral("Top"), QLatin1String(kStructureId), m_files->filePath("work"));
    QVERIFY(m_design);
    m_configuration = std::make_unique<BuildConfiguration>(QStringLiteral("Flow"));
    m_configuration->setDesign(m_design.get());
    m_opened = std::make_unique<TestSupport::DesktopOpens>();
}

void tst_BuiltInSteps::cleanup()
{
    m_configuration.reset();
    m_design.reset();
    m_files.reset();
    BuildStepProcessGeneratedFiles::setChooseItemsHandler({});
}

template<typename Step>
Step* tst_BuiltInSteps::addStep(int list)
{
    auto* step = new Step;
    m_configuration->buildStepList(list)->insertStep(m_configuration->buildStepList(list)->count(), step);
    step->initialize();
    return step;
}

QString tst_BuiltInSteps::file(const QString& relative, bool generated)
{
    const QString path = m_files->writeFile(relative, "x");
    if (DesignFile* item = m_design->addDesignFile(path)) {
        item->setIsGenerated(generated);
        return item->actualFilePath();
    }
    return path;
}

ITask::TaskResult tst_BuiltInSteps::run(BuildStep* step)
{
    m_configuration->refresh();
    auto* task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
    task->start();
    return task->result();
}

void tst_BuiltInSteps::cleanDesignDeletesOnlyGeneratedItems()
{
    const QString generated = file("work/out/a.bit", true);
    const QString protectedFile = file("work/out/keep.bit", true);
    const QString source = file("work/out/top.vhd", false);
    const QString elsewhere = file("work/other/b.bit", true);
    const QString unrelated = m_files->writeFile("work/out/notes.txt", "mine");
    auto* step = addStep<BuildStepCleanDesign>(BuildStep::StepPreperation);
    QVERIFY(step->isInitialized());
    step->addCleanupIgnoreFile(protectedFile);
    step->propertyManager()->setPropertyValueString("Working Directory", m_files->filePath("work/out"));

    QVERIFY(run(step) != ITask::TaskFailed);
    QVERIFY(!QFile::exists(generated));
    for (const QString& kept : {protectedFile, source, elsewhere, unrelated})
        QVERIFY2(QFile::exists(kept), qPrintable(kept));
    QVERIFY(!m_design->hasFileAtPath(generated));
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY2(log.contains("1 item(s) were deleted"), qPrintable(log));

    // Nothing left to clean the second time.
    QVERIFY(run(step) != ITask::TaskFailed);
    QVERIFY(qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText().contains("No items found"));
}

// Many generated items cleaned by the step: its clean runs in the long
// operation's window, whose Stop ends it between two items and the build
// with it, and so does the Stop of the build's own progress. What it reached
// is gone from the design and the disk, the rest stays in both.
void tst_BuiltInSteps::cleanDesignHearsTheWindowsStop_data()
{
    QTest::addColumn<bool>("buildsOwnStop");
    QTest::newRow("the window's Stop") << false;
    QTest::newRow("the build's Stop") << true;
}

void tst_BuiltInSteps::cleanDesignHearsTheWindowsStop()
{
    QFETCH(bool, buildsOwnStop);
    QStringList generated;
    for (int i = 0; i < 200; ++i)
        generated << file(QStringLiteral("work/out/gen%1.bit").arg(i), true);
    auto* step = addStep<BuildStepCleanDesign>(BuildStep::StepPreperation);
    step->propertyManager()->setPropertyValueString("Working Directory", m_files->filePath("work/out"));
    const auto gone = [&generated] {
        int count = 0;
        for (const QString& path : generated)
            count += QFile::exists(path) ? 0 : 1;
        return count;
    };
    const std::unique_ptr<CoreGui::SingleTaskWidget> progress(
        CoreGui::TaskManagerGui::instance()->singleTaskWidget(m_configuration->taskID()));
    const TestSupport::ShownLongOperations shown_operations;
    TestSupport::EventLoopTurns turns;
    int gone_at_stop = -1;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        if (!window || gone_at_stop >= 0 || gone() < 20)
            return;
        if (!buildsOwnStop) {
            gone_at_stop = gone();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
        } else if (progress->stopButton()->isEnabled()) {
            gone_at_stop = gone();
            progress->stopButton()->click();
        }
    };
    turns.start();
    m_configuration->startBuild(BuildConfiguration::RunAll, true);
    turns.stop();

    QVERIFY2(gone_at_stop >= 20, "the step showed no window, or its build could not be stopped");
    QVERIFY2(gone() < generated.size(), "the clean went on after the Stop");
    for (const QString& path : std::as_const(generated))
        QCOMPARE(bool(m_design->hasFileAtPath(path)), QFile::exists(path));
    QVERIFY(step->buildTerminated());
    QCOMPARE(step->stepTask()->state(), ITask::TaskStopped);
    QCOMPARE(m_configuration->state(), ITask::TaskStopped);
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY2(log.contains("Cleaning the design was stopped by the user."), qPrintable(log));
}

void tst_BuiltInSteps::openFileHandsTheFileToTheDesktop_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("opens");
    QTest::newRow("file") << "%{designWorkingFolderPath}/Products/top.pdf" << true;
    QTest::newRow("folder") << "%{designWorkingFolderPath}/Products" << true;
    QTest::newRow("missing") << "%{designWorkingFolderPath}/Products/none.pdf" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_BuiltInSteps::openFileHandsTheFileToTheDesktop()
{
    QFETCH(QString, path);
    QFETCH(bool, opens);
    m_files->writeFile("work/Products/top.pdf", "%PDF");
    auto* step = addStep<BuildStepOpenFile>();
    QVERIFY(step->isInitialized());
    step->propertyManager()->setPropertyValueString("File To Open", path);
    m_configuration->refresh();
    const QString expanded = m_configuration->macroExpanderObject()->expandMacrosInExpression(path);
    const ITask::TaskResult result = run(step);
    if (opens) {
        QVERIFY(result != ITask::TaskFailed);
        QCOMPARE(m_opened->paths(), QStringList({expanded}));
        QVERIFY(qobject_cast<Core::Task*>(step->stepTask()->objectBase())
                    ->logText()
                    .contains("Successfully opened file path at: " + expanded));
    } else {
        QCOMPARE(result, ITask::TaskFailed);
        QCOMPARE(step->stepTask()->lastErrorMessages().last(),
                 "Failed to open specified file (it does not exist...): " + expanded);
        QVERIFY(m_opened->paths().isEmpty());
    }
}

// A desktop without an application for the file: the opener says so and
// ends at once with an error, and the step fails with its words.
void tst_BuiltInSteps::openFileReportsAnOpenerThatFails()
{
    const QString pdf = m_files->writeFile("work/Products/top.pdf", "%PDF");
    TestSupport::installStandInProgram(
        "xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    auto* step = addStep<BuildStepOpenFile>();
    step->propertyManager()->setPropertyValueString("File To Open", "%{designWorkingFolderPath}/Products/top.pdf");
    m_configuration->refresh();
    QCOMPARE(run(step), ITask::TaskFailed);
    QCOMPARE(step->stepTask()->lastErrorMessages().last(),
             "Failed to open file: " + pdf + " (xdg-open: no method available for opening '" + pdf + "')");
    QVERIFY(!qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText().contains("Successfully opened"));
}

void tst_BuiltInSteps::processReferencesFilesInPlace()
{
    const QString build = m_files->filePath("work/build");
    for (const char* name : {"report.pdf", "top.v", ".hidden.log", "B.txt"})
        m_files->writeFile(QString("work/build/") + name, "out");
    QDir().mkpath(build + "/sub");
    auto* step = addStep<BuildStepProcessGeneratedFiles>();
    QVERIFY(step->isInitialized());
    step->propertyManager()->setPropertyValueString("Working Directory", build);
    step->propertyManager()->setPropertyValueString("Remove Build Folder When Done", "TRUE");
    m_configuration->setPropertyValueString("inputFiles", "*.V");

    QVERIFY(run(step) != ITask::TaskFailed);
    for (const char* name : {"report.pdf", ".hidden.log", "B.txt"}) {
        DesignFile* added = m_design->hasFileAtPath(build + "/" + name);
        QVERIFY2(added && added->isGenerated(), name);
    }
    QVERIFY(!m_design->hasFileAtPath(build + "/top.v"));
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY(log.contains("The following file was marked as an input file and will not be processed: *.V"));
    // The design references files inside the build folder: it stays.
    QVERIFY(QFile::exists(build + "/report.pdf"));
    QVERIFY(log.contains("Not removing the target build path"));
}

void tst_BuiltInSteps::processCopiesWithoutReplacingSources()
{
    const QString build = m_files->filePath("work/build");
    m_files->writeFile("work/build/top.pdf", "new");
    m_files->writeFile("work/build/top.vhd", "generated vhdl");
    const QString source = file("work/top.vhd", false); // the user's source at the destination
    auto* step = addStep<BuildStepProcessGeneratedFiles>();
    step->propertyManager()->setPropertyValueString("Working Directory", build);
    step->propertyManager()->setPropertyValueString("Make Copies Of Files", "TRUE");
    step->propertyManager()->setPropertyValueString("Append Version Number To Files", "TRUE");
    m_design->setVersion(1, 2);

    run(step);
    QCOMPARE(TestSupport::readFile(source), QByteArray("x"));
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QString versioned;
    QDirIterator it(m_files->filePath("work"), {"top_v1_002.pdf"}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        versioned = it.next();
    QVERIFY2(!versioned.isEmpty(), qPrintable(log));
    QVERIFY(m_design->hasFileAtPath(versioned)->isGenerated());
    QVERIFY(step->stepTask()->lastErrorMessages().join('\n').contains("Not replacing a file"));
}

void tst_BuiltInSteps::processRemovesTheBuildFolderSafely()
{
    m_files->writeFile("work/build/top.pdf", "pdf");
    const QString mine = m_files->writeFile("work/mine.txt", "keep");
    const QString outside = m_files->writeFile("outside.txt", "keep");
    auto* step = addStep<BuildStepProcessGeneratedFiles>();
    step->propertyManager()->setPropertyValueString("Make Copies Of Files", "TRUE");
    step->propertyManager()->setPropertyValueString("Remove Build Folder When Done", "TRUE");

    // The build's target folder is the working folder itself: never removed.
    struct Target
    {
        QString path;
        bool removed;
    };
    for (const Target& target : {Target{m_files->filePath("work"), false}, Target{m_files->filePath("work/build"), true}}) {
        m_configuration->setTargetPath(target.path);
        step->propertyManager()->setPropertyValueString("Working Directory", m_files->filePath("work/build"));
        auto* task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
        task->start();
        QCOMPARE(!QFile::exists(target.path), target.removed);
        QVERIFY(QFile::exists(mine));
        QVERIFY(QFile::exists(outside));
        if (!target.removed)
            QVERIFY(task->lastWarningMessages().join('\n').contains("Failed to remove target build path"));
    }

    // A missing working directory: nothing is processed or removed.
    m_files->writeFile("work/build/again.pdf", "pdf");
    step->propertyManager()->setPropertyValueString("Working Directory", m_files->filePath("work/none"));
    auto* task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
    task->start();
    QVERIFY(QFile::exists(m_files->filePath("work/build/again.pdf")));
    QVERIFY(task->lastErrorMessages().last().startsWith("A working directory which does not exist ("));
}

// Builds whose last step copies what they made into the design and then
// removes the target ("Remove Build Folder When Done"): a target that holds
// nothing of the user's goes whole; once the user keeps files there, the
// next build removes only what it made, and the user's files stay where they
// are without becoming the design's, also where the target is a link the
// user made to a folder elsewhere.
void tst_BuiltInSteps::processRemovalKeepsTheUsersFiles_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("target folder") << false;
    QTest::newRow("target linked to a folder elsewhere") << true;
}

void tst_BuiltInSteps::processRemovalKeepsTheUsersFiles()
{
    QFETCH(bool, linked);
    TestSupport::installStandInProgram("trv-make", "#!/bin/sh\necho made > \"$1\"\n");
    auto* make = addStep<BuildStepCustomCommand>(BuildStep::StepBuild);
    make->propertyManager()->setPropertyValueString("Command", "trv-make");
    make->propertyManager()->setPropertyValueString("Additional Arguments", "%{buildTargetPath}/top.pdf");
    auto* step = addStep<BuildStepProcessGeneratedFiles>();
    step->propertyManager()->setPropertyValueString("Make Copies Of Files", "TRUE");
    step->propertyManager()->setPropertyValueString("Remove Build Folder When Done", "TRUE");
    QVERIFY(m_configuration->startBuild(BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    const QString target = m_configuration->getTargetPath();
    QVERIFY(!target.isEmpty());
    QVERIFY2(!QFileInfo::exists(target), qPrintable(m_configuration->logText()));

    if (linked) {
        const QString elsewhere = m_files->filePath("elsewhere/build");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, target));
    }
    const QString notes = target + "/my_notes.txt";
    const QString pins = target + "/mine/pins_v2.ucf";
    for (const QString& file : {notes, pins}) {
        QDir().mkpath(QFileInfo(file).path());
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(file == notes ? "mine" : "pins");
    }
    QVERIFY(m_configuration->startBuild(BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY2(!QFileInfo::exists(target + "/top.pdf"), qPrintable(log));
    QCOMPARE(TestSupport::readFile(notes), QByteArray("mine"));
    QCOMPARE(TestSupport::readFile(pins), QByteArray("pins"));
    QVERIFY(!m_design->hasFileAtPath(notes));
    QVERIFY2(log.contains("which stay: " + QFileInfo(pins).canonicalFilePath() + ", "
                          + QFileInfo(notes).canonicalFilePath() + "."),
             qPrintable(log));
}

// A build that wrote many files into its target, which its last step
// removes ("Remove Build Folder When Done"): the
// removal runs in the long operation's window, and the Stop of the build's
// own progress ends it between two files. The build ends stopped, and what
// was not reached stays in the target, as the log says.
void tst_BuiltInSteps::processRemovalHearsTheBuildsStop()
{
    const int count = 400;
    TestSupport::installStandInProgram("trv-many-outputs",
                                       "#!/bin/sh\nmkdir -p \"$1/out\"\ni=0\nwhile [ $i -lt "
                                           + QByteArray::number(count)
                                           + " ]; do echo x > \"$1/out/r_$i.rpt\"; i=$((i+1)); done\n");
    auto* make = addStep<BuildStepCustomCommand>(BuildStep::StepBuild);
    make->propertyManager()->setPropertyValueString("Command", "trv-many-outputs");
    make->propertyManager()->setPropertyValueString("Additional Arguments", "%{buildTargetPath}");
    auto* step = addStep<BuildStepProcessGeneratedFiles>();
    step->propertyManager()->setPropertyValueString("Make Copies Of Files", "TRUE");
    step->propertyManager()->setPropertyValueString("Remove Build Folder When Done", "TRUE");
    m_configuration->refresh();
    const QString target = m_configuration->getTargetPath();
    QVERIFY(!target.isEmpty());
    const auto left = [&target, count] {
        int files = 0;
        for (int i = 0; i < count; ++i)
            files += QFileInfo::exists(target + QStringLiteral("/out/r_%1.rpt").arg(i)) ? 1 : 0;
        return files;
    };

    const std::unique_ptr<CoreGui::SingleTaskWidget> progress(
        CoreGui::TaskManagerGui::instance()->singleTaskWidget(m_configuration->taskID()));
    const TestSupport::ShownLongOperations shown_operations;
    TestSupport::EventLoopTurns turns;
    int removingTurns = 0;
    bool pressed = false;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        auto* text = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        if (pressed || !text || !text->text().startsWith(QLatin1String("Removing the build's target path")))
            return;
        ++removingTurns;
        if (left() < count - 20 && progress->stopButton()->isEnabled()) {
            pressed = true;
            progress->stopButton()->click();
        }
    };
    turns.start();
    m_configuration->startBuild(BuildConfiguration::RunAll, true);
    turns.stop();

    QVERIFY2(removingTurns >= 50, "the removal showed no window");
    QVERIFY2(pressed, "the build's Stop could not be pressed while the target was removed");
    QVERIFY2(left() > 0 && left() < count, qPrintable(QString::number(left())));
    QVERIFY(step->buildTerminated());
    QCOMPARE(step->stepTask()->state(), ITask::TaskStopped);
    QCOMPARE(m_configuration->state(), ITask::TaskStopped);
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY2(log.contains("Removing the target build path " + target + " was stopped by the user after "),
             qPrintable(log));
}

void tst_BuiltInSteps::processChooseMode()
{
    const QString build = m_files->filePath("work/build");
    m_files->writeFile("work/build/top.pdf", "pdf");
    auto* step = addStep<BuildStepProcessGeneratedFiles>();
    step->propertyManager()->setPropertyValueString("Working Directory", build);
    step->propertyManager()->setPropertyValueString("Remove Build Folder When Done", "TRUE");
    step->propertyManager()->setPropertyValueString("Output Folder Processing Mode", "Let Me Choose When Done");
    QVERIFY(!step->propertyManager()->containsProperty("Remove Build Folder When Done")->editable());

    // Without the add-items window the step says so and fails.
    QCOMPARE(run(step), ITask::TaskFailed);
    QVERIFY(step->stepTask()->lastErrorMessages().last().contains("not available"));

    QStringList asked;
    BuildStepProcessGeneratedFiles::setChooseItemsHandler(
        [&asked](IDesign*, const QString& folder) { asked.append(folder); });
    QVERIFY(run(step) != ITask::TaskFailed);
    QCOMPARE(asked, QStringList({build}));
    QVERIFY(QFile::exists(build + "/top.pdf")); // read-only removal setting is not honoured
    QVERIFY(!m_design->hasFileAtPath(build + "/top.pdf"));
}

// A build whose generated-files step goes over a large folder: the window is
// kept alive while the step runs, and the step hears Stop between two files,
// from its own window or from the build (the run window's Stop, the
// program's end). The build ends stopped, what was added stays, and the
// folder is not removed.
void tst_BuiltInSteps::processHearsStop_data()
{
    QTest::addColumn<bool>("fromWindow");
    QTest::addColumn<bool>("whileListing"); // the target's files are still being listed
    QTest::newRow("the window's Stop") << true << false;
    QTest::newRow("the build's Stop") << false << false;
    QTest::newRow("the window's Stop while listing") << true << true;
    QTest::newRow("the build's Stop while listing") << false << true;
}

void tst_BuiltInSteps::processHearsStop()
{
    QFETCH(bool, fromWindow);
    QFETCH(bool, whileListing);
    const int count = 200;
    const QString generated = m_files->filePath("work/generated");
    for (int i = 0; i < count; ++i)
        m_files->writeFile(QStringLiteral("work/generated/out%1.pdf").arg(i), "out");
    auto* step = addStep<BuildStepProcessGeneratedFiles>(BuildStep::StepBuild);
    step->propertyManager()->setPropertyValueString("Working Directory", generated);
    step->propertyManager()->setPropertyValueString("Remove Build Folder When Done", "TRUE");
    const TestSupport::ShownLongOperations shown_operations;

    const auto addedCount = [this, &generated] {
        int added = 0;
        for (DesignFile* file : m_design->designFiles(QString(), false, true))
            added += file->actualFilePath().startsWith(generated) ? 1 : 0;
        return added;
    };
    TestSupport::EventLoopTurns turns;
    int added_at_stop = -1;
    const auto logText = [step] {
        return qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    };
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        if (!window || added_at_stop >= 0)
            return;
        if (whileListing ? !logText().contains(QStringLiteral("Generated file processing will be done in path"))
                         : addedCount() < 20)
            return;
        added_at_stop = addedCount();
        if (fromWindow)
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
        else
            m_configuration->stop();
    };
    turns.start();
    m_configuration->startBuild(BuildConfiguration::RunAll, true);
    turns.stop();

    QVERIFY2(added_at_stop >= (whileListing ? 0 : 20), "the step showed no window");
    QCOMPARE(addedCount(), added_at_stop);
    QVERIFY(step->buildTerminated());
    QCOMPARE(step->runState(), BuildConfiguration::StateAborted);
    QCOMPARE(step->stepTask()->state(), ITask::TaskStopped);
    QCOMPARE(m_configuration->state(), ITask::TaskStopped);
    const QString log = logText();
    const QString said = whileListing
        ? QStringLiteral("Generated file processing was stopped by the user while the files in %1 were listed; no "
                         "file was added to the design.")
              .arg(generated)
        : QStringLiteral("Generated file processing was stopped by the user after %1 of %2 files")
              .arg(added_at_stop)
              .arg(count);
    QVERIFY2(log.contains(said), qPrintable(log));
    QVERIFY(QFile::exists(generated + "/out0.pdf"));
    QVERIFY(QFileInfo::exists(m_configuration->getTargetPath()));
    // Nothing waits: the step can stop only while it runs.
    QVERIFY(!step->stepTask()->canStop());
    QVERIFY(!QApplication::activeModalWidget());
}

// The step tells the views of its design of the files once, when it is
// done: a design open in the workbench does not rebuild its file list for
// every file the step adds, which for a large target held the window for
// minutes.
void tst_BuiltInSteps::processTellsTheViewsOnce()
{
    const int count = 100;
    const QString generated = m_files->filePath("work/generated");
    for (int i = 0; i < count; ++i)
        m_files->writeFile(QStringLiteral("work/generated/out%1.txt").arg(i), "out");
    auto* step = addStep<BuildStepProcessGeneratedFiles>(BuildStep::StepBuild);
    step->propertyManager()->setPropertyValueString("Working Directory", generated);
    // A source of the design's, which the view lists with its node.
    file(QStringLiteral("work/src/top.txt"), false);
    CoreGui::ObserverWidget files;
    QVERIFY(files.setObserverContext(m_design->filesObserver()));
    files.initialize();
    files.show();
    QSignalSpy rebuilt(files.treeView()->model(), &QAbstractItemModel::modelReset);
    m_configuration->startBuild(BuildConfiguration::RunAll, true);
    QCOMPARE(step->stepTask()->state(), ITask::TaskCompleted);
    QCOMPARE(m_design->designFileCount(), count + 1);
    QVERIFY2(rebuilt.count() < 10, qPrintable(QString::number(rebuilt.count())));
}

TRV_TEST_MAIN(tst_BuiltInSteps)
#include "tst_builtinsteps.moc"
