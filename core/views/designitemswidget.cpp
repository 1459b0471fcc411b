/*
 * Binds one design to the tree and table of an ObserverWidget and keeps the current item or node
 * of the selection. The constructor builds the commands from a table and wires their signals;
 * setDesign then passes the design to the models first and the proxy next, and reapplies detail,
 * coloring and filters. The widget name and the extension flag are stored in d and handed over
 * again on a change of display mode, as their setters reach only models that exist at the time.
 * isBound() tells whether d->design may still be used, since the design can be destroyed while the
 * view lives.
 */
#include "designitemswidget.h"
#include "designitemswidget_p.h"

#include "designfilestableproxymodel.h"
#include "designitemsmodelsupport.h"
#include "designitemstablemodel.h"
#include "designitemstreemodel.h"
#include "designitemstreeproxymodel.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <scripts/scriptmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/observer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/searchboxwidget.h>
#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>

#include <corvexagui/observertreemodel.h>
#include <corvexagui/treenode.h>

#include <QMenu>
#include <QSortFilterProxyModel>

#include <functional>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace TervalonCore {

namespace {

// One row of the command table. Since field is a pointer to a member of DesignItemsWidgetData, a
// single loop in createCommands() can fill all the listed action pointers. Only icon and shortcut
// may be null; text, id and category are used without a test.
struct CommandEntry
{
    QAction* DesignItemsWidgetData::*field;
    const char* text;
    const char* icon;
    const char* id;
    const char* category;
    const char* shortcut;
};

// The view's commands, in the order they are made.
const CommandEntry s_commands[] = {
    {&DesignItemsWidgetData::actionOpenFolder, "Browse Directory", nullptr, "SelectedDesignItem.BrowseFolder",
     "Design Items", nullptr},
    {&DesignItemsWidgetData::actionOpenItemPath, "Open Path", ":/corvexa/coregui/icons/file_open_16x16.png",
     "SelectedDesignItem.OpenFilePath", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionOpenItemRelativeToPath, "Open Relative To Path",
     ":/corvexa/coregui/icons/file_open_16x16.png", "SelectedDesignItem.OpenRelativeToFilePath", "Design Items",
     nullptr},
    {&DesignItemsWidgetData::actionMakeCopy, "Make Copy", nullptr, "SelectedDesignItem.MakeCopy", "Design Items",
     nullptr},
    {&DesignItemsWidgetData::actionCopyToWorkingFolder, "Copy To Working Folder", nullptr,
     "SelectedDesignItem.CopyToWorkingFolder", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionRelocateInWorkingFolder, "Relocate In Working Folder", nullptr,
     "SelectedDesignItem.RelocateInWorkingFolder", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionSetAsTopLevel, "Set As Top Level", ":/icons/top_level_file_16x16.png",
     "SelectedDesignItem.SetAsTopLevel", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionAppendVersionNumber, "Append Current Version Number", nullptr,
     "SelectedDesignItem.AppendDesignVersionNumber", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionCopyFilePathToClipboard, "Copy Path To Clipboard", nullptr,
     "SelectedDesignItem.CopyPathToClipboard", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionMoveToWorkingFolder, "Move To Working Folder", nullptr,
     "SelectedDesignItem.MoveToWorkingFolder", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionSetDisplayName, "Set Display Name", nullptr, "SelectedDesignItem.SetDisplayName",
     "Design Items", "F3"},
    {&DesignItemsWidgetData::actionRenameFile, "Rename", nullptr, "SelectedDesignItem.Rename", "Design Items", "F2"},
    {&DesignItemsWidgetData::actionRestoreDefaultNode, "Restore Default Node", ":/corvexa/coregui/icons/undo_16x16.png",
     "SelectedDesignItem.RestoreDefaultNode", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionRestoreDefaultCategory, "Restore Default Category",
     ":/corvexa/coregui/icons/undo_16x16.png", "SelectedDesignItem.RestoreDefaultCategory", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionRemove, "Remove", ":/corvexa/coregui/icons/delete_red_16x16.png",
     "SelectedDesignItem.Remove", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionDelete, "Delete", ":/corvexa/coregui/icons/delete_black_16x16.png",
     "SelectedDesignItem.DeletePhysicalFile", "Design Items", nullptr},
    {&DesignItemsWidgetData::actionProperties, "Properties", "", "SelectedDesignItem.Properties", "Design Items",
     nullptr},
    {&DesignItemsWidgetData::actionOpenWorkingFolder, "Open Node's Working Folder Path",
     ":/corvexa/coregui/icons/file_open_16x16.png", "SelectedNode.WorkingFolderOpen", "Design Nodes", nullptr},
    {&DesignItemsWidgetData::actionSyncWorkingFolder, "Sync To Physical Location",
     ":/corvexa/coregui/icons/refresh_16x16.png", "SelectedNode.WorkingFolderSync", "Design Nodes", nullptr},
    {&DesignItemsWidgetData::actionSyncWorkingFolderDeep, "Sync To Physical Location (Deep)",
     ":/corvexa/coregui/icons/refresh_16x16.png", "SelectedNode.WorkingFolderSyncDeep", "Design Nodes", nullptr},
    {&DesignItemsWidgetData::actionAddWorkingFolderMissingManual, "Add Missing Files Under Node's Path",
     ":/corvexa/coregui/icons/refresh_16x16.png", "SelectedNode.WorkingFolderAddMissingManual", "Design Nodes",
     nullptr},
};

} // namespace

