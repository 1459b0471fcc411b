/*
 * Keeps the page widgets, tree entries, menus and actions of one management widget together, with
 * three pages and the tree as direct members and the rest mostly as pointers that start out null.
 */
#pragma once

#include "designstructurecomparisonwidget.h"

#include <structureeditor/configpagedesignstructuresettings.h>
#include <widgets/mimetypeviewer.h>

#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include <QList>
#include <QPointer>

class QAction;
class QMenu;

namespace TervalonCore {

class DesignStructure;
class DesignStructureWidget;

// The state of a DesignStructureManagementWidget.
struct DesignStructureManagementWidgetData
{
    DesignStructureManagementWidgetData();

    // Turns null by itself when the structure is destroyed, so test it before use.
    QPointer<DesignStructure> current;
    DesignStructureWidget* structurePage = nullptr;
    ConfigPageDesignStructureSettings pathsPage;
    DesignStructureComparisonWidget comparisonPage;
    MimeTypeViewer filesPage;
    CoreGui::ObserverWidget treeView;
    // Destroyed before treeView, because members go in reverse order of declaration; mind this
    // when moving either line.
    CoreGui::TreeNode root;
    QObject* pathsEntry = nullptr;
    QObject* comparisonEntry = nullptr;
    QObject* filesEntry = nullptr;
    CoreGui::TreeNode* savedStructures = nullptr;
    QMenu* menuAll = nullptr;
    QMenu* menuCurrent = nullptr;
    QAction* actionRename = nullptr;
    QAction* actionRemove = nullptr;
    QAction* actionClone = nullptr;
    QAction* actionExtend = nullptr;
    QAction* actionNew = nullptr;
    QAction* actionAddFromFile = nullptr;
    QAction* actionUnlock = nullptr;
    QAction* actionLock = nullptr;
    QAction* actionExport = nullptr;
    QAction* actionSaveCurrent = nullptr;
    QAction* actionSaveAll = nullptr;
    // Holds plain pointers: clearing the list deletes no action.
    QList<QAction*> actions;
};

} // namespace TervalonCore
