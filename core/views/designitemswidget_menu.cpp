// The context menu of the items view and its simpler commands.

#include "designitemswidget.h"
#include "designitemswidget_p.h"

#include <widgets/designiteminfowidget.h>

#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

namespace TervalonCore {

namespace {

// What the view cannot offer until the subsystems behind it exist.
const char s_noAddItems[] = "The working folder of this node does not exist yet.";

// True only for a folder that is on disk now. The emptiness test comes first because QFileInfo
// would otherwise be asked about an empty path, and a path that names a file also gives false.
bool hasRelativeToFolder(const CoreGui::TreeFileItem* item)
{
    return !item->relativeToPath().isEmpty() && QFileInfo(item->relativeToPath()).isDir();
}

} // namespace

// Rebuilds the menu from the current item or, without one, from the current node. Only one branch
// fills it. The actions are long-lived objects shared by the branches, so each branch sets the
// states it depends on again. When no branch applies the menu stays empty, and eventFilter then
// opens nothing.
void DesignItemsWidget::updateContextMenu()
{
    if (!isBound() || !d->contextMenu)
        return;
    // QMenu::clear deletes only the actions the menu itself owns, such as its separators. The
    // submenu needs its own clear, because taking its entry out of the parent leaves its contents
    // in place.
    d->contextMenu->clear();
    d->openFileMenu->clear();
    Interfaces::IDesign* design = d->design;
    const bool read_only = readOnly();
    AbstractDesignLinkedItem* item = d->currentItem;
    if (item && item->itemType() == AbstractDesignLinkedItem::TypeDesignFile) {
        QMenu* menu = d->contextMenu;
        menu->addMenu(d->openFileMenu);
        menu->addActions({d->actionOpenItemPath, d->actionOpenItemRelativeToPath, d->actionCopyFilePathToClipboard});
        menu->addSeparator();
        menu->addActions({d->actionCopyToWorkingFolder, d->actionMoveToWorkingFolder, d->actionRelocateInWorkingFolder});
        menu->addSeparator();
        menu->addActions({d->actionDelete, d->actionMakeCopy, d->actionRemove, d->actionRenameFile,
                          d->actionAppendVersionNumber, d->actionSetDisplayName, d->actionSetAsTopLevel});
        if (auto* file = qobject_cast<DesignFile*>(item)) {
            const bool exists = file->exists();
            fillFileMenu(file);
            d->actionOpenItemRelativeToPath->setEnabled(hasRelativeToFolder(file));
            d->actionOpenItemPath->setEnabled(exists);
            // This and the top level command follow the design's own read-only state, while the
            // commands further down follow the view's readOnly().
            d->actionAppendVersionNumber->setEnabled(exists && !design->isReadOnly());
            if (!design->supportsTopLevelSourceFile()) {
                d->actionSetAsTopLevel->setVisible(false);
            } else {
                // The suffix match is case-sensitive: a list holding "vhd" does not enable the
                // command for a file whose suffix is "VHD".
                d->actionSetAsTopLevel->setEnabled(
                    design->fileExtensionsForTopLevelTypes().contains(file->completeSuffix(), Qt::CaseSensitive)
                    && !design->isReadOnly());
            }
            const QString working_folder = design->workingFolderPath();
            // An empty working folder path counts as containing nothing, so the prefix test is not
            // run with it.
            const bool in_working_folder = !working_folder.isEmpty()
                && Core::FileUtils::pathStartsWith(file->actualFilePath(), working_folder, Qt::CaseInsensitive);
            // Copy and move need a file outside the working folder, relocation needs one inside,
            // so the two groups are never enabled together.
            const bool can_bring = exists && !read_only && !in_working_folder && design->workingFolderPathExists();
            d->actionCopyToWorkingFolder->setEnabled(can_bring);
            d->actionMoveToWorkingFolder->setEnabled(can_bring);
            bool relocate = in_working_folder && exists && !read_only && design->workingFolderPathExists();
            Interfaces::IDesign* own = file->design();
            if (relocate && own && own->designStructure()) {
                // The place the file would have by its database position. With working folder /w,
                // database folder src and the file at /w/old/a.v this gives /w/src/a.v, which
                // differs, so relocation is offered. A file already at /w/src/a.v compares equal
                // and the command is disabled.
                const QString place = own->workingFolderPath() + QDir::separator()
                    + file->workingFolderPathInDatabase(false, false) + QDir::separator()
                    + QFileInfo(file->actualFilePath()).fileName();
                relocate = !Core::FileUtils::comparePaths(file->actualFilePath(), place, Qt::CaseInsensitive);
            } else {
                // Without a design of its own, or without that design's structure, there is no
                // target place to compare with.
                relocate = false;
            }
            d->actionRelocateInWorkingFolder->setEnabled(relocate);
            d->actionDelete->setEnabled(exists && !read_only);
            d->actionMakeCopy->setEnabled(exists && !read_only);
            d->actionRenameFile->setEnabled(exists && !read_only);
            d->actionRemove->setEnabled(!read_only);
            // Visibility belongs to the action and not to the menu, so it can be set before the
            // action is added below.
            d->actionRestoreDefaultNode->setVisible(file->hasCustomNode());
            d->actionRestoreDefaultCategory->setVisible(file->hasCustomCategory());
        }
        menu->addSeparator();
        addExtensionContributions(item, true);
        menu->addSeparator();
        menu->addActions({d->actionRestoreDefaultNode, d->actionRestoreDefaultCategory, d->actionProperties});
        return;
    }
    if (item && item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder) {
        QMenu* menu = d->contextMenu;
        menu->addActions({d->actionOpenFolder, d->actionOpenItemRelativeToPath, d->actionCopyFilePathToClipboard});
        menu->addSeparator();
        menu->addActions({d->actionDelete, d->actionRemove, d->actionSetDisplayName});
        if (auto* folder = qobject_cast<DesignFolder*>(item)) {
            d->actionOpenFolder->setEnabled(folder->exists());
            d->actionOpenItemRelativeToPath->setEnabled(hasRelativeToFolder(folder));
            d->actionDelete->setEnabled(folder->exists() && !read_only);
            d->actionRemove->setEnabled(!read_only);
        }
        addExtensionContributions(item, false);
        menu->addSeparator();
        menu->addAction(d->actionProperties);
        return;
    }
    // Reached with no current item, for a node other than the folders observer. The commands here
    // act on the node's working folder.
    if (!item && d->currentNode && d->currentNode != design->foldersObserver()) {
        d->contextMenu->addAction(d->actionOpenWorkingFolder);
        d->actionOpenWorkingFolder->setEnabled(!currentNodeWorkingFolder().isEmpty());
        d->contextMenu->addSeparator();
        d->contextMenu->addActions(
            {d->actionAddWorkingFolderMissingManual, d->actionSyncWorkingFolder, d->actionSyncWorkingFolderDeep});
        const bool folder_exists = currentNodeWorkingFolderExists();
        d->actionSyncWorkingFolder->setEnabled(folder_exists);
        d->actionSyncWorkingFolderDeep->setEnabled(folder_exists);
        d->actionAddWorkingFolderMissingManual->setEnabled(folder_exists);
        // The reason is shown only while the command is disabled. It has to be reset otherwise,
        // since the action outlives this call; with an empty tool tip QAction falls back to its
        // text.
        d->actionAddWorkingFolderMissingManual->setStatusTip(folder_exists ? QString() : tr(s_noAddItems));
        d->actionAddWorkingFolderMissingManual->setToolTip(folder_exists ? QString() : tr(s_noAddItems));
    }
}

// Fills the submenu with one action per editor that EditorManager names for the path. A null or
// absent file leaves it disabled and without entries. The caller must have cleared the submenu, as
// this only appends.
void DesignItemsWidget::fillFileMenu(DesignFile* file)
{
    const bool exists = file && file->exists();
    d->openFileMenu->setEnabled(exists);
    d->openFileMenu->menuAction()->setEnabled(exists);
    if (!exists)
        return;
    for (const QString& name : EditorManager::instance()->editorNamesForPath(file->actualFilePath())) {
        auto action = new QAction(name, this);
        // The object name carries the editor's name to handleFileEditorRequested, which reads it
        // back from the sender. Changing it here breaks the choice of editor.
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, &DesignItemsWidget::handleFileEditorRequested);
        d->openFileMenu->addAction(action);
    }
}

