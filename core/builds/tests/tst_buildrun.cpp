#include <builds/buildconfiguration.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <items/designfile.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/fakedesign.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepCustomCommand;
using TervalonCore::BuildStepList;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::BuildStep;

// A configuration whose target folder the test names (a refresh would
// otherwise derive it from the design).
class TargetedConfiguration : public BuildConfiguration
{
public:
    using BuildConfiguration::BuildConfiguration;
    // Left empty, the path set by the base class stands, which is enough for tests that start no
    // build. It takes effect at the next refresh, not when it is assigned.
    QString target;
    void refreshDesignInformation() override
    {
        // The base class goes first, since it may set a target path of its own; setting the test's
        // path afterwards gives that one the last word in every refresh.
        BuildConfiguration::refreshDesignInformation();
        if (!target.isEmpty())
            setTargetPath(target);
    }
};

// Builds that run real child processes: stand-in tools record each run in a
// file outside the target folder.
class tst_BuildRun : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds its work in these slots by name: initTestCase() runs once, init() before each
    // test function and again for each data row, and a slot ending in _data fills the table for
    // the slot it is named after.
    void initTestCase();
    void init();
    void runAllThenOutdated();
    void continueOnFail_data();
    void continueOnFail();
    void stopEndsTheBuild();
    void targetFolder_data();
    void targetFolder();
    void overwriteOfWorkingFolderIsRefusedWhenAsking();
    void overwriteDeletesWhatBuildsWroteOnly_data();
    void overwriteDeletesWhatBuildsWroteOnly();
    void buildsStopEndsItsOverwriteBetweenTwoFiles();
    void logFileStaysInsideTheTarget();
    void notifications();
    void outdatedFlowAsks_data();
    void outdatedFlowAsks();
    void customCommandArguments_data();
    void customCommandArguments();
    void customCommandField_data();
    void customCommandField();
    void customCommandFieldRuns();
    void customCommandReadsEndOfInput();
    void customCommandFailures_data();
    void customCommandFailures();
    void customCommandDisplayNameAndDependencies();

private:
    // A custom command step first in the build list, running command.
    static BuildStepCustomCommand* insertCommandStep(BuildConfiguration* configuration, const QString& command);
    // Appends a step that runs trv-step, which records the label and then exits with exit_code.
    // Any code but 0 makes the step fail, yet its label is still recorded.
    BuildStepCustomCommand* addStep(BuildConfiguration* configuration, int list, const QString& label,
                                    const QString& exit_code = QStringLiteral("0"));
    // Returns the labels recorded since the last call, in the order the steps ran, and deletes the
    // record. With no step run since then the list is empty.
    QStringList ranSteps() const;

    // The application's session path points into this folder, so it has to live as long as the
    // test object, unlike m_work.
    std::unique_ptr<TestSupport::TemporaryFolder> m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_work;
    // Configurations get this as a raw pointer. Each one is a local of its test, so it is gone
    // before the next init() replaces the design.
    std::unique_ptr<TestSupport::FakeDesign> m_design;
    QString m_record;
};

void tst_BuildRun::initTestCase()
{
    m_session = std::make_unique<TestSupport::TemporaryFolder>();
    const QString properties = m_session->filePath("session/builds/properties");
    QVERIFY(QDir().mkpath(properties));
    // The macro is a string literal that the compiler joins with the relative path. The tests run
    // on a copy of the shipped property table, so a changed default or property name there shows
    // up here.
    const QString shipped = QStringLiteral(TRV_TEST_SOURCE_DIR
                                           "/../../../resources/config/tervalon_app_data/session/builds/properties/");
    QVERIFY(QFile::copy(shipped + "BuildStepCustomCommand.csv", properties + "/BuildStepCustomCommand.csv"));
    // Set before this function first asks for the DesignManager, so that anything the manager
    // reads from the session from here on comes from the temporary folder.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session->path());
    QVERIFY(DesignManager::instance());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    // Records "<label>" per run, then exits with the code it is given.
    TestSupport::installStandInProgram("trv-step", "#!/bin/sh\necho \"$2\" >> \"$1\"\nexit \"$3\"\n");
    // The echoed line tells stopEndsTheBuild() that the tool is running. With exec, sleep takes
    // the place of the shell, so the process the build started is the one that sleeps, and ending
    // it leaves no sleeping child behind.
    TestSupport::installStandInProgram("trv-slow", "#!/bin/sh\necho started\nexec sleep 30\n");
}

void tst_BuildRun::init()
{
    // The assignment destroys the previous test's folder object, so nothing a test wrote below its
    // work folder is met by the next one.
    m_work = std::make_unique<TestSupport::TemporaryFolder>();
    m_record = m_work->filePath("record.txt");
    m_design = std::make_unique<TestSupport::FakeDesign>();
    // The design's working folder lies next to "target" in the work folder. targetFolder() relies
    // on this to aim builds at it, above it and beside it.
    m_design->workingFolder_ = m_work->filePath("design");
    QDir().mkpath(m_design->workingFolder_);
}

BuildStepCustomCommand* tst_BuildRun::insertCommandStep(BuildConfiguration* configuration, const QString& command)
{
    auto* step = new BuildStepCustomCommand;
    configuration->buildStepList(BuildStep::StepBuild)->insertStep(0, step);
    // The order is insert, initialize, then set properties: the step already belongs to its
    // configuration when it is initialized, and values set last cannot be replaced by
    // initialize().
    step->initialize();
    step->propertyManager()->setPropertyValueString("Command", command);
    return step;
}

