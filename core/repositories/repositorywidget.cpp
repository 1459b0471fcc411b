/*
 * Shows the repository tree or table and lets the user open, locate and delete its items. The
 * selection handler remembers the selected item, from which the context menu is rebuilt and on
 * which the path action works. Expanded nodes travel as name paths: the view's signals lead to
 * reportExpandedNodes(), whose signal stores the list unless a scan is running, and that list is
 * handed to expandNodes() after a scan or a rebuild of the model. initialize() has to run before
 * any of this view tracking works, since it attaches the event filter and the view's signals.
 * Deleting passes deletableFolder() before anything on disk is touched.
 */
#include "repositorywidget.h"

#include "repositoryitem.h"
#include "repositorymanager.h"

#include <corvexacore/texthelpers.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/iworkbench.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/questions.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observertreemodel.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace TervalonCore {

// The widget's private state, created in its constructor and deleted in its destructor. The
// actions and menus are children of the widget, so deleting this struct does not delete them.
struct RepositoryWidgetData
{
    QAction* manage_repositories_action = nullptr;
    QMenu* context_menu = nullptr;
    QAction* open_path_action = nullptr;
    QMenu* ci_menu = nullptr;
    // Turns null by itself when the item is destroyed, which is why its users test it each time.
    QPointer<RepositoryItem> selected_item;
    // The paths to expand again after a scan or rebuild; replaced only while track_expanded_nodes
    // is true.
    QStringList expanded_nodes;
    // The paths of the latest report, kept even while tracking is off.
    QStringList last_reported;
    // False from the start of a scan until its completion has collapsed the tree.
    bool track_expanded_nodes = true;
};

namespace {

using Core::quoted;

// The path of display names from the top of the view down to index.
QString nodePath(const QModelIndex& index)
{
    // Walks up from the index and prepends each name, so C below B below A gives "A::B::C".
    // expandNodes() compares these strings, so both directions must build them here.
    QStringList names;
    for (QModelIndex current = index; current.isValid(); current = current.parent())
        names.prepend(current.data(Qt::DisplayRole).toString());
    return names.join(QStringLiteral("::"));
}

} // namespace

RepositoryWidget::RepositoryWidget(DisplayMode display_mode, QWidget* parent, Qt::WindowFlags flags)
    : CoreGui::ObserverWidget(display_mode, parent, flags)
    , d(new RepositoryWidgetData)
{
    d->manage_repositories_action = new QAction(QIcon(QStringLiteral(":/corvexa/coregui/icons/property_icon_16x16.png")),
                                                QStringLiteral("Manage Repositories"), this);
    d->manage_repositories_action->setObjectName(QStringLiteral("Manage Repositories"));
    connect(d->manage_repositories_action, &QAction::triggered, this, &RepositoryWidget::showRepoSettings);
    actionToolBar()->addAction(d->manage_repositories_action);

    RepositoryManager* manager = RepositoryManager::instance();
    connect(manager, &RepositoryManager::scanStarted, this, &RepositoryWidget::handleScanStarted);
    connect(manager, &RepositoryManager::scanCompleted, this, &RepositoryWidget::handleScanCompleted);
    connect(manager, &RepositoryManager::newRepositoryItemAdded, this, &RepositoryWidget::selectRepositoryItem);
    connect(this, &CoreGui::ObserverWidget::selectedObjectsChanged, this, &RepositoryWidget::handle_selectionChanged);
    connect(this, &CoreGui::ObserverWidget::doubleClickRequest, this, &RepositoryWidget::handleDoubleClickRequest);

    d->context_menu = new QMenu(this);
    d->ci_menu = new QMenu(tr("Continuous Integration"), this);
    d->open_path_action = new QAction(QStringLiteral("Open Item's Path"), this);
    connect(d->open_path_action, &QAction::triggered, this, &RepositoryWidget::selectionOpenPath);
    // Offered as a command in the context of the repository views, so that
    // shortcuts and menus can reach it.
    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        // Stays empty when there is no context manager; the action is registered all the same.
        QList<int> contexts;
        if (Core::ContextManager* manager = Core::CorvexaCoreApplication::contextManager())
            contexts << manager->contextID(QStringLiteral("Design Repository"));
        if (CoreGui::Command* command
            = actions->registerAction(QStringLiteral("SelectedRepositoryItem.OpenPath"), d->open_path_action, contexts))
            command->setCategory(Core::CorvexaCategory(QStringLiteral("Repository Items")));
    }
    // The widget listens to its own signal, so the stored list and outside listeners get the same
    // report.
    connect(this, &RepositoryWidget::expandedNodesChanged, this, &RepositoryWidget::handleViewExpandedNodesChanged);
}

