/*
 * Turns the Tcl settings files of a Quartus project into a list of assignments plus notes for the
 * user on whatever was left out. Reading starts in read(), which resets all state and hands the
 * file's text to readText(). That walks the script and passes commands to readCommand(), which
 * stores assignments or goes through readFile() back to readText() for a sourced file. These
 * levels share one byte budget, one set of files already read and one stop flag. The static
 * helpers split and rebuild values, move paths between folders and find the settings file of a
 * project. The free functions at the end choose the assignment name a design file is listed under.
 */
#include "altera_quartus_settings.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwarescriptpreprocessor.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/tclword.h>
#include <FirmwareBase/tclscript.h>
#include <FirmwareBase/tclwords.h>

#include <items/designfile.h>
#include <items/itemnames.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/regularfilereader.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace Plugins {

namespace {

// Settings files that source each other deeper than this are not followed:
// no project nests its file lists so far, and a chain of distinct files
// would otherwise be read as deep as the disk allows.
constexpr int kMaximumSourceDepth = 16;
// The commands a file is said to hold when it holds no assignment.
constexpr int kNamedCommands = 5;

// One list serves the reader, option(), splitValueText() and fileOptionsRefusal(), so that they
// agree on which words swallow the next one. An option missing here would have its argument read
// as part of the value. The comparison is case-sensitive.
const QStringList& optionsWithArgument()
{
    static const QStringList options{QStringLiteral("-entity"),  QStringLiteral("-section_id"),
                                     QStringLiteral("-tag"),     QStringLiteral("-comment"),
                                     QStringLiteral("-library"), QStringLiteral("-hdl_version")};
    return options;
}

// These stand alone: the word after a flag is looked at afresh and may belong to the value.
const QStringList& optionFlags()
{
    static const QStringList flags{QStringLiteral("-rise"), QStringLiteral("-fall"), QStringLiteral("-disable"),
                                   QStringLiteral("-remove")};
    return flags;
}

// A leading dash is not enough to be an option. A value such as "-5" is in neither list and stays
// a value.
bool isOption(const QString& word)
{
    return optionsWithArgument().contains(word) || optionFlags().contains(word);
}

// The name a project command gives its project: its first word that is no
// option; empty when the script computes that word.
QString projectNameOf(const QList<FirmwareBase::TclWord>& words)
{
    // Their arguments have to be stepped over, or one would pass for the project's name:
    // "project_new -revision r1 top" skips "r1" and gives "top".
    static const QStringList with_argument{QStringLiteral("-revision"), QStringLiteral("-family"),
                                           QStringLiteral("-part"), QStringLiteral("-cmp")};
    for (int i = 1; i < words.size(); ++i) {
        const QString& word = words.at(i).text;
        if (with_argument.contains(word)) {
            ++i;
            continue;
        }
        // An option that is not in the list above is taken to have no argument, so only the word
        // itself is skipped.
        if (word.startsWith(QLatin1Char('-')))
            continue;
        // The search ends at the first plain word even if it is computed; a later word is not
        // tried in its place.
        return words.at(i).computed ? QString() : word;
    }
    return QString();
}

// The revision a project command names with -revision; empty when it names
// none or the script computes it.
QString revisionNameOf(const QList<FirmwareBase::TclWord>& words)
{
    // The bound leaves out the last word, so a "-revision" that ends the line names nothing and is
    // not read past.
    for (int i = 1; i + 1 < words.size(); ++i) {
        if (words.at(i).text == QLatin1String("-revision"))
            return words.at(i + 1).computed ? QString() : words.at(i + 1).text;
    }
    return QString();
}

// The kept commands come from QuartusAssignment::keptCommands(), so a command added there is read
// without a change here. readCommand() also uses this test to choose the commands whose words are
// checked before use.
bool readsCommand(const QString& command)
{
    static const QStringList commands{QStringLiteral("set_global_assignment"), QStringLiteral("source"),
                                      QStringLiteral("project_new"), QStringLiteral("project_open")};
    return commands.contains(command)
           || std::any_of(QuartusAssignment::keptCommands().cbegin(), QuartusAssignment::keptCommands().cend(),
                          [&command](QuartusAssignment::Command kept) {
                              return QuartusAssignment::commandName(kept) == command;
                          });
}

// Whether a command sets settings (global, pin, instance and parameter
// assignments), whose values are no paths however long they are: a
// SignalTap inversion mask holds a character per tapped bit. The file of a
// file assignment is held to the bound of a path where it is read.
bool setsValues(const FirmwareBase::TclCommand& command)
{
    // Relies on the command having at least one word, as the other callbacks of the reading do.
    const QString& name = command.words.first().text;
    return name == QLatin1String("set_global_assignment")
        || std::any_of(QuartusAssignment::keptCommands().cbegin(), QuartusAssignment::keptCommands().cend(),
                       [&name](QuartusAssignment::Command kept) {
                           return QuartusAssignment::commandName(kept) == name;
                       });
}

// The "quartus_sh:" prefix of a flow script entry, which names the tool
// Quartus runs it with; *path gets the rest.
QString toolPrefix(const QString& entry, QString* path)
{
    // "quartus_sh:scripts/pre.tcl" splits into "quartus_sh:" and "scripts/pre.tcl". A drive such
    // as "C:/pre.tcl" lacks the quartus_ start and stays whole in *path, with an empty prefix
    // returned.
    static const QRegularExpression tool(QStringLiteral("^(quartus_[A-Za-z0-9_]+:)(.*)$"));
    const QRegularExpressionMatch match = tool.match(entry);
    *path = match.hasMatch() ? match.captured(2) : entry;
    return match.hasMatch() ? match.captured(1) : QString();
}

// An entry of a path setting that names a place relative to the project;
// one named through a variable is Quartus's own to resolve.
bool isRelativePathEntry(const QString& path)
{
    // Trimming serves the test for emptiness only; the caller goes on with the entry as it was
    // written.
    return !path.trimmed().isEmpty() && FirmwareBase::isRelativeInputPath(path) && !path.contains(QLatin1Char('$'));
}

// Gives everything after the first dot: "fifo.v" gives "v" and "top.tb.v" gives "tb.v". A name
// without a dot gives an empty string.
QString completeSuffixOf(const QString& file_name)
{
    const int dot = file_name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file_name.mid(dot + 1);
}

} // namespace

