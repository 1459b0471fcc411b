/*
 * Regenerates the cores of a design: architecture wizard files (.xaw) are converted to VHDL, then
 * each .xco file is run through coregen. Both phases share one Run value that collects folders,
 * input patterns, outputs and failures. Coregen's outputs are found by comparing the project
 * folder before and after each call, and are moved to the netlist folder only once the loop over
 * the cores is over. One core failing does not stop the others, but a tool that cannot be started
 * ends the run.
 */
#include "buildstepcoregen.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/programend.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/treenode.h>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

namespace {

using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

// Used to look up which design node takes netlists; that node then decides the folder and the
// custom node of the generated files.
const QString kNetlistMimeType = QStringLiteral("application/eda.hdl.netlist");

} // namespace

// What a file looked like before a tool ran: its size and time of change.
struct BuildStepCoregen::FileState
{
    // No real file has size -1, so a default state cannot be mistaken for a recorded one.
    qint64 size = -1;
    QDateTime modified;
};

namespace {

// Records the files directly in the folder, keyed by bare name. The filters must stay the same as
// in collectOutputs(): if hidden files were listed only there, old ones would look newly created.
QMap<QString, BuildStepCoregen::FileState> folderState(const QString& folder)
{
    QMap<QString, BuildStepCoregen::FileState> state;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        state.insert(entry.fileName(), { entry.size(), entry.lastModified() });
    return state;
}

// Waits without blocking the thread's events, so timers and user input are still handled. Other
// code can therefore run during the wait, and callers must not assume that shared state is
// unchanged afterwards.
void sleepOnEventLoop(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The values of one run.
struct BuildStepCoregen::Run
{
    QString target;
    // Node assigned to generated files; when empty, they keep the node they get on being added.
    QString netlistNode;
    QString netlistFolder;
    // Ends with a separator, because writeProjectFile() appends the file name directly.
    QString projectFolder;
    // Project files the design already had when the core loop began; these are reused and not
    // rewritten.
    QStringList existingProjectFiles;
    // Grows as the tools are prepared. Files matching one of these patterns are tool inputs and
    // are not collected as outputs; repeated entries do not change the result.
    QStringList inputPatterns;
    // Output path to the name of the core file that produced it.
    QMap<QString, QString> outputs;
    // Outputs that lay in the project folder before their core ran: they are
    // added where they are, never moved.
    QSet<QString> outputsInPlace;
    // A single entry is enough to make the whole run end as failed, even though the remaining
    // files are still processed.
    QStringList failedFiles;
};

// Covers active files only, and the flag chooses between those on disk and those missing from it.
// Without a design the list is empty, which allows run() to call this before it checks the design.
QList<DesignFile*> BuildStepCoregen::selectFiles(const QString& pattern, bool existing) const
{
    IDesign* bound = design();
    if (!bound)
        return {};
    return bound->matchFiles(pattern, QString(), Qt::MatchWildcard,
        IDesign::FilterActive | (existing ? IDesign::FilterExisting : IDesign::FilterNotExisting),
        CoreGui::TreeFileItem::DisplayActualFilePath);
}

QMap<QString, int> BuildStepCoregen::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    if (!design())
        return messages;
    // Asks for the files that are missing from disk. run() selects only existing ones, so without
    // this warning a missing core would simply be passed over.
    for (const QString& pattern : { QStringLiteral("*.xco"), QStringLiteral("*.xaw") })
        for (DesignFile* file : selectFiles(pattern, false))
            messages.insert(QStringLiteral("Core does not exist: ") + file->actualFilePath(),
                Logging::Logger::Warning);
    return messages;
}

QStringList BuildStepCoregen::getDependentFiles() const
{
    if (!design())
        return QStringList();
    // The same selection that run() processes, so the dependencies match the files that are really
    // converted or generated.
    return fileListToStringList(selectFiles(QStringLiteral("*.xco"), true))
        + fileListToStringList(selectFiles(QStringLiteral("*.xaw"), true));
}

QByteArray BuildStepCoregen::projectFileContent() const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    // Without a configuration the values become empty text, and the lines are still written. A
    // device value of "abc" gives the line "SET device = abc".
    const auto value = [parent](const char* name) {
        return parent ? parent->getPropertyValueString(QLatin1String(name)) : QString();
    };
    const QStringList lines {
        QStringLiteral("SET addpads = false"), QStringLiteral("SET asysymbol = true"),
        QStringLiteral("SET busformat = BusFormatAngleBracketNotRipped"),
        QStringLiteral("SET createndf = false"), QStringLiteral("SET designentry = VHDL"),
        QStringLiteral("SET device = ") + value("targetXilinxDevice"),
        QStringLiteral("SET devicefamily = ") + value("targetXilinxArchitecture"),
        QStringLiteral("SET implementationfiletype = Ngc"),
        QStringLiteral("SET package = ") + value("targetXilinxPackage"),
        QStringLiteral("SET removerpms = false"),
        QStringLiteral("SET simulationfiles = Behavioral"),
        QStringLiteral("SET speedgrade = ") + value("targetXilinxSpeed"),
        QStringLiteral("SET verilogsim = false"), QStringLiteral("SET vhdlsim = true"),
        QStringLiteral("SET workingdirectory = ") + (parent ? parent->getTargetPath() : QString())
    };
    QByteArray content;
    // Every line, the last included, ends in a plain '\n', whatever the platform.
    for (const QString& line : lines)
        content += line.toUtf8() + '\n';
    return content;
}

