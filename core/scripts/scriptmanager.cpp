#include "scriptmanager.h"
#include "abstractscriptedaction.h"
#include "scriptmanager_p.h"

#include <interfaces/iworkbench.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexacore/observerhints.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <mimetypes/mimetype.h>

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMutex>
#include <QPointer>

namespace TervalonCore {

namespace {

const char* const kScriptedActionTypes[] = {"Not Linked", "Application Event", "User Action"};
const char* const kUserActionTypes[] = {"No Type",
                                        "Design File Action",
                                        "Design Folder Action",
                                        "Design Items Action",
                                        "Design Validation Action",
                                        "Design Property Action",
                                        "Design Properties Action",
                                        "External Tool Action",
                                        "Design File Node Action",
                                        "Open Design Action",
                                        "Open Designs Action",
                                        "Build Interface"};

QMutex g_instanceMutex;
ScriptManager* volatile g_instance = nullptr;

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create scripted action from file \"%1\".<br><br>").arg(path) + reason;
}

} // namespace

const char* const ScriptManager::MARKER_SCRIPT_DATA_START = "# >- Linked Script Data Start. Do not modify. -<";
const char* const ScriptManager::MARKER_SCRIPT_DATA_END = "# >- Linked Script Data End. Do not modify. -<";

QString ScriptManager::scriptedActionTypesToString(int type)
{
    if (type < 0 || type >= int(std::size(kScriptedActionTypes)))
        return QString();
    return QLatin1String(kScriptedActionTypes[type]);
}

QString ScriptManager::userActionTypesToString(int type)
{
    if (type < 0 || type >= int(std::size(kUserActionTypes)))
        return QString();
    return QLatin1String(kUserActionTypes[type]);
}

ScriptManager::ScriptedActionTypes ScriptManager::stringToScriptedActionType(const QString& text)
{
    for (int i = 0; i < int(std::size(kScriptedActionTypes)); ++i)
        if (text == QLatin1String(kScriptedActionTypes[i]))
            return ScriptedActionTypes(i);
    return NotLinked;
}

ScriptManager::UserActionTypes ScriptManager::stringToUserActionType(const QString& text)
{
    for (int i = 0; i < int(std::size(kUserActionTypes)); ++i)
        if (text == QLatin1String(kUserActionTypes[i]))
            return UserActionTypes(i);
    return NoType;
}

ScriptManager* ScriptManager::instance()
{
    if (!g_instance) {
        QMutexLocker locker(&g_instanceMutex);
        if (!g_instance)
            g_instance = new ScriptManager;
    }
    return g_instance;
}

ScriptManager::ScriptManager()
    : d(new Private)
{
    setObjectName(QStringLiteral("Script Manager"));
    d->observer = new CoreGui::TreeNode(tr("Linked Scripts"));
    Core::ObserverHints* hints = d->observer->displayHints();
    hints->setDisplayFlagsHint(9);
    hints->setActionHints(108);
    hints->setCategoryEditingFlags(12);
    hints->setDragDropHint(2);
    hints->setModificationStateDisplayHint(1);
    d->observer->enableCategorizedDisplay(12);

    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        CoreGui::ActionContainer* tools_menu = actions->createMenu(QStringLiteral("Scripted External Tools"));
        d->toolsMenu = tools_menu->menu();
        if (d->toolsMenu) {
            d->toolsMenu->setTitle(tr("Scripted External Tools"));
            d->toolsMenu->setEnabled(false);
        }
        CoreGui::ActionContainer* tools = actions->createMenu(QStringLiteral("&Tools"));
        tools->addSeparator();
        tools->addMenu(tools_menu);
        tools->addSeparator();
    }
}

ScriptManager::~ScriptManager()
{
    delete d->observer;
    delete d;
}

void ScriptManager::initialize()
{
    if (Interfaces::IWorkbench::instance()->commandLineExecutionActive())
        return;
    disconnect(d->observer, &Core::Observer::numberOfSubjectsChanged, this,
               &ScriptManager::linkedScriptsChanged);
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (!pool->isRegistered(this))
        pool->registerObject(this);

    const QString folder = CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator()
                           + QStringLiteral("scripts");
    Core::FileUtils finder(false);
    const QFileInfoList found = finder.findFilesUnderDir(folder, QStringLiteral("*.tcl"), QString(),
                                                         QDir::Files | QDir::NoDotAndDotDot);
    Logging::Logger* logger = Logging::Logger::instance();
    logger->logMessage(QString(), Logging::Logger::Info,
                       QStringLiteral("Registering linked scripts from all folders underneath the following directory: ")
                           + folder);
    d->observer->startProcessingCycle();
    for (const QFileInfo& info : found) {
        const QString path = info.filePath();
        logger->logMessage(QString(), Logging::Logger::Debug,
                           QStringLiteral("Searching file for linked script data: ") + path);
        AbstractScriptedAction* action = constructScriptedActionFromFileData(path);
        if (!action)
            continue;
        if (!d->observer->attachSubject(action, Core::Observer::SpecificObserverOwnership)) {
            delete action;
            continue;
        }
        action->setCategoryString(action->tempCategory(), QStringLiteral("::"));
        logger->logMessage(QString(), Logging::Logger::Info,
                           QStringLiteral("Successfully registered linked script from file: ") + path);
    }
    d->observer->endProcessingCycle();
    logger->logMessage(QString(), Logging::Logger::Info,
                       QStringLiteral("Linked scripts found during initialization: ")
                           + QString::number(d->observer->subjectCount()));
    d->observer->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners | Core::Interfaces::IModificationNotifier::NotifySubjects);

    connect(this, &ScriptManager::linkedScriptsChanged, this,
            &ScriptManager::updateUserActionToolsMenuItems, Qt::UniqueConnection);
    connect(d->observer, &Core::Observer::numberOfSubjectsChanged, this,
            &ScriptManager::linkedScriptsChanged, Qt::UniqueConnection);
    emit linkedScriptsChanged();
}

