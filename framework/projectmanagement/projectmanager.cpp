#include "projectmanager.h"

#include "project.h"

#include "projectmanagementconfig.h"

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/settingsfile.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <corvexacore/errormessage.h>

namespace ProjectManagement {

namespace {

ProjectManager* s_projectManager = nullptr;

using Core::setError;

} // namespace

ProjectManager::ProjectManager(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Project Manager"));
}

ProjectManager::~ProjectManager()
{
    delete m_project;
}

ProjectManager* ProjectManager::instance()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_projectManager)
        s_projectManager = new ProjectManager;
    return s_projectManager;
}

void ProjectManager::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    ensureSettings();
    if (m_executionStyle == ExecutionStyleGui && qobject_cast<QApplication*>(QCoreApplication::instance()))
        createActions();
    if (m_openLastProject && !m_lastOpenProject.isEmpty()) {
        if (QFileInfo::exists(m_lastOpenProject)) {
            QString error;
            if (!openProject(m_lastOpenProject, &error))
                report(error, true);
        } else {
            report(tr("The last project %1 no longer exists and was not reopened.")
                       .arg(QDir::toNativeSeparators(m_lastOpenProject)),
                   true);
        }
    }
}

void ProjectManager::finalize()
{
    if (m_finalized)
        return;
    m_finalized = true;
    ensureSettings();
    m_lastOpenProject = currentProjectFileName();
    if (m_project) {
        QString error;
        if (!closeProject(&error))
            report(error, true);
    }
    writeSettings();
}

Project* ProjectManager::createProject()
{
    auto project = new Project(this);
    project->setApplicationExportVersion(m_applicationExportVersion);
    project->setProjectItems(availableProjectItems());
    connect(project, &Project::modificationStateChanged, this, &ProjectManager::modifiedStateChanged);
    return project;
}

void ProjectManager::setCurrentProject(Project* project)
{
    m_project = project;
    refreshActions();
    emit currentProjectChanged(project);
}

QList<Interfaces::IProjectItem*> ProjectManager::availableProjectItems() const
{
    QList<Interfaces::IProjectItem*> items;
    const QList<QObject*> objects
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(QStringLiteral(PROJECT_ITEM_IID));
    for (QObject* object : objects) {
        if (auto item = qobject_cast<Interfaces::IProjectItem*>(object))
            items << item;
    }
    return items;
}

bool ProjectManager::newProject()
{
    QString error;
    if (m_project && !closeProject(&error)) {
        report(error, true);
        return false;
    }
    Project* project = createProject();
    project->newProject();
    setCurrentProject(project);
    emit projectCreationFinished(project);
    return true;
}

bool ProjectManager::openProject(const QString& file_name, QString* error)
{
    if (refuseWhileBusy(error))
        return false;
    if (!QFileInfo::exists(file_name)) {
        setError(error, tr("The project file %1 does not exist.").arg(QDir::toNativeSeparators(file_name)));
        return false;
    }
    if (m_project && !closeProject(error))
        return false;

    const QString path = QFileInfo(file_name).absoluteFilePath();
    emit projectLoadingStarted(path);
    Project* project = createProject();
    QString load_error;
    const bool loaded = project->loadProject(path, nullptr, &load_error);
    if (!loaded && project->projectFile().isEmpty()) {
        // The file could not be read at all: no project is opened.
        delete project;
        setError(error, load_error);
        report(load_error, true);
        emit projectLoadingFinished(path, false);
        return false;
    }
    // What the items could read stays open, so that nothing of it is lost.
    setCurrentProject(project);
    addRecentProject(path);
    if (!loaded) {
        setError(error, load_error);
        report(load_error, true);
    }
    emit projectLoadingFinished(path, loaded);
    return loaded;
}

