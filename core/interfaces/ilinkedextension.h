#pragma once

#include <QObject>
#include <QStringList>

namespace TervalonCore {
namespace Interfaces {

// An extension that applies to some designs only: it names them by structure
// IDs, structure origins and design types, each list with a switch that
// inverts it. Empty lists and no inversion by default.
class ILinkedExtension
{
public:
    virtual ~ILinkedExtension() = default;

    virtual QStringList designStructureIDs() const { return QStringList(); }
    virtual bool isDesignStructureIDsInversed() const { return false; }
    virtual QStringList designStructureOriginNames() const { return QStringList(); }
    virtual bool isDesignStructureOriginNamesInversed() const { return false; }
    virtual QStringList designTypeNames() const { return QStringList(); }
    virtual bool isDesignTypeNamesInversed() const { return false; }
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::ILinkedExtension, "com.Core.Interfaces.ILinkedExtension/1.0")
