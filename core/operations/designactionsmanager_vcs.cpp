#include "designactionsmanager.h"

#include <appcore/tervalonmanager.h>
#include <interfaces/idesign.h>
#include <interfaces/iversioncontrolsystem.h>
#include <versioncontrol/vcsmanager.h>
#include <versioncontrol/vcsstatuswidget.h>

#include <corvexagui/actioncontainer.h>
#include <logging/logger.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>

namespace TervalonCore {

using Interfaces::IVersionControlSystem;

namespace {

QString parentFolder(const QString& folder)
{
    QDir dir(folder);
    return dir.cdUp() ? dir.absolutePath() : QString();
}

} // namespace

// Finds the system that manages the bound design's working folder (or only
// its parent folder) and sets the version-control commands from the answer.
void DesignActionsManager::queryVcs()
{
    m_managingVcs = nullptr;
    m_workingFolderManaged = false;
    m_parentFolderManaged = false;
    m_repositoryCreators.clear();
    QAction* add = action(QStringLiteral("VersionControl.Design.Add"));
    QAction* init = action(QStringLiteral("VersionControl.Design.Init"));
    QAction* status = action(QStringLiteral("VersionControl.Design.Status"));
    QMenu* vcs_menu = m_vcsMenu ? m_vcsMenu->menu() : nullptr;
    add->setVisible(false);
    init->setVisible(false);
    status->setEnabled(false);
    for (const char* id : {"VersionControl.Design.Diff", "VersionControl.Design.Log", "VersionControl.Design.Update"})
        action(QLatin1String(id))->setEnabled(false);
    if (vcs_menu) {
        vcs_menu->clear();
        vcs_menu->setEnabled(false);
        vcs_menu->setTitle(tr("Design Not Version Controlled"));
    }
    if (!hasLiveDesign())
        return;
    VcsManager* manager = VcsManager::instance();
    const QString folder = m_activeDesign->workingFolderPath();
    if (!manager || folder.isEmpty() || !QFileInfo(folder).isDir())
        return;

    const QString parent = parentFolder(folder);
    for (IVersionControlSystem* system : manager->versionControlSystems()) {
        if (!system || !system->isConfigured())
            continue;
        if (system->managesPath(folder)) {
            m_managingVcs = system;
            m_workingFolderManaged = true;
            break;
        }
        if (!parent.isEmpty() && !m_parentFolderManaged && system->managesPath(parent)) {
            m_managingVcs = system;
            m_parentFolderManaged = true;
            continue;
        }
        if (system->supportsOperation(IVersionControlSystem::OperationInitDesign))
            m_repositoryCreators.append(system);
    }

    const bool busy = m_activeDesign->isBusy();
    const bool writable = !busy && !m_activeDesign->isReadOnly();
    if (m_managingVcs) {
        status->setEnabled(true);
        action(QStringLiteral("VersionControl.Design.Update"))->setEnabled(writable);
    }
    if (m_workingFolderManaged) {
        if (vcs_menu) {
            vcs_menu->setTitle(m_managingVcs->name());
            struct Entry
            {
                const char* id;
                IVersionControlSystem::Operation operation;
            };
            for (const Entry& entry : {Entry{"VersionControl.Design.Diff", IVersionControlSystem::OperationDiff},
                                       Entry{"VersionControl.Design.Log", IVersionControlSystem::OperationLog},
                                       Entry{"VersionControl.Design.Update", IVersionControlSystem::OperationUpdate},
                                       Entry{"VersionControl.Design.Status", IVersionControlSystem::OperationStatus}}) {
                if (!m_managingVcs->supportsOperation(entry.operation))
                    continue;
                QAction* item = action(QLatin1String(entry.id));
                const QString alias = m_managingVcs->operationAlias(entry.operation);
                if (!alias.isEmpty() && entry.operation != IVersionControlSystem::OperationStatus)
                    item->setText(alias);
                if (entry.operation == IVersionControlSystem::OperationDiff
                    || entry.operation == IVersionControlSystem::OperationLog)
                    item->setEnabled(true);
                vcs_menu->addAction(item);
            }
            vcs_menu->setEnabled(!vcs_menu->actions().isEmpty());
        }
    } else if (m_parentFolderManaged) {
        add->setVisible(m_managingVcs->supportsOperation(IVersionControlSystem::OperationAddDesign));
        add->setEnabled(writable);
    } else if (!m_repositoryCreators.isEmpty()) {
        init->setVisible(true);
        init->setEnabled(writable);
    }
}

void DesignActionsManager::showText(const QString& title, const QString& text)
{
    auto* view = new QPlainTextEdit;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setAttribute(Qt::WA_QuitOnClose, false);
    view->setReadOnly(true);
    view->setWindowTitle(title);
    view->setObjectName(title);
    view->setPlainText(text);
    view->resize(700, 500);
    view->show();
}

void DesignActionsManager::runVcsTextOperation(bool diff)
{
    if (!hasLiveDesign() || !m_managingVcs)
        return;
    const QString folder = m_activeDesign->workingFolderPath();
    QString output;
    const bool ok = diff ? m_managingVcs->vcsDiff(folder, QStringList(), nullptr, &output)
                         : m_managingVcs->vcsLog(folder, QStringList(), nullptr, &output);
    const QString what = diff ? tr("Diff") : tr("Log");
    if (!ok) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("%1 of design \"%2\" failed: %3").arg(what, m_activeDesign->designName(), output.trimmed()));
        return;
    }
    showText(QStringLiteral("%1: %2").arg(what, m_activeDesign->designName()), output);
}

