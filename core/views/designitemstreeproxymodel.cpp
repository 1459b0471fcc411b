/*
 * Judges the source rows of the items tree one at a time by the object behind each: rows without
 * an object, linked items and structure nodes take separate paths through filterAcceptsRow. The
 * settings, the node filters and the design come from the shared proxy state and are read afresh
 * on each call. A node filter reaches further than the node it matches, since the rows below a
 * filtered node are rejected by a walk up their source parents.
 */
#include "designitemstreeproxymodel.h"

#include "designitemsfiltering.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <items/abstractdesignlinkeditem.h>

#include <corvexacore/observer.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/treenode.h>

namespace TervalonCore {

DesignItemsTreeProxyModel::DesignItemsTreeProxyModel(QObject* parent)
    : CoreGui::ObserverTreeModelProxyFilter(parent)
{
}

DesignItemsTreeProxyModel::~DesignItemsTreeProxyModel() = default;

// Filters are matched by name: an extension is asked about the node only for a name that it offers
// for this design and that is in force, and the first match ends the search. Callers test
// designAlive() first, because design() is handed straight to the extensions.
bool DesignItemsTreeProxyModel::nodeFilteredOut(CoreGui::TreeNode* node) const
{
    const QStringList& filters = nodeFilters();
    if (filters.isEmpty() || !qobject_cast<Core::Observer*>(node->parent()))
        return false;
    for (Interfaces::IDesignViewExtensions* extension : viewExtensions) {
        const QStringList offered = extension->designFileNodeFilters(design());
        for (const QString& name : offered) {
            if (filters.contains(name) && extension->filterDesignFileNode(name, node, design()))
                return true;
        }
    }
    return false;
}

// The walk starts at source_parent itself and ends at the invalid root index, so a top-level row
// has nothing to ask and gets false.
bool DesignItemsTreeProxyModel::underFilteredNode(const CoreGui::ObserverTreeModel* model,
                                                  const QModelIndex& source_parent) const
{
    for (QModelIndex up = source_parent; up.isValid(); up = up.parent()) {
        auto* node = qobject_cast<CoreGui::TreeNode*>(model->objectForIndex(up));
        if (node && nodeFilteredOut(node))
            return true;
    }
    return false;
}

bool DesignItemsTreeProxyModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const
{
    auto* model = qobject_cast<CoreGui::ObserverTreeModel*>(sourceModel());
    if (!model)
        return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    const QModelIndex index =
        model->index(source_row, model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnName), source_parent);
    QObject* obj = model->objectForIndex(index);
    const DesignItemsFiltering::Settings settings = filterSettings();
    // Below performance 2 the inherited test comes first and spares a rejected row everything
    // after it; from 2 on it runs only where a path below calls for it.
    if (settings.performance < 2
        && !CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent)) {
        if (settings.marks() && qobject_cast<AbstractDesignLinkedItem*>(obj))
            DesignItemsFiltering::markVisible(obj, false);
        return false;
    }
    // Items and category rows of a node that a node filter hides go with
    // it: the text search would otherwise bring the node back for their sake.
    // The walk up asks every view extension, so only the rows it decides take it.
    const auto node_hidden = [&] {
        return settings.advanced() && designAlive() && underFilteredNode(model, source_parent);
    };
    if (!obj)
        return !node_hidden() && CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj)) {
        if (node_hidden()) {
            if (settings.marks())
                DesignItemsFiltering::markVisible(item, false);
            return false;
        }
        // When use_inherited comes back true the returned verdict is dropped and the inherited
        // test decides alone.
        bool use_inherited = false;
        const bool accepted = DesignItemsFiltering::decideLinkedItem(settings, item, &use_inherited);
        if (!use_inherited)
            return accepted;
        return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    }
    if (auto* node = qobject_cast<CoreGui::TreeNode*>(obj)) {
        if (qobject_cast<Core::Observer*>(node->parent())) {
            if (!settings.advanced()) {
                if (node->treeChildren(QStringLiteral("TervalonCore::DesignFile"), 1, -1).isEmpty())
                    return false;
            } else if (designAlive() && nodeFilteredOut(node)) {
                return false;
            }
        }
    }
    return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
}

} // namespace TervalonCore
