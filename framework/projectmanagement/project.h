#pragma once

#include "iproject.h"

#include <QObject>
#include <QPointer>

namespace ProjectManagement {

// The project the project manager has open: its items, its file and its
// modification state. The project file is XML: a root element holding one
// "ProjectItem" element per item, named after the item, into which the item
// writes its part.
class CORVEXA_EXPORT Project : public QObject, public Interfaces::IProject
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase Core::Interfaces::IExportable
                     Core::Interfaces::IModificationNotifier ProjectManagement::Interfaces::IProject)

public:
    explicit Project(QObject* parent = nullptr);
    ~Project() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool newProject() override;
    bool saveProject(const QString& file_name, Core::Interfaces::ITask* task = nullptr,
                     QString* error = nullptr) override;
    bool loadProject(const QString& file_name, Core::Interfaces::ITask* task = nullptr,
                     QString* error = nullptr) override;
    bool closeProject(Core::Interfaces::ITask* task = nullptr) override;

    QString projectFile() const override;
    QString projectName() const override;

    void setProjectItems(const QList<Interfaces::IProjectItem*>& items) override;
    void addProjectItem(Interfaces::IProjectItem* item) override;
    bool removeProjectItem(Interfaces::IProjectItem* item) override;
    QList<Interfaces::IProjectItem*> projectItems() const override;
    QStringList projectItemNames() const override;

    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    bool isModified() const override;
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

    static QString rootElementName();

signals:
    void modificationStateChanged(bool is_modified) override;
    void projectNameChanged(const QString& name);

private slots:
    void handleItemModificationStateChanged();

private:
    void connectItem(Interfaces::IProjectItem* item);
    void disconnectItem(Interfaces::IProjectItem* item);
    Interfaces::IProjectItem* findItem(const QString& name) const;
    void setProjectFile(const QString& file_name);
    void prepareItem(Interfaces::IProjectItem* item, Core::Interfaces::ITask* task) const;

    QList<Interfaces::IProjectItem*> m_items;
    QString m_projectFile;
    bool m_modified = false;
    bool m_lastReportedModified = false;
};

} // namespace ProjectManagement
