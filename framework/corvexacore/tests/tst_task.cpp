#include <corvexacore/itaskcontainer.h>
#include <corvexacore/task.h>
#include <corvexacore/taskmanager.h>
#include <logging/logger.h>

#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::Task;
using Core::Interfaces::ITask;
using Logging::Logger;


class Container : public QObject, public Core::Interfaces::ITaskContainer
{
public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
};

class tst_Task : public QObject
{
    Q_OBJECT

private slots:
    void completionResult_data();
    void completionResult();
    void runSignalsAndStates();
    void progressAndSubTasks();
    void subTaskLogsReachParent();
    void logMessageToTaskWithoutTask();
    void stopRequestAndStop();
    void lifeTimeDeletesFinishedTask();
    void containerLookup();
    void elapsedTimeString_data();
    void elapsedTimeString();
    void logKeptAcrossRunsWhenAsked();
};

void tst_Task::completionResult_data()
{
    QTest::addColumn<QList<int>>("logged");
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("expected");

    const int fromLog = ITask::TaskResultDependantOnLog;
    QTest::newRow("from log, clean") << QList<int>{Logger::Info} << fromLog << int(ITask::TaskSuccessful);
    QTest::newRow("from log, warning")
        << QList<int>{Logger::Info, Logger::Warning} << fromLog << int(ITask::TaskSuccessfulWithWarnings);
    QTest::newRow("from log, error")
        << QList<int>{Logger::Warning, Logger::Error} << fromLog << int(ITask::TaskFailed);
    QTest::newRow("explicit success despite errors")
        << QList<int>{Logger::Error} << int(ITask::TaskSuccessful) << int(ITask::TaskSuccessful);
    QTest::newRow("explicit failure") << QList<int>{} << int(ITask::TaskFailed) << int(ITask::TaskFailed);
}

void tst_Task::completionResult()
{
    QFETCH(QList<int>, logged);
    QFETCH(int, passed);
    QFETCH(int, expected);

    Task task("Building");
    QVERIFY(task.startTask());
    for (int type : logged)
        task.logMessage("line", Logger::MessageType(type));
    QSignalSpy completed(&task, &Task::taskCompleted);
    task.completeTask(ITask::TaskResult(passed));
    QCOMPARE(int(task.result()), expected);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(completed.first().first().value<ITask::TaskResult>(), ITask::TaskResult(expected));
    QCOMPARE(task.state(), ITask::TaskCompleted);
}

void tst_Task::runSignalsAndStates()
{
    Task task("Localizing Design");
    QSignalSpy started(&task, &Task::taskStarted);
    QSignalSpy states(&task, &Task::stateChanged);
    QSignalSpy busy(&task, &Task::busyStateChanged);

    QVERIFY(task.startTask(-1, "Starting", Logger::Info));
    QVERIFY(!task.startTask()); // already running
    QCOMPARE(started.count(), 1);
    QCOMPARE(task.state(), ITask::TaskBusy);
    QCOMPARE(task.logText(), QString("Starting"));

    task.logWarning("careful");
    QCOMPARE(task.busyState(), ITask::TaskBusyWithWarnings);
    task.logError("broken");
    QCOMPARE(task.busyState(), ITask::TaskBusyWithErrors);
    QCOMPARE(busy.count(), 2);
    task.completeTask(ITask::TaskResultDependantOnLog, "Done");
    QCOMPARE(states.count(), 2); // idle -> busy -> completed

    // A new run starts clean.
    QVERIFY(task.startTask());
    QCOMPARE(task.busyState(), ITask::TaskBusyClean);
    QCOMPARE(task.result(), ITask::TaskNoResult);
    QVERIFY(task.lastErrorMessages().isEmpty());
    task.completeTask();
    QCOMPARE(task.result(), ITask::TaskSuccessful);
}

void tst_Task::progressAndSubTasks()
{
    Task task("Merging");
    QSignalSpy sub(&task, &Task::subTaskCompleted);
    task.startTask(4);
    QCOMPARE(task.progress(), 0);
    task.addCompletedSubTasks(1, "one");
    task.addCompletedSubTasks(1);
    QCOMPARE(task.progress(), 50);
    QCOMPARE(sub.count(), 2);
    QCOMPARE(sub.last().first().toInt(), 2);
    task.addCompletedSubTasks(5); // more than announced never passes 100
    QCOMPARE(task.progress(), 100);

    Task open("Open ended");
    open.startTask(-1);
    open.addCompletedSubTasks(3);
    QCOMPARE(open.progress(), -1);
}

void tst_Task::subTaskLogsReachParent()
{
    Task step("Translate");
    auto* tool = new Task("Running ngdbuild");
    QVERIFY(tool->setParentTask(&step));
    QVERIFY(!step.setParentTask(tool)); // no cycles
    QCOMPARE(step.subTasks().size(), 1);

    step.startTask();
    tool->startTask();
    tool->logMessage("reading netlist");
    tool->logError("ngdbuild exited with code 2");
    tool->completeTask();
    QCOMPARE(tool->result(), ITask::TaskFailed);
    QVERIFY(step.logText().contains("reading netlist"));
    QCOMPARE(step.lastErrorMessages(1), QStringList{"ngdbuild exited with code 2"});
    // The step ends normally; its result follows what its tool logged.
    step.completeTask(ITask::TaskResultDependantOnLog);
    QCOMPARE(step.result(), ITask::TaskFailed);

    tool->removeParentTask();
    QVERIFY(step.subTasks().isEmpty());
    tool->setParentTask(&step);
    delete tool;
    QVERIFY(step.subTasks().isEmpty());

    auto* parent = new Task("Parent");
    Task child("Child");
    child.setParentTask(parent);
    delete parent;
    QCOMPARE(child.parentTask(), nullptr);
    child.logMessage("still fine"); // no dangling parent
}

