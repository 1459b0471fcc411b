#include "abstractscriptedaction.h"

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/taskmanagergui.h>
#include <projectmanagement/projectmanager.h>

#include <QApplication>

namespace TervalonCore {

// The core manager will own this flag (TervalonManager::
// commandLineExecutionActive, set by the shell). Until then the answer is the
// one the flag stands for: the process has no main window.
bool AbstractScriptedAction::commandLineExecutionActive()
{
    return CoreGui::CorvexaApplication::mainWindow() == nullptr;
}

void AbstractScriptedAction::initExec()
{
    if (commandLineExecutionActive())
        return;
    CoreGui::TaskManagerGui::instance()->disableTaskProgressUpdating();
    // Seam: DesignManager::toggleAutoDesignWidgetCreation(false, true) and
    // DesignManager::setExecutionStyle(1) once the design manager exists.
    ProjectManagement::ProjectManager::instance()->setExecutionStyle(
        ProjectManagement::ProjectManager::ExecutionStyleCommandLine);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void AbstractScriptedAction::finalizeExec()
{
    if (commandLineExecutionActive())
        return;
    CoreGui::TaskManagerGui::instance()->enableTaskProgressUpdating();
    // Seam: DesignManager::toggleAutoDesignWidgetCreation(true, true) and
    // DesignManager::setExecutionStyle(0) once the design manager exists.
    ProjectManagement::ProjectManager::instance()->setExecutionStyle(
        ProjectManagement::ProjectManager::ExecutionStyleGui);
    QApplication::restoreOverrideCursor();
}

} // namespace TervalonCore
