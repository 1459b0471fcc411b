// trvtclsh: the workbench's core, plug-ins and Tcl command set without a
// window, reading Tcl commands from standard input.
//
// The program itself starts on Qt Core and Tcl alone: a shell is ready for
// its first command before the libraries with widgets are even loaded. The
// session (the application object, the logger, the core, the command set)
// lives in a library of its own, loaded by the first command of the set that
// runs (the set's commands are there, and listed, from the start), or at once
// when what the session does at its start could be seen by what follows (see
// sessionNeededAtStart).
#include "programsetup.h"
#include "shellsession.h"
#include "tclexecprograms.h"
#include "terminationsignals.h"

#include <standardchannels.h>
#include <sessioncommands.h>
#include <session/sessionstart.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QVarLengthArray>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include <tcl.h>

namespace {

// Set by "quit" (and "exit") once the designs are closed: the exit code.
int quit_requested = -1;
Tcl_Interp* shell_interp = nullptr;
// The session once it started; null while only Tcl's own commands ran.
Programs::ShellSession* session = nullptr;
// The session as the signal watcher's thread reaches it: set once the
// session has started, cleared before it goes.
std::mutex watched_session_mutex;
Programs::ShellSession* watched_session = nullptr;

void setWatchedSession(Programs::ShellSession* started)
{
    std::lock_guard<std::mutex> locked(watched_session_mutex);
    watched_session = started;
}
Programs::ShellStart session_start;
// The global commands there were before the user's first command: a command
// a script defined (or put in place of one of the set's) before the session
// started stays the script's.
QSet<QString> commands_at_start;
// The commands run before the session started, for its history.
QList<QPair<QString, int>> run_before_session;

bool endRequested()
{
    return quit_requested >= 0 || Programs::TerminationSignals::pendingSignal() != 0;
}

// The folder the shell was started in, which stays its working folder.
QString launch_folder;

// The program's own folder (there is no application object to ask).
QString programFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// The terminal that the shell and its scripts share. What a script writes
// goes out as it is written, a piece of a line included (a prompt before
// the script reads the answer, "Compiling... " before the build); the
// shell's own output (its prompt, a result, a message) ends a line a piece
// left open first, so that it starts a line of its own and no line of the
// script's is cut. A line open on the other stream is ended only where both
// streams reach the same place (a terminal, one pipe or file): a script's
// output redirected into a file keeps its lines as the script wrote them,
// whatever the shell tells on standard error meanwhile.
class Terminal
{
public:
    // What a script wrote, as written: 0, or the errno of the write that
    // failed (a pipe whose reader has gone, a full disk), which the
    // script's puts or flush reports as tclsh's does.
    int writePiece(const char* bytes, std::size_t count, bool error)
    {
        if (count == 0)
            return 0;
        std::lock_guard<std::mutex> locked(m_mutex);
        FILE* stream = error ? stderr : stdout;
        const int failed = writeWhole(::fileno(stream), bytes, count);
        if (failed == 0)
            m_lineOpen[error ? 1 : 0] = bytes[count - 1] != '\n';
        return failed;
    }

    // The shell's own output.
    void writeOwn(const QString& text, bool error)
    {
        std::lock_guard<std::mutex> locked(m_mutex);
        const int own = error ? 1 : 0;
        for (int which = 0; which < 2; ++which) {
            if (!m_lineOpen[which] || (which != own && !sharedDestination()))
                continue;
            FILE* stream = which == 1 ? stderr : stdout;
            std::fputc('\n', stream);
            std::fflush(stream);
            m_lineOpen[which] = false;
        }
        FILE* stream = error ? stderr : stdout;
        std::fputs(text.toUtf8().constData(), stream);
        std::fflush(stream);
    }

private:
    // The shell's own output goes through the C library's streams, each
    // flushed as it is written: nothing of it waits in their buffers.
    static int writeWhole(int descriptor, const char* bytes, std::size_t count)
    {
        while (count > 0) {
            const ssize_t written = ::write(descriptor, bytes, count);
            if (written > 0) {
                bytes += written;
                count -= std::size_t(written);
                continue;
            }
            if (written < 0 && errno == EAGAIN && Programs::TerminationSignals::pendingSignal() == 0) {
                // Made non-blocking by someone else: the piece waits as on a blocking one.
                pollfd waits[2] = {{descriptor, POLLOUT, 0},
                                   {Programs::TerminationSignals::wakeDescriptor(), POLLIN, 0}};
                if (::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) >= 0 || errno == EINTR)
                    continue;
                return errno;
            }
            // A reader that does not read any more (a full pipe) keeps no
            // ending waiting.
            if (written < 0 && errno == EINTR && Programs::TerminationSignals::pendingSignal() == 0)
                continue;
            return written < 0 ? errno : EIO;
        }
        return 0;
    }

