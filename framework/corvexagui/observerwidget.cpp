#include "observerwidget.h"
#include "ui_observerwidget.h"

#include "clipboardmanager.h"
#include "corvexaapplication.h"
#include "observertablemodel.h"
#include "observertablemodelproxyfilter.h"
#include "observertreemodel.h"
#include "observertreemodelproxyfilter.h"
#include "searchboxwidget.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/observer.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/questions.h>
#include <corvexacore/removalcycle.h>

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace CoreGui {

namespace {

const int kMeasuredRows = 200;

// Hands each selected row of a selection to visit, as its first column's
// index, until visit answers false; answers whether it went through them all.
// The ranges are walked row by row (a selection of every row of a large node
// is one range, not a cell each). A row counts when one of its cells in the
// range can be selected and is enabled: what the selection model's own list
// of selected cells holds.
template<typename Visit>
bool visitSelectedRows(const QItemSelection& selection, Visit visit)
{
    for (const QItemSelectionRange& range : selection) {
        const QAbstractItemModel* model = range.model();
        if (!model)
            continue;
        const QModelIndex parent = range.parent();
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                const QModelIndex cell = model->index(row, column, parent);
                const Qt::ItemFlags flags = cell.flags();
                if (flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled)) {
                    if (!visit(column == 0 ? cell : model->index(row, 0, parent)))
                        return false;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace

ObserverWidget::ObserverWidget(DisplayMode display_mode, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_ui(new Ui::ObserverWidget)
    , m_displayMode(display_mode)
{
    m_ui->setupUi(this);
    m_ui->lblNavigation->hide();
    // A column's width is measured on the rows in view and a few hundred
    // more, not on each of a large node's tens of thousands.
    m_ui->treeView->header()->setResizeContentsPrecision(kMeasuredRows);
    m_ui->tableView->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    createActions();
    connect(m_ui->treeView, &QTreeView::doubleClicked, this, &ObserverWidget::handleDoubleClicked);
    connect(m_ui->tableView, &QTableView::doubleClicked, this, &ObserverWidget::handleDoubleClicked);
    // A double click activates too, after the signal above.
    connect(m_ui->tableView, &QTableView::activated, this, &ObserverWidget::handleActivated);
    m_ui->tableView->installEventFilter(this);
    // Names deeper down are wider than those shown before: the columns follow
    // what an expanded node brings into view, so nothing is cut short.
    connect(m_ui->treeView, &QTreeView::expanded, this, &ObserverWidget::scheduleResizeColumns);
    // Presses, moves and context menus on the items, for the drag buttons.
    m_ui->treeView->viewport()->installEventFilter(this);
    m_ui->tableView->viewport()->installEventFilter(this);
}

ObserverWidget::~ObserverWidget()
{
    // The views let go of the models first: custom models belong to others.
    m_ui->treeView->setModel(nullptr);
    m_ui->tableView->setModel(nullptr);
    releaseModels();
    delete m_ui;
}

void ObserverWidget::releaseModels()
{
    if (m_proxy && m_proxy != m_customTreeProxy && m_proxy != m_customTableProxy)
        delete m_proxy;
    if (m_treeModel && m_treeModel != m_customTreeModel)
        delete m_treeModel;
    if (m_tableModel && m_tableModel != m_customTableModel)
        delete m_tableModel;
    m_proxy = nullptr;
    m_treeModel = nullptr;
    m_tableModel = nullptr;
}

void ObserverWidget::setCustomTreeModel(ObserverTreeModel* model)
{
    m_customTreeModel = model;
}

void ObserverWidget::setCustomTableModel(ObserverTableModel* model)
{
    m_customTableModel = model;
}

void ObserverWidget::setCustomTreeProxyModel(QSortFilterProxyModel* proxy)
{
    m_customTreeProxy = proxy;
}

void ObserverWidget::setCustomTableProxyModel(QSortFilterProxyModel* proxy)
{
    m_customTableProxy = proxy;
}

void ObserverWidget::setReadOnly(bool read_only)
{
    m_readOnly = read_only;
    const auto triggers = read_only ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
    m_ui->treeView->setEditTriggers(triggers);
    m_ui->tableView->setEditTriggers(triggers);
    // The model decides what it takes; a read-only view takes nothing.
    m_ui->treeView->setAcceptDrops(!read_only);
    refreshActions();
}

bool ObserverWidget::readOnly() const
{
    return m_readOnly;
}

SearchBoxWidget* ObserverWidget::searchBoxWidget() const
{
    return m_searchBox;
}

Core::Observer* ObserverWidget::selectionParent() const
{
    if (!m_proxy)
        return m_observer;
    const QModelIndexList rows = selectedRowIndexes();
    if (rows.isEmpty())
        return m_observer;
    return observerAt(rows.first());
}

void ObserverWidget::resizeColumns()
{
    if (!m_proxy)
        return;
    const int count = m_proxy->columnCount();
    for (int column = 0; column < count; ++column) {
        if (m_displayMode == TreeView) {
            if (!m_ui->treeView->isColumnHidden(column))
                m_ui->treeView->resizeColumnToContents(column);
        } else if (!m_ui->tableView->isColumnHidden(column)) {
            m_ui->tableView->resizeColumnToContents(column);
        }
    }
}

void ObserverWidget::scheduleResizeColumns()
{
    // Many nodes expanded at once (a restored tree) are measured once.
    if (m_resizePending)
        return;
    m_resizePending = true;
    QTimer::singleShot(0, this, [this] {
        m_resizePending = false;
        resizeColumns();
    });
}

void ObserverWidget::applySearch()
{
    if (!m_proxy || !m_searchBox)
        return;
    const QString text = !m_searchBox->isHidden() ? m_searchBox->currentSearchString() : QString();
    m_proxy->setFilterCaseSensitivity(m_searchBox->caseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (m_searchBox->regExpression())
        m_proxy->setFilterRegularExpression(text);
    else
        m_proxy->setFilterFixedString(text);
    if (m_displayMode == TreeView && !text.isEmpty())
        m_ui->treeView->expandAll();
}

void ObserverWidget::createActions()
{
    auto make = [this](const QString& text, auto slot) {
        auto action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        m_ui->toolBarActions->addAction(action);
        return action;
    };
    m_actionNewItem = make(tr("New"), &ObserverWidget::handleNewItemTriggered);
    m_actionNewItem->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_actionNewItem->setVisible(false);
    m_actionUp = make(tr("Up"), &ObserverWidget::navigateUp);
    m_actionUp->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_actionUp->setToolTip(tr("Back to the node this table came from (Backspace)"));
    m_actionUp->setVisible(false);
    m_actionDelete = make(tr("Delete"), &ObserverWidget::selectionDelete);
    m_actionDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_actionDeleteAll = make(tr("Delete All"), &ObserverWidget::selectionDeleteAll);
    m_actionDetach = make(tr("Remove"), &ObserverWidget::selectionDetach);
    m_actionDetachAll = make(tr("Remove All"), &ObserverWidget::selectionDetachAll);
    m_actionExpandAll = make(tr("Expand All"), &ObserverWidget::viewExpandAll);
    m_actionCollapseAll = make(tr("Collapse All"), &ObserverWidget::viewCollapseAll);
    m_actionRefresh = make(tr("Refresh"), &ObserverWidget::refresh);
    m_actionRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_actionFind = make(tr("Find"), &ObserverWidget::toggleSearchBox);
    m_actionFind->setCheckable(true);
}

bool ObserverWidget::setObserverContext(Core::Observer* observer)
{
    if (!observer)
        return false;
    const bool changed = m_observer != observer;
    m_observer = observer;
    if (m_treeModel || m_tableModel)
        initialize();
    if (changed)
        emit observerContextChanged(observer);
    return true;
}

Core::Observer* ObserverWidget::observerContext() const
{
    return m_observer;
}

void ObserverWidget::setNavigationStack(const QList<Core::Observer*>& stack)
{
    m_navigationStack.clear();
    for (Core::Observer* observer : stack)
        m_navigationStack << observer;
    if (m_observer)
        showNavigation();
}

QList<Core::Observer*> ObserverWidget::navigationStack() const
{
    QList<Core::Observer*> stack;
    for (const QPointer<Core::Observer>& observer : m_navigationStack) {
        if (observer)
            stack << observer;
    }
    return stack;
}

// Where the table stands, outermost first; the way back while it is not at
// the outermost.
void ObserverWidget::showNavigation()
{
    const QList<Core::Observer*> stack = navigationStack();
    const bool hinted = m_observer->displayHints()->displayFlagsHint() & Core::ObserverHints::NavigationBar;
    QStringList names;
    for (Core::Observer* observer : stack)
        names << observer->observerName();
    names << m_observer->observerName();
    m_ui->lblNavigation->setVisible(hinted || !stack.isEmpty());
    m_ui->lblNavigation->setText(names.join(QStringLiteral(" \u203a ")));
    m_actionUp->setVisible(m_displayMode == TableView && !stack.isEmpty());
}

// A table shows one observer's subjects: an observer among them that is
// shown with a navigation bar (a node of a large design's files) is opened
// in its place, so that its own items can be reached.
Core::Observer* ObserverWidget::navigableObserverAt(const QModelIndex& index) const
{
    if (m_displayMode != TableView || !index.isValid())
        return nullptr;
    auto* observer = qobject_cast<Core::Observer*>(objectAt(index));
    if (!observer || observer == m_observer)
        return nullptr;
    const bool hinted = m_observer->displayHints()->displayFlagsHint() & Core::ObserverHints::NavigationBar;
    return hinted || !m_navigationStack.isEmpty() ? observer : nullptr;
}

void ObserverWidget::handleActivated(const QModelIndex& index)
{
    Core::Observer* observer = navigableObserverAt(index);
    if (!observer)
        return;
    Core::Observer* from = m_observer;
    m_navigationStack << from;
    // Tens of thousands of items take a while to list and sort: the window
    // turns meanwhile.
    Core::LongOperation opening(tr("Opening %1").arg(observer->observerName()));
    setObserverContext(observer);
    // The new rows start unselected; the keyboard carries on in them.
    if (m_proxy && m_proxy->rowCount() > 0)
        currentView()->selectionModel()->setCurrentIndex(m_proxy->index(0, 0), QItemSelectionModel::NoUpdate);
}

void ObserverWidget::navigateUp()
{
    while (!m_navigationStack.isEmpty()) {
        const QPointer<Core::Observer> back = m_navigationStack.takeLast();
        if (!back)
            continue;
        QPointer<Core::Observer> left = m_observer;
        Core::LongOperation opening(tr("Opening %1").arg(back->observerName()));
        setObserverContext(back);
        // Back where it was, on the row it came from.
        if (left)
            selectObject(left);
        return;
    }
}

void ObserverWidget::setGlobalMetaType(const QString& meta_type)
{
    m_globalMetaType = meta_type;
}

QString ObserverWidget::globalMetaType() const
{
    return m_globalMetaType;
}

ObserverWidget::DisplayMode ObserverWidget::displayMode() const
{
    return m_displayMode;
}

void ObserverWidget::setDisplayMode(DisplayMode mode)
{
    if (m_displayMode == mode)
        return;
    m_displayMode = mode;
    if (m_treeModel || m_tableModel)
        initialize();
    emit displayModeChanged(mode);
}

void ObserverWidget::setCategorizedHierarchyDefault(bool categorized)
{
    m_categorizedDefault = categorized;
    if (m_treeModel && m_treeModel != m_customTreeModel)
        m_treeModel->setCategorizedHierarchyDefault(categorized);
}

void ObserverWidget::initialize(bool hints_only)
{
    if (!m_observer)
        return;
    if (!hints_only || !(m_treeModel || m_tableModel)) {
        // Models are made afresh, for the observer and display mode set now.
        m_ui->treeView->setModel(nullptr);
        m_ui->tableView->setModel(nullptr);
        if (m_treeModel)
            disconnect(m_treeModel, nullptr, this, nullptr);
        if (m_tableModel)
            disconnect(m_tableModel, nullptr, this, nullptr);
        // A proxy kept for the next model lets go of the old one first: it
        // would filter and sort all its rows again as the model is reset,
        // and once more when it is given the model anew.
        if (m_proxy)
            m_proxy->setSourceModel(nullptr);
        releaseModels();
        QAbstractItemModel* source = nullptr;
        if (m_displayMode == TreeView) {
            if (m_customTreeModel) {
                m_treeModel = m_customTreeModel;
            } else {
                m_treeModel = new ObserverTreeModel(this);
                m_treeModel->setCategorizedHierarchyDefault(m_categorizedDefault);
            }
            m_treeModel->setObserverContext(m_observer);
            m_proxy = m_customTreeProxy ? m_customTreeProxy.data() : new ObserverTreeModelProxyFilter(this);
            source = m_treeModel;
        } else {
            m_tableModel = m_customTableModel ? m_customTableModel.data() : new ObserverTableModel(this);
            m_tableModel->setObserverContext(m_observer);
            m_proxy = m_customTableProxy ? m_customTableProxy.data() : new ObserverTableModelProxyFilter(this);
            source = m_tableModel;
        }
        m_proxy->setSourceModel(source);
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &ObserverWidget::handleAboutToReset);
        connect(source, &QAbstractItemModel::modelReset, this, &ObserverWidget::handleReset);
        applySearch();
        currentView()->setModel(m_proxy);
        m_ui->stackViews->setCurrentWidget(m_displayMode == TreeView ? m_ui->pageTree : m_ui->pageTable);
        connectView();
    }
    applyHints();
    refreshActions();
}

void ObserverWidget::connectView()
{
    connect(currentView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObserverWidget::handleSelectionChanged);
    // Selected rows that leave the view (their object deleted or filtered
    // out) leave the selection without a word from the selection model.
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &ObserverWidget::announceSelectionIfChanged,
            Qt::UniqueConnection);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &ObserverWidget::announceSelectionIfChanged,
            Qt::UniqueConnection);
    if (m_displayMode == TreeView)
        expandTopLevel();
    scheduleResizeColumns();
}

// The first level shown open, as expanding to depth 0 shows it, without the
// walk over every row below that expanding to a depth takes: a fresh model
// has nothing expanded yet, so its top rows with children are opened one by
// one, and, as with a depth, nobody hears of it.
void ObserverWidget::expandTopLevel()
{
    QTreeView* tree = m_ui->treeView;
    QAbstractItemModel* model = tree->model();
    if (!model)
        return;
    const QSignalBlocker quiet(tree);
    const QModelIndex root = tree->rootIndex();
    const int rows = model->rowCount(root);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (model->hasChildren(index))
            tree->expand(index);
    }
}

void ObserverWidget::applyHints()
{
    const Core::ObserverHints* hints = m_observer->displayHints();
    const int flags = hints->displayFlagsHint();
    // Without display flags the widget shows the view and its tool bar.
    const bool any = flags != Core::ObserverHints::NoDisplayFlagsHint;
    m_ui->stackViews->setVisible(!any || (flags & Core::ObserverHints::ItemView));
    m_ui->toolBarActions->setVisible(!any || (flags & Core::ObserverHints::ActionToolBar));
    showNavigation();
    setWindowTitle(m_observer->observerName());

    const int actions = hints->actionHints();
    m_actionDelete->setVisible(actions & ActionDeleteItem);
    m_actionDeleteAll->setVisible(actions & ActionDeleteAll);
    m_actionDetach->setVisible(actions & ActionRemoveItem);
    m_actionDetachAll->setVisible(actions & ActionRemoveAll);
    m_actionRefresh->setVisible(actions & ActionRefreshView);
    m_actionFind->setVisible(actions & ActionFindItem);
    m_actionExpandAll->setVisible(m_displayMode == TreeView && m_expandCollapseVisible);
    m_actionCollapseAll->setVisible(m_displayMode == TreeView && m_expandCollapseVisible);
    showNewItemAction();

    if (hints->dragDropHint() & Core::ObserverHints::AllowDrags)
        currentView()->setDragEnabled(true);
    if (m_displayMode == TreeView) {
        // Drops land on items; the model decides what it takes.
        m_ui->treeView->setAcceptDrops(!m_readOnly);
        m_ui->treeView->setDropIndicatorShown(true);
        m_ui->treeView->setDragDropMode(m_ui->treeView->dragEnabled() ? QAbstractItemView::DragDrop
                                                                     : QAbstractItemView::DropOnly);
    }
    applyColumnHints();
}

void ObserverWidget::applyColumnHints()
{
    const int column_hints = m_observer->displayHints()->itemViewColumnHint();
    const AbstractObserverItemModel* model = m_treeModel
                                                 ? static_cast<AbstractObserverItemModel*>(m_treeModel)
                                                 : m_tableModel;
    int shown = 0;
    for (int id = AbstractObserverItemModel::ColumnName; id < AbstractObserverItemModel::ColumnLast; ++id) {
        const auto column = AbstractObserverItemModel::ColumnID(id);
        const bool show = column == AbstractObserverItemModel::ColumnName
                          || (column_hints & AbstractObserverItemModel::columnHint(column));
        const int position = model->columnPosition(column);
        if (m_displayMode == TreeView)
            m_ui->treeView->setColumnHidden(position, !show);
        else
            m_ui->tableView->setColumnHidden(position, !show);
        shown += show ? 1 : 0;
    }
    if (m_displayMode == TreeView)
        m_ui->treeView->setHeaderHidden(shown == 1);
}

QAbstractItemView* ObserverWidget::currentView() const
{
    if (m_displayMode == TreeView)
        return m_ui->treeView;
    return m_ui->tableView;
}

QTreeView* ObserverWidget::treeView() const
{
    return m_displayMode == TreeView ? m_ui->treeView : nullptr;
}

QTableView* ObserverWidget::tableView() const
{
    return m_displayMode == TableView ? m_ui->tableView : nullptr;
}

ObserverTreeModel* ObserverWidget::treeModel() const
{
    return m_treeModel;
}

ObserverTableModel* ObserverWidget::tableModel() const
{
    return m_tableModel;
}

QSortFilterProxyModel* ObserverWidget::proxyModel() const
{
    return m_proxy;
}

QToolBar* ObserverWidget::actionToolBar() const
{
    return m_ui->toolBarActions;
}

QModelIndex ObserverWidget::sourceIndex(const QModelIndex& index) const
{
    return m_proxy ? m_proxy->mapToSource(index) : QModelIndex();
}

QModelIndex ObserverWidget::viewIndex(QObject* obj) const
{
    if (m_treeModel)
        return m_proxy->mapFromSource(m_treeModel->indexForObject(obj));
    if (m_tableModel)
        return m_proxy->mapFromSource(m_tableModel->indexForObject(obj));
    return QModelIndex();
}

QObject* ObserverWidget::objectAt(const QModelIndex& view_index) const
{
    const QModelIndex source = sourceIndex(view_index);
    if (m_treeModel)
        return m_treeModel->objectForIndex(source);
    if (m_tableModel)
        return m_tableModel->objectForIndex(source);
    return nullptr;
}

Core::Observer* ObserverWidget::observerAt(const QModelIndex& view_index) const
{
    if (m_treeModel)
        return m_treeModel->parentObserverForIndex(sourceIndex(view_index));
    return m_observer;
}

QModelIndexList ObserverWidget::selectedRowIndexes() const
{
    // A view that selects single cells (a click in the name column of a tree)
    // selects no whole row: every row with a selected cell counts, once.
    QModelIndexList rows;
    QSet<QModelIndex> seen;
    const QItemSelection selection = currentView()->selectionModel()->selection();
    const bool overlaps = selection.size() > 1;
    visitSelectedRows(selection, [&](const QModelIndex& index) {
        if (overlaps) {
            if (seen.contains(index))
                return true;
            seen.insert(index);
        }
        rows << index;
        return true;
    });
    return rows;
}

bool ObserverWidget::hasSelectedObject() const
{
    if (!m_proxy)
        return false;
    return !visitSelectedRows(currentView()->selectionModel()->selection(),
                              [this](const QModelIndex& index) { return !objectAt(index); });
}

QList<QObject*> ObserverWidget::selectedObjects() const
{
    QList<QObject*> objects;
    if (!m_proxy)
        return objects;
    QSet<QObject*> seen;
    const QModelIndexList rows = selectedRowIndexes();
    for (const QModelIndex& index : rows) {
        QObject* obj = objectAt(index);
        if (obj && !seen.contains(obj)) {
            seen.insert(obj);
            objects << obj;
        }
    }
    return objects;
}

// The rows of the view that show the objects, in the objects' order: the
// first row of each. Many objects (the files a build step added) are found
// in one pass over the view's rows rather than in one pass each.
QModelIndexList ObserverWidget::viewIndexes(const QList<QObject*>& objects) const
{
    QModelIndexList found;
    // A few objects are looked up each; only many are worth a walk over
    // every row (which also asks the view to filter each).
    if (objects.size() <= 8) {
        for (QObject* obj : objects) {
            const QModelIndex index = viewIndex(obj);
            if (index.isValid() && !found.contains(index))
                found << index;
        }
        return found;
    }
    const QSet<const QObject*> wanted(objects.cbegin(), objects.cend());
    QHash<const QObject*, QModelIndex> rows;
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        const int count = m_proxy->rowCount(parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = m_proxy->index(row, 0, parent);
            const QObject* obj = objectAt(index);
            if (obj && wanted.contains(obj) && !rows.contains(obj))
                rows.insert(obj, index);
            if (m_proxy->hasChildren(index))
                visit(index);
        }
    };
    visit(QModelIndex());
    for (QObject* obj : objects) {
        const QModelIndex index = rows.take(obj);
        if (index.isValid())
            found << index;
    }
    return found;
}

void ObserverWidget::selectObjects(const QList<QObject*>& objects)
{
    if (!m_proxy)
        return;
    // Finding tens of thousands of rows, selecting them and opening their
    // node to show the first each take a while: within a long operation the
    // window turns in between. Not while a reset is put right: the views
    // have not all heard of it yet.
    const auto turn = [this] {
        if (!m_restoring)
            Core::LongOperation::keepAlive();
    };
    // Runs of rows under one parent are one range each, which the view
    // selects at once however many rows they hold.
    const QModelIndexList indexes = viewIndexes(objects);
    QHash<QModelIndex, QList<int>> rows_of;
    for (const QModelIndex& index : indexes)
        rows_of[index.parent()] << index.row();
    QItemSelection selection;
    for (auto it = rows_of.begin(); it != rows_of.end(); ++it) {
        QList<int>& rows = it.value();
        std::sort(rows.begin(), rows.end());
        for (qsizetype first = 0; first < rows.size();) {
            qsizetype last = first;
            while (last + 1 < rows.size() && rows.at(last + 1) <= rows.at(last) + 1)
                ++last;
            selection.append(QItemSelectionRange(m_proxy->index(rows.at(first), 0, it.key()),
                                                 m_proxy->index(rows.at(last), 0, it.key())));
            first = last + 1;
        }
    }
    const QPersistentModelIndex first = indexes.isEmpty() ? QModelIndex() : indexes.first();
    if (!indexes.isEmpty()) {
        turn();
        // A range whose rows went meanwhile is no longer valid.
        selection.removeIf([](const QItemSelectionRange& range) { return !range.isValid(); });
    }
    currentView()->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (indexes.isEmpty())
        return;
    turn();
    if (!first.isValid())
        return;
    currentView()->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    currentView()->scrollTo(first);
}

void ObserverWidget::selectObject(QObject* obj)
{
    selectObjects({obj});
}

bool ObserverWidget::confirmDeletes() const
{
    return m_confirmDeletes;
}

void ObserverWidget::setConfirmDeletes(bool confirm)
{
    m_confirmDeletes = confirm;
}

void ObserverWidget::setExpandCollapseVisible(bool visible)
{
    m_expandCollapseVisible = visible;
    m_actionExpandAll->setVisible(m_displayMode == TreeView && visible);
    m_actionCollapseAll->setVisible(m_displayMode == TreeView && visible);
}

bool ObserverWidget::expandCollapseVisible() const
{
    return m_expandCollapseVisible;
}

void ObserverWidget::handleSelectionChanged()
{
    if (m_restoring)
        return;
    const QList<QObject*> selected = selectedObjects();
    followSelectionWithActivity(selected);
    refreshActions();
    m_announcedSelection.clear();
    for (QObject* obj : selected)
        m_announcedSelection << obj;
    emit selectedObjectsChanged(selected);
}

// Those who follow the selection (a context menu built for it) hear when
// what they were told is no longer what is selected, also when a selected
// object was deleted: it must not be acted on any more.
void ObserverWidget::announceSelectionIfChanged()
{
    if (m_restoring)
        return;
    const QList<QObject*> selected = selectedObjects();
    bool same = selected.size() == m_announcedSelection.size();
    for (qsizetype i = 0; same && i < selected.size(); ++i)
        same = m_announcedSelection.at(i) == selected.at(i);
    if (same)
        return;
    m_announcedSelection.clear();
    for (QObject* obj : selected)
        m_announcedSelection << obj;
    refreshActions();
    emit selectedObjectsChanged(selected);
}

void ObserverWidget::followSelectionWithActivity(const QList<QObject*>& selected)
{
    if (!m_observer || selected.isEmpty())
        return;
    const int control = m_observer->displayHints()->activityControlHint();
    if (control != Core::ObserverHints::FollowSelection
        && control != Core::ObserverHints::CheckboxTriggeredFollowSelection)
        return;
    // Each observer's subjects among the selection become its active ones.
    const QModelIndexList rows = selectedRowIndexes();
    QHash<Core::Observer*, QList<QObject*>> by_observer;
    for (const QModelIndex& index : rows) {
        Core::Observer* parent = observerAt(index);
        QObject* obj = objectAt(index);
        if (parent && obj)
            by_observer[parent] << obj;
    }
    for (auto it = by_observer.cbegin(); it != by_observer.cend(); ++it) {
        if (auto filter = it.key()->subjectFilter<Core::ActivityPolicyFilter>())
            filter->setActiveSubjects(it.value());
    }
}

void ObserverWidget::handleDoubleClicked(const QModelIndex& index)
{
    // A node of a table is opened by its activation, not asked to open.
    if (navigableObserverAt(index))
        return;
    if (QObject* obj = objectAt(index))
        emit doubleClickRequest(obj);
}

void ObserverWidget::handleAboutToReset()
{
    m_savedSelection.clear();
    for (QObject* obj : selectedObjects())
        m_savedSelection << obj;
    m_savedExpanded.clear();
    if (m_displayMode != TreeView || !m_treeModel)
        return;
    // Expanded items are remembered by the objects they show.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < m_proxy->rowCount(parent); ++row) {
            const QModelIndex index = m_proxy->index(row, 0, parent);
            if (!m_ui->treeView->isExpanded(index))
                continue;
            if (QObject* obj = objectAt(index))
                m_savedExpanded << obj;
            pending << index;
        }
    }
}

