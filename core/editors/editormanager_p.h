#pragma once

#include "editormanager.h"
#include "openeditorsobserver.h"

#include <QHash>
#include <QPointer>

namespace Core {
class ActivityPolicyFilter;
class Observer;
} // namespace Core

namespace ProjectManagement {
class ObserverProjectItemWrapper;
}

namespace TervalonCore {

struct EditorManagerData
{
    bool initialized = false;
    int initFlags = EditorManager::InitAll;
    bool registering = false;
    QPointer<EditingMode> editingMode;
    QList<Interfaces::IEditorProvider*> providers;
    OpenEditorsObserver* editors = nullptr;
    QPointer<Core::ActivityPolicyFilter> activityFilter;
    Core::Observer* menuContextEditors = nullptr;
    OpenItemsPopupDialog* switchPopup = nullptr;
    QAction* gotoNext = nullptr;
    QAction* gotoPrevious = nullptr;
    QHash<QString, QAction*> fileActions;
    ProjectManagement::ObserverProjectItemWrapper* projectItem = nullptr;
    QHash<QString, QObject*> settingsStorage;
    QStringList recentFiles;
    int recentFilesMaximum = 10;
    QList<QPointer<QMenu>> recentFilesMenus;
};

// The group of the local settings file that holds the editing settings.
QString editingSettingsGroup();

} // namespace TervalonCore
