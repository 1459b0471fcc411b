#pragma once

#include "iobjectbase.h"
#include "propertyspecification.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QStringList>

namespace Core {
namespace Interfaces {

// Published in the object pool by plug-ins that declare which properties the
// objects of which classes may carry.
class CORVEXA_EXPORT IAvailablePropertyProvider : virtual public IObjectBase
{
public:
    virtual QList<PropertySpecification> availableProperties() const = 0;
    // Classes on which users may not add properties of their own.
    virtual QStringList prohibitedCustomPropertiesClasses() const { return QStringList(); }
    // The properties whose values the provider checks before an object
    // takes one, wherever the value comes from.
    virtual QStringList checkedProperties() const { return QStringList(); }
    // Why obj may not take value for the property name (one of
    // checkedProperties()); empty when it may.
    virtual QString valueRefusal(const QObject* obj, const QString& name, const QVariant& value) const
    {
        Q_UNUSED(obj)
        Q_UNUSED(name)
        Q_UNUSED(value)
        return QString();
    }
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IAvailablePropertyProvider,
                    "com.Corvexa.Core.IAvailablePropertyProvider/1.0")
