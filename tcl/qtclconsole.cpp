#include "qtclconsole.h"

#include "commands.h"
#include "commandsmanager.h"
#include "standardchannels.h"

#include <QRegularExpression>

#include <cerrno>

namespace TclScripting {

QtclConsole* QtclConsole::theInstance = nullptr;

// The console's standard output and standard error.
static Utf8Pieces channelPieces[2];
static bool programChannels = false;

void QtclConsole::keepProgramChannels()
{
    programChannels = true;
}

static void showChannelText(const QString& text, bool error)
{
    if (QtclConsole* console = QtclConsole::existingInstance())
        console->writeChannelOutput(text, error);
}

void QtclConsole::programChannelWritten(const char* bytes, int count, bool error)
{
    const QString text = channelPieces[error ? 1 : 0].take(bytes, count);
    if (!text.isEmpty())
        showChannelText(text, error);
}

static int writeToConsole(const char* buffer, int count, int* errorCode, bool error)
{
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

// A script may close them as tclsh's: what it writes afterwards finds no
// channel of that name (the console itself stays).
static int closeConsoleChannel(ClientData, Tcl_Interp*)
{
    return 0;
}

static Tcl_ChannelType consoleOutputChannelType =
    standardChannelType("console1", &ConsoleOutput, &closeConsoleChannel);
static Tcl_ChannelType consoleErrorChannelType =
    standardChannelType("console2", &ConsoleError, &closeConsoleChannel);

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
    Binding::registerMethod(this, "history", &QtclConsole::showHistory,
                            "Shows the commands history");
    Binding::registerMethod(this, "set_prompt", &QtclConsole::setPrompt, "Set a new prompt");
    Binding::registerMethod(this, "save_script", &QtclConsole::saveScript,
                            "Saves a script of executed commands");
    m_interp = commandsManager::getInstance()->interpreter();
    installChannels();
    QConsole::setPrompt(QStringLiteral("tervalon > "), true);
}

QtclConsole::~QtclConsole()
{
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
}

void QtclConsole::recordInterpreted(const QString& command, int resultCode)
{
    recordCommand(command, resultCode);
}

void QtclConsole::writeChannelOutput(const QString& text, bool error)
{
    setTextColor(error ? m_errorColor : m_outputColor);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // The line a piece left open goes on while nothing else was written
    // after it; the console's own output (a result, a prompt) ends it.
    bool open = !m_openLineEnd.isNull() && m_openLineEnd.position() == end.position();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (last && lines.at(i).isEmpty())
            break;
        if (open) {
            end.movePosition(QTextCursor::End);
            end.insertText(lines.at(i), currentCharFormat());
        } else {
            append(lines.at(i));
        }
        open = last;
    }
    m_openLineEnd = QTextCursor();
    if (open) {
        m_openLineEnd = QTextCursor(document());
        m_openLineEnd.movePosition(QTextCursor::End);
        m_openLineEnd.setKeepPositionOnInsert(true);
    }
    if (error)
        logErrorOutput(text);
    else
        logConsoleOutput(text);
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
    m_openLineEnd = QTextCursor();
    QString line = command;
    // The console never ends the process through Tcl's own exit.
    if (line == QLatin1String("exit"))
        line = tr("dbgExit");
    *resultCode = Tcl_Eval(m_interp, line.toUtf8().constData());
    showHeldChannelOutput();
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

int QtclConsole::showHistory(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    const QString usage = QStringLiteral("Usage: %1\n").arg(commandWord(argv, 0));
    Tcl_ResetResult(interp);
    if (argc != 1) {
        appendResult(interp, usage);
        return TCL_ERROR;
    }
    const QStringList entries = history();
    for (int i = 0; i < entries.size(); ++i)
        appendResult(interp, QStringLiteral("%1\t%2\n").arg(i + 1).arg(entries.at(i)));
    return TCL_OK;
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