// The commands stored word for word. Global is not among them because readGlobalAssignment() takes
// its words apart instead. The list is one static object, so iterators from separate calls belong
// together and can be used as a range.
const QList<QuartusAssignment::Command>& QuartusAssignment::keptCommands()
{
    static const QList<Command> commands{Location, Instance, Parameter};
    return commands;
}

// The reader also uses this the other way round, comparing a script's command with the name of
// each kept command. The texts must therefore stay exactly as Tcl scripts spell them.
QString QuartusAssignment::commandName(Command command)
{
    switch (command) {
    case Location: return QStringLiteral("set_location_assignment");
    case Instance: return QStringLiteral("set_instance_assignment");
    case Parameter: return QStringLiteral("set_parameter");
    default: return QStringLiteral("set_global_assignment");
    }
}

// The singular is for a count of exactly 1, so 0 reads "0 global assignments".
QString QuartusAssignment::countText(Command command, int count)
{
    const bool one = count == 1;
    switch (command) {
    case Location:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("location assignment (pin)")
                                                          : QStringLiteral("location assignments (pins)"));
    case Instance:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("instance assignment")
                                                          : QStringLiteral("instance assignments"));
    case Parameter:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("parameter assignment")
                                                          : QStringLiteral("parameter assignments"));
    default:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("global assignment")
                                                          : QStringLiteral("global assignments"));
    }
}

// Gives the argument of the first match. A flag such as "-disable" has no argument, so the answer
// for it is empty even when it is present; an empty result does not prove that an option is
// missing.
QString QuartusAssignment::option(const QString& option_name) const
{
    for (int i = 0; i + 1 < options.size(); ++i) {
        if (options.at(i) == option_name && optionsWithArgument().contains(option_name))
            return options.at(i + 1);
    }
    return QString();
}

// Writes the value first and the options after it, the order splitValueText() expects when it
// takes the text apart again. An empty value is left out so that the text does not begin with a
// blank.
QString QuartusAssignment::valueText() const
{
    QStringList parts;
    if (!value.isEmpty())
        parts << value;
    parts << options;
    return parts.join(QLatin1Char(' '));
}

// The list is handed to LongOperation here because the body of a destructor runs before the
// members are destroyed.
QuartusSettings::~QuartusSettings()
{
    Core::LongOperation::releaseInSlices(m_assignments);
}

// Can be called again on the same object, since everything from an earlier reading is cleared
// first. It returns false both when the file cannot be read and when the walk was stopped. After a
// stop the assignments gathered so far are still in the list, so the result has to be checked
// before they are used.
bool QuartusSettings::read(const QString& path, const QString& project_folder, QString* error)
{
    m_assignments.clear();
    m_notes.clear();
    m_commandNames.clear();
    m_globalCommands = 0;
    m_projectName.clear();
    m_revisionName.clear();
    m_read.clear();
    m_computedFiles.clear();
    m_stopped = false;
    m_stoppedByUser = false;
    // All files of one project together stay within the bound of one file.
    m_bytesLeft = Core::RegularFileReader::DefaultMaximumSize;
    QByteArray bytes;
    if (!Core::RegularFileReader::read(path, &bytes, error, m_bytesLeft))
        return false;
    // Entered before the text is walked, so that a sourced file which sources this one again is
    // recognised.
    m_read.insert(QFileInfo(path).canonicalFilePath());
    readText(bytes, path, project_folder, 0);
    if (m_stopped && error) {
        const QString reading =
            QStringLiteral("The reading of %1").arg(FirmwareBase::FirmwareScriptPreprocessor::shownFilePath(path));
        *error = m_stoppedByUser ? reading + QStringLiteral(" was stopped.") : Core::ProgramEnd::givenUpText(reading);
    }
    return !m_stopped;
}

