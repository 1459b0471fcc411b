#include "designactionsmanager.h"

#include <corvexacore/waitcursor.h>
#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>
#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/ieditor.h>
#include <interfaces/iversioncontrolsystem.h>
#include <operations/locker.h>
#include <versioncontrol/vcsmanager.h>
#include <vcswidgets/vcsstatuswidget.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/widgetloggerengine.h>
#include <logging/logger.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMenu>

namespace TervalonCore {

using Interfaces::IVersionControlSystem;

namespace {

QString parentFolder(const QString& folder)
{
    QDir dir(folder);
    return dir.cdUp() ? dir.path() : QString();
}

using Core::WaitCursor;

} // namespace

QString DesignActionsManager::vcsRequestorName() const
{
    // The generation keeps answers to an earlier query (another design,
    // another folder) out of the current one.
    return QLatin1String(metaObject()->className()) + QLatin1Char('#') + QString::number(m_vcsQueryGeneration);
}

// Asks every system, on the version-control worker thread, whether it
// manages the bound design's working folder or the folder above it; the
// answers arrive in handleVcsManagesPathsRequestCompleted.
void DesignActionsManager::queryVcs()
{
    ++m_vcsQueryGeneration;
    m_managingVcs = nullptr;
    m_workingFolderManaged = false;
    m_parentFolderManaged = false;
    m_repositoryCreators.clear();
    QMenu* vcs_menu = m_vcsMenu ? m_vcsMenu->menu() : nullptr;
    if (vcs_menu) {
        vcs_menu->clear();
        vcs_menu->setEnabled(false);
        vcs_menu->setTitle(tr("Design Not Version Controlled"));
    }
    action(QStringLiteral("VersionControl.Design.Add"))->setVisible(false);
    action(QStringLiteral("VersionControl.Design.Init"))->setVisible(false);
    refreshVcsActions();
    if (!hasLiveDesign())
        return;
    const QList<IVersionControlSystem*> systems = VcsManager::instance()->versionControlSystems();
    const QString folder = m_activeDesign->workingFolderPath();
    if (systems.isEmpty() || !m_activeDesign->workingFolderPathExists())
        return;
    if (vcs_menu)
        vcs_menu->setTitle(tr("Querying Version Control..."));
    const QStringList paths{folder, parentFolder(folder)};
    const QString requestor = vcsRequestorName();
    for (IVersionControlSystem* system : systems) {
        QObject* object = system ? system->objectBase() : nullptr;
        if (!object)
            continue;
        connect(object, SIGNAL(managesPathsRequestCompleted(QStringList, QString)), this,
                SLOT(handleVcsManagesPathsRequestCompleted(QStringList, QString)),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        QMetaObject::invokeMethod(object, "managesPathsRequest", Qt::QueuedConnection, Q_ARG(QStringList, paths),
                                  Q_ARG(QString, requestor));
    }
}

void DesignActionsManager::handleVcsManagesPathsRequestCompleted(const QStringList& paths,
                                                                 const QString& requestor_name)
{
    if (requestor_name != vcsRequestorName() || !hasLiveDesign())
        return;
    auto* system = qobject_cast<IVersionControlSystem*>(sender());
    if (!system || m_workingFolderManaged || m_parentFolderManaged)
        return;
    QMenu* vcs_menu = m_vcsMenu ? m_vcsMenu->menu() : nullptr;
    if (vcs_menu)
        vcs_menu->setTitle(tr("Design Not Version Controlled"));
    const QString folder = m_activeDesign->workingFolderPath();
    const QString parent = Core::FileUtils::toNativeSeparators(parentFolder(folder));
    if (paths.contains(Core::FileUtils::toNativeSeparators(folder)) || paths.contains(folder)) {
        m_workingFolderManaged = true;
    } else if (!parent.isEmpty() && paths.contains(parent)) {
        m_parentFolderManaged = true;
    } else {
        if (system->supportsOperation(IVersionControlSystem::OperationInitDesign)
            && !m_repositoryCreators.contains(system))
            m_repositoryCreators.append(system);
        action(QStringLiteral("VersionControl.Design.Init"))->setVisible(!m_repositoryCreators.isEmpty());
        refreshVcsActions();
        return;
    }
    m_managingVcs = system;
    m_repositoryCreators.clear();
    if (vcs_menu)
        vcs_menu->setTitle(system->name());
    QAction* add = action(QStringLiteral("VersionControl.Design.Add"));
    action(QStringLiteral("VersionControl.Design.Init"))->setVisible(false);
    if (m_workingFolderManaged) {
        struct Entry
        {
            const char* id;
            IVersionControlSystem::Operation operation;
        };
        for (const Entry& entry : {Entry{"VersionControl.Design.Diff", IVersionControlSystem::OperationDiff},
                                   Entry{"VersionControl.Design.Log", IVersionControlSystem::OperationLog},
                                   Entry{"VersionControl.Design.Update", IVersionControlSystem::OperationUpdate},
                                   Entry{"VersionControl.Design.Status", IVersionControlSystem::OperationStatus}}) {
            if (!system->supportsOperation(entry.operation))
                continue;
            QAction* item = action(QLatin1String(entry.id));
            // A system may have no name for an operation it supports: the
            // entry keeps its own text then.
            const QString alias = system->operationAlias(entry.operation);
            if (!alias.isEmpty())
                item->setText(alias);
            if (vcs_menu)
                vcs_menu->addAction(item);
        }
        if (vcs_menu)
            vcs_menu->setEnabled(!vcs_menu->actions().isEmpty());
        add->setVisible(false);
    } else {
        if (system->supportsOperation(IVersionControlSystem::OperationAddDesign)) {
            QString text = system->operationAlias(IVersionControlSystem::OperationAddDesign);
            if (system->supportsOperation(IVersionControlSystem::OperationGetRepositoryRoot)) {
                const QString root = system->vcsGetRepositoryRoot(parent);
                text = root.isEmpty() ? tr("Add Design To Repository") : text + QStringLiteral(":   ") + root;
            }
            add->setText(text.isEmpty() ? tr("Add Design To Repository") : text);
            add->setVisible(true);
        } else {
            add->setText(tr("Add Design To Repository"));
            add->setVisible(false);
        }
        if (vcs_menu)
            vcs_menu->setEnabled(false);
    }
    refreshVcsActions();
}

// The version-control commands' enabling, from the last answers and the
// bound design's busy and read-only state.
void DesignActionsManager::refreshVcsActions()
{
    const bool live = hasLiveDesign();
    const bool writable = live && !m_activeDesign->isBusy() && !m_activeDesign->isReadOnly();
    const bool managed = live && m_managingVcs && m_workingFolderManaged;
    auto enable = [this](const char* id, bool enabled) {
        if (QAction* a = action(QLatin1String(id)))
            a->setEnabled(enabled && !m_unavailable.contains(a));
    };
    enable("VersionControl.Design.Diff", managed);
    enable("VersionControl.Design.Log", managed);
    enable("VersionControl.Design.Status", managed);
    enable("VersionControl.Design.Update", managed && writable);
    enable("VersionControl.Design.Add", live && m_managingVcs && m_parentFolderManaged && writable);
    enable("VersionControl.Design.Init", live && !m_repositoryCreators.isEmpty() && writable);
}

// The one task of the version-control operations; null when the framework
// could give it no log window, in which case operations run without a task.
Core::Interfaces::ITask* DesignActionsManager::vcsTask(IVersionControlSystem* system, bool docked)
{
    if (m_vcsTask) {
        if (docked)
            forceShowVcsTaskLog();
        return m_vcsTask.data();
    }
    m_vcsTask = IVersionControlSystem::constructVcsOpTopLevelTask(
        tr("%1 Log").arg(system->name()), m_activeDesign->designId(QStringLiteral(".")),
        docked ? Qt::BottomDockWidgetArea : Qt::NoDockWidgetArea);
    return m_vcsTask.data();
}

void DesignActionsManager::forceShowVcsTaskLog()
{
    if (!m_vcsTask || !hasLiveDesign())
        return;
    auto* engine = dynamic_cast<CoreGui::WidgetLoggerEngine*>(m_vcsTask->loggerEngine());
    if (!engine || !engine->getWidget())
        return;
    engine->setWindowTitle(m_vcsTask->taskName());
    ExtensionWidgetParameters parameters(m_activeDesign->designId(QStringLiteral(".")), engine->getWidget(),
                                         ExtensionWidgetParameters::Bottom,
                                         Interfaces::IWorkbench::instance()->designBasedExtensionModes());
    Interfaces::IWorkbench::instance()->addExtensionWidget(parameters);
}

void DesignActionsManager::runVcsTextOperation(bool diff)
{
    if (!hasLiveDesign() || !m_managingVcs)
        return;
    Interfaces::IDesign* design = m_activeDesign;
    const QString id = design->designId(QStringLiteral("."));
    Core::Interfaces::ITask* task = vcsTask(m_managingVcs, false);
    QString output;
    bool ok = false;
    {
        WaitCursor wait;
        const QString folder = design->workingFolderPath();
        ok = diff ? m_managingVcs->vcsDiff(folder, QStringList(), task, &output)
                  : m_managingVcs->vcsLog(folder, QStringList(), task, &output);
    }
    if (!ok) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            (diff ? tr("Diff of design \"%1\" failed: %2") : tr("Log of design \"%1\" failed: %2"))
                .arg(design->designName(), output.trimmed()));
        return;
    }
    QString error;
    Interfaces::IEditor* editor =
        EditorManager::instance()->createEditorForContents(output, &error, QStringLiteral("Text Editor"), true, true);
    if (editor)
        editor->setDisplayName((diff ? tr("diff:%1") : tr("log:%1")).arg(id));
    else
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
    if (hasLiveDesign())
        updateMenuFromActiveDesign(m_activeDesign);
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
    Core::Interfaces::ITask* task = vcsTask(m_managingVcs, true);
    bool ok = false;
    QString output;
    {
        WaitCursor wait;
        ok = m_managingVcs->vcsUpdate(m_activeDesign->workingFolderPath(), QStringList(), task, &output);
    }
    if (ok) {
        updateMenuFromActiveDesign(m_activeDesign);
        return;
    }
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error,
        tr("Update of design \"%1\" failed: %2").arg(m_activeDesign->designName(), output.trimmed()));
}