// Translates the visible properties into switches and puts the fixed arguments last. A true
// boolean with switch "r" adds "-r", a false one adds nothing, and the only string property used
// is "Additional Arguments", split into words.
QStringList BuildStepCoregen::coregenArguments(
    const QString& core_file, const QString& project_file, bool* add_outputs) const
{
    // Stays true when the property is absent, so outputs are added to the design unless the user
    // has turned that off.
    bool add = true;
    QStringList arguments;
    for (const BuildStepProperty* property : propertyManager()->allProperties(true, true)) {
        if (IseStepFrame::isInternal(property))
            continue;
        const QString name = property->propertyName();
        if (property->type() == BuildStepProperty::TypeBool) {
            // This boolean steers the step itself, not coregen. It is therefore reported through
            // add_outputs and kept off the command line.
            if (name == QLatin1String("Add Generated Outputs To Design"))
                add = property->boolValue();
            else if (property->boolValue())
                arguments << QLatin1Char('-') + property->switchName();
        } else if (property->type() == BuildStepProperty::TypeString
            && name == QLatin1String("Additional Arguments")) {
            arguments << IseStepFrame::splitWords(property->valueString(), false);
        }
    }
    if (add_outputs)
        *add_outputs = add;
    return arguments << QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"),
        QStringLiteral("-b"), core_file, QStringLiteral("-p"), project_file };
}

// Settles where netlists go, before any tool is started. Requires a design, which run() has
// checked. On false the task has already been completed as failed, so the caller only has to
// return.
bool BuildStepCoregen::prepareFolders(Run& run)
{
    IDesign* bound = design();
    TervalonCore::DesignStructure* structure = bound->designStructure();
    if (!structure) {
        frame().fail(QStringLiteral(
            "No design structure specified for this design. Core generation cannot continue."));
        return false;
    }
    const TervalonCore::FileAssociation* association
        = structure->mapMimeTypeNameToAssociation(kNetlistMimeType);
    // A structure without a rule for netlists falls back to its node for unassigned files.
    run.netlistNode
        = association ? association->designNode() : structure->unassignedFileAssociationsNode();
    const TervalonCore::DesignNode* node = structure->designNodeWithName(run.netlistNode, true);
    // The design's working folder is the default and stays in use if the node is not found;
    // otherwise the node's own folder is appended to it.
    run.netlistFolder = bound->workingFolderPath();
    if (node) {
        run.netlistFolder = QDir::cleanPath(run.netlistFolder + QLatin1Char('/')
            + node->workingFolderPath(QStringLiteral("FILE_CATEGORY")));
        // The folder must exist before xaw2vhdl writes into it and before placeOutputs() moves
        // files there.
        QDir().mkpath(run.netlistFolder);
    }
    run.netlistFolder = QDir::toNativeSeparators(run.netlistFolder);
    return true;
}

