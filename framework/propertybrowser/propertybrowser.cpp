/*
 * Keeps a tree of browser items in step with a graph of properties. Entries never talk to browsers
 * directly: a change to an entry is emitted as a signal of its manager, and each browser following
 * that manager turns it into created, deleted or refreshed items. An entry may sit under several
 * parents and so have several items, which m_items records per entry. Subclasses do the drawing
 * through itemInserted, itemRemoved and itemChanged.
 */
#include "propertybrowser.h"

// ---------------------------------------------------------------- QtProperty

QtProperty::QtProperty(QtAbstractPropertyManager* manager)
    : m_manager(manager)
{
}

QtProperty::~QtProperty()
{
    // Browsers drop their items while the entry is still whole.
    emit m_manager->propertyDestroyed(this);
    // Copied because removeSubProperty takes the parent out of m_parents while the loop runs.
    const QList<QtProperty*> parents = m_parents;
    for (QtProperty* parent : parents)
        parent->removeSubProperty(this);
    // Sub-entries are unlinked, not deleted; they still belong to their managers.
    for (QtProperty* sub : std::as_const(m_subProperties))
        sub->m_parents.removeAll(this);
    // This removal is what lets the loop in the manager's clear() come to an end.
    m_manager->m_properties.removeAll(this);
    // Comes last, so the manager's data for the entry is still there while the signals above are
    // handled.
    m_manager->uninitializeProperty(this);
}

void QtProperty::setPropertyName(const QString& name)
{
    // Setting the same name again emits nothing, so browsers are not refreshed for no reason. The
    // other setters keep the same rule.
    if (m_name == name)
        return;
    m_name = name;
    propertyChanged();
}

void QtProperty::setToolTip(const QString& text)
{
    if (m_toolTip == text)
        return;
    m_toolTip = text;
    propertyChanged();
}

void QtProperty::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    propertyChanged();
}

void QtProperty::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    propertyChanged();
}

QString QtProperty::valueText() const
{
    return m_manager->valueText(this);
}

void QtProperty::addSubProperty(QtProperty* property)
{
    insertSubProperty(property, m_subProperties.isEmpty() ? nullptr : m_subProperties.last());
}

// Places the entry directly behind the given sibling, or first if that is null. Null, itself, an
// entry already present and an unknown sibling are ignored silently.
void QtProperty::insertSubProperty(QtProperty* property, QtProperty* after)
{
    if (!property || property == this || m_subProperties.contains(property))
        return;
    // No cycles: this entry must not be below the one inserted.
    QList<QtProperty*> pending = property->m_subProperties;
    // Walks everything below the new entry. If A already holds B, inserting A into B finds B in
    // the list and stops; otherwise createItem would recurse without end.
    while (!pending.isEmpty()) {
        QtProperty* p = pending.takeFirst();
        if (p == this)
            return;
        pending += p->m_subProperties;
    }
    // A sibling at position 1 gives index 2. One that is not found gives -1 + 1 = 0, which the
    // next check tells apart from a deliberate insertion at the front.
    const int index = after ? int(m_subProperties.indexOf(after)) + 1 : 0;
    if (after && index == 0)
        return;
    m_subProperties.insert(index, property);
    property->m_parents.append(this);
    // Sent after both lists are updated, so receivers see the finished relation. The parent's
    // manager emits it, even if the new entry belongs to another one.
    emit m_manager->propertyInserted(property, this, index > 0 ? m_subProperties.at(index - 1) : nullptr);
}

// Breaks the link without deleting the entry. If it is not a child, no signal is sent.
void QtProperty::removeSubProperty(QtProperty* property)
{
    if (!m_subProperties.removeOne(property))
        return;
    property->m_parents.removeAll(this);
    emit m_manager->propertyRemoved(property, this);
}

void QtProperty::propertyChanged()
{
    emit m_manager->propertyChanged(this);
}

// ------------------------------------------------- QtAbstractPropertyManager

QtAbstractPropertyManager::QtAbstractPropertyManager(QObject* parent)
    : QObject(parent)
{
}

QtAbstractPropertyManager::~QtAbstractPropertyManager()
{
    // Subclasses clear in their own destructors, while their data is whole;
    // what is left goes here.
    clear();
}

QSet<QtProperty*> QtAbstractPropertyManager::properties() const
{
    return QSet<QtProperty*>(m_properties.cbegin(), m_properties.cend());
}

// Each entry takes itself out of m_properties in its destructor, so last() is a new one every
// round. Deleting without that removal would loop on a dead pointer.
void QtAbstractPropertyManager::clear() const
{
    while (!m_properties.isEmpty())
        delete m_properties.last();
}

