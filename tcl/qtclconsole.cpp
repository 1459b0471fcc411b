#include "qtclconsole.h"

#include "commands.h"
#include "commandsmanager.h"
#include "programwait.h"
#include "standardchannels.h"

#include <corvexacore/outputlinesplitter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace TclScripting {

QtclConsole* QtclConsole::theInstance = nullptr;

// The console's standard output and standard error.
static Utf8Pieces channelPieces[2];
static bool programChannels = false;

void QtclConsole::keepProgramChannels()
{
    programChannels = true;
}

static void showProgramOutputInItsTurn();

static void showChannelText(const QString& text, bool error)
{
    if (QtclConsole* console = QtclConsole::existingInstance())
        console->writeChannelOutput(text, error);
}

// What the programs a script starts write to the console's standard output
// or error (exec with ">@stdout", "2>@stderr", or in the background): a
// pipe each, whose write end the programs get in place of the channel, and
// a thread that keeps them drained, so that a program writing more than a
// pipe holds never waits on the console while the console waits for it.
// The console shows what came before each write of a script's, after each
// command, and as it comes while the event loop runs. Made on the first
// program that asks; never destroyed: a program may outlive the console.
class ProgramOutput
{
public:
    static ProgramOutput* instance(bool make)
    {
        static ProgramOutput* output = nullptr;
        static std::once_flag once;
        if (make)
            std::call_once(once, [] {
                auto* made = new ProgramOutput;
                if (made->m_pipes[0][1] >= 0 && made->m_pipes[1][1] >= 0)
                    output = made;
            });
        return output;
    }

    // The descriptor a program writes into instead of the channel.
    int descriptor(bool error) const { return m_pipes[error ? 1 : 0][1]; }

    // What the programs wrote that the console has not shown yet.
    QString take(bool error)
    {
        std::lock_guard<std::mutex> locked(m_mutex);
        const int which = error ? 1 : 0;
        readAvailable(which);
        keepWhatIsShown(which);
        QString text;
        if (m_leftOut[which] > 0) {
            text = QCoreApplication::translate("TclScripting::QtclConsole",
                                               "[%n bytes of the program's output left out]\n", nullptr,
                                               int(qMin<qint64>(m_leftOut[which], INT_MAX)));
            m_leftOut[which] = 0;
        }
        text += m_pieces[which].take(m_read[which].constData(), int(m_read[which].size()));
        m_read[which].clear();
        return text;
    }

