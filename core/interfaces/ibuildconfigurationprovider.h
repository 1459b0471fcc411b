#pragma once

#include "designidparameters.h"
#include "ilinkedextension.h"

#include <corvexacore/iobjectbase.h>

#include <QStringList>

namespace TervalonCore {

class BuildConfiguration;

namespace Interfaces {

// Offers template build configurations by name for a design. Found in the
// object pool.
class IBuildConfigurationProvider : public virtual Core::Interfaces::IObjectBase, public virtual ILinkedExtension
{
public:
    ~IBuildConfigurationProvider() override = default;

    virtual QStringList providedBuildConfigurations(const DesignIdParameters& parameters) const = 0;
    // A new configuration without parent, owned by the caller, or null.
    virtual BuildConfiguration* buildConfiguration(const QString& name) const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IBuildConfigurationProvider,
                    "com.Core.Interfaces.IBuildConfigurationProvider/1.0")
