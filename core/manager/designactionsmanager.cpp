#include "designactionsmanager.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include "designmanager.h"
#include <scripts/scriptmanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexacore/observer.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <projectmanagement/projectmanager.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace TervalonCore {

namespace {

QString greyTip(const QString& first, const QString& description)
{
    return first + QStringLiteral("<br><br><span style=\"color: gray;\">") + description + QStringLiteral("</span>");
}

// The Design menu's entries in order; an empty id is a separator.
const char* const kMenuOrder[] = {
    "Design.Compare", "Design.Validate", "Design.Localize", "Design.OpenWorkingFolder", "Design.MakeCopy",
    "Design.ReplacePaths", "Design.ShowPreviousVersion", "", "Design.Close", "Design.Save",
    "Design.SaveAllDesigns", "", "VersionControl.Design.Init", "VersionControl.Design.Add", "", "Design.Sync",
    "Design.Build", "Design.Clean", "Design.Export", ""};

} // namespace

DesignActionsManager::DesignActionsManager(QObject* parent)
    : QObject(parent)
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    if (actions)
        actions->commandObserver()->startProcessingCycle();
    const QList<int> context { Core::CorvexaCoreApplication::contextManager()->contextID(
        QLatin1String(Core::Constants::CONTEXT_STANDARD)) };

    const QString designs = QStringLiteral("Designs");
    makeAction(QStringLiteral("Design.MakeCopy"), tr("Make Copy Of Design"), nullptr,
               &DesignActionsManager::handleActionDuplicate, context, designs);
    makeAction(QStringLiteral("Design.Compare"), tr("Compare"), nullptr, &DesignActionsManager::handleActionCompare,
               context, designs);
    makeAction(QStringLiteral("Design.Merge"), tr("Merge"), nullptr, &DesignActionsManager::handleActionMerge,
               context, designs);
    QAction* clean = makeAction(QStringLiteral("Design.Clean"), tr("Clean Design"), ":/icons/clean_16x16.png",
                                &DesignActionsManager::handleActionCleanDesign, context, designs);
    clean->setToolTip(greyTip(QStringLiteral("Clean Design"),
                              tr("All you to perform clean operations on your design.")));
    m_buildAction = makeAction(QString(), tr("Build"), ":/corvexa/coregui/icons/task_start_22x22.png",
                               &DesignActionsManager::handleActionBuild, context, designs);
    makeAction(QStringLiteral("Design.OpenWorkingFolder"), tr("Open Working Folder"),
               ":/corvexa/coregui/icons/file_open_16x16.png", &DesignActionsManager::handleActionOpenWorkingFolder,
               context, designs);
    makeAction(QStringLiteral("Design.ReplacePaths"), tr("Perform Path Replacement"),
               ":/corvexa/coregui/icons/file_open_16x16.png", &DesignActionsManager::handleActionPathReplacement,
               context, designs);
    QAction* exporting = makeAction(QStringLiteral("Design.Export"), tr("Export Design"), ":/icons/export_16x16.png",
                                    &DesignActionsManager::handleActionExportDesignDialog, context, designs);
    exporting->setToolTip(greyTip(exporting->text(), tr("Opens the design export dialog, allowing you to choose from "
                                                        "a range of available export options specific to your "
                                                        "design.")));
    QAction* save = makeAction(QStringLiteral("Design.Save"), tr("Save"), ":/corvexa/coregui/icons/file_save_16x16.png",
                               &DesignActionsManager::handleActionSaveDesign, context, designs);
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    QAction* save_all = makeAction(QStringLiteral("Design.SaveAllDesigns"), tr("Save All Designs"),
                                   ":/corvexa/coregui/icons/file_save_all_16x16.png",
                                   &DesignActionsManager::handleActionSaveAllDesigns, context, designs);
    save_all->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    QAction* close = makeAction(QStringLiteral("Design.Close"), tr("Close"), nullptr,
                                &DesignActionsManager::handleActionCloseDesign, context, designs);
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    makeAction(QStringLiteral("Design.Properties"), tr("Properties"), nullptr,
               &DesignActionsManager::actionDesignProperties, context, designs);
    QAction* sync = makeAction(QStringLiteral("Design.Sync"), tr("Sync Design"),
                               ":/corvexa/coregui/icons/refresh_16x16.png", &DesignActionsManager::actionDesignSync,
                               context, designs);
    sync->setToolTip(greyTip(sync->text(), tr("Sync your design to its working directory.")));
    makeAction(QStringLiteral("Design.Validate"), tr("Validate Design"), ":/corvexa/coregui/icons/success_16x16.png",
               &DesignActionsManager::handleActionValidateDesign, context, designs);
    makeAction(QStringLiteral("Design.Localize"), tr("Localize Design"), ":/icons/localize_design_16x16.png",
               &DesignActionsManager::handleActionLocalizeDesign, context, designs);
    makeAction(QStringLiteral("Design.ShowPreviousVersion"), tr("Show Previous Version Design"),
               ":/corvexa/coregui/icons/undo_16x16.png", &DesignActionsManager::handleActionShowPreviousVersionDesign,
               context, designs);

    const QString vcs = QStringLiteral("Version Control");
    makeAction(QStringLiteral("VersionControl.Design.Diff"), tr("Diff"), nullptr,
               &DesignActionsManager::handleActionVcsDiff, context, vcs);
    makeAction(QStringLiteral("VersionControl.Design.Log"), tr("Log"), nullptr,
               &DesignActionsManager::handleActionVcsLog, context, vcs);
    makeAction(QStringLiteral("VersionControl.Design.Update"), tr("Update"), nullptr,
               &DesignActionsManager::handleActionVcsUpdate, context, vcs);
    QAction* status = makeAction(QStringLiteral("VersionControl.Design.Status"), tr("Version Control Status"),
                                 ":/icons/tool_22x22.png", &DesignActionsManager::handleActionVcsStatus, context, vcs);
    status->setToolTip(greyTip(status->text(), tr("Show the status of version controlled items in your design.")));
    makeAction(QStringLiteral("VersionControl.Design.Add"), tr("Add Design To Repository"), nullptr,
               &DesignActionsManager::handleActionVcsAddDesign, context, vcs);
    makeAction(QStringLiteral("VersionControl.Design.Init"), tr("Create New Repository"), nullptr,
               &DesignActionsManager::handleActionVcsInitDesign, context, vcs);

    // What this workbench does not build yet says so instead of doing nothing.

    if (actions) {
        CoreGui::ActionContainer* bar = actions->createMenuBar(QStringLiteral("MainWindowMenuBar"));
        m_designMenu = actions->createMenu(QStringLiteral("&Design"));
        if (QMenu* menu = m_designMenu->menu())
            menu->setEnabled(false);
        bar->addMenu(m_designMenu, QStringLiteral("&View"));
        m_vcsMenu = actions->createMenu(QStringLiteral("&Version Control"));
        if (QMenu* menu = m_vcsMenu->menu()) {
            menu->setEnabled(false);
            menu->setTitle(tr("Design Not Version Controlled"));
        }
        actions->commandObserver()->endProcessingCycle(false);
    }

    if (DesignManager* manager = DesignManager::instance())
        connect(manager, &DesignManager::activeDesignChanged, this,
                [this](Interfaces::IDesign* design) { updateMenuFromActiveDesign(design); });
    if (ScriptManager* scripts = ScriptManager::instance())
        connect(scripts, &ScriptManager::linkedScriptsChanged, this, &DesignActionsManager::refreshActions);
    if (ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance()) {
        connect(projects, &ProjectManagement::ProjectManager::recentProjectsChanged, this,
                &DesignActionsManager::refreshSaveAction);
        connect(projects, &ProjectManagement::ProjectManager::projectClosingFinished, this,
                &DesignActionsManager::refreshSaveAction);
        connect(projects, &ProjectManagement::ProjectManager::projectLoadingFinished, this,
                &DesignActionsManager::refreshSaveAction);
        connect(projects, &ProjectManagement::ProjectManager::projectCreationFinished, this,
                &DesignActionsManager::refreshSaveAction);
    }
}