DesignItemsWidget::DesignItemsWidget(DisplayMode display_mode, QWidget* parent, Qt::WindowFlags flags)
    : CoreGui::ObserverWidget(display_mode, parent, flags)
    , d(new DesignItemsWidgetData)
{
    // Must precede createCommands(), which registers the command context under globalMetaType().
    setGlobalMetaType(QStringLiteral("TervalonCore::DesignItemsWidget"));
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    actions->commandObserver()->startProcessingCycle();
    d->contextMenu = new QMenu(this);
    d->openFileMenu = new QMenu(tr("Open File"), this);
    // Has to run before the connections below, which take the action pointers it stores in d.
    createCommands();
    actions->commandObserver()->endProcessingCycle(false);

    connect(this, &CoreGui::ObserverWidget::selectedObjectsChanged, this, &DesignItemsWidget::handle_selectionChanged);
    connect(this, &CoreGui::ObserverWidget::displayModeChanged, this, &DesignItemsWidget::handleFilesDisplayModeChanged);
    connect(this, &CoreGui::ObserverWidget::observerContextChanged, this,
            &DesignItemsWidget::handleFilesObserverContextChanged);
    connect(this, &CoreGui::ObserverWidget::doubleClickRequest, this, &DesignItemsWidget::handle_itemDoubleClick);
    connect(d->actionOpenFolder, &QAction::triggered, this, &DesignItemsWidget::handle_actionOpenFolder_Triggered);
    connect(d->actionOpenItemPath, &QAction::triggered, this, &DesignItemsWidget::handle_actionOpenItemPath_Triggered);
    connect(d->actionOpenItemRelativeToPath, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionOpenItemRelativeToPath_Triggered);
    connect(d->actionMakeCopy, &QAction::triggered, this, &DesignItemsWidget::handle_actionMakeCopy_Triggered);
    connect(d->actionCopyToWorkingFolder, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionCopyToWorkingFolder_Triggered);
    connect(d->actionRelocateInWorkingFolder, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionRelocateInWorkingFolder_Triggered);
    connect(d->actionSetAsTopLevel, &QAction::triggered, this, &DesignItemsWidget::handle_actionSetAsTopLevel_Triggered);
    connect(d->actionAppendVersionNumber, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionAppendVersionNumber_Triggered);
    connect(d->actionCopyFilePathToClipboard, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionCopyFilePathToClipboard_Triggered);
    connect(d->actionMoveToWorkingFolder, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionMoveToWorkingFolder_Triggered);
    connect(d->actionSetDisplayName, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionSetDisplayName_Triggered);
    connect(d->actionRenameFile, &QAction::triggered, this, &DesignItemsWidget::handle_actionRenameFile_Triggered);
    connect(d->actionRestoreDefaultNode, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionRestoreDefaultNode_Triggered);
    connect(d->actionRestoreDefaultCategory, &QAction::triggered, this,
            &DesignItemsWidget::handle_actionRestoreDefaultCategory_Triggered);
    connect(d->actionRemove, &QAction::triggered, this, &DesignItemsWidget::selectionDelete);
    connect(d->actionDelete, &QAction::triggered, this, &DesignItemsWidget::selectionDelete);
    connect(d->actionProperties, &QAction::triggered, this, &DesignItemsWidget::handle_actionProperties_Triggered);

    createFilterControls();
    // Linked scripts change the scripted menus of the context menu.
    connect(ScriptManager::instance(), &ScriptManager::linkedScriptsChanged, this,
            &DesignItemsWidget::updateContextMenu);
    // Qt calls slots in the order they were connected, so on a mode change
    // handleFilesDisplayModeChanged has already given the model its name and the proxy its design
    // when this slot refreshes the tree.
    connect(this, &CoreGui::ObserverWidget::displayModeChanged, this, &DesignItemsWidget::handleDisplayModeChanged);
}

