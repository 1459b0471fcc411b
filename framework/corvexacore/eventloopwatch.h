#pragma once

#include "corvexa_global.h"

#include <QString>
#include <QStringList>

namespace Core {

// The watch of the test builds over the main thread's event loop: it names
// each turn that holds the loop longer than a threshold (a second) without a
// long operation's step, where the program's window would freeze. The main
// thread's stack, taken when the threshold passes, says which loop holds it;
// a second line gives the whole time once the loop turns again.
//
// It exists only where assertions do (no release build carries it) and runs
// only where the environment names its log (TRV_EVENT_LOOP_WATCH, as the
// tests' environment does): every program of this build then starts it by
// itself, the test programs, the benchmarks and the programs they start.
// Reports go to that file alone, never to a program's own output, which
// tests compare.
class CORVEXA_EXPORT EventLoopWatch
{
public:
    // Whether this build carries the watch.
    static bool isBuiltIn();

    // Starts watching from the main thread, once the application object
    // exists; log empty: reports are only kept (takeReports). False where the
    // build carries no watch or the thread is not the main one.
    static bool start(const QString& log = QString(), int thresholdMs = 1000);
    static void stop();
    static bool isRunning();

    // The reports made since the last call, oldest first.
    static QStringList takeReports();

    // A step of a long operation, where the loop turns when the program has a
    // window; and whether one is under way, which a report names.
    static void beat();
    static void setOperationUnderway(bool underway);
};

} // namespace Core
