#include "project.h"

#include <corvexacore/itask.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/xmltext.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <corvexacore/errormessage.h>

namespace ProjectManagement {

namespace {

const char* const s_itemElement = "ProjectItem";
const char* const s_nameAttribute = "Name";
const char* const s_exportVersionAttribute = "ExportVersion";
const char* const s_applicationExportVersionAttribute = "ApplicationExportVersion";
const char* const s_applicationAttribute = "Application";
const char* const s_applicationVersionAttribute = "ApplicationVersion";

using Core::setError;

void report(Core::Interfaces::ITask* task, const QString& text, bool is_error)
{
    Core::Interfaces::ITask::logMessageToTask(text, task,
                                              is_error ? Logging::Logger::Error : Logging::Logger::Info);
}

} // namespace

Project::Project(QObject* parent)
    : QObject(parent)
{
    setObjectName(tr("New Project"));
}

Project::~Project()
{
    for (Interfaces::IProjectItem* item : std::as_const(m_items))
        disconnectItem(item);
}

QString Project::rootElementName()
{
    return QStringLiteral("CorvexaProject");
}

bool Project::newProject()
{
    bool ok = true;
    for (Interfaces::IProjectItem* item : std::as_const(m_items))
        ok = item->newProjectItem() && ok;
    setProjectFile(QString());
    setModificationState(false, NotifyListeners | NotifySubjects);
    return ok;
}

bool Project::saveProject(const QString& file_name, Core::Interfaces::ITask* task, QString* error)
{
    if (file_name.isEmpty()) {
        setError(error, tr("No project file name was given."));
        return false;
    }
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(rootElementName());
    doc.appendChild(root);
    for (Interfaces::IProjectItem* item : std::as_const(m_items))
        prepareItem(item, task);
    const ExportResultFlags result = exportXml(&doc, &root);
    if (isFailure(result)) {
        setError(error, tr("The project could not be saved: one of its items failed to write its part. "
                           "The project file was not changed."));
        return false;
    }

    QString serialized;
    QString xmlError;
    if (!Core::XmlText::serialize(doc, 2, &serialized, &xmlError)) {
        setError(error, tr("The project file %1 was not written: %2").arg(QDir::toNativeSeparators(file_name), xmlError));
        return false;
    }
    // Written through a temporary file that replaces the old one only once
    // everything is on disk.
    Core::SafeFileWriter file(file_name);
    if (!file.open() || !file.write(serialized.toUtf8()) || !file.commit()) {
        setError(error, tr("The project file %1 could not be written: %2")
                            .arg(QDir::toNativeSeparators(file_name), file.errorString()));
        return false;
    }
    setProjectFile(file_name);
    setModificationState(false, NotifyListeners | NotifySubjects);
    report(task, tr("Project saved to %1.").arg(QDir::toNativeSeparators(file_name)), false);
    return true;
}

bool Project::loadProject(const QString& file_name, Core::Interfaces::ITask* task, QString* error)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, tr("The project file %1 could not be opened: %2")
                            .arg(QDir::toNativeSeparators(file_name), file.errorString()));
        return false;
    }
    QDomDocument doc;
    QString parse_error;
    int line = 0;
    int column = 0;
    if (!Core::XmlText::parse(&doc, &file, &parse_error, &line, &column)) {
        setError(error, tr("The project file %1 could not be read: %2 (line %3, column %4).")
                            .arg(QDir::toNativeSeparators(file_name), parse_error)
                            .arg(line)
                            .arg(column));
        return false;
    }
    QDomElement root = doc.documentElement();
    if (root.tagName() != rootElementName()) {
        setError(error, tr("The file %1 is not a project file.").arg(QDir::toNativeSeparators(file_name)));
        return false;
    }
    bool ok = false;
    const int version = root.attribute(QLatin1String(s_exportVersionAttribute)).toInt(&ok);
    if (validateCorvexaImportVersion(ok ? ExportVersion(version) : VersionUnknown, task) != Complete) {
        setError(error, tr("The project file %1 was written in a format this version cannot read "
                           "(export version \"%2\").")
                            .arg(QDir::toNativeSeparators(file_name),
                                 root.attribute(QLatin1String(s_exportVersionAttribute))));
        return false;
    }
    for (Interfaces::IProjectItem* item : std::as_const(m_items))
        prepareItem(item, task);
    QList<QPointer<QObject>> import_list;
    setProjectFile(file_name);
    const ExportResultFlags result = importXml(&doc, &root, import_list);
    if (isFailure(result)) {
        setError(error, tr("The project %1 was not loaded completely: one or more of its items "
                           "failed to read their part.")
                            .arg(QDir::toNativeSeparators(file_name)));
        return false;
    }
    setModificationState(false, NotifyListeners | NotifySubjects);
    return true;
}

