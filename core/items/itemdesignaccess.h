#pragma once

#include <interfaces/idesign.h>

#include <QString>

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class DesignFile;
class DesignFolder;

// What items ask of the design that holds them, in one place.
namespace ItemDesignAccess {

inline bool getFileActivity(Interfaces::IDesign*, const DesignFile*, bool* handled)
{
    *handled = false;
    return false;
}

inline void setFileActivity(Interfaces::IDesign*, DesignFile*, bool, bool* handled)
{
    *handled = false;
}

inline bool getFolderActivity(Interfaces::IDesign*, const DesignFolder*)
{
    return false;
}

inline void setFolderActivity(Interfaces::IDesign*, DesignFolder*, bool) {}

inline QString identifyRelativeToPath(Interfaces::IDesign*, QString*)
{
    return QString();
}

inline CoreGui::TreeNode* designFilesNode(Interfaces::IDesign*, const QString&)
{
    return nullptr;
}

inline DesignFile* addCopyOfDesignFile(Interfaces::IDesign*, DesignFile*, QString*)
{
    return nullptr;
}

} // namespace ItemDesignAccess
} // namespace TervalonCore
