#include <corvexacore/corvexaprocess.h>
#include <corvexacore/processtable.h>
#include <corvexacore/programend.h>

#include <testsupport/processmark.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

#include <fcntl.h>
#include <unistd.h>

using Core::CorvexaProcess;

namespace {

// The children of this test that have ended and that nobody has reaped.
QList<qint64> endedChildren()
{
    QList<qint64> ended;
    const Core::ProcessTable table = Core::ProcessTable::read();
    for (const Core::ProcessTable::Process* child : table.childrenOf(::getpid())) {
        if (child->ended())
            ended << child->pid;
    }
    return ended;
}

} // namespace
using Core::Interfaces::ITask;
using Logging::Logger;

// The process task: output lines to the log, results from the exit, argument
// lists passed as they are, stopping (the program with every program it
// started), and the program's end, which stops every run and starts none.
class tst_Process : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputLinesReachTheLog();
    void exitDecidesResult_data();
    void exitDecidesResult();
    void argumentsArePassedIntact();
    void stopEndsTheRun_data();
    void stopEndsTheRun();
    void usersProgramStaysWhenARunStops();
    void programsGetOnlyStandardDescriptors_data();
    void programsGetOnlyStandardDescriptors();
    void missingProgramFailsToStart();
    void unreadBuffersAndLineBreaks();
    // Last: the program's end stays requested.
    void programEndStopsRunsAndStartsNone();

private:
    QString m_printer;
};

void tst_Process::initTestCase()
{
    // Prints two lines to stdout, one to stderr, and a last line without end.
    m_printer = TestSupport::installStandInProgram(
        "trv-printer", "#!/bin/sh\necho 'first line'\necho 'to stderr' >&2\necho 'second line'\n"
                       "printf 'no line end'\nexit \"${1:-0}\"\n");
    QVERIFY(!m_printer.isEmpty());
}

void tst_Process::outputLinesReachTheLog()
{
    CorvexaProcess process("Running printer");
    QSignalSpy out(&process, &CorvexaProcess::newStandardOutputMessage);
    QSignalSpy err(&process, &CorvexaProcess::newStandardErrorMessage);
    QSignalSpy completed(&process, &Core::Task::taskCompleted);
    QVERIFY(process.startProcess("trv-printer", {}));
    QCOMPARE(process.state(), ITask::TaskBusy);
    QVERIFY(process.waitForDone(10000));

    QCOMPARE(completed.count(), 1);
    QCOMPARE(out.count(), 3);
    QCOMPARE(out.at(0).first().toString(), QString("first line"));
    QCOMPARE(out.at(2).first().toString(), QString("no line end"));
    QCOMPARE(err.count(), 1);
    QCOMPARE(process.lastWarningMessages(), QStringList{"to stderr"});
    QVERIFY(process.logText().contains("first line\n"));
    QCOMPARE(process.result(), ITask::TaskSuccessfulWithWarnings); // wrote to stderr
    QCOMPARE(process.state(), ITask::TaskCompleted);
}

void tst_Process::exitDecidesResult_data()
{
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("parentResult");
    QTest::newRow("zero") << "0" << int(ITask::TaskSuccessfulWithWarnings) << int(ITask::TaskSuccessfulWithWarnings);
    QTest::newRow("non-zero") << "3" << int(ITask::TaskFailed) << int(ITask::TaskFailed);
}

void tst_Process::exitDecidesResult()
{
    QFETCH(QString, exitCode);
    QFETCH(int, result);
    QFETCH(int, parentResult);

    // The way a build step runs its tool: the step's task is the parent and
    // ends with the result its log gives.
    Core::Task step("Translate");
    step.startTask();
    CorvexaProcess process("Running printer");
    process.setParentTask(&step);
    QVERIFY(process.startProcess("trv-printer", {exitCode}));
    QVERIFY(process.waitForDone(10000));
    QCOMPARE(int(process.result()), result);
    if (result == ITask::TaskFailed)
        QVERIFY(process.lastErrorMessages(1).first().contains("exited with code 3"));
    step.completeTask(ITask::TaskResultDependantOnLog);
    QCOMPARE(int(step.result()), parentResult);
    QVERIFY(step.logText().contains("second line"));
}