void tst_Task::logMessageToTaskWithoutTask()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath("app.log");
    auto* engine = Logger::instance()->newFileEngine("Application", path);
    QVERIFY(engine);

    ITask::logMessageToTask("to the application log", nullptr, Logger::Warning);
    Task task("Task");
    task.startTask();
    ITask::logMessageToTask("to the task", &task, Logger::Info);
    QCOMPARE(task.logText(), QString("to the task"));
    const QByteArray written = TestSupport::readFile(path);
    QVERIFY(written.contains("Warning: to the application log"));
    QVERIFY(!written.contains("to the task"));

    // A task whose log context includes the application log writes there too.
    task.setLogContext(ITask::TaskLogContextTask | ITask::TaskLogContextApplication);
    task.logMessage("both places");
    QVERIFY(TestSupport::readFile(path).contains("both places"));
    Logger::instance()->detachLoggerEngine(engine, true);
}

void tst_Task::stopRequestAndStop()
{
    Task task("Sync Design");
    QSignalSpy requests(&task, &Task::stopTaskRequest);
    task.startTask();
    task.stop();
    QCOMPARE(requests.count(), 0); // not stoppable
    task.setCanStop(true);
    task.stop();
    QCOMPARE(requests.count(), 1);

    QSignalSpy stopped(&task, &Task::taskStopped);
    QSignalSpy completed(&task, &Task::taskCompleted);
    task.stopTask("Stopped by user");
    QCOMPARE(task.state(), ITask::TaskStopped);
    QCOMPARE(task.result(), ITask::TaskFailed);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(completed.count(), 1); // every run ends with taskCompleted
}

void tst_Task::lifeTimeDeletesFinishedTask()
{
    struct Row { int flags; ITask::TaskResult result; bool deleted; };
    const Row rows[] = {
        {Task::LifeTimeManual, ITask::TaskSuccessful, false},
        {Task::LifeTimeDestroyWhenSuccessful, ITask::TaskFailed, false},
        {Task::LifeTimeDestroyWhenSuccessful, ITask::TaskSuccessful, true},
        {Task::LifeTimeDestroyWhenDone, ITask::TaskFailed, true},
    };
    for (const Row& row : rows) {
        QPointer<Task> task = new Task("Opening Diff Tool");
        task->setTaskLifeTimeFlags(row.flags);
        task->startTask();
        task->completeTask(row.result);
        QVERIFY(task); // never deleted under the caller's feet
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(task.isNull(), row.deleted);
        delete task.data();
    }
}

void tst_Task::containerLookup()
{
    Container container;
    auto* localize = new Task("Localizing Design", true, &container);
    Task rebuild("Rebuilding File Tree", false);
    const int id = container.registerTask(localize);
    QCOMPARE(id, localize->taskID());
    QCOMPARE(container.registerTask(&rebuild, "Rebuilding File Tree"), rebuild.taskID());
    QCOMPARE(container.registerTask(&rebuild, "Localizing Design"), -1); // name taken
    container.disableTask("Rebuilding File Tree");

    QCOMPARE(container.findTaskID("Localizing Design"), id);
    QCOMPARE(container.findTask("Localizing Design"), static_cast<ITask*>(localize));
    QCOMPARE(container.findTaskID("Unknown"), -1);
    QVERIFY(container.isTaskActive(id));
    QVERIFY(!container.isTaskActive(rebuild.taskID()));
    container.enableTask("Rebuilding File Tree");
    QVERIFY(container.isTaskActive("Rebuilding File Tree"));
    QCOMPARE(Core::TaskManager::instance()->hostTask(id), static_cast<ITask*>(localize));

    container.setTaskLocal(id);
    QCOMPARE(localize->taskType(), ITask::TaskLocal);

    delete localize;
    QCOMPARE(container.findTask("Localizing Design"), nullptr);
    QVERIFY(!container.isTaskActive(id));
    QCOMPARE(Core::TaskManager::instance()->hostTask(id), nullptr);
}

void tst_Task::elapsedTimeString_data()
{
    QTest::addColumn<int>("msec");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build format") << 3723004 << "hh:mm:ss.zzz" << "01:02:03.004";
    QTest::newRow("default format") << 59000 << QString() << "00:00:59";
    QTest::newRow("wraps after a day") << 25 * 3600 * 1000 << "hh:mm:ss" << "01:00:00";
}

void tst_Task::elapsedTimeString()
{
    QFETCH(int, msec);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    Task task("Timing");
    QCOMPARE(format.isEmpty() ? task.elapsedTimeString(msec) : task.elapsedTimeString(msec, format),
             expected);
    QCOMPARE(task.elapsedTimeString(), QString("00:00:00")); // never run
}

void tst_Task::logKeptAcrossRunsWhenAsked()
{
    Task task("Archiving Files");
    task.startTask();
    task.logMessage("first run");
    task.completeTask();
    task.setClearLogOnStart(false);
    task.startTask();
    task.logMessage("second run");
    QCOMPARE(task.logText(), QString("first run\nsecond run"));
    task.setClearLogOnStart(true);
    task.completeTask();
    task.startTask();
    QCOMPARE(task.logText(), QString());
}

TRV_TEST_GUILESS_MAIN(tst_Task)
#include "tst_task.moc"