// Walks the text of one file, which may be the project's own or a sourced one. The budget is
// lowered before any command is handled, so nested files get only what remains: with 100 bytes
// left and a file of 30, all the files it sources share 70.
void QuartusSettings::readText(const QByteArray& bytes, const QString& path, const QString& project_folder,
                               int depth)
{
    m_bytesLeft -= bytes.size();
    FirmwareBase::TclScriptReading reading;
    // The project's name is no assignment: the bodies that name it alone
    // are not named.
    reading.takes = [](const FirmwareBase::TclCommand& command) {
        // The computed mark is tested first: a command name built by a substitution is not known
        // from its text, even if that text looks like one of the names.
        return !command.words.first().computed && readsCommand(command.words.first().text)
            && !command.is("project_new") && !command.is("project_open");
    };
    // A refusal's list of the commands the file holds names those its notes
    // name as well.
    reading.passedOver = [this](const FirmwareBase::TclCommand& command) { nameCommand(command); };
    reading.setsValue = setsValues;
    // Quartus ends a script at a command it does not know: one whose name
    // only ends in that of a command read here ("--set_global_assignment").
    reading.unknown = [](const FirmwareBase::TclCommand& command) {
        // Built on the first call and kept, as this test may run for many commands.
        static const QStringList names = [] {
            QStringList known{QStringLiteral("set_global_assignment"), QStringLiteral("project_new"),
                              QStringLiteral("project_open")};
            for (QuartusAssignment::Command kept : QuartusAssignment::keptCommands())
                known << QuartusAssignment::commandName(kept);
            return known;
        }();
        return FirmwareBase::tclLookalikeName(command, names);
    };
    reading.shell = QStringLiteral("Quartus's Tcl shell");
    // quartus_sh runs a project's files in the project's folder.
    reading.globFolder = project_folder;
    // The copy of a script that a page verifies or imports in its place is
    // named as the script the page shows, in the window and in the notes.
    const QString shown_path =
        QDir::toNativeSeparators(FirmwareBase::FirmwareScriptPreprocessor::shownFilePath(path));
    const QString text = Core::RegularFileReader::text(bytes);
    // This program's own script export makes its assignments in the body of
    // "if {$make_assignments}", which runs unless Quartus has another project
    // open: read back, that body is no news to the user.
    const bool own_export = QStringView(text).left(512).contains(ownScriptHeader());
    // A walk given up for the program's end holds part of the file only.
    if (m_stopped)
        return;
    // The callbacks hold references to locals of this function, so they may run only during this
    // call. A false result means the walk ended before the end of the text.
    const bool whole = FirmwareBase::readTclScript(
        text, shown_path, reading,
        [&](const FirmwareBase::TclCommand& command) {
            // Nothing more once a file it sources was given up.
            if (!m_stopped)
                readCommand(command, shown_path, project_folder, depth);
        },
        [&](const QString& note) {
            // Only the note on that one body is dropped; other notes about an exported script are
            // still shown. The test depends on the wording of the note, so a change of that
            // wording would make the note appear again.
            if (!own_export || !note.contains(QLatin1String("the body of \"if {$make_assignments}\"")))
                m_notes << note;
        });
    if (!whole) {
        // The flag is shared by all levels of sourcing. Once a nested walk sets it, the outer
        // walks pass on no further commands and read() returns false.
        m_stopped = true;
        // Not the program's end: the user's Stop in the window.
        m_stoppedByUser = !FirmwareBase::importToBeGivenUp();
    }
}

// Collects the first five different names in the order they appear. It is called for commands that
// are passed over and for those that are read, so the list describes the file and not only what
// was ignored.
void QuartusSettings::nameCommand(const FirmwareBase::TclCommand& command)
{
    const FirmwareBase::TclWord& name = command.words.first();
    if (!name.computed && m_commandNames.size() < kNamedCommands && !m_commandNames.contains(name.text))
        m_commandNames << name.text;
}

// readText() looks for this text in the first 512 characters of a script. An exported script that
// carries it later, or worded differently, is treated like any other script.
QLatin1String QuartusSettings::ownScriptHeader()
{
    return QLatin1String("# Created for Altera Quartus by ");
}

// A sourced file that cannot be taken does not fail the whole reading: a note is left and the
// sourcing script goes on with its next command. The depth is that of the file about to be read.
void QuartusSettings::readFile(const QString& path, const QString& project_folder, int depth,
                               const QString& sourced_by)
{
    // The canonical path makes two spellings or links of one file equal. It is empty for a file
    // that does not exist; such a file goes on to the read below, whose error then explains it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && m_read.contains(canonical)) {
        m_notes << QStringLiteral("%1 sources the settings file %2 again; it was read once.").arg(sourced_by, path);
        return;
    }
    // The project's own file has depth 0, so files at depths 1 to 16 are read and one at depth 17
    // is not.
    if (depth > kMaximumSourceDepth) {
        m_notes << QStringLiteral("The settings file %1 that %2 sources was not read: settings files source each "
                                  "other more than %3 deep. Its assignments are not in the design.")
                       .arg(path, sourced_by)
                       .arg(kMaximumSourceDepth);
        return;
    }
    QByteArray bytes;
    QString error;
    // Bounded by what the earlier files left of the budget, so even a small file can be refused
    // after large ones.
    if (!Core::RegularFileReader::read(path, &bytes, &error, m_bytesLeft)) {
        // The error is followed by another sentence in the note, so it needs a full stop of its
        // own.
        if (!error.endsWith(QLatin1Char('.')))
            error += QLatin1Char('.');
        m_notes << QStringLiteral("The settings file %1 that %2 sources was not read: %3 Its assignments are not "
                                  "in the design.")
                       .arg(path, sourced_by, error);
        return;
    }
    // Entered before the walk, which is what ends a circle: if a.tcl sources b.tcl and b.tcl
    // sources a.tcl, the second visit to a.tcl only leaves a note. A file that failed to read is
    // not entered, so naming it again reports its error again.
    m_read.insert(canonical);
    readText(bytes, path, project_folder, depth);
}

