#include "designnodeselectionwidget.h"

#include "ui_designnodeselectionwidget.h"

#include "interfaces/idesign.h"
#include <structures/designnode.h>
#include "structures/designstructure.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/abstractobserveritemmodel.h>
#include <corvexagui/observertreemodelproxyfilter.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTreeView>

#include <memory>

namespace TervalonCore {

namespace {

using Core::ActivityPolicyFilter;
using Core::ObserverHints;

// The node's check state as the one observer that holds it stores it; no
// answer for a node with no entry or several.
bool singleActivity(const QObject* node, bool* value)
{
    const Core::MultiContextProperty map = Core::ObjectManager::getMultiContextProperty(
        node, QLatin1String(ActivityPolicyFilter::ActivityMapProperty));
    if (map.contextCount() != 1)
        return false;
    *value = map.contextMap().first().toBool();
    return true;
}

} // namespace

// The view's filter, which also keeps the user's hands off the check boxes
// while the widget is read-only (calls still set them).
class NodeSelectionProxy : public CoreGui::ObserverTreeModelProxyFilter
{
public:
    using CoreGui::ObserverTreeModelProxyFilter::ObserverTreeModelProxyFilter;

    bool readOnly = false;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = CoreGui::ObserverTreeModelProxyFilter::flags(index);
        return readOnly ? flags & ~Qt::ItemIsUserCheckable : flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (readOnly && role == Qt::CheckStateRole)
            return false;
        return CoreGui::ObserverTreeModelProxyFilter::setData(index, value, role);
    }
};

DesignNodeSelectionWidget::DesignNodeSelectionWidget(const QString& title, bool parent_tracking,
                                                     bool non_empty_only, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::DesignNodeSelectionWidget), m_view(CoreGui::ObserverWidget::TreeView),
      m_parentTracking(parent_tracking), m_nonEmptyOnly(non_empty_only)
{
    m_ui->setupUi(this);

    delete m_ui->widgetListHolder->layout();
    auto* layout = new QHBoxLayout(m_ui->widgetListHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_view);

    m_root.toggleCorvexaPropertyChangeEvents(true);
    m_root.displayHints()->setDisplayFlagsHint(ObserverHints::ItemView | ObserverHints::ActionToolBar);
    m_root.displayHints()->setItemViewColumnHint(CoreGui::AbstractObserverItemModel::ColumnNoHints);
    m_root.setObjectName(title.isEmpty() ? tr("Design File Nodes (non-empty)") : title);
    m_rootFilter = m_root.enableActivityControl(
        ObserverHints::CheckboxActivityDisplay, ObserverHints::CheckboxTriggered,
        ActivityPolicyFilter::MultipleActivity, ActivityPolicyFilter::ParentIgnoreActivity,
        ActivityPolicyFilter::AllowNoneActive, ActivityPolicyFilter::SetNewInactive, true);

    m_proxy = new NodeSelectionProxy(this);
    m_view.setCustomTreeProxyModel(m_proxy);
    m_view.setObserverContext(&m_root);
    m_view.initialize();
    m_view.show();

    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_QuitOnClose, false);
}

DesignNodeSelectionWidget::~DesignNodeSelectionWidget()
{
    // The view lets go of the tree before the tree goes.
    if (m_view.treeView())
        m_view.treeView()->setModel(nullptr);
    m_root.deleteAll(QStringLiteral("QObject"), true);
    delete m_ui;
}

Interfaces::IDesign* DesignNodeSelectionWidget::design() const
{
    return m_designObject ? m_design : nullptr;
}

