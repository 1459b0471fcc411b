/*
 * Adds four columns behind those of the base table model and serves them from the version step
 * object of each row. The methods subtract the base column count from a column number: a negative
 * result belongs to the base class, 0 to 3 select an added column. An edit of the brief
 * description is written straight into the step object, so the model keeps no copy of the text.
 */
#include "designversionstepinfotablemodel.h"

#include <interfaces/idesignmanager.h>
#include <versioning/designversionstepinfo.h>

#include <QBrush>
#include <QFile>

namespace TervalonCore {

namespace {

// Offsets from the first added column, not absolute columns: with 5 base columns, AuthorColumn is
// column 6. AddedColumnCount must stay last, because its value is the number of added columns.
enum AddedColumn { BriefColumn = 0, AuthorColumn, DateColumn, RestorePointColumn, AddedColumnCount };

} // namespace

DesignVersionStepInfoTableModel::DesignVersionStepInfoTableModel(QObject* parent)
    : CoreGui::ObserverTableModel(parent)
{
}

// Names the base class explicitly. The overridden columnCount() already includes the added
// columns, and using it here would shift every offset.
int DesignVersionStepInfoTableModel::frameworkColumns() const
{
    return CoreGui::ObserverTableModel::columnCount();
}

int DesignVersionStepInfoTableModel::rowCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTableModel::rowCount(parent);
}

int DesignVersionStepInfoTableModel::columnCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTableModel::columnCount(parent) + AddedColumnCount;
}

QVariant DesignVersionStepInfoTableModel::data(const QModelIndex& index, int role) const
{
    const int added = index.column() - frameworkColumns();
    if (!index.isValid() || added < 0)
        return CoreGui::ObserverTableModel::data(index, role);
    // A row whose object is not a version step shows empty cells in the added columns.
    auto* step = qobject_cast<DesignVersionStepInfo*>(objectForIndex(index));
    if (!step)
        return QVariant();
    switch (added) {
    case BriefColumn:
        // The edit role returns the same text, so an editor opens with the current description
        // instead of an empty field.
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
            return step->descriptionBrief();
        break;
    case AuthorColumn:
        if (role == Qt::DisplayRole)
            return step->author();
        break;
    case DateColumn:
        if (role == Qt::DisplayRole)
            return step->dateCreated();
        break;
    case RestorePointColumn:
        if (role == Qt::DisplayRole)
            return step->isCheckpoint() ? tr("Yes") : tr("No");
        if (role == Qt::ToolTipRole)
            return step->checkpointDesignArchivePath();
        // The disk is checked each time a view asks for this colour, so a removed archive shows at
        // the next repaint. Steps without a restore point keep the default colour.
        if (role == Qt::ForegroundRole && step->isCheckpoint()) {
            Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
            return QBrush(QFile::exists(step->checkpointDesignArchivePath()) ? manager->colorFileExisting()
                                                                              : manager->colorFileNotExisting());
        }
        return QVariant();
    default:
        return QVariant();
    }
    return CoreGui::ObserverTableModel::data(index, role);
}

bool DesignVersionStepInfoTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() >= columnCount())
        return false;
    if (index.column() - frameworkColumns() == BriefColumn && role == Qt::EditRole) {
        auto* step = qobject_cast<DesignVersionStepInfo*>(objectForIndex(index));
        if (!step)
            return false;
        step->setDescriptionBrief(value.toString());
        // Sent after the step has changed, because views answer it by reading the cell again.
        emit dataChanged(index, index);
        return true;
    }
    return CoreGui::ObserverTableModel::setData(index, value, role);
}

Qt::ItemFlags DesignVersionStepInfoTableModel::flags(const QModelIndex& index) const
{
    const int added = index.column() - frameworkColumns();
    if (added < 0)
        return CoreGui::ObserverTableModel::flags(index);
    // The flags are built from nothing rather than taken from the base class, so the added columns
    // get no drag, drop or check box flags.
    Qt::ItemFlags item_flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (added == BriefColumn && !m_readOnly)
        item_flags |= Qt::ItemIsEditable;
    return item_flags;
}

QVariant DesignVersionStepInfoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (section - frameworkColumns()) {
        case BriefColumn:
            return tr("Brief Description");
        case AuthorColumn:
            return tr("Author");
        case DateColumn:
            return tr("Date Created");
        case RestorePointColumn:
            return tr("Restore Point");
        default:
            break;
        }
        // The base class's name column is looked up by its role, not by a fixed number, and gets a
        // new title.
        if (section == columnPosition(ColumnName))
            return tr("Version");
    }
    return CoreGui::ObserverTableModel::headerData(section, orientation, role);
}

} // namespace TervalonCore
