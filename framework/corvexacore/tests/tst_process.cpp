#include <corvexacore/corvexaprocess.h>
#include <corvexacore/processtable.h>
#include <corvexacore/processtree.h>
#include <corvexacore/programend.h>

#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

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
    void signalToTheRunsIdReachesTheTool_data();
    void signalToTheRunsIdReachesTheTool();
    void signalToItsParentStaysWithTheRoot();
    void stopEndsTheRun_data();
    void stopEndsTheRun();
    void usersProgramStaysWhenARunStops();
    void toolWaitsForItsOwnChildrenOnly_data();
    void toolWaitsForItsOwnChildrenOnly();
    void programsGetOnlyStandardDescriptors_data();
    void programsGetOnlyStandardDescriptors();
    void toolStartsWithThisProgramsSignalDispositions();
    void toolGetsItsEnvironmentMarkedAsItsRun_data();
    void toolGetsItsEnvironmentMarkedAsItsRun();
    void missingProgramFailsToStart_data();
    void missingProgramFailsToStart();
    void programIsFoundWhereQtFindsIt_data();
    void programIsFoundWhereQtFindsIt();
    void runRootThatGoesAfterItWasFound_data();
    void runRootThatGoesAfterItWasFound();
    void unreadBuffersAndLineBreaks();
    void adoptedProgramIsReapedOnceItEnds_data();
    void adoptedProgramIsReapedOnceItEnds();
    void childrenThisProgramStartedStayItsOwn_data();
    void childrenThisProgramStartedStayItsOwn();
    void charactersAndLongLinesWhateverTheReads();
    // Last: the program's end stays requested.
    void programEndStopsRunsAndStartsNone();

private:
    QString m_printer;
};

void tst_Process::initTestCase()
{
    // Prints two lines to stdout, one to stderr, and a last line without end;
    // then exits with the code given, or ends by SIGSEGV or SIGTERM when
    // given "segv" or "term".
    m_printer = TestSupport::installStandInProgram(
        "trv-printer", "#!/bin/sh\necho 'first line'\necho 'to stderr' >&2\necho 'second line'\n"
                       "printf 'no line end'\n[ \"$1\" = segv ] && ulimit -c 0 && kill -SEGV $$\n"
                       "[ \"$1\" = term ] && kill -TERM $$\nexit \"${1:-0}\"\n");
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
    QTest::addColumn<QString>("exitCode"); // "segv", "term": the printer ends by SIGSEGV, SIGTERM
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("parentResult");
    QTest::addColumn<QString>("error");
    QTest::newRow("zero") << "0" << int(ITask::TaskSuccessfulWithWarnings) << int(ITask::TaskSuccessfulWithWarnings)
                          << QString();
    QTest::newRow("non-zero") << "3" << int(ITask::TaskFailed) << int(ITask::TaskFailed) << "exited with code 3";
    QTest::newRow("crashed") << "segv" << int(ITask::TaskFailed) << int(ITask::TaskFailed) << "trv-printer crashed.";
    // A signal its run's root holds blocked and takes in turn.
    QTest::newRow("terminated") << "term" << int(ITask::TaskFailed) << int(ITask::TaskFailed)
                                << "trv-printer crashed.";
}

