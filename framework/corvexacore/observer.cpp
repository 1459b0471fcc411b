/*
 * Holds an ordered list of subjects, lets installed filters refuse their attachment, detachment
 * and property changes, and signals count, layout and modification changes. A process-wide
 * registry maps each object to the observers holding it; through it ObjectManager's property
 * setters reach the filters. Attaching and removing update the list, the set, the registry and the
 * generation counters together. Between startProcessingCycle() and endProcessingCycle() count
 * changes are just flagged and list removals deferred, so the list must be read through
 * subjectList(). A listener may delete the observer during an announcement, so a QPointer is
 * checked before members are touched again.
 */
#include "observer.h"

#include "abstractsubjectfilter.h"
#include "cachekeys.h"
#include "corvexacoreapplication.h"
#include "corvexapropertychangeevent.h"
#include "objectmanager.h"
#include "observerhints.h"
#include "removalcycle.h"
#include "subjecttypefilter.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <typeinfo>
#include <corvexacore/errormessage.h>

namespace Core {

namespace {

// Raised whenever any observer gains or loses a subject, so a cache that depends on several
// observers can compare one number.
std::atomic<quint64> g_subjectsGeneration{0};

const char kExportableId[] = "com.Corvexa.Core.IExportable/1.0";
// A shared property under this name on a subject caps how many observers may hold it;
// attachSubject() reads it.
const char kObserverLimitProperty[] = "cvx.core.ObserverLimit";

// Which observers hold an object; kept here so that an object need not know.
struct ParentRegistry
{
    // Guards parents. Take it for the map access alone and call no filter or listener while
    // holding it: they may attach or detach, which takes it again.
    QMutex mutex;
    QHash<const QObject*, QList<Observer*>> parents;
};

// Never destroyed: at the program's end it may still hold the objects of a
// design left to the ending program, a million entries, which the system
// takes back at once where destroying it would free them one by one.
ParentRegistry& registry()
{
    static auto* instance = new ParentRegistry;
    return *instance;
}

int nextObserverId()
{
    // Ids start at 1 and are not handed out twice while the program runs, short of the counter
    // overflowing. They are the context ids of multi-context properties, so a reused id would pick
    // up another observer's values.
    static std::atomic<int> counter { 0 };
    return ++counter;
}

using Core::setError;

// The generation of each observer's tree, kept aside from the observers so
// that caches of one tree can be keyed on it; an observer without an entry
// is at generation 0.
struct TreeGenerations
{
    QMutex mutex;
    QHash<const QObject*, quint64> counts;
};

TreeGenerations& treeGenerations()
{
    static TreeGenerations generations;
    return generations;
}

// A subject's modification interface, looked up once for each class: the
// large observers (a design's tens of thousands of files) are asked for it
// whenever their state is read. The class is the one the object is now (its
// dynamic type), so an object being destroyed is answered as its remaining
// base would answer.
Interfaces::IModificationNotifier* modificationNotifierOf(QObject* obj)
{
    static const char id[] = "com.Corvexa.Core.IModificationNotifier/1.0";
    // One map per thread, so that no lock is needed. Objects of one dynamic type have the
    // interface at the same distance from their QObject part, so one qt_metacast serves them all.
    thread_local QHash<const std::type_info*, qptrdiff> offsets;
    const std::type_info* type = &typeid(*obj);
    auto it = offsets.constFind(type);
    if (it == offsets.constEnd()) {
        void* found = obj->qt_metacast(id);
        // -1 marks a class without the interface, as 0 could be a real offset. A distance of 16,
        // for example, is later added to the address of any object of that type.
        it = offsets.insert(type, found ? static_cast<char*>(found) - reinterpret_cast<char*>(obj) : -1);
    }
    if (it.value() < 0)
        return nullptr;
    return reinterpret_cast<Interfaces::IModificationNotifier*>(reinterpret_cast<char*>(obj) + it.value());
}

} // namespace

Observer::Observer(const QString& name, QObject* parent)
    : QObject(parent)
    , m_id(nextObserverId())
{
    setObjectName(name);
}

Observer::~Observer()
{
    // Set first, so that a subject destroyed from here on does not run the normal removal on a
    // half-destroyed observer.
    m_destroying = true;
    {
        TreeGenerations& generations = treeGenerations();
        QMutexLocker locker(&generations.mutex);
        generations.counts.remove(this);
    }
    // Read through subjectList(), which drops subjects that left during a cycle: those may be
    // deleted already, and the loops below use each pointer. A copy is taken because the members
    // are cleared next.
    const QList<QObject*> subjects = subjectList();
    m_subjects.clear();
    m_subjectSet.clear();
    ++g_subjectsGeneration;
    // The trees above lose what this one held; its own count goes with it.
    noteObserverTreeChange(parent());
    {
        QMutexLocker locker(&registry().mutex);
        for (QObject* obj : subjects) {
            auto it = registry().parents.find(obj);
            if (it == registry().parents.end())
                continue;
            // An entry is erased with its last observer, so the registry holds no keys for objects
            // that nobody observes.
            it->removeAll(this);
            if (it->isEmpty())
                registry().parents.erase(it);
        }
    }
    for (QObject* obj : subjects) {
        disconnect(obj, nullptr, this, nullptr);
        // Subjects owned by this observer are about to be deleted, so clearing their values would
        // be wasted work; the others live on and must not keep values under this id.
        if (obj->parent() != this)
            clearContextValues(obj);
    }
    // The subjects it owns are its children, which QObject deletes next, each
    // at once: deleted here one by one, each would first be looked for among
    // the children and the rest moved up, which for a design of a million
    // files takes minutes.
}

bool Observer::objectMatches(const QObject* obj, const QString& class_name)
{
    if (!obj)
        return false;
    // Must stay in step with ClassMatcher's m_all, which takes the same shortcut.
    if (class_name.isEmpty() || class_name == QLatin1String("QObject"))
        return true;
    // The name may be the class itself, a base class or an interface id, since qt_metacast answers
    // for all of them.
    if (const_cast<QObject*>(obj)->qt_metacast(class_name.toLatin1().constData()))
        return true;
    static const QString prefix = QStringLiteral("Corvexa::");
    // A name with the prefix is tried again without it: "Corvexa::Core::Observer" is looked up as
    // "Core::Observer".
    if (class_name.startsWith(prefix))
        return objectMatches(obj, class_name.mid(prefix.size()));
    return false;
}

// Whether objects are of a named class, worked out once for each class met:
// a walk over tens of thousands of subjects meets a handful of classes, and
// what a class's objects match is the same for each of them.
class Observer::ClassMatcher
{
public:
    explicit ClassMatcher(const QString& class_name)
        : m_name(class_name)
        , m_all(class_name.isEmpty() || class_name == QLatin1String("QObject"))
    {
    }

