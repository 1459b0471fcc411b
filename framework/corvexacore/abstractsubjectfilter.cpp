#include "abstractsubjectfilter.h"

#include "observer.h"

namespace Core {

AbstractSubjectFilter::AbstractSubjectFilter(QObject* parent)
    : QObject(parent)
{
}

bool AbstractSubjectFilter::setObserverContext(Observer* observer)
{
    if (m_observer && observer && m_observer != observer)
        return false;
    m_observer = observer;
    return true;
}

bool AbstractSubjectFilter::initializeAttachment(QObject*, QString*, bool)
{
    return true;
}

void AbstractSubjectFilter::finalizeAttachment(QObject*, bool, bool)
{
}

bool AbstractSubjectFilter::initializeDetachment(QObject*, QString*)
{
    return true;
}

void AbstractSubjectFilter::finalizeDetachment(QObject*, bool)
{
}

bool AbstractSubjectFilter::isPropertyChangeAllowed(QObject*, const QString&, const QVariant&,
                                                    QString*) const
{
    return true;
}

void AbstractSubjectFilter::handlePropertyChanged(QObject*, const QString&, const QVariant&,
                                                  const QVariant&)
{
}

} // namespace Core
