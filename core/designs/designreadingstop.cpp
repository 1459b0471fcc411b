#include "designreadingstop.h"

namespace TervalonCore {

namespace {

std::function<bool()>& check()
{
    static std::function<bool()> instance;
    return instance;
}

} // namespace

void DesignReadingStop::setCheck(const std::function<bool()>& check_function)
{
    check() = check_function;
}

bool DesignReadingStop::isRequested()
{
    const std::function<bool()>& asked = check();
    return asked && asked();
}

} // namespace TervalonCore
