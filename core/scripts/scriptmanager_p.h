#pragma once

#include "scriptmanager.h"

#include <corvexagui/treenode.h>

#include <QHash>
#include <QMap>
#include <QPointer>

namespace TervalonCore {

struct ScriptManager::Private
{
    CoreGui::TreeNode* observer = nullptr;
    QMap<QString, LinkedScriptParameters> knownTypes;
    QPointer<QMenu> toolsMenu;
    // The action each external-tool command was given, so that a refill
    // takes it away again before the action can go with its script.
    QHash<QString, QPointer<QAction>> toolActions;
};

} // namespace TervalonCore
