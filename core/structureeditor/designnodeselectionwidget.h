#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace Ui {
class DesignNodeSelectionWidget;
}

namespace Core {
class ActivityPolicyFilter;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

class NodeSelectionProxy;

// The design nodes of a design's structure as a tree with a check box on
// every node, so that a caller or the user can choose nodes by name. The
// merge and duplicate dialogs use it.
class TERVALONCORE_EXPORT DesignNodeSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DesignNodeSelectionWidget(const QString& title = QString(), bool parent_tracking = false,
                                       bool non_empty_only = false, QWidget* parent = nullptr);
    ~DesignNodeSelectionWidget() override;

    // Rebuilds the tree from the design's structure; nothing for a null
    // design or the design already shown.
    void setDesign(Interfaces::IDesign* design, bool new_nodes_checked = true);
    // Null when none was set or its object is gone.
    Interfaces::IDesign* design() const;

    QStringList selectedNodes() const;
    QStringList unselectedNodes() const;
    void setSelectedNodes(const QStringList& names);
    void setUnselectedNodes(const QStringList& names);

    void setReadOnly(bool read_only);
    bool readOnly() const;

    // The root of the shown tree (its title is the root's name).
    CoreGui::TreeNode* rootNode() { return &m_root; }
    CoreGui::ObserverWidget* observerWidget() { return &m_view; }

private:
    QStringList nodesWithActivity(bool active) const;
    void applyActivity(const QStringList& names, bool named_active);
    CoreGui::TreeNode* lastNodeNamed(const QString& name);
    void addDesignNode(QObject* design_node, const QString& parent_name, bool new_nodes_checked);

    Ui::DesignNodeSelectionWidget* m_ui;
    CoreGui::ObserverWidget m_view;
    CoreGui::TreeNode m_root;
    Core::ActivityPolicyFilter* m_rootFilter = nullptr;
    NodeSelectionProxy* m_proxy = nullptr;
    Interfaces::IDesign* m_design = nullptr;
    QPointer<QObject> m_designObject;
    bool m_parentTracking;
    bool m_nonEmptyOnly;
};

} // namespace TervalonCore
