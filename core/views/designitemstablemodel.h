#pragma once

#include "designitemsmodel.h"
#include "tervaloncore_global.h"

#include <corvexagui/observertablemodel.h>

namespace TervalonCore {

// The table of a design's items for the items view.
class TERVALONCORE_EXPORT DesignItemsTableModel : public DesignItemsModel<CoreGui::ObserverTableModel>
{
    Q_OBJECT

public:
    explicit DesignItemsTableModel(QObject* parent = nullptr);
    ~DesignItemsTableModel() override;

signals:
    // More rows became available (the table fetches all rows at once).
    void moreDataFetched(int count);
};

} // namespace TervalonCore
