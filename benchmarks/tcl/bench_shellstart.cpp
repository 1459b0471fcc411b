// Prints how long the command-line shell takes to start, run a script that
// only quits, and exit, beside tclsh8.6 on an empty script in the same run:
// medians of alternating runs, and the peak memory of each program.
// Argument: the number of runs (default 11).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

struct Run
{
    qint64 us = -1;
    long peakKb = 0;
};

// One run of the program, started and reaped directly so that its own peak
// memory can be read from its usage.
Run runOnce(const QString& program, const QStringList& arguments)
{
    QList<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words << argument.toLocal8Bit();
    QList<char*> argv;
    for (QByteArray& word : words)
        argv << word.data();
    argv << nullptr;
    Run run;
    QElapsedTimer timer;
    timer.start();
    // The shell's greeting is not part of the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.us = timer.nsecsElapsed() / 1000;
    run.peakKb = usage.ru_maxrss;
    return run;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTemporaryDir scratch;
    const QString session = scratch.filePath(QStringLiteral("session"));
    QFile quit(scratch.filePath(QStringLiteral("quit.tcl")));
    QFile empty(scratch.filePath(QStringLiteral("empty.tcl")));
    if (!quit.open(QIODevice::WriteOnly) || quit.write("quit 0\n") < 0 || !empty.open(QIODevice::WriteOnly))
        return 1;
    quit.close();
    empty.close();
    const QString shell = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/trvtclsh");
    const QString tclsh = QStandardPaths::findExecutable(QStringLiteral("tclsh8.6"));
    if (tclsh.isEmpty()) {
        std::fprintf(stderr, "tclsh8.6 not found\n");
        return 1;
    }
    // The first start fills the session folder; it is not measured.
    runOnce(shell, {QStringLiteral("-session_path"), session, QStringLiteral("-s"), quit.fileName()});
    QList<qint64> shell_us;
    QList<qint64> tclsh_us;
    long shell_kb = 0;
    long tclsh_kb = 0;
    for (int i = 0; i < runs; ++i) {
        const Run a = runOnce(shell, {QStringLiteral("-session_path"), session, QStringLiteral("-s"), quit.fileName()});
        const Run b = runOnce(tclsh, {empty.fileName()});
        if (a.us < 0 || b.us < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        shell_us << a.us;
        tclsh_us << b.us;
        shell_kb = std::max(shell_kb, a.peakKb);
        tclsh_kb = std::max(tclsh_kb, b.peakKb);
    }
    const qint64 s = median(shell_us);
    const qint64 t = median(tclsh_us);
    QFile load(QStringLiteral("/proc/loadavg"));
    std::printf("medians of %d runs; load %s", runs,
                load.open(QIODevice::ReadOnly) ? load.readLine().constData() : "unknown\n");
    std::printf("trvtclsh -s quit: %8.1f ms, peak %6.1f MB  (%.1fx tclsh8.6, goal: at most 4x)\n", s / 1000.0,
                shell_kb / 1024.0, double(s) / double(t));
    std::printf("tclsh8.6 empty:   %8.1f ms, peak %6.1f MB\n", t / 1000.0, tclsh_kb / 1024.0);
    return 0;
}
