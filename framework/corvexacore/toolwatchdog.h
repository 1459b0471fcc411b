#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

namespace Core {

// The small process that ends what is left of this program's tool runs
// once this program has ended, however it ended: also when it was killed
// outright and could end nothing itself. It runs outside this program's
// process group and session (a terminal's Ctrl+C or a job control's kill of
// this program's group does not reach it) and learns, over a connection
// that closes when this program ends:
// - "S <pid> <start>": a tool that leads a session of its own (every program
//   in that session belongs to the run);
// - "R <pid> <start>": the same for a run root (RunRoot), which passes a
//   request to end on to its run itself;
// - "P <pid> <start>": a program of a run outside its tool's session;
// - "E <pid> <start>": one of these has ended and is forgotten.
// Then it ends those that are still the processes it learnt (same id and
// start time), the programs carrying this program's tool mark (see
// ToolRuns) and whatever they started: asked first, killed two seconds
// later. It ends once nothing of them is left.
class ToolWatchdog
{
public:
    // Whether the watchdog runs; starts one when it does not. restarted is
    // set when a new one had to be started: it knows nothing yet.
    static bool ensure(bool* restarted = nullptr);
    // One line to the watchdog; false when there is none to tell. Safe
    // between fork and exec of a child: it allocates nothing.
    static bool tell(char kind, pid_t pid, quint64 start);
    // This program as the watchdog names it: its id and start time.
    static QByteArray owner();
};

} // namespace Core
