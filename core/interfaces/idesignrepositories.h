#pragma once

#include "tervaloncore_global.h"

#include <QString>

namespace TervalonCore {
namespace Interfaces {

// The repositories of designs as the design model sees them: a new design
// that asks for it is listed in the repositories. The repository manager
// implements it.
class TERVALONCORE_EXPORT IDesignRepositories
{
public:
    virtual ~IDesignRepositories() = default;

    // The process-wide repository manager, made on first use.
    static IDesignRepositories* instance();

    // Lists the design file in the repository whose folder holds it.
    virtual void addRepositoryItemFromFile(QString file_name) = 0;
};

} // namespace Interfaces
} // namespace TervalonCore