DesignItemsWidget::~DesignItemsWidget()
{
    delete d;
    d = nullptr;
}

// Makes one action per table row and files it in three places: the member named by the row,
// d->commands under the id, and the action manager under the same id. The row for Rename, for
// example, sets d->actionRenameFile, adds the key SelectedDesignItem.Rename and gives the action
// the shortcut F2.
void DesignItemsWidget::createCommands()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    const QList<int> contexts{Core::CorvexaCoreApplication::contextManager()->registerContext(globalMetaType())};
    for (const CommandEntry& entry : s_commands) {
        auto* action = new QAction(tr(entry.text), this);
        if (entry.icon)
            action->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        if (entry.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        d->*(entry.field) = action;
        d->commands.insert(QString::fromLatin1(entry.id), action);
        if (CoreGui::Command* command = actions->registerAction(QString::fromLatin1(entry.id), action, contexts))
            command->setCategory(Core::CorvexaCategory(tr(entry.category)));
    }
    connect(d->actionOpenWorkingFolder, &QAction::triggered, this, &DesignItemsWidget::handleActionOpenWorkingFolder);
    connect(d->actionSyncWorkingFolder, &QAction::triggered, this, &DesignItemsWidget::handleActionSyncWorkingFolder);
    connect(d->actionSyncWorkingFolderDeep, &QAction::triggered, this,
            &DesignItemsWidget::handleActionSyncWorkingFolderDeep);
    connect(d->actionAddWorkingFolderMissingManual, &QAction::triggered, this,
            &DesignItemsWidget::handleActionAddWorkingFolderMissingManual);
}

// Registers the existing actions again under the ids they already have; no action is made and
// d->commands stays as it is.
void DesignItemsWidget::activateCommands()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    if (!actions)
        return;
    const QList<int> contexts{Core::CorvexaCoreApplication::contextManager()->contextID(globalMetaType())};
    for (auto it = d->commands.cbegin(); it != d->commands.cend(); ++it)
        actions->registerAction(it.key(), it.value(), contexts);
}

// d->design is an interface pointer that does not notice the end of its object, while the guarded
// d->designObject turns null then. Both are tested, so a design that was destroyed counts as
// unbound although d->design still holds its old address.
bool DesignItemsWidget::isBound() const
{
    return d->design && d->designObject;
}

// Can run more than once: the extensions are collected and the models connected on the first call
// only, while the drag and row-height settings and the message are renewed on each.
void DesignItemsWidget::initialize(bool hints_only)
{
    CoreGui::ObserverWidget::initialize(hints_only);
    // The flag is what keeps the modelReset connection below single: Qt cannot apply
    // Qt::UniqueConnection to a lambda.
    if (d->firstInitialization) {
        d->firstInitialization = false;
        d->viewExtensions = DesignItemsModelSupport::collectViewExtensions();
        if (tableView()) {
            // handleFilesDisplayModeChanged makes the same connection; Qt::UniqueConnection on
            // both sides keeps one fetched batch from updating the message twice.
            if (auto* model = qobject_cast<DesignItemsTableModel*>(tableModel()))
                connect(model, &DesignItemsTableModel::moreDataFetched, this, &DesignItemsWidget::updateFilesInfoMessage,
                        Qt::UniqueConnection);
        }
        // The tree is rebuilt whenever items come or go, also when the
        // design was modified already and says nothing new.
        if (QAbstractItemModel* model = treeModel())
            connect(model, &QAbstractItemModel::modelReset, this, [this] { updateFilesInfoMessage(-1); });
    }
    if (treeView()) {
        treeView()->setDragEnabled(true);
        // Every row of a design's items is one line of text beside an icon:
        // the tree measures one row, not each of a design's many files, when
        // their texts change (a save marks them all saved).
        treeView()->setUniformRowHeights(true);
    }
    updateFilesInfoMessage(-1);
}

