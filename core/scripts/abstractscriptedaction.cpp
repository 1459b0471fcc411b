#include "abstractscriptedaction.h"

#include <corvexacore/texthelpers.h>
#include <interfaces/iworkbench.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/taskmanagergui.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>

#include <QAction>
#include <QApplication>
#include <QDomElement>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>

namespace TervalonCore {

struct AbstractScriptedAction::Private
{
    QAction* triggerAction = nullptr;
    QString filePath;
    ScriptManager::ScriptedActionTypes scriptedActionType = ScriptManager::NotLinked;
    ScriptManager::UserActionTypes userActionType = ScriptManager::NoType;
    QString tempCategory;
    QString description;
    QString name;
    QString filterDesignTypes;
    QString filterDesignStructures;
    QString filterFileTypes;
    bool filterDesignTypesEnabled = false;
    bool filterDesignStructuresEnabled = false;
    bool filterFileTypesEnabled = false;
    bool showExecutionLog = true;
};

namespace {

QIcon scriptIcon(const QString& path)
{
    QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/script_file_16x16.png"));
    return icon;
}

template<typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

using Core::boolText;

bool typeTakesFilters(int type)
{
    return (type >= ScriptManager::DesignFileAction && type <= ScriptManager::DesignPropertiesAction)
        || type == ScriptManager::DesignFileNodeAction || type == ScriptManager::OpenDesignAction;
}

} // namespace

AbstractScriptedAction::AbstractScriptedAction(QObject* parent)
    : CoreGui::TreeItemBase(QString(), parent)
    , d(new Private)
{
}

AbstractScriptedAction::~AbstractScriptedAction()
{
    delete d->triggerAction;
    delete d;
}

void AbstractScriptedAction::markModified()
{
    setModificationState(true, NotifyListeners);
}

QString AbstractScriptedAction::filePath() const { return d->filePath; }

void AbstractScriptedAction::setFilePath(const QString& path)
{
    if (path == d->filePath)
        return;
    d->filePath = path;
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    if (filePathExists()) {
        Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Foreground"),
                                               manager->colorFileExisting());
        Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Decoration"),
                                               scriptIcon(path));
    } else {
        Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Foreground"),
                                               manager->colorFileNotExisting());
        Core::ObjectManager::setSharedProperty(
            this, QStringLiteral("cvx.role.Decoration"),
            QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")));
    }
    markModified();
}

bool AbstractScriptedAction::filePathExists() const
{
    return !d->filePath.isEmpty() && QFileInfo::exists(d->filePath);
}

QString AbstractScriptedAction::name() const { return d->name; }

void AbstractScriptedAction::setName(const QString& name)
{
    d->name = name;
    CoreGui::AbstractTreeItem::setName(name);
}

QString AbstractScriptedAction::description() const { return d->description; }

void AbstractScriptedAction::setDescripton(const QString& description)
{
    if (assign(d->description, description))
        markModified();
}

QString AbstractScriptedAction::tempCategory() const { return d->tempCategory; }

ScriptManager::ScriptedActionTypes AbstractScriptedAction::scriptedActionType() const
{
    return d->scriptedActionType;
}

void AbstractScriptedAction::setScriptedActionType(ScriptManager::ScriptedActionTypes type)
{
    if (assign(d->scriptedActionType, type))
        markModified();
}

void AbstractScriptedAction::setScriptedActionType(const QString& text)
{
    setScriptedActionType(ScriptManager::stringToScriptedActionType(text));
}

QString AbstractScriptedAction::scriptedActionTypeString() const
{
    return ScriptManager::scriptedActionTypesToString(d->scriptedActionType);
}

ScriptManager::UserActionTypes AbstractScriptedAction::userActionType() const
{
    return d->userActionType;
}

void AbstractScriptedAction::setUserActionType(ScriptManager::UserActionTypes type)
{
    if (assign(d->userActionType, type))
        markModified();
}

