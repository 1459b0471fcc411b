// The Plunify operation steps through the stand-in client: the command
// lines of each flow and operation, the job ids they keep, a client that
// fails, crashes or is stopped, the checks before anything starts, the
// user's environment and the design's part after a run, and a configuration
// that holds a step saved and loaded with its design.
#include "plunifytestsession.h"

#include "../../XilinxAddin/tests/xilinxtestsession.h"

#include <PlunifyAddin/buildstepplunifyoperation.h>
#include <PlunifyAddin/plunifyflows.h>
#include <PlunifyAddin/plunifystepframe.h>

#include <AlteraQuartusAddin/altera_quartus_manager.h>
#include <AlteraQuartusAddin/alterabuildconfigurationtemplate.h>
#include <FirmwareBase/firmwaredesign.h>
#include <XilinxAddin/xilinxbuildconfigurationtemplateise.h>
#include <XilinxAddin/xilinxmanager.h>
#include <XilinxAddin/xilinxparser.h>

#include <builds/buildsteplist.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/tervalonprocess.h>

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/imode.h>
#include <corvexagui/modemanager.h>

#include <QElapsedTimer>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using Plugins::Altera_Quartus_Manager;
using Plugins::AlteraBuildConfigurationTemplate;
using Plugins::BuildStepPlunifyOperation;
using Plugins::PlunifyStepFrame;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

using Values = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Values)

namespace {

struct Definition
{
    const char* name;
    const char* type;
    const char* value;
    const char* choices;
};

// The step properties as the shipped definition files name them; a row of
// the tests leaves some out to see what the step does without them.
const Definition kDefinitions[] = {
    {"Operation", "Enum", "Compile", "Compile|Closure|Download|Other"},
    {"Switch To Plunify Mode On Success", "Bool", "FALSE", ""},
    {"Compilation Mode", "Enum", "Synthesize Locally", "Synthesize Locally|Synthesize Remotely"},
    {"Revision To Work On", "Enum", "Current Revision", "Current Revision|Custom"},
    {"Custom Revision To Work On", "String", "", ""},
    {"Number Of Servers To Use", "Enum", "Number Of Revisions", "Number Of Revisions|Custom"},
    {"Custom Number Of Servers To Use", "String", "", ""},
    {"Optimization Goal", "Enum", "Speed", "Speed|Area|Power|Other"},
    {"Job ID", "Enum", "Last Submitted Job", "Last Submitted Job|Custom|Other"},
    {"Custom Job ID", "String", "", ""},
    {"Last Sumbitted Job ID", "String", "", ""},
    {"Seed(s)", "String", "", ""},
};

QByteArray definitionFile(const QStringList& absent)
{
    QByteArray text = "name,aliases,type,separator,default,level,category,editable,visible,switch,help,max,min,step,"
                      "shown,command line,pattern,syntax,case,description,filter,state,design\n";
    for (const Definition& definition : kDefinitions) {
        if (absent.contains(QLatin1String(definition.name)))
            continue;
        text += QByteArray(definition.name) + ",," + definition.type + ",," + definition.value
                + ",Standard,Plunify,true,true,,,0,0,0," + definition.choices + ",,,,,A Plunify setting,,true,false\n";
    }
    return text;
}

template <typename Step>
Step* findStep(BuildConfiguration* configuration)
{
    for (BuildStep* step : configuration->steps(-1)) {
        if (auto* found = qobject_cast<Step*>(step))
            return found;
    }
    return nullptr;
}

QString taskLog(BuildStep* step)
{
    return static_cast<Core::Task*>(step->stepTask())->logText();
}

// A main-window mode, known only by its name and id.
class NamedMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    NamedMode(const QString& name, int id)
        : m_name(name)
        , m_id(id)
    {
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override { return &m_widget; }
    QIcon modeIcon() const override { return QIcon(); }
    QString modeName() const override { return m_name; }
    int modeID() const override { return m_id; }

private:
    QString m_name;
    int m_id;
    QWidget m_widget;
};

} // namespace

class tst_PlunifySteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void quartusCommandLines_data();
    void quartusCommandLines();
    void jobIdCapture_data();
    void jobIdCapture();
    void failingClientFailsTheBuild_data();
    void failingClientFailsTheBuild();
    void stopLeavesItStopped();
    void refusedBeforeLaunch_data();
    void refusedBeforeLaunch();
    void environmentAndPartKept();
    void dependencies_data();
    void dependencies();
    void savedAndReopened();
    void switchesToPlunifyMode_data();
    void switchesToPlunifyMode();
    void xilinxCommandLines_data();
    void xilinxCommandLines();