Interfaces::IDesign* DesignItemsWidget::design() const
{
    return isBound() ? d->design : nullptr;
}

// Replaces the design in a fixed order: the old one is disconnected while its pointer is still
// valid, the models get the new one, then the proxy, and only then are detail, coloring, filters
// and content brought up to date. The design is not owned.
void DesignItemsWidget::setDesign(Interfaces::IDesign* design)
{
    QString old_type;
    if (isBound()) {
        // Read before d->design is overwritten; it stays empty when no living design was bound.
        old_type = d->design->designTypeName();
        if (d->design->filesObserver())
            disconnect(d->design->filesObserver(), nullptr, this, nullptr);
        disconnect(d->designObject, nullptr, this, nullptr);
    }
    d->design = design;
    if (design)
        d->designObject = design->objectBase();
    if (!isBound())
        return;
    if (auto* tree = qobject_cast<DesignItemsTreeModel*>(treeModel())) {
        tree->design = design;
        tree->designObject = d->designObject;
        tree->setColumnChildCountBaseClass(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"));
        // Setting the same design again leaves the extra roots alone, because its folders observer
        // is already among them.
        if (design->foldersObserver() && !tree->extraRootObservers().contains(design->foldersObserver()))
            tree->setExtraRootObservers({design->foldersObserver()});
    }
    if (auto* table = qobject_cast<DesignItemsTableModel*>(tableModel())) {
        table->design = design;
        table->designObject = d->designObject;
        table->setColumnChildCountBaseClass(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"));
    }
    if (DesignItemsProxyState* proxy = DesignItemsProxyState::of(proxyModel()))
        proxy->setDesign(design);
    handleDisplayDetailChanged();
    handleDisplayColoringChanged();
    handleFilesDisplayModeChanged(displayMode());
    if (displayMode() == TreeView)
        refresh();
    // Text-based connections are matched at run time: a changed signature in the design class
    // gives a warning and a dead connection, not a compile error. The slot is named without
    // arguments, so the signal's values are dropped and fetch_count takes its default of -1.
    connect(d->designObject, SIGNAL(designChanged(bool, TervalonCore::DesignDiff*)), this,
            SLOT(updateFilesInfoMessage()), Qt::UniqueConnection);
    connect(d->designObject, SIGNAL(versionChanged(int, int)), this, SLOT(refresh()), Qt::UniqueConnection);
    // The filter criteria outlive a change between designs of the same type and are just applied
    // again. A design of another type starts from the defaults, and so does the first one, as
    // old_type is then empty and does not match a named type.
    if (design->designTypeName() == old_type)
        handleFiltersChanged();
    else
        restoreDefaultFilterCriteria();
}

namespace {

// Walks the rows of the model the view shows, depth first, and adds a node's name before those
// below it. A closed row ends the descent, so an open node inside a closed one is not reported:
// with A open, B open under A, and D open under a closed C, the list is A, B.
void collectExpanded(const QTreeView* tree, const QAbstractItemModel* model, const QModelIndex& parent,
                     const std::function<QObject*(const QModelIndex&)>& objectAt, QStringList* names)
{
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // A node is named whether it holds rows or not; any other row (a
        // node's thousands of files) is looked into only when it has rows.
        auto* node = qobject_cast<CoreGui::TreeNode*>(objectAt(index));
        if ((!node && !model->hasChildren(index)) || !tree->isExpanded(index))
            continue;
        // Open rows that are no node are searched for nodes but add no name of their own.
        if (node)
            names->append(node->objectName());
        collectExpanded(tree, model, index, objectAt, names);
    }
}

} // namespace

QStringList DesignItemsWidget::expandedNodeNames() const
{
    QStringList names;
    QTreeView* tree = treeView();
    auto* model = qobject_cast<CoreGui::ObserverTreeModel*>(treeModel());
    if (!tree || !model || !tree->model())
        return names;
    QSortFilterProxyModel* proxy = proxyModel();
    // The tree shows either the proxy or the source model directly. mapToSource accepts only
    // indexes of the proxy, so the index is mapped only when the proxy is the tree's model;
    // objectForIndex needs one of the source model.
    auto objectAt = [model, proxy, tree](const QModelIndex& index) -> QObject* {
        const QModelIndex source = proxy && tree->model() == proxy ? proxy->mapToSource(index) : index;
        return model->objectForIndex(source);
    };
    collectExpanded(tree, tree->model(), QModelIndex(), objectAt, &names);
    return names;
}

// Opens the named nodes and leaves all others as they are; nothing is closed. Names are compared
// with objectName(), so two nodes of the same name can both open.
void DesignItemsWidget::expandNodes(const QStringList& node_names)
{
    QTreeView* tree = treeView();
    auto* model = qobject_cast<CoreGui::ObserverTreeModel*>(treeModel());
    if (!tree || !model || !tree->model() || node_names.isEmpty())
        return;
    QSortFilterProxyModel* proxy = proxyModel();
    // Without this each expand() would call reportExpandedNodes() through the connected signal and
    // send out a list that is only partly restored. The blocker lifts when the method returns.
    const QSignalBlocker blocker(tree);
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = tree->model()->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = tree->model()->index(row, 0, parent);
            const QModelIndex source = proxy && tree->model() == proxy ? proxy->mapToSource(index) : index;
            auto* node = qobject_cast<CoreGui::TreeNode*>(model->objectForIndex(source));
            // The walk goes on only below a node that is itself named. Given just the name of B,
            // which lies under A, nothing opens; given A and B, A opens first and B is found below
            // it.
            if (node && node_names.contains(node->objectName())) {
                tree->expand(index);
                walk(index);
            }
        }
    };
    walk(QModelIndex());
}

