// The export side of the Quartus parser: the project script writer, the
// project writer that runs quartus_sh on it, and the export entry.

#include "altera_quartus_outputparseroptionsdialog.h"
#include "altera_quartus_parser.h"
#include "altera_quartus_parser_p.h"
#include "altera_quartus_settings.h"

#include <FirmwareBase/exportfileselection.h>
#include <FirmwareBase/exportlock.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/tclword.h>
#include <FirmwareBase/toolrunreport.h>

#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QHash>
#include <QRegularExpression>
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

// The creation script of the project in the folder of project_path: one
// project export at a time writes it, and holds its lock.
QString projectCreationScript(const QString& project_path)
{
    return QFileInfo(project_path).absolutePath() + QStringLiteral("/create_project.tcl");
}

// The files a project export sets aside in its folder: a project, the
// settings file its revision names and a creation script of the user's.
bool setAsideByProjectExport(const QString& name)
{
    return name == QLatin1String("create_project.tcl") || name.endsWith(QLatin1String(".qpf"))
        || name.endsWith(QLatin1String(".qsf"));
}

// The settings file of a project's revision, beside the project.
QString revisionSettingsFile(const QString& project_path, const QString& revision)
{
    return QFileInfo(project_path).absolutePath() + QDir::separator() + revision + QStringLiteral(".qsf");
}

// The Quartus revision whose settings the design holds, as an import
// recorded it; empty when it records none, or one that cannot name a
// settings file (*unusable then gets it).
QString designRevision(Altera_Quartus_Parser::IDesign* design, QString* unusable = nullptr)
{
    const QString revision = design->getDesignPropertyValue(quartusRevisionProperty()).toString();
    if (revision.isEmpty() || Core::PathSafety::isSafeFileName(revision))
        return revision;
    if (unusable)
        *unusable = revision;
    return QString();
}

// What an export says when the design's revision cannot name the revision
// it writes: the project then names it target_revision.
QString revisionRenamedNote(const QString& unusable, const QString& target, const QString& target_revision)
{
    return QStringLiteral("The design holds the settings of the Quartus revision \"%1\", which cannot name a settings "
                          "file: %2 names its revision \"%3\" instead.")
        .arg(unusable, target, target_revision);
}

QString lastChange(Altera_Quartus_Parser::IDesign* design)
{
    const QList<TervalonCore::DesignVersionStepInfo*> history = design->versionHistory();
    if (history.isEmpty() || !history.last() || history.last()->descriptionBrief().isEmpty())
        return QStringLiteral("None recorded");
    return history.last()->descriptionBrief();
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

// Whether the creation script at path carries the header this program writes.
bool carriesOwnHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(512).contains(QuartusSettings::ownScriptHeader().data());
}

// Why the quartus_sh at program cannot make the project at project; empty
// when it looks like a program this user may start.
QString shellRefusal(const QString& project, const QString& program)
{
    if (program.startsWith(Altera_Quartus_Manager::unknownEnvironment()))
        return QStringLiteral("Cannot write the Quartus project %1: no Quartus installation is configured, and "
                              "quartus_sh makes the project. Add a Quartus installation in the settings, or export a "
                              "Quartus project script (.tcl), which needs none.")
            .arg(project);
    const QString refusal = FirmwareBase::ToolRunReport::startRefusal(program);
    if (refusal.isEmpty())
        return QString();
    return QStringLiteral("Cannot write the Quartus project %1: quartus_sh, which makes the project, cannot be started "
                          "at %2. %3 The export stopped before it touched a file. Correct the Quartus installation in "
                          "the settings, or export a Quartus project script (.tcl), which needs none.")
        .arg(project, program, refusal);
}

bool hasTopLevel(Altera_Quartus_Parser::IDesign* design)
{
    return design->findDesignTopLevel()
        || !FirmwareDesignManager::instance()->getExplicitTopLevelInstanceName(design).isEmpty();
}

// Why the design cannot name the project's top-level entity; empty when it
// can. Without a top-level file or an explicit instance name the entity
// would be a guess (the design's name), which no source defines.
QString missingTopLevel(Altera_Quartus_Parser::IDesign* design)
{
    if (hasTopLevel(design))
        return QString();
    // A design without any file has no source to build and nothing to name as
    // its top: its project is an empty one that names no top level (a job
    // download writes one for the client to fill).
    if (design->designFiles().isEmpty())
        return QString();
    return QStringLiteral("Cannot write a Quartus project for design \"%1\": the design has no top level. Mark its "
                          "top-level file and try again.")
        .arg(design->designName());
}

// Quartus's own project and settings files are never assignments of a project.
bool isQuartusProjectFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("qpf"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("qsf"), Qt::CaseInsensitive) == 0;
}

// The assignments of HDL sources, which Quartus compiles into a library.
bool takesLibrary(const QString& assignment)
{
    static const QStringList hdl{QStringLiteral("VHDL_FILE"),          QStringLiteral("VERILOG_FILE"),
                                 QStringLiteral("SYSTEMVERILOG_FILE"), QStringLiteral("VERILOG_INCLUDE_FILE"),
                                 QStringLiteral("VHDL_TEST_BENCH_FILE"), QStringLiteral("VERILOG_TEST_BENCH_FILE")};
    return hdl.contains(assignment);
}

