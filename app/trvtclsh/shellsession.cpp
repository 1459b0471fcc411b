// The shell's session: the application object, the logger, the core and its
// managers, the Tcl command set and, with the first command that works on
// designs, projects or builds, the plug-ins. The shell's program loads this
// library when the first command needs it.
#include "shellsession.h"

#include <tclscriptingbase.h>
#include <tervaloncore.h>
#include <builds/buildmanager.h>
#include <scripts/scriptmanager.h>

#include "programending.h"
#include "programsetup.h"

#include <appcore/notificationmanager.h>
#include <appcore/tervalonmanager.h>
#include <designs/designreadingstop.h>
#include <designs/designsavesunderway.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsmanager.h>
#include <structures/designstructuremanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/taskmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/taskmanagergui.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>
#include <logging/qtmsgloggerengine.h>
#include <projectmanagement/projectmanager.h>

#include <QEvent>

#include <cstdlib>

#include <memory>

namespace {

// What the program handed over; kept for the message handler.
Programs::ShellStart shell_start;

void shellMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (!shell_start.verbose && (type == QtDebugMsg || type == QtInfoMsg)) {
        // Qt's own diagnostics are kept in the log file; the logger's echoes are there already.
        if (!Logging::QtMsgLoggerEngine::isEchoing())
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Debug, message);
        return;
    }
    shell_start.printError(message);
    if (type == QtFatalMsg)
        std::abort();
}