bool ProjectManager::saveProject(const QString& file_name, QString* error)
{
    if (!m_project) {
        setError(error, tr("There is no open project to save."));
        return false;
    }
    if (refuseWhileBusy(error))
        return false;
    QString target = withSuffix(file_name.isEmpty() ? m_project->projectFile() : file_name);
    if (target.isEmpty() && m_executionStyle == ExecutionStyleGui)
        target = withSuffix(askSaveFileName());
    if (target.isEmpty()) {
        setError(error, tr("The project has no file yet: give a file name to save it."));
        return false;
    }
    const QString path = QFileInfo(target).absoluteFilePath();
    emit projectSavingStarted(path);
    QString save_error;
    const bool saved = m_project->saveProject(path, nullptr, &save_error);
    if (saved)
        addRecentProject(path);
    else {
        setError(error, save_error);
        report(save_error, true);
    }
    emit projectSavingFinished(path, saved);
    return saved;
}

bool ProjectManager::closeProject(QString* error)
{
    if (!m_project)
        return true;
    if (refuseWhileBusy(error))
        return false;
    if (m_checkModified && m_project->isModified() && !dealWithUnsavedChanges(error))
        return false;

    emit projectClosingStarted(m_project->projectFile());
    const bool closed = m_project->closeProject();
    Project* project = m_project;
    setCurrentProject(nullptr);
    project->deleteLater();
    emit projectClosingFinished(closed);
    return true;
}

bool ProjectManager::dealWithUnsavedChanges(QString* error)
{
    const QString name = m_project->projectName();
    ModifiedProjectsHandlingPolicy policy = m_policy;
    if (policy == PromptUser && m_executionStyle == ExecutionStyleCommandLine) {
        // Nobody can be asked: nothing is saved and nothing is thrown away.
        const QString message = tr("The project \"%1\" has unsaved changes; it was not closed.").arg(name);
        setError(error, message);
        report(message, true);
        return false;
    }
    if (policy == PromptUser) {
        const QMessageBox::StandardButton button = Core::Questions::question(
            CoreGui::CorvexaApplication::mainWindow(), tr("Unsaved Project Changes"),
            tr("The project \"%1\" has unsaved changes.").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save,
            tr("Do you want to save them before the project closes?"));
        if (button == QMessageBox::Cancel) {
            setError(error, tr("Closing the project \"%1\" was cancelled.").arg(name));
            return false;
        }
        if (button == QMessageBox::Discard)
            return true;
        return saveProject(QString(), error);
    }
    if (policy == DiscardChanges)
        return true;
    if (m_project->projectFile().isEmpty()) {
        report(tr("The project \"%1\" was never saved; its changes were not kept.").arg(name), true);
        return true;
    }
    return saveProject(QString(), error);
}

bool ProjectManager::refuseWhileBusy(QString* error) const
{
    if (!isActiveProjectBusy())
        return false;
    setError(error, tr("The project \"%1\" is busy; try again once it is done.")
                        .arg(m_project->projectName()));
    report(tr("The project \"%1\" is busy.").arg(m_project->projectName()), true);
    return true;
}

Interfaces::IProject* ProjectManager::currentProject() const
{
    return m_project;
}

QString ProjectManager::currentProjectFileName() const
{
    return m_project ? m_project->projectFile() : QString();
}

QString ProjectManager::currentProjectName() const
{
    return m_project ? m_project->projectName() : QString();
}

bool ProjectManager::isModified() const
{
    return m_project && m_project->isModified();
}

void ProjectManager::setActiveProjectBusy(bool busy)
{
    const bool was_busy = isActiveProjectBusy();
    m_busyCount = busy ? m_busyCount + 1 : qMax(0, m_busyCount - 1);
    if (was_busy != isActiveProjectBusy())
        emit activeProjectBusyChanged(isActiveProjectBusy());
}

bool ProjectManager::isActiveProjectBusy() const
{
    return m_project && m_busyCount > 0;
}

ProjectManager::ExecutionStyle ProjectManager::executionStyle() const
{
    return m_executionStyle;
}

void ProjectManager::setExecutionStyle(ExecutionStyle style)
{
    m_executionStyle = style;
}

bool ProjectManager::checkModifiedOpenProjects() const
{
    ensureSettings();
    return m_checkModified;
}

void ProjectManager::setCheckModifiedOpenProjects(bool check)
{
    ensureSettings();
    m_checkModified = check;
}

ProjectManager::ModifiedProjectsHandlingPolicy ProjectManager::modifiedProjectsHandlingPolicy() const
{
    ensureSettings();
    return m_policy;
}

