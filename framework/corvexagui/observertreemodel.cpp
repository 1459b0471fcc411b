/*
 * Presents an observer, its subjects and the observers nested among them as a tree, optionally
 * grouped under category items. rebuildTree makes a whole new Node tree with buildChildren,
 * connects to each observer and subject on the way, and swaps the tree in under a model reset.
 * Changes of structure come back through requestRebuild, which waits while a tracked observer is
 * in its cycle or announcing; other changes go through refreshData, which just emits dataChanged.
 * Model indexes carry bare Node pointers, so nodes have to live until the reset is over. Building
 * and refreshing may turn the event loop, after which the model, observers and subjects have to be
 * checked again.
 */
#include "observertreemodel.h"

#include "abstracttreeitem.h"
#include "clipboardmanager.h"
#include "corvexaapplication.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/observer.h>
#include <corvexacore/observerhints.h>

#include <QApplication>
#include <QStyle>

#include <memory>
#include <utility>

namespace CoreGui {

// One item of the tree: the invisible root, a category, or a subject under its observer. A node
// owns its children, so deleting the root frees the whole tree.
struct ObserverTreeModel::Node
{
    ~Node() { qDeleteAll(children); }

    // Guarded, because the shown tree can outlast its objects until the next rebuild; an item
    // whose object went then reads as null.
    QPointer<QObject> object;
    // Null for the top items and for categories, which belong to no observer; setData and flags
    // rely on this.
    QPointer<Core::Observer> parentObserver;
    // The full path, such as "A::B", and not just the last level; empty for subjects.
    QString category;
    bool isCategory = false;
    Node* parent = nullptr;
    QList<Node*> children;