void tst_Process::exitDecidesResult()
{
    QFETCH(QString, exitCode);
    QFETCH(int, result);
    QFETCH(int, parentResult);
    QFETCH(QString, error);

    // The way a build step runs its tool: the step's task is the parent and
    // ends with the result its log gives.
    Core::Task step("Translate");
    step.startTask();
    CorvexaProcess process("Running printer");
    process.setParentTask(&step);
    QVERIFY(process.startProcess("trv-printer", {exitCode}));
    QVERIFY(process.waitForDone(10000));
    QCOMPARE(int(process.result()), result);
    if (!error.isEmpty())
        QVERIFY2(process.lastErrorMessages(1).value(0).contains(error),
                 qPrintable(process.lastErrorMessages(1).value(0)));
    // The signal that ended the tool is the process's own end.
    const int endedBy = exitCode == "segv" ? SIGSEGV : exitCode == "term" ? SIGTERM : 0;
    if (endedBy != 0)
        QCOMPARE(process.process()->exitCode(), endedBy);
    QCOMPARE(process.process()->exitStatus(), endedBy != 0 ? QProcess::CrashExit : QProcess::NormalExit);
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

// The id the process task knows a run by stands for its tool: a signal sent
// to it (as a user sends one from a process list) reaches the tool, and the
// tool's end is the run's. An ending signal reaches every program of the
// run; any other the tool alone, as it did when the tool was this program's
// child.
void tst_Process::signalToTheRunsIdReachesTheTool_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("childHearsIt");
    QTest::newRow("ending (HUP)") << int(SIGHUP) << true;
    QTest::newRow("another (USR1)") << int(SIGUSR1) << false;
}

void tst_Process::signalToTheRunsIdReachesTheTool()
{
    QFETCH(int, signal);
    QFETCH(bool, childHearsIt);
    const QByteArray name = signal == SIGHUP ? "HUP" : "USR1";
    TestSupport::installStandInProgram(
        "trv-hears-signals",
        "#!/bin/sh\ntrap 'echo tool got " + name + "; exit 4' " + name + "\n"
        "sh -c 'trap \"echo child got " + name + "; exit 0\" " + name + "; while :; do sleep 0.05; done' &\n"
        "sleep 0.3\necho started\nwhile :; do sleep 0.05; done\n");
    CorvexaProcess process("Hearing signals");
    QSignalSpy out(&process, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(process.startProcess("trv-hears-signals", {}));
    QVERIFY(out.wait(10000));
    QCOMPARE(::kill(pid_t(process.process()->processId()), signal), 0);
    QVERIFY(process.waitForDone(10000));
    QStringList lines;
    for (const QList<QVariant>& said : out)
        lines.append(said.first().toString());
    QVERIFY2(lines.contains("tool got " + name), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("child got " + name) == childHearsIt, qPrintable(lines.join('\n')));
    QCOMPARE(process.process()->exitCode(), 4);
    QCOMPARE(process.result(), ITask::TaskFailed);
}

// A program of the run that has become its root's child (a daemon whose
// parent ended) and signals its parent, as a daemon says it is ready, signals
// the root: the tool, whose default for the signal is to end, does not hear
// it, nor does any other program of the run.
void tst_Process::signalToItsParentStaysWithTheRoot()
{
    TestSupport::installStandInProgram(
        "trv-ready-daemon",
        "#!/bin/sh\n"
        "( sh -c 'sleep 0.3; parent=$(cut -d\" \" -f4 /proc/$$/stat); kill -USR1 $parent; echo sent to $parent' & )\n"
        "sleep 1.5\necho tool lived\n");
    CorvexaProcess process("Ready daemon");
    QSignalSpy out(&process, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(process.startProcess("trv-ready-daemon", {}));
    const qint64 root = process.process()->processId();
    QVERIFY(process.waitForDone(20000));
    QStringList lines;
    for (const QList<QVariant>& said : out)
        lines.append(said.first().toString());
    QVERIFY2(lines.contains(QStringLiteral("sent to %1").arg(root)), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("tool lived")), qPrintable(lines.join('\n')));
    QCOMPARE(process.process()->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.result(), ITask::TaskSuccessful);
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
    // The run's root has ended; what was killed rather than asked may take a
    // moment to be gone.
    QVERIFY(mark.noneRunFor(500, 2000 * TestSupport::slowdown()));
    // What this program adopted from the run (the program setsid left) is
    // reaped here once it has ended.
    QTRY_COMPARE_WITH_TIMEOUT(endedChildren(), QList<qint64>(), 10000 * TestSupport::slowdown());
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
    QVERIFY(runs.noneRunFor(500, 5000 * TestSupport::slowdown()));
    QCOMPARE(users.processes().size(), 2);
}

// A tool that waits for all of its children until none is left (a C
// program's wait() loop, Python's os.wait()) waits for those it started
// and reaps no other: the daemon one of them left behind is not the tool's
// to wait for, so the run ends with the tool's own work, and the daemon
// ends with the run.
void tst_Process::toolWaitsForItsOwnChildrenOnly_data()
{
    QTest::addColumn<bool>("python");
    QTest::newRow("a C program") << false;
    QTest::newRow("a Python script") << true;
}

void tst_Process::toolWaitsForItsOwnChildrenOnly()
{
    QFETCH(bool, python);
    QString tool = TestSupport::waitsForChildrenProgram();
    if (python) {
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            QSKIP("/usr/bin/python3 is not there");
        tool = TestSupport::installStandInProgram("trv-waits-for-children.py", TestSupport::waitsForChildrenScript());
    }
    const TestSupport::UnmarkedSleeps daemon("sleep", 3419);
    CorvexaProcess process("Waiting for children");
    QSignalSpy out(&process, &CorvexaProcess::newStandardOutputMessage);
    QElapsedTimer took;
    took.start();
    QVERIFY(process.startProcess(tool, {QString::fromLatin1(daemon.seconds())}));
    QVERIFY2(process.waitForDone(20000 * TestSupport::slowdown()), "the tool waits for its daemon");
    QVERIFY2(took.elapsed() < 10000 * TestSupport::slowdown(), qPrintable(QString::number(took.elapsed())));
    QStringList lines;
    for (const QList<QVariant>& signal : out)
        lines.append(signal.first().toString());
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^daemon [1-9]"))).size() == 1,
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("no child left")), qPrintable(lines.join('\n')));
    QCOMPARE(process.result(), ITask::TaskSuccessful);
    // The run root has ended, once what the run left had ended, and the log
    // names what went with the run.
    QCOMPARE(daemon(), QList<qint64>());
    const QString daemonId = lines.filter(QRegularExpression(QStringLiteral("^daemon [1-9]"))).value(0).mid(7);
    // Named by its id and as it ran then: the tool's copy may not have become
    // setsid, nor setsid sleep, yet.
    const QRegularExpression named(QStringLiteral("which were ended with its run: %1 \\S").arg(daemonId));
    QVERIFY2(process.logText().contains(named), qPrintable(process.logText()));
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

