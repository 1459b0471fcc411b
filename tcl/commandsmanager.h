#pragma once

#include "tclscripting_global.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include <tcl.h>

namespace TclScripting {

// A truth value linked into Tcl: Tcl's boolean link writes an int, so the flag
// is an int wide and Tcl never writes past it.
struct TclFlag
{
    int value = 0;
    explicit operator bool() const { return value != 0; }
};

// The process's one registry of Tcl commands and owner of the interpreter in
// which every command, console line and scripted action runs. It remembers a
// usage line per command and linked variable and answers "help" with them.
class TCLSCRIPTING_EXPORT commandsManager
{
public:
    // The first call creates the registry; a null interpreter makes it create
    // and initialise its own. Later calls return it and ignore the argument.
    static commandsManager* getInstance(Tcl_Interp* interp = nullptr);

    Tcl_Interp* interpreter() const { return m_interp; }
    bool ownsInterpreter() const { return m_ownsInterp; }

    // A command that heard of the program's end, or whose evaluation was
    // cancelled while it ran, unwinds the script that ran it, as Tcl's own
    // commands do once they hear of a cancel: no catch around it takes the
    // end for the command's own error and lets the script run on.
    void registerFunction(const char* name, Tcl_CmdProc* proc, const char* usage,
                          ClientData clientData = nullptr);
    // What tells the program's commands, besides a requested end
    // (Core::ProgramEnd), that the program is ending: the check they give
    // up on, such as a termination signal that has arrived before anyone
    // asked for the end. It may be asked on any thread; null asks nothing.
    static void setEndingCheck(bool (*check)());
    void unregisterFunction(const char* name);
    // A command the interpreter has of its own (one of Tcl's), listed in
    // "help" with what it does; the registry neither makes nor deletes it.
    void describeCommand(const char* name, const char* usage);
    // The subcommands "help <name>" lists for a command, with what each does.
    void registerSubcommands(const char* name, QMap<QString, QString> (*subcommands)());

    // The text variable holds memory Tcl allocates and frees (Tcl_Alloc).
    void registerVariable(const char* name, char*& variable, const char* usage);
    void registerVariable(const char* name, TclFlag& variable, const char* usage);
    void registerVariable(const char* name, int& variable, const char* usage);

    // Work the application's commands need done before the first of them
    // runs: the shell starts its plug-ins and managers there, so that a
    // script that only quits does not wait for them. It runs once, at the
    // first call of a command registered as needing it (or of prepare());
    // "help", "quit", "exit", "log", "logp" and the console's own commands
    // never wait for it.
    void setPreparation(std::function<void()> preparation);
    void prepare();
    bool isPrepared() const { return !m_preparation; }

    QMap<QString, QString> functions() const { return m_functions; }
    QMap<QString, QString> variables() const { return m_variables; }

    // The "help" command: every command and variable, or with a name what
    // that one does and its subcommands.
    int help(ClientData clientData, Tcl_Interp* interp, int argc, const char* argv[]);

private:
    explicit commandsManager(Tcl_Interp* interp);
    int helpOn(Tcl_Interp* interp, const QString& name);
    ~commandsManager();

    Tcl_Interp* m_interp = nullptr;
    bool m_ownsInterp = false;
    QMap<QString, QString> m_functions;
    QMap<QString, QString> m_variables;
    QMap<QString, QMap<QString, QString> (*)()> m_subcommands;
    std::function<void()> m_preparation;

    static commandsManager* theInstance;
};

// Lets member procedures of one object of type T serve Tcl commands: each
// command is registered with one shared procedure that dispatches on the word
// the command was called by.
template<class T>
class TclCallBack
{
public:
    using Method = int (T::*)(ClientData, Tcl_Interp*, int, const char*[]);

    static void registerMethod(T* object, const char* name, Method member, const char* usage,
                               ClientData clientData = nullptr)
    {
        instance = object;
        method.append(member);
        methodNames.append(QString::fromUtf8(name));
        commandsManager::getInstance()->registerFunction(name, &TclCallBack::callBackMethod, usage,
                                                          clientData);
    }

    static int callBackMethod(ClientData clientData, Tcl_Interp* interp, int argc,
                              const char* argv[])
    {
        const QString name = QString::fromUtf8(argv[0]);
        const int index = methodNames.indexOf(name);
        // A command reached under another name (a rename or a namespace
        // qualifier) has no member to dispatch to.
        if (index < 0 || instance == nullptr) {
            Tcl_ResetResult(interp);
            const QByteArray message =
                QStringLiteral("No handler is bound to the command \"%1\"").arg(name).toUtf8();
            Tcl_AppendResult(interp, message.constData(), static_cast<char*>(nullptr));
            return TCL_ERROR;
        }
        return (instance->*method.at(index))(clientData, interp, argc, argv);
    }

    // Forgets every bound command, deleting it from the registry.
    static void unregisterAll()
    {
        for (const QString& name : std::as_const(methodNames))
            commandsManager::getInstance()->unregisterFunction(name.toUtf8().constData());
        method.clear();
        methodNames.clear();
    }

    inline static T* instance = nullptr;
    inline static QList<Method> method;
    inline static QStringList methodNames;
};

} // namespace TclScripting
