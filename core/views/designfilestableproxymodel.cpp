#include "designfilestableproxymodel.h"

#include "designitemsfiltering.h"
#include "designitemsmodelsupport.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <items/abstractdesignlinkeditem.h>

#include <corvexacore/observer.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/treenode.h>

namespace TervalonCore {

DesignFilesTableProxyModel::DesignFilesTableProxyModel(QObject* parent)
    : CoreGui::ObserverTableModelProxyFilter(parent)
{
    viewExtensions = DesignItemsModelSupport::collectViewExtensions();
}

DesignFilesTableProxyModel::~DesignFilesTableProxyModel() = default;

void DesignFilesTableProxyModel::setDesign(Interfaces::IDesign* design)
{
    const bool refilter = m_design && m_design != design;
    m_design = design;
    if (design)
        m_designObject = design->objectBase();
    if (refilter)
        invalidateFilter();
}

void DesignFilesTableProxyModel::setDesignWidgetName(const QString& name)
{
    m_designWidgetName = name;
}

void DesignFilesTableProxyModel::setEnabledItemFilterExtensions(const QStringList& filters)
{
    if (m_itemFilters == filters)
        return;
    m_itemFilters = filters;
    invalidateFilter();
}

void DesignFilesTableProxyModel::setEnabledFileNodeFilterExtensions(const QStringList& filters)
{
    if (m_nodeFilters == filters)
        return;
    m_nodeFilters = filters;
    invalidateFilter();
}

void DesignFilesTableProxyModel::setIsFilterEnabled(bool enabled)
{
    if (m_filterEnabled == enabled)
        return;
    m_filterEnabled = enabled;
    invalidateFilter();
}

void DesignFilesTableProxyModel::setAndBasedFiltering(bool and_based)
{
    if (m_andBased == and_based)
        return;
    m_andBased = and_based;
    invalidateFilter();
}

void DesignFilesTableProxyModel::setIsFilterInversed(bool inversed)
{
    if (m_inversed == inversed)
        return;
    m_inversed = inversed;
    invalidateFilter();
}

void DesignFilesTableProxyModel::setPerformanceMode(int mode)
{
    if (m_performance == mode)
        return;
    m_performance = mode;
    // Less detail never needs rows that are hidden now; full detail may.
    if (mode == 0)
        invalidateFilter();
}

bool DesignFilesTableProxyModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const
{
    auto* model = qobject_cast<CoreGui::ObserverTableModel*>(sourceModel());
    if (!model)
        return CoreGui::ObserverTableModelProxyFilter::filterAcceptsRow(source_row, source_parent);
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
        && !CoreGui::ObserverTableModelProxyFilter::filterAcceptsRow(source_row, source_parent)) {
        if (settings.marks() && qobject_cast<AbstractDesignLinkedItem*>(obj))
            DesignItemsFiltering::markVisible(obj, false);
        return false;
    }
    if (!obj)
        return CoreGui::ObserverTableModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj)) {
        bool use_inherited = false;
        const bool accepted = DesignItemsFiltering::decideLinkedItem(settings, item, &use_inherited);
        if (!use_inherited)
            return accepted;
        return CoreGui::ObserverTableModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    }
    return CoreGui::ObserverTableModelProxyFilter::filterAcceptsRow(source_row, source_parent);
}

} // namespace TervalonCore