void tst_Process::argumentsArePassedIntact()
{
    TestSupport::TemporaryFolder folder;
    TestSupport::installStandInProgram("trv-args", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    const QString injected = folder.filePath("injected");
    const QStringList arguments{"two words", "  padded  ", "$(touch " + injected + ")", "a;b|c", "*", "'q'\"",
                                "-intstyle", ""};
    CorvexaProcess process("Running args");
    QSignalSpy out(&process, &CorvexaProcess::newStandardOutputMessage);
    process.process()->setWorkingDirectory(folder.path());
    QVERIFY(process.startProcess("trv-args", arguments));
    QVERIFY(process.waitForDone(10000));
    QStringList echoed;
    for (const QList<QVariant>& signal : out)
        echoed.append(signal.first().toString());
    QStringList expected;
    for (const QString& argument : arguments)
        expected.append("[" + argument + "]");
    QCOMPARE(echoed, expected);
    QVERIFY(!QFile::exists(injected));
}

void tst_Process::stopEndsTheRun_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("processes"); // the script's own, once it has started them all
    QTest::newRow("polite") << QByteArray("#!/bin/sh\necho started\nexec sleep 30\n") << 1;
    // It ignores the polite request and must be killed.
    QTest::newRow("stubborn") << QByteArray("#!/bin/sh\ntrap '' TERM\necho started\nexec sleep 30\n") << 1;
    // Programs of its own, one of which ignores the request, go with it.
    QTest::newRow("forker") << QByteArray("#!/bin/sh\nsleep 30 &\n(trap '' TERM; exec sleep 30) &\necho started\nwait\n")
                            << 3;
    // So do those that left its process group or its session.
    QTest::newRow("leaver") << "#!/bin/bash\n" + TestSupport::leavingChildren() + "echo started\nwait\n"
                            << 1 + TestSupport::leavingChildrenCount;
}

void tst_Process::stopEndsTheRun()
{
    QFETCH(QByteArray, script);
    QFETCH(int, processes);
    TestSupport::installStandInProgram("trv-long-run", script);
    TestSupport::ProcessMark mark;
    CorvexaProcess process("Long run");
    process.process()->setProcessEnvironment(mark.environment());
    process.setStopTimeout(300);
    QSignalSpy stopped(&process, &Core::Task::taskStopped);
    QSignalSpy started(&process, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(process.startProcess("trv-long-run", {}));
    QVERIFY(started.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes().size(), processes, 10000);
    QElapsedTimer timer;
    timer.start();
    process.stop(); // as the task view's stop does
    QVERIFY(process.waitForDone(10000));
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(process.state(), ITask::TaskStopped);
    QCOMPARE(process.result(), ITask::TaskFailed);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(process.process()->state(), QProcess::NotRunning);
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(), QList<qint64>(), 2000);
    // What this program adopted from the run (the program setsid left) is
    // reaped here once it has ended.
    QTRY_COMPARE_WITH_TIMEOUT(endedChildren(), QList<qint64>(), 3000);
}

