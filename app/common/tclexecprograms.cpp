#include "tclexecprograms.h"

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/processtable.h>
#include <corvexacore/standarddescriptors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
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
    Core::keepOnlyStandardDescriptors();
    if (start != Start::Waited || waited == nullptr)
        return;
    // The ending's signal ends the program from here on, not the handler
    // of this program's that the child carries until its exec.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &standard, nullptr);
    const int slot = waited->count.fetch_add(1);
    if (slot < Waited::Slots) {
        waited->entries[slot].start.store(Core::ProcessTable::ownStartTime());
        waited->entries[slot].pid.store(::getpid());
    }
    if (waited->ending.load() != 0)
        ::raise(SIGTERM);
}

// The exec that waited for its programs has reaped them.
void forgetWaited()
{
    const int count = std::min(waited->count.load(), int(Waited::Slots));
    for (int slot = 0; slot < count; ++slot)
        waited->entries[slot].pid.store(0);
    waited->count.store(0);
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
        ::kill(program.pid, signal);
}

// Asks the programs, with all they started, to end, and kills what does not
// end when asked (one that traps SIGTERM to write its state first) once the
// grace a stopped tool gets has passed, with what it started meanwhile. A
// thread of its own: the thread that runs Tcl waits for the programs.
void stop(const std::vector<Known>& programs)
{
    if (programs.empty())
        return;
    const std::vector<Known> tree = withWhatTheyStarted(Core::ProcessTable::read(), programs);
    signalAll(tree, SIGTERM);
    std::thread([tree] {
        std::this_thread::sleep_for(std::chrono::milliseconds(Core::CorvexaProcess::DefaultStopTimeoutMs));
        signalAll(withWhatTheyStarted(Core::ProcessTable::read(), tree), SIGKILL);
    }).detach();
}

// The command as Tcl made it, which the wrapper calls.
struct Command
{
    Tcl_ObjCmdProc* proc = nullptr;
    ClientData data = nullptr;
    bool exec = false;
};

int startingCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* command = static_cast<const Command*>(data);
    const bool background =
        !command->exec || (objc > 1 && std::strcmp(Tcl_GetString(objv[objc - 1]), "&") == 0);
    const Start before = starting;
    starting = background ? Start::Background : Start::Waited;
    const int code = command->proc(command->data, interp, objc, objv);
    starting = before;
    if (!background && waited != nullptr)
        forgetWaited();
    return code;
}

// The programs of the command pipeline that closing the channel waits for:
// none unless it is a pipeline in blocking mode closed whole (a pipeline in
// non-blocking mode is left to run on, as is one closed in one direction).
std::vector<pid_t> programsCloseWaitsFor(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    std::vector<pid_t> programs;
    if (objc != 2)
        return programs;
    int mode = 0;
    const Tcl_Channel channel = Tcl_GetChannel(interp, Tcl_GetString(objv[1]), &mode);
    Tcl_ResetResult(interp);
    if (channel == nullptr || std::strcmp(Tcl_ChannelName(Tcl_GetChannelType(channel)), "pipe") != 0)
        return programs;
    Tcl_DString blocking;
    Tcl_DStringInit(&blocking);
    const bool waits = Tcl_GetChannelOption(nullptr, channel, "-blocking", &blocking) == TCL_OK
                       && std::strcmp(Tcl_DStringValue(&blocking), "1") == 0;
    Tcl_DStringFree(&blocking);
    Tcl_CmdInfo pid;
    if (!waits || Tcl_GetCommandInfo(interp, "::pid", &pid) == 0 || pid.objProc == nullptr)
        return programs;
    Tcl_Obj* const words[2] = {objv[0], objv[1]};
    Tcl_Obj** ids = nullptr;
    int count = 0;
    if (pid.objProc(pid.objClientData, interp, 2, words) == TCL_OK
        && Tcl_ListObjGetElements(nullptr, Tcl_GetObjResult(interp), &count, &ids) == TCL_OK) {
        for (int i = 0; i < count; ++i) {
            int id = 0;
            if (Tcl_GetIntFromObj(nullptr, ids[i], &id) == TCL_OK && id > 0)
                programs.push_back(pid_t(id));
        }
    }
    Tcl_ResetResult(interp);
    return programs;
}

// Closing a command pipeline in blocking mode waits for its programs as a
// foreground exec does: they end as the exec's do when the program is
// asked to end.
int closingCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* command = static_cast<const Command*>(data);
    const std::vector<pid_t> pipeline = waited != nullptr ? programsCloseWaitsFor(interp, objc, objv)
                                                          : std::vector<pid_t>();
    std::vector<Known> known;
    for (const pid_t pid : pipeline) {
        Core::ProcessTable::Process process;
        const int slot = waited->count.fetch_add(1);
        if (!Core::ProcessTable::readProcess(pid, &process) || slot >= Waited::Slots)
            continue;
        waited->entries[slot].start.store(process.start);
        waited->entries[slot].pid.store(pid);
        known.push_back({pid, process.start});
    }
    // The end began before they were known: they end now.
    if (!known.empty() && waited->ending.load() != 0)
        stop(known);
    const int code = command->proc(command->data, interp, objc, objv);
    if (!pipeline.empty())
        forgetWaited();
    return code;
}

void wrap(Tcl_Interp* interp, const char* name, Tcl_ObjCmdProc* wrapper, bool exec = false)
{
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, name, &info) == 0 || info.objProc == nullptr || info.objProc == wrapper)
        return;
    // As long as the command: never freed, the interpreter lives as long as the program.
    info.objClientData = new Command{info.objProc, info.objClientData, exec};
    info.objProc = wrapper;
    Tcl_SetCommandInfo(interp, name, &info);
}

} // namespace

void install(Tcl_Interp* interp)
{
    static std::once_flag once;
    std::call_once(once, [] {
        void* memory = ::mmap(nullptr, sizeof(Waited), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED)
            waited = new (memory) Waited;
        ::pthread_atfork(nullptr, nullptr, &inChildBeforeExec);
    });
    wrap(interp, "::exec", &startingCommand, true);
    wrap(interp, "::open", &startingCommand);
    wrap(interp, "::close", &closingCommand);
    wrap(interp, "::tcl::chan::close", &closingCommand);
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