    static bool sharedDestination()
    {
        static const bool shared = [] {
            struct stat output = {};
            struct stat errors = {};
            return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &errors) == 0
                   && output.st_dev == errors.st_dev && output.st_ino == errors.st_ino;
        }();
        return shared;
    }

    std::mutex m_mutex;
    bool m_lineOpen[2] = {false, false};
};

Terminal terminal;

// What a script wrote to standard output waits in its channel's buffer for
// its line end or its flush, as under tclsh, while what it writes to
// standard error goes out at once; the shell's own output comes after what
// waits. Only the thread that runs Tcl reaches its channels, once they are
// there (asked for before, Tcl would make channels of its own).
std::thread::id tcl_thread;
bool channels_installed = false;

void flushScriptOutput()
{
    static bool flushing = false;
    if (!channels_installed || flushing || std::this_thread::get_id() != tcl_thread)
        return;
    flushing = true;
    if (Tcl_Channel output = Tcl_GetStdChannel(TCL_STDOUT))
        Tcl_Flush(output);
    flushing = false;
}

void print(const QString& text)
{
    flushScriptOutput();
    terminal.writeOwn(text, false);
}

void printLine(const QString& text)
{
    print(text + QLatin1Char('\n'));
}

using Programs::ProgramSetup::optionValue;

// Standard error carries warnings and errors, each once (a task's message
// also reaches the application log, which echoes it again); information and
// debug lines reach it only with "-v". Everything the logger receives also
// lands in the log file.
bool verbose_messages = false;

// One message reaches the terminal through several echoes within moments
// (the task, its parent task, the application log), with or without the
// task's name before it.
bool isEchoOfRecentMessage(const QString& message)
{
    struct Recent
    {
        QString text;
        qint64 at;
    };
    static QList<Recent> recent;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    recent.removeIf([now](const Recent& entry) { return now - entry.at > 200; });
    const QString separator = QStringLiteral(": ");
    bool repeated = false;
    for (const Recent& entry : std::as_const(recent)) {
        if (entry.text == message || message.endsWith(separator + entry.text)
            || entry.text.endsWith(separator + message)) {
            repeated = true;
            break;
        }
    }
    recent.append({message, now});
    return repeated;
}

void printError(const QString& message)
{
    flushScriptOutput();
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (isEchoOfRecentMessage(message))
        return;
    terminal.writeOwn(message + QLatin1Char('\n'), true);
}

// Until the session starts there is no logger: Qt's warnings reach standard
// error, its diagnostics only with "-v".
void startMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (!verbose_messages && (type == QtDebugMsg || type == QtInfoMsg))
        return;
    printError(message);
    if (type == QtFatalMsg)
        std::abort();
}

// A script closed its standard input, output or error: the descriptor is
// let go as tclsh lets it go (a reader of the shell's output sees its end,
// a writer into its input that nobody reads), and stays taken by
// /dev/null, so that the shell's own output, or the file a script opens
// next, never takes its place. 0, or the errno of the failure.
int releaseStandardDescriptor(int descriptor)
{
    const int nothing = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (nothing < 0)
        return errno;
    const int failed = ::dup2(nothing, descriptor) < 0 ? errno : 0;
    ::close(nothing);
    return failed;
}

// The session's console, once there, is told what the channels wrote.
void (*channel_observer)(const char* bytes, int count, bool error) = nullptr;

bool endRequested();

// The ending unwinds the whole evaluation, a command that a timer started
// too: Tcl takes that for the command's background error, cannot run its
// handler in the unwinding either, and reports so on standard error, in
// three pieces (its heading, the handler's error "eval unwound" with its
// trace, a line end). That report is the ending's own and is left out;
// any other report, and all a script writes, goes out as it comes.
class EndingReports
{
public:
    // The pieces to write now, in place of the one Tcl handed over.
    QList<QByteArray> take(const char* buffer, int count)
    {
        const QByteArray piece(buffer, count);
        if (m_leavingOut) {
            m_leavingOut = piece != "\n";
            return {};
        }
        if (!m_heading.isEmpty()) {
            QByteArray heading;
            std::swap(heading, m_heading);
            if (piece.startsWith("eval unwound\n")) {
                m_leavingOut = true;
                return {};
            }
            return {heading, piece};
        }
        if (endRequested() && piece == "error in background error handler:\n") {
            m_heading = piece;
            return {};
        }
        return {piece};
    }

private:
    QByteArray m_heading;
    bool m_leavingOut = false;
};

