// The build configuration's element tree and its build-configuration file.
#include "buildconfiguration.h"

#include "buildconfiguration_p.h"
#include "buildstep.h"
#include "buildsteplist.h"
#include "saveconfigurationwizard.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/domhelpers.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/xmltext.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace TervalonCore {

using Core::Interfaces::IExportable;
using Core::Interfaces::ITask;
using Interfaces::BuildStep;

namespace {

const QString kSuffix = QStringLiteral("tvb.xml");

bool hasReferenceState(BuildConfiguration::RunState state)
{
    return state == BuildConfiguration::StateUpToDateClean || state == BuildConfiguration::StateUpToDateWarnings
        || state == BuildConfiguration::StateOutdated || state == BuildConfiguration::StateOutdatedFlow;
}

void logFailure(const QString& message, bool priority = false)
{
    if (Logging::Logger* logger = Logging::Logger::instance()) {
        if (priority)
            logger->logPriorityMessage(QString(), Logging::Logger::Error, message);
        else
            logger->logMessage(QString(), Logging::Logger::Error, message);
    }
}

} // namespace

IExportable::ExportResultFlags BuildConfiguration::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node || object_node->isNull())
        return Failed;
    Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:name"), configurationName());
    Core::appendTextElement(
        doc, object_node, QStringLiteral("tervalon:description"), configurationDescription());
    Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:configurationType"),
        instanceFactoryInfo().factoryTag());
    if (d->exportItemFlags.testFlag(ExportStateInformation)) {
        Core::appendTextElement(
            doc, object_node, QStringLiteral("tervalon:runState"), runStateToString(d->runState));
        Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:outdatedEventDetails"),
                   d->lastOutdatedStateChangeEventDescription);
        Core::appendTextElement(
            doc, object_node, QStringLiteral("tervalon:runTime"), QString::number(elapsedTime()));
    }
    d->propertyManager.setExportTask(exportTask());
    d->referenceProperties.setExportTask(exportTask());
    if (hasReferenceState(d->runState)) {
        QDomElement reference = doc->createElement(QStringLiteral("tervalon:referenceProperties"));
        object_node->appendChild(reference);
        if (d->referenceProperties.exportManagerProperties(doc, &reference, true, true) != Complete)
            ITask::logMessageToTask(QStringLiteral("Failed to export reference property set."), exportTask(),
                                    Logging::Logger::Error);
    }
    QDomElement macros = doc->createElement(QStringLiteral("tervalon:macros"));
    object_node->appendChild(macros);
    d->propertyManager.exportMacros(BuildStepProperty::MacroExpandedCustom, doc, &macros);
    QDomElement properties = doc->createElement(QStringLiteral("tervalon:properties"));
    object_node->appendChild(properties);
    d->propertyManager.exportManagerProperties(doc, &properties,
                                               d->exportItemFlags.testFlag(ExportNonDefaultProperties),
                                               d->exportItemFlags.testFlag(ExportDefaultProperties));
    d->propertyManager.clearExportTask();
    d->referenceProperties.clearExportTask();

    QDomElement lists = doc->createElement(QStringLiteral("tervalon:buildStepLists"));
    object_node->appendChild(lists);
    for (BuildStepList* list : std::as_const(d->stepLists)) {
        const auto saved = list->exportItemFlags();
        list->setExportItemFlags(d->exportItemFlags);
        list->setExportTask(exportTask());
        const ExportResultFlags result = list->exportXml(doc, &lists);
        list->setExportItemFlags(saved);
        list->clearExportTask();
        if (result != Complete) {
            ITask::logMessageToTask(QStringLiteral("Failed to export step list during export of build "
                                                   "configuration."),
                                    exportTask(), Logging::Logger::Error);
            return Incomplete;
        }
    }
    return Complete;
}

