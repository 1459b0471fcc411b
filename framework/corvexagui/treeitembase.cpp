#include "treeitembase.h"

namespace CoreGui {

TreeItemBase::TreeItemBase(const QString& name, QObject* parent)
    : QObject(parent)
{
    setObjectName(name);
}

void TreeItemBase::setModificationState(bool new_state, NotificationTargets notification_targets,
                                        bool force_notifications)
{
    const bool changed = m_modified != new_state;
    m_modified = new_state;
    if ((notification_targets & NotifyListeners) && (changed || force_notifications))
        emit modificationStateChanged(new_state);
}

TreeItemBase::ExportResultFlags TreeItemBase::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    return exportFormattingXML(doc, object_node, exportVersion());
}

TreeItemBase::ExportResultFlags TreeItemBase::importXml(QDomDocument* doc, QDomElement* object_node,
                                                        QList<QPointer<QObject>>&)
{
    const ExportResultFlags result = importFormattingXML(doc, object_node, exportVersion());
    // An item written without formatting is complete as it is.
    return result == Incomplete ? Complete : result;
}

} // namespace CoreGui
