#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observertreemodel.h>

namespace TervalonCore {

class RepositoryItem;

// The repository tree with ten columns after the framework's: type,
// structure, maintainer, project, development stage, revision, lock, health,
// issues and description of each repository item. Rows are coloured by the
// item's build health.
class TERVALONCORE_EXPORT RepositoryTreeModel : public CoreGui::ObserverTreeModel
{
    Q_OBJECT

public:
    enum AddedColumn {
        ColumnType = 1,
        ColumnStructure,
        ColumnMaintainer,
        ColumnProject,
        ColumnDevelopmentStage,
        ColumnRevision,
        ColumnLock,
        ColumnHealth,
        ColumnIssues,
        ColumnDescription
    };
    static constexpr int AddedColumnCount = 10;

    explicit RepositoryTreeModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The position of an added column (1 = Type ... 10 = Description).
    int addedColumnPosition(int k) const;
    // Tells the views that the item's row changed.
    void updateRepoItemData(RepositoryItem* item);

    // The colour of a row for a health; invalid for -1 (no health reported).
    static QVariant healthColour(int health);
    // A revision as the Revision column shows it.
    static QString shortRevision(const QString& revision);
};

} // namespace TervalonCore