BuildStepCustomCommand* tst_BuildRun::addStep(BuildConfiguration* configuration, int list, const QString& label,
                                              const QString& exit_code)
{
    auto* step = new BuildStepCustomCommand;
    BuildStepList* steps = configuration->buildStepList(list);
    // The count as index means append, so steps of one list run in the order they were added.
    // insertCommandStep() uses index 0 instead and puts its step ahead of those already there.
    steps->insertStep(steps->count(), step);
    step->initialize();
    step->propertyManager()->setPropertyValueString("Command", "trv-step");
    // The step splits this text at blanks into the script's $1, $2 and $3, for example
    // "<work>/record.txt prep 0". None of the three parts may therefore hold a blank, and neither
    // may the path of the work folder.
    step->propertyManager()->setPropertyValueString("Additional Arguments", m_record + " " + label + " " + exit_code);
    return step;
}

QStringList tst_BuildRun::ranSteps() const
{
    // Splitting "prep\nbuild\n" would leave an empty last entry, which SkipEmptyParts drops.
    QStringList lines = QString::fromUtf8(TestSupport::readFile(m_record)).split('\n', Qt::SkipEmptyParts);
    // The script only appends, so without the removal the labels of earlier runs would show up in
    // the next comparison.
    QFile::remove(m_record);
    return lines;
}

void tst_BuildRun::runAllThenOutdated()
{
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    addStep(&configuration, BuildStep::StepPreperation, "prep");
    BuildStepCustomCommand* middle = addStep(&configuration, BuildStep::StepBuild, "build");
    addStep(&configuration, BuildStep::StepFinalization, "final");
    QVERIFY(middle->isInitialized());

    // With warnings: the fake design refuses the target folder.
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunAll), ITask::TaskSuccessfulWithWarnings);
    QCOMPARE(ranSteps(), QStringList({"prep", "build", "final"}));
    QVERIFY(configuration.logText().contains("Executed 3/3 steps (0 skipped/disabled)."));
    // The next part depends on this: only steps that are up to date are skipped by RunOutdated.
    for (BuildStep* step : configuration.steps())
        QCOMPARE(step->runState(), BuildConfiguration::StateUpToDateClean);

    // Nothing outdated: every step is skipped.
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunOutdated), ITask::TaskSuccessfulWithWarnings);
    // The log alone could claim a skip; the empty record shows that no child process wrote
    // anything.
    QCOMPARE(ranSteps(), QStringList());
    QVERIFY(configuration.logText().contains("Its already up to date, no need to run it again."));
    QVERIFY(configuration.logText().contains("Executed 0/3 steps (3 skipped/disabled)."));

    // The first outdated step resets every later step, the earlier stay skipped.
    middle->propertyManager()->setPropertyValueString("Additional Arguments", m_record + " changed 0");
    // Setting a property is enough to make the step outdated, with no run or refresh in between.
    QCOMPARE(middle->runState(), BuildConfiguration::StateOutdated);
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunOutdated), ITask::TaskSuccessfulWithWarnings);
    // The middle step now records "changed", since its label argument was replaced. "final" runs
    // although nothing about that step itself was touched.
    QCOMPARE(ranSteps(), QStringList({"changed", "final"}));

    // A disabled step is counted and skipped.
    middle->setEnabled(false);
    // RunAll ignores the up-to-date state, so "prep" runs again here, where RunOutdated skipped
    // it. Only the disabled flag holds the middle step back.
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunAll), ITask::TaskSuccessfulWithWarnings);
    QCOMPARE(ranSteps(), QStringList({"prep", "final"}));
    QCOMPARE(middle->runState(), BuildConfiguration::StateSkipped);
    QVERIFY(configuration.logText().contains("This build will consist of 3 step(s)."));
}

void tst_BuildRun::continueOnFail_data()
{
    // stopLists names the step lists that must not go on after the failure, ran holds the labels
    // expected in the record, and skipped is a text the log must contain, where empty means no
    // check.
    QTest::addColumn<QStringList>("stopLists");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<QString>("skipped");
    // "fails" is expected in every row, because the script writes its label before it exits with
    // 3.
    QTest::newRow("continue everywhere") << QStringList() << QStringList({"fails", "prep", "build", "final"})
                                         << QString();
    QTest::newRow("stop build steps") << QStringList({"Build"}) << QStringList({"fails", "prep", "final"})
                                      << "Skipping 1 build step(s).";
    // The failing step is itself a preparation step but has already run, so the count of 1 covers
    // only "prep". The lists are independent: build and finalization steps still run.
    QTest::newRow("stop preparation only") << QStringList({"Preperation"})
                                           << QStringList({"fails", "build", "final"})
                                           << "Skipping 1 preparation step(s).";
    // All three lists are skipped here, but a row holds one text, so only the message for the
    // finalization list is checked.
    QTest::newRow("stop everything") << QStringList({"Preperation", "Build", "Finalization"})
                                     << QStringList({"fails"}) << "Skipping 1 finalization step(s).";
}