void ObserverWidget::handleReset()
{
    m_restoring = true;
    if (m_displayMode == TreeView) {
        // Putting back what was shown is not a change the user made: those
        // who follow expansions (a design keeps its expanded nodes) hear nothing.
        const QSignalBlocker quiet(m_ui->treeView);
        expandTopLevel();
        for (const QPointer<QObject>& obj : std::as_const(m_savedExpanded)) {
            if (obj)
                m_ui->treeView->expand(viewIndex(obj));
        }
    }
    QList<QObject*> selection;
    for (const QPointer<QObject>& obj : std::as_const(m_savedSelection)) {
        if (obj)
            selection << obj;
    }
    selectObjects(selection);
    m_restoring = false;
    scheduleResizeColumns();
    // Selected subjects that left the observer are no longer selected.
    announceSelectionIfChanged();
    refreshActions();
}

void ObserverWidget::viewExpandAll()
{
    if (m_displayMode != TreeView)
        return;
    m_ui->treeView->expandAll();
    // Names deeper down are wider than those shown before.
    resizeColumns();
}

void ObserverWidget::viewCollapseAll()
{
    if (m_displayMode == TreeView)
        m_ui->treeView->collapseAll();
}

void ObserverWidget::refresh()
{
    if (m_treeModel)
        m_treeModel->rebuildTree();
    else if (m_tableModel)
        m_tableModel->rebuildTable();
}

