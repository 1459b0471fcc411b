// The export side of the Quartus parser: the project script writer, the
// project writer that runs quartus_sh on it, and the export entry.

#include "altera_quartus_outputparseroptionsdialog.h"
#include "altera_quartus_parser.h"
#include "altera_quartus_parser_p.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/tclword.h>

#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using FirmwareBase::tclWord;
using TervalonCore::DesignFile;

namespace Plugins {

namespace {

ITask* startWriterTask(const Altera_Quartus_Parser* parser, const QString& name, int sub_tasks,
                       const QString& file_path, Altera_Quartus_Parser::ParserOptions options, ITask* parent)
{
    const int id = parser->findTaskID(name);
    if (id < 0 || !parser->isTaskActive(id))
        return nullptr;
    ITask* task = parser->task(id);
    task->startTask(sub_tasks, name + QStringLiteral(": ") + QFileInfo(file_path).fileName());
    if (parent)
        task->setParentTask(parent);
    task->setTaskType(options.testFlag(Altera_Quartus_Parser::NestedOperation) ? ITask::TaskLocal
                                                                               : ITask::TaskGlobal);
    return task;
}

// Ends the task as failed with the message (logged without a task); the
// message is the answer's reason too.
bool failTask(const Altera_Quartus_Parser* parser, ITask* task, const QString& message)
{
    parser->addParseError(message);
    if (task) {
        task->completeTask(ITask::TaskFailed, message, Logging::Logger::Error);
        task->removeParentTask();
    } else {
        logTo(nullptr, message, Logging::Logger::Error);
    }
    return false;
}

QString lastChange(Altera_Quartus_Parser::IDesign* design)
{
    const QList<TervalonCore::DesignVersionStepInfo*> history = design->versionHistory();
    if (history.isEmpty() || !history.last() || history.last()->descriptionBrief().isEmpty())
        return QStringLiteral("None recorded");
    return history.last()->descriptionBrief();
}

QString fileLine(FirmwareDesignManager::FirmwareSourceType type, const QString& file_name)
{
    const int dot = file_name.indexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : file_name.mid(dot + 1);
    switch (type) {
    case FirmwareDesignManager::SourceTypeVHDL: return QStringLiteral("VHDL_FILE");
    case FirmwareDesignManager::SourceTypeEDIF: return QStringLiteral("EDIF_FILE");
    case FirmwareDesignManager::SourceTypeVerilog:
        if (suffix == QLatin1String("v"))
            return QStringLiteral("VERILOG_FILE");
        if (suffix == QLatin1String("sv") || suffix == QLatin1String("svh"))
            return QStringLiteral("SYSTEMVERILOG_FILE");
        if (suffix == QLatin1String("vh"))
            return QStringLiteral("VERILOG_INCLUDE_FILE");
        if (suffix == QLatin1String("vo"))
            return QStringLiteral("VERILOG_OUTPUT_FILE");
        if (suffix == QLatin1String("vt"))
            return QStringLiteral("VERILOG_TEST_BENCH_FILE");
        return QString();
    default: return QString();
    }
}

// The assignment of a file of the project that is no HDL source, by its
// suffix; empty for a file Quartus takes no assignment for.
QString otherFileKind(const QString& file_name)
{
    static const QList<QPair<QString, QString>> kinds{
        {QStringLiteral("sdc"), QStringLiteral("SDC_FILE")},       {QStringLiteral("qip"), QStringLiteral("QIP_FILE")},
        {QStringLiteral("mif"), QStringLiteral("MIF_FILE")},       {QStringLiteral("hex"), QStringLiteral("HEX_FILE")},
        {QStringLiteral("sv"), QStringLiteral("SYSTEMVERILOG_FILE")}, {QStringLiteral("svh"), QStringLiteral("SYSTEMVERILOG_FILE")},
        {QStringLiteral("vh"), QStringLiteral("VERILOG_INCLUDE_FILE")}};
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    for (const auto& kind : kinds) {
        if (kind.first == suffix)
            return kind.second;
    }
    return QString();
}

// Whether the creation script at path is one this program wrote: a user's
// own script of the same name is never replaced.
bool isOwnProjectScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(512).contains("# Created for Altera Quartus by ");
}

// A free name beside the file for its backup: file.bak, then file.bak2, ...
QString backupPathFor(const QString& path)
{
    QString backup = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = path + QStringLiteral(".bak") + QString::number(n);
    return backup;
}

// A comment line's value: no line break may end the comment early.
QString commentText(const QString& text)
{
    QString value = text;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return value;
}

// Why the design cannot name the project's top-level entity; empty when it
// can. Without a top-level file or an explicit instance name the entity
// would be the design's name, which no source defines.
QString missingTopLevel(Altera_Quartus_Parser::IDesign* design)
{
    if (design->findDesignTopLevel()
        || !FirmwareDesignManager::instance()->getExplicitTopLevelInstanceName(design).isEmpty())
        return QString();
    // A design without any file has no source to build and nothing to name as
    // its top: its project is an empty one under the design's name (a job
    // download writes one for the client to fill).
    if (design->designFiles().isEmpty())
        return QString();
    return QStringLiteral("Cannot write a Quartus project for design \"%1\": the design has no top level. Mark its "
                          "top-level file and try again.")
        .arg(design->designName());
}

} // namespace

