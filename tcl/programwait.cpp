#include "programwait.h"

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/processtable.h>
#include <corvexacore/programend.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <vector>

// Tcl's own, of its internal interface: clears an interpreter's cancel
// once no script runs in it (force 0).
extern "C" int TclResetCancellation(Tcl_Interp* interp, int force);

namespace TclScripting {
namespace ProgramWait {

namespace {

// The interpreters whose script a stop unwound, until it has returned.
std::vector<Tcl_Interp*>& unwoundInterpreters()
{
    static std::vector<Tcl_Interp*> unwound;
    return unwound;
}

using Programs = Core::ProcessTable::Programs;

// Tcl's own pid command, in an interpreter of its own that holds no channel
// but the pipeline's while it is named: a script's "proc pid" never names
// the programs, and the pipeline never meets a channel of the same name
// there (two channels of one name in one interpreter end the program).
struct TclPid
{
    Tcl_Interp* interp = nullptr;
    Tcl_ObjCmdProc* proc = nullptr;
    ClientData data = nullptr;
};

TclPid tclsPid()
{
    static const TclPid pid = [] {
        TclPid found;
        found.interp = Tcl_CreateInterp();
        Tcl_CmdInfo info;
        if (Tcl_GetCommandInfo(found.interp, "::pid", &info) != 0) {
            found.proc = info.objProc;
            found.data = info.objClientData;
        }
        // A safe interpreter's channel table starts without the standard
        // channels, one of which the pipeline itself becomes where a script
        // closed it (Tcl gives a new channel the closed one's place).
        Tcl_MakeSafe(found.interp);
        return found;
    }();
    return pid;
}

// The programs of the pipeline Tcl made, as its pid command names them.
std::vector<pid_t> programsOf(Tcl_Channel channel)
{
    std::vector<pid_t> programs;
    const TclPid pid = tclsPid();
    // A pipeline that took a closed standard channel's place cannot be let
    // go of by an interpreter again: its programs stay unknown, and the
    // exec waits for them as Tcl's does.
    if (pid.proc == nullptr || Tcl_IsStandardChannel(channel))
        return programs;
    Tcl_Interp* interp = pid.interp;
    Tcl_RegisterChannel(interp, channel);
    Tcl_Obj* words[2]
        = { Tcl_NewStringObj("pid", -1), Tcl_NewStringObj(Tcl_GetChannelName(channel), -1) };
    for (Tcl_Obj* word : words)
        Tcl_IncrRefCount(word);
    Tcl_Obj** ids = nullptr;
    int count = 0;
    if (pid.proc(pid.data, interp, 2, words) == TCL_OK
        && Tcl_ListObjGetElements(nullptr, Tcl_GetObjResult(interp), &count, &ids) == TCL_OK) {
        for (int i = 0; i < count; ++i) {
            int id = 0;
            if (Tcl_GetIntFromObj(nullptr, ids[i], &id) == TCL_OK && id > 0)
                programs.push_back(pid_t(id));
        }
    }
    for (Tcl_Obj* word : words)
        Tcl_DecrRefCount(word);
    Tcl_ResetResult(interp);
    // Out of that interpreter again, still open: the exec closes it as Tcl's does.
    Tcl_DetachChannel(interp, channel);
    return programs;
}

// Whether every program has ended; none is reaped here, Tcl's close reaps
// them and tells how they ended. One that is not a child any more (reaped
// by someone else) is left for Tcl to report.
bool allEnded(const std::vector<pid_t>& programs)
{
    for (const pid_t program : programs) {
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        int got = 0;
        while ((got = ::waitid(P_PID, id_t(program), &info, WEXITED | WNOHANG | WNOWAIT)) < 0
            && errno == EINTR) { }
        if (got == 0 && info.si_pid == 0)
            return false;
    }
    return true;
}

// The programs with all they started, as the table shows them now.
Programs withWhatTheyStarted(const Core::ProcessTable& table, const Programs& programs)
{
    Programs found;
    for (const auto& [pid, start] : programs) {
        const Core::ProcessTable::Process* process = table.find(pid, start);
        if (process == nullptr || process->ended())
            continue;
        found.emplace(pid, start);
        const Programs below = table.descendantsOf(pid);
        found.insert(below.cbegin(), below.cend());
    }
    return found;
}

// One foreground exec waiting for its programs.
struct Wait
{
    std::vector<pid_t> programs;
    QEventLoop* loop = nullptr;
    bool stopAsked = false;
    QString stopMessage;
    // Once asked: what was asked to end, and since when.
    bool stopSent = false;
    Programs asked;
    QElapsedTimer sinceStop;
    bool killed = false;

