#pragma once

#include "xilinxaddin_global.h"
#include "xilinxexportcontext.h"
#include "xilinxmanager.h"
#include "xilinxtoolscriptwriter.h"

#include <interfaces/designitems.h>

namespace Plugins {

// Creates a PlanAhead or Vivado project for a design by letting the tool
// build it: a project-creation script and the file-addition script go into
// the project folder, then the tool runs in Tcl mode on the creation script
// in that folder. The export succeeds only when the tool ends well and the
// project file is there. A Vivado run ends when the writer's task is stopped.
class XILINXADDIN_EXPORT XilinxToolProjectWriter
{
public:
    using ParserOptions = XilinxExportContext::ParserOptions;
    using Tool = XilinxToolScriptWriter::Tool;

    explicit XilinxToolProjectWriter(Tool tool, const XilinxExportContext* context = nullptr);

    static QString taskName(Tool tool);
    static QString creationScriptName(Tool tool);
    static QString additionScriptName(Tool tool);

    bool write(const QString& output_path, TervalonCore::Interfaces::IDesign* design, const QString& program,
               TervalonCore::DesignItems items, XilinxManager::XilinxPropertyTypes property_types,
               ParserOptions options, Core::Interfaces::ITask* parent_task = nullptr) const;
    // The creation script's text for an addition script at addition_path.
    static QString creationScript(const QString& output_path, TervalonCore::Interfaces::IDesign* design,
                                  const QString& addition_path, XilinxManager::XilinxPropertyTypes property_types,
                                  bool* top_level_supported = nullptr);

private:
    Tool m_tool;
    const XilinxExportContext* m_context;
    XilinxExportContext m_default;
};

} // namespace Plugins
