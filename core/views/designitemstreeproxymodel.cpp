#include "designitemstreeproxymodel.h"

#include "designitemsfiltering.h"
#include "designitemsmodelsupport.h"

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
    viewExtensions = DesignItemsModelSupport::collectViewExtensions();
}

DesignItemsTreeProxyModel::~DesignItemsTreeProxyModel() = default;

void DesignItemsTreeProxyModel::setDesign(Interfaces::IDesign* design)
{
    const bool refilter = m_design && m_design != design;
    m_design = design;
    if (design)
        m_designObject = design->objectBase();
    if (refilter)
        invalidateFilter();
}

void DesignItemsTreeProxyModel::setDesignWidgetName(const QString& name)
{
    m_designWidgetName = name;
}

void DesignItemsTreeProxyModel::setEnabledItemFilterExtensions(const QStringList& filters)
{
    if (m_itemFilters == filters)
        return;
    m_itemFilters = filters;
    invalidateFilter();
}

void DesignItemsTreeProxyModel::setEnabledFileNodeFilterExtensions(const QStringList& filters)
{
    if (m_nodeFilters == filters)
        return;
    m_nodeFilters = filters;
    invalidateFilter();
}

void DesignItemsTreeProxyModel::setIsFilterEnabled(bool enabled)
{
    if (m_filterEnabled == enabled)
        return;
    m_filterEnabled = enabled;
    invalidateFilter();
}

void DesignItemsTreeProxyModel::setAndBasedFiltering(bool and_based)
{
    if (m_andBased == and_based)
        return;
    m_andBased = and_based;
    invalidateFilter();
}

void DesignItemsTreeProxyModel::setIsFilterInversed(bool inversed)
{
    if (m_inversed == inversed)
        return;
    m_inversed = inversed;
    invalidateFilter();
}

void DesignItemsTreeProxyModel::setPerformanceMode(int mode)
{
    if (m_performance == mode)
        return;
    m_performance = mode;
    // Less detail never needs rows that are hidden now; full detail may.
    if (mode == 0)
        invalidateFilter();
}

bool DesignItemsTreeProxyModel::nodeFilteredOut(CoreGui::TreeNode* node) const
{
    if (m_nodeFilters.isEmpty() || !qobject_cast<Core::Observer*>(node->parent()))
        return false;
    for (Interfaces::IDesignViewExtensions* extension : viewExtensions) {
        const QStringList offered = extension->designFileNodeFilters(m_design);
        for (const QString& name : offered) {
            if (m_nodeFilters.contains(name) && extension->filterDesignFileNode(name, node, m_design))
                return true;
        }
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
    DesignItemsFiltering::Settings settings;
    settings.design = m_design;
    settings.designAlive = !m_designObject.isNull();
    settings.itemFilters = m_itemFilters;
    settings.inversed = m_inversed;
    settings.andBased = m_andBased;
    settings.filterEnabled = m_filterEnabled;
    settings.performance = m_performance;
    settings.designWidgetName = m_designWidgetName;
    if (m_performance < 2
        && !CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent)) {
        if (settings.marks() && qobject_cast<AbstractDesignLinkedItem*>(obj))
            DesignItemsFiltering::markVisible(obj, false);
        return false;
    }
    if (!obj)
        return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj)) {
        // Items of a node that a node filter hides go with it: the text
        // search would otherwise bring the node back for their sake.
        if (settings.advanced() && m_design && m_designObject) {
            for (QModelIndex up = source_parent; up.isValid(); up = up.parent()) {
                auto* node = qobject_cast<CoreGui::TreeNode*>(model->objectForIndex(up));
                if (node && nodeFilteredOut(node)) {
                    if (settings.marks())
                        DesignItemsFiltering::markVisible(item, false);
                    return false;
                }
            }
        }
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
            } else if (m_design && m_designObject && nodeFilteredOut(node)) {
                return false;
            }
        }
    }
    return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
}

} // namespace TervalonCore