    bool matches(const QObject* obj)
    {
        if (!obj)
            return false;
        if (m_all)
            return true;
        const QMetaObject* meta = obj->metaObject();
        // Neighbouring subjects are often of one class, so the last answer is kept to spare even
        // the hash lookup.
        if (meta != m_lastClass) {
            auto known = m_known.constFind(meta);
            if (known == m_known.cend())
                known = m_known.insert(meta, Observer::objectMatches(obj, m_name));
            m_lastClass = meta;
            m_lastAnswer = known.value();
        }
        return m_lastAnswer;
    }

private:
    const QString m_name;
    const bool m_all;
    QHash<const QMetaObject*, bool> m_known;
    const QMetaObject* m_lastClass = nullptr;
    bool m_lastAnswer = false;
};

// Runs in three stages: checks that change nothing, the filters' consent, then the records and
// signals. After the consent nothing refuses any more, so each filter that agreed gets exactly one
// finalizeAttachment.
bool Observer::attachSubject(QObject* obj, ObjectOwnership ownership, QString* error, bool import_cycle)
{
    if (!obj) {
        setError(error, tr("Cannot attach a null object to observer \"%1\".").arg(objectName()));
        return false;
    }
    if (m_subjectSet.contains(obj)) {
        setError(error, tr("\"%1\" is already attached to observer \"%2\".").arg(obj->objectName(), objectName()));
        return false;
    }
    const SharedProperty limit = ObjectManager::getSharedProperty(obj, QLatin1String(kObserverLimitProperty));
    // With a limit of 2, an object that two observers hold already is refused here.
    if (limit.isValid() && parentCount(obj) >= limit.value().toInt()) {
        setError(error, tr("\"%1\" cannot be attached to observer \"%2\": it is already attached to the "
                           "maximum number of observers (%3).")
                            .arg(obj->objectName(), objectName())
                            .arg(limit.value().toInt()));
        return false;
    }
    const QList<AbstractSubjectFilter*> filters = subjectFilters();
    for (int i = 0; i < filters.count(); ++i) {
        if (!filters.at(i)->initializeAttachment(obj, error, import_cycle)) {
            // Tells the filters that had agreed that the attachment is off. If the third refuses,
            // the first two are told; the refusing one is not.
            for (int j = 0; j < i; ++j)
                filters.at(j)->finalizeAttachment(obj, false, import_cycle);
            return false;
        }
    }

    // Asked before the subject joins: a subject that comes modified (a
    // configuration made from a template) would otherwise count as the
    // observer's earlier state, and its listeners would never hear of it.
    const bool was_modified = !import_cycle && isModified();
    // An object made where a removed one was may come back before the list
    // has let go of the removed one.
    if (m_leftSubjects.contains(obj))
        subjectList();
    m_subjects.append(obj);
    m_subjectSet.insert(obj);
    // Raised after the list and the set have changed, so a cache that sees the new number finds
    // the new subjects.
    ++g_subjectsGeneration;
    noteObserverTreeChange(this);
    {
        QMutexLocker locker(&registry().mutex);
        registry().parents[obj].append(this);
    }
    connect(obj, &QObject::destroyed, this, &Observer::handleSubjectDestroyed);
    // With AutoOwnership an object that has a parent keeps it and one without becomes this
    // observer's child. SpecificObserverOwnership takes it from any parent.
    const bool take_ownership = ownership == SpecificObserverOwnership
        || (ownership == AutoOwnership && !obj->parent());
    if (take_ownership && obj->parent() != this)
        obj->setParent(this);
    connectModificationSignal(obj, true);
    if (m_subjectEventFiltering)
        obj->installEventFilter(this);

    // The filters hear of success once the subject is fully recorded, and before the listeners do.
    for (AbstractSubjectFilter* filter : filters)
        filter->finalizeAttachment(obj, true, import_cycle);
    // An import does not mark the observer modified. Otherwise the third argument forces the
    // signal if the observer was unmodified before: the subject now counts too, and one that came
    // modified would hide the change.
    if (!import_cycle)
        setModificationState(true, NotifyListeners, !was_modified);
    announceCountChange(SubjectAdded, obj);
    return true;
}

bool Observer::detachSubject(QObject* obj, QString* error)
{
    // obj is checked against the set before it is used, so a pointer that is not a subject is
    // never handed to a filter.
    if (!obj || !m_subjectSet.contains(obj)) {
        setError(error, tr("\"%1\" is not attached to observer \"%2\".")
                            .arg(obj ? obj->objectName() : QString(), objectName()));
        return false;
    }
    const QList<AbstractSubjectFilter*> filters = subjectFilters();
    for (AbstractSubjectFilter* filter : filters) {
        if (!filter->initializeDetachment(obj, error))
            return false;
    }
    // Cuts every connection from the subject to this observer, destroyed and the modification
    // signal included. Its later deletion then no longer reaches handleSubjectDestroyed().
    disconnect(obj, nullptr, this, nullptr);
    obj->removeEventFilter(this);
    removeSubjectRecord(obj);
    clearContextValues(obj);
    // A subject this observer owned is left without a parent, so from here on the caller has to
    // see to its deletion.
    if (obj->parent() == this)
        obj->setParent(nullptr);
    for (AbstractSubjectFilter* filter : filters)
        filter->finalizeDetachment(obj, true);
    setModificationState(true);
    announceCountChange(SubjectRemoved, obj);
    return true;
}

void Observer::detachAll()
{
    startProcessingCycle();
    // A copy, since detaching changes the list. A subject whose detachment a filter refuses stays
    // attached and the loop goes on.
    const QList<QObject*> subjects = subjectList();
    for (QObject* obj : subjects)
        detachSubject(obj);
    endProcessingCycle(true);
}

void noteObserverTreeChange(QObject* obj)
{
    TreeGenerations& generations = treeGenerations();
    QMutexLocker locker(&generations.mutex);
    // Follows QObject parents and not the registry: an observer that holds a subject without
    // owning it is not counted up for changes deeper inside that subject.
    for (QObject* at = obj; at; at = at->parent()) {
        if (qobject_cast<Observer*>(at))
            ++generations.counts[at];
    }
}

quint64 observerTreeGeneration(const QObject* observer)
{
    TreeGenerations& generations = treeGenerations();
    QMutexLocker locker(&generations.mutex);
    // value() does not add an entry, so asking about an observer leaves the map as it was.
    return generations.counts.value(observer, 0);
}

quint64 observerSubjectsGeneration()
{
    return g_subjectsGeneration.load();
}

// Brings the list up to date before handing it out: of subjects A, B, C and D, with B and D gone
// in a cycle, the next read leaves A and C in their old order. It returns the member itself, so
// take a copy before a loop that attaches or detaches.
const QList<QObject*>& Observer::subjectList() const
{
    if (!m_leftSubjects.isEmpty()) {
        m_subjects.removeIf([this](QObject* obj) { return m_leftSubjects.contains(obj); });
        m_leftSubjects.clear();
    }
    return m_subjects;
}

// Forgets obj: its place in the list and its registry entry.
void Observer::removeSubjectRecord(QObject* obj)
{
    // In a cycle the list lets go of what left all at once, when it is next
    // read: one subject taken out of the middle of tens of thousands moves
    // all that follow it.
    if (isProcessingCycleActive())
        m_leftSubjects.insert(obj);
    else
        m_subjects.removeOne(obj);
    // The set is current at once even in a cycle, so contains() is right while the list still has
    // the old pointer. That pointer may dangle, and is compared but not used until subjectList()
    // drops it.
    m_subjectSet.remove(obj);
    ++g_subjectsGeneration;
    noteObserverTreeChange(this);
    {
        QMutexLocker locker(&registry().mutex);
        auto it = registry().parents.find(obj);
        if (it != registry().parents.end()) {
            it->removeAll(this);
            if (it->isEmpty())
                registry().parents.erase(it);
        }
    }
}

// A subject that leaves keeps no per-context values for this observer.
void Observer::clearContextValues(QObject* obj) const
{
    for (const QString& name : ObjectManager::dynamicPropertyNames(obj, ObjectManager::MultiContextProperties)) {
        MultiContextProperty property = ObjectManager::getMultiContextProperty(obj, name);
        if (!property.hasContext(m_id))
            continue;
        property.removeContext(m_id);
        // Written to the object directly, so no filter can refuse it and no change is announced.
        // The property stays even when this was its last context.
        obj->setProperty(name.toUtf8().constData(), QVariant::fromValue(property));
    }
}

// Runs from ~QObject, when the subject's own class is already gone, so obj serves here as an
// address. The filters get a call of their own, as there is nothing left to refuse.
void Observer::handleSubjectDestroyed(QObject* obj)
{
    if (m_destroying || !m_subjectSet.contains(obj))
        return;
    removeSubjectRecord(obj);
    for (AbstractSubjectFilter* filter : subjectFilters())
        filter->handleSubjectDestroyed(obj);
    setModificationState(true);
    // No guarded pointer may be made to an object that is being destroyed:
    // it would outlive the object without ever turning null.
    announceCountChange(SubjectRemoved, nullptr);
}

void Observer::deleteAll(const QString& base_class_name, bool recursive)
{
    // Collected before anything is deleted, because each deletion changes the lists this walks.
    const QList<QObject*> doomed = recursive ? treeChildren(base_class_name)
                                             : subjectReferences(base_class_name);
    // Deleting one object may delete others in the list that it owns. Their guarded pointers turn
    // null, and deleting null does nothing.
    QList<QPointer<QObject>> guarded;
    for (QObject* obj : doomed)
        guarded.append(obj);
    // Below this one, the observers that hold them announce once too.
    startProcessingCycle();
    {
        RemovalCycle cycle(guarded);
        for (const QPointer<QObject>& obj : guarded)
            delete obj.data();
    }
    endProcessingCycle(true);
}

int Observer::subjectCount(const QString& base_class_name) const
{
    return base_class_name.isEmpty() ? subjectList().count() : subjectReferences(base_class_name).count();
}

QObject* Observer::subjectAt(int index) const
{
    // value() gives null for an index out of range.
    return subjectList().value(index);
}

bool Observer::contains(const QObject* obj) const
{
    // Looks in the hash set, so the cost does not grow with the number of subjects; the cast just
    // fits the key's type.
    return obj && m_subjectSet.contains(const_cast<QObject*>(obj));
}

QObject* Observer::subjectReference(const QString& name, Qt::CaseSensitivity cs) const
{
    // Names need not be unique: the subject attached first wins.
    for (QObject* obj : subjectList()) {
        if (obj->objectName().compare(name, cs) == 0)
            return obj;
    }
    return nullptr;
}

QList<QObject*> Observer::subjectReferences(const QString& base_class_name) const
{
    // Without a class name the shared list is returned as it is, with no walk over the subjects.
    if (base_class_name.isEmpty())
        return subjectList();
    QList<QObject*> result;
    ClassMatcher matcher(base_class_name);
    for (QObject* obj : subjectList()) {
        if (matcher.matches(obj))
            result.append(obj);
    }
    return result;
}

QStringList Observer::subjectNames(const QString& base_class_name) const
{
    QStringList names;
    for (QObject* obj : subjectReferences(base_class_name))
        names.append(obj->objectName());
    return names;
}

void Observer::collectTree(const Observer* node, ClassMatcher* matcher, int limit, int depth,
                           QList<QObject*>* result) const
{
    // A depth of 1 takes the direct subjects, 2 also those of the observers among them. A negative
    // depth is passed on unchanged, so it never reaches 0 and the walk is unlimited.
    if (depth == 0)
        return;
    for (QObject* obj : node->subjectList()) {
        // result is shared by the whole recursion, so the limit counts the tree and not one level;
        // 0 gives an empty list and a negative limit means none.
        if (limit >= 0 && result->count() >= limit)
            return;
        if (matcher->matches(obj))
            result->append(obj);
        // Goes into observers that do not match themselves, so matches below them are found. An
        // object held by two observers of the tree appears twice.
        if (const auto* child = qobject_cast<const Observer*>(obj))
            collectTree(child, matcher, limit, depth < 0 ? depth : depth - 1, result);
    }
}

QList<QObject*> Observer::treeChildren(const QString& base_class_name, int limit, int depth) const
{
    QList<QObject*> result;
    ClassMatcher matcher(base_class_name);
    collectTree(this, &matcher, limit, depth, &result);
    return result;
}

QList<Observer*> Observer::parentReferences(const QObject* obj)
{
    // Returns a copy made under the lock, so callers can run filters over it while the registry
    // changes.
    QMutexLocker locker(&registry().mutex);
    return registry().parents.value(obj);
}

bool Observer::installSubjectFilter(AbstractSubjectFilter* filter)
{
    // The filter itself may refuse this observer, so it is asked last, once the cheap reasons are
    // ruled out.
    if (!filter || subjectFilters().contains(filter) || !filter->setObserverContext(this))
        return false;
    m_filters.append(filter);
    if (!filter->parent())
        filter->setParent(this);
    return true;
}

bool Observer::uninstallSubjectFilter(AbstractSubjectFilter* filter)
{
    if (!filter || !m_filters.removeOne(filter))
        return false;
    // The filter is not deleted and keeps its parent; what happens to it is up to the caller.
    filter->setObserverContext(nullptr);
    // Otherwise childType() would go on answering from a filter that no longer applies.
    if (filter == m_typeFilter)
        m_typeFilter = nullptr;
    return true;
}

QList<AbstractSubjectFilter*> Observer::subjectFilters() const
{
    QList<AbstractSubjectFilter*> filters;
    // A filter deleted elsewhere leaves a null pointer in m_filters, which is skipped. The result
    // is a copy, so installing or removing a filter during a loop over it does not disturb the
    // loop.
    for (const QPointer<AbstractSubjectFilter>& filter : m_filters) {
        if (filter)
            filters.append(filter.data());
    }
    return filters;
}

SubjectTypeFilter* Observer::setChildType(const QString& group_name)
{
    // An empty name lifts the restriction. The pointer is copied first because
    // uninstallSubjectFilter() sets m_typeFilter to null.
    if (group_name.isEmpty()) {
        if (m_typeFilter) {
            SubjectTypeFilter* filter = m_typeFilter;
            uninstallSubjectFilter(filter);
            delete filter;
        }
        return nullptr;
    }
    if (!m_typeFilter) {
        auto* filter = new SubjectTypeFilter(group_name, this);
        installSubjectFilter(filter);
        m_typeFilter = filter;
    }
    m_typeFilter->setGroupName(group_name);
    return m_typeFilter;
}

QString Observer::childType() const
{
    return m_typeFilter ? m_typeFilter->groupName() : QString();
}

ObserverHints* Observer::displayHints() const
{
    // Made when first asked for. exportXmlExt() looks at m_hints directly, so exporting an
    // observer whose hints nobody used does not create them.
    if (!m_hints)
        m_hints = new ObserverHints(const_cast<Observer*>(this));
    return m_hints;
}

void Observer::copyHints(const ObserverHints* hints)
{
    // Copies the contents into this observer's own hints object, so pointers handed out by
    // displayHints() stay valid.
    if (hints)
        *displayHints() = *hints;
}

void Observer::startProcessingCycle()
{
    // Cycles nest and the outermost one signals: after three starts, the first two ends just lower
    // the count.
    if (++m_cycleDepth == 1)
        emit processingCycleStarted();
}

void Observer::endProcessingCycle(bool broadcast)
{
    // An end without a start is ignored, so the depth cannot go below zero. It is 0 before the
    // signals go out, so a change a listener makes during them is announced at once.
    if (m_cycleDepth == 0 || --m_cycleDepth > 0)
        return;
    const bool count_changed = m_pendingCountChange;
    // Cleared whether or not broadcast is set: with broadcast off the count change is dropped, not
    // kept for the next cycle.
    m_pendingCountChange = false;
    const QPointer<Observer> alive(this);
    ++m_announcing;
    emit processingCycleEnded();
    if (broadcast && alive) {
        // Several changes may lie behind this one signal, so it names no subject; listeners have
        // to read the list again.
        if (count_changed)
            emit numberOfSubjectsChanged(SubjectChangeUndefined, QList<QPointer<QObject>>());
        if (alive)
            emit layoutChanged();
    }
    // A listener deleted this observer, so its members must not be touched.
    if (!alive)
        return;
    --m_announcing;
    emit changesAnnounced();
}

void Observer::refreshViewsLayout()
{
    // Nothing needs remembering in a cycle, since a broadcasting end emits layoutChanged anyway.
    if (!isProcessingCycleActive())
        emit layoutChanged();
}

void Observer::startTreeProcessingCycle()
{
    QList<QPointer<Observer>> started { this };
    for (QObject* obj : treeChildren(QStringLiteral("Core::Observer")))
        started.append(qobject_cast<Observer*>(obj));
    for (const QPointer<Observer>& observer : started)
        observer->startProcessingCycle();
    // The observers started are kept, as a stack for nested calls, so that the end matches them
    // even if the tree has changed meanwhile.
    m_treeCycles.append(started);
}

void Observer::endTreeProcessingCycle(bool broadcast)
{
    if (m_treeCycles.isEmpty())
        return;
    const QList<QPointer<Observer>> started = m_treeCycles.takeLast();
    // Backwards, so the observers below finish first and this one last. Observers deleted since
    // the start are null and skipped.
    for (auto it = started.crbegin(); it != started.crend(); ++it) {
        if (*it)
            (*it)->endProcessingCycle(broadcast);
    }
}

void Observer::announceCountChange(SubjectChangeIndication indication, QObject* obj)
{
    // The subject is not kept, just that something changed; endProcessingCycle() announces it once
    // for all.
    if (isProcessingCycleActive()) {
        m_pendingCountChange = true;
        return;
    }
    const QPointer<Observer> alive(this);
    // m_announcing is above zero while listeners run and is lowered before changesAnnounced, so
    // whoever handles that signal finds this announcement finished.
    ++m_announcing;
    emit numberOfSubjectsChanged(indication, { QPointer<QObject>(obj) });
    if (alive)
        emit layoutChanged();
    if (!alive)
        return;
    --m_announcing;
    emit changesAnnounced();
}

void Observer::toggleSubjectEventFiltering(bool enabled)
{
    // Without this, switching on twice would walk all subjects for nothing. Subjects that come
    // later are covered by attachSubject().
    if (m_subjectEventFiltering == enabled)
        return;
    m_subjectEventFiltering = enabled;
    for (QObject* obj : subjectList()) {
        if (enabled)
            obj->installEventFilter(this);
        else
            obj->removeEventFilter(this);
    }
}

bool Observer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_subjectEventFiltering && event->type() == QEvent::User && m_subjectSet.contains(watched)) {
        const auto* change = static_cast<QDynamicPropertyChangeEvent*>(event);
        emit subjectPropertyChanged(watched, QString::fromUtf8(change->propertyName()));
    }
    // The event is watched and not consumed, so the subject still receives it.
    return QObject::eventFilter(watched, event);
}

