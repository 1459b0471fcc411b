#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace TervalonCore {

// The description of one extension widget: a widget shown beside the current
// work in the right or the bottom pane, global or bound to a design, offered
// in all modes or in some. Copies guard the same widgets; nothing here ever
// deletes a widget.
class TERVALONCORE_EXPORT ExtensionWidgetParameters
{
public:
    enum Location { NoLocation = 0, Right = 1, Bottom = 2 };

    ExtensionWidgetParameters() = default;
    // The label is the widget's window title now; later title changes do not
    // follow.
    ExtensionWidgetParameters(const QString& design_id, QWidget* widget, Location location,
                              const QList<int>& mode_ids = QList<int>());

    bool operator==(const ExtensionWidgetParameters& other) const;
    bool operator!=(const ExtensionWidgetParameters& other) const { return !(*this == other); }

    QString designId;
    QString widgetLabel;
    QPointer<QWidget> widget;
    QPointer<QWidget> headerWidget;
    bool closable = true;
    Location location = NoLocation;
    bool deleteWidget = true;
    bool deleteHeaderWidget = true;
    QList<int> modeIds;
};

} // namespace TervalonCore
