#pragma once

#include "abstracttreeitem.h"

#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>

#include <QObject>

namespace CoreGui {

// The QObject base of tree items that are not nodes: a named, categorised,
// exportable object with a modification state.
class CORVEXA_EXPORT TreeItemBase : public QObject,
                                    public AbstractTreeItem,
                                    public Core::Interfaces::IExportable,
                                    public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    explicit TreeItemBase(const QString& name = QString(), QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QObject* getTreeItemObjectBase() override { return this; }
    const QObject* getTreeItemObjectBase() const override { return this; }

    bool isModified() const override { return m_modified; }

    // Writes the item's formatting; subclasses add their own content.
    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void modificationStateChanged(bool is_modified);

private:
    bool m_modified = false;
};

} // namespace CoreGui