    // What waits to be shown is bounded, as a terminal's lines are: a
    // program that writes without end while the console waits for it (exec
    // yes >@stdout) costs the workbench no more memory than this, and the
    // console shows the end of what it wrote, saying how much it left out.
    static constexpr qsizetype Held = 8 << 20;
    // What one showing lays in at most, its note included: what the
    // console shows of one piece.
    static constexpr qsizetype Shown = QConsole::MaxCharacters / 4 - 4096;
    static constexpr qsizetype ShownLines = QConsole::MaxLines / 4 - 1;

private:
    ProgramOutput()
    {
        for (int (&ends)[2] : m_pipes) {
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                ends[0] = ends[1] = -1;
                return;
            }
            ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        }
        std::thread([this] { drain(); }).detach();
    }

    // With the mutex held: whether anything came.
    bool readAvailable(int which)
    {
        char buffer[65536];
        bool came = false;
        for (;;) {
            const ssize_t count = ::read(m_pipes[which][0], buffer, sizeof buffer);
            if (count > 0) {
                m_read[which].append(buffer, count);
                came = true;
                if (m_read[which].size() > Held)
                    leaveOutTheStart(which);
            } else if (count < 0 && errno == EINTR) {
                continue;
            } else {
                return came;
            }
        }
    }

    // What one showing lays into the console is within what the console
    // holds: the end of what waits, from a line's start (or a character's,
    // in a line longer than that), the rest left out and counted.
    void keepWhatIsShown(int which)
    {
        QByteArray& read = m_read[which];
        qsizetype cut = qMax<qsizetype>(0, read.size() - Shown);
        qsizetype lines = 0;
        for (qsizetype at = read.size() - 1; at >= cut; --at) {
            if (read.at(at) == '\n' && at + 1 < read.size() && ++lines >= ShownLines) {
                cut = at + 1;
                break;
            }
        }
        if (cut == 0)
            return;
        if (lines < ShownLines) {
            const qsizetype lineStart = read.indexOf('\n', cut - 1);
            if (lineStart >= 0 && lineStart + 1 < read.size())
                cut = lineStart + 1;
            while (cut < read.size() && (static_cast<unsigned char>(read.at(cut)) & 0xC0) == 0x80)
                ++cut;
        }
        m_leftOut[which] += cut;
        read.remove(0, cut);
        m_pieces[which] = Utf8Pieces();
    }

    // Keeps the last half of what waits, from a line's start.
    void leaveOutTheStart(int which)
    {
        QByteArray& read = m_read[which];
        qsizetype cut = read.size() - Held / 2;
        const qsizetype lineStart = read.indexOf('\n', cut);
        if (lineStart >= 0)
            cut = lineStart + 1;
        m_leftOut[which] += cut;
        read.remove(0, cut);
        // A character the cut split would show as a broken one.
        m_pieces[which] = Utf8Pieces();
    }

    void drain()
    {
        pollfd ends[2] = {{m_pipes[0][0], POLLIN, 0}, {m_pipes[1][0], POLLIN, 0}};
        for (;;) {
            if (::poll(ends, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            bool announce = false;
            {
                std::lock_guard<std::mutex> locked(m_mutex);
                for (int which = 0; which < 2; ++which) {
                    const bool waiting = !m_read[which].isEmpty();
                    if (readAvailable(which) && !waiting)
                        announce = true;
                }
            }
            // One turn of the console's for what came meanwhile, however
            // many pieces it is.
            QCoreApplication* application = QCoreApplication::instance();
            if (announce && application != nullptr)
                QMetaObject::invokeMethod(
                    application, [] { showProgramOutputInItsTurn(); }, Qt::QueuedConnection);
        }
    }

    int m_pipes[2][2] = {{-1, -1}, {-1, -1}};
    std::mutex m_mutex;
    QByteArray m_read[2];
    qint64 m_leftOut[2] = {0, 0};
    Utf8Pieces m_pieces[2];
};

// What a program writes without end is shown as often as the showing
// leaves the event loop twice its own time for everything else (a key, a
// paint, a menu): the window stays live however fast the program writes.
static void showProgramOutputInItsTurn()
{
    static QElapsedTimer sinceShown;
    static qint64 lastTook = 0;
    static bool due = false;
    const qint64 wait = qMax<qint64>(40, 2 * lastTook);
    if (sinceShown.isValid() && sinceShown.elapsed() < wait) {
        if (!due) {
            due = true;
            QTimer::singleShot(int(wait - sinceShown.elapsed()), QCoreApplication::instance(), [] {
                due = false;
                showProgramOutputInItsTurn();
            });
        }
        return;
    }
    QElapsedTimer showing;
    showing.start();
    QtclConsole::showProgramOutput();
    lastTook = showing.elapsed();
    sinceShown.start();
}

void QtclConsole::showProgramOutput()
{
    ProgramOutput* output = ProgramOutput::instance(false);
    if (output == nullptr)
        return;
    for (const bool error : {false, true}) {
        const QString text = output->take(error);
        if (!text.isEmpty())
            showChannelText(text, error);
    }
}

// A program started from the interpreter writes where the channel does:
// into the console (the shell keeps channels of its own, whose programs
// get the shell's descriptors, as under tclsh).
static int consoleProgramDescriptor(ClientData which, int direction, ClientData* handle)
{
    if (direction != TCL_WRITABLE)
        return TCL_ERROR;
    ProgramOutput* output = ProgramOutput::instance(true);
    if (output == nullptr)
        return TCL_ERROR;
    *handle = reinterpret_cast<ClientData>(std::intptr_t(output->descriptor(std::intptr_t(which) == TCL_STDERR)));
    return TCL_OK;
}

void QtclConsole::programChannelWritten(const char* bytes, int count, bool error)
{
    const QString text = channelPieces[error ? 1 : 0].take(bytes, count);
    if (!text.isEmpty())
        showChannelText(text, error);
}

static int writeToConsole(const char* buffer, int count, int* errorCode, bool error)
{
    // What a program the script started wrote before this stands above it.
    QtclConsole::showProgramOutput();
    *errorCode = 0;
    Tcl_SetErrno(0);
    QtclConsole::programChannelWritten(buffer, count, error);
    return count;
}

// A character that a command's last write left split shows once the
// command is done.
void QtclConsole::showHeldChannelOutput()
{
    for (int which = 0; which < 2; ++which) {
        QString text;
        if (channelPieces[which].takeRest(&text))
            showChannelText(text, which == 1);
    }
}

static int ConsoleOutput(ClientData, const char* buffer, int count, int* errorCode)
{
    return writeToConsole(buffer, count, errorCode, false);
}

static int ConsoleError(ClientData, const char* buffer, int count, int* errorCode)
{
    return writeToConsole(buffer, count, errorCode, true);
}

// The workbench's console keeps its channels for the program's life (the
// shell keeps its own, which a script closes as tclsh's): a close that
// reaches them is refused.
static int closeConsoleChannel(ClientData, Tcl_Interp*)
{
    return EINVAL;
}

static Tcl_ChannelType consoleChannelType(const char* name, Tcl_DriverOutputProc* output)
{
    Tcl_ChannelType type = standardChannelType(name, output, &closeConsoleChannel);
    type.getHandleProc = &consoleProgramDescriptor;
    return type;
}

static Tcl_ChannelType consoleOutputChannelType = consoleChannelType("console1", &ConsoleOutput);
static Tcl_ChannelType consoleErrorChannelType = consoleChannelType("console2", &ConsoleError);

namespace {

// Whether the channel is one of the console's, or stacked on one.
bool standsOnConsoleChannel(Tcl_Channel channel)
{
    for (Tcl_Channel below = channel; below != nullptr; below = Tcl_GetStackedChannel(below)) {
        const Tcl_ChannelType* type = Tcl_GetChannelType(below);
        if (type == &consoleOutputChannelType || type == &consoleErrorChannelType)
            return true;
    }
    return false;
}

// Whether the word is a prefix of the direction, as close reads it.
bool namesDirection(Tcl_Obj* word, const char* direction)
{
    int length = 0;
    const char* text = Tcl_GetStringFromObj(word, &length);
    return length > 0 && std::size_t(length) <= std::strlen(direction) && std::strncmp(text, direction, length) == 0;
}

// How a command of Tcl's can take a channel out of the interpreter.
enum class Taking { Close, Pop, Transfer };

// A command that can close a channel, as it was before the console kept
// its channels from it.
struct ChannelCloser
{
    Taking taking;
    Tcl_ObjCmdProc* proc;
    ClientData data;
    Tcl_CmdDeleteProc* deleteProc;
    ClientData deleteData;
};

void forgetChannelCloser(ClientData data)
{
    const auto* closer = static_cast<const ChannelCloser*>(data);
    if (closer->deleteProc != nullptr)
        closer->deleteProc(closer->deleteData);
    delete closer;
}

// Whether the command's words would take a console channel away: close
// whole or of its write side (the only one it has), a pop with nothing
// stacked on it, which closes it, or a transfer to another interpreter.
bool takesConsoleChannel(Taking taking, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    // interp transfer path channel path: out of this interpreter, named
    // by an empty path, into another.
    if (taking == Taking::Transfer) {
        int length = 0;
        const char* subcommand = objc == 5 ? Tcl_GetStringFromObj(objv[1], &length) : "";
        if (length < 2 || std::strncmp(subcommand, "transfer", std::size_t(length)) != 0
            || Tcl_GetCharLength(objv[2]) != 0)
            return false;
        const Tcl_Channel channel = Tcl_GetChannel(interp, Tcl_GetString(objv[3]), nullptr);
        Tcl_ResetResult(interp);
        return channel != nullptr && standsOnConsoleChannel(channel);
    }
    if (objc < 2 || objc > 3)
        return false;
    const Tcl_Channel channel = Tcl_GetChannel(interp, Tcl_GetString(objv[1]), nullptr);
    Tcl_ResetResult(interp);
    if (channel == nullptr || !standsOnConsoleChannel(channel))
        return false;
    if (taking == Taking::Pop)
        return objc == 2 && Tcl_GetStackedChannel(channel) == nullptr;
    return objc == 2 || namesDirection(objv[2], "write");
}

int refuseTaking(Tcl_Interp* interp)
{
    Tcl_SetErrno(EINVAL);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Tcl_PosixError(interp), -1));
    return TCL_ERROR;
}

