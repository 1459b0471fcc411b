#pragma once

#include "../tervaloncore_global.h"

#include <QItemDelegate>

namespace TervalonCore {

class DesignAddItemsTableModel;

// Edits the three choice columns of the add-items tables with combo boxes.
// The columns are those the model reports, also through a proxy model.
class TERVALONCORE_EXPORT DesignAddItemsDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit DesignAddItemsDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The combo entries of a cell; empty for a cell the delegate does not edit.
    static QStringList choicesFor(const QModelIndex& index);
};

} // namespace TervalonCore
