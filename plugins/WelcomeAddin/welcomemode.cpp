/*
 * Creates the page together with the mode, hands it out through two accessors and deletes it with
 * the mode.
 */
#include "welcomemode.h"

#include "welcomewidget.h"

#include <QPixmap>

namespace Plugins {
namespace Welcome {

WelcomeMode::WelcomeMode(QObject* parent)
    : QObject(parent)
{
    setModeDestinations({CoreGui::Constants::cvx_def_DEFAULT_MODE_MANAGER});
    QPixmap pixmap(QStringLiteral(":/images/icon_64"));
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/welcome/welcome_64x64.png"));
    m_icon = QIcon(pixmap);
    m_widget = new WelcomeWidget;
}

WelcomeMode::~WelcomeMode()
{
    // The guarded pointer is null if a parent widget has already destroyed the page, which makes
    // this delete harmless.
    delete m_widget.data();
}

QWidget* WelcomeMode::modeWidget()
{
    return m_widget.data();
}

bool WelcomeMode::setModeIcon(QIcon icon)
{
    m_icon = icon;
    return true;
}

WelcomeWidget* WelcomeMode::welcomeWidget() const
{
    return m_widget.data();
}

} // namespace Welcome
} // namespace Plugins