QVariant Observer::getMultiContextPropertyValue(const QObject* obj, const QString& name) const
{
    return ObjectManager::getMultiContextPropertyValue(obj, name, m_id);
}

bool Observer::setMultiContextPropertyValue(QObject* obj, const QString& name, const QVariant& value) const
{
    // Goes through ObjectManager, so the filters of every observer holding the object may refuse,
    // not just this one's.
    return ObjectManager::setMultiContextPropertyValue(obj, name, value, m_id);
}

void Observer::connectModificationSignal(QObject* obj, bool connect_it)
{
    // Every subject attached or detached comes here: the connection is made
    // by index, which spares the signature texts that a connection by
    // QMetaMethod builds to compare the arguments (known to match).
    static const QByteArray signature = QMetaObject::normalizedSignature("modificationStateChanged(bool)");
    static const int slot_index = staticMetaObject.indexOfMethod("handleSubjectModified(bool)");
    // Subjects without the signal or the interface are left out quietly: they can be attached but
    // do not report modifications.
    const int signal_index = obj->metaObject()->indexOfSignal(signature.constData());
    if (signal_index < 0 || slot_index < 0 || !obj->qt_metacast("com.Corvexa.Core.IModificationNotifier/1.0"))
        return;
    if (connect_it)
        QMetaObject::connect(obj, signal_index, this, slot_index);
    else
        QMetaObject::disconnect(obj, signal_index, this, slot_index);
}

