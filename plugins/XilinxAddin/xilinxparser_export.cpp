#include "xilinxparser.h"

#include "xilinxdiffscriptwriter.h"
#include "xilinxexportcontext.h"
#include "xilinxiseprojectwriter.h"
#include "xilinxisescriptwriter.h"
#include "xilinxoutputparseroptionsdialog.h"
#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"
#include "xilinxprjwriter.h"
#include "xilinxtoolprojectwriter.h"
#include "xilinxtoolscriptwriter.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <FirmwareBase/exportlock.h>
#include <FirmwareBase/importreport.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include <memory>
#include <vector>

// The export side of the parser: the dispatcher that prepares the output
// place and picks the writer, the writers as the parser's members, and the
// export and diff actions.

namespace Plugins {

using Core::Interfaces::ITask;

namespace {

enum Format { IseTclScript, PlanAheadTclScript, VivadoTclScript, IseProject, PrjScript, PlanAheadProject, VivadoProject };

const char* const kFormats[] = {"Xilinx ISE Tcl Script",    "Xilinx PlanAhead Tcl Script", "Xilinx Vivado Tcl Script",
                                "Xilinx ISE Project",       "Xilinx Project Script",       "Xilinx PlanAhead Project",
                                "Xilinx Vivado Project"};

int formatIndex(const QString& format)
{
    for (int i = 0; i < int(sizeof(kFormats) / sizeof(kFormats[0])); ++i) {
        if (format == QLatin1String(kFormats[i]))
            return i;
    }
    return -1;
}

bool isProject(int format)
{
    return format == IseProject || format == PlanAheadProject || format == VivadoProject;
}

// The task of the format's writer, where its failures are told.
XilinxParser::ContainedTasks writerTask(int format)
{
    static const XilinxParser::ContainedTasks tasks[] = {
        XilinxParser::ParsingDesignToIseTclScript,   XilinxParser::ParsingDesignToPrjFile,
        XilinxParser::ParsingDesignToVivadoTclScript, XilinxParser::ParsingDesignToIseProject,
        XilinxParser::ParsingDesignToPrjFile,         XilinxParser::ParsingDesignToPlanAheadProject,
        XilinxParser::ParsingDesignToVivadoProject};
    return tasks[format];
}

// The scripts the export of a project format writes beside the project.
QStringList scriptsOf(int format)
{
    if (format == IseProject)
        return {XilinxIseProjectWriter::createScriptName(), XilinxIseProjectWriter::filesScriptName(),
                XilinxIseProjectWriter::optionsScriptName()};
    const XilinxToolScriptWriter::Tool tool =
        format == VivadoProject ? XilinxToolScriptWriter::Vivado : XilinxToolScriptWriter::PlanAhead;
    return {XilinxToolProjectWriter::creationScriptName(tool), XilinxToolProjectWriter::additionScriptName(tool)};
}

// The project file as the output names it and as the tool names it after
// the project ("a.b.xpr" gives "a.xpr").
QStringList projectFileNames(const QFileInfo& output)
{
    QStringList names{output.fileName(), output.baseName() + QLatin1Char('.') + output.suffix()};
    names.removeDuplicates();
    return names;
}

// What the export of a project writes into its folder, itself or through the
// tool it starts, each by the name it has there: the project file, the
// format's scripts, and what the tool makes beside its project (its state,
// its logs and journals, its run and cache folders). Only these are replaced
// with the project; whatever else the folder holds stays where it is, also
// when its name starts with the project's (the user's "top.xpr.orig", a
// folder "top.xpr.history"), as does another tool's project, scripts of
// another format and the user's notes.
bool writtenByExport(const QString& name, bool folder, int format, const QFileInfo& output)
{
    const QStringList project_files = projectFileNames(output);
    if (project_files.contains(name) || scriptsOf(format).contains(name))
        return true;
    const QString project = output.baseName();
    QStringList tool_files;
    QStringList tool_folders;
    // The tool's log and journal of the session, and those it keeps of the
    // former sessions ("vivado_4242.backup.log").
    QString logs;
    switch (format) {
    case IseProject:
        // What xtclsh keeps of the project beside its file, and ISE's own
        // files and folders of the project.
        for (const QString& project_file : project_files)
            tool_files << project_file + QStringLiteral(".state");
        tool_files << project + QStringLiteral(".gise");
        tool_folders = {QStringLiteral("iseconfig"), QStringLiteral("_xmsgs"), QStringLiteral("xst")};
        break;
    case PlanAheadProject:
        tool_folders = {project + QStringLiteral(".data"), project + QStringLiteral(".runs"),
                        project + QStringLiteral(".cache"), QStringLiteral(".Xil")};
        logs = QStringLiteral("planAhead");
        break;
    default:
        tool_folders = {project + QStringLiteral(".runs"),          project + QStringLiteral(".cache"),
                        project + QStringLiteral(".hw"),            project + QStringLiteral(".sim"),
                        project + QStringLiteral(".ip_user_files"), project + QStringLiteral(".gen"),
                        QStringLiteral(".Xil")};
        logs = QStringLiteral("vivado|webtalk");
        break;
    }
    if (folder)
        return tool_folders.contains(name);
    if (tool_files.contains(name))
        return true;
    if (logs.isEmpty())
        return false;
    const QRegularExpression log(QStringLiteral("^(%1)(_[0-9]+\\.backup)?\\.(log|jou)$").arg(logs));
    return log.match(name).hasMatch();
}

// The entries beside its output that an export of the format sets aside: a
// project's own files, its scripts and the tool's work; a script sets aside
// itself alone. Told by the name alone: a folder of the tool's waits under
// another name while it is set aside.
FirmwareBase::ExportLock::SetAsideNames setAsideBy(int format, const QString& output_path)
{
    if (!isProject(format))
        return {};
    const QStringList names = projectFileNames(QFileInfo(output_path)) + scriptsOf(format);
    const QFileInfo output(output_path);
    return [names, format, output](const QString& name) {
        return names.contains(name)
            || writtenByExport(name, true, format, output) || writtenByExport(name, false, format, output);
    };
}

// The entries of the folder that the export of the project replaces.
QFileInfoList entriesOfProject(const QString& folder, int format, const QString& output_path)
{
    const QFileInfo output(output_path);
    QFileInfoList entries;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (writtenByExport(entry.fileName(), entry.isDir() && !entry.isSymLink(), format, output))
            entries << entry;
    }
    return entries;
}

// The files of an earlier export that may hold the user's work: the project
// file itself and the format's scripts beside it (an unchanged script of
// this program's own is not kept, see XilinxReplacedFiles), and a link at
// any of their names, wherever it points or whether anything is there: the
// link is named when replaced and made anew when the export fails.
QStringList userWorkBeside(const QString& output_path, int format)
{
    const QFileInfo output(output_path);
    QStringList paths;
    for (const QString& name : projectFileNames(output) + scriptsOf(format)) {
        const QFileInfo entry(output.absolutePath() + QLatin1Char('/') + name);
        if (entry.isFile() || entry.isSymLink())
            paths << entry.filePath();
    }
    return paths;
}

} // namespace