    Node* addChild(QObject* obj, Core::Observer* observer)
    {
        auto node = new Node;
        node->object = obj;
        node->parentObserver = observer;
        node->parent = this;
        children << node;
        return node;
    }
};

namespace {

// The style draws its folder icon anew on every request; views ask for it
// for every visible observer row.
QIcon styleFolderIcon()
{
    // Made on the first request and kept from then on, so QApplication has to exist before a view
    // asks for it.
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return icon;
}

} // namespace

ObserverTreeModel::ObserverTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(new Node)
{
}

ObserverTreeModel::~ObserverTreeModel()
{
    clearTracking();
    // With an empty set, releaseUntrackedSubjects finds no subject in use and so disconnects all
    // of them.
    m_trackedNow.clear();
    releaseUntrackedSubjects();
    delete m_root;
}

bool ObserverTreeModel::setObserverContext(Core::Observer* observer)
{
    AbstractObserverItemModel::setObserverContext(observer);
    rebuildTree();
    return observer != nullptr;
}

// The new tree is built beside the one shown, which stays whole while the
// event loop turns for a long operation under way (a batch of files added):
// the views go on painting it, and are reset to the new one once it is done.
struct ObserverTreeModel::Build
{
    // The Build lies on the stack of rebuildTree, not in the model, so this pointer can still be
    // read after the model was deleted during a turn.
    QPointer<ObserverTreeModel> model;
    // Set when the model, or an observer the build is in, went during a turn.
    bool abandoned = false;
    // Counted over the whole build and not per level, so an outer level can see that a deeper one
    // has turned the event loop.
    int turns = 0;
    int sinceTurn = 0;
};

void ObserverTreeModel::rebuildTree()
{
    if (m_building) {
        // Asked from a turn of the event loop during the build: the build
        // under way may have missed the change.
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    m_building = true;
    Build build;
    build.model = this;
    clearTracking();
    // Only the set of subjects met in this build is emptied. Their connections stay in
    // m_subjectTracking, where trackSubject takes them up again instead of connecting thousands of
    // subjects anew.
    m_trackedNow.clear();
    // Owned here until the swap, so every early return frees the unfinished tree.
    auto fresh = std::make_unique<Node>();
    if (Core::Observer* observer = observerContext()) {
        Node* top = fresh->addChild(observer, nullptr);
        trackObserver(observer);
        QList<Core::Observer*> path{observer};
        buildChildren(top, observer, path, build);
    }
    // m_extraRoots is a member, so the model must be known to exist before the loop reads it.
    if (build.model) {
        for (qsizetype i = 0; !build.abandoned && i < m_extraRoots.size(); ++i) {
            const QPointer<Core::Observer> extra = m_extraRoots.at(i);
            // Extra roots stand beside the context observer; without one the tree stays empty.
            if (!extra || !observerContext())
                continue;
            Node* top = fresh->addChild(extra, nullptr);
            trackObserver(extra);
            QList<Core::Observer*> path{extra};
            buildChildren(top, extra, path, build);
        }
    }
    if (!build.model)
        return;
    // Cleared before the check below, as rebuildTree would otherwise take its own call for one
    // made during a build and just note it as pending.
    m_building = false;
    if (build.abandoned || m_rebuildPending) {
        // Built again from what is there now; the tree shown meanwhile
        // stays, its items guarded.
        m_rebuildPending = false;
        rebuildTree();
        return;
    }
    // Done after a complete build, when m_trackedNow names every subject of the new tree; after an
    // abandoned one it would drop connections still needed.
    releaseUntrackedSubjects();
    beginResetModel();
    // The old nodes are kept in shown until endResetModel has returned, since views may still hold
    // indexes pointing at them while the reset is announced.
    std::unique_ptr<Node> shown(std::exchange(m_root, fresh.release()));
    // Tells a refreshRows walk that is waiting in a turn that its nodes are being replaced.
    ++m_treeGeneration;
    endResetModel();
    shown.reset();
    emit treeModelBuildEnded();
}

void ObserverTreeModel::setCategorizedHierarchyDefault(bool categorized)
{
    if (m_categorizedDefault == categorized)
        return;
    m_categorizedDefault = categorized;
    rebuildTree();
}

bool ObserverTreeModel::showsCategories(const Core::Observer* observer) const
{
    // An observer's own hint for categories wins; with no hint the model's default decides, and
    // any other hint means no categories.
    switch (observer->displayHints()->hierarchicalDisplayHint()) {
    case Core::ObserverHints::CategorizedHierarchy:
        return true;
    case Core::ObserverHints::NoHierarchicalDisplayHint:
        return m_categorizedDefault;
    default:
        return false;
    }
}

// Adds the subjects of one observer below node and descends into nested observers. The path holds
// the observers from the top item down to this one. On return, build.abandoned tells the caller
// whether to stop.
void ObserverTreeModel::buildChildren(Node* node, Core::Observer* observer, QList<Core::Observer*>& path,
                                      Build& build)
{
    const QPointer<Core::Observer> guard(observer);
    const bool categorized = showsCategories(observer);
    // The list holds bare pointers, and a turn may delete what they point to. After a turn each is
    // therefore looked up with contains before it is used.
    const QList<QObject*> subjects = observer->subjectReferences();
    QList<QObject*> uncategorized;
    // Every few thousand items the window of a long operation under way may
    // paint; after a turn (this level's or a deeper one's) the model and the
    // observer are looked for again, and only what the observer still holds
    // is taken.
    int turns_checked = build.turns;
    auto turn = [&]() {
        // The count runs across levels, so many small observers lead to a turn just as one large
        // observer does: the 2048th item causes the first.
        if (++build.sinceTurn >= 2048) {
            build.sinceTurn = 0;
            ++build.turns;
            Core::LongOperation::keepAlive();
        }
        // Also catches turns made in a deeper level: if build.turns went from 1 to 3 during a
        // descent, the guards are checked before this level takes its next subject.
        if (turns_checked != build.turns) {
            turns_checked = build.turns;
            if (!build.model || !guard)
                build.abandoned = true;
        }
        return !build.abandoned;
    };
    auto descend = [&](Node* child, QObject* obj) {
        trackSubject(obj);
        // A tree that holds an observer twice on one path would never end.
        if (auto sub = qobject_cast<Core::Observer*>(obj); sub && !path.contains(sub)) {
            // An observer already on the path still gets its item, but no children. One held in
            // two separate branches is built out in both.
            trackObserver(sub);
            path << sub;
            buildChildren(child, sub, path, build);
            // The path is shared by all levels, so it must be back to this level's state before
            // the next subject is looked at.
            path.removeLast();
        }
    };
    for (QObject* obj : subjects) {
        if (!turn())
            return;
        // While no turn has happened the list is still exact, which spares a lookup for each
        // subject in an ordinary build.
        if (build.turns > 0 && !observer->contains(obj))
            continue;
        const QString category = categorized ? subjectCategory(obj, observer) : QString();
        if (category.isEmpty()) {
            uncategorized << obj;
            continue;
        }
        // "A::B" places the subject under B within A. Empty parts are skipped, so "::A" means the
        // same as "A", and a category of "::" alone leaves no level and puts the subject directly
        // below node.
        descend(categoryNode(node, category.split(QStringLiteral("::"), Qt::SkipEmptyParts))->addChild(obj, observer),
                obj);
        if (build.abandoned)
            return;
    }
    // Subjects without a category follow the category items.
    for (QObject* obj : std::as_const(uncategorized)) {
        if (!turn())
            return;
        if (build.turns > 0 && !observer->contains(obj))
            continue;
        descend(node->addChild(obj, observer), obj);
        if (build.abandoned)
            return;
    }
}

// Walks down from node one level at a time, reusing a category item where it exists and adding it
// where not. For A and B it looks for "A" below node, then for "A::B" below that, and returns the
// last.
ObserverTreeModel::Node* ObserverTreeModel::categoryNode(Node* node, const QStringList& levels)
{
    Node* current = node;
    QStringList done;
    for (const QString& level : levels) {
        done << level;
        const QString path = done.join(QStringLiteral("::"));
        Node* found = nullptr;
        for (Node* child : std::as_const(current->children)) {
            // Subjects and categories can be siblings, so the flag is tested along with the path.
            if (child->isCategory && child->category == path) {
                found = child;
                break;
            }
        }
        if (!found) {
            found = current->addChild(nullptr, nullptr);
            found->isCategory = true;
            found->category = path;
        }
        current = found;
    }
    return current;
}

void ObserverTreeModel::requestRebuild()
{
    if (rebuildMustWait()) {
        // Kept until changesAnnounced of a tracked observer leads to rebuildIfDue. Several notices
        // in one cycle thus end in one rebuild.
        m_rebuildPending = true;
        return;
    }
    rebuildTree();
}

// A notice from an observer whose ancestor is still in its cycle, or one of
// several that come one after another at a cycle's end, is followed by the
// others: the tree is built once, after the last.
bool ObserverTreeModel::rebuildMustWait() const
{
    for (const QPointer<Core::Observer>& observer : m_trackedObservers) {
        // One busy observer anywhere in the tree is enough to wait; observers that have gone are
        // passed over.
        if (observer && (observer->isProcessingCycleActive() || observer->isAnnouncingChanges()))
            return true;
    }
    return false;
}

void ObserverTreeModel::rebuildIfDue()
{
    // Another tracked observer may still be busy when one has finished. The request then stays
    // pending for that observer's own signal.
    if (m_rebuildPending && !rebuildMustWait())
        rebuildTree();
}

void ObserverTreeModel::trackObserver(Core::Observer* observer)
{
    auto rebuild = [this]() { requestRebuild(); };
    // A rebuild on its way tells the views of everything anew.
    auto refresh = [this]() {
        if (!m_rebuildPending)
            refreshData(m_root);
    };
    m_trackedObservers << observer;
    // This is what releases a rebuild held back by requestRebuild.
    m_connections << connect(observer, &Core::Observer::changesAnnounced, this, [this]() { rebuildIfDue(); });
    m_connections << connect(observer, &Core::Observer::numberOfSubjectsChanged, this, rebuild);
    m_connections << connect(observer, &Core::Observer::layoutChanged, this, rebuild);
    m_connections << connect(observer, &Core::Observer::refreshViewsDataRequested, this, refresh);
    // Only a category moves an item in the tree; other properties change
    // what an item shows.
    m_connections << connect(observer, &Core::Observer::subjectPropertyChanged, this,
                             [this](QObject*, const QString& name) {
                                 if (name == QLatin1String(AbstractTreeItem::CategoryMapProperty))
                                     requestRebuild();
                                 else if (!m_rebuildPending)
                                     refreshData(m_root);
                             });
    m_connections << connect(observer, &Core::Observer::modificationStateChanged, this, refresh);
    // The filter is optional; without one there is no activity change to follow.
    if (auto filter = observer->subjectFilter<Core::ActivityPolicyFilter>())
        m_connections << connect(filter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this, refresh);
}

void ObserverTreeModel::trackSubject(QObject* obj)
{
    // A subject shown in several places is met several times in one build, but needs one
    // connection, as its renaming refreshes the whole tree.
    if (m_trackedNow.contains(obj))
        return;
    m_trackedNow.insert(obj);
    SubjectTracking& tracking = m_subjectTracking[obj];
    // The key is a bare address, which a new object can take over after the old one went. The
    // guard is null in that case, so the entry is not mistaken for the new object's and a
    // connection is made afresh.
    if (tracking.guard == obj && tracking.connection)
        return;
    disconnect(tracking.connection);
    tracking.guard = obj;
    tracking.connection = connect(obj, &QObject::objectNameChanged, this, [this]() { refreshData(m_root); });
}

void ObserverTreeModel::releaseUntrackedSubjects()
{
    for (auto it = m_subjectTracking.begin(); it != m_subjectTracking.end();) {
        // Keeps an entry if its subject was met in the last build and still exists. The rest are
        // disconnected and erased, with erase giving the next position.
        if (m_trackedNow.contains(it.key()) && it->guard == it.key()) {
            ++it;
            continue;
        }
        disconnect(it->connection);
        it = m_subjectTracking.erase(it);
    }
    m_trackedNow.clear();
}

void ObserverTreeModel::refreshData(Node* node)
{
    const QPointer<ObserverTreeModel> alive(this);
    // The generation is taken at the start and passed down, so all levels of the walk compare
    // against the tree they began with.
    refreshRows(node, m_treeGeneration, alive);
}

// The views hear of a large item's rows a slice at a time (each slice asks
// them to filter and draw its rows again), and the window of a long
// operation under way may paint in between. A tree built anew meanwhile told
// them of everything: the walk over the old one ends.
bool ObserverTreeModel::refreshRows(Node* node, quint64 generation, const QPointer<ObserverTreeModel>& alive)
{
    // Announces the rows of one node in slices, then descends into each child. False means the
    // model or the tree went during a turn, and callers return at once without touching their
    // nodes.
    const qsizetype count = node->children.size();
    if (count == 0)
        return true;
    const QModelIndex parent = indexForNode(node);
    const int last_column = columnCount() - 1;
    const qsizetype slice = 2048;
    for (qsizetype first = 0; first < count; first += slice) {
        // With 5000 children the slices are rows 0 to 2047, 2048 to 4095 and 4096 to 4999.
        const int last = int(qMin(count, first + slice) - 1);
        emit dataChanged(index(int(first), 0, parent), index(last, last_column, parent));
        if (count > slice) {
            Core::LongOperation::keepAlive();
            // alive is tested first because the generation is a member. If either test fails, node
            // may already be deleted.
            if (!alive || m_treeGeneration != generation)
                return false;
        }
    }
    for (qsizetype i = 0; i < node->children.size(); ++i) {
        if (!refreshRows(node->children.at(i), generation, alive))
            return false;
    }
    return true;
}

void ObserverTreeModel::clearTracking()
{
    // Covers the observers alone; connections to subjects are kept across rebuilds and dropped by
    // releaseUntrackedSubjects.
    m_trackedObservers.clear();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

ObserverTreeModel::Node* ObserverTreeModel::nodeFor(const QModelIndex& index) const
{
    // The invalid index stands for the invisible root, so callers that mean a real item have to
    // test isValid themselves.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root;
}

QModelIndex ObserverTreeModel::indexForNode(Node* node, int column) const
{
    // The root has no index of its own, and a null node, as from a search without a match, gives
    // an invalid one too.
    if (!node || node == m_root || !node->parent)
        return QModelIndex();
    // The row is not stored in the node but searched for among its siblings, so the cost grows
    // with their number.
    return createIndex(node->parent->children.indexOf(node), column, node);
}

QModelIndex ObserverTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    Node* node = nodeFor(parent);
    if (row < 0 || row >= node->children.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column, node->children.at(row));
}

QModelIndex ObserverTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    // For a top item the parent is the root, for which indexForNode gives the invalid index that
    // Qt expects.
    return indexForNode(nodeFor(index)->parent);
}

int ObserverTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang below the first column; without this test every column of a
    // row would report them.
    if (parent.column() > 0)
        return 0;
    return nodeFor(parent)->children.size();
}

