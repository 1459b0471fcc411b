#pragma once

#include "iobjectbase.h"
#include "propertyspecification.h"

#include <QList>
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
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IAvailablePropertyProvider,
                    "com.Corvexa.Core.IAvailablePropertyProvider/1.0")
