/*
 * Copies an ItemGrouping into check boxes and text lists and builds a new grouping from them on
 * request. Changes to the boxes are forwarded as detailsChanged() at once, while edits to the two
 * lists are announced when Return is pressed in them. Loading a grouping blocks the dialog's
 * signals, so listeners that copy the controls back are not triggered by it.
 */
#include "itemgroupingdetailwidget.h"

#include "ui_itemgroupingdetailwidget.h"

#include <QKeyEvent>

namespace TervalonCore {

ItemGroupingDetailWidget::ItemGroupingDetailWidget(ItemGrouping* grouping, QDialog* parent)
    : QDialog(parent)
    , m_ui(new Ui::ItemGroupingDetailWidget)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Item Grouping Details"));
    if (grouping)
        updateFromItemGrouping(grouping);
    else
        showGrouping(ItemGrouping());

    // Signal connected to signal: the new state is dropped, and listeners read the whole grouping
    // from the controls instead.
    for (QCheckBox* box : {m_ui->chkVersionCurrent, m_ui->chkVersionsPrevious, m_ui->chkGeneratedItemsOnly})
        connect(box, &QCheckBox::toggled, this, &ItemGroupingDetailWidget::detailsChanged);
    for (QGroupBox* box : {m_ui->groupBoxIncludeList, m_ui->groupBoxExcludeList})
        connect(box, &QGroupBox::toggled, this, &ItemGroupingDetailWidget::detailsChanged);
    // Typing in the lists is not connected to detailsChanged(); the filter is what lets them
    // report a change.
    m_ui->txtIncludeList->installEventFilter(this);
    m_ui->txtExcludeList->installEventFilter(this);
}

ItemGroupingDetailWidget::~ItemGroupingDetailWidget()
{
    delete m_ui;
}

// Null means "show the last one again". Because m_shown becomes null when its grouping is deleted,
// the second test covers both that case and never having had one.
void ItemGroupingDetailWidget::updateFromItemGrouping(ItemGrouping* grouping)
{
    if (grouping)
        m_shown = grouping;
    if (m_shown)
        showGrouping(*m_shown);
}

void ItemGroupingDetailWidget::updateFromItemGrouping()
{
    updateFromItemGrouping(nullptr);
}

void ItemGroupingDetailWidget::showGrouping(const ItemGrouping& grouping)
{
    // Blocks what the dialog emits, not what its controls emit; that is enough, since the boxes
    // report through the dialog's own signal. Without it, a listener would copy a half-loaded mix
    // of old and new values back into its grouping.
    const bool blocked = blockSignals(true);
    m_ui->chkVersionCurrent->setChecked(grouping.versionCurrent());
    m_ui->chkVersionsPrevious->setChecked(grouping.versionsPrevious());
    m_ui->chkGeneratedItemsOnly->setChecked(grouping.generatedItemsOnly());
    m_ui->groupBoxIncludeList->setChecked(grouping.includeListEnabled());
    m_ui->txtIncludeList->setPlainText(grouping.includeList());
    m_ui->groupBoxExcludeList->setChecked(grouping.excludeListEnabled());
    m_ui->txtExcludeList->setPlainText(grouping.excludeList());
    // Puts back the earlier state instead of false, so a caller that had already blocked the
    // dialog keeps it blocked.
    blockSignals(blocked);
}

ItemGrouping ItemGroupingDetailWidget::itemGroupingFromCurrentGuiControls() const
{
    ItemGrouping grouping;
    grouping.setVersionCurrent(m_ui->chkVersionCurrent->isChecked());
    grouping.setVersionsPrevious(m_ui->chkVersionsPrevious->isChecked());
    grouping.setGeneratedItemsOnly(m_ui->chkGeneratedItemsOnly->isChecked());
    grouping.setIncludeListEnabled(m_ui->groupBoxIncludeList->isChecked());
    grouping.setIncludeList(m_ui->txtIncludeList->toPlainText());
    grouping.setExcludeListEnabled(m_ui->groupBoxExcludeList->isChecked());
    grouping.setExcludeList(m_ui->txtExcludeList->toPlainText());
    return grouping;
}

// Signals are not blocked here, so each box whose state flips emits detailsChanged(). The grouping
// last shown stays remembered and unchanged by this method.
void ItemGroupingDetailWidget::clear()
{
    m_ui->chkVersionCurrent->setChecked(true);
    m_ui->chkVersionsPrevious->setChecked(false);
    m_ui->chkGeneratedItemsOnly->setChecked(true);
    m_ui->txtIncludeList->clear();
    m_ui->txtExcludeList->clear();
    m_ui->groupBoxIncludeList->setChecked(false);
    m_ui->groupBoxExcludeList->setChecked(false);
}

void ItemGroupingDetailWidget::setReadOnly(bool read_only)
{
    if (m_readOnly == read_only)
        return;
    m_readOnly = read_only;
    m_ui->widgetControlsHolder->setEnabled(!read_only);
}

void ItemGroupingDetailWidget::toggleButtonBox(bool visible)
{
    m_ui->buttonBox->setVisible(visible);
}

void ItemGroupingDetailWidget::setControlCurrentVersionVisible(bool visible)
{
    m_ui->chkVersionCurrent->setVisible(visible);
}

void ItemGroupingDetailWidget::setControlPreviousVersionsVisible(bool visible)
{
    m_ui->chkVersionsPrevious->setVisible(visible);
}

void ItemGroupingDetailWidget::setControlGeneratedItemsVisible(bool visible)
{
    m_ui->chkGeneratedItemsOnly->setVisible(visible);
}

void ItemGroupingDetailWidget::setControlFilesFilterVisible(bool visible)
{
    m_ui->groupBoxIncludeList->setVisible(visible);
}

void ItemGroupingDetailWidget::setControlExcludedFilterVisible(bool visible)
{
    m_ui->groupBoxExcludeList->setVisible(visible);
}

bool ItemGroupingDetailWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Return applies a list instead of breaking its line.
    if ((watched == m_ui->txtIncludeList || watched == m_ui->txtExcludeList) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        // Returning true consumes the key, so it neither inserts a line break nor reaches the
        // dialog, where Return would press the default button.
        emit detailsChanged();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace TervalonCore