bool Project::closeProject(Core::Interfaces::ITask* task)
{
    bool ok = true;
    for (Interfaces::IProjectItem* item : std::as_const(m_items))
        ok = item->closeProjectItem(task) && ok;
    return ok;
}

Project::ExportResultFlags Project::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    object_node->setAttribute(QLatin1String(s_exportVersionAttribute), int(exportVersion()));
    object_node->setAttribute(QLatin1String(s_applicationExportVersionAttribute),
                              applicationExportVersion());
    object_node->setAttribute(QLatin1String(s_applicationAttribute), QCoreApplication::applicationName());
    object_node->setAttribute(QLatin1String(s_applicationVersionAttribute),
                              QCoreApplication::applicationVersion());
    ExportResultFlags result = Complete;
    for (Interfaces::IProjectItem* item : m_items) {
        if (!(item->supportedFormats() & XML)) {
            report(exportTask(), tr("Project item \"%1\" cannot be saved to XML project files; it was left out.")
                                     .arg(item->projectItemName()), true);
            result |= Incomplete;
            continue;
        }
        QDomElement item_node = doc->createElement(QLatin1String(s_itemElement));
        item_node.setAttribute(QLatin1String(s_nameAttribute), item->projectItemName());
        object_node->appendChild(item_node);
        const ExportResultFlags item_result = item->exportXml(doc, &item_node);
        if (isFailure(item_result)) {
            report(exportTask(), tr("Project item \"%1\" failed to save its part of the project.")
                                     .arg(item->projectItemName()), true);
            return item_result;
        }
        result |= item_result;
    }
    return result;
}

Project::ExportResultFlags Project::importXml(QDomDocument* doc, QDomElement* object_node,
                                              QList<QPointer<QObject>>& import_list)
{
    bool ok = false;
    const int version = object_node->attribute(QLatin1String(s_exportVersionAttribute)).toInt(&ok);
    const ExportResultFlags version_check = validateCorvexaImportVersion(
        ok ? ExportVersion(version) : VersionUnknown, exportTask());
    if (version_check != Complete) {
        report(exportTask(), tr("The project file was written by an unsupported version (%1).")
                                 .arg(object_node->attribute(QLatin1String(s_exportVersionAttribute))),
               true);
        return version_check;
    }
    setApplicationExportVersion(
        object_node->attribute(QLatin1String(s_applicationExportVersionAttribute)).toUInt());

    ExportResultFlags result = Complete;
    QStringList loaded;
    for (QDomElement item_node = object_node->firstChildElement(QLatin1String(s_itemElement));
         !item_node.isNull(); item_node = item_node.nextSiblingElement(QLatin1String(s_itemElement))) {
        const QString name = item_node.attribute(QLatin1String(s_nameAttribute));
        Interfaces::IProjectItem* item = findItem(name);
        if (!item) {
            report(exportTask(), tr("The project item \"%1\" is not available in this session; "
                                    "its part of the project was skipped.").arg(name), true);
            result |= Incomplete;
            continue;
        }
        item->setExportVersion(exportVersion());
        item->setApplicationExportVersion(applicationExportVersion());
        const ExportResultFlags item_result = item->importXml(doc, &item_node, import_list);
        if (isFailure(item_result))
            report(exportTask(), tr("Project item \"%1\" failed to load its part of the project.").arg(name),
                   true);
        result |= item_result;
        loaded << name;
    }
    for (Interfaces::IProjectItem* item : std::as_const(m_items)) {
        if (!loaded.contains(item->projectItemName()))
            report(exportTask(), tr("The project holds nothing for item \"%1\".").arg(item->projectItemName()),
                   false);
    }
    return result;
}

