// TervalonWorkspace: assembles the workbench in its fixed order, runs the
// event loop and shuts down in order.
#include "commandline.h"
#include "pluginloading.h"
#include "programending.h"
#include "programsetup.h"
#include "sessionlog.h"
#include "splashwindow.h"
#include "tclexecprograms.h"
#include "terminationsignals.h"

#include <programwait.h>
#include <tclscriptingbase.h>

#include <additems/designadditemswidget.h>
#include <browser/browsermode.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <appcore/designmanagementmode.h>
#include <appcore/designmanagerlink.h>
#include <interfaces/extensionwidgetparameters.h>
#include <appcore/notificationmanager.h>
#include <appcore/shortcutconflicts.h>
#include <appcore/tervalonmainwindow.h>
#include <appcore/tervalonmanager.h>
#include <editors/editormanager.h>
#include <interfaces/ieditor.h>
#include <manager/designmanager.h>
#include <builds/buildmanager.h>
#include <repositories/repositorymanager.h>
#include <scripts/scriptmanager.h>
#include <versioncontrol/vcsmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/commandeditor.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/dynamicsidewidgetwrapper.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/modemanager.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>

#include <tcl.h>
#include <unistd.h>

using namespace TervalonCore;

namespace {

TclScripting::TclScriptManager* tcl_scripting_mode = nullptr;

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void logInformation(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Info, text);
}

QString sessionFile(const QString& name)
{
    return QStringLiteral("%1/%2").arg(CoreGui::CorvexaApplication::applicationSessionPath(), name);
}

void createMainWindow()
{
    auto window = new TervalonMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    window->showTaskSummaryWidget();
    if (CoreGui::ModeManager* modes = window->modeManager()) {
        modes->setObjectName(QStringLiteral("MainWindow"));
        Core::CorvexaCoreApplication::objectManager()->registerObject(modes, Core::CorvexaCategory(QString()));
        modes->setMinimumItemSize(QSize(120, -1));
    }
    CoreGui::CorvexaApplication::setMainWindow(window);
    // The long loops on the main thread (a batch of files added, a design's
    // save) keep this window painted and show what they do, with Stop.
    CoreGui::LongOperationDialog::install();
    qApp->setStyleSheet(CoreGui::DynamicSideWidgetWrapper::comboBoxStyle());
}

void setUpProjectTypes(ProjectManagement::ProjectManager* projects)
{
    using Core::Interfaces::IExportable;
    projects->setUseProjectFileLocks(false);
    projects->setDefaultProjectType(IExportable::XML);
    projects->setAllowedProjectTypes(IExportable::XML);
    projects->setProjectTypeSuffix(IExportable::XML, QStringLiteral("tvp"));
}

void activateModes(CoreGui::ModeManager* modes)
{
    if (!modes)
        return;
    modes->refreshModeList();
    modes->setPreferredModeOrder({QStringLiteral("Welcome"), QStringLiteral("Designs"), QStringLiteral("Editing"),
                                  QStringLiteral("Repository"), QStringLiteral("Jenkins CI"),
                                  QStringLiteral("Plunify"), QStringLiteral("Help")},
                                 false);
    modes->setActiveMode(QStringLiteral("Welcome"), false);
    modes->initialize();
    // Whoever asks for the Designs mode gets it.
    QObject::connect(DesignManager::instance(), &DesignManager::designsModeSwitchRequested, modes,
                     [modes] { modes->setActiveMode(QStringLiteral("Designs")); });
}

// "-p" and "-np" count for this start only: the user's setting is put back.
void processCommandLine(const QStringList& arguments)
{
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    const bool userSetting = projects->openLastProjectOnStartup();
    const Programs::CommandLine commandLine = Programs::CommandLine::parse(arguments, userSetting);
    projects->setOpenLastProjectOnStartup(commandLine.openLastProject);
    projects->setUseCustomProjectsPath(true);
    setUpProjectTypes(projects);
    projects->initialize();
    projects->setOpenLastProjectOnStartup(userSetting);
    if (!commandLine.openLastProject && !commandLine.projectPath.isEmpty())
        projects->openProject(commandLine.projectPath);

    if (!commandLine.filePath.isEmpty()) {
        EditorManager* editors = EditorManager::instance();
        QString error;
        if (!editors->createEditorForPath(commandLine.filePath, &error, commandLine.editorName, true, true)) {
            // Handed to another program or refused: the reason, if any, is logged.
            if (!error.isEmpty())
                Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
            return;
        }
        if (commandLine.line != 0 || commandLine.column != 0) {
            if (Interfaces::IEditor* editor = editors->editingModeActiveEditor())
                editor->gotoLine(commandLine.line, commandLine.column);
        }
        editors->editingModeSetFileSystemSideWidgetPath(commandLine.fileFolder);
        return;
    }
    DesignManagerLink::addDesignFromArguments(arguments);
}

