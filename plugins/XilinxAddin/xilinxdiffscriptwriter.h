#pragma once

#include "xilinxaddin_global.h"

#include <interfaces/designitems.h>

#include <QString>

namespace TervalonCore {
class DesignDiff;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// What the user chose for one diff script (the diff options dialog).
struct XILINXADDIN_EXPORT XilinxDiffOptions
{
    QString destination;
    TervalonCore::DesignItems items = TervalonCore::ItemFiles;
    bool useCustomRepositoryPath = false;
    QString customRepositoryPath;
    bool openFolder = false;
    bool openFile = false;
    bool copyToClipboard = false;
};

// Writes the ISE Tcl diff script that carries a design's changes since its
// previous version into the ISE project of that version: files removed and
// added (each with its VHDL library), then the implementation options whose
// values changed, the target device last.
class XILINXADDIN_EXPORT XilinxDiffScriptWriter
{
public:
    static QString scriptText(TervalonCore::Interfaces::IDesign* design, TervalonCore::DesignDiff* diff,
                              const XilinxDiffOptions& options);
    // Writes the script (asking before it replaces a file, in the graphical
    // style), runs the post-generation actions and adds the script to the
    // design. False when nothing was written.
    static bool write(TervalonCore::Interfaces::IDesign* design, TervalonCore::DesignDiff* diff,
                      const XilinxDiffOptions& options);
    // The diff action: the design manager's version-step design against its
    // previous version, through the diff options dialog.
    static void run();
};

} // namespace Plugins