EndingReports ending_reports;

int writeStandardChannel(ClientData data, const char* buffer, int count, int* errorCode)
{
    const bool error = intptr_t(data) == TCL_STDERR;
    if (error) {
        for (const QByteArray& piece : ending_reports.take(buffer, count)) {
            *errorCode = terminal.writePiece(piece.constData(), std::size_t(piece.size()), true);
            if (*errorCode != 0)
                return -1;
            if (channel_observer)
                channel_observer(piece.constData(), int(piece.size()), true);
        }
        return count;
    }
    *errorCode = terminal.writePiece(buffer, std::size_t(count), error);
    if (*errorCode != 0)
        return -1;
    if (channel_observer)
        channel_observer(buffer, count, error);
    return count;
}

int closeStandardChannel(ClientData data, Tcl_Interp*)
{
    return releaseStandardDescriptor(intptr_t(data) == TCL_STDERR ? STDERR_FILENO : STDOUT_FILENO);
}

Tcl_ChannelType standard_channel_type =
    TclScripting::standardChannelType("trvtclsh", &writeStandardChannel, &closeStandardChannel);

// Standard input as scripts read it ("gets stdin" after a question): a
// read that waits for the answer ends when a termination signal comes, as
// the shell's own wait for a line does, so that the script is interrupted
// and the shell ends. Tcl's own channel would go on waiting.
namespace StandardInput {

Tcl_Channel channel = nullptr;
bool blocking = true;

int read(ClientData, char* buffer, int count, int* errorCode)
{
    while (true) {
        if (blocking) {
            pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0},
                               {Programs::TerminationSignals::wakeDescriptor(), POLLIN, 0}};
            if (::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) {
                *errorCode = errno;
                return -1;
            }
        }
        if (Programs::TerminationSignals::pendingSignal() != 0) {
            *errorCode = EINTR;
            return -1;
        }
        const ssize_t got = ::read(STDIN_FILENO, buffer, std::size_t(count));
        if (got >= 0)
            return int(got);
        if (errno != EINTR) {
            *errorCode = errno;
            return -1;
        }
    }
}

// The shell reads its commands from it too: once a script closed it, the
// shell ends as at the end of its input, as tclsh does.
int closeInput(ClientData, Tcl_Interp*)
{
    channel = nullptr;
    return releaseStandardDescriptor(STDIN_FILENO);
}

void watch(ClientData, int mask)
{
    if (mask != 0)
        Tcl_CreateFileHandler(STDIN_FILENO, mask, reinterpret_cast<Tcl_FileProc*>(&Tcl_NotifyChannel), channel);
    else
        Tcl_DeleteFileHandler(STDIN_FILENO);
}

int setBlocking(ClientData, int mode)
{
    blocking = mode == TCL_MODE_BLOCKING;
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || ::fcntl(STDIN_FILENO, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) < 0)
        return errno;
    return 0;
}

// A program started from the interpreter reads the shell's own.
int descriptor(ClientData, int direction, ClientData* handle)
{
    if (direction != TCL_READABLE)
        return TCL_ERROR;
    *handle = reinterpret_cast<ClientData>(std::intptr_t(STDIN_FILENO));
    return TCL_OK;
}

Tcl_ChannelType makeType()
{
    Tcl_ChannelType type = {};
    type.typeName = "trvtclsh input";
    type.version = TCL_CHANNEL_VERSION_5;
    type.closeProc = &closeInput;
    type.inputProc = &read;
    type.watchProc = &watch;
    type.blockModeProc = &setBlocking;
    type.getHandleProc = &descriptor;
    return type;
}

Tcl_ChannelType type = makeType();

Tcl_Channel make()
{
    channel = TclScripting::makeStandardChannel(&type, "stdin", TCL_STDIN, "line");
    return channel;
}

} // namespace StandardInput

// The interpreter's standard channels for the life of the shell, buffered
// as tclsh's: the session's console does not put its own in their place,
// so that a child interpreter made at any time writes where the shell's own
// does.
void installStandardChannels(Tcl_Interp* interp)
{
    TclScripting::registerStandardChannels(
        interp, {StandardInput::make(),
                 TclScripting::makeStandardChannel(&standard_channel_type, "stdout", TCL_STDOUT, "line"),
                 TclScripting::makeStandardChannel(&standard_channel_type, "stderr", TCL_STDERR, "none")});
    tcl_thread = std::this_thread::get_id();
    channels_installed = true;
}