void DesignItemsWidget::reportExpandedNodes()
{
    emit expandedNodesChanged(expandedNodeNames());
}

// Runs on a mode change and also from setDesign(), so it has to bear repetition: the connections
// are unique, and Qt keeps a single entry when the same event filter is installed again.
void DesignItemsWidget::handleFilesDisplayModeChanged(DisplayMode mode)
{
    if (!d->designObject)
        return;
    if (treeView() && mode == TreeView) {
        treeView()->viewport()->installEventFilter(this);
        connect(treeView(), &QTreeView::expanded, this, &DesignItemsWidget::reportExpandedNodes,
                Qt::UniqueConnection);
        connect(treeView(), &QTreeView::collapsed, this, &DesignItemsWidget::reportExpandedNodes,
                Qt::UniqueConnection);
        if (auto* model = qobject_cast<DesignItemsTreeModel*>(treeModel())) {
            model->designWidgetName = d->designWidgetName;
            model->loadExtensions = d->loadExtensions;
            // proxyModel() serves both modes, so the cast to the tree's own proxy class makes sure
            // a table proxy is not set up here.
            if (auto* proxy = qobject_cast<DesignItemsTreeProxyModel*>(proxyModel())) {
                proxy->setDesignWidgetName(d->designWidgetName);
                proxy->setDesign(d->design);
            }
        }
    }
    if (tableView() && mode == TableView) {
        tableView()->viewport()->installEventFilter(this);
        if (auto* model = qobject_cast<DesignItemsTableModel*>(tableModel())) {
            model->designWidgetName = d->designWidgetName;
            model->loadExtensions = d->loadExtensions;
            connect(model, &DesignItemsTableModel::moreDataFetched, this, &DesignItemsWidget::updateFilesInfoMessage,
                    Qt::UniqueConnection);
            if (auto* proxy = qobject_cast<DesignFilesTableProxyModel*>(proxyModel())) {
                proxy->setDesignWidgetName(d->designWidgetName);
                proxy->setDesign(d->design);
            }
        }
    }
    // Comes last, so that the filters are applied to a proxy that already has its name and design.
    handleFiltersChanged();
}

void DesignItemsWidget::handleDisplayModeChanged(DisplayMode mode)
{
    handleDisplayDetailChanged();
    updateFilesInfoMessage(-1);
    if (mode == TreeView)
        refresh();
}

void DesignItemsWidget::handleFilesObserverContextChanged()
{
    if (displayMode() == TreeView)
        handleFiltersChanged();
}

// The name is more than a label: only the view called MainDesignWidget shows the filter tool bar
// and has the filtering action enabled; any other name hides the bar and disables the action.
void DesignItemsWidget::setDesignWidgetName(const QString& name)
{
    d->designWidgetName = name;
    if (auto* model = qobject_cast<DesignItemsTreeModel*>(treeModel()))
        model->designWidgetName = name;
    if (auto* model = qobject_cast<DesignItemsTableModel*>(tableModel()))
        model->designWidgetName = name;
    if (DesignItemsProxyState* proxy = DesignItemsProxyState::of(proxyModel()))
        proxy->setDesignWidgetName(name);
    const bool main = name == QLatin1String("MainDesignWidget");
    if (d->filterToolBar)
        d->filterToolBar->setVisible(main);
    d->actionEnableFiltering->setEnabled(main);
}

