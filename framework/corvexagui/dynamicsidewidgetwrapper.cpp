#include "dynamicsidewidgetwrapper.h"
#include "ui_dynamicsidewidgetwrapper.h"

#include "isideviewerwidget.h"

namespace CoreGui {

DynamicSideWidgetWrapper::DynamicSideWidgetWrapper(const QString& label,
                                                   Interfaces::ISideViewerWidget* iface, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DynamicSideWidgetWrapper)
    , m_label(label)
    , m_iface(iface)
{
    m_ui->setupUi(this);
    m_ui->cmbWidgets->setStyleSheet(comboBoxStyle());
    m_widget = iface ? iface->produceWidget() : nullptr;
    if (m_widget)
        m_ui->layoutContent->addWidget(m_widget);
    setAvailableLabels({label});
    connect(m_ui->cmbWidgets, &QComboBox::activated, this, &DynamicSideWidgetWrapper::handleComboActivated);
    connect(m_ui->btnNew, &QToolButton::clicked, this, [this]() { emit newSideWidgetRequested(this); });
    connect(m_ui->btnClose, &QToolButton::clicked, this, [this]() { emit closeRequested(this); });
}

DynamicSideWidgetWrapper::~DynamicSideWidgetWrapper()
{
    // Widgets the producer keeps for itself are handed back, not deleted.
    if (m_widget && m_iface && !m_iface->manageWidgets())
        m_widget->setParent(nullptr);
    delete m_ui;
}

QString DynamicSideWidgetWrapper::comboBoxStyle()
{
    return QStringLiteral("QComboBox { border: 1px solid gray; border-radius: 2px; padding: 1px 18px 1px 3px; }");
}

QString DynamicSideWidgetWrapper::currentLabel() const
{
    return m_label;
}

QWidget* DynamicSideWidgetWrapper::sideWidget() const
{
    return m_widget;
}

Interfaces::ISideViewerWidget* DynamicSideWidgetWrapper::sideViewerInterface() const
{
    return m_iface;
}

void DynamicSideWidgetWrapper::setAvailableLabels(const QStringList& labels)
{
    m_ui->cmbWidgets->clear();
    m_ui->cmbWidgets->addItem(m_label);
    for (const QString& label : labels) {
        if (label != m_label)
            m_ui->cmbWidgets->addItem(label);
    }
    m_ui->cmbWidgets->setCurrentIndex(0);
}

void DynamicSideWidgetWrapper::handleComboActivated(int index)
{
    const QString label = m_ui->cmbWidgets->itemText(index);
    if (label != m_label)
        emit switchRequested(this, label);
}

} // namespace CoreGui
