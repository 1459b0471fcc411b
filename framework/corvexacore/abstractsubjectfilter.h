#pragma once

#include "iexportable.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace Core {

class Observer;

// A rule an observer applies to its subjects. The observer asks every
// installed filter before it attaches or detaches a subject, tells it the
// outcome afterwards, and lets it veto or follow changes of the framework
// properties it monitors (such as the subject's name).
class CORVEXA_EXPORT AbstractSubjectFilter : public QObject, public Interfaces::IExportable
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable)

public:
    explicit AbstractSubjectFilter(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    virtual QString filterName() const = 0;
    Observer* observerContext() const { return m_observer; }
    // Set by the observer the filter is installed in; a filter serves one
    // observer.
    virtual bool setObserverContext(Observer* observer);

    // False refuses the attachment; the reason goes to error.
    virtual bool initializeAttachment(QObject* obj, QString* error, bool import_cycle);
    virtual void finalizeAttachment(QObject* obj, bool attached, bool import_cycle);
    virtual bool initializeDetachment(QObject* obj, QString* error);
    virtual void finalizeDetachment(QObject* obj, bool detached);
    // A subject was deleted while attached: obj is no more than a QObject
    // that is being destroyed. By default the same as a detachment.
    virtual void handleSubjectDestroyed(QObject* obj) { finalizeDetachment(obj, true); }

    // Framework properties this filter watches on its subjects.
    virtual QStringList monitoredProperties() const { return QStringList(); }
    // Asked before a monitored property of a subject changes; false refuses.
    virtual bool isPropertyChangeAllowed(QObject* obj, const QString& name, const QVariant& new_value,
                                         QString* error) const;
    // Told after a monitored property of a subject changed.
    virtual void handlePropertyChanged(QObject* obj, const QString& name, const QVariant& old_value,
                                       const QVariant& new_value);

private:
    QPointer<Observer> m_observer;
};

} // namespace Core