void DesignNodeSelectionWidget::setDesign(Interfaces::IDesign* design, bool new_nodes_checked)
{
    if (!design || (design == m_design && m_designObject))
        return;
    m_design = design;
    m_designObject = design->objectBase();

    m_root.startTreeProcessingCycle();
    m_root.deleteAll(QStringLiteral("QObject"), true);
    m_rootFilter->setNewSubjectActivityPolicy(new_nodes_checked ? ActivityPolicyFilter::SetNewActive
                                                                : ActivityPolicyFilter::SetNewInactive);

    // A design whose structure cannot be found shows an empty tree.
    if (DesignStructure* structure = design->designStructure()) {
        std::unique_ptr<CoreGui::TreeNode> nodes(structure->designNodesObserverWithExtensions());
        const QList<QObject*> children = nodes->treeChildren();
        QStringList child_names;
        for (QObject* child : children)
            child_names.append(child->objectName());

        QList<QPointer<CoreGui::TreeNode>> file_nodes;
        if (m_nonEmptyOnly)
            file_nodes = design->designFileNodes();

        for (QObject* child : children) {
            if (!qobject_cast<DesignNode*>(child))
                continue;
            if (m_nonEmptyOnly) {
                bool empty = false;
                for (const QPointer<CoreGui::TreeNode>& file_node : std::as_const(file_nodes)) {
                    if (file_node && file_node->objectName() == child->objectName()) {
                        empty = file_node->treeChildren(QStringLiteral("TervalonCore::DesignFile")).isEmpty();
                        break;
                    }
                }
                if (empty)
                    continue;
            }
            QString parent_name;
            const QList<Core::Observer*> parents = Core::Observer::parentReferences(child);
            if (parents.size() == 1) {
                parent_name = parents.first()->objectName();
            } else {
                for (Core::Observer* observer : parents) {
                    if (child_names.contains(observer->objectName())) {
                        parent_name = observer->objectName();
                        break;
                    }
                }
            }
            addDesignNode(child, parent_name, new_nodes_checked);
        }
    }

    m_root.endTreeProcessingCycle(true);
    setWindowTitle(tr("Node Selection On Design: ") + design->designName());
    if (QTreeView* tree = m_view.treeView())
        tree->expandAll();
}

void DesignNodeSelectionWidget::addDesignNode(QObject* design_node, const QString& parent_name,
                                              bool new_nodes_checked)
{
    CoreGui::TreeNode* parent = parent_name.isEmpty() ? nullptr : lastNodeNamed(parent_name);
    if (!parent)
        parent = &m_root;
    CoreGui::TreeNode* node = parent->addNode(design_node->objectName());
    if (!node)
        return;
    node->copyHints(m_root.displayHints());
    node->setIcon(static_cast<DesignNode*>(design_node)->getIcon());
    node->startProcessingCycle();
    node->enableActivityControl(ObserverHints::CheckboxActivityDisplay, ObserverHints::CheckboxTriggered,
                                ActivityPolicyFilter::MultipleActivity,
                                m_parentTracking ? ActivityPolicyFilter::ParentFollowActivity
                                                 : ActivityPolicyFilter::ParentIgnoreActivity,
                                ActivityPolicyFilter::AllowNoneActive,
                                new_nodes_checked ? ActivityPolicyFilter::SetNewActive
                                                  : ActivityPolicyFilter::SetNewInactive,
                                false);
    node->toggleCorvexaPropertyChangeEvents(true);
}

CoreGui::TreeNode* DesignNodeSelectionWidget::lastNodeNamed(const QString& name)
{
    const QList<QObject*> nodes = m_root.treeChildren();
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it) {
        if ((*it)->objectName() == name) {
            if (auto* node = qobject_cast<CoreGui::TreeNode*>(*it))
                return node;
        }
    }
    return nullptr;
}

QStringList DesignNodeSelectionWidget::nodesWithActivity(bool active) const
{
    QStringList names;
    for (QObject* node : m_root.treeChildren()) {
        bool value = false;
        if (singleActivity(node, &value) && value == active)
            names.append(node->objectName());
    }
    return names;
}

QStringList DesignNodeSelectionWidget::selectedNodes() const
{
    return nodesWithActivity(true);
}

QStringList DesignNodeSelectionWidget::unselectedNodes() const
{
    return nodesWithActivity(false);
}

void DesignNodeSelectionWidget::setSelectedNodes(const QStringList& names)
{
    if (names == selectedNodes())
        return;
    applyActivity(names, true);
}

void DesignNodeSelectionWidget::setUnselectedNodes(const QStringList& names)
{
    if (names == unselectedNodes())
        return;
    applyActivity(names, false);
}

void DesignNodeSelectionWidget::applyActivity(const QStringList& names, bool named_active)
{
    m_root.startTreeProcessingCycle();
    for (QObject* node : m_root.treeChildren()) {
        auto* observer = qobject_cast<Core::Observer*>(node->parent());
        if (!observer)
            continue;
        const bool named = names.contains(node->objectName(), Qt::CaseSensitive);
        observer->setMultiContextPropertyValue(node, QLatin1String(ActivityPolicyFilter::ActivityMapProperty),
                                               named == named_active);
    }
    m_root.endTreeProcessingCycle(true);
    if (QTreeView* tree = m_view.treeView())
        tree->expandAll();
}

void DesignNodeSelectionWidget::setReadOnly(bool read_only)
{
    m_proxy->readOnly = read_only;
    m_view.setReadOnly(read_only);
    // The views ask the flags again.
    m_proxy->invalidate();
}

bool DesignNodeSelectionWidget::readOnly() const
{
    return m_view.readOnly();
}

} // namespace TervalonCore