bool Project::isModified() const
{
    if (m_modified)
        return true;
    for (Interfaces::IProjectItem* item : m_items) {
        if (item->isModified())
            return true;
    }
    return false;
}

void Project::setModificationState(bool new_state, NotificationTargets notification_targets,
                                   bool force_notifications)
{
    m_modified = new_state;
    if (!new_state && (notification_targets & NotifySubjects)) {
        for (Interfaces::IProjectItem* item : std::as_const(m_items))
            item->setModificationState(false, NotifyListeners | NotifySubjects);
    }
    const bool modified = isModified();
    if ((notification_targets & NotifyListeners)
        && (force_notifications || modified != m_lastReportedModified)) {
        m_lastReportedModified = modified;
        emit modificationStateChanged(modified);
    }
}

QString Project::projectFile() const
{
    return m_projectFile;
}

QString Project::projectName() const
{
    return objectName();
}

void Project::setProjectFile(const QString& file_name)
{
    m_projectFile = file_name;
    const QString name = file_name.isEmpty() ? tr("New Project") : QFileInfo(file_name).completeBaseName();
    if (name != objectName()) {
        setObjectName(name);
        emit projectNameChanged(name);
    }
}

void Project::setProjectItems(const QList<Interfaces::IProjectItem*>& items)
{
    for (Interfaces::IProjectItem* item : std::as_const(m_items))
        disconnectItem(item);
    m_items.clear();
    for (Interfaces::IProjectItem* item : items)
        addProjectItem(item);
}

void Project::addProjectItem(Interfaces::IProjectItem* item)
{
    if (!item || m_items.contains(item))
        return;
    m_items << item;
    connectItem(item);
}

bool Project::removeProjectItem(Interfaces::IProjectItem* item)
{
    if (!m_items.removeOne(item))
        return false;
    disconnectItem(item);
    return true;
}

QList<Interfaces::IProjectItem*> Project::projectItems() const
{
    return m_items;
}

QStringList Project::projectItemNames() const
{
    QStringList names;
    for (Interfaces::IProjectItem* item : m_items)
        names << item->projectItemName();
    return names;
}

Interfaces::IProjectItem* Project::findItem(const QString& name) const
{
    for (Interfaces::IProjectItem* item : m_items) {
        if (item->projectItemName() == name)
            return item;
    }
    return nullptr;
}

void Project::prepareItem(Interfaces::IProjectItem* item, Core::Interfaces::ITask* task) const
{
    item->setExportVersion(exportVersion());
    item->setApplicationExportVersion(applicationExportVersion());
    if (task)
        item->setExportTask(task);
}

void Project::connectItem(Interfaces::IProjectItem* item)
{
    QObject* object = item->objectBase();
    if (!object)
        return;
    // Items declare modificationStateChanged(bool) as a signal of their own
    // class, so it is found through the meta-object.
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfSignal("modificationStateChanged(bool)");
    if (index >= 0) {
        const QMetaMethod handler = metaObject()->method(
            metaObject()->indexOfMethod("handleItemModificationStateChanged()"));
        connect(object, meta->method(index), this, handler);
    }
    connect(object, &QObject::destroyed, this, [this, item]() { m_items.removeOne(item); });
}

void Project::disconnectItem(Interfaces::IProjectItem* item)
{
    if (QObject* object = item->objectBase())
        disconnect(object, nullptr, this, nullptr);
}

void Project::handleItemModificationStateChanged()
{
    const bool modified = isModified();
    if (modified != m_lastReportedModified) {
        m_lastReportedModified = modified;
        emit modificationStateChanged(modified);
    }
}

} // namespace ProjectManagement
