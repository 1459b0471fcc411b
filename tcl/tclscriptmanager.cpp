#include "tclscriptmanager.h"
#include "ui_tclscriptmanager.h"

#include "commands.h"
#include "commandsmanager.h"
#include "qtclconsole.h"
#include "tclscriptedaction.h"

#include <manager/designmanager.h>
#include <scripts/scriptmanager.h>
#include <session/sessionstart.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QCoreApplication>

#include <cstring>

namespace TclScripting {

namespace {

// The application's commands, each served through preparedCommand, which
// gets its entry as client data.
const QList<CommandEntry>& registeredCommands()
{
    static const QList<CommandEntry> commands = applicationCommands();
    return commands;
}

// Ending, logging and the commands that only answer from what is at hand
// need nothing prepared.
bool commandNeedsPreparation(const char* name)
{
    for (const char* plain : {"quit", "exit", "log", "logp"}) {
        if (std::strcmp(name, plain) == 0)
            return false;
    }
    return true;
}

int preparedCommand(ClientData data, Tcl_Interp* interp, int argc, const char* argv[])
{
    commandsManager::getInstance()->prepare();
    return static_cast<const CommandEntry*>(data)->procedure(nullptr, interp, argc, argv);
}

} // namespace

struct TclScriptManager::Private
{
    bool modeInitialized = false;
    Tcl_Interp* interp = nullptr;
    QtclConsole* console = nullptr;
};

TclScriptManager::TclScriptManager(Tcl_Interp* interp, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TclScriptManager)
    , d(new Private)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TclScriptManager"));
    ui->setupUi(this);
    d->interp = interp;
    const QString welcome = QCoreApplication::applicationName() + QLatin1String(" v")
                            + QCoreApplication::applicationVersion() + QLatin1Char('\n')
                            + QLatin1String("Tcl Scripting Console.\n\nType \"help\" to start.\n");
    d->console = QtclConsole::getInstance(CoreGui::CorvexaApplication::mainWindow(), welcome);
    // File names, script files and channels in Tcl follow the same UTF-8 as
    // the rest of the program, whatever locale the process started with.
    Tcl_SetSystemEncoding(nullptr, "utf-8");
    commandsManager* registry = commandsManager::getInstance(interp);
    for (const CommandEntry& command : registeredCommands()) {
        if (commandNeedsPreparation(command.name))
            registry->registerFunction(command.name, &preparedCommand, command.description,
                                       const_cast<CommandEntry*>(&command));
        else
            registry->registerFunction(command.name, command.procedure, command.description);
        registry->registerSubcommands(command.name, command.subcommands);
    }
    initInterp();
}

TclScriptManager::~TclScriptManager()
{
    delete ui;
    delete d;
}

QtclConsole* TclScriptManager::console() const
{
    return d->console;
}

void TclScriptManager::initInterp()
{
    if (d->console == nullptr)
        return;
    int code = TCL_OK;
    using TervalonCore::SessionStart;
    const SessionStart session(CoreGui::CorvexaApplication::applicationSessionPath());
    d->console->interpretCommand(QStringLiteral("cd ") + tclQuoted(preparePath(session.scriptsFolder())),
                                 &code);
    // Only the session's own start-up script runs: when the folder is
    // missing, the working folder is wherever the program started and a file
    // of that name there is not ours.
    if (code == TCL_OK)
        d->console->interpretCommand(QStringLiteral("source ") + SessionStart::startupScriptName(), &code);
    const Core::InstanceFactoryInfo factory_info = TclScriptedAction::staticInstanceFactoryInfo();
    TervalonCore::ScriptManager::instance()->addKnownScriptType(
        QStringLiteral("text/x-tcl"),
        TervalonCore::LinkedScriptParameters(QStringLiteral("text/x-tcl"), factory_info.factoryName(),
                                             factory_info.factoryTag()));
    TervalonCore::DesignManager::instance()->registerFactoryInterface(
        &TclScriptedAction::factory, Core::FactoryItemID(factory_info.factoryTag()));
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Info,
        QStringLiteral("Successfully initialized Tcl script environment."));
}

QString TclScriptManager::execCommad(const QString& command, int* code)
{
    if (d->console == nullptr)
        return tr("Tcl console not initialized.");
    int result = TCL_OK;
    const QString text = d->console->interpretCommand(command, &result);
    if (code)
        *code = result;
    return text;
}

QWidget* TclScriptManager::modeWidget()
{
    return this;
}

void TclScriptManager::initializeMode()
{
    if (d->modeInitialized)
        return;
    setCentralWidget(d->console);
    d->modeInitialized = true;
}

QIcon TclScriptManager::modeIcon() const
{
    return QIcon(QStringLiteral(":/scripting_mode_48x48.png"));
}

QString TclScriptManager::modeName() const
{
    return tr("Scripting");
}

QString TclScriptManager::contextString() const
{
    return QStringLiteral("Context.TclScriptManager");
}

QString TclScriptManager::contextHelpId() const
{
    return QString();
}

int TclScriptManager::modeID() const
{
    return 105;
}

} // namespace TclScripting
