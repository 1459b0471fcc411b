/*
 * Makes an ISE project by writing Tcl scripts and having xtclsh run them one after another.
 * writeProject() creates the empty project first, because the two later steps begin by opening the
 * project file. addFiles() and addProperties() share addStep(), which wraps a section from
 * XilinxIseScriptWriter between "project open" and "project close". Every launch goes through
 * runXtclsh(), whose three results decide which failure is told. A failed creation ends the export
 * at once, while a failed step is noted, the next one still runs, and the export then counts as
 * failed.
 */
#include "xilinxiseprojectwriter.h"
#include "xilinxisescriptwriter.h"
#include "xilinxparser.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/toolrunreport.h>

#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Plugins {

using Core::Interfaces::ITask;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;
using XilinxScriptText::tclWord;

namespace {


// The script goes beside the project file, which also makes that folder the one runXtclsh() works
// in. For "/work/ise/top.xise" and "add_files.tcl" the result is "/work/ise/add_files.tcl",
// written with the platform's separators.
QString scriptPath(const QString& project_file, const QString& name)
{
    return Core::FileUtils::toNativeSeparators(QFileInfo(project_file).path() + QDir::separator() + name);
}

} // namespace

// m_context is never null after this: without a context the writer points to its own m_default.
// Taking that address is fine although m_default is constructed after m_context, since nothing is
// read from it here. A context passed in is not owned and must outlive the writer.
XilinxIseProjectWriter::XilinxIseProjectWriter(const XilinxExportContext* context)
    : m_context(context ? context : &m_default)
{
}

// Callers get three results because they word a launch that did not happen differently from a run
// that ended badly. Only TaskFailed counts as a failed run, so RunSucceeded says nothing about the
// files the script should have made; writeProject() checks for the project file itself.
XilinxIseProjectWriter::RunResult XilinxIseProjectWriter::runXtclsh(const QString& process_name, const QString& xtclsh,
                                                                    const QString& script, ITask* task,
                                                                    FirmwareBase::ToolRunReport* report,
                                                                    QString* start_error)
{
    TervalonCore::TervalonProcess process(process_name, true, true, nullptr);
    XilinxParser::setXilinxIseProcessParameters(&process);
    process.process()->setWorkingDirectory(QFileInfo(script).absolutePath());
    process.setEndsWithThisProgram(true);
    if (task) {
        process.setTaskType(ITask::TaskLocal);
        process.setParentTask(task);
    }
    // Watching begins before the start, so the report is in place when the first output line
    // arrives.
    if (report)
        report->watch(&process);
    // The script is passed as an element of an argument list, so a path with spaces reaches xtclsh
    // as one argument without quoting.
    const bool started = process.startProcess(xtclsh, {script}, QIODevice::ReadWrite, 30000);
    if (!started) {
        // The reason is copied out here because the process is a local object and is gone once
        // this method returns.
        if (start_error)
            *start_error = process.process()->errorString();
        // The process dies with this call while the task lives on, so the link between them is cut
        // on both ways out, here and after a finished run.
        process.removeParentTask();
        return RunNotStarted;
    }
    // Events are served during the wait, so other code of the program can run before this returns.
    // Callers should not count on the state around them standing still.
    process.waitForDone(-1, QEventLoop::AllEvents);
    if (report)
        report->takeEnd(&process);
    const bool failed = process.result() == ITask::TaskFailed;
    process.removeParentTask();
    return failed ? RunFailed : RunSucceeded;
}