void Observer::handleSubjectModified(bool modified)
{
    // The subject already counts as modified when its signal arrives, so the state before and
    // after looks the same and the signal has to be forced. A subject turning unmodified does not
    // clear the observer's own mark.
    if (modified)
        setModificationState(true, NotifyListeners, true);
}

bool Observer::subjectsModified() const
{
    for (QObject* obj : subjectList()) {
        Interfaces::IModificationNotifier* notifier = modificationNotifierOf(obj);
        if (notifier && notifier->isModified())
            return true;
    }
    return false;
}

bool Observer::isModified() const
{
    return m_modified || subjectsModified();
}

void Observer::setModificationState(bool new_state, NotificationTargets notification_targets,
                                    bool force_notifications)
{
    // Listeners hear of the state they can see, which includes the subjects'.
    // The subjects are only asked when the observer's own mark does not
    // decide, so that marking a large observer again and again stays cheap.
    const bool was_modified = m_modified || subjectsModified();
    m_modified = new_state;
    if (notification_targets & NotifySubjects) {
        for (QObject* obj : subjectList()) {
            // Subjects are passed NotifySubjects alone: an observer among them hands the state
            // further down without signalling its own listeners.
            if (Interfaces::IModificationNotifier* notifier = modificationNotifierOf(obj))
                notifier->setModificationState(new_state, NotifySubjects, force_notifications);
        }
    }
    // Worked out after the subjects were set. Clearing the mark while a subject stays modified
    // still gives true, so listeners hear nothing; when the subjects are cleared too, it turns
    // false and they do.
    const bool is_modified = new_state || subjectsModified();
    if ((notification_targets & NotifyListeners) && (was_modified != is_modified || force_notifications)
        && m_broadcastModification)
        emit modificationStateChanged(is_modified);
}

