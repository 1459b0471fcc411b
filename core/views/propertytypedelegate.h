#pragma once

#include "tervaloncore_global.h"

#include <QItemDelegate>

namespace TervalonCore {

// Editors for the Value column of design properties by value type: a spin
// box for integers, a spin box with decimals for reals, a line edit for text
// and a check box for booleans. Closing an editor that the user did not
// change writes back the value it was opened with.
class TERVALONCORE_EXPORT PropertyTypeDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit PropertyTypeDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace TervalonCore
