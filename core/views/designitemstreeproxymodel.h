#pragma once

#include "designitemsproxystate.h"
#include "tervaloncore_global.h"

#include <corvexagui/observertreemodelproxyfilter.h>

namespace CoreGui {
class ObserverTreeModel;
class TreeNode;
}

namespace TervalonCore {

// Decides which of a design's items the items view shows. Without advanced
// filtering (or below full display detail) items that belong to another
// version of the design are hidden, and so are structure nodes without
// a design file below them; with it, the item filters of the view extensions that
// are in force hide what they match (or, inverted, all else), combined by
// AND or OR. Each decision is recorded on the item as its "Visible" mark,
// which only the main design view writes and which is never saved.
class TERVALONCORE_EXPORT DesignItemsTreeProxyModel : public CoreGui::ObserverTreeModelProxyFilter,
                                                      public DesignItemsProxyState
{
    Q_OBJECT

public:
    explicit DesignItemsTreeProxyModel(QObject* parent = nullptr);
    ~DesignItemsTreeProxyModel() override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    void refilter() override { invalidateFilter(); }

private:
    bool nodeFilteredOut(CoreGui::TreeNode* node) const;
    // Whether a node above the row (its own node included) is hidden by a
    // node filter.
    bool underFilteredNode(const CoreGui::ObserverTreeModel* model, const QModelIndex& source_parent) const;
};

} // namespace TervalonCore
