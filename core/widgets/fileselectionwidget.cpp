/*
 * Shows a list of file paths with check boxes and reports which ones are checked, selected or
 * double-clicked. Each row is a TreeFileItem under a private root node. addPathToList makes the
 * rows, and a row's object name holds its full native path, which lookups, removal and the signals
 * use whatever text is displayed. The root's naming filter turns down duplicate paths, and its
 * activity filter holds the check marks. The setters for mode, missing-file policy, display path
 * and exclusions store their value first and then rebuild the list through refresh(). Bulk changes
 * run between the root's startProcessingCycle and endProcessingCycle, which must stay paired.
 */
#include "fileselectionwidget.h"

#include "ui_fileselectionwidget.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/removalcycle.h>
#include <corvexagui/abstractobserveritemmodel.h>
#include <corvexagui/namingpolicyfilter.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treefileitem.h>
#include <corvexagui/treenode.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTreeView>

namespace TervalonCore {

// State behind the widget. The view shows root and the filters work on it, so this struct has to
// outlive the view; the destructor keeps that order.
struct FileSelectionWidgetData
{
    FileSelectionWidget::WidgetMode mode = FileSelectionWidget::ModeFilesOnly;
    FileSelectionWidget::NonExistingItemHandlingPolicy policy = FileSelectionWidget::NonExistingItemsHide;
    CoreGui::TreeNode root;
    CoreGui::ObserverWidget* view = nullptr;
    // Cleaned, with native separators. Empty means that paths are shown in full and parent folders
    // are built from the file system's root.
    QString relativeDisplayPath;
    // Prefixes compared with the folders as parentPathsForItem builds them: relative for files
    // under relativeDisplayPath, absolute otherwise.
    QStringList exclusions;
    CoreGui::NamingPolicyFilter* namingFilter = nullptr;
    Core::ActivityPolicyFilter* activityFilter = nullptr;
    QFileIconProvider iconProvider;
    // Guarded because the menu is not deleted here: once its owner destroys it, the pointer turns
    // null and eventFilter stops showing it.
    QPointer<QMenu> contextMenu;
    // The viewport that carries the event filter, remembered so that the filter is not installed
    // on it twice.
    QPointer<QWidget> filteredViewport;
};

namespace {

// Returns a list of its own, so a caller may detach and delete rows while walking it. Subjects of
// another type are skipped.
QList<CoreGui::TreeFileItem*> fileItems(const CoreGui::TreeNode& root)
{
    QList<CoreGui::TreeFileItem*> items;
    for (QObject* obj : root.subjectReferences()) {
        if (auto* item = qobject_cast<CoreGui::TreeFileItem*>(obj))
            items.append(item);
    }
    return items;
}

// For rows of this list the names are full native paths. Null entries are dropped, so the result
// can be shorter than the input.
QStringList namesOf(const QList<QObject*>& objects)
{
    QStringList names;
    for (QObject* obj : objects) {
        if (obj)
            names.append(obj->objectName());
    }
    return names;
}

} // namespace

FileSelectionWidget::FileSelectionWidget(const QString& list_header_text, WidgetMode mode, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::FileSelectionWidget)
    , d(new FileSelectionWidgetData)
{
    ui->setupUi(this);
    d->view = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TableView);
    d->root.setObjectName(list_header_text);
    d->mode = mode;

    // A widget holds one layout at a time, so the form's own has to go before the new one can be
    // installed. Deleting null is harmless if the form has none.
    delete ui->widgetListHolder->layout();
    auto* layout = new QHBoxLayout(ui->widgetListHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);

    d->root.toggleCorvexaPropertyChangeEvents(true);
    d->root.displayHints()->setDisplayFlagsHint(Core::ObserverHints::ItemView);
    d->root.displayHints()->setActionHints(0x8000);
    // Two rows may not share a path; whether letter case tells paths apart is
    // the file system's business.
    const int uniqueness = Core::FileUtils::platformCaseSensitivity() == Qt::CaseSensitive
                               ? CoreGui::NamingPolicyFilter::ProhibitDuplicateNames
                               : CoreGui::NamingPolicyFilter::ProhibitDuplicateNamesCaseInsensitive;
    // With Reject, attachSubject fails for a path that is already listed; addPathToList relies on
    // that to drop duplicates.
    d->namingFilter = d->root.enableNamingControl(Core::ObserverHints::ReadOnlyNames, uniqueness,
                                                  CoreGui::NamingPolicyFilter::Reject,
                                                  CoreGui::NamingPolicyFilter::PromptUser);
    d->activityFilter = d->root.enableActivityControl(Core::ObserverHints::CheckboxActivityDisplay, 3,
                                                      Core::ActivityPolicyFilter::MultipleActivity,
                                                      Core::ActivityPolicyFilter::ParentIgnoreActivity,
                                                      Core::ActivityPolicyFilter::AllowNoneActive,
                                                      Core::ActivityPolicyFilter::SetNewActive, true);