XilinxExportContext XilinxParser::exportContext() const
{
    XilinxExportContext context(const_cast<XilinxParser*>(this));
    context.setOptionsDialog(d->outputOptionsDialog.data());
    context.setNotes(&d->parseNotes);
    context.setErrors(&d->parseErrors);
    context.setReplacedFiles(d->replacedFiles);
    return context;
}

OutputParserOptionsDialog* XilinxParser::outputOptionsDialog() const
{
    return d->outputOptionsDialog.data();
}

void XilinxParser::reportExportError(const QString& text, bool to_task, ITask* task) const
{
    addParseError(text);
    if (to_task)
        ITask::logMessageToTask(text, task, Logging::Logger::Error);
    else
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, text);
}

QStringList XilinxParser::putBackEndedProjectExport(const QString& file_path, ITask* task) const
{
    const QStringList said =
        FirmwareBase::ExportLock::putBackBeforeOpening(file_path, setAsideBy(IseProject, file_path));
    // What the project is now is told as what was done, not as a warning.
    for (const QString& sentence : said) {
        if (!d->parseNotes.contains(sentence))
            d->parseNotes.append(sentence);
        ParserTasks::log(task, sentence, Logging::Logger::Info);
    }
    // The locks of the scripts beside the project that an ended export held.
    const QString folder = QFileInfo(file_path).absolutePath();
    for (const QString& name : scriptsOf(IseProject))
        FirmwareBase::ExportLock::removeAbandoned(folder + QLatin1Char('/') + name);
    return said;
}