int ObserverTreeModel::columnCount(const QModelIndex&) const
{
    return columnPosition(ColumnLast);
}

QVariant ObserverTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    Node* node = nodeFor(index);
    const ColumnID column = columnAt(index.column());
    if (node->isCategory) {
        if (column != ColumnName)
            return QVariant();
        // Just the last level is shown, as the levels above are items of their own: "A::B" reads
        // "B".
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return node->category.section(QStringLiteral("::"), -1);
        if (role == Qt::DecorationRole)
            return styleFolderIcon();
        return QVariant();
    }
    if (role == Qt::DecorationRole && column == ColumnName && qobject_cast<Core::Observer*>(node->object))
        return styleFolderIcon();
    return subjectData(node->object, node->parentObserver, column, role);
}

bool ObserverTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = nodeFor(index);
    // Categories and top items have no parent observer through which a value could be set, so they
    // refuse edits.
    if (!index.isValid() || node->isCategory || !node->parentObserver)
        return false;
    if (!setSubjectData(node->object, node->parentObserver, columnAt(index.column()), value, role))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ObserverTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Node* node = nodeFor(index);
    if (node->isCategory)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Top items can be selected but get no editing or dragging flags; once its object has gone, an
    // item is neither enabled nor selectable.
    if (!node->parentObserver)
        return node->object ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    Qt::ItemFlags flags = subjectFlags(node->object, node->parentObserver, columnAt(index.column()));
    // Dragging is granted by the observer that holds the subject, not by the subject itself.
    if (node->parentObserver->displayHints()->dragDropHint() & Core::ObserverHints::AllowDrags)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QVariant ObserverTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return frameworkHeaderData(section, orientation, role);
}