void DesignActionsManager::handleActionVcsDiff()
{
    runVcsTextOperation(true);
}

void DesignActionsManager::handleActionVcsLog()
{
    runVcsTextOperation(false);
}

void DesignActionsManager::handleActionVcsUpdate()
{
    if (!hasLiveDesign() || !m_managingVcs)
        return;
    QString output;
    const QString folder = m_activeDesign->workingFolderPath();
    if (m_managingVcs->vcsUpdate(folder, QStringList(), nullptr, &output))
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Info, tr("Updated design \"%1\".").arg(m_activeDesign->designName()));
    else
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Update of design \"%1\" failed: %2").arg(m_activeDesign->designName(), output.trimmed()));
}

void DesignActionsManager::handleActionVcsStatus()
{
    if (!hasLiveDesign() || !m_managingVcs)
        return;
    Interfaces::IDesign* design = m_activeDesign;
    IVersionControlSystem* system = m_managingVcs;
    showDocked(m_vcsStatusWidgets, [design, system] {
        auto* widget = new VcsStatusWidget(VcsStatusWidget::ModeDesignExtension);
        widget->setCurrentVcs(system);
        widget->initForDesign(design, true);
        return widget;
    });
}

void DesignActionsManager::handleActionVcsAddDesign()
{
    if (!hasLiveDesign() || !m_managingVcs)
        return;
    QString output;
    const QString id = m_activeDesign->designId(QStringLiteral("."));
    if (!m_managingVcs->vcsAddDesign(id, nullptr, &output))
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Adding design \"%1\" to its repository failed: %2").arg(m_activeDesign->designName(),
                                                                       output.trimmed()));
    queryVcs();
    refreshActions();
}

void DesignActionsManager::handleActionVcsInitDesign()
{
    if (!hasLiveDesign() || m_repositoryCreators.isEmpty())
        return;
    QString output;
    const QString id = m_activeDesign->designId(QStringLiteral("."));
    if (!m_repositoryCreators.first()->vcsInitDesign(id, nullptr, &output))
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Creating a repository for design \"%1\" failed: %2").arg(m_activeDesign->designName(),
                                                                        output.trimmed()));
    queryVcs();
    refreshActions();
}

} // namespace TervalonCore
