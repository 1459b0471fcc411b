#pragma once

#include "designitemsmodelfields.h"
#include "designitemsmodelsupport.h"

#include <items/abstractdesignlinkeditem.h>
#include <items/designfile.h>

#include <corvexacore/observer.h>
#include <corvexagui/treenode.h>

#include <QCoreApplication>

namespace TervalonCore {

// The rows of a design's items as the items view shows them, over one of the
// framework's observer models (the table or the tree): the framework's
// columns followed by the file type and the editable description, with the
// text, icon, tip and existence colour of every design file and folder and
// the role data that view extensions add. In the best-performance mode (2)
// everything that costs per row is left out.
template <class ObserverModel>
class DesignItemsModel : public ObserverModel, public DesignItemsModelFields
{
public:
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A table's rows have no children.
        if (!m_tree && parent.isValid())
            return 0;
        return ObserverModel::columnCount(parent) + 2;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        const int n = columnCount();
        if (role == Qt::DisplayRole && section == n - 1)
            return QCoreApplication::translate("DesignItemsModel", "Description (Notes)");
        if (role == Qt::DisplayRole && section == n - 2)
            return m_tree ? QCoreApplication::translate("DesignItemsModel", "Type")
                          : QCoreApplication::translate("DesignItemsModel", "File Type");
        return ObserverModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return ObserverModel::flags(index);
        const int n = columnCount();
        if (index.column() >= n - 2) {
            Qt::ItemFlags flags
                = ObserverModel::flags(index.siblingAtColumn(0)) & (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (index.column() == n - 1)
                flags |= Qt::ItemIsEditable;
            return flags;
        }
        return ObserverModel::flags(index);
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || role == Qt::SizeHintRole)
            return QVariant();
        const int n = columnCount();
        QObject* obj = objectAt(index);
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
        if (index.column() != this->columnPosition(ObserverModel::ColumnName)) {
            if (index.column() == this->columnPosition(ObserverModel::ColumnChildCount) && performanceMode_ >= 2)
                return QVariant();
            return ObserverModel::data(index, role);
        }
        const DesignItemsModelSupport::ModelState state = modelState(m_tree);
        QVariant result;
        if (item)
            result = DesignItemsModelSupport::linkedItemData(state, item, role);
        else if (auto* node = qobject_cast<CoreGui::TreeNode*>(obj))
            result = DesignItemsModelSupport::nodeData(state, node, designObject ? design : nullptr, role);
        if (!result.isValid())
            return ObserverModel::data(index, role);
        return result;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        QObject* obj = objectAt(index);
        if (index.column() != columnCount() - 1 || role != Qt::EditRole
            || !qobject_cast<AbstractDesignLinkedItem*>(obj))
            return ObserverModel::setData(index, value, role);
        // Only the tree clears a description.
        if (!DesignItemsModelSupport::setDescription(obj, value, m_tree))
            return false;
        emit this->dataChanged(index, index);
        return true;
    }

    void refreshPathDisplaySettings()
    {
        filePathDisplay = DesignItemsModelSupport::readFilePathDisplay();
        if (Core::Observer* observer = this->observerContext())
            observer->refreshViewsData(false);
    }

protected:
    DesignItemsModel(bool tree, QObject* parent)
        : ObserverModel(parent)
        , m_tree(tree)
    {
    }

    QObject* objectAt(const QModelIndex& index) const { return this->objectForIndex(index.siblingAtColumn(0)); }

private:
    const bool m_tree;
};

} // namespace TervalonCore