// Handles one command. The shown path is used for notes only; files are found through
// project_folder.
void QuartusSettings::readCommand(const FirmwareBase::TclCommand& tcl_command, const QString& shown_path,
                                  const QString& project_folder, int depth)
{
    const QList<FirmwareBase::TclWord>& words = tcl_command.words;
    const qsizetype line_number = tcl_command.line;
    const QString& command = words.first().text;
    // Commands that are read do not pass through the passedOver callback, so they are named here.
    nameCommand(tcl_command);
    // The change of folder is reported but not followed: paths in later source commands are still
    // resolved against the project folder.
    if (tcl_command.is("cd")) {
        m_notes << FirmwareBase::folderChangeNote(tcl_command, shown_path, QDir::toNativeSeparators(project_folder));
        return;
    }
    // Every word of a line that is read goes into the design: a file's path
    // or library, a setting's value, the project's name. One the design file
    // cannot hold would leave the design unsaveable; a NUL byte is such a
    // character too, kept in the word rather than cutting it.
    if (readsCommand(command)) {
        QStringList texts;
        for (const FirmwareBase::TclWord& word : words)
            texts << word.text;
        // One such word drops the whole command, because an assignment without one of its words
        // would mean something else.
        const QString unholdable = FirmwareBase::unholdableInputWordNote(line_number, shown_path, texts);
        if (!unholdable.isEmpty()) {
            m_notes << unholdable;
            return;
        }
    }
    if (command == QLatin1String("set_global_assignment")) {
        // Counted before the words are examined, so this includes commands that end in a note or
        // are ignored. globalAssignmentCount() counts only those that were stored.
        ++m_globalCommands;
        readGlobalAssignment(words, shown_path, line_number);
    } else if (const auto kept = std::find_if(QuartusAssignment::keptCommands().cbegin(),
                                              QuartusAssignment::keptCommands().cend(),
                                              [&command](QuartusAssignment::Command candidate) {
                                                  return QuartusAssignment::commandName(candidate) == command;
                                              });
               kept != QuartusAssignment::keptCommands().cend()) {
        QuartusAssignment assignment;
        assignment.command = *kept;
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (words.at(i).computed) {
                // A single computed word drops the assignment, as its words are kept literally and
                // the result of the substitution is not known.
                noteComputed(line_number, shown_path, command + QStringLiteral(" word"), words.at(i).text);
                return;
            }
            assignment.words << words.at(i).text;
        }
        // The name is taken out of the words for lookup, while the words keep it too.
        // "set_location_assignment PIN_A1 -to clk" has no "-name", so its name stays empty.
        const int name = assignment.words.indexOf(QStringLiteral("-name"));
        if (name >= 0 && name + 1 < assignment.words.size())
            assignment.name = assignment.words.at(name + 1);
        m_assignments << assignment;
    } else if (command == QLatin1String("source") && words.size() >= 2) {
        // The file is the last word, after any options: "source -encoding utf-8 pins.tcl" gives
        // "pins.tcl". A relative name is resolved against the project folder, not the folder of
        // the script that sources it, so sub/a.tcl sourcing b.tcl reads the b.tcl beside the
        // project.
        const FirmwareBase::TclWord& target = words.last();
        const QString place = QStringLiteral("%1, line %2,").arg(shown_path).arg(line_number);
        if (target.computed)
            m_notes << QStringLiteral("%1 sources a settings file that it names through a Tcl substitution "
                                      "(%2); it was not read and its assignments are not in the design.")
                           .arg(place, target.text);
        else if (QDir::isRelativePath(target.text) && !FirmwareBase::isRelativeInputPath(target.text))
            // C:/project/pins.tcl: a place on Windows, named as written.
            m_notes << QStringLiteral("%1 sources the settings file %2, a Windows path; it was not read and its "
                                      "assignments are not in the design.")
                           .arg(place, TervalonCore::ItemNames::shown(target.text));
        else
            readFile(QDir(project_folder).absoluteFilePath(target.text), project_folder, depth + 1, place);
    } else if ((command == QLatin1String("project_new") || command == QLatin1String("project_open"))
               && m_projectName.isEmpty()) {
        // The first project command that yields a name is kept. If its name is computed,
        // m_projectName stays empty and a later command can set both values. Name and revision are
        // set together, so they come from the same command.
        m_projectName = projectNameOf(words);
        m_revisionName = revisionNameOf(words);
    }
}

// The consequence is a full sentence added after the standard text. When it is empty, the note
// ends with that text.
void QuartusSettings::noteComputed(qsizetype line_number, const QString& path, const QString& what, const QString& word,
                                   const QString& consequence)
{
    QString note = FirmwareBase::computedNote(line_number, path, what, word);
    if (!consequence.isEmpty())
        note += QLatin1Char(' ') + consequence;
    m_notes << note;
}

