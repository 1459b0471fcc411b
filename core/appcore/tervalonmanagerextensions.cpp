// The core manager's side of the extension-widget panes: the modes' wrappers,
// the routing of added widgets and the saved state of the bottom pane.
#include "tervalonmanager.h"
#include "tervalonmanager_p.h"

#include "designmanagerlink.h"

#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <QSettings>

namespace TervalonCore {

// The panes are created only after the guard, so a command-line session or a null widget returns
// before this call builds any pane.
void TervalonManager::addExtensionWidget(ExtensionWidgetParameters parameters)
{
    if (commandLineExecutionActive() || !parameters.widget)
        return;
    ensureExtensionWidgetHolders();
    ExtensionWidgetHolder* pane = nullptr;
    if (parameters.location == ExtensionWidgetParameters::Right)
        pane = d->rightHolder;
    else if (parameters.location == ExtensionWidgetParameters::Bottom)
        pane = d->bottomHolder;
    // A location other than Right or Bottom leaves pane null, and the widget is then dropped
    // without a message.
    if (pane)
        pane->registerExtensionWidget(parameters);
}

ExtensionWidgetHolderWrapper* TervalonManager::modeExtensionWidgetHolderRight(int mode_id) const
{
    // value() answers null for an id not in the map, so the first request for a mode creates its
    // wrapper and later ones get the same object. The id itself is not checked: an unknown one
    // gets a wrapper too.
    if (ExtensionWidgetHolderWrapper* wrapper = d->rightWrappers.value(mode_id))
        return wrapper;
    auto wrapper = new ExtensionWidgetHolderWrapper(ExtensionWidgetParameters::Right);
    d->rightWrappers.insert(mode_id, wrapper);
    // An explicit hide() keeps a Qt widget hidden even when a parent it is placed in later is
    // shown; it takes a show of its own to appear.
    wrapper->hide();
    return wrapper;
}

ExtensionWidgetHolderWrapper* TervalonManager::modeExtensionWidgetHolderBottom(int mode_id) const
{
    if (ExtensionWidgetHolderWrapper* wrapper = d->bottomWrappers.value(mode_id))
        return wrapper;
    auto wrapper = new ExtensionWidgetHolderWrapper(ExtensionWidgetParameters::Bottom);
    d->bottomWrappers.insert(mode_id, wrapper);
    wrapper->hide();
    return wrapper;
}

// The label goes to both panes, since the caller does not say which one holds the widget. Unlike
// the holder getters below, this does not create the panes: before they exist the call does
// nothing.
void TervalonManager::showExtensionWidget(const QString& widget_label)
{
    if (d->rightHolder)
        d->rightHolder->showExtensionWidget(widget_label);
    if (d->bottomHolder)
        d->bottomHolder->showExtensionWidget(widget_label);
}

void TervalonManager::unregisterExtensionWidget(const QString& widget_label, const QString& design_id,
                                                bool delete_widgets)
{
    if (d->rightHolder)
        d->rightHolder->unregisterExtensionWidget(widget_label, design_id, delete_widgets);
    if (d->bottomHolder)
        d->bottomHolder->unregisterExtensionWidget(widget_label, design_id, delete_widgets);
}

void TervalonManager::unregisterExtensionWidgetsForDesign(const QString& design_id, bool delete_widgets)
{
    if (d->rightHolder)
        d->rightHolder->unregisterExtensionWidgetsForDesign(design_id, delete_widgets);
    if (d->bottomHolder)
        d->bottomHolder->unregisterExtensionWidgetsForDesign(design_id, delete_widgets);
}

QList<int> TervalonManager::designBasedExtensionModes() const
{
    return {101, 102};
}

void TervalonManager::hideDesignBasedSideWidgets()
{
    DesignManager::instance()->hideSideWidgetsDock();
    EditorManager::instance()->hideSideWidgetsDock();
}

void TervalonManager::showDesignBasedSideWidgets()
{
    DesignManager::instance()->showSideWidgetsDock();
    EditorManager::instance()->showSideWidgetsDock();
}

void TervalonManager::showSideWidgets()
{
}

void TervalonManager::hideSideWidget()
{
}

// A missing key reads as false, so without a saved state the bottom pane is set to expanded. Qt
// keeps the plain [General] section of an ini file for keys without a group, so this key's group
// appears there as [%General].
void TervalonManager::restoreExtensionWidgetState()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const bool collapsed =
        settings.value(QStringLiteral("General/ExtensionWidgetStates/bottom_collapsed"), false).toBool();
    // The panes must exist before the state is applied, otherwise the saved value would be read
    // and lost.
    ensureExtensionWidgetHolders();
    if (d->bottomHolder)
        d->bottomHolder->setIsCollapsed(collapsed);
}

// Builds the panes on first use. The result comes from a QPointer, so callers should expect null
// once the pane has been deleted.
ExtensionWidgetHolder* TervalonManager::rightExtensionWidgetHolder() const
{
    ensureExtensionWidgetHolders();
    return d->rightHolder;
}

ExtensionWidgetHolder* TervalonManager::bottomExtensionWidgetHolder() const
{
    ensureExtensionWidgetHolders();
    return d->bottomHolder;
}

} // namespace TervalonCore
