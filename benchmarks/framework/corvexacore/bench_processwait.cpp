// Prints the CPU time this process uses while it waits one second for a child
// process ("sleep 1"): once with the process task's own wait, which sleeps in
// the event loop, and once with a loop around processEvents() as a busy wait
// would do it, for comparison. The first should stay near zero.
#include <corvexacore/corvexaprocess.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

static double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static void report(const char* what, double cpu, qint64 wallMs)
{
    std::printf("%-36s wall %5lld ms   cpu %8.3f ms   (%.2f %% of one core)\n", what,
                static_cast<long long>(wallMs), cpu * 1000.0,
                wallMs > 0 ? 100.0 * cpu * 1000.0 / double(wallMs) : 0.0);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Core::CorvexaProcess process(QStringLiteral("Sleeping"));

    QElapsedTimer timer;
    timer.start();
    double cpu = cpuSeconds();
    if (!process.startProcess(QStringLiteral("sleep"), {QStringLiteral("1")}))
        return 1;
    process.waitForDone();
    report("CorvexaProcess::waitForDone", cpuSeconds() - cpu, timer.elapsed());

    timer.restart();
    cpu = cpuSeconds();
    if (!process.startProcess(QStringLiteral("sleep"), {QStringLiteral("1")}))
        return 1;
    while (process.state() == Core::Interfaces::ITask::TaskBusy)
        QCoreApplication::processEvents();
    report("busy loop around processEvents()", cpuSeconds() - cpu, timer.elapsed());
    return 0;
}
