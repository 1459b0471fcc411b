// Building with Quartus: the "Quartus Compile" step through the stand-in
// quartus_sh, the "Altera Quartus Flow" template (default state, refresh
// messages, part modes, the environment before a run, rebinding on load,
// step property files) and the flow's provider.
#include "quartustestsession.h"

#include <AlteraQuartusAddin/altera_quartus_manager.h>
#include <AlteraQuartusAddin/alterabuildconfigurationgeneralwidget.h>
#include <AlteraQuartusAddin/alterabuildconfigurationtemplate.h>
#include <AlteraQuartusAddin/alteradeviceselectionwidget.h>
#include <AlteraQuartusAddin/alteraextensions.h>
#include <AlteraQuartusAddin/buildstepquartuscompileflow.h>
#include <BuildBase/buildconfigurationwidget.h>
#include <BuildBase/buildmanagementwidget.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>

#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <items/designfile.h>

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/objectmanager.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>
#include <testsupport/scriptedanswers.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using Plugins::Altera_Quartus_Manager;
using Plugins::AlteraBuildConfigurationTemplate;
using Plugins::BuildStepQuartusCompileFlow;
using TervalonCore::BuildStepProperty;

namespace {

// The configuration-wide macros of the flow. defaultStateAndFactory() expects a configuration
// fresh from the factory to have all of them, marked as macros, before it has any step.
const char* const kMacros[] = {"targetAlteraArchitecture", "targetAlteraDevice", "topLevelInstanceName",
                               "targetAlteraEnvironmentName", "targetAlteraEnvironmentPath",
                               "targetAlteraEnvironmentVersion"};

// The step types are bits, so -1 selects the steps of all phases. Returns the first compile step,
// or null when the configuration has none. The step stays the configuration's, so the pointer must
// not outlive it.
BuildStepQuartusCompileFlow* compileStep(TervalonCore::BuildConfiguration* configuration)
{
    for (TervalonCore::Interfaces::BuildStep* step : configuration->steps(-1)) {
        if (auto* compile = qobject_cast<BuildStepQuartusCompileFlow*>(step))
            return compile;
    }
    return nullptr;
}

// The lookup gives a map whose keys are the properties found, and the first one is read. No such
// property, or one without a value, both come out as an empty map, which noTopLevelFailsAtOnce()
// relies on.
QVariantMap customNodes(TervalonCore::BuildConfiguration* configuration)
{
    const auto found = configuration->findConfigurationStepProperty(QStringLiteral("customNodes"));
    return found.isEmpty() ? QVariantMap() : found.firstKey()->value().toMap();
}

} // namespace

// The slots share one scripted Quartus installation and at most one design of their own, held in
// m_design. init() undoes what a slot did to the environment, the settings and the tool's log, and
// cleanup() drops the design, so a slot may leave by a failed check at any point.
class tst_AlteraQuartusFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void compileThroughStandIn();
    void overwrittenTargetKeepsTheRunsLog();
    void overwriteKeepsTheUsersFiles();
    void nodeMappings_data();
    void nodeMappings();
    void failingExitFailsTheRun_data();
    void failingExitFailsTheRun();
    void compileWhoseShellCannotStart_data();
    void compileWhoseShellCannotStart();
    void stopDuringCompile();
    void noTopLevelFailsAtOnce();
    void failedProjectWriteRestores();
    void storedEnvironmentKept_data();
    void storedEnvironmentKept();
    void runWindowLeavesTheStoredEnvironment();
    void runWindowLeavesAnOpenedDesignUnmodified();
    void defaultStateAndFactory();
    void refreshMessages();
    void partModes();
    void aboutToRunFallsBack();
    void importRebinds_data();
    void importRebinds();
    void savedAndLoaded();
    void stepPropertyFiles_data();
    void stepPropertyFiles();
    void providerTables_data();
    void providerTables();
    void configurationsOffered();

private:
    // A firmware design with the top level cpu_top.vhd and an "Altera Quartus
    // Flow" configuration from the provider, bound to it.
    AlteraBuildConfigurationTemplate* flowDesign(const QString& name);
    // The same with two environments, A and B, configured and the
    // configuration bound to B as its own choice.
    AlteraBuildConfigurationTemplate* flowDesignOnB(const QString& name);
    // What the scripted tool noted about its compile calls since init() deleted the file. Empty
    // text means that no compile was started.
    QString flowLog() const;

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    // Declared before m_design so that it is destroyed after it.
    FirmwareBase::FirmwarePlugin m_firmware;
    // Folder of the scripted installation, below m_work. init() points QUARTUS_ROOTDIR back at it
    // before each slot.
    QString m_install;
    std::unique_ptr<FirmwareBase::FirmwareDesign> m_design;
    // Counts the designs made so far and is not reset between slots, so each design gets a folder
    // without leftovers of another.
    int m_designs = 0;
};

void tst_AlteraQuartusFlow::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    QuartusTest::prepareBuilds(m_session);
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // Runs ask no questions in this style. The two overwrite slots switch to the graphical style
    // to get the question, and have to switch back.
    designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    // The template and its compile step are registered under their factory tags before any slot
    // reads a saved configuration back, as savedAndLoaded() and
    // runWindowLeavesAnOpenedDesignUnmodified() do.
    designs->registerFactoryInterface(
        &AlteraBuildConfigurationTemplate::factory,
        Core::FactoryItemID(AlteraBuildConfigurationTemplate::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepQuartusCompileFlow::factory,
        Core::FactoryItemID(BuildStepQuartusCompileFlow::staticInstanceFactoryInfo().factoryTag()));
    m_install = QuartusTest::installStandIn(m_work);
    // With no environments in the settings, this variable alone supplies one, named "Quartus In
    // Path". Several slots expect that name and the version 9.1 that the script answers.
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
}

void tst_AlteraQuartusFlow::init()
{
    // A version a failing stand-in gave stays in the cache otherwise.
    Altera_Quartus_Manager::instance()->clearEnvironmentVersionHistory();
    // These variables steer the script: the first makes the project write fail, the second keeps
    // the compile running, the third sets its exit code. Slots set them and leave them set, so
    // they are cleared here.
    for (const char* name : {"QUARTUS_STANDIN_FAIL", "QUARTUS_STANDIN_SLEEP", "QUARTUS_STANDIN_EXIT"})
        qunsetenv(name);
    // Some slots unset this variable or point it at another installation, so it is set again each
    // time and not just once in initTestCase().
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    // The script adds to this file on each compile. Without the removal a slot would count the
    // compiles of the slots before it.
    QFile::remove(m_install + QStringLiteral("/bin/flow.log"));
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/environments"), QVariant());
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/active_environment"),
                                 QVariant());
}

void tst_AlteraQuartusFlow::cleanup()
{
    // Runs after each slot and data row, also when a check failed. It does nothing when the slot
    // made no design or has already dropped it.
    m_design.reset();
}

// A file that does not exist reads as empty text, so callers need no check of their own.
QString tst_AlteraQuartusFlow::flowLog() const
{
    return QString::fromUtf8(TestSupport::readFile(m_install + QStringLiteral("/bin/flow.log")));
}

AlteraBuildConfigurationTemplate* tst_AlteraQuartusFlow::flowDesign(const QString& name)
{
    // The counter is raised before use: the first design, "cpu", goes to designs/cpu1 and the
    // next, "twice", to designs/twice2.
    const QString folder = m_work.filePath(QStringLiteral("designs/%1%2").arg(name).arg(++m_designs));
    // The second source, alu.vhd, is there so that the top level has to be named and does not
    // follow from a single file.
    m_design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        name, QStringLiteral("HDL Design"), folder,
        {{QStringLiteral("src/cpu_top.vhd"), "entity cpu_top is end;\n"}, {QStringLiteral("src/alu.vhd"), "--\n"}});
    // On failure the slot gets null and must check for it, because QVERIFY can only be used in
    // functions that return nothing.
    if (!m_design)
        return nullptr;
    m_design->setIsTopLevelFile(m_design->hasFileAtPath(folder + QStringLiteral("/src/cpu_top.vhd")), true);
    // The provider is a local and ends with this function, while the configuration it made lives
    // on. The configuration must not depend on its provider.
    Plugins::AlteraExtensions extensions;
    auto* configuration = qobject_cast<AlteraBuildConfigurationTemplate*>(
        extensions.buildConfiguration(QStringLiteral("Altera Quartus Flow")));
    if (!configuration || !m_design->addBuildConfiguration(configuration))
        return nullptr;
    m_design->setActiveBuildConfiguration(configuration);
    return configuration;
}

