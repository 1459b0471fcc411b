#pragma once

#include "corvexa_global.h"
#include "iobjectbase.h"

#include <QString>

namespace Core {
namespace Interfaces {

// An object that has a context of its own in the context manager (a mode, an
// editor, a view): while it is active, commands registered for its context are
// the ones that menus and shortcuts reach.
class CORVEXA_EXPORT IContext : virtual public IObjectBase
{
public:
    ~IContext() override = default;

    // The context's name; empty for an object without a context of its own.
    virtual QString contextString() const { return QString(); }
    virtual QString contextHelpId() const { return QString(); }
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IContext, "com.Corvexa.Core.IContext/1.0")
