// The import side of the Quartus parser: the readers of global assignments
// in Quartus Tcl scripts and settings files, the builders of designs from
// scripts and projects, and the read actions.

#include "altera_quartus_inputparseroptionsdialog.h"
#include "altera_quartus_parser.h"
#include "altera_quartus_parser_p.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwarescriptpreprocessor.h>

#include <creation/newdesignwizardpage.h>
#include <designs/designconstructor.h>
#include <interfaces/designcloneconfiguration.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <corvexagui/codeeditorwidget.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The words of the lines of a Quartus file that are global assignments:
// command, "-name", name, value words.
template<typename Visit>
bool forEachAssignment(const QString& file_path, Visit visit)
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        const QStringList words = Altera_Quartus_Parser::assignmentWords(QString::fromUtf8(bytes).trimmed());
        if (words.size() >= 4 && words.at(0) == QLatin1String("set_global_assignment")
            && words.at(1) == QLatin1String("-name"))
            visit(words);
    }
    return true;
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

} // namespace

QStringList Altera_Quartus_Parser::assignmentWords(const QString& line)
{
    QStringList words;
    const int n = line.size();
    int i = 0;
    while (i < n) {
        while (i < n && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            for (++i; i < n && line.at(i) != QLatin1Char('"'); ++i) {
                if (line.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                word += line.at(i);
            }
            ++i; // the closing quote
        } else if (line.at(i) == QLatin1Char('{')) {
            int depth = 1;
            for (++i; i < n; ++i) {
                if (line.at(i) == QLatin1Char('{'))
                    ++depth;
                else if (line.at(i) == QLatin1Char('}') && --depth == 0)
                    break;
                word += line.at(i);
            }
            ++i;
        } else {
            for (; i < n && line.at(i) != QLatin1Char(' ') && line.at(i) != QLatin1Char('\t'); ++i) {
                if (line.at(i) != QLatin1Char('"'))
                    word += line.at(i);
            }
        }
        words << word;
    }
    return words;
}

QString Altera_Quartus_Parser::settingsFileForProject(const QString& project_path)
{
    const QFileInfo info(project_path);
    return info.path() + QDir::separator() + firstDotBaseName(project_path) + QStringLiteral(".qsf");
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
    ITask* task = startReaderTask(taskNameToString(GettingFilesFromQuartusTclScript), file_path, options,
                                  parent_task, false);
    FileList files;
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const bool read = forEachAssignment(file_path, [&](const QStringList& words) {
        const QString path = words.at(3);
        if (!firmware->isDesignFile(QFileInfo(path).fileName()))
            return;
        files.insert(path, QString());
        logTo(task, QStringLiteral("Parsing: Found HDL file (%1) without any library specification.").arg(path));
    });
    if (!read) {
        finishTask(task, ITask::TaskFailed, QStringLiteral("Failed to open file in ReadOnly mode: ") + file_path,
                   Logging::Logger::Error);
        if (success)
            *success = false;
        return FileList();
    }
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
    ITask* task = startReaderTask(taskNameToString(GettingPropertiesFromQuartusTclScript), file_path, options,
                                  parent_task, false);
    PropertyList properties;
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    static const QStringList project_names{QStringLiteral("TOP_LEVEL_ENTITY"), QStringLiteral("LAST_QUARTUS_VERSION"),
                                           QStringLiteral("ORIGINAL_QUARTUS_VERSION"),
                                           QStringLiteral("PROJECT_CREATION_TIME_DATE")};
    static const QStringList device_names{QStringLiteral("FAMILY"), QStringLiteral("DEVICE")};
    const bool read = forEachAssignment(file_path, [&](const QStringList& words) {
        const QString name = words.at(2);
        if (name == QLatin1String("VHDL_FILE") || name == QLatin1String("VERILOG_FILE"))
            return;
        const QString value = words.mid(3).join(QLatin1Char(' '));
        const bool is_project = project_names.contains(name, Qt::CaseInsensitive);
        const bool is_device = device_names.contains(name, Qt::CaseInsensitive);
        Altera_Quartus_Manager::PropertyTypeFlag type = Altera_Quartus_Manager::PropertiesNone;
        if (types.testFlag(Altera_Quartus_Manager::PropertiesProject) && is_project)
            type = Altera_Quartus_Manager::PropertiesProject;
        else if (types.testFlag(Altera_Quartus_Manager::PropertiesDevice) && is_device)
            type = Altera_Quartus_Manager::PropertiesDevice;
        else if (types.testFlag(Altera_Quartus_Manager::PropertiesImplementation))
            type = Altera_Quartus_Manager::PropertiesImplementation;
        if (type == Altera_Quartus_Manager::PropertiesNone) {
            logTo(task, QStringLiteral("Skipping property \"%1\" with value \"%2\". It was not part of the processes "
                                       "for which properties were requested.")
                            .arg(name, value));
            return;
        }
        auto* property = new DesignProperty(name, QVariant(value));
        property->propertyData().setIsReadOnly(true);
        property->setVendor(QStringLiteral("Altera"));
        property->setVendorVersion(QStringLiteral("Unknown"));
        properties.insert(QPointer<DesignProperty>(property), manager->categoryForImplementationPropertyType(type));
        logTo(task, QStringLiteral("Parsed property \"%1\" with value \"%2\"").arg(name, value));
    });
    if (!read) {
        finishTask(task, ITask::TaskFailed, QStringLiteral("Failed to open file in ReadOnly mode: ") + file_path,
                   Logging::Logger::Error);
        if (success)
            *success = false;
        return PropertyList();
    }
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
    const QString settings = settingsFileForProject(file_path);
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
    const QString settings = settingsFileForProject(file_path);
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
    IDesign* design = nullptr;
    if (suffix == QLatin1String("tcl") && format == tclScriptFormat())
        design = getDesignFromQuartusTclScript(parameters, items, options, task,
                                               Altera_Quartus_Manager::PropertiesDefaultExport);
    else if (suffix == QLatin1String("qpf") && format == projectFormat())
        design = getDesignFromQuartusProject(parameters, items, options, task,
                                             // Without the wizard nobody chooses the kinds of settings: all of them.
                                             options.testFlag(SilentParsing) ? Altera_Quartus_Manager::PropertiesAll
                                                                             : Altera_Quartus_Manager::PropertiesNone);
    if (!design)
        return nullptr;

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
    const ParserOptions policy = d->existingFolderPolicy;
    if (int(policy) != 0 && policy.testFlag(CreateWorkingFolder))
        TervalonCore::DesignConstructor::assignPhysicalWorkingFolderToDesign(design, QString(), policy, task, false);
    else if (options.testFlag(CreateWorkingFolder))
        TervalonCore::DesignConstructor::assignPhysicalWorkingFolderToDesign(design, QString(), options, task, false);
    else
        qDebug() << "NOT ASSIGNING WORKING FOLDER";
    if (options.testFlag(AddRepositoryItem)) {
        error.clear();
        if (!design->saveDesign(&error))
            logTo(task, error, Logging::Logger::Error);
        else
            TervalonCore::RepositoryManager::instance()->addRepositoryItemFromFile(design->designFilePath());
    }
    design->endProcessingCycle(false);
    return design;
}

Altera_Quartus_Parser::IDesign* Altera_Quartus_Parser::createDesign(const TervalonCore::DesignIdParameters& parameters,
                                                                   ParserOptions options, ITask* task) const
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
    IDesign* design = d->designConstructor->createEmptyDesign(record, &error, options, nullptr, true, false);
    if (!d->designConstructor->validateConstructedDesign(design, task, error, options))
        return nullptr;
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

void subTask(ITask* task, bool ok, const QString& good, const QString& bad)
{
    if (task)
        task->addCompletedSubTasks(1, ok ? good : bad, ok ? Logging::Logger::Info : Logging::Logger::Error);
}

void addProperty(Altera_Quartus_Parser::IDesign* design, DesignProperty* property, const QString& reader_category)
{
    QString category = QStringLiteral("Altera Quartus,Settings");
    if (!reader_category.isEmpty())
        category += QLatin1Char(',') + reader_category;
    QString error;
    if (!design->addDesignProperty(property, &error, true, Core::CorvexaCategory(category, QStringLiteral(","))))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
}

// Adds the files of the list, the relative ones against folder; marks the
// top-level files. Answers whether a top-level file was set.
bool addFiles(Altera_Quartus_Parser::IDesign* design, const Altera_Quartus_Parser::FileList& files,
              const QString& folder, const QString& top_level, bool search_architectures, ITask* task)
{
    bool top_set = false;
    // One batch: a design checks each new file against those it holds.
    QList<QPointer<DesignFile>> candidates;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key().isEmpty() || !it.value().isEmpty())
            continue;
        candidates << new DesignFile(it.key(), QDir::isAbsolutePath(it.key()) ? QString() : folder);
    }
    QString batch_error;
    const QList<QPointer<DesignFile>> added = design->addDesignFiles(candidates, &batch_error, true, false, true);
    if (!batch_error.isEmpty())
        logTo(task, batch_error, Logging::Logger::Error);
    QSet<const DesignFile*> kept;
    for (const QPointer<DesignFile>& file : added)
        kept.insert(file.data());
    for (const QPointer<DesignFile>& candidate : candidates) {
        if (candidate && !kept.contains(candidate.data()) && !candidate->parent())
            delete candidate.data();
    }
    for (const QPointer<DesignFile>& file : added) {
        if (!file)
            continue;
        if (search_architectures) {
            for (const QString& variant : FirmwareDesignManager::instance()->findArchitecturesForFile(file->actualFilePath())) {
                QPointer<DesignFile> other = new DesignFile(variant);
                other->setActive(false);
                QString variant_error;
                if (!design->addDesignFile(other.data(), &variant_error, true, QString(), false)) {
                    delete other.data();
                    logTo(task, variant_error, Logging::Logger::Error);
                }
            }
            if (task)
                task->addCompletedSubTasks(1, QStringLiteral("Searched for multiple architectures for file: ")
                                                  + file->actualFilePath());
        }
        if (matchesTopLevel(file->actualFilePath(), top_level)) {
            QString top_error;
            if (design->setIsTopLevelFile(file.data(), true, &top_error)) {
                top_set = true;
                logTo(task, QStringLiteral("Successfully set design top level: ") + file->actualFilePath());
            } else {
                logTo(task, top_error, Logging::Logger::Warning);
            }
        }
    }
    return top_set;
}

} // namespace