private:
    // A firmware design with the top level cpu_top.vhd working in a folder
    // named folder_name, and a Quartus flow configuration holding only the
    // Plunify step, whose definitions lack the absent properties.
    AlteraBuildConfigurationTemplate* quartusDesign(const QString& folder_name, const QStringList& absent = {});
    BuildStepPlunifyOperation* setValues(BuildConfiguration* configuration, const Values& values);
    QList<QStringList> clientRuns() const { return PlunifyTest::clientRuns(m_clientLog); }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    QString m_quartus;
    QString m_client;
    QString m_clientLog;
    std::unique_ptr<FirmwareBase::FirmwareDesign> m_design;
    int m_designs = 0;
};

void tst_PlunifySteps::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    QuartusTest::prepareBuilds(m_session);
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    designs->registerFactoryInterface(
        &AlteraBuildConfigurationTemplate::factory,
        Core::FactoryItemID(AlteraBuildConfigurationTemplate::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        Plugins::PlunifyFlows::byTool(PlunifyStepFrame::Quartus)->stepFactory,
        Core::FactoryItemID(BuildStepPlunifyOperation::staticDescriptor(PlunifyStepFrame::Quartus).factoryTag));
    m_quartus = PlunifyTest::installQuartus(m_work, QStringLiteral("quartus"));
    // Blanks in the client's folder and in design folders must reach the
    // tools as parts of one argument.
    m_client = PlunifyTest::makeClient(m_work, QStringLiteral("plunify client"));
    m_clientLog = m_work.filePath(QStringLiteral("client.log"));
    // The ISE and Vivado projects are written by the Xilinx parser.
    Core::CorvexaCoreApplication::objectManager()->registerObject(new Plugins::XilinxParser,
                                                                 Core::CorvexaCategory(QString()));
    qputenv("PLUNIFY_STANDIN_LOG", m_clientLog.toUtf8());
}

void tst_PlunifySteps::init()
{
    for (const char* name : {"PLUNIFY_STANDIN_MODE", "PLUNIFY_STANDIN_EXIT", "PLUNIFY_STANDIN_JOB", "QUARTUS_STANDIN_FAIL"})
        qunsetenv(name);
    qputenv("QUARTUS_ROOTDIR", m_quartus.toUtf8());
    qputenv("PLUNIFY_HOME", m_client.toUtf8());
    QFile::remove(m_clientLog);
    Altera_Quartus_Manager::instance()->clearEnvironmentVersionHistory();
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/environments"), QVariant());
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/active_environment"), QVariant());
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Plunify Integration/environments"), QVariant());
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Plunify Integration/active_environment"), QVariant());
}

void tst_PlunifySteps::cleanup()
{
    m_design.reset();
}

AlteraBuildConfigurationTemplate* tst_PlunifySteps::quartusDesign(const QString& folder_name, const QStringList& absent)
{
    m_session.writeFile(QStringLiteral("session/plunify/properties/FPGAAccelAltera.csv"), definitionFile(absent));
    const QString folder = m_work.filePath(QStringLiteral("designs/%1 %2").arg(folder_name).arg(++m_designs));
    m_design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("cpu"), QStringLiteral("HDL Design"), folder,
        {{QStringLiteral("src/cpu_top.vhd"), "entity cpu_top is end;\n"}});
    if (!m_design)
        return nullptr;
    m_design->setIsTopLevelFile(m_design->hasFileAtPath(folder + QStringLiteral("/src/cpu_top.vhd")), true);
    auto* configuration = new AlteraBuildConfigurationTemplate;
    if (!m_design->addBuildConfiguration(configuration))
        return nullptr;
    m_design->setActiveBuildConfiguration(configuration);
    configuration->buildStepList(2)->insertStep(0, new BuildStepPlunifyOperation(PlunifyStepFrame::Quartus), false);
    return configuration;
}

BuildStepPlunifyOperation* tst_PlunifySteps::setValues(BuildConfiguration* configuration, const Values& values)
{
    auto* step = findStep<BuildStepPlunifyOperation>(configuration);
    if (!step)
        return nullptr;
    for (const auto& value : values) {
        if (!step->propertyManager()->setPropertyValueString(value.first, value.second))
            qWarning() << "cannot set" << value.first << value.second;
    }
    return step;
}

