#pragma once

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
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

// Whether the design's unsaved changes are only what its reading made of its
// file (a structure or type it had to choose, a configuration it could not
// make): the first change after the reading clears "Changed On Load". The
// program's end leaves such a file as it is; a design without a file holds
// nothing on disk yet and is not of this kind.
inline bool changedOnlyByItsReading(const Interfaces::IDesign* design)
{
    const QObject* object = design->objectBase();
    return design->isModified() && design->designFileExists() && changedOnLoad(object)
           && Core::ObjectManager::getSharedProperty(object, QStringLiteral("Changed On Load Check Done"))
                  .value()
                  .toBool();
}

// What the program's end says of such a design.
inline QString leftAsReadNote(const Interfaces::IDesign* design)
{
    return QStringLiteral("Design \"%1\" was changed only by its reading; its design file %2 is left as it was.")
        .arg(design->designName(), design->designFilePath());
}

} // namespace TervalonCore