DesignActionsManager::~DesignActionsManager()
{
    delete m_vcsTask.data();
}

QAction* DesignActionsManager::makeAction(const QString& id, const QString& text, const char* icon,
                                          void (DesignActionsManager::*slot)(), const QList<int>& context,
                                          const QString& category)
{
    auto* created = icon ? new QAction(QIcon(QLatin1String(icon)), text, this) : new QAction(text, this);
    connect(created, &QAction::triggered, this, slot);
    if (id.isEmpty())
        return created;
    created->setObjectName(id);
    m_actions.insert(id, created);
    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        if (CoreGui::Command* command = actions->registerAction(id, created, context))
            command->setCategory(Core::CorvexaCategory(category));
    }
    return created;
}

void DesignActionsManager::setUnavailable(QAction* action, const QString& missing)
{
    if (!action)
        return;
    m_unavailable.insert(action, missing);
    action->setEnabled(false);
    action->setToolTip(tr("%1<br><br><span style=\"color: gray;\">Not available: %2 is not part of this "
                          "workbench yet.</span>")
                           .arg(action->text(), missing));
}

QAction* DesignActionsManager::action(const QString& command_id) const
{
    if (command_id == QLatin1String("Build"))
        return m_buildAction;
    return m_actions.value(command_id);
}

Interfaces::IDesign* DesignActionsManager::boundDesign() const
{
    return hasLiveDesign() ? m_activeDesign : nullptr;
}

bool DesignActionsManager::hasLiveDesign() const
{
    return m_activeDesign && m_activeDesignObject;
}

QList<QAction*> DesignActionsManager::actions(Core::CorvexaCategory category, DesignIdParameters parameters) const
{
    Q_UNUSED(parameters)
    if (category.levels().isEmpty() || category == Core::CorvexaCategory(QStringLiteral("Info Parsers")))
        return {action(QStringLiteral("Design.Clean")), action(QStringLiteral("Design.Export")),
                action(QStringLiteral("Design.Sync")), action(QStringLiteral("VersionControl.Design.Status"))};
    return {};
}

