// Prints the CPU time the process uses while Tcl waits half a second through
// the Qt-based notifier: once inside Tcl's own vwait and once with the Qt event
// loop serving an "after" timer. Both should stay near zero.
#include <tclnotify.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

#include <tcl.h>

static double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static void report(const char* what, double cpu, qint64 wallMs)
{
    std::printf("%-32s wall %5lld ms   cpu %7.3f ms   (%.2f %% of one core)\n", what,
                static_cast<long long>(wallMs), cpu * 1000.0,
                wallMs > 0 ? 100.0 * cpu * 1000.0 / double(wallMs) : 0.0);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Qtk_InitNotifier(&app);
    Tcl_FindExecutable(argv[0]);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    Tcl_Interp* interp = Tcl_CreateInterp();

    QElapsedTimer wall;
    double start = cpuSeconds();
    wall.start();
    Tcl_Eval(interp, "after 500 {set done 1}; vwait done");
    report("vwait on after 500", cpuSeconds() - start, wall.elapsed());

    QEventLoop loop;
    Tcl_CreateCommand(
        interp, "stop_loop",
        [](ClientData data, Tcl_Interp*, int, const char**) {
            static_cast<QEventLoop*>(data)->quit();
            return TCL_OK;
        },
        &loop, nullptr);
    start = cpuSeconds();
    wall.restart();
    Tcl_Eval(interp, "after 500 stop_loop");
    loop.exec();
    report("Qt event loop serving after 500", cpuSeconds() - start, wall.elapsed());

    start = cpuSeconds();
    wall.restart();
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    report("Qt event loop idle 500 ms", cpuSeconds() - start, wall.elapsed());
    Tcl_DeleteInterp(interp);
    return 0;
}
