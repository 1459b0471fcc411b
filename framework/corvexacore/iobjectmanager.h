#pragma once

#include "corvexacategory.h"

#include <QList>
#include <QObject>

namespace Core {
namespace Interfaces {

// The global object pool as plug-ins see it: objects are registered under a
// category and found again by the interfaces they implement.
class CORVEXA_EXPORT IObjectManager
{
public:
    // Which of an object's dynamic properties an operation looks at.
    enum PropertyType {
        NoProperties = 0x00,
        SharedProperties = 0x01,
        MultiContextProperties = 0x02,
        NonCorvexaProperties = 0x04,
        AllPropertyTypes = 0x07
    };
    // Callers pass plain values (3: shared and multi-context) as well.
    using PropertyTypes = int;

    virtual ~IObjectManager() = default;

    virtual bool registerObject(QObject* object, const CorvexaCategory& category = CorvexaCategory()) = 0;
    virtual bool removeObject(QObject* object) = 0;
    virtual QList<QObject*> registeredInterfaces(const QString& interface_id) const = 0;
    virtual QList<QObject*> registeredObjects() const = 0;
};

} // namespace Interfaces
} // namespace Core