void ObserverWidget::refreshActions()
{
    const bool has_selection = !m_readOnly && hasSelectedObject();
    const bool has_subjects = !m_readOnly && m_observer && m_observer->subjectCount() > 0;
    m_actionDelete->setEnabled(has_selection);
    m_actionDetach->setEnabled(has_selection);
    m_actionDeleteAll->setEnabled(has_subjects);
    m_actionDetachAll->setEnabled(has_subjects);
    showNewItemAction();
}

void ObserverWidget::handleNewItemTriggered()
{
    const QList<QObject*> selected = selectedObjects();
    emit addActionNewItem_triggered(selected.isEmpty() ? nullptr : selected.first(), selectionParent());
}

// Nothing to offer until someone makes the new items.
void ObserverWidget::showNewItemAction()
{
    m_actionNewItem->setVisible(!m_readOnly && isSignalConnected(QMetaMethod::fromSignal(
                                                   &ObserverWidget::addActionNewItem_triggered)));
}

void ObserverWidget::connectNotify(const QMetaMethod& signal)
{
    QMainWindow::connectNotify(signal);
    if (m_actionNewItem && signal == QMetaMethod::fromSignal(&ObserverWidget::addActionNewItem_triggered))
        showNewItemAction();
}

void ObserverWidget::disconnectNotify(const QMetaMethod& signal)
{
    QMainWindow::disconnectNotify(signal);
    if (m_actionNewItem && signal == QMetaMethod::fromSignal(&ObserverWidget::addActionNewItem_triggered))
        showNewItemAction();
}

