#include "widgetoverlay.h"

#include <QPainter>

namespace TervalonCore {

WidgetOverlay::WidgetOverlay(QWidget* parent)
    : QWidget(parent)
{
    setPalette(QPalette(Qt::transparent));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_MouseTracking);
}

WidgetOverlay::~WidgetOverlay() = default;

void WidgetOverlay::setOverlayMessage(const QString& message)
{
    m_message = message;
    update();
}

void WidgetOverlay::repaintOverlay()
{
    update();
}

void WidgetOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::blue);
    painter.setFont(QFont(QStringLiteral("Arial"), 10));
    painter.drawText(15, height() - 30, QStringLiteral("%1").arg(m_message));
}

} // namespace TervalonCore