// Without "-v" the logger's echo is off; its warnings and errors still reach
// standard error.
void reportLoggedProblems(Logging::Logger* logger)
{
    QObject::connect(logger, &Logging::Logger::messageLogged,
                     [](const QString&, Logging::Logger::MessageType type, const QString& message, bool) {
                         if (shell_start.verbose)
                             return;
                         if (type == Logging::Logger::Warning || type == Logging::Logger::Error
                             || type == Logging::Logger::Fatal)
                             shell_start.printError(message);
                     });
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

class TrvtclshSession : public Programs::ShellSession
{
public:
    explicit TrvtclshSession(const Programs::ShellStart& start)
        : m_app(new CoreGui::CorvexaApplication(*start.argc, start.argv))
    {
        // From here on Tcl's events are served by the Qt event loop. The
        // channels that wait for events already (fileevent) have their
        // handlers taken down and set up again, which hands their files to
        // the new notifier (setting the same handler again would not).
        Qtk_InitNotifier(m_app.get());
        // The script's own timers and channels wait until the session is
        // there: what runs while it starts is the session's own start.
        Tcl_SetServiceMode(TCL_SERVICE_NONE);
        Tcl_Eval(start.interp,
                 "foreach ::trvtclsh_channel [chan names] {"
                 " foreach ::trvtclsh_event {readable writable} {"
                 "  if {[catch {chan event $::trvtclsh_channel $::trvtclsh_event} ::trvtclsh_script]} continue;"
                 "  if {$::trvtclsh_script ne {}} {"
                 "   chan event $::trvtclsh_channel $::trvtclsh_event {};"
                 "   chan event $::trvtclsh_channel $::trvtclsh_event $::trvtclsh_script } } };"
                 " unset -nocomplain ::trvtclsh_channel ::trvtclsh_event ::trvtclsh_script");
        Tcl_ResetResult(start.interp);

        qInstallMessageHandler(shellMessageHandler);
        // A design still being read when a termination signal comes is
        // given up, so that the shell ends at once, its file as it was.
        TervalonCore::DesignReadingStop::setCheck(start.endRequested);
        // The commands that ran such work hear of the end as it did: a catch
        // around an import given up at a signal does not let its script run on.
        TclScripting::commandsManager::setEndingCheck(
            [] { return shell_start.endRequested && shell_start.endRequested(); });
        // A design file being saved, or a copy of unsaved changes being
        // kept, when a termination signal comes, and every one the shell's
        // ending writes after it, is said at once: a large design takes
        // seconds, and the shell would seem not to hear.
        TervalonCore::DesignSavesUnderway::setEndingNotice([](const QString& write) {
            shell_start.printError(write + QStringLiteral(": the shell ends once the save is finished."));
        });
        CoreGui::CorvexaApplication::setApplicationExportVersion(1);
        CoreGui::CorvexaApplication::setApplicationSessionPath(start.sessionPath);

        Logging::Logger* logger = Logging::Logger::instance();
        logger->initialize(QString());
        logger->toggleQtMsgEngine(false);
        Core::TaskManager::instance()->setForwardTaskMessagesToQtMsgEngine(true);
        reportLoggedProblems(logger);
        if (Logging::AbstractLoggerEngine* engine =
                logger->newFileEngine(QStringLiteral("Trvtclsh Debug Log"), start.logFile))
            engine->setActive(true);
        if (start.verbose)
            logger->toggleQtMsgEngine(true);

        TervalonCore::TervalonManager* core = TervalonCore::TervalonManager::instance();
        core->setCommandLineExecutionActive(true);
        core->startSession();
        TervalonCore::DesignManager::instance()->setExecutionStyle(
            TervalonCore::DesignManager::CommandLineExecution);
        CoreGui::TaskManagerGui::instance()->disableTaskProgressUpdating();
        // The plug-ins and the managers that stand on them start with the first
        // command that works on designs, projects or builds (or "overview"): a
        // script that only quits, logs or computes does not wait for them.
        TclScripting::commandsManager::getInstance(start.interp)->setPreparation(startManagers);

        // The script environment's start-up runs in the session's script
        // folder; the interpreter then goes back to where it was, so that
        // relative paths of the user's commands name files there.
        const int inFolder = Tcl_Eval(start.interp, "pwd");
        const QByteArray folder = Tcl_GetStringResult(start.interp);
        // The interpreter writes to the shell's terminal through the
        // program's channels, whoever made it (a child interpreter holds
        // them as its own): the console shows what they were handed.
        TclScripting::QtclConsole::keepProgramChannels();
        start.observeChannels(&TclScripting::QtclConsole::programChannelWritten);
        m_tcl = new TclScripting::TclScriptManager(start.interp);
        if (inFolder == TCL_OK)
            m_tcl->execCommad(QStringLiteral("cd ") + TclScripting::tclQuoted(QString::fromUtf8(folder)));
        Tcl_ResetResult(start.interp);
        // "quit" (and "exit") has closed the designs; the program ends the way
        // every other end goes.
        TclScripting::setQuitHandler(start.quit);
        if (start.notifications)
            TervalonCore::NotificationManager::instance()->initialize();
        // What waited is served now, which also sets the Qt timer for the
        // script's pending timers: a command that runs an event loop of its
        // own serves them from here on.
        Tcl_SetServiceMode(TCL_SERVICE_ALL);
        Tcl_ServiceAll();
    }

    // The application object goes last, as it would at the end of main.
    ~TrvtclshSession() override = default;

    QString execute(const QString& command, int* code) override { return m_tcl->execCommad(command, code); }

    void showHeldOutput() override { TclScripting::QtclConsole::showHeldChannelOutput(); }

    void recordExecuted(const QString& command, int code) override
    {
        m_tcl->console()->recordInterpreted(command, code);
    }

    // The shell runs no event loop of its own while it waits for a line, so
    // what a command posted (a closed design's deletion with its working
    // folder, queued signals) is carried out here, after every command and
    // before the shell ends, so that a command's answer has happened when
    // the next one runs.
    void processPostedEvents() override
    {
        // A destructor may post further work; a few rounds settle it.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    // The open designs are saved and closed as "quit" does, and every manager
    // finalises (the version-control settings and the custom build
    // configurations are written) while the plug-ins that provide the build
    // steps are still loaded.
    bool end() override
    {
        processPostedEvents();
        const Programs::DesignsAtEnd designs = Programs::saveOpenDesignsForEnding();
        for (const QString& note : designs.notes)
            shell_start.printError(note);
        processPostedEvents();

        if (!shell_start.verbose)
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
        if (shell_start.notifications)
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
        return !designs.changesNotSaved;
    }

    // A save is not given up halfway, which would lose the changes it
    // writes: the shell ends once it is finished, and says so now. A tool
    // the shell waits for outside a build (7za, svn) is stopped now.
    void signalArrived() override
    {
        Core::ProgramEnd::request();
        TervalonCore::DesignSavesUnderway::tellEnding();
    }

    void stopRunningWork() override { Core::ProgramEnd::stopRunningWork(); }

private:
    std::unique_ptr<CoreGui::CorvexaApplication> m_app;
    TclScripting::TclScriptManager* m_tcl = nullptr;
};

} // namespace

Programs::ShellSession* trvtclshStartSession(const Programs::ShellStart* start, QString* error)
{
    if (QCoreApplication::instance()) {
        *error = QStringLiteral("The shell's session has started already.");
        return nullptr;
    }
    shell_start = *start;
    return new TrvtclshSession(shell_start);
}
