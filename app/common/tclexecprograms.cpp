#include "tclexecprograms.h"

#include "terminationsignals.h"

#include <corvexacore/childsignals.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/processtable.h>
#include <corvexacore/standarddescriptors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Programs {
namespace TclExecPrograms {

namespace {

enum class Start { Nothing, Waited, Background };

// What the thread that runs Tcl is starting while a command that forks
// runs; read by the child between fork and exec, a copy of that thread.
// Every other fork (the web engine's, a tool's) is left as it is.
thread_local Start starting = Start::Nothing;

// The programs a foreground exec waits for (a pipeline has one a stage),
// shared with the children: each writes itself in between fork and exec,
// where it cannot reach this program's memory. What is not in yet when the
// end begins sees that it has begun, and ends itself.
struct Waited
{
    static constexpr int Slots = 64; // stages past these are not followed

    struct Slot
    {
        std::atomic<pid_t> pid{0}; // written last: the slot is whole once it is set
        std::atomic<quint64> start{0};
    };

    std::atomic<int> ending{0};
    std::atomic<int> count{0};
    Slot entries[Slots];
};
static_assert(std::atomic<quint64>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the children write into memory shared with this program without locks");

Waited* waited = nullptr;

// In the child between fork and exec: only async-signal-safe calls.
void inChildBeforeExec()
{
    const Start start = starting;
    if (start == Start::Nothing)
        return;
    // The ending's signal ends the program from here on, not the handler
    // of this program's that the child carries until its exec.
    Core::takeCaughtSignalsByDefault();
    Core::keepOnlyStandardDescriptors();
    if (start != Start::Waited || waited == nullptr)
        return;
    const int slot = waited->count.fetch_add(1);
    if (slot < Waited::Slots) {
        waited->entries[slot].start.store(Core::ProcessTable::ownStartTime());
        waited->entries[slot].pid.store(::getpid());
    }
    if (waited->ending.load() != 0)
        ::raise(SIGTERM);
}

// The command that waited for its programs is done with them: the slots
// from the count it found on entry on are its own (and those of a command
// that ran within it, which are done too). What an outer command still
// waits for, a command run from a channel handler or a trace during its
// wait, stays.
void forgetWaitedFrom(int first)
{
    const int count = std::min(waited->count.load(), int(Waited::Slots));
    for (int slot = first; slot < count; ++slot)
        waited->entries[slot].pid.store(0);
    waited->count.store(first);
}

struct Known
{
    pid_t pid;
    quint64 start;
};

// The programs that are still the ones known, with all they started.
std::vector<Known> withWhatTheyStarted(const Core::ProcessTable& table, const std::vector<Known>& programs)
{
    std::vector<Known> found;
    std::vector<pid_t> pending;
    for (const Known& program : programs) {
        if (const Core::ProcessTable::Process* process = table.find(program.pid, program.start)) {
            found.push_back({process->pid, process->start});
            pending.push_back(process->pid);
        }
    }
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (const Core::ProcessTable::Process* child : table.childrenOf(parent)) {
            found.push_back({child->pid, child->start});
            pending.push_back(child->pid);
        }
    }
    return found;
}

void signalAll(const std::vector<Known>& programs, int signal)
{
    for (const Known& program : programs)
        Core::ProcessTable::signalIfStillThere(program.pid, program.start, signal);
}

bool anyRuns(const std::vector<Known>& programs)
{
    Core::ProcessTable::Process process;
    return std::any_of(programs.cbegin(), programs.cend(), [&process](const Known& program) {
        return Core::ProcessTable::readProcess(program.pid, &process) && process.start == program.start
               && !process.ended();
    });
}

// The stops whose kill is still to come: the program's end waits for them,
// since what they kill (a program that traps SIGTERM, left behind by the one
// exec waited for) no longer ends with anything of the program's once the
// program has gone. Never destroyed: a stop may still count down while
// the program leaves.
struct Stopping
{
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
};

Stopping& stopping()
{
    static Stopping* const stops = new Stopping;
    return *stops;
}

// What the programs started since they were last looked at joins them.
void follow(std::vector<Known>* programs)
{
    for (const Known& program : withWhatTheyStarted(Core::ProcessTable::read(), *programs)) {
        if (std::none_of(programs->cbegin(), programs->cend(), [&program](const Known& known) {
                return known.pid == program.pid && known.start == program.start;
            }))
            programs->push_back(program);
    }
}

// Asks the programs, with all they started, to end, and kills what does not
// end when asked (one that traps SIGTERM to write its state first) once the
// grace a stopped tool gets has passed, with what it started meanwhile; the
// stop is over as soon as none of them runs. What they start is followed
// every moment: one that ends leaves what it started to init, where no
// later look below it finds them. A thread of its own: the thread that runs
// Tcl waits for the programs.
void stop(const std::vector<Known>& programs)
{
    if (programs.empty())
        return;
    std::vector<Known> tree = withWhatTheyStarted(Core::ProcessTable::read(), programs);
    signalAll(tree, SIGTERM);
    {
        std::lock_guard<std::mutex> locked(stopping().mutex);
        ++stopping().pending;
    }
    std::thread([tree]() mutable {
        using Clock = std::chrono::steady_clock;
        const auto look = std::chrono::milliseconds(50);
        const Clock::time_point graceOver =
            Clock::now() + std::chrono::milliseconds(Core::CorvexaProcess::DefaultStopTimeoutMs);
        while (Clock::now() < graceOver && anyRuns(tree)) {
            std::this_thread::sleep_for(look);
            follow(&tree);
        }
        if (anyRuns(tree)) {
            const std::vector<Known> left = withWhatTheyStarted(Core::ProcessTable::read(), tree);
            signalAll(left, SIGKILL);
            // Gone before the program learns that the stop is over: a kill
            // takes effect only once the process runs again.
            const Clock::time_point patience = Clock::now() + std::chrono::seconds(1);
            while (Clock::now() < patience && anyRuns(left))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> locked(stopping().mutex);
        --stopping().pending;
        stopping().done.notify_all();
    }).detach();
}

// A termination signal came while the command ran: when the program it
// waited for died of the same signal (Ctrl+C in the terminal, a job
// cancelled by its runner, which signal the whole process group), the
// command returns before the watcher's cancel lands, and a script's catch
// would run on as if the program had failed. The interpreter, with the one
// that runs it and so on up, is cancelled here and now.
int endingUnlessGoingOn(Tcl_Interp* interp, int code)
{
    if (TerminationSignals::pendingSignal() == 0)
        return code;
    Tcl_Interp* top = interp;
    while (Tcl_Interp* parent = Tcl_GetParent(top))
        top = parent;
    // A cancel of an interpreter reaches the ones it made; it lands when
    // the thread's asynchronous handlers run, here at once.
    Tcl_CancelEval(top, nullptr, nullptr, TCL_CANCEL_UNWIND);
    code = Tcl_AsyncInvoke(interp, code);
    return Tcl_Canceled(interp, TCL_LEAVE_ERR_MSG) == TCL_ERROR ? TCL_ERROR : code;
}

// What a wrapped command does with channels.
enum class ChannelUse { None, Close, Read, Gets, Puts, Flush, Copy };

// The command as Tcl made it, which the wrapper calls, and what became of
// it when the command goes (with its interpreter, or deleted).
struct Command
{
    Tcl_ObjCmdProc* proc = nullptr;
    ClientData data = nullptr;
    Tcl_CmdDeleteProc* deleteProc = nullptr;
    ClientData deleteData = nullptr;
    bool exec = false;
    ChannelUse use = ChannelUse::None;
};

void forgetCommand(ClientData data)
{
    const auto* command = static_cast<const Command*>(data);
    if (command->deleteProc != nullptr)
        command->deleteProc(command->deleteData);
    delete command;
}

// The slots that this command adds from here on are its own.
int firstSlotOfThisCommand()
{
    return waited->count.load();
}

ExecRunner execRunner = nullptr;

void programsStarted()
{
    starting = Start::Nothing;
}

int startingCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* command = static_cast<const Command*>(data);
    const bool background =
        !command->exec || (objc > 1 && std::strcmp(Tcl_GetString(objv[objc - 1]), "&") == 0);
    const int first = waited != nullptr ? firstSlotOfThisCommand() : 0;
    const Start before = starting;
    starting = background ? Start::Background : Start::Waited;
    const int code = !background && execRunner != nullptr
                         ? execRunner(command->proc, command->data, interp, objc, objv, &programsStarted)
                         : command->proc(command->data, interp, objc, objv);
    starting = before;
    if (!background && waited != nullptr)
        forgetWaitedFrom(first);
    return endingUnlessGoingOn(interp, code);
}

bool isWord(Tcl_Obj* word, const char* text)
{
    return std::strcmp(Tcl_GetString(word), text) == 0;
}

// Whether the word names the direction as close takes it ("r" up to "read").
bool namesDirection(Tcl_Obj* word, const char* direction)
{
    int length = 0;
    const char* text = Tcl_GetStringFromObj(word, &length);
    return length > 0 && std::size_t(length) <= std::strlen(direction) && std::strncmp(text, direction, length) == 0;
}

// A close in one direction closes the channel whole when it is the only
// one left open (the other closed before, or never opened): it then waits
// for the pipeline's programs as a close does.
bool closesTheLastDirection(Tcl_Interp* interp, Tcl_Obj* name, Tcl_Obj* direction)
{
    const int side = namesDirection(direction, "read") ? TCL_READABLE
                     : namesDirection(direction, "write") ? TCL_WRITABLE
                                                          : 0;
    int mode = 0;
    const Tcl_Channel channel = Tcl_GetChannel(interp, Tcl_GetString(name), &mode);
    Tcl_ResetResult(interp);
    return side != 0 && channel != nullptr && Tcl_GetChannelMode(channel) == side;
}

// The channels the command blocks on, as its words name them: closed
// whole, read, written or flushed, or copied between without -command.
std::vector<Tcl_Obj*> channelsUsed(Tcl_Interp* interp, ChannelUse use, int objc, Tcl_Obj* const objv[])
{
    switch (use) {
    case ChannelUse::None:
        break;
    case ChannelUse::Close: // close channel ?direction?
        if (objc == 2 || (objc == 3 && closesTheLastDirection(interp, objv[1], objv[2])))
            return {objv[1]};
        break;
    case ChannelUse::Flush: // flush channel
        if (objc == 2)
            return {objv[1]};
        break;
    case ChannelUse::Gets: // gets channel ?varName?
        if (objc == 2 || objc == 3)
            return {objv[1]};
        break;
    case ChannelUse::Read: // read ?-nonewline? channel, read channel numChars
        if (objc == 3 && isWord(objv[1], "-nonewline"))
            return {objv[2]};
        if (objc == 2 || objc == 3)
            return {objv[1]};
        break;
    case ChannelUse::Puts: // puts ?-nonewline? ?channel? string
        if (objc == 4)
            return {objv[2]};
        if (objc == 3 && !isWord(objv[1], "-nonewline"))
            return {objv[1]};
        break;
    case ChannelUse::Copy: // fcopy input output ?-size size? ?-command callback?
        if (objc < 3)
            break;
        for (int i = 3; i < objc; ++i) {
            if (isWord(objv[i], "-command"))
                return {};
        }
        return {objv[1], objv[2]};
    }
    return {};
}

// The programs of each command pipeline this thread's interpreters used,
// worked out the first time (they do not change while the channel is
// open: Tcl reaps them only as it closes it), forgotten as it closes.
// Never destroyed: a channel may close while the program leaves.
using PipelinePrograms = std::unordered_map<Tcl_Channel, std::vector<Known>>;

PipelinePrograms& pipelinePrograms()
{
    thread_local PipelinePrograms* const programs = new PipelinePrograms;
    return *programs;
}

void forgetPipeline(ClientData channel)
{
    pipelinePrograms().erase(static_cast<Tcl_Channel>(channel));
}

// Tcl's own pid command, as the interpreter the program made first had
// it before it ran anything of the user's: a script's "proc pid", or a pid
// renamed away, is never what finds a pipeline's programs.
struct TclPid
{
    Tcl_ObjCmdProc* proc = nullptr;
    ClientData data = nullptr;
};

TclPid tclPid;

const std::vector<Known>& programsOf(Tcl_Interp* interp, Tcl_Channel channel, Tcl_Obj* name)
{
    const auto known = pipelinePrograms().find(channel);
    if (known != pipelinePrograms().end())
        return known->second;
    std::vector<Known> programs;
    if (tclPid.proc != nullptr) {
        Tcl_Obj* pidWord = Tcl_NewStringObj("pid", -1);
        Tcl_IncrRefCount(pidWord);
        Tcl_Obj* const words[2] = {pidWord, name};
        Tcl_Obj** ids = nullptr;
        int count = 0;
        if (tclPid.proc(tclPid.data, interp, 2, words) == TCL_OK
            && Tcl_ListObjGetElements(nullptr, Tcl_GetObjResult(interp), &count, &ids) == TCL_OK) {
            for (int i = 0; i < count; ++i) {
                int id = 0;
                Core::ProcessTable::Process process;
                if (Tcl_GetIntFromObj(nullptr, ids[i], &id) == TCL_OK && id > 0
                    && Core::ProcessTable::readProcess(pid_t(id), &process))
                    programs.push_back({pid_t(id), process.start});
            }
        }
        Tcl_DecrRefCount(pidWord);
        Tcl_ResetResult(interp);
    }
    Tcl_CreateCloseHandler(channel, &forgetPipeline, channel);
    return pipelinePrograms().emplace(channel, std::move(programs)).first->second;
}

// The programs of a command pipeline in blocking mode that the command
// waits on: none for any other channel (a pipeline in non-blocking mode is
// left to run on).
void addProgramsWaitedOn(Tcl_Interp* interp, Tcl_Obj* name, std::vector<Known>* programs)
{
    int mode = 0;
    const Tcl_Channel channel = Tcl_GetChannel(interp, Tcl_GetString(name), &mode);
    Tcl_ResetResult(interp);
    if (channel == nullptr || std::strcmp(Tcl_ChannelName(Tcl_GetChannelType(channel)), "pipe") != 0)
        return;
    Tcl_DString blocking;
    Tcl_DStringInit(&blocking);
    const bool waits = Tcl_GetChannelOption(nullptr, channel, "-blocking", &blocking) == TCL_OK
                       && std::strcmp(Tcl_DStringValue(&blocking), "1") == 0;
    Tcl_DStringFree(&blocking);
    if (!waits)
        return;
    const std::vector<Known>& known = programsOf(interp, channel, name);
    programs->insert(programs->end(), known.cbegin(), known.cend());
}

// Reading from a command pipeline in blocking mode, writing or flushing
// to it, copying between pipelines and closing one wait for its programs
// as a foreground exec does: they end as the exec's do when the program is
// asked to end, so that the wait ends and the command unwinds.
int channelCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* command = static_cast<const Command*>(data);
    std::vector<Known> pipeline;
    if (waited != nullptr) {
        for (Tcl_Obj* channel : channelsUsed(interp, command->use, objc, objv))
            addProgramsWaitedOn(interp, channel, &pipeline);
    }
    if (pipeline.empty())
        return endingUnlessGoingOn(interp, command->proc(command->data, interp, objc, objv));
    const int first = firstSlotOfThisCommand();
    for (const Known& program : pipeline) {
        const int slot = waited->count.fetch_add(1);
        if (slot >= Waited::Slots)
            continue;
        waited->entries[slot].start.store(program.start);
        waited->entries[slot].pid.store(program.pid);
    }
    // The end began before they were known: they end now.
    if (waited->ending.load() != 0)
        stop(pipeline);
    const int code = command->proc(command->data, interp, objc, objv);
    forgetWaitedFrom(first);
    return endingUnlessGoingOn(interp, code);
}

// The command with its wrapper in its place; one wrapped already stays as it is.
void wrap(Tcl_Interp* interp, const char* name, Tcl_ObjCmdProc* wrapper, bool exec = false,
          ChannelUse use = ChannelUse::None)
{
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, name, &info) == 0 || info.objProc == nullptr || info.objProc == wrapper)
        return;
    auto* command = new Command{info.objProc, info.objClientData, info.deleteProc, info.deleteData, exec, use};
    info.objProc = wrapper;
    info.objClientData = command;
    info.deleteProc = &forgetCommand;
    info.deleteData = command;
    Tcl_SetCommandInfo(interp, name, &info);
}

