#pragma once

#include "corvexa_global.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace CoreGui {

// Puts each window the program opens over the main window the first time it
// is shown, sized to fit inside it: without this, a window without a parent
// opens wherever the desktop puts new windows (a corner, on a bare display)
// and at its own designed size, which may be larger than the main window.
// A window the user has moved or resized afterwards keeps where it is.
class CORVEXA_EXPORT WindowPlacer : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application; the placer belongs to the
    // main window.
    explicit WindowPlacer(QWidget* mainWindow);
    ~WindowPlacer() override;

    // Sizes the window to fit inside the anchor's frame (never below its own
    // minimum) and centres it over the anchor.
    static void placeOver(QWidget* window, const QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
};

} // namespace CoreGui