void tst_BuildRun::continueOnFail()
{
    QFETCH(QStringList, stopLists);
    QFETCH(QStringList, ran);
    QFETCH(QString, skipped);
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    // Added first to the first list, so there are still steps of all three kinds left to run or
    // skip when it fails.
    BuildStepCustomCommand* failing = addStep(&configuration, BuildStep::StepPreperation, "fails", "3");
    addStep(&configuration, BuildStep::StepPreperation, "prep");
    addStep(&configuration, BuildStep::StepBuild, "build");
    addStep(&configuration, BuildStep::StepFinalization, "final");
    // The list name becomes part of the property name: "Build" gives "Continue With Build Steps On
    // Fail". "Preperation" must keep this spelling, or the name would match no property.
    for (const QString& list : stopLists)
        failing->propertyManager()->setPropertyValueString("Continue With " + list + " Steps On Fail", "FALSE");

    // One failed step decides the result: the build counts as failed even in the row where the
    // other three steps ran and exited with 0.
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunAll), ITask::TaskFailed);
    QCOMPARE(ranSteps(), ran);
    QCOMPARE(failing->runState(), BuildConfiguration::StateAborted);
    // This is the name of the kind of step, not displayName(), which is made from the command and
    // its arguments.
    QCOMPARE(configuration.failedStepName(), QString("Custom Build Step"));
    QVERIFY(configuration.logText().contains("Step 1 (Custom Build Step) failed."));
    if (!skipped.isEmpty())
        QVERIFY2(configuration.logText().contains(skipped), qPrintable(configuration.logText()));

    // The failed step is outdated for the next run and runs again.
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunOutdated), ITask::TaskFailed);
    // Only the failed step is looked for, because which other labels appear depends on what the
    // row's first run had skipped.
    QVERIFY(ranSteps().contains("fails"));
}

void tst_BuildRun::stopEndsTheBuild()
{
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    auto* slow = insertCommandStep(&configuration, "trv-slow");
    addStep(&configuration, BuildStep::StepFinalization, "final");

    // Stops the build once the tool has written its first line.
    QObject::connect(qobject_cast<Core::Task*>(slow->stepTask()->objectBase()), &Core::Task::newMessageLogged,
                     &configuration, [&configuration](const QString& message) {
                         // The zero timer puts stop() off until control is back in the event loop,
                         // so the build is not stopped from inside the signal its own step is
                         // sending. With the configuration as context, the call is dropped if that
                         // object is gone.
                         if (message == QLatin1String("started"))
                             QTimer::singleShot(0, &configuration, &Core::Task::stop);
                     });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunAll), ITask::TaskFailed);
    // The tool would sleep for 30 seconds, so ending in under 15 shows that it was cut short and
    // not waited for.
    QVERIFY(timer.elapsed() < 15000);
    // The result and the run state are the same as for a step that failed by itself; this flag is
    // what tells a stopped step apart.
    QVERIFY(slow->buildTerminated());
    QCOMPARE(slow->runState(), BuildConfiguration::StateAborted);
    QCOMPARE(ranSteps(), QStringList()); // the finalization step was skipped
}

void tst_BuildRun::targetFolder_data()
{
    // target is a path below the work folder, or "~" for the home folder. full puts unrelated.txt
    // there beforehand, asIs sets the property of that meaning, keepsFile says whether the file
    // must exist afterwards, and logged is a text the log must hold, where empty means no check.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("asIs");
    QTest::addColumn<bool>("keepsFile");
    QTest::addColumn<QString>("logged");
    // This row and the next have the same target and flags; targetFolder() tells them apart by the
    // tag and creates the folder only for "empty". keepsFile is false in both because no file is
    // put there.
    QTest::newRow("missing") << "target" << false << false << false << "Successfully created build path at: ";
    QTest::newRow("empty") << "target" << false << false << false << "";
    QTest::newRow("full") << "target" << true << false << true << "Overwrite kept in the target path";
    QTest::newRow("full, use as is") << "target" << true << true << true << "thus using existing target folder as is";
    // The working folder, a folder that contains it and the home folder are treated alike: the
    // build goes ahead, but nothing already there is deleted.
    QTest::newRow("the working folder") << "design" << true << false << true << "never removed by a build";
    QTest::newRow("above the working folder") << "." << true << false << true << "never removed by a build";
    // The path leads to "design" by a detour, so comparing the plain text of the two paths would
    // not recognise the working folder.
    QTest::newRow("working folder by ..") << "design/sub/.." << true << false << true << "never removed by a build";
    QTest::newRow("home") << "~" << true << false << true << "never removed by a build";
}

void tst_BuildRun::targetFolder()
{
    QFETCH(QString, target);
    QFETCH(bool, full);
    QFETCH(bool, asIs);
    QFETCH(bool, keepsFile);
    QFETCH(QString, logged);
    const QString path = target == "~" ? QDir::homePath() : m_work->filePath(target);
    if (QTest::currentDataTag() == QByteArray("empty"))
        QDir().mkpath(path);
    // "design/sub/.." can only be followed on disk if "sub" exists. For the working folder rows
    // this also gives the build a folder with something in it.
    QDir().mkpath(m_work->filePath("design/sub"));
    // Cleaning turns "<work>/design/sub/.." into "<work>/design", so the file lands in the folder
    // that is meant, while the configuration below still gets the path as the row wrote it.
    const QString unrelated = QDir::cleanPath(path) + "/unrelated.txt";
    if (full) {
        QDir().mkpath(QDir::cleanPath(path));
        QFile file(unrelated);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = path;
    configuration.setPropertyValueString("Use Existing Target Path As Is", asIs ? "TRUE" : "FALSE");
    addStep(&configuration, BuildStep::StepBuild, "build");
    // The tests that expect a question pass false as the second argument. Here the build has to
    // deal with a full target folder unasked.
    const ITask::TaskResult result = configuration.startBuild(BuildConfiguration::RunAll, true);
    // Only failure is ruled out, since the result may well carry warnings: a build that keeps the
    // files in its target goes on and runs its step.
    QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration.logText()));
    QVERIFY2(QFileInfo(path).isDir(), qPrintable(configuration.logText()));
    QCOMPARE(QFile::exists(unrelated), keepsFile);
    QVERIFY(QFile::exists(m_record)); // the outside record always survives
    if (!logged.isEmpty())
        QVERIFY2(configuration.logText().contains(logged), qPrintable(configuration.logText()));
    QVERIFY(QFile::exists(m_work->filePath("design")));
    // The home folder does not go away with m_work, so the file put there is removed by hand.
    if (target == "~")
        QFile::remove(unrelated);
}