QString DesignItemsWidget::designWidgetName() const
{
    return d->designWidgetName;
}

void DesignItemsWidget::setLoadExtensions(bool load)
{
    d->loadExtensions = load;
    if (auto* model = qobject_cast<DesignItemsTreeModel*>(treeModel()))
        model->loadExtensions = load;
    if (auto* model = qobject_cast<DesignItemsTableModel*>(tableModel()))
        model->loadExtensions = load;
}

// While d->readOnlyLocked is set the call is ignored in both directions, so it can neither impose
// nor lift the read-only state.
void DesignItemsWidget::setReadOnly(bool read_only)
{
    if (d->readOnlyLocked)
        return;
    d->readOnly = read_only;
    CoreGui::ObserverWidget::setReadOnly(read_only);
    // The list holds commands that change the design's items or their files. The commands for
    // opening, copying the path and the properties are not touched and keep their state.
    for (QAction* action : {d->actionDelete, d->actionMakeCopy, d->actionCopyToWorkingFolder,
                            d->actionMoveToWorkingFolder, d->actionRelocateInWorkingFolder, d->actionRemove,
                            d->actionRestoreDefaultCategory, d->actionRestoreDefaultNode, d->actionRenameFile,
                            d->actionSetDisplayName})
        action->setEnabled(!read_only);
    if (CoreGui::SearchBoxWidget* box = searchBoxWidget())
        box->setEnabled(!read_only);
}

// Does nothing without a living design, so signals and callers need not test first.
void DesignItemsWidget::refresh()
{
    if (isBound())
        CoreGui::ObserverWidget::refresh();
}

// Sets at most one of d->currentItem and d->currentNode: the item or node when exactly one object
// is selected, neither for an empty or multiple selection or an object of another kind. The
// context menu is updated in every case.
void DesignItemsWidget::handle_selectionChanged(const QList<QObject*>& objects)
{
    // Without this, items selected earlier would keep calling handle_fileModified() for whatever
    // is current now.
    if (d->currentItem)
        disconnect(d->currentItem, &AbstractDesignLinkedItem::modificationStateChanged, this,
                   &DesignItemsWidget::handle_fileModified);
    d->currentItem = nullptr;
    d->currentNode = nullptr;
    if (objects.size() == 1) {
        QObject* obj = objects.first();
        if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj)) {
            d->currentItem = item;
            connect(item, &AbstractDesignLinkedItem::modificationStateChanged, this,
                    &DesignItemsWidget::handle_fileModified);
        } else if (auto* node = qobject_cast<CoreGui::TreeNode*>(obj)) {
            d->currentNode = node;
        }
    }
    updateContextMenu();
}

// Reacts only to the change into the modified state; an item that returns to unmodified leaves the
// menu as it was.
void DesignItemsWidget::handle_fileModified(bool modified)
{
    if (modified && d->currentItem)
        updateContextMenu();
}

// An unknown id gives a null pointer and, unlike with operator[], adds no entry.
QAction* DesignItemsWidget::commandAction(const QString& id) const
{
    return d->commands.value(id);
}

QMenu* DesignItemsWidget::contextMenu() const
{
    return d->contextMenu;
}

QMenu* DesignItemsWidget::filterMenu() const
{
    return d->filterMenu;
}

QMenu* DesignItemsWidget::displayOptionsMenu() const
{
    return d->displayOptionsMenu;
}

QToolBar* DesignItemsWidget::filterToolBar() const
{
    return d->filterToolBar;
}

AbstractDesignLinkedItem* DesignItemsWidget::currentItem() const
{
    return d->currentItem;
}

CoreGui::TreeNode* DesignItemsWidget::currentNode() const
{
    return d->currentNode;
}

// For operations that hold an item across something that processes events, such as a dialog: in
// the meantime the item, the design or both may have been destroyed, and each case gives false.
bool DesignItemsWidget::itemStillValid(const QPointer<AbstractDesignLinkedItem>& item) const
{
    return item && isBound();
}

} // namespace TervalonCore