void tst_PlunifySteps::quartusCommandLines_data()
{
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QStringList>("expected"); // after "-t", script, "-project", project
    const QString op = QStringLiteral("Operation");
    QTest::newRow("compile") << QStringList() << Values{} << QStringList{"-op", "compile"};
    QTest::newRow("compile remotely on custom servers and revision")
        << QStringList()
        << Values{{"Compilation Mode", "Synthesize Remotely"}, {"Number Of Servers To Use", "Custom"},
                  {"Custom Number Of Servers To Use", "4"}, {"Revision To Work On", "Custom"},
                  {"Custom Revision To Work On", "rev b"}}
        << QStringList{"-op", "compile", "-src", "-numservers", "4", "-revision", "rev b"};
    QTest::newRow("custom servers without their count") << QStringList{"Custom Number Of Servers To Use"}
                                                         << Values{{"Number Of Servers To Use", "Custom"}}
                                                         << QStringList{"-op", "compile"};
    QTest::newRow("closure for area") << QStringList() << Values{{op, "Closure"}, {"Optimization Goal", "Area"}}
                                      << QStringList{"-op", "closure", "-goal", "area"};
    QTest::newRow("closure, no goal property") << QStringList{"Optimization Goal"} << Values{{op, "Closure"}}
                                               << QStringList{"-op", "closure"};
    QTest::newRow("closure, unknown goal") << QStringList() << Values{{op, "Closure"}, {"Optimization Goal", "Other"}}
                                           << QStringList{"-op", "closure", "-goal"};
    QTest::newRow("download the last job")
        << QStringList() << Values{{op, "Download"}, {"Last Sumbitted Job ID", "4711"}, {"Custom Job ID", "12"}}
        << QStringList{"-op", "download", "-jobid", "4711"};
    QTest::newRow("download a custom job") << QStringList()
                                           << Values{{op, "Download"}, {"Job ID", "Custom"}, {"Custom Job ID", "12"},
                                                     {"Number Of Servers To Use", "Custom"},
                                                     {"Custom Number Of Servers To Use", "4"}}
                                           << QStringList{"-op", "download", "-jobid", "12"};
    QTest::newRow("download, last id property missing") << QStringList{"Last Sumbitted Job ID"}
                                                        << Values{{op, "Download"}, {"Custom Job ID", "12"}}
                                                        << QStringList{"-op", "download", "-jobid", "12"};
    QTest::newRow("download, unknown choice") << QStringList() << Values{{op, "Download"}, {"Job ID", "Other"}}
                                              << QStringList{"-op", "download", "-jobid"};
    QTest::newRow("download, no custom id property") << QStringList{"Custom Job ID"} << Values{{op, "Download"}}
                                                     << QStringList{"-op", "download"};
    QTest::newRow("no operation property") << QStringList{"Operation"}
                                           << Values{{"Compilation Mode", "Synthesize Remotely"}}
                                           << QStringList{"-op", "compile"};
}

// What quartus_sh gets, word by word, in the target folder; blanks in the
// client's and the design's folders stay inside their words.
void tst_PlunifySteps::quartusCommandLines()
{
    QFETCH(QStringList, absent);
    QFETCH(Values, values);
    QFETCH(QStringList, expected);
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("command line"), absent);
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step = setValues(configuration, values);
    QVERIFY(step);
    const bool download = step->frame()->propertyValue("Operation") == QLatin1String("Download");
    const ITask::TaskResult result = configuration->startBuild(BuildConfiguration::RunAll, true);
    // The missing property is logged as an error, which fails the build.
    if (!absent.contains(QLatin1String("Last Sumbitted Job ID")))
        QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration->logText().right(2000)));
    const QString target = configuration->getTargetPath();
    const QString project = target + QStringLiteral("/cpu_top.qpf");
    QCOMPARE(QFileInfo::exists(project), !download);
    QStringList lines{QStringLiteral("tool: quartus_sh"), QStringLiteral("arg: -t"),
                      QStringLiteral("arg: ") + m_client + QStringLiteral("/tcl/Quartus/cloudcompile.tcl"),
                      QStringLiteral("arg: -project"), QStringLiteral("arg: ") + project};
    for (const QString& word : expected)
        lines << QStringLiteral("arg: ") + word;
    lines << QStringLiteral("pwd: ") + target;
    QCOMPARE(clientRuns(), QList<QStringList>{lines});
    if (absent.contains(QLatin1String("Last Sumbitted Job ID")))
        QVERIFY(taskLog(step).contains(QStringLiteral("Last job ID property not found. Will default to custom job id.")));
}

void tst_PlunifySteps::jobIdCapture_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QString>("stored");
    QTest::newRow("compile") << "Compile" << QByteArray("1234") << "1234";
    QTest::newRow("closure, blanks after the marker") << "Closure" << QByteArray("   88") << "88";
    QTest::newRow("download keeps the id") << "Download" << QByteArray("1234") << "old";
}