int keepConsoleChannel(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* closer = static_cast<const ChannelCloser*>(data);
    if (takesConsoleChannel(closer->taking, interp, objc, objv))
        return refuseTaking(interp);
    return closer->proc(closer->data, interp, objc, objv);
}

void keepChannelsFrom(Tcl_Interp* interp, const char* name, Taking taking)
{
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, name, &info) == 0 || info.objProc == nullptr || info.objProc == &keepConsoleChannel)
        return;
    auto* closer = new ChannelCloser{taking, info.objProc, info.objClientData, info.deleteProc, info.deleteData};
    info.objProc = &keepConsoleChannel;
    info.objClientData = closer;
    info.deleteProc = &forgetChannelCloser;
    info.deleteData = closer;
    Tcl_SetCommandInfo(interp, name, &info);
}

// Told by a trace on entering "interp" (its words: the command as called
// and "enter"), which leaves the command as Tcl made it: a coroutine yields
// through it ("interp invokehidden {} yield") as under tclsh, which a
// command in its place would forbid. An error here keeps it from running.
int interpEntered(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int count = 0;
    Tcl_Obj** words = nullptr;
    if (objc != 3 || Tcl_ListObjGetElements(nullptr, objv[1], &count, &words) != TCL_OK
        || !takesConsoleChannel(Taking::Transfer, interp, count, words))
        return TCL_OK;
    return refuseTaking(interp);
}

