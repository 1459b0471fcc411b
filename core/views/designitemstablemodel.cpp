#include "designitemstablemodel.h"

namespace TervalonCore {

DesignItemsTableModel::DesignItemsTableModel(QObject* parent)
    : DesignItemsModel(false, parent)
{
    // The table holds every row as soon as it is built.
    connect(this, &QAbstractItemModel::modelReset, this, [this]() { emit moreDataFetched(rowCount()); });
}

DesignItemsTableModel::~DesignItemsTableModel() = default;

} // namespace TervalonCore
