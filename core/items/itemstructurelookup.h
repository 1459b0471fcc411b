#pragma once

#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <QString>

namespace TervalonCore {
namespace ItemStructureLookup {

// The association a structure gives a file on disk, judged by the file's mime
// type (name and contents).
inline FileAssociation* associationForPath(const DesignStructure* structure, const QString& path)
{
    return structure ? structure->mapFilePathToAssociation(path) : nullptr;
}

} // namespace ItemStructureLookup
} // namespace TervalonCore
