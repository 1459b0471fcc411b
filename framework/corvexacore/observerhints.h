#pragma once

#include "iexportable.h"

#include <QObject>

namespace Core {

// How views should present an observer: which columns, actions, activity and
// naming controls they show. The observer itself never reads these; they only
// steer the views built on it.
class CORVEXA_EXPORT ObserverHints : public QObject, public Interfaces::IExportable
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable)

public:
    enum DisplayFlag { NoDisplayFlagsHint = 0x00, ItemView = 0x01, NavigationBar = 0x02,
                       PropertyBrowser = 0x04, ActionToolBar = 0x08, DisplayFlagsMask = 0xFF };
    enum NamingControl { NoNamingControlHint = 0, ReadOnlyNames = 1, EditableNames = 2 };
    enum ActivityDisplay { NoActivityDisplayHint = 0, NoActivityDisplay = 1, CheckboxActivityDisplay = 2 };
    enum ActivityControl { NoActivityControlHint = 0, FollowSelection = 1, CheckboxTriggered = 2,
                           CheckboxTriggeredFollowSelection = 3 };
    enum ModificationStateDisplayHint { NoModificationStateDisplayHint = 0, CharacterModificationStateDisplay = 1 };
    enum DragDropHint { NoDragDrop = 0, AllowDrags = 1, AcceptDrops = 2 };
    enum HierarchicalDisplay { NoHierarchicalDisplayHint = 0, FlatHierarchy = 1, CategorizedHierarchy = 2 };

    explicit ObserverHints(QObject* parent = nullptr);
    // Copies every hint; the QObject side (parent, name) is left alone.
    ObserverHints& operator=(const ObserverHints& other);
    bool operator==(const ObserverHints& other) const;
    bool operator!=(const ObserverHints& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // The values are flag combinations of the enums above, or plain numbers.
    int displayFlagsHint() const { return m_displayFlags; }
    void setDisplayFlagsHint(int flags) { m_displayFlags = flags; }
    int actionHints() const { return m_actionHints; }
    void setActionHints(int hints) { m_actionHints = hints; }
    int categoryEditingFlags() const { return m_categoryEditingFlags; }
    void setCategoryEditingFlags(int flags) { m_categoryEditingFlags = flags; }
    int dragDropHint() const { return m_dragDropHint; }
    void setDragDropHint(int hint) { m_dragDropHint = hint; }
    int itemViewColumnHint() const { return m_itemViewColumns; }
    void setItemViewColumnHint(int columns) { m_itemViewColumns = columns; }
    int modificationStateDisplayHint() const { return m_modificationStateDisplay; }
    void setModificationStateDisplayHint(int hint) { m_modificationStateDisplay = hint; }
    int namingControlHint() const { return m_namingControl; }
    void setNamingControlHint(int hint) { m_namingControl = hint; }
    int activityDisplayHint() const { return m_activityDisplay; }
    void setActivityDisplayHint(int hint) { m_activityDisplay = hint; }
    int activityControlHint() const { return m_activityControl; }
    void setActivityControlHint(int hint) { m_activityControl = hint; }
    int hierarchicalDisplayHint() const { return m_hierarchicalDisplay; }
    void setHierarchicalDisplayHint(int hint) { m_hierarchicalDisplay = hint; }
    int itemSelectionControlHint() const { return m_itemSelectionControl; }
    void setItemSelectionControlHint(int hint) { m_itemSelectionControl = hint; }

    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

private:
    int m_displayFlags = NoDisplayFlagsHint;
    int m_actionHints = 0;
    int m_categoryEditingFlags = 0;
    int m_dragDropHint = NoDragDrop;
    int m_itemViewColumns = 0;
    int m_modificationStateDisplay = NoModificationStateDisplayHint;
    int m_namingControl = NoNamingControlHint;
    int m_activityDisplay = NoActivityDisplayHint;
    int m_activityControl = NoActivityControlHint;
    int m_hierarchicalDisplay = NoHierarchicalDisplayHint;
    int m_itemSelectionControl = 0;
};

} // namespace Core
