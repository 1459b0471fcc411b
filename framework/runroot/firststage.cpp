// The run root's first stage, on x86-64 Linux: the root's own entry point,
// before the C library starts. A run root starts beside every tool, also at
// each of the hundreds of short steps of a build, and the C library's start
// (its own set-up, the C++ library's) costs about as much again as starting
// the tool does. So this stage does what the root does up to and including
// the tool's start, on system calls alone, and when the tool has ended and
// left nothing (no child is left: what the run's programs leave becomes the
// root's child) it ends as the tool ended. For anything else (a signal to
// answer, programs the tool left) it hands the run to the rest of the root
// (runroot.cpp) by starting the C library in this same process, with what it
// knows in trvRunRootHandover: its id, children, session, blocked and
// pending signals stay as they are. Whatever it cannot read as the root's
// command line, it leaves to the rest of the root untouched.
//
// Compiled without the C library's start, stack protection and sanitizers:
// nothing here may call a function of the C library, nor use what the C
// library sets up (its thread's memory, errno).

#include "handover.h"

#include "corvexacore/runroot.h"

#include <asm/unistd.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>

extern "C" {
void trv_runroot_first_stage(long* stack);
long trv_runroot_vfork(int (*child)(void*), void* argument, void* stackTop);
}

// The entry point: the first stage on the stack the system gave (after the
// dynamic loader, in a build whose root is linked to shared libraries),
// then, unless it ended the process, the C library's own start on that
// stack and with the registers it looks at as they were.
// The vfork: the child runs on a stack of its own, so that nothing it does
// changes the frames the parent resumes in.
__asm__(".text\n"
        ".globl trv_runroot_entry\n"
        ".type trv_runroot_entry, @function\n"
        "trv_runroot_entry:\n"
        "  mov %rsp, %r12\n"
        "  mov %rdx, %r13\n" // the dynamic loader's end, where there is one
        "  mov %rsp, %rdi\n"
        "  and $-16, %rsp\n"
        "  call trv_runroot_first_stage\n"
        "  mov %r12, %rsp\n"
        "  mov %r13, %rdx\n"
        "  jmp _start\n"
        ".size trv_runroot_entry, .-trv_runroot_entry\n"
        ".globl trv_runroot_vfork\n"
        ".hidden trv_runroot_vfork\n"
        ".type trv_runroot_vfork, @function\n"
        "trv_runroot_vfork:\n"
        "  and $-16, %rdx\n"
        "  sub $16, %rdx\n"
        "  mov %rdi, (%rdx)\n"
        "  mov %rsi, 8(%rdx)\n"
        "  mov %rdx, %rsi\n"
        "  mov $0x4111, %edi\n" // CLONE_VM | CLONE_VFORK | SIGCHLD
        "  xor %edx, %edx\n"
        "  xor %r10d, %r10d\n"
        "  xor %r8d, %r8d\n"
        "  mov $56, %eax\n" // clone
        "  syscall\n"
        "  test %rax, %rax\n"
        "  jnz 1f\n"
        "  pop %rax\n"
        "  pop %rdi\n"
        "  call *%rax\n"
        "  mov %eax, %edi\n"
        "  mov $60, %eax\n" // exit
        "  syscall\n"
        "  hlt\n"
        "1:\n"
        "  ret\n"
        ".size trv_runroot_vfork, .-trv_runroot_vfork\n");