bool XilinxParser::prepareOneFile(const QString& output_path, int format, DesignParserOption options,
                                  ITask* task) const
{
    const QFileInfo output(output_path);
    QDir().mkpath(output.absolutePath());
    if (!output.exists() && !output.isSymLink())
        return true;
    if (output.isDir()) {
        reportExportError(QStringLiteral("Failed to remove existing script at: ") + output_path
                              + QStringLiteral(". Script parsing will be aborted."),
                          format != PrjScript, task);
        return false;
    }
    // The writers replace the file in one step, so the old one stays when a
    // write fails: nothing is deleted here.
    const int bits = int(options);
    if (bits & (UseDirectoryAsItIs | EmptyDirectoryFirst | SilentParsing))
        return true;
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Xilinx Addin");
    question.text = QStringLiteral("Output file already exists. Do you want to overwrite it?");
    question.detailedText = QStringLiteral("Target path: ") + output_path;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    d->exportDeclined = Core::Questions::ask(question).button == QMessageBox::No;
    return !d->exportDeclined;
}

bool XilinxParser::prepareProject(IDesign* design, const QString& output_path, int format,
                                  DesignParserOption options, ITask* task, XilinxReplacedFiles* replaced) const
{
    const bool ise = format == IseProject;
    const QString folder = QFileInfo(output_path).absolutePath();
    const QString aborted = QStringLiteral(". Project parsing will be aborted.");
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder) && ise) {
            reportExportError(QStringLiteral("Failed to create output path for operation: ") + folder + aborted, true,
                              task);
            return false;
        }
        return true;
    }
    const int bits = int(options);
    if (bits & UseDirectoryAsItIs) {
        // The folder stays as it is, but the tool never writes through a link
        // at the project's or its scripts' names: the link is replaced.
        const QFileInfo output(output_path);
        for (const QString& name : projectFileNames(output) + scriptsOf(format)) {
            const QString path = folder + QLatin1Char('/') + name;
            QString error;
            if (QFileInfo(path).isSymLink()
                && (!replaced->keep(path, &error) || !Core::GuardedRemoval::removeFile(path, folder, &error))) {
                replaced->restore();
                reportExportError(QStringLiteral("Failed to replace the link %1%2 %3").arg(path, aborted, error), ise,
                                  task);
                return false;
            }
        }
        return true;
    }
    // Nothing of the project is there: nothing to replace, nothing to ask.
    const QFileInfoList entries = entriesOfProject(folder, format, output_path);
    if (entries.isEmpty())
        return true;
    const bool silent = bits & SilentParsing;
    const bool graphical = !silent && !Core::Questions::isCommandLine();
    if (!(bits & (EmptyDirectoryFirst | SilentParsing))) {
        // The question names what is there to replace, and only that.
        QStringList names;
        for (const QFileInfo& entry : entries)
            names << entry.fileName();
        const QStringList project_files = projectFileNames(QFileInfo(output_path));
        const bool project_there = std::any_of(entries.cbegin(), entries.cend(), [&](const QFileInfo& entry) {
            return project_files.contains(entry.fileName());
        });
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Xilinx Addin");
        question.text = project_there
            ? QStringLiteral("The project already exists. Do you want to overwrite it?")
            : QStringLiteral("The folder holds files of an earlier export of the project. Do you want to overwrite "
                             "them?");
        question.detailedText = QStringLiteral("Target folder: ") + folder + QStringLiteral("\nReplaced: ")
            + names.join(QStringLiteral(", "));
        // The tool's own work is said in the box itself, not only in its
        // details: an implemented run goes with the project it belongs to.
        const QStringList own_files = projectFileNames(QFileInfo(output_path)) + scriptsOf(format);
        QStringList work;
        for (const QString& name : std::as_const(names)) {
            if (!own_files.contains(name))
                work << name;
        }
        if (!work.isEmpty())
            question.informativeText =
                QStringLiteral("The tool's own work of the former project goes with it: %1. It is put back if the "
                               "export fails.")
                    .arg(work.join(QStringLiteral(", ")));
        question.customButtons = QStringList{tr(" Overwrite Project "), tr(" No ")};
        question.defaultCustomButton = 1;
        question.buttons = QMessageBox::NoButton;
        if (Core::Questions::ask(question).customButton != 0) {
            d->exportDeclined = true;
            reportExportError(QStringLiteral("You decided not to overwrite project directory at: ") + folder + aborted,
                              ise, task);
            return false;
        }
    }

    // The working folder, home and root are never where an export's files
    // are removed from.
    QString refusal;
    if (design && Core::FileUtils::comparePaths(folder, design->workingFolderPath()))
        refusal = QStringLiteral("It is the design's working folder.");
    else if (Core::GuardedRemoval::isProtectedFolder(Core::GuardedRemoval::physicalPath(folder)))
        refusal = QStringLiteral("It is the home folder or above it.");
    if (!refusal.isEmpty()) {
        const QString text =
            QStringLiteral("Failed to remove existing project directory at: ") + folder + QStringLiteral(". ") + refusal;
        if (graphical) {
            Core::Question question;
            question.icon = QMessageBox::Warning;
            question.title = QStringLiteral("Xilinx Addin");
            question.text = text + QStringLiteral(" Export into the folder without removing anything?");
            question.detailedText = QStringLiteral("Target path: ") + output_path;
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::No;
            if (Core::Questions::ask(question).button == QMessageBox::Yes)
                return true;
        }
        reportExportError(text + QStringLiteral(" Project parsing will be aborted."), ise, task);
        return false;
    }
    QString error;
    // What may hold the user's work is kept as a copy beside it first; then
    // what the export writes anew is removed, entry by entry, so that the
    // copies and everything else in the folder stay.
    const QStringList users_work = userWorkBeside(output_path, format);
    for (const QString& path : users_work) {
        // An earlier export's script, unchanged since, is set aside rather
        // than removed: a failed export puts it back with the user's files.
        const bool own = Core::GeneratedFileStamp::isUnchanged(path);
        if (own ? !replaced->setAside(path, &error) : !replaced->keep(path, &error)) {
            replaced->restore();
            reportExportError(QStringLiteral("Failed to keep a copy of %1 before the project is replaced%2 %3")
                                  .arg(path, aborted, error),
                              ise, task);
            return false;
        }
    }
    // The rest is the tool's own work of the former project (its runs with
    // their bitstreams, its caches and logs): set aside whole, so that a
    // failed export puts it back as it was; a successful one removes it and
    // says so.
    bool emptied = true;
    for (const QFileInfo& entry : entries) {
        // Set aside above: its path is free already.
        if (!QFileInfo::exists(entry.filePath()) && !QFileInfo(entry.filePath()).isSymLink())
            continue;
        // Kept as a copy above: the file leaves its path for the new one.
        const bool kept = users_work.contains(entry.filePath());
        if (kept ? !Core::GuardedRemoval::remove(entry.filePath(), folder, &error)
                 : !replaced->setAsideWork(entry.filePath(), &error)) {
            emptied = false;
            break;
        }
    }
    if (!emptied) {
        replaced->restore();
        reportExportError(QStringLiteral("Failed to remove existing project directory at: ") + folder + aborted
                              + QLatin1Char(' ') + error,
                          ise, task);
        if (graphical) {
            // What could not be done, and the system's reason.
            Core::Question box;
            box.icon = QMessageBox::Critical;
            box.title = QStringLiteral("Xilinx Addin");
            box.text = ise ? QStringLiteral("Failed to remove existing ISE project file. Project parsing will be "
                                            "aborted.")
                           : QStringLiteral("Failed to remove existing project file. Project parsing will be "
                                            "aborted.");
            box.informativeText = error;
            box.detailedText = QStringLiteral("Target path: ") + output_path;
            box.buttons = QMessageBox::Ok;
            box.defaultButton = QMessageBox::Ok;
            Core::Questions::ask(box);
        }
        return false;
    }
    return true;
}

