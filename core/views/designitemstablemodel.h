#pragma once

#include "designitemsmodelfields.h"
#include "designitemswidget.h"
#include "tervaloncore_global.h"

#include <corvexagui/observertablemodel.h>

#include <QFileIconProvider>
#include <QPointer>

namespace TervalonCore {

class DesignFile;

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// The table of a design's items for the items view: the framework's
// columns followed by the file type and the editable description, with the
// text, icon, tip and existence colour of every design file and folder and
// the role data that view extensions add. In the best-performance mode (2)
// everything that costs per row is left out.
class TERVALONCORE_EXPORT DesignItemsTableModel : public CoreGui::ObserverTableModel, public DesignItemsModelFields
{
    Q_OBJECT

public:
    explicit DesignItemsTableModel(QObject* parent = nullptr);
    ~DesignItemsTableModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void refreshPathDisplaySettings();


signals:
    // More rows became available (the table fetches all rows at once).
    void moreDataFetched(int count);
};

} // namespace TervalonCore
