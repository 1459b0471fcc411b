/*
 * Builds a strip of small tool buttons spread over two fading panels and reports clicks on them
 * through signals. A click does not change the step state here; that happens when the owner calls
 * setBuildStepEnabled. Opacity requests reach both panels while the step is enabled, but only the
 * second one while it is disabled. The last requested opacity is kept in m_targetOpacity, so that
 * enabling the step can bring the first panel back in line with the second.
 */
#include "toolwidget.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace BuildBase {

namespace {

QToolButton* makeButton(QWidget* parent, const QString& tool_tip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(20, 26);
    button->setToolTip(tool_tip);
    return button;
}

} // namespace

ToolWidget::ToolWidget(QWidget* parent)
    : Marrowkit::FadingPanel(parent)
    , m_firstPanel(new Marrowkit::FadingWidget(this))
    , m_secondPanel(new Marrowkit::FadingWidget(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // The second panel goes in first, so in a left-to-right layout the disable button sits at the
    // right end of the strip.
    layout->addWidget(m_secondPanel);
    layout->addWidget(m_firstPanel);

    m_secondPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* second = new QHBoxLayout(m_secondPanel);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(4);
    m_subStepsButton = makeButton(m_secondPanel, tr("Available Sub-Steps"));
    m_subStepsButton->setArrowType(Qt::DownArrow);
    m_moreSettingsButton = makeButton(m_secondPanel, tr("More Step Settings"));
    m_moreSettingsButton->setIcon(QIcon(QStringLiteral(":/images/settingsbutton.png")));
    m_upButton = makeButton(m_secondPanel, tr("Move Up"));
    m_upButton->setIcon(QIcon(QStringLiteral(":/images/darkarrowup.png")));
    m_downButton = makeButton(m_secondPanel, tr("Move Down"));
    m_downButton->setIcon(QIcon(QStringLiteral(":/images/darkarrowdown.png")));
    m_removeButton = makeButton(m_secondPanel, tr("Remove Item"));
    m_removeButton->setIcon(QIcon(QStringLiteral(":/images/darkclose.png")));
    for (QToolButton* button : {m_subStepsButton, m_moreSettingsButton, m_upButton, m_downButton, m_removeButton})
        second->addWidget(button);

    m_firstPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* first = new QHBoxLayout(m_firstPanel);
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    m_disableButton = makeButton(m_firstPanel, tr("Disable"));
    m_disableButton->setIcon(QIcon(QStringLiteral(":/images/disabledbuildstep.png")));
    // A click toggles the checked state by itself before clicked is emitted; setBuildStepEnabled
    // later sets it to match the step. That setChecked call emits toggled but not clicked, so it
    // cannot trigger disabledClicked again.
    m_disableButton->setCheckable(true);
    first->addWidget(m_disableButton);

    connect(m_disableButton, &QToolButton::clicked, this, &ToolWidget::disabledClicked);
    connect(m_moreSettingsButton, &QToolButton::clicked, this, &ToolWidget::settingsClicked);
    connect(m_subStepsButton, &QToolButton::clicked, this, &ToolWidget::subProcessClicked);
    connect(m_upButton, &QToolButton::clicked, this, &ToolWidget::upClicked);
    connect(m_downButton, &QToolButton::clicked, this, &ToolWidget::downClicked);
    connect(m_removeButton, &QToolButton::clicked, this, &ToolWidget::removeClicked);
}

void ToolWidget::fadeTo(double value)
{
    // Stored even when the first panel is skipped. If the row fades to 0.0 while the step is
    // disabled, the first panel stays at 1.0, and enabling the step then fades it to the stored
    // 0.0.
    m_targetOpacity = value;
    if (m_buildStepEnabled)
        m_firstPanel->fadeTo(value);
    m_secondPanel->fadeTo(value);
}

void ToolWidget::setOpacity(double value)
{
    m_targetOpacity = value;
    if (m_buildStepEnabled)
        m_firstPanel->setOpacity(value);
    m_secondPanel->setOpacity(value);
}

void ToolWidget::setBuildStepEnabled(bool enabled)
{
    m_buildStepEnabled = enabled;
    // Until a first opacity request arrives the target is 0.0, so enabling a step before that
    // fades the button out.
    m_firstPanel->fadeTo(enabled ? m_targetOpacity : 1.0);
    m_disableButton->setChecked(!enabled);
}

void ToolWidget::setUpEnabled(bool enabled)
{
    m_upButton->setEnabled(enabled);
}

void ToolWidget::setDownEnabled(bool enabled)
{
    m_downButton->setEnabled(enabled);
}

void ToolWidget::setRemoveEnabled(bool enabled)
{
    m_removeButton->setEnabled(enabled);
}

void ToolWidget::setUpVisible(bool visible)
{
    m_upButton->setVisible(visible);
}

void ToolWidget::setDownVisible(bool visible)
{
    m_downButton->setVisible(visible);
}

void ToolWidget::setMoreSettingsVisible(bool visible)
{
    m_moreSettingsButton->setVisible(visible);
}

void ToolWidget::setSubProcessesVisible(bool visible)
{
    m_subStepsButton->setVisible(visible);
}

void ToolWidget::setReadOnly(bool read_only)
{
    if (m_readOnly == read_only)
        return;
    m_readOnly = read_only;
    // Writes the same enabled flag that setUpEnabled, setDownEnabled and setRemoveEnabled write,
    // so the latest call decides. The sub-steps and settings buttons stay usable in read-only
    // mode.
    for (QToolButton* button : {m_upButton, m_downButton, m_removeButton, m_disableButton})
        button->setEnabled(!read_only);
}

} // namespace BuildBase