bool XilinxParser::parseDesignToFile(IDesign* design, const QString& file_path, const QString& format,
                                     DesignItems items, DesignParserOption options, ITask* task)
{
    d->parseErrors.clear();
    d->parseNotes.clear();
    d->exportDeclined = false;
    d->putBack.clear();
    if (file_path.isEmpty())
        return false;
    const int kind = formatIndex(format);
    if (kind < 0)
        return false;
    XilinxManager* xilinx = XilinxManager::instance();
    const XilinxExportContext context = exportContext();
    const XilinxExportChoices* choices = context.choices();
    const PropertyTypes types = context.propertyTypes(XilinxManager::PropertiesDefaultExport);
    const QString ise_environment = choices ? choices->getIseEnvironmentName() : xilinx->activeIseEnvironmentName();
    const QString vivado_environment =
        choices ? choices->getVivadoEnvironmentName() : xilinx->activeVivadoEnvironmentName();
    // A project is made by the tools of an installation: without one there is
    // nothing to start, so nothing on disk is touched and the user learns
    // which setting is missing.
    if (isProject(kind)) {
        const bool vivado = kind == VivadoProject;
        const QString tools = vivado ? xilinx->findVivadoExePathForEnvironment(vivado_environment, 0)
                                     : xilinx->findIseExePathForEnvironment(ise_environment, 0);
        if (tools == XilinxManager::unknownEnvironment()) {
            const QString why = XilinxManager::missingInstallationText(
                vivado ? QStringLiteral("Vivado") : QStringLiteral("ISE"), vivado ? vivado_environment : ise_environment);
            // Told in the task of the project writer, where its other failures go.
            reportExportError(why, true, task ? task : findTask(taskNameToString(writerTask(kind))));
            return false;
        }
    }
    // One export at a time to one output, in this program and any other: the
    // one that comes second says so and writes nothing. Without its folder
    // nothing can be written there, which the preparation tells.
    FirmwareBase::ExportLock lock(file_path, setAsideBy(kind, file_path));
    QString busy;
    const bool folder_there = QDir().mkpath(QFileInfo(file_path).absolutePath());
    if (folder_there && !lock.acquire(&busy)) {
        reportExportError(busy, kind != PrjScript, task ? task : findTask(taskNameToString(writerTask(kind))));
        return false;
    }
    // The user's files an export that ended before it was complete left set
    // aside are back: said in the log and the answer.
    // said in the log as what was done, and in the answer, whether this
    // export then succeeds, fails or is declined.
    d->putBack = lock.putBack();
    for (const QString& put_back : std::as_const(d->putBack)) {
        ParserTasks::log(task, put_back, Logging::Logger::Info);
        context.note(put_back);
    }
    const auto said = qScopeGuard([this] {
        if (d->parseErrors.isEmpty())
            return;
        for (const QString& put_back : std::as_const(d->putBack)) {
            if (!d->parseErrors.contains(put_back))
                d->parseErrors.append(put_back);
        }
    });
    // The scripts that make a project have fixed names beside it: an export
    // of another project into the same folder would run this one's scripts
    // (and remove them when it replaces its own). One export at a time
    // writes them; the other says who holds them and writes nothing.
    std::vector<std::unique_ptr<FirmwareBase::ExportLock>> script_locks;
    if (folder_there && isProject(kind)) {
        const QStringList scripts = scriptsOf(kind);
        for (const QString& name : scripts) {
            script_locks.push_back(std::make_unique<FirmwareBase::ExportLock>(QFileInfo(file_path).absolutePath()
                                                                              + QLatin1Char('/') + name));
            if (!script_locks.back()->acquire(&busy)) {
                busy.prepend(QStringLiteral("The project %1 is made by the scripts %2 beside it. ")
                                 .arg(file_path, scripts.join(QStringLiteral(", "))));
                reportExportError(busy, true, task ? task : findTask(taskNameToString(writerTask(kind))));
                return false;
            }
        }
    }
    // Every file the export writes over is kept, by the dispatcher for what
    // it clears and by the writers for what they replace; a failed export
    // puts them all back.
    XilinxReplacedFiles replaced(&context, task);
    replaced.recordIn(&lock);
    d->replacedFiles = &replaced;
    const auto done = qScopeGuard([this] { d->replacedFiles = nullptr; });
    const bool prepared = isProject(kind) ? prepareProject(design, file_path, kind, options, task, &replaced)
                                          : prepareOneFile(file_path, kind, options, task);
    if (!prepared)
        return false;
    const bool written = writeFormat(design, file_path, kind, items, types, ise_environment, vivado_environment,
                                     options, task);
    if (written) {
        replaced.dropSameCopies();
        replaced.removeReplacedWork();
    } else {
        replaced.restore();
    }
    if (!written && d->parseErrors.isEmpty()) {
        // Why, for the design manager's callers: the writer's task says it.
        const ITask* writer = findTask(taskNameToString(writerTask(kind)));
        const QStringList errors = writer ? writer->lastErrorMessages(1) : QStringList();
        addParseError(errors.isEmpty() ? QStringLiteral("Failed to write design as \"%1\" to %2.").arg(format, file_path)
                                       : errors.first());
    }
    return written;
}

