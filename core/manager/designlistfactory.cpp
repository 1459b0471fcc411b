#include "designlistfactory.h"

#include "designlistwidget.h"

#include <corvexacore/observer.h>
#include <manager/designmanagerhelpers.h>

namespace TervalonCore {

namespace {
// The Designs mode.
const int kListWidth = 295;
} // namespace

DesignListFactory::DesignListFactory(Core::Observer* observer, QObject* parent)
    : QObject(parent)
    , m_observer(observer)
{
    setObjectName(QStringLiteral("Design Lists"));
}

DesignListFactory::~DesignListFactory() = default;

QString DesignListFactory::widgetLabel() const
{
    return tr("Open Designs");
}

QList<int> DesignListFactory::destinationModes() const
{
    return {Constants::DESIGNS_MODE_ID};
}

QList<int> DesignListFactory::startupModes() const
{
    return {Constants::DESIGNS_MODE_ID};
}

QWidget* DesignListFactory::produceWidget()
{
    auto* widget = new DesignListWidget(CoreGui::ObserverWidget::TreeView);
    widget->setGlobalMetaType(QStringLiteral("Open Designs"));
    widget->setObserverContext(m_observer);
    widget->setAcceptDrops(false);
    widget->initialize(false);
    widget->resize(kListWidth, widget->height());
    emit newWidgetCreated(widget);
    return widget;
}

} // namespace TervalonCore