// Sorts the words into name, options and value, then stores one assignment or leaves it out.
// "set_global_assignment -name VHDL_FILE a.vhd -library work" becomes the name VHDL_FILE, the
// value "a.vhd" and the options "-library", "work". Fewer than four words cannot hold the command,
// "-name", a name and a value, and are passed over without a note, as is a line without a name.
void QuartusSettings::readGlobalAssignment(const QList<FirmwareBase::TclWord>& words, const QString& path,
                                           qsizetype line_number)
{
    // Quartus takes the options in any order: -entity or -section_id
    // may stand before -name.
    if (words.size() < 4)
        return;
    QuartusAssignment assignment;
    QStringList value;
    QString computed_name;
    QString computed_value;
    // The options whose argument the script computes, with that argument.
    QList<QPair<QString, QString>> computed_options;
    bool over_lines = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words.at(i).text;
        const bool has_next = i + 1 < words.size();
        // Only the first "-name" that has a word after it gives the name. A second one matches no
        // branch for options and lands in the value.
        if (word == QLatin1String("-name") && has_next && assignment.name.isEmpty() && computed_name.isEmpty()) {
            ++i;
            if (words.at(i).computed)
                computed_name = words.at(i).text;
            else
                assignment.name = words.at(i).text;
        } else if (optionsWithArgument().contains(word) && has_next) {
            // Steps over the argument, so an argument that looks like an option is not read as
            // one. An option that ends the line has no argument and falls through to the value.
            ++i;
            if (words.at(i).computed)
                computed_options.append({word, words.at(i).text});
            else
                assignment.options << word << words.at(i).text;
        } else if (optionFlags().contains(word)) {
            assignment.options << word;
        } else {
            // A value can be several words, such as a file name with unquoted blanks; they are
            // joined with single blanks below.
            value << word;
            // The first computed word is enough for the note, since one of them already makes the
            // value unknown.
            if (words.at(i).computed && computed_value.isEmpty())
                computed_value = word;
            over_lines = over_lines || words.at(i).overLines;
        }
    }
    // Checked before everything else, because without the name it is not known whether the line
    // concerns a file or a setting.
    if (!computed_name.isEmpty()) {
        noteComputed(line_number, path, QStringLiteral("setting name"), computed_name);
        return;
    }
    if (assignment.name.isEmpty())
        return;
    const QString& name = assignment.name;
    const bool file = isFileAssignment(name);
    // A file's line holds no word longer than a path can be; a setting's
    // value may be as long as the file holds it.
    if (file) {
        // Measured over all words of the line, so an overlong library name drops the file as well.
        qsizetype longest = 0;
        for (const FirmwareBase::TclWord& word : words)
            longest = std::max(longest, word.text.size());
        if (longest > Core::RegularFileReader::MaximumWordLength) {
            m_notes << Core::RegularFileReader::longWordText(line_number, longest, path)
                    + QStringLiteral(" The line is ignored.");
            return;
        }
    }
    // A file that could be no file of a design ("", a name longer than a
    // file system holds) is named, not taken, and so is one whose name runs
    // over lines as written; so is the HDL file a setting names, which the
    // design takes as well.
    const QString joined = value.join(QLatin1Char(' '));
    // A project setting is left out of the test by file name: a top level entity is a name, even
    // if it happens to end like a design file.
    const bool names_file =
        file
        || (!isProjectSetting(name)
            && FirmwareBase::FirmwareDesignManager::instance()->isDesignFile(QFileInfo(joined).fileName()));
    QString unusable;
    // A computed value still holds the unresolved text of the script, so judging it as a file name
    // would say nothing about the real file. It gets its own note below.
    if (names_file && computed_value.isEmpty())
        unusable = over_lines ? FirmwareBase::fileOverLinesNote(line_number, path, joined)
                              : FirmwareBase::unusableInputFileNote(line_number, path, joined);
    if (!unusable.isEmpty()) {
        m_notes << unusable;
        return;
    }
    if (!computed_value.isEmpty()) {
        // Kept as written, with the substitution still in it, so this is no path that could be
        // opened.
        if (names_file)
            m_computedFiles << joined;
        QString what = QStringLiteral("%1 value").arg(name);
        if (file)
            what = QStringLiteral("file");
        else if (name.compare(QLatin1String("FAMILY"), Qt::CaseInsensitive) == 0)
            what = QStringLiteral("family");
        else if (name.compare(QLatin1String("DEVICE"), Qt::CaseInsensitive) == 0)
            what = QStringLiteral("device");
        else if (name.compare(QLatin1String("TOP_LEVEL_ENTITY"), Qt::CaseInsensitive) == 0)
            what = QStringLiteral("top level");
        noteComputed(line_number, path, what, computed_value);
        return;
    }
    // A file is the project's whatever its options: it comes in without the
    // one the script computes. A setting of another section or entity would
    // be another setting: it is left out.
    if (!file && !computed_options.isEmpty()) {
        // The first computed option is enough to explain why the setting is left out, so the
        // others are not listed.
        const auto& option = computed_options.first();
        noteComputed(line_number, path, QStringLiteral("%1 %2 argument").arg(name, option.first), option.second);
        return;
    }
    // Only file assignments reach this loop with entries in it. The computed arguments were never
    // added to assignment.options, so nothing has to be removed there.
    for (const auto& option : std::as_const(computed_options)) {
        if (option.first == QLatin1String("-library")) {
            // The option itself is gone from the assignment, so this flag is the only sign in it
            // that the script did name a library.
            assignment.keepsOwnLibrary = true;
            noteComputed(line_number, path, QStringLiteral("library"), option.second,
                         QStringLiteral("The file keeps its own library."));
        } else {
            noteComputed(line_number, path, QStringLiteral("%1 argument").arg(option.first), option.second,
                         QStringLiteral("The file is taken without that option."));
        }
    }
    assignment.value = value.join(QLatin1Char(' '));
    m_assignments << assignment;
}

// Counts what was stored, not what was met. readGlobalAssignment() does not set the command, so
// the count relies on a new QuartusAssignment starting as Global.
int QuartusSettings::globalAssignmentCount() const
{
    return int(std::count_if(m_assignments.cbegin(), m_assignments.cend(), [](const QuartusAssignment& assignment) {
        return assignment.command == QuartusAssignment::Global;
    }));
}

// Splits by the rules of the Tcl reader but gives the texts alone; whether a word was computed or
// ran over lines is lost.
QStringList QuartusSettings::words(const QString& line)
{
    QStringList words;
    for (const FirmwareBase::TclWord& word :
         FirmwareBase::tclWords(line))
        words << word.text;
    return words;
}

// Uses the plainest form that reads back as the same word. "top" stays bare, "my file.vhd" becomes
// {my file.vhd}, data[3] becomes {data[3]} and an empty word becomes {}. Words that braces cannot
// hold literally go through tclWord().
QString QuartusSettings::listElement(const QString& word)
{
    static const QString special = QStringLiteral(" \t\n\r{}\"\\$[];");
    // An empty word written bare would vanish from the line, and a leading "#" could start a
    // comment.
    const bool bare = !word.isEmpty() && !word.startsWith(QLatin1Char('#'))
        && std::none_of(word.cbegin(), word.cend(), [](QChar c) { return special.contains(c); });
    if (bare)
        return word;
    // Within braces Tcl counts further braces and still replaces a backslash at the end of a line,
    // so a word with such characters could end early or change.
    const bool braced = std::none_of(word.cbegin(), word.cend(), [](QChar c) {
        return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r');
    });
    return braced ? QLatin1Char('{') + word + QLatin1Char('}') : FirmwareBase::tclWord(word);
}

// Undoes valueText(). "a.vhd -library my lib -rise" returns "a.vhd" and fills the options with
// "-library", "my lib", "-rise". Splitting keeps empty parts, so two blanks in a row within the
// value survive the joining. The options pointer must not be null.
QString QuartusSettings::splitValueText(const QString& text, QStringList* options)
{
    const QStringList tokens = text.split(QLatin1Char(' '));
    int first = 0;
    while (first < tokens.size() && !isOption(tokens.at(first)))
        ++first;
    options->clear();
    for (int i = first; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        *options << token;
        if (!optionsWithArgument().contains(token))
            continue;
        // The argument runs up to the next known option. With nothing there an empty string is
        // added, so an option that takes an argument is still followed by one.
        QStringList argument;
        while (i + 1 < tokens.size() && !isOption(tokens.at(i + 1)))
            argument << tokens.at(++i);
        *options << argument.join(QLatin1Char(' '));
    }
    return tokens.mid(0, first).join(QLatin1Char(' '));
}

