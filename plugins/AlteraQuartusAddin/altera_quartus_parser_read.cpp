// The import side of the Quartus parser: the readers of global assignments
// in Quartus Tcl scripts and settings files, the builders of designs from
// scripts and projects, and the read actions.

#include "altera_quartus_inputparseroptionsdialog.h"
#include "altera_quartus_parser.h"
#include "altera_quartus_parser_p.h"
#include "altera_quartus_settings.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/firmwarescriptpreprocessor.h>
#include <FirmwareBase/tclscript.h>
#include <FirmwareBase/tclwords.h>

#include <creation/newdesignwizardpage.h>
#include <designs/designconstructor.h>
#include <designs/designreadingstop.h>
#include <interfaces/designcloneconfiguration.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/memoryrelease.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/codeeditorwidget.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QVBoxLayout>
#include <QWizard>
#include <QtDebug>

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::DesignFile;
using TervalonCore::DesignProperty;

namespace Plugins {

namespace {

const char kLastImportFolder[] = "last_read_import_file_path";

void finishTask(ITask* task, ITask::TaskResult result, const QString& message = QString(),
                Logging::Logger::MessageType type = Logging::Logger::Info)
{
    if (!task)
        return;
    task->completeTask(result, message, type);
    task->removeParentTask();
}

// The value a setting takes when it is assigned more than once: the last
// one, as Quartus applies them in order.
QString lastValue(const QString& value)
{
    return value.section(QLatin1Char('\n'), -1);
}

QString withoutLeadingSeparator(QString name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

// The value of the last TOP_LEVEL_ENTITY assignment of the settings, without
// a leading separator; empty when there is none.
QString topLevelEntityIn(const QuartusSettings& settings)
{
    QString name;
    for (const QuartusAssignment& assignment : settings.assignments()) {
        if (assignment.command == QuartusAssignment::Global
            && assignment.name.compare(QLatin1String("TOP_LEVEL_ENTITY"), Qt::CaseInsensitive) == 0)
            name = assignment.value;
    }
    return withoutLeadingSeparator(name);
}

// Files of assignments that Quartus reads as settings files of their own
// when it compiles the project: an IP's .qip and .sip.
bool isIncludedSettingsFile(const QString& name)
{
    return name.compare(QLatin1String("QIP_FILE"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("SIP_FILE"), Qt::CaseInsensitive) == 0;
}

// The files of the included settings file that it names through the folder
// Quartus gives it ("[file join $::quartus(qip_path) ../src/top.vhd]"), as
// written below that folder; empty for any other computed word.
QString belowIncludedFolder(const QString& word)
{
    static const QRegularExpression joined(
        QStringLiteral("^\\[\\s*file\\s+join\\s+\\$(?:::)?quartus\\(qip_path\\)\\s+(.*)\\]$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = joined.match(word.trimmed());
    if (!match.hasMatch())
        return QString();
    QStringList parts;
    for (const FirmwareBase::TclWord& part : FirmwareBase::tclWords(match.captured(1))) {
        if (part.computed)
            return QString();
        parts << part.text;
    }
    return parts.join(QLatin1Char('/'));
}

// Adds what the settings file reads to files: its file assignments and the
// HDL files another setting names, relative ones against each folder of
// folders (where Quartus may resolve them); the files its "glob" commands may
// find; and, followed, what the .qip and .sip files it names read in turn.
void addNamedFiles(const QString& settings_file, const QString& project_folder, const QStringList& folders,
                   int depth, QSet<QString>* seen, QStringList* files)
{
    const QString canonical = QFileInfo(settings_file).canonicalFilePath();
    if (canonical.isEmpty() || seen->contains(canonical) || depth > 16)
        return;
    seen->insert(canonical);
    QuartusSettings settings;
    if (!settings.read(settings_file, project_folder))
        return;
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const auto resolved = [&folders](const QString& path) {
        QStringList found;
        for (const QString& folder : folders) {
            const QString below = FirmwareBase::inputPathBelowRoot(path, folder);
            found << (FirmwareBase::isRelativeInputPath(below) ? QDir(folder).absoluteFilePath(below) : below);
        }
        found.removeDuplicates();
        return found;
    };
    const QString own_folder = QFileInfo(settings_file).absolutePath();
    QStringList included;
    for (const QuartusAssignment& assignment : settings.assignments()) {
        const QString& path = assignment.value;
        if (assignment.command != QuartusAssignment::Global || path.isEmpty())
            continue;
        if (!QuartusSettings::isFileAssignment(assignment.name)
            && (QuartusSettings::isProjectSetting(assignment.name) || !firmware->isDesignFile(QFileInfo(path).fileName())))
            continue;
        const QStringList paths = resolved(path);
        *files += paths;
        if (isIncludedSettingsFile(assignment.name))
            included += paths;
    }
    for (const QString& word : settings.computedFiles()) {
        const QString below = belowIncludedFolder(word);
        if (!below.isEmpty())
            *files << QDir::cleanPath(QDir(own_folder).absoluteFilePath(below));
    }
    QByteArray bytes;
    if (Core::RegularFileReader::read(settings_file, &bytes)) {
        for (const QString& pattern : FirmwareBase::tclGlobPatterns(Core::RegularFileReader::text(bytes))) {
            const QFileInfo as_pattern(pattern);
            for (const QString& folder : resolved(as_pattern.path())) {
                QString filter = as_pattern.fileName();
                filter.replace(QLatin1Char('['), QLatin1String("[[]"));
                for (const QString& name : QDir(folder).entryList({filter}, QDir::Files | QDir::Hidden))
                    *files << QDir(folder).absoluteFilePath(name);
            }
        }
    }
    for (const QString& file : std::as_const(included)) {
        // Quartus reads an included file's relative paths from the project's
        // folder; IP generators write them from the file's own.
        QStringList from{QFileInfo(file).absolutePath(), project_folder};
        from.removeDuplicates();
        addNamedFiles(file, project_folder, from, depth + 1, seen, files);
    }
}

// The files the settings read, as absolute paths against folder, which the
// import resolves them against (addNamedFiles). Read without a word to the
// user, for the folder an import empties first.
QStringList namedFilesOf(const QString& settings_file, const QString& folder)
{
    // What a folder emptied first must keep is read whole: no Stop around
    // it cuts the reading short.
    const Core::LongOperation whole(QStringLiteral("Looking for the files that %1 reads")
                                        .arg(QDir::toNativeSeparators(
                                            FirmwareBase::FirmwareScriptPreprocessor::shownFilePath(settings_file))));
    QStringList files;
    QSet<QString> seen;
    addNamedFiles(settings_file, folder, {folder}, 0, &seen, &files);
    files.removeDuplicates();
    return files;
}

bool matchesTopLevel(const QString& file_path, const QString& top_level)
{
    if (top_level.isEmpty())
        return false;
    const QString base = QFileInfo(file_path).completeBaseName().section(QLatin1Char('.'), 0, 0);
    const QString entity = QStringLiteral("_entity");
    const bool match = base.compare(top_level, Qt::CaseInsensitive) == 0
        || (base + entity).compare(top_level, Qt::CaseInsensitive) == 0
        || base.compare(top_level + entity, Qt::CaseInsensitive) == 0;
    return match && FirmwareDesignManager::instance()->isDesignFile(QFileInfo(file_path).fileName());
}

QString firstDotBaseName(const QString& path)
{
    return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
}

QString completeSuffix(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The name a script's project gives a design: the project it creates, when
// that can name a design; empty otherwise.
QString designNameOfProject(const QString& project)
{
    QString reason;
    if (!Core::PathSafety::isSafeFileName(project)
        || !TervalonCore::Interfaces::IDesignManager::instance()->validateDesignName(project, &reason))
        return QString();
    return project;
}

// Why the file cannot give a design, checked before anything is shown or
// made; empty when it can. A file that cannot be read, or that sets no
// global assignment at all, is no Quartus script or settings file: an empty
// design made of it would report a failure as success. settings receives
// what the script or the project's settings file says.
QString quartusInputRefusal(const QString& file_path, bool project, QuartusSettings* settings)
{
    QString error;
    // A script is read as its settings below, which says the same of one
    // that cannot be read; a project's own file is checked here.
    QByteArray bytes;
    if (project && !Core::RegularFileReader::read(file_path, &bytes, &error))
        return QStringLiteral("Nothing was imported from the Quartus project: %1").arg(error);
    const QString read_from = project ? QuartusSettings::settingsFileForProject(file_path) : file_path;
    if (!settings->read(read_from, QFileInfo(file_path).absolutePath(), &error)) {
        if (!project)
            return QStringLiteral("Nothing was imported from the Quartus Tcl script: %1").arg(error);
        return QStringLiteral("Nothing was imported from the Quartus project %1, whose settings file cannot be "
                              "read: %2")
            .arg(file_path, error);
    }
    if (settings->globalAssignmentCount() == 0) {
        // What the file holds instead, so that the reason names what was found.
        const int commands = settings->globalAssignmentCommands();
        QString text;
        if (commands > 0) {
            text = QStringLiteral("%1 holds %2 \"set_global_assignment -name\" %3, and the import can take none "
                                  "of them. Nothing was imported.")
                       .arg(read_from)
                       .arg(commands)
                       .arg(commands == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
        } else {
            text = QStringLiteral("%1 holds no \"set_global_assignment -name\" line: it is no Quartus %2.")
                       .arg(read_from, project ? QStringLiteral("settings file") : QStringLiteral("Tcl script"));
            if (!settings->commandNames().isEmpty())
                text += QStringLiteral(" Its commands are: %1.").arg(settings->commandNames().join(QStringLiteral(", ")));
            text += QStringLiteral(" Nothing was imported.");
        }
        for (const QString& note : settings->notes())
            text += QLatin1Char(' ') + note;
        return text;
    }
    return QString();
}

// The import of file, stopped by the user from the long-operation window
// before anything was shown or made: its answer says so after what was
// done before (a former project put back).
Altera_Quartus_Parser::IDesign* stoppedImport(const Altera_Quartus_Parser* parser, const QString& file, ITask* task,
                                              const QStringList& done)
{
    const QString text = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(file);
    for (const QString& sentence : done)
        parser->addParseError(sentence);
    parser->addParseError(text);
    logTo(task, text, Logging::Logger::Warning);
    return nullptr;
}

// From the wizard's Finish (or at once, without one) to the design made, a
// script or project of 200,000 assignments takes seconds: the window names
// the work and paints throughout, and its Stop, heard between the steps,
// ends the import with nothing imported.
class ImportAfterTheWizard
{
public:
    ImportAfterTheWizard(const Altera_Quartus_Parser* parser, const QString& input)
        : m_parser(parser)
        , m_shown(FirmwareBase::FirmwareScriptPreprocessor::shownFilePath(input))
        , m_operation(Altera_Quartus_Parser::tr("Importing %1").arg(QFileInfo(m_shown).fileName()),
                      Core::LongOperation::CanStop)
    {
    }

    // A step of a loop over the settings or files: true once the user
    // stopped the import. The program's end gives the import up instead.
    bool step() { return !m_operation.step() && stopped(); }
    bool stopped() const { return m_operation.stopped() && !FirmwareBase::importToBeGivenUp(); }

    // Lets go of what was made: the settings the design did not take, and
    // the design, whose deletion puts right what it holds on disk (the lock
    // of its design file, the folders made for it); the import's task ends
    // stopped, and its answer says so.
    Altera_Quartus_Parser::IDesign* giveUp(Altera_Quartus_Parser::IDesign* design,
                                           const Altera_Quartus_Parser::PropertyList& properties, ITask* task) const
    {
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            if (it.key() && !it.key()->design())
                delete it.key().data();
        }
        FirmwareBase::letGoOfGivenUpDesign(design);
        const QString text = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(m_shown);
        m_parser->addParseError(text);
        if (task) {
            task->stopTask(text, Logging::Logger::Warning);
            task->removeParentTask();
        }
        return nullptr;
    }

private:
    const Altera_Quartus_Parser* m_parser;
    QString m_shown;
    Core::LongOperation m_operation;
};

} // namespace

QString Altera_Quartus_Parser::settingsFolderOf(const QString& file_path) const
{
    return d->settingsFolder.isEmpty() ? QFileInfo(file_path).absolutePath() : d->settingsFolder;
}

bool Altera_Quartus_Parser::readSettings(const QString& file_path, QuartusSettings* settings, QString* error) const
{
    return settings->read(file_path, settingsFolderOf(file_path), error);
}

QString Altera_Quartus_Parser::topLevelEntityOf(const QString& file_path) const
{
    QuartusSettings settings;
    return readSettings(file_path, &settings, nullptr) ? topLevelEntityIn(settings) : QString();
}

bool Altera_Quartus_Parser::startScriptReader(ContainedTasks reader, const QString& file_path, ParserOptions options,
                                             ITask* parent, QuartusSettings* settings, ITask** task,
                                             bool* success) const
{
    *task = startReaderTask(taskNameToString(reader), file_path, options, parent, false);
    QString error;
    if (readSettings(file_path, settings, &error))
        return true;
    if (success)
        *success = false;
    // Given up for the program's end: the import says so in its one line,
    // and what was read is no success. Stopped by the user: the import
    // around it says so, as nothing failed.
    if (FirmwareBase::importToBeGivenUp() || settings->stoppedByUser()) {
        finishTask(*task, ITask::TaskFailed);
        return false;
    }
    // Why it cannot be read (a folder, too large, no access) goes with it.
    const QString message = QStringLiteral("Failed to open file in ReadOnly mode: ") + file_path
        + QStringLiteral(". ") + error;
    if (*task)
        finishTask(*task, ITask::TaskFailed, message, Logging::Logger::Error);
    else
        logTo(nullptr, message, Logging::Logger::Error);
    return false;
}

ITask* Altera_Quartus_Parser::startReaderTask(const QString& name, const QString& file_path, ParserOptions options,
                                              ITask* parent, bool rename) const
{
    const int id = findTaskID(name);
    if (id < 0 || !isTaskActive(id))
        return nullptr;
    ITask* task = this->task(id);
    const QString file_name = QFileInfo(file_path).fileName();
    if (rename)
        task->setDisplayName(tr("Parsing File: ") + file_name);
    task->startTask(-1, name + QStringLiteral(": ") + file_name);
    if (parent)
        task->setParentTask(parent);
    task->setTaskType(options.testFlag(Altera_Quartus_Parser::NestedOperation) ? ITask::TaskLocal
                                                                               : ITask::TaskGlobal);
    return task;
}

Altera_Quartus_Parser::FileList Altera_Quartus_Parser::getFilesFromQuartusTclScript(const QString& file_path,
                                                                                   bool* success,
                                                                                   ParserOptions options,
                                                                                   ITask* parent_task) const
{
    ITask* task = nullptr;
    QuartusSettings settings;
    if (!startScriptReader(GettingFilesFromQuartusTclScript, file_path, options, parent_task, &settings, &task, success))
        return FileList();
    FileList files;
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    qsizetype steps = 0;
    for (const QuartusAssignment& assignment : settings.assignments()) {
        // 200,000 assignments take a while: the window lives on between
        // them, and the import around the loop hears its Stop after it.
        if ((++steps & 0xff) == 0)
            Core::LongOperation::keepAlive();
        const QString& path = assignment.value;
        if (assignment.command != QuartusAssignment::Global || path.isEmpty())
            continue;
        const bool file_assignment = QuartusSettings::isFileAssignment(assignment.name);
        const bool hdl = !QuartusSettings::isProjectSetting(assignment.name)
            && firmware->isDesignFile(QFileInfo(path).fileName());
        if (!file_assignment && !hdl)
            continue;
        // Constraints, IP, block diagrams and memory contents belong to the
        // project as much as its sources: the design keeps them, present or
        // missing, with the assignment that named them. A source that only a
        // setting names (a simulation test bench) keeps that setting's name,
        // so that no export makes it a source to synthesise; a file
        // assignment of the same path says more and wins.
        const auto known = files.constFind(path);
        if (!file_assignment && known != files.cend())
            continue;
        const QString library = assignment.keepsOwnLibrary
            ? (known != files.cend() ? known->library : QString())
            : assignment.option(QStringLiteral("-library"));
        QStringList options;
        for (int i = 0; file_assignment && i < assignment.options.size(); ++i) {
            const QString& option = assignment.options.at(i);
            const bool argument = QuartusSettings::optionTakesArgument(option) && i + 1 < assignment.options.size();
            if (option == QLatin1String("-library")) {
                i += argument ? 1 : 0;
                continue;
            }
            options << option;
            if (argument)
                options << assignment.options.at(++i);
        }
        files.insert(path, AssignedFile{library, assignment.name.toUpper(), options});
        if (!hdl)
            logTo(task, QStringLiteral("Parsing: Found %1 (%2).").arg(assignment.name, path));
        else if (library.isEmpty())
            logTo(task, QStringLiteral("Parsing: Found HDL file (%1) without any library specification.").arg(path));
        else
            logTo(task, QStringLiteral("Parsing: Found HDL file (%1) in library %2.").arg(path, library));
    }
    for (const QString& note : settings.notes())
        addParseNote(note, task);
    finishTask(task, ITask::TaskResultDependantOnLog,
               QStringLiteral("Successfully parsed %1 files from Quartus Tcl Script: %2").arg(files.size()).arg(file_path));
    if (success)
        *success = true;
    return files;
}

Altera_Quartus_Parser::PropertyList
Altera_Quartus_Parser::getPropertiesFromQuartusTclScript(const QString& file_path, PropertyType types, bool* success,
                                                         ParserOptions options, ITask* parent_task) const
{
    return readSettingProperties(file_path, types, success, options, parent_task,
                                 QStringLiteral("as implementation settings were not asked for"));
}

Altera_Quartus_Parser::PropertyList
Altera_Quartus_Parser::readSettingProperties(const QString& file_path, PropertyType types, bool* success,
                                             ParserOptions options, ITask* parent_task, const QString& not_taken,
                                             QString* revision) const
{
    ITask* task = nullptr;
    QuartusSettings settings;
    if (!startScriptReader(GettingPropertiesFromQuartusTclScript, file_path, options, parent_task, &settings, &task, success))
        return PropertyList();
    if (revision)
        *revision = settings.revisionName();
    PropertyList properties;
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    static const QStringList project_names{QStringLiteral("TOP_LEVEL_ENTITY"), QStringLiteral("LAST_QUARTUS_VERSION"),
                                           QStringLiteral("ORIGINAL_QUARTUS_VERSION"),
                                           QStringLiteral("PROJECT_CREATION_TIME_DATE")};
    static const QStringList device_names{QStringLiteral("FAMILY"), QStringLiteral("DEVICE")};
    // A setting assigned again (VERILOG_MACRO "A=1" then "B=2", a -rise and
    // a -fall value, partitions of other sections) keeps every value, one a
    // line, in its order: the design holds one property per name.
    struct Setting
    {
        QString name;
        Altera_Quartus_Manager::PropertyTypeFlag type;
        QStringList values;
    };
    QList<Setting> found;
    QHash<QString, qsizetype> by_name;
    QStringList skipped;
    QMap<QuartusAssignment::Command, int> skipped_commands;
    const auto addValue = [&](const QString& name, const QString& value, Altera_Quartus_Manager::PropertyTypeFlag type) {
        const auto known = by_name.constFind(name.toUpper());
        if (known != by_name.cend()) {
            found[*known].values << value;
            logTo(task, QStringLiteral("Parsed property \"%1\" with value \"%2\", kept beside its earlier value")
                            .arg(name, value));
            return;
        }
        by_name.insert(name.toUpper(), found.size());
        found << Setting{name, type, {value}};
        logTo(task, QStringLiteral("Parsed property \"%1\" with value \"%2\"").arg(name, value));
    };
    const bool implementation = types.testFlag(Altera_Quartus_Manager::PropertiesImplementation);
    qsizetype steps = 0;
    for (const QuartusAssignment& assignment : settings.assignments()) {
        // As the files' loop: the window lives on between the assignments.
        if ((++steps & 0xff) == 0)
            Core::LongOperation::keepAlive();
        if (assignment.command != QuartusAssignment::Global) {
            // Pins, instance settings and parameters are implementation
            // settings, kept one assignment a line under the command that
            // makes them.
            if (!implementation) {
                ++skipped_commands[assignment.command];
                continue;
            }
            QStringList words;
            for (const QString& word : assignment.words)
                words << QuartusSettings::listElement(word);
            addValue(QuartusAssignment::commandName(assignment.command), words.join(QLatin1Char(' ')),
                     Altera_Quartus_Manager::PropertiesImplementation);
            continue;
        }
        const QString& name = assignment.name;
        // Files are the design's files, with their assignment kept on them.
        if (QuartusSettings::isFileAssignment(name))
            continue;
        const QString value = assignment.valueText();
        const bool is_project = project_names.contains(name, Qt::CaseInsensitive);
        const bool is_device = device_names.contains(name, Qt::CaseInsensitive);
        Altera_Quartus_Manager::PropertyTypeFlag type = Altera_Quartus_Manager::PropertiesNone;
        if (types.testFlag(Altera_Quartus_Manager::PropertiesProject) && is_project)
            type = Altera_Quartus_Manager::PropertiesProject;
        else if (types.testFlag(Altera_Quartus_Manager::PropertiesDevice) && is_device)
            type = Altera_Quartus_Manager::PropertiesDevice;
        else if (implementation)
            type = Altera_Quartus_Manager::PropertiesImplementation;
        if (type == Altera_Quartus_Manager::PropertiesNone) {
            logTo(task, QStringLiteral("Skipping property \"%1\" with value \"%2\". It was not part of the processes "
                                       "for which properties were requested.")
                            .arg(name, value));
            if (!skipped.contains(name, Qt::CaseInsensitive) && !is_project && !is_device)
                skipped << name;
            continue;
        }
        addValue(name, value, type);
    }
    for (const Setting& setting : std::as_const(found)) {
        auto* property = new DesignProperty(setting.name, QVariant(setting.values.join(QLatin1Char('\n'))));
        property->propertyData().setIsReadOnly(true);
        property->setVendor(QStringLiteral("Altera"));
        property->setVendorVersion(QStringLiteral("Unknown"));
        // Its relative paths follow the project when it is written elsewhere,
        // or are named as not carried there.
        const bool follows = std::any_of(setting.values.cbegin(), setting.values.cend(), [&setting](const QString& value) {
            const QuartusSettings::PathKind kind = QuartusSettings::pathKind(setting.name, value);
            return kind == QuartusSettings::PathKind::Read || kind == QuartusSettings::PathKind::Unknown;
        });
        if (follows)
            Core::ObjectManager::setSharedProperty(
                property, Core::SharedProperty(quartusSettingFolderProperty(), settingsFolderOf(file_path), true, false));
        properties.insert(QPointer<DesignProperty>(property), manager->categoryForImplementationPropertyType(setting.type));
    }
    for (auto it = skipped_commands.cbegin(); it != skipped_commands.cend(); ++it)
        skipped << QuartusAssignment::countText(it.key(), it.value());
    if (!skipped.isEmpty())
        addParseNote(QStringLiteral("Not imported from %1, %2: %3.")
                         .arg(file_path, not_taken, skipped.join(QStringLiteral(", "))),
                     task);
    for (const QString& note : settings.notes())
        addParseNote(note, task);
    finishTask(task, ITask::TaskResultDependantOnLog,
               QStringLiteral("Successfully parsed %1 properties from Altera Quartus Tcl Script: %2")
                   .arg(properties.size())
                   .arg(file_path));
    if (success)
        *success = true;
    return properties;
}

Altera_Quartus_Parser::FileList Altera_Quartus_Parser::getFilesFromQuartusProject(const QString& file_path,
                                                                                 bool* success, ParserOptions options,
                                                                                 ITask* parent_task) const
{
    ITask* task = startReaderTask(taskNameToString(GettingFilesFromQuartusProjectFile), file_path, options,
                                  parent_task, true);
    QString note;
    const QString settings = QuartusSettings::settingsFileForProject(file_path, &note);
    if (!note.isEmpty())
        addParseNote(note, task);
    if (!QFileInfo::exists(settings)) {
        logTo(task, QStringLiteral("Could not locate settings file for Quartus project at \"%1\", expecting the "
                                   "settings file at \"%2\".").arg(file_path, settings), Logging::Logger::Error);
        finishTask(task, ITask::TaskSuccessful);
        if (success)
            *success = false;
        return FileList();
    }
    const FileList files = getFilesFromQuartusTclScript(settings, success, options, parent_task);
    finishTask(task, ITask::TaskSuccessful);
    return files;
}

Altera_Quartus_Parser::PropertyList Altera_Quartus_Parser::getPropertiesFromQuartusProject(const QString& file_path,
                                                                                         PropertyType types,
                                                                                         bool* success,
                                                                                         ParserOptions options,
                                                                                         ITask* parent_task) const
{
    ITask* task = startReaderTask(taskNameToString(GettingPropertiesFromQuartusProjectFile), file_path, options,
                                  parent_task, true);
    QString note;
    const QString settings = QuartusSettings::settingsFileForProject(file_path, &note);
    if (!note.isEmpty())
        addParseNote(note, task);
    if (!QFileInfo::exists(settings)) {
        logTo(task, QStringLiteral("Could not locate settings file for Quartus project at \"%1\", expecting the "
                                   "settings file at \"%2\".").arg(file_path, settings), Logging::Logger::Error);
        finishTask(task, ITask::TaskSuccessful);
        if (success)
            *success = false;
        return PropertyList();
    }
    const PropertyList properties = getPropertiesFromQuartusTclScript(settings, types, success, options, parent_task);
    finishTask(task, ITask::TaskSuccessful);
    return properties;
}

// ---- Designs from scripts and projects

Altera_Quartus_Parser::IDesign* Altera_Quartus_Parser::parseDesignFromFile(const QString& file_path,
                                                                          const QString& format, DesignItems items,
                                                                          ParserOptions options, ITask* task)
{
    d->parseErrors.clear();
    d->parseNotes.clear();
    d->parseCancelled = false;
    d->importPutBack.clear();
    // A folder policy chosen in an earlier import's wizard is not this one's.
    d->existingFolderPolicy = ParserOptions();
    if (file_path.isEmpty())
        return nullptr;
    TervalonCore::DesignIdParameters parameters = designIdParameters;
    parameters.designFilePath = file_path;
    parameters.name = firstDotBaseName(file_path);
    if (parameters.designTypeName.isEmpty())
        parameters.designTypeName = FirmwareDesignManager::firmwareDesignTypeName();
    if (parameters.designStructureID.isEmpty()) {
        parameters.designStructureID =
            TervalonCore::DesignStructureManager::instance()->defaultStructureNameForDesignType(parameters.designTypeName);
        if (parameters.designStructureID.isEmpty())
            parameters.designStructureID = FirmwareDesignManager::hdlDesignStructureName();
    }
    TervalonCore::DesignCloneConfiguration clone;
    clone.providerName = QStringLiteral("Altera Quartus Input Parser");
    clone.mergeFlags = DesignItems(TervalonCore::ItemProperties | TervalonCore::ItemFolders);
    clone.replaceFlags = TervalonCore::ItemFiles;
    clone.replaceNodes = QStringList{QStringLiteral("RTL")};
    TervalonCore::DesignManager::instance()->makeCloneConfigurationAvailable(clone);

    const QString suffix = completeSuffix(file_path);
    const bool is_script = suffix == QLatin1String("tcl") && format == tclScriptFormat();
    const bool is_project = suffix == QLatin1String("qpf") && format == projectFormat();
    if (!is_script && !is_project) {
        d->parseErrors << QStringLiteral("The Quartus parser reads a Tcl script named NAME.tcl or a project named "
                                         "NAME.qpf as \"%1\"; the name of %2 ends in \"%3\" after its first dot, "
                                         "and the design name is the part before it. Rename the file.")
                              .arg(format, file_path, suffix);
        return nullptr;
    }
    // Nobody to show a wizard to (the shell, a run without a screen): the
    // import takes what the pages propose instead of waiting on a dialog.
    if (TervalonCore::DesignManager::instance()->executionStyle() != TervalonCore::DesignManager::GraphicalExecution
        || Core::Questions::isCommandLine() || (Core::Questions::isHeadless() && !Core::Questions::script()))
        options |= SilentParsing;
    // The input as read to judge it is let go before the import reads it
    // again: it holds every assignment's words, one setting of thousands each.
    // A project whose export was killed is the user's former one again
    // before it is read.
    const QStringList put_back = is_project ? putBackEndedProjectExport(file_path, task) : QStringList();
    d->importPutBack = put_back;
    // A large script takes seconds to read: a termination signal gives the
    // import up at once, with its one line, and nothing made or saved.
    const auto givenUp = [&](IDesign* made) -> IDesign* {
        const QString text = Core::ProgramEnd::givenUpText(QStringLiteral("The import of %1").arg(file_path));
        d->parseErrors = put_back + QStringList{text};
        logTo(task, text, Logging::Logger::Error);
        FirmwareBase::letGoOfGivenUpDesign(made);
        return nullptr;
    };
    // Ended while the parsers looked at the file: it is not read again.
    if (FirmwareBase::importToBeGivenUp())
        return givenUp(nullptr);
    // The copy of a script that Verify on the wizard's page reads in its
    // place is named as the script the page shows.
    const QString shown = FirmwareBase::FirmwareScriptPreprocessor::shownFilePath(file_path);
    QString project_name;
    {
        // A script of a million commands takes seconds to judge, before
        // the wizard shows: the window stays painted and names the work, and
        // its Stop ends the import with nothing shown or made.
        Core::LongOperation judging(tr("Reading %1").arg(QFileInfo(shown).fileName()), Core::LongOperation::CanStop);
        QuartusSettings settings;
        const QString refusal = quartusInputRefusal(file_path, is_project, &settings);
        if (FirmwareBase::importToBeGivenUp())
            return givenUp(nullptr);
        if (judging.stopped())
            return stoppedImport(this, shown, task, put_back);
        if (!refusal.isEmpty()) {
            d->parseErrors << put_back << refusal;
            logTo(task, refusal, Logging::Logger::Error);
            return nullptr;
        }
        // A script that creates a project makes the design of that project.
        if (is_script)
            project_name = designNameOfProject(settings.projectName());
    }
    if (!project_name.isEmpty())
        parameters.name = project_name;
    IDesign* design = nullptr;
    if (is_script)
        design = getDesignFromQuartusTclScript(parameters, items, options, task,
                                               Altera_Quartus_Manager::PropertiesDefaultExport);
    else
        design = getDesignFromQuartusProject(parameters, items, options, task,
                                             // Without the wizard nobody chooses the kinds of settings: all of them.
                                             options.testFlag(SilentParsing) ? Altera_Quartus_Manager::PropertiesAll
                                                                             : Altera_Quartus_Manager::PropertiesNone);
    if (FirmwareBase::importToBeGivenUp())
        return givenUp(design);
    if (!design) {
        // What the project is again was logged as what was done; the answer
        // of an import that failed says it too, one the user cancelled fails
        // in nothing.
        if (!d->parseErrors.isEmpty())
            d->parseErrors = put_back + d->parseErrors;
        return nullptr;
    }

    design->startProcessingCycle();
    QString error;
    if (options.testFlag(AddInputFileToDesign)) {
        if (design->addDesignFile(file_path, QString(), &error, true, QString(), false))
            logTo(task, QStringLiteral("Successfully added input parsing file to design."));
        else
            logTo(task, QStringLiteral("Warning: Failed to add input parsing file to design. Error: ") + error);
    }
    if (options.testFlag(AddInputFileFolderToDesign)) {
        error.clear();
        if (design->addDesignFolder(QFileInfo(file_path).path(), QString(), &error, true,
                                    QStringLiteral("Altera Build Folders"), true, false, true))
            logTo(task, QStringLiteral("Successfully added input parsing file's folder to design."));
        else
            logTo(task, QStringLiteral("Warning: Failed to add input parsing file's folder to design. Error: ") + error);
    }
    const ParserOptions folder_options = d->folderOptions(options);
    // A design whose folder could not be set up could never be saved: no
    // design came of the import, and the answer says why.
    QString why;
    if (!folder_options.testFlag(CreateWorkingFolder)) {
        qDebug() << "NOT ASSIGNING WORKING FOLDER";
    } else if (!TervalonCore::DesignConstructor::assignPhysicalWorkingFolderToDesign(design, QString(), folder_options,
                                                                                     task, false, &why)) {
        const QString message =
            FirmwareBase::workingFolderNotSetUpText(design->workingFolderPath(), design->designName(), why);
        d->parseErrors << message;
        logTo(task, message, Logging::Logger::Error);
        design->endProcessingCycle(false);
        delete design->objectBase();
        return nullptr;
    }
    if (options.testFlag(AddRepositoryItem)) {
        // The end that came as the design's folder was set up, or that comes
        // while the design is written, gives the import up with nothing
        // written; a save that is done leaves the design whole.
        if (FirmwareBase::importToBeGivenUp()) {
            design->endProcessingCycle(false);
            return givenUp(design);
        }
        error.clear();
        bool saved = false;
        {
            const TervalonCore::DesignReadingStop::ImportSave import_save(design->objectBase());
            saved = design->saveDesign(&error);
        }
        if (!saved && FirmwareBase::importToBeGivenUp()) {
            design->endProcessingCycle(false);
            return givenUp(design);
        }
        if (!saved)
            logTo(task, error, Logging::Logger::Error);
        else
            TervalonCore::RepositoryManager::instance()->addRepositoryItemFromFile(design->designFilePath());
    }
    design->endProcessingCycle(false);
    return design;
}

Altera_Quartus_Parser::IDesign* Altera_Quartus_Parser::createDesign(const TervalonCore::DesignIdParameters& parameters,
                                                                   ParserOptions options, ITask* task,
                                                                   const std::function<QStringList()>& named_files) const
{
    QString error;
    TervalonCore::DesignIdParameters record = parameters;
    if (record.workingFolderPath.isEmpty()) {
        // Without a wizard run, the folder a new design of that name would get.
        QString base = TervalonCore::DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
            record.designStructureID, true);
        if (base.isEmpty())
            base = TervalonCore::DesignManager::instance()->standardPath(
                       TervalonCore::Interfaces::IDesignManager::StandardPathDesigns)
                + QStringLiteral("/General");
        record.workingFolderPath = base + QLatin1Char('/') + record.name;
    }
    // Without a wizard run, the library the design page proposes: an empty
    // one gives the design an id with an empty part, and the design would be
    // written (and refused) as its library changes while it is made.
    if (record.library.isEmpty())
        record.library = QStringLiteral("global");
    bool decided = false;
    // With the page's folder policy: a folder to be emptied first is emptied
    // before anything of the design is made in it.
    IDesign* design =
        d->designConstructor->createImportedDesign(record, &error, d->folderOptions(options), nullptr, &decided,
                                                   named_files);
    if (!design && (decided || !d->designConstructor->validateConstructedDesign(design, task, error, options))) {
        d->parseErrors << error;
        return nullptr;
    }
    return design;
}

void Altera_Quartus_Parser::readWizard(QWizard* wizard, TervalonCore::NewDesignWizardPage* page,
                                       TervalonCore::DesignIdParameters* parameters, ParserOptions* options) const
{
    if (!wizard->field(QStringLiteral("FieldCreateWorkingFolder")).toBool())
        *options &= ~ParserOptions(CreateWorkingFolder);
    d->existingFolderPolicy = page->updateParserOptionsWithExistingFolderHandlingPolicy(*options);
    parameters->vendor = wizard->field(QStringLiteral("FieldDesignVendor")).toString();
    parameters->library = wizard->field(QStringLiteral("FieldDesignLibrary")).toString();
    parameters->name = wizard->field(QStringLiteral("FieldDesignName")).toString();
    parameters->version = wizard->field(QStringLiteral("FieldDesignVersion")).toString();
    parameters->workingFolderPath = wizard->field(QStringLiteral("FieldWorkingFolderPath")).toString();
}

namespace {

ITask* startBuilderTask(const Altera_Quartus_Parser* parser, const QString& name, const QString& file_path,
                        int sub_tasks, Altera_Quartus_Parser::ParserOptions options, ITask* parent)
{
    const int id = parser->findTaskID(name);
    if (id < 0 || !parser->isTaskActive(id))
        return nullptr;
    ITask* task = parser->task(id);
    const QString file_name = QFileInfo(file_path).fileName();
    task->setDisplayName(Altera_Quartus_Parser::tr("Parsing File: ") + file_name);
    task->startTask(sub_tasks, name + QStringLiteral(": ") + file_name);
    if (parent)
        task->setParentTask(parent);
    task->setTaskType(options.testFlag(Altera_Quartus_Parser::NestedOperation) ? ITask::TaskLocal
                                                                               : ITask::TaskGlobal);
    return task;
}

void endBuilderTask(ITask* task, const QString& file_path)
{
    if (!task)
        return;
    task->setDisplayName(Altera_Quartus_Parser::tr("Parsed File: ") + QFileInfo(file_path).fileName());
    finishTask(task, ITask::TaskSuccessful);
}

// Whether the program's end came while the design was being read: it is
// built no further, and the import gives it up, the properties that it did
// not take going with it.
bool endedWhileRead(ITask* task, const Altera_Quartus_Parser::PropertyList& properties)
{
    if (!FirmwareBase::importToBeGivenUp())
        return false;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() && !it.key()->design())
            delete it.key().data();
    }
    finishTask(task, ITask::TaskFailed);
    return true;
}

void subTask(ITask* task, bool ok, const QString& good, const QString& bad)
{
    if (task)
        task->addCompletedSubTasks(1, ok ? good : bad, ok ? Logging::Logger::Info : Logging::Logger::Error);
}

// What the settings of one input are added to a design with: the names of
// the design's properties, so that a setting is checked against them by a
// look-up where the design would compare it with every property it holds
// (one per setting read so far), and one category value per reader category,
// which the properties of that category share.
class PropertyTargets
{
public:
    explicit PropertyTargets(const Altera_Quartus_Parser::IDesign* design)
    {
        for (const DesignProperty* property : design->designProperties())
            m_names.insert(property->objectName());
    }
    bool contains(const QString& name) const { return m_names.contains(name); }
    void insert(const QString& name) { m_names.insert(name); }
    const Core::CorvexaCategory& category(const QString& reader_category)
    {
        auto known = m_categories.find(reader_category);
        if (known == m_categories.end()) {
            QString category = QStringLiteral("Altera Quartus,Settings");
            if (!reader_category.isEmpty())
                category += QLatin1Char(',') + reader_category;
            known = m_categories.insert(reader_category, Core::CorvexaCategory(category, QStringLiteral(",")));
        }
        return *known;
    }

private:
    QSet<QString> m_names;
    QHash<QString, Core::CorvexaCategory> m_categories;
};

void addProperty(Altera_Quartus_Parser::IDesign* design, DesignProperty* property, const QString& reader_category,
                 PropertyTargets* targets)
{
    QString error;
    // A name the design already holds is refused by the design, with its own reason.
    const QString name = property->objectName();
    const bool taken = targets->contains(name);
    if (design->addDesignProperty(property, &error, taken, targets->category(reader_category)))
        targets->insert(name);
    else
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
}

// Records on the design the Quartus revision whose settings it holds, so that
// an export names its project's revision as the input did.
void addRevision(Altera_Quartus_Parser::IDesign* design, const QString& revision, PropertyTargets* targets)
{
    if (revision.isEmpty())
        return;
    auto* property = new DesignProperty(quartusRevisionProperty(), revision);
    property->propertyData().setIsReadOnly(true);
    property->setVendor(QStringLiteral("Altera"));
    property->setVendorVersion(QStringLiteral("Unknown"));
    addProperty(design, property,
                Altera_Quartus_Manager::instance()->categoryForImplementationPropertyType(
                    Altera_Quartus_Manager::PropertiesProject),
                targets);
    if (!property->design())
        delete property;
}

// The revision whose settings the import of the project read. A project that
// lists others has them named as left out.
QString revisionRead(const Altera_Quartus_Parser* parser, const QString& project, ITask* task)
{
    const QString settings = QuartusSettings::settingsFileForProject(project);
    const QString revision = QFileInfo(settings).fileName().chopped(4);
    QStringList listed = QuartusSettings::projectRevisions(project);
    if (listed.size() < 2)
        return revision;
    const bool current = listed.last() == revision;
    const QString all = QuartusSettings::revisionsText(listed);
    listed.removeAll(revision);
    parser->addParseNote(QStringLiteral("The project %1 lists %2. The design holds the settings of the revision \"%3\"%4, "
                                        "read from %5; not imported: %6.")
                             .arg(project, all, revision,
                                  current ? QStringLiteral(" (its current revision, the last it lists)") : QString(),
                                  settings, QuartusSettings::revisionsText(listed)),
                         task);
    return revision;
}

// Adds the files of the list, the relative ones against folder, in their
// libraries, and keeps on each the assignment that named it where its type
// would call for another one; marks the top-level files. Files that do not
// exist are added and named. False when the program is to end meanwhile
// (FirmwareBase::importToBeGivenUp()), or when the user stops the import
// around it: the design is built no further, and nothing of the build is
// said, as the import is given up.
bool addFiles(const Altera_Quartus_Parser* parser, Altera_Quartus_Parser::IDesign* design,
              const Altera_Quartus_Parser::FileList& files, const QString& folder, const QString& top_level,
              bool search_architectures, ITask* task)
{
    // The window's Stop is heard between the files where the import around
    // the loop may stop.
    FirmwareBase::ImportEndCheck ending(Core::LongOperation::StopsWithOuter);
    // One batch: a design checks each new file against those it holds.
    QList<QPointer<DesignFile>> candidates;
    QHash<const DesignFile*, Altera_Quartus_Parser::AssignedFile> assigned;
    // Once the program is ending, those the design did not take hold nothing
    // on disk and are left to the system with the lists, as the design is:
    // freeing a million of them one by one would hold the ending for seconds.
    const auto dropCandidates = [&candidates, &assigned](const QSet<const DesignFile*>& kept) {
        if (FirmwareBase::importToBeGivenUp()) {
            FirmwareBase::leaveListsOfGivenUpImport(candidates, assigned);
            return;
        }
        for (const QPointer<DesignFile>& candidate : std::as_const(candidates)) {
            if (candidate && !kept.contains(candidate.data()) && !candidate->parent())
                delete candidate.data();
        }
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (ending() || ending.stopped()) {
            dropCandidates({});
            return false;
        }
        if (it.key().isEmpty())
            continue;
        // A path that climbs above the root is kept as the system reads it.
        const QString path = FirmwareBase::inputPathBelowRoot(it.key(), folder);
        auto* file = new DesignFile(path, FirmwareBase::isRelativeInputPath(path) ? folder : QString());
        if (!it.value().library.isEmpty())
            file->setCategory(Core::CorvexaCategory(QStringList{it.value().library}), -1);
        assigned.insert(file, it.value());
        candidates << file;
    }
    QString batch_error;
    const QList<QPointer<DesignFile>> added = design->addDesignFiles(candidates, &batch_error, true, false, true);
    QSet<const DesignFile*> kept;
    for (const QPointer<DesignFile>& file : added)
        kept.insert(file.data());
    dropCandidates(kept);
    // The batch stops at once for a design being imported.
    if (FirmwareBase::importToBeGivenUp()) {
        FirmwareBase::leaveListsOfGivenUpImport(added, kept);
        return false;
    }
    if (ending.stopped())
        return false;
    if (!batch_error.isEmpty())
        logTo(task, batch_error, Logging::Logger::Error);
    // Every folder is listed once for all its files: a lookup per file would
    // list a folder of n files n times.
    QHash<QString, QStringList> variants_of;
    if (search_architectures) {
        QStringList paths;
        for (const QPointer<DesignFile>& file : added) {
            if (file)
                paths << file->actualFilePath();
        }
        variants_of = FirmwareDesignManager::instance()->findArchitecturesForFiles(
            paths, [&ending] { return FirmwareBase::importToBeGivenUp() || ending.stopped(); });
        if (FirmwareBase::importToBeGivenUp()) {
            FirmwareBase::leaveListsOfGivenUpImport(assigned, added, kept, paths, variants_of);
            return false;
        }
        if (ending.stopped())
            return false;
    }
    // Said once the design is built: an import given up says nothing of it.
    QStringList notes;
    QStringList missing;
    FirmwareBase::MissingInputFileNotes missing_notes;
    for (const QPointer<DesignFile>& file : added) {
        if (ending()) {
            FirmwareBase::leaveListsOfGivenUpImport(assigned, added, kept, variants_of, notes, missing);
            return false;
        }
        if (ending.stopped())
            return false;
        if (!file)
            continue;
        const Altera_Quartus_Parser::AssignedFile how = assigned.value(file.data());
        // A value the design refuses is named: the export would write the
        // file's line without it.
        const auto keep = [&](const QString& name, const QString& value) {
            QString refusal;
            if (!Core::ObjectManager::setSharedProperty(file.data(), name, value, &refusal))
                notes << QStringLiteral("%1 was imported without its %2 \"%3\": %4")
                             .arg(file->filePath(), name, value, refusal);
        };
        if (!how.assignment.isEmpty()
            && how.assignment.compare(quartusFileAssignmentByType(file.data()), Qt::CaseInsensitive) != 0)
            keep(quartusAssignmentProperty(), how.assignment);
        if (!how.options.isEmpty()) {
            QStringList words;
            for (const QString& word : how.options)
                words << QuartusSettings::listElement(word);
            keep(quartusFileOptionsProperty(), words.join(QLatin1Char(' ')));
        }
        const QString note = missing_notes.noteFor(file->filePath(), file->actualFilePath());
        if (!note.isEmpty())
            missing << note;
        if (search_architectures) {
            QStringList variants_added;
            for (const QString& variant : variants_of.value(file->actualFilePath())) {
                QPointer<DesignFile> other = new DesignFile(variant);
                other->setActive(false);
                if (!how.library.isEmpty())
                    other->setCategory(Core::CorvexaCategory(QStringList{how.library}), -1);
                QString variant_error;
                if (!design->addDesignFile(other.data(), &variant_error, true, QString(), false)) {
                    delete other.data();
                    logTo(task, variant_error, Logging::Logger::Error);
                } else {
                    variants_added << variant;
                }
            }
            // Files the input does not name: the answer says where they came from.
            const QString added_beside = FirmwareBase::architectureVariantsNote(file->actualFilePath(), variants_added);
            if (!added_beside.isEmpty())
                notes << added_beside;
            if (task)
                task->addCompletedSubTasks(1, QStringLiteral("Searched for multiple architectures for file: ")
                                                  + file->actualFilePath());
        }
        if (matchesTopLevel(file->actualFilePath(), top_level)) {
            QString top_error;
            if (design->setIsTopLevelFile(file.data(), true, &top_error))
                logTo(task, QStringLiteral("Successfully set design top level: ") + file->actualFilePath());
            else
                logTo(task, top_error, Logging::Logger::Warning);
        }
    }
    if (!missing_notes.closingNote().isEmpty())
        missing << missing_notes.closingNote();
    for (const QString& note : std::as_const(notes) + missing)
        parser->addParseNote(note, task);
    return true;
}

} // namespace

Altera_Quartus_Parser::IDesign* Altera_Quartus_Parser::getDesignFromQuartusTclScript(
    TervalonCore::DesignIdParameters parameters, DesignItems items, ParserOptions options, ITask* task,
    PropertyType types) const
{
    const QString input = parameters.designFilePath;
    // The file the assignments are read from: the input, or the text the
    // user edited in the wizard. Relative paths stay relative to the input.
    QString read_from = input;
    bool search_architectures = true;
    if (!options.testFlag(SilentParsing)) {
        if (!d->wizardTclScript) {
            d->wizardTclScript = new QWizard;
            d->wizardTclScript->setWindowTitle(tr("Import Altera Quartus Tcl Script"));
            d->wizardTclScript->setMinimumSize(870, 770);
            d->pageTclScriptDesign = new TervalonCore::NewDesignWizardPage(
                TervalonCore::NewDesignWizardPage::FieldsAllExceptInputFile, tr("Design Details"),
                tr("This wizard allows you to parse a design from an Altera\u00ae Quartus Tcl Script"), parameters,
                QString());
            d->wizardTclScript->addPage(d->pageTclScriptDesign);
            d->pageTclScriptPreprocess = new QWizardPage;
            d->pageTclScriptPreprocess->setTitle(tr("Preprocess Input Script"));
            auto* layout = new QVBoxLayout(d->pageTclScriptPreprocess);
            // Made with the wizard that shows it: its editor, icons and image
            // plug-ins are nothing a silent import or the shell needs.
            d->scriptPreprocessor = new FirmwareBase::FirmwareScriptPreprocessor(QString());
            layout->addWidget(d->scriptPreprocessor);
            if (d->scriptPreprocessor->layout())
                d->scriptPreprocessor->layout()->setContentsMargins(0, 0, 0, 0);
            d->wizardTclScript->addPage(d->pageTclScriptPreprocess);
            d->scriptPreprocessor->setFileDescription(tclScriptFormat());
        } else {
            d->wizardTclScript->restart();
            d->pageTclScriptDesign->updateDesignIdParameters(parameters);
        }
        d->pageTclScriptDesign->setExistingFolderHandlingFromParserOptionFlags(options);
        {
            // A script of a million lines takes seconds to load into the
            // page: the Stop of its window ends the import, and no wizard
            // shows a part of the script.
            Core::LongOperation loading(tr("Loading %1").arg(QFileInfo(input).fileName()),
                                        Core::LongOperation::CanStop);
            if (!d->scriptPreprocessor->refreshForFile(input) || loading.stopped()) {
                d->scriptPreprocessor->closeFile();
                if (FirmwareBase::importToBeGivenUp())
                    return nullptr;
                return stoppedImport(this, input, task, QStringList());
            }
        }
        if (d->wizardTclScript->exec() != QDialog::Accepted) {
            // Cancelled: the script is closed without saving and without a question.
            if (d->scriptPreprocessor->codeEditor())
                d->scriptPreprocessor->codeEditor()->closeFile();
            d->parseCancelled = true;
            // What the script's text and a verification held goes back to
            // the system with it.
            Core::MemoryRelease::giveBackFreedMemory();
            return nullptr;
        }
        d->scriptPreprocessor->writeSettings();
        // The import reads the text as the page shows it; the user's file is
        // written only when the user answers so on closing.
        CoreGui::CodeEditorWidget* editor = d->scriptPreprocessor->codeEditor();
        if (editor && editor->isModified()) {
            const QString edited = FirmwareBase::FirmwareScriptPreprocessor::previewFilePath(input);
            QString error;
            if (!Core::SafeFileWriter::writeFile(edited, editor->toPlainText().toUtf8(), &error)) {
                d->scriptPreprocessor->closeFile();
                const QString text = QStringLiteral("Cannot import the edited Quartus Tcl script %1: its copy %2 "
                                                    "cannot be written. %3")
                                         .arg(input, edited, error);
                addParseError(text);
                logTo(task, text, Logging::Logger::Error);
                return nullptr;
            }
            read_from = edited;
        }
        d->scriptPreprocessor->closeFile();
        readWizard(d->wizardTclScript, d->pageTclScriptDesign, &parameters, &options);
        search_architectures = d->scriptPreprocessor->addAllAvailableArchitectures();
    }
    ImportAfterTheWizard importing(this, input);
    // Verify on the preprocessing page reads a copy of the script in the
    // session folder: its relative paths and the settings files it sources
    // lie beside the script the page shows, as the import will read them.
    QString relative_to = QFileInfo(input).absolutePath();
    const QString shown = d->scriptPreprocessor ? d->scriptPreprocessor->inputFilePath() : QString();
    if (!shown.isEmpty() && input == FirmwareBase::FirmwareScriptPreprocessor::previewFilePath(shown))
        relative_to = QFileInfo(shown).absolutePath();
    ITask* own = startBuilderTask(this, taskNameToString(ParsingQuartusTclScript), input, 4, options, task);
    // The script's sources are never emptied away before it is read.
    IDesign* design = createDesign(parameters, options, own,
                                   [&read_from, &relative_to]() { return namedFilesOf(read_from, relative_to); });
    if (!design) {
        finishTask(own, ITask::TaskSuccessful);
        return nullptr;
    }
    const auto stopped = [&](const PropertyList& properties) {
        d->settingsFolder.clear();
        return importing.giveUp(design, properties, own);
    };
    if (importing.stopped())
        return stopped({});
    // The design that verifies the page's script goes with the verifying:
    // the windows of its work name it after the script the page shows, not
    // after the copy read in its place.
    if (!shown.isEmpty() && input == FirmwareBase::FirmwareScriptPreprocessor::previewFilePath(shown)
        && design->designName() == firstDotBaseName(input))
        design->setDesignName(firstDotBaseName(shown));
    const ParserOptions reader_options = options | NestedOperation;
    d->settingsFolder = relative_to;
    bool read = false;
    QString revision;
    // The script import has no page that asks for implementation settings.
    const PropertyList properties = readSettingProperties(
        read_from, types, &read, reader_options, own,
        QStringLiteral("as the import of a Quartus Tcl script takes no implementation settings (the import of a "
                       "Quartus project, .qpf, takes them)"),
        &revision);
    if (endedWhileRead(own, properties)) {
        d->settingsFolder.clear();
        return design;
    }
    if (importing.stopped())
        return stopped(properties);
    const QList<DesignProperty::ReadEntry> in_order = DesignProperty::inCreationOrder(properties);
    subTask(own, read, QStringLiteral("Successfully parsed implementation properties from input file."),
            QStringLiteral("Failed to parse implementation properties from input file."));
    // The top level is the design's, not one of the settings to import.
    QString top_level = withoutLeadingSeparator(
        lastValue(getPropertyValue(properties.keys(), QStringLiteral("TOP_LEVEL_ENTITY")).toString()));
    if (top_level.isEmpty()) {
        top_level = topLevelEntityOf(read_from);
        if (endedWhileRead(own, properties)) {
            d->settingsFolder.clear();
            return design;
        }
        if (importing.stopped())
            return stopped(properties);
    }
    if (items.testFlag(TervalonCore::ItemProperties)) {
        QString family;
        QString device;
        PropertyTargets targets(design);
        // In the script's order: the design, its file and its exports keep it.
        for (const auto& [property, reader_category] : in_order) {
            if (importing.step())
                return stopped(properties);
            if (!property)
                continue;
            const QString name = property->objectName();
            if (name.compare(QLatin1String("family"), Qt::CaseInsensitive) == 0)
                family = lastValue(property->value().toString());
            else if (name.compare(QLatin1String("device"), Qt::CaseInsensitive) == 0)
                device = lastValue(property->value().toString());
            else if (name.compare(QLatin1String("top_level_entity"), Qt::CaseInsensitive) != 0)
                addProperty(design, property, reader_category, &targets);
        }
        Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design, family, device, QString());
        if (read)
            addRevision(design, revision, &targets);
    }
    if (items.testFlag(TervalonCore::ItemFiles)) {
        bool files_read = false;
        const FileList files = getFilesFromQuartusTclScript(read_from, &files_read, reader_options, own);
        if (endedWhileRead(own, properties)) {
            d->settingsFolder.clear();
            return design;
        }
        if (importing.stopped())
            return stopped(properties);
        subTask(own, files_read, QStringLiteral("Successfully parsed files from input file."),
                QStringLiteral("Failed to parse files from input file."));
        const bool files_added = addFiles(this, design, files, relative_to, top_level, search_architectures, own);
        if (importing.stopped())
            return stopped(properties);
        if (!files_added || endedWhileRead(own, properties)) {
            d->settingsFolder.clear();
            return design;
        }
        // A design without a top level is one the exports refuse: the
        // answer says so, not the log alone.
        if (top_level.isEmpty())
            addParseNote(QStringLiteral("Failed to find the \"TOP_LEVEL_ENTITY\" property in the input script. The "
                                        "top level of your design will not be set."),
                         own);
        else
            logTo(own, QStringLiteral("Successfully found the \"TOP_LEVEL_ENTITY\" property in the input script. The "
                                      "top level of your design will be set to this file at: ")
                           + top_level);
        // Named also when the entity lies in a file of another name, so that
        // a build knows its top level.
        if (!top_level.isEmpty())
            FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(design, top_level);
        if (own)
            own->addCompletedSubTasks(1, QStringLiteral("Added all found files to design."));
    }
    d->settingsFolder.clear();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() && !it.key()->design())
            delete it.key().data();
    }
    endBuilderTask(own, input);
    return design;
}