// A word of a generated command: an option name as it stands, every other
// word one literal Tcl word.
QString commandWord(const QString& word)
{
    static const QRegularExpression option(QStringLiteral("^-[A-Za-z_]+$"));
    return option.match(word).hasMatch() ? word : tclWord(word);
}

QString commandLine(const QString& command, const QStringList& words)
{
    QString line = command;
    for (const QString& word : words)
        line += QLatin1Char(' ') + commandWord(word);
    return line + QLatin1Char('\n');
}

// Whether a setting of the design holds location, instance or parameter
// assignments (kept under the command's name), and which command.
bool isCommandProperty(const QString& name, QuartusAssignment::Command* command)
{
    for (QuartusAssignment::Command kept : QuartusAssignment::keptCommands()) {
        if (name.compare(QuartusAssignment::commandName(kept), Qt::CaseInsensitive) == 0) {
            *command = kept;
            return true;
        }
    }
    return false;
}

// The design's Quartus implementation settings (imported from a project,
// one assignment a line), in the design's order.
// Those the script writes itself are left out: a design's own value of one
// of them would contradict the project the script makes.
QList<TervalonCore::DesignProperty*> implementationSettings(Altera_Quartus_Parser::IDesign* design)
{
    const QStringList levels{QStringLiteral("Altera Quartus"), QStringLiteral("Settings"),
                             Altera_Quartus_Manager::instance()->categoryForImplementationPropertyType(
                                 Altera_Quartus_Manager::PropertiesImplementation)};
    QList<TervalonCore::DesignProperty*> settings;
    for (TervalonCore::DesignProperty* property : design->designProperties()) {
        if (property && property->getCategory().levels() == levels && !QuartusSettings::isProjectSetting(property->objectName())
            && !QuartusSettings::isFileAssignment(property->objectName()))
            settings << property;
    }
    return settings;
}

// The words of a file's kept assignment options, each argument one literal
// Tcl word whatever it looks like.
QString optionWords(const QStringList& options)
{
    QString words;
    for (int i = 0; i < options.size(); ++i) {
        words += QLatin1Char(' ') + commandWord(options.at(i));
        if (QuartusSettings::optionTakesArgument(options.at(i)) && i + 1 < options.size())
            words += QLatin1Char(' ') + tclWord(options.at(++i));
    }
    return words;
}

// Why a setting's value cannot go into a project in output_folder, when
// base is the folder its relative paths were read relative to (empty when
// the design does not record it); empty when it can.
QString uncarriedPath(QuartusSettings::PathKind kind, const QString& value, const QString& base,
                      const QString& output_folder)
{
    if (kind != QuartusSettings::PathKind::Read && kind != QuartusSettings::PathKind::Unknown)
        return QString();
    if (!QuartusSettings::holdsRelativePath(value, kind == QuartusSettings::PathKind::Read))
        return QString();
    if (base.isEmpty())
        return QStringLiteral("it names a relative path, and the design does not record the folder it is relative "
                              "to");
    if (kind == QuartusSettings::PathKind::Read || Core::FileUtils::isSameFile(base, output_folder))
        return QString();
    return QStringLiteral("it names a path relative to %1, and this program does not know whether Quartus reads "
                          "or writes it there, so it does not carry it to another folder")
        .arg(base);
}

// The assignment lines of the design's implementation settings, for a script
// in output_folder: the relative paths a setting reads follow the project
// there as its files do; a setting whose relative path cannot follow it is
// left out and named in notes, as left out of target. written gets the names
// of the settings written, in capitals.
QString implementationLines(const QList<TervalonCore::DesignProperty*>& settings, const QString& output_folder,
                            bool relative, const QString& target, QStringList* notes, QStringList* written)
{
    QString lines;
    for (TervalonCore::DesignProperty* property : settings) {
        const QString name = property->objectName();
        // Recorded where a value of it may name a path.
        const QString base =
            Core::ObjectManager::getSharedProperty(property, quartusSettingFolderProperty()).value().toString();
        QuartusAssignment::Command command = QuartusAssignment::Global;
        const bool is_command = isCommandProperty(name, &command);
        bool any_written = is_command;
        for (const QString& line : property->value().toString().split(QLatin1Char('\n'))) {
            if (is_command) {
                if (!line.trimmed().isEmpty())
                    lines += commandLine(QuartusAssignment::commandName(command), QuartusSettings::words(line));
                continue;
            }
            QStringList options;
            QString value = QuartusSettings::splitValueText(line, &options);
            const QuartusSettings::PathKind kind = QuartusSettings::pathKind(name, line);
            const QString uncarried = uncarriedPath(kind, value, base, output_folder);
            if (!uncarried.isEmpty()) {
                notes->append(QStringLiteral("The setting %1 \"%2\" is left out of %3: %4.")
                                  .arg(name, line, target, uncarried));
                continue;
            }
            if (kind == QuartusSettings::PathKind::Read)
                value = QuartusSettings::rebasedPathValue(value, base, output_folder, relative);
            lines += commandLine(QStringLiteral("set_global_assignment"),
                                 QStringList{QStringLiteral("-name"), name, value} + options);
            any_written = true;
        }
        if (any_written)
            written->append(name.toUpper());
    }
    return lines;
}