void tst_BuildRun::overwriteOfWorkingFolderIsRefusedWhenAsking()
{
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // "Overwrite"
    // The file makes the target folder non-empty, which brings up the question, and it is also the
    // file that must survive the answer.
    m_work->writeFile("design/source.vhd", "entity");
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_design->workingFolder_;
    addStep(&configuration, BuildStep::StepBuild, "build");
    const ITask::TaskResult result = configuration.startBuild(BuildConfiguration::RunAll, false);
    // Switched back ahead of the checks, because a failing QCOMPARE returns at once and would
    // leave the graphical style on for the tests that follow.
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    // Asking for an overwrite of the working folder ends the build. The same target in
    // targetFolder(), where nobody is asked, is kept and built into.
    QCOMPARE(result, ITask::TaskFailed);
    QCOMPARE(answers.askedTitles(), QStringList({"Target Path Exists"}));
    QVERIFY(QFile::exists(m_work->filePath("design/source.vhd")));
    QCOMPARE(ranSteps(), QStringList());
}

// "Overwrite" answered at "Target Path Exists": what the earlier build wrote
// goes, also what this run no longer writes (first_run_only.txt and the
// folder db it made); the user's file stays, named in the question and in the
// build's log file. A target that is a link the user made to a folder
// elsewhere stays the link; what goes and stays is named where it lies.
void tst_BuildRun::overwriteDeletesWhatBuildsWroteOnly_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("target folder") << false;
    QTest::newRow("target linked to a folder elsewhere") << true;
}

void tst_BuildRun::overwriteDeletesWhatBuildsWroteOnly()
{
    QFETCH(bool, linked);
    // This file tells the script whether it has run before. It lies outside the target, because an
    // Overwrite that deleted it would make the second run look like the first.
    const QString runs = m_work->filePath("runs.txt");
    // The files are written relative to the step's working folder, which is the target folder as
    // none is set. The first run leaves first_run_only.txt, db/first.db and output.bit; the second
    // writes output.bit alone, so the other two can only be absent because they were deleted.
    TestSupport::installStandInProgram("trv-once",
                                       "#!/bin/sh\n"
                                       "if [ ! -e \"$1\" ]; then\n"
                                       "  echo once > first_run_only.txt\n"
                                       "  mkdir -p db && echo x > db/first.db\n"
                                       "fi\n"
                                       "echo run >> \"$1\"\n"
                                       "echo bits > output.bit\n");
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    const QString target = m_work->filePath("target");
    // Where the files lie.
    const QString folder = linked ? m_work->filePath("elsewhere/build") : target;
    if (linked) {
        // The folder is made before the link, so the build meets a target that is a working link
        // to an existing, empty folder.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(folder, target));
    }
    configuration.target = target;
    insertCommandStep(&configuration, "trv-once")
        ->propertyManager()
        ->setPropertyValueString("Additional Arguments", runs);
    QVERIFY2(configuration.startBuild(BuildConfiguration::RunAll, true) != ITask::TaskFailed,
             qPrintable(configuration.logText()));
    QVERIFY(QFile::exists(target + "/first_run_only.txt"));
    // Written after the first build, so it is not among the files that build produced. In the
    // linked row the path goes through the link and the file lies in "elsewhere/build".
    m_work->writeFile("target/mine.txt", "the user's own");
    const QString mine = folder + "/mine.txt";

    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    // The guard also runs when a check below fails and returns early. It needs a name, as an
    // unnamed one would switch the style back at once.
    auto back = qScopeGuard([] { DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution); });
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // "Overwrite"
    QVERIFY2(configuration.startBuild(BuildConfiguration::RunAll, false) != ITask::TaskFailed,
             qPrintable(configuration.logText()));
    QCOMPARE(answers.askedTitles(), QStringList({"Target Path Exists"}));
    // The comparison above has shown that exactly one question was asked, so there is a first
    // record to take.
    const Core::Question asked = answers.records().first().question;
    QVERIFY2(asked.informativeText.contains("It keeps the one other file, which no build of this design is known to "
                                            "have written, mine.txt."),
             qPrintable(asked.informativeText));
    // The detailed text lists what goes, then "Kept:", then what stays. Two sections mean that the
    // heading is there exactly once.
    const QStringList sections = asked.detailedText.split("Kept:");
    QCOMPARE(sections.size(), 2);
    // The build's own log, named after the configuration "Flow", counts as something a build wrote
    // and goes as well. The paths start with the real folder and not with the link.
    for (const char* going : {"/first_run_only.txt", "/db/first.db", "/output.bit", "/Flow.log"})
        QVERIFY2(sections.first().contains(folder + going), qPrintable(asked.detailedText));
    QCOMPARE(sections.last().trimmed(), mine);

    // Replacing the link by a plain folder would also give a working target, so the link itself is
    // checked.
    QCOMPARE(QFileInfo(target).isSymLink(), linked);
    QVERIFY(!QFileInfo::exists(folder + "/first_run_only.txt"));
    // The folder itself has to go, not just the file in it, since the earlier build made both.
    QVERIFY(!QFileInfo::exists(folder + "/db"));
    // Deleted and then written again: its presence shows that the step ran after the Overwrite.
    QCOMPARE(TestSupport::readFile(folder + "/output.bit"), QByteArray("bits\n"));
    QCOMPARE(TestSupport::readFile(mine), QByteArray("the user's own"));
    const QString log = QString::fromUtf8(TestSupport::readFile(configuration.buildLogFilePath()));
    // One summary line means the log file holds the second run only and was not continued from the
    // first.
    QCOMPARE(log.count("Executed "), 1);
    // The message mixes two views in the linked row: the target is named as configured, by the
    // link, and the kept file by the place where it lies.
    const QString kept = "Overwrite kept in the target path " + target
        + " the 1 file(s) that no build of this design is known to have written: " + mine;
    QVERIFY2(log.contains(kept), qPrintable(log));
}

