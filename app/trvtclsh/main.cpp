// trvtclsh: the workbench's core, plug-ins and Tcl command set without a
// window, reading Tcl commands from standard input.
#include <tclscriptingbase.h>
#include <tervaloncore.h>

#include "programsetup.h"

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
#include <projectmanagement/projectmanager.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cstdio>
#include <iostream>
#include <string>

#include <tcl.h>

namespace {

TclScripting::TclScriptManager* tcl_script_manager = nullptr;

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

struct Texts
{
    QString welcome;
    QString session;
    QString runtime;
    QString helpHint;
};

void printHelp(const Texts& texts)
{
    printLine(texts.welcome);
    printLine(texts.session);
    printLine(texts.runtime);
    printLine(texts.helpHint);
    printLine(QStringLiteral("Usage:"));
    const auto option = [](const QString& name, int colonColumn, const QString& text) {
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

void runStartupScript(const QStringList& arguments)
{
    if (!arguments.contains(QStringLiteral("-s")))
        return;
    QString path = optionValue(arguments, QStringLiteral("-s"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isRelative()) {
        path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + path;
        printLine(QCoreApplication::translate(
            "trvtclsh", "Relative startup script specified, will assume its relative to the "
                        "application launch directory."));
    }
    if (!QFileInfo::exists(path)) {
        printLine(QCoreApplication::translate(
                      "trvtclsh", "Cannot launch startup script, it does not exist:  %1")
                      .arg(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QByteArray script = file.readAll();
    const int zero = int(script.indexOf('\0'));
    if (zero >= 0)
        script.truncate(zero);
    const QString result = tcl_script_manager->execCommad(QString::fromUtf8(script));
    if (!result.isEmpty())
        printLine(result);
}

int commandLoop()
{
    int lastCode = 0;
    std::string line;
    // The end of input ends the loop like "q".
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromUtf8(line.c_str());
        if (text == QLatin1String("q") || text == QLatin1String("exit"))
            break;
        const QString result = tcl_script_manager->execCommad(text.simplified(), &lastCode);
        if (!result.isEmpty())
            print(result);
        print(QStringLiteral("\ntervalon>"));
    }
    return lastCode;
}

} // namespace

int main(int argc, char* argv[])
{
    // The shell never shows a window, with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CoreGui::CorvexaApplication app(argc, argv);
    // Tcl's events are served by the Qt event loop from the first interpreter on.
    Qtk_InitNotifier(&app);
    Tcl_FindExecutable(argv[0]);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    Tcl_Interp* interp = Tcl_CreateInterp();
    Tcl_Init(interp);

    Programs::ProgramSetup::setApplicationIdentity(QStringLiteral("Tervalon Tcl Shell"));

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

    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("-h")) {
        printHelp(texts);
        return 0;
    }
    if (arguments.size() > 1)
        printLine(QCoreApplication::translate("trvtclsh", "Launching trvtclsh with arguments: ")
                  + arguments.join(QLatin1Char(' ')));
    else
        printLine(QCoreApplication::translate("trvtclsh", "Launching trvtclsh..."));
    const bool verbose = arguments.contains(QStringLiteral("-v"));
    const bool notifications = arguments.contains(QStringLiteral("-n"));
    if (verbose)
        logger->toggleQtMsgEngine(true);

    TervalonCore::TervalonManager* core = TervalonCore::TervalonManager::instance();
    core->setCommandLineExecutionActive(true);
    core->initialize();
    core->updateRunCount(QCoreApplication::applicationName());
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    CoreGui::TaskManagerGui::instance()->disableTaskProgressUpdating();
    loadPlugins();
    TervalonCore::DesignStructureManager::instance()->initialize();
    TervalonCore::DesignManager::instance()->initialize(TervalonCore::Interfaces::IDesignManager::InitFlags());

    tcl_script_manager = new TclScripting::TclScriptManager(interp);
    forwardConsoleOutput(tcl_script_manager->console());
    tcl_script_manager->execCommad(
        QStringLiteral("cd ")
        + TclScripting::tclQuoted(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
    // Seam: ScriptManager::initialize() (nothing to do without a main window).
    setUpProjects();
    // Seam: BuildManager::initialize().
    TervalonCore::VcsManager::instance()->initialize();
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
    runStartupScript(arguments);
    print(QStringLiteral("\ntervalon>"));

    const int lastCode = commandLoop();

    if (!verbose)
        logger->toggleQtMsgEngine(false);
    TervalonCore::DesignManager::instance()->finalize();
    TervalonCore::DesignStructureManager::instance()->finalize();
    // VcsManager::finalize() runs here.
    core->finalize();
    if (notifications)
        TervalonCore::NotificationManager::instance()->finalize();
    logger->finalize(QString());
    ProjectManagement::ProjectManager::instance()->finalize();
    ExtensionSystem::ExtensionSystemCore::instance()->finalize();
    // Seams: ScriptManager::finalize() and BuildManager::finalize().
    return lastCode;
}