AlteraBuildConfigurationTemplate* tst_AlteraQuartusFlow::flowDesignOnB(const QString& name)
{
    // The environments have to be stored before the design is made, so that B is known when the
    // configuration is created. Both names lead to the same installation, so only the name tells
    // them apart, not the path or the version.
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/environments"),
                                 QVariantMap{{QStringLiteral("A"), m_install}, {QStringLiteral("B"), m_install}});
    AlteraBuildConfigurationTemplate* configuration = flowDesign(name);
    if (!configuration)
        return nullptr;
    // The value alone is not enough. The custom mode marks it as the user's own choice, which
    // keeps later refreshes from putting the active environment in its place.
    configuration->setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"), QStringLiteral("B"));
    configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraEnvironmentName"))
        ->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    return configuration;
}

// build run: the project goes to <target>/cpu_top.qpf through the project
// writer, and quartus_sh --flow compile runs on it in the target folder.
void tst_AlteraQuartusFlow::compileThroughStandIn()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("cpu"));
    QVERIFY(configuration);
    // With true as second argument the run asks nothing. Any result but a failure is accepted, and
    // the checks below establish what was really done.
    const ITask::TaskResult result = configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true);
    QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration->logText().right(1500)));
    const QString target = configuration->getTargetPath();
    QVERIFY(!target.isEmpty());
    const QString project = target + QStringLiteral("/cpu_top.qpf");
    QVERIFY(QFileInfo::exists(project));
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/cpu_top.qsf")));
    // The script writes one line for each argument and one for its working directory. The exact
    // text proves that there are three arguments and no more, that the project path arrives as one
    // of them, and that the tool runs in the target folder.
    QCOMPARE(flowLog(), QStringLiteral("arg: --flow\narg: compile\narg: %1\npwd: %2\n").arg(project, target));
    BuildStepQuartusCompileFlow* step = compileStep(configuration);
    QVERIFY(step);
    const QString log = static_cast<Core::Task*>(step->stepTask())->logText();
    QVERIFY(log.contains(QStringLiteral("Info: Quartus II Full Compilation was successful")));
    QVERIFY(log.contains(QStringLiteral("Top level instance name: cpu_top")));
    QVERIFY(log.contains(QStringLiteral("Successfully created Quartus project file at: ") + project));
    // The step can be stopped only while the tool runs, so after the run it must say no again.
    // stopDuringCompile() checks the other half.
    QVERIFY(!step->stepTask()->canStop());
    // The configuration's part went into the project; the design keeps none.
    const QString assignments = QString::fromUtf8(TestSupport::readFile(target + QStringLiteral("/assignments.log")));
    QVERIFY(assignments.contains(QStringLiteral("DEVICE=EP2C5F256C6\n")));
    QVERIFY(Altera_Quartus_Manager::instance()->getAlteraDevice(m_design.get()).isEmpty());
    // A second run reuses the process task.
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    // Both runs belong to the same slot, so their lines add up in the log: one compile from each
    // gives 2.
    QCOMPARE(flowLog().count(QStringLiteral("arg: compile")), 2);
}

// A second run answered "Overwrite" at "Target Path Exists": the clean step
// that follows leaves the log the run has just begun, and the design keeps
// it.
void tst_AlteraQuartusFlow::overwrittenTargetKeepsTheRunsLog()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("twice"));
    QVERIFY(configuration);
    // The first run creates the target folder. Without it the second one would find nothing to
    // overwrite and would not ask.
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    const QString log = configuration->buildLogFilePath();
    QVERIFY2(QFileInfo::exists(log), qPrintable(log));
    // The question is the user's in the workbench: the answer comes from
    // the script there.
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // In the command line style the run would not put the question, so the style is changed for
    // the second run only.
    designs->setExecutionStyle(TervalonCore::DesignManager::GraphicalExecution);
    // The style belongs to the shared manager. The guard puts it back even when a check below
    // leaves the slot early, as the later slots count on silent runs.
    const auto back = qScopeGuard(
        [designs]() { designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution); });
    TestSupport::ScriptedAnswers answers;
    // Button 0 of this question is "Overwrite". The answer has to be queued before the run starts,
    // because startBuild() returns only when the run is over.
    answers.answerCustomButton(0);
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, false) != ITask::TaskFailed);
    QVERIFY2(answers.askedTitles().contains(QStringLiteral("Target Path Exists")),
             qPrintable(answers.askedTitles().join(QLatin1Char(','))));
    // The log lies in the folder that is being cleared and is already open for the new run when
    // the clean step comes. It must survive on disk, hold the compile's entry and still belong to
    // the design.
    QVERIFY2(QFileInfo::exists(log), qPrintable(configuration->logText().right(1500)));
    const QString text = QString::fromUtf8(TestSupport::readFile(log));
    QVERIFY2(text.contains(QLatin1String("Quartus Compile")), qPrintable(text));
    QVERIFY(m_design->hasFileAtPath(log));
}

// Builds over a target folder where the user keeps files of his own,
// my_notes.txt and mine/pins_v2.ucf: a second run answered "Overwrite" at
// "Target Path Exists", whose question names what goes, what stays and what
// "Use As Is" does, and a third, silent run. The user's files stay as they
// were and never become the design's; what the builds made is replaced: an
// output of an earlier run that this flow does not make again is gone, and
// the log holds the last run alone.
void tst_AlteraQuartusFlow::overwriteKeepsTheUsersFiles()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("notes"));
    QVERIFY(configuration);
    // This run fills the target folder and makes the design record its outputs as generated. That
    // record is what later separates the builds' files from the user's.
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    const QString target = configuration->getTargetPath();
    const QString notes = target + QStringLiteral("/my_notes.txt");
    const QString pins = target + QStringLiteral("/mine/pins_v2.ucf");
    QVERIFY(QDir().mkpath(target + QStringLiteral("/mine")));
    for (const QString& file : {notes, pins}) {
        // The QFile is local to the loop body, so each file is closed and its text written out
        // before the next one and before any build looks at it.
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write("the user's own: " + file.toUtf8());
    }
    // What an earlier run made that this flow no longer makes.
    const QString stale = target + QStringLiteral("/old_report.rpt");
    QFile report(stale);
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.close();
    QString error;
    // Makes the leftover look like an output of an earlier run: it exists on disk, the design
    // lists it, and it is marked as generated. The user's two files have none of these records.
    TervalonCore::DesignFile* made = m_design->addDesignFile(stale, QString(), &error, false, QString(), false);
    QVERIFY2(made, qPrintable(error));
    made->setIsGenerated(true);
    const QString log = configuration->buildLogFilePath();
    // Checks the starting point. If the first run had not registered its log as generated, the
    // later checks on the log would prove nothing about overwriting.
    QVERIFY(m_design->hasFileAtPath(log) && m_design->hasFileAtPath(log)->isGenerated());

    // A check that fails in here leaves only the lambda, not the slot. QtTest still records the
    // failure, so the slot is reported as failed even though it goes on.
    const auto usersFilesStay = [&]() {
        for (const QString& file : {notes, pins}) {
            QCOMPARE(TestSupport::readFile(file), "the user's own: " + file.toUtf8());
            QVERIFY2(!m_design->hasFileAtPath(file), qPrintable(file));
        }
    };
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    designs->setExecutionStyle(TervalonCore::DesignManager::GraphicalExecution);
    // Not const, because the guard is dismissed below. The third run needs the command line style
    // before the slot ends, so the style is put back by hand there, and the guard covers only an
    // early exit.
    auto back = qScopeGuard(
        [designs]() { designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution); });
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0); // "Overwrite"
        QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, false) != ITask::TaskFailed);
        // Comparing the whole list shows that the run asked this one question and no other.
        QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Target Path Exists")));
        // The records are read inside this block, as the scripted answers exist only here. The
        // question object is copied out first.
        const Core::Question asked = answers.records().first().question;
        // What the first run wrote (its project, settings, creation script, the
        // compile's output and log) goes with the stale report.
        for (const char* said : {"Overwrite deletes the 7 files here that builds of this design wrote",
                                 "It keeps the 2 other files, which no build of this design is known to have written",
                                 "Use As Is builds in the folder as it is and deletes nothing."})
            QVERIFY2(asked.informativeText.contains(QLatin1String(said)), qPrintable(asked.informativeText));
        // The text before the heading names what is deleted and the text after it what stays. A
        // size of 2 means that the heading occurs exactly once, so first() and last() are those
        // two parts.
        const QStringList sections = asked.detailedText.split(QStringLiteral("Kept:"));
        QCOMPARE(sections.size(), 2);
        for (const QString& going : {stale, log})
            QVERIFY2(sections.first().contains(going), qPrintable(asked.detailedText));
        for (const QString& staying : {notes, pins})
            QVERIFY2(sections.last().contains(staying), qPrintable(asked.detailedText));
    }
    back.dismiss();
    designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    usersFilesStay();
    // The stale report must be gone from the disk and from the design. A file deleted but still
    // listed would leave the design with an entry that leads nowhere.
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(!m_design->hasFileAtPath(stale));
    QVERIFY(m_design->hasFileAtPath(log) && m_design->hasFileAtPath(log)->isGenerated());
    // Each run writes "Executed " once, so a count of 1 after two runs shows that the log was
    // started anew and not added to.
    QCOMPARE(TestSupport::readFile(log).count("Executed "), 1);
    QVERIFY2(configuration->logText().contains(QStringLiteral("Overwrite kept in the target path")),
             qPrintable(configuration->logText().right(3000)));

    // The silent run overwrites without asking. The same rules must hold for it: the user's files
    // stay, and the log again holds a single run.
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    usersFilesStay();
    QCOMPARE(TestSupport::readFile(log).count("Executed "), 1);
    QVERIFY(m_design->hasFileAtPath(log));
}

