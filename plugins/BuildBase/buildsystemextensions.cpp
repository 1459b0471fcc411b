#include "buildsystemextensions.h"

#include "buildmanagementwidget.h"

#include <interfaces/extensionwidgetparameters.h>
#include <appcore/tervalonmanager.h>
#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <projectmanagement/projectmanager.h>

#include <QAction>

using namespace TervalonCore;

namespace BuildBase {

BuildSystemExtensions::BuildSystemExtensions(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("BuildSystemExtensions"));
    if (ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance())
        connect(projects, &ProjectManagement::ProjectManager::projectClosingFinished, this,
                &BuildSystemExtensions::handleProjectClosed);
}

BuildSystemExtensions::~BuildSystemExtensions()
{
    delete m_action;
}

QList<QAction*> BuildSystemExtensions::actions(Core::CorvexaCategory category, DesignIdParameters) const
{
    QList<int> contexts;
    if (Core::ContextManager* manager = Core::CorvexaCoreApplication::contextManager())
        contexts << manager->contextID(QStringLiteral("cvx.def.Context.Standard"));
    if (!m_action) {
        m_action = new QAction(tr("Build Design"), CoreGui::CorvexaApplication::mainWindow());
        m_action->setShortcut(QKeySequence(QStringLiteral("F5")));
        m_action->setObjectName(QStringLiteral("Design.Build"));
        m_action->setToolTip(QStringLiteral("Build Design<br><br><span style=\"color: gray;\">Allows you to build your "
                                            "design with the build configurations specified for it.</span>"));
        m_action->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/task_start_22x22.png")));
        if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
            if (CoreGui::Command* command = actions->registerAction(QStringLiteral("Design.Build"), m_action, contexts))
                command->setCategory(Core::CorvexaCategory(QStringLiteral("Designs")));
        }
        connect(m_action, &QAction::triggered, this, &BuildSystemExtensions::handle_actionBuildDesign);
    }
    if (category.isEmpty() || category == Core::CorvexaCategory(QString::fromLatin1(Constants::ACTIONS_GENERAL)))
        return QList<QAction*>{m_action};
    return QList<QAction*>();
}

BuildManagementWidget* BuildSystemExtensions::window(QObject* design) const
{
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (it.key() == design)
            return it.value();
    }
    return nullptr;
}

void BuildSystemExtensions::handle_actionBuildDesign()
{
    const QList<Interfaces::IDesign*> designs = DesignManager::instance()->activeDesigns();
    if (designs.size() != 1 || !designs.first())
        return;
    Interfaces::IDesign* design = designs.first();
    QObject* key = design->objectBase();
    BuildManagementWidget* window = this->window(key);
    if (!window) {
        window = new BuildManagementWidget(BuildManagementWidget::DesignRunMode);
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setDesign(design);
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if (it.key() == key) {
                m_windows.erase(it);
                break;
            }
        }
        m_windows.insert(QPointer<QObject>(key), window);
        connect(key, &QObject::destroyed, this, &BuildSystemExtensions::handleDesignDeleted, Qt::UniqueConnection);
    }
    if (TervalonManager* manager = TervalonManager::instance()) {
        ExtensionWidgetParameters parameters(design->designId(QStringLiteral(".")), window,
                                             ExtensionWidgetParameters::Right, manager->designBasedExtensionModes());
        manager->addExtensionWidget(parameters);
    }
}

void BuildSystemExtensions::handleDesignDeleted()
{
    QObject* gone = sender();
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        // The guard is already null; a null key with a live window is the
        // entry of the design being destroyed only if nothing else matches.
        if (it.key() == gone || it.key().isNull())
            it = m_windows.erase(it);
        else
            ++it;
    }
}

void BuildSystemExtensions::handleProjectClosed() {}

} // namespace BuildBase
