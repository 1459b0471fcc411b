#include "xilinxtoolprojectwriter.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/toolrunreport.h>

#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/task.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;
using XilinxScriptText::tclWord;

XilinxToolProjectWriter::XilinxToolProjectWriter(Tool tool, const XilinxExportContext* context)
    : m_tool(tool)
    , m_context(context ? context : &m_default)
{
}

QString XilinxToolProjectWriter::taskName(Tool tool)
{
    return tool == XilinxToolScriptWriter::PlanAhead ? QStringLiteral("Parsing Design To PlanAhead Project")
                                                     : QStringLiteral("Parsing Design To Vivado Project");
}

QString XilinxToolProjectWriter::creationScriptName(Tool tool)
{
    return tool == XilinxToolScriptWriter::PlanAhead ? QStringLiteral("create_planahead_project.tcl")
                                                     : QStringLiteral("create_vivado_project.tcl");
}

QString XilinxToolProjectWriter::additionScriptName(Tool tool)
{
    return tool == XilinxToolScriptWriter::PlanAhead ? QStringLiteral("add_planahead_files.tcl")
                                                     : QStringLiteral("add_vivado_files.tcl");
}

QString XilinxToolProjectWriter::creationScript(const QString& output_path, IDesign* design,
                                                const QString& addition_path,
                                                XilinxManager::XilinxPropertyTypes property_types,
                                                bool* top_level_supported)
{
    XilinxManager* xilinx = XilinxManager::instance();
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QFileInfo output(output_path);
    QString text = QStringLiteral("create_project -name ") + tclWord(output.baseName()) + QStringLiteral(" -dir ")
        + tclWord(QDir::fromNativeSeparators(output.path()));
    if (property_types.testFlag(XilinxManager::PropertiesDevice)) {
        const QString part = xilinx->formatPartName(XilinxManager::DevicePackage_Speed, QString(),
                                                    xilinx->getXilinxDevice(design, QString()),
                                                    xilinx->getXilinxPackage(design, QString()),
                                                    xilinx->getXilinxSpeed(design, QString()));
        if (!part.isEmpty())
            text += QStringLiteral(" -part ") + tclWord(part);
    }
    text += QStringLiteral("\nsource ") + tclWord(Core::FileUtils::toNativeSeparators(addition_path)) + QLatin1Char('\n');
    if (property_types.testFlag(XilinxManager::PropertiesProject))
        text += QStringLiteral("set_property top ") + tclWord(firmware->topLevelInstanceName(design))
            + QStringLiteral(" [get_property srcset [current_run]]\n");
    const FirmwareDesignManager::DesignTopLevelType type = firmware->findDesignTopLevelType(design);
    bool supported = true;
    if (type == FirmwareDesignManager::TopLevelHdl)
        text += QStringLiteral("set_property design_mode RTL [get_property srcset [current_run -impl]]\n");
    else if (type == FirmwareDesignManager::TopLevelNgc || type == FirmwareDesignManager::TopLevelEdif)
        text += QStringLiteral("set_property design_mode GateLvl [get_property srcset [current_run -impl]]\n");
    else
        supported = false;
    text += QStringLiteral("exit\n");
    if (top_level_supported)
        *top_level_supported = supported;
    return text;
}

