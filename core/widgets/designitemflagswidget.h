#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designitems.h>

#include <QList>
#include <QPair>
#include <QWidget>

class QCheckBox;

namespace Ui {
class DesignItemFlagsWidget;
}

namespace TervalonCore {

using DesignItemFlags = DesignItems;

// Check boxes with which the user picks parts of a design. The owner decides
// which parts are offered (visible), which are offered but fixed (disabled)
// and which start checked; hidden and disabled parts are never reported as
// chosen unless asked for. The design structure has no box and is never
// reported.
class TERVALONCORE_EXPORT DesignItemFlagsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DesignItemFlagsWidget(QWidget* parent = nullptr);
    ~DesignItemFlagsWidget() override;

    // Hides the box of every part not in items; a box once hidden stays hidden.
    void setVisibleItems(DesignItems items);
    DesignItems visibleItems() const { return m_visibleItems; }
    void setDisabledItems(DesignItems items);
    DesignItems disabledItems() const { return m_disabledItems; }
    // Enables exactly the boxes of items; no part counts as disabled afterwards.
    void setEnabledItems(DesignItems items);

    // These change boxes without emitting checkedItemsChanged.
    void checkItems(DesignItems items);
    void uncheckItems(DesignItems items);
    void setCheckedItems(DesignItems items);

    // The checked, visible parts; disabled ones only when include_disabled.
    DesignItems getCheckedItems(bool include_disabled = false) const;

signals:
    void checkedItemsChanged(TervalonCore::DesignItemFlags items);

private slots:
    void handle_checkItemChanged();

private:
    QList<QPair<QCheckBox*, DesignItem>> boxes() const;
    void setChecks(DesignItems items, bool checked, bool others_unchecked);

    Ui::DesignItemFlagsWidget* ui;
    DesignItems m_visibleItems = AllDesignItems;
    DesignItems m_disabledItems;
};

} // namespace TervalonCore
