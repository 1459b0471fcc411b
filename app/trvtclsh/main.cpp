// trvtclsh: the workbench's core, plug-ins and Tcl command set without a
// window, reading Tcl commands from standard input.
#include <tclscriptingbase.h>
#include <tervaloncore.h>
#include <builds/buildmanager.h>
#include <scripts/scriptmanager.h>

#include "programending.h"
#include "programsetup.h"
#include "terminationsignals.h"

#include <appcore/notificationmanager.h>
#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsmanager.h>
#include <structures/designstructuremanager.h>
#include <corvexacore/taskmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/taskmanagergui.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>
#include <logging/qtmsgloggerengine.h>
#include <projectmanagement/projectmanager.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>

#include <tcl.h>

namespace {

TclScripting::TclScriptManager* tcl_script_manager = nullptr;
// Set by "quit" (and "exit") once the designs are closed: the exit code.
int quit_requested = -1;
Tcl_Interp* shell_interp = nullptr;

bool endRequested()
{
    return quit_requested >= 0 || Programs::TerminationSignals::pendingSignal() != 0;
}

// The folder the shell was started in, which stays its working folder.
QString launch_folder;

void print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void printLine(const QString& text)
{
    print(text + QLatin1Char('\n'));
}

using Programs::ProgramSetup::optionValue;

// The shell runs no event loop of its own while it waits for a line, so what
// a command posted (a closed design's deletion with its working folder, queued
// signals) is carried out here, after every command and before the shell ends,
// so that a command's answer has happened when the next one runs.
void processPostedEvents()
{
    // A destructor may post further work; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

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
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (isEchoOfRecentMessage(message))
        return;
    std::fputs((message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void shellMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (!verbose_messages && (type == QtDebugMsg || type == QtInfoMsg)) {
        // Qt's own diagnostics are kept in the log file; the logger's echoes are there already.
        if (!Logging::QtMsgLoggerEngine::isEchoing())
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Debug, message);
        return;
    }
    printError(message);
    if (type == QtFatalMsg)
        std::abort();
}

// Without "-v" the logger's echo is off; its warnings and errors still reach
// standard error.
void reportLoggedProblems(Logging::Logger* logger)
{
    QObject::connect(logger, &Logging::Logger::messageLogged,
                     [](const QString&, Logging::Logger::MessageType type, const QString& message, bool) {
                         if (verbose_messages)
                             return;
                         if (type == Logging::Logger::Warning || type == Logging::Logger::Error
                             || type == Logging::Logger::Fatal)
                             printError(message);
                     });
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

void loadPlugins()
{
    ExtensionSystem::ExtensionSystemCore* plugins = ExtensionSystem::ExtensionSystemCore::instance();
    plugins->enablePluginActivityControl();
    plugins->setCorePlugins(Programs::ProgramSetup::corePlugins());
    plugins->setActivePluginConfigurationFile(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/plugins/trvtclsh.pconfig"));
    plugins->initialize();
    const QStringList missing = plugins->missingCorePlugins();
    if (missing.isEmpty())
        return;
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Info,
        Programs::ProgramSetup::missingCorePluginsText(missing, plugins->activePlugins()));
}

void setUpProjects()
{
    using ProjectManagement::ProjectManager;
    using Core::Interfaces::IExportable;
    ProjectManager* projects = ProjectManager::instance();
    projects->setOpenLastProjectOnStartup(false);
    projects->setUseCustomProjectsPath(true);
    projects->setUseProjectFileLocks(false);
    projects->setDefaultProjectType(IExportable::XML);
    projects->setAllowedProjectTypes(IExportable::XML);
    projects->setProjectTypeSuffix(IExportable::XML, QStringLiteral("tvp"));
    projects->setExecutionStyle(ProjectManager::ExecutionStyleCommandLine);
    projects->initialize();
}

// Everything that needs the plug-ins, in the order the workbench starts it.
void startManagers()
{
    loadPlugins();
    TervalonCore::DesignStructureManager::instance()->initialize();
    TervalonCore::DesignManager::instance()->initialize(TervalonCore::Interfaces::IDesignManager::InitFlags());
    TervalonCore::ScriptManager::instance()->initialize();
    setUpProjects();
    TervalonCore::BuildManager::instance()->initialize();
    TervalonCore::VcsManager::instance()->initialize();
}

// What scripts write with puts reaches the terminal as well as the hidden
// console.
void forwardConsoleOutput(TclScripting::QtclConsole* console)
{
    const auto forward = [](FILE* stream) {
        return [stream](const QString& text) {
            const QString line = text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
            std::fputs(line.toUtf8().constData(), stream);
            std::fflush(stream);
        };
    };
    QObject::connect(console, &TclScripting::QtclConsole::newConsoleOutput, forward(stdout));
    QObject::connect(console, &TclScripting::QtclConsole::newErrorOutput, forward(stderr));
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
        const QString fromProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + path;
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
    const QString result = tcl_script_manager->execCommad(QString::fromUtf8(script), &code);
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

// Standard input a line at a time, read without the C library's buffering
// so that waiting for a line also watches for the termination signals.
class InputLines
{
public:
    enum Result { Line, End, Signalled };

    Result next(std::string* line)
    {
        while (true) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                *line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return Line;
            }
            if (m_atEnd) {
                if (m_buffer.empty())
                    return End;
                line->swap(m_buffer);
                m_buffer.clear();
                return Line;
            }
            if (Programs::TerminationSignals::pendingSignal() != 0)
                return Signalled;
            fill();
        }
    }

private:
    void fill()
    {
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {Programs::TerminationSignals::wakeDescriptor(), POLLIN, 0}};
        const int count = waits[1].fd >= 0 ? 2 : 1;
        if (::poll(waits, count, -1) < 0) {
            if (errno != EINTR)
                m_atEnd = true;
            return;
        }
        if (count == 2 && (waits[1].revents & POLLIN))
            return; // the signal is looked at by the caller
        char chunk[65536];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0)
            m_buffer.append(chunk, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            m_atEnd = true;
    }

    std::string m_buffer;
    bool m_atEnd = false;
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
        const QString result = tcl_script_manager->execCommad(command, &lastCode);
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
// that waits on the event loop, such as vwait, included); the command loop
// then ends the shell.
void watchTerminationSignals()
{
    Programs::TerminationSignals::Handlers handlers;
    handlers.atOnce = [](int) {
        if (Tcl_InterpActive(shell_interp))
            Tcl_CancelEval(shell_interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
    };
    Programs::TerminationSignals::install(handlers);
}

// The one way out of the shell, whatever ended it: "q" or "exit" typed at
// the prompt, the end of input, the commands "quit" and "exit", SIGTERM,
// SIGHUP and SIGINT. The open designs are saved and closed as "quit" does, and every
// manager finalises (the version-control settings and the custom build
// configurations are written) while the plug-ins that provide the build
// steps are still loaded.
void endShell(bool verbose, bool notifications)
{
    processPostedEvents();
    for (const QString& note : Programs::saveOpenDesignsForEnding())
        printError(note);
    processPostedEvents();

    if (!verbose)
        Logging::Logger::instance()->toggleQtMsgEngine(false);
    // Managers that never started have read nothing: finalising them would
    // write their defaults over the user's settings and configurations.
    const bool started = TclScripting::commandsManager::getInstance()->isPrepared();
    if (started) {
        TervalonCore::DesignManager::instance()->finalize();
        TervalonCore::DesignStructureManager::instance()->finalize();
        TervalonCore::VcsManager::instance()->finalize();
    }
    TervalonCore::TervalonManager::instance()->finalize();
    if (notifications)
        TervalonCore::NotificationManager::instance()->finalize();
    if (started) {
        ProjectManagement::ProjectManager::instance()->finalize();
        TervalonCore::ScriptManager::instance()->finalize();
        TervalonCore::BuildManager::instance()->finalize();
        // The back-ends come home before their plug-ins go.
        TervalonCore::VcsManager::instance()->stopWorkerThread();
        ExtensionSystem::ExtensionSystemCore::instance()->finalize();
    }
    Logging::Logger::instance()->finalize(QString());
}

} // namespace

int main(int argc, char* argv[])
{
    // The shell never shows a window, with or without a display: the minimal
    // platform draws nothing and reads no font configuration, which would be
    // a good part of the shell's start (its console is a text widget).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    launch_folder = QDir::currentPath();
    CoreGui::CorvexaApplication app(argc, argv);
    // Tcl's events are served by the Qt event loop from the first interpreter on.
    Qtk_InitNotifier(&app);
    Tcl_FindExecutable(argv[0]);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    Tcl_Interp* interp = Tcl_CreateInterp();
    Tcl_Init(interp);

    Programs::ProgramSetup::setApplicationIdentity(QStringLiteral("Tervalon Tcl Shell"));
    qInstallMessageHandler(shellMessageHandler);

    QElapsedTimer startTimer;
    startTimer.start();
    const QStringList arguments = Programs::ProgramSetup::argumentList(argc, argv);
    CoreGui::CorvexaApplication::setApplicationExportVersion(1);

    if (arguments.contains(QStringLiteral("-session_path"))) {
        const QString sessionPath = optionValue(arguments, QStringLiteral("-session_path"));
        if (!sessionPath.isEmpty())
            CoreGui::CorvexaApplication::setApplicationSessionPath(sessionPath);
    } else {
        // Shared with the workbench.
        CoreGui::CorvexaApplication::setApplicationSessionPath(Programs::ProgramSetup::defaultSessionPath());
    }
    const QString sessionPath = CoreGui::CorvexaApplication::applicationSessionPath();

    Logging::Logger* logger = Logging::Logger::instance();
    logger->initialize(QString());
    logger->toggleQtMsgEngine(false);
    Core::TaskManager::instance()->setForwardTaskMessagesToQtMsgEngine(true);
    reportLoggedProblems(logger);

    Texts texts;
    const QString logFile = QDir::toNativeSeparators(sessionPath + QStringLiteral("/session/trvtclsh.log"));
    if (Logging::AbstractLoggerEngine* engine =
            logger->newFileEngine(QStringLiteral("Trvtclsh Debug Log"), logFile)) {
        engine->setActive(true);
        texts.runtime =
            QCoreApplication::translate("trvtclsh", "Runtime messages will be logged to %1").arg(logFile);
    }
    texts.welcome = QCoreApplication::translate("trvtclsh", "Welcome to the %1 v%2 TCL Shell")
                        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    texts.session =
        QCoreApplication::translate("trvtclsh", "Session path for this session: %1").arg(sessionPath);
    texts.helpHint =
        QCoreApplication::translate("trvtclsh", "Type \"help\" for help, \"quit\" to quit");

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
    const bool notifications = arguments.contains(QStringLiteral("-n"));
    if (verbose)
        logger->toggleQtMsgEngine(true);

    TervalonCore::TervalonManager* core = TervalonCore::TervalonManager::instance();
    core->setCommandLineExecutionActive(true);
    core->initialize();
    core->updateRunCount(QCoreApplication::applicationName());
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    CoreGui::TaskManagerGui::instance()->disableTaskProgressUpdating();
    // The plug-ins and the managers that stand on them start with the first
    // command that works on designs, projects or builds (or "overview"): a
    // script that only quits, logs or computes does not wait for them.
    TclScripting::commandsManager::getInstance(interp)->setPreparation(startManagers);

    tcl_script_manager = new TclScripting::TclScriptManager(interp);
    // The interpreter the commands run in.
    shell_interp = TclScripting::commandsManager::getInstance()->interpreter();
    forwardConsoleOutput(tcl_script_manager->console());
    // "quit" (and "exit") has closed the designs; the script that called it
    // stops at once and the shell ends the way every other end goes.
    TclScripting::setQuitHandler([](int code) {
        quit_requested = code;
        Tcl_CancelEval(shell_interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
    });
    watchTerminationSignals();
    // The script environment's start-up moved into the session's script
    // folder: relative paths of the user's commands and scripts name files
    // where the shell was started, never in the installation.
    tcl_script_manager->execCommad(QStringLiteral("cd ")
                                   + TclScripting::tclQuoted(QDir::toNativeSeparators(launch_folder)));
    if (notifications)
        TervalonCore::NotificationManager::instance()->initialize();

    if (!verbose) {
        printLine(texts.welcome);
        printLine(texts.session);
        printLine(texts.runtime);
        printLine(texts.helpHint);
    }
    printLine(QCoreApplication::translate("trvtclsh", "Initialization completed in ")
              + Programs::ProgramSetup::elapsedText(startTimer.elapsed())
              + QLatin1Char('.'));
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
    endShell(verbose, notifications);
    if (quit_requested >= 0)
        return quit_requested;
    if (const int signal = Programs::TerminationSignals::pendingSignal())
        return Programs::TerminationSignals::exitStatusFor(signal);
    return lastCode;
}
