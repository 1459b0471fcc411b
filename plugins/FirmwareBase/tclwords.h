#pragma once

#include "firmwarebase_global.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// Reading the vendor Tcl scripts that imports take designs from, without
// running them: the words of a command line as Tcl cuts them, and which of
// them the script computes (a variable's value, a command's result), which
// the import cannot know and so never takes as a name, a file or a setting.

namespace FirmwareBase {

// One word of a Tcl command: its text, whether it was written in braces (a
// script body, perhaps) or in double quotes, whether Tcl would substitute a
// part of it (the script computes it), and whether it starts a command (the
// first word of the text, or the first after a line break or a ";").
struct TclWord
{
    QString text;
    bool braced = false;
    bool quoted = false;
    bool computed = false;
    bool startsCommand = false;
    // A comment: a "#" where a command would start, with the rest of its
    // line (and of the lines a backslash at a line's end joins to it) as
    // its text.
    bool comment = false;
    // A word in quotes or braces that holds a line break as written (not
    // escaped, not a backslash carrying the line on): it runs over lines.
    bool overLines = false;
    // A word whose double quote, brace or bracket is never closed: it runs
    // to the end of the text, which Tcl refuses there ("missing close-brace").
    bool unclosed = false;
    // The line the word starts on, 0 for the first line of the text.
    qsizetype line = 0;
    // Where the inside of a braced word stands in the text, as written: a
    // body is read from there, with its own lines.
    qsizetype innerStart = 0;
    qsizetype innerLength = 0;
};

} // namespace FirmwareBase

// Words move as their bytes while a script's list of a million of them grows.
Q_DECLARE_TYPEINFO(FirmwareBase::TclWord, Q_RELOCATABLE_TYPE);

namespace FirmwareBase {

// The values of variables that the reader knows (a loop's variable over a
// list the script names): a word that uses one is not computed.
using TclVariables = QHash<QString, QString>;

// The words of Tcl commands as Tcl cuts them: separated by white space, a
// line break or a ";" ending a command, a backslash at a line's end joining
// the next line to it (also in quotes and braces, and one at the very end of
// the text joining nothing), a line break in quotes or braces belonging to
// the word; a word in double quotes or bare with its backslash sequences
// undone as Tcl undoes them (\$, \q, \v, \x41, \u00e9, \101), a word in braces
// as written; a command substitution in
// brackets stays in its word whatever it holds; a "#" where a command would
// start makes the rest of its line one comment word. With variables, a
// variable named there is its value. A line costs time in proportion to its
// length whatever it holds (braces nested a hundred thousand deep too).
// With stopped, the reading asks now and then whether the program is ending
// (a design being read is then given up): it then stops, *stopped true. With
// user_stops too, it stops as well once the user stopped the long operation
// it runs in from its window (one that may stop).
FIRMWAREBASE_EXPORT QList<TclWord> tclWords(QStringView text, const TclVariables* variables = nullptr,
                                            bool* stopped = nullptr, bool user_stops = false);

// The same words handed to take one at a time as they are cut, none kept:
// a reader that makes its own records of a script of a million commands
// holds no list of all its words besides them.
FIRMWAREBASE_EXPORT void forEachTclWord(QStringView text, const TclVariables* variables, bool* stopped,
                                        bool user_stops, const std::function<void(TclWord&&)>& take);

// Why line line_number of script is ignored: its what (a file, a library, a
// setting's value) is the word Tcl would substitute, which the import, not
// running the script, cannot know.
FIRMWAREBASE_EXPORT QString computedNote(qsizetype line_number, const QString& script, const QString& what,
                                         const QString& word);

} // namespace FirmwareBase
