/*
 * Sizes a list to its rows within a height limit and turns the accepting keys into itemActivated,
 * the signal its owner listens to.
 */
#include "popuplistwidget.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>

namespace TclScripting {

PopupListWidget::PopupListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

QSize PopupListWidget::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int verticalMargins = margins.top() + margins.bottom();
    QStyleOptionViewItem option;
    int height = 0;
    int width = 0;
    bool stoppedEarly = false;
    for (int row = 0; row < count(); ++row) {
        const QSize rowSize = itemDelegate()->sizeHint(option, model()->index(row, 0));
        width = qMax(width, rowSize.width());
        // The constant, not maximumHeight(): fixing the list to its hint
        // changes that.
        if (height + rowSize.height() + verticalMargins >= MaximumHeight) {
            // With rows of 20 and margins of 1 above and below, nine rows fit; the tenth would
            // make 202, so the hint is 182 high.
            stoppedEarly = true;
            break;
        }
        height += rowSize.height();
    }
    width += margins.left() + margins.right();
    // Cut-off rows bring a vertical scroll bar, which would otherwise take its width from the
    // text.
    if (stoppedEarly)
        width += verticalScrollBar()->sizeHint().width();
    return QSize(width, height + verticalMargins);
}

void PopupListWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (currentItem())
            emit itemActivated(currentItem());
        // Accepted even without a current item, so the key doesn't travel on to the dialog.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace TclScripting
