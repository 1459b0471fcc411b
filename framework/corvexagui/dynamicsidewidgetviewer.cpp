#include "dynamicsidewidgetviewer.h"

#include "dynamicsidewidgetwrapper.h"
#include "isideviewerwidget.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace CoreGui {

DynamicSideWidgetViewer::DynamicSideWidgetViewer(int mode_destination, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode_destination)
    , m_splitter(new QSplitter(Qt::Vertical, this))
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_splitter->setChildrenCollapsible(false);
}

DynamicSideWidgetViewer::~DynamicSideWidgetViewer() = default;

int DynamicSideWidgetViewer::modeDestination() const
{
    return m_mode;
}

void DynamicSideWidgetViewer::setIFaceMap(const QMap<QString, Interfaces::ISideViewerWidget*>& map,
                                          bool is_active, const QStringList& preferred_order)
{
    for (const QPointer<DynamicSideWidgetWrapper>& wrapper : std::as_const(m_wrappers))
        delete wrapper.data();
    m_wrappers.clear();
    m_map.clear();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() && it.value()->destinationModes().contains(m_mode))
            m_map.insert(it.key(), it.value());
    }
    m_preferredOrder = preferred_order;
    m_active = false;
    toggleActive(is_active);
    refreshWrappers();
}

void DynamicSideWidgetViewer::toggleActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active || !m_wrappers.isEmpty())
        return;
    for (const QString& label : orderedLabels()) {
        if (m_map.value(label)->startupModes().contains(m_mode))
            showWidget(label);
    }
}

bool DynamicSideWidgetViewer::isActive() const
{
    return m_active;
}

QStringList DynamicSideWidgetViewer::orderedLabels() const
{
    QStringList labels;
    for (const QString& label : m_preferredOrder) {
        if (m_map.contains(label))
            labels << label;
    }
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        if (!labels.contains(it.key()))
            labels << it.key();
    }
    return labels;
}

QStringList DynamicSideWidgetViewer::availableLabels() const
{
    const QStringList shown = shownLabels();
    QStringList labels;
    for (const QString& label : orderedLabels()) {
        if (!(m_map.value(label)->isExclusive() && shown.contains(label)))
            labels << label;
    }
    return labels;
}

QStringList DynamicSideWidgetViewer::shownLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_splitter->count(); ++i) {
        if (auto wrapper = qobject_cast<DynamicSideWidgetWrapper*>(m_splitter->widget(i)))
            labels << wrapper->currentLabel();
    }
    return labels;
}

DynamicSideWidgetWrapper* DynamicSideWidgetViewer::showWidget(const QString& label, int position)
{
    if (!availableLabels().contains(label))
        return nullptr;
    auto wrapper = new DynamicSideWidgetWrapper(label, m_map.value(label));
    connect(wrapper, &DynamicSideWidgetWrapper::switchRequested, this, &DynamicSideWidgetViewer::handleSwitch);
    connect(wrapper, &DynamicSideWidgetWrapper::newSideWidgetRequested, this,
            &DynamicSideWidgetViewer::handleNew);
    connect(wrapper, &DynamicSideWidgetWrapper::closeRequested, this, &DynamicSideWidgetViewer::handleClose);
    if (position < 0 || position > m_splitter->count())
        position = m_splitter->count();
    m_splitter->insertWidget(position, wrapper);
    m_wrappers << wrapper;
    refreshWrappers();
    return wrapper;
}

bool DynamicSideWidgetViewer::closeWidget(const QString& label)
{
    for (const QPointer<DynamicSideWidgetWrapper>& wrapper : std::as_const(m_wrappers)) {
        if (wrapper && wrapper->currentLabel() == label) {
            removeWrapper(wrapper);
            return true;
        }
    }
    return false;
}

void DynamicSideWidgetViewer::handleSwitch(DynamicSideWidgetWrapper* wrapper, const QString& label)
{
    const int position = m_splitter->indexOf(wrapper);
    removeWrapper(wrapper);
    if (!showWidget(label, position))
        refreshWrappers();
}

void DynamicSideWidgetViewer::handleNew(DynamicSideWidgetWrapper* wrapper)
{
    const QStringList available = availableLabels();
    if (!available.isEmpty())
        showWidget(available.first(), m_splitter->indexOf(wrapper) + 1);
}

void DynamicSideWidgetViewer::handleClose(DynamicSideWidgetWrapper* wrapper)
{
    removeWrapper(wrapper);
}

void DynamicSideWidgetViewer::removeWrapper(DynamicSideWidgetWrapper* wrapper)
{
    m_wrappers.removeAll(wrapper);
    wrapper->hide();
    wrapper->setParent(nullptr);
    // The wrapper may be the sender of the request that removes it.
    wrapper->deleteLater();
    refreshWrappers();
}

void DynamicSideWidgetViewer::refreshWrappers()
{
    const QStringList available = availableLabels();
    for (const QPointer<DynamicSideWidgetWrapper>& wrapper : std::as_const(m_wrappers)) {
        if (wrapper)
            wrapper->setAvailableLabels(available);
    }
    emit sideWidgetsChanged(shownLabels());
}

} // namespace CoreGui