IExportable::ExportResultFlags BuildConfiguration::importXml(QDomDocument* doc, QDomElement* object_node,
                                                             QList<QPointer<QObject>>&)
{
    if (!object_node || object_node->isNull())
        return Failed;
    const auto child = [&](const char* name) {
        return object_node->firstChildElement(QStringLiteral("tervalon:") + QLatin1String(name));
    };
    if (const QDomElement name = child("name"); !name.isNull())
        setObjectName(name.text());
    if (const QDomElement description = child("description"); !description.isNull()) {
        // The default description is not the user's: keep it out of the
        // configuration's own text so that a later default still shows.
        if (description.text() != d->defaultDescription)
            setConfigurationDescription(description.text());
    }
    if (const QDomElement details = child("outdatedEventDetails"); !details.isNull())
        d->lastOutdatedStateChangeEventDescription = details.text();

    d->propertyManager.setExportTask(exportTask());
    d->referenceProperties.setExportTask(exportTask());
    if (QDomElement reference = child("referenceProperties"); !reference.isNull())
        d->referenceProperties.importManagerProperties(doc, &reference);
    if (QDomElement macros = child("macros"); !macros.isNull())
        d->propertyManager.importMacros(BuildStepProperty::MacroExpandedCustom, doc, &macros);
    if (QDomElement properties = child("properties"); !properties.isNull())
        d->propertyManager.importManagerProperties(doc, &properties);
    d->propertyManager.clearExportTask();
    d->referenceProperties.clearExportTask();

    bool step_failed = false;
    if (const QDomElement lists = child("buildStepLists"); !lists.isNull()) {
        for (QDomElement element = lists.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement())
            importStepElement(doc, element, &step_failed);
    }
    initializeStepDependencies();
    if (const QDomElement state = child("runState"); !state.isNull())
        setRunState(stringToRunState(state.text()), false);
    if (const QDomElement time = child("runTime"); !time.isNull())
        setLastRunTime(time.text().toInt());
    setModificationState(false, NotifyListeners | NotifySubjects);
    return step_failed ? Incomplete : Complete;
}

IExportable::ExportResultFlags BuildConfiguration::importStepElement(QDomDocument* doc, QDomElement& element,
                                                                     bool* step_failed)
{
    const QStringList parts = element.tagName().split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return Complete;
    const int list_id = parts.at(1).toInt();
    BuildStepList* list = buildStepList(list_id);
    if (!list) {
        ITask::logMessageToTask(QStringLiteral("Could not find step list for step type: %1").arg(parts.at(1)),
                                exportTask(), Logging::Logger::Error);
        return Complete;
    }
    const int position = parts.at(2).toInt();
    const QString factory_name = QStringLiteral("Design Factory");
    const Core::InstanceFactoryInfo info(factory_name,
                                         element.firstChildElement(QStringLiteral("tervalon:stepType")).text(),
                                         element.firstChildElement(QStringLiteral("tervalon:name")).text());
    if (!info.isValid()) {
        ITask::logMessageToTask(QStringLiteral("Build step did not contain a valid tervalon:stepType element. This "
                                               "step will be skipped."),
                                exportTask(), Logging::Logger::Error);
        return Complete;
    }
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (!pool || !pool->factoryReference(factory_name)) {
        ITask::logMessageToTask(QStringLiteral("Could not factory for build step with factory tag: %1").arg(factory_name),
                                exportTask(), Logging::Logger::Error);
        return Complete;
    }
    QObject* made = pool->createInstance(info);
    if (!made) {
        ITask::logMessageToTask(QStringLiteral("Failed to create instance for build step in factory: %1")
                                    .arg(factory_name),
                                exportTask(), Logging::Logger::Error);
        // Saving the design again would drop the step: the user is told.
        Core::ObjectManager::setSharedProperty(this, QStringLiteral("Changed On Load"), true);
        addModifiedOnLoadDetailsItem(tr("Build step \"%1\" of build configuration \"%2\" was not loaded. Could not "
                                        "find plugin providing factory tag: \"%3\".")
                                         .arg(info.instanceName(), configurationName(), info.factoryTag()));
        return Complete;
    }
    made->setObjectName(info.instanceName());
    auto* step = qobject_cast<BuildStep*>(made);
    if (!step) {
        delete made;
        return Complete;
    }
    step->setExportTargetPath(d->exportTargetPath);
    step->setParent(this);
    step->initialize(nullptr);
    step->setExportTask(exportTask());
    QList<QPointer<QObject>> unused;
    if (IExportable::isFailure(step->importXml(doc, &element, unused))) {
        ITask::logMessageToTask(QStringLiteral("Build step %1 failed to import its parameters. This step will not be "
                                               "added.")
                                    .arg(info.factoryTag()),
                                exportTask(), Logging::Logger::Error);
        delete step;
        *step_failed = true;
        return Incomplete;
    }
    step->clearExportTask();
    {
        const QSignalBlocker blocker(list);
        list->insertStep(qBound(0, position, list->count()), step, false);
    }
    connectStep(step);
    return Complete;
}