RepositoryWidget::~RepositoryWidget()
{
    delete d;
}

QMenu* RepositoryWidget::contextMenu() const
{
    return d->context_menu;
}

QAction* RepositoryWidget::manageRepositoriesAction() const
{
    return d->manage_repositories_action;
}

QAction* RepositoryWidget::openPathAction() const
{
    return d->open_path_action;
}

RepositoryItem* RepositoryWidget::currentRepositoryItem() const
{
    // With several objects selected only the first one counts, and the result is null if that one
    // is not a repository item.
    const QList<QObject*> selected = selectedObjects();
    return selected.isEmpty() ? nullptr : qobject_cast<RepositoryItem*>(selected.first());
}

void RepositoryWidget::initialize(bool hints_only)
{
    CoreGui::ObserverWidget::initialize(hints_only);
    if (QTreeView* view = treeView()) {
        // Context menu events of an item view arrive at its viewport, so the filter sits there and
        // not on the view.
        view->viewport()->installEventFilter(this);
        // The unique connections let initialize() run again without a signal reaching its slot
        // twice.
        connect(view, &QTreeView::expanded, this, &RepositoryWidget::reportExpandedNodes, Qt::UniqueConnection);
        connect(view, &QTreeView::collapsed, this, &RepositoryWidget::reportExpandedNodes, Qt::UniqueConnection);
    } else if (QTableView* view = tableView()) {
        view->viewport()->installEventFilter(this);
    }
    if (CoreGui::ObserverTreeModel* model = treeModel())
        connect(model, &CoreGui::ObserverTreeModel::treeModelBuildEnded, this,
                &RepositoryWidget::handleTreeRebuildCompleted, Qt::UniqueConnection);
}

bool RepositoryWidget::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        QAbstractItemView* view = displayMode() == TreeView ? static_cast<QAbstractItemView*>(treeView())
                                                            : static_cast<QAbstractItemView*>(tableView());
        if (view && object == view->viewport()) {
            // An empty menu is not shown, yet the event still counts as handled, so no other menu
            // appears in its place.
            if (!d->context_menu->isEmpty())
                d->context_menu->popup(QCursor::pos());
            return true;
        }
    }
    return CoreGui::ObserverWidget::eventFilter(object, event);
}

void RepositoryWidget::refresh()
{
    // The widget follows the scan through the manager's signals, in handleScanStarted() and
    // handleScanCompleted().
    RepositoryManager::instance()->scan();
}

void RepositoryWidget::reportExpandedNodes()
{
    QTreeView* view = treeView();
    QSortFilterProxyModel* proxy = proxyModel();
    if (!view || !proxy)
        return;
    QStringList names;
    // Goes through the tree level by level, starting at the invalid index, which stands for the
    // root. Only expanded nodes are entered, so a node left open below a collapsed parent is not
    // reported. With A and its child B open, the result is "A", "A::B".
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < proxy->rowCount(parent); ++row) {
            const QModelIndex index = proxy->index(row, 0, parent);
            if (view->isExpanded(index)) {
                names.append(nodePath(index));
                pending.append(index);
            }
        }
    }
    // Stored before the signal, so that a slot calling lastExpandedItemsResults() already sees the
    // new list.
    d->last_reported = names;
    emit expandedNodesChanged(names);
}

QStringList RepositoryWidget::lastExpandedItemsResults() const
{
    return d->last_reported;
}

void RepositoryWidget::expandNodes(const QStringList& node_names)
{
    QTreeView* view = treeView();
    QSortFilterProxyModel* proxy = proxyModel();
    // An empty list changes nothing; this method only expands and never collapses.
    if (!view || !proxy || node_names.isEmpty())
        return;
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < proxy->rowCount(parent); ++row) {
            const QModelIndex index = proxy->index(row, 0, parent);
            // Children are looked at only below a node that matched. A path therefore needs its
            // ancestors in the list too: "A::B" without "A" expands nothing.
            if (node_names.contains(nodePath(index))) {
                view->expand(index);
                pending.append(index);
            }
        }
    }
}

