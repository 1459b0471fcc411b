#include <interfaces/extensionwidgetparameters.h>

namespace TervalonCore {

ExtensionWidgetParameters::ExtensionWidgetParameters(const QString& design_id, QWidget* widget_,
                                                     Location location_, const QList<int>& mode_ids)
    : designId(design_id)
    , widgetLabel(widget_ ? widget_->windowTitle() : QString())
    , widget(widget_)
    , location(location_)
    , modeIds(mode_ids)
{
}

bool ExtensionWidgetParameters::operator==(const ExtensionWidgetParameters& other) const
{
    return designId == other.designId && widgetLabel == other.widgetLabel
        && widget.data() == other.widget.data() && headerWidget.data() == other.headerWidget.data()
        && closable == other.closable && location == other.location
        && deleteWidget == other.deleteWidget && deleteHeaderWidget == other.deleteHeaderWidget
        && modeIds == other.modeIds;
}

} // namespace TervalonCore
