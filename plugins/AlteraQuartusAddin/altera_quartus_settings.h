#pragma once

#include "alteraquartusaddin_global.h"

#include <FirmwareBase/tclscript.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace TervalonCore {
class DesignFile;
}

namespace Plugins {

// One assignment command of a Quartus settings file or project script, its
// words taken apart.
struct ALTERAQUARTUSADDIN_EXPORT QuartusAssignment
{
    enum Command { Global, Location, Instance, Parameter };
    // The commands of the assignments other than global ones, which the
    // design keeps one assignment a line under the command's name.
    static const QList<Command>& keptCommands();
    static QString commandName(Command command);
    // How many assignments of the command there are, in words: "2 location
    // assignments (pins)".
    static QString countText(Command command, int count);

    Command command = Global;
    // A global assignment: its -name, its value (the words that are no
    // option, joined by blanks) and its option words in order
    // ("-section_id", "Top", "-rise").
    QString name;
    QString value;
    QStringList options;
    // The file of a file assignment whose -library the script computes keeps
    // the library it has (none, or one an earlier assignment gave it).
    bool keepsOwnLibrary = false;
    // A location, instance or parameter assignment: every word after the
    // command.
    QStringList words;

    // The argument of an option of a global assignment; empty when it has none.
    QString option(const QString& option_name) const;
    // The value and the options as one text, as the design shows the setting:
    // "SOURCE -section_id Top".
    QString valueText() const;
};

} // namespace Plugins

// Assignments move as their bytes while a settings file's list of them grows.
Q_DECLARE_TYPEINFO(Plugins::QuartusAssignment, Q_RELOCATABLE_TYPE);

namespace Plugins {

// What a Quartus settings file (.qsf) or project script says, command by
// command as Tcl runs them (FirmwareBase::readTclScript): the global,
// location and instance assignments in their order, with the settings files
// it sources read in their place (relative to the project folder, each once,
// with the bounds of any received file), and the name of the project a
// script creates. Other commands are passed over. Nothing is run: an
// assignment whose name, value or option the script computes (a variable, a
// command's result) is left out and named in notes(), and so is a project
// name the script computes, a body that never runs, and a folder the script
// changes to.
class ALTERAQUARTUSADDIN_EXPORT QuartusSettings
{
public:
    QuartusSettings() = default;
    QuartusSettings(const QuartusSettings&) = default;
    QuartusSettings(QuartusSettings&&) = default;
    QuartusSettings& operator=(const QuartusSettings&) = default;
    QuartusSettings& operator=(QuartusSettings&&) = default;
    // A million assignments are let go of a slice at a time.
    ~QuartusSettings();

    // Reads path and what it sources. False with the reason when path itself
    // cannot be read, and when the reading was given up for the program's end
    // (FirmwareBase::importToBeGivenUp()) or stopped by the user from the
    // long-operation window, where the work around it may stop: what it holds
    // then is only part of what the files say. A sourced file that cannot be
    // read is named in notes().
    bool read(const QString& path, const QString& project_folder, QString* error = nullptr);
    // The last read() was stopped by the user, not given up for the end.
    bool stoppedByUser() const { return m_stopped && m_stoppedByUser; }

    const QList<QuartusAssignment>& assignments() const { return m_assignments; }
    int globalAssignmentCount() const;
    // The "set_global_assignment" commands that ran, taken or not (one the
    // script computes, one of a file no design can hold).
    int globalAssignmentCommands() const { return m_globalCommands; }
    // The first few commands the files read name, each once.
    const QStringList& commandNames() const { return m_commandNames; }
    // What was not read, in words for the user: sourced files that cannot be
    // read, sources of a file already read.
    const QStringList& notes() const { return m_notes; }
    // The files of the file assignments whose value the script computes
    // ("[file join $::quartus(qip_path) top.vhd]"), as written: left out of
    // assignments(), named in notes().
    const QStringList& computedFiles() const { return m_computedFiles; }
    // The project that a script's project_new or project_open names; empty
    // when it names none or the script computes its name.
    const QString& projectName() const { return m_projectName; }
    // The revision that project command names (-revision); empty when it
    // names none or the script computes it.
    const QString& revisionName() const { return m_revisionName; }

    // What the header of this program's own script export holds.
    static QLatin1String ownScriptHeader();