// How many assignments of a command the design's settings hold.
int commandCount(const QList<TervalonCore::DesignProperty*>& settings, QuartusAssignment::Command command)
{
    int count = 0;
    for (TervalonCore::DesignProperty* property : settings) {
        QuartusAssignment::Command found = QuartusAssignment::Global;
        if (isCommandProperty(property->objectName(), &found) && found == command)
            count += int(property->value().toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }
    return count;
}

QString settingNames(const QList<TervalonCore::DesignProperty*>& settings)
{
    QStringList names;
    for (TervalonCore::DesignProperty* property : settings)
        names << property->objectName();
    return names.join(QStringLiteral(", "));
}

// Names the pins and instance settings of the former settings file that the
// new project does not hold (the design did not carry them, or they were not
// chosen): the former file, kept, still has them.
void noteAssignmentsNotCarried(const Altera_Quartus_Parser* parser, Altera_Quartus_Parser::IDesign* design,
                               Altera_Quartus_Parser::PropertyType types, const QString& former_settings, ITask* task)
{
    if (former_settings.isEmpty())
        return;
    QuartusSettings former;
    if (!former.read(former_settings, QFileInfo(former_settings).absolutePath()))
        return;
    QMap<QuartusAssignment::Command, int> former_counts;
    for (const QuartusAssignment& assignment : former.assignments())
        ++former_counts[assignment.command];
    const QList<TervalonCore::DesignProperty*> settings =
        types.testFlag(Altera_Quartus_Manager::PropertiesImplementation) ? implementationSettings(design)
                                                                         : QList<TervalonCore::DesignProperty*>();
    QStringList lost;
    for (QuartusAssignment::Command command : QuartusAssignment::keptCommands()) {
        const int count = former_counts.value(command) - commandCount(settings, command);
        if (count > 0)
            lost << QuartusAssignment::countText(command, count);
    }
    if (lost.isEmpty())
        return;
    parser->addParseNote(QStringLiteral("The former settings file held %1 more than the new project; they are in "
                                        "the former file at %2.")
                             .arg(lost.join(QStringLiteral(" and ")), former_settings),
                         task);
}

} // namespace