// A tool starts with the signals this program ignores still ignored (as
// nohup gave them), one it catches at its default, and none blocked, though
// its run's root, which starts it, blocks and takes them all.
void tst_Process::toolStartsWithThisProgramsSignalDispositions()
{
    const auto restore = qScopeGuard([] {
        ::signal(SIGUSR2, SIG_DFL);
        ::signal(SIGWINCH, SIG_DFL);
    });
    ::signal(SIGUSR2, SIG_IGN);
    ::signal(SIGWINCH, [](int) {});
    CorvexaProcess process("Dispositions", true, false);
    QVERIFY(process.startProcess("/bin/sh", {"-c", "grep -E '^Sig(Blk|Ign|Cgt):' /proc/self/status"}));
    QVERIFY(process.waitForDone(10000));
    const QString status = QString::fromLatin1(process.process()->readAllStandardOutput());
    const auto mask = [&status](const char* name) {
        const QRegularExpressionMatch found =
            QRegularExpression(QStringLiteral("^%1:\\s*([0-9a-f]+)$").arg(QLatin1String(name)),
                               QRegularExpression::MultilineOption)
                .match(status);
        return found.captured(1).toULongLong(nullptr, 16);
    };
    const auto bit = [](int signal) { return 1ULL << (signal - 1); };
    QVERIFY2(mask("SigIgn") & bit(SIGUSR2), qPrintable(status));
    QVERIFY2(!(mask("SigIgn") & bit(SIGWINCH)), qPrintable(status));
    QVERIFY2(!(mask("SigBlk") & (bit(SIGTERM) | bit(SIGUSR1) | bit(SIGCHLD) | bit(SIGWINCH))), qPrintable(status));
}