bool XilinxToolProjectWriter::write(const QString& output_path, IDesign* design, const QString& program,
                                    TervalonCore::DesignItems items, XilinxManager::XilinxPropertyTypes property_types,
                                    ParserOptions options, ITask* parent_task) const
{
    if (output_path.isEmpty() || !design)
        return false;
    const QString tool = XilinxToolScriptWriter::toolName(m_tool);
    XilinxWriterTask task(m_context, taskName(m_tool));
    task.start(3, taskName(m_tool) + QStringLiteral(": ") + QFileInfo(output_path).fileName(), parent_task, options);
    XilinxBusyDesign busy(design);

    const QString folder = QFileInfo(output_path).path();
    // Taken before the export writes there: a failed run names what it left.
    FirmwareBase::ToolRunReport report(folder);
    const QString sep = QDir::separator();
    const QString creation = Core::FileUtils::toNativeSeparators(folder + sep + creationScriptName(m_tool));
    const QString addition = Core::FileUtils::toNativeSeparators(folder + sep + additionScriptName(m_tool));
    // What the export writes over is kept, and put back when it fails.
    XilinxReplacedFiles replaced(m_context, task.task());
    const auto fail = [&](const QString& message) {
        replaced.restore();
        task.fail(message);
        return false;
    };
    // Until the tool runs: its run is a task whose Stop the window would keep
    // from the user.
    std::optional<Core::LongOperation> preparing(std::in_place, XilinxExportFiles::exportingText(design, output_path));
    const XilinxToolScriptWriter files(m_tool, m_context);
    // The addition script adds the files reported here, chosen once.
    std::optional<FirmwareBase::ExportFileSelection> selection;
    if (items.testFlag(TervalonCore::ItemFiles)) {
        selection.emplace(files.selectFiles(design, output_path));
        if (!options.testFlag(XilinxExportContext::Parser::NestedOperation))
            XilinxExportFiles::reportLeftOut(*selection, tool + QStringLiteral(" project"), &task, m_context);
    }
    if (!options.testFlag(XilinxExportContext::Parser::NestedOperation))
        XilinxExportFiles::reportSettingsLeftOut(
            design, {property_types, property_types.testFlag(XilinxManager::PropertiesProject), false, QString()},
            tool + QStringLiteral(" project"), &task, m_context);
    if (!files.write(addition, design, items, property_types, XilinxExportContext::nestedOptions(options),
                     parent_task, selection ? &*selection : nullptr))
        return fail(QStringLiteral("Could not create project addition script at: ") + addition);
    task.subTask(QStringLiteral("Successfully created project addition script at: ") + addition);
    bool supported = true;
    const QString text = creationScript(output_path, design, addition, property_types, &supported);
    if (!supported)
        task.log(QStringLiteral("Unsupported top level type found for %1 project. Top level will not be set in the "
                                "generated project.")
                     .arg(tool),
                 Logging::Logger::Warning);
    QDir().mkpath(folder);
    QString reason;
    if (!XilinxExportFiles::replaceFile(creation, text, &task, &replaced, &reason))
        return fail(QStringLiteral("Could not open project creation script for writing at: ") + creation + reason);
    task.subTask(QStringLiteral("Successfully created project creation script."));
    // The tool writes the project file over: a former one is kept. The tool
    // names the file after the project: "a.b.xpr" gives "a.xpr".
    const QFileInfo output(output_path);
    const QString project_file = Core::FileUtils::toNativeSeparators(folder + sep + output.baseName()
                                                                     + QLatin1Char('.') + output.suffix());
    for (const QString& path : {project_file, output_path}) {
        if (!replaced.keep(path, &reason))
            return fail(QStringLiteral("Failed to keep a copy of the former project file at: ") + path
                        + QStringLiteral(". Reason: ") + reason);
    }

    preparing.reset();
    TervalonCore::TervalonProcess process(m_tool == XilinxToolScriptWriter::PlanAhead
                                              ? QObject::tr("Creating PlanAhead Project")
                                              : QObject::tr("Creating ") + QStringLiteral("Xilinx Vivado Project"),
                                          true, true, nullptr);
    if (m_tool == XilinxToolScriptWriter::Vivado && task.task()) {
        if (auto* own = qobject_cast<Core::Task*>(task.task()->objectBase()))
            QObject::connect(own, &Core::Task::taskStopped, &process, &Core::CorvexaProcess::stopProcess);
    }
    if (task.task()) {
        process.setTaskType(ITask::TaskLocal);
        process.setParentTask(task.task());
        task.taskLog(QStringLiteral("Launching %1 with project creation script at: ").arg(tool) + creation);
    }
    process.process()->setWorkingDirectory(folder);
    process.setEndsWithThisProgram(true);
    process.setCanStop(true);
    // The tool's last error line says why it made no project.
    report.watch(&process);
    if (!process.startProcess(program, {QStringLiteral("-mode"), QStringLiteral("tcl"), QStringLiteral("-source"), creation},
                              QIODevice::ReadWrite, 30000)) {
        process.removeParentTask();
        // Both scripts are written before the launch: say why the tool did
        // not start and that they stay, once the user's former files are back.
        const QStringList restored = replaced.restoreExport();
        task.fail((m_tool == XilinxToolScriptWriter::PlanAhead
                       ? QStringLiteral("Failed to launch PlanAhead in the specified ISE environment: ")
                       : QStringLiteral("Failed to launch Vivado in the specified Vivado environment: "))
                  + program + QStringLiteral(". ")
                  + report.notStarted(program, process.process()->errorString(),
                                      {creationScriptName(m_tool), additionScriptName(m_tool)}, restored));
        return false;
    }
    process.waitForDone(-1, QEventLoop::AllEvents);
    process.removeParentTask();
    report.takeEnd(&process);
    // A tool that ends well without the project has not made it either.
    const bool made = QFileInfo::exists(project_file);
    if (process.result() == ITask::TaskFailed || process.state() == ITask::TaskStopped || !made) {
        // The user's former files are back first (also what the dispatcher
        // kept): what is left then is the run's own.
        const QStringList restored = replaced.restoreExport();
        QString message = QStringLiteral("Failed to create new %1 project at: %2.").arg(tool, output_path);
        if (!made)
            message += QStringLiteral(" The project file was not created: %1.").arg(project_file);
        message += QLatin1Char(' ')
            + report.details(tool, program, {creationScriptName(m_tool), additionScriptName(m_tool)}, restored);
        task.fail(message);
        return false;
    }
    task.subTask(QStringLiteral("Successfully created new %1 project at: ").arg(tool) + output_path);
    addOutputToDesign(design, project_file, folder, options, true, QStringLiteral("output %1 project").arg(tool),
                      QStringLiteral("output %1 project folder").arg(tool), &task);
    task.complete(ITask::TaskResultDependantOnLog,
                  QStringLiteral("Successfully parsed design to output %1 project at: ").arg(tool) + output_path,
                  Logger::Info);
    return true;
}

} // namespace Plugins