bool Altera_Quartus_Parser::parseDesignToQuartusProjectScript(const QString& output_path, IDesign* design,
                                                              DesignItems items, PropertyType types,
                                                              ParserOptions options, ITask* parent_task,
                                                              const QString& project_name,
                                                              const QString& revision_name) const
{
    if (output_path.isEmpty() || !design)
        return false;
    // The choice and writing of the files and the script's own write are one
    // window; the project writer that sources the script runs quartus_sh
    // only once this is over.
    Core::LongOperation exporting(QStringLiteral("Exporting design %1 to %2")
                                      .arg(design->designName(), QDir::toNativeSeparators(output_path)));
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
        QStringLiteral("#\n%8%1 v%2\n# Execution command: source %3\n# Author: %4\n"
                       "# Design: %5 v%6\n# Last change: %7\n#\n")
            .arg(commentText(QCoreApplication::applicationName()), commentText(QCoreApplication::applicationVersion()),
                 commentText(tclWord(output_path)), commentText(design->designAuthor()), commentText(design->designName()),
                 design->versionString(QStringLiteral(".")), commentText(lastChange(design)),
                 QString(QuartusSettings::ownScriptHeader()));
    text.prepend(header);
    if (task)
        task->addCompletedSubTasks(1, QStringLiteral("Successfully added summary to output script."));

    Altera_Quartus_OutputParserOptionsDialog* dialog = exportChoices();
    if (dialog)
        types = dialog->propertyTypeFlags();
    // What the answer names as left out says which output it was left out of.
    const QString output_name = project_name.isEmpty() ? QStringLiteral("Quartus script %1").arg(output_path)
                                                       : QStringLiteral("Quartus project %1").arg(project_name);
    const QString target = QStringLiteral("the ") + output_name;
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QString top_level = firmware->topLevelInstanceName(design);
    // A design made of a Quartus project had the project's entity; one that
    // does not hold its name (made before imports kept it) gets a name taken
    // from its top-level file, which need not be the entity's (module TOP in
    // top.v): the answer says so.
    const DesignFile* top_file = design->findDesignTopLevel();
    if (top_file && firmware->getExplicitTopLevelInstanceName(design).isEmpty()
        && design->containsDesignProperty(quartusRevisionProperty()))
        addParseNote(QStringLiteral("The design \"%1\" holds the settings of a Quartus project but not the name of "
                                    "its top-level entity: %2 names the entity \"%3\", after the top-level file %4. "
                                    "Where the project's entity is named otherwise, set the design's \"%5\" to it "
                                    "(an import of the project sets it).")
                         .arg(design->designName(), target, top_level, top_file->actualFilePath(),
                              FirmwareDesignManager::topLevelInstanceNameProperty()),
                     task);
    const QString project = project_name.isEmpty() ? top_level : project_name;
    // Every value is one word wherever it stands, also inside the template's
    // braced bodies.
    // The revision is the one the design's settings came from, as the
    // project that writes the script (or an import) names it.
    QString revision = revision_name;
    if (revision.isEmpty()) {
        QString unusable;
        revision = designRevision(design, &unusable);
        if (revision.isEmpty())
            revision = project;
        if (!unusable.isEmpty())
            addParseNote(revisionRenamedNote(unusable, target, revision), task);
    }
    // A script of its own makes its project after the design's top level,
    // whatever the script is called: the answer says so where they differ.
    const QString script_name = QFileInfo(output_path).fileName().section(QLatin1Char('.'), 0, 0);
    if (project_name.isEmpty() && (project != script_name || revision != script_name))
        addParseNote(QStringLiteral("The Quartus script %1 makes the project \"%2\" (after the design's top level) "
                                    "with the revision \"%3\", not a project named after the script's file name.")
                         .arg(output_path, project, revision),
                     task);
    text.replace(QLatin1String("$PROJECT_NAME$"), tclWord(project));
    text.replace(QLatin1String("$REVISION_NAME$"), tclWord(revision));
    if (!hasTopLevel(design)) {
        // No top level, no guessed one: Quartus takes the revision's name.
        static const QRegularExpression entity(QStringLiteral("[ ]*set_global_assignment -name TOP_LEVEL_ENTITY "
                                                              "\\$TOP_LEVEL_NAME\\$\\r?\\n"));
        text.remove(entity);
        addParseNote(QStringLiteral("The design \"%1\" has no top level: %2 names no TOP_LEVEL_ENTITY.")
                         .arg(design->designName(), target),
                     task);
    }
    text.replace(QLatin1String("$TOP_LEVEL_NAME$"), tclWord(top_level));
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    const QString family = manager->getAlteraArchitecture(design, QString());
    const QString device = manager->getAlteraDevice(design, QString());
    // The device settings as the script writes them, and names them when
    // they are left out.
    QStringList device_settings;
    if (!family.isEmpty())
        device_settings << QStringLiteral("FAMILY %1").arg(tclWord(family));
    if (!device.isEmpty())
        device_settings << QStringLiteral("DEVICE %1").arg(tclWord(device));
    if (types.testFlag(Altera_Quartus_Manager::PropertiesDevice)) {
        QString lines;
        for (const QString& setting : std::as_const(device_settings))
            lines += QStringLiteral("set_global_assignment -name %1\n").arg(setting);
        text.replace(QLatin1String("#$PROP_DEVICE_HOLDER$"), lines);
    } else if (!device_settings.isEmpty()) {
        addParseNote(QStringLiteral("Left out of %1, as device settings were not chosen for it: %2.")
                         .arg(target, device_settings.join(QStringLiteral(", "))),
                     task);
    }
    // The Quartus settings the design holds (read from a project): written
    // when implementation settings are asked for, named when they are not.
    const QList<TervalonCore::DesignProperty*> settings = implementationSettings(design);
    QStringList written_settings;
    if (types.testFlag(Altera_Quartus_Manager::PropertiesImplementation)) {
        QStringList uncarried;
        text.replace(QLatin1String("#$PROP_IMPLEMENTATION_HOLDER$"),
                     implementationLines(settings, QFileInfo(output_path).absolutePath(),
                                         options.testFlag(RelativeToOutput), target, &uncarried,
                                         &written_settings));
        for (const QString& note : std::as_const(uncarried))
            addParseNote(note, task);
    } else if (!settings.isEmpty()) {
        // The export options dialog offers no implementation settings.
        addParseNote(QStringLiteral("Left out of %1, as an export through the Altera Quartus export options writes "
                                    "no implementation settings (\"design save\" to a .qpf or .tcl file in the Tcl "
                                    "console or shell writes them): %2.")
                         .arg(target, settingNames(settings)),
                     task);
    }
    if (items.testFlag(TervalonCore::ItemFiles))
        text.replace(QLatin1String("#$FILES_HOLDER$"),
                     fileLines(design, output_path, options, output_name, written_settings, task));

    // A script in the way that this program did not write, or that was
    // changed since, is kept beside the new one.
    // A link there is replaced, never written through, and what it points
    // to is none of the export's to copy.
    QString backup;
    QString error;
    const QString link_target = QFileInfo(output_path).isSymLink() ? QFile::symLinkTarget(output_path) : QString();
    if (link_target.isEmpty() && !Core::FileBackup::keepCopyUnlessGenerated(output_path, &backup, &error)) {
        design->setBusy(false, QString(), true);
        return failTask(this, task, error + QStringLiteral(" The script was not written."));
    }
    if (!backup.isEmpty())
        addParseNote(Core::FileBackup::keptCopyNote(output_path, backup) + QLatin1Char('.'), task);
    if (!Core::SafeFileWriter::writeFile(output_path, Core::GeneratedFileStamp::stamp(text.toUtf8()), &error,
                                         Core::SafeFileWriter::ReplaceLink)) {
        design->setBusy(false, QString(), true);
        return failTask(this, task, QStringLiteral("Could not open script file to write modified template script "
                                                   "at: ")
                                        + output_path + QStringLiteral(" (") + error + QLatin1Char(')'));
    }
    if (!link_target.isEmpty())
        addParseNote(Core::SafeFileWriter::replacedLinkNote(output_path, link_target) + QLatin1Char('.'), task);
    // The script is the user's, made with the mode any file of theirs gets
    // (a team sharing the folder reads it), as every other export is.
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

QString Altera_Quartus_Parser::fileLines(IDesign* design, const QString& output_path, ParserOptions options,
                                         const QString& output_name, const QStringList& written_settings,
                                         ITask* task) const
{
    Altera_Quartus_OutputParserOptionsDialog* dialog = exportChoices();
    const QString match = dialog ? dialog->architectureMatchString() : QString();
    const QDir output_folder = QFileInfo(output_path).absoluteDir();
    const bool relative = options.testFlag(Altera_Quartus_Parser::RelativeToOutput);
    // The sources of the chosen architecture and the project's other files
    // (constraints, IP, block diagrams, memory contents), whichever
    // architecture was chosen. Quartus's own project files, and a file that
    // a setting the script writes names (a simulation test bench), go in
    // otherwise.
    QList<DesignFile*> files;
    // Each file's assignment, found once: finding it may ask the type
    // database and the disk.
    QHash<const DesignFile*, QString> kinds;
    Core::LongOperation writing(QStringLiteral("Writing the files of design ") + design->designName());
    for (DesignFile* file : FirmwareBase::ExportFileSelection::candidates(
             design, IDesign::ItemFilterParameters(IDesign::FilterActive | IDesign::FilterNotGenerated), match)) {
        writing.step();
        const QString kind = quartusFileAssignment(file);
        if (isQuartusProjectFile(file->actualFilePath())
            || (!kind.isEmpty() && !QuartusSettings::isFileAssignment(kind) && written_settings.contains(kind.toUpper())))
            continue;
        files << file;
        kinds.insert(file, kind);
    }
    const FirmwareBase::ExportFileSelection selection(
        files,
        [&kinds](const DesignFile* file) {
            FirmwareBase::ExportFileSelection::Rule rule;
            const QString kind = kinds.value(file);
            if (kind.isEmpty())
                rule.refusal = QStringLiteral("Quartus takes no such file");
            // Never a source of its own: only its setting names it.
            else if (!QuartusSettings::isFileAssignment(kind))
                rule.refusal = QStringLiteral("only its setting %1 names it, and that setting is not written").arg(kind);
            return rule;
        },
        {output_path});
    QString lines;
    QSet<QString> seen;
    for (DesignFile* file : selection.written()) {
        writing.step();
        const QString actual = file->actualFilePath();
        if (seen.contains(actual))
            continue;
        seen.insert(actual);
        const QString kind = kinds.value(file);
        const QString path = QDir::toNativeSeparators(relative ? output_folder.relativeFilePath(actual) : actual);
        QString line = QStringLiteral("set_global_assignment -name %1 %2").arg(kind, tclWord(path));
        const QString library = file->getCategoryString(QStringLiteral("::"), -1);
        if (takesLibrary(kind) && !library.isEmpty() && library.compare(QLatin1String("work"), Qt::CaseInsensitive))
            line += QStringLiteral(" -library ") + tclWord(library);
        const QString kept_options =
            Core::ObjectManager::getSharedProperty(file, quartusFileOptionsProperty()).value().toString();
        if (!kept_options.isEmpty())
            line += optionWords(QuartusSettings::words(kept_options));
        lines += line + QLatin1Char('\n');
    }
    for (const QString& note : selection.notes(output_name))
        addParseNote(note, task);
    return lines;
}

bool Altera_Quartus_Parser::parseDesignToQuartusProject(const QString& project_path, IDesign* design,
                                                        const QString& program, DesignItems items, PropertyType types,
                                                        ParserOptions options, ITask* parent_task,
                                                        const QString& revision_name,
                                                        const std::function<QStringList()>& undo_failed_run) const
{
    if (project_path.isEmpty() || !design)
        return false;
    const QFileInfo info(project_path);
    const QString folder = info.absolutePath();
    const QString project = info.fileName().section(QLatin1Char('.'), 0, 0);
    const QString revision = revision_name.isEmpty() ? project : revision_name;
    const QString settings = revisionSettingsFile(project_path, revision);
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
    // Taken before the export writes there: a failed run names what it left.
    FirmwareBase::ToolRunReport report(folder);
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
            task, project, revision)) {
        // The user's former files are back, and said to be, as after a failed run.
        const QStringList restored = undo_failed_run ? undo_failed_run() : QStringList();
        return fail(QStringLiteral("Failed to create Quartus project creation tcl script file at: ") + script
                    + QLatin1Char('.') + report.leftSentence(QStringList(), restored));
    }
    if (task)
        task->addCompletedSubTasks(1, QString());

    TervalonCore::TervalonProcess process(QStringLiteral("Creating Quartus Project"), true, true);
    if (task) {
        process.setTaskType(ITask::TaskLocal);
        process.setParentTask(task);
    }
    process.process()->setWorkingDirectory(folder);
    process.setEndsWithThisProgram(true);
    report.watch(&process);
    // What the export wrote for the run: named when it is left.
    const QStringList written{QFileInfo(script).fileName()};
    if (!process.startProcess(program, QStringList{QStringLiteral("-t"), script}, QIODevice::ReadWrite, 30000)) {
        const QString error = process.process()->errorString();
        process.removeParentTask();
        const QStringList restored = undo_failed_run ? undo_failed_run() : QStringList();
        return fail(QStringLiteral("Failed to start quartus_sh at: %1. ").arg(program)
                    + report.notStarted(program, error, written, restored));
    }
    process.waitForDone(-1, QEventLoop::AllEvents);
    process.removeParentTask();
    report.takeEnd(&process);
    const bool made = QFileInfo::exists(project_path);
    if (process.result() == ITask::TaskFailed || !made) {
        QString message =
            QStringLiteral("Failed to create new Quartus project through quartus_sh at: %1.").arg(project_path);
        if (!made)
            message += QStringLiteral(" The project file was not created.");
        const QStringList restored = undo_failed_run ? undo_failed_run() : QStringList();
        return fail(message + QLatin1Char(' ')
                    + report.details(QStringLiteral("quartus_sh"), program, written, restored));
    }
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
    d->parseNotes.clear();
    d->exportDeclined = false;
    d->putBack.clear();
    if (file_path.isEmpty())
        return false;
    Altera_Quartus_OutputParserOptionsDialog* dialog = exportChoices();
    // Without the dialog every kind of setting the design holds is written:
    // the settings a project import read go back into the project.
    const PropertyType types = dialog ? dialog->propertyTypeFlags()
                                      : PropertyType(Altera_Quartus_Manager::PropertiesAll);
    const bool replace = options.testFlag(UseDirectoryAsItIs) || options.testFlag(EmptyDirectoryFirst)
        || options.testFlag(SilentParsing);
    if (format != tclScriptFormat() && format != projectFormat())
        return false;
    // One export at a time writes a script, or a project's folder, whose
    // creation script every project export there writes: the other one is
    // refused, once its folder is there and its question answered, before
    // it writes anything.
    const bool script = format == tclScriptFormat();
    FirmwareBase::ExportLock lock(script ? file_path : projectCreationScript(file_path),
                                  script ? FirmwareBase::ExportLock::SetAsideNames() : setAsideByProjectExport);
    // What was put back of an export that ended before it was complete is
    // said in a failed export's answer too.
    const auto said = qScopeGuard([this, &lock] {
        if (d->parseErrors.isEmpty())
            return;
        for (const QString& put_back : lock.putBack()) {
            if (!d->parseErrors.contains(put_back))
                d->parseErrors.append(put_back);
        }
    });
    const auto takeLock = [&]() {
        QString locked;
        if (lock.acquire(&locked)) {
            // The user's files an export that ended before it was complete
            // left set aside are back: said in the log and the answer.
            d->putBack = lock.putBack();
            for (const QString& put_back : lock.putBack()) {
                if (!d->parseNotes.contains(put_back))
                    d->parseNotes.append(put_back);
                logTo(task, put_back, Logging::Logger::Info);
            }
            return true;
        }
        if (!script)
            locked.prepend(QStringLiteral("The Quartus project %1 is made by the creation script beside it. ")
                               .arg(file_path));
        addParseError(locked);
        logTo(task, locked, Logging::Logger::Error);
        return false;
    };
    if (script) {
        QDir().mkpath(QFileInfo(file_path).absolutePath());
        if (QFileInfo::exists(file_path) && !replace) {
            const QMessageBox::StandardButton answer = Core::Questions::question(
                nullptr, addinTitle(), QStringLiteral("Output file already exists. Do you want to overwrite it?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QStringLiteral("Target path: ") + file_path);
            if (answer != QMessageBox::Yes) {
                d->exportDeclined = true;
                return false;
            }
        }
        // The writer replaces the old script only once the new one is
        // complete, and keeps a copy of one it did not write.
        return takeLock() && parseDesignToQuartusProjectScript(file_path, design, items, types, options, task);
    }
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
            d->exportDeclined = true;
            const QString message = QStringLiteral("You decided not to overwrite Quartus project directory at: %1. "
                                                   "Project parsing will be aborted.")
                                        .arg(folder);
            addParseError(message);
            logTo(task, message, Logging::Logger::Error);
            return false;
        }
    }
    return takeLock() && writeProjectKeepingBackup(design, file_path, items, types, options, task, &lock);
}

