/*
 * Lays items out as wrapping rows of large icons that the user cannot move, and derives the
 * preferred size from one cell instead of the whole content.
 */
#include "uniformlistwidget.h"

namespace Plugins {
namespace Welcome {

UniformListWidget::UniformListWidget(QWidget* parent)
    : QListWidget(parent)
{
    setFlow(QListView::LeftToRight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMovement(QListView::Static);
    setViewMode(QListView::IconMode);
    // Adjust lays the items out again on each resize, so the wrapped rows follow the current
    // width.
    setResizeMode(QListView::Adjust);
    setIconSize(QSize(128, 128));
    setWrapping(true);
    setUniformItemSizes(true);
    setWordWrap(true);
    setSelectionRectVisible(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize UniformListWidget::sizeHint() const
{
    int w = qMax(0, m_minimumItemSize.width());
    int h = qMax(0, m_minimumItemSize.height());
    const int maxW = m_maximumItemSize.width() >= 0 ? m_maximumItemSize.width() : 1000;
    const int maxH = m_maximumItemSize.height() >= 0 ? m_maximumItemSize.height() : 1000;
    for (int row = 0; row < count(); ++row) {
        const QSize hint = sizeHintForIndex(model()->index(row, 0));
        if (hint.width() > w && hint.width() < maxW)
            w = hint.width();
        if (hint.height() > h && hint.height() < maxH)
            h = hint.height();
    }
    // The differences add the frame: one pixel on each side turns 128 by 128 into 130 by 130.
    return QSize(w + width() - contentsRect().width(), h + height() - contentsRect().height());
}

} // namespace Welcome
} // namespace Plugins
