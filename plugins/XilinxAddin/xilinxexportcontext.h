#pragma once

#include "xilinxaddin_global.h"
#include "xilinxmanager.h"

#include <FirmwareBase/exportfileselection.h>
#include <FirmwareBase/tclword.h>

#include <interfaces/idesignparser.h>

#include <logging/logger.h>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace Core {
namespace Interfaces {
class ITask;
class ITaskContainer;
} // namespace Interfaces
} // namespace Core

namespace FirmwareBase {
class ExportLock;
}

namespace TervalonCore {
class DesignFile;
class TervalonProcess;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

class XilinxReplacedFiles;

// The user's choices for one export, as the export options dialog offers
// them to the writers.
class XILINXADDIN_EXPORT XilinxExportChoices
{
public:
    virtual ~XilinxExportChoices();
    virtual XilinxManager::XilinxPropertyTypes propertyTypeFlags() const = 0;
    virtual QString architectureMatchString() const = 0;
    virtual bool useCustomRepositoryPath() const = 0;
    virtual QString customRepositoryPath() const = 0;
    virtual QString getIseEnvironmentName() const = 0;
    virtual QString getVivadoEnvironmentName() const = 0;
};

// What the Xilinx writers read besides their arguments: the tasks of the
// parser that runs them (each used only while the parser reports it active)
// and the export options dialog of the parser's last export action, for as
// long as it lives. A default context has neither: the writers then run
// without tasks and with the fixed defaults.
class XILINXADDIN_EXPORT XilinxExportContext
{
public:
    using Parser = TervalonCore::Interfaces::IDesignParser;
    using ParserOptions = Parser::DesignParserOption;

    explicit XilinxExportContext(Core::Interfaces::ITaskContainer* tasks = nullptr);

    void setTaskContainer(Core::Interfaces::ITaskContainer* tasks) { m_tasks = tasks; }
    Core::Interfaces::ITaskContainer* taskContainer() const { return m_tasks; }
    // The parser's task of that name when the container reports it active.
    Core::Interfaces::ITask* activeTask(const QString& name) const;

    // The dialog (a QObject that offers XilinxExportChoices) is watched:
    // once it is destroyed the writers fall back to the defaults.
    void setOptionsDialog(QObject* dialog);
    const XilinxExportChoices* choices() const;

    // The dialog's choices, or the defaults without a dialog.
    XilinxManager::XilinxPropertyTypes propertyTypes(XilinxManager::XilinxPropertyTypes fallback) const;
    QString architectureMatchString() const;
    bool useCustomRepositoryPath() const;
    QString customRepositoryPath() const;

    // Options handed to a nested writer: no adding to the design, nested.
    static ParserOptions nestedOptions(ParserOptions options);

    // Where the writers' notes go (files of the design left out, copies kept
    // of files written over), for the answer of the export; by default
    // nowhere, the log has them all the same.
    void setNotes(QStringList* notes) { m_notes = notes; }
    void note(const QString& text) const;
    // Takes back a note that no longer holds.
    void withdrawNote(const QString& text) const;
    // Where the writers' failures go besides their tasks, so that the caller
    // of the export can tell the user why it failed; by default nowhere.
    void setErrors(QStringList* errors) { m_errors = errors; }
    void error(const QString& text) const;

    // The record of the files the export in progress writes over, which the
    // writers nested in it join (so that a failure of the whole export puts
    // back what any of them replaced); none by default.
    void setReplacedFiles(XilinxReplacedFiles* files) const { m_replaced = files; }
    XilinxReplacedFiles* replacedFiles() const { return m_replaced; }

private:
    Core::Interfaces::ITaskContainer* m_tasks = nullptr;
    QPointer<QObject> m_dialog;
    const XilinxExportChoices* m_choices = nullptr;
    QStringList* m_notes = nullptr;
    QStringList* m_errors = nullptr;
    mutable XilinxReplacedFiles* m_replaced = nullptr;
};

// What an export writes over, kept: before a file is replaced (by a writer
// or by the tool it starts), its former content is copied to a free name
// beside it ("x.bak", "x.bak2", ...) and the log and the answer say where;
// only an unchanged file of this program's own (a generated script whose
// checksum line still matches its content) is replaced without a copy, so a
// script the user wrote or changed since counts as theirs. A failed export
// puts every kept file back at its place.
class XILINXADDIN_EXPORT XilinxReplacedFiles
{
public:
    // Joins the record of the context's export in progress when there is
    // one, else becomes it for the writers nested in this one. task (may be
    // null) gets the messages; without it they go to the general log.
    XilinxReplacedFiles(const XilinxExportContext* context, Core::Interfaces::ITask* task);
    ~XilinxReplacedFiles();
    XilinxReplacedFiles(const XilinxReplacedFiles&) = delete;
    XilinxReplacedFiles& operator=(const XilinxReplacedFiles&) = delete;

