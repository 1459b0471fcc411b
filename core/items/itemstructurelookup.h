#pragma once

#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <mimetypes/mimedatabase.h>

#include <QString>

namespace TervalonCore {
namespace ItemStructureLookup {

// The association a structure gives a file on disk, judged by the file's mime
// type (name and contents) in the shared mime database.
inline FileAssociation* associationForPath(const DesignStructure* structure, const QString& path)
{
    if (!structure)
        return nullptr;
    const MimeTypes::MimeType type =
        DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(path);
    if (!type.isValid())
        return nullptr;
    if (structure->extensibility() == DesignStructure::Extendible
        && structure->useExtensionsInMappingEnabled()) {
        for (DesignStructure* extension : structure->extensionStructures(true)) {
            if (FileAssociation* association = extension->hasAssociationForMimeType(type.name()))
                return association;
        }
    }
    return structure->hasAssociationForMimeType(type.name());
}

} // namespace ItemStructureLookup
} // namespace TervalonCore
