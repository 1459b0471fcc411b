#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observertreemodel.h>

namespace TervalonCore {

// A design's properties as a tree with one more column, "Value", in which
// values are edited in place. Bool values show a check box and no text.
class TERVALONCORE_EXPORT DesignPropertiesTreeModel : public CoreGui::ObserverTreeModel
{
    Q_OBJECT

public:
    explicit DesignPropertiesTreeModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int valueColumn() const { return columnCount() - 1; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool read_only) { m_readOnly = read_only; }

private:
    bool m_readOnly = false;
};

} // namespace TervalonCore