// An editor the user opened while a run lives, and the program it left
// running in a session of its own when it started (as an editor that goes
// to the background does), are the user's: a stop of the run leaves them.
void tst_Process::usersProgramStaysWhenARunStops()
{
    TestSupport::installStandInProgram("trv-long-run", "#!/bin/sh\necho started\nexec sleep 30\n");
    TestSupport::installStandInProgram("trv-editor", "#!/bin/sh\nsetsid -f sh -c 'exec sleep 3415'\n"
                                                     "echo started\nexec sleep 30\n");
    TestSupport::ProcessMark runs;
    TestSupport::ProcessMark users;
    CorvexaProcess run("Long run");
    run.process()->setProcessEnvironment(runs.environment());
    QSignalSpy runStarted(&run, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(run.startProcess("trv-long-run", {}));
    QVERIFY(runStarted.wait(10000));
    CorvexaProcess editor("Opening External Editor");
    editor.setEndsWithThisProgram(false);
    editor.process()->setProcessEnvironment(users.environment());
    QVERIFY(editor.startProcess("trv-editor", {}));
    // Both have become the programs they run (no more changes under way).
    const auto sleeping = [&users] {
        int count = 0;
        for (const qint64 pid : users.processes())
            count += TestSupport::readFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() == "sleep";
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sleeping(), 2, 10000);
    // The run is looked at while the editor's program is this program's.
    QTest::qWait(1500);

    run.stop();
    QVERIFY(run.waitForDone(10000));
    QTRY_COMPARE_WITH_TIMEOUT(runs.processes(), QList<qint64>(), 5000);
    QCOMPARE(users.processes().size(), 2);
}

// A tool, and a program the user opens, get standard input, output and
// error and nothing else of this program's: here a descriptor it holds
// open without closing it on exec, as the web engine's sockets are.
void tst_Process::programsGetOnlyStandardDescriptors_data()
{
    QTest::addColumn<bool>("endsWithThisProgram");
    QTest::newRow("a tool") << true;
    QTest::newRow("the user's program") << false;
}

void tst_Process::programsGetOnlyStandardDescriptors()
{
    QFETCH(bool, endsWithThisProgram);
    const int held = ::open("/dev/null", O_RDONLY);
    QVERIFY(held > 2);
    const auto close = qScopeGuard([held] { ::close(held); });
    CorvexaProcess process("Listing", true, false);
    process.setEndsWithThisProgram(endsWithThisProgram);
    QVERIFY(process.startProcess("/bin/sh", {"-c", "ls /proc/$$/fd; exit 0"}));
    QVERIFY(process.waitForDone(10000));
    QCOMPARE(process.process()->readAllStandardOutput(), QByteArray("0\n1\n2\n"));
}

void tst_Process::missingProgramFailsToStart()
{
    CorvexaProcess process("Running nothing");
    QSignalSpy completed(&process, &Core::Task::taskCompleted);
    QVERIFY(!process.startProcess("trv-no-such-program", {"x"}));
    QCOMPARE(completed.count(), 1);
    QCOMPARE(process.state(), ITask::TaskCompleted); // nobody waits on a busy task
    QCOMPARE(process.result(), ITask::TaskFailed);
    QVERIFY(process.lastErrorMessages(1).first().contains("trv-no-such-program"));
    QVERIFY(process.waitForDone(0));
}

void tst_Process::unreadBuffersAndLineBreaks()
{
    CorvexaProcess unread("Quiet", true, false);
    QVERIFY(unread.startProcess("trv-printer", {}));
    QVERIFY(unread.waitForDone(10000));
    QCOMPARE(unread.process()->readAllStandardOutput(), QByteArray("first line\nsecond line\nno line end"));
    QVERIFY(!unread.logText().contains("first line"));

    TestSupport::installStandInProgram("trv-progress", "#!/bin/sh\nprintf '10%%\\r20%%\\r\\ndone\\n'\n");
    CorvexaProcess progress("Progress");
    progress.setLineBreakStrings({"\n", "\r"});
    QSignalSpy out(&progress, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(progress.startProcess("trv-progress", {}));
    QVERIFY(progress.waitForDone(10000));
    QStringList lines;
    for (const QList<QVariant>& signal : out)
        lines.append(signal.first().toString());
    QCOMPARE(lines, QStringList({"10%", "20%", "done"}));
}

void tst_Process::programEndStopsRunsAndStartsNone()
{
    TestSupport::installStandInProgram("trv-forker", "#!/bin/sh\nsleep 30 &\necho started\nwait\n");
    TestSupport::ProcessMark mark;
    CorvexaProcess process("Long run");
    process.process()->setProcessEnvironment(mark.environment());
    QSignalSpy started(&process, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(process.startProcess("trv-forker", {}));
    QVERIFY(started.wait(10000));
    Core::ProgramEnd::stopRunningWork();
    QVERIFY(process.waitForDone(10000));
    QCOMPARE(process.state(), ITask::TaskStopped);
    QVERIFY(process.lastWarningMessages().join('\n').contains("the program is ending"));
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(), QList<qint64>(), 2000);

    QVERIFY(!process.startProcess("trv-forker", {}));
    QCOMPARE(process.result(), ITask::TaskFailed);
    QCOMPARE(process.lastErrorMessages(1).value(0), QStringLiteral("Cannot start trv-forker: the program is ending."));
    QCOMPARE(mark.processes(), QList<qint64>());
}

TRV_TEST_GUILESS_MAIN(tst_Process)
#include "tst_process.moc"