void tst_AlteraQuartusFlow::nodeMappings_data()
{
    QTest::addColumn<QString>("explicitName");
    // The expected patterns are written in sorted order because the test sorts the keys it finds.
    // "*.pin" comes first, as a dot sorts before letters, and "*core0*" comes before "*cpu_top*".
    QTest::addColumn<QStringList>("patterns");
    // Without an explicit name the mapping uses the top level's own name, cpu_top. With one, the
    // explicit name gets a pattern of its own beside it.
    QTest::newRow("no explicit top level") << QString()
                                           << QStringList{"*.pin", "*cpu_top*.ngc", "*mapped*.ngc"};
    QTest::newRow("explicit top level") << QStringLiteral("core0")
                                        << QStringList{"*.pin", "*core0*.ngc", "*cpu_top*.ngc", "*mapped*.ngc"};
}

// Netlists and pin reports of the compile go to the "Altera" node.
void tst_AlteraQuartusFlow::nodeMappings()
{
    QFETCH(QString, explicitName);
    QFETCH(QStringList, patterns);
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("mapped"));
    QVERIFY(configuration);
    if (!explicitName.isEmpty())
        FirmwareBase::FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(m_design.get(), explicitName);
    // The patterns are put on the configuration by the run itself, so they can be read only
    // afterwards.
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    const QVariantMap nodes = customNodes(configuration);
    QStringList keys = nodes.keys();
    keys.sort();
    // The whole list is compared, so a pattern too many fails as well as one that is missing.
    QCOMPARE(keys, patterns);
    for (const QVariant& node : nodes)
        QCOMPARE(node.toString(), QStringLiteral("Altera"));
    // The project is named after the explicit instance name when there is one: core0.qpf instead
    // of cpu_top.qpf.
    const QString project = explicitName.isEmpty() ? QStringLiteral("cpu_top.qpf") : explicitName + ".qpf";
    QVERIFY(QFileInfo::exists(configuration->getTargetPath() + QLatin1Char('/') + project));
    const auto inputs = configuration->findConfigurationStepProperty(QStringLiteral("inputFiles"));
    // A configuration need not have a step with input files, and then there is nothing to check.
    // The patterns are looked up as literal entries of the list and are not matched against files.
    if (!inputs.isEmpty()) {
        const QStringList files = inputs.firstKey()->fileList();
        for (const char* pattern : {"*.qpf", "*.qsf", "*create_project*.tcl"})
            QVERIFY2(files.contains(QLatin1String(pattern)), qPrintable(files.join(',')));
    }
}

void tst_AlteraQuartusFlow::failingExitFailsTheRun_data()
{
    // Kept as bytes because the value goes straight into qputenv(), and is turned into text only
    // for the expected message.
    QTest::addColumn<QByteArray>("exitCode");
    QTest::newRow("exit 2") << QByteArray("2");
    QTest::newRow("exit 1") << QByteArray("1");
}

// Only exit 0 completes the step: any other code fails it, with the code in
// the message, and the configuration's run fails.
void tst_AlteraQuartusFlow::failingExitFailsTheRun()
{
    QFETCH(QByteArray, exitCode);
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("failing"));
    QVERIFY(configuration);
    // Affects the compile call alone. The project is still written, so the failure comes from the
    // step's own check of the exit code.
    qputenv("QUARTUS_STANDIN_EXIT", exitCode);
    QCOMPARE(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true), ITask::TaskFailed);
    BuildStepQuartusCompileFlow* step = compileStep(configuration);
    // The step's task and the configuration's run are checked separately: the step must fail by
    // itself, and its failure must also reach the result of startBuild().
    QCOMPARE(step->stepTask()->result(), ITask::TaskFailed);
    const QString log = static_cast<Core::Task*>(step->stepTask())->logText();
    QVERIFY2(log.contains(QStringLiteral("quartus_sh exited with code %1").arg(QString::fromLatin1(exitCode))),
             qPrintable(log));
}

void tst_AlteraQuartusFlow::compileWhoseShellCannotStart_data()
{
    // What becomes of quartus_sh once it has made the project.
    QTest::addColumn<QByteArray>("gone");
    QTest::addColumn<QString>("why");
    // Each command acts on "$0", the running script itself. The first leaves no file at all, the
    // second leaves one that cannot be executed, and the step must give a different reason for
    // each.
    QTest::newRow("removed") << QByteArray("rm -f \"$0\"") << QStringLiteral("There is no such file.");
    QTest::newRow("no longer executable") << QByteArray("chmod a-x \"$0\"")
                                          << QStringLiteral("The file is not executable.");
}

// The installation's quartus_sh goes away while the build runs, after it
// made the project: the compile step that cannot start it says why.
void tst_AlteraQuartusFlow::compileWhoseShellCannotStart()
{
    QFETCH(QByteArray, gone);
    QFETCH(QString, why);
    // The counter has not been raised for this row's design yet, but flowDesign() raises it in
    // each row, so the rows get separate folders and the second does not meet the first one's
    // damaged script.
    const QString install = m_work.filePath(QStringLiteral("vanishing%1").arg(m_designs));
    const QString program = install + QStringLiteral("/bin/quartus_sh");
    const QByteArray stand_in = "'" + m_install.toUtf8() + "/bin/quartus_sh'";
    // The wrapper passes its calls on to the shared script. Only the call that creates the project
    // is handled apart: it runs the real script, saves the exit status, disables the wrapper and
    // then returns the saved status. Without the saving, the status of rm or chmod would be
    // reported instead. The path is made relative because writeFile() works from the folder's
    // root.
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(program),
                     "#!/bin/sh\ncase \"$1 $2\" in\n\"-t \"*create_project.tcl)\n  " + stand_in
                         + " \"$@\"; status=$?; " + gone + "; exit $status ;;\nesac\nexec " + stand_in + " \"$@\"\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Set before the design is made, so that the new configuration binds to this installation and
    // not to the shared one.
    qputenv("QUARTUS_ROOTDIR", install.toUtf8());
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("vanishing"));
    QVERIFY(configuration);
    QCOMPARE(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true), ITask::TaskFailed);
    const QString log = static_cast<Core::Task*>(compileStep(configuration)->stepTask())->logText();
    // The project message shows that the first call went through. The failure is therefore that of
    // the second start, not of an installation that was broken from the beginning.
    QVERIFY2(log.contains(QStringLiteral("Successfully created Quartus project file at: ")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Failed to launch quartus_sh in the specified Quartus environment, expected "
                                         "at: %1. %2")
                              .arg(program, why)),
             qPrintable(log));
    // The log read here is that of the shared installation, where the wrapper would have sent the
    // compile. It is empty, so no compile was started.
    QVERIFY(flowLog().isEmpty());
}

