#pragma once

#include "tclscripting_global.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include <tcl.h>

namespace TervalonCore::Interfaces {
class IDesign;
}

// The routines every command procedure of the application's Tcl command set
// shares, and the procedures of the commands that need no design.
namespace TclScripting {

// The usage lines of a command: keys in UTF-16 order, padded to the longest
// key plus one, then "  - " and the description.
TCLSCRIPTING_EXPORT QString prepareUsageMessage(QMap<QString, QString> usage);
// The items as one Tcl list, each item quoted as Tcl_Merge quotes it, so
// that any item (blanks, quotes, braces, brackets, "$", backslashes, NUL)
// reads back as itself. Every list a command answers is built here or by
// setListResult, never by hand.
TCLSCRIPTING_EXPORT QString stringListToTclList(QStringList items);
// Replaces the interpreter result with the items as a list object.
TCLSCRIPTING_EXPORT void setListResult(Tcl_Interp* interp, const QStringList& items);
// The items of a Tcl list text; ok is false (and the list empty) when the
// text is not a well-formed list.
TCLSCRIPTING_EXPORT QStringList tclListItems(const QString& list, bool* ok = nullptr);
TCLSCRIPTING_EXPORT QString preparePath(const QString& path);
// The script execution bracket around changes a command makes.
TCLSCRIPTING_EXPORT void initExec();
TCLSCRIPTING_EXPORT void finalizeExec();

// Word i of a command as text. Tcl hands words over in UTF-8, with NUL as
// the two bytes C0 80; both routines below convert that form both ways.
TCLSCRIPTING_EXPORT QString commandWord(const char* argv[], int index);
// Appends text to the interpreter result, in UTF-8 as Tcl expects it. For a
// message; a list answer goes through stringListToTclList or setListResult.
TCLSCRIPTING_EXPORT void appendResult(Tcl_Interp* interp, const QString& text);
// Appends the text to the interpreter result and returns the code: how a
// command procedure answers.
int answer(Tcl_Interp* interp, const QString& text, int code);
// Word index as text, or an empty text past the last word.
QString word(int argc, const char* argv[], int index);
// The interpreter result as text (the inverse of appendResult).
TCLSCRIPTING_EXPORT QString resultText(Tcl_Interp* interp);
// The text as one double-quoted Tcl word that evaluates to exactly the text:
// no variable, command or backslash substitution happens inside.
TCLSCRIPTING_EXPORT QString tclQuoted(const QString& text);
// A success answer followed by what the operation did not carry (the
// parser's notes), so that the answer never claims more than was done.
TCLSCRIPTING_EXPORT QString withNotes(const QString& success, const QStringList& notes);
// "true" or "false" in any case; anything else leaves ok false.
TCLSCRIPTING_EXPORT bool readTruthValue(const QString& word, bool* ok);

// "log", "logp" and "quit".
TCLSCRIPTING_EXPORT int LogCvxMessage(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
TCLSCRIPTING_EXPORT int LogCvxPriorityMessage(ClientData, Tcl_Interp* interp, int argc,
                                              const char* argv[]);
TCLSCRIPTING_EXPORT int CallQuit(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "designs": the open designs as a whole.
TCLSCRIPTING_EXPORT int CallDesigns(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "design": the active design.
TCLSCRIPTING_EXPORT int CallDesign(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "files" and "sfile": the files of the active design and its active file.
TCLSCRIPTING_EXPORT int CallFiles(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
TCLSCRIPTING_EXPORT int CallFile(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "folders" and "sfolder": the folders of the active design and its active folder.
TCLSCRIPTING_EXPORT int CallFolders(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
TCLSCRIPTING_EXPORT int CallFolder(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "properties" and "sproperty": the design properties and the active one.
TCLSCRIPTING_EXPORT int CallProperties(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
TCLSCRIPTING_EXPORT int CallProperty(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "builds" and "build": the build configurations and the active one.
TCLSCRIPTING_EXPORT int CallBuilds(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
TCLSCRIPTING_EXPORT int CallBuild(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "overview": a status report of the application.
TCLSCRIPTING_EXPORT int CallOverview(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
// "project": the workbench's project file.
TCLSCRIPTING_EXPORT int CallProject(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);

// Saves an open design that holds unsaved changes (modified, or its design
// file is missing). False with the reason when it could not be saved: the
// caller must then keep the design open.
bool saveBeforeClose(TervalonCore::Interfaces::IDesign* design, QString* error);

// Closes the open designs as "quit" does, saving unsaved changes first. False
// with the reasons when some design could not be saved or closed: it stays
// open with its changes.
TCLSCRIPTING_EXPORT bool saveAndCloseOpenDesigns(QString* error);

// How "quit" (and Tcl's "exit", the same command here) ends the process once
// the designs are closed: by default QCoreApplication::exit (or quit) and then
// the C library's exit. The programs hand it to their own shut-down; tests
// replace it; an empty handler restores the default.
using QuitHandler = std::function<void(int exitCode)>;
TCLSCRIPTING_EXPORT void setQuitHandler(const QuitHandler& handler);

// The subcommands of the application's commands with what each does, for
// "help <command>" and for the commands' own usage answers.
TCLSCRIPTING_EXPORT QMap<QString, QString> designSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> designsSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> filesSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> foldersSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> propertiesSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> buildsSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> buildSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> sfileSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> sfolderSubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> spropertySubcommands();
TCLSCRIPTING_EXPORT QMap<QString, QString> projectSubcommands();

// One row of the application's command table.
struct CommandEntry
{
    const char* name;
    Tcl_CmdProc* procedure;
    const char* description;
    // The command's subcommands, for "help <command>"; none when null.
    QMap<QString, QString> (*subcommands)() = nullptr;
};

// The application's commands in the order the interpreter host registers
// them. Commands that work on designs join this table as they are built.
TCLSCRIPTING_EXPORT QList<CommandEntry> applicationCommands();

} // namespace TclScripting
