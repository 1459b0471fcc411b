#pragma once

namespace Core {

// Creates new instances of one class; registrable classes own one static
// factory object that lives as long as the process.
template<class BaseClass>
class FactoryInterface
{
public:
    virtual ~FactoryInterface() = default;
    virtual BaseClass* createInstance() const = 0;
};

} // namespace Core