    d->view->setObserverContext(&d->root);
    d->view->initialize(false);
    if (QTableView* table = d->view->tableView())
        table->verticalHeader()->setDefaultSectionSize(17);
    d->view->toggleSearchBox();
    d->view->setVisible(true);
    installContextMenuFilter();

    connectActivity(true);
    connect(d->view, &CoreGui::ObserverWidget::doubleClickRequest, this, &FileSelectionWidget::handleDoubleClick);
    connect(d->view, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &FileSelectionWidget::handleSelectedObjectsChanged);
}

FileSelectionWidget::~FileSelectionWidget()
{
    // The view goes before the node it shows.
    d->view->setObserverContext(nullptr);
    // Deleted by hand because the view is a child of the form's holder: left to QWidget's own
    // cleanup it would die only after d, while its event filter and observer context still point
    // there.
    delete d->view;
    d->root.deleteAll();
    delete d;
    delete ui;
}

// Switches the check mark handler on or off. Calls must alternate, since a second connect without
// a disconnect between would run the handler twice for each change.
void FileSelectionWidget::connectActivity(bool connect_filter)
{
    if (!d->activityFilter)
        return;
    if (connect_filter)
        connect(d->activityFilter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this,
                &FileSelectionWidget::handleActivityChanges);
    else
        disconnect(d->activityFilter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this,
                   &FileSelectionWidget::handleActivityChanges);
}

void FileSelectionWidget::installContextMenuFilter()
{
    // Item views receive context menu events on their viewport, not on the view itself, so the
    // filter goes there. Which view exists depends on the display mode.
    QAbstractItemView* view = d->view->displayMode() == CoreGui::ObserverWidget::TreeView
                                  ? static_cast<QAbstractItemView*>(d->view->treeView())
                                  : static_cast<QAbstractItemView*>(d->view->tableView());
    if (!view || view->viewport() == d->filteredViewport)
        return;
    d->filteredViewport = view->viewport();
    d->filteredViewport->installEventFilter(this);
}

CoreGui::ObserverWidget* FileSelectionWidget::listView() const
{
    return d->view;
}

CoreGui::TreeFileItem* FileSelectionWidget::addPath(const QString& path, bool honour_policy, bool add_parents)
{
    return addPathToList(path, true, honour_policy, QIcon(), add_parents);
}

// Makes the row for one path, or returns null when the policy hides a missing path or the root
// refuses the row. With display set, the text is made relative to the display path: under /work/p,
// /work/p/src/a.v shows as src/a.v. Otherwise the full path and the base folder both go to the
// item.
CoreGui::TreeFileItem* FileSelectionWidget::addPathToList(const QString& path, bool display, bool honour_policy,
                                                          const QIcon& icon, bool add_parents)
{
    const QFileInfo info(path);
    if (d->policy == NonExistingItemsHide && honour_policy && !info.exists())
        return nullptr;

    QString display_path = path;
    QString relative_to;
    if (!display) {
        relative_to = d->relativeDisplayPath;
    } else if (!d->relativeDisplayPath.isEmpty()) {
        display_path = QDir(d->relativeDisplayPath).relativeFilePath(path);
    }

    auto* item = new CoreGui::TreeFileItem(QString(), QString(), CoreGui::TreeFileItem::DisplayFilePath);
    const QString native = Core::FileUtils::toNativeSeparators(path);
    // Named before it is attached, because the naming filter judges duplicates by this name.
    item->setObjectName(native);
    if (!d->root.attachSubject(item, Core::Observer::SpecificObserverOwnership)) {
        // A refused item never came under the root's ownership, so it is freed here.
        delete item;
        return nullptr;
    }
    item->setFileForce(display_path, relative_to, true);
    // Set again so that the name is the full path after setFileForce too, which was given the
    // display text.
    item->setObjectName(native);

    if (!icon.isNull())
        item->setIcon(icon);
    else if (!info.exists())
        item->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")));
    else if (info.isFile())
        item->setIcon(d->iconProvider.icon(info));
    else
        item->setIcon(d->iconProvider.icon(QFileIconProvider::Folder));

    // Parent folders are added without honouring the policy, so a missing folder still gets a row,
    // and with the folder icon instead of the warning one. Folders already listed are refused as
    // duplicates, which makes repeated parents from many files harmless.
    if (d->mode == ModeFilesAndAllParentFolders && add_parents) {
        QStringList parents = parentPathsForItem(path, true);
        parents.removeDuplicates();
        const QIcon folder_icon = d->iconProvider.icon(QFileIconProvider::Folder);
        for (const QString& parent : std::as_const(parents))
            addPathToList(underRelativeDisplayPath(parent), true, false, folder_icon, true);
    }
    return item;
}

