#pragma once

#include "xilinxaddin_global.h"
#include "xilinxexportcontext.h"
#include "xilinxmanager.h"

#include <interfaces/designitems.h>

namespace FirmwareBase {
class ToolRunReport;
}

namespace Plugins {

// Writes a design as an ISE project (".xise") by having xtclsh run three
// small scripts beside the project file: "create_ise_project.tcl" makes the
// empty project, "add_files.tcl" adds the design's files and
// "add_options.tcl" its implementation options. The scripts stay for the
// user to run again.
class XILINXADDIN_EXPORT XilinxIseProjectWriter
{
public:
    using ParserOptions = XilinxExportContext::ParserOptions;

    explicit XilinxIseProjectWriter(const XilinxExportContext* context = nullptr);

    static QString projectTaskName() { return QStringLiteral("Parsing Design To ISE Project"); }
    static QString filesTaskName() { return QStringLiteral("Adding Files To ISE Project"); }
    static QString propertiesTaskName() { return QStringLiteral("Adding Properties To ISE Project"); }
    static QString createScriptName() { return QStringLiteral("create_ise_project.tcl"); }
    static QString filesScriptName() { return QStringLiteral("add_files.tcl"); }
    static QString optionsScriptName() { return QStringLiteral("add_options.tcl"); }

    // True when xtclsh created the project file and every step it was asked
    // for succeeded.
    bool writeProject(const QString& project_file, TervalonCore::Interfaces::IDesign* design, const QString& xtclsh,
                      TervalonCore::DesignItems items, XilinxManager::XilinxPropertyTypes property_types,
                      ParserOptions options, Core::Interfaces::ITask* parent_task = nullptr) const;
    // The two steps on an existing project. The files are chosen
    // (XilinxExportFiles::selectFiles) unless the caller has chosen them.
    bool addFiles(TervalonCore::Interfaces::IDesign* design, const QString& project_file, const QString& xtclsh,
                  ParserOptions options, Core::Interfaces::ITask* parent_task = nullptr,
                  const FirmwareBase::ExportFileSelection* chosen = nullptr) const;
    bool addProperties(TervalonCore::Interfaces::IDesign* design, const QString& project_file, const QString& xtclsh,
                       XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                       Core::Interfaces::ITask* parent_task = nullptr) const;

    enum RunResult { RunNotStarted, RunFailed, RunSucceeded };
    // Runs xtclsh on a script under the task, serving events until it ends.
    // The script's relative paths are relative to its own folder (the
    // project's), and xtclsh reads them against the folder it runs in: it
    // runs in the script's folder.
    // report, when given, takes the run's output lines and how it ended;
    // start_error, when given, the process's reason when xtclsh did not start.
    static RunResult runXtclsh(const QString& process_name, const QString& xtclsh, const QString& script,
                               Core::Interfaces::ITask* task, FirmwareBase::ToolRunReport* report = nullptr,
                               QString* start_error = nullptr);

private:
    bool addStep(bool files, TervalonCore::Interfaces::IDesign* design, const QString& project_file,
                 const QString& xtclsh, XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                 Core::Interfaces::ITask* parent_task, const FirmwareBase::ExportFileSelection* chosen) const;

    const XilinxExportContext* m_context;
    XilinxExportContext m_default;
};

} // namespace Plugins