// Only an upload's "Job Id:" line sets "Last Sumbitted Job ID", to the first
// word after the marker.
void tst_PlunifySteps::jobIdCapture()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, job);
    QFETCH(QString, stored);
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("capture"));
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step =
        setValues(configuration, {{"Operation", operation}, {"Last Sumbitted Job ID", "old"}});
    qputenv("PLUNIFY_STANDIN_JOB", job);
    QVERIFY(configuration->startBuild(BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    // The stand-in's later lines, the marker in lower case and one with only
    // blanks after it, change nothing.
    QCOMPARE(step->frame()->propertyValue("Last Sumbitted Job ID"), stored);
}

void tst_PlunifySteps::failingClientFailsTheBuild_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("exit 3") << QByteArray() << QByteArray("3") << "The Plunify client exited with code 3";
    QTest::newRow("crash") << QByteArray("crash") << QByteArray() << "The Plunify client crashed";
}

void tst_PlunifySteps::failingClientFailsTheBuild()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, exitCode);
    QFETCH(QString, message);
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("failing"));
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step = setValues(configuration, {});
    if (!mode.isEmpty())
        qputenv("PLUNIFY_STANDIN_MODE", mode);
    if (!exitCode.isEmpty())
        qputenv("PLUNIFY_STANDIN_EXIT", exitCode);
    QCOMPARE(configuration->startBuild(BuildConfiguration::RunAll, true), ITask::TaskFailed);
    QCOMPARE(step->stepTask()->result(), ITask::TaskFailed);
    QVERIFY2(taskLog(step).contains(message), qPrintable(taskLog(step)));
    QVERIFY(!step->stepTask()->canStop());
    QCOMPARE(clientRuns().size(), 1);
}

// A stop while the client runs ends it at once and leaves the step stopped.
void tst_PlunifySteps::stopLeavesItStopped()
{
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("stopped"));
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step = setValues(configuration, {});
    qputenv("PLUNIFY_STANDIN_MODE", "sleep");
    auto* task = static_cast<Core::Task*>(step->stepTask());
    bool could_stop = false;
    bool second_refused = false;
    // The moment of the stop, from the build's start.
    QElapsedTimer timer;
    qint64 stoppedAt = -1;
    connect(task, &Core::Task::newMessageLogged, this, [&](const QString& message) {
        if (!message.startsWith(QLatin1String("Plunify client: connecting")))
            return;
        could_stop = task->canStop();
        // A second start while the client runs starts nothing.
        step->frame()->run();
        second_refused = task->logText().contains(QStringLiteral("a second start is refused"));
        QTimer::singleShot(100, task, [&] {
            stoppedAt = timer.elapsed();
            task->stop();
        });
    });
    timer.start();
    QCOMPARE(configuration->startBuild(BuildConfiguration::RunAll, true), ITask::TaskFailed);
    // At once: the tool, asked to end, ends (or is killed once the stop's
    // grace has passed), and the build unwinds in no longer than twice its
    // start took until the stop here and now.
    const qint64 took = timer.elapsed() - stoppedAt;
    QVERIFY2(stoppedAt >= 0 && took < Core::CorvexaProcess::DefaultStopTimeoutMs + 2 * stoppedAt,
             qPrintable(QStringLiteral("ended %1 ms after the stop, which came %2 ms after the start")
                            .arg(took)
                            .arg(stoppedAt)));
    QVERIFY(could_stop);
    QVERIFY(second_refused);
    QCOMPARE(task->state(), ITask::TaskStopped);
    QVERIFY(task->logText().contains(QStringLiteral("The Plunify client was stopped by the user.")));
    QVERIFY(!task->canStop());
    QTRY_VERIFY(TestSupport::readFile(m_clientLog).contains("stopped\n"));
    QCOMPARE(clientRuns().size(), 1);
}

void tst_PlunifySteps::refusedBeforeLaunch_data()
{
    QTest::addColumn<QString>("quartusEnvironment");
    QTest::addColumn<QString>("plunifyActive");
    QTest::addColumn<bool>("plunifyHome");
    QTest::addColumn<QString>("targetPath");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown Quartus environment") << "Lab Quartus" << QString() << true << QString()
                                                 << "Unknown Quartus environment \"Lab Quartus\"";
    QTest::newRow("PLUNIFY_HOME unset") << QString() << QString() << false << QString()
                                        << "\"Plunify In Path\" has no folder: the environment variable PLUNIFY_HOME";
    QTest::newRow("unknown Plunify environment") << QString() << "Cloud Two" << true << QString()
                                                 << "\"Cloud Two\" is not one of your Plunify environments";
    QTest::newRow("file-system root as target") << QString() << QString() << true << "/"
                                                << "The build target path is the file-system root";
    QTest::newRow("empty target") << QString() << QString() << true << "<empty>"
                                  << "The build configuration has no target path";
}