struct Texts
{
    QString welcome;
    QString session;
    QString runtime;
    QString helpHint;
};

// The help text, on standard output when asked for, on standard error after
// a wrong command line.
void printHelp(const Texts& texts, FILE* stream = stdout)
{
    const auto printLine = [stream](const QString& text) {
        std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
        std::fflush(stream);
    };
    printLine(texts.welcome);
    printLine(texts.session);
    printLine(texts.runtime);
    printLine(texts.helpHint);
    printLine(QStringLiteral("Usage:"));
    const auto option = [&printLine](const QString& name, int colonColumn, const QString& text) {
        printLine(name.leftJustified(colonColumn - 1) + QStringLiteral(": ") + text);
    };
    option(QStringLiteral("-h"), 30, QStringLiteral("Print this help message"));
    option(QStringLiteral("-v"), 30, QStringLiteral("Verbose messages "));
    option(QStringLiteral("-n"), 30, QStringLiteral("Enable notifications (disabled by default) "));
    option(QStringLiteral("-s  \"<Script file path>\""), 28,
           QStringLiteral("Executes the specified script"));
    option(QStringLiteral("-session_path \"<Path>\""), 28,
           QStringLiteral("Specifies a custom session path to use."));
    printLine(QStringLiteral("More possible command line parsers can possibly be provided by plugins "
                             "which will be loaded in this session."));
}

// The first argument the shell does not know, or a null text. The options
// that take a value take the next argument whatever it is.
QString unknownArgument(const QStringList& arguments)
{
    static const QStringList flags{QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-v"),
                                   QStringLiteral("-n")};
    static const QStringList withValue{QStringLiteral("-s"), QStringLiteral("-session_path")};
    for (int i = 1; i < arguments.size(); ++i) {
        if (withValue.contains(arguments.at(i)))
            ++i;
        else if (!flags.contains(arguments.at(i)))
            return arguments.at(i);
    }
    return QString();
}

// The session starts with the shell, as the workbench starts its own, when
// its start would be seen by the commands that follow: with "-v" (its
// messages) or "-n", and when the session's own rules say so (a folder to
// prepare, a start-up script that does anything).
bool sessionNeededAtStart(const QStringList& arguments, const QString& sessionPath)
{
    if (arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("-n")))
        return true;
    return !TervalonCore::SessionStart(sessionPath).mayWait();
}

