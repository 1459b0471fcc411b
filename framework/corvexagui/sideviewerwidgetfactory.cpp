#include "sideviewerwidgetfactory.h"

#include "sidewidgetfilesystem.h"

namespace CoreGui {

SideViewerWidgetFactory::SideViewerWidgetFactory(const WidgetFunction& create_widget,
                                                 const QString& label,
                                                 const QList<int>& destination_modes,
                                                 const QList<int>& startup_modes, bool is_exclusive,
                                                 QObject* parent)
    : QObject(parent)
    , m_createWidget(create_widget)
    , m_label(label)
    , m_destinationModes(destination_modes)
    , m_startupModes(startup_modes)
    , m_isExclusive(is_exclusive)
{
    setObjectName(label);
}

SideViewerWidgetFactory::~SideViewerWidgetFactory() = default;

QWidget* SideViewerWidgetFactory::produceWidget()
{
    QWidget* widget = m_createWidget ? m_createWidget() : nullptr;
    if (widget)
        emit newWidgetCreated(widget, m_label);
    return widget;
}

SideViewerWidgetFactory* SideViewerWidgetFactory::fileSystemFactory(const QString& label,
                                                                    const QList<int>& destination_modes,
                                                                    const QList<int>& startup_modes,
                                                                    QObject* parent)
{
    return new SideViewerWidgetFactory([]() -> QWidget* { return new SideWidgetFileSystem; }, label,
                                       destination_modes, startup_modes, false, parent);
}

} // namespace CoreGui