bool XilinxParser::writeFormat(IDesign* design, const QString& file_path, int kind, DesignItems items,
                               PropertyTypes types, const QString& ise_environment, const QString& vivado_environment,
                               DesignParserOption options, ITask* task) const
{
    XilinxManager* xilinx = XilinxManager::instance();
    switch (kind) {
    case IseTclScript:
        return parseDesignToIseTclScript(file_path, design, items, types, options, task);
    case PlanAheadTclScript:
        return parseDesignToPlanAheadTclScript(file_path, design, items, types, options, task);
    case VivadoTclScript:
        return parseDesignToVivadoTclScript(file_path, design, items, types, options, task);
    case IseProject:
        return parseDesignToIseProject(file_path, design,
                                       xilinx->findIseExePathForEnvironment(ise_environment, 0)
                                           + QStringLiteral("xtclsh"),
                                       items, types, options, task);
    case PrjScript:
        return parseDesignToPrjScript(file_path, design, xilinx->activeIseEnvironmentName(), options, task);
    case PlanAheadProject:
        return parseDesignToPlanAheadProject(file_path, design,
                                             xilinx->findPlanAheadExePathForEnvironment(ise_environment, 0)
                                                 + QStringLiteral("planAhead"),
                                             items, types, options, task);
    case VivadoProject:
        return parseDesignToVivadoProject(file_path, design,
                                          xilinx->findVivadoExePathForEnvironment(vivado_environment, 0)
                                              + QStringLiteral("vivado"),
                                          items, types, options, task);
    }
    return false;
}

