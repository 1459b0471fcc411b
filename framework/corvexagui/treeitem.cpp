#include "treeitem.h"

namespace CoreGui {

TreeItem::TreeItem(const QString& name, QObject* parent)
    : TreeItemBase(name, parent)
{
}

} // namespace CoreGui
