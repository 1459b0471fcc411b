#pragma once

#include <QString>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// Clears the way for a file that is about to be written where another file
// stands, after the user agreed to overwrite it. Only a plain file inside
// root (when given) goes; never a folder, the design's own file, or a file
// that the design refers to other than through the item being written.
namespace OverwriteTarget {

bool remove(const QString& path, const QString& root, Interfaces::IDesign* design, QString* error = nullptr);

} // namespace OverwriteTarget
} // namespace TervalonCore
