// Prints how long the command-line shell takes to start, run a script that
// only quits, and exit, beside tclsh8.6 on an empty script in the same run:
// medians of alternating runs, and the peak memory of each program.
// Arguments: the number of runs (default 11), then any other builds' shells
// to measure beside this one in the same runs (an older build, a build with
// other link options), each with its own figure and ratio.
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
    QStringList shells{shell};
    for (int i = 2; i < argc; ++i)
        shells << QString::fromLocal8Bit(argv[i]);
    // Each shell has a session folder of its own; its first start fills it
    // and is not measured.
    const auto shellArguments = [&](int index) {
        return QStringList{QStringLiteral("-session_path"), session + QString::number(index), QStringLiteral("-s"),
                           quit.fileName()};
    };
    for (int k = 0; k < shells.size(); ++k)
        runOnce(shells.at(k), shellArguments(k));
    QList<QList<qint64>> shell_us(shells.size());
    QList<long> shell_kb(shells.size(), 0);
    QList<qint64> tclsh_us;
    long tclsh_kb = 0;
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < shells.size(); ++k) {
            const Run a = runOnce(shells.at(k), shellArguments(k));
            if (a.us < 0) {
                std::fprintf(stderr, "a run of %s failed\n", qPrintable(shells.at(k)));
                return 1;
            }
            shell_us[k] << a.us;
            shell_kb[k] = std::max(shell_kb.at(k), a.peakKb);
        }
        const Run b = runOnce(tclsh, {empty.fileName()});
        if (b.us < 0) {
            std::fprintf(stderr, "a run of tclsh8.6 failed\n");
            return 1;
        }
        tclsh_us << b.us;
        tclsh_kb = std::max(tclsh_kb, b.peakKb);
    }
    const qint64 t = median(tclsh_us);
    QFile load(QStringLiteral("/proc/loadavg"));
    std::printf("medians of %d runs; load %s", runs,
                load.open(QIODevice::ReadOnly) ? load.readLine().constData() : "unknown\n");
    for (int k = 0; k < shells.size(); ++k) {
        const qint64 s = median(shell_us.at(k));
        std::printf("trvtclsh -s quit: %8.1f ms, peak %6.1f MB  (%.1fx tclsh8.6, goal: at most 4x)%s%s\n",
                    s / 1000.0, shell_kb.at(k) / 1024.0, double(s) / double(t), k == 0 ? "" : "  ",
                    k == 0 ? "" : qPrintable(shells.at(k)));
    }
    std::printf("tclsh8.6 empty:   %8.1f ms, peak %6.1f MB\n", t / 1000.0, tclsh_kb / 1024.0);
    return 0;
}
