#pragma once

#include "tervaloncore_global.h"

#include <functional>

namespace TervalonCore {

// Whether the design file being read is to be given up because the program
// was asked to end (the command-line shell's termination signals) while it
// reads a large design. The design is not open yet: giving it up loses
// nothing and leaves its file as it was, and the program ends at once
// instead of when the reading is done. The program says how to tell, once,
// before anything is read; the reading asks at its steps, on any thread.
class TERVALONCORE_EXPORT DesignReadingStop
{
public:
    static void setCheck(const std::function<bool()>& check);
    static bool isRequested();
};

} // namespace TervalonCore