void DesignActionsManager::handleActionVcsStatus()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* design = m_activeDesign;
    IVersionControlSystem* system = m_managingVcs;
    if (auto* open = qobject_cast<VcsStatusWidget*>(m_vcsStatusWidgets.dialogs.value(m_activeDesignAddress)))
        open->setCurrentVcs(system);
    showDocked(m_vcsStatusWidgets, [design, system] {
        auto* widget = new VcsStatusWidget(VcsStatusWidget::ModeDesignExtension);
        widget->setCurrentVcs(system);
        widget->initForDesign(design, true);
        return widget;
    });
}

// After a design got its repository: the locker and the menus look again
// and the status dialog shows what the design holds.
void DesignActionsManager::vcsDesignAdded(IVersionControlSystem* system)
{
    if (Locker* locker = m_activeDesign->designLocker())
        locker->refreshVcsInformation();
    updateMenuFromActiveDesign(m_activeDesign);
    m_managingVcs = system;
    action(QStringLiteral("VersionControl.Design.Init"))->setVisible(false);
    action(QStringLiteral("VersionControl.Design.Add"))->setVisible(false);
    handleActionVcsStatus();
}

void DesignActionsManager::handleActionVcsAddDesign()
{
    if (!hasLiveDesign() || !m_managingVcs)
        return;
    IVersionControlSystem* system = m_managingVcs;
    Core::Interfaces::ITask* task = vcsTask(system, true);
    bool ok = false;
    QString output;
    {
        WaitCursor wait;
        ok = system->vcsAddDesign(m_activeDesign->designId(QStringLiteral(".")), task, &output);
    }
    if (ok) {
        vcsDesignAdded(system);
        return;
    }
    Core::Questions::critical(nullptr, tr("Add Operation Failed"),
                              tr("Version control Add operation failed. Please see the session log for more details "
                                 "about what went wrong."),
                              output.trimmed());
}

