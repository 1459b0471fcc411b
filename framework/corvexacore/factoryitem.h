#pragma once

#include "factoryinterface.h"

namespace Core {

// The usual factory: creates a T with its default constructor and hands it
// out as a BaseClass.
template<class BaseClass, class T>
class FactoryItem : public FactoryInterface<BaseClass>
{
public:
    BaseClass* createInstance() const override { return new T; }
};

} // namespace Core