QStringList Altera_Quartus_Parser::putBackEndedProjectExport(const QString& file_path, ITask* task) const
{
    const QStringList said =
        FirmwareBase::ExportLock::putBackBeforeOpening(projectCreationScript(file_path), setAsideByProjectExport);
    // Told as what was done, not as a warning.
    for (const QString& sentence : said) {
        if (!d->parseNotes.contains(sentence))
            d->parseNotes.append(sentence);
        logTo(task, sentence, Logging::Logger::Info);
    }
    return said;
}

bool Altera_Quartus_Parser::writeProjectKeepingBackup(IDesign* design, const QString& file_path, DesignItems items,
                                                      PropertyType types, ParserOptions options, ITask* task,
                                                      FirmwareBase::ExportLock* lock)
{
    const QString folder = QFileInfo(file_path).absolutePath();
    const QString script = folder + QDir::separator() + QStringLiteral("create_project.tcl");
    const auto refuse = [&](const QString& message) {
        addParseError(message);
        logTo(task, message, Logging::Logger::Error);
        return false;
    };
    // The project is made by quartus_sh: without one that can start, no file
    // is touched, and the user is told once what is missing.
    const QString program = projectShellProgram();
    const QString no_shell = shellRefusal(file_path, program);
    if (!no_shell.isEmpty())
        return refuse(no_shell);
    // A creation script of the user's own is theirs: nothing is replaced.
    const bool script_exists = QFileInfo::exists(script);
    if (script_exists && !carriesOwnHeader(script))
        return refuse(QStringLiteral("Cannot write the Quartus project %1: the folder holds a file %2 that this "
                                     "program did not write, and the project's creation script would replace it. "
                                     "Move that file or choose another folder.")
                          .arg(file_path, script));
    // The project holds the revision whose settings the design holds; a
    // design that records none keeps the revision of a project written over,
    // and with it the settings file its revision names.
    // A build's project names the revision after itself.
    QString unusable;
    const bool build = QuartusBuildProject::isBuildProject(file_path);
    const QString recorded = build ? QString() : designRevision(design, &unusable);
    QString revision = recorded;
    if (build)
        revision = QFileInfo(file_path).fileName().section(QLatin1Char('.'), 0, 0);
    else if (revision.isEmpty())
        revision = QFileInfo(QuartusSettings::settingsFileForProject(file_path)).fileName().chopped(4);
    const QString settings = revisionSettingsFile(file_path, revision);
    QStringList revision_notes;
    if (!unusable.isEmpty())
        revision_notes << revisionRenamedNote(unusable, QStringLiteral("the Quartus project %1").arg(file_path),
                                              revision);
    // The project made names the one revision: those the former one named
    // besides are said, their settings files untouched.
    const QStringList former =
        QFileInfo::exists(file_path) ? QuartusSettings::projectRevisions(file_path) : QStringList();
    QStringList dropped = former;
    dropped.removeAll(revision);
    const QString project_base = QFileInfo(file_path).fileName().section(QLatin1Char('.'), 0, 0);
    if (dropped.isEmpty() && revision != project_base)
        revision_notes << QStringLiteral("The project %1 names the revision \"%2\", not one named after the "
                                         "project's file name: its settings are in %3.")
                              .arg(file_path, revision, settings);
    if (!dropped.isEmpty())
        revision_notes << QStringLiteral("The project %1 named %2; it now names only the revision \"%3\", whose "
                                         "settings are in %4. %5")
                              .arg(file_path, QuartusSettings::revisionsText(former), revision, settings,
                                   (dropped.size() == 1 ? QStringLiteral("The settings file of %1 was left as it was.")
                                                        : QStringLiteral("The settings files of %1 were left as they "
                                                                         "were."))
                                       .arg(QuartusSettings::revisionsText(dropped)));
    // The former project, settings file and a creation script changed since
    // this program wrote it stay beside the new ones, and come back when the
    // new project cannot be made. A file that a copy beside it already holds
    // leaves its path for that copy, which is named: copies of one content
    // do not pile up over repeated exports.
    struct SetAside
    {
        QString path;
        QString copy;
        bool copyStays = false; // the copy was there before and stays
        QString link;           // a link replaced, as it was written: made anew when put back
        bool remade = false;    // this program's own script, unchanged: the new one replaces it
    };
    QList<SetAside> set_aside;
    // Answers the paths put back; a second call has nothing left to do.
    const auto restore = [&]() {
        QStringList restored;
        for (const SetAside& entry : std::as_const(set_aside)) {
            QString error;
            if ((QFileInfo::exists(entry.path) || QFileInfo(entry.path).isSymLink())
                && !Core::GuardedRemoval::removeFile(entry.path, folder, &error))
                logTo(task, error, Logging::Logger::Error);
            if (!entry.link.isEmpty()) {
                if (Core::FileUtils::makeLink(entry.link, entry.path))
                    restored << entry.path;
                else
                    logTo(task, QStringLiteral("Failed to put the link %1 (to %2) back.").arg(entry.path, entry.link),
                          Logging::Logger::Error);
                continue;
            }
            if (entry.copyStays ? !QFile::copy(entry.copy, entry.path) : !QFile::rename(entry.copy, entry.path)) {
                logTo(task, QStringLiteral("Failed to put the former file back from its backup %1 to %2.")
                                .arg(entry.copy, entry.path),
                      Logging::Logger::Error);
            } else {
                lock->recordSetAside(entry.path, QString());
                restored << entry.path;
            }
        }
        set_aside.clear();
        return restored;
    };
    QString former_settings;
    // The creation script an earlier export wrote is set aside as well: a
    // failed export puts it back with the project it made.
    QStringList to_keep{file_path, settings};
    if (script_exists)
        to_keep << script;
    const bool script_remade = script_exists && Core::GeneratedFileStamp::isUnchanged(script);
    for (const QString& path : std::as_const(to_keep)) {
        // A link is replaced as the link it is, never written through nor
        // moved to a copy's name; a failed export makes it anew.
        if (QFileInfo(path).isSymLink()) {
            const QString link = Core::FileUtils::linkText(path);
            QString error;
            if (!Core::GuardedRemoval::removeFile(path, folder, &error)) {
                restore();
                return refuse(QStringLiteral("Failed to replace the link %1: %2 Project parsing will be aborted.")
                                  .arg(path, error));
            }
            set_aside.append({path, QString(), false, link, false});
            continue;
        }
        if (!QFileInfo::exists(path))
            continue;
        QString backup = Core::FileBackup::copyHoldingSame(path);
        const bool copy_stays = !backup.isEmpty();
        if (!copy_stays)
            backup = Core::FileBackup::freePath(path);
        // Recorded before the file leaves its path: an export killed from
        // here on has it put back by the next one.
        lock->recordSetAside(path, backup, copy_stays);
        QString error;
        QFile file(path);
        if (copy_stays ? !Core::GuardedRemoval::removeFile(path, folder, &error) : !file.rename(backup)) {
            lock->recordSetAside(path, QString());
            restore();
            return refuse(QStringLiteral("Failed to keep the former project file %1 as a backup at %2: %3. Project "
                                         "parsing will be aborted.")
                              .arg(path, backup, copy_stays ? error : file.errorString()));
        }
        set_aside.append({path, backup, copy_stays, QString(), path == script && script_remade});
        if (path == settings)
            former_settings = backup;
    }
    // A failed run leaves nothing of its own behind, and the user's former
    // files are back, before the failure is told.
    bool undone = false;
    const auto undo = [&]() {
        undone = true;
        for (const QString& path : {script, file_path, settings}) {
            QString error;
            if (QFileInfo::exists(path) && !Core::GuardedRemoval::removeFile(path, folder, &error))
                logTo(task, error, Logging::Logger::Error);
        }
        return restore();
    };
    if (!parseDesignToQuartusProject(file_path, design, program, items, types, options, task, revision, undo)) {
        if (!undone)
            undo();
        return false;
    }
    // A file the run wrote again as it was needs no copy, nor does the
    // creation script of this program's that it replaced: one made for this
    // run goes, one that was there before stays and is not named.
    for (const SetAside& entry : std::as_const(set_aside)) {
        if (!entry.link.isEmpty()) {
            addParseNote(Core::SafeFileWriter::replacedLinkNote(entry.path, entry.link) + QLatin1Char('.'), task);
            continue;
        }
        if (!entry.remade && !Core::FileBackup::sameContent(entry.path, entry.copy)) {
            addParseNote(Core::FileBackup::keptCopyNote(entry.path, entry.copy) + QLatin1Char('.'), task);
            continue;
        }
        lock->recordSetAside(entry.path, QString());
        QString error;
        if (!entry.copyStays && !Core::GuardedRemoval::removeFile(entry.copy, folder, &error))
            addParseNote(QStringLiteral("%1 holds what %2 held; it cannot be removed: %3")
                             .arg(entry.copy, entry.path, error),
                         task);
    }
    for (const QString& note : std::as_const(revision_notes))
        addParseNote(note, task);
    noteAssignmentsNotCarried(this, design, types, former_settings, task);
    return true;
}

namespace {

// The projects builds are writing now, by their cleaned absolute paths.
QSet<QString>& buildProjects()
{
    static QSet<QString> paths;
    return paths;
}

QString projectKey(const QString& project_path)
{
    return QDir::cleanPath(QFileInfo(project_path).absoluteFilePath());
}

} // namespace

QuartusBuildProject::QuartusBuildProject(const QString& project_path)
    : m_path(projectKey(project_path))
{
    buildProjects().insert(m_path);
}

QuartusBuildProject::~QuartusBuildProject()
{
    buildProjects().remove(m_path);
}

bool QuartusBuildProject::isBuildProject(const QString& project_path)
{
    return buildProjects().contains(projectKey(project_path));
}

} // namespace Plugins
