// The design manager and projects: what follows a change of the number of
// open designs, with the automatic saving of the current project.

#include "designmanager.h"

#include "opendesignsobserver.h"

#include <interfaces/idesign.h>
#include <views/designwidget.h>

#include <projectmanagement/projectmanager.h>

#include <QSettings>
#include <QStackedWidget>

namespace TervalonCore {

void DesignManager::handleDesignCountChanged(Core::Observer::SubjectChangeIndication change_indication)
{
    // A processing cycle reports its changes as one of undefined kind: the
    // count tells whether designs left.
    const int count = openDesigns().size();
    const bool removed = change_indication == Core::Observer::SubjectRemoved
                         || (change_indication == Core::Observer::SubjectChangeUndefined && count < m_lastDesignCount);
    m_lastDesignCount = count;
    if (removed) {
        removeClosedDesignWidgets();
        // Closed designs are offered in the recent-designs menus again.
        refreshRecentDesigns();
    }
    if (count == 0 && m_designWidgetStack && m_emptyDesignWidget)
        m_designWidgetStack->setCurrentWidget(m_emptyDesignWidget);
    if (!m_openDesigns->isProcessingCycleActive() && m_respectProjectSaveSettings && !m_projectClosing)
        autoSaveProject();
    emit designCountChanged();
    if (!removed)
        return;
    const QList<Interfaces::IDesign*> remaining = openDesigns();
    if (!remaining.isEmpty() && activeDesigns().isEmpty())
        setActiveDesign(remaining.first()->designId(QStringLiteral(".")));
    else
        setActiveDesign(QString());
}

void DesignManager::autoSaveProject()
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs/General"));
    if (!settings.value(QStringLiteral("enable_auto_project_saves"), true).toBool()
        || !settings.value(QStringLiteral("auto_save_add_remove_designs"), true).toBool()) {
        return;
    }
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    // A project without a file yet would ask where to save it: an automatic
    // save never asks.
    if (!projects->currentProject() || projects->currentProjectFileName().isEmpty())
        return;
    projects->saveProject(projects->currentProjectFileName());
}

} // namespace TervalonCore
