#include "observerprojectitemwrapper.h"

#include <corvexacore/observer.h>

namespace ProjectManagement {

ObserverProjectItemWrapper::ObserverProjectItemWrapper(Core::Observer* observer, QObject* parent)
    : QObject(parent)
{
    setObserverContext(observer);
}

ObserverProjectItemWrapper::~ObserverProjectItemWrapper() = default;

void ObserverProjectItemWrapper::setObserverContext(Core::Observer* observer)
{
    if (m_observer)
        disconnect(m_observer, nullptr, this, nullptr);
    m_observer = observer;
    if (!observer)
        return;
    connect(observer, &Core::Observer::modificationStateChanged, this,
            &ObserverProjectItemWrapper::modificationStateChanged);
    setObjectName(observer->observerName());
}

Core::Observer* ObserverProjectItemWrapper::observerContext() const
{
    return m_observer;
}

QString ObserverProjectItemWrapper::projectItemName() const
{
    if (!m_name.isEmpty())
        return m_name;
    return m_observer ? m_observer->observerName() : QString();
}

void ObserverProjectItemWrapper::setProjectItemName(const QString& name)
{
    m_name = name;
}

bool ObserverProjectItemWrapper::newProjectItem()
{
    return m_observer != nullptr;
}

bool ObserverProjectItemWrapper::closeProjectItem(Core::Interfaces::ITask* task)
{
    Q_UNUSED(task)
    if (!m_observer)
        return false;
    m_observer->deleteAll();
    m_observer->setModificationState(false, NotifyListeners | NotifySubjects);
    return true;
}

ObserverProjectItemWrapper::ExportModeFlags ObserverProjectItemWrapper::supportedFormats() const
{
    return m_observer ? m_observer->supportedFormats() : NoExport;
}

ObserverProjectItemWrapper::ExportResultFlags ObserverProjectItemWrapper::exportXml(
    QDomDocument* doc, QDomElement* object_node) const
{
    if (!m_observer)
        return Failed;
    // Only the observer's data: its settings (hints, filters) belong to the
    // program, not to the project.
    return m_observer->exportXmlExt(doc, object_node, Core::Observer::ExportData);
}

ObserverProjectItemWrapper::ExportResultFlags ObserverProjectItemWrapper::importXml(
    QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    if (!m_observer)
        return Failed;
    return m_observer->importXml(doc, object_node, import_list);
}

void ObserverProjectItemWrapper::setExportVersion(ExportVersion version)
{
    IExportable::setExportVersion(version);
    if (m_observer)
        m_observer->setExportVersion(version);
}

void ObserverProjectItemWrapper::setApplicationExportVersion(quint32 version)
{
    IExportable::setApplicationExportVersion(version);
    if (m_observer)
        m_observer->setApplicationExportVersion(version);
}

void ObserverProjectItemWrapper::setExportTask(Core::Interfaces::ITask* task)
{
    IExportable::setExportTask(task);
    if (m_observer)
        m_observer->setExportTask(task);
}

void ObserverProjectItemWrapper::clearExportTask()
{
    IExportable::clearExportTask();
    if (m_observer)
        m_observer->clearExportTask();
}

bool ObserverProjectItemWrapper::isModified() const
{
    return m_observer && m_observer->isModified();
}

void ObserverProjectItemWrapper::setModificationState(bool new_state, NotificationTargets notification_targets,
                                                      bool force_notifications)
{
    if (m_observer)
        m_observer->setModificationState(new_state, notification_targets, force_notifications);
}

} // namespace ProjectManagement