// A tool gets this program's environment as it is at the start (a variable
// set since this program started too), or the one given to its process, and
// in either the mark of its own run once, in place of any mark a variable
// of the same name held.
void tst_Process::toolGetsItsEnvironmentMarkedAsItsRun_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("this program's") << false;
    QTest::newRow("given to the process") << true;
}

void tst_Process::toolGetsItsEnvironmentMarkedAsItsRun()
{
    QFETCH(bool, given);
    const QByteArray oldMark = qgetenv("TRV_TOOL_RUN");
    const auto restore = qScopeGuard([&oldMark] {
        qunsetenv("TRV_ENV_PROBE");
        if (oldMark.isNull())
            qunsetenv("TRV_TOOL_RUN");
        else
            qputenv("TRV_TOOL_RUN", oldMark);
    });
    qputenv("TRV_ENV_PROBE", "this program's value");
    qputenv("TRV_TOOL_RUN", "stale.1");
    CorvexaProcess process("Environment", true, false);
    if (given) {
        QProcessEnvironment environment;
        environment.insert("TRV_ENV_PROBE", "given value");
        environment.insert("TRV_TOOL_RUN", "stale.2");
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        process.process()->setProcessEnvironment(environment);
    }
    QVERIFY(process.startProcess("/bin/sh", {"-c", "env | grep -E '^(TRV_ENV_PROBE|TRV_TOOL_RUN|HOME)='"}));
    QVERIFY(process.waitForDone(10000));
    const QStringList lines =
        QString::fromLocal8Bit(process.process()->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QString said = lines.join('\n');
    QVERIFY2(lines.contains(given ? "TRV_ENV_PROBE=given value" : "TRV_ENV_PROBE=this program's value"),
             qPrintable(said));
    const QStringList marks = lines.filter(QRegularExpression("^TRV_TOOL_RUN="));
    QCOMPARE(marks.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^TRV_TOOL_RUN=%1\\.\\d+\\.\\d+$").arg(::getpid())).match(marks.first()).hasMatch(),
             qPrintable(said));
    // Nothing of this program's but what was given.
    QCOMPARE(lines.filter(QRegularExpression("^HOME=")).isEmpty(), given);
}

// A program that cannot be run fails to start, saying why, also now that
// the run's root starts it.
void tst_Process::missingProgramFailsToStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("why");
    QTest::newRow("not there") << "trv-no-such-program" << QString::fromLocal8Bit(std::strerror(ENOENT));
    const QString unrunnable = TestSupport::installStandInProgram("trv-not-runnable", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(unrunnable, QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("not runnable") << unrunnable << QString::fromLocal8Bit(std::strerror(EACCES));
}

void tst_Process::missingProgramFailsToStart()
{
    QFETCH(QString, program);
    QFETCH(QString, why);
    CorvexaProcess process("Running nothing");
    QSignalSpy completed(&process, &Core::Task::taskCompleted);
    QSignalSpy output(&process, &CorvexaProcess::newStandardOutputMessage);
    QVERIFY(!process.startProcess(program, {"x"}));
    QCOMPARE(completed.count(), 1);
    QCOMPARE(process.state(), ITask::TaskCompleted); // nobody waits on a busy task
    QCOMPARE(process.result(), ITask::TaskFailed);
    const QString said = process.lastErrorMessages(1).value(0);
    QVERIFY2(said.contains(program) && said.contains(why), qPrintable(said));
    QVERIFY(process.waitForDone(0));
    QCOMPARE(process.process()->state(), QProcess::NotRunning);
}

namespace {

// How one start of a program went: whether it began, what it printed (the
// file that ran names itself) and, when it did not begin, why.
struct StartOutcome
{
    bool started = false;
    QString output;
    QString why;
};

StartOutcome startAndWait(QProcess* process, bool bound, const QString& program)
{
    StartOutcome outcome;
    if (bound)
        Core::ProcessTree::start(process, program, {});
    else
        process->start(program, {});
    process->closeWriteChannel();
    outcome.started = bound ? Core::ProcessTree::waitForStarted(process, 10000, &outcome.why)
                            : process->waitForStarted(10000);
    if (!bound && !outcome.started)
        outcome.why = process->errorString();
    if (outcome.started)
        process->waitForFinished(10000);
    outcome.output = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
    return outcome;
}

} // namespace

// A bound program is looked for where Qt's own start looks: a name without a
// folder on the search path only, never in the working folder, and a name
// with a folder from the working folder. Held against Qt case by case: the
// same start or refusal, the same file run, the same reason. The working
// folder holds a program of every name looked for.
void tst_Process::programIsFoundWhereQtFindsIt_data()
{
    QTest::addColumn<QString>("program"); // %1: the folder of the test's programs
    QTest::addColumn<QString>("path"); // the search path, %1 as above; "unset": none
    QTest::addColumn<bool>("given"); // the process is given an environment of its own
    QTest::addColumn<QString>("folder"); // the working folder, below the test's folder
    QTest::addColumn<QString>("runs"); // the name of what runs, empty when nothing does
    const QString path = qEnvironmentVariable("PATH");
    QTest::newRow("bare name on the path") << "trv-probe" << "%1/bin:" + path << false << "work" << "bin";
    QTest::newRow("bare name only in the working folder") << "trv-planted" << "%1/bin:" + path << false << "work"
                                                         << "";
    QTest::newRow("bare name only in the working folder, environment given")
        << "trv-planted" << "%1/bin:" + path << true << "work" << "";
    QTest::newRow("./name") << "./trv-planted" << path << false << "work" << "work";
    QTest::newRow("sub/name") << "sub/trv-planted" << path << false << "work" << "work/sub";
    QTest::newRow("absolute path") << "%1/bin/trv-probe" << path << false << "work" << "bin";
    QTest::newRow("no run bit, on the path") << "trv-unrunnable" << "%1/bin:" + path << false << "work" << "";
    QTest::newRow("no run bit, ./name") << "./trv-unrunnable" << path << false << "work" << "";
    QTest::newRow("a folder") << "./trv-folder" << path << false << "work" << "";
    QTest::newRow("a folder, environment given") << "./trv-folder" << path << true << "work" << "";
    QTest::newRow("a bare folder name on the path") << "trv-folder" << "%1/bin:" + path << false << "work" << "";
    QTest::newRow("interpreter missing") << "./trv-no-interpreter" << path << false << "work" << "";
    QTest::newRow("no #! line") << "./trv-no-line" << path << false << "work" << "";
    QTest::newRow("empty name") << "" << path << false << "work" << "";
    QTest::newRow("empty search path") << "trv-planted" << "" << false << "work" << "";
    QTest::newRow("search path of empty entries") << "trv-planted" << ":" << false << "work" << "";
    QTest::newRow("search path of this program's folder") << "trv-planted" << "." << false << "work" << "";
    QTest::newRow("no search path, the system's own") << "pwd" << "unset" << false << "work" << "pwd";
    QTest::newRow("no search path, name only in the working folder") << "trv-planted" << "unset" << false
                                                                    << "work" << "";
    QTest::newRow("no working folder") << "%1/bin/trv-probe" << path << false << "gone" << "";
}

void tst_Process::programIsFoundWhereQtFindsIt()
{
    QFETCH(QString, program);
    QFETCH(QString, path);
    QFETCH(bool, given);
    QFETCH(QString, folder);
    QFETCH(QString, runs);
    TestSupport::TemporaryFolder base;
    const auto plant = [&base](const QString& relative, const QByteArray& script, bool runnable) {
        const QString file = base.writeFile(relative, script);
        QFile::setPermissions(file, runnable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner);
    };
    // trv-probe on the search path and in the working folder, trv-planted
    // in the working folder and below it only.
    for (const QString& file : {QStringLiteral("bin/trv-probe"), QStringLiteral("work/trv-probe"),
                                QStringLiteral("work/trv-planted"), QStringLiteral("work/sub/trv-planted")})
        plant(file, "#!/bin/sh\necho " + QFileInfo(file).path().toUtf8() + "\n", true);
    plant("bin/trv-unrunnable", "#!/bin/sh\necho bin\n", false);
    plant("work/trv-unrunnable", "#!/bin/sh\necho work\n", false);
    plant("work/trv-no-interpreter", "#!/no/such/interpreter\necho work\n", true);
    plant("work/trv-no-line", "echo work\n", true);
    QVERIFY(QDir().mkpath(base.filePath("bin/trv-folder")) && QDir().mkpath(base.filePath("work/trv-folder")));
    program.replace(QLatin1String("%1"), base.path());
    path.replace(QLatin1String("%1"), base.path());
    const QByteArray before = qgetenv("PATH");
    const auto restore = qScopeGuard([&before] { qputenv("PATH", before); });
    if (path == QLatin1String("unset"))
        qunsetenv("PATH");
    else
        qputenv("PATH", QFile::encodeName(path));

    StartOutcome outcomes[2];
    for (const bool bound : {false, true}) {
        QProcess process;
        process.setWorkingDirectory(base.filePath(folder));
        if (given)
            process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        if (bound)
            Core::ProcessTree::bindToThisProgram(&process);
        outcomes[bound] = startAndWait(&process, bound, program);
    }
    const StartOutcome& qt = outcomes[0];
    const StartOutcome& tree = outcomes[1];
    QCOMPARE(qt.started, !runs.isEmpty());
    // pwd names the working folder.
    QCOMPARE(qt.output, runs == QLatin1String("pwd") ? base.filePath(folder) : runs);
    QCOMPARE(tree.started, qt.started);
    QCOMPARE(tree.output, qt.output);
    QCOMPARE(tree.why, qt.why);
}

void tst_Process::runRootThatGoesAfterItWasFound_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("toolSeconds"); // how long the second run's tool works
    QTest::addColumn<bool>("runs");
    // A build that links the run root anew while the program runs.
    QTest::newRow("removed") << "removed" << "8" << true;
    QTest::newRow("no longer runnable") << "unrunnable" << "60" << false;
}

// The run root, found once, is started whatever becomes of its file, and a
// run that cannot have one ends before it began, at once and saying why:
// its start does not wait for its tool instead of the root, which held the
// thread that started it (the window) for the tool's whole life and left
// what the tool left. Runs from a copy of the programs and the framework,
// as a user's build tree is.
void tst_Process::runRootThatGoesAfterItWasFound()
{
    QFETCH(QString, how);
    QFETCH(QString, toolSeconds);
    QFETCH(bool, runs);
    const QString built = QCoreApplication::applicationDirPath();
    TestSupport::TemporaryFolder tree;
    QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("bin"))) && QDir().mkpath(tree.filePath(QStringLiteral("lib"))));
    for (const auto& [from, to] : {std::pair{built + QStringLiteral("/trv-starts-tools"), QStringLiteral("bin/trv-starts-tools")},
                                   std::pair{built + QStringLiteral("/../bin/trv-runroot"), QStringLiteral("bin/trv-runroot")},
                                   std::pair{built + QStringLiteral("/../lib/libCorvexa.so"), QStringLiteral("lib/libCorvexa.so")}})
        QVERIFY2(QFile::copy(from, tree.filePath(to)), qPrintable(from));
    TestSupport::ProcessMark mark;
    QProcess starter;
    starter.setProcessEnvironment(mark.environment());
    starter.setProcessChannelMode(QProcess::MergedChannels);
    starter.start(tree.filePath(QStringLiteral("bin/trv-starts-tools")), {how, toolSeconds});
    QVERIFY(starter.waitForStarted(10000));
    const qint64 starterId = starter.processId();
    QVERIFY(starter.waitForFinished(120000 * TestSupport::slowdown()));
    const QString output = QString::fromLocal8Bit(starter.readAll());
    QVERIFY2(starter.exitStatus() == QProcess::NormalExit && starter.exitCode() == 0, qPrintable(output));
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("started (\\d) after (\\d+) ms, result (\\d+)")).match(output);
    QVERIFY2(said.hasMatch(), qPrintable(output));
    QCOMPARE(said.captured(1) == QLatin1String("1"), runs);
    // The start returned long before the tool could have done its work.
    const qint64 startBound = std::min<qint64>(toolSeconds.toLongLong() * 500, 10000 * TestSupport::slowdown());
    QVERIFY2(said.captured(2).toLongLong() < startBound, qPrintable(output));
    // The tool's own line, apart from the start's line that names it.
    const bool worked = output.contains(QRegularExpression(QStringLiteral("^worked$"),
                                                           QRegularExpression::MultilineOption));
    QCOMPARE(worked, runs);
    if (runs) {
        QCOMPARE(said.captured(3).toInt(), int(ITask::TaskSuccessful));
    } else {
        QCOMPARE(said.captured(3).toInt(), int(ITask::TaskFailed));
        QVERIFY2(output.contains(QLatin1String("Failed to start sh: trv-runroot could not be started from "))
                     && output.contains(tree.filePath(QStringLiteral("bin/trv-runroot"))),
                 qPrintable(output));
    }
    // Neither the tool nor the daemon it left outlives the run.
    QVERIFY(TestSupport::waitForToolWatchdog(starterId, 10000 * TestSupport::slowdown()));
    QCOMPARE(mark.processes(), QList<qint64>());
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