QtProperty* QtAbstractPropertyManager::addProperty(const QString& name)
{
    QtProperty* property = createProperty();
    if (!property)
        return nullptr;
    // The name is set directly instead of through setPropertyName, so no change is announced for
    // an entry that is not yet initialized.
    property->m_name = name;
    m_properties.append(property);
    initializeProperty(property);
    return property;
}

QString QtAbstractPropertyManager::valueText(const QtProperty*) const
{
    return QString();
}

// Does nothing by default. It is also the version reached when the base destructor clears, because
// subclass overrides are no longer callable by then.
void QtAbstractPropertyManager::uninitializeProperty(QtProperty*) {}

QtProperty* QtAbstractPropertyManager::createProperty()
{
    return new QtProperty(this);
}

// ------------------------------------------------- QtAbstractPropertyBrowser

QtAbstractPropertyBrowser::QtAbstractPropertyBrowser(QWidget* parent)
    : QWidget(parent)
{
}

QtAbstractPropertyBrowser::~QtAbstractPropertyBrowser()
{
    // Signals are cut first, so no handler can run on a browser that is half destroyed.
    for (QtAbstractPropertyManager* manager : std::as_const(m_followed))
        disconnect(manager, nullptr, this, nullptr);
    const QList<QtBrowserItem*> top = m_topLevelItems;
    m_topLevelItems.clear();
    QList<QtBrowserItem*> pending = top;
    while (!pending.isEmpty()) {
        QtBrowserItem* item = pending.takeFirst();
        // The children are queued before their parent is deleted, as its list is gone afterwards.
        // itemRemoved is not called here, since the subclass part that would handle it no longer
        // exists.
        pending += item->m_children;
        delete item;
    }
}

QList<QtProperty*> QtAbstractPropertyBrowser::properties() const
{
    QList<QtProperty*> result;
    for (QtBrowserItem* item : m_topLevelItems)
        result.append(item->property());
    return result;
}

QtBrowserItem* QtAbstractPropertyBrowser::topLevelItem(QtProperty* property) const
{
    for (QtBrowserItem* item : m_topLevelItems) {
        if (item->property() == property)
            return item;
    }
    return nullptr;
}

void QtAbstractPropertyBrowser::clear()
{
    // Removes items, not entries. An entry has at most one top-level item, so each round removes
    // exactly the last one.
    while (!m_topLevelItems.isEmpty())
        removeProperty(m_topLevelItems.last()->property());
}

void QtAbstractPropertyBrowser::unsetFactoryForManager(QtAbstractPropertyManager* manager)
{
    // Editors already open stay as they are; later createEditor calls for this manager return
    // null.
    m_factories.remove(manager);
}

void QtAbstractPropertyBrowser::registerFactory(QtAbstractPropertyManager* manager,
                                                QtAbstractEditorFactoryBase* factory)
{
    m_factories.insert(manager, factory);
    connect(factory, &QObject::destroyed, this, [this, factory]() {
        // One factory may serve several managers, so the whole map is searched. erase() returns
        // the next position, which keeps the loop valid.
        for (auto it = m_factories.begin(); it != m_factories.end();) {
            if (it.value() == factory)
                it = m_factories.erase(it);
            else
                ++it;
        }
    });
    // The captured pointer serves purely as a key here and is not dereferenced, because the
    // manager is already being destroyed.
    connect(manager, &QObject::destroyed, this, [this, manager]() {
        m_factories.remove(manager);
        m_followed.remove(manager);
    });
}

QWidget* QtAbstractPropertyBrowser::createEditor(QtProperty* property, QWidget* parent)
{
    QtAbstractEditorFactoryBase* factory = m_factories.value(property->propertyManager());
    return factory ? factory->createEditor(property, parent) : nullptr;
}

QtBrowserItem* QtAbstractPropertyBrowser::addProperty(QtProperty* property)
{
    return insertProperty(property, m_topLevelItems.isEmpty() ? nullptr : m_topLevelItems.last()->property());
}

QtBrowserItem* QtAbstractPropertyBrowser::insertProperty(QtProperty* property, QtProperty* after)
{
    if (!property || topLevelItem(property))
        return nullptr;
    // A sibling without a top-level item counts as null, so the new entry is placed first.
    QtBrowserItem* after_item = after ? topLevelItem(after) : nullptr;
    QtBrowserItem* item = createItem(property, nullptr, after_item);
    return item;
}