// The reader and pathKind() use this to keep such values from being judged as file names.
bool QuartusSettings::isProjectSetting(const QString& name)
{
    static const QStringList names{QStringLiteral("TOP_LEVEL_ENTITY"),   QStringLiteral("FAMILY"),
                                   QStringLiteral("DEVICE"),             QStringLiteral("COMPILER_SETTINGS"),
                                   QStringLiteral("SIMULATOR_SETTINGS"), QStringLiteral("SOFTWARE_SETTINGS"),
                                   QStringLiteral("USE_COMPILER_SETTINGS")};
    return names.contains(name, Qt::CaseInsensitive);
}

// The name decides first. The value is looked at only for a setting whose name says nothing of a
// path: if it names a design file, the setting is treated as one that reads it. An empty value is
// no path.
QuartusSettings::PathKind QuartusSettings::pathKind(const QString& name, const QString& value)
{
    const PathKind kind = pathKind(name);
    if (kind != PathKind::NoPath || isFileAssignment(name) || isProjectSetting(name))
        return kind;
    QStringList options;
    // The options are cut off first, or a trailing "-section_id" would become part of the file
    // name.
    const QString path = splitValueText(value, &options);
    return !path.isEmpty() && FirmwareBase::FirmwareDesignManager::instance()->isDesignFile(QFileInfo(path).fileName())
        ? PathKind::Read
        : PathKind::NoPath;
}

// Goes from exact to general. A listed name is Read or Written; another name with a path-like
// ending is Unknown, since the ending does not tell whether the file is read or written. FOO_DIR
// is thus Unknown, while SEARCH_PATH is Read.
QuartusSettings::PathKind QuartusSettings::pathKind(const QString& name)
{
    static const QStringList read{
        QStringLiteral("SEARCH_PATH"),          QStringLiteral("USER_LIBRARIES"),
        QStringLiteral("IP_SEARCH_PATHS"),      QStringLiteral("USE_SIGNALTAP_FILE"),
        QStringLiteral("TEXT_FILE"),            QStringLiteral("MISC_FILE"),
        QStringLiteral("EDA_TEST_BENCH_FILE"),  QStringLiteral("CDF_FILE"),
        QStringLiteral("SLD_FILE"),             QStringLiteral("PRE_FLOW_SCRIPT_FILE"),
        QStringLiteral("POST_FLOW_SCRIPT_FILE"), QStringLiteral("POST_MODULE_SCRIPT_FILE"),
        QStringLiteral("SOURCE_TCL_SCRIPT_FILE"), QStringLiteral("TIMEQUEST_REPORT_SCRIPT"),
        QStringLiteral("VECTOR_WAVEFORM_FILE"), QStringLiteral("VECTOR_INPUT_SOURCE"),
        QStringLiteral("EDA_NATIVELINK_SIMULATION_SETUP_SCRIPT"), QStringLiteral("PARTITION_IMPORT_FILE"),
        QStringLiteral("POWER_INPUT_FILE_NAME")};
    // Without this entry the name would match the ending "_DIRECTORY" below and count as Unknown.
    static const QStringList written{QStringLiteral("PROJECT_OUTPUT_DIRECTORY")};
    static const QStringList path_endings{
        QStringLiteral("_FILE"),  QStringLiteral("_FILES"),     QStringLiteral("_FILE_NAME"),
        QStringLiteral("_PATH"),  QStringLiteral("_PATHS"),     QStringLiteral("_DIR"),
        QStringLiteral("_DIRECTORY"), QStringLiteral("_FOLDER"), QStringLiteral("_SCRIPT"),
        QStringLiteral("_LIBRARIES")};
    if (read.contains(name, Qt::CaseInsensitive))
        return PathKind::Read;
    if (written.contains(name, Qt::CaseInsensitive))
        return PathKind::Written;
    // The project's files have assignments of their own.
    if (isFileAssignment(name))
        return PathKind::NoPath;
    // File assignments must be gone by now, as VHDL_FILE and its like end in "_FILE" too.
    return std::any_of(path_endings.cbegin(), path_endings.cend(),
                       [&name](const QString& ending) { return name.endsWith(ending, Qt::CaseInsensitive); })
        ? PathKind::Unknown
        : PathKind::NoPath;
}

bool QuartusSettings::optionTakesArgument(const QString& option)
{
    return optionsWithArgument().contains(option);
}

