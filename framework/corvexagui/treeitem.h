#pragma once

#include "treeitembase.h"

namespace CoreGui {

// A plain named item of a tree (see TreeNode::addItem).
class CORVEXA_EXPORT TreeItem : public TreeItemBase
{
    Q_OBJECT

public:
    explicit TreeItem(const QString& name = QString(), QObject* parent = nullptr);
};

} // namespace CoreGui
