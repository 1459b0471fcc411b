#include "detailswidget.h"

#include "fadingpanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace Marrowkit {

DetailsWidget::DetailsWidget(QWidget* parent)
    : QWidget(parent)
    , m_arrow(new QToolButton)
    , m_checkBox(new QCheckBox)
    , m_summary(new QLabel)
    , m_additional(new QLabel)
    , m_summaryRow(new QWidget)
    , m_layout(new QVBoxLayout(this))
{
    m_arrow->setObjectName(QStringLiteral("detailsButton"));
    m_arrow->setAutoRaise(true);
    // A long summary wraps rather than widening the panel beyond its host.
    m_summary->setWordWrap(true);
    m_additional->setWordWrap(true);
    m_additional->setStyleSheet(QStringLiteral("color: gray;"));
    auto* row = new QHBoxLayout(m_summaryRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_arrow);
    row->addWidget(m_checkBox);
    row->addWidget(m_summary);
    row->addWidget(m_additional, 1);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_summaryRow);

    connect(m_arrow, &QToolButton::clicked, this,
            [this] { setState(m_state == Expanded ? Collapsed : Expanded); });
    connect(m_checkBox, &QCheckBox::toggled, this, &DetailsWidget::checked);
    updateControls();
}

DetailsWidget::~DetailsWidget() = default;

void DetailsWidget::setSummaryText(const QString& text)
{
    m_summary->setText(text);
    m_checkBox->setText(text);
}

QString DetailsWidget::summaryText() const
{
    return m_summary->text();
}

void DetailsWidget::setAdditionalSummaryText(const QString& text)
{
    m_additional->setText(text);
    m_additional->setVisible(!text.isEmpty());
}

QString DetailsWidget::additionalSummaryText() const
{
    return m_additional->text();
}

void DetailsWidget::setSummaryFontBold(bool bold)
{
    for (QWidget* label : { static_cast<QWidget*>(m_summary), static_cast<QWidget*>(m_checkBox) }) {
        QFont font = label->font();
        font.setBold(bold);
        label->setFont(font);
    }
}

void DetailsWidget::setUseCheckBox(bool use)
{
    m_useCheckBox = use;
    updateControls();
}

void DetailsWidget::setChecked(bool isOn)
{
    m_checkBox->setChecked(isOn);
}

bool DetailsWidget::isChecked() const
{
    return m_useCheckBox && m_checkBox->isChecked();
}

void DetailsWidget::setWidget(QWidget* widget)
{
    if (m_body == widget)
        return;
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->setParent(nullptr);
    }
    m_body = widget;
    if (m_body)
        m_layout->addWidget(m_body);
    updateControls();
}

void DetailsWidget::setToolWidget(FadingPanel* widget)
{
    if (m_toolWidget == widget)
        return;
    delete m_toolWidget;
    m_toolWidget = widget;
    if (m_toolWidget) {
        static_cast<QHBoxLayout*>(m_summaryRow->layout())->addWidget(m_toolWidget);
        m_toolWidget->setOpacity(underMouse() ? 1.0 : 0.0);
    }
}

void DetailsWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_toolWidget)
        m_toolWidget->fadeTo(1.0);
}

void DetailsWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_toolWidget)
        m_toolWidget->fadeTo(0.0);
}

void DetailsWidget::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    updateControls();
    if (state != NoSummary)
        emit expanded(state == Expanded);
}

void DetailsWidget::updateControls()
{
    m_summaryRow->setVisible(m_state != NoSummary);
    m_checkBox->setVisible(m_useCheckBox);
    m_summary->setVisible(!m_useCheckBox);
    m_additional->setVisible(!m_additional->text().isEmpty());
    m_arrow->setArrowType(m_state == Expanded ? Qt::DownArrow : Qt::RightArrow);
    if (m_body)
        m_body->setVisible(m_state != Collapsed);
}

} // namespace Marrowkit