// Returns the message to show, or an empty string when the options can be used. "-rise -name X" is
// refused, while in "-library -name" the second word is the argument of the first and passes.
QString QuartusSettings::fileOptionsRefusal(const QString& options)
{
    // Read as the export writes them: an option's argument is a word of its
    // own, whatever it looks like.
    const QStringList list = words(options);
    for (int i = 0; i < list.size(); ++i) {
        if (optionTakesArgument(list.at(i))) {
            ++i;
            continue;
        }
        if (list.at(i).compare(QLatin1String("-name"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("The Quartus options \"%1\" start another assignment with \"-name\": a file's "
                                  "options only add to the assignment that names the file.")
                .arg(options);
    }
    return QString();
}

// Rewrites paths relative to base_folder for use from output_folder. With base /p/old, output
// /p/new and relative set, "ip;quartus_sh:run.tcl;$lib/x" becomes
// "../old/ip;quartus_sh:../old/run.tcl;$lib/x" with forward slashes. Without relative, the first
// entry becomes /p/old/ip. An empty base folder leaves the value as it is.
QString QuartusSettings::rebasedPathValue(const QString& value, const QString& base_folder,
                                          const QString& output_folder, bool relative)
{
    if (base_folder.isEmpty())
        return value;
    const QDir base(base_folder);
    const QDir output(output_folder);
    QStringList entries = value.split(QLatin1Char(';'));
    for (QString& entry : entries) {
        QString path;
        const QString prefix = toolPrefix(entry, &path);
        // Absolute, empty and variable entries stay in place untouched, so the number and order of
        // the entries do not change.
        if (!isRelativePathEntry(path))
            continue;
        const QString absolute = QDir::cleanPath(base.absoluteFilePath(path));
        QString written = relative ? output.relativeFilePath(absolute) : absolute;
        // An empty entry would name no place at all; the dot stands for the output folder itself.
        if (written.isEmpty())
            written = QStringLiteral(".");
        // The tool prefix was taken off so that it would not be treated as part of the path, and
        // is put back here.
        entry = prefix + QDir::toNativeSeparators(written);
    }
    return entries.join(QLatin1Char(';'));
}

// For a setting known to hold paths, any relative entry counts. For others an entry must also look
// like a path, by a slash, a backslash or a suffix, so that plain words such as AUTO do not count.
bool QuartusSettings::holdsRelativePath(const QString& value, bool path_setting)
{
    // The suffix has to begin with a letter: "rom.hex" matches, while "2.5V" does not.
    static const QRegularExpression suffix(QStringLiteral("\\.[A-Za-z][A-Za-z0-9_]*$"));
    const QStringList entries = value.split(QLatin1Char(';'));
    return std::any_of(entries.cbegin(), entries.cend(), [path_setting](const QString& entry) {
        QString path;
        toolPrefix(entry, &path);
        return isRelativePathEntry(path)
            && (path_setting || path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) || suffix.match(path).hasMatch());
    });
}

// This answer steers much of the reading: a file's line is bound in word length and is taken even
// when an option is computed, and pathKind() reports NoPath for it.
bool QuartusSettings::isFileAssignment(const QString& name)
{
    static const QStringList names{
        QStringLiteral("VHDL_FILE"),          QStringLiteral("VERILOG_FILE"),
        QStringLiteral("SYSTEMVERILOG_FILE"), QStringLiteral("VERILOG_INCLUDE_FILE"),
        QStringLiteral("VERILOG_OUTPUT_FILE"), QStringLiteral("VHDL_TEST_BENCH_FILE"),
        QStringLiteral("VERILOG_TEST_BENCH_FILE"), QStringLiteral("EDIF_FILE"),
        QStringLiteral("AHDL_FILE"),          QStringLiteral("BDF_FILE"),
        QStringLiteral("QSYS_FILE"),          QStringLiteral("IP_FILE"),
        QStringLiteral("QIP_FILE"),           QStringLiteral("QXP_FILE"),
        QStringLiteral("VQM_FILE"),           QStringLiteral("SDC_FILE"),
        QStringLiteral("MIF_FILE"),           QStringLiteral("HEX_FILE"),
        QStringLiteral("TCL_SCRIPT_FILE"),    QStringLiteral("SIGNALTAP_FILE"),
        QStringLiteral("SOURCE_FILE")};
    return names.contains(name, Qt::CaseInsensitive);
}

// Lists the revisions a project file names, without duplicates. If the file cannot be read, the
// list is empty and *note is left untouched; otherwise *note gets the skipped lines, or an empty
// text when there were none.
QStringList QuartusSettings::projectRevisions(const QString& project_path, QString* note)
{
    QByteArray bytes;
    if (!Core::RegularFileReader::read(project_path, &bytes))
        return QStringList();
    static const QRegularExpression revision(QStringLiteral("^PROJECT_REVISION\\s*=\\s*(.*)$"));
    QStringList revisions;
    QStringList skipped;
    const QString ignored = QStringLiteral(" The line is ignored.");
    const QString text = Core::RegularFileReader::text(bytes);
    Core::LongOperation reading(QStringLiteral("Reading %1").arg(QDir::toNativeSeparators(project_path)));
    Core::RegularFileReader::forEachLine(
        text,
        [&](qsizetype number, QStringView line) {
            reading.step();
            const QRegularExpressionMatch match = revision.match(line.trimmed());
            if (!match.hasMatch())
                return;
            QString value = match.captured(1).trimmed();
            // The length check keeps a lone quote, which both starts and ends with one, from being
            // cut. "top" in quotes becomes top.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            if (value.size() > Core::RegularFileReader::MaximumWordLength) {
                skipped << Core::RegularFileReader::longWordText(number, value.size(), project_path) + ignored;
                return;
            }
            // Listed again, a revision is still the one revision.
            revisions.removeAll(value);
            // A repeated name moves to the end: A, B, A gives B, A. projectRevision() takes the
            // last entry and so gets the revision the file names last.
            revisions << value;
        },
        [&](qsizetype number, qsizetype length) {
            skipped << Core::RegularFileReader::longLineText(number, length, project_path) + ignored;
        });
    if (note)
        *note = skipped.join(QLatin1Char(' '));
    return revisions;
}

QString QuartusSettings::revisionsText(const QStringList& revisions)
{
    return (revisions.size() == 1 ? QStringLiteral("the revision \"") : QStringLiteral("the revisions \""))
        + revisions.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

// Empty when the file names no revision or cannot be read.
QString QuartusSettings::projectRevision(const QString& project_path, QString* note)
{
    const QStringList revisions = projectRevisions(project_path, note);
    return revisions.isEmpty() ? QString() : revisions.last();
}

// Prefers the settings file named after the revision and falls back to the one named after the
// project. For top.qpf with the revision rev1 that is rev1.qsf; if only top.qsf exists, it is
// top.qsf with a note. If neither exists, the path for rev1 is returned, so the result need not be
// an existing file.
QString QuartusSettings::settingsFileForProject(const QString& project_path, QString* note)
{
    const QFileInfo info(project_path);
    // Cut at the first dot, so "top.old.qpf" gives "top".
    const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
    QString skipped;
    const QString revision = projectRevision(project_path, &skipped);
    // Set before the early returns below, so lines skipped in the project file are reported on
    // those paths too.
    if (note)
        *note = skipped;
    const bool is_name = Core::PathSafety::isSafeFileName(revision);
    const QString by_base = info.path() + QDir::separator() + base + QStringLiteral(".qsf");
    if (revision.isEmpty())
        return by_base;
    const QString by_revision = info.path() + QDir::separator() + revision + QStringLiteral(".qsf");
    // The name test comes first, so a revision that is no file name is neither looked up on disk
    // nor returned as a path.
    if (is_name && (QFileInfo::exists(by_revision) || !QFileInfo::exists(by_base)))
        return by_revision;
    // A project copied under another name still names its former revision.
    if (note) {
        // The texts go into one arg() call, which fills all places in a single pass; a "%1" inside
        // a path or revision is left as it is.
        const QString why = is_name ? QStringLiteral("The project %1 names the revision \"%2\", whose settings file %3 "
                                                     "does not exist; its settings were read from %4.")
                                          .arg(project_path, revision, by_revision, by_base)
                                    : QStringLiteral("The project %1 names the revision \"%2\", which is no file "
                                                     "name; its settings were read from %3.")
                                          .arg(project_path, revision, by_base);
        *note = skipped.isEmpty() ? why : skipped + QLatin1Char(' ') + why;
    }
    return by_base;
}

// quartusFileAssignment() looks the value up under exactly this text, so code that stores it
// should take the key from here.
QString quartusAssignmentProperty()
{
    return QStringLiteral("Quartus Assignment");
}

QString quartusFileOptionsProperty()
{
    return QStringLiteral("Quartus Options");
}

QString quartusRevisionProperty()
{
    return QStringLiteral("PROJECT_REVISION");
}

QString quartusSettingFolderProperty()
{
    return QStringLiteral("Quartus Project Folder");
}

// An assignment kept with the file wins over the one guessed from its type. It is put in capitals
// because assignment names are matched without regard to case. A null file gives an empty string.
QString quartusFileAssignment(const TervalonCore::DesignFile* file)
{
    if (!file)
        return QString();
    const QString kept =
        Core::ObjectManager::getSharedProperty(file, quartusAssignmentProperty()).value().toString();
    return kept.isEmpty() ? quartusFileAssignmentByType(file) : kept.toUpper();
}

// The source type decides first, and the suffix then settles the details or stands in for types
// without a case of their own. An empty result means that no assignment name is offered for the
// file.
QString quartusFileAssignmentByType(const TervalonCore::DesignFile* file)
{
    if (!file)
        return QString();
    using FirmwareBase::FirmwareDesignManager;
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QString name = file->fileName();
    // The tools take a suffix in capitals (D.V) as the same kind.
    const QString suffix = completeSuffixOf(name).toLower();
    const bool testbench = FirmwareDesignManager::isTestbench(file);
    switch (firmware->fileFirmwareSourceType(file)) {
    case FirmwareDesignManager::SourceTypeVHDL:
        return testbench ? QStringLiteral("VHDL_TEST_BENCH_FILE") : QStringLiteral("VHDL_FILE");
    case FirmwareDesignManager::SourceTypeEDIF: return QStringLiteral("EDIF_FILE");
    case FirmwareDesignManager::SourceTypeVerilog:
        if (suffix == QLatin1String("v"))
            return testbench ? QStringLiteral("VERILOG_TEST_BENCH_FILE") : QStringLiteral("VERILOG_FILE");
        if (suffix == QLatin1String("sv") || suffix == QLatin1String("svh"))
            return testbench ? QString() : QStringLiteral("SYSTEMVERILOG_FILE");
        // Here and for "vo" and "vt" the suffix alone decides, whether or not the file is a
        // testbench.
        if (suffix == QLatin1String("vh"))
            return QStringLiteral("VERILOG_INCLUDE_FILE");
        if (suffix == QLatin1String("vo"))
            return QStringLiteral("VERILOG_OUTPUT_FILE");
        if (suffix == QLatin1String("vt"))
            return QStringLiteral("VERILOG_TEST_BENCH_FILE");
        // A Verilog file with another suffix ends here and is not looked up in the table below.
        return QString();
    case FirmwareDesignManager::SourceTypeNGC: return QString();
    default: break;
    }
    static const QList<QPair<QString, QString>> kinds{
        {QStringLiteral("sdc"), QStringLiteral("SDC_FILE")},   {QStringLiteral("qip"), QStringLiteral("QIP_FILE")},
        {QStringLiteral("mif"), QStringLiteral("MIF_FILE")},   {QStringLiteral("hex"), QStringLiteral("HEX_FILE")},
        {QStringLiteral("bdf"), QStringLiteral("BDF_FILE")},   {QStringLiteral("qsys"), QStringLiteral("QSYS_FILE")},
        {QStringLiteral("tdf"), QStringLiteral("AHDL_FILE")},  {QStringLiteral("vqm"), QStringLiteral("VQM_FILE")},
        {QStringLiteral("qxp"), QStringLiteral("QXP_FILE")},   {QStringLiteral("ip"), QStringLiteral("IP_FILE")},
        {QStringLiteral("stp"), QStringLiteral("SIGNALTAP_FILE")}};
    // The table goes by the last suffix alone, so "pins.old.sdc" is found as "sdc".
    const QString last = QFileInfo(name).suffix().toLower();
    for (const auto& kind : kinds) {
        if (kind.first == last)
            return kind.second;
    }
    return QString();
}

} // namespace Plugins
