#pragma once

#include "firmwarebase_global.h"
#include "tclwords.h"

#include <QList>
#include <QString>

#include <functional>

// Reading a vendor's Tcl script as the vendor's shell would run it, without
// running it: its commands in their order, and the bodies of the commands
// that run scripts (procedures, conditions, loops) read as they would run,
// or passed over where they never would. What became of each body that holds
// a command the reader takes is named, so that the user learns which of the
// script's files and settings came from a body and which were left out.

namespace FirmwareBase {

// One command of a script: its words and the line it starts on (from 1).
struct FIRMWAREBASE_EXPORT TclCommand
{
    QList<TclWord> words;
    qsizetype line = 0;
    // A comment; its words are those of its text after the "#", and its text
    // that text as written, the lines it carries on joined by a blank.
    bool comment = false;
    QString commentText;

    // Whether it is the command name, or name with the subcommand, as
    // written (not computed): is("xfile", "add").
    bool is(const char* name, const char* subcommand = nullptr) const;
    // The command as a note shows it: its words, a braced one in braces.
    QString shown() const;
};

} // namespace FirmwareBase

// Commands move as their bytes while a script's list of them grows.
Q_DECLARE_TYPEINFO(FirmwareBase::TclCommand, Q_RELOCATABLE_TYPE);

namespace FirmwareBase {

// How a vendor's reader reads a script.
struct TclScriptReading
{
    // Whether the reader takes something from a command (a file, a setting,
    // an assignment): a body that holds one is named with what it holds.
    std::function<bool(const TclCommand&)> takes;
    // Whether comments are handed over as well (marked as such).
    bool comments = false;
    // Given each command that takes holds in a body passed over, as the
    // notes name them; may be empty.
    std::function<void(const TclCommand&)> passedOver;
    // Whether a command sets a setting's value, which is no path however
    // long it is (a logic analyser's mask, a tool's options): its words are
    // bounded only by the bounds of a line and of the script, and the
    // reader bounds a file it takes of it itself. The words of every other
    // command are held to the bound of a path. Empty: no command does.
    std::function<bool(const TclCommand&)> setsValue;
    // The command name of a command the vendor's shell does not know (one
    // that only ends in the name of a command the reader takes: "--xfile"),
    // empty for any other; a procedure the script defines is known. Tcl ends
    // the script at an unknown command: nothing from it on is taken, and a
    // note naming shell ("ISE's Tcl shell") says so. In the body of "catch"
    // only that body ends. In the body of a procedure the script ends where
    // the procedure is called, as the body runs there: the note names the
    // call and the unknown command. Empty: the reader knows of no such
    // command.
    std::function<QString(const TclCommand&)> unknown;
    QString shell;
    // The folder the vendor's shell runs the script in: a loop over the
    // files a "glob" finds there ("foreach f [glob src/*.vhd] {...}") is
    // read once for each file, as Tcl finds them (patterns of "*", "?" and
    // "[...]" in the last part of the path). Empty: such a loop is read as if
    // it ran, its variable computed.
    QString globFolder;
};

// The name of the command, when its plain first word only ends in one of
// names ("--set_global_assignment", "foo_xfile"); empty otherwise.
FIRMWAREBASE_EXPORT QString tclLookalikeName(const TclCommand& command, const QStringList& names);

// The patterns that the script's "glob" commands name as written, wherever
// they stand (in a bracket, a loop's list, a body that never runs): files
// the script may read that the reader cannot know without running it. The
// patterns after "-directory DIR" are given joined to DIR.
FIRMWAREBASE_EXPORT QStringList tclGlobPatterns(const QString& text);

// Reads the text of the script at path as Tcl runs it: each command that
// runs goes to take, in its order. Commands run at the top of the script, in
// the body of a procedure that a call that runs reaches (one called nowhere,
// or only from procedures that never run or bodies that never run, is
// passed over), of a condition that holds or that the script computes, of "catch", "eval" and
// "namespace eval", and of a loop, read once for each value of a list the
// script names (its variable is that value) or of the files a glob finds
// (TclScriptReading::globFolder), and once as if it ran where the script
// computes the list or the condition. A command the vendor's shell does not
// know (TclScriptReading::unknown) ends the script there, as Tcl ends it, or
// at the call of the procedure it stands in. A command's words are the same
// however they are written: "{if}" is if. A body that never runs ("if
// {0}", the "else" after a condition that holds) is passed over, and so is a
// script given to a command the reader does not know. Each body that holds a
// command the reader takes is named in a note, with those commands; so is a
// line longer than any script's line and a command with a word longer than
// any path (TclScriptReading::setsValue tells which commands hold values
// instead), which are ignored, and a brace, quote or bracket that is never
// closed, where Tcl refuses the script: nothing is taken from its command
// on. A script being read when the program is asked to end is given up at
// once: false, and the caller takes nothing of what was handed over; so is
// one whose reading the user stops from the long-operation window, where
// the work around the reading may stop (the caller's operation then tells
// it stopped).
FIRMWAREBASE_EXPORT bool readTclScript(const QString& text, const QString& path, const TclScriptReading& reading,
                                       const std::function<void(const TclCommand&)>& take,
                                       const std::function<void(const QString&)>& note);

// Whether a command that takes holds stands anywhere in the script, in a
// body that runs or not.
FIRMWAREBASE_EXPORT bool tclScriptHolds(const QString& text, const std::function<bool(const TclCommand&)>& takes);

// What an import says of a "cd" command of the script at path, which it does
// not follow: relative files stay read from read_from.
FIRMWAREBASE_EXPORT QString folderChangeNote(const TclCommand& command, const QString& path,
                                             const QString& read_from);

} // namespace FirmwareBase
