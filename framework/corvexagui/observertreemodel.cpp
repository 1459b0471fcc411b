#include "observertreemodel.h"

#include "abstracttreeitem.h"
#include "clipboardmanager.h"
#include "corvexaapplication.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observer.h>
#include <corvexacore/observerhints.h>

#include <QApplication>
#include <QStyle>

namespace CoreGui {

struct ObserverTreeModel::Node
{
    ~Node() { qDeleteAll(children); }

    QPointer<QObject> object;
    QPointer<Core::Observer> parentObserver;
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

void ObserverTreeModel::rebuildTree()
{
    beginResetModel();
    clearTracking();
    m_trackedNow.clear();
    delete m_root;
    m_root = new Node;
    if (Core::Observer* observer = observerContext()) {
        Node* top = m_root->addChild(observer, nullptr);
        trackObserver(observer);
        QList<Core::Observer*> path{observer};
        buildChildren(top, observer, path);
    }
    for (const QPointer<Core::Observer>& extra : std::as_const(m_extraRoots)) {
        if (!extra || !observerContext())
            continue;
        Node* top = m_root->addChild(extra, nullptr);
        trackObserver(extra);
        QList<Core::Observer*> path{extra};
        buildChildren(top, extra, path);
    }
    releaseUntrackedSubjects();
    endResetModel();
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
    switch (observer->displayHints()->hierarchicalDisplayHint()) {
    case Core::ObserverHints::CategorizedHierarchy:
        return true;
    case Core::ObserverHints::NoHierarchicalDisplayHint:
        return m_categorizedDefault;
    default:
        return false;
    }
}

void ObserverTreeModel::buildChildren(Node* node, Core::Observer* observer, QList<Core::Observer*>& path)
{
    const bool categorized = showsCategories(observer);
    QList<QObject*> uncategorized;
    for (QObject* obj : observer->subjectReferences()) {
        const QString category = categorized ? subjectCategory(obj, observer) : QString();
        if (category.isEmpty()) {
            uncategorized << obj;
            continue;
        }
        Node* child = categoryNode(node, category.split(QStringLiteral("::"), Qt::SkipEmptyParts))
                          ->addChild(obj, observer);
        trackSubject(obj);
        if (auto sub = qobject_cast<Core::Observer*>(obj); sub && !path.contains(sub)) {
            trackObserver(sub);
            path << sub;
            buildChildren(child, sub, path);
            path.removeLast();
        }
    }
    // Subjects without a category follow the category items.
    for (QObject* obj : std::as_const(uncategorized)) {
        Node* child = node->addChild(obj, observer);
        trackSubject(obj);
        // A tree that holds an observer twice on one path would never end.
        if (auto sub = qobject_cast<Core::Observer*>(obj); sub && !path.contains(sub)) {
            trackObserver(sub);
            path << sub;
            buildChildren(child, sub, path);
            path.removeLast();
        }
    }
}

ObserverTreeModel::Node* ObserverTreeModel::categoryNode(Node* node, const QStringList& levels)
{
    Node* current = node;
    QStringList done;
    for (const QString& level : levels) {
        done << level;
        const QString path = done.join(QStringLiteral("::"));
        Node* found = nullptr;
        for (Node* child : std::as_const(current->children)) {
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

void ObserverTreeModel::trackObserver(Core::Observer* observer)
{
    auto rebuild = [this]() { rebuildTree(); };
    auto refresh = [this]() { refreshData(m_root); };
    m_connections << connect(observer, &Core::Observer::numberOfSubjectsChanged, this, rebuild);
    m_connections << connect(observer, &Core::Observer::layoutChanged, this, rebuild);
    m_connections << connect(observer, &Core::Observer::refreshViewsDataRequested, this, refresh);
    // Only a category moves an item in the tree; other properties change
    // what an item shows.
    m_connections << connect(observer, &Core::Observer::subjectPropertyChanged, this,
                             [this](QObject*, const QString& name) {
                                 if (name == QLatin1String(AbstractTreeItem::CategoryMapProperty))
                                     rebuildTree();
                                 else
                                     refreshData(m_root);
                             });
    m_connections << connect(observer, &Core::Observer::modificationStateChanged, this, refresh);
    if (auto filter = observer->subjectFilter<Core::ActivityPolicyFilter>())
        m_connections << connect(filter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this, refresh);
}

void ObserverTreeModel::trackSubject(QObject* obj)
{
    if (m_trackedNow.contains(obj))
        return;
    m_trackedNow.insert(obj);
    SubjectTracking& tracking = m_subjectTracking[obj];
    if (tracking.guard == obj && tracking.connection)
        return;
    disconnect(tracking.connection);
    tracking.guard = obj;
    tracking.connection = connect(obj, &QObject::objectNameChanged, this, [this]() { refreshData(m_root); });
}

void ObserverTreeModel::releaseUntrackedSubjects()
{
    for (auto it = m_subjectTracking.begin(); it != m_subjectTracking.end();) {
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
    if (node->children.isEmpty())
        return;
    const QModelIndex parent = indexForNode(node);
    emit dataChanged(index(0, 0, parent), index(node->children.size() - 1, columnCount() - 1, parent));
    for (Node* child : std::as_const(node->children))
        refreshData(child);
}

void ObserverTreeModel::clearTracking()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

ObserverTreeModel::Node* ObserverTreeModel::nodeFor(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root;
}

QModelIndex ObserverTreeModel::indexForNode(Node* node, int column) const
{
    if (!node || node == m_root || !node->parent)
        return QModelIndex();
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
    return indexForNode(nodeFor(index)->parent);
}

int ObserverTreeModel::rowCount(const QModelIndex& parent) const
{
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
    if (!node->parentObserver)
        return node->object ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    Qt::ItemFlags flags = subjectFlags(node->object, node->parentObserver, columnAt(index.column()));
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
    if (!obj)
        return QModelIndex();
    return indexForNode(findNode(m_root, obj, parent_observer));
}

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
    Q_UNUSED(data)
    Q_UNUSED(action)
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return false;
}

} // namespace CoreGui