void wrapCommands(Tcl_Interp* interp);

// The command a safe interpreter hides (exec, open) is wrapped too, for
// the parent that invokes it there or exposes it later.
void wrapHidden(Tcl_Interp* interp, const char* name, Tcl_ObjCmdProc* wrapper, bool exec = false,
                ChannelUse use = ChannelUse::None)
{
    const char* simple = name + 2; // hidden commands are named without "::"
    if (std::strchr(simple, ':') != nullptr || Tcl_ExposeCommand(interp, simple, simple) != TCL_OK) {
        Tcl_ResetResult(interp);
        return;
    }
    wrap(interp, name, wrapper, exec, use);
    Tcl_HideCommand(interp, simple, simple);
    Tcl_ResetResult(interp);
}

// "interp" stays as Tcl made it, under a name of its own, and the command
// in its place hands it every call. An interpreter that "interp create"
// makes runs what it is given as the one it was made in: its programs are
// set up and waited for alike. A script that runs in an interpreter (eval,
// invokehidden) is handed on without a C call of ours between, so that a
// coroutine yields through it ("interp invokehidden {} yield") as under
// tclsh, at the cost of one nesting level; every other call goes to Tcl's
// command directly. Tcl's messages name "interp" as the script called it.
constexpr const char kTclInterp[] = "::tcl::TrvInterp";

