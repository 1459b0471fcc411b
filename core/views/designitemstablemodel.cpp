#include "designitemstablemodel.h"

#include "designitemsmodelsupport.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/designfile.h>

#include <corvexacore/observer.h>
#include <corvexagui/treenode.h>

namespace TervalonCore {

DesignItemsTableModel::DesignItemsTableModel(QObject* parent)
    : CoreGui::ObserverTableModel(parent)
{
    // The table holds every row as soon as it is built.
    connect(this, &QAbstractItemModel::modelReset, this, [this]() { emit moreDataFetched(rowCount()); });
}

DesignItemsTableModel::~DesignItemsTableModel() = default;

int DesignItemsTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return CoreGui::ObserverTableModel::columnCount(parent) + 2;
}

QVariant DesignItemsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int n = columnCount();
    if (role == Qt::DisplayRole && section == n - 1)
        return tr("Description (Notes)");
    if (role == Qt::DisplayRole && section == n - 2)
        return tr("File Type");
    return CoreGui::ObserverTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DesignItemsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return CoreGui::ObserverTableModel::flags(index);
    const int n = columnCount();
    if (index.column() >= n - 2) {
        Qt::ItemFlags flags = CoreGui::ObserverTableModel::flags(index.siblingAtColumn(0))
                              & (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (index.column() == n - 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    return CoreGui::ObserverTableModel::flags(index);
}

QVariant DesignItemsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role == Qt::SizeHintRole)
        return QVariant();
    const int n = columnCount();
    QObject* obj = objectForIndex(index.siblingAtColumn(0));
    auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj);
    if (index.column() == n - 1) {
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
            return QVariant();
        if (performanceMode_ == 2 || !item)
            return QVariant();
        return DesignItemsModelSupport::descriptionData(item);
    }
    if (index.column() == n - 2) {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QVariant();
        auto* file = qobject_cast<DesignFile*>(obj);
        if (performanceMode_ == 2 || !file)
            return QVariant();
        return DesignItemsModelSupport::fileDescription(file);
    }
    if (index.column() != columnPosition(ColumnName)) {
        if (index.column() == columnPosition(ColumnChildCount) && performanceMode_ >= 2)
            return QVariant();
        return CoreGui::ObserverTableModel::data(index, role);
    }
    const DesignItemsModelSupport::ModelState state = modelState(false);
    QVariant result;
    if (item)
        result = DesignItemsModelSupport::linkedItemData(state, item, role);
    else if (auto* node = qobject_cast<CoreGui::TreeNode*>(obj))
        result = DesignItemsModelSupport::nodeData(state, node, designObject ? design : nullptr, role);
    if (!result.isValid())
        return CoreGui::ObserverTableModel::data(index, role);
    return result;
}

bool DesignItemsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QObject* obj = objectForIndex(index.siblingAtColumn(0));
    if (index.column() != columnCount() - 1 || role != Qt::EditRole || !qobject_cast<AbstractDesignLinkedItem*>(obj))
        return CoreGui::ObserverTableModel::setData(index, value, role);
    // The table never clears a description.
    if (!DesignItemsModelSupport::setDescription(obj, value, false))
        return false;
    emit dataChanged(index, index);
    return true;
}

void DesignItemsTableModel::refreshPathDisplaySettings()
{
    filePathDisplay = DesignItemsModelSupport::readFilePathDisplay();
    if (Core::Observer* observer = observerContext())
        observer->refreshViewsData(false);
}


} // namespace TervalonCore
