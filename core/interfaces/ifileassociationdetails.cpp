/*
 * Holds the one dialog factory of the process: setting it replaces the last one, and the
 * availability check and creation both read that same object.
 */
#include "ifileassociationdetails.h"

namespace TervalonCore {
namespace Interfaces {

namespace {

IFileAssociationDetails::Factory& registeredFactory()
{
    // Built on the first call, so a registration made during static initialization already finds
    // it.
    static IFileAssociationDetails::Factory factory;
    return factory;
}

} // namespace

IFileAssociationDetails::~IFileAssociationDetails() = default;

void IFileAssociationDetails::setFactory(const Factory& factory)
{
    registeredFactory() = factory;
}

bool IFileAssociationDetails::isAvailable()
{
    return bool(registeredFactory());
}

IFileAssociationDetails* IFileAssociationDetails::create(FileAssociation* association)
{
    const Factory& factory = registeredFactory();
    return factory ? factory(association) : nullptr;
}

} // namespace Interfaces
} // namespace TervalonCore