constexpr const char kInterpEntered[] = "::tcl::TrvKeepConsoleChannels";

void keepChannelsFromTransfers(Tcl_Interp* interp)
{
    Tcl_CreateObjCommand(interp, kInterpEntered, &interpEntered, nullptr, nullptr);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Eval(interp, (std::string("trace add execution ::interp enter ") + kInterpEntered).c_str());
    Tcl_RestoreInterpState(interp, state);
}

} // namespace

QtclConsole* QtclConsole::getInstance(QWidget* parent, const QString& welcomeText)
{
    if (theInstance == nullptr)
        theInstance = new QtclConsole(parent, welcomeText);
    return theInstance;
}

QtclConsole::QtclConsole(QWidget* parent, const QString& welcomeText)
    : QConsole(parent, welcomeText)
{
    using Binding = TclCallBack<QtclConsole>;
    // "history" is Tcl's own, as in tclsh, and "help" lists it beside the
    // console's commands. It is loaded here, as tclsh has it once a line is
    // read, unless one is there: a script's, or Tcl's with its events, also
    // while the shell holds it aside as its session starts.
    commandsManager::getInstance()->describeCommand("history", "Shows the commands history");
    Binding::registerMethod(this, "set_prompt", &QtclConsole::setPrompt, "Set a new prompt");
    Binding::registerMethod(this, "save_script", &QtclConsole::saveScript,
                            "Saves a script of executed commands");
    m_interp = commandsManager::getInstance()->interpreter();
    Tcl_InterpState state = Tcl_SaveInterpState(m_interp, TCL_OK);
    Tcl_Eval(m_interp, "if {[namespace which -command ::history] eq {}"
                       " && [namespace which -command ::tcl::history] eq {}} {auto_load ::history}");
    Tcl_RestoreInterpState(m_interp, state);
    installChannels();
    // While a program runs that a command waits for, the console takes no
    // typing: Escape or Ctrl+C end the program, as in a terminal.
    ProgramWait::setWatcher([this](bool waiting) { setReadOnly(waiting); });
    QConsole::setPrompt(QStringLiteral("tervalon > "), true);
}

