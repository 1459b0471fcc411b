#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace Core {

// Shows the wait cursor for the lifetime of the object, and restores the
// cursor on every way out of the scope. Without a GUI (command line, tests
// on a core application) it does nothing.
class WaitCursor
{
public:
    WaitCursor()
        : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_active;
};

} // namespace Core
