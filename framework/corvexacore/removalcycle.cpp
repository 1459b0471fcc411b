#include "removalcycle.h"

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
