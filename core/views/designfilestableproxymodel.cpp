#include "designfilestableproxymodel.h"

#include "designitemsfiltering.h"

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
}

DesignFilesTableProxyModel::~DesignFilesTableProxyModel() = default;

bool DesignFilesTableProxyModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const
{
    auto* model = qobject_cast<CoreGui::ObserverTableModel*>(sourceModel());
    if (!model)
        return CoreGui::ObserverTableModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    const QModelIndex index =
        model->index(source_row, model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnName), source_parent);
    QObject* obj = model->objectForIndex(index);
    const DesignItemsFiltering::Settings settings = filterSettings();
    if (settings.performance < 2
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

bool DesignFilesTableProxyModel::lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const
{
    using Columns = CoreGui::AbstractObserverItemModel;
    auto* model = qobject_cast<CoreGui::ObserverTableModel*>(sourceModel());
    if (CoreGui::ObserverTableModelProxyFilter::lessThan(source_left, source_right))
        return true;
    if (!model || source_left.column() != model->columnPosition(Columns::ColumnName)
        || CoreGui::ObserverTableModelProxyFilter::lessThan(source_right, source_left))
        return false;
    const int category = model->columnPosition(Columns::ColumnCategory);
    return CoreGui::ObserverTableModelProxyFilter::lessThan(source_left.siblingAtColumn(category),
                                                            source_right.siblingAtColumn(category));
}

} // namespace TervalonCore