Observer::ExportResultFlags Observer::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    ExportResultFlags result = Complete;
    for (QObject* obj : subjectList()) {
        auto* exportable = reinterpret_cast<Interfaces::IExportable*>(obj->qt_metacast(kExportableId));
        // Subjects that are not meant to be exported do not make the result incomplete; those
        // below that want to be but cannot, do.
        if (!exportable || !exportable->isExportable())
            continue;
        const InstanceFactoryInfo info = exportable->instanceFactoryInfo();
        if (!(exportable->supportedFormats() & XML) || !info.isValid()) {
            result |= Incomplete;
            continue;
        }
        QDomElement element = doc->createElement(QStringLiteral("Subject"));
        // importXml() builds the subject again from these three attributes, so the names on both
        // sides must agree.
        element.setAttribute(QStringLiteral("Factory"), info.factoryName());
        element.setAttribute(QStringLiteral("Tag"), info.factoryTag());
        element.setAttribute(QStringLiteral("Name"), obj->objectName());
        exportable->setExportVersion(exportVersion());
        const ExportResultFlags subject_result = exportable->exportXml(doc, &element);
        // One subject's failure makes the whole export incomplete, not failed, and the rest go on.
        if (isFailure(subject_result))
            result |= Incomplete;
        else
            result |= subject_result;
        object_node->appendChild(element);
    }
    return result;
}

