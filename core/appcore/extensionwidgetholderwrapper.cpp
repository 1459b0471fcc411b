#include "extensionwidgetholderwrapper.h"

namespace TervalonCore {

ExtensionWidgetHolderWrapper::ExtensionWidgetHolderWrapper(ExtensionWidgetParameters::Location location,
                                                           QWidget* parent)
    : QWidget(parent)
    , m_location(location)
{
}

void ExtensionWidgetHolderWrapper::setSize(const QSize& new_size)
{
    if (m_location == ExtensionWidgetParameters::Right) {
        setMinimumWidth(new_size.width());
        setMaximumWidth(new_size.width());
    } else if (m_location == ExtensionWidgetParameters::Bottom) {
        setMinimumHeight(new_size.height());
        setMaximumHeight(new_size.height());
    }
}

} // namespace TervalonCore
