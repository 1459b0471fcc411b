#include "activitypolicyfilter.h"

#include "objectmanager.h"
#include "observer.h"

#include <QMetaMethod>
#include <QSet>

namespace Core {

const char* const ActivityPolicyFilter::ActivityMapProperty = "cvx.filters.ActivityMap";

ActivityPolicyFilter::ActivityPolicyFilter(QObject* parent)
    : AbstractSubjectFilter(parent)
{
}

QList<QObject*> ActivityPolicyFilter::subjects() const
{
    return observerContext() ? observerContext()->subjectReferences() : QList<QObject*>();
}

bool ActivityPolicyFilter::storedActivity(const QObject* obj, bool* defined) const
{
    const QVariant value = observerContext()
        ? ObjectManager::getMultiContextPropertyValue(obj, QLatin1String(ActivityMapProperty),
                                                      observerContext()->observerID())
        : QVariant();
    if (defined)
        *defined = value.isValid();
    return value.toBool();
}

void ActivityPolicyFilter::storeActivity(QObject* obj, bool active)
{
    if (observerContext()) {
        ObjectManager::setMultiContextPropertyValue(obj, QLatin1String(ActivityMapProperty), active,
                                                    observerContext()->observerID());
    }
}

QList<QObject*> ActivityPolicyFilter::activeSubjects() const
{
    QList<QObject*> result;
    for (QObject* obj : subjects()) {
        if (storedActivity(obj))
            result.append(obj);
    }
    return result;
}

QList<QObject*> ActivityPolicyFilter::inactiveSubjects() const
{
    QList<QObject*> result;
    for (QObject* obj : subjects()) {
        if (!storedActivity(obj))
            result.append(obj);
    }
    return result;
}

void ActivityPolicyFilter::subjectsByActivity(QList<QObject*>* active, QList<QObject*>* inactive) const
{
    for (QObject* obj : subjects()) {
        QList<QObject*>* list = storedActivity(obj) ? active : inactive;
        if (list)
            list->append(obj);
    }
}

bool ActivityPolicyFilter::getSubjectActivity(const QObject* obj, bool* ok) const
{
    const bool is_subject = obj && observerContext() && observerContext()->contains(obj);
    if (ok)
        *ok = is_subject;
    return is_subject && storedActivity(obj);
}

void ActivityPolicyFilter::enforcePolicies(QObject* preferred)
{
    const QList<QObject*> all = subjects();
    QList<QObject*> active = activeSubjects();
    if (m_activityPolicy == UniqueActivity && active.count() > 1) {
        QObject* keep = active.contains(preferred) ? preferred : active.first();
        for (QObject* obj : active) {
            if (obj != keep)
                storeActivity(obj, false);
        }
        active = { keep };
    }
    if (m_minimumPolicy == ProhibitNoneActive && active.isEmpty() && !all.isEmpty())
        storeActivity(all.contains(preferred) ? preferred : all.first(), true);
}

bool ActivityPolicyFilter::policiesReachOtherSubjects() const
{
    return m_enforcement && (m_activityPolicy == UniqueActivity || m_minimumPolicy == ProhibitNoneActive);
}

void ActivityPolicyFilter::applyActivities(const QHash<QObject*, bool>& wanted, QObject* preferred,
                                           bool refuse_none_active)
{
    // Where no policy can reach another subject, a request changes only the
    // subjects it names: it is answered from those alone, so that setting one
    // subject's activity (once per file while a design fills a node) does not
    // walk every subject of the node.
    if (!policiesReachOtherSubjects()) {
        const Observer* observer = observerContext();
        bool changed = false;
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            if (!observer || !observer->contains(it.key()))
                continue;
            const bool before = storedActivity(it.key());
            storeActivity(it.key(), it.value());
            changed = changed || storedActivity(it.key()) != before;
        }
        if (changed)
            announceChange();
        return;
    }
    const QList<QObject*> all = subjects();
    const QList<QObject*> before = activeSubjects();
    // Looked up once per subject named: sets, so that a request naming every
    // subject stays linear.
    const QSet<QObject*> all_set(all.cbegin(), all.cend());
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (all_set.contains(it.key()))
            storeActivity(it.key(), it.value());
    }
    // A request that would leave none active where one must be is refused
    // as a whole rather than answered with an arbitrary choice.
    if (m_enforcement && refuse_none_active && m_minimumPolicy == ProhibitNoneActive
        && activeSubjects().isEmpty() && !before.isEmpty()) {
        const QSet<QObject*> before_set(before.cbegin(), before.cend());
        for (QObject* obj : all)
            storeActivity(obj, before_set.contains(obj));
        return;
    }
    if (m_enforcement)
        enforcePolicies(preferred);
    if (activeSubjects() != before)
        announceChange();
}