void quitShell(int code)
{
    quit_requested = code;
    Tcl_CancelEval(shell_interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
}

QStringList globalCommands(Tcl_Interp* interp)
{
    QStringList names;
    if (Tcl_Eval(interp, "info commands ::*") == TCL_OK) {
        Tcl_Obj* list = Tcl_GetObjResult(interp);
        int count = 0;
        Tcl_Obj** items = nullptr;
        if (Tcl_ListObjGetElements(nullptr, list, &count, &items) == TCL_OK) {
            for (int i = 0; i < count; ++i)
                names.append(QString::fromUtf8(Tcl_GetString(items[i])));
        }
    }
    Tcl_ResetResult(interp);
    return names;
}

int renameCommand(Tcl_Interp* interp, const QString& from, const QString& to)
{
    const QByteArray words[3] = {"rename", from.toUtf8(), to.toUtf8()};
    Tcl_Obj* objects[3];
    for (int i = 0; i < 3; ++i) {
        objects[i] = Tcl_NewStringObj(words[i].constData(), int(words[i].size()));
        Tcl_IncrRefCount(objects[i]);
    }
    const int code = Tcl_EvalObjv(interp, 3, objects, TCL_EVAL_GLOBAL);
    for (Tcl_Obj* object : objects)
        Tcl_DecrRefCount(object);
    Tcl_ResetResult(interp);
    return code;
}

const char kHeldCommands[] = "::trvtclsh_held";

// The command set's names as global commands ("::design").
QSet<QString> set_commands;

int setCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
int quitCommand(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// Whether the global command is the script's own: one it defined, or put in
// place of one the program stands in with for the command set.
bool isScriptsCommand(const QString& name)
{
    if (!commands_at_start.contains(name))
        return true;
    Tcl_CmdInfo info;
    return set_commands.contains(name) && Tcl_GetCommandInfo(shell_interp, name.toUtf8().constData(), &info)
           && info.objProc != &setCommand && info.objProc != &quitCommand;
}

// The session library, in the libraries' folder beside the program's own
// folder. Found from where the program is, not by its run path: that applies
// only to what the program itself loads, and a library that stands in for
// the loader's entry (as a sanitizer's does) loads it on its own behalf.
QByteArray sessionLibraryPath()
{
    const QByteArray name = QByteArrayLiteral("libtrvtclshsession.so");
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        return name;
    return QFile::encodeName(QFileInfo(program).absolutePath() + QStringLiteral("/../lib/")) + name;
}

// Loads the session library and starts the session on the shell's
// interpreter. Commands that scripts defined before stay theirs: they are
// put aside while the command set registers and come back over any of its
// commands of the same name, as if they had been defined after it.
bool startSession(QString* error)
{
    if (session)
        return true;
    static bool starting = false;
    if (starting) {
        *error = QStringLiteral("The shell's session is still starting.");
        return false;
    }
    starting = true;
    const auto done = qScopeGuard([] { starting = false; });
    void* library = dlopen(sessionLibraryPath().constData(), RTLD_NOW | RTLD_LOCAL);
    const auto start =
        library ? reinterpret_cast<TrvtclshStartSession>(dlsym(library, "trvtclshStartSession")) : nullptr;
    if (!start) {
        *error = QStringLiteral("The shell's session library cannot be loaded: %1")
                     .arg(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    QStringList held;
    for (const QString& name : globalCommands(shell_interp)) {
        if (!isScriptsCommand(name))
            continue;
        Tcl_Eval(shell_interp, "namespace eval ::trvtclsh_held {}");
        const QString aside = QStringLiteral("%1::c%2").arg(QLatin1String(kHeldCommands)).arg(held.size());
        if (renameCommand(shell_interp, name, aside) == TCL_OK)
            held.append(name);
    }
    session = start(&session_start, error);
    for (int i = 0; i < held.size(); ++i) {
        const QString aside = QStringLiteral("%1::c%2").arg(QLatin1String(kHeldCommands)).arg(i);
        Tcl_DeleteCommand(shell_interp, held.at(i).toUtf8().constData());
        renameCommand(shell_interp, aside, held.at(i));
    }
    if (!held.isEmpty())
        Tcl_Eval(shell_interp, "namespace delete ::trvtclsh_held");
    Tcl_ResetResult(shell_interp);
    if (!session)
        return false;
    for (const auto& [command, code] : std::as_const(run_before_session))
        session->recordExecuted(command, code);
    run_before_session.clear();
    setWatchedSession(session);
    return true;
}

// A command of the set while the session has not started: starts it, then
// runs the set's command of that name with the same words at the caller's
// level, so that its result and errors are what they would have been.
int setCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const char* name = static_cast<const char*>(data);
    QString error;
    if (!startSession(&error)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(error.toUtf8().constData(), -1));
        return TCL_ERROR;
    }
    Tcl_CmdInfo info;
    const QByteArray global = QByteArray("::") + name;
    if (!Tcl_GetCommandInfo(interp, global.constData(), &info) || info.objProc == &setCommand) {
        const QString missing =
            QStringLiteral("The shell's session has no command \"%1\".").arg(QLatin1String(name));
        Tcl_SetObjResult(interp, Tcl_NewStringObj(missing.toUtf8().constData(), -1));
        return TCL_ERROR;
    }
    // By its own name: commands of the set answer to the name they were called by.
    QVarLengthArray<Tcl_Obj*, 8> words(objv, objv + objc);
    words[0] = Tcl_NewStringObj(name, -1);
    Tcl_IncrRefCount(words[0]);
    const int code = Tcl_EvalObjv(interp, objc, words.data(), 0);
    Tcl_DecrRefCount(words[0]);
    return code;
}

// "quit" and "exit" while the session has not started: no design is open
// and no manager started, so there is nothing to save or finalise.
int quitCommand(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Tcl_ResetResult(interp);
    if (objc != 1 && objc != 2) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("Supported quit parameters are just \"q\"", -1));
        return TCL_ERROR;
    }
    bool codeGiven = false;
    const int exitCode = objc == 2 ? QString::fromUtf8(Tcl_GetString(objv[1])).toInt(&codeGiven, 10) : 0;
    quitShell(codeGiven ? exitCode : 0);
    return TCL_OK;
}