QtclConsole::~QtclConsole()
{
    ProgramWait::setWatcher({});
    TclCallBack<QtclConsole>::unregisterAll();
    if (theInstance == this)
        theInstance = nullptr;
}

void QtclConsole::installChannels()
{
    if (programChannels)
        return;
    // Unbuffered: what a script writes shows as it is written.
    registerStandardChannels(m_interp,
                             {makeStandardChannel(&consoleOutputChannelType, "stdout", TCL_STDOUT, "none"),
                              makeStandardChannel(&consoleErrorChannelType, "stderr", TCL_STDERR, "none")});
    // Every way a script has to close a channel in the interpreter of the
    // console's commands; an interpreter it makes shares the channels, and
    // closes its own share alone.
    keepChannelsFrom(m_interp, "::close", Taking::Close);
    keepChannelsFrom(m_interp, "::tcl::chan::close", Taking::Close);
    keepChannelsFrom(m_interp, "::tcl::chan::pop", Taking::Pop);
    keepChannelsFromTransfers(m_interp);
}

void QtclConsole::stopCommand()
{
    // The command line unwinds with its program, whatever catches in it, as
    // a script in a terminal ends with Ctrl+C.
    ProgramWait::stopWaited(tr("stopped from the console"));
}

QString QtclConsole::lineToRun(const QString& command)
{
    // The console never ends the process through Tcl's own exit.
    return command == QLatin1String("exit") ? tr("dbgExit") : command;
}

void QtclConsole::commandEntered(const QString& command)
{
    // A line typed while another runs is refused: it is no event.
    if (m_interpreting)
        return;
    // As tclsh does with each command it reads: Tcl's history takes it (a
    // blank one it leaves out) as it will run, then it runs.
    Tcl_InterpState state = Tcl_SaveInterpState(m_interp, TCL_OK);
    Tcl_RecordAndEval(m_interp, lineToRun(command).toUtf8().constData(), TCL_NO_EVAL);
    Tcl_RestoreInterpState(m_interp, state);
}

void QtclConsole::recordInterpreted(const QString& command, int resultCode)
{
    recordCommand(command, resultCode);
}