void QtAbstractPropertyBrowser::removeProperty(QtProperty* property)
{
    for (QtBrowserItem* item : std::as_const(m_topLevelItems)) {
        if (item->m_property == property) {
            deleteItem(item);
            // Must leave at once: deleteItem has changed the list being looped over.
            return;
        }
    }
}

void QtAbstractPropertyBrowser::follow(QtAbstractPropertyManager* manager)
{
    // A second set of connections would deliver each signal twice and so create every inserted
    // item twice.
    if (m_followed.contains(manager))
        return;
    m_followed.insert(manager);
    connect(manager, &QtAbstractPropertyManager::propertyInserted, this,
            &QtAbstractPropertyBrowser::handlePropertyInserted);
    connect(manager, &QtAbstractPropertyManager::propertyRemoved, this,
            &QtAbstractPropertyBrowser::handlePropertyRemoved);
    connect(manager, &QtAbstractPropertyManager::propertyChanged, this,
            &QtAbstractPropertyBrowser::handlePropertyChanged);
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            &QtAbstractPropertyBrowser::handlePropertyDestroyed);
    connect(manager, &QObject::destroyed, this, [this, manager]() { m_followed.remove(manager); });
}

QtBrowserItem* QtAbstractPropertyBrowser::createItem(QtProperty* property, QtBrowserItem* parent,
                                                     QtBrowserItem* after)
{
    // Following starts before the sub-entries are visited, and each of them passes through here as
    // well, so managers of nested entries are covered too.
    follow(property->propertyManager());
    auto* item = new QtBrowserItem(this, property, parent);
    QList<QtBrowserItem*>& siblings = parent ? parent->m_children : m_topLevelItems;
    const int index = after ? int(siblings.indexOf(after)) + 1 : 0;
    siblings.insert(index, item);
    m_items[property].append(item);
    // The view hears of an item before its children, so a parent is known by the time a child is
    // inserted under it.
    itemInserted(item, after);
    QtBrowserItem* previous = nullptr;
    for (QtProperty* sub : property->subProperties())
        previous = createItem(sub, item, previous);
    return item;
}

// Works from the leaves upward, so itemRemoved never sees an item that still has children. The
// item itself is still linked to its parent during that call.
void QtAbstractPropertyBrowser::deleteItem(QtBrowserItem* item)
{
    while (!item->m_children.isEmpty())
        deleteItem(item->m_children.last());
    itemRemoved(item);
    QList<QtBrowserItem*>& siblings = item->m_parent ? item->m_parent->m_children : m_topLevelItems;
    siblings.removeOne(item);
    auto it = m_items.find(item->m_property);
    if (it != m_items.end()) {
        it->removeOne(item);
        // Dropping the empty list matters: handlePropertyDestroyed loops until the key is gone.
        if (it->isEmpty())
            m_items.erase(it);
    }
    delete item;
}

void QtAbstractPropertyBrowser::handlePropertyInserted(QtProperty* property, QtProperty* parent,
                                                       QtProperty* after)
{
    // If the parent is shown in three places, it has three items and each gets its own new child.
    // The copy guards against createItem changing m_items.
    const QList<QtBrowserItem*> parents = m_items.value(parent);
    for (QtBrowserItem* parent_item : parents) {
        QtBrowserItem* after_item = nullptr;
        for (QtBrowserItem* child : std::as_const(parent_item->m_children)) {
            if (child->m_property == after)
                after_item = child;
        }
        createItem(property, parent_item, after_item);
    }
}

void QtAbstractPropertyBrowser::handlePropertyRemoved(QtProperty* property, QtProperty* parent)
{
    const QList<QtBrowserItem*> parents = m_items.value(parent);
    for (QtBrowserItem* parent_item : parents) {
        // Copied because deleteItem shortens the parent's own list.
        const QList<QtBrowserItem*> children = parent_item->m_children;
        for (QtBrowserItem* child : children) {
            if (child->m_property == property)
                deleteItem(child);
        }
    }
}

void QtAbstractPropertyBrowser::handlePropertyChanged(QtProperty* property)
{
    const QList<QtBrowserItem*> items = m_items.value(property);
    for (QtBrowserItem* item : items)
        itemChanged(item);
}

void QtAbstractPropertyBrowser::handlePropertyDestroyed(QtProperty* property)
{
    // Looks the list up afresh each round, since deleteItem shortens it and finally erases the
    // key. Runs while the entry is still whole, before it leaves its parents.
    while (m_items.contains(property))
        deleteItem(m_items.value(property).constLast());
}