// Puts back the display path that parentPathsForItem cut off: with /work/p set, src/rtl becomes
// /work/p/src/rtl. Row names are full paths, so a relative parent has to pass through here before
// it is added or looked up.
QString FileSelectionWidget::underRelativeDisplayPath(const QString& relative) const
{
    if (d->relativeDisplayPath.isEmpty())
        return relative;
    return d->relativeDisplayPath + QDir::separator() + relative;
}

// Lists the folders above a path, outermost first. For /work/p/src/rtl/a.v with display path
// /work/p it gives src and src/rtl; with no display path it gives /work, /work/p, /work/p/src and
// /work/p/src/rtl.
QStringList FileSelectionWidget::parentPathsForItem(const QString& path, bool apply_exclusions) const
{
    QString dir = Core::FileUtils::toNativeSeparators(QDir::cleanPath(QFileInfo(path).path()));
    const QString& root = d->relativeDisplayPath;
    // The extra character is the separator after the root: /work/p has 7 characters, so the cut at
    // 8 leaves src/rtl.
    if (!root.isEmpty() && Core::FileUtils::pathStartsWith(dir, root))
        dir = dir.mid(root.size() + 1);
    // QFileInfo gives "." as the folder of a bare file name, which has no parents to list.
    if (dir == QLatin1String(".") || dir.isEmpty())
        return {};
    // Outside the display root the path stays absolute: its parents are the
    // folders between the file system's root and the file.
    const QString prefix = dir.startsWith(QDir::separator()) ? QString(QDir::separator()) : QString();
    // Skipping empty parts also loses the leading separator of an absolute path; prefix puts it
    // back on the first folder.
    const QStringList parts = dir.split(QDir::separator(), Qt::SkipEmptyParts);
    QStringList parents;
    QString accumulated;
    for (const QString& part : parts) {
        accumulated = accumulated.isEmpty() ? prefix + part : accumulated + QDir::separator() + part;
        bool excluded = false;
        if (apply_exclusions) {
            for (const QString& exclusion : std::as_const(d->exclusions)) {
                // A prefix match also drops what lies deeper: excluding src/rtl removes src/rtl
                // and src/rtl/gen but keeps src.
                if (accumulated.startsWith(exclusion, Core::FileUtils::platformCaseSensitivity()))
                    excluded = true;
            }
        }
        if (!excluded)
            parents.append(accumulated);
    }
    return parents;
}

// Replaces the whole list. Paths pass through the missing-file policy, and a path given twice, or
// already added as another's parent folder, keeps its first row.
void FileSelectionWidget::setPaths(const QStringList& paths)
{
    clear();
    QTableView* table = d->view->tableView();
    CoreGui::ObserverTableModel* model = d->view->tableModel();
    QAbstractItemModel* sorted = table ? table->model() : nullptr;
    // The rows are sorted once, after the last, in a turn of their own: the
    // table built anew and its sort of tens of thousands of rows (a clean's
    // matches) would hold the window for too long in one turn. Until then
    // the view keeps the empty list on screen.
    const bool sortAfter = table && model && sorted;
    if (sortAfter) {
        // Painting stays off until after the sort, so nothing between here and the matching call
        // below may return early.
        table->setUpdatesEnabled(false);
        // For a sorting proxy model, column -1 means unsorted, so new rows need not be sorted into
        // place one at a time.
        sorted->sort(-1);
    }
    d->root.startProcessingCycle();
    for (const QString& path : paths) {
        // Tens of thousands of paths take a while: under a long operation
        // the window paints meanwhile.
        Core::LongOperation::keepAlive();
        addPathToList(path, true, true, QIcon(), true);
    }
    // The cycle closes before the sort, so that the sort works on the finished set of rows.
    d->root.endProcessingCycle(true);
    if (sortAfter) {
        Core::LongOperation::keepAlive();
        table->sortByColumn(model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnName),
                            Qt::AscendingOrder);
        table->setUpdatesEnabled(true);
    }
}

void FileSelectionWidget::setPaths(const QList<QFileInfo>& paths)
{
    QStringList list;
    list.reserve(paths.size());
    for (const QFileInfo& info : paths)
        list.append(info.filePath());
    setPaths(list);
}