void ProjectManager::setModifiedProjectsHandlingPolicy(ModifiedProjectsHandlingPolicy policy)
{
    ensureSettings();
    m_policy = policy;
}

bool ProjectManager::openLastProjectOnStartup() const
{
    ensureSettings();
    return m_openLastProject;
}

void ProjectManager::setOpenLastProjectOnStartup(bool open)
{
    ensureSettings();
    m_openLastProject = open;
}

bool ProjectManager::useCustomProjectsPath() const
{
    return m_useCustomProjectsPath;
}

void ProjectManager::setUseCustomProjectsPath(bool use)
{
    m_useCustomProjectsPath = use;
}

QString ProjectManager::customProjectsPath() const
{
    ensureSettings();
    if (m_customProjectsPath.isEmpty())
        return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/projects");
    return m_customProjectsPath;
}

void ProjectManager::setCustomProjectsPath(const QString& path)
{
    ensureSettings();
    m_customProjectsPath = path;
}

QString ProjectManager::projectsPath() const
{
    if (m_useCustomProjectsPath)
        return customProjectsPath();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool ProjectManager::useProjectFileLocks() const
{
    return m_useFileLocks;
}

void ProjectManager::setUseProjectFileLocks(bool use)
{
    m_useFileLocks = use;
}

Core::Interfaces::IExportable::ExportMode ProjectManager::defaultProjectType() const
{
    return m_defaultType;
}

void ProjectManager::setDefaultProjectType(Core::Interfaces::IExportable::ExportMode type)
{
    if (type != Core::Interfaces::IExportable::XML) {
        report(tr("Only XML project files are supported."), true);
        return;
    }
    m_defaultType = type;
}

Core::Interfaces::IExportable::ExportModeFlags ProjectManager::allowedProjectTypes() const
{
    return m_allowedTypes;
}

void ProjectManager::setAllowedProjectTypes(Core::Interfaces::IExportable::ExportModeFlags types)
{
    m_allowedTypes = types & Core::Interfaces::IExportable::XML;
}

QString ProjectManager::projectTypeSuffix(Core::Interfaces::IExportable::ExportMode type) const
{
    return type == Core::Interfaces::IExportable::Binary ? m_binarySuffix : m_xmlSuffix;
}

void ProjectManager::setProjectTypeSuffix(Core::Interfaces::IExportable::ExportMode type,
                                          const QString& suffix)
{
    (type == Core::Interfaces::IExportable::Binary ? m_binarySuffix : m_xmlSuffix) = suffix;
}

quint32 ProjectManager::applicationExportVersion() const
{
    return m_applicationExportVersion;
}

void ProjectManager::setApplicationExportVersion(quint32 version)
{
    m_applicationExportVersion = version;
}

QString ProjectManager::withSuffix(const QString& file_name) const
{
    const QString suffix = projectTypeSuffix(m_defaultType);
    if (file_name.isEmpty() || suffix.isEmpty()
        || file_name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        return file_name;
    return file_name + QLatin1Char('.') + suffix;
}

QStringList ProjectManager::recentProjectPaths() const
{
    ensureSettings();
    return m_recentProjects;
}

QStringList ProjectManager::recentProjectNames() const
{
    ensureSettings();
    QStringList names;
    for (const QString& path : m_recentProjects)
        names << QFileInfo(path).completeBaseName();
    return names;
}

void ProjectManager::addRecentProject(const QString& file_name)
{
    ensureSettings();
    const QString path = QFileInfo(file_name).absoluteFilePath();
    m_recentProjects.removeAll(path);
    m_recentProjects.prepend(path);
    while (m_recentProjects.size() > m_maxRecentProjects)
        m_recentProjects.removeLast();
    emit recentProjectsChanged(m_recentProjects);
}

void ProjectManager::removeRecentProject(const QString& file_name)
{
    ensureSettings();
    if (m_recentProjects.removeAll(QFileInfo(file_name).absoluteFilePath()) > 0)
        emit recentProjectsChanged(m_recentProjects);
}

void ProjectManager::clearRecentProjects()
{
    ensureSettings();
    m_recentProjects.clear();
    emit recentProjectsChanged(m_recentProjects);
}

int ProjectManager::maxRecentProjects() const
{
    return m_maxRecentProjects;
}

void ProjectManager::setMaxRecentProjects(int count)
{
    m_maxRecentProjects = qMax(0, count);
    if (m_recentProjects.size() > m_maxRecentProjects) {
        m_recentProjects = m_recentProjects.mid(0, m_maxRecentProjects);
        emit recentProjectsChanged(m_recentProjects);
    }
}

QString ProjectManager::settingsFile() const
{
    if (!m_settingsFile.isEmpty())
        return m_settingsFile;
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/project_manager.ini");
}

void ProjectManager::setSettingsFile(const QString& path)
{
    m_settingsFile = path;
    m_settingsRead = false;
}

void ProjectManager::ensureSettings() const
{
    if (!m_settingsRead)
        const_cast<ProjectManager*>(this)->readSettings();
}

void ProjectManager::readSettings()
{
    m_settingsRead = true;
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ProjectManager"));
    m_recentProjects = settings.value(QStringLiteral("recent_projects")).toStringList();
    m_lastOpenProject = settings.value(QStringLiteral("last_open_project")).toString();
    m_checkModified = settings.value(QStringLiteral("check_modified_projects"), m_checkModified).toBool();
    m_policy = ModifiedProjectsHandlingPolicy(
        qBound(0, settings.value(QStringLiteral("modified_projects_policy"), int(m_policy)).toInt(), 2));
    m_customProjectsPath = settings.value(QStringLiteral("custom_projects_path"), m_customProjectsPath).toString();
    m_openLastProject = settings.value(QStringLiteral("open_last_project"), m_openLastProject).toBool();
    settings.endGroup();
    while (m_recentProjects.size() > m_maxRecentProjects)
        m_recentProjects.removeLast();
}

void ProjectManager::writeSettings() const
{
    ensureSettings();
    QString error;
    const bool written = Core::SettingsFile::change(settingsFile(), [this](QSettings& settings) {
        settings.beginGroup(QStringLiteral("ProjectManager"));
        settings.setValue(QStringLiteral("recent_projects"), m_recentProjects);
        settings.setValue(QStringLiteral("last_open_project"), m_lastOpenProject);
        settings.setValue(QStringLiteral("check_modified_projects"), m_checkModified);
        settings.setValue(QStringLiteral("modified_projects_policy"), int(m_policy));
        settings.setValue(QStringLiteral("custom_projects_path"), m_customProjectsPath);
        settings.setValue(QStringLiteral("open_last_project"), m_openLastProject);
        settings.endGroup();
    }, &error);
    if (!written)
        report(tr("The project settings were not kept. ") + error, true);
}

void ProjectManager::report(const QString& message, bool is_error) const
{
    Logging::Logger::instance()->logMessage(QString(), is_error ? Logging::Logger::Error
                                                                : Logging::Logger::Info,
                                            message);
}

} // namespace ProjectManagement

namespace ProjectManagement {

void ProjectManager::createActions()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    const QList<int> standard{Core::CorvexaCoreApplication::contextManager()->standardContext()};
    auto make = [&](const QString& id, const QString& text, void (ProjectManager::*slot)()) {
        auto action = new QAction(text, this);
        action->setObjectName(id);
        connect(action, &QAction::triggered, this, slot);
        actions->registerAction(id, action, standard);
        return action;
    };
    m_actionNew = make(QStringLiteral("Projects.New"), tr("New Project"), &ProjectManager::handleNewProject);
    m_actionOpen = make(QStringLiteral("Projects.Open"), tr("Open Project..."), &ProjectManager::handleOpenProject);
    m_actionSave = make(QStringLiteral("Projects.Save"), tr("Save Project"), &ProjectManager::handleSaveProject);
    m_actionSaveAs
        = make(QStringLiteral("Projects.SaveAs"), tr("Save Project As..."), &ProjectManager::handleSaveAsProject);
    m_actionClose
        = make(QStringLiteral("Projects.Close"), tr("Close Project"), &ProjectManager::handleCloseProject);
    connect(this, &ProjectManager::recentProjectsChanged, this, &ProjectManager::refreshRecentProjectsMenu);
    connect(this, &ProjectManager::activeProjectBusyChanged, this, &ProjectManager::refreshActions);
    refreshActions();
}

void ProjectManager::refreshActions()
{
    const bool open = m_project != nullptr;
    const bool busy = isActiveProjectBusy();
    if (m_actionSave)
        m_actionSave->setEnabled(open && !busy);
    if (m_actionSaveAs)
        m_actionSaveAs->setEnabled(open && !busy);
    if (m_actionClose)
        m_actionClose->setEnabled(open && !busy);
    if (m_actionNew)
        m_actionNew->setEnabled(!busy);
    if (m_actionOpen)
        m_actionOpen->setEnabled(!busy);
}

QAction* ProjectManager::actionNewProject() const
{
    return m_actionNew;
}

QAction* ProjectManager::actionOpenProject() const
{
    return m_actionOpen;
}

QAction* ProjectManager::actionSaveProject() const
{
    return m_actionSave;
}

QAction* ProjectManager::actionSaveAsProject() const
{
    return m_actionSaveAs;
}

QAction* ProjectManager::actionCloseProject() const
{
    return m_actionClose;
}

CoreGui::ActionContainer* ProjectManager::recentProjectsMenuContainer()
{
    if (!m_recentMenu) {
        m_recentMenu = CoreGui::CorvexaApplication::actionManager()->createMenu(tr("Recent Projects"));
        connect(this, &ProjectManager::recentProjectsChanged, this, &ProjectManager::refreshRecentProjectsMenu,
                Qt::UniqueConnection);
        refreshRecentProjectsMenu();
    }
    return m_recentMenu;
}

void ProjectManager::refreshRecentProjectsMenu()
{
    if (!m_recentMenu || !m_recentMenu->menu())
        return;
    QMenu* menu = m_recentMenu->menu();
    menu->clear();
    const QStringList paths = recentProjectPaths();
    const QStringList names = recentProjectNames();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        QAction* action = menu->addAction(names.at(i));
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setStatusTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path]() {
            QString error;
            if (!openProject(path, &error))
                Core::Questions::warning(CoreGui::CorvexaApplication::mainWindow(), tr("Open Project"), error);
        });
    }
    if (!paths.isEmpty())
        menu->addSeparator();
    QAction* clear = menu->addAction(tr("Clear Recent Projects"));
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, &ProjectManager::clearRecentProjects);
    menu->setEnabled(true);
}