// The file.

QString BuildConfiguration::customConfigurationsPath()
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/builds/custom");
}

IExportable::ExportResultFlags BuildConfiguration::saveToFile(const QString& file_name, QString* error_msg,
                                                              ConfigurationExportItemFlags flags)
{
    QString path = file_name;
    if (path.isEmpty()) {
        QDir().mkpath(customConfigurationsPath());
        path = Core::Questions::getSaveFileName(nullptr, tr("Save Build Configuration"), customConfigurationsPath(),
                                                tr("Build Configurations (*.") + kSuffix + QLatin1Char(')'));
        if (path.isEmpty())
            return Failed;
        // Asking what to save belongs to the interactive road.
        if (flags == ExportNoItems) {
            bool accepted = false;
            flags = SaveConfigurationWizard::chooseFlags(configurationName(), &accepted);
            if (!accepted)
                return Failed;
        }
    }

    QDomDocument doc(QStringLiteral("tervalon:buildConfiguration"));
    QDomElement root = doc.createElement(QStringLiteral("tervalon:buildConfiguration"));
    root.setAttribute(QStringLiteral("xmlns:spirit"), QStringLiteral("http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5"));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root.setAttribute(QStringLiteral("xmlns:schemaLocation"),
                      QStringLiteral("http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5 "
                                     "http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5/index.xsd"));
    root.setAttribute(QStringLiteral("xmlns:tervalon"), QStringLiteral("http://www.tervalon.org/XMLSchema/Tervalon"));
    doc.appendChild(root);

    const ConfigurationExportItemFlags own_flags = d->exportItemFlags;
    d->exportItemFlags = flags;
    setExportTargetPath(QFileInfo(path).absolutePath());
    const ExportResultFlags exported = exportXml(&doc, &root);
    d->exportItemFlags = own_flags;
    setExportTargetPath(QString());
    if (isFailure(exported)) {
        // Nothing of a failed export reaches the disk: the old file stays.
        if (error_msg)
            *error_msg = QStringLiteral("XML exporting on build configuration failed.");
        return Failed;
    }

    // Text that XML cannot carry would make a file that does not read back.
    QString body;
    QString serialize_error;
    if (!Core::XmlText::serialize(doc, 2, &body, &serialize_error)) {
        if (error_msg)
            *error_msg = serialize_error;
        logFailure(serialize_error);
        return Failed;
    }
    const QByteArray content = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + QStringLiteral("<!--Created by %1 v%2 on %3-->\n")
              .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                   QDateTime::currentDateTime().toString(Qt::TextDate))
              .toUtf8()
        + body.toUtf8();
    Core::SafeFileWriter writer(path);
    QString write_error;
    if (!writer.open(&write_error)) {
        const QString message = QStringLiteral("Build configuration could not be saved to file. File \"%1\" could not "
                                               "be opened in WriteOnly mode (%2).")
                                    .arg(path, writer.errorString());
        if (error_msg)
            *error_msg = message;
        logFailure(message);
        return Failed;
    }
    if (!writer.write(content) || !writer.commit(&write_error)) {
        const QString message = QStringLiteral("Failed to write to output file during build configuration export: ")
            + path + QStringLiteral(" (") + writer.errorString() + QLatin1Char(')');
        if (error_msg)
            *error_msg = message;
        logFailure(message);
        return Failed;
    }
    return exported;
}