// Parent folder rows count as paths here too. The order is that of the root's subjects, not the
// sorted order on screen.
QStringList FileSelectionWidget::getPaths(bool checked_only) const
{
    QStringList paths;
    for (CoreGui::TreeFileItem* item : fileItems(d->root)) {
        Core::LongOperation::keepAlive();
        if (!checked_only || d->activityFilter->getSubjectActivity(item))
            paths.append(Core::FileUtils::toNativeSeparators(item->objectName()));
    }
    return paths;
}

// Builds the complete set of checked rows and hands it over in one call. With a checked,
// checkPaths({b}, false) leaves a and b checked, while passing true leaves only b. Paths without a
// row are ignored.
void FileSelectionWidget::checkPaths(const QStringList& paths, bool uncheck_others)
{
    QList<QObject*> active;
    if (!uncheck_others)
        active = d->activityFilter->activeSubjects();
    for (CoreGui::TreeFileItem* item : fileItems(d->root)) {
        for (const QString& path : paths) {
            if (Core::FileUtils::comparePaths(item->objectName(), path)) {
                if (!active.contains(item))
                    active.append(item);
                break;
            }
        }
    }
    d->activityFilter->setActiveSubjects(active);
}

void FileSelectionWidget::checkAll()
{
    d->activityFilter->setAllActive();
}

void FileSelectionWidget::uncheckAll()
{
    d->activityFilter->setNoneActive();
}

// Walks all rows and compares with the full path in the object name, so a relative display text
// does not find its row. Returns null if there is no match.
CoreGui::TreeFileItem* FileSelectionWidget::getItemForPath(const QString& path) const
{
    for (CoreGui::TreeFileItem* item : fileItems(d->root)) {
        if (Core::FileUtils::comparePaths(path, item->objectName()))
            return item;
    }
    return nullptr;
}

QList<CoreGui::TreeFileItem*> FileSelectionWidget::getItemsUnderPath(const QString& path) const
{
    const QString start = Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
    QList<CoreGui::TreeFileItem*> under;
    for (CoreGui::TreeFileItem* item : fileItems(d->root)) {
        if (Core::FileUtils::pathStartsWith(item->objectName(), start))
            under.append(item);
    }
    return under;
}

// The path needs a row of its own, even when it is a folder. What lies on disk then picks the
// branch: a folder takes the rows under it along, a file only its own row.
bool FileSelectionWidget::removePath(const QString& path)
{
    CoreGui::TreeFileItem* item = getItemForPath(path);
    if (!item) {
        qWarning() << Q_FUNC_INFO << "Cannot find path in current file set" << path;
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        d->root.startProcessingCycle();
        // The rows to remove were collected before the loop starts, so detaching them does not
        // disturb it.
        for (CoreGui::TreeFileItem* under : getItemsUnderPath(path))
            removeItem(under);
        d->root.endProcessingCycle(true);
        return true;
    }
    if (info.isFile()) {
        const bool detached = d->root.detachSubject(item);
        if (detached)
            delete item;
        return detached;
    }
    return false;
}

// Detaching comes first and decides: a row that the root does not release is not deleted.
void FileSelectionWidget::removeItem(CoreGui::TreeFileItem* item)
{
    if (item && d->root.detachSubject(item))
        delete item;
}

void FileSelectionWidget::clear()
{
    const QList<QObject*> rows = d->root.subjectReferences();
    if (rows.isEmpty())
        return;
    // Guarded pointers turn null if a row is destroyed before its turn, for instance while the
    // window is kept alive between two deletions.
    QList<QPointer<QObject>> guarded;
    guarded.reserve(rows.size());
    for (QObject* row : rows)
        guarded.append(row);
    // Tens of thousands of rows go in a long operation, the window painting
    // between two, as one removal that the list's view hears of at its end.
    Core::LongOperation clearing(tr("Clearing the list \"%1\"").arg(d->root.objectName()));
    d->root.startProcessingCycle();
    Core::RemovalCycle::deleteSubjects(guarded, &clearing);
    d->root.endProcessingCycle(true);
}

// Counts all subjects of the root, including the folders added as parents.
int FileSelectionWidget::allPathsCount() const
{
    return d->root.subjectCount();
}

// Runs the present rows through addPathToList again, so that changed settings take effect. The
// rows are the only record of the paths: one dropped by NonExistingItemsHide does not return when
// the policy changes later. Check marks are not carried over either; new rows start as the
// activity filter sets them.
void FileSelectionWidget::refresh()
{
    // Read before clear(), since the list itself is the source.
    const QStringList paths = getPaths(false);
    clear();
    setPaths(paths);
}