Altera_Quartus_Parser::IDesign* Altera_Quartus_Parser::getDesignFromQuartusProject(
    TervalonCore::DesignIdParameters parameters, DesignItems items, ParserOptions options, ITask* task,
    PropertyType types) const
{
    const QString input = parameters.designFilePath;
    if (!d->wizardProject) {
        d->wizardProject = new QWizard;
        d->wizardProject->setWindowTitle(tr("Import Altera Quartus Project"));
        d->pageProjectDesign = new TervalonCore::NewDesignWizardPage(
            TervalonCore::NewDesignWizardPage::FieldsAllExceptInputFile, tr("Design Details"),
            tr("This wizard allows you to parse a design from an Altera\u00ae Quartus Project"), parameters, QString());
        d->wizardProject->addPage(d->pageProjectDesign);
        d->pageProjectOptions = new QWizardPage;
        d->pageProjectOptions->setTitle(tr("Import Options"));
        auto* layout = new QVBoxLayout(d->pageProjectOptions);
        layout->setContentsMargins(0, 0, 0, 0);
        d->projectOptionsWidget = new Altera_Quartus_InputParserOptionsDialog;
        layout->addWidget(d->projectOptionsWidget);
        d->wizardProject->addPage(d->pageProjectOptions);
    } else {
        d->wizardProject->restart();
        d->pageProjectDesign->updateDesignIdParameters(parameters);
    }
    d->pageProjectDesign->setExistingFolderHandlingFromParserOptionFlags(options);
    d->projectOptionsWidget->setPropertyTypeFlags(types);
    d->projectOptionsWidget->setDesignItemFlags(items);
    if (!options.testFlag(SilentParsing)) {
        if (d->wizardProject->exec() != QDialog::Accepted) {
            d->parseCancelled = true;
            return nullptr;
        }
        d->projectOptionsWidget->writeSettings();
        readWizard(d->wizardProject, d->pageProjectDesign, &parameters, &options);
    } else {
        // Nothing was shown: the pages hold the given values and propose the working folder.
        readWizard(d->wizardProject, d->pageProjectDesign, &parameters, &options);
    }
    items = d->projectOptionsWidget->designItemFlags();
    types = d->projectOptionsWidget->propertyTypeFlags();
    ImportAfterTheWizard importing(this, input);

    ITask* own = startBuilderTask(this, taskNameToString(ParsingQuartusProjectFile), input, 5, options, task);
    // The project's sources are never emptied away before they are read.
    IDesign* design = createDesign(parameters, options, own, [&input]() {
        return namedFilesOf(QuartusSettings::settingsFileForProject(input), QFileInfo(input).absolutePath());
    });
    if (!design) {
        finishTask(own, ITask::TaskSuccessful);
        return nullptr;
    }
    const auto stopped = [&](const PropertyList& properties) { return importing.giveUp(design, properties, own); };
    const ParserOptions reader_options = options | NestedOperation;
    // The revision read is named whatever the import takes of it.
    const QString revision = revisionRead(this, input, own);
    if (importing.stopped())
        return stopped({});
    QString top_level;
    if (items.testFlag(TervalonCore::ItemProperties)) {
        bool read = false;
        const PropertyList properties = getPropertiesFromQuartusProject(input, types, &read, reader_options, task);
        if (endedWhileRead(own, properties))
            return design;
        if (importing.stopped())
            return stopped(properties);
        subTask(own, read, QStringLiteral("Successfully parsed implementation properties from input file."),
                QStringLiteral("Failed to parse implementation properties from input file."));
        QString family;
        QString device;
        PropertyTargets targets(design);
        // In the settings file's order: the design, its file and its exports keep it.
        for (const auto& [property, reader_category] : DesignProperty::inCreationOrder(properties)) {
            if (importing.step())
                return stopped(properties);
            if (!property)
                continue;
            const QString name = property->objectName();
            const QString value = lastValue(property->value().toString());
            if (name.compare(QLatin1String("family"), Qt::CaseInsensitive) == 0) {
                family = value;
                logTo(own, QStringLiteral("Found FAMILY property in project: ") + value);
            } else if (name.compare(QLatin1String("device"), Qt::CaseInsensitive) == 0) {
                device = value;
                logTo(own, QStringLiteral("Found DEVICE property in project: ") + value);
            } else if (name.compare(QLatin1String("TOP_LEVEL_ENTITY"), Qt::CaseInsensitive) == 0) {
                top_level = withoutLeadingSeparator(value);
                logTo(own, QStringLiteral("Found TOP_LEVEL_ENTITY property in project: ") + value);
            } else {
                addProperty(design, property, reader_category, &targets);
            }
        }
        Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design, family, device, QString());
        if (read)
            addRevision(design, revision, &targets);
        if (own)
            own->addCompletedSubTasks(1, QStringLiteral("Added all found implementation properties to design."));
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            if (it.key() && !it.key()->design())
                delete it.key().data();
        }
    }
    if (items.testFlag(TervalonCore::ItemFiles)) {
        bool read = false;
        const FileList files = getFilesFromQuartusProject(input, &read, reader_options, task);
        if (endedWhileRead(own, {}))
            return design;
        if (importing.stopped())
            return stopped({});
        subTask(own, read, QStringLiteral("Successfully parsed files from input file."),
                QStringLiteral("Failed to parse files from input file."));
        // The top level is the design's, whichever settings were chosen.
        if (top_level.isEmpty()) {
            top_level = topLevelEntityOf(QuartusSettings::settingsFileForProject(input));
            if (endedWhileRead(own, {}))
                return design;
            if (importing.stopped())
                return stopped({});
        }
        const bool files_added = addFiles(this, design, files, QFileInfo(input).absolutePath(), top_level, false, own);
        if (importing.stopped())
            return stopped({});
        if (!files_added || endedWhileRead(own, {}))
            return design;
        // The entity as the project names it, also when a file was matched to
        // it: a name taken from the file (top for top.v holding module TOP,
        // top for top.vhd holding top_entity) names an entity no source has.
        if (!top_level.isEmpty())
            FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(design, top_level);
        else if (!design->findDesignTopLevel())
            addParseNote(QStringLiteral("Failed to find the \"TOP_LEVEL_ENTITY\" property in the input project. "
                                        "The top level of your design will not be set."),
                         own);
        if (own)
            own->addCompletedSubTasks(1, QStringLiteral("Added all found files to design."));
    }
    endBuilderTask(own, input);
    return design;
}

