// The core manager as a project item: the active mode stored in projects,
// the panes docked into the active mode, and the window title.
#include "tervalonmanager.h"
#include "tervalonmanager_p.h"

#include "designmanagerlink.h"

#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/ieditor.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/imode.h>
#include <corvexagui/modemanager.h>
#include <projectmanagement/iproject.h>
#include <projectmanagement/projectmanager.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>

namespace TervalonCore {

namespace {

const QString ActiveModeElement = QStringLiteral("tervalon:activeMode");

bool isModifiedObject(QObject* object)
{
    auto notifier = qobject_cast<Core::Interfaces::IModificationNotifier*>(object);
    return notifier && notifier->isModified();
}

QString withMark(const QString& name, QObject* object)
{
    return isModifiedObject(object) ? name + QLatin1Char('*') : name;
}

} // namespace

QString TervalonManager::activeModeName() const
{
    if (!d->mainWindow || !d->mainWindow->modeManager())
        return QString();
    return d->mainWindow->modeManager()->activeModeName();
}

QString TervalonManager::projectItemName() const
{
    return QStringLiteral("TervalonManager");
}

bool TervalonManager::newProjectItem()
{
    if (!d->projectActiveModeName.isNull())
        d->projectActiveModeName = QString();
    return true;
}

bool TervalonManager::closeProjectItem(Core::Interfaces::ITask*)
{
    return newProjectItem();
}

Core::Interfaces::IExportable::ExportModeFlags TervalonManager::supportedFormats() const
{
    return XML;
}

Core::Interfaces::IExportable::ExportResultFlags TervalonManager::exportXml(QDomDocument* doc,
                                                                           QDomElement* object_node) const
{
    const ExportResultFlags version = validateCorvexaExportVersion(exportVersion(), exportTask());
    if (version != Complete)
        return version;
    if (!d->mainWindow || !doc || !object_node)
        return Complete;
    QDomElement element = doc->createElement(ActiveModeElement);
    element.appendChild(doc->createTextNode(activeModeName()));
    object_node->appendChild(element);
    d->projectActiveModeName = activeModeName();
    return Complete;
}

Core::Interfaces::IExportable::ExportResultFlags TervalonManager::importXml(QDomDocument*,
                                                                           QDomElement* object_node,
                                                                           QList<QPointer<QObject>>&)
{
    if (!d->mainWindow || !object_node)
        return Complete;
    const ExportResultFlags version = validateCorvexaImportVersion(exportVersion(), exportTask());
    if (version != Complete)
        return version;
    const QDomElement element = object_node->firstChildElement(ActiveModeElement);
    if (!element.isNull() && d->mainWindow->modeManager()) {
        d->mainWindow->modeManager()->setActiveMode(element.text(), false);
        d->projectActiveModeName = activeModeName();
    }
    return Complete;
}

bool TervalonManager::isModified() const
{
    if (!d->mainWindow)
        return false;
    return activeModeName() != d->projectActiveModeName || d->projectActiveModeName.isNull();
}

void TervalonManager::setModificationState(bool new_state, NotificationTargets, bool)
{
    if (!d->mainWindow)
        return;
    if (!new_state)
        d->projectActiveModeName = activeModeName();
    else if (!d->projectActiveModeName.isNull())
        d->projectActiveModeName = QString();
}

void TervalonManager::handleActiveModeChanged(int new_mode_id, int old_mode_id)
{
    if (d->mainWindow && activeModeName() != d->projectActiveModeName)
        emit modificationStateChanged(true);

    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    const QList<int> saved = contexts->activeContexts();
    ensureExtensionWidgetHolders();
    dockPane(d->rightHolder, d->rightWrappers, new_mode_id, old_mode_id);
    dockPane(d->bottomHolder, d->bottomWrappers, new_mode_id, old_mode_id);
    contexts->setNewContext(contexts->contextID(QStringLiteral("cvx.def.Context.Standard")), true);
    for (int id : saved)
        contexts->appendContext(id, true);
}

void TervalonManager::dockPane(ExtensionWidgetHolder* pane,
                               const QMap<int, ExtensionWidgetHolderWrapper*>& wrappers,
                               int new_mode_id, int old_mode_id)
{
    if (!pane)
        return;
    if (ExtensionWidgetHolderWrapper* old = wrappers.value(old_mode_id)) {
        disconnect(pane, nullptr, old, nullptr);
        old->hide();
        if (pane->parentWidget() == old)
            pane->setParent(nullptr);
    }
    ExtensionWidgetHolderWrapper* wrapper = wrappers.value(new_mode_id);
    if (!wrapper)
        return;
    wrapper->setSizePolicy(pane->sizePolicy());
    delete wrapper->layout();
    auto layout = new QHBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane, 0);
    if (!wrapper->parentWidget())
        return;
    connect(pane, &ExtensionWidgetHolder::hasAvailableWidgets, wrapper, &QWidget::setVisible);
    connect(pane, &ExtensionWidgetHolder::resized, wrapper, &ExtensionWidgetHolderWrapper::setSize);
    if (wrapper->location() == ExtensionWidgetParameters::Right) {
        wrapper->setMinimumWidth(pane->width());
        wrapper->setMaximumWidth(pane->width());
    } else if (wrapper->location() == ExtensionWidgetParameters::Bottom) {
        wrapper->setMinimumHeight(pane->height());
        wrapper->setMaximumHeight(pane->height());
    }
    pane->refresh();
}

