#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <functional>
#include <sys/types.h>

// Finds the processes a test started, down their whole tree, by a mark in
// their environment that every program they start inherits: what is left of
// them after a program ended is seen, and ended, without looking at any
// other program's processes (other tests run the same programs at the same
// time).
namespace TestSupport {

class ProcessMark
{
public:
    ProcessMark()
        : m_entry("TRV_TEST_PROCESS_MARK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
    {
    }

    // Whatever carries the mark still is ended with the test.
    ~ProcessMark() { killAll(); }
    ProcessMark(const ProcessMark&) = delete;
    ProcessMark& operator=(const ProcessMark&) = delete;

    // The environment of a program the test starts, marked.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const
    {
        const qsizetype equals = m_entry.indexOf('=');
        base.insert(QString::fromLatin1(m_entry.left(equals)), QString::fromLatin1(m_entry.mid(equals + 1)));
        return base;
    }

    // The marked processes that run (a zombie has ended), but except.
    QList<qint64> processes(qint64 except = 0) const
    {
        QList<qint64> found;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || pid == except || !isRunning(pid))
                continue;
            if (environmentOf(pid).split('\0').contains(m_entry))
                found << pid;
        }
        return found;
    }

    // Whether none of the marked processes runs, and none starts, for the
    // whole of holdMs, within ms. For a check of "nothing left" whose end
    // nothing tells: a moment in which none shows (one ended before another
    // started, or /proc read while they changed) is not enough.
    bool noneRunFor(int holdMs, int ms) const
    {
        QElapsedTimer clock;
        clock.start();
        qint64 noneSince = -1;
        while (clock.elapsed() < ms) {
            if (!processes().isEmpty())
                noneSince = -1;
            else if (noneSince < 0)
                noneSince = clock.elapsed();
            else if (clock.elapsed() - noneSince >= holdMs)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    void killAll() const
    {
        for (qint64 pid : processes())
            ::kill(pid_t(pid), SIGKILL);
    }

private:
    // A process that is just starting its program (exec) shows no
    // environment for a moment: it is asked again.
    static QByteArray environmentOf(qint64 pid)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (!environ.open(QIODevice::ReadOnly))
                return QByteArray();
            const QByteArray content = environ.readAll();
            if (!content.isEmpty() || !isRunning(pid))
                return content;
            QThread::usleep(1000);
        }
        return QByteArray();
    }

    static bool isRunning(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
    }

    QByteArray m_entry;
};

// The running processes (a zombie has ended) whose command line (the
// arguments, each ended by a zero byte) matches.
inline QList<qint64> processesRunningWhere(const std::function<bool(const QByteArray& commandLine)>& matches)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!number || !file.open(QIODevice::ReadOnly) || !matches(file.readAll()))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        if (!text.isEmpty() && text.mid(text.lastIndexOf(')') + 2, 1) != "Z")
            found << pid;
    }
    return found;
}

// The running processes whose command line is arguments, for a program that
// carries no mark (it cleared its environment).
inline QList<qint64> processesRunning(const QList<QByteArray>& arguments)
{
    QByteArray expected;
    for (const QByteArray& argument : arguments)
        expected += argument + '\0';
    return processesRunningWhere([&expected](const QByteArray& commandLine) { return commandLine == expected; });
}

// The sleeps a test's tool leaves running where no mark follows them (a
// daemon in a session of its own, one that cleared its environment): the
// processes whose command line is program and seconds, a length that begins
// with first and that no other test uses, so that the tool can be given it
// and they are found by it. Called, it names those that run; what still
// runs when it goes is killed.
class UnmarkedSleeps
{
public:
    UnmarkedSleeps(const QByteArray& program, int first)
        : m_program(program)
        , m_seconds(QByteArray::number(first) + '.' + QByteArray::number(QRandomGenerator::global()->bounded(1 << 30)))
    {
    }
    ~UnmarkedSleeps()
    {
        for (qint64 pid : (*this)())
            ::kill(pid_t(pid), SIGKILL);
    }
    UnmarkedSleeps(const UnmarkedSleeps&) = delete;
    UnmarkedSleeps& operator=(const UnmarkedSleeps&) = delete;

