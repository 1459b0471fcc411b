#pragma once

#include "xilinxaddin_global.h"
#include "xilinxexportcontext.h"
#include "xilinxmanager.h"

#include <interfaces/designitems.h>

namespace Plugins {

// Writes a design as the Tcl script that fills an open ISE project: its HDL
// and constraint files ("xfile add", "lib_vhdl new") and its implementation
// options ("project set"), after a comment header that names the design.
// The two sections are also what the ISE project writer feeds to xtclsh.
class XILINXADDIN_EXPORT XilinxIseScriptWriter
{
public:
    using ParserOptions = XilinxExportContext::ParserOptions;

    explicit XilinxIseScriptWriter(const XilinxExportContext* context = nullptr);

    static QString scriptTaskName() { return QStringLiteral("Parsing Design To ISE Tcl Script"); }
    static QString filesTaskName() { return QStringLiteral("Parsing Files To ISE Tcl Script"); }
    static QString propertiesTaskName() { return QStringLiteral("Parsing Properties To ISE Tcl Script"); }

    // The script file; false (old file kept) when it cannot be written.
    bool writeScript(const QString& output_path, TervalonCore::Interfaces::IDesign* design,
                     TervalonCore::DesignItems items, XilinxManager::XilinxPropertyTypes property_types,
                     ParserOptions options, Core::Interfaces::ITask* parent_task = nullptr) const;
    // The design-files section; output_path is only the base of relative paths.
    // The files are chosen (XilinxExportFiles::selectFiles) unless the
    // caller has chosen them already.
    QString designFilesSection(TervalonCore::Interfaces::IDesign* design, const QString& output_path,
                               ParserOptions options, Core::Interfaces::ITask* parent_task = nullptr,
                               const FirmwareBase::ExportFileSelection* chosen = nullptr) const;
    // The implementation-options section.
    QString propertiesSection(TervalonCore::Interfaces::IDesign* design,
                              XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                              Core::Interfaces::ITask* parent_task = nullptr) const;

private:
    const XilinxExportContext* m_context;
    XilinxExportContext m_default;
};

} // namespace Plugins