// A stop while the tool runs ends the tool at once and marks the step
// terminated; the wait idles meanwhile.
void tst_AlteraQuartusFlow::stopDuringCompile()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("stopped"));
    QVERIFY(configuration);
    BuildStepQuartusCompileFlow* step = compileStep(configuration);
    // Keeps the tool running well past the stop, so that an early end can only come from the stop.
    qputenv("QUARTUS_STANDIN_SLEEP", "5");
    auto* task = static_cast<Core::Task*>(step->stepTask());
    bool could_stop = false;
    // The moment of the stop, from the build's start.
    QElapsedTimer timer;
    // -1 means that no stop took place. The check below rejects it, as the time computed from it
    // would be meaningless.
    qint64 stoppedAt = -1;
    // startBuild() does not return until the run is over, so the stop must come from inside it.
    // The tool's first message tells that the process is up, and the timer then fires while the
    // build waits, which works only if that wait handles events. The lambdas may refer to the
    // locals because this function is still on the stack.
    connect(task, &Core::Task::newMessageLogged, this, [&](const QString& message) {
        if (!message.startsWith(QLatin1String("Info: Running Quartus II Shell")))
            return;
        // Recorded here and checked after the run, since a failing check inside the lambda would
        // only leave the lambda.
        could_stop = task->canStop();
        QTimer::singleShot(100, task, [&] {
            stoppedAt = timer.elapsed();
            task->stop();
        });
    });
    // Started before the build because the stop handler reads it. Both times are measured from
    // this point.
    timer.start();
    QCOMPARE(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true), ITask::TaskFailed);
    // At once: the tool, asked to end, ends (or is killed once the stop's
    // grace has passed), and the build unwinds in no longer than twice its
    // start took until the stop here and now.
    const qint64 took = timer.elapsed() - stoppedAt;
    // The limit grows with the speed of the machine. If the stop came 400 ms after the start, the
    // build has the tool's grace time plus 800 ms to end.
    QVERIFY2(stoppedAt >= 0 && took < Core::CorvexaProcess::DefaultStopTimeoutMs + 2 * stoppedAt,
             qPrintable(QStringLiteral("ended %1 ms after the stop, which came %2 ms after the start")
                            .arg(took)
                            .arg(stoppedAt)));
    QVERIFY(could_stop);
    QVERIFY(step->buildTerminated());
    QCOMPARE(task->result(), ITask::TaskFailed);
    QVERIFY(task->logText().contains(QStringLiteral("Quartus compilation stopped by the user")));
    QVERIFY(!task->canStop());
    // The tool writes this line itself when it is told to end, possibly a little after the build
    // has returned, so the check waits for it. The count that follows shows that it was told once.
    QTRY_VERIFY(flowLog().contains(QStringLiteral("stopped\n")));
    QCOMPARE(flowLog().count(QStringLiteral("stopped\n")), 1);
}

void tst_AlteraQuartusFlow::noTopLevelFailsAtOnce()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("headless"));
    QVERIFY(configuration);
    // Clears the mark on all files and not just on cpu_top.vhd, and the check after it makes sure
    // that the design does not find a top level in some other way.
    for (TervalonCore::DesignFile* file : m_design->designFiles())
        m_design->setIsTopLevelFile(file, false);
    QVERIFY(!m_design->findDesignTopLevel());
    // Remembered to show that the step fails before it changes anything: no tool call, no node
    // mapping, no part on the design and the same active environment.
    const QString active = Altera_Quartus_Manager::instance()->activeEnvironmentName();
    QCOMPARE(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true), ITask::TaskFailed);
    const QString log = static_cast<Core::Task*>(compileStep(configuration)->stepTask())->logText();
    QVERIFY(log.contains(QStringLiteral("Failed to find the top level design file in design. Specify the top level "
                                        "and try again.")));
    QVERIFY(flowLog().isEmpty());
    QVERIFY(customNodes(configuration).isEmpty());
    QVERIFY(Altera_Quartus_Manager::instance()->getAlteraArchitecture(m_design.get()).isEmpty());
    QCOMPARE(Altera_Quartus_Manager::instance()->activeEnvironmentName(), active);
}

// The design's part and the active environment hold the configuration's
// values only while the project is written; a failed write puts both back.
void tst_AlteraQuartusFlow::failedProjectWriteRestores()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("restored"));
    QVERIFY(configuration);
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    // The design's part differs from the configuration's in both family and device. If the run's
    // temporary values were left behind, both comparisons at the end would show it.
    manager->addTargetDeviceToDesign(m_design.get(), QStringLiteral("Stratix"), QStringLiteral("EP1S10"));
    configuration->setPropertyValueString(QStringLiteral("targetAlteraArchitecture"), QStringLiteral("Cyclone II"));
    // The custom mode keeps the configuration on its own family and device. Otherwise it would
    // follow the design's part, and there would be nothing to restore.
    configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraArchitecture"))
        ->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    configuration->setPropertyValueString(QStringLiteral("targetAlteraDevice"), QStringLiteral("EP2C8F256C6"));
    configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraDevice"))
        ->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    const QString active = manager->activeEnvironmentName();
    // Set after the configuration is complete, so that only the run meets the failing script.
    qputenv("QUARTUS_STANDIN_FAIL", "1");
    QCOMPARE(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true), ITask::TaskFailed);
    const QString log = static_cast<Core::Task*>(compileStep(configuration)->stepTask())->logText();
    QVERIFY2(log.contains(QStringLiteral("Failed to parse design to .qpf file at: ")), qPrintable(log));
    QCOMPARE(manager->getAlteraArchitecture(m_design.get()), QStringLiteral("Stratix"));
    QCOMPARE(manager->getAlteraDevice(m_design.get()), QStringLiteral("EP1S10"));
    QCOMPARE(manager->activeEnvironmentName(), active);
    // The compile must not start on a project that was not written.
    QVERIFY(flowLog().isEmpty());
}

void tst_AlteraQuartusFlow::storedEnvironmentKept_data()
{
    // An invalid variant stands for "no such key". The second column names the variable that makes
    // the run fail, and is empty when the run should succeed.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("failure");
    QTest::newRow("none stored, run succeeds") << QVariant() << QByteArray();
    QTest::newRow("stale, run succeeds") << QVariant(QStringLiteral("Gone")) << QByteArray();
    QTest::newRow("stale, project write fails") << QVariant(QStringLiteral("Gone")) << QByteArray("QUARTUS_STANDIN_FAIL");
    QTest::newRow("another, compile fails") << QVariant(QStringLiteral("A")) << QByteArray("QUARTUS_STANDIN_EXIT");
}