bool isSubcommand(Tcl_Obj* word, const char* name)
{
    int length = 0;
    const char* text = Tcl_GetStringFromObj(word, &length);
    // At least two letters: one is shared by several of interp's subcommands.
    return length >= 2 && std::size_t(length) <= std::strlen(name) && std::strncmp(text, name, std::size_t(length)) == 0;
}

int interpNre(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* command = static_cast<const Command*>(data);
    if (objc > 1 && (isSubcommand(objv[1], "eval") || isSubcommand(objv[1], "invokehidden"))) {
        if (Tcl_Command tcls = Tcl_FindCommand(interp, kTclInterp, nullptr, TCL_GLOBAL_ONLY))
            return Tcl_NRCmdSwap(interp, tcls, objc, objv, 0);
    }
    const int code = command->proc(command->data, interp, objc, objv);
    if (code == TCL_OK && objc > 1 && isSubcommand(objv[1], "create")) {
        if (Tcl_Interp* child = Tcl_GetChild(interp, Tcl_GetStringResult(interp)))
            wrapCommands(child);
    }
    return code;
}

int interpCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    return Tcl_NRCallObjProc(interp, &interpNre, data, objc, objv);
}

void forgetInterpCommand(ClientData data)
{
    delete static_cast<Command*>(data);
}

