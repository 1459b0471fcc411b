#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observertablemodel.h>

namespace TervalonCore {

// The version history of a design as a table: the framework's columns (the
// name column reads "Version") followed by the brief description, which can
// be edited, the author, the creation date and whether the step carries a
// restore point.
class TERVALONCORE_EXPORT DesignVersionStepInfoTableModel : public CoreGui::ObserverTableModel
{
    Q_OBJECT

public:
    explicit DesignVersionStepInfoTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool read_only) { m_readOnly = read_only; }

private:
    int frameworkColumns() const;

    bool m_readOnly = false;
};

} // namespace TervalonCore
