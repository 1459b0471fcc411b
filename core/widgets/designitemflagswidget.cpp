/*
 * Ties check boxes to design item flags and turns their state into one flag set. boxes() is the
 * single table that the other methods loop over, so a part added there is covered by them too. Two
 * masks, for visible and for disabled parts, decide which checked boxes count when getCheckedItems
 * gathers the result.
 */
#include "designitemflagswidget.h"

#include "ui_designitemflagswidget.h"

#include <QCheckBox>

namespace TervalonCore {

DesignItemFlagsWidget::DesignItemFlagsWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DesignItemFlagsWidget)
{
    ui->setupUi(this);
    for (const auto& box : boxes())
        connect(box.first, &QCheckBox::stateChanged, this, &DesignItemFlagsWidget::handle_checkItemChanged);
}

DesignItemFlagsWidget::~DesignItemFlagsWidget()
{
    delete ui;
}

QList<QPair<QCheckBox*, DesignItem>> DesignItemFlagsWidget::boxes() const
{
    return {{ui->chkDesignDetails, ItemDetails},
            {ui->chkVersionHistory, ItemVersionHistory},
            {ui->chkDesignFiles, ItemFiles},
            {ui->chkDesignFolders, ItemFolders},
            {ui->chkDesignProperties, ItemProperties},
            {ui->chkBuildConfigurations, ItemBuildConfigurations},
            {ui->chkPreviousVersionDesign, ItemPreviousVersionDesign}};
}

// getCheckedItems goes by the mask, not by the widgets, so its answer does not depend on whether
// the panel is on screen.
void DesignItemFlagsWidget::setVisibleItems(DesignItems items)
{
    m_visibleItems = items;
    for (const auto& box : boxes()) {
        if (!items.testFlag(box.second))
            box.first->setVisible(false);
    }
}

void DesignItemFlagsWidget::setDisabledItems(DesignItems items)
{
    m_disabledItems = items;
    for (const auto& box : boxes())
        box.first->setEnabled(!items.testFlag(box.second));
}

void DesignItemFlagsWidget::setEnabledItems(DesignItems items)
{
    // With the mask empty, a checked box that is greyed out here still counts in
    // getCheckedItems(false).
    m_disabledItems = DesignItems();
    for (const auto& box : boxes())
        box.first->setEnabled(items.testFlag(box.second));
}

void DesignItemFlagsWidget::setChecks(DesignItems items, bool checked, bool others_unchecked)
{
    const QList<QPair<QCheckBox*, DesignItem>> all = boxes();
    // Without the block, each box that changes would emit checkedItemsChanged, with the set half
    // applied.
    for (const auto& box : all)
        box.first->blockSignals(true);
    for (const auto& box : all) {
        if (items.testFlag(box.second))
            box.first->setChecked(checked);
        else if (others_unchecked)
            box.first->setChecked(false);
    }
    for (const auto& box : all)
        box.first->blockSignals(false);
}

void DesignItemFlagsWidget::checkItems(DesignItems items)
{
    setChecks(items, true, false);
}

void DesignItemFlagsWidget::uncheckItems(DesignItems items)
{
    setChecks(items, false, false);
}

void DesignItemFlagsWidget::setCheckedItems(DesignItems items)
{
    setChecks(items, true, true);
}

// With files and folders checked and files disabled, the result is folders alone, or both when
// include_disabled is true.
DesignItems DesignItemFlagsWidget::getCheckedItems(bool include_disabled) const
{
    DesignItems checked;
    for (const auto& box : boxes()) {
        if (!box.first->isChecked() || !m_visibleItems.testFlag(box.second))
            continue;
        if (!include_disabled && m_disabledItems.testFlag(box.second))
            continue;
        checked |= box.second;
    }
    return checked;
}

void DesignItemFlagsWidget::handle_checkItemChanged()
{
    emit checkedItemsChanged(getCheckedItems(false));
}

} // namespace TervalonCore
