#include "removalcycle.h"

#include "longoperation.h"
#include "observer.h"


namespace Core {

RemovalCycle::RemovalCycle(const QList<QObject*>& subjects)
{
    for (QObject* subject : subjects)
        hold(subject);
}

RemovalCycle::~RemovalCycle()
{
    // An observer is started after those above it: ended in reverse, the
    // ones above end last, when what left below them has been announced.
    for (auto it = m_started.crbegin(); it != m_started.crend(); ++it) {
        if (*it)
            (*it)->endProcessingCycle(true);
    }
}

void RemovalCycle::hold(QObject* subject)
{
    if (!subject)
        return;
    for (Observer* observer : Observer::parentReferences(subject))
        start(observer);
}

namespace {

// The parent's other children placed before the last of those to go are
// moved behind them, unless they are so many that moving them costs more
// than it saves.
void moveOthersBehind(QObject* parent, const QSet<const QObject*>& going)
{
    constexpr qsizetype most = 64;
    const QObjectList children = parent->children();
    qsizetype last = -1;
    for (qsizetype i = children.size() - 1; i >= 0 && last < 0; --i) {
        if (going.contains(children.at(i)))
            last = i;
    }
    QObjectList others;
    for (qsizetype i = 0; i < last; ++i) {
        if (!going.contains(children.at(i))) {
            others.append(children.at(i));
            if (others.size() > most)
                return;
        }
    }
    for (QObject* other : std::as_const(others)) {
        other->setParent(nullptr);
        other->setParent(parent);
    }
}

} // namespace

qsizetype RemovalCycle::deleteSubjects(const QList<QPointer<QObject>>& subjects, LongOperation* operation)
{
    QSet<const QObject*> going;
    going.reserve(subjects.size());
    for (const QPointer<QObject>& subject : subjects) {
        if (subject)
            going.insert(subject.data());
    }
    RemovalCycle cycle;
    for (const QPointer<QObject>& subject : subjects) {
        cycle.hold(subject.data());
        if (operation)
            operation->step();
    }
    const QList<QPointer<QObject>> order = deletionOrder(subjects);
    const qsizetype total = order.size();
    for (qsizetype i = 0; i < total; ++i) {
        if (operation && !operation->step(i, total))
            break;
        delete order.at(i).data();
    }
    qsizetype left = 0;
    for (const QPointer<QObject>& subject : subjects)
        left += subject ? 1 : 0;
    return going.size() - left;
}

QList<QPointer<QObject>> RemovalCycle::deletionOrder(const QList<QPointer<QObject>>& subjects)
{
    QSet<const QObject*> going;
    going.reserve(subjects.size());
    for (const QPointer<QObject>& subject : subjects) {
        if (subject)
            going.insert(subject.data());
    }
    // Each parent's share in the parent's order, the parents in the order
    // the subjects first name them.
    QList<QPointer<QObject>> order;
    order.reserve(going.size());
    QSet<const QObject*> parents;
    for (const QPointer<QObject>& subject : subjects) {
        QObject* parent = subject ? subject->parent() : nullptr;
        if (!parent) {
            if (subject)
                order.append(subject);
            continue;
        }
        if (parents.contains(parent))
            continue;
        parents.insert(parent);
        moveOthersBehind(parent, going);
        for (QObject* child : parent->children()) {
            if (going.contains(child))
                order.append(child);
        }
    }
    return order;
}

void RemovalCycle::start(Observer* observer)
{
    if (m_known.contains(observer))
        return;
    m_known.insert(observer);
    // A tree of observers (a design's file tree): the ones that hold this
    // one are started first.
    for (Observer* above : Observer::parentReferences(observer))
        start(above);
    observer->startProcessingCycle();
    m_started.append(observer);
}

} // namespace Core
