#pragma once

#include "tervaloncore_global.h"

#include <QStringList>

class QObject;

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// The application core's calls into the design manager's window side: the
// active designs, the side-widget dock and the windows opened from the menus.
// Those the manager does not offer yet go through its meta-object, so that
// each takes effect as soon as the manager offers it and does nothing
// (returns the neutral value) while it does not.
namespace DesignManagerLink {

// Runs the design manager's slot or invokable without arguments; false when
// it has none of that name.
TERVALONCORE_EXPORT bool invoke(const char* name);
// Whether the design manager offers a slot or invokable of that name.
TERVALONCORE_EXPORT bool canInvoke(const char* name);
// The active design ids, first the active one; empty without designs.
TERVALONCORE_EXPORT QStringList activeDesignIds();
// Hands the program's arguments, as the list they are, to the design manager,
// which opens a design or project given with "-i" or offers them to the
// plug-ins' command-line parsers; switches to the Designs mode when it opens one.
TERVALONCORE_EXPORT bool addDesignFromArguments(const QStringList& arguments);
TERVALONCORE_EXPORT bool autoMaximizeDesignWidget();
// The active design, or null.
TERVALONCORE_EXPORT Interfaces::IDesign* activeDesign();
// Connects the design manager's signal of that name (any arguments) to the
// receiver's slot without arguments; false when either is missing.
TERVALONCORE_EXPORT bool connectSignal(const char* signalName, QObject* receiver, const char* slotName);
// The same for any sender.
TERVALONCORE_EXPORT bool connectByName(QObject* sender, const char* signalName, QObject* receiver,
                                       const char* slotName);

} // namespace DesignManagerLink
} // namespace TervalonCore