    // The texts of the words of one line as Tcl reads them
    // (FirmwareBase::tclWords): quoted and bare words with their backslash
    // sequences undone, braced ones as written.
    static QStringList words(const QString& line);
    // A word as it stands in a list: bare when it can be, else braced or quoted.
    static QString listElement(const QString& word);
    // The value and options of a setting's text (valueText) taken apart again.
    static QString splitValueText(const QString& text, QStringList* options);
    // Whether a global assignment's name names a file of the project.
    static bool isFileAssignment(const QString& name);
    // Whether a setting is one a project's script writes from the design
    // itself (its top level, family, device, the names of its settings): its
    // value is a name, never a file, whatever it ends with.
    static bool isProjectSetting(const QString& name);
    // How a setting's value stands to places on disk, by the setting's name.
    enum class PathKind {
        // A switch, a number, a name: no place on disk.
        NoPath,
        // Files or folders the project reads (a folder list, a script, a
        // file a tool reads): they follow the project when it is written
        // elsewhere.
        Read,
        // The folder the project writes its results to: relative to
        // wherever the project is, never into the folder it was read from.
        Written,
        // A setting this program does not know, whose name says that it
        // names a file or folder.
        Unknown
    };
    static PathKind pathKind(const QString& name);
    // The kind of one of a setting's values: its name's, or Read where the
    // name tells nothing and the value names a source file, which the design
    // takes as a file of the project, read there as its sources are.
    static PathKind pathKind(const QString& name, const QString& value);
    // Whether a setting's value names a relative path: an entry of its
    // ';'-separated list (after a tool prefix) that is relative and not named
    // through a variable; of a setting not known as a path setting, one that
    // also holds a folder separator or a file suffix (a switch such as ON
    // holds none).
    static bool holdsRelativePath(const QString& value, bool path_setting);
    // Whether an assignment's option is followed by an argument (-comment
    // TEXT), as against a flag (-rise).
    static bool optionTakesArgument(const QString& option);
    // Why a file's kept options (quartusFileOptionsProperty) cannot follow
    // the assignment that names the file: one of them starts another
    // assignment (-name), which would make the file's line a different
    // assignment. Empty when they can.
    static QString fileOptionsRefusal(const QString& options);
    // A path setting's value written for a project in output_folder: each
    // relative entry of its ';'-separated list resolved against base_folder
    // (a "quartus_sh:" tool prefix stays in front), then relative to
    // output_folder when relative is set, else absolute. Absolute entries
    // and entries named through a variable stay as they are.
    static QString rebasedPathValue(const QString& value, const QString& base_folder, const QString& output_folder,
                                    bool relative);

    // The settings file of a project: the one its current revision (the last
    // PROJECT_REVISION of the .qpf) names, beside it; the project's base name
    // when the file names none. note says why the base name was taken, and
    // which lines of the project were not read.
    static QString settingsFileForProject(const QString& project_path, QString* note = nullptr);
    // The current revision a project file names; empty when none. note names
    // the lines not read, for a length no project file's line has.
    static QString projectRevision(const QString& project_path, QString* note = nullptr);
    // Every revision a project file lists (PROJECT_REVISION), in its order,
    // each once where it was listed last: the current revision is the last.
    static QStringList projectRevisions(const QString& project_path, QString* note = nullptr);
    // Revisions in words: "the revision "a"", "the revisions "a", "b"".
    static QString revisionsText(const QStringList& revisions);

private:
    void readFile(const QString& path, const QString& project_folder, int depth, const QString& sourced_by);
    void readText(const QByteArray& bytes, const QString& path, const QString& project_folder, int depth);
    // shown_path: the file's path as the notes name it.
    void readCommand(const FirmwareBase::TclCommand& command, const QString& shown_path,
                     const QString& project_folder, int depth);
    void readGlobalAssignment(const QList<FirmwareBase::TclWord>& words, const QString& path, qsizetype line_number);
    // Keeps the name of a command the file holds, for commandNames().
    void nameCommand(const FirmwareBase::TclCommand& command);
    // Names a word the script computes: what it would have been, the word,
    // and what becomes of the line without it.
    void noteComputed(qsizetype line_number, const QString& path, const QString& what, const QString& word,
                      const QString& consequence = QString());

    QList<QuartusAssignment> m_assignments;
    QStringList m_notes;
    QStringList m_computedFiles;
    QString m_projectName;
    QString m_revisionName;
    QStringList m_commandNames;
    int m_globalCommands = 0;
    QSet<QString> m_read;
    qint64 m_bytesLeft = 0;
    bool m_stopped = false;
    bool m_stoppedByUser = false;
};

// The assignment a Quartus project gives a file of a design: the one an
// import found for it, else the one its type and suffix call for; empty for a
// file Quartus takes no assignment for.
ALTERAQUARTUSADDIN_EXPORT QString quartusFileAssignment(const TervalonCore::DesignFile* file);
// The assignment by the file's type and suffix alone.
ALTERAQUARTUSADDIN_EXPORT QString quartusFileAssignmentByType(const TervalonCore::DesignFile* file);
// The file's shared property that keeps the assignment an import found for it
// where its type and suffix would call for another one (a VHDL test bench
// that is not named as one, a SOURCE_FILE), or the setting that alone names
// it (EDA_TEST_BENCH_FILE).
ALTERAQUARTUSADDIN_EXPORT QString quartusAssignmentProperty();
// The file's shared property that keeps the options of the assignment that
// named it (-hdl_version VHDL_2008, -comment TEXT) as a Tcl list.
ALTERAQUARTUSADDIN_EXPORT QString quartusFileOptionsProperty();
// The design property that names the Quartus revision whose settings the
// design holds (PROJECT_REVISION of the project, -revision of the script).
ALTERAQUARTUSADDIN_EXPORT QString quartusRevisionProperty();
// A setting's shared property that keeps the folder its relative paths were
// relative to when it was read.
ALTERAQUARTUSADDIN_EXPORT QString quartusSettingFolderProperty();

} // namespace Plugins