bool Altera_Quartus_Parser::parseDesignToQuartusProjectScript(const QString& output_path, IDesign* design,
                                                              DesignItems items, PropertyType types,
                                                              ParserOptions options, ITask* parent_task,
                                                              const QString& project_name) const
{
    if (output_path.isEmpty() || !design)
        return false;
    QDir().mkpath(QFileInfo(output_path).absolutePath());
    ITask* task = startWriterTask(this, taskNameToString(ParsingDesignToQuartusProjectTclScript), 4, output_path,
                                  options, parent_task);
    const QString no_top_level = missingTopLevel(design);
    if (!no_top_level.isEmpty())
        return failTask(this, task, no_top_level);
    // The script is made in memory and replaces the old one in one step:
    // a failed export leaves the previous script as it was.
    QFile resource(QStringLiteral(":/scripts/create_project.tcl"));
    if (!resource.open(QIODevice::ReadOnly)) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("Failed to read contents in copied template file. "
                                                               "Could not open the file in read only mode."));
        return failTask(this, task, QStringLiteral("Failed to read contents in copied template file. Could not open "
                                                   "the file in read only mode."));
    }
    QString text = QString::fromLatin1(resource.readAll());
    if (task)
        task->addCompletedSubTasks(1, QStringLiteral("Successfully read contents of template at: ") + output_path);
    design->setBusy(true, QString(), true);

    const QString header =
        QStringLiteral("#\n# Created for Altera Quartus by %1 v%2\n# Execution command: source %3\n# Author: %4\n"
                       "# Design: %5 v%6\n# Last change: %7\n#\n")
            .arg(commentText(QCoreApplication::applicationName()), commentText(QCoreApplication::applicationVersion()),
                 commentText(tclWord(output_path)), commentText(design->designAuthor()), commentText(design->designName()),
                 design->versionString(QStringLiteral(".")), commentText(lastChange(design)));
    text.prepend(header);
    if (task)
        task->addCompletedSubTasks(1, QStringLiteral("Successfully added summary to output script."));

    Altera_Quartus_OutputParserOptionsDialog* dialog = exportChoices();
    if (dialog)
        types = dialog->propertyTypeFlags();
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QString top_level = firmware->topLevelInstanceName(design);
    // Every value is one word wherever it stands, also inside the template's
    // braced bodies.
    text.replace(QLatin1String("$PROJECT_NAME$"), tclWord(project_name.isEmpty() ? top_level : project_name));
    text.replace(QLatin1String("$TOP_LEVEL_NAME$"), tclWord(top_level));
    if (types.testFlag(Altera_Quartus_Manager::PropertiesDevice)) {
        Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
        const QString family = manager->getAlteraArchitecture(design, QString());
        const QString device = manager->getAlteraDevice(design, QString());
        QString lines;
        if (!family.isEmpty())
            lines += QStringLiteral("set_global_assignment -name FAMILY %1\n").arg(tclWord(family));
        if (!device.isEmpty())
            lines += QStringLiteral("set_global_assignment -name DEVICE %1\n").arg(tclWord(device));
        text.replace(QLatin1String("#$PROP_DEVICE_HOLDER$"), lines);
    }
    if (items.testFlag(TervalonCore::ItemFiles)) {
        const QString match = dialog ? dialog->architectureMatchString() : QString();
        const QList<DesignFile*> files = firmware->sourceFilesInDesign(
            design,
            IDesign::ItemFilterParameters(IDesign::FilterActive | IDesign::FilterNotGenerated),
            FirmwareDesignManager::SourceTypeAll, match, QString(), Qt::MatchWildcard,
            CoreGui::TreeFileItem::DisplayActualFilePath);
        const QDir output_folder = QFileInfo(output_path).absoluteDir();
        const bool relative = options.testFlag(Altera_Quartus_Parser::RelativeToOutput);
        QString lines;
        QStringList missing;
        QStringList no_kind;
        QSet<QString> seen;
        const auto addLine = [&](const QString& kind, const QString& actual) {
            const QString path = QDir::toNativeSeparators(relative ? output_folder.relativeFilePath(actual) : actual);
            lines += QStringLiteral("set_global_assignment -name %1 %2\n").arg(kind, tclWord(path));
        };
        for (DesignFile* file : files) {
            const QString actual = file->actualFilePath();
            seen.insert(actual);
            if (!QFileInfo::exists(actual)) {
                missing << actual;
                continue;
            }
            const QString kind = fileLine(firmware->fileFirmwareSourceType(file), QFileInfo(actual).fileName());
            if (kind.isEmpty())
                no_kind << actual;
            else
                addLine(kind, actual);
        }
        // The project's other files (constraints, IP, memory contents) come
        // with it, whichever architecture was chosen.
        for (DesignFile* file : design->designFiles(QString(), true, true)) {
            const QString actual = file ? file->actualFilePath() : QString();
            if (actual.isEmpty() || seen.contains(actual) || file->isGenerated() || actual == output_path)
                continue;
            const QString kind = otherFileKind(actual);
            if (kind.isEmpty())
                continue;
            seen.insert(actual);
            if (QFileInfo::exists(actual))
                addLine(kind, actual);
            else
                missing << actual;
        }
        text.replace(QLatin1String("#$FILES_HOLDER$"), lines);
        if (!missing.isEmpty())
            logTo(task, QStringLiteral("Warning: Left out of the Quartus script, as they do not exist: ")
                            + missing.join(QStringLiteral(", ")));
        if (!no_kind.isEmpty())
            logTo(task, QStringLiteral("Warning: Left out of the Quartus script, as Quartus takes no such file: ")
                            + no_kind.join(QStringLiteral(", ")));
    }

    QString error;
    if (!Core::SafeFileWriter::writeFile(output_path, text.toUtf8(), &error)) {
        design->setBusy(false, QString(), true);
        return failTask(this, task, QStringLiteral("Could not open script file to write modified template script "
                                                   "at: ")
                                        + output_path + QStringLiteral(" (") + error + QLatin1Char(')'));
    }
    QFile::setPermissions(output_path, QFile::ReadOwner | QFile::WriteOwner);
    if (task)
        task->addCompletedSubTasks(1, QStringLiteral("Successfully wrote the project script at: ") + output_path);
    if (options.testFlag(AddInputFileToDesign)) {
        error.clear();
        if (design->addDesignFile(output_path, QString(), &error, true, QString(), false))
            logTo(task, QStringLiteral("Successfully added output Quartus project to design."));
        else
            logTo(task, QStringLiteral("Warning: Failed to add output Quartus project to design. Error: ") + error);
    }
    if (options.testFlag(AddInputFileFolderToDesign)) {
        error.clear();
        if (design->addDesignFolder(QFileInfo(output_path).absolutePath(), QString(), &error, true,
                                    QStringLiteral("Altera Build Folders"), true, false, true))
            logTo(task, QStringLiteral("Successfully added input Quartus project's folder to design."));
        else
            logTo(task, QStringLiteral("Warning: Failed to add input Quartus project's folder to design. Error: ")
                            + error);
    }
    if (task) {
        task->completeTask(ITask::TaskSuccessful);
        task->removeParentTask();
    }
    design->setBusy(false, QString(), true);
    return true;
}

