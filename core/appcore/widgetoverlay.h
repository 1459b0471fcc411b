#pragma once

#include "tervaloncore_global.h"

#include <QWidget>

namespace TervalonCore {

// A transparent widget that paints one line of text over what lies beneath
// it; mouse events pass through. Its creator sizes and raises it.
class TERVALONCORE_EXPORT WidgetOverlay : public QWidget
{
public:
    explicit WidgetOverlay(QWidget* parent = nullptr);
    ~WidgetOverlay() override;

    void setOverlayMessage(const QString& message);
    QString overlayMessage() const { return m_message; }
    void repaintOverlay();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
};

} // namespace TervalonCore