void prepareInterpreter(Tcl_Interp* interp)
{
    // File names, script files and channels in Tcl follow the same UTF-8 as
    // the rest of the program, whatever locale the process started with.
    Tcl_SetSystemEncoding(nullptr, "utf-8");
    installStandardChannels(interp);
    Programs::TclExecPrograms::install(interp);
    // The command set is there from the start, for scripts that look before
    // they call: its commands stand in for the set's until one of them runs.
    for (const char* name : TclScripting::sessionCommandNames) {
        // The shell's history is Tcl's own, as tclsh's: it needs no session.
        if (qstrcmp(name, "history") == 0)
            continue;
        const QByteArray global = QByteArray("::") + name;
        if (qstrcmp(name, "quit") == 0 || qstrcmp(name, "exit") == 0)
            Tcl_CreateObjCommand(interp, global.constData(), &quitCommand, nullptr, nullptr);
        else
            Tcl_CreateObjCommand(interp, global.constData(), &setCommand, const_cast<char*>(name), nullptr);
        set_commands.insert(QString::fromLatin1(global));
    }
    const QStringList names = globalCommands(interp);
    commands_at_start = QSet<QString>(names.cbegin(), names.cend());
}

// Runs one command as the session's console does, whether the session has
// started or starts during the command.
QString execute(const QString& command, int* code)
{
    if (session)
        return session->execute(command, code);
    if (command.isEmpty()) {
        *code = TCL_OK;
        return QString();
    }
    // The console never ends the process through Tcl's own exit.
    const QString line = command == QLatin1String("exit") ? QStringLiteral("dbgExit") : command;
    *code = Tcl_Eval(shell_interp, line.toUtf8().constData());
    // The session may have started during the command and taken the output over.
    if (session)
        session->showHeldOutput();
    const QString result = QString::fromUtf8(Tcl_GetString(Tcl_GetObjResult(shell_interp)));
    if (session)
        session->recordExecuted(line, *code);
    else
        run_before_session.append({line, *code});
    return result;
}

void processPostedEvents()
{
    if (session)
        session->processPostedEvents();
}

// Runs the script of "-s"; false when it is missing, cannot be read or
// fails, which ends the shell with a non-zero code.
bool runStartupScript(const QStringList& arguments)
{
    if (!arguments.contains(QStringLiteral("-s")))
        return true;
    QString path = optionValue(arguments, QStringLiteral("-s"));
    if (path.isEmpty()) {
        printError(QCoreApplication::translate("trvtclsh", "Cannot launch startup script: no file follows -s."));
        return false;
    }
    if (QFileInfo(path).isRelative()) {
        // Read from the folder the shell was started in, as every other
        // program reads a relative path; the program's folder is still
        // tried for scripts that rely on it.
        const QString fromCurrent = QDir(launch_folder).absoluteFilePath(path);
        const QString fromProgram = programFolder() + QLatin1Char('/') + path;
        if (QFileInfo::exists(fromCurrent) || !QFileInfo::exists(fromProgram)) {
            path = fromCurrent;
        } else {
            path = fromProgram;
            printLine(QCoreApplication::translate(
                "trvtclsh", "Relative startup script specified, will assume its relative to the "
                            "application launch directory."));
        }
    }
    if (!QFileInfo::exists(path)) {
        printLine(QCoreApplication::translate(
                      "trvtclsh", "Cannot launch startup script, it does not exist:  %1")
                      .arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        printError(QCoreApplication::translate("trvtclsh", "Cannot launch startup script, it cannot be read: %1: %2")
                       .arg(path, file.errorString()));
        return false;
    }
    QByteArray script = file.readAll();
    const int zero = int(script.indexOf('\0'));
    if (zero >= 0)
        script.truncate(zero);
    int code = TCL_OK;
    const QString result = execute(QString::fromUtf8(script), &code);
    processPostedEvents();
    // "quit" (or a signal) stopped the script: that is how it ends, not a failure.
    if (endRequested())
        return true;
    if (!result.isEmpty())
        printLine(result);
    if (code == TCL_ERROR) {
        printError(QCoreApplication::translate("trvtclsh", "The startup script failed: %1").arg(path));
        return false;
    }
    return true;
}

const char kPrompt[] = "\ntervalon>";
// As wide as the prompt, so continued lines line up under the first.
const char kContinuationPrompt[] = "........>";

// The shell's commands, a line at a time, from Tcl's standard input: the
// one buffer that a script's "gets stdin" reads from too, so that piped
// input is taken in the order it comes, whoever reads it, as under tclsh.
// Waiting for a line also watches for the termination signals.
class InputLines
{
public:
    enum Result { Line, End, Signalled };

    Result next(std::string* line)
    {
        while (true) {
            if (Programs::TerminationSignals::pendingSignal() != 0)
                return Signalled;
            // The one a script made its standard input in place of one it closed, as tclsh takes it.
            const Tcl_Channel channel = Tcl_GetStdChannel(TCL_STDIN);
            if (channel == nullptr)
                return End;
            Tcl_Obj* text = Tcl_NewObj();
            Tcl_IncrRefCount(text);
            const int length = Tcl_GetsObj(channel, text);
            if (length >= 0)
                *line = externalText(text);
            Tcl_DecrRefCount(text);
            if (length >= 0)
                return Line;
            if (Programs::TerminationSignals::pendingSignal() != 0)
                return Signalled;
            // A script made it non-blocking: the shell waits as on a blocking one.
            if (Tcl_Eof(channel) || !Tcl_InputBlocked(channel) || !waitForInput(channel))
                return End;
        }
    }

private:
    static std::string externalText(Tcl_Obj* text)
    {
        static const Tcl_Encoding utf8 = Tcl_GetEncoding(nullptr, "utf-8");
        int length = 0;
        const char* characters = Tcl_GetStringFromObj(text, &length);
        Tcl_DString bytes;
        Tcl_UtfToExternalDString(utf8, characters, length, &bytes);
        std::string external(Tcl_DStringValue(&bytes), std::size_t(Tcl_DStringLength(&bytes)));
        Tcl_DStringFree(&bytes);
        return external;
    }

    static bool waitForInput(Tcl_Channel channel)
    {
        ClientData handle = nullptr;
        if (Tcl_GetChannelHandle(channel, TCL_READABLE, &handle) != TCL_OK)
            return false;
        pollfd waits[2] = {{int(std::intptr_t(handle)), POLLIN, 0},
                           {Programs::TerminationSignals::wakeDescriptor(), POLLIN, 0}};
        return ::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) >= 0 || errno == EINTR;
    }
};

