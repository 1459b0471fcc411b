#pragma once

#include "designitemswidget.h"

#include <items/abstractdesignlinkeditem.h>

#include <corvexagui/treenode.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace TervalonCore {

class SyncerWidget;

// The state of an items view.
struct DesignItemsWidgetData
{
    // The count of shown items waits for the long operation under way.
    bool infoMessageHeld = false;
    // A count of many items goes in slices, from the event loop: what it
    // counts, how far it got, and the subjects' generation it began with
    // (an item that went meanwhile changes it, and the count begins anew).
    struct InfoCount
    {
        QList<QObject*> objects;
        qsizetype next = 0;
        int shown = 0;
        int hidden = 0;
        quint64 generation = 0;
        bool tree = false;
        QString nodeName;
        int nodeTotal = 0;
        int serial = 0;
    } infoCount;
    QMenu* contextMenu = nullptr;
    QMenu* openFileMenu = nullptr;
    QHash<QString, QAction*> commands;
    QAction* actionProperties = nullptr;
    QAction* actionOpenWorkingFolder = nullptr;
    QAction* actionSyncWorkingFolder = nullptr;
    QAction* actionSyncWorkingFolderDeep = nullptr;
    QAction* actionAddWorkingFolderMissingManual = nullptr;
    QAction* actionOpenFolder = nullptr;
    QAction* actionOpenItemPath = nullptr;
    QAction* actionOpenItemRelativeToPath = nullptr;
    QAction* actionRemove = nullptr;
    QAction* actionDelete = nullptr;
    QAction* actionRenameFile = nullptr;
    QAction* actionRestoreDefaultNode = nullptr;
    QAction* actionRestoreDefaultCategory = nullptr;
    QAction* actionSetDisplayName = nullptr;
    QAction* actionMakeCopy = nullptr;
    QAction* actionCopyToWorkingFolder = nullptr;
    QAction* actionMoveToWorkingFolder = nullptr;
    QAction* actionRelocateInWorkingFolder = nullptr;
    QAction* actionSetAsTopLevel = nullptr;
    QAction* actionAppendVersionNumber = nullptr;
    QAction* actionCopyFilePathToClipboard = nullptr;
    QPointer<AbstractDesignLinkedItem> currentItem;
    QPointer<CoreGui::TreeNode> currentNode;
    QList<Interfaces::IDesignViewExtensions*> viewExtensions;
    QToolButton* filterButton = nullptr;
    QMenu* filterMenu = nullptr;
    QMenu* itemFiltersMenu = nullptr;
    QMenu* nodeFiltersMenu = nullptr;
    QToolBar* filterToolBar = nullptr;
    QAction* actionInverseFilters = nullptr;
    QAction* actionAndFiltering = nullptr;
    QAction* actionRestoreDefaults = nullptr;
    QAction* actionEnableFiltering = nullptr;
    QToolButton* displayOptionsButton = nullptr;
    QMenu* displayOptionsMenu = nullptr;
    QMenu* displayDetailMenu = nullptr;
    QMenu* itemColoringMenu = nullptr;
    QAction* actionColoringCaseSensitive = nullptr;
    QAction* actionColoringCaseInsensitive = nullptr;
    QAction* actionAllDetails = nullptr;
    QAction* actionLimitedDetails = nullptr;
    QAction* actionMinimumDetails = nullptr;
    int displayDetail = 0;
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
    bool loadExtensions = true;
    bool firstInitialization = true;
    bool readOnly = false;
    bool readOnlyLocked = false;
    QString designWidgetName;
    // The sync dialog this view opened, while it is open.
    QPointer<SyncerWidget> syncerWidget;
};

} // namespace TervalonCore