void DesignActionsManager::handleActionVcsInitDesign()
{
    if (!hasLiveDesign() || m_repositoryCreators.isEmpty())
        return;
    QHash<QString, IVersionControlSystem*> by_name;
    QStringList names;
    for (IVersionControlSystem* system : std::as_const(m_repositoryCreators)) {
        if (!by_name.contains(system->name()))
            names.append(system->name());
        by_name.insert(system->name(), system);
    }
    bool chosen = false;
    const QString name = Core::Questions::getItem(nullptr, tr("Init Repositiory"),
                                                  tr("Select target version control system:"), names, 0, false,
                                                  &chosen);
    IVersionControlSystem* system = by_name.value(name);
    if (!chosen || !system || !hasLiveDesign())
        return;
    Core::Interfaces::ITask* task = vcsTask(system, true);
    bool ok = false;
    QString output;
    {
        WaitCursor wait;
        ok = system->vcsInitDesign(m_activeDesign->designId(QStringLiteral(".")), task, &output);
    }
    if (ok) {
        vcsDesignAdded(system);
        return;
    }
    Core::Questions::critical(nullptr, tr("Init Operation Failed"),
                              tr("Version control Init operation failed. Please see the session log for more "
                                 "details about what went wrong."),
                              output.trimmed());
}

} // namespace TervalonCore
