#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace Plugins {

// Shows the wait cursor while it lives, where there is a screen to show it on.
class OverrideCursor
{
public:
    OverrideCursor()
        : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~OverrideCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;

private:
    bool m_active;
};

} // namespace Plugins
