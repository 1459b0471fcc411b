#pragma once

#include "corvexa_global.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace Marrowkit {

// A widget that can fade in and out, such as the tool strip of a details
// panel, which shows fully only while the mouse is over the panel.
class CORVEXA_EXPORT FadingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FadingPanel(QWidget* parent = nullptr);
    ~FadingPanel() override;

    // Animates towards the opacity (0 transparent, 1 opaque).
    virtual void fadeTo(double value) = 0;
    virtual void setOpacity(double value) = 0;
};

// A fading panel of its own: its content fades as a whole.
class CORVEXA_EXPORT FadingWidget : public FadingPanel
{
    Q_OBJECT

public:
    explicit FadingWidget(QWidget* parent = nullptr);
    ~FadingWidget() override;

    void fadeTo(double value) override;
    void setOpacity(double value) override;
    double opacity() const;

private:
    QGraphicsOpacityEffect* m_effect;
};

} // namespace Marrowkit