// A build whose step wrote many files into its target, built again with
// "Overwrite" answered: the Stop of the build's own progress, pressed while
// the Overwrite deletes, ends it between two files. What it did not reach
// stays, the build ends stopped before its step runs again, and the user's
// file in the target and the files beside it stay.
void tst_BuildRun::buildsStopEndsItsOverwriteBetweenTwoFiles()
{
    // There have to be enough files for the deletion to be still under way when Stop is pressed
    // after 50 turns; a much smaller number could be gone by then.
    const int count = 400;
    TestSupport::installStandInProgram("trv-many",
                                       "#!/bin/sh\n"
                                       "echo run >> \"$1\"\n"
                                       "mkdir -p out\n"
                                       "i=0\n"
                                       "while [ $i -lt " + QByteArray::number(count) + " ]; do\n"
                                       "  echo x > out/file_$i.txt; i=$((i+1))\n"
                                       "done\n");
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    const QString target = m_work->filePath("target");
    configuration.target = target;
    insertCommandStep(&configuration, "trv-many")->propertyManager()->setPropertyValueString("Additional Arguments",
                                                                                             m_record);
    QVERIFY2(configuration.startBuild(BuildConfiguration::RunAll, true) != ITask::TaskFailed,
             qPrintable(configuration.logText()));
    // Besides checking the first run, this clears the record, so that an empty one at the end
    // proves that the step did not run a second time.
    QCOMPARE(ranSteps(), QStringList({"run"}));
    const QString mine = m_work->writeFile("target/mine.txt", "the user's own");
    const QString beside = m_work->writeFile("beside.txt", "next to the target");
    // Counts how many of the numbered files are still there: all 400 after the first build, fewer
    // once the Overwrite has begun.
    const auto written = [&target, count] {
        int left = 0;
        for (int i = 0; i < count; ++i)
            left += QFileInfo::exists(target + QStringLiteral("/out/file_%1.txt").arg(i)) ? 1 : 0;
        return left;
    };
    QCOMPARE(written(), count);

    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    auto back = qScopeGuard([] { DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution); });
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // "Overwrite"
    // The widget is fetched by the configuration's task id before the build starts, so its Stop
    // button is at hand while startBuild() blocks. The unique_ptr deletes the widget at the end of
    // the test.
    const std::unique_ptr<CoreGui::SingleTaskWidget> progress(
        CoreGui::TaskManagerGui::instance()->singleTaskWidget(configuration.taskID()));
    const TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    int deletingTurns = 0;
    bool pressed = false;
    // startBuild() does not return until the build has ended, so the click has to come from inside
    // the event loop that turns meanwhile. The lambda uses locals by reference, so they must
    // outlive the turns.
    turns.onTurn = [&](int) {
        // The active window may be none at all or another one, such as the question; the cast then
        // gives null and the turn is passed over.
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        auto* text = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        if (pressed || !text || !text->text().startsWith(QLatin1String("Overwrite: deleting")))
            return;
        QToolButton* stop = progress->stopButton();
        // Waiting for 50 turns with the deletion window up lets some files go first. The counter
        // comes before the button test, so turns with the button disabled count too, and pressed
        // keeps the click from happening twice.
        if (++deletingTurns >= 50 && stop->isEnabled()) {
            pressed = true;
            stop->click();
        }
    };
    turns.start();
    const ITask::TaskResult result = configuration.startBuild(BuildConfiguration::RunAll, false);
    turns.stop();

    QCOMPARE(answers.askedTitles(), QStringList({"Target Path Exists"}));
    QVERIFY2(deletingTurns >= 50, "the Overwrite showed no window");
    QVERIFY2(pressed, "the build's Stop could not be pressed while its Overwrite deleted");
    const int left = written();
    // Files left over mean the deletion did not run to its end; fewer than 400 mean it had begun.
    // The exact number depends on timing.
    QVERIFY2(left > 0 && left < count, qPrintable(QString::number(left)));
    // A stopped build reports the same result as a failed one; the state in the next check is what
    // tells them apart.
    QCOMPARE(result, ITask::TaskFailed);
    QCOMPARE(configuration.state(), ITask::TaskStopped);
    QCOMPARE(ranSteps(), QStringList()); // the step did not run again
    const QString log = configuration.logText();
    QVERIFY2(log.contains("Build stopped by the user while its target path was prepared: " + target
                          + ". The Overwrite was stopped by the user; "),
             qPrintable(log));
    QVERIFY2(log.contains(" files that builds wrote stay in the target path."), qPrintable(log));
    QCOMPARE(TestSupport::readFile(mine), QByteArray("the user's own"));
    QCOMPARE(TestSupport::readFile(beside), QByteArray("next to the target"));
    QVERIFY(QFileInfo(m_design->workingFolder_).isDir());
}