Observer::ExportResultFlags Observer::importXml(QDomDocument* doc, QDomElement* object_node,
                                                QList<QPointer<QObject>>& import_list)
{
    if (!doc || !object_node)
        return Failed;
    ExportResultFlags result = Complete;
    ObjectManager* pool = CorvexaCoreApplication::objectManager();
    for (QDomElement element = object_node->firstChildElement(QStringLiteral("Subject"));
         !element.isNull(); element = element.nextSiblingElement(QStringLiteral("Subject"))) {
        const InstanceFactoryInfo info(element.attribute(QStringLiteral("Factory")),
                                       element.attribute(QStringLiteral("Tag")),
                                       element.attribute(QStringLiteral("Name")));
        QObject* obj = pool->createInstance(info);
        auto* exportable = obj ? reinterpret_cast<Interfaces::IExportable*>(obj->qt_metacast(kExportableId))
                               : nullptr;
        // Covers an unknown factory, where obj is null, as well as an object that cannot be
        // imported.
        if (!exportable) {
            delete obj;
            result |= Incomplete;
            continue;
        }
        // Named before its import and attachment, so that both already see the final name.
        obj->setObjectName(info.instanceName());
        exportable->setExportVersion(exportVersion());
        const ExportResultFlags subject_result = exportable->importXml(doc, &element, import_list);
        // Attached as an import, so loading does not mark this observer modified. Ownership passes
        // here on success; until then the object is this function's to delete.
        if (isFailure(subject_result) || !attachSubject(obj, SpecificObserverOwnership, nullptr, true)) {
            delete obj;
            result |= Incomplete;
            continue;
        }
        result |= subject_result;
        // The subject's own import got the same list before, so whatever it appended stands ahead
        // of it.
        import_list.append(obj);
    }
    return result;
}

