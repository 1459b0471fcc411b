#pragma once

#include "tervaloncore_global.h"

#include <QString>

namespace TervalonCore {

class AbstractDesignLinkedItem;
class DesignFile;
class DesignFolder;
class DesignStructure;
class FileAssociation;

// How a design structure classifies and places a design's own items.
namespace ItemStructureLookup {

// The association a structure gives a file on disk, judged by the file's mime
// type (name and contents).
TERVALONCORE_EXPORT FileAssociation* associationForPath(const DesignStructure* structure, const QString& path);
// The association of a design file, judged by its actual file.
TERVALONCORE_EXPORT FileAssociation* associationForFile(const DesignStructure* structure, const DesignFile* file);
// Where a design folder goes in a working folder: by the target its category
// names, else below the folders' default place; a path that would leave the
// working folder gives the default place and its name.
TERVALONCORE_EXPORT QString workingFolderPathForFolder(const DesignStructure* structure, DesignFolder* folder);
// The IP-XACT file type of a design file of a design; "Unknown" otherwise.
TERVALONCORE_EXPORT QString fileType(AbstractDesignLinkedItem* item);
// The description of a design file's mime type, "Directory" for a folder.
TERVALONCORE_EXPORT QString userFileType(AbstractDesignLinkedItem* item);

} // namespace ItemStructureLookup
} // namespace TervalonCore
