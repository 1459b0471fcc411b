#pragma once

#include <QStringList>

namespace Programs {

// The part of ending that both programs share, whatever ends them: the open
// designs are saved and closed as "quit" does; a design whose changes could
// not be saved keeps them in its recovery copy, which its next opening
// offers; then every design is closed without questions and no design file
// lock of this process outlives it. Returns what
// the user has to be told (problems and where changes were kept).
QStringList saveOpenDesignsForEnding();

} // namespace Programs