// An empty path or a null design returns false before any task exists, so nothing is logged for
// it. With neither files nor settings asked for, the result is an empty project and a success.
bool XilinxIseProjectWriter::writeProject(const QString& project_file, IDesign* design, const QString& xtclsh,
                                          TervalonCore::DesignItems items,
                                          XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                                          ITask* parent_task) const
{
    if (project_file.isEmpty() || !design)
        return false;
    XilinxWriterTask task(m_context, projectTaskName());
    task.start(4, projectTaskName() + QStringLiteral(": ") + QFileInfo(project_file).fileName(), parent_task, options);
    // Held until the method returns, so it spans all the xtclsh runs, during which events are
    // served.
    XilinxBusyDesign busy(design);
    const QString script = scriptPath(project_file, createScriptName());
    const QString folder = QFileInfo(project_file).path();
    // Taken before the export writes there: a failed run names what it left.
    FirmwareBase::ToolRunReport report(folder);
    // What the export writes over is kept, and put back when it fails.
    XilinxReplacedFiles replaced(m_context, task.task());
    // For failures before xtclsh is launched: the former files are put back first, then the task
    // is failed. Later failures call restoreExport() instead, because their message also needs the
    // list of what was restored.
    const auto fail = [&](const QString& message) {
        replaced.restore();
        task.fail(message);
        return false;
    };

    // Until xtclsh runs: its run is a task whose Stop the window would keep
    // from the user.
    std::optional<Core::LongOperation> preparing(std::in_place, XilinxExportFiles::exportingText(design, project_file));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Failed to create target path at: ") + folder);
    // The files step adds the files reported here, chosen once.
    std::optional<FirmwareBase::ExportFileSelection> selection;
    if (items.testFlag(TervalonCore::ItemFiles)) {
        selection.emplace(XilinxExportFiles::selectFiles(design, m_context->architectureMatchString(),
                                                         XilinxExportFiles::OutputKinds::iseProject(), project_file));
        if (!options.testFlag(XilinxExportContext::Parser::NestedOperation))
            XilinxExportFiles::reportLeftOut(*selection, QStringLiteral("ISE project"), &task, m_context);
    }
    // Judged from the types the caller passed, before the context has its say on them in the next
    // step. PropertiesDevice without ItemProperties is enough to make this true.
    const bool settings = items.testFlag(TervalonCore::ItemProperties) || property_types != XilinxManager::PropertiesNone;
    if (settings)
        property_types = m_context->propertyTypes(property_types);
    // With settings off, an empty set of types is handed over, so the report does not treat the
    // caller's types as written. A nested export skips this report, as it skips the one on files.
    if (!options.testFlag(XilinxExportContext::Parser::NestedOperation))
        XilinxExportFiles::reportSettingsLeftOut(
            design, {settings ? property_types : XilinxManager::XilinxPropertyTypes(), settings, true, QString()},
            QStringLiteral("ISE project"), &task, m_context);
    QString reason;
    if (!XilinxExportFiles::replaceFile(script, QStringLiteral("project new ") + tclWord(project_file) + QLatin1Char('\n'),
                                        &task, &replaced, &reason))
        return fail(QStringLiteral("Could not open project creation script for writing at: ") + script + reason);
    task.subTask(QStringLiteral("Successfully created project creation script."));
    // "project new" writes the project file over: a former one is kept.
    if (!replaced.keep(project_file, &reason))
        return fail(QStringLiteral("Failed to keep a copy of the former project file at: ") + project_file
                    + QStringLiteral(". Reason: ") + reason);
    preparing.reset();
    task.taskLog(QStringLiteral("Launching xtclsh with project creation script: xtclsh ") + script);
    QString start_error;
    const RunResult run =
        runXtclsh(QObject::tr("Creating ISE Project"), xtclsh, script, task.task(), &report, &start_error);
    if (run == RunNotStarted) {
        // The creation script is written before the launch: say why xtclsh
        // did not start and that the script stays.
        const QStringList restored = replaced.restoreExport();
        task.fail(QStringLiteral("Failed to launch xtclsh in the specified ISE environment: ") + xtclsh
                  + QStringLiteral(". ") + report.notStarted(xtclsh, start_error, {createScriptName()}, restored));
        return false;
    }
    // xtclsh may end well without having made the project.
    const bool made = QFileInfo::exists(project_file);
    // Either sign is enough to fail. A run that ended well but left no project file gets the extra
    // sentence about the missing file; a failed run that left one does not.
    if (run == RunFailed || !made) {
        // The user's former files are back first: what is left then is the
        // run's own.
        const QStringList restored = replaced.restoreExport();
        QString message = QStringLiteral("Failed to create new ISE project through xtclsh at: %1.").arg(project_file);
        if (!made)
            message += QStringLiteral(" The project file was not created.");
        task.fail(message + QLatin1Char(' ')
                  + report.details(QStringLiteral("xtclsh"), xtclsh, {createScriptName()}, restored));
        return false;
    }
    task.subTask(QStringLiteral("Successfully created new ISE project through xtclsh at: ") + project_file);

    const ParserOptions nested = XilinxExportContext::nestedOptions(options);
    // Steps that fail are collected instead of returning at once, so the options are still tried
    // after the files failed and one message can name both.
    QStringList failed_steps;
    // The scripts the export wrote for xtclsh: named when they are left.
    QStringList written{createScriptName()};
    if (items.testFlag(TervalonCore::ItemFiles)) {
        // Listed before the step runs, so that the script is also named when the step fails after
        // writing it.
        written << filesScriptName();
        // The selection is filled under the same ItemFiles test further up, so it holds a value
        // here. Change one test and the other must follow, or this reads an empty optional.
        if (addFiles(design, project_file, xtclsh, nested, task.task(), &*selection)) {
            task.subTask(QStringLiteral("Successfully added design files to ISE project."));
        } else {
            task.subTask(QStringLiteral("Failed to add design files to ISE project."), Logger::Error);
            failed_steps << QStringLiteral("design files");
        }
    } else {
        task.subTask(QStringLiteral(
            "Design files were not added to the ISE project. They were not part of your selected output items."));
    }
    if (settings) {
        written << optionsScriptName();
        if (addProperties(design, project_file, xtclsh, property_types, nested, task.task())) {
            task.subTask(QStringLiteral("Successfully added design's project and devices settings to ISE project."));
        } else {
            task.subTask(QStringLiteral("Failed to add design's project and devices settings to ISE project."),
                         Logger::Error);
            failed_steps << QStringLiteral("implementation options");
        }
    } else {
        task.subTask(QStringLiteral("Project and devices settings options were not added to the ISE project. They "
                                    "were not part of your selected output items."));
    }
    // No step writes them: what the design's build configurations hold is
    // named among the settings left out.
    if (items.testFlag(TervalonCore::ItemBuildConfigurations))
        task.subTask(QStringLiteral("Build configuration settings were not added to the ISE project: the export "
                                    "writes the design's own settings only."));
    else
        task.subTask(QStringLiteral("Build configuration settingswere not added to the ISE project. They were not "
                                    "part of your selected output items."));

    // Reached with a project that xtclsh did create, yet one failed step is enough to fail the
    // export. When both fail the message reads "Failed to add design files and implementation
    // options to ISE project at: ...".
    if (!failed_steps.isEmpty()) {
        // The user's former files are back first: what is left then is the
        // export's own.
        const QStringList restored = replaced.restoreExport();
        task.fail(QStringLiteral("Failed to add ") + failed_steps.join(QStringLiteral(" and "))
                  + QStringLiteral(" to ISE project at: ") + project_file + QLatin1Char('.')
                  + report.leftSentence(written, restored));
        return false;
    }
    // Each failure has returned by now, so only a project whose requested steps all succeeded is
    // added to the design.
    addOutputToDesign(design, project_file, folder, options, true, QStringLiteral("output ISE project"),
                      QStringLiteral("output ISE project folder"), &task);
    task.complete(ITask::TaskResultDependantOnLog,
                  QStringLiteral("Successfully parsed design to output ISE project at: ") + project_file,
                  Logger::Info);
    return true;
}