void tst_BuildRun::logFileStaysInsideTheTarget()
{
    // Put after the target path as it stands, this name would lead to "<work>/escape/Nightly",
    // outside the target. The last check of the test looks for that "escape" folder.
    TargetedConfiguration configuration("../escape/Nightly");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    addStep(&configuration, BuildStep::StepBuild, "build");
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunAll), ITask::TaskSuccessfulWithWarnings);
    const QString log = configuration.buildLogFilePath();
    // Comparing the log's parent folder with the target rules out a place above the target and a
    // subfolder of it alike.
    QCOMPARE(QFileInfo(log).absolutePath(), QFileInfo(m_work->filePath("target")).absoluteFilePath());
    const QString text = QString::fromUtf8(TestSupport::readFile(log));
    QVERIFY2(text.contains("Step 1: Custom Build Step"), qPrintable(text));
    QVERIFY(text.contains("Executed 1/1 steps (0 skipped/disabled)."));
    QVERIFY(!QFile::exists(m_work->filePath("escape")));
}

void tst_BuildRun::notifications()
{
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    // This step succeeds without a notification of its own: the expected messages name a completed
    // step only once, for the build list.
    addStep(&configuration, BuildStep::StepPreperation, "prep");
    addStep(&configuration, BuildStep::StepBuild, "build");
    addStep(&configuration, BuildStep::StepFinalization, "final", "1");
    QSignalSpy sent(&configuration, &BuildConfiguration::buildNotification);
    configuration.startBuild(BuildConfiguration::RunAll);
    QStringList messages;
    for (const QList<QVariant>& notification : sent) {
        // A step is named by its display name, up to 30 characters.
        QString message = notification.at(0).toString().section(" after", 0, 0);
        // What followed " after" has been cut off above, and the quoted name at the start becomes
        // a fixed word, so "\"trv-step ...\" completed after ..." is compared as "\"step\"
        // completed". The display name holds the path of the temporary folder and differs from run
        // to run.
        message.replace(QRegularExpression("^\"[^\"]*\""), "\"step\"");
        messages.append(message);
        QCOMPARE(notification.at(1).toString(), QString("Build Flow in FakeDesign"));
    }
    // Started, the build-list step completed, the finalization step failed, the build failed.
    QCOMPARE(messages, QStringList({"Build started", "\"step\" completed", "\"step\" failed", "Failed"}));
    // The third value is the path of an icon. Only its end is compared, so the test does not
    // depend on where the icons lie.
    QVERIFY(sent.last().at(2).toString().endsWith("tervalon_icon_32_error.png"));

    // Without this the messages of the first run would still be counted below.
    sent.clear();
    configuration.setPropertyValueString("Deliver Notifications", "FALSE");
    configuration.startBuild(BuildConfiguration::RunAll);
    QCOMPARE(sent.count(), 0);
    ranSteps();
}

void tst_BuildRun::outdatedFlowAsks_data()
{
    QTest::addColumn<int>("answer"); // custom button, or -1 for Abort
    QTest::addColumn<QStringList>("ran");
    QTest::newRow("rerun all") << 0 << QStringList({"prep", "build"});
    QTest::newRow("outdated only") << 1 << QStringList({"build"});
    QTest::newRow("abort") << -1 << QStringList();
}

void tst_BuildRun::outdatedFlowAsks()
{
    QFETCH(int, answer);
    QFETCH(QStringList, ran);
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    addStep(&configuration, BuildStep::StepPreperation, "prep");
    BuildStepCustomCommand* build = addStep(&configuration, BuildStep::StepBuild, "build");
    // The first run brings both steps up to date and fills the target folder, which is why a
    // second question comes up later.
    configuration.startBuild(BuildConfiguration::RunAll);
    ranSteps();
    // The states are forced by hand: "prep" stays up to date, "build" counts as never run and the
    // flow as outdated. Running outdated steps only therefore records "build", and running all
    // records both.
    build->setRunState(BuildConfiguration::StateNeverRun, false);
    configuration.setRunState(BuildConfiguration::StateOutdatedFlow, false);

    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    // Answers are used in the order in which the questions come: first the one about the flow,
    // then the one about the target folder. After Abort the second is never asked and its answer
    // stays unused.
    if (answer < 0)
        answers.answerButton(QMessageBox::Abort);
    else
        answers.answerCustomButton(answer);
    answers.answerCustomButton(1); // the full target folder is used as is
    const ITask::TaskResult result = configuration.startBuild(BuildConfiguration::RunOutdated, false);
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    // Only the first title is compared, as the question about the target folder follows in two of
    // the three rows.
    QCOMPARE(answers.askedTitles().first(), QString("Configuration's Flow Is Outdated"));
    QCOMPARE(ranSteps(), ran);
    if (answer < 0) {
        QCOMPARE(result, ITask::TaskFailed);
        QVERIFY(configuration.lastErrorMessages().contains("Build cancelled by user."));
    }
}

