/*
 * Offers a fixed list of texts in a combo box for the choice cells of the add-items tables and
 * writes the picked text back through the model. The view asks for an editor, has it filled from
 * the cell's edit value, and later hands it back to be stored. Which list applies depends on the
 * column in the add-items model, so an index from a proxy is mapped back to that model first.
 */
#include "designadditemsdelegate.h"

#include "designadditemstablemodel.h"

#include <interfaces/idesign.h>

#include <QAbstractProxyModel>
#include <QComboBox>

namespace TervalonCore {

using Interfaces::IDesign;

namespace {

// The add-items model behind index and the index in it, through any proxies.
const DesignAddItemsTableModel* sourceModel(QModelIndex* index)
{
    // The index and the model move down together, one proxy at a time, so the caller ends with an
    // index that belongs to the returned model. The result is null when the innermost model is of
    // another type.
    const QAbstractItemModel* model = index->model();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
        *index = proxy->mapToSource(*index);
        model = proxy->sourceModel();
    }
    return qobject_cast<const DesignAddItemsTableModel*>(model);
}

} // namespace

DesignAddItemsDelegate::DesignAddItemsDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QStringList DesignAddItemsDelegate::choicesFor(const QModelIndex& index)
{
    QModelIndex source = index;
    const DesignAddItemsTableModel* model = sourceModel(&source);
    if (!model || !source.isValid())
        return {};
    // The column must be the source column, since a proxy may show the columns in another order.
    const int column = source.column();
    if (column == model->logicalIndexAction())
        return {IDesign::addItemActionToString(IDesign::CopyThenAdd),
                IDesign::addItemActionToString(IDesign::MoveThenAdd),
                IDesign::addItemActionToString(IDesign::LinkToCurrentLocation)};
    if (column == model->logicalIndexAppendVersion())
        return {IDesign::appendVersionNumberOptionsToString(IDesign::DontAppendVersionNumber),
                IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber)};
    // Asking the user while adding is not offered here.
    if (column == model->logicalIndexConflictHandling())
        return {IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite),
                IDesign::localizeConflictHandlingToString(IDesign::ConflictSkip)};
    return {};
}

QWidget* DesignAddItemsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const
{
    const QStringList choices = choicesFor(index);
    // A null editor tells the view not to edit the cell, which also covers a choice cell that
    // shows no text.
    if (choices.isEmpty() || index.data(Qt::DisplayRole).userType() != QMetaType::QString)
        return nullptr;
    auto* combo = new QComboBox(parent);
    for (const QString& choice : choices)
        combo->addItem(QIcon(), choice);
    return combo;
}

void DesignAddItemsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const QVariant value = index.data(Qt::EditRole);
    if (!combo || value.userType() != QMetaType::QString)
        return;
    // A value that is not in the list gives -1 and leaves the combo box without a selection.
    combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void DesignAddItemsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    const QVariant value = index.data(Qt::EditRole).userType() == QMetaType::QString ? QVariant(combo->currentText())
                                                                                       : QVariant();
    // The value goes to the model the view handed in, which may be a proxy, so the view's own
    // index fits it.
    model->setData(index, value, Qt::EditRole);
}

void DesignAddItemsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

} // namespace TervalonCore