Altera_Quartus_Parser::IDesign* Altera_Quartus_Parser::getDesignFromQuartusTclScript(
    TervalonCore::DesignIdParameters parameters, DesignItems items, ParserOptions options, ITask* task,
    PropertyType types) const
{
    const QString input = parameters.designFilePath;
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
        d->scriptPreprocessor->refreshForFile(input);
        if (d->wizardTclScript->exec() != QDialog::Accepted) {
            d->scriptPreprocessor->closeFile();
            return nullptr;
        }
        d->scriptPreprocessor->writeSettings();
        // The script is written back only when the user changed it.
        if (d->scriptPreprocessor->codeEditor() && d->scriptPreprocessor->codeEditor()->isModified())
            d->scriptPreprocessor->saveFile();
        d->scriptPreprocessor->closeFile();
        readWizard(d->wizardTclScript, d->pageTclScriptDesign, &parameters, &options);
        search_architectures = d->scriptPreprocessor->addAllAvailableArchitectures();
    }
    ITask* own = startBuilderTask(this, taskNameToString(ParsingQuartusTclScript), input, 4, options, task);
    IDesign* design = createDesign(parameters, options, own);
    if (!design) {
        finishTask(own, ITask::TaskSuccessful);
        return nullptr;
    }
    const ParserOptions reader_options = options | NestedOperation;
    bool read = false;
    const PropertyList properties = getPropertiesFromQuartusTclScript(input, types, &read, reader_options, own);
    subTask(own, read, QStringLiteral("Successfully parsed implementation properties from input file."),
            QStringLiteral("Failed to parse implementation properties from input file."));
    QString top_level = getPropertyValue(properties.keys(), QStringLiteral("TOP_LEVEL_ENTITY")).toString();
    if (top_level.startsWith(QLatin1Char('/')) || top_level.startsWith(QLatin1Char('\\')))
        top_level.remove(0, 1);
    if (items.testFlag(TervalonCore::ItemProperties)) {
        QString family;
        QString device;
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            DesignProperty* property = it.key();
            if (!property)
                continue;
            const QString name = property->objectName();
            if (name.compare(QLatin1String("family"), Qt::CaseInsensitive) == 0)
                family = property->value().toString();
            else if (name.compare(QLatin1String("device"), Qt::CaseInsensitive) == 0)
                device = property->value().toString();
            else if (name.compare(QLatin1String("top_level_entity"), Qt::CaseInsensitive) != 0)
                addProperty(design, property, it.value());
        }
        Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design, family, device, QString());
    }
    if (items.testFlag(TervalonCore::ItemFiles)) {
        bool files_read = false;
        const FileList files = getFilesFromQuartusTclScript(input, &files_read, reader_options, own);
        subTask(own, files_read, QStringLiteral("Successfully parsed files from input file."),
                QStringLiteral("Failed to parse files from input file."));
        if (top_level.isEmpty())
            logTo(own, QStringLiteral("Failed to find the \"TOP_LEVEL_ENTITY\" property in the input script. The top "
                                      "level of your design will not be set."),
                  Logging::Logger::Warning);
        else
            logTo(own, QStringLiteral("Successfully found the \"TOP_LEVEL_ENTITY\" property in the input script. The "
                                      "top level of your design will be set to this file at: ")
                           + top_level);
        const bool top_set = addFiles(design, files, QFileInfo(input).absolutePath(), top_level, search_architectures, own);
        if (!top_level.isEmpty() && top_set)
            FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(design, top_level);
        if (own)
            own->addCompletedSubTasks(1, QStringLiteral("Added all found files to design."));
    }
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
        if (d->wizardProject->exec() != QDialog::Accepted)
            return nullptr;
        d->projectOptionsWidget->writeSettings();
        readWizard(d->wizardProject, d->pageProjectDesign, &parameters, &options);
    } else {
        // Nothing was shown: the pages hold the given values and propose the working folder.
        readWizard(d->wizardProject, d->pageProjectDesign, &parameters, &options);
    }
    items = d->projectOptionsWidget->designItemFlags();
    types = d->projectOptionsWidget->propertyTypeFlags();

    ITask* own = startBuilderTask(this, taskNameToString(ParsingQuartusProjectFile), input, 5, options, task);
    IDesign* design = createDesign(parameters, options, own);
    if (!design) {
        finishTask(own, ITask::TaskSuccessful);
        return nullptr;
    }
    const ParserOptions reader_options = options | NestedOperation;
    QString top_level;
    if (items.testFlag(TervalonCore::ItemProperties)) {
        bool read = false;
        const PropertyList properties = getPropertiesFromQuartusProject(input, types, &read, reader_options, task);
        subTask(own, read, QStringLiteral("Successfully parsed implementation properties from input file."),
                QStringLiteral("Failed to parse implementation properties from input file."));
        QString family;
        QString device;
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            DesignProperty* property = it.key();
            if (!property)
                continue;
            const QString name = property->objectName();
            const QString value = property->value().toString();
            if (name.compare(QLatin1String("family"), Qt::CaseInsensitive) == 0) {
                family = value;
                logTo(own, QStringLiteral("Found FAMILY property in project: ") + value);
            } else if (name.compare(QLatin1String("device"), Qt::CaseInsensitive) == 0) {
                device = value;
                logTo(own, QStringLiteral("Found DEVICE property in project: ") + value);
            } else if (name.compare(QLatin1String("TOP_LEVEL_ENTITY"), Qt::CaseInsensitive) == 0) {
                top_level = value;
                logTo(own, QStringLiteral("Found TOP_LEVEL_ENTITY property in project: ") + value);
            } else {
                addProperty(design, property, it.value());
            }
        }
        Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design, family, device, QString());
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
        subTask(own, read, QStringLiteral("Successfully parsed files from input file."),
                QStringLiteral("Failed to parse files from input file."));
        addFiles(design, files, QFileInfo(input).absolutePath(), top_level, false, own);
        if (!design->findDesignTopLevel()) {
            if (items.testFlag(TervalonCore::ItemProperties))
                FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(design, top_level);
            else
                logTo(own, QStringLiteral("You are not importing the properties of the import design, thus the top "
                                          "level of your design will not be set."),
                      Logging::Logger::Warning);
        }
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
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error, tr("Failed to parse design from input file: %1").arg(path));
        return false;
    }
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
                                                    tr("Successfully parsed design from input file: %1").arg(path));
    return TervalonCore::DesignManager::instance()->addDesign(design, false, nullptr);
}

} // namespace Plugins