void RepositoryWidget::handle_selectionChanged(QList<QObject*> new_selection)
{
    if (new_selection.size() == 1) {
        if (auto* item = qobject_cast<RepositoryItem*>(new_selection.first())) {
            // The old connections go first, so a former item no longer rebuilds the menu, and
            // selecting the same item again does not connect it twice.
            if (d->selected_item)
                disconnect(d->selected_item, nullptr, this, nullptr);
            d->selected_item = item;
            connect(item, &RepositoryItem::ciUrlsChanged, this, &RepositoryWidget::updateContextMenu);
            RepositoryManager::instance()->setActiveRepositoryItemFile(item->designIdParameters().designFilePath);
        }
    } else {
        // With nothing or several objects selected, no item is remembered and updateContextMenu()
        // leaves the menu empty.
        if (d->selected_item)
            disconnect(d->selected_item, nullptr, this, nullptr);
        d->selected_item = nullptr;
    }
    updateContextMenu();
}

void RepositoryWidget::selectDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    // Signals this widget would emit during the call are dropped, so selecting from code does not
    // run handle_selectionChanged() through them. The former blocking state is put back
    // afterwards, in case a caller had already blocked the signals.
    const bool blocked = blockSignals(true);
    selectObject(design->objectBase());
    blockSignals(blocked);
}

void RepositoryWidget::showRepoSettings()
{
    auto* configuration = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    // Without a configuration widget at hand, the workbench is asked to show one and the lookup is
    // repeated. If there is still none, the method ends silently; the error below is for a widget
    // that lacks the page.
    if (!configuration) {
        Interfaces::IWorkbench::instance()->showConfigurationWidget();
        configuration = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    }
    if (!configuration)
        return;
    if (configuration->hasPage(tr("Repositories"))) {
        configuration->setActivePage(tr("Repositories"));
        configuration->show();
        return;
    }
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error,
        tr("Cannot open repository manager settings, this settings page is not available in your application."));
}

void RepositoryWidget::handleScanStarted()
{
    // Expansion changes during the scan must not replace the paths remembered from before it.
    d->track_expanded_nodes = false;
    setEnabled(false);
}

void RepositoryWidget::handleScanCompleted()
{
    setEnabled(true);
    // Tracking is still off at this point, so reports caused by the collapsing leave the stored
    // paths alone. Turning it on earlier could overwrite them with an empty list.
    viewCollapseAll();
    d->track_expanded_nodes = true;
    expandNodes(d->expanded_nodes);
}

void RepositoryWidget::handleDoubleClickRequest(QObject* object)
{
    auto* item = qobject_cast<RepositoryItem*>(object);
    if (!item)
        return;
    // A design that is already open is made the active one instead of being loaded from its file
    // again.
    if (Interfaces::IDesign* design = item->matchingOpenDesign()) {
        Interfaces::IDesignManager::instance()->setActiveDesign(design->designId(QStringLiteral(".")));
        return;
    }
    Interfaces::IDesignManager::instance()->addDesignFromFile(
        item->designIdParameters().designFilePath, QString(), AllDesignItems,
        Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
}

void RepositoryWidget::selectRepositoryItem(RepositoryItem* item)
{
    if (item)
        selectObject(item);
}

void RepositoryWidget::updateContextMenu()
{
    // QMenu::clear() deletes only actions the menu itself owns. The path action belongs to the
    // widget and survives to be added again below, while the URL actions were created by their
    // submenu and go away with its clear().
    d->context_menu->clear();
    d->ci_menu->clear();
    if (!d->selected_item)
        return;
    d->context_menu->addMenu(d->ci_menu);
    const QStringList urls = d->selected_item->ciUrls();
    // Without URLs the submenu stays visible but cannot be opened.
    d->ci_menu->setEnabled(!urls.isEmpty());
    for (const QString& url : urls) {
        QAction* action = d->ci_menu->addAction(url);
        // The object name carries the URL to selectionShowCiUrl(), which reads it back from the
        // sender.
        action->setObjectName(url);
        connect(action, &QAction::triggered, this, &RepositoryWidget::selectionShowCiUrl);
    }
    d->context_menu->addAction(d->open_path_action);
}

void RepositoryWidget::selectionOpenPath()
{
    if (!d->selected_item)
        return;
    DesignFile file(d->selected_item->designIdParameters().designFilePath, QString(), nullptr);
    file.openActualPath();
}

void RepositoryWidget::selectionShowCiUrl()
{
    // sender() is set only while a signal is calling this slot, so a direct call does nothing.
    if (QObject* action = sender())
        RepositoryManager::instance()->requestCiUrlDisplayRequest(action->objectName());
}

void RepositoryWidget::handleViewExpandedNodesChanged(QStringList node_names)
{
    if (d->track_expanded_nodes)
        d->expanded_nodes = node_names;
}

void RepositoryWidget::handleTreeRebuildCompleted()
{
    // May also run during a scan; tracking is off then, so the reports that the expanding causes
    // do not alter the stored list.
    expandNodes(d->expanded_nodes);
}

// Returns the physical path of the repository that contains the item's folder, or an empty string
// when the folder must not be deleted. reason is optional: it receives the text of a refusal and
// is cleared on success. The caller hands the returned root on to the removal.
QString RepositoryWidget::deletableFolder(const RepositoryItem* item, QString* reason)
{
    const auto refuse = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return QString();
    };
    if (!item)
        return refuse(tr("No repository item is selected."));
    const QString folder = QFileInfo(item->designIdParameters().designFilePath).path();
    // All comparisons use physical paths, while the messages show the folder as the design file's
    // path names it.
    const QString physical = Core::GuardedRemoval::physicalPath(folder);
    if (Core::GuardedRemoval::isProtectedFolder(physical))
        return refuse(tr("The folder %1 is protected and is never removed.").arg(folder));
    QString root;
    // The loop goes on after a root was found, because a later repository path can still forbid
    // the deletion. With repositories /r/a and /r/a/x/lib, the folder /r/a/x lies inside the first
    // but holds the second, and is refused. Folder /r/a/y passes with /r/a as its root. When
    // several repositories contain the folder, the first one in the list becomes the root.
    for (const QString& path : RepositoryManager::instance()->repositoryPaths(false)) {
        const QString repository = Core::GuardedRemoval::physicalPath(path);
        if (Core::FileUtils::comparePaths(repository, physical))
            return refuse(tr("The folder %1 is a repository path itself.").arg(folder));
        if (Core::FileUtils::pathStartsWith(repository, physical))
            return refuse(tr("The folder %1 holds the repository path %2.").arg(folder, path));
        if (Core::FileUtils::pathStartsWith(physical, repository) && root.isEmpty())
            root = repository;
    }
    // Also the result when there are no repository paths at all.
    if (root.isEmpty())
        return refuse(tr("The folder %1 lies outside every repository path.").arg(folder));
    if (reason)
        reason->clear();
    return root;
}