void standInForInterp(Tcl_Interp* interp)
{
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, kTclInterp, &info) != 0 || Tcl_GetCommandInfo(interp, "::interp", &info) == 0
        || info.objProc == nullptr)
        return;
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    const bool aside = Tcl_Eval(interp, (std::string("rename ::interp ") + kTclInterp).c_str()) == TCL_OK;
    Tcl_RestoreInterpState(interp, state);
    if (!aside)
        return;
    auto* command = new Command{info.objProc, info.objClientData, nullptr, nullptr, false, ChannelUse::None};
    Tcl_NRCreateCommand(interp, "::interp", &interpCommand, &interpNre, command, &forgetInterpCommand);
}

struct Wrapped
{
    const char* name;
    Tcl_ObjCmdProc* wrapper;
    bool exec;
    ChannelUse use;
};

// Each command that starts programs or can block on a channel, in each of
// its forms ("interp", which makes interpreters, has a command in its place).
const Wrapped wrappedCommands[] = {
    {"::exec", &startingCommand, true, ChannelUse::None},
    {"::open", &startingCommand, false, ChannelUse::None},
    {"::close", &channelCommand, false, ChannelUse::Close},
    {"::tcl::chan::close", &channelCommand, false, ChannelUse::Close},
    {"::read", &channelCommand, false, ChannelUse::Read},
    {"::tcl::chan::read", &channelCommand, false, ChannelUse::Read},
    {"::gets", &channelCommand, false, ChannelUse::Gets},
    {"::tcl::chan::gets", &channelCommand, false, ChannelUse::Gets},
    {"::puts", &channelCommand, false, ChannelUse::Puts},
    {"::tcl::chan::puts", &channelCommand, false, ChannelUse::Puts},
    {"::flush", &channelCommand, false, ChannelUse::Flush},
    {"::tcl::chan::flush", &channelCommand, false, ChannelUse::Flush},
    {"::fcopy", &channelCommand, false, ChannelUse::Copy},
    {"::tcl::chan::copy", &channelCommand, false, ChannelUse::Copy},
};