// With chosen null, the section makes its own selection when the script text is built.
// writeProject() passes the one it has already reported on, so that the report and the script
// speak of the same files.
bool XilinxIseProjectWriter::addFiles(IDesign* design, const QString& project_file, const QString& xtclsh,
                                      ParserOptions options, ITask* parent_task,
                                      const FirmwareBase::ExportFileSelection* chosen) const
{
    // PropertiesNone is only a filler here: addStep() does not look at the types when it adds
    // files.
    return addStep(true, design, project_file, xtclsh, XilinxManager::PropertiesNone, options, parent_task, chosen);
}

// The types are used as given. writeProject() runs them through the context's propertyTypes()
// first; a direct caller has to do so itself if it wants the same set.
bool XilinxIseProjectWriter::addProperties(IDesign* design, const QString& project_file, const QString& xtclsh,
                                           XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                                           ITask* parent_task) const
{
    return addStep(false, design, project_file, xtclsh, property_types, options, parent_task, nullptr);
}

// The common body of both steps: files picks the task name, the script, the section and the
// messages, while the sequence of write, run and judge stays the same. It does not check that the
// project file exists; xtclsh finds that out when it opens it.
bool XilinxIseProjectWriter::addStep(bool files, IDesign* design, const QString& project_file, const QString& xtclsh,
                                     XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                                     ITask* parent_task, const FirmwareBase::ExportFileSelection* chosen) const
{
    if (project_file.isEmpty() || !design)
        return false;
    XilinxWriterTask task(m_context, files ? filesTaskName() : propertiesTaskName());
    const QString file_name = QFileInfo(project_file).fileName();
    if (task.task())
        task.task()->setDisplayName((files ? QObject::tr("Adding Design Files To ISE Project: ")
                                           : QObject::tr("Adding Implementation Options To ISE Project: "))
                                    + file_name);
    task.start(2, (files ? filesTaskName() : propertiesTaskName()) + QStringLiteral(": ") + file_name, parent_task,
               options);

    const QString script = scriptPath(project_file, files ? filesScriptName() : optionsScriptName());
    const XilinxIseScriptWriter sections(m_context);
    // Set here as well, so the section's task is a nested one even when a step is called directly
    // and not from writeProject().
    const ParserOptions nested = options | XilinxExportContext::Parser::NestedOperation;
    // The script's own path serves as the output path, so relative file paths are counted from its
    // folder, which is where runXtclsh() runs xtclsh. With the script in "/work/ise" and a source
    // at "/work/src/a.vhd", the path becomes "../src/a.vhd". Running the script elsewhere would
    // break such paths.
    const QString section = files ? sections.designFilesSection(design, script, nested, task.task(), chosen)
                                  : sections.propertiesSection(design, property_types, nested, task.task());
    // The section's lines start with a newline and do not end with one, hence the newline before
    // "project close". Without it the command would be glued to the section's last line.
    const QString text = QStringLiteral("project open ") + tclWord(project_file) + QLatin1Char('\n') + section
        + QStringLiteral("\nproject close\n");
    // Covers this step's script only. A failed step puts back the former script by itself; the
    // project file is in the care of the caller's own object.
    XilinxReplacedFiles replaced(m_context, task.task());
    QString reason;
    if (!XilinxExportFiles::replaceFile(script, text, &task, &replaced, &reason)) {
        replaced.restore();
        task.fail((files ? QStringLiteral("Could not open file add script for writing at: ")
                         : QStringLiteral("Could not open options add script for writing at: "))
                  + script + reason);
        return false;
    }
    task.subTask(files ? QStringLiteral("Successfully created file add script.")
                       : QStringLiteral("Successfully created implementation options add script."));
    if (!files)
        task.taskLog(QStringLiteral("Launching xtclsh with options addition script: xtclsh ") + script);
    QString start_error;
    // What the step's run ended with, named when it fails.
    FirmwareBase::ToolRunReport report(QFileInfo(project_file).path());
    // Both failures restore the former script, fail the task and return; only RunSucceeded leaves
    // the switch. The first has no run to describe and gives the reason for the failed start, the
    // second tells how the run ended.
    switch (runXtclsh(files ? QObject::tr("Adding Files To ISE Project")
                            : QObject::tr("Adding Implementation Options To ISE Project"),
                      xtclsh, script, task.task(), &report, &start_error)) {
    case RunNotStarted:
        replaced.restore();
        task.fail(QStringLiteral("Failed to launch xtclsh in the specified ISE environment: %1. %2")
                      .arg(xtclsh, FirmwareBase::ToolRunReport::whyNotStarted(xtclsh, start_error)));
        return false;
    case RunFailed:
        replaced.restore();
        task.fail((files ? QStringLiteral("Failed to add design files to ISE project through xtclsh at: ")
                         : QStringLiteral("Failed to add implementation options to ISE project through xtclsh at: "))
                  + xtclsh + QStringLiteral(". ") + report.ending(QStringLiteral("xtclsh"), xtclsh));
        return false;
    case RunSucceeded:
        break;
    }
    task.subTask((files ? QStringLiteral("Successfully added design files to ISE project through xtclsh at: ")
                        : QStringLiteral("Successfully added implementation options to ISE project through xtclsh at: "))
                 + project_file);
    task.complete(files ? ITask::TaskResultDependantOnLog : ITask::TaskSuccessfulWithWarningsAndErrors, QString(),
                  Logger::Info, false);
    return true;
}

} // namespace Plugins
