#include <builds/tervalonprocess.h>

#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using TervalonCore::TervalonProcess;

// The core's tool process as build steps and tool runners use it: a real
// child process under a step's task, stopped through the step's stop request.
class tst_TervalonProcess : public QObject
{
    Q_OBJECT

private slots:
    void runsAToolUnderAStepTask_data();
    void runsAToolUnderAStepTask();
    void stepStopRequestStopsTheTool();
};

void tst_TervalonProcess::runsAToolUnderAStepTask_data()
{
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<int>("result");
    QTest::newRow("success") << "0" << int(ITask::TaskSuccessful);
    QTest::newRow("failure") << "2" << int(ITask::TaskFailed);
}

void tst_TervalonProcess::runsAToolUnderAStepTask()
{
    QFETCH(QString, exitCode);
    QFETCH(int, result);
    TestSupport::TemporaryFolder target;
    TestSupport::installStandInProgram(
        "trv-tool", "#!/bin/sh\ncode=$1; shift\npwd\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n"
                    "exit \"$code\"\n");

    Core::Task step("Custom Command");
    step.startTask();
    TervalonProcess process("Running Custom Command", true, true, nullptr);
    process.setTaskType(ITask::TaskType(0));
    process.setParentTask(&step);
    process.process()->setWorkingDirectory(target.path());
    const QStringList arguments{exitCode, "a b", "$HOME", "\"q\" 'r'", "x;rm -rf y"};
    QVERIFY(process.startProcess("trv-tool", arguments, QIODevice::ReadWrite, 30000));
    QCOMPARE(process.state(), ITask::TaskBusy);
    QVERIFY(process.waitForDone(10000));
    QCOMPARE(int(process.result()), result);

    const QString log = process.logText();
    QVERIFY2(log.contains(QFileInfo(target.path()).canonicalFilePath()), qPrintable(log));
    for (const QString& argument : arguments.mid(1))
        QVERIFY2(log.contains("<" + argument + ">"), qPrintable(argument));
    step.completeTask(ITask::TaskResultDependantOnLog);
    QCOMPARE(step.result() == ITask::TaskFailed, result == ITask::TaskFailed);
}

void tst_TervalonProcess::stepStopRequestStopsTheTool()
{
    TestSupport::installStandInProgram("trv-slow", "#!/bin/sh\necho started\nexec sleep 30\n");
    Core::Task step("Custom Command");
    step.setCanStop(true);
    TervalonProcess process("Running Custom Command");
    process.setStopTimeout(500);
    connect(&step, &Core::Task::stopTaskRequest, &process, &TervalonProcess::stopProcess);
    QSignalSpy output(&process, &TervalonProcess::newStandardOutputMessage);
    QVERIFY(process.startProcess("trv-slow", {}));
    QVERIFY(output.wait(10000));
    QElapsedTimer timer;
    timer.start();
    step.stop();
    QVERIFY(process.waitForDone(10000));
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(process.result(), ITask::TaskFailed);
    QCOMPARE(process.process()->state(), QProcess::NotRunning);
}

TRV_TEST_GUILESS_MAIN(tst_TervalonProcess)
#include "tst_tervalonprocess.moc"
