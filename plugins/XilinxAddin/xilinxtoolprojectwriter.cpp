#include "xilinxtoolprojectwriter.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/task.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;
using XilinxScriptText::tclWord;

namespace {

// The line of a tool's output that says best why it failed: its last error
// line ("ERROR: ..."), else the last line it wrote to standard error.
class ToolErrorLine
{
public:
    void take(const QString& line, bool standard_error)
    {
        const QString text = line.trimmed();
        if (text.isEmpty())
            return;
        if (text.startsWith(QLatin1String("ERROR:"), Qt::CaseInsensitive))
            m_error = text;
        else if (standard_error)
            m_standardError = text;
    }
    // As a sentence of a message: ending with a full stop.
    QString text() const
    {
        const QString line = m_error.isEmpty() ? m_standardError : m_error;
        return line.isEmpty() || line.endsWith(QLatin1Char('.')) ? line : line + QLatin1Char('.');
    }

private:
    QString m_error;
    QString m_standardError;
};

QSet<QString> folderEntries(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(names.cbegin(), names.cend());
}

// What a failed run leaves in the folder: the scripts it wrote and what came
// there while the tool ran (an empty file marked so: it is no project).
QString leftByRun(const QString& folder, const QSet<QString>& before, const QStringList& scripts)
{
    QStringList left = scripts;
    for (const QString& name : folderEntries(folder)) {
        if (!before.contains(name) && !left.contains(name))
            left << name;
    }
    left.sort();
    for (QString& name : left) {
        const QFileInfo entry(folder + QLatin1Char('/') + name);
        if (entry.isFile() && entry.size() == 0)
            name += QStringLiteral(" (empty)");
    }
    return left.join(QStringLiteral(", "));
}

} // namespace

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
            design, {property_types, property_types.testFlag(XilinxManager::PropertiesProject), false},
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
    ToolErrorLine error_line;
    QObject::connect(&process, &Core::CorvexaProcess::newStandardOutputMessage,
                     [&error_line](const QString& line) { error_line.take(line, false); });
    QObject::connect(&process, &Core::CorvexaProcess::newStandardErrorMessage,
                     [&error_line](const QString& line) { error_line.take(line, true); });
    const QSet<QString> before = folderEntries(folder);
    if (!process.startProcess(program, {QStringLiteral("-mode"), QStringLiteral("tcl"), QStringLiteral("-source"), creation},
                              QIODevice::ReadWrite, 30000)) {
        process.removeParentTask();
        return fail((m_tool == XilinxToolScriptWriter::PlanAhead
                         ? QStringLiteral("Failed to launch PlanAhead in the specified ISE environment: ")
                         : QStringLiteral("Failed to launch Vivado in the specified Vivado environment: "))
                    + program);
    }
    process.waitForDone(-1, QEventLoop::AllEvents);
    process.removeParentTask();
    const bool stopped = process.state() == ITask::TaskStopped;
    // A tool that ends well without the project has not made it either.
    if (process.result() == ITask::TaskFailed || stopped || !QFileInfo::exists(project_file)) {
        // What was written over is back first: what is left then is the
        // run's own.
        replaced.restore();
        QString message = QStringLiteral("Failed to create new %1 project at: %2 (%3).")
                              .arg(tool, program,
                                   stopped ? QStringLiteral("stopped")
                                   : process.process()->exitStatus() == QProcess::CrashExit
                                       ? QStringLiteral("crashed")
                                       : QStringLiteral("exit code %1").arg(process.process()->exitCode()));
        message += QFileInfo::exists(project_file)
            ? QStringLiteral(" The project %1 was not made.").arg(project_file)
            : QStringLiteral(" The project file was not created: %1.").arg(project_file);
        message += error_line.text().isEmpty() ? QStringLiteral(" %1 wrote no error line.").arg(tool)
                                               : QStringLiteral(" %1's last error: %2").arg(tool, error_line.text());
        message += QStringLiteral(" Left in %1: %2.")
                       .arg(folder, leftByRun(folder, before, {creationScriptName(m_tool), additionScriptName(m_tool)}));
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