void AbstractScriptedAction::setUserActionType(const QString& text)
{
    setUserActionType(ScriptManager::stringToUserActionType(text));
}

QString AbstractScriptedAction::userActionTypeString() const
{
    return ScriptManager::userActionTypesToString(d->userActionType);
}

QString AbstractScriptedAction::filterDesignTypes() const { return d->filterDesignTypes; }
void AbstractScriptedAction::setFilterDesignTypes(const QString& filter)
{
    if (assign(d->filterDesignTypes, filter))
        markModified();
}
bool AbstractScriptedAction::filterDesignTypesEnabled() const { return d->filterDesignTypesEnabled; }
void AbstractScriptedAction::setFilterDesignTypesEnabled(bool enabled)
{
    if (assign(d->filterDesignTypesEnabled, enabled))
        markModified();
}
QString AbstractScriptedAction::fileDesignStructures() const { return d->filterDesignStructures; }
void AbstractScriptedAction::setFilterDesignStructures(const QString& filter)
{
    if (assign(d->filterDesignStructures, filter))
        markModified();
}
bool AbstractScriptedAction::fileDesignStructuresEnabled() const
{
    return d->filterDesignStructuresEnabled;
}
void AbstractScriptedAction::setFilterDesignStructuresEnabled(bool enabled)
{
    if (assign(d->filterDesignStructuresEnabled, enabled))
        markModified();
}
QString AbstractScriptedAction::filterFileTypes() const { return d->filterFileTypes; }
void AbstractScriptedAction::setFilterFileTypes(const QString& filter)
{
    if (assign(d->filterFileTypes, filter))
        markModified();
}
bool AbstractScriptedAction::filterFileTypesEnabled() const { return d->filterFileTypesEnabled; }
void AbstractScriptedAction::setFilterFileTypesEnabled(bool enabled)
{
    if (assign(d->filterFileTypesEnabled, enabled))
        markModified();
}
bool AbstractScriptedAction::showExecutionLog() const { return d->showExecutionLog; }
void AbstractScriptedAction::setShowExecutionLog(bool show)
{
    if (assign(d->showExecutionLog, show))
        markModified();
}

QString AbstractScriptedAction::fileContents() const
{
    if (!filePathExists()) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Script file does not exist at: ") + d->filePath);
        return QString();
    }
    QFile file(d->filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Failed to read contents in script file. Could not open the file in read only mode."));
        return QString();
    }
    return QString::fromLatin1(file.readAll());
}

QAction* AbstractScriptedAction::triggerAction() const
{
    if (d->triggerAction)
        return d->triggerAction;
    const QIcon icon(scriptIcon(d->filePath).pixmap(16, 16));
    d->triggerAction = new QAction(icon, d->name, nullptr);
    d->triggerAction->setToolTip(d->description);
    auto* self = const_cast<AbstractScriptedAction*>(this);
    connect(d->triggerAction, &QAction::triggered, self, [self] { self->execute(); });
    return d->triggerAction;
}

AbstractScriptedAction::ExportResultFlags AbstractScriptedAction::exportXml(QDomDocument* doc,
                                                                           QDomElement* object_node) const
{
    if (!object_node)
        return Failed;
    instanceFactoryInfo().exportXml(doc, object_node, 2);
    QDomElement& e = *object_node;
    e.setAttribute(QStringLiteral("Name"), d->name);
    e.setAttribute(QStringLiteral("Category"), getCategoryString(QStringLiteral("::"), -1));
    e.setAttribute(QStringLiteral("Description"), d->description);
    e.setAttribute(QStringLiteral("ScriptedActionType"), scriptedActionTypeString());
    e.setAttribute(QStringLiteral("UserActionType"), userActionTypeString());
    if (d->scriptedActionType == ScriptManager::UserAction && typeTakesFilters(d->userActionType)) {
        if (d->filterDesignTypesEnabled)
            e.setAttribute(QStringLiteral("FilterDesignTypes"), d->filterDesignTypes);
        e.setAttribute(QStringLiteral("FilterDesignTypesEnabled"), boolText(d->filterDesignTypesEnabled));
        if (d->filterDesignStructuresEnabled)
            e.setAttribute(QStringLiteral("FilterDatabases"), d->filterDesignStructures);
        e.setAttribute(QStringLiteral("FilterDatabasesEnabled"), boolText(d->filterDesignStructuresEnabled));
        if (d->userActionType == ScriptManager::DesignFileAction) {
            if (d->filterFileTypesEnabled)
                e.setAttribute(QStringLiteral("FilterFiles"), d->filterFileTypes);
            e.setAttribute(QStringLiteral("FilterFilesEnabled"), boolText(d->filterFileTypesEnabled));
        }
    }
    return Complete;
}