Observer::ExportResultFlags Observer::exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                                   ExportItemFlags export_items) const
{
    if (!doc || !object_node)
        return Failed;
    QDomElement info = doc->createElement(QStringLiteral("ObserverInfo"));
    info.setAttribute(QStringLiteral("Name"), objectName());
    if (m_hints && m_hints->isExportable())
        m_hints->exportXml(doc, &info);
    object_node->appendChild(info);
    // The observer's name and hints are written in any case; its subjects just when ExportData is
    // asked for.
    if (export_items & ExportData)
        return exportXml(doc, object_node);
    return Complete;
}

bool Observer::isSubjectPropertyChangeAllowed(QObject* obj, const QString& name,
                                              const QVariant& new_value, QString* error)
{
    // Any filter of any observer holding the object can refuse, and the first refusal ends the
    // search. An object that no observer holds may change freely.
    for (Observer* observer : parentReferences(obj)) {
        for (AbstractSubjectFilter* filter : observer->subjectFilters()) {
            if (filter->monitoredProperties().contains(name)
                && !filter->isPropertyChangeAllowed(obj, name, new_value, error))
                return false;
        }
    }
    return true;
}

void Observer::notifySubjectPropertyChanged(QObject* obj, const QString& name,
                                            const QVariant& old_value, const QVariant& new_value)
{
    bool send_event = false;
    for (Observer* observer : parentReferences(obj)) {
        for (AbstractSubjectFilter* filter : observer->subjectFilters()) {
            if (filter->monitoredProperties().contains(name))
                filter->handlePropertyChanged(obj, name, old_value, new_value);
        }
        // One observer that wants events is enough, and however many want them the object gets a
        // single event.
        send_event = send_event || observer->corvexaPropertyChangeEventsEnabled();
    }
    if (send_event) {
        CorvexaPropertyChangeEvent event(name.toUtf8());
        // Delivered before sendEvent returns, so the event can live on the stack. Event filters
        // that observers installed on the object see it on the way.
        QCoreApplication::sendEvent(obj, &event);
    }
}

QList<CorvexaCategory> Observer::subjectCategories() const
{
    QList<CorvexaCategory> categories;
    for (QObject* obj : subjectList()) {
        const QVariant value =
            ObjectManager::getMultiContextPropertyValue(obj, QStringLiteral("cvx.core.CategoryMap"), m_id);
        CorvexaCategory category;
        // The entry may be a category or plain text. A subject without one in this observer's
        // context gives an empty category and is passed over.
        if (value.canConvert<CorvexaCategory>())
            category = value.value<CorvexaCategory>();
        else if (!value.toString().isEmpty())
            category = CorvexaCategory(value.toString());
        // Each category is listed once, in the order the subjects bring them up.
        if (!category.isEmpty() && !categories.contains(category))
            categories.append(category);
    }
    return categories;
}

void Observer::refreshViewsData(bool broadcast)
{
    emit refreshViewsDataRequested();
    if (!broadcast)
        return;
    for (QObject* obj : subjectList()) {
        // Passes the request down level by level; the test against this stops an observer that is
        // its own subject from calling itself without end.
        if (auto* sub = qobject_cast<Observer*>(obj); sub && sub != this)
            sub->refreshViewsData(true);
    }
}

} // namespace Core
