/*
 * Keeps the fields of TervalonManager behind its d pointer, so they can change without altering
 * the exported class's layout. The struct is nested, so tervalonmanager.h has to be included
 * first.
 */
#pragma once

#include "extensionwidgetholder.h"
#include "extensionwidgetholderwrapper.h"

#include <corvexagui/corvexamainwindow.h>

#include <QMap>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QWidget;

namespace ProjectManagement {
namespace Interfaces {
class IProject;
}
} // namespace ProjectManagement

namespace TervalonCore {

class InstanceMessenger;

// The core manager's state, shared by the files that implement its parts.
struct TervalonManager::Private
{
    bool initialized = false;
    InstanceMessenger* messenger = nullptr;
    QString projectActiveModeName;
    ProjectManagement::Interfaces::IProject* currentProject = nullptr;
    // A QPointer turns null by itself once its object is deleted; the plain pointer above it does
    // not.
    QPointer<QObject> currentProjectObject;
    QObject* activeDesign = nullptr;
    QPointer<QObject> activeDesignObject;
    QObject* activeEditor = nullptr;
    QPointer<QObject> activeEditorObject;
    QPointer<CoreGui::CorvexaMainWindow> mainWindow;
    QPointer<ExtensionWidgetHolder> rightHolder;
    QPointer<ExtensionWidgetHolder> bottomHolder;
    bool holdersCreated = false;
    // Wrappers by mode id, filled on first request; an entry stays until it is removed explicitly.
    QMap<int, ExtensionWidgetHolderWrapper*> rightWrappers;
    QMap<int, ExtensionWidgetHolderWrapper*> bottomWrappers;
    QNetworkAccessManager* accessManager = nullptr;
    bool commandLineExecution = false;
};

} // namespace TervalonCore
