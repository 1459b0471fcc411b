#pragma once

#include "tervaloncore_global.h"

#include <QString>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// The temporary folder of a design ("temp" in its working folder) as this
// program makes it. Only a folder made here is ever deleted again when the
// design clears it or closes: a folder named "temp" that the user keeps in a
// working folder is never touched. Callers that need the temporary folder
// create it through prepare().
class TERVALONCORE_EXPORT DesignTemporaryFolder
{
public:
    // Creates the design's temporary folder when it is missing and remembers
    // it as made by this program. The folder's path, empty (with error) when
    // the design has no working folder or the folder cannot be made.
    static QString prepare(const Interfaces::IDesign* design, QString* error = nullptr);
    // Whether this program made the folder at path (and has not deleted it).
    static bool isMadeByProgram(const QString& path);
    static void forget(const QString& path);
    // The working folder moved: a temporary folder made below old_folder now
    // lies below new_folder.
    static void followMove(const QString& old_folder, const QString& new_folder);
};

} // namespace TervalonCore