void tst_BuildRun::customCommandArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("blanks") << "a  b" << QStringList({"a", "b"});
    QTest::newRow("double quotes") << "\"my file.tex\" -x" << QStringList({"my file.tex", "-x"});
    // Single quotes keep everything between them as it is: the variable is not replaced and the
    // double quotes stay part of the argument.
    QTest::newRow("single quotes keep all") << "'$HOME \"x\"'" << QStringList({"$HOME \"x\""});
    QTest::newRow("escaped blank") << "a\\ b" << QStringList({"a b"});
    // Quoted and unquoted pieces that touch form one argument: --out= and "a b" and c become
    // --out=a bc.
    QTest::newRow("joined quotes") << "--out=\"a b\"c" << QStringList({"--out=a bc"});
    // An empty pair of quotes is still an argument and must not be dropped like surplus blanks.
    QTest::newRow("empty quotes") << "x \"\"" << QStringList({"x", ""});
    // The text is split into words but never handed to a shell, so the semicolon, the pipe and the
    // backquotes are ordinary characters.
    QTest::newRow("no shell") << "; rm -rf / | `x`" << QStringList({";", "rm", "-rf", "/", "|", "`x`"});
}

void tst_BuildRun::customCommandArguments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    TargetedConfiguration configuration("Flow");
    auto* step = new BuildStepCustomCommand;
    configuration.buildStepList(BuildStep::StepBuild)->insertStep(0, step);
    step->initialize();
    // The command is left unset, so arguments() returns the words of this text alone. Neither a
    // design nor a build is needed for that.
    step->propertyManager()->setPropertyValueString("Additional Arguments", text);
    QCOMPARE(step->arguments(), arguments);
}

void tst_BuildRun::customCommandField_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("program alone") << "echo" << "echo" << QStringList();
    QTest::newRow("program and words") << "echo hello" << "echo" << QStringList({"hello"});
    QTest::newRow("quoted program") << "\"my tool\" -x 'a b'" << "my tool" << QStringList({"-x", "a b"});
    // The quoted part stays one argument, so sh gets the script "exit 3" as a whole and not "exit"
    // with a stray 3.
    QTest::newRow("shell words kept apart") << "sh -c 'exit 3'" << "sh" << QStringList({"-c", "exit 3"});
    QTest::newRow("padded") << "  echo  " << "echo" << QStringList();
    // An empty command gives an empty program name and no argument, and customCommandField() then
    // finds only "--last" in the list.
    QTest::newRow("empty") << "" << "" << QStringList();
}

// What a user types into the command field runs as it would in a shell: the
// first word is the program, the rest come before "Additional Arguments".
void tst_BuildRun::customCommandField()
{
    QFETCH(QString, command);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    TargetedConfiguration configuration("Flow");
    auto* step = insertCommandStep(&configuration, command);
    step->propertyManager()->setPropertyValueString("Additional Arguments", "--last");
    QCOMPARE(step->program(), program);
    // The fixed "--last" shows the order: for "echo hello" the list is "hello", "--last".
    QCOMPARE(step->arguments(), arguments + QStringList{"--last"});
}

void tst_BuildRun::customCommandFieldRuns()
{
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    auto* step = insertCommandStep(&configuration, "echo hello");
    QVERIFY(configuration.startBuild(BuildConfiguration::RunAll) != ITask::TaskFailed);
    QCOMPARE(step->runState(), BuildConfiguration::StateUpToDateClean);
    // This is the log of the step's own task, which receives what the program prints.
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY2(log.contains("hello"), qPrintable(log));

    // A program whose path holds a blank is taken whole when it exists.
    const QString tool = m_work->writeFile("my tools/say", "#!/bin/sh\necho \"said $1\"\n");
    // The file has to be made executable for its owner, or it could not be started as a program.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    step->propertyManager()->setPropertyValueString("Command", tool);
    step->propertyManager()->setPropertyValueString("Additional Arguments", "it");
    // Splitting at the blank would give ".../my" as the program and "tools/say" as an argument;
    // the existing file takes precedence over that split.
    QCOMPARE(step->program(), tool);
    QVERIFY(configuration.startBuild(BuildConfiguration::RunAll) != ITask::TaskFailed);
    QVERIFY(qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText().contains("said it"));
}

// A program that asks on its standard input gets the end of input at once:
// a build has no one to answer it.
void tst_BuildRun::customCommandReadsEndOfInput()
{
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    // In the shell, read fails at the end of input, which leads to "no answer". If the input were
    // left open with nothing in it, read would wait and the build would hang.
    auto* step = insertCommandStep(
        &configuration, "sh -c 'if read answer; then echo \"answered $answer\"; else echo \"no answer\"; fi'");
    QVERIFY(configuration.startBuild(BuildConfiguration::RunAll) != ITask::TaskFailed);
    // The lines the program printed, not the command line that started it.
    const QString log = qobject_cast<Core::Task*>(step->stepTask()->objectBase())->logText();
    QVERIFY2(log.split('\n').contains("no answer"), qPrintable(log));
}

void tst_BuildRun::customCommandFailures_data()
{
    QTest::addColumn<QString>("command");
    // The step's working folder, below the test's folder: "" for the target,
    // "gone" for a link that points nowhere (a copied design's build folder),
    // "planted" for a folder that holds a program named as the command (a
    // received project's).
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing program") << "trv-no-such-tool" << ""
                                     << "Failed to launch custom command, the expected backend application could "
                                        "not be found at: trv-no-such-tool";
    // The expected message is the same as in the row above, although a program of that name lies
    // in the working folder: a bare command name is not looked up there.
    QTest::newRow("missing program, one of its name in the working folder")
        << "trv-no-such-tool" << "planted"
        << "Failed to launch custom command, the expected backend application could not be found at: "
           "trv-no-such-tool";
    // The program "false" starts normally and exits with 1, so this row covers a tool that runs
    // and fails, not one that cannot be launched.
    QTest::newRow("non-zero exit") << "false" << "" << "Custom command failed: false";
    // The program is given by its full path and exists, so the failure can only come from the
    // folder. %1 is filled in by the test, as the path of the link is not known here.
    QTest::newRow("working folder a link to no folder")
        << "/bin/sh -c true" << "gone" << "Cannot enter the working folder %1: No such file or directory";
}

