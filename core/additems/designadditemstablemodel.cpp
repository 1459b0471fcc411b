/*
 * Adds a spare column, a destination column and three choice columns to the right of the
 * framework's table columns. The choices are stored on the candidate objects and not in the model,
 * and showing a choice cell writes its default there when it is missing. The destination cell is
 * computed from the choice cells each time it is displayed, and that also records the absolute
 * path on the candidate. Editing a choice therefore has to announce the destination cell as
 * changed too. Without a design the table behaves like its base class.
 */
#include "designadditemstablemodel.h"

#include "additemsdestination.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>

#include <QBrush>
#include <QDir>
#include <QFile>

namespace TervalonCore {

using Interfaces::IDesign;

DesignAddItemsTableModel::DesignAddItemsTableModel(QObject* parent)
    : CoreGui::ObserverTableModel(parent)
{
}

int DesignAddItemsTableModel::rowCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTableModel::rowCount(parent);
}

int DesignAddItemsTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // With three framework columns the count is 8: the spare column is 3, the destination 4, the
    // action 5, the version choice 6 and the conflict choice 7. A change to this number has to be
    // matched in the logicalIndex functions, which count back from the end.
    return CoreGui::ObserverTableModel::columnCount(parent) + 5;
}

void DesignAddItemsTableModel::setDesign(Interfaces::IDesign* design)
{
    // The reset makes views ask again for all cells, since both their text and their flags depend
    // on the design.
    beginResetModel();
    m_design = design;
    endResetModel();
}

void DesignAddItemsTableModel::setDesignWorkingFolderPath(const QString& path)
{
    beginResetModel();
    m_workingFolderPath = path;
    if (path.isEmpty())
        m_actionEditable = false;
    endResetModel();
}

QVariant DesignAddItemsTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == logicalIndexConflictHandling())
        return tr("Destination File Conflict Handling");
    if (section == logicalIndexAppendVersion())
        return tr("Append Version Number");
    if (section == logicalIndexAction())
        return tr("Action");
    if (section == logicalIndexDestination())
        return tr("Destination Path");
    if (section == columnPosition(ColumnName))
        return tr("Current Path");
    return QVariant();
}

QString DesignAddItemsTableModel::cellText(const QModelIndex& index, int column) const
{
    // This goes through data(), so reading a choice cell this way also stores its default on the
    // candidate.
    return data(index.siblingAtColumn(column), Qt::DisplayRole).toString();
}

QVariant DesignAddItemsTableModel::choiceData(const QModelIndex& index, const char* property,
                                              const QString& fallback) const
{
    QObject* obj = objectForIndex(index.siblingAtColumn(0));
    if (!obj)
        return QVariant();
    // The default is written to the candidate although the method is const, so that code which
    // reads the property directly finds the same value as the cell shows. An existing choice is
    // kept.
    if (!AddItems::hasProperty(obj, property))
        AddItems::setPropertyText(obj, property, fallback);
    return AddItems::propertyText(obj, property);
}

QVariant DesignAddItemsTableModel::destinationData(const QModelIndex& index, int role) const
{
    QObject* obj = objectForIndex(index.siblingAtColumn(0));
    if (!obj)
        return QVariant();
    if (role == Qt::DisplayRole) {
        // Reading the two choice cells stores their defaults, so the destination below is based on
        // the values the user sees.
        const QString current = cellText(index, columnPosition(ColumnName));
        const QString append = cellText(index, logicalIndexAppendVersion());
        const QString action = cellText(index, logicalIndexAction());
        if (!qobject_cast<CoreGui::TreeFileItem*>(obj))
            return QVariant();
        if (AddItems::isCopyOrMove(action)) {
            const AddItems::Destination destination = AddItems::destinationFor(
                m_design, obj,
                append == IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber));
            if (!destination.isValid()) {
                // The path recorded for an earlier choice is cleared, so that a candidate without
                // a destination does not keep an old one.
                AddItems::setPropertyText(obj, AddItems::DestinationPathProperty, QVariant());
                // A reason that already begins with "Error:" is passed on as it is, so the prefix
                // does not appear twice.
                return destination.error.startsWith(QLatin1String("Error:"))
                           ? destination.error
                           : tr("Error: %1").arg(destination.error);
            }
            AddItems::setPropertyText(obj, AddItems::DestinationPathProperty, destination.absolute);
            return destination.relative;
        }
        if (action == IDesign::addItemActionToString(IDesign::LinkToCurrentLocation)) {
            AddItems::setPropertyText(obj, AddItems::DestinationPathProperty, QDir::cleanPath(current));
            return tr("Same as current");
        }
        AddItems::setPropertyText(obj, AddItems::DestinationPathProperty, QVariant());
        return QString();
    }
    // Tool tip and colour: only for items that go somewhere else.
    if (!AddItems::isCopyOrMove(cellText(index, logicalIndexAction())))
        return QVariant();
    // This asks for the display text again, so the colour and the tool tip follow the present
    // choices and not a stored result.
    const QString shown = cellText(index, logicalIndexDestination());
    if (shown.startsWith(tr("Error:")))
        return role == Qt::ToolTipRole ? QVariant(shown) : QVariant();
    // The separator is needed for folders, whose text has none in front. For a file it gives
    // /work//rtl/top.vhd, which cleanPath() reduces to /work/rtl/top.vhd before the lookup on
    // disk.
    const QString full = m_design->workingFolderPath() + QLatin1Char('/') + shown;
    const bool taken = QFile::exists(QDir::cleanPath(full));
    if (role == Qt::ForegroundRole)
        return taken ? QVariant(QBrush(Qt::red)) : QVariant();
    QString tip = Core::FileUtils::toNativeSeparators(full);
    if (taken)
        tip += tr("<br>A file with the same name already exists at the destination path.");
    return tip;
}

