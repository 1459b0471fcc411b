#pragma once

#include "tervaloncore_global.h"

#include <QStringList>

namespace CoreGui {
class ActionManager;
}

namespace TervalonCore {

// Keeps every key sequence of the command set with one command: where two
// commands claim the same keys, the one registered first keeps them and the
// later one loses its shortcut (the user can give it another in the shortcut
// editor). The workbench resolves once all commands are registered and the
// user's shortcut mapping is loaded. Commands that are never enabled at the
// same time may share their keys: the one enabled takes them.
class TERVALONCORE_EXPORT ShortcutConflicts
{
public:
    // Pairs of command ids that share a key sequence now, as "first|second".
    static QStringList conflicts(const CoreGui::ActionManager* actions);
    // Clears the later command's keys of each conflict, logs a warning for
    // each, and returns the ids of the commands that lost their keys.
    static QStringList resolve(CoreGui::ActionManager* actions);
};

} // namespace TervalonCore