    // Before path is written over. False, with the reason, when a copy was
    // needed and could not be made: nothing may then be written at path.
    bool keep(const QString& path, QString* error);
    // A file of this program's own that the export replaces (an earlier
    // export's script, unchanged since) leaves its path for a copy beside
    // it: a failed export puts it back as it does the files kept, a
    // successful one drops the copy without a word. False, with the reason,
    // when it cannot be moved: nothing may then be done at path.
    bool setAside(const QString& path, QString* error);
    // The tool's own work of the project the export replaces (its run and
    // cache folders, its logs, what it keeps beside the project file) leaves
    // its path for a free name beside it ("top.runs.bak"), moved as it is,
    // never copied: a failed export puts it back whole, a successful one
    // removes it and names it (removeReplacedWork). False, with the reason,
    // when it cannot be moved: nothing may then be done at path.
    bool setAsideWork(const QString& path, QString* error);
    // After a successful export: the work set aside goes with the project it
    // belonged to, each entry through the guarded removal confined to its
    // folder; the answer names what went (and what could not go, and where
    // it stays).
    void removeReplacedWork();
    // After a failed export: the kept files back where they were. A record
    // that joined another leaves that to the outer one.
    void restore();
    // The same for the whole export, also from a record that joined another:
    // for a writer whose failure ends the export and that names what its run
    // left only once the user's files are back. Answers the paths put back.
    QStringList restoreExport();
    // After a successful export: a copy holding the same bytes as the new
    // file is no former content. One this export made is removed, and
    // neither is named in the answer.
    void dropSameCopies();
    // Each file kept is also recorded beside the export's lock until it is
    // back, so that an export that is killed has it put back by the next.
    void recordIn(FirmwareBase::ExportLock* lock) { m_lock = lock; }

private:
    bool keepCopy(const QString& path, QString* error, Core::Interfaces::ITask* task);
    QStringList restoreKept();

    const XilinxExportContext* m_context;
    Core::Interfaces::ITask* m_task;
    XilinxReplacedFiles* m_outer = nullptr;
    FirmwareBase::ExportLock* m_lock = nullptr;
    QList<QPair<QString, QString>> m_kept;
    // The copies of m_kept this export made (not one that was there before).
    QStringList m_made;
    // The paths of m_kept set aside as this program's own (setAside).
    QStringList m_own;
    // Links at the paths written over, each with what it pointed to.
    QList<QPair<QString, QString>> m_links;
    // The tool's work set aside (setAsideWork), each with the name it waits at.
    QList<QPair<QString, QString>> m_work;
};

// Text helpers shared by every generated script.
namespace XilinxScriptText {

// One Tcl word that reads back as the text: the vendor writers' shared
// quoting routine.
using FirmwareBase::tclWord;
// A value for a comment line: line breaks become blanks, so that a value
// never ends the comment.
XILINXADDIN_EXPORT QString commentText(const QString& text);
// "None recorded" or the brief description of the design's last version step.
XILINXADDIN_EXPORT QString lastChange(TervalonCore::Interfaces::IDesign* design);
// The seven comment lines that head a script, ending with a line feed.
XILINXADDIN_EXPORT QString summaryBlock(const QString& tool, const QString& output_path,
                                        TervalonCore::Interfaces::IDesign* design);
// "# ------------------------------" around a heading, each line after a line feed.
XILINXADDIN_EXPORT QString sectionHeading(const QString& title);

} // namespace XilinxScriptText

class XilinxWriterTask;

// Files the writers read and write.
namespace XilinxExportFiles {

// Replaces the file at path by a generated text as one step, the text
// followed by a checksum line that tells the next export whether the file is
// still as written: a former file is first kept through replaced (see
// XilinxReplacedFiles). A failed write keeps the old file and puts ". Reason:
// " and why into reason. Logs the opening and, when a file was there, its
// replacement.
XILINXADDIN_EXPORT bool replaceFile(const QString& path, const QString& text, XilinxWriterTask* task,
                                    XilinxReplacedFiles* replaced, QString* reason);
// The VHDL library of an HDL file: its category levels joined with "::";
// "work" for a file that is not HDL by its type or has no category.
XILINXADDIN_EXPORT QString library(const TervalonCore::DesignFile* file);

// The kinds of the design's files that one output takes.
struct XILINXADDIN_EXPORT OutputKinds
{
    // The sources it writes (FirmwareDesignManager::FirmwareSourceType flags).
    int sourceTypes = 0;
    // Test benches stay out (XST synthesises).
    bool synthesisOnly = false;
    // The constraints it writes (UCF, XDC).
    XilinxManager::EnvironmentScopes constraints;
    // The tool the output is for ("ISE", "PlanAhead", "Vivado"), as the
    // reasons name it; empty for a file list of HDL sources.
    QString tool;
    // A missing constraints file is still written (a script names it);
    // otherwise it is left out and named as a missing source is.
    bool missingConstraintsWritten = true;