    const QByteArray& seconds() const { return m_seconds; }
    QList<qint64> operator()() const { return processesRunning({m_program, m_seconds}); }

private:
    QByteArray m_program;
    QByteArray m_seconds;
};

// The tool watchdogs (Core::ToolWatchdog) of the program with id owner that
// still run: "trv-tool-watchdog -c <script> trv-tool-watchdog <owner>".
inline QList<qint64> toolWatchdogs(qint64 owner)
{
    const QByteArray ownerPrefix = QByteArray::number(owner) + '.';
    return processesRunningWhere([&ownerPrefix](const QByteArray& commandLine) {
        const QList<QByteArray> arguments = commandLine.split('\0');
        return arguments.size() >= 5 && arguments.at(0) == "trv-tool-watchdog"
            && arguments.at(4).startsWith(ownerPrefix);
    });
}

// Waits until the program with id owner, which has ended, has no tool
// watchdog left: the watchdog ends what is left of the program's tool runs
// and ends itself once nothing of them is left, so that a look at what is
// left after it sees the end, not a moment. False when it still ran after
// ms.
inline bool waitForToolWatchdog(qint64 owner, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!toolWatchdogs(owner).isEmpty()) {
        if (clock.elapsed() >= ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A tool that starts a program which starts a daemon (setsid sleep seconds),
// prints "daemon <id>" and leaves it, then waits for all of its children
// until none is left, prints "no child left" and ends; it ends with 3 when
// it reaps one it did not start. As a small C program (the program, given
// the seconds as its argument) and as a Python script (its text, run the
// same way where /usr/bin/python3 is there).
inline QString waitsForChildrenProgram()
{
    return QStringLiteral(TRV_BINARY_DIR "/tests/trv-waits-for-children");
}
inline QByteArray waitsForChildrenScript()
{
    // Each line goes out in one write: the forked child writes beside its
    // parent, and print() may write a line's words one by one.
    return "#!/usr/bin/python3\n"
           "import os, subprocess, sys\n"
           "def say(*words):\n"
           "    os.write(1, (' '.join(str(word) for word in words) + '\\n').encode())\n"
           "child = os.fork()\n"
           "if child == 0:\n"
           "    daemon = subprocess.Popen(['setsid', 'sleep', sys.argv[1]])\n"
           "    say('daemon', daemon.pid)\n"
           "    os._exit(0)\n"
           "say('started', child)\n"
           "while True:\n"
           "    try:\n"
           "        pid, status = os.wait()\n"
           "    except ChildProcessError:\n"
           "        break\n"
           "    if pid != child:\n"
           "        say('reaped', pid, 'which it did not start')\n"
           "        sys.exit(3)\n"
           "    say('reaped', pid)\n"
           "say('no child left')\n";
}

// A line of a bash script that starts a daemon the way one leaves its
// starter for good: forked twice, in a session of its own, with an empty
// environment (no mark); it sleeps for seconds (a number no other test uses,
// to find it by: processesRunning({"/bin/sleep", seconds})).
inline QByteArray clearedDaemon(const QByteArray& seconds)
{
    return "( setsid env -i /bin/sleep " + seconds + " & ) &\n";
}

// Lines of a bash script (a tool's stand-in) that start, in the background,
// the kinds of programs that leave a tool's process group or session, each
// sleeping for long: GNU timeout's command (timeout makes a group of its
// own), a job of a script with job control (set -m), a shell that setsid
// makes a session of its own with a program of its own, and a shell that
// setsid forks off and leaves at once (its parent ends), with a program of
// its own. leavingChildrenCount processes besides the script.
inline QByteArray leavingChildren()
{
    return "timeout 3000 sleep 3407 &\n"
           "setsid sh -c 'sleep 3403 & wait' &\n"
           "set -m\n"
           "sleep 3405 &\n"
           "setsid -f sh -c 'sleep 3409 & wait'\n"
           "set +m\n";
}
constexpr int leavingChildrenCount = 7;

} // namespace TestSupport