bool XilinxParser::parseDesignToIseTclScript(const QString& output_path, IDesign* design, DesignItems items,
                                             PropertyTypes types, DesignParserOption options, ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxIseScriptWriter(&context).writeScript(output_path, design, items, types, options, task);
}

QString XilinxParser::parseDesignFilesToIseTclScript(IDesign* design, const QString& output_path,
                                                     DesignParserOption options, ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxIseScriptWriter(&context).designFilesSection(design, output_path, options, task);
}

QString XilinxParser::parseDesignPropertiesToIseTclScript(IDesign* design, PropertyTypes types,
                                                          DesignParserOption options, ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxIseScriptWriter(&context).propertiesSection(design, types, options, task);
}

bool XilinxParser::parseDesignToIseProject(const QString& output_path, IDesign* design, const QString& xtclsh_path,
                                           DesignItems items, PropertyTypes types, DesignParserOption options,
                                           ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxIseProjectWriter(&context).writeProject(output_path, design, xtclsh_path, items, types, options, task);
}

bool XilinxParser::parseDesignFilesToIseProject(IDesign* design, const QString& output_path,
                                                const QString& xtclsh_path, DesignParserOption options,
                                                ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxIseProjectWriter(&context).addFiles(design, output_path, xtclsh_path, options, task);
}

