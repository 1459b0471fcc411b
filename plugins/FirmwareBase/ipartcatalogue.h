#pragma once

#include "firmwarebase_global.h"

#include <QStringList>

namespace FirmwareBase {

// What a vendor's part chooser offers the part-selection widget: the name
// its saved parts are filed under in the team settings file, the part shown
// now as its fields (family, device, ...), showing a saved part and making
// a part the vendor's default.
class FIRMWAREBASE_EXPORT IPartCatalogue
{
public:
    virtual ~IPartCatalogue() = default;

    // The group below "Saved_Parts" ("Xilinx", "Altera").
    virtual QString partVendor() const = 0;
    // How many fields a saved part of this vendor has.
    virtual int partFieldCount() const = 0;
    virtual QStringList currentPartFields() const = 0;
    // Shows the part and announces it; false when it is not offered.
    virtual bool showPart(const QStringList& fields) = 0;
    virtual void makeDefaultPart(const QStringList& fields) = 0;
};

} // namespace FirmwareBase
