#pragma once

#include <QString>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// Clears the way for a file that is about to be written where another file
// stands, after the user agreed to overwrite it. Only a plain file inside
// root (when given) goes; never a folder, the design's own file, or a file
// that the design refers to other than through the item being written. What
// it held is kept beside it first, and named in the log, unless the file at
// incoming (what is to replace it) holds the same.
namespace OverwriteTarget {

bool remove(const QString& path, const QString& root, Interfaces::IDesign* design, const QString& incoming,
            QString* error = nullptr);

} // namespace OverwriteTarget
} // namespace TervalonCore
