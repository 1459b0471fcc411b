#include "xilinxtoolscriptwriter.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::Interfaces::IDesign;
using XilinxScriptText::tclWord;

XilinxToolScriptWriter::XilinxToolScriptWriter(Tool tool, const XilinxExportContext* context)
    : m_tool(tool)
    , m_context(context ? context : &m_default)
{
}

QString XilinxToolScriptWriter::taskName(Tool tool)
{
    return tool == PlanAhead ? QStringLiteral("Parsing Design To .prj File")
                             : QStringLiteral("Parsing Design To Vivado Tcl Script");
}

QString XilinxToolScriptWriter::toolName(Tool tool)
{
    return tool == PlanAhead ? QStringLiteral("PlanAhead") : QStringLiteral("Vivado");
}

QString XilinxToolScriptWriter::scriptText(const QString& output_path, IDesign* design, TervalonCore::DesignItems items,
                                           ParserOptions options,
                                           const FirmwareBase::ExportFileSelection* chosen) const
{
    QString text = XilinxScriptText::summaryBlock(toolName(m_tool), output_path, design);
    text.chop(1); // no line feed after the last line
    if (!items.testFlag(TervalonCore::ItemFiles))
        return text;

    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const bool relative = options.testFlag(XilinxExportContext::Parser::RelativeToOutput);
    const bool custom = m_context->useCustomRepositoryPath();
    const QString custom_path = m_context->customRepositoryPath();
    const QDir base(QFileInfo(output_path).absolutePath());
    const auto pathOf = [&](const TervalonCore::DesignFile* file, bool allow_custom) {
        QString path;
        if (relative)
            path = base.relativeFilePath(file->actualFilePath());
        else if (allow_custom && custom && !file->relativeToPath().isEmpty())
            path = custom_path + QLatin1Char('/') + file->filePath();
        else
            path = file->actualFilePath();
        return tclWord(Core::FileUtils::toNativeSeparators(path));
    };

    text += XilinxScriptText::sectionHeading(QStringLiteral("Design Files"));
    text += QStringLiteral("\nset srcset [get_property srcset [current_run -impl]]");
    QList<TervalonCore::DesignFile*> constraints;
    const FirmwareBase::ExportFileSelection selection = chosen ? *chosen : selectFiles(design, output_path);
    Core::LongOperation writing(QStringLiteral("Writing the files of design ") + design->designName());
    for (TervalonCore::DesignFile* file : selection.written()) {
        writing.step();
        const FirmwareDesignManager::FirmwareSourceType type = firmware->fileFirmwareSourceType(file);
        // Vivado reads XDC constraints; UCF files are PlanAhead's.
        if (type == FirmwareDesignManager::SourceTypeNone) {
            constraints.append(file);
            continue;
        }
        // Testbenches join the simulation sources, out of synthesis.
        const QString fileset = XilinxManager::isSimulationOnlyFile(file) ? QStringLiteral("-fileset sim_1 ")
                                                                          : QString();
        text += QStringLiteral("\nset hdlfile [add_files ") + fileset + QStringLiteral("[list ") + pathOf(file, true)
            + QStringLiteral("]]");
        if (type == FirmwareDesignManager::SourceTypeVHDL || type == FirmwareDesignManager::SourceTypeVerilog) {
            text += type == FirmwareDesignManager::SourceTypeVHDL ? QStringLiteral("\nset_property file_type VHDL $hdlfile")
                                                                   : QStringLiteral("\nset_property file_type Verilog $hdlfile");
            text += QStringLiteral("\nset_property library ") + tclWord(XilinxExportFiles::library(file))
                + QStringLiteral(" $hdlfile");
        }
    }

    text += XilinxScriptText::sectionHeading(QStringLiteral("Constraint Files"));
    bool first = true;
    for (TervalonCore::DesignFile* file : constraints) {
        const QString path = pathOf(file, false);
        text += QStringLiteral("\nadd_files [list ") + path
            + QStringLiteral("] -fileset [get_property constrset [current_run]]");
        if (first)
            text += QStringLiteral("\nset_property target_constrs_file ") + path
                + QStringLiteral(" [current_fileset -constrset]");
        first = false;
    }
    return text;
}

FirmwareBase::ExportFileSelection XilinxToolScriptWriter::selectFiles(IDesign* design, const QString& output_path) const
{
    return XilinxExportFiles::selectFiles(design, m_context->architectureMatchString(),
                                          m_tool == Vivado ? XilinxExportFiles::OutputKinds::vivado()
                                                           : XilinxExportFiles::OutputKinds::planAhead(),
                                          output_path);
}

bool XilinxToolScriptWriter::write(const QString& output_path, IDesign* design, TervalonCore::DesignItems items,
                                   XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                                   ITask* parent_task, const FirmwareBase::ExportFileSelection* chosen) const
{
    Q_UNUSED(property_types)
    if (output_path.isEmpty() || !design)
        return false;
    Core::LongOperation exporting(XilinxExportFiles::exportingText(design, output_path));
    XilinxWriterTask task(m_context, taskName(m_tool));
    task.start(3, taskName(m_tool) + QStringLiteral(": ") + QFileInfo(output_path).fileName(), parent_task, options);
    XilinxBusyDesign busy(design);
    XilinxReplacedFiles replaced(m_context, task.task());
    // The script writes the files it reports, chosen once.
    std::optional<FirmwareBase::ExportFileSelection> own;
    if (!chosen && items.testFlag(TervalonCore::ItemFiles))
        chosen = &own.emplace(selectFiles(design, output_path));
    const QString text = scriptText(output_path, design, items, options, chosen);
    task.subTask(QStringLiteral("Successfully added summary to output script."));
    task.subTask(QStringLiteral("Successfully added contents section to output script."));
    if (!options.testFlag(XilinxExportContext::Parser::NestedOperation)) {
        const QString output = toolName(m_tool) + QStringLiteral(" Tcl script");
        if (items.testFlag(TervalonCore::ItemFiles))
            XilinxExportFiles::reportLeftOut(*chosen, output, &task, m_context);
        // The project export that sources it sets the part and top level.
        XilinxExportFiles::reportSettingsLeftOut(
            design, {XilinxManager::PropertiesNone, false, false, QStringLiteral("the script adds files only")},
            output, &task, m_context);
    }
    QString reason;
    if (!XilinxExportFiles::replaceFile(output_path, text, &task, &replaced, &reason)) {
        replaced.restore();
        task.fail(QStringLiteral("Failed to open output script for writing at: ") + output_path + reason,
                  Logging::Logger::Info);
        return false;
    }
    addOutputToDesign(design, output_path, QFileInfo(output_path).path(), options, true,
                      QStringLiteral("output tcl script"), QStringLiteral("output tcl script's folder"), &task);
    task.complete(ITask::TaskResultDependantOnLog,
                  QStringLiteral("Successfully parsed design to output .tcl script at: ") + output_path,
                  Logging::Logger::Info);
    return true;
}

} // namespace Plugins
