#pragma once

#include "iprojectitem.h"

#include <QObject>
#include <QPointer>

namespace Core {
class Observer;
}

namespace ProjectManagement {

// Makes an observer a part of projects: the observer's export fills the
// item's part of the project file, its import reads it back, its modification
// state is the item's, and closing the project deletes its subjects.
class CORVEXA_EXPORT ObserverProjectItemWrapper : public QObject, public Interfaces::IProjectItem
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase Core::Interfaces::IExportable
                     Core::Interfaces::IModificationNotifier ProjectManagement::Interfaces::IProjectItem)

public:
    explicit ObserverProjectItemWrapper(Core::Observer* observer = nullptr, QObject* parent = nullptr);
    ~ObserverProjectItemWrapper() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    void setObserverContext(Core::Observer* observer);
    Core::Observer* observerContext() const;

    // The observer's name, unless a name is set.
    QString projectItemName() const override;
    void setProjectItemName(const QString& name);
    // A new project keeps the observer's subjects: they become part of it.
    bool newProjectItem() override;
    bool closeProjectItem(Core::Interfaces::ITask* task = nullptr) override;

    ExportModeFlags supportedFormats() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    void setExportVersion(ExportVersion version) override;
    void setApplicationExportVersion(quint32 version) override;
    void setExportTask(Core::Interfaces::ITask* task) override;
    void clearExportTask() override;

    bool isModified() const override;
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void modificationStateChanged(bool is_modified) override;

private:
    QPointer<Core::Observer> m_observer;
    QString m_name;
};

} // namespace ProjectManagement