void TervalonManager::updateApplicationWindowTitle()
{
    if (!d->mainWindow)
        return;
    if (d->activeDesign && d->activeDesignObject)
        disconnect(d->activeDesignObject, nullptr, this, nullptr);
    if (d->currentProject && d->currentProjectObject)
        disconnect(d->currentProjectObject, nullptr, this, nullptr);
    if (d->activeEditor && d->activeEditorObject)
        disconnect(d->activeEditorObject, nullptr, this, nullptr);

    Interfaces::IDesign* design = DesignManagerLink::activeDesign();
    d->activeDesign = design ? design->objectBase() : nullptr;
    d->activeDesignObject = d->activeDesign;
    ProjectManagement::Interfaces::IProject* project = ProjectManagement::ProjectManager::instance()->currentProject();
    d->currentProject = project;
    d->currentProjectObject = project ? project->objectBase() : nullptr;
    Interfaces::IEditor* editor = EditorManager::instance()->editingModeActiveEditor();
    d->activeEditor = editor ? editor->objectBase() : nullptr;
    d->activeEditorObject = d->activeEditor;

    const auto follow = [this](QObject* object, const char* signal) {
        if (object)
            DesignManagerLink::connectByName(object, signal, this, "updateApplicationWindowTitle");
    };
    follow(d->currentProjectObject, "modificationStateChanged");
    follow(d->activeEditorObject, "modificationStateChanged");
    follow(d->activeEditorObject, "displayNameChanged");
    follow(d->activeDesignObject, "modificationStateChanged");

    const QString application = QCoreApplication::applicationName();
    const QString separator = QStringLiteral(" - ");
    const QString projectPart = project ? withMark(project->projectName(), d->currentProjectObject) : QString();
    const QString designPart = !design ? QString()
        : design->isModified()         ? design->designName() + QLatin1Char('*')
                                       : design->designName();
    QString title = application;
    if (project && design)
        title = designPart + separator + projectPart + separator + application;
    else if (project)
        title = projectPart + separator + application;
    else if (design)
        title = designPart + separator + application;
    else if (editor && d->activeEditorObject)
        title = editor->displayName() + (editor->isModified() ? QStringLiteral("*") : QString()) + separator
              + application;
    d->mainWindow->setWindowTitle(title);
}

void TervalonManager::initializePlugins()
{
    if (commandLineExecutionActive())
        return;
    const QList<QObject*> modes =
        Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(QStringLiteral("com.Corvexa.CoreGui.IMode/1.0"));
    for (QObject* object : modes) {
        auto mode = qobject_cast<CoreGui::Interfaces::IMode*>(object);
        if (mode && mode->modeName() == QLatin1String("Help")) {
            mode->setModeIcon(QIcon(QStringLiteral(":/icons/help_green_48x48.png")));
            return;
        }
    }
}

} // namespace TervalonCore