    void askToEnd()
    {
        stopSent = true;
        sinceStop.start();
        const Core::ProcessTable table = Core::ProcessTable::read();
        Programs direct;
        for (const pid_t program : programs) {
            if (const Core::ProcessTable::Process* process = table.find(program))
                direct.emplace(program, process->start);
        }
        asked = withWhatTheyStarted(table, direct);
        table.signalTogether(asked, SIGTERM);
    }

    void kill()
    {
        killed = true;
        const Core::ProcessTable table = Core::ProcessTable::read();
        table.signalTogether(withWhatTheyStarted(table, asked), SIGKILL);
    }

    // What the programs asked to end left running (one that ignores the
    // request) is killed once the grace has passed; the exec need not wait,
    // the program's end does (finishStopping).
    void killLeftAfterGrace() const
    {
        if (!stopSent || killed)
            return;
        killAfterGrace(asked, Core::CorvexaProcess::DefaultStopTimeoutMs - sinceStop.elapsed());
    }

    static void killAfterGrace(const Programs& asked, qint64 graceLeft);
};

// The kills still to come: the program's end waits for them, since what
// they kill (a program that traps SIGTERM, left behind by the one the exec
// waited for, its parent init by now) no longer ends with anything of the
// program's once the program has gone. Never destroyed: a kill may still
// count down while the program leaves.
struct Killing
{
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
};

Killing& killing()
{
    static Killing* const kills = new Killing;
    return *kills;
}

// Whether any of the programs runs still.
bool anyRuns(const Core::ProcessTable& table, const Programs& programs)
{
    return std::any_of(programs.cbegin(), programs.cend(), [&table](const auto& program) {
        const Core::ProcessTable::Process* process = table.find(program.first, program.second);
        return process != nullptr && !process->ended();
    });
}

// A thread of its own looks at what was asked every moment, with what it
// starts meanwhile (a program that leaves another as it ends leaves it to
// init, where no later look below it finds it): the kill is over as soon
// as none of them runs, and what still runs once the grace has passed is
// killed.
void Wait::killAfterGrace(const Programs& asked, qint64 graceLeft)
{
    {
        std::lock_guard<std::mutex> locked(killing().mutex);
        ++killing().pending;
    }
    std::thread([asked, graceLeft] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point graceOver
            = Clock::now() + std::chrono::milliseconds(std::max<qint64>(graceLeft, 0));
        Programs followed = asked;
        for (;;) {
            const Core::ProcessTable table = Core::ProcessTable::read();
            const Programs now = withWhatTheyStarted(table, followed);
            followed.insert(now.cbegin(), now.cend());
            if (!anyRuns(table, followed))
                break;
            if (Clock::now() >= graceOver) {
                table.signalTogether(now, SIGKILL);
                // Gone before the program learns that the kill is over: a
                // kill takes effect only once the process runs again.
                const Clock::time_point patience = Clock::now() + std::chrono::seconds(1);
                while (Clock::now() < patience && anyRuns(Core::ProcessTable::read(), now))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::lock_guard<std::mutex> locked(killing().mutex);
        --killing().pending;
        killing().done.notify_all();
    }).detach();
}

std::vector<Wait*>& waits()
{
    static std::vector<Wait*> underway;
    return underway;
}

std::function<void(bool)>& watcher()
{
    static std::function<void(bool)> told;
    return told;
}

// Counts the wait in for its life, and tells the watcher.
class Underway
{
public:
    explicit Underway(Wait* wait)
        : m_wait(wait)
    {
        waits().push_back(wait);
        if (waits().size() == 1 && watcher())
            watcher()(true);
    }
    ~Underway()
    {
        waits().erase(std::remove(waits().begin(), waits().end(), m_wait), waits().end());
        if (waits().empty() && watcher())
            watcher()(false);
    }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;

private:
    Wait* m_wait;
};

bool servesTheEventLoop()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(application) != nullptr
        && QThread::currentThread() == application->thread() && !Core::LongOperation::isUnderway();
}

// The options Tcl's exec takes before its words, as it reads them.
struct Options
{
    bool keepNewline = false;
    bool ignoreStderr = false;
    int skip = 1;
};

// False where Tcl's exec answers itself: an option it does not know, no
// words, a run in the background.
bool readOptions(int objc, Tcl_Obj* const objv[], Options* options)
{
    for (; options->skip < objc; ++options->skip) {
        const char* word = Tcl_GetString(objv[options->skip]);
        if (word[0] != '-')
            break;
        if (std::strcmp(word, "-keepnewline") == 0) {
            options->keepNewline = true;
        } else if (std::strcmp(word, "-ignorestderr") == 0) {
            options->ignoreStderr = true;
        } else if (std::strcmp(word, "--") == 0) {
            ++options->skip;
            break;
        } else {
            return false;
        }
    }
    return objc > options->skip && std::strcmp(Tcl_GetString(objv[objc - 1]), "&") != 0;
}

// The script that waited for the programs a user stopped unwinds from
// here, in the interpreter that runs it and those above: a cancel lands
// when the thread's asynchronous handlers run, here at once, so that
// nothing of the script runs on and nothing is left for the next one.
int unwound(Tcl_Interp* interp, int code, const QString& message)
{
    Tcl_Interp* top = interp;
    while (Tcl_Interp* parent = Tcl_GetParent(top))
        top = parent;
    const QByteArray text = message.toUtf8();
    Tcl_CancelEval(
        top, Tcl_NewStringObj(text.constData(), int(text.size())), nullptr, TCL_CANCEL_UNWIND);
    if (std::find(unwoundInterpreters().cbegin(), unwoundInterpreters().cend(), top)
        == unwoundInterpreters().cend())
        unwoundInterpreters().push_back(top);
    code = Tcl_AsyncInvoke(interp, code);
    return Tcl_Canceled(interp, TCL_LEAVE_ERR_MSG) == TCL_ERROR ? TCL_ERROR : code;
}

} // namespace

int exec(Tcl_ObjCmdProc* tclExec, ClientData tclData, Tcl_Interp* interp, int objc,
    Tcl_Obj* const objv[], void (*started)())
{
    Options options;
    if (!servesTheEventLoop() || !readOptions(objc, objv, &options))
        return tclExec(tclData, interp, objc, objv);

    std::vector<const char*> argv;
    for (int i = options.skip; i < objc; ++i)
        argv.push_back(Tcl_GetString(objv[i]));
    argv.push_back(nullptr);
    const Tcl_Channel channel = Tcl_OpenCommandChannel(interp, int(argv.size()) - 1, argv.data(),
        options.ignoreStderr ? TCL_STDOUT : TCL_STDOUT | TCL_STDERR);
    if (started != nullptr)
        started();
    if (channel == nullptr)
        return TCL_ERROR;

    Wait wait;
    wait.programs = programsOf(channel);
    const Underway underway(&wait);
    ClientData handle = nullptr;
    const bool readable = Tcl_GetChannelHandle(channel, TCL_READABLE, &handle) == TCL_OK;
    Tcl_Obj* result = Tcl_NewObj();
    Tcl_IncrRefCount(result);
    if (readable)
        Tcl_SetChannelOption(nullptr, channel, "-blocking", "0");

    // Tcl's events wait, as under tclsh, while the program's run.
    const int serviceMode = Tcl_SetServiceMode(TCL_SERVICE_NONE);
    QEventLoop loop;
    wait.loop = &loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    std::unique_ptr<QSocketNotifier> output;
    if (readable) {
        output = std::make_unique<QSocketNotifier>(
            qintptr(reinterpret_cast<std::intptr_t>(handle)), QSocketNotifier::Read);
        QObject::connect(output.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    bool atEnd = !readable;
    bool readFailed = false;
    bool quitting = false;
    for (;;) {
        if (!atEnd) {
            if (Tcl_ReadChars(channel, result, -1, 1) < 0 && !Tcl_InputBlocked(channel)) {
                readFailed = true;
                break;
            }
            if (Tcl_Eof(channel)) {
                atEnd = true;
                output.reset();
            }
        }
        if (atEnd && allEnded(wait.programs))
            break;
        if (wait.stopAsked || quitting || Core::ProgramEnd::isRequested()) {
            if (!wait.stopSent)
                wait.askToEnd();
            else if (!wait.killed
                && wait.sinceStop.elapsed() >= Core::CorvexaProcess::DefaultStopTimeoutMs)
                wait.kill();
        }
        // The application quits: no event loop runs any more, the programs
        // end and are waited for here.
        if (quitting || loop.exec() < 0) {
            quitting = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    wait.loop = nullptr;
    Tcl_SetServiceMode(serviceMode);
    wait.killLeftAfterGrace();

    if (readFailed) {
        Tcl_SetObjResult(
            interp, Tcl_ObjPrintf("error reading output from command: %s", Tcl_PosixError(interp)));
        Tcl_DecrRefCount(result);
        return TCL_ERROR;
    }
    // Blocking again: Tcl's close waits for the programs (ended by now) and
    // says how they ended, with what they wrote to standard error.
    if (readable)
        Tcl_SetChannelOption(nullptr, channel, "-blocking", "1");
    const int code = Tcl_Close(interp, channel);
    Tcl_AppendObjToObj(result, Tcl_GetObjResult(interp));
    if (!options.keepNewline) {
        int length = 0;
        const char* text = Tcl_GetStringFromObj(result, &length);
        if (length > 0 && text[length - 1] == '\n')
            Tcl_SetObjLength(result, length - 1);
    }
    Tcl_SetObjResult(interp, result);
    Tcl_DecrRefCount(result);
    return wait.stopAsked ? unwound(interp, code, wait.stopMessage) : code;
}

void finishStopping()
{
    std::unique_lock<std::mutex> locked(killing().mutex);
    killing().done.wait_for(locked,
        std::chrono::milliseconds(Core::CorvexaProcess::DefaultStopTimeoutMs + 2000),
        [] { return killing().pending == 0; });
}

void forgetStops()
{
    // The end's own cancel stays: the end interrupts every script from now on.
    if (Core::ProgramEnd::isRequested())
        return;
    std::vector<Tcl_Interp*> unwound;
    unwound.swap(unwoundInterpreters());
    for (Tcl_Interp* interp : unwound)
        TclResetCancellation(interp, 0);
}

bool waiting()
{
    return !waits().empty();
}

void stopWaited(const QString& message)
{
    for (Wait* wait : waits()) {
        wait->stopAsked = true;
        wait->stopMessage = message;
        if (wait->loop != nullptr)
            wait->loop->quit();
    }
}

void setWatcher(const std::function<void(bool)>& told)
{
    watcher() = told;
}

} // namespace ProgramWait
} // namespace TclScripting
