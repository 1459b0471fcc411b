#pragma once

#include "designitemsproxystate.h"
#include "tervaloncore_global.h"

#include <corvexagui/observertablemodelproxyfilter.h>

namespace TervalonCore {

// Decides which of a design's items the items view shows. Without advanced
// filtering (or below full display detail) items that belong to another
// version of the design are hidden; with it, the item filters of the view extensions that
// are in force hide what they match (or, inverted, all else), combined by
// AND or OR. Each decision is recorded on the item as its "Visible" mark,
// which only the main design view writes and which is never saved. Items of
// the same name sort by their category.
class TERVALONCORE_EXPORT DesignFilesTableProxyModel : public CoreGui::ObserverTableModelProxyFilter,
                                                       public DesignItemsProxyState
{
    Q_OBJECT

public:
    explicit DesignFilesTableProxyModel(QObject* parent = nullptr);
    ~DesignFilesTableProxyModel() override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const override;
    void refilter() override { invalidateFilter(); }
};

} // namespace TervalonCore