// The run makes the configuration's environment active while it writes the
// project; whatever was stored before (nothing, a name that is gone, another
// environment) is stored again afterwards, whichever way the run ends.
void tst_AlteraQuartusFlow::storedEnvironmentKept()
{
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, failure);
    const QString key = QStringLiteral("Plugins/Altera Quartus Integration/active_environment");
    AlteraBuildConfigurationTemplate* configuration = flowDesignOnB(QStringLiteral("kept"));
    QVERIFY(configuration);
    // Stored last before the run, so that the run finds this value whatever the setup did with the
    // key.
    QuartusTest::setLocalSetting(key, stored);
    // The exit variable takes the code to return, here 2, while the other one is a switch that is
    // turned on with 1.
    if (!failure.isEmpty())
        qputenv(failure.constData(), failure == "QUARTUS_STANDIN_EXIT" ? "2" : "1");
    const ITask::TaskResult result = configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true);
    // Compares two truths: the run must fail exactly in the rows that ask for a failure. Otherwise
    // a row could pass without testing the path it is named after.
    QCOMPARE(result == ITask::TaskFailed, !failure.isEmpty());
    const QString log = static_cast<Core::Task*>(compileStep(configuration)->stepTask())->logText();
    // Shows that the run really used B while another name, or none, was stored. Without this the
    // final comparison would also hold for a run that left the setting alone.
    QVERIFY2(log.contains(QStringLiteral("Quartus environment: \"B\"")), qPrintable(log.right(1500)));
    // Read through a new QSettings. For the row without a stored value the key must be absent
    // again, which compares equal to the invalid variant.
    QCOMPARE(QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat).value(key),
             stored);
}