bool Altera_Quartus_Parser::parseDesignToQuartusProject(const QString& project_path, IDesign* design,
                                                        const QString& program, DesignItems items, PropertyType types,
                                                        ParserOptions options, ITask* parent_task) const
{
    if (project_path.isEmpty() || !design)
        return false;
    const QFileInfo info(project_path);
    const QString folder = info.absolutePath();
    const QString settings = settingsFileForProject(project_path);
    const QString script = QDir::toNativeSeparators(folder + QDir::separator() + QStringLiteral("create_project.tcl"));
    ITask* task = startWriterTask(this, taskNameToString(ParsingDesignToQuartusProjectFile), 2, project_path, options,
                                  parent_task);
    design->setBusy(true, QString(), true);
    const auto fail = [&](const QString& message) {
        if (!message.isEmpty())
            addParseError(message);
        if (task) {
            task->completeTask(ITask::TaskFailed, message, Logging::Logger::Error);
            task->removeParentTask();
        } else if (!message.isEmpty()) {
            logTo(nullptr, message, Logging::Logger::Error);
        }
        design->setBusy(false, QString(), true);
        return false;
    };
    for (const QString& path : {project_path, settings}) {
        if (!QFileInfo::exists(path))
            continue;
        QString error;
        if (!Core::GuardedRemoval::removeFile(path, folder, &error))
            return fail(QStringLiteral("Failed to remove existing project file at: ") + path + QStringLiteral(". ")
                        + error);
        logTo(task, QStringLiteral("Successfully removed existing project file at: ") + path);
    }
    // The project is named after the file the user chose; its top level stays the design's.
    if (!parseDesignToQuartusProjectScript(script, design, items, types,
            (options & ~ParserOptions(AddInputFileToDesign | AddInputFileFolderToDesign))
                | NestedOperation,
            task, info.fileName().section(QLatin1Char('.'), 0, 0)))
        return fail(QStringLiteral("Failed to create Quartus project creation tcl script file at: ") + script);
    if (task)
        task->addCompletedSubTasks(1, QString());

    TervalonCore::TervalonProcess process(QStringLiteral("Creating Quartus Project"), true, true);
    if (task) {
        process.setTaskType(ITask::TaskLocal);
        process.setParentTask(task);
    }
    process.process()->setWorkingDirectory(folder);
    if (!process.startProcess(program, QStringList{QStringLiteral("-t"), script}, QIODevice::ReadWrite, 30000))
        return fail(QStringLiteral("Failed to start quartus_sh at: ") + program);
    process.waitForDone(-1, QEventLoop::AllEvents);
    process.removeParentTask();
    if (process.result() == ITask::TaskFailed || !QFileInfo::exists(project_path))
        return fail(QStringLiteral("Failed to create new Quartus project through quartus_sh at: %1 (exit code %2)")
                        .arg(program)
                        .arg(process.process()->exitCode()));
    if (task) {
        task->addCompletedSubTasks(
            1, QStringLiteral("Successfully created new Quartus project through quartus_sh at: ") + project_path);
        task->completeTask(ITask::TaskSuccessful);
        task->removeParentTask();
    }
    design->startProcessingCycle();
    bool changed = false;
    QString error;
    if (options.testFlag(AddInputFileToDesign)) {
        if (design->addDesignFile(project_path, QString(), &error, true, QString(), false)) {
            logTo(task, QStringLiteral("Successfully added output Quartus project to design."));
            changed = true;
        } else {
            logTo(task, QStringLiteral("Warning: Failed to add output Quartus project to design. Error: ") + error);
            changed = false;
        }
        error.clear();
        if (design->addDesignFile(settings, QString(), &error, true, QString(), false)) {
            logTo(task, QStringLiteral("Successfully added output Quartus project settings file to design."));
            changed = true;
        } else {
            logTo(task, QStringLiteral("Warning: Failed to add output Quartus project settings file to design. "
                                       "Error: ")
                            + error);
        }
    }
    if (options.testFlag(AddInputFileFolderToDesign)) {
        error.clear();
        if (design->addDesignFolder(folder, QString(), &error, true, QStringLiteral("Altera Build Folders"), true,
                                    false, true)) {
            logTo(task, QStringLiteral("Successfully added output Quartus project folder to design."));
            changed = true;
        } else {
            logTo(task, QStringLiteral("Warning: Failed to add output Quartus project folder to design. Error: ")
                            + error);
        }
    }
    design->endProcessingCycle(changed);
    design->setBusy(false, QString(), true);
    return true;
}