InputLines input;

// Reads one command: a line, and while the command is not complete (an open
// brace or quote at the end of a line) the lines that follow, each after the
// continuation prompt. Each line is simplified on its own and the lines stay
// apart, since a line end ends a command inside a script body. False at the
// end of input with nothing read, or when a signal came.
bool readCommand(QString* command, bool* quit)
{
    std::string line;
    if (input.next(&line) != InputLines::Line)
        return false;
    const QString first = QString::fromUtf8(line.c_str());
    *quit = first == QLatin1String("q") || first == QLatin1String("exit");
    *command = first.simplified();
    while (!*quit && !Tcl_CommandComplete(command->toUtf8().constData())) {
        print(QLatin1String(kContinuationPrompt));
        // The end of input ends the command as it stands; Tcl says what is missing.
        if (input.next(&line) != InputLines::Line)
            break;
        *command += QLatin1Char('\n') + QString::fromUtf8(line.c_str()).simplified();
    }
    return !endRequested();
}

// Until "q" or "exit" is typed, the input ends, "quit" is called or a
// signal comes.
int commandLoop()
{
    int lastCode = 0;
    QString command;
    bool quit = false;
    while (!endRequested() && readCommand(&command, &quit) && !quit) {
        // Each command read enters Tcl's history before it runs, as in tclsh.
        Tcl_RecordAndEval(shell_interp, command.toUtf8().constData(), TCL_NO_EVAL);
        Tcl_ResetResult(shell_interp);
        const QString result = execute(command, &lastCode);
        processPostedEvents();
        // "quit" has said what it had to; a cancelled command has nothing to say.
        if (endRequested())
            break;
        if (!result.isEmpty())
            print(result);
        print(QLatin1String(kPrompt));
    }
    return lastCode;
}

// A termination signal stops a running command at its next step (a command
// that waits on the event loop, such as vwait, included) and what it waits
// for (a build's tool, an export's); the command loop then ends the shell.
void watchTerminationSignals()
{
    Programs::TerminationSignals::Handlers handlers;
    handlers.atOnce = [](int) {
        // A program that exec waits for ends as a stopped tool does.
        Programs::TclExecPrograms::stopWaitedFor();
        {
            std::lock_guard<std::mutex> locked(watched_session_mutex);
            if (watched_session)
                watched_session->signalArrived();
        }
        // Whoever runs it: a timer's script runs as byte code of its own,
        // which Tcl does not count as an evaluation in progress.
        Tcl_CancelEval(shell_interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
    };
    handlers.onMainThread = [](int) {
        if (session)
            session->stopRunningWork();
    };
    Programs::TerminationSignals::install(handlers);
}

} // namespace