    // ISE Tcl scripts and projects: HDL sources and UCF constraints; a
    // project (which xtclsh makes) takes only the files that are there.
    static OutputKinds ise();
    static OutputKinds iseProject();
    // A .prj file: the HDL sources XST synthesises.
    static OutputKinds fileList();
    // PlanAhead (UCF) and Vivado (XDC): HDL sources, netlists, constraints.
    static OutputKinds planAhead();
    static OutputKinds vivado();
};

// Which of the design's active, not generated files the output at
// output_path writes and which it leaves out, and why (see
// FirmwareBase::ExportFileSelection); sources of other architectures than
// the match string's are not the export's.
XILINXADDIN_EXPORT FirmwareBase::ExportFileSelection selectFiles(TervalonCore::Interfaces::IDesign* design,
                                                                 const QString& architecture_match,
                                                                 const OutputKinds& kinds, const QString& output_path);
// What the long-operation window names while a writer exports the design to
// the output at output_path. A writer's choice of files, their writing and the
// output's write are one operation under this name (never a tool run, which
// leaves the other windows free), so that one window shows the whole export,
// its steps' own names within it, and none closes and opens again between
// them.
XILINXADDIN_EXPORT QString exportingText(const TervalonCore::Interfaces::IDesign* design, const QString& output_path);
// Each file left out as a warning in the task's log and a note of the
// context, naming the output ("ISE Tcl script", ".prj file").
XILINXADDIN_EXPORT void reportLeftOut(const FirmwareBase::ExportFileSelection& selection, const QString& output,
                                      XilinxWriterTask* task, const XilinxExportContext* context);

// What of the design's settings an output writes: the groups of its
// implementation options it writes (the part is written with the device
// group), whether it names the top level, and whether it is one for ISE,
// which could carry ISE process settings. reason says why the part and top
// level are left out when the output could never hold them (empty: the
// export's implementation options leave them out).
struct XILINXADDIN_EXPORT WrittenSettings
{
    XilinxManager::XilinxPropertyTypes types;
    bool top = false;
    bool ise = false;
    QString reason;
};

// Each setting of the design that the output leaves out, as a warning in the
// task's log and a note of the context, as the files left out are named: the
// design's part and top level that its implementation options leave out;
// for an ISE output also the design's own ISE settings of the groups left
// out, and the settings of the design's ISE build configurations, which no
// export carries.
XILINXADDIN_EXPORT void reportSettingsLeftOut(TervalonCore::Interfaces::IDesign* design,
                                              const WrittenSettings& written, const QString& output,
                                              XilinxWriterTask* task, const XilinxExportContext* context);

} // namespace XilinxExportFiles

// A writer's own task for one call: started when the parser has it active,
// then every step goes to it; without it the steps are skipped and the
// messages meant for the task's log go to the general log.
class XILINXADDIN_EXPORT XilinxWriterTask
{
public:
    XilinxWriterTask(const XilinxExportContext* context, const QString& name);
    XilinxWriterTask(const XilinxWriterTask&) = delete;
    XilinxWriterTask& operator=(const XilinxWriterTask&) = delete;

    Core::Interfaces::ITask* task() const { return m_task; }
    void start(int expected, const QString& message, Core::Interfaces::ITask* parent,
               XilinxExportContext::ParserOptions options);
    void subTask(const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info);
    // Through the framework's task logging: the general log without a task.
    void log(const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info);
    // Only to the task.
    void taskLog(const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info);
    void complete(int result, const QString& message, Logging::Logger::MessageType type, bool detach = true);
    void fail(const QString& message, Logging::Logger::MessageType type = Logging::Logger::Error);

private:
    const XilinxExportContext* m_context;
    Core::Interfaces::ITask* m_task = nullptr;
};

// Marks a design busy for as long as it lives.
class XILINXADDIN_EXPORT XilinxBusyDesign
{
public:
    explicit XilinxBusyDesign(TervalonCore::Interfaces::IDesign* design);
    ~XilinxBusyDesign();
    XilinxBusyDesign(const XilinxBusyDesign&) = delete;
    XilinxBusyDesign& operator=(const XilinxBusyDesign&) = delete;

private:
    TervalonCore::Interfaces::IDesign* m_design;
};

// Adds a written output and its folder to the design as the options
// AddInputFileToDesign and AddInputFileFolderToDesign ask, logging "Successfully added <what> to
// design." or the warning. file_what and folder_what name the output in those messages.
XILINXADDIN_EXPORT void addOutputToDesign(TervalonCore::Interfaces::IDesign* design, const QString& file_path,
                                          const QString& folder_path, XilinxExportContext::ParserOptions options,
                                          bool add_file, const QString& file_what, const QString& folder_what,
                                          XilinxWriterTask* task, bool mark_generated = false);

} // namespace Plugins