void DesignItemsWidget::addExtensionContributions(AbstractDesignLinkedItem* item, bool tell_state)
{
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(d->viewExtensions)) {
        // Separators may be added freely around a contribution that turns out empty, because QMenu
        // by default collapses adjacent, leading and trailing ones.
        d->contextMenu->addSeparator();
        d->contextMenu->addActions(extension->contextMenuActions(item, d->designWidgetName));
        d->contextMenu->addSeparator();
        for (QMenu* menu : extension->contextMenus(item, d->designWidgetName)) {
            if (menu)
                d->contextMenu->addMenu(menu);
        }
        // Only the file branch asks for this; for folders the extensions are not told the busy and
        // read-only state.
        if (tell_state)
            extension->refreshForDesignState(d->design->isBusy(), d->design->isReadOnly());
    }
}

// Opens the menu for context menu events on the viewport of the view now displayed. Everything
// else goes to the base class.
bool DesignItemsWidget::eventFilter(QObject* object, QEvent* event)
{
    // Stays null in any other display mode, which sends the event to the base class.
    QAbstractItemView* view = nullptr;
    if (displayMode() == TreeView)
        view = treeView();
    else if (displayMode() == TableView)
        view = tableView();
    if (!view || object != view->viewport() || event->type() != QEvent::ContextMenu || !d || !d->contextMenu)
        return CoreGui::ObserverWidget::eventFilter(object, event);
    // A press of the drag button may yet become a drag: the menu waits for the release.
    if (CoreGui::ObserverWidget::eventFilter(object, event))
        return true;
    if (!d->contextMenu->isEmpty())
        d->contextMenu->exec(QCursor::pos());
    // The event is consumed even when the menu was empty, so it does not travel on to a parent
    // widget.
    return true;
}