void registerHelp()
{
    const QString collection = QStringLiteral(":/docs/TervalonWorkspace.qch");
    if (!QFile::exists(collection))
        return;
    CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager();
    help->registerFile(collection, false);
    help->initialize();
    help->setHomePage(QUrl(QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/index.html")));
}

// Answers how long the user spent in the first start's wizard, which is no
// part of the start-up's own time.
qint64 showMainWindow(CoreGui::CorvexaMainWindow* window, int runCount)
{
    if (runCount == 0) {
        window->showFullScreen();
        window->showMaximized();
        // The wizard is a dialog: a run without a screen leaves it out.
        if (!Core::Questions::isHeadless()) {
            QElapsedTimer wizardTimer;
            wizardTimer.start();
            DesignManagerLink::invoke("showWidgetConfigurationWizard");
            return wizardTimer.elapsed();
        }
    } else if (window->lastReadSettingsIsMaximized()) {
        window->showFullScreen();
        window->showMaximized();
    } else {
        window->show();
    }
    return 0;
}

void refreshCommandEditor()
{
    auto editor = qobject_cast<CoreGui::CommandEditor*>(CoreGui::CorvexaApplication::actionManager()->commandEditor());
    if (editor && editor->commandWidget())
        editor->refresh();
}

// The managers finalise in this order while the application quits, when the
// event loop has stopped but everything, the plug-ins included, still exists.
void finalizeManagers()
{
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the design manager."));
    DesignManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the design structure manager."));
    DesignStructureManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the editor manager."));
    EditorManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the notification manager."));
    NotificationManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the version-control manager."));
    VcsManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the core manager."));
    TervalonManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the repository manager."));
    RepositoryManager::instance()->finalize();
}

void dockExtensionWidgets(QWidget* sessionLog)
{
    const auto addGlobal = [](QWidget* widget) {
        ExtensionWidgetParameters parameters;
        parameters.widget = widget;
        parameters.widgetLabel = widget->windowTitle();
        parameters.location = ExtensionWidgetParameters::Bottom;
        parameters.closable = false;
        TervalonManager::instance()->addExtensionWidget(parameters);
    };
    QWidget* console = tcl_scripting_mode->modeWidget();
    console->setWindowTitle(QCoreApplication::translate("main", "Tcl Console"));
    addGlobal(console);
    if (sessionLog) {
        sessionLog->setWindowTitle(QCoreApplication::translate("main", "Session Log"));
        addGlobal(sessionLog);
    }
}

// After the event loop: everything that needs the plug-ins is saved before
// they are finalised, and the logger closes last so the whole shut-down
// reaches the session log.
void shutDown(CoreGui::CorvexaMainWindow* window)
{
    window->writeSettings(QStringLiteral("MainWindow"));
    logInformation(QCoreApplication::translate("main", "Shutting down: closing the project."));
    ProjectManagement::ProjectManager::instance()->finalize();
    TervalonCore::ScriptManager::instance()->finalize();
    // The custom build configurations are saved while the plug-ins that
    // provide their build steps are still loaded.
    TervalonCore::BuildManager::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: saving the shortcut mapping."));
    CoreGui::CorvexaApplication::actionManager()->saveShortcutMapping(sessionFile(QStringLiteral("shortcut_mapping.smf")),
                                                                      CoreGui::ActionManager::ShortcutMappingXml);
    // The version-control back-ends come home from their worker before their plug-ins go.
    VcsManager::instance()->stopWorkerThread();
    logInformation(QCoreApplication::translate("main", "Shutting down: finalizing the plug-ins."));
    ExtensionSystem::ExtensionSystemCore::instance()->finalize();
    logInformation(QCoreApplication::translate("main", "Shutting down: done."));
    Logging::Logger::instance()->finalize(sessionFile(QStringLiteral("TervalonWorkspace.logconfig")));
}

// The end a signal asked for, once what it stopped has unwound: a build
// step waits for its tool in an event loop of its own, and closing the
// designs from within that loop would delete the build under it.
void endOnSignal(int signal)
{
    logInformation(QCoreApplication::translate("main", "Ending on signal %1: saving the open designs.").arg(signal));
    // Nobody is there to answer: also when a script that ran meanwhile gave
    // the questions back to the user.
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    for (const QString& note : Programs::saveOpenDesignsForEnding().notes)
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, note);
    QCoreApplication::exit(Programs::TerminationSignals::exitStatusFor(signal));
}

// "quit" and "exit" in the Tcl console end the workbench the way closing it
// does: the event loop returns and the ordinary shut-down runs. The script
// that called "quit" stops at once.
void endOnQuit(Tcl_Interp* interp)
{
    TclScripting::setQuitHandler([interp](int code) {
        QCoreApplication::exit(code);
        Tcl_CancelEval(interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
    });
}

// SIGTERM, SIGHUP or SIGINT end the workbench as "quit" does, also while
// start-up waits for the user: a dialog waiting for an answer is closed as
// cancelled and the end comes once the event loop runs. A signal cannot
// wait for answers: the open designs are saved (or their changes kept in
// recovery copies) without questions first.
void endOnSignals(Tcl_Interp* interp)
{
    Programs::TerminationSignals::Handlers handlers;
    handlers.atOnce = [interp](int) {
        // A program that a Tcl exec waits for ends as a stopped tool does,
        // with all it started. First, while its tree is whole: once the end
        // is requested, the exec's own wait asks it to end too, and a
        // program that ends leaves what it started to init, where no look
        // below it finds it any more.
        Programs::TclExecPrograms::stopWaitedFor();
        // A tool waited for outside a build (7za, svn) stops now, also
        // while the waiting keeps the event loop from running.
        Core::ProgramEnd::request();
        // The command that runs is interrupted, whoever runs it: a timer's
        // script runs as byte code of its own, which Tcl does not count as
        // an evaluation in progress, and one that starts before the end is
        // interrupted as it starts.
        Tcl_CancelEval(interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
    };
    handlers.onMainThread = [](int signal) {
        // Nobody is there to answer a question any more.
        DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
        // A build or an export waiting for its tool stops, and its tool with
        // everything it started ends, rather than holding the end up: at
        // once, or once its grace has passed and it is killed. The stopped
        // work then returns to the event loop.
        const int grace = Core::ProgramEnd::stopRunningWork();
        const auto waiting = [signal] {
            logInformation(QCoreApplication::translate("main",
                                                       "Ending on signal %1: waiting for the stopped work to "
                                                       "return; a second signal ends the workbench at once, "
                                                       "without saving.")
                               .arg(signal));
        };
        Programs::whenUnwound([signal] { endOnSignal(signal); }, QDeadlineTimer(grace + 5000), waiting);
    };
    Programs::TerminationSignals::install(handlers);
}

// The web engine refuses to start its sandbox for root ("Running as root
// without --no-sandbox is not supported") and takes the whole program down
// with it once a browser mode shows a page. For root it runs without the
// sandbox; the switch must be set before the web engine starts.
bool turnOffWebSandboxForRoot()
{
    if (geteuid() != 0)
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The usage needs no window: "-h" works without a display.
    if (argc == 2 && std::strcmp(argv[1], "-h") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool webSandboxOff = turnOffWebSandboxForRoot();
    CoreGui::CorvexaApplication app(argc, argv);
    // The notifier is in place before Tcl initialises, so the Qt event loop
    // serves Tcl's events from the first interpreter on.
    Qtk_InitNotifier(&app);
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp* interp = Tcl_CreateInterp();
    Tcl_Init(interp);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);

    Programs::ProgramSetup::setApplicationIdentity(QStringLiteral("Tervalon Workspace"));
    const QStringList arguments = Programs::ProgramSetup::argumentList(argc, argv);
    // A line of its own: what a program started from the workbench writes
    // to the same standard output starts a line of its own too.
    print(QStringLiteral("Launched with arguments: ") + arguments.join(QLatin1Char(',')) + QLatin1Char('\n'));
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("-h")) {
        print(Programs::CommandLine::usage(QString::fromLocal8Bit(argv[0])));
        return 0;
    }

    QElapsedTimer startTimer;
    startTimer.start();
    Core::CorvexaCoreApplication::setApplicationBusy(true);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    CoreGui::CorvexaApplication::setApplicationExportVersion(1);
    CoreGui::CorvexaApplication::setApplicationSessionPath(Programs::ProgramSetup::defaultSessionPath());

    createMainWindow();
    auto window = qobject_cast<TervalonMainWindow*>(CoreGui::CorvexaApplication::mainWindow());

    Logging::Logger* logger = Logging::Logger::instance();
    logger->setRememberSessionConfig(true);
    logger->initialize(sessionFile(QStringLiteral("TervalonWorkspace.logconfig")));
    logger->setIsQtMessageHandler(false);

    TervalonManager* core = TervalonManager::instance();
    const int runCount = core->startSession();
    core->bindUdpSocket();
    core->initMenuBarsIDE();
    QWidget* sessionLog = Programs::createSessionLogWidget();
    if (webSandboxOff)
        logInformation(QCoreApplication::translate("main", "Running as root: the web engine of the browser "
                                                           "modes runs without its sandbox."));
    core->initDefaultConfigPagesIDE();
    setUpProjectTypes(ProjectManagement::ProjectManager::instance());
    // The user's browser modes, one per active entry of the settings.
    BrowserMode::createActiveModes(DesignManager::instance()->localSettingsPath());
    // The Designs mode; the mode manager sets the design manager up with it.
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        new DesignManagementMode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)")));

    Programs::SplashWindow splash;
    splash.setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    splash.show();
    Programs::loadPlugins(&splash);

    core->initializePlugins();
    DesignStructureManager::instance()->initialize();
    EditorManager::instance()->initialize(EditorManager::InitAll);
    // The command registry's interpreter, where every command runs (the
    // console's, the start-up script's, a scripted action's): what its exec
    // starts is set up before the start-up script runs.
    Tcl_Interp* commands = TclScripting::commandsManager::getInstance()->interpreter();
    Programs::TclExecPrograms::install(commands);
    // A foreground exec waits for its programs on the event loop: the
    // window stays live, and Escape or Ctrl+C in the console ends them.
    Programs::TclExecPrograms::setExecRunner(&TclScripting::ProgramWait::exec);
    // From here on something may wait for the user (a question of the
    // command line's design, the first start's wizard), and the start-up
    // script may run for long: a signal ends the workbench as it does later,
    // once start-up is over.
    Programs::setStartingUp(true);
    endOnSignals(commands);
    tcl_scripting_mode = new TclScripting::TclScriptManager(interp);
    tcl_scripting_mode->initializeMode();
    TervalonCore::ScriptManager::instance()->initialize();
    TervalonCore::BuildManager::instance()->initialize();
    // "Let Me Choose When Done" of the generated-files step opens the add-items window.
    BuildStepProcessGeneratedFiles::setChooseItemsHandler([](Interfaces::IDesign* design, const QString& folder) {
        DesignAddItemsWidget::openForFolder(design, folder);
    });
    // The repository manager, with its scan at start-up when so configured.
    RepositoryManager* repositories = RepositoryManager::instance();
    repositories->initialize();
    repositories->refreshStructureSpecifiedRepositoryPaths();
    if (repositories->scanOnStartup())
        repositories->scan();
    activateModes(window->modeManager());
    splash.close();

    processCommandLine(arguments);
    registerHelp();
    VcsManager::instance()->initialize();
    NotificationManager::instance()->initialize();

    QApplication::restoreOverrideCursor();
    Core::CorvexaCoreApplication::setApplicationBusy(false);
    const qint64 userTime = showMainWindow(window, runCount);
    refreshCommandEditor();
    logInformation(QCoreApplication::translate("main", "Application initialization completed in ")
                   + Programs::ProgramSetup::elapsedText(startTimer.elapsed() - userTime) + QLatin1Char('.'));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &finalizeManagers);
    endOnQuit(TclScripting::commandsManager::getInstance()->interpreter());

    dockExtensionWidgets(sessionLog);
    core->restoreExtensionWidgetState();
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    actions->loadShortcutMapping(sessionFile(QStringLiteral("shortcut_mapping.smf")));
    ShortcutConflicts::resolve(actions);

    // The first event the application's loop handles ends start-up: an end a
    // signal asked for meanwhile runs from there.
    QTimer::singleShot(0, &app, [] { Programs::setStartingUp(false); });
    const int exitCode = app.exec();
    shutDown(window);
    Programs::TclExecPrograms::finishStopping();
    TclScripting::ProgramWait::finishStopping();
    return exitCode;
}