// ---- Read actions

void Altera_Quartus_Parser::handle_actionReadAlteraQuartusTclScript()
{
    handle_actionReadImportFile(tclScriptFormat() + QStringLiteral(" (*.tcl)"));
}

void Altera_Quartus_Parser::handle_actionReadAlteraQuartusProject()
{
    handle_actionReadImportFile(projectFormat() + QStringLiteral(" (*.qpf)"));
}

bool Altera_Quartus_Parser::handle_actionReadImportFile(const QString& selected_filter)
{
    const QString repository = FirmwareDesignManager::instance()->pathFirmwareRepository();
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(Altera_Quartus_Manager::settingsGroup());
    QString folder = settings.value(QLatin1String(kLastImportFolder), repository).toString();
    if (folder.isEmpty())
        folder = repository;
    // The chosen file's suffix names its format; the preselected filter goes first.
    QStringList filters = supportedInputFormatsDialogFilter().split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    filters.removeAll(selected_filter);
    filters.prepend(selected_filter);
    const QString path =
        Core::Questions::getOpenFileName(nullptr, tr("Select the input file to parse:"), folder, filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return false; // a cancelled dialog keeps the remembered folder
    settings.setValue(QLatin1String(kLastImportFolder), QFileInfo(path).absolutePath());
    settings.sync();
    const QString format = completeSuffix(path) == QLatin1String("qpf") ? projectFormat() : tclScriptFormat();
    IDesign* design = parseDesignFromFile(
        path, format, TervalonCore::AllDesignItems, DefaultOpenOptions, nullptr);
    if (!design) {
        // The reason (a missing settings file, an unreadable script) goes
        // with the failure; a cancelled wizard is no failure.
        if (d->parseCancelled)
            FirmwareBase::reportCancelledImport(path);
        else
            FirmwareBase::reportFailedImport(addinTitle(), path, lastParseErrors(), d->importPutBack);
        return false;
    }
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
                                                    tr("Successfully parsed design from input file: %1").arg(path));
    FirmwareBase::reportImportNotes(addinTitle(), path, lastParseNotes());
    return TervalonCore::DesignManager::instance()->addDesign(design, false, nullptr);
}

} // namespace Plugins