void ObserverWidget::toggleSearchBox()
{
    if (!m_searchBox) {
        // Made on first use: a view without search carries no search box.
        m_searchBox = new SearchBoxWidget(SearchBoxWidget::NoSearchOptions, SearchBoxWidget::SearchOnly,
                                          SearchBoxWidget::NoButtons, this);
        m_searchBox->setObjectName(QStringLiteral("ObserverSearchBox"));
        m_searchBox->hide();
        if (auto* layout = qobject_cast<QBoxLayout*>(m_ui->centralWidget->layout()))
            layout->insertWidget(1, m_searchBox);
        connect(m_searchBox, &SearchBoxWidget::searchStringChanged, this, &ObserverWidget::applySearch);
        connect(m_searchBox, &SearchBoxWidget::searchOptionsChanged, this, &ObserverWidget::applySearch);
        connect(m_searchBox, &SearchBoxWidget::btnClose_clicked, this, &ObserverWidget::toggleSearchBox);
    }
    const bool show = m_searchBox->isHidden();
    m_searchBox->setVisible(show);
    m_actionFind->setChecked(show);
    if (show)
        m_searchBox->setEditorFocus();
    else
        m_searchBox->setCurrentSearchString(QString());
    applySearch();
}

void ObserverWidget::selectionDelete()
{
    const QList<QObject*> selected = selectedObjects();
    if (selected.isEmpty() || m_readOnly)
        return;
    if (!confirm(tr("Confirm Deletion"),
                 tr("Are you sure you want to delete the %n selected item(s)?", nullptr, selected.size())))
        return;
    QList<QPointer<QObject>> guarded;
    for (QObject* obj : selected)
        guarded << obj;
    deleteSubjects(guarded);
}