CoreGui::TreeNode* ScriptManager::linkedScriptsObserver() const
{
    return d->observer;
}

void ScriptManager::addKnownScriptType(const QString& mime_type, const LinkedScriptParameters& parameters)
{
    d->knownTypes.insert(mime_type, parameters);
}

bool ScriptManager::isKnownScriptType(const QString& mime_type) const
{
    return d->knownTypes.contains(mime_type);
}

QMap<QString, LinkedScriptParameters> ScriptManager::knownScriptTypes() const
{
    return d->knownTypes;
}

QString ScriptManager::scriptTypeOfFile(const QString& file_path) const
{
    // Script types may be registered under an alias of the database's name
    // ("text/x-tcl" for "text/tcl").
    const MimeTypes::MimeType type =
        DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(file_path);
    if (d->knownTypes.contains(type.name()))
        return type.name();
    for (const QString& alias : type.aliases()) {
        if (d->knownTypes.contains(alias))
            return alias;
    }
    return type.name();
}

AbstractScriptedAction* ScriptManager::isLinkedScript(const QString& file_path) const
{
    for (QObject* object : d->observer->subjectReferences()) {
        auto* action = qobject_cast<AbstractScriptedAction*>(object);
        if (action && action->filePath() == file_path)
            return action;
    }
    return nullptr;
}

AbstractScriptedAction* ScriptManager::constructScriptedAction(const QString& file_path, bool register_action,
                                                               QString* errorMsg)
{
    const auto fail = [&](const QString& reason) -> AbstractScriptedAction* {
        if (errorMsg)
            *errorMsg = failure(file_path, reason);
        return nullptr;
    };
    const QFileInfo info(file_path);
    if (!info.exists())
        return fail(QStringLiteral("The file does not exist."));
    const QString mime = scriptTypeOfFile(file_path);
    if (!d->knownTypes.contains(mime))
        return fail(QStringLiteral("This file is not known script type (%1).").arg(mime));
    const LinkedScriptParameters parameters = d->knownTypes.value(mime);
    if (parameters.factoryTag.isEmpty() || parameters.instanceTag.isEmpty())
        return fail(QStringLiteral("Correct factory parameters have not been registered for this script type (%1).")
                        .arg(mime));
    const Core::InstanceFactoryInfo record(parameters.factoryTag, parameters.instanceTag, info.fileName());
    if (!record.isValid())
        return fail(QStringLiteral("InstanceFactoryInfo instance constructed from factory parameters this script type (%1) is invalid.")
                        .arg(mime));
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (!pool->factoryReference(parameters.factoryTag))
        return fail(QStringLiteral("Factory (%1) needed for this script type (%2) could not be found.")
                        .arg(parameters.factoryTag, mime));
    QObject* object = pool->createInstance(record);
    if (!object)
        return fail(QStringLiteral("Factory instance tag (%1) needed for this script type (%2) could not be found.")
                        .arg(parameters.instanceTag, mime));
    object->setObjectName(info.fileName());
    auto* action = qobject_cast<AbstractScriptedAction*>(object);
    if (!action) {
        delete object;
        return nullptr;
    }
    action->setFilePath(file_path);
    action->setName(info.fileName());
    if (register_action)
        d->observer->attachSubject(action, Core::Observer::SpecificObserverOwnership);
    return action;
}

bool ScriptManager::executeScriptFromFile(const QString& file_path, QString* errorMsg)
{
    AbstractScriptedAction* action = constructScriptedAction(file_path, false, errorMsg);
    if (!action)
        return false;
    bool ok = false;
    action->execute(&ok, errorMsg);
    // The run is over: nothing else refers to the action. A script may still
    // be inside a nested event loop of this action, so it goes later.
    action->deleteLater();
    return ok;
}

void ScriptManager::forceLinkedScriptsChangedUpdate()
{
    emit linkedScriptsChanged();
}

} // namespace TervalonCore
