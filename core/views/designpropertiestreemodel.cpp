#include "designpropertiestreemodel.h"

#include <interfaces/idesign.h>
#include <items/designproperty.h>

#include <corvexacore/observer.h>
#include <corvexacore/sharedproperty.h>

namespace TervalonCore {

DesignPropertiesTreeModel::DesignPropertiesTreeModel(QObject* parent)
    : CoreGui::ObserverTreeModel(parent)
{
}

int DesignPropertiesTreeModel::columnCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTreeModel::columnCount(parent) + 1;
}

int DesignPropertiesTreeModel::rowCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTreeModel::rowCount(parent);
}

Qt::ItemFlags DesignPropertiesTreeModel::flags(const QModelIndex& index) const
{
    if (index.column() != valueColumn())
        return CoreGui::ObserverTreeModel::flags(index);
    Qt::ItemFlags item_flags = QAbstractItemModel::flags(index);
    auto* property = qobject_cast<DesignProperty*>(objectForIndex(index));
    if (!property)
        return item_flags;
    if (property->value().typeId() == QMetaType::Bool)
        item_flags |= Qt::ItemIsUserCheckable;
    if (property->propertyData().isReadOnly() || m_readOnly)
        item_flags &= ~Qt::ItemIsEditable;
    else
        item_flags |= Qt::ItemIsEditable;
    return item_flags;
}

QVariant DesignPropertiesTreeModel::data(const QModelIndex& index, int role) const
{
    auto* property = qobject_cast<DesignProperty*>(objectForIndex(index));
    if (role == Qt::ToolTipRole && property && index.column() >= valueColumn() - 1)
        return tr("Value: <span style=\"color: gray;\">%1</span>").arg(property->value().toString());
    if (index.column() != valueColumn())
        return CoreGui::ObserverTreeModel::data(index, role);
    if (!property)
        return QVariant();
    const QVariant value = property->value();
    if (value.typeId() != QMetaType::Bool) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return value;
        return QVariant();
    }
    if (role == Qt::CheckStateRole || role == Qt::EditRole)
        return value.toBool() ? int(Qt::Checked) : int(Qt::Unchecked);
    return QVariant();
}

bool DesignPropertiesTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() > columnCount())
        return false;
    if (index.column() != valueColumn())
        return CoreGui::ObserverTreeModel::setData(index, value, role);
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    auto* property = qobject_cast<DesignProperty*>(objectForIndex(index));
    Interfaces::IDesign* design = property ? property->design() : nullptr;
    if (!design)
        return false;
    if (role == Qt::EditRole) {
        design->setDesignPropertyValue(property->objectName(), value);
    } else if (value == QVariant(int(Qt::Checked)) || value == QVariant(int(Qt::Unchecked))) {
        design->setDesignPropertyValue(property->objectName(), QVariant(value.toInt() == int(Qt::Checked)));
    }
    if (Core::Observer* observer = observerContext())
        observer->refreshViewsData(false);
    emit dataChanged(index, index);
    return true;
}

QVariant DesignPropertiesTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == valueColumn() && role == Qt::DisplayRole)
        return tr("Value");
    return CoreGui::ObserverTreeModel::headerData(section, orientation, role);
}

} // namespace TervalonCore