void QtclConsole::writeChannelOutput(const QString& text, bool error)
{
    if (text.isEmpty())
        return;
    const WaitingPrompt waiting = m_interpreting ? WaitingPrompt() : takeWaitingPrompt();
    setTextColor(error ? m_errorColor : m_outputColor);
    QScrollBar* bar = verticalScrollBar();
    const bool following = bar->value() >= bar->maximum();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // The line a piece left open goes on while nothing else was written
    // after it; the console's own output (a result, a prompt) ends it. The
    // piece goes in whole, as plain text: however many lines it has, it is
    // one insertion.
    const bool open = !m_openLineEnd.isNull() && m_openLineEnd.position() == end.position();
    const bool leavesOpen = !text.endsWith(QLatin1Char('\n'));
    // A piece beyond what the console holds (a script's puts of a long
    // text) shows its end; the listeners hear it whole.
    const qsizetype shownFrom = startOfTheShownPart(text);
    QString lines = leavesOpen ? text : text.left(text.size() - 1);
    if (shownFrom > 0)
        lines = tr("[%n characters of the output left out]", nullptr, int(qMin<qsizetype>(shownFrom, INT_MAX)))
                + QLatin1Char('\n') + lines.mid(shownFrom);
    // A line of a megabyte (a script's puts of a long string, which comes
    // in pieces of a few kilobytes) takes seconds to lay out, and more at
    // each piece: a line longer than a tool's output line may be is cut as
    // such a line is, the rest of it counted, and the cut said at its end.
    const qsizetype bound = Core::OutputLineSplitter::DefaultLineBound;
    const qsizetype cutPast = bound + Core::OutputLineSplitter::CutNoteRoom;
    const auto keptOf = [](QStringView line, qsizetype keep) {
        return keep > 0 && line.at(keep - 1).isHighSurrogate() ? keep - 1 : keep;
    };
    if (!open)
        endOpenLineCut();
    QString shown;
    qsizetype rest = 0;
    if (open) {
        const qsizetype lineEnd = lines.indexOf(QLatin1Char('\n'));
        const QStringView first = QStringView(lines).left(lineEnd < 0 ? lines.size() : lineEnd);
        if (m_openLineLeftOut >= 0) {
            m_openLineLeftOut += first.toUtf8().size();
        } else if (m_openLineShown + first.size() > cutPast) {
            const qsizetype keep = keptOf(first, bound - m_openLineShown);
            shown = first.left(keep).toString();
            m_openLineLeftOut = first.mid(keep).toUtf8().size();
        } else {
            shown = first.toString();
            m_openLineShown += first.size();
        }
        rest = lineEnd < 0 ? lines.size() : lineEnd + 1;
        if (lineEnd >= 0 || !leavesOpen) {
            if (m_openLineLeftOut >= 0)
                shown += Core::OutputLineSplitter::cutNote(m_openLineLeftOut);
            m_openLineLeftOut = -1;
            m_openLineShown = 0;
            if (lineEnd >= 0)
                shown += QLatin1Char('\n');
        }
    }
    if (!open || rest < lines.size()) {
        const QStringView tail = QStringView(lines).mid(rest);
        if (leavesOpen) {
            const qsizetype lastStart = tail.lastIndexOf(QLatin1Char('\n')) + 1;
            shown += Core::OutputLineSplitter::cutLongLines(tail.left(lastStart).toString(), bound);
            const QStringView last = tail.mid(lastStart);
            if (last.size() > cutPast) {
                const qsizetype keep = keptOf(last, bound);
                shown += last.left(keep);
                m_openLineLeftOut = last.mid(keep).toUtf8().size();
            } else {
                shown += last;
                m_openLineShown = last.size();
            }
        } else {
            shown += Core::OutputLineSplitter::cutLongLines(tail.toString(), bound);
        }
    }
    if (!open)
        end.insertBlock(QTextBlockFormat(), currentCharFormat());
    if (!shown.isEmpty())
        end.insertText(shown, currentCharFormat());
    m_openLineEnd = QTextCursor();
    if (leavesOpen) {
        m_openLineEnd = QTextCursor(document());
        m_openLineEnd.movePosition(QTextCursor::End);
        m_openLineEnd.setKeepPositionOnInsert(true);
    }
    putBackWaitingPrompt(waiting);
    keepWithinBound();
    if (following)
        bar->setValue(bar->maximum());
    if (error)
        logErrorOutput(text);
    else
        logConsoleOutput(text);
}

void QtclConsole::endOpenLineCut()
{
    if (m_openLineLeftOut >= 0 && !m_openLineEnd.isNull()) {
        QTextCursor at(m_openLineEnd);
        at.insertText(Core::OutputLineSplitter::cutNote(m_openLineLeftOut));
    }
    m_openLineLeftOut = -1;
    m_openLineShown = 0;
}