void DesignActionsManager::updateMenuFromActiveDesign(Interfaces::IDesign* design)
{
    DesignManager* manager = DesignManager::instance();
    if (!design && manager && !manager->activeDesigns().isEmpty())
        design = manager->activeDesigns().first();
    if (m_activeDesignObject)
        disconnect(m_activeDesignObject, nullptr, this, nullptr);
    if (!design) {
        m_activeDesign = nullptr;
        m_activeDesignObject = nullptr;
        m_activeDesignAddress = nullptr;
        if (m_designMenu && m_designMenu->menu()) {
            m_designMenu->menu()->setEnabled(false);
            m_designMenu->menu()->setTitle(tr("Design"));
        }
        refreshSaveAction();
        queryVcs();
        return;
    }
    m_activeDesign = design;
    m_activeDesignObject = design->objectBase();
    m_activeDesignAddress = design->objectBase();
    if (m_designMenu && m_designMenu->menu()) {
        m_designMenu->menu()->setEnabled(true);
        m_designMenu->menu()->setTitle(QStringLiteral("&Design (") + design->designName() + QStringLiteral(")"));
    }
    QObject* object = m_activeDesignObject;
    connect(object, SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshActions()), Qt::UniqueConnection);
    connect(object, SIGNAL(workingFolderPathChanged(QString)), this, SLOT(handleDesignWorkingFolderChanged(QString)));
    connect(object, SIGNAL(modificationStateChanged(bool)), this, SLOT(refreshSaveAction()));
    connect(object, &QObject::destroyed, this, &DesignActionsManager::handleDesignDeleted);
    refreshActions();
    queryVcs();
}

void DesignActionsManager::refreshActions()
{
    if (!m_designMenu || !m_designMenu->menu())
        return;
    QMenu* menu = m_designMenu->menu();
    menu->clear();
    if (!hasLiveDesign())
        return;
    const bool busy = m_activeDesign->isBusy();
    const bool read_only = m_activeDesign->isReadOnly();
    auto enable = [this](const char* id, bool enabled) {
        if (QAction* a = action(QLatin1String(id)))
            a->setEnabled(enabled && !m_unavailable.contains(a));
    };
    for (const char* id : {"Design.MakeCopy", "Design.Compare", "Design.Validate", "Design.Close"})
        enable(id, !busy);
    for (const char* id : {"Design.Merge", "Design.Clean", "Design.Localize", "Design.Export", "Design.ReplacePaths",
                           "Design.Sync"})
        enable(id, !busy && !read_only);
    m_buildAction->setEnabled(!busy && !read_only);
    refreshVcsActions();
    refreshSaveAction();

    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    for (const char* id : kMenuOrder) {
        if (!*id) {
            menu->addSeparator();
            continue;
        }
        if (CoreGui::Command* command = actions ? actions->command(QLatin1String(id)) : nullptr)
            menu->addAction(command->action());
    }
    if (m_vcsMenu && m_vcsMenu->menu()) {
        if (CoreGui::Command* init = actions ? actions->command(QStringLiteral("VersionControl.Design.Init")) : nullptr)
            menu->insertMenu(init->action(), m_vcsMenu->menu());
        else
            menu->addMenu(m_vcsMenu->menu());
    }
    const QString folder = m_activeDesign->workingFolderPath();
    enable("Design.OpenWorkingFolder", !folder.isEmpty() && QFileInfo(folder).isDir());

    m_viewExtensions.clear();
    const QList<QObject*> objects
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QLatin1String(qobject_interface_iid<Interfaces::IDesignViewExtensions*>()));
    for (QObject* object : objects) {
        if (auto* extension = qobject_cast<Interfaces::IDesignViewExtensions*>(object))
            m_viewExtensions.append(extension);
    }
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(m_viewExtensions)) {
        menu->addSeparator();
        menu->addActions(extension->designContextMenuActions(m_activeDesign));
        menu->addSeparator();
        for (QMenu* sub : extension->designContextMenus(m_activeDesign)) {
            if (!sub)
                continue;
            menu->addMenu(sub);
            sub->setEnabled(!sub->actions().isEmpty() && !busy && !read_only);
        }
        extension->refreshForDesignState(busy, read_only);
    }
    if (CoreGui::Command* properties = actions ? actions->command(QStringLiteral("Design.Properties")) : nullptr)
        menu->addAction(properties->action());
}

void DesignActionsManager::refreshSaveAction()
{
    QAction* save = action(QStringLiteral("Design.Save"));
    QAction* save_all = action(QStringLiteral("Design.SaveAllDesigns"));
    if (!hasLiveDesign()) {
        save->setEnabled(false);
        save_all->setEnabled(false);
        return;
    }
    const bool can_save = !m_activeDesign->isBusy() && m_activeDesign->isModified() && !m_activeDesign->isReadOnly();
    save->setEnabled(can_save);
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    const bool project_open = projects && projects->currentProject();
    const bool several = DesignManager::instance() && DesignManager::instance()->openDesigns().size() > 1;
    // Saving all never offers less than saving the one design does.
    const bool offered = !project_open && (several || can_save);
    save_all->setEnabled(offered);
    save_all->setVisible(offered);
}

} // namespace TervalonCore