// Checks that fail the step before any project is written or tool started:
// no path is built from a message text, nothing lands at the root.
void tst_PlunifySteps::refusedBeforeLaunch()
{
    QFETCH(QString, quartusEnvironment);
    QFETCH(QString, plunifyActive);
    QFETCH(bool, plunifyHome);
    QFETCH(QString, targetPath);
    QFETCH(QString, message);
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("refused"));
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step = setValues(configuration, {});
    if (!plunifyHome)
        qunsetenv("PLUNIFY_HOME");
    if (!plunifyActive.isEmpty()) {
        // With one environment it is the active one whatever is stored.
        QuartusTest::setLocalSetting(QStringLiteral("Plugins/Plunify Integration/environments"),
                                     QVariantMap{{QStringLiteral("Cloud One"), m_client}});
        QuartusTest::setLocalSetting(QStringLiteral("Plugins/Plunify Integration/active_environment"), plunifyActive);
    }
    if (!quartusEnvironment.isEmpty() || !targetPath.isEmpty()) {
        // Run the step on its own, with the configuration as it is given.
        configuration->refresh();
        if (!quartusEnvironment.isEmpty())
            configuration->setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"), quartusEnvironment);
        if (!targetPath.isEmpty())
            configuration->setPropertyValueString(QStringLiteral("buildTargetPath"),
                                                  targetPath == QLatin1String("<empty>") ? QString() : targetPath);
        step->frame()->run();
    } else {
        QCOMPARE(configuration->startBuild(BuildConfiguration::RunAll, true), ITask::TaskFailed);
    }
    QCOMPARE(step->stepTask()->result(), ITask::TaskFailed);
    QVERIFY2(taskLog(step).contains(message), qPrintable(taskLog(step)));
    QVERIFY(clientRuns().isEmpty());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/cpu_top.qpf")));
    QVERIFY(!QFileInfo::exists(m_design->workingFolderPath() + QStringLiteral("/cpu_top.qpf")));
}

// The active Quartus environment and the design's part are the user's again
// after a successful, a failing and a download run.
void tst_PlunifySteps::environmentAndPartKept()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    const QString second = PlunifyTest::installQuartus(m_work, QStringLiteral("quartus two"));
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/environments"),
                                 QVariantMap{{QStringLiteral("Lab"), second}});
    manager->setActiveEnvironmentName(QStringLiteral("Lab"));
    const QList<QPair<QByteArray, QString>> runs{{"0", "Compile"}, {"5", "Compile"}, {"0", "Download"}};
    for (const auto& run : runs) {
        AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("kept"));
        QVERIFY(configuration);
        BuildStepPlunifyOperation* step = setValues(configuration, {{"Operation", run.second}});
        manager->addTargetDeviceToDesign(m_design.get(), QStringLiteral("Stratix"), QStringLiteral("EP1S10"));
        configuration->refresh();
        configuration->setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"),
                                              QStringLiteral("Quartus In Path"));
        configuration->setPropertyValueString(QStringLiteral("targetAlteraArchitecture"), QStringLiteral("Cyclone II"));
        configuration->setPropertyValueString(QStringLiteral("targetAlteraDevice"), QStringLiteral("EP2C8F256C6"));
        qputenv("PLUNIFY_STANDIN_EXIT", run.first);
        step->frame()->run();
        QCOMPARE(step->stepTask()->result() == ITask::TaskFailed, run.first != "0");
        QCOMPARE(manager->activeEnvironmentName(), QStringLiteral("Lab"));
        QCOMPARE(manager->getAlteraArchitecture(m_design.get()), QStringLiteral("Stratix"));
        QCOMPARE(manager->getAlteraDevice(m_design.get()), QStringLiteral("EP1S10"));
        // The client ran with the configuration's own Quartus.
        QVERIFY(clientRuns().last().contains(QStringLiteral("tool: quartus_sh")));
        QVERIFY2(taskLog(step).contains(QStringLiteral("Starting: ") + m_quartus + QStringLiteral("/bin/quartus_sh")),
                 qPrintable(taskLog(step)));
    }
    // A stored choice that is empty or names an environment that is gone is
    // stored again as it was, not replaced by the configuration's.
    const QString key = QStringLiteral("Plugins/Altera Quartus Integration/active_environment");
    for (const QVariant& stored : {QVariant(), QVariant(QStringLiteral("Gone"))}) {
        AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("stale"));
        QVERIFY(configuration);
        BuildStepPlunifyOperation* step = setValues(configuration, {{"Operation", "Compile"}});
        configuration->refresh();
        configuration->setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"),
                                              QStringLiteral("Quartus In Path"));
        QuartusTest::setLocalSetting(key, stored);
        qputenv("PLUNIFY_STANDIN_EXIT", "0");
        step->frame()->run();
        QVERIFY2(step->stepTask()->result() != ITask::TaskFailed, qPrintable(taskLog(step)));
        QCOMPARE(QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
                     .value(key),
                 stored);
    }
}

