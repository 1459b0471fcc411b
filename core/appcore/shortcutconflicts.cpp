#include "shortcutconflicts.h"

#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <logging/logger.h>

#include <QHash>

namespace TervalonCore {

namespace {

// Saving the project is enabled only while a project is open, saving all
// designs only while none is: "Ctrl+Shift+D" reaches whichever applies.
bool sharesByDesign(const QString& first, const QString& second)
{
    const QStringList pair{QStringLiteral("Projects.Save"), QStringLiteral("Design.SaveAllDesigns")};
    return first != second && pair.contains(first) && pair.contains(second);
}

} // namespace

QStringList ShortcutConflicts::conflicts(const CoreGui::ActionManager* actions)
{
    QStringList pairs;
    QHash<QString, QString> owners;
    for (CoreGui::Command* command : actions->commands()) {
        const QString keys = command->keySequence().toString(QKeySequence::PortableText);
        if (keys.isEmpty())
            continue;
        if (owners.contains(keys) && sharesByDesign(owners.value(keys), command->id()))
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
        if (sharesByDesign(owners.value(keys), command->id()))
            continue;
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