namespace {

// Opens the gate (a named pipe) that a program waits at: it reads one line.
bool openGate(const QString& gate)
{
    QFile file(gate);
    return file.open(QIODevice::WriteOnly) && file.write("go\n") == 3;
}

} // namespace

void tst_Process::adoptedProgramIsReapedOnceItEnds_data()
{
    QTest::addColumn<bool>("afterTheRun"); // the adopted program ends once the run is over
    QTest::newRow("ends while the run lives") << false;
    QTest::newRow("ends after the run") << true;
}

// A program the user opened from this one outside any run (an editor, the
// desktop's opener) leaves a program of its own and ends while a run lives:
// this program adopts what it left, and reaps it once it ends, so that no
// ended child of this program's stays behind.
void tst_Process::adoptedProgramIsReapedOnceItEnds()
{
    QFETCH(bool, afterTheRun);
    TestSupport::TemporaryFolder gates;
    for (const char* gate : {"parent", "child", "run"})
        QVERIFY(::mkfifo(QFile::encodeName(gates.filePath(gate)).constData(), 0600) == 0);
    QProcess opened;
    Core::ProcessTree::release(&opened);
    Core::ProcessTree::start(&opened, "/bin/sh",
                             {"-c", "(read line < \"$0/child\") & echo \"$!\"; read line < \"$0/parent\"", gates.path()});
    QVERIFY(opened.waitForStarted(10000) && opened.waitForReadyRead(10000));
    const qint64 left = opened.readLine().trimmed().toLongLong();
    QVERIFY(left > 0);

    CorvexaProcess run("Run");
    QVERIFY(run.startProcess("/bin/sh", {"-c", "read line < \"$0/run\"", gates.path()}));
    QVERIFY(openGate(gates.filePath("parent")));
    QVERIFY(opened.waitForFinished(10000));
    Core::ProcessTable::Process adopted;
    QVERIFY(Core::ProcessTable::readProcess(pid_t(left), &adopted));
    QCOMPARE(qint64(adopted.parent), qint64(::getpid()));

    if (afterTheRun) {
        QVERIFY(openGate(gates.filePath("run")));
        QVERIFY(run.waitForDone(10000));
    }
    QVERIFY(openGate(gates.filePath("child")));
    // Ended, it is this program's to reap: nothing else of it waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(!Core::ProcessTable::readProcess(pid_t(left), &adopted)
                                 || adopted.parent != ::getpid(),
                             10000 * TestSupport::slowdown());
    QVERIFY(!endedChildren().contains(left));
    if (!afterTheRun) {
        QVERIFY(openGate(gates.filePath("run")));
        QVERIFY(run.waitForDone(10000));
    }
}

