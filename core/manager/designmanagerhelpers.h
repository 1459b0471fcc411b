#pragma once

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesignparser.h>

#include <QObject>
#include <QStringList>

namespace TervalonCore {

namespace Constants {
// The Designs mode.
inline constexpr int DESIGNS_MODE_ID = 101;
} // namespace Constants

// A comma-separated setting as a list, without empty entries.
inline QStringList splitList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Whether loading changed the design (or another object that records it).
inline bool changedOnLoad(const QObject* object)
{
    const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(
        object, QLatin1String(Constants::DESIGN_CHANGED_ON_LOAD));
    if (property.isValid())
        return property.value().toBool();
    return object->property(Constants::DESIGN_CHANGED_ON_LOAD).toBool();
}

} // namespace TervalonCore