namespace {

long sys(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0)
{
    long result;
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}

constexpr long kInterrupted = -4; // -EINTR
constexpr int kSetSize = 8; // the kernel's signal set, in bytes

struct KernelAction
{
    unsigned long handler;
    unsigned long flags;
    unsigned long restorer;
    unsigned long mask;
};

constexpr unsigned long bitOf(int signal)
{
    return 1UL << (signal - 1);
}

// The C library keeps two signals for its threads, which no signal set of
// the root's holds: a mask is read as the rest of the root reads it.
constexpr unsigned long kLibraryOwn = bitOf(32) | bitOf(33);

unsigned long takenMask()
{
    unsigned long mask = 0;
    for (int signal = 1; signal <= 64; ++signal) {
        if (Core::RunRoot::forwards(signal) || signal == SIGCHLD)
            mask |= bitOf(signal);
    }
    return mask & ~kLibraryOwn;
}

[[noreturn]] void endProcess(int code)
{
    for (;;)
        sys(__NR_exit_group, code);
}

bool readNumber(const char* text, unsigned base, unsigned long long* number)
{
    if (!text || !*text)
        return false;
    unsigned long long value = 0;
    for (; *text; ++text) {
        unsigned digit = 0;
        if (*text >= '0' && *text <= '9')
            digit = unsigned(*text - '0');
        else if (base == 16 && *text >= 'a' && *text <= 'f')
            digit = unsigned(*text - 'a' + 10);
        else if (base == 16 && *text >= 'A' && *text <= 'F')
            digit = unsigned(*text - 'A' + 10);
        else
            return false;
        if (digit >= base || value > (~0ULL - digit) / base)
            return false;
        value = value * base + digit;
    }
    *number = value;
    return true;
}

// As the process table's writeAll(), which this stage cannot call: the
// whole text, again after a signal; false once nobody reads it any more.
bool writeAll(int descriptor, const char* text, long length)
{
    while (length > 0) {
        const long written = sys(__NR_write, descriptor, long(text), length);
        if (written == kInterrupted)
            continue;
        if (written <= 0)
            return false;
        text += written;
        length -= written;
    }
    return true;
}

// When nobody reads it any more, the run goes on regardless.
void tell(int report, const char* word, long number)
{
    char line[48];
    int length = 0;
    for (; *word; ++word)
        line[length++] = *word;
    line[length++] = ' ';
    char digits[24];
    int count = 0;
    unsigned long value = number < 0 ? 0 : (unsigned long)number;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '\n';
    writeAll(report, line, length);
}

// The variables the descriptor holds, each ended by a zero byte, as an
// environment in memory of its own; null when it cannot be had.
char** readEnvironment(int descriptor)
{
    const long size = sys(__NR_lseek, descriptor, 0, SEEK_END);
    if (size < 0 || size > (1L << 30) || sys(__NR_lseek, descriptor, 0, SEEK_SET) != 0)
        return nullptr;
    const long slots = size / 2 + 2;
    const long textBytes = (size + 1 + 7) & ~7L;
    const long memory = sys(__NR_mmap, 0, textBytes + slots * long(sizeof(char*)), PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory < 0 && memory > -4096)
        return nullptr;
    char* text = reinterpret_cast<char*>(memory);
    long got = 0;
    while (got < size) {
        const long read = sys(__NR_read, descriptor, long(text + got), size - got);
        if (read == kInterrupted)
            continue;
        if (read <= 0)
            break;
        got += read;
    }
    text[got] = '\0';
    char** environment = reinterpret_cast<char**>(text + textBytes);
    long count = 0;
    for (long at = 0; at < got;) {
        if (text[at] != '\0')
            environment[count++] = text + at;
        while (text[at] != '\0')
            ++at;
        ++at;
    }
    environment[count] = nullptr;
    return environment;
}

void setAction(int signal, unsigned long handler)
{
    KernelAction action{handler, 0, 0, 0};
    sys(__NR_rt_sigaction, signal, long(&action), 0, kSetSize);
}

struct ToolStart
{
    char* program;
    char** arguments;
    char** environment;
    unsigned long blocked;
    unsigned long ignored;
    int status; // the pipe's write end, on which a failed exec says why
    long root; // the root's id, the tool's parent
};

// The tool's side of the vfork, as the rest of the root starts it: a process
// group of its own, it dies with the root, the starter's ignored signals and
// mask.
int startToolChild(void* argument)
{
    const ToolStart& start = *static_cast<const ToolStart*>(argument);
    sys(__NR_setpgid, 0, 0);
    // A root that was killed before the signal was asked for is no longer
    // the tool's parent: the tool does not start without it.
    sys(__NR_prctl, PR_SET_PDEATHSIG, SIGKILL);
    if (sys(__NR_getppid) != start.root)
        return 127;
    for (int signal = 1; signal <= 64; ++signal) {
        if (start.ignored & bitOf(signal))
            setAction(signal, (unsigned long)SIG_IGN);
    }
    sys(__NR_rt_sigprocmask, SIG_SETMASK, long(&start.blocked), 0, kSetSize);
    const long failed = sys(__NR_execve, long(start.program), long(start.arguments), long(start.environment));
    const int error = int(-failed);
    writeAll(start.status, reinterpret_cast<const char*>(&error), sizeof error);
    return 127;
}

// Reaps every child that has ended; false once the root has no child left.
bool reapChildren(TrvRunRootHandover& run)
{
    for (;;) {
        int status = 0;
        const long pid = sys(__NR_wait4, -1, long(&status), WNOHANG, 0);
        if (pid == kInterrupted)
            continue;
        if (pid < 0)
            return false;
        if (pid == 0)
            return true;
        if (pid == run.tool) {
            run.toolEnded = 1;
            run.toolStatus = status;
        }
    }
}

[[noreturn]] void endAs(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        sys(__NR_prctl, PR_SET_DUMPABLE, 0);
        setAction(signal, (unsigned long)SIG_DFL);
        sys(__NR_kill, sys(__NR_getpid), signal);
        const unsigned long only = bitOf(signal);
        sys(__NR_rt_sigprocmask, SIG_UNBLOCK, long(&only), 0, kSetSize);
        endProcess(128 + signal);
    }
    endProcess(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

alignas(16) char toolStack[16384];

} // namespace

// The same command line as the rest of the root reads (see runroot.cpp);
// returns to hand over, with trvRunRootHandover saying how far it came.
extern "C" void trv_runroot_first_stage(long* stack)
{
    const long argc = stack[0];
    char** argv = reinterpret_cast<char**>(stack + 1);
    unsigned long long report = 0;
    unsigned long long variables = 0;
    unsigned long long blocked = 0;
    unsigned long long ignored = 0;
    if (argc < 7 || !readNumber(argv[1], 10, &report) || report < 3 || report > 1U << 30
        || !readNumber(argv[2], 10, &variables) || variables < 3 || variables > 1U << 30
        || !readNumber(argv[3], 16, &blocked) || !readNumber(argv[4], 16, &ignored))
        return;
    char** environment = readEnvironment(int(variables));
    if (!environment)
        return;
    sys(__NR_close, long(variables));
    TrvRunRootHandover& run = trvRunRootHandover;
    run.report = int(report);
    run.ignored = ignored & ~kLibraryOwn;
    // The report is the root's alone: the tool and what it starts never hold it.
    sys(__NR_fcntl, run.report, F_SETFD, FD_CLOEXEC);
    const unsigned long taken = takenMask();
    for (int signal = 1; signal <= 64; ++signal) {
        if ((taken & run.ignored & bitOf(signal)) != 0)
            setAction(signal, (unsigned long)SIG_DFL);
    }
    sys(__NR_rt_sigprocmask, SIG_BLOCK, long(&taken), 0, kSetSize);
    sys(__NR_prctl, PR_SET_CHILD_SUBREAPER, 1);

    long error = 0;
    long tool = -1;
    int status[2] = {-1, -1};
    const long piped = sys(__NR_pipe2, long(status), O_CLOEXEC);
    if (piped != 0) {
        error = -piped;
    } else {
        ToolStart start{argv[5], argv + 6, environment, (unsigned long)blocked & ~kLibraryOwn,
                        (unsigned long)run.ignored, status[1], sys(__NR_getpid)};
        tool = trv_runroot_vfork(startToolChild, &start, toolStack + sizeof toolStack);
        sys(__NR_close, status[1]);
        if (tool < 0) {
            error = -tool;
        } else {
            // Either end of the pipe closes at the exec; an error comes first.
            int failed = 0;
            long got = 0;
            while ((got = sys(__NR_read, status[0], long(&failed), sizeof failed)) == kInterrupted) {
            }
            if (got == long(sizeof failed))
                error = failed;
            sys(__NR_setpgid, tool, tool);
        }
        sys(__NR_close, status[0]);
    }
    // Nothing of the tool's standard input, output and error stays open here.
    const long nothing = sys(__NR_open, long("/dev/null"), O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        for (int standard = 0; standard <= 2; ++standard)
            sys(__NR_dup2, nothing, standard);
        if (nothing > 2)
            sys(__NR_close, nothing);
    }
    if (tool <= 0 || error != 0) {
        tell(run.report, "failed", error != 0 ? error : 11 /* EAGAIN */);
        run.tool = int(tool);
        reapChildren(run);
        endProcess(127);
    }
    run.tool = int(tool);
    run.toolStarted = 1;
    tell(run.report, "started", tool);
    const unsigned long waited = taken;
    while (!run.toolEnded) {
        if (!reapChildren(run) && !run.toolEnded)
            endProcess(127); // the tool is no child of this one: nothing to pass on
        if (run.toolEnded)
            break;
        const long signal = sys(__NR_rt_sigtimedwait, long(&waited), long(&run.signal), 0, kSetSize);
        if (signal > 0 && signal != SIGCHLD) {
            run.signalTaken = 1;
            return;
        }
    }
    if (!reapChildren(run))
        endAs(run.toolStatus);
}