void QtclConsole::logConsoleOutput(const QString& text)
{
    emit newConsoleOutput(text);
}

void QtclConsole::logErrorOutput(const QString& text)
{
    emit newErrorOutput(text);
}

QString QtclConsole::interpretCommand(const QString& command, int* resultCode)
{
    if (!m_interpretMutex.tryLock()) {
        *resultCode = TCL_ERROR;
        return tr("Command cannot be executed!");
    }
    if (command.isEmpty()) {
        m_interpretMutex.unlock();
        return QString();
    }
    // A command's output starts a line of its own.
    endOpenLineCut();
    m_openLineEnd = QTextCursor();
    const QString line = lineToRun(command);
    m_interpreting = true;
    // A script that a stop unwound (one of a timer's) is over.
    ProgramWait::forgetStops();
    *resultCode = Tcl_Eval(m_interp, line.toUtf8().constData());
    ProgramWait::forgetStops();
    showProgramOutput();
    showHeldChannelOutput();
    // The result and the prompt end the line the command left open.
    endOpenLineCut();
    m_interpreting = false;
    const QString result = QString::fromUtf8(Tcl_GetString(Tcl_GetObjResult(m_interp)));
    recordCommand(line, *resultCode);
    m_interpretMutex.unlock();
    return result;
}

bool QtclConsole::isCommandComplete(const QString& command)
{
    return Tcl_CommandComplete(command.toUtf8().constData()) != 0;
}

QStringList QtclConsole::suggestCommand(const QString& command, QString& prefix)
{
    prefix.clear();
    QString word = command;
    static const QRegularExpression separator(QStringLiteral("[[{;\n]"));
    const int last = int(command.lastIndexOf(separator));
    if (last >= 0) {
        prefix = command.left(last + 1);
        word = command.mid(last + 1);
    }
    // The typed word is a literal prefix: glob characters in it are escaped,
    // and it reaches "info commands" as one word, never as script text.
    QString pattern;
    for (const QChar c : std::as_const(word)) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('*');
    const QByteArray patternBytes = pattern.toUtf8();
    Tcl_Obj* words[3] = {Tcl_NewStringObj("info", -1), Tcl_NewStringObj("commands", -1),
                         Tcl_NewStringObj(patternBytes.constData(), int(patternBytes.size()))};
    for (Tcl_Obj* w : words)
        Tcl_IncrRefCount(w);
    const int code = Tcl_EvalObjv(m_interp, 3, words, 0);
    for (Tcl_Obj* w : words)
        Tcl_DecrRefCount(w);
    if (code != TCL_OK) {
        Tcl_ResetResult(m_interp);
        return QStringList();
    }
    const QString result = QString::fromUtf8(Tcl_GetString(Tcl_GetObjResult(m_interp)));
    Tcl_ResetResult(m_interp);
    return tclListItems(result);
}

int QtclConsole::setPrompt(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    const QString usage = QStringLiteral("Usage: %1 new_prompt\n").arg(commandWord(argv, 0));
    Tcl_ResetResult(interp);
    if (argc != 2) {
        appendResult(interp, usage);
        return TCL_ERROR;
    }
    QConsole::setPrompt(commandWord(argv, 1), false);
    return TCL_OK;
}

int QtclConsole::saveScript(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    const QString usage =
        QStringLiteral("Usage: %1 script_file_name\n").arg(commandWord(argv, 0));
    Tcl_ResetResult(interp);
    if (argc != 2) {
        appendResult(interp, usage);
        return TCL_ERROR;
    }
    QString error;
    if (QConsole::saveScript(commandWord(argv, 1), &error) == 0)
        return TCL_OK;
    appendResult(interp, error);
    return TCL_ERROR;
}

} // namespace TclScripting
