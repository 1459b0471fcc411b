#pragma once

#include "designidparameters.h"
#include "idesigntab.h"
#include "ilinkedextension.h"

#include <corvexacore/iobjectbase.h>

#include <QStringList>

namespace TervalonCore {
namespace Interfaces {

// Offers tabs of a plug-in to the design widget. The widget asks for the
// names of the tabs a design gets and creates each through designTab; the
// caller owns the tab returned. A provider that serves only some designs
// decides so in providedDesignTabs.
class IDesignTabProvider : public virtual ILinkedExtension, public virtual Core::Interfaces::IObjectBase
{
public:
    ~IDesignTabProvider() override = default;

    virtual QStringList providedDesignTabs(DesignIdParameters parameters) const = 0;
    // Null for a name the provider does not know.
    virtual IDesignTab* designTab(const QString& name) const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignTabProvider, "com.Core.Interfaces.IDesignTabProvider/1.0")