QVariant DesignAddItemsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_design)
        return CoreGui::ObserverTableModel::data(index, role);
    const int column = index.column();
    if (column == logicalIndexDestination()) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::ForegroundRole)
            return destinationData(index, role);
        // The base class is not asked about a column it does not have.
        return QVariant();
    }
    // The edit role gives the same text as the display role, because the delegate picks the combo
    // entry from it.
    const bool text_role = role == Qt::DisplayRole || role == Qt::EditRole;
    if (column == logicalIndexAction() && text_role)
        return choiceData(index, AddItems::AddItemPathProperty,
                          IDesign::addItemActionToString(IDesign::LinkToCurrentLocation));
    if (column == logicalIndexAppendVersion() && text_role)
        return choiceData(index, AddItems::AppendVersionNumberProperty,
                          IDesign::appendVersionNumberOptionsToString(IDesign::DontAppendVersionNumber));
    if (column == logicalIndexConflictHandling() && text_role)
        return choiceData(index, AddItems::ConflictHandlingProperty,
                          IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite));
    if (column >= logicalIndexSpare())
        return QVariant();
    return CoreGui::ObserverTableModel::data(index, role);
}

bool DesignAddItemsTableModel::destinationTaken(const QModelIndex& index) const
{
    // The red brush from destinationData() is the only sign of a taken destination, so a new
    // colour there must be changed here as well. A free or failed destination gives a default
    // brush, which is black.
    const QBrush brush = data(index.siblingAtColumn(logicalIndexDestination()), Qt::ForegroundRole).value<QBrush>();
    return brush.color() == QColor(Qt::red);
}

Qt::ItemFlags DesignAddItemsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_design)
        return CoreGui::ObserverTableModel::flags(index);
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The enabled flag is part of this set, so taking the set away leaves a cell that is greyed
    // out and can only be selected.
    const Qt::ItemFlags editable = Qt::ItemIsEditable | Qt::ItemIsEnabled;
    const int column = index.column();
    // What to do about a conflict can be chosen only while there is one, so this looks at the disk
    // through destinationTaken().
    if (column == logicalIndexConflictHandling())
        return destinationTaken(index) ? base | editable : (base & ~editable);
    if (column == logicalIndexAppendVersion()) {
        const bool moves = AddItems::isCopyOrMove(cellText(index, logicalIndexAction()));
        return moves ? base | editable : (base & ~editable);
    }
    if (column == logicalIndexAction())
        return m_actionEditable ? base | editable : (base & ~editable);
    if (column == logicalIndexDestination())
        return base;
    if (column == logicalIndexSpare())
        return base;
    return CoreGui::ObserverTableModel::flags(index);
}

bool DesignAddItemsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return CoreGui::ObserverTableModel::setData(index, value, role);
    const int column = index.column();
    QObject* obj = objectForIndex(index.siblingAtColumn(0));
    const char* property = nullptr;
    if (column == logicalIndexConflictHandling())
        property = AddItems::ConflictHandlingProperty;
    else if (column == logicalIndexAppendVersion())
        property = AddItems::AppendVersionNumberProperty;
    else if (column == logicalIndexAction())
        property = AddItems::AddItemPathProperty;
    else
        return CoreGui::ObserverTableModel::setData(index, value, role);
    if (obj)
        AddItems::setPropertyText(obj, property, value);
    // A new action or version choice changes the destination, so that cell is announced before the
    // edited one. A conflict choice affects only its own cell.
    const QModelIndex changed = column == logicalIndexConflictHandling() ? index
                                                                           : index.siblingAtColumn(logicalIndexDestination());
    emit dataChanged(changed, changed);
    if (column != logicalIndexConflictHandling())
        emit dataChanged(index, index);
    return true;
}

} // namespace TervalonCore