// Converts one wizard file, for example pll.xaw to pll.vhd in the netlist folder. The returned
// outcome describes only the tool call: a missing output is recorded in failedFiles while the
// outcome still says succeeded, so run() must consult both.
IseStepFrame::ToolOutcome BuildStepCoregen::convertWizardFile(Run& run, DesignFile* file)
{
    Core::Task* task = frame().task();
    task->logMessage(QString());
    task->logMessage(QStringLiteral("Converting HDL Source: ") + file->fileName());
    task->logMessage(QString());
    const QString output
        = run.netlistFolder + QDir::separator() + file->baseName() + QStringLiteral(".vhd");
    const QStringList arguments { QStringLiteral("-intstyle"), QStringLiteral("xflow"),
        file->actualFilePath(), QStringLiteral("-st"), QStringLiteral("XST"), output };
    run.inputPatterns << QStringLiteral("*.xaw");
    const IseStepFrame::ToolOutcome outcome
        = frame().runTool(QStringLiteral("xaw2vhdl"), QStringLiteral("xaw2vhdl"), arguments,
            QStringLiteral(
                "Failed to launch xaw2vhdl in the specified ISE environment, expected at: "));
    // Returns without counting a subtask, because run() gives up completely in this case.
    if (outcome == IseStepFrame::ToolNotStarted)
        return outcome;
    // Gives the output two seconds to appear before its existence is checked below.
    sleepOnEventLoop(2000);
    if (outcome == IseStepFrame::ToolFailed) {
        run.failedFiles << file->fileName();
    } else if (outcome == IseStepFrame::ToolSucceeded && !QFileInfo::exists(output)) {
        task->logError(QStringLiteral("xaw2vhdl did not write the converted file: ") + output);
        run.failedFiles << file->fileName();
    } else if (outcome == IseStepFrame::ToolSucceeded) {
        QString error;
        if (DesignFile* added
            = design()->addDesignFile(output, QString(), &error, true, file->fileName(), false)) {
            added->setIsGenerated(true);
            if (!run.netlistNode.isEmpty())
                added->setCustomNode(run.netlistNode);
        } else {
            // The converted file exists but could not be added; this is a warning only and does
            // not enter failedFiles.
            task->logWarning(error);
        }
    }
    task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
    return outcome;
}

// Provides the .cgp file for one core, named after it: fifo.xco uses fifo.cgp. True means there is
// a project file to use, whether old or new. On false the error has been logged and the core's
// subtask counted, so the caller must not count it again.
bool BuildStepCoregen::writeProjectFile(Run& run, DesignFile* core, QString* path)
{
    Core::Task* task = frame().task();
    *path = QDir::toNativeSeparators(
        QDir::cleanPath(run.projectFolder + core->baseName() + QStringLiteral(".cgp")));
    // A project file that already belongs to the design is kept as it is, which preserves settings
    // changed by hand. The comparison is exact, including letter case and separators.
    if (run.existingProjectFiles.contains(*path, Qt::CaseSensitive))
        return true;
    QString error;
    QString linkNote;
    if (!Core::SafeFileWriter::writeFile(*path, projectFileContent(), &error,
                                         Core::SafeFileWriter::ReplaceLink, &linkNote)) {
        task->addCompletedSubTasks(1,
            QStringLiteral("Could not write out coregen project file at:  ") + *path
                + QStringLiteral(". This core will not be generated. ") + error,
            Logging::Logger::Error);
        return false;
    }
    if (!linkNote.isEmpty())
        task->logMessage(linkNote + QLatin1Char('.'));
    task->logMessage(QStringLiteral("Successfully created coregen project file at: ") + *path);
    if (DesignFile* added
        = design()->addDesignFile(*path, QString(), &error, true, QString(), false))
        added->setIsGenerated(true);
    else
        task->logWarning(error);
    // Failing to add the file to the design does not matter to coregen, which gets its path on the
    // command line.
    return true;
}

IseStepFrame::ToolOutcome BuildStepCoregen::regenerateCore(
    Run& run, DesignFile* core, int number, int count)
{
    Core::Task* task = frame().task();
    task->logMessage(QString());
    task->logMessage(
        QStringLiteral("Generating core %1/%2: %3").arg(number).arg(count).arg(core->fileName()));
    task->logMessage(QString());
    QString project_file;
    // Reports success so that the loop in run() goes on with the next core. The error that
    // writeProjectFile() logged still counts when the task's result is taken from the log.
    if (!writeProjectFile(run, core, &project_file))
        return IseStepFrame::ToolSucceeded;
    bool add_outputs = true;
    const QStringList arguments
        = coregenArguments(core->actualFilePath(), project_file, &add_outputs);
    // Must happen before collectOutputs(), otherwise the project and core files lying in the same
    // folder could be taken for outputs and moved away.
    run.inputPatterns << QStringLiteral("*.cgp") << QStringLiteral("*.xco");
    // The snapshot has to come directly before the tool call. Taken later it would already contain
    // the new files, and they would be treated as old.
    const QMap<QString, FileState> before = folderState(QFileInfo(project_file).absolutePath());
    const IseStepFrame::ToolOutcome outcome = frame().runTool(QStringLiteral("Coregen"),
        QStringLiteral("coregen"), arguments,
        QStringLiteral("Failed to launch Coregen in the specified ISE environment, expected at: "));
    if (outcome == IseStepFrame::ToolNotStarted)
        return outcome;
    sleepOnEventLoop(2000);
    // Files of a failed core are not collected, so they stay in the project folder and do not
    // replace earlier netlists.
    if (outcome == IseStepFrame::ToolFailed)
        run.failedFiles << core->fileName();
    else if (add_outputs)
        collectOutputs(run, core, project_file, before);
    task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
    return outcome;
}