QString Altera_Quartus_Parser::projectShellProgram() const
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    Altera_Quartus_OutputParserOptionsDialog* dialog = exportChoices();
    const QString environment = dialog ? dialog->getEnvironmentName() : manager->activeEnvironmentName();
    return manager->findExePathForEnvironment(environment, Altera_Quartus_Manager::SystemNone)
        + QStringLiteral("quartus_sh");
}

bool Altera_Quartus_Parser::parseDesignToFile(IDesign* design, const QString& file_path, const QString& format,
                                              DesignItems items, ParserOptions options, ITask* task)
{
    d->parseErrors.clear();
    if (file_path.isEmpty())
        return false;
    Altera_Quartus_OutputParserOptionsDialog* dialog = exportChoices();
    const PropertyType types = dialog ? dialog->propertyTypeFlags()
                                      : PropertyType(Altera_Quartus_Manager::PropertiesDefaultExport);
    const bool replace = options.testFlag(UseDirectoryAsItIs) || options.testFlag(EmptyDirectoryFirst)
        || options.testFlag(SilentParsing);
    if (format == tclScriptFormat()) {
        QDir().mkpath(QFileInfo(file_path).absolutePath());
        if (QFileInfo::exists(file_path) && !replace) {
            const QMessageBox::StandardButton answer = Core::Questions::question(
                nullptr, addinTitle(), QStringLiteral("Output file already exists. Do you want to overwrite it?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QStringLiteral("Target path: ") + file_path);
            if (answer != QMessageBox::Yes)
                return false;
        }
        // The writer replaces the old script only once the new one is complete.
        return parseDesignToQuartusProjectScript(file_path, design, items, types, options, task);
    }
    if (format != projectFormat())
        return false;
    if (design) {
        // Stops before the folder is touched and before quartus_sh runs.
        const QString no_top_level = missingTopLevel(design);
        if (!no_top_level.isEmpty()) {
            addParseError(no_top_level);
            logTo(task, no_top_level, Logging::Logger::Error);
            return false;
        }
    }
    const QString folder = QFileInfo(file_path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            const QString message =
                QStringLiteral("Failed to create output path for operation: %1. Project parsing will be aborted.")
                    .arg(folder);
            addParseError(message);
            logTo(task, message, Logging::Logger::Error);
            return false;
        }
    } else if (!replace) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = addinTitle();
        question.text = QStringLiteral("The output directory of the project already exists. Do you want to overwrite?");
        question.detailedText = QStringLiteral("Target path: ") + file_path;
        question.buttons = QMessageBox::NoButton;
        question.customButtons = QStringList{tr(" Overwrite Directory "), tr(" No")};
        question.defaultCustomButton = 1;
        const Core::Answer answer = Core::Questions::ask(question);
        if (answer.customButton != 0) {
            const QString message = QStringLiteral("You decided not to overwrite Quartus project directory at: %1. "
                                                   "Project parsing will be aborted.")
                                        .arg(folder);
            addParseError(message);
            logTo(task, message, Logging::Logger::Error);
            return false;
        }
    }
    return writeProjectKeepingBackup(design, file_path, items, types, options, task);
}

