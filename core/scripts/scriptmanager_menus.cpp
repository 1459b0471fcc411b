// How linked scripts reach the user: "Scripted Actions" menus for the design
// views and the "Scripted External Tools" menu under "&Tools".
#include "abstractscriptedaction.h"
#include "scriptmanager.h"
#include "scriptmanager_p.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>

#include <QDebug>
#include <QMenu>
#include <QSet>

namespace TervalonCore {

namespace {

bool needsDesign(int type)
{
    return (type >= ScriptManager::DesignFileAction && type <= ScriptManager::DesignPropertiesAction)
        || type == ScriptManager::DesignFileNodeAction || type == ScriptManager::OpenDesignAction;
}

QStringList parts(const QString& text, const QString& separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

} // namespace

QList<QAction*> ScriptManager::linkedScriptTriggerActions(UserActionTypes type,
                                                          const DesignIdParameters& parameters,
                                                          const QString& suffix) const
{
    QList<QAction*> actions;
    for (QObject* object : d->observer->subjectReferences()) {
        auto* action = qobject_cast<AbstractScriptedAction*>(object);
        if (!action || action->scriptedActionType() != UserAction || action->userActionType() != type)
            continue;
        if (needsDesign(type)) {
            if (parameters.designTypeName.isEmpty() || parameters.designStructureID.isEmpty()) {
                qDebug() << Q_FUNC_INFO
                         << "ScriptManager::linkedScriptTriggerActions() needs design type and design structure "
                            "name user action type:"
                         << int(type);
                return actions;
            }
            if (action->filterDesignTypesEnabled()
                && !parts(action->filterDesignTypes(), QStringLiteral(",")).contains(parameters.designTypeName))
                continue;
            if (action->fileDesignStructuresEnabled()
                && !parts(action->fileDesignStructures(), QStringLiteral(",")).contains(parameters.designStructureID))
                continue;
            if (type == DesignFileAction && action->filterFileTypesEnabled()) {
                QString filter = action->filterFileTypes();
                filter.remove(QLatin1Char(' '));
                if (!parts(filter, QStringLiteral("*.")).contains(suffix))
                    continue;
            }
        }
        actions.append(action->triggerAction());
    }
    return actions;
}

QMenu* ScriptManager::newScriptedActionsMenu() const
{
    return new QMenu(tr("Scripted Actions"));
}

QMenu* ScriptManager::externalToolsMenu() const
{
    return d->toolsMenu;
}

QList<QMenu*> ScriptManager::contextMenus(CoreGui::TreeFileItem* item, const QString& designWidgetName)
{
    if (designWidgetName != QLatin1String("MainDesignWidget") || !item)
        return {};
    UserActionTypes type = NoType;
    QString suffix;
    Interfaces::IDesign* design = nullptr;
    if (auto* file = qobject_cast<DesignFile*>(item)) {
        type = DesignFileAction;
        design = file->design();
        suffix = file->completeSuffix();
    } else if (auto* folder = qobject_cast<DesignFolder*>(item)) {
        type = DesignFolderAction;
        design = folder->design();
    }
    if (!design)
        return {};
    QMenu* menu = newScriptedActionsMenu();
    menu->setIcon(QIcon(QStringLiteral(":/icons/script_file_16x16.png")));
    menu->addActions(linkedScriptTriggerActions(type, design->designIdParameters(), suffix));
    menu->setEnabled(!menu->actions().isEmpty());
    return {menu};
}

QList<QMenu*> ScriptManager::toolBarMenus(const QString& toolBarName, DesignIdParameters parameters,
                                          const QString&)
{
    UserActionTypes type = NoType;
    if (toolBarName == QLatin1String("Design Items"))
        type = DesignItemsAction;
    else if (toolBarName == QLatin1String("Parameters"))
        type = DesignPropertiesAction;
    else
        return {};
    QMenu* menu = newScriptedActionsMenu();
    menu->setIcon(QIcon(QStringLiteral(":/icons/script_file_16x16.png")));
    menu->addActions(linkedScriptTriggerActions(type, parameters, QString()));
    menu->setEnabled(!menu->actions().isEmpty());
    return {menu};
}

QList<QMenu*> ScriptManager::designContextMenus(Interfaces::IDesign* design)
{
    if (!design)
        return {};
    QMenu* menu = newScriptedActionsMenu();
    menu->setIcon(QIcon(QStringLiteral(":/icons/script_file_16x16.png")));
    menu->addActions(linkedScriptTriggerActions(OpenDesignAction, design->designIdParameters(), QString()));
    return {menu};
}

QList<QMenu*> ScriptManager::designToolBarMenus()
{
    QMenu* menu = newScriptedActionsMenu();
    menu->setIcon(QIcon(QStringLiteral(":/icons/script_file_16x16.png")));
    menu->addActions(linkedScriptTriggerActions(OpenDesignsAction, DesignIdParameters(), QString()));
    menu->setEnabled(!menu->actions().isEmpty());
    return {menu};
}

void ScriptManager::updateUserActionToolsMenuItems()
{
    if (!d->toolsMenu)
        return;
    d->toolsMenu->clear();
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    if (!actions || !contexts)
        return;
    const int standard = contexts->contextID(QLatin1String(Core::Constants::CONTEXT_STANDARD));
    // Each command stands for the one tool it was last given: the actions of
    // the previous fill leave their commands first, so a command never keeps
    // a tool that was unlinked, and a second tool of the same name gets an id
    // of its own instead of sharing the first one's command.
    for (auto it = d->toolActions.cbegin(); it != d->toolActions.cend(); ++it) {
        if (CoreGui::Command* command = actions->command(it.key()); command && it.value())
            command->removeAction(it.value());
    }
    d->toolActions.clear();
    for (QAction* trigger : linkedScriptTriggerActions(ExternalToolAction, DesignIdParameters(), QString())) {
        const QString base = QStringLiteral("Scripts.Tools.") + trigger->text();
        QString id = base;
        for (int n = 2; d->toolActions.contains(id); ++n)
            id = base + QLatin1Char('.') + QString::number(n);
        CoreGui::Command* command = actions->registerAction(id, trigger, {standard});
        if (!command)
            continue;
        d->toolActions.insert(id, trigger);
        command->setCategory(Core::CorvexaCategory(QStringLiteral("Scripting")));
        d->toolsMenu->addAction(command->action());
    }
    d->toolsMenu->setEnabled(!d->toolsMenu->actions().isEmpty());
}

} // namespace TervalonCore
