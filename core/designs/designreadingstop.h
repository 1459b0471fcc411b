#pragma once

#include "tervaloncore_global.h"

#include <functional>

namespace TervalonCore {

// Whether the design file or vendor input being read is to be given up
// because the program was asked to end (a termination signal) while it reads
// a large one. The design is not open yet: giving it up loses nothing and
// leaves its file as it was, and the program ends at once instead of when the
// reading is done. The end requested (Core::ProgramEnd) is heard in either
// program; a program may say how to tell earlier still (the shell: a signal
// that arrived), once, before anything is read. The reading asks at its
// steps, on any thread; on the main thread each ask is a step of the long
// operation under way as well.
class TERVALONCORE_EXPORT DesignReadingStop
{
public:
    static void setCheck(const std::function<bool()>& check);
    static bool isRequested();
};

} // namespace TervalonCore