bool XilinxParser::parseDesignPropertiesToIseProject(IDesign* design, const QString& output_path,
                                                     const QString& xtclsh_path, PropertyTypes types,
                                                     DesignParserOption options, ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxIseProjectWriter(&context).addProperties(design, output_path, xtclsh_path, types, options, task);
}

bool XilinxParser::parseDesignToPrjScript(const QString& output_path, IDesign* design, QString ise_environment,
                                          DesignParserOption options, ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxPrjWriter(&context).write(output_path, design, ise_environment, options, task);
}

bool XilinxParser::parseDesignToPlanAheadTclScript(const QString& output_path, IDesign* design, DesignItems items,
                                                   PropertyTypes types, DesignParserOption options,
                                                   ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxToolScriptWriter(XilinxToolScriptWriter::PlanAhead, &context)
        .write(output_path, design, items, types, options, task);
}

bool XilinxParser::parseDesignToVivadoTclScript(const QString& output_path, IDesign* design, DesignItems items,
                                                PropertyTypes types, DesignParserOption options, ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxToolScriptWriter(XilinxToolScriptWriter::Vivado, &context)
        .write(output_path, design, items, types, options, task);
}

bool XilinxParser::parseDesignToPlanAheadProject(const QString& output_path, IDesign* design, const QString& program,
                                                 DesignItems items, PropertyTypes types, DesignParserOption options,
                                                 ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxToolProjectWriter(XilinxToolScriptWriter::PlanAhead, &context)
        .write(output_path, design, program, items, types, options, task);
}

bool XilinxParser::parseDesignToVivadoProject(const QString& output_path, IDesign* design, const QString& program,
                                              DesignItems items, PropertyTypes types, DesignParserOption options,
                                              ITask* task) const
{
    const XilinxExportContext context = exportContext();
    return XilinxToolProjectWriter(XilinxToolScriptWriter::Vivado, &context)
        .write(output_path, design, program, items, types, options, task);
}

