#pragma once

namespace TervalonCore {

// Gives a field of the structure model its new value; true when the value
// changed, so that the object that holds it marks itself modified.
template<typename T>
bool assignChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace TervalonCore