void tst_Process::childrenThisProgramStartedStayItsOwn_data()
{
    QTest::addColumn<bool>("forked"); // by fork(), as Tcl's exec starts a program; else by Qt's start
    QTest::newRow("fork") << true;
    QTest::newRow("Qt's start") << false;
}

// While a run lives, a child this program started itself that has ended and
// that its starter has not yet waited for (a Tcl pipeline not closed yet, a
// process whose thread is busy) stays for the starter: a look at the runs
// between its end and the starter's wait takes nothing from it.
void tst_Process::childrenThisProgramStartedStayItsOwn()
{
    QFETCH(bool, forked);
    TestSupport::TemporaryFolder gates;
    QVERIFY(::mkfifo(QFile::encodeName(gates.filePath("run")).constData(), 0600) == 0);
    CorvexaProcess run("Run");
    QVERIFY(run.startProcess("/bin/sh", {"-c", "read line < \"$0/run\"", gates.path()}));
    QProcess started;
    pid_t child = 0;
    if (forked) {
        child = ::fork();
        if (child == 0)
            ::_exit(3);
    } else {
        started.start("/bin/sh", {"-c", "exit 3"});
        QVERIFY(started.waitForStarted(10000));
        child = pid_t(started.processId());
    }
    QVERIFY(child > 0);
    // Waited for without turning the event loop, where Qt's start would reap it.
    QElapsedTimer waited;
    waited.start();
    while (!endedChildren().contains(child) && waited.elapsed() < 10000 * TestSupport::slowdown())
        QThread::msleep(5);
    QVERIFY(endedChildren().contains(child));
    // A look at the runs now.
    QVERIFY(Core::ProcessTree::signalTree(run.process()->processId(), 0));
    if (forked) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    } else {
        QVERIFY(started.waitForFinished(10000));
        QCOMPARE(started.exitStatus(), QProcess::NormalExit);
        QCOMPARE(started.exitCode(), 3);
    }
    QVERIFY(openGate(gates.filePath("run")));
    QVERIFY(run.waitForDone(10000));
}