void tst_PlunifySteps::dependencies_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QStringList>("editable");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<bool>("asIs");
    QTest::newRow("compile") << "Compile" << "Plunify Compile (Altera)"
                             << QStringList{"Switch To Plunify Mode On Success", "Compilation Mode",
                                            "Revision To Work On"}
                             << QStringList{"Job ID", "Optimization Goal", "Custom Revision To Work On",
                                            "Custom Number Of Servers To Use"}
                             << false;
    QTest::newRow("closure") << "Closure" << "Plunify Timing Closure (Altera)"
                             << QStringList{"Optimization Goal", "Switch To Plunify Mode On Success"}
                             << QStringList{"Compilation Mode", "Job ID", "Revision To Work On"} << false;
    QTest::newRow("download") << "Download" << "Plunify Download (Altera)" << QStringList{"Job ID"}
                              << QStringList{"Switch To Plunify Mode On Success", "Optimization Goal",
                                             "Compilation Mode", "Revision To Work On", "Custom Revision To Work On",
                                             "Custom Job ID"}
                              << true;
}

// Changing the operation re-evaluates at once which settings apply.
void tst_PlunifySteps::dependencies()
{
    QFETCH(QString, operation);
    QFETCH(QString, displayName);
    QFETCH(QStringList, editable);
    QFETCH(QStringList, readOnly);
    QFETCH(bool, asIs);
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("dependencies"));
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step = setValues(configuration, {{"Operation", operation}});
    QCOMPARE(step->displayName(), displayName);
    for (const QString& name : editable)
        QVERIFY2(step->propertyManager()->containsProperty(name, false, QString())->editable(), qPrintable(name));
    for (const QString& name : readOnly)
        QVERIFY2(!step->propertyManager()->containsProperty(name, false, QString())->editable(), qPrintable(name));
    QCOMPARE(configuration->getPropertyValue(QStringLiteral("Use Existing Target Path As Is")).toBool(), asIs);
}

// A design saved with a Plunify step in its configuration opens again with
// the step, its settings and the job id it kept.
void tst_PlunifySteps::savedAndReopened()
{
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("saved"));
    QVERIFY(configuration);
    setValues(configuration, {{"Operation", "Closure"}, {"Optimization Goal", "Power"}});
    QVERIFY(configuration->startBuild(BuildConfiguration::RunAll, true) != ITask::TaskFailed);
    QString error;
    QVERIFY2(m_design->saveDesign(&error), qPrintable(error));
    const QString file = m_design->designFilePath();
    m_design.reset();
    std::unique_ptr<TervalonCore::Interfaces::IDesign> reopened(
        TervalonCore::DesignManager::instance()->parseDesignFromFile(file));
    QVERIFY(reopened);
    BuildStepPlunifyOperation* step = nullptr;
    for (BuildConfiguration* loaded : reopened->buildConfigurations()) {
        if (!step)
            step = findStep<BuildStepPlunifyOperation>(loaded);
    }
    QVERIFY(step);
    QCOMPARE(step->frame()->propertyValue("Operation"), QStringLiteral("Closure"));
    QCOMPARE(step->frame()->propertyValue("Optimization Goal"), QStringLiteral("Power"));
    QCOMPARE(step->frame()->propertyValue("Last Sumbitted Job ID"), QStringLiteral("1234"));
}

void tst_PlunifySteps::switchesToPlunifyMode_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("switchMode");
    QTest::addColumn<QByteArray>("exitCode");
    QTest::addColumn<QString>("activeMode");
    QTest::newRow("compile succeeds") << "Compile" << "TRUE" << QByteArray("0") << "Plunify";
    QTest::newRow("closure succeeds") << "Closure" << "TRUE" << QByteArray("0") << "Plunify";
    QTest::newRow("compile fails") << "Compile" << "TRUE" << QByteArray("3") << "Designs";
    QTest::newRow("switch off") << "Compile" << "FALSE" << QByteArray("0") << "Designs";
    QTest::newRow("download") << "Download" << "TRUE" << QByteArray("0") << "Designs";
}