// Takes what the core's coregen run left in the project folder: files that
// are new or changed since the run started. A file that lay there before is
// added where it is (placeOutputs() never moves it).
void BuildStepCoregen::collectOutputs(
    Run& run, DesignFile* core, const QString& project_file, const QMap<QString, FileState>& before)
{
    Core::Task* task = frame().task();
    const QString folder = QFileInfo(project_file).absolutePath();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + entry.fileName());
        // Files stay in this folder until all cores are done, so a later core sees those of the
        // earlier ones. The first core keeps its claim; without this check, a file that a second
        // core changes would be marked as in place and no longer moved.
        if (run.outputs.contains(path))
            continue;
        bool input = false;
        // The pattern has to fit the whole name, in any letter case: "*.xco" matches FIFO.XCO but
        // not fifo.xco.bak.
        for (const QString& pattern : std::as_const(run.inputPatterns))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                    QRegularExpression::CaseInsensitiveOption)
                    .match(entry.fileName())
                    .hasMatch())
                input = true;
        if (input) {
            task->logMessage(
                QStringLiteral(
                    "The following file was marked as an input file and will not be processed: ")
                + entry.fileName());
            continue;
        }
        const auto old = before.constFind(entry.fileName());
        if (old != before.constEnd()) {
            // Size and time must both be equal for a file to count as untouched. One that grew
            // from 100 to 120 bytes was rewritten by this core, so it is collected but marked to
            // stay where it is.
            if (old->size == entry.size() && old->modified == entry.lastModified())
                continue; // untouched by this core
            run.outputsInPlace.insert(path);
        }
        run.outputs.insert(path, core->fileName());
    }
}

// Brings the collected files into the netlist folder and the design. Runs after the last core, so
// moving files cannot disturb the folder comparisons made for each core.
void BuildStepCoregen::placeOutputs(Run& run)
{
    Core::Task* task = frame().task();
    IDesign* bound = design();
    for (auto it = run.outputs.cbegin(); it != run.outputs.cend(); ++it) {
        const QString output = it.key();
        QString destination = QDir::toNativeSeparators(
            QDir::cleanPath(run.netlistFolder + QLatin1Char('/') + QFileInfo(output).fileName()));
        if (run.outputsInPlace.contains(output)) {
            // If source and destination are the same path nothing is moved. Without this test the
            // block below would delete the new output as a conflicting file.
            destination = output;
        } else if (!Core::FileUtils::comparePaths(destination, output, Qt::CaseInsensitive)) {
            if (QFileInfo::exists(destination)) {
                // An older file in the way is removed first. If the design knows it, its own
                // DesignFile does the removal; otherwise a temporary one stands in for the path.
                DesignFile* held = bound->hasFileAtPath(destination, Qt::CaseInsensitive);
                DesignFile stray(destination);
                if ((held ? held : &stray)->removeFromComputer(false))
                    task->logMessage(
                        QStringLiteral(
                            "Successfully removed conflicting output file in blackboxes path "
                            "at: ")
                        + destination);
                else
                    task->logError(
                        QStringLiteral(
                            "Failed to remove existing file in the blackboxes path. Moving of the "
                            "new file will fail because of this error. File: ")
                        + destination);
            }
            DesignFile moved(output);
            moved.move(destination, false, nullptr, false, task);
        }
        // A regenerated core usually has its files in the design already; looking them up first
        // avoids adding them twice.
        DesignFile* file = bound->hasFileAtPath(destination, Qt::CaseInsensitive);
        if (!file) {
            QString error;
            file = bound->addDesignFile(destination, QString(), &error, true, it.value(), false);
            if (!file) {
                task->logWarning(error);
                continue;
            }
        }
        // Applies to files already in the design as well as new ones, so both end up under the
        // netlist node.
        if (!run.netlistNode.isEmpty())
            file->setCustomNode(run.netlistNode);
    }
}