void wrapCommands(Tcl_Interp* interp)
{
    for (const Wrapped& command : wrappedCommands) {
        wrap(interp, command.name, command.wrapper, command.exec, command.use);
        if (Tcl_IsSafe(interp))
            wrapHidden(interp, command.name, command.wrapper, command.exec, command.use);
    }
    standInForInterp(interp);
}

} // namespace

void install(Tcl_Interp* interp)
{
    static std::once_flag once;
    std::call_once(once, [interp] {
        Tcl_CmdInfo pid;
        if (Tcl_GetCommandInfo(interp, "::pid", &pid) != 0)
            tclPid = {pid.objProc, pid.objClientData};
        void* memory = ::mmap(nullptr, sizeof(Waited), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED)
            waited = new (memory) Waited;
        ::pthread_atfork(nullptr, nullptr, &inChildBeforeExec);
    });
    wrapCommands(interp);
}

void setExecRunner(ExecRunner runner)
{
    execRunner = runner;
}

void finishStopping()
{
    std::unique_lock<std::mutex> locked(stopping().mutex);
    stopping().done.wait_for(locked, std::chrono::milliseconds(Core::CorvexaProcess::DefaultStopTimeoutMs + 2000),
                             [] { return stopping().pending == 0; });
}

void stopWaitedFor()
{
    if (waited == nullptr || waited->ending.exchange(1) != 0)
        return;
    std::vector<Known> programs;
    const int count = std::min(waited->count.load(), int(Waited::Slots));
    for (int slot = 0; slot < count; ++slot) {
        const pid_t pid = waited->entries[slot].pid.load();
        if (pid > 0)
            programs.push_back({pid, waited->entries[slot].start.load()});
    }
    stop(programs);
}

} // namespace TclExecPrograms
} // namespace Programs
