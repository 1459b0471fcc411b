#pragma once

#include "corvexa_global.h"

#include <corvexacore/iobjectbase.h>

#include <QList>
#include <QString>

class QWidget;

namespace CoreGui {
namespace Interfaces {

class IActionProvider;

// Produces the side widgets a mode shows beside its main widget (lists,
// folder browsers). Objects in the object pool that implement it are offered
// in the side-widget viewers of their destination modes.
class CORVEXA_EXPORT ISideViewerWidget : virtual public Core::Interfaces::IObjectBase
{
public:
    ~ISideViewerWidget() override = default;

    // A new widget; the viewer that asked for it disposes of it when
    // manageWidgets() is true.
    virtual QWidget* produceWidget() = 0;
    virtual bool manageWidgets() const { return true; }
    virtual QString widgetLabel() const = 0;
    virtual IActionProvider* actionProvider() const { return nullptr; }
    // The ids of the modes that offer the widget, and those that show it when
    // the application starts.
    virtual QList<int> destinationModes() const = 0;
    virtual QList<int> startupModes() const = 0;
    // An exclusive widget is shown at most once in a viewer.
    virtual bool isExclusive() const { return false; }
};

} // namespace Interfaces
} // namespace CoreGui

#define SIDE_VIEWER_WIDGET_IID "com.Corvexa.CoreGui.ISideViewerWidget/1.0"
Q_DECLARE_INTERFACE(CoreGui::Interfaces::ISideViewerWidget, SIDE_VIEWER_WIDGET_IID)