QObject* ObserverTreeModel::objectForIndex(const QModelIndex& index) const
{
    return index.isValid() ? nodeFor(index)->object.data() : nullptr;
}

Core::Observer* ObserverTreeModel::parentObserverForIndex(const QModelIndex& index) const
{
    return index.isValid() ? nodeFor(index)->parentObserver.data() : nullptr;
}

bool ObserverTreeModel::isCategoryIndex(const QModelIndex& index) const
{
    return index.isValid() && nodeFor(index)->isCategory;
}

QString ObserverTreeModel::categoryForIndex(const QModelIndex& index) const
{
    return index.isValid() ? nodeFor(index)->category : QString();
}

QModelIndex ObserverTreeModel::indexForObject(const QObject* obj, const Core::Observer* parent_observer) const
{
    // Category nodes hold a null object, so a search for null would return the first category
    // instead of nothing.
    if (!obj)
        return QModelIndex();
    return indexForNode(findNode(m_root, obj, parent_observer));
}

// Searches depth first and returns the first match. As a subject can stand under several
// observers, giving parent_observer picks the place; null accepts any.
ObserverTreeModel::Node* ObserverTreeModel::findNode(Node* node, const QObject* obj,
                                                     const Core::Observer* parent_observer) const
{
    for (Node* child : std::as_const(node->children)) {
        if (child->object == obj && (!parent_observer || child->parentObserver == parent_observer))
            return child;
        if (Node* found = findNode(child, obj, parent_observer))
            return found;
    }
    return nullptr;
}

void ObserverTreeModel::setExtraRootObservers(const QList<Core::Observer*>& observers)
{
    m_extraRoots.clear();
    for (Core::Observer* observer : observers) {
        // Null entries are dropped here, and the others are held by guarded pointers, so a root
        // that goes later is skipped by rebuildTree and extraRootObservers.
        if (observer)
            m_extraRoots.append(observer);
    }
    rebuildTree();
}

QList<Core::Observer*> ObserverTreeModel::extraRootObservers() const
{
    QList<Core::Observer*> observers;
    for (const QPointer<Core::Observer>& observer : m_extraRoots) {
        if (observer)
            observers.append(observer);
    }
    return observers;
}

QStringList ObserverTreeModel::mimeTypes() const
{
    return {QLatin1String(ObserverMimeData::MimeType)};
}

QMimeData* ObserverTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QObject*> objects;
    for (const QModelIndex& index : indexes)
        objects.append(objectForIndex(index));
    return subjectsMimeData(objects);
}

Qt::DropActions ObserverTreeModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ObserverTreeModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

bool ObserverTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent)
{
    // Returning false tells the view that the model itself took nothing from the drop.
    Q_UNUSED(data)
    Q_UNUSED(action)
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return false;
}

} // namespace CoreGui
