#include "commandsmanager.h"

#include "commands.h"

#include <corvexacore/programend.h>

#include <atomic>

namespace TclScripting {

namespace {

// What else tells that the program ends (see commandsManager::setEndingCheck).
std::atomic<bool (*)()> ending_check{nullptr};

bool programEnding()
{
    if (Core::ProgramEnd::isRequested())
        return true;
    bool (*check)() = ending_check.load();
    return check && check();
}

// What a registered command answers, once it returned code.
int commandEnding(Tcl_Interp* interp, int code)
{
    if (programEnding()) {
        // The command may have heard of the end before whoever asked for
        // it cancels the evaluation: the interpreter's own thread cancels
        // it, with the one that runs it and so on up.
        Tcl_Interp* top = interp;
        while (Tcl_Interp* parent = Tcl_GetParent(top))
            top = parent;
        Tcl_CancelEval(top, nullptr, nullptr, TCL_CANCEL_UNWIND);
    }
    // A cancel lands once the thread's asynchronous handlers run, which Tcl
    // does only every so many steps of byte code: here and now, before the
    // script's next step (a catch around the command) runs.
    if (Tcl_AsyncReady())
        code = Tcl_AsyncInvoke(interp, code);
    return Tcl_Canceled(interp, TCL_LEAVE_ERR_MSG) == TCL_ERROR ? TCL_ERROR : code;
}

// A registered command as Tcl calls it: the registry's procedure with its
// data, which ends as commandEnding() says.
struct Registered
{
    Tcl_CmdProc* proc;
    ClientData data;
};

int registeredCommand(ClientData data, Tcl_Interp* interp, int argc, const char* argv[])
{
    const auto* command = static_cast<const Registered*>(data);
    return commandEnding(interp, command->proc(command->data, interp, argc, argv));
}

void forgetRegistered(ClientData data)
{
    delete static_cast<Registered*>(data);
}

} // namespace

commandsManager* commandsManager::theInstance = nullptr;

void commandsManager::setEndingCheck(bool (*check)())
{
    ending_check.store(check);
}

commandsManager* commandsManager::getInstance(Tcl_Interp* interp)
{
    if (theInstance == nullptr) {
        theInstance = new commandsManager(interp);
        TclCallBack<commandsManager>::registerMethod(theInstance, "help", &commandsManager::help,
                                                     "displays this help message");
    }
    return theInstance;
}

commandsManager::commandsManager(Tcl_Interp* interp)
    : m_interp(interp)
{
    if (m_interp == nullptr) {
        m_interp = Tcl_CreateInterp();
        Tcl_Init(m_interp);
        m_ownsInterp = true;
    }
}

commandsManager::~commandsManager()
{
    TclCallBack<commandsManager>::unregisterAll();
    if (m_interp != nullptr && m_ownsInterp) {
        Tcl_DeleteInterp(m_interp);
        m_interp = nullptr;
    }
}

void commandsManager::registerFunction(const char* name, Tcl_CmdProc* proc, const char* usage,
                                       ClientData clientData)
{
    m_functions.insert(QString::fromUtf8(name), QString::fromUtf8(usage));
    Tcl_CreateCommand(m_interp, name, &registeredCommand, new Registered{proc, clientData}, &forgetRegistered);
}

void commandsManager::describeCommand(const char* name, const char* usage)
{
    m_functions.insert(QString::fromUtf8(name), QString::fromUtf8(usage));
}

void commandsManager::setPreparation(std::function<void()> preparation)
{
    m_preparation = std::move(preparation);
}

void commandsManager::prepare()
{
    if (!m_preparation)
        return;
    // Taken first: a command that the preparation itself runs finds it done.
    const std::function<void()> preparation = std::move(m_preparation);
    m_preparation = nullptr;
    preparation();
}

void commandsManager::registerSubcommands(const char* name, QMap<QString, QString> (*subcommands)())
{
    if (subcommands)
        m_subcommands.insert(QString::fromUtf8(name), subcommands);
}

void commandsManager::unregisterFunction(const char* name)
{
    m_subcommands.remove(QString::fromUtf8(name));
    m_functions.remove(QString::fromUtf8(name));
    Tcl_DeleteCommand(m_interp, name);
}

void commandsManager::registerVariable(const char* name, char*& variable, const char* usage)
{
    m_variables.insert(QString::fromUtf8(name), QString::fromUtf8(usage));
    Tcl_LinkVar(m_interp, name, reinterpret_cast<char*>(&variable), TCL_LINK_STRING);
}

void commandsManager::registerVariable(const char* name, TclFlag& variable, const char* usage)
{
    m_variables.insert(QString::fromUtf8(name), QString::fromUtf8(usage));
    Tcl_LinkVar(m_interp, name, reinterpret_cast<char*>(&variable.value), TCL_LINK_BOOLEAN);
}

void commandsManager::registerVariable(const char* name, int& variable, const char* usage)
{
    m_variables.insert(QString::fromUtf8(name), QString::fromUtf8(usage));
    Tcl_LinkVar(m_interp, name, reinterpret_cast<char*>(&variable), TCL_LINK_INT);
}

static void appendHelpLines(Tcl_Interp* interp, const QMap<QString, QString>& entries, int width)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString padding(width - it.key().length() + 1, QLatin1Char(' '));
        const QByteArray line =
            QStringLiteral("%1:%2%3\n").arg(it.key(), padding, it.value()).toUtf8();
        Tcl_AppendResult(interp, line.constData(), static_cast<char*>(nullptr));
    }
}

int commandsManager::helpOn(Tcl_Interp* interp, const QString& name)
{
    QString text;
    if (m_functions.contains(name)) {
        text = QStringLiteral("%1: %2\n").arg(name, m_functions.value(name));
        if (const auto subcommands = m_subcommands.value(name))
            text += QStringLiteral("Usage: %1 args\n").arg(name) + prepareUsageMessage(subcommands());
    } else if (m_variables.contains(name)) {
        text = QStringLiteral("%1: %2\n").arg(name, m_variables.value(name));
    } else {
        appendResult(interp, QStringLiteral("No help for \"%1\": it is not a command or variable of this "
                                            "application. Type \"help\" for the list.")
                                 .arg(name));
        return TCL_ERROR;
    }
    appendResult(interp, text);
    return TCL_OK;
}

int commandsManager::help(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    if (argc > 2) {
        Tcl_AppendResult(interp, "Usage: help 'command\n", static_cast<char*>(nullptr));
        return TCL_ERROR;
    }
    if (argc == 2)
        return helpOn(interp, commandWord(argv, 1));
    int width = 0;
    for (const QString& name : m_functions.keys() + m_variables.keys())
        width = qMax(width, int(name.length()));
    if (!m_functions.isEmpty()) {
        Tcl_AppendResult(interp, "Commands :\n", "==========\n", static_cast<char*>(nullptr));
        appendHelpLines(interp, m_functions, width);
    }
    if (!m_variables.isEmpty()) {
        Tcl_AppendResult(interp, "\nVariables :\n", "===========\n", static_cast<char*>(nullptr));
        appendHelpLines(interp, m_variables, width);
    }
    return TCL_OK;
}

} // namespace TclScripting