IExportable::ExportResultFlags BuildConfiguration::loadFromFile(const QString& file_name, QString* error_msg)
{
    QString path = file_name;
    if (path.isEmpty()) {
        QDir().mkpath(customConfigurationsPath());
        path = Core::Questions::getOpenFileName(nullptr, tr("Import Existing Configuration"),
                                                customConfigurationsPath(),
                                                tr("Build Configurations (*.") + kSuffix + QLatin1Char(')'));
        if (path.isEmpty()) {
            if (error_msg)
                *error_msg = QStringLiteral("Import process was aborted by the user.");
            return Failed;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("Build configuration could not be loaded from file. File \"%1\" could "
                                               "not be opened in ReadOnly mode.")
                                    .arg(path);
        if (error_msg)
            *error_msg = message;
        logFailure(message);
        return Failed;
    }
    QDomDocument doc;
    QString parse_error;
    int error_line = 0;
    int error_column = 0;
    const bool parsed = Core::XmlText::parse(&doc, &file, &parse_error, &error_line, &error_column);
    file.close();
    if (!parsed) {
        const QString message = QStringLiteral("The build configuration input file could not be parsed by "
                                               "QDomDocument. Error on line %1 column %2: %3")
                                    .arg(error_line)
                                    .arg(error_column)
                                    .arg(parse_error);
        if (error_msg)
            *error_msg = message;
        logFailure(message, true);
        return Failed;
    }
    QDomElement root = doc.documentElement();

    auto* task = new Core::Task(QStringLiteral("Importing Build Configuration"), true, nullptr);
    task->setTaskType(ITask::TaskGlobal);
    if (Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager())
        pool->registerObject(task);
    task->startTask();
    task->logMessage(QStringLiteral("Starting build configuration import from file \"%1\".").arg(path),
                     Logging::Logger::Info);

    // What the configuration holds now is kept until the file has been read
    // without failure, so that a failed import leaves it as it was.
    QDomDocument backup(QStringLiteral("tervalon:buildConfiguration"));
    QDomElement backup_root = backup.createElement(QStringLiteral("tervalon:buildConfiguration"));
    backup.appendChild(backup_root);
    const bool was_modified = isModified();
    const ConfigurationExportItemFlags own_flags = d->exportItemFlags;
    d->exportItemFlags = ConfigurationExportItemFlags(ExportNonDefaultProperties | ExportDefaultProperties
                                                      | ExportStateInformation);
    exportXml(&backup, &backup_root);
    d->exportItemFlags = own_flags;

    clear();
    setExportTask(task);
    QList<QPointer<QObject>> import_list;
    const ExportResultFlags result = importXml(&doc, &root, import_list);
    clearExportTask();
    if (isFailure(result)) {
        if (error_msg)
            *error_msg = QStringLiteral("XML importing on the build configuration failed. Please see the log for "
                                        "details.");
        for (const QPointer<QObject>& object : std::as_const(import_list))
            delete object.data();
        clear();
        QList<QPointer<QObject>> restore_list;
        importXml(&backup, &backup_root, restore_list);
        setModificationState(was_modified, NotifyListeners | NotifySubjects);
        task->completeTask();
        return Failed;
    }
    if (result == Incomplete)
        task->logMessage(QStringLiteral("Build configuration import from file \"%1\" completed successfully "
                                        "(incomplete).")
                             .arg(path),
                         Logging::Logger::Warning);
    else
        task->logMessage(QStringLiteral("Build configuration import from file \"%1\" completed successfully.").arg(path),
                         Logging::Logger::Info);
    setModificationState(false, NotifyListeners | NotifySubjects);
    task->completeTask();
    if (Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager())
        pool->removeObject(task);
    delete task;
    return result;
}

} // namespace TervalonCore
