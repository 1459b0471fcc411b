/*
 * Keeps one merge function for the whole process and passes merge requests on to it, with null as
 * the answer while none is set.
 */
#include "designmerger.h"

namespace TervalonCore {

namespace {

DesignMerger::MergeFunction& registeredMerge()
{
    static DesignMerger::MergeFunction function;
    return function;
}

} // namespace

void DesignMerger::setMergeFunction(const MergeFunction& function)
{
    // Replaces the earlier function; an empty one takes the registration away.
    registeredMerge() = function;
}

bool DesignMerger::hasMergeFunction()
{
    return bool(registeredMerge());
}

Interfaces::IDesign* DesignMerger::merge(const Request& request)
{
    return registeredMerge() ? registeredMerge()(request) : nullptr;
}

} // namespace TervalonCore