bool Altera_Quartus_Parser::writeProjectKeepingBackup(IDesign* design, const QString& file_path, DesignItems items,
                                                      PropertyType types, ParserOptions options, ITask* task)
{
    const QString folder = QFileInfo(file_path).absolutePath();
    const QString script = folder + QDir::separator() + QStringLiteral("create_project.tcl");
    const auto refuse = [&](const QString& message) {
        addParseError(message);
        logTo(task, message, Logging::Logger::Error);
        return false;
    };
    // A creation script of the user's own is theirs: nothing is replaced.
    if (QFileInfo::exists(script) && !isOwnProjectScript(script))
        return refuse(QStringLiteral("Cannot write the Quartus project %1: the folder holds a file %2 that this "
                                     "program did not write, and the project's creation script would replace it. "
                                     "Move that file or choose another folder.")
                          .arg(file_path, script));
    // The former project and settings file stay beside the new ones, and
    // come back when the new project cannot be made.
    QList<QPair<QString, QString>> backups;
    const auto restore = [&]() {
        for (const auto& backup : std::as_const(backups)) {
            QString error;
            if (QFileInfo::exists(backup.first) && !Core::GuardedRemoval::removeFile(backup.first, folder, &error))
                logTo(task, error, Logging::Logger::Error);
            if (!QFile::rename(backup.second, backup.first))
                logTo(task, QStringLiteral("Failed to put the former file back from its backup %1 to %2.")
                                .arg(backup.second, backup.first),
                      Logging::Logger::Error);
        }
    };
    for (const QString& path : {file_path, settingsFileForProject(file_path)}) {
        if (!QFileInfo::exists(path))
            continue;
        const QString backup = backupPathFor(path);
        QFile file(path);
        if (!file.rename(backup)) {
            restore();
            return refuse(QStringLiteral("Failed to keep the former project file %1 as a backup at %2: %3. Project "
                                         "parsing will be aborted.")
                              .arg(path, backup, file.errorString()));
        }
        backups.append({path, backup});
        logTo(task, QStringLiteral("Kept the former project file %1 as a backup at: %2").arg(path, backup));
    }
    // The previous creation script is this program's own and is remade.
    if (QFileInfo::exists(script)) {
        QString error;
        if (!Core::GuardedRemoval::removeFile(script, folder, &error)) {
            restore();
            return refuse(QStringLiteral("Failed to remove existing Quartus project file at: %1. Project parsing will "
                                         "be aborted. %2")
                              .arg(script, error));
        }
    }
    if (parseDesignToQuartusProject(file_path, design, projectShellProgram(), items, types, options, task))
        return true;
    // A failed run leaves nothing of its own behind.
    for (const QString& path : {script, file_path, settingsFileForProject(file_path)}) {
        QString error;
        if (QFileInfo::exists(path) && !Core::GuardedRemoval::removeFile(path, folder, &error))
            logTo(task, error, Logging::Logger::Error);
    }
    restore();
    return false;
}

} // namespace Plugins