void FileSelectionWidget::startProcessingCycle()
{
    d->root.startProcessingCycle();
}

void FileSelectionWidget::endProcessingCycle()
{
    d->root.endProcessingCycle(true);
}

// The root's object name serves as the list's header and also appears in the title of the
// operation that clears it.
void FileSelectionWidget::setListHeaderText(const QString& text)
{
    d->root.setObjectName(text);
}

QString FileSelectionWidget::listHeaderText() const
{
    return d->root.objectName();
}

void FileSelectionWidget::setContextMenu(QMenu* menu)
{
    d->contextMenu = menu;
}

QMenu* FileSelectionWidget::contextMenu() const
{
    return d->contextMenu;
}

void FileSelectionWidget::setWidgetMode(WidgetMode mode)
{
    d->mode = mode;
    refresh();
}

FileSelectionWidget::WidgetMode FileSelectionWidget::widgetMode() const
{
    return d->mode;
}

void FileSelectionWidget::setNonExistingItemHandlingPolicy(NonExistingItemHandlingPolicy policy)
{
    d->policy = policy;
    refresh();
}

FileSelectionWidget::NonExistingItemHandlingPolicy FileSelectionWidget::nonExistingItemHandlingPolicy() const
{
    return d->policy;
}

void FileSelectionWidget::setRelativeDisplayPath(const QString& path)
{
    // Cleaning removes a trailing separator, so /work/p/ is kept as /work/p. parentPathsForItem
    // counts on that when it cuts the root and one separator off a path.
    d->relativeDisplayPath = path.isEmpty() ? QString() : Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
    refresh();
}

QString FileSelectionWidget::relativeDisplayPath() const
{
    return d->relativeDisplayPath;
}

void FileSelectionWidget::setAutomaticParentDiscoveryExclusions(const QStringList& exclusions)
{
    d->exclusions = exclusions;
    refresh();
}

QStringList FileSelectionWidget::automaticParentDiscoveryExclusions() const
{
    return d->exclusions;
}

bool FileSelectionWidget::eventFilter(QObject* object, QEvent* event)
{
    // The guarded pointer is null once the viewport is destroyed; events are then left to their
    // receiver.
    if (!d->filteredViewport)
        return false;
    if (object == d->filteredViewport && event->type() == QEvent::ContextMenu && d->contextMenu) {
        // exec blocks until the menu closes. Returning true afterwards keeps the view from
        // handling the same event.
        d->contextMenu->exec(QCursor::pos());
        return true;
    }
    return QWidget::eventFilter(object, event);
}

// In the mode with parent folders, a checked file also checks the folders above it that have rows.
// A folder unchecked by hand is therefore checked again as long as something below it is among
// active_objects.
void FileSelectionWidget::handleActivityChanges(const QList<QObject*>& active_objects,
                                                const QList<QObject*>& inactive_objects)
{
    Q_UNUSED(inactive_objects)
    // The checked paths of a list of tens of thousands go to a listener alone.
    const bool heard = isSignalConnected(QMetaMethod::fromSignal(&FileSelectionWidget::checkedPathsChanged));
    if (d->mode == ModeFilesAndAllParentFolders) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The loop changes check marks itself. With the handler still connected, those changes
        // would call it again from within.
        connectActivity(false);
        d->root.startProcessingCycle();
        for (QObject* obj : active_objects) {
            if (!obj)
                continue;
            // Exclusions are not applied here: they govern which folders are added automatically,
            // while a folder that has a row is checked regardless.
            for (const QString& parent : parentPathsForItem(obj->objectName(), false)) {
                if (CoreGui::TreeFileItem* item = getItemForPath(underRelativeDisplayPath(parent)))
                    d->activityFilter->setSubjectActivity(item, true);
            }
        }
        // Closed before reconnecting, so that changes announced at the end of the cycle do not
        // come back into this handler.
        d->root.endProcessingCycle(true);
        connectActivity(true);
        QApplication::restoreOverrideCursor();
        // The parents checked meanwhile are checked paths too.
        if (heard)
            emit checkedPathsChanged(namesOf(d->activityFilter->activeSubjects()));
        return;
    }
    if (heard)
        emit checkedPathsChanged(namesOf(active_objects));
}

void FileSelectionWidget::handleDoubleClick(QObject* obj)
{
    if (obj)
        emit pathDoubleClicked(obj->objectName());
}

void FileSelectionWidget::handleSelectedObjectsChanged(const QList<QObject*>& new_selection)
{
    emit selectedPathsChanged(namesOf(new_selection));
}

} // namespace TervalonCore
