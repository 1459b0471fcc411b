#pragma once

#include "corvexa_global.h"

#include <QObject>

namespace Core {
namespace Interfaces {

// The common virtual base of every framework interface: gives back the QObject
// that implements it, so that interface pointers can be connected and cast.
class CORVEXA_EXPORT IObjectBase
{
public:
    virtual ~IObjectBase() = default;
    virtual QObject* objectBase() = 0;
    virtual const QObject* objectBase() const = 0;
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IObjectBase, "com.Corvexa.Core.IObjectBase/1.0")