void XilinxParser::handle_actionCreateExportFile(QString default_selection)
{
    const QList<IDesign*> designs = TervalonCore::DesignManager::instance()->activeDesigns();
    if (designs.isEmpty()) {
        const QString text = QStringLiteral("No active designs are present to export. Select a design in the design "
                                            "list to export it.");
        if (Core::Questions::isCommandLine())
            Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, text);
        else
            Core::Questions::information(nullptr, QStringLiteral("Xilinx Addin"), text);
        return;
    }
    IDesign* design = designs.first();
    // The dialog stays while its export runs and after it: the writers, and
    // exports the design manager starts later, read its choices.
    if (d->outputOptionsDialog)
        d->outputOptionsDialog->deleteLater();
    auto* dialog = new OutputParserOptionsDialog(design, default_selection, nullptr);
    d->outputOptionsDialog = dialog;
    // Without a screen the dialog cannot be answered (unless a test answers
    // for the user): its stored choices hold.
    if (ImportSteps::canShowWizards() && dialog->exec() != QDialog::Accepted)
        return;
    if (dialog->designItemFlags() == TervalonCore::DesignItems()) {
        // The stored choices of an earlier dialog (or none yet) name nothing
        // to write: an export of only a header would pass for a real one.
        const QString text = QStringLiteral("Nothing was exported: the export choices name neither design files "
                                            "nor implementation options. Tick \"Design Files\" or \"Implementation "
                                            "Options\" in the export dialog.");
        if (Core::Questions::isCommandLine() || Core::Questions::isHeadless())
            Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, text);
        else
            Core::Questions::information(nullptr, QStringLiteral("Xilinx Addin"), text);
        return;
    }
    const QString destination = dialog->getDestinationFilePath();
    DesignParserOption options;
    options.setFlag(AddInputFileToDesign, dialog->addParsingFileToDesign());
    options.setFlag(AddInputFileFolderToDesign, dialog->addParsingFileFolderToDesign());
    options.setFlag(RelativeToOutput, dialog->makeFilesRelativeToOutput());
    const QString format = dialog->getOutputFileDescription();
    if (!parseDesignToFile(design, destination, format, dialog->designItemFlags(), options, nullptr)) {
        // Told where the user looks, unless the user said "No" to it; what
        // was put back of an ended export is said either way.
        QStringList reasons = d->exportDeclined ? QStringList() : lastParseErrors();
        for (const QString& put_back : std::as_const(d->putBack))
            reasons.removeAll(put_back);
        FirmwareBase::reportFailedExport(QStringLiteral("Xilinx Addin"), destination, reasons, d->putBack);
        return;
    }
    // What the export left out or kept aside is said here as the shell's
    // answer says it.
    QStringList notes = lastParseNotes();
    for (const QString& put_back : std::as_const(d->putBack))
        notes.removeAll(put_back);
    FirmwareBase::reportExported(QStringLiteral("Xilinx Addin"), destination, notes, d->putBack);
    Logging::Logger* log = Logging::Logger::instance();
    if (dialog->checkOpenOutputPath()) {
        const QString folder = QFileInfo(destination).absolutePath();
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        log->logMessage(QString(), opened ? Logging::Logger::Info : Logging::Logger::Error,
                        (opened ? QStringLiteral("Successfully opened folder: %1") : QStringLiteral("Failed to open folder: %1"))
                            .arg(folder));
    }
    if (dialog->checkOpenOutputFile()) {
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(destination));
        log->logMessage(QString(), opened ? Logging::Logger::Info : Logging::Logger::Error,
                        (opened ? QStringLiteral("Successfully opened file: %1") : QStringLiteral("Failed to open file: %1"))
                            .arg(destination));
    }
    if ((format == QLatin1String(kFormats[IseTclScript]) || format == QLatin1String(kFormats[PlanAheadTclScript]))
        && dialog->checkCopyToClipboard()) {
        if (QClipboard* clipboard = QApplication::clipboard())
            clipboard->setText(QStringLiteral("source ") + XilinxScriptText::tclWord(destination));
        log->logPriorityMessage(QString(), Logging::Logger::Info,
                                QStringLiteral("Copied generated Tcl script execution command to system clipboard. "
                                               "Path: ")
                                    + destination);
    }
}

void XilinxParser::handle_actionCreateDiffScript()
{
    XilinxDiffScriptWriter::run();
}

void XilinxParser::handleStopVivadoProjectCreationTaskRequest()
{
    const QString name = taskNameToString(ParsingDesignToVivadoProject);
    Core::Interfaces::ITask* task = isTaskActive(name) ? findTask(name) : nullptr;
    if (task && task->state() == Core::Interfaces::ITask::TaskBusy)
        task->stopTask();
}

} // namespace Plugins