int main(int argc, char* argv[])
{
    // The shell never shows a window, with or without a display: the minimal
    // platform draws nothing and reads no font configuration, which would be
    // a good part of the session's start (its console is a text widget).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    launch_folder = QDir::currentPath();
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp* interp = Tcl_CreateInterp();
    Tcl_Init(interp);
    shell_interp = interp;

    Programs::ProgramSetup::setApplicationIdentity(QStringLiteral("Tervalon Tcl Shell"));
    qInstallMessageHandler(startMessageHandler);

    QElapsedTimer startTimer;
    startTimer.start();
    const QStringList arguments = Programs::ProgramSetup::argumentList(argc, argv);

    QString sessionPath = Programs::ProgramSetup::defaultSessionPath();
    if (arguments.contains(QStringLiteral("-session_path"))) {
        const QString given = optionValue(arguments, QStringLiteral("-session_path"));
        if (!given.isEmpty())
            sessionPath = given;
    }
    sessionPath = QDir::cleanPath(sessionPath);

    Texts texts;
    const QString logFile = QDir::toNativeSeparators(sessionPath + QStringLiteral("/session/trvtclsh.log"));
    // The log file is opened as its engine opens it, so that the banner tells
    // the truth before the session (and with it the logger) has started.
    QDir().mkpath(QFileInfo(logFile).absolutePath());
    if (QFile(logFile).open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        texts.runtime = QCoreApplication::translate("trvtclsh", "Runtime messages will be logged to %1").arg(logFile);
    texts.welcome = QCoreApplication::translate("trvtclsh", "Welcome to the %1 v%2 TCL Shell")
                        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    texts.session = QCoreApplication::translate("trvtclsh", "Session path for this session: %1").arg(sessionPath);
    texts.helpHint = QCoreApplication::translate("trvtclsh", "Type \"help\" for help, \"quit\" to quit");

    if ((arguments.size() == 2 && arguments.at(1) == QLatin1String("-h"))
        || arguments.contains(QStringLiteral("--help"))) {
        printHelp(texts);
        return 0;
    }
    const QString unknown = unknownArgument(arguments);
    if (!unknown.isNull()) {
        printError(QCoreApplication::translate("trvtclsh", "Unknown argument: %1").arg(unknown));
        printHelp(texts, stderr);
        return 2;
    }
    if (arguments.size() > 1)
        printLine(QCoreApplication::translate("trvtclsh", "Launching trvtclsh with arguments: ")
                  + arguments.join(QLatin1Char(' ')));
    else
        printLine(QCoreApplication::translate("trvtclsh", "Launching trvtclsh..."));
    const bool verbose = arguments.contains(QStringLiteral("-v"));
    verbose_messages = verbose;

    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    prepareInterpreter(interp);
    watchTerminationSignals();

    session_start.argc = &argc;
    session_start.argv = argv;
    session_start.interp = interp;
    session_start.sessionPath = sessionPath;
    session_start.logFile = logFile;
    session_start.verbose = verbose;
    session_start.notifications = arguments.contains(QStringLiteral("-n"));
    session_start.observeChannels = [](void (*observer)(const char*, int, bool)) { channel_observer = observer; };
    session_start.printError = &printError;
    session_start.quit = &quitShell;
    session_start.endRequested = [] { return Programs::TerminationSignals::pendingSignal() != 0; };
    if (sessionNeededAtStart(arguments, sessionPath)) {
        QString error;
        if (!startSession(&error)) {
            printError(error);
            return 1;
        }
    }

    if (!verbose) {
        printLine(texts.welcome);
        printLine(texts.session);
        printLine(texts.runtime);
        printLine(texts.helpHint);
    }
    printLine(QCoreApplication::translate("trvtclsh", "Initialization completed in ")
              + Programs::ProgramSetup::elapsedText(startTimer.elapsed()) + QLatin1Char('.'));
    // A startup script that is missing or fails ends the shell with a
    // non-zero code (after the usual shut-down), as a build script expects.
    int lastCode = 1;
    if (runStartupScript(arguments)) {
        lastCode = 0;
        if (!endRequested()) {
            print(QLatin1String(kPrompt));
            lastCode = commandLoop();
        }
    }
    flushScriptOutput();
    bool allSaved = true;
    if (session) {
        allSaved = session->end();
        setWatchedSession(nullptr);
        delete session;
        session = nullptr;
    }
    Programs::TclExecPrograms::finishStopping();
    if (quit_requested >= 0)
        return quit_requested;
    if (const int signal = Programs::TerminationSignals::pendingSignal())
        return Programs::TerminationSignals::exitStatusFor(signal);
    // Changes that are not in their design files (kept apart, or lost) are
    // no success for whoever runs the shell, whatever the last command said.
    if (!allSaved && lastCode == 0)
        return 1;
    return lastCode;
}
