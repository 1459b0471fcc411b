#pragma once

#include "../tervaloncore_global.h"

#include <corvexagui/observertablemodel.h>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// The table of the add-items window: each candidate file or folder beside
// its destination in the working folder and the three choices made for it
// (action, version number, what to do when the destination is taken). The
// choices live on the candidate as working properties; the table writes
// their defaults the first time it shows them.
class TERVALONCORE_EXPORT DesignAddItemsTableModel : public CoreGui::ObserverTableModel
{
    Q_OBJECT

public:
    explicit DesignAddItemsTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The model's own columns, counted from the right.
    int logicalIndexDestination() const { return columnCount() - 4; }
    int logicalIndexAction() const { return columnCount() - 3; }
    int logicalIndexAppendVersion() const { return columnCount() - 2; }
    int logicalIndexConflictHandling() const { return columnCount() - 1; }
    // The empty column between the framework's columns and the model's own.
    int logicalIndexSpare() const { return columnCount() - 5; }

    void setDesign(Interfaces::IDesign* design);
    Interfaces::IDesign* design() const { return m_design; }
    // An empty path makes the Action column read-only for good.
    void setDesignWorkingFolderPath(const QString& path);
    bool actionEditable() const { return m_actionEditable; }

private:
    QVariant destinationData(const QModelIndex& index, int role) const;
    QVariant choiceData(const QModelIndex& index, const char* property, const QString& fallback) const;
    QString cellText(const QModelIndex& index, int column) const;
    bool destinationTaken(const QModelIndex& index) const;

    Interfaces::IDesign* m_design = nullptr;
    QString m_workingFolderPath;
    bool m_actionEditable = true;
};

} // namespace TervalonCore
