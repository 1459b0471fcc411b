#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iobjectbase.h>

#include <QString>

namespace TervalonCore {

class DesignStructure;

namespace Interfaces {

// A design as the rest of the workbench sees it: its identity, its working
// folder and the structure it is bound to.
class TERVALONCORE_EXPORT IDesign : public virtual Core::Interfaces::IObjectBase
{
public:
    ~IDesign() override = default;

    // The absolute path of the design's working folder.
    virtual QString workingFolderPath() const = 0;
    virtual QString designName() const = 0;
    // Vendor, library, name and version joined with the separator, in lower case.
    virtual QString designId(const QString& separator) const = 0;
    // Major and minor version joined with the separator.
    virtual QString versionString(const QString& separator) const = 0;
    // Null while the design has no structure.
    virtual DesignStructure* designStructure() const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesign, "com.TervalonCore.Interfaces.IDesign/1.0")
