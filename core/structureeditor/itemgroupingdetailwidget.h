#pragma once

#include <structures/itemgrouping.h>
#include "tervaloncore_global.h"

// ItemGrouping hands out its owning structure inline.
#include <structures/designstructure.h>

#include <QDialog>
#include <QPointer>

namespace Ui {
class ItemGroupingDetailWidget;
}

namespace TervalonCore {

// Shows one item grouping in editable controls and turns the controls back
// into a grouping. It never writes into a grouping itself: its users copy
// itemGroupingFromCurrentGuiControls() into theirs on detailsChanged().
class TERVALONCORE_EXPORT ItemGroupingDetailWidget : public QDialog
{
    Q_OBJECT

public:
    explicit ItemGroupingDetailWidget(ItemGrouping* grouping = nullptr, QDialog* parent = nullptr);
    ~ItemGroupingDetailWidget() override;

    // A grouping with no parent and no name, read from the controls.
    ItemGrouping itemGroupingFromCurrentGuiControls() const;
    // The grouping last shown; null once it has been deleted.
    ItemGrouping* shownItemGrouping() const { return m_shown; }

    // Current version and generated items on, everything else off.
    void clear();
    // Read-only keeps the include and exclude lists from being edited; the
    // version and generated check boxes stay usable.
    void setReadOnly(bool read_only);
    bool readOnly() const { return m_readOnly; }
    void toggleButtonBox(bool visible);

    void setControlCurrentVersionVisible(bool visible);
    void setControlPreviousVersionsVisible(bool visible);
    void setControlGeneratedItemsVisible(bool visible);
    void setControlFilesFilterVisible(bool visible);
    void setControlExcludedFilterVisible(bool visible);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void detailsChanged();

public slots:
    void updateFromItemGrouping(TervalonCore::ItemGrouping* grouping);
    // Shows the last grouping again; nothing when there is none or it is gone.
    void updateFromItemGrouping();

private:
    void showGrouping(const ItemGrouping& grouping);

    Ui::ItemGroupingDetailWidget* m_ui;
    bool m_readOnly = false;
    // Guarded: a grouping deleted by its structure is forgotten, never read.
    QPointer<ItemGrouping> m_shown;
};

} // namespace TervalonCore
