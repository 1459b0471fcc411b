#include "windowplacer.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace CoreGui {

namespace {

const char kWindowPlacedProperty[] = "_corvexa_window_placed";
// Set from the window's first show until the events of that show are done.
const char kWindowSettlingProperty[] = "_corvexa_window_settling";

bool isPlacedWindowType(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

WindowPlacer::WindowPlacer(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

WindowPlacer::~WindowPlacer()
{
    qApp->removeEventFilter(this);
}

void WindowPlacer::placeOver(QWidget* window, const QWidget* anchor)
{
    if (!window || !anchor)
        return;
    const QRect area = anchor->frameGeometry();
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QSize size = window->size().boundedTo(anchor->size()).expandedTo(least);
    if (size != window->size())
        window->resize(size);
    // The window's frame is taken to be as wide as the anchor's own.
    const QSize frame = anchor->frameGeometry().size() - anchor->size();
    QRect target(QPoint(0, 0), size + frame);
    target.moveCenter(area.center());
    // Never above or left of the screen, where the title bar could not be
    // reached.
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        target.moveLeft(qMax(available.left(), target.left()));
        target.moveTop(qMax(available.top(), target.top()));
    }
    window->move(target.topLeft());
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: only the shows and resizes
    // of windows are looked at further.
    const QEvent::Type type = event->type();
    if ((type != QEvent::Resize && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    // A window that settles its size as it shows (a message box lays out its
    // text then) is placed again with that size, before anyone sees it move.
    if (type == QEvent::Resize) {
        if (widget->property(kWindowSettlingProperty).toBool() && m_mainWindow)
            placeOver(widget, m_mainWindow);
        return false;
    }
    if (widget == m_mainWindow || !isPlacedWindowType(widget)
        || widget->property(kWindowPlacedProperty).toBool())
        return false;
    if (!m_mainWindow || !m_mainWindow->isVisible() || m_mainWindow->isMinimized())
        return false;
    widget->setProperty(kWindowPlacedProperty, true);
    placeOver(widget, m_mainWindow);
    widget->setProperty(kWindowSettlingProperty, true);
    QTimer::singleShot(0, widget, [widget] { widget->setProperty(kWindowSettlingProperty, QVariant()); });
    return false;
}

} // namespace CoreGui
