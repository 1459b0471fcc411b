#pragma once

#include <interfaces/extensionwidgetparameters.h>
#include "tervaloncore_global.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {
namespace Interfaces {

// The workbench as the subsystems below the application core see it: the
// extension-widget panes, the other running instances of the session,
// desktop notifications, the operation the main window follows, and the
// windows a subsystem asks it to show. The application core implements it.
class TERVALONCORE_EXPORT IWorkbench
{
public:
    virtual ~IWorkbench() = default;

    // The process-wide workbench, made on first use.
    static IWorkbench* instance();

    // Set by the Tcl shell: no dialogs, no mode hooks, no extension widgets.
    virtual bool commandLineExecutionActive() const = 0;

    // Extension widgets: shown beside or below the work of the modes.
    virtual void addExtensionWidget(ExtensionWidgetParameters parameters) = 0;
    virtual void showExtensionWidget(const QString& widget_label) = 0;
    virtual void unregisterExtensionWidgetsForDesign(const QString& design_id, bool delete_widgets) = 0;
    virtual void showDesignBasedSideWidgets() = 0;
    virtual void hideDesignBasedSideWidgets() = 0;
    virtual QList<int> designBasedExtensionModes() const = 0;
    // The right and bottom pane of a mode, for the mode's window to place.
    virtual QWidget* modeExtensionWidgetHolderRight(int mode_id) const = 0;
    virtual QWidget* modeExtensionWidgetHolderBottom(int mode_id) const = 0;

    // The other running instances of the session.
    virtual QHash<int, QStringList> openDesignFilesInOtherInstances() = 0;
    virtual void sendSaveAndCloseDesignRequest(const QString& design_file_path) = 0;
    virtual void sendCloseInstanceRequest(int port) = 0;

    // The extension widgets of a renamed design follow its new id.
    virtual void handleDesignIdChange(const QString& new_design_id, const QString& old_design_id) = 0;

    // A desktop notification; dropped while the notification service is not registered.
    virtual void sendNotification(const QString& message, const QString& title, const QString& icon_path) = 0;

    // The operation the main window shows the progress of; null stops following.
    virtual void followTask(Core::Interfaces::ITask* task) = 0;

    // The workbench's settings dialog.
    virtual void showConfigurationWidget() = 0;
    // Shows the path in the widget of the open design, when it has one.
    virtual void showPathInDesignWidget(const QString& design_id, const QString& path) = 0;
};

} // namespace Interfaces
} // namespace TervalonCore