// Deletes the current item's folder in fixed steps: close its open design, ask for confirmation,
// check the folder, remove it with retries, then drop the item from the tree. Up to the check,
// each refusal or cancelled question returns without having touched the folder.
void RepositoryWidget::selectionDelete()
{
    RepositoryItem* item = currentRepositoryItem();
    if (!item)
        return;
    // The item may vanish while a question is open or when its design is deleted. The guarded
    // pointer notices that, and the copied parameters keep name and path usable to the end.
    const QPointer<RepositoryItem> guarded(item);
    const DesignIdParameters parameters = item->designIdParameters();
    const QString name = parameters.name;
    const QString folder = QFileInfo(parameters.designFilePath).path();
    const QString folder_detail = tr("Folder to be deleted: ") + folder;

    if (Interfaces::IDesign* design = item->matchingOpenDesign()) {
        // Checked before the first question, so a design that is busy or read-only is neither
        // closed nor deleted.
        if (design->isBusy() || design->isReadOnly()) {
            Core::Questions::information(this, tr("Cannot Delete Repository Item"),
                tr("It is not possible to delete your repository selection since it is currently busy or in a read "
                   "only state. Wait until it is finished and try again."));
            return;
        }
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Repository Item Is Open");
        question.text = tr("This repository item is currently open as design ") + quoted(design->designName())
            + QLatin1Char('.');
        question.informativeText = tr("Do you want to close it and continue?");
        question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Cancel;
        question.parent = this;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return;
        design->markWorkingFolderForDeletion(false);
        // The design is closed before the final confirmation, so cancelling there keeps the folder
        // but does not reopen the design.
        delete design;
    }

    Core::Question confirm;
    confirm.icon = QMessageBox::Question;
    confirm.title = tr("Confirm Deletion Of Repository Item");
    confirm.text = tr("Are you sure you want to delete repository item ") + quoted(name)
        + tr("?<br><br>This will remove the item's folder immediately without placing it in your system's recycle "
             "bin area.");
    confirm.detailedText = folder_detail;
    confirm.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    confirm.defaultButton = QMessageBox::Cancel;
    confirm.parent = this;
    // Anything other than Yes, closing the box included, leaves the folder alone.
    if (Core::Questions::ask(confirm).button != QMessageBox::Yes)
        return;

    Logging::Logger* logger = Logging::Logger::instance();
    QString refusal;
    // Checked only after the questions, since the item and the repository paths can change while
    // they are open. If the item is gone, the root stays empty and the deletion ends here with an
    // empty reason in the message.
    const QString root = guarded ? deletableFolder(guarded, &refusal) : QString();
    if (root.isEmpty()) {
        logger->logPriorityMessage(QString(), Logging::Logger::Error,
                                   tr("Failed to remove folder of repository item ") + quoted(name)
                                       + tr(" at path: ") + folder + QStringLiteral(". ") + refusal);
        return;
    }

    // The window keeps painting during the deletion, so the widget is disabled against further
    // input. From here on the method must not return early: the widget and the project's busy
    // state are reset only at its end.
    setEnabled(false);
    ProjectManagement::ProjectManager::instance()->setActiveProjectBusy(true);
    // Both are overwritten by each attempt of removeFolder(), so the messages below speak of the
    // latest attempt.
    QString error;
    bool stopped = false;
    // A design's folder may hold tens of thousands of files: the window
    // paints and names the folder, and its Stop (or the program's end) ends
    // the deleting between two files, what was not reached staying.
    const auto removeFolder = [&]() {
        Core::LongOperation deleting(tr("Deleting the folder of repository item %1: %2").arg(quoted(name), folder),
                                     Core::LongOperation::CanStop);
        const Core::GuardedRemoval::Result result =
            Core::GuardedRemoval::remove(folder, root, Core::GuardedRemoval::StopsWithOperation);
        error = result.reason;
        stopped = result.stopped;
        return result.success;
    };
    const auto logStopped = [&]() {
        logger->logPriorityMessage(QString(), Logging::Logger::Warning,
                                   tr("The folder of repository item ") + quoted(name)
                                       + tr(" was deleted only in part: ") + error);
    };
    bool removed = removeFolder();
    // Tested before success and failure: a stopped deletion is the user's decision, so it is
    // logged as partial and never leads to the retry question.
    if (stopped) {
        logStopped();
    } else if (removed) {
        logger->logPriorityMessage(QString(), Logging::Logger::Info,
                                   tr("Successfully removed repository item ") + quoted(name)
                                       + tr(" and its folder at path: ") + folder);
    } else {
        // Each round asks once. Button 0 tries again, and a success ends the loop through its
        // condition; button 1 gives up.
        while (!removed) {
            Core::Question retry;
            retry.icon = QMessageBox::Warning;
            retry.title = tr("Cannot Delete Repository Item");
            retry.text = tr("Could not remove folder of repository item ") + quoted(name)
                + tr(". Do you have it open somewhere?");
            retry.informativeText = tr("What would you like to do?");
            retry.detailedText = folder_detail + QLatin1Char('\n') + error;
            retry.buttons = QMessageBox::NoButton;
            retry.customButtons = QStringList{tr("Try Again"), tr("Abort")};
            // Abort is the preselected button, so confirming the box without choosing does not
            // start another attempt.
            retry.defaultCustomButton = 1;
            retry.parent = this;
            const Core::Answer answer = Core::Questions::ask(retry);
            if (answer.customButton == 0) {
                removed = removeFolder();
                // A stop during a retry leaves the loop as well, instead of asking again.
                if (stopped)
                    break;
                continue;
            }
            // Closing the box any other way than Abort asks again, except
            // where nobody can answer (command line, no screen).
            if (answer.customButton == 1 || Core::Questions::isCommandLine() || Core::Questions::isHeadless())
                break;
        }
        // Three ways lead out of the loop: a retry worked, a retry was stopped, or the attempts
        // were given up. Each logs its own message.
        if (removed)
            logger->logPriorityMessage(QString(), Logging::Logger::Info,
                                       tr("Successfully removed folder of repository item ") + quoted(name)
                                           + tr(" at path: ") + folder);
        else if (stopped)
            logStopped();
        else
            logger->logPriorityMessage(QString(), Logging::Logger::Error,
                                       tr("Failed to remove folder of repository item ") + quoted(name)
                                           + tr(" at path: ") + folder);
    }
    // Stopped after its design file went, the folder holds no design any
    // more: the item leaves the tree as well.
    if (removed || (stopped && !QFileInfo::exists(parameters.designFilePath)))
        RepositoryManager::instance()->removeItemFromFile(parameters.designFilePath);
    // Reached after success, stop and failure alike, and only once the item has been dropped from
    // the tree where that applies.
    ProjectManagement::ProjectManager::instance()->setActiveProjectBusy(false);
    setEnabled(true);
}

} // namespace TervalonCore