// A tool that writes text in a language of its user's and a long line
// without a line end: a character that two reads split reaches the log
// whole, and the long line keeps its start, saying what was left out.
void tst_Process::charactersAndLongLinesWhateverTheReads()
{
    TestSupport::TemporaryFolder work;
    const QString gate = work.filePath("gate");
    // The first read ends inside "Ã¤" (ä): the tool goes on once this
    // test has read it.
    const QString script = "printf 'vor \\303'\nwhile [ ! -e \"$0\" ]; do sleep 0.01; done\n"
                           "printf '\\244 nach\\n'\nhead -c 100000 /dev/zero | tr '\\0' z\n";
    CorvexaProcess process("Writing");
    QSignalSpy out(&process, &CorvexaProcess::newStandardOutputMessage);
    connect(process.process(), &QProcess::readyReadStandardOutput, this,
            [&gate] { QFile(gate).open(QIODevice::WriteOnly); });
    QVERIFY(process.startProcess("sh", {"-c", script, gate}));
    QVERIFY(process.waitForDone(10000 * TestSupport::slowdown()));
    QCOMPARE(process.result(), ITask::TaskSuccessful);
    QStringList lines;
    for (const QList<QVariant>& signal : std::as_const(out))
        lines.append(signal.first().toString());
    const QString cut = QString(8192, 'z') + QString::fromUtf8(" … (line cut: 91808 bytes left out)");
    QCOMPARE(lines, QStringList({QString::fromUtf8("vor \xC3\xA4 nach"), cut}));
    QVERIFY(process.logText().contains(cut));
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
    QVERIFY(mark.noneRunFor(500, 2000 * TestSupport::slowdown()));

    QVERIFY(!process.startProcess("trv-forker", {}));
    QCOMPARE(process.result(), ITask::TaskFailed);
    QCOMPARE(process.lastErrorMessages(1).value(0), QStringLiteral("Cannot start trv-forker: the program is ending."));
    QCOMPARE(mark.processes(), QList<qint64>());
}

TRV_TEST_GUILESS_MAIN(tst_Process)
#include "tst_process.moc"