// Wizard files come first, then cores, then the placing of outputs. Every path out has to leave
// the task completed, either here or in the helper that reported the problem.
void BuildStepCoregen::run()
{
    const QList<DesignFile*> cores = selectFiles(QStringLiteral("*.xco"), true);
    const QList<DesignFile*> wizards = selectFiles(QStringLiteral("*.xaw"), true);
    Core::Task* task = frame().task();
    // One subtask per file. The helpers count theirs on each path that lets the loop go on, so the
    // total must remain the sum of both lists.
    task->startTask(int(cores.size() + wizards.size()), QString(), Logging::Logger::Info);
    if (!design()) {
        frame().fail(QStringLiteral("No valid design set on step, this step cannot continue."));
        return;
    }
    task->logMessage(wizards.isEmpty()
            ? QStringLiteral("No architecture wizard source files (*.xaw) found in your design.")
            : QStringLiteral(
                "%1: %2 architecture wizard (.xaw) source file(s) found in your design.")
                  .arg(stepName())
                  .arg(wizards.size()));
    task->logMessage(cores.isEmpty()
            ? QStringLiteral("No coregen source files (*.xco) found in your design.")
            : QStringLiteral("%1: %2 coregen (.xco) source file(s) found in your design. "
                             "Cores will now be generated.")
                  .arg(stepName())
                  .arg(cores.size()));
    task->logMessage(QString());
    if (cores.isEmpty() && wizards.isEmpty()) {
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful,
            QStringLiteral("No cores found to generate. Nothing to do here."),
            Logging::Logger::Info);
        return;
    }
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent) {
        frame().fail(QStringLiteral(
            "No valid build configuration parent on step, this step cannot continue."));
        return;
    }
    Run run;
    run.target = parent->getTargetPath();
    if (!prepareFolders(run))
        return;
    IseStepFrame::ToolOutcome outcome = IseStepFrame::ToolSucceeded;
    for (DesignFile* wizard : wizards) {
        // A stop request is noticed between files. It leaves the loop instead of returning, so the
        // code after the loops still runs and closes the task.
        if (buildTerminated())
            break;
        outcome = convertWizardFile(run, wizard);
        if (outcome == IseStepFrame::ToolNotStarted)
            return;
    }
    IDesign* bound = design();
    // The design structure decides where *.cgp files belong. It is used unchecked here because
    // prepareFolders() has already ended the run if there is none.
    run.projectFolder = QDir::toNativeSeparators(bound->workingFolderPath() + QLatin1Char('/')
        + bound->designStructure()->mapFileNameToWorkingFolderPath(
            QStringLiteral("*.cgp"), QString(), QString())
        + QLatin1Char('/'));
    QDir().mkpath(run.projectFolder);
    // Read once before the loop, so project files written for cores in this run do not count as
    // existing ones.
    run.existingProjectFiles = fileListToStringList(selectFiles(QStringLiteral("*.cgp"), true));
    for (int i = 0; i < cores.size(); ++i) {
        if (buildTerminated())
            break;
        outcome = regenerateCore(run, cores.at(i), i + 1, int(cores.size()));
        if (outcome == IseStepFrame::ToolNotStarted)
            return;
    }
    // Start and end must stay paired around the placing, which may remove, move and add many
    // files; do not return between them.
    bound->filesObserver()->startTreeProcessingCycle();
    // Also reached after a stop, so outputs collected up to then are still placed in the design.
    if (!run.netlistFolder.isEmpty())
        placeOutputs(run);
    bound->filesObserver()->endTreeProcessingCycle(true);
    // The order sets the priority: a stop is reported as a stop even if cores failed before it,
    // and failures are listed by file name. Only a run with neither lets the log decide, where
    // errors such as a conflicting file that could not be removed still count.
    if (buildTerminated())
        task->stopTask(
            QStringLiteral("Core generation was stopped%1.").arg(Core::ProgramEnd::stopCause()), Logging::Logger::Error);
    else if (!run.failedFiles.isEmpty())
        frame().fail(QStringLiteral("Core generation failed for: ")
            + run.failedFiles.join(QStringLiteral(", ")));
    else
        task->completeTask(
            Core::Interfaces::ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
}

IseStepDescriptor BuildStepCoregen::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Generate Cores"),
        tr("A build step which allows you to generate all the cores in your design."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Coregen"), QStringLiteral("COREGEN"));
    descriptor.stoppable = true;
    descriptor.buildMember = false;
    return descriptor;
}

} // namespace Plugins
