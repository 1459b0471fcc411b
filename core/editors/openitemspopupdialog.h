#pragma once

#include "tervaloncore_global.h"

#include <QFrame>

class QListWidget;
class QListWidgetItem;

namespace Ui {
class OpenItemsPopupDialog;
}

namespace TervalonCore {

// The small frameless list that pops up while the user cycles through the
// open designs or editors with the keyboard: hold a modifier, step with the next or
// previous shortcut, release the modifier to go to the selected item.
class TERVALONCORE_EXPORT OpenItemsPopupDialog : public QFrame
{
    Q_OBJECT

public:
    enum ListingMode { OpenDesigns = 0, OpenEditors = 1 };

    explicit OpenItemsPopupDialog(ListingMode mode = OpenDesigns, QWidget* parent = nullptr);
    ~OpenItemsPopupDialog() override;

    ListingMode listingMode() const { return m_mode; }
    // Refills the list, keeping the current item by its name.
    void refresh();
    // Both wrap around and scroll the current item to the centre.
    void selectNextItem();
    void selectPreviousItem();
    QString selectedItemName() const;
    QStringList itemNames() const;
    // The first item with exactly this text; nothing when none has it.
    void setCurrentItem(const QString& name);
    void setVisible(bool visible) override;
    QListWidget* listWidget() const;

public slots:
    void selectAndHide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private slots:
    void itemClicked(QListWidgetItem* item);
    void selectItem(QListWidgetItem* item);

private:
    void moveCurrentRow(int step);

    Ui::OpenItemsPopupDialog* ui;
    ListingMode m_mode;
    // The editors mode's file paths, row for row, until the next refresh.
    QStringList m_filePaths;
};

} // namespace TervalonCore