// "Build Design" shows the configuration in the run window and refreshes
// it; neither that nor the user's Refresh writes a setting, so a stored
// active environment that is gone stays as it was. Only the user's choice
// of an environment in the panel makes that one active.
void tst_AlteraQuartusFlow::runWindowLeavesTheStoredEnvironment()
{
    const QString key = QStringLiteral("Plugins/Altera Quartus Integration/active_environment");
    // Reads the file anew on each call, so every comparison sees the setting as it is at that
    // point.
    const auto stored = [&key] {
        return QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
            .value(key)
            .toString();
    };
    AlteraBuildConfigurationTemplate* configuration = flowDesignOnB(QStringLiteral("shown"));
    QVERIFY(configuration);
    // A name that no configured environment has. Code that tidied the setting to a valid name
    // would be caught by the comparisons below.
    QuartusTest::setLocalSetting(key, QStringLiteral("Gone"));

    // A local, so the window is destroyed when the slot returns, before cleanup() deletes the
    // design it shows.
    BuildBase::BuildManagementWidget window(BuildBase::BuildManagementWidget::DesignRunMode);
    window.setDesign(m_design.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BuildBase::BuildConfigurationWidget* editor = window.currentEditor();
    QVERIFY(editor && editor->isVisible());
    auto* environments = editor->findChild<QComboBox*>(QStringLiteral("cmbEnvironment"));
    QVERIFY(environments && environments->isVisible());
    // The panel shows the configuration's own environment, not the stored active one.
    QCOMPARE(environments->currentText(), QStringLiteral("B"));
    QCOMPARE(stored(), QStringLiteral("Gone"));
    QTest::mouseClick(editor->findChild<QToolButton*>(QStringLiteral("btnRefresh")), Qt::LeftButton);
    QCOMPARE(stored(), QStringLiteral("Gone"));
    auto* panel = editor->findChild<Plugins::AlteraBuildConfigurationGeneralWidget*>();
    auto* heading = panel->findChild<Marrowkit::DetailsWidget*>();
    QCOMPARE(heading->summaryText(), QStringLiteral("<b>Target Device: </b>Cyclone II EP2C5F256C6"));

    // A run makes its environment active while it writes the project and
    // then puts the stored name back; the panel keeps showing the
    // configuration's environment and part all along.
    QVERIFY(configuration->startBuild(TervalonCore::BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    QVERIFY2(configuration->logText().contains(QStringLiteral("Quartus environment: \"B\" at \"%1\"").arg(m_install)),
             qPrintable(configuration->logText().left(600)));
    // The same name as before the run. The log line checked above proves that B was in use in
    // between, so this is a value put back and not one left alone.
    QCOMPARE(stored(), QStringLiteral("Gone"));
    QCOMPARE(environments->currentText(), QStringLiteral("B"));
    // Asks the selection widget as well as the combo box, as the run's change of the active
    // environment could have moved either of them.
    QCOMPARE(panel->deviceSelectionWidget()->currentEnvironment(), QStringLiteral("B"));
    QCOMPARE(heading->summaryText(), QStringLiteral("<b>Target Device: </b>Cyclone II EP2C5F256C6"));

    environments->setFocus();
    // The environments are listed by name, so one step up from B is A. A key press counts as the
    // user's choice: QComboBox emits activated() for it, but not for setCurrentIndex(). That
    // choice must reach both the configuration and the stored setting.
    QTest::keyClick(environments, Qt::Key_Up);
    QCOMPARE(environments->currentText(), QStringLiteral("A"));
    QCOMPARE(configuration->getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName")),
             QStringLiteral("A"));
    QCOMPARE(stored(), QStringLiteral("A"));
}

// A design read from its file and shown in the run window, its part panel
// unfolded and refreshed, is no more modified than it was saved: the
// refresh's own bookkeeping and the flow following the design's part are
// no edit of the user's.
void tst_AlteraQuartusFlow::runWindowLeavesAnOpenedDesignUnmodified()
{
    QVERIFY(flowDesign(QStringLiteral("opened")));
    QString error;
    QVERIFY2(m_design->saveDesign(&error), qPrintable(error));
    const QString file = m_design->designFilePath();
    // Drops the design that was just saved, so that the next step really reads it from the file
    // and starts from an unmodified state.
    m_design.reset();
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // This design is not put in m_design, so cleanup() does not touch it and the slot has to close
    // it through the manager at the end.
    TervalonCore::Interfaces::IDesign* design = designs->addDesignFromFile(file);
    QVERIFY2(design, qPrintable(designs->lastParseError()));
    QVERIFY(!design->isModified());
    // A part given to the design and saved since the flow last followed it.
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(
        design, QStringLiteral("Cyclone II"), QStringLiteral("EP2C8F256C6"), QString());
    // The design now has the device EP2C8F256C6, while the saved configuration still holds the
    // default EP2C5F256C6. The refresh below must change the configuration's values without
    // marking the design as modified.
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    // The bytes as saved, compared at the end to show that neither showing nor closing the design
    // wrote to the file.
    const QByteArray saved = TestSupport::readFile(file);

    auto* window = new BuildBase::BuildManagementWidget(BuildBase::BuildManagementWidget::DesignRunMode);
    // The window deletes itself when it is closed, so it must be on the heap and must not be used
    // after the click on Close.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setDesign(design);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    BuildBase::BuildConfigurationWidget* editor = window->currentEditor();
    QVERIFY(editor && editor->isVisible());
    auto* heading = editor->findChild<Plugins::AlteraBuildConfigurationGeneralWidget*>()
                        ->findChild<Marrowkit::DetailsWidget*>();
    // The first tool button inside the details widget unfolds the panel.
    QTest::mouseClick(heading->findChild<QToolButton*>(), Qt::LeftButton);
    QTest::mouseClick(editor->findChild<QToolButton*>(QStringLiteral("btnRefresh")), Qt::LeftButton);
    // The new device in the summary proves that the configuration followed the design. Only then
    // does the check for an unmodified design mean anything.
    QCOMPARE(heading->summaryText(), QStringLiteral("<b>Target Device: </b>Cyclone II EP2C8F256C6"));
    QVERIFY(!design->isModified());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    // Deletion on close is deferred, and no event loop runs here to carry it out. Sending the
    // pending events destroys the window now, so the next check also covers what its destruction
    // does to the design.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!design->isModified());
    QVERIFY(designs->closeOpenDesign(design->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(TestSupport::readFile(file), saved);
}

void tst_AlteraQuartusFlow::defaultStateAndFactory()
{
    AlteraBuildConfigurationTemplate configuration;
    configuration.restoreDefaultState();
    // The second call must replace the steps and not add to them: the count stays at 3 and does
    // not become 6.
    configuration.restoreDefaultState();
    QCOMPARE(configuration.stepCount(), 3);
    // The argument is a step type: 1 is preparation, 2 the build and 4 finalization. Each has
    // exactly one step here.
    QCOMPARE(configuration.steps(1).size(), 1);
    QVERIFY(qobject_cast<TervalonCore::BuildStepCleanDesign*>(configuration.steps(1).first()));
    QCOMPARE(configuration.steps(2).size(), 1);
    QVERIFY(qobject_cast<BuildStepQuartusCompileFlow*>(configuration.steps(2).first()));
    QCOMPARE(configuration.steps(4).size(), 1);
    QVERIFY(qobject_cast<TervalonCore::BuildStepProcessGeneratedFiles*>(configuration.steps(4).first()));
    QCOMPARE(configuration.runState(), TervalonCore::BuildConfiguration::StateNeverRun);
    QCOMPARE(configuration.configurationName(), QStringLiteral("Altera Quartus Flow"));
    QCOMPARE(configuration.configurationID(), QStringLiteral("Altera Quartus Flow"));

    std::unique_ptr<QObject> made(AlteraBuildConfigurationTemplate::factory.createInstance());
    auto* from_factory = qobject_cast<AlteraBuildConfigurationTemplate*>(made.get());
    QVERIFY(from_factory);
    // The factory gives a bare configuration for loading from a file, so its steps come from
    // there. The provider's buildConfiguration() differs and returns it with the three default
    // steps.
    QCOMPARE(from_factory->stepCount(), 0);
    for (const char* name : kMacros) {
        const BuildStepProperty* property = from_factory->findConfigurationWideProperty(QLatin1String(name));
        QVERIFY2(property && property->isMacro(), name);
    }
    // An empty version is the active environment's; its name the first environment that has it.
    QCOMPARE(from_factory->getPropertyValueString(QStringLiteral("targetAlteraEnvironmentVersion")),
             QStringLiteral("9.1"));
    QCOMPARE(from_factory->getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName")),
             QStringLiteral("Quartus In Path"));
    QCOMPARE(from_factory->getPropertyValueString(QStringLiteral("targetAlteraEnvironmentPath")), m_install);
    // One general settings widget at a time.
    QWidget* widget = from_factory->generalSettingsWidget();
    QVERIFY(widget);
    // While a widget exists, a further call returns the same one.
    QCOMPARE(from_factory->generalSettingsWidget(), widget);
    // The caller may delete the widget. The configuration has to notice that, or the next call
    // would return a dangling pointer instead of a new widget.
    delete widget;
    QVERIFY(from_factory->generalSettingsWidget());
    QVERIFY(from_factory->generalSettingsWidget() != nullptr);
}

void tst_AlteraQuartusFlow::refreshMessages()
{
    // Builds the expected text for a macro without a value, for example "Macro
    // %{targetAlteraDevice} does not have a value set yet."
    const auto warning = [](const char* name) {
        return QStringLiteral("Macro %{") + QLatin1String(name) + QStringLiteral("} does not have a value set yet.");
    };
    {
        // No design: the top-level type, family and device are all wrong.
        AlteraBuildConfigurationTemplate configuration;
        configuration.restoreDefaultState();
        QSignalSpy messages(&configuration, &TervalonCore::BuildConfiguration::messagesChanged);
        QSignalSpy completed(&configuration, &TervalonCore::BuildConfiguration::notifyRefreshCompleted);
        // With false as last argument the refresh only returns its messages. Neither signal may be
        // sent, which the two spies confirm.
        const TervalonCore::RefreshMessages found = configuration.refresh(TervalonCore::RefreshMessages(), true, false);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(completed.count(), 0);
        // The result maps a text to its severities. Comparing with a list of one error checks both
        // the severity and that the message is not repeated.
        for (const char* error : {"Altera Quartus does not support your design's top level type",
                                  "Invalid device family detected", "Invalid device detected"})
            QCOMPARE(found.values(QLatin1String(error)), QList<int>{Logging::Logger::Error});
        for (const char* name : {"topLevelInstanceName", "targetAlteraArchitecture", "targetAlteraDevice"})
            QCOMPARE(found.values(warning(name)), QList<int>{Logging::Logger::Warning});
        QVERIFY(!found.contains(QStringLiteral("Invalid QUARTUS environment detected")));
        const auto unassigned = configuration.findConfigurationStepProperty(QStringLiteral("customUnassignedNode"));
        QVERIFY(!unassigned.isEmpty());
        // The property may exist on several steps, and each of them must carry the value.
        for (BuildStepProperty* property : unassigned.keys())
            QCOMPARE(property->valueString(), QStringLiteral("Altera"));
        // A version no environment has is reported once.
        configuration.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentVersion"), QStringLiteral("7.2"));
        // A new spy starts from zero. The plain refresh() does announce its end, once, unlike the
        // call above.
        QSignalSpy notified(&configuration, &TervalonCore::BuildConfiguration::notifyRefreshCompleted);
        const TervalonCore::RefreshMessages again = configuration.refresh();
        // The wrong version is visible to more than one check, but the user should see a single
        // message, so the number of entries is tested and not just their presence.
        QCOMPARE(again.values(QStringLiteral("Invalid QUARTUS environment version detected")).size(), 1);
        QCOMPARE(notified.count(), 1);
    }
    // A design without a part takes the default part; an HDL top level is fine, an NGC one is not.
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("messages"));
    QVERIFY(configuration);
    TervalonCore::RefreshMessages found = configuration->refresh();
    QVERIFY(!found.contains(QStringLiteral("Altera Quartus does not support your design's top level type")));
    QVERIFY(!found.contains(QStringLiteral("Invalid device family detected")));
    // These values were not set by the slot. The refresh filled them in because neither the
    // configuration nor the design had a part.
    QCOMPARE(configuration->getPropertyValueString(QStringLiteral("targetAlteraArchitecture")),
             QStringLiteral("Cyclone II"));
    QCOMPARE(configuration->getPropertyValueString(QStringLiteral("targetAlteraDevice")), QStringLiteral("EP2C5F256C6"));
    QCOMPARE(configuration->getPropertyValueString(QStringLiteral("topLevelInstanceName")), QStringLiteral("cpu_top"));
    // Steps see the value through the macro expander, so the expansion has to agree with the
    // property.
    QCOMPARE(configuration->macroExpanderObject()->expandMacrosInExpression(QStringLiteral("%{targetAlteraDevice}")),
             QStringLiteral("EP2C5F256C6"));
    // The netlist is kept outside the design's own folder and is added to the design as one more
    // file.
    m_work.writeFile(QStringLiteral("netlist/top.ngc"), "ngc");
    TervalonCore::DesignFile* ngc =
        m_design->addDesignFile(m_work.filePath(QStringLiteral("netlist/top.ngc")), QString(), nullptr, false);
    QVERIFY(ngc);
    QVERIFY(m_design->setIsTopLevelFile(ngc, true));
    found = configuration->refresh();
    QVERIFY(found.contains(QStringLiteral("Altera Quartus does not support your design's top level type")));
}

// A part chosen in the general settings widget sticks when it is neither
// the design's nor the default one.
void tst_AlteraQuartusFlow::partModes()
{
    AlteraBuildConfigurationTemplate* configuration = flowDesign(QStringLiteral("modes"));
    QVERIFY(configuration);
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    // The design gets the same part that is also the default, so choosing it in the widget says
    // nothing new in either respect.
    manager->addTargetDeviceToDesign(m_design.get(), QStringLiteral("Cyclone II"), QStringLiteral("EP2C5F256C6"));
    // Brings the design's part into the configuration before the widget is created from it.
    configuration->refresh();
    auto* widget = qobject_cast<Plugins::AlteraBuildConfigurationGeneralWidget*>(configuration->generalSettingsWidget());
    QVERIFY(widget);
    BuildStepProperty* family = configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraArchitecture"));
    BuildStepProperty* device = configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraDevice"));
    // The design's own part changes no mode.
    QVERIFY(widget->deviceSelectionWidget()->setCurrentPart(QStringLiteral("cyclone ii"), QStringLiteral("ep2c5f256c6")));
    QCOMPARE(device->valueString(), QStringLiteral("EP2C5F256C6"));
    QVERIFY(family->macroMode() != BuildStepProperty::MacroExpandedCustom);
    QVERIFY(device->macroMode() != BuildStepProperty::MacroExpandedCustom);
    // Another device is the user's choice.
    QVERIFY(widget->deviceSelectionWidget()->setCurrentPart(QStringLiteral("Cyclone II"), QStringLiteral("EP2C8F256C6")));
    QCOMPARE(device->valueString(), QStringLiteral("EP2C8F256C6"));
    QCOMPARE(device->macroMode(), BuildStepProperty::MacroExpandedCustom);
    // Only the device differs from the design's part, so only the device becomes a custom choice.
    // The family still follows the design.
    QVERIFY(family->macroMode() != BuildStepProperty::MacroExpandedCustom);
    // The design still names EP2C5F256C6. A refresh would bring that back if the custom mode did
    // not protect the choice.
    configuration->refresh();
    QCOMPARE(device->valueString(), QStringLiteral("EP2C8F256C6"));
    // Going back to the default device leaves the choice as it was made.
    QVERIFY(widget->deviceSelectionWidget()->setCurrentPart(QStringLiteral("Cyclone II"), QStringLiteral("EP2C5F256C6")));
    // The mode is not taken back when the value happens to be the default again, since the user
    // has picked this one too.
    QCOMPARE(device->macroMode(), BuildStepProperty::MacroExpandedCustom);
}

void tst_AlteraQuartusFlow::aboutToRunFallsBack()
{
    AlteraBuildConfigurationTemplate configuration;
    // Neither the name nor the path belongs to a configured environment, so the configuration
    // cannot run as it is and has to fall back.
    configuration.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"),
                                         QStringLiteral("Unknown Environment"));
    configuration.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentPath"), QStringLiteral("/nowhere"));
    // aboutToRun() is called directly and not through startBuild(), so the slot has to begin and
    // complete the task around it itself.
    configuration.startTask();
    QVERIFY(configuration.aboutToRun());
    // The fallback is written into the configuration. Name, path and version must all change
    // together, or they would describe different installations.
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName")),
             QStringLiteral("Quartus In Path"));
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentPath")), m_install);
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentVersion")),
             QStringLiteral("9.1"));
    const QString log = configuration.logText();
    QVERIFY(log.contains(QStringLiteral("This configuration won't run with its environment set to Unknown "
                                        "Environment. Changing the environment to be the active environment on this "
                                        "system, called Quartus In Path.")));
    const qsizetype environment = log.indexOf(QStringLiteral("Quartus environment: \"Quartus In Path\" at \"%1\"")
                                                  .arg(m_install));
    QVERIFY(environment >= 0);
    // The search begins at the environment line and gives -1 when nothing is found, so this one
    // comparison checks that the part line exists and that it comes later.
    QVERIFY(log.indexOf(QStringLiteral("Target Altera part: "), environment) > environment);
    configuration.completeTask(ITask::TaskSuccessful);

    // Without any environment there is nothing to run in.
    qunsetenv("QUARTUS_ROOTDIR");
    // With the variable gone and no environments in the settings, there is none to fall back to.
    // aboutToRun() must then return false, which keeps the run from starting.
    configuration.startTask();
    QVERIFY(!configuration.aboutToRun());
    QVERIFY(configuration.logText().contains(QStringLiteral("No Altera Quartus environments have been defined.")));
    configuration.completeTask(ITask::TaskFailed);
}

void tst_AlteraQuartusFlow::importRebinds_data()
{
    // The first column tells whether an environment exists when the file is loaded. An empty info
    // text marks the row in which the configuration is rebound.
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("infoText");
    QTest::newRow("local environment of the version") << true << "9.1" << QString();
    QTest::newRow("unknown version") << true << "Unknown Version"
                                     << "Build configuration \"Altera Quartus Flow\" was saved for an unknown version "
                                        "of Altera Quartus.";
    QTest::newRow("version not here") << true << "13.0"
                                      << "Build configuration \"Altera Quartus Flow\" was saved for Altera Quartus "
                                         "v13.0. This version of Quartus is not configured in your environment.";
    QTest::newRow("unknown version, no environments")
        << false << "Unknown Version"
        << "Build configuration \"Altera Quartus Flow\" was saved for an unknown version of Altera Quartus.  You don't "
           "have any Quartus environments configured in your environment.";
    QTest::newRow("no environments") << false << "13.0"
                                     << "Build configuration \"Altera Quartus Flow\" was saved for Altera Quartus "
                                        "v13.0. You don't have any Quartus environments configured in your "
                                        "environment.";
}

// A loaded configuration binds to the local environment of the Quartus
// version it was saved with, or explains on its info bar why it cannot.
void tst_AlteraQuartusFlow::importRebinds()
{
    QFETCH(bool, configured);
    QFETCH(QString, version);
    QFETCH(QString, infoText);
    // All rows write to the same path, each replacing the file of the row before.
    const QString file = m_work.filePath(QStringLiteral("saved/rebind.tvb.xml"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        AlteraBuildConfigurationTemplate saved;
        saved.restoreDefaultState();
        // Neither the name nor the path exists in this session, so only the saved version can lead
        // to a local environment.
        saved.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"), QStringLiteral("Lab Quartus"));
        saved.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentPath"), QStringLiteral("/opt/lab"));
        saved.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentVersion"), version);
        QString error;
        QVERIFY2(!Core::Interfaces::IExportable::isFailure(saved.saveToFile(file, &error)), qPrintable(error));
    }
    // Taken away after saving and before loading, so that only the load sees a system without
    // Quartus.
    if (!configured)
        qunsetenv("QUARTUS_ROOTDIR");
    AlteraBuildConfigurationTemplate loaded;
    QString error;
    QVERIFY2(!Core::Interfaces::IExportable::isFailure(loaded.loadFromFile(file, &error)), qPrintable(error));
    QStringList texts;
    for (const Marrowkit::InfoBarEntry& entry : loaded.infoBarEntries())
        texts << entry.text();
    // The load leaves this mark on the object when it gives the configuration other values than
    // the file holds. It must be set exactly when the environment was rebound.
    const bool changed =
        Core::ObjectManager::getSharedProperty(&loaded, QStringLiteral("Changed On Load")).value().toBool();
    if (infoText.isEmpty()) {
        QVERIFY(texts.isEmpty());
        QCOMPARE(loaded.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName")),
                 QStringLiteral("Quartus In Path"));
        QCOMPARE(loaded.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentPath")), m_install);
        QVERIFY(changed);
    } else {
        // When no environment fits, the one message explains why and the saved name is kept, so
        // nothing the user stored is lost.
        QCOMPARE(texts, QStringList{infoText});
        QCOMPARE(loaded.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName")),
                 QStringLiteral("Lab Quartus"));
        QVERIFY(!changed);
    }
    // With the check off nothing is rebound.
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    AlteraBuildConfigurationTemplate unchecked;
    // Must be set before the file is loaded, because the rebinding is part of the load. The
    // variable is back by now, so in the 9.1 row a matching environment exists, and only this
    // switch keeps "Lab Quartus" in place.
    unchecked.setCheckVendorToolVersionOnImport(false);
    QVERIFY(!Core::Interfaces::IExportable::isFailure(unchecked.loadFromFile(file, &error)));
    QVERIFY(unchecked.infoBarEntries().isEmpty());
    QCOMPARE(unchecked.getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName")),
             QStringLiteral("Lab Quartus"));
}

// A configuration saved and loaded again has its steps and its part.
void tst_AlteraQuartusFlow::savedAndLoaded()
{
    const QString file = m_work.filePath(QStringLiteral("saved/flow.tvb.xml"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        AlteraBuildConfigurationTemplate saved;
        saved.restoreDefaultState();
        // The user's own choice of device is kept with the configuration.
        saved.setPropertyValueString(QStringLiteral("targetAlteraDevice"), QStringLiteral("EP2C8F256C6"));
        saved.findConfigurationWideProperty(QStringLiteral("targetAlteraDevice"))
            ->setMacroMode(BuildStepProperty::MacroExpandedCustom);
        QVERIFY(!Core::Interfaces::IExportable::isFailure(saved.saveToFile(file)));
    }
    // An instance from the factory starts without steps, so the three counted below can only come
    // from the file.
    std::unique_ptr<QObject> made(AlteraBuildConfigurationTemplate::factory.createInstance());
    auto* loaded = qobject_cast<AlteraBuildConfigurationTemplate*>(made.get());
    QString error;
    QVERIFY2(!Core::Interfaces::IExportable::isFailure(loaded->loadFromFile(file, &error)), qPrintable(error));
    QCOMPARE(loaded->stepCount(), 3);
    QVERIFY(compileStep(loaded));
    // This device is not the default one. If it had been lost on the way, EP2C5F256C6 would show
    // up here.
    QCOMPARE(loaded->getPropertyValueString(QStringLiteral("targetAlteraDevice")), QStringLiteral("EP2C8F256C6"));
}

void tst_AlteraQuartusFlow::stepPropertyFiles_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("versionedFile");
    // The expected path is the word "base" for the result of the base class, or "quartus/"
    // followed by the name of a file in the properties folder.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("unknown version") << "Quartus Compile" << "Nowhere" << false << "quartus/Compile.csv"
                                     << "Unknown Quartus environment detected.";
    QTest::newRow("no file for the version") << "Quartus Compile" << "Quartus In Path" << false
                                             << "quartus/Compile.csv" << "Unsupported Quartus environment detected.";
    QTest::newRow("file of the version") << "Quartus Compile" << "Quartus In Path" << true
                                         << "quartus/Compile 9.1.csv" << QString();
    QTest::newRow("other step") << "Clean Design" << "Quartus In Path" << false << "base" << QString();
}

void tst_AlteraQuartusFlow::stepPropertyFiles()
{
    QFETCH(QString, step);
    QFETCH(QString, environment);
    QFETCH(bool, versionedFile);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    AlteraBuildConfigurationTemplate configuration;
    configuration.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"), environment);
    const QString folder = AlteraBuildConfigurationTemplate::compileStepPropertyPath();
    QCOMPARE(folder, m_session.path() + QStringLiteral("/session/altera/properties/"));
    QDir().mkpath(folder);
    // The session folder is shared by the rows. Without the removal, the file written for the
    // third row would still be there for the fourth.
    QFile::remove(folder + QStringLiteral("Compile 9.1.csv"));
    if (versionedFile)
        m_session.writeFile(QStringLiteral("session/altera/properties/Compile 9.1.csv"), "x");
    // The function reports its warnings to the task it is given, so a separate one collects them
    // and nothing else.
    Core::Task task(QStringLiteral("properties"));
    task.startTask();
    const QString path = configuration.stepPropertyFilePath(step, QStringLiteral("Compile"), &task);
    // The base class is called by its qualified name to get its own answer. Otherwise mid(8) cuts
    // off the eight characters of "quartus/", so that "quartus/Compile 9.1.csv" becomes "Compile
    // 9.1.csv" in the properties folder.
    if (expected == QLatin1String("base"))
        QCOMPARE(path, configuration.TervalonCore::BuildConfiguration::stepPropertyFilePath(step, QStringLiteral("Compile")));
    else
        QCOMPARE(path, folder + expected.mid(8));
    // Both warnings contain "detected", so its absence from the log rules out either of them.
    if (warning.isEmpty())
        QVERIFY2(!task.logText().contains(QStringLiteral("detected")), qPrintable(task.logText()));
    else
        QVERIFY(task.logText().contains(warning + QStringLiteral(" Build step \"") + step
                                        + QStringLiteral("\" will load properties from the fallback properties file at ")
                                        + folder + QStringLiteral("Compile.csv")));
}

void tst_AlteraQuartusFlow::providerTables_data()
{
    // A sum of the step type bits: 1 for preparation, 2 for the build and 4 for finalization. The
    // compile step is expected only where the 2 bit is set.
    QTest::addColumn<int>("types");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QStringList>("steps");
    const QStringList compile{QStringLiteral("Quartus Compile")};
    QTest::newRow("build list of the flow") << 2 << "Altera Quartus Flow" << compile;
    // An empty configuration name does not restrict the list, while the name of another flow
    // empties it.
    QTest::newRow("every list, no configuration") << 7 << "" << compile;
    QTest::newRow("preparation only") << 1 << "Altera Quartus Flow" << QStringList();
    QTest::newRow("finalization only") << 4 << "Altera Quartus Flow" << QStringList();
    QTest::newRow("another flow") << 7 << "Xilinx ISE Flow" << QStringList();
}

void tst_AlteraQuartusFlow::providerTables()
{
    QFETCH(int, types);
    QFETCH(QString, configuration);
    QFETCH(QStringList, steps);
    Plugins::AlteraExtensions extensions;
    QCOMPARE(extensions.providedBuildSteps(TervalonCore::Interfaces::BuildStep::StepTypeFlags(types), configuration),
             steps);
    QVERIFY(!extensions.objectBase());
    // qobject_cast finds an interface only when the class declares it to Qt's meta-object system,
    // so these two lines guard that declaration as well as the inheritance.
    QVERIFY(qobject_cast<TervalonCore::Interfaces::IBuildStepProvider*>(&extensions));
    QVERIFY(qobject_cast<TervalonCore::Interfaces::IBuildConfigurationParser*>(&extensions));
    // The caller owns the step that is returned. For a name the provider does not know, it returns
    // null.
    std::unique_ptr<TervalonCore::Interfaces::BuildStep> step(extensions.buildStep(QStringLiteral("Quartus Compile")));
    QVERIFY(qobject_cast<BuildStepQuartusCompileFlow*>(step.get()));
    QVERIFY(!extensions.buildStep(QStringLiteral("Xst")));
    QCOMPARE(extensions.buildStepCategory(QStringLiteral("Quartus Compile")).levels(), QStringList{"Altera Quartus"});
    QVERIFY(extensions.buildStepIcon(QStringLiteral("Other")).isNull());
    QVERIFY(extensions.buildConfigParserSupportedFormats(Core::CorvexaCategory(), {}).isEmpty());
}

void tst_AlteraQuartusFlow::configurationsOffered()
{
    Plugins::AlteraExtensions extensions;
    const QStringList flow{QStringLiteral("Altera Quartus Flow")};
    QCOMPARE(extensions.providedBuildConfigurations(TervalonCore::DesignIdParameters(QStringLiteral("Firmware Design"))),
             flow);
    // Empty parameters stand for no particular kind of design, and the flow is offered then too. A
    // design of an unrelated kind gets nothing.
    QCOMPARE(extensions.providedBuildConfigurations(TervalonCore::DesignIdParameters()), flow);
    QVERIFY(extensions.providedBuildConfigurations(TervalonCore::DesignIdParameters(QStringLiteral("Latex Document")))
                .isEmpty());
    std::unique_ptr<TervalonCore::BuildConfiguration> made(extensions.buildConfiguration(QStringLiteral("Altera Quartus Flow")));
    QVERIFY(made);
    // Made by the provider, the configuration comes with its default steps and can be used at
    // once.
    QCOMPARE(made->stepCount(), 3);
    QVERIFY(!extensions.buildConfiguration(QStringLiteral("PDFLatex")));
    // The group name is an output parameter. It must keep its content when there are no actions to
    // offer, and is filled in only together with an action.
    QString group = QStringLiteral("untouched");
    QVERIFY(extensions.toolBarActions(QStringLiteral("Parameters"), &group,
                                      TervalonCore::DesignIdParameters(QStringLiteral("Custom Design")), QString())
                .isEmpty());
    QCOMPARE(group, QStringLiteral("untouched"));
    const QList<QAction*> actions = extensions.toolBarActions(
        QStringLiteral("Parameters"), &group, TervalonCore::DesignIdParameters(QStringLiteral("Firmware Design")), QString());
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first()->text(), QStringLiteral("Assign Default Altera Device"));
    QCOMPARE(group, QStringLiteral("Firmware Related Actions"));
    // The state is applied to the action already handed out: true as first argument disables it
    // and false enables it again. The provider therefore has to keep hold of the action it gave
    // away.
    extensions.refreshForDesignState(true, false);
    QVERIFY(!actions.first()->isEnabled());
    extensions.refreshForDesignState(false, false);
    QVERIFY(actions.first()->isEnabled());
}

TRV_TEST_MAIN(tst_AlteraQuartusFlow)
#include "tst_alteraquartusflow.moc"