void ObserverWidget::deleteSubjects(const QList<QPointer<QObject>>& subjects)
{
    // Once begun, the removal runs to its end: the views hear of it once,
    // when it is over.
    Core::LongOperation removing(tr("Removing %n item(s)", nullptr, int(subjects.size())));
    Core::RemovalCycle::deleteSubjects(subjects, &removing);
}

void ObserverWidget::selectionDeleteAll()
{
    if (!m_observer || m_observer->subjectCount() == 0)
        return;
    if (!confirm(tr("Confirm Deletion"), tr("Are you sure you want to delete all items?")))
        return;
    // The observer of the selection, so that a node's items go, not the tree.
    Core::Observer* observer = selectionParent();
    (observer ? observer : m_observer.data())->deleteAll();
}

void ObserverWidget::selectionDetach()
{
    if (!m_proxy)
        return;
    const QModelIndexList rows = selectedRowIndexes();
    QList<QPair<QPointer<Core::Observer>, QPointer<QObject>>> pairs;
    for (const QModelIndex& index : rows)
        pairs << qMakePair(QPointer<Core::Observer>(observerAt(index)), QPointer<QObject>(objectAt(index)));
    for (const auto& pair : std::as_const(pairs)) {
        if (pair.first && pair.second)
            pair.first->detachSubject(pair.second);
    }
}

