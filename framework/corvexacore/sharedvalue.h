#pragma once

#include "corvexacore/objectmanager.h"
#include "corvexacore/sharedproperty.h"

#include <QLatin1String>
#include <QObject>
#include <QVariant>

namespace Core {

// A property's value whether the object holds it as a shared property or as
// a plain dynamic property; an invalid value when the object lacks it.
inline QVariant sharedValue(const QObject* item, const char* name)
{
    const QVariant raw = item->property(name);
    if (raw.userType() != qMetaTypeId<SharedProperty>())
        return raw;
    return ObjectManager::getSharedProperty(item, QLatin1String(name)).value();
}

} // namespace Core
