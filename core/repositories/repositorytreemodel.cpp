/*
 * Appends ten columns to the framework's tree model and fills them from the RepositoryItem behind
 * a row. data() and headerData() both turn a column into k, its distance from the framework's
 * ColumnAccess: below 1 the base class answers, from 1 on the column belongs to this class. Values
 * are read from the item on each request and nothing is cached here, so after an item changes
 * updateRepoItemData() has to be called for the views to ask again.
 */
#include "repositorytreemodel.h"

#include "repositoryitem.h"

#include <versioncontrol/vcsmanager.h>

#include <QColor>

namespace TervalonCore {

namespace {

// Takes the 1-based k, not a model column, and gives an empty string for a number outside the
// enum.
QString headerText(int k)
{
    switch (k) {
    case RepositoryTreeModel::ColumnType:
        return RepositoryTreeModel::tr("Type");
    case RepositoryTreeModel::ColumnStructure:
        return RepositoryTreeModel::tr("Structure");
    case RepositoryTreeModel::ColumnMaintainer:
        return QStringLiteral("Maintainer");
    case RepositoryTreeModel::ColumnProject:
        return QStringLiteral("Project");
    case RepositoryTreeModel::ColumnDevelopmentStage:
        return QStringLiteral("Development Stage");
    case RepositoryTreeModel::ColumnRevision:
        return RepositoryTreeModel::tr("Revision");
    case RepositoryTreeModel::ColumnLock:
        return RepositoryTreeModel::tr("Lock");
    case RepositoryTreeModel::ColumnHealth:
        return RepositoryTreeModel::tr("Health");
    case RepositoryTreeModel::ColumnIssues:
        return RepositoryTreeModel::tr("Issues");
    case RepositoryTreeModel::ColumnDescription:
        return RepositoryTreeModel::tr("Description");
    }
    return QString();
}

} // namespace

RepositoryTreeModel::RepositoryTreeModel(QObject* parent)
    : CoreGui::ObserverTreeModel(parent)
{
}

int RepositoryTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children; without this check a view could find the same
    // subtree below every cell of a row.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return CoreGui::ObserverTreeModel::rowCount(parent);
}

int RepositoryTreeModel::columnCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTreeModel::columnCount(parent) + AddedColumnCount;
}

int RepositoryTreeModel::addedColumnPosition(int k) const
{
    // The inverse of the subtraction in data(): if ColumnAccess sits at position 3, k = 1 gives 4
    // and k = 10 gives 13.
    return columnPosition(ColumnAccess) + k;
}

bool RepositoryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return CoreGui::ObserverTreeModel::setData(index, value, role);
}

Qt::ItemFlags RepositoryTreeModel::flags(const QModelIndex& index) const
{
    return CoreGui::ObserverTreeModel::flags(index);
}

QVariant RepositoryTreeModel::healthColour(int health)
{
    // The -1 test has to come first, as -1 would also pass the "up to 49" test. The bands are then
    // up to 49, 50 to 89, and 90 upwards.
    if (health == -1)
        return QVariant();
    if (health <= 49)
        return QColor(255, 174, 153);
    if (health <= 89)
        return QColor(251, 255, 153);
    return QColor(145, 230, 133);
}

QString RepositoryTreeModel::shortRevision(const QString& revision)
{
    // Up to 8 characters stay whole; "123456789" becomes "12345...", so the result is at most 8
    // characters long.
    return revision.size() > 8 ? revision.left(5) + QStringLiteral("...") : revision;
}

QVariant RepositoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Null for a row whose object is not a repository item. Such a row still gets its framework
    // columns from the base class, while its added columns stay empty.
    auto* item = qobject_cast<RepositoryItem*>(objectForIndex(index));
    // Answered before the columns are told apart, so that the health colour covers the framework's
    // columns as well.
    if (item && role == Qt::BackgroundRole)
        return healthColour(item->health());
    const int k = index.column() - columnPosition(ColumnAccess);
    if (k < 1)
        return CoreGui::ObserverTreeModel::data(index, role);
    // Needs no item, so it comes before the item check and holds for every row.
    if (role == Qt::TextAlignmentRole)
        return k == ColumnHealth ? QVariant(int(Qt::AlignHCenter | Qt::AlignVCenter)) : QVariant(int(Qt::AlignTop));
    if (!item || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const bool display = role == Qt::DisplayRole;
    const DesignIdParameters parameters = item->designIdParameters();
    switch (k) {
    case ColumnType:
        if (!display)
            return QVariant();
        return parameters.designTypeName.isEmpty() ? tr("IP-XACT Component") : parameters.designTypeName;
    case ColumnStructure:
        return display ? QVariant(parameters.designStructureID) : QVariant();
    case ColumnMaintainer:
        return display ? QVariant(parameters.maintainer) : QVariant();
    case ColumnProject:
        return display ? QVariant(parameters.project) : QVariant();
    case ColumnDevelopmentStage:
        return display ? QVariant(parameters.developmentStage) : QVariant();
    case ColumnRevision: {
        if (!VcsManager::instance()->enableRepositoryVcsInfo())
            return QVariant();
        // The cell stays empty when the item cannot report a revision. Otherwise the cell shows
        // the short form and the tooltip the full one.
        bool ok = false;
        const QString revision = item->revision(&ok);
        if (!ok)
            return QVariant();
        return display ? shortRevision(revision) : revision;
    }
    case ColumnLock: {
        if (!display || !VcsManager::instance()->enableRepositoryVcsInfo())
            return QVariant();
        bool ok = false;
        const QString user = item->isLocked(&ok);
        return ok ? QVariant(user) : QVariant();
    }
    case ColumnHealth:
        if (display)
            return item->health() == -1 ? QVariant() : QVariant(QString::number(item->health()) + QLatin1Char('%'));
        return item->healthTooltip();
    case ColumnIssues:
        return display ? item->issuesSummary() : item->issuesSummaryTooltip();
    case ColumnDescription:
        return display ? QVariant(parameters.description) : QVariant();
    }
    return QVariant();
}

QVariant RepositoryTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int k = section - columnPosition(ColumnAccess);
    // Added columns answer the display role alone; passing other roles on would ask the base class
    // about sections it does not have.
    if (role == Qt::DisplayRole && k >= 1 && k <= AddedColumnCount)
        return headerText(k);
    if (k >= 1)
        return QVariant();
    return CoreGui::ObserverTreeModel::headerData(section, orientation, role);
}

void RepositoryTreeModel::updateRepoItemData(RepositoryItem* item)
{
    if (!item)
        return;
    const QModelIndex first = indexForObject(item);
    if (!first.isValid())
        return;
    // Covers the row from the object's own index to the last added column, because a new health
    // recolours all of it.
    emit dataChanged(first, index(first.row(), columnCount() - 1, first.parent()));
}

} // namespace TervalonCore