void ObserverWidget::selectionDetachAll()
{
    if (m_observer)
        m_observer->detachAll();
}

bool ObserverWidget::confirm(const QString& title, const QString& text)
{
    if (!m_confirmDeletes)
        return true;
    return Core::Questions::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void ObserverWidget::setDragDropCopyButton(Qt::MouseButton button)
{
    m_dragCopyButton = button;
}

Qt::MouseButton ObserverWidget::dragDropCopyButton() const
{
    return m_dragCopyButton;
}

void ObserverWidget::setDragDropMoveButton(Qt::MouseButton button)
{
    m_dragMoveButton = button;
}

Qt::MouseButton ObserverWidget::dragDropMoveButton() const
{
    return m_dragMoveButton;
}

bool ObserverWidget::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_ui->tableView && event->type() == QEvent::KeyPress && m_displayMode == TableView
        && !m_navigationStack.isEmpty()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace
            || (key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier)) {
            navigateUp();
            return true;
        }
    }
    QAbstractItemView* view = currentView();
    if (object == view->viewport()
        && (m_dragCopyButton != Qt::NoButton || m_dragMoveButton != Qt::NoButton)
        && handleDragButtonEvent(view->viewport(), event))
        return true;
    return QMainWindow::eventFilter(object, event);
}

