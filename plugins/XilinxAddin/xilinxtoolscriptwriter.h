#pragma once

#include "xilinxaddin_global.h"
#include "xilinxexportcontext.h"
#include "xilinxmanager.h"

#include <interfaces/designitems.h>

namespace Plugins {

// Writes the Tcl script that PlanAhead or Vivado runs inside an open project
// to add a design's HDL and netlist sources and its constraint files (UCF for
// PlanAhead, XDC for Vivado).
class XILINXADDIN_EXPORT XilinxToolScriptWriter
{
public:
    using ParserOptions = XilinxExportContext::ParserOptions;
    enum Tool { PlanAhead, Vivado };

    explicit XilinxToolScriptWriter(Tool tool, const XilinxExportContext* context = nullptr);

    // PlanAhead reports through the task of the .prj writer: the parser has
    // none of its own for this script.
    static QString taskName(Tool tool);
    static QString toolName(Tool tool);

    // True when the script was written; false (old file kept) otherwise.
    // The files are chosen (selectFiles) unless the caller, an export this
    // script is part of, has chosen them already.
    bool write(const QString& output_path, TervalonCore::Interfaces::IDesign* design, TervalonCore::DesignItems items,
               XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
               Core::Interfaces::ITask* parent_task = nullptr,
               const FirmwareBase::ExportFileSelection* chosen = nullptr) const;
    // The script text, of the chosen files or else of those selectFiles chooses.
    QString scriptText(const QString& output_path, TervalonCore::Interfaces::IDesign* design,
                       TervalonCore::DesignItems items, ParserOptions options,
                       const FirmwareBase::ExportFileSelection* chosen = nullptr) const;
    // Which files of the design the script (or the project it fills, at
    // output_path) writes, and which it leaves out.
    FirmwareBase::ExportFileSelection selectFiles(TervalonCore::Interfaces::IDesign* design,
                                                  const QString& output_path) const;

private:
    Tool m_tool;
    const XilinxExportContext* m_context;
    XilinxExportContext m_default;
};

} // namespace Plugins
