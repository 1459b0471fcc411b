#include "propertytypedelegate.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cfloat>
#include <climits>

namespace TervalonCore {

namespace {

const char kOriginal[] = "trv.originalValue";
const char kShownValue[] = "trv.shownValue";

bool isValueColumn(const QModelIndex& index)
{
    return index.isValid() && index.model() && index.column() == index.model()->columnCount(index.parent()) - 1;
}

} // namespace

PropertyTypeDelegate::PropertyTypeDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* PropertyTypeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    Q_UNUSED(option)
    if (!isValueColumn(index))
        return nullptr;
    // Bool values have no display text: their check box toggles them.
    const QVariant value = index.model()->data(index, Qt::DisplayRole);
    switch (value.typeId()) {
    case QMetaType::Int: {
        auto* spin = new QSpinBox(parent);
        spin->setRange(INT_MIN, INT_MAX);
        return spin;
    }
    case QMetaType::Double: {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setRange(-DBL_MAX, DBL_MAX);
        spin->setDecimals(DBL_DIG);
        return spin;
    }
    case QMetaType::QString:
        return new QLineEdit(parent);
    case QMetaType::Bool:
        return new QCheckBox(parent);
    default:
        return nullptr;
    }
}

void PropertyTypeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.model()->data(index, Qt::EditRole);
    editor->setProperty(kOriginal, value);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(value.toInt());
        editor->setProperty(kShownValue, spin->value());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->setValue(value.toDouble());
        editor->setProperty(kShownValue, spin->value());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        check->setChecked(value.toInt() == int(Qt::Checked) || (value.typeId() == QMetaType::Bool && value.toBool()));
    }
}

void PropertyTypeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant original = editor->property(kOriginal);
    QVariant result;
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->interpretText();
        result = spin->value();
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->interpretText();
        // The spin box rounds to its decimals: an untouched editor keeps the
        // value it was opened with.
        result = spin->value() == editor->property(kShownValue).toDouble()
            ? original
            : QVariant(spin->value());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        result = line->text();
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        model->setData(index, check->isChecked() ? int(Qt::Checked) : int(Qt::Unchecked), Qt::CheckStateRole);
        return;
    } else {
        return;
    }
    model->setData(index, result, Qt::EditRole);
}

void PropertyTypeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}

} // namespace TervalonCore