// A drag button pressed on an item starts a drag once the mouse has gone
// the drag distance. Until the release it is not yet known whether the
// press is a click or a drag: the context menu that the window system asks
// for at the press (X11 does) waits, and is shown at a release that ended
// no drag. Moves while the button is held belong to this drag alone: the
// view must not start a drag of its own from them.
bool ObserverWidget::handleDragButtonEvent(QWidget* viewport, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        const QPoint position = press->position().toPoint();
        const Qt::MouseButton button = press->button();
        const bool drag_button
            = button != Qt::NoButton && (button == m_dragCopyButton || button == m_dragMoveButton);
        m_deferredMenu = DeferredContextMenu();
        m_dragPressButton
            = drag_button && currentView()->indexAt(position).isValid() ? button : Qt::NoButton;
        m_dragPressPosition = position;
        return false;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (m_dragPressButton == Qt::NoButton || menu->reason() != QContextMenuEvent::Mouse)
            return false;
        m_deferredMenu = { viewport, menu->pos(), menu->globalPos(), menu->modifiers() };
        menu->accept();
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragPressButton == Qt::NoButton)
            return false;
        auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & m_dragPressButton)) {
            // The release went elsewhere (a popup took it): no drag, no menu.
            m_dragPressButton = Qt::NoButton;
            m_deferredMenu = DeferredContextMenu();
            return false;
        }
        if ((move->position().toPoint() - m_dragPressPosition).manhattanLength()
            < QApplication::startDragDistance())
            return true;
        const Qt::DropAction action
            = m_dragPressButton == m_dragCopyButton ? Qt::CopyAction : Qt::MoveAction;
        m_dragPressButton = Qt::NoButton;
        m_deferredMenu = DeferredContextMenu();
        startObjectDrag(action);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        if (m_dragPressButton == Qt::NoButton || release->button() != m_dragPressButton)
            return false;
        m_dragPressButton = Qt::NoButton;
        // The view takes the release first, as it does before any menu.
        if (m_deferredMenu.viewport)
            QTimer::singleShot(0, this, &ObserverWidget::replayDeferredContextMenu);
        return false;
    }
    default:
        return false;
    }
}

void ObserverWidget::replayDeferredContextMenu()
{
    const DeferredContextMenu menu = m_deferredMenu;
    m_deferredMenu = DeferredContextMenu();
    if (!menu.viewport || m_dragPressButton != Qt::NoButton)
        return;
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, menu.position, menu.globalPosition, menu.modifiers);
    QApplication::sendEvent(menu.viewport, &event);
}

void ObserverWidget::startObjectDrag(Qt::DropAction action)
{
    if (!m_proxy || !currentView()->dragEnabled() || selectedObjects().isEmpty())
        return;
    // The model builds what is dragged, as for a drag its view starts: the
    // clipboard manager then holds the objects the drop reads.
    QMimeData* data = m_proxy->mimeData(selectedRowIndexes());
    if (!data)
        return;
    ClipboardManager* clipboard = CorvexaApplication::clipboardManager();
    const QPointer<ObserverMimeData> held(clipboard->mimeData());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(action);
    // A drag that no drop took leaves nothing behind for a later drop.
    if (held && clipboard->mimeData() == held)
        clipboard->clearMimeData();
}

} // namespace CoreGui
