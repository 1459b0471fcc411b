#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace TestSupport {

// Which steps of a drop were taken.
struct DropSteps
{
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    bool anyTaken() const { return entered || moved || dropped; }
};

// Drops the files at that point of the widget as the window system hands a
// drop from a file manager to the window: the widget under the mouse gets
// the drag's entry, a move and the drop, each passed up to the first widget
// that takes it, with the actions a file manager offers and no key held (so
// the proposed action is a copy). A refused entry or move ends the drag
// there, as it does on the desktop.
inline DropSteps dropFiles(QWidget* widget, const QPoint& position, const QStringList& paths)
{
    QWidget* window = widget->window();
    const QPoint in_window = widget->mapTo(window, position);
    QWidget* target = window->childAt(in_window);
    if (!target)
        target = window;
    const QPoint at = target->mapFrom(window, in_window);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    DropSteps steps;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    steps.entered = enter.isAccepted();
    if (!steps.entered)
        return steps;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    steps.moved = move.isAccepted();
    if (!steps.moved)
        return steps;
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    steps.dropped = drop.isAccepted();
    return steps;
}

} // namespace TestSupport