QWidget* ProjectManager::configWidget()
{
    if (!m_configWidget)
        m_configWidget = new ProjectManagementConfig(this);
    return m_configWidget;
}

QString ProjectManager::projectFileFilter() const
{
    return tr("Project Files (*.%1)").arg(projectTypeSuffix(m_defaultType));
}

QString ProjectManager::askSaveFileName() const
{
    return Core::Questions::getSaveFileName(CoreGui::CorvexaApplication::mainWindow(), tr("Save Project As"),
                                            projectsPath(), projectFileFilter());
}

void ProjectManager::handleNewProject()
{
    newProject();
}

void ProjectManager::handleOpenProject()
{
    const QString file = Core::Questions::getOpenFileName(CoreGui::CorvexaApplication::mainWindow(),
                                                          tr("Open Project"), projectsPath(),
                                                          projectFileFilter());
    if (file.isEmpty())
        return;
    QString error;
    if (!openProject(file, &error))
        Core::Questions::warning(CoreGui::CorvexaApplication::mainWindow(), tr("Open Project"), error);
}

void ProjectManager::handleSaveProject()
{
    QString error;
    if (!saveProject(QString(), &error) && !error.isEmpty())
        Core::Questions::warning(CoreGui::CorvexaApplication::mainWindow(), tr("Save Project"), error);
}

void ProjectManager::handleSaveAsProject()
{
    const QString file = askSaveFileName();
    if (file.isEmpty())
        return;
    QString error;
    if (!saveProject(file, &error))
        Core::Questions::warning(CoreGui::CorvexaApplication::mainWindow(), tr("Save Project"), error);
}

void ProjectManager::handleCloseProject()
{
    QString error;
    if (!closeProject(&error) && !error.isEmpty())
        Core::Questions::warning(CoreGui::CorvexaApplication::mainWindow(), tr("Close Project"), error);
}

} // namespace ProjectManagement