void tst_BuildRun::customCommandFailures()
{
    QFETCH(QString, command);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    configuration.target = m_work->filePath("target");
    auto* step = insertCommandStep(&configuration, command);
    // The planted script creates "ran" in its current folder, which would be "planted". In the
    // other rows there is no such script, so the file cannot appear.
    const QString ran = m_work->filePath("planted/ran");
    if (folder == QLatin1String("planted")) {
        const QString planted = m_work->writeFile("planted/" + command, "#!/bin/sh\n: > ran\n");
        QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        step->propertyManager()->setPropertyValueString("Working Directory", m_work->filePath(folder));
    } else if (!folder.isEmpty()) {
        const QString link = m_work->filePath(folder);
        // "elsewhere/build" is not created in this test, and a link can be made to a path that
        // does not exist. It is there as an entry but cannot be entered.
        QVERIFY(QFile::link(m_work->filePath("elsewhere/build"), link));
        step->propertyManager()->setPropertyValueString("Working Directory", link);
        message = message.arg(link);
    }
    QCOMPARE(configuration.startBuild(BuildConfiguration::RunAll), ITask::TaskFailed);
    // On a list, contains() looks for an entry equal to the whole message, so any difference in
    // wording fails the check.
    QVERIFY2(step->stepTask()->lastErrorMessages().contains(message),
             qPrintable(step->stepTask()->lastErrorMessages().join('\n')));
    QVERIFY(!QFile::exists(ran));

    // Without a design the step refuses to run.
    auto* lone = new BuildStepCustomCommand;
    Core::Task* task = qobject_cast<Core::Task*>(lone->stepTask()->objectBase());
    task->start();
    QCOMPARE(task->result(), ITask::TaskFailed);
    QVERIFY(task->lastErrorMessages().contains("No valid design set on step, this step cannot continue."));
    // This step was never put into a configuration's list, so the test deletes it itself.
    delete lone;
}

void tst_BuildRun::customCommandDisplayNameAndDependencies()
{
    TargetedConfiguration configuration("Flow");
    configuration.setDesign(m_design.get());
    auto* step = new BuildStepCustomCommand;
    for (const char* name : {"Continue With Preperation Steps On Fail", "Continue With Build Steps On Fail",
                             "Continue With Finalization Steps On Fail"}) {
        // Read before the step is inserted or initialized: the defaults belong to the step from
        // its construction, so a new step lets a build go on after a failure.
        QCOMPARE(step->propertyManager()->getPropertyValueString(name), QString("TRUE"));
        QVERIFY(step->propertyManager()->containsProperty(name)->matchesDefault());
    }
    configuration.buildStepList(BuildStep::StepBuild)->insertStep(0, step);
    step->initialize();
    step->propertyManager()->setPropertyValueString("Command", "make");
    step->propertyManager()->setPropertyValueString("Additional Arguments", "-j4");
    // The display name is the command followed by the arguments, so it changes when either of them
    // does.
    QCOMPARE(step->displayName(), QString("make -j4"));
    // Arguments without the top level's name never go looking for it (it
    // takes a walk through every file of the design).
    const int lookups = m_design->topLevelLookups;
    QCOMPARE(step->getDependentFiles(), QStringList());
    QCOMPARE(m_design->topLevelLookups, lookups);
    step->propertyManager()->setPropertyValueString("Additional Arguments", "-f %{topLevelFileName}");
    // Now the arguments do ask for the top level. With none set, the result is an empty list and
    // not a list holding an empty path.
    QCOMPARE(step->getDependentFiles(), QStringList()); // no top-level file
    TervalonCore::DesignFile top(m_work->filePath("top.vhd"));
    // The fake design keeps a bare pointer to this local object, so it is set back to null before
    // the object goes out of scope at the end of the test.
    m_design->topLevel = &top;
    QCOMPARE(step->getDependentFiles(), QStringList{top.actualFilePath()});
    m_design->topLevel = nullptr;
    step->propertyManager()->setPropertyValueString("Additional Arguments", "-j4");

    // An empty working folder means the build's target folder, never "/".
    configuration.target = m_work->filePath("target");
    // Assigning target changes nothing by itself; the refresh passes it on as the target path,
    // which the working folder is then taken from.
    configuration.refresh();
    QCOMPARE(step->workingDirectory(), QDir::cleanPath(m_work->filePath("target")));
    // The placeholder stands for the build's target path, so a folder below the target can be
    // named without knowing where the target lies.
    step->propertyManager()->setPropertyValueString("Working Directory", "%{buildTargetPath}/sub");
    configuration.refresh();
    QCOMPARE(step->workingDirectory(), QDir::cleanPath(m_work->filePath("target")) + "/sub");
}

// The class with Q_OBJECT is declared in a .cpp, so the code moc generates for it is included
// here, after the class. Without it the slots would not be found and the program would not link.
TRV_TEST_MAIN(tst_BuildRun)
#include "tst_buildrun.moc"
