#include "observerhints.h"

namespace Core {


ObserverHints::ObserverHints(QObject* parent)
    : QObject(parent)
{
}

ObserverHints& ObserverHints::operator=(const ObserverHints& other)
{
    if (this == &other)
        return *this;
    m_displayFlags = other.m_displayFlags;
    m_actionHints = other.m_actionHints;
    m_categoryEditingFlags = other.m_categoryEditingFlags;
    m_dragDropHint = other.m_dragDropHint;
    m_itemViewColumns = other.m_itemViewColumns;
    m_modificationStateDisplay = other.m_modificationStateDisplay;
    m_namingControl = other.m_namingControl;
    m_activityDisplay = other.m_activityDisplay;
    m_activityControl = other.m_activityControl;
    m_hierarchicalDisplay = other.m_hierarchicalDisplay;
    m_itemSelectionControl = other.m_itemSelectionControl;
    return *this;
}

bool ObserverHints::operator==(const ObserverHints& other) const
{
    return m_displayFlags == other.m_displayFlags && m_actionHints == other.m_actionHints
        && m_categoryEditingFlags == other.m_categoryEditingFlags
        && m_dragDropHint == other.m_dragDropHint && m_itemViewColumns == other.m_itemViewColumns
        && m_modificationStateDisplay == other.m_modificationStateDisplay
        && m_namingControl == other.m_namingControl && m_activityDisplay == other.m_activityDisplay
        && m_activityControl == other.m_activityControl
        && m_hierarchicalDisplay == other.m_hierarchicalDisplay
        && m_itemSelectionControl == other.m_itemSelectionControl;
}

// The attribute names below are the stored form of the hints.
static QList<QPair<QString, int>> hintValues(const ObserverHints& hints)
{
    return { { QStringLiteral("DisplayFlags"), hints.displayFlagsHint() },
             { QStringLiteral("ActionHints"), hints.actionHints() },
             { QStringLiteral("CategoryEditing"), hints.categoryEditingFlags() },
             { QStringLiteral("DragDrop"), hints.dragDropHint() },
             { QStringLiteral("ItemViewColumns"), hints.itemViewColumnHint() },
             { QStringLiteral("ModificationStateDisplay"), hints.modificationStateDisplayHint() },
             { QStringLiteral("NamingControl"), hints.namingControlHint() },
             { QStringLiteral("ActivityDisplay"), hints.activityDisplayHint() },
             { QStringLiteral("ActivityControl"), hints.activityControlHint() },
             { QStringLiteral("HierarchicalDisplay"), hints.hierarchicalDisplayHint() },
             { QStringLiteral("ItemSelectionControl"), hints.itemSelectionControlHint() } };
}

ObserverHints::ExportResultFlags ObserverHints::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    QDomElement hints = doc->createElement(QStringLiteral("ObserverHints"));
    for (const auto& value : hintValues(*this))
        hints.setAttribute(value.first, value.second);
    object_node->appendChild(hints);
    return Complete;
}

ObserverHints::ExportResultFlags ObserverHints::importXml(QDomDocument*, QDomElement* object_node,
                                                          QList<QPointer<QObject>>&)
{
    if (!object_node)
        return Failed;
    const QDomElement hints = object_node->firstChildElement(QStringLiteral("ObserverHints"));
    if (hints.isNull())
        return Incomplete;
    auto read = [&](const char* name, int fallback) {
        bool ok = false;
        const int value = hints.attribute(QLatin1String(name)).toInt(&ok);
        return ok ? value : fallback;
    };
    m_displayFlags = read("DisplayFlags", m_displayFlags);
    m_actionHints = read("ActionHints", m_actionHints);
    m_categoryEditingFlags = read("CategoryEditing", m_categoryEditingFlags);
    m_dragDropHint = read("DragDrop", m_dragDropHint);
    m_itemViewColumns = read("ItemViewColumns", m_itemViewColumns);
    m_modificationStateDisplay = read("ModificationStateDisplay", m_modificationStateDisplay);
    m_namingControl = read("NamingControl", m_namingControl);
    m_activityDisplay = read("ActivityDisplay", m_activityDisplay);
    m_activityControl = read("ActivityControl", m_activityControl);
    m_hierarchicalDisplay = read("HierarchicalDisplay", m_hierarchicalDisplay);
    m_itemSelectionControl = read("ItemSelectionControl", m_itemSelectionControl);
    return Complete;
}

} // namespace Core
