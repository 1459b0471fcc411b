#include "shortcutconflicts.h"

#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <logging/logger.h>

#include <QHash>

namespace TervalonCore {

QStringList ShortcutConflicts::conflicts(const CoreGui::ActionManager* actions)
{
    QStringList pairs;
    QHash<QString, QString> owners;
    for (CoreGui::Command* command : actions->commands()) {
        const QString keys = command->keySequence().toString(QKeySequence::PortableText);
        if (keys.isEmpty())
            continue;
        if (owners.contains(keys))
            pairs.append(owners.value(keys) + QLatin1Char('|') + command->id());
        else
            owners.insert(keys, command->id());
    }
    return pairs;
}

QStringList ShortcutConflicts::resolve(CoreGui::ActionManager* actions)
{
    QStringList cleared;
    QHash<QString, QString> owners;
    for (CoreGui::Command* command : actions->commands()) {
        const QString keys = command->keySequence().toString(QKeySequence::PortableText);
        if (keys.isEmpty())
            continue;
        if (!owners.contains(keys)) {
            owners.insert(keys, command->id());
            continue;
        }
        command->setKeySequence(QKeySequence());
        cleared.append(command->id());
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QObject::tr("The shortcut %1 of the command \"%2\" is already taken by \"%3\"; \"%2\" has no "
                        "shortcut now. Give it another one in the shortcut settings.")
                .arg(keys, command->id(), owners.value(keys)));
    }
    return cleared;
}

} // namespace TervalonCore
