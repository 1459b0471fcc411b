#include "fadingpanel.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace Marrowkit {
namespace {

const int kFadeDurationMs = 200;

} // namespace

FadingPanel::FadingPanel(QWidget* parent)
    : QWidget(parent)
{
}

FadingPanel::~FadingPanel() = default;

FadingWidget::FadingWidget(QWidget* parent)
    : FadingPanel(parent)
    , m_effect(new QGraphicsOpacityEffect(this))
{
    m_effect->setOpacity(0.999);
    setGraphicsEffect(m_effect);
}

FadingWidget::~FadingWidget() = default;

void FadingWidget::fadeTo(double value)
{
    auto* animation = new QPropertyAnimation(m_effect, "opacity", this);
    animation->setDuration(kFadeDurationMs);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FadingWidget::setOpacity(double value)
{
    m_effect->setOpacity(value);
}

double FadingWidget::opacity() const
{
    return m_effect->opacity();
}

} // namespace Marrowkit