// Works on the current item and ignores the object passed in; anything but a file does nothing.
void DesignItemsWidget::handle_itemDoubleClick(QObject* obj)
{
    Q_UNUSED(obj)
    auto* file = qobject_cast<DesignFile*>(d->currentItem.data());
    if (!file)
        return;
    const QString path = file->actualFilePath();
    EditorManager* editors = EditorManager::instance();
    QStringList names = editors->editorNamesForPath(path);
    // These two names don't count as a fitting editor. With only "Binary Editor" and the external
    // one offered, the list becomes empty and the external program is tried first. If that fails,
    // or if another editor remains, openPath takes over.
    names.removeAll(QStringLiteral("Binary Editor"));
    names.removeAll(EditorManager::externalEditorName());
    if (names.isEmpty() && editors->openPathExternally(path, nullptr, true))
        return;
    editors->openPath(path, nullptr);
}

// Must run as a slot: sender() is null on a direct call, and the method then returns without
// opening anything.
void DesignItemsWidget::handleFileEditorRequested()
{
    auto* file = qobject_cast<DesignFile*>(d->currentItem.data());
    QObject* action = sender();
    if (!file || !action)
        return;
    const QString name = action->objectName();
    QString error;
    bool opened = false;
    if (name == EditorManager::externalEditorName())
        opened = EditorManager::instance()->openPathExternally(file->actualFilePath(), &error, true);
    else
        opened = EditorManager::instance()->createEditorForPath(file->actualFilePath(), &error, name, true, true);
    // The text logged is what the failed call left in error.
    if (!opened)
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
}

void DesignItemsWidget::handle_actionOpenFolder_Triggered()
{
    if (auto* folder = qobject_cast<DesignFolder*>(d->currentItem.data()))
        folder->openActualPath();
}

void DesignItemsWidget::handle_actionOpenItemPath_Triggered()
{
    if (d->currentItem)
        d->currentItem->openActualPath();
}

void DesignItemsWidget::handle_actionOpenItemRelativeToPath_Triggered()
{
    if (d->currentItem)
        d->currentItem->openRelativeToPath();
}

void DesignItemsWidget::handle_actionCopyFilePathToClipboard_Triggered()
{
    // The Clipboard mode is the ordinary copy and paste buffer, not the X11 mouse selection.
    if (d->currentItem && isBound())
        QApplication::clipboard()->setText(d->currentItem->actualFilePath(), QClipboard::Clipboard);
}

void DesignItemsWidget::handle_actionSetAsTopLevel_Triggered()
{
    auto* file = qobject_cast<DesignFile*>(d->currentItem.data());
    if (file && isBound())
        d->design->setIsTopLevelFile(file, true, nullptr);
}

void DesignItemsWidget::handle_actionRestoreDefaultCategory_Triggered()
{
    if (auto* file = qobject_cast<DesignFile*>(d->currentItem.data()))
        file->restoreDatabaseCategory();
}

void DesignItemsWidget::handle_actionRestoreDefaultNode_Triggered()
{
    auto* file = qobject_cast<DesignFile*>(d->currentItem.data());
    if (!file)
        return;
    // The selection moves to the file that the restore returns; on null it stays as it was.
    if (DesignFile* restored = file->restoreDatabaseNode())
        selectObject(restored);
}

void DesignItemsWidget::handle_actionProperties_Triggered()
{
    AbstractDesignLinkedItem* item = d->currentItem;
    if (!item)
        return;
    // Has no parent, so it is a window of its own and relies on WA_DeleteOnClose below to be
    // freed.
    auto* panel = new DesignItemInfoWidget(nullptr);
    // The state is taken once, when the panel is made. An item without a design is editable.
    if (Interfaces::IDesign* own = item->design())
        panel->setReadOnly(own->isBusy() || own->isReadOnly());
    else
        panel->setReadOnly(false);
    if (QScreen* screen = panel->screen()) {
        QRect frame = panel->frameGeometry();
        // On an available area of 1920 by 1040 at the origin, the centre is (959, 519), and a 400
        // by 300 panel goes to (760, 370).
        frame.moveCenter(screen->availableGeometry().center());
        panel->move(frame.topLeft());
    }
    // An open properties panel does not keep the application running once its other windows are
    // closed.
    panel->setAttribute(Qt::WA_QuitOnClose, false);
    panel->setAttribute(Qt::WA_DeleteOnClose, true);
    panel->setObject(item);
}

} // namespace TervalonCore
