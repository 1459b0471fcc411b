#pragma once

#include "tervaloncore_global.h"

#include <QString>

namespace TervalonCore {

// The version of the workbench, as the about box and the design files show it.
TERVALONCORE_EXPORT QString applicationVersion();

} // namespace TervalonCore