AbstractScriptedAction::ExportResultFlags AbstractScriptedAction::importXml(QDomDocument*,
                                                                           QDomElement* object_node,
                                                                           QList<QPointer<QObject>>&)
{
    if (!object_node)
        return Failed;
    const QDomElement& e = *object_node;
    const auto has = [&e](const char* name) { return e.hasAttribute(QLatin1String(name)); };
    const auto value = [&e](const char* name) { return e.attribute(QLatin1String(name)); };
    if (has("Name"))
        setName(value("Name"));
    if (has("Category"))
        d->tempCategory = value("Category");
    if (has("Description"))
        d->description = value("Description");
    if (has("ScriptedActionType"))
        setScriptedActionType(value("ScriptedActionType"));
    if (has("UserActionType"))
        setUserActionType(value("UserActionType"));
    if (d->scriptedActionType == ScriptManager::UserAction) {
        if (has("FilterDesignTypes"))
            d->filterDesignTypes = value("FilterDesignTypes");
        if (has("FilterDesignTypesEnabled"))
            d->filterDesignTypesEnabled = value("FilterDesignTypesEnabled") == QLatin1String("true");
        if (has("FilterDatabases"))
            d->filterDesignStructures = value("FilterDatabases");
        if (has("FilterDatabasesEnabled"))
            d->filterDesignStructuresEnabled = value("FilterDatabasesEnabled") == QLatin1String("true");
        if (d->userActionType == ScriptManager::DesignFileAction) {
            if (has("FilterFiles"))
                d->filterFileTypes = value("FilterFiles");
            if (has("FilterFilesEnabled"))
                d->filterFileTypesEnabled = value("FilterFilesEnabled") == QLatin1String("true");
        }
    }
    setModificationState(false, NotifyListeners);
    return Complete;
}

namespace {

// Without a widget application there is nothing to silence (and the core
// manager, which owns widgets, cannot be made).
bool withoutGui()
{
    return !qobject_cast<QApplication*>(QCoreApplication::instance())
        || Interfaces::IWorkbench::instance()->commandLineExecutionActive();
}

} // namespace

void AbstractScriptedAction::initExec()
{
    if (withoutGui())
        return;
    CoreGui::TaskManagerGui::instance()->disableTaskProgressUpdating();
    Interfaces::IDesignManager::instance()->toggleAutoDesignWidgetCreation(false, true);
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    ProjectManagement::ProjectManager::instance()->setExecutionStyle(
        ProjectManagement::ProjectManager::ExecutionStyleCommandLine);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void AbstractScriptedAction::finalizeExec()
{
    if (withoutGui())
        return;
    CoreGui::TaskManagerGui::instance()->enableTaskProgressUpdating();
    Interfaces::IDesignManager::instance()->toggleAutoDesignWidgetCreation(true, true);
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    ProjectManagement::ProjectManager::instance()->setExecutionStyle(
        ProjectManagement::ProjectManager::ExecutionStyleGui);
    QApplication::restoreOverrideCursor();
}

} // namespace TervalonCore