void ActivityPolicyFilter::setSubjectActivity(QObject* obj, bool active)
{
    if (!obj)
        return;
    applyActivities({ { obj, active } }, obj, true);
}

void ActivityPolicyFilter::toggleSubjectActivity(QObject* obj)
{
    if (obj)
        setSubjectActivity(obj, !storedActivity(obj));
}

void ActivityPolicyFilter::setActiveSubjects(const QList<QObject*>& objects)
{
    const QSet<QObject*> named(objects.cbegin(), objects.cend());
    const QList<QObject*> all = subjects();
    QHash<QObject*, bool> wanted;
    wanted.reserve(all.size());
    for (QObject* obj : all)
        wanted.insert(obj, named.contains(obj));
    applyActivities(wanted, objects.value(0), true);
}

void ActivityPolicyFilter::setActiveSubject(QObject* obj)
{
    setActiveSubjects({ obj });
}

void ActivityPolicyFilter::setNoneActive()
{
    setActiveSubjects({});
}

void ActivityPolicyFilter::setAllActive()
{
    setActiveSubjects(subjects());
}

void ActivityPolicyFilter::invertActivity()
{
    setActiveSubjects(inactiveSubjects());
}

void ActivityPolicyFilter::toggleActivityPolicyEnforcement(bool enabled)
{
    m_enforcement = enabled;
    if (enabled)
        applyActivities({}, nullptr);
}

// Attaching and detaching touch only what the policies require, so that
// filling a large observer stays linear; the announcement waits for the end
// of the observer's processing cycle.
void ActivityPolicyFilter::finalizeAttachment(QObject* obj, bool attached, bool import_cycle)
{
    if (!attached)
        return;
    bool defined = false;
    const bool stored = storedActivity(obj, &defined);
    const bool active = (import_cycle && defined) ? stored : m_newSubjectPolicy == SetNewActive;
    storeActivity(obj, active);
    if (m_enforcement) {
        if (active && m_activityPolicy == UniqueActivity) {
            for (QObject* other : subjects()) {
                if (other != obj && storedActivity(other))
                    storeActivity(other, false);
            }
        } else if (!active && m_minimumPolicy == ProhibitNoneActive && !hasActiveSubject()) {
            storeActivity(subjects().first(), true);
        }
    }
    announceChange();
}

void ActivityPolicyFilter::finalizeDetachment(QObject*, bool detached)
{
    if (!detached)
        return;
    if (m_enforcement && m_minimumPolicy == ProhibitNoneActive && !hasActiveSubject()
        && !subjects().isEmpty())
        storeActivity(subjects().first(), true);
    announceChange();
}

bool ActivityPolicyFilter::hasActiveSubject() const
{
    for (QObject* obj : subjects()) {
        if (storedActivity(obj))
            return true;
    }
    return false;
}

void ActivityPolicyFilter::announceChange()
{
    Observer* observer = observerContext();
    if (observer && observer->isProcessingCycleActive()) {
        m_announcementPending = true;
        return;
    }
    m_announcementPending = false;
    if (m_monitorModification && observer)
        observer->setModificationState(true);
    // The two lists walk every subject: only worked out for a listener.
    if (isSignalConnected(QMetaMethod::fromSignal(&ActivityPolicyFilter::activeSubjectsChanged))) {
        QList<QObject*> active;
        QList<QObject*> inactive;
        subjectsByActivity(&active, &inactive);
        emit activeSubjectsChanged(active, inactive);
    }
}

bool ActivityPolicyFilter::setObserverContext(Observer* observer)
{
    Observer* previous = observerContext();
    if (!AbstractSubjectFilter::setObserverContext(observer))
        return false;
    if (previous && previous != observer)
        disconnect(previous, &Observer::processingCycleEnded, this, nullptr);
    if (observer && observer != previous) {
        connect(observer, &Observer::processingCycleEnded, this, [this] {
            if (m_announcementPending)
                announceChange();
        });
    }
    return true;
}

