#pragma once

#include "designfilestableproxymodel.h"
#include "designitemstablemodel.h"
#include "designitemstreemodel.h"
#include "designitemstreeproxymodel.h"
#include "designitemswidget.h"
#include "designversionstepinfotablemodel.h"

#include <editors/editorview.h>

#include <corvexagui/objectdynamicpropertybrowser.h>
#include <corvexagui/observerwidget.h>
#include <marrowkit/infobar.h>
#include <marrowkit/infobardisplay.h>

#include <QHash>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QToolBar>
#include <QUrl>

namespace TervalonCore {

namespace Constants {
// The shared property in which a design keeps the nodes its items view shows
// expanded, so that reopening the design shows them so again.
inline constexpr char DESIGN_WIDGET_EXPANDED_NODES[] = "ExpandedNodes:DesignItemsView";
} // namespace Constants

class DesignVersionStepInfo;

namespace Interfaces {
class IDesign;
class IDesignTab;
class IDesignTabProvider;
class IDesignViewExtensions;
} // namespace Interfaces

// What a design widget holds: its views with their models, the plug-in
// objects it serves, and the state of quick add and the version tab.
struct DesignWidgetData
{
    explicit DesignWidgetData(bool disable_proxy_models)
        : proxyModelsDisabled(disable_proxy_models)
    {
    }

    DesignItemsTreeModel treeModel;
    DesignItemsTableModel tableModel;
    DesignItemsTreeProxyModel treeProxyModel;
    DesignFilesTableProxyModel tableProxyModel;
    DesignVersionStepInfoTableModel versionTableModel;
    // The views go before the models they show: see the destructor.
    DesignItemsWidget* itemsWidget = nullptr;
    CoreGui::ObserverWidget* versionWidget = nullptr;
    QAction* actionOpenRestorePoint = nullptr;
    QAction* actionDeleteRestorePoint = nullptr;
    QAction* actionShowVersionChanges = nullptr;
    QAction* actionNewVersionStep = nullptr;
    QAction* actionAddItems = nullptr;
    QPointer<DesignVersionStepInfo> selectedVersionStep;

    QPointer<QObject> designObject;
    Interfaces::IDesign* design = nullptr;
    QToolBar* designToolBar = nullptr;
    QAction* actionFilePathDisplay = nullptr;
    CoreGui::ObjectDynamicPropertyBrowser* propertyBrowser = nullptr;

    QList<Interfaces::IDesignTabProvider*> tabProviders;
    QList<Interfaces::IDesignTab*> designTabs;
    QList<QPair<QPointer<QObject>, QPointer<QWidget>>> designTabObjects;
    QList<Interfaces::IDesignViewExtensions*> viewExtensions;
    // What the extensions added to each view, by view name.
    QHash<QString, QList<QAction*>> extensionActions;
    QHash<QString, QList<QPointer<QToolBar>>> extensionToolBars;

    bool loadExtensions = true;
    QString designWidgetName;
    bool proxyModelsDisabled = false;
    bool initialized = false;

    QMenu* addMenu = nullptr;
    QMenu* addFilesMenu = nullptr;
    QMenu* addFoldersMenu = nullptr;
    QAction* actionAddFilesLink = nullptr;
    QAction* actionAddFilesCopy = nullptr;
    QAction* actionAddFilesMove = nullptr;
    QAction* actionAddFoldersLink = nullptr;
    QAction* actionAddAdvanced = nullptr;
    QList<QUrl> pendingUrls;
    QPoint pressPosition;
    QPointer<QObject> filteredViewport;

    Marrowkit::InfoBarDisplay infoBarDisplay;
    QString changedOnLoadEntryId;
    QAction* actionQuickEditor = nullptr;
    QPointer<EditorView> quickEditorView;
};

} // namespace TervalonCore