// A job submitted successfully shows the service in the "Plunify" mode when
// the step asks for it; nothing else changes the mode.
void tst_PlunifySteps::switchesToPlunifyMode()
{
    QFETCH(QString, operation);
    QFETCH(QString, switchMode);
    QFETCH(QByteArray, exitCode);
    QFETCH(QString, activeMode);
    CoreGui::CorvexaMainWindow window(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(&window);
    NamedMode designs(QStringLiteral("Designs"), 101);
    NamedMode plunify(QStringLiteral("Plunify"), 150);
    QVERIFY(window.modeManager()->addMode(&designs));
    QVERIFY(window.modeManager()->addMode(&plunify));
    window.modeManager()->setActiveMode(QStringLiteral("Designs"));
    AlteraBuildConfigurationTemplate* configuration = quartusDesign(QStringLiteral("mode"));
    QVERIFY(configuration);
    BuildStepPlunifyOperation* step =
        setValues(configuration, {{"Operation", operation}, {"Switch To Plunify Mode On Success", switchMode}});
    qputenv("PLUNIFY_STANDIN_EXIT", exitCode);
    configuration->startBuild(BuildConfiguration::RunAll, true);
    QCOMPARE(step->stepTask()->result() == ITask::TaskSuccessful, exitCode == "0");
    QCOMPARE(window.modeManager()->activeModeName(), activeMode);
    CoreGui::CorvexaApplication::setMainWindow(nullptr);
    m_design.reset();
}

void tst_PlunifySteps::xilinxCommandLines_data()
{
    QTest::addColumn<bool>("vivado");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QStringList>("expected"); // PROJECT stands for the project path
    QTest::newRow("ISE compile with seeds and servers")
        << false << QStringList()
        << Values{{"Compilation Mode", "Synthesize Remotely"}, {"Seed(s)", "3 7"}, {"Number Of Servers To Use", "Custom"},
                  {"Custom Number Of Servers To Use", "2"}}
        << QStringList{"-project", "PROJECT", "-op", "compile", "-src", "-seeds", "3 7", "-numservers", "2"};
    QTest::newRow("ISE compile, empty seeds") << false << QStringList() << Values{}
                                              << QStringList{"-project", "PROJECT", "-op", "compile", "-seeds", ""};
    QTest::newRow("ISE download ignores servers")
        << false << QStringList()
        << Values{{"Operation", "Download"}, {"Last Sumbitted Job ID", "31"}, {"Number Of Servers To Use", "Custom"},
                  {"Custom Number Of Servers To Use", "2"}, {"Seed(s)", "3"}}
        << QStringList{"-project", "PROJECT", "-op", "download", "-jobid", "31"};
    QTest::newRow("Vivado compile remotely") << true << QStringList{"Seed(s)"}
                                             << Values{{"Compilation Mode", "Synthesize Remotely"}}
                                             << QStringList{"-project", "PROJECT", "-op", "compile", "-src"};
    QTest::newRow("Vivado download a custom job")
        << true << QStringList{"Seed(s)"} << Values{{"Operation", "Download"}, {"Job ID", "Custom"}, {"Custom Job ID", "8"}}
        << QStringList{"-project", "PROJECT", "-op", "download", "-jobid", "8"};
}

// xtclsh gets the client script and its words; vivado gets "-mode tcl
// -source <script> -tclargs" and then each of the client's words as an
// argument of its own, so that the project path with blanks stays whole.
void tst_PlunifySteps::xilinxCommandLines()
{
    QFETCH(bool, vivado);
    QFETCH(QStringList, absent);
    QFETCH(Values, values);
    QFETCH(QStringList, expected);
    const QString root = m_work.filePath(QStringLiteral("xilinx tools"));
    const QString ise = XilinxTest::makeIseInstallation(root + QStringLiteral("/ise"));
    PlunifyTest::installTool(ise + QStringLiteral("/bin/lin64"), QStringLiteral("xtclsh"));
    const QString vivado_root = XilinxTest::makeVivadoInstallation(root + QStringLiteral("/vivado"));
    PlunifyTest::installTool(vivado_root + QStringLiteral("/bin"), QStringLiteral("vivado"));
    const QString fixtures = QStringLiteral(TRV_TEST_SOURCE_DIR "/../../XilinxAddin/tests/fixtures/");
    qputenv("PLUNIFY_XTCLSH_STANDIN", (fixtures + QStringLiteral("ise/xtclsh_standin.tcl")).toUtf8());
    qputenv("PLUNIFY_VIVADO_STANDIN", (fixtures + QStringLiteral("xilinx_tool_standin.tcl")).toUtf8());
    qputenv("TRV_TOOL_LOG", m_work.filePath(QStringLiteral("vivado-tool.log")).toUtf8());
    // The stored active installations name one that is gone: the run uses
    // the configuration's and leaves them as they were.
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), ise}}, {{QStringLiteral("Vivado 2013.2"), vivado_root}},
                                QStringLiteral("Gone"), QStringLiteral("Gone"));

    m_session.writeFile(vivado ? QStringLiteral("session/plunify/properties/FPGAAccelXilinxVivado.csv")
                               : QStringLiteral("session/plunify/properties/FPGAAccelXilinxIse.csv"),
                        definitionFile(absent));
    const QString folder = m_work.filePath(QStringLiteral("designs/xilinx %1").arg(++m_designs));
    m_design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("fw"), QStringLiteral("HDL Design"), folder, {{QStringLiteral("src/top.vhd"), "entity top is end;\n"}});
    QVERIFY(m_design);
    QVERIFY(m_design->setIsTopLevelFile(m_design->hasFileAtPath(folder + QStringLiteral("/src/top.vhd")), true));
    Plugins::XilinxManager::instance()->addTargetDeviceToDesign(m_design.get(), QStringLiteral("virtex6"),
                                                                QStringLiteral("xc6vlx240t"), QStringLiteral("ff1156"),
                                                                QStringLiteral("-1"), QString());
    BuildConfiguration* configuration =
        vivado ? static_cast<BuildConfiguration*>(new Plugins::XilinxBuildConfigurationTemplate(QStringLiteral("Vivado")))
               : new Plugins::XilinxBuildConfigurationTemplateIse;
    QVERIFY(m_design->addBuildConfiguration(configuration));
    auto* step = new BuildStepPlunifyOperation(vivado ? PlunifyStepFrame::Vivado : PlunifyStepFrame::Ise);
    configuration->buildStepList(2)->insertStep(0, step, false);
    for (const auto& value : values)
        QVERIFY2(step->propertyManager()->setPropertyValueString(value.first, value.second), qPrintable(value.first));
    configuration->setPropertyValueString(QStringLiteral("targetXilinxEnvironmentName"),
                                          vivado ? QStringLiteral("Vivado 2013.2") : QStringLiteral("ISE 14.7"));
    for (const auto& [name, value] : {std::pair{"targetXilinxArchitecture", "virtex6"}, {"targetXilinxDevice", "xc6vlx240t"},
                                      {"targetXilinxPackage", "ff1156"}, {"targetXilinxSpeed", "-1"}})
        configuration->setPropertyValueString(QLatin1String(name), QLatin1String(value));
    auto* frame = step->frame();
    frame->run();
    QVERIFY2(step->stepTask()->result() != ITask::TaskFailed, qPrintable(taskLog(step)));
    const QString target = configuration->getTargetPath();
    const QString project = target + (vivado ? QStringLiteral("/top.xpr") : QStringLiteral("/top.xise"));
    QStringList lines{vivado ? QStringLiteral("tool: vivado") : QStringLiteral("tool: xtclsh")};
    const QString script = m_client + (vivado ? QStringLiteral("/tcl/vivado/") : QStringLiteral("/tcl/ise/"))
                           + QStringLiteral("cloudcompile.tcl");
    if (vivado)
        lines << "arg: -mode" << "arg: tcl" << "arg: -source" << QStringLiteral("arg: ") + script << "arg: -tclargs";
    else
        lines << QStringLiteral("arg: ") + script;
    for (const QString& word : expected)
        lines << QStringLiteral("arg: ") + (word == QLatin1String("PROJECT") ? project : word);
    lines << QStringLiteral("pwd: ") + target;
    QCOMPARE(clientRuns(), QList<QStringList>{lines});
    const bool download = values.contains({QStringLiteral("Operation"), QStringLiteral("Download")});
    QCOMPARE(QFileInfo::exists(project), !download);
    // Vivado's output is split at its message tags only when the step's
    // first run is not a Download; ISE's always.
    QCOMPARE(frame->process()->lineBreakStrings().first() == QLatin1String("INFO:"), !vivado || !download);
    // The user's part is the design's again.
    QCOMPARE(Plugins::XilinxManager::instance()->getXilinxDevice(m_design.get()), QStringLiteral("xc6vlx240t"));
    const QSettings stored(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Plugins/Xilinx ISE Integration/active_ise_environment")).toString(),
             QStringLiteral("Gone"));
    QCOMPARE(stored.value(QStringLiteral("Plugins/Xilinx Vivado Integration/active_vivado_environment")).toString(),
             QStringLiteral("Gone"));
}

TRV_TEST_MAIN(tst_PlunifySteps)
#include "tst_plunifysteps.moc"