namespace {

template<typename E>
QString enumToString(const QStringList& names, E value)
{
    return names.value(int(value));
}

template<typename E>
E stringToEnum(const QStringList& names, const QString& text, E fallback)
{
    const int index = names.indexOf(text);
    return index < 0 ? fallback : E(index);
}

const QStringList& activityPolicyNames()
{
    static const QStringList names { QStringLiteral("UniqueActivity"), QStringLiteral("MultipleActivity") };
    return names;
}

const QStringList& parentTrackingNames()
{
    static const QStringList names { QStringLiteral("ParentIgnoreActivity"),
                                     QStringLiteral("ParentFollowActivity") };
    return names;
}

const QStringList& minimumActivityNames()
{
    static const QStringList names { QStringLiteral("AllowNoneActive"), QStringLiteral("ProhibitNoneActive") };
    return names;
}

const QStringList& newSubjectNames()
{
    static const QStringList names { QStringLiteral("SetNewActive"), QStringLiteral("SetNewInactive") };
    return names;
}

} // namespace

QString ActivityPolicyFilter::activityPolicyToString(ActivityPolicy policy)
{
    return enumToString(activityPolicyNames(), policy);
}

ActivityPolicyFilter::ActivityPolicy ActivityPolicyFilter::stringToActivityPolicy(const QString& text)
{
    return stringToEnum(activityPolicyNames(), text, MultipleActivity);
}

QString ActivityPolicyFilter::parentTrackingPolicyToString(ParentTrackingPolicy policy)
{
    return enumToString(parentTrackingNames(), policy);
}

ActivityPolicyFilter::ParentTrackingPolicy
ActivityPolicyFilter::stringToParentTrackingPolicy(const QString& text)
{
    return stringToEnum(parentTrackingNames(), text, ParentIgnoreActivity);
}

QString ActivityPolicyFilter::minimumActivityPolicyToString(MinimumActivityPolicy policy)
{
    return enumToString(minimumActivityNames(), policy);
}

ActivityPolicyFilter::MinimumActivityPolicy
ActivityPolicyFilter::stringToMinimumActivityPolicy(const QString& text)
{
    return stringToEnum(minimumActivityNames(), text, AllowNoneActive);
}

QString ActivityPolicyFilter::newSubjectActivityPolicyToString(NewSubjectActivityPolicy policy)
{
    return enumToString(newSubjectNames(), policy);
}

ActivityPolicyFilter::NewSubjectActivityPolicy
ActivityPolicyFilter::stringToNewSubjectActivityPolicy(const QString& text)
{
    return stringToEnum(newSubjectNames(), text, SetNewActive);
}

ActivityPolicyFilter::ExportResultFlags ActivityPolicyFilter::exportXml(QDomDocument* doc,
                                                                        QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    QDomElement element = doc->createElement(QStringLiteral("ActivityPolicyFilter"));
    element.setAttribute(QStringLiteral("ActivityPolicy"), activityPolicyToString(m_activityPolicy));
    element.setAttribute(QStringLiteral("ParentTrackingPolicy"),
                         parentTrackingPolicyToString(m_parentTrackingPolicy));
    element.setAttribute(QStringLiteral("MinimumActivityPolicy"),
                         minimumActivityPolicyToString(m_minimumPolicy));
    element.setAttribute(QStringLiteral("NewSubjectActivityPolicy"),
                         newSubjectActivityPolicyToString(m_newSubjectPolicy));
    object_node->appendChild(element);
    return Complete;
}

ActivityPolicyFilter::ExportResultFlags ActivityPolicyFilter::importXml(QDomDocument*,
                                                                        QDomElement* object_node,
                                                                        QList<QPointer<QObject>>&)
{
    if (!object_node)
        return Failed;
    const QDomElement element = object_node->firstChildElement(QStringLiteral("ActivityPolicyFilter"));
    if (element.isNull())
        return Incomplete;
    m_activityPolicy = stringToActivityPolicy(element.attribute(QStringLiteral("ActivityPolicy")));
    m_parentTrackingPolicy =
        stringToParentTrackingPolicy(element.attribute(QStringLiteral("ParentTrackingPolicy")));
    m_minimumPolicy = stringToMinimumActivityPolicy(element.attribute(QStringLiteral("MinimumActivityPolicy")));
    m_newSubjectPolicy =
        stringToNewSubjectActivityPolicy(element.attribute(QStringLiteral("NewSubjectActivityPolicy")));
    return Complete;
}

} // namespace Core
