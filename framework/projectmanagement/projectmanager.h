#pragma once

#include "iproject.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace CoreGui {
class ActionContainer;
}

namespace ProjectManagement {

class Project;

// Opens, saves and closes the application's one current project. The items
// of a project are the objects in the object pool that implement
// Interfaces::IProjectItem. Remembers recent projects, reopens the last one at
// start-up when so configured, and decides what happens to unsaved changes
// when a project closes (the modified-projects policy).
class CORVEXA_EXPORT ProjectManager : public QObject
{
    Q_OBJECT

public:
    enum ModifiedProjectsHandlingPolicy { PromptUser = 0, AutoSave = 1, DiscardChanges = 2 };
    Q_ENUM(ModifiedProjectsHandlingPolicy)
    // In the command-line style nothing is asked: problems go to the log.
    enum ExecutionStyle { ExecutionStyleGui = 0, ExecutionStyleCommandLine = 1 };
    Q_ENUM(ExecutionStyle)

    explicit ProjectManager(QObject* parent = nullptr);
    ~ProjectManager() override;

    static ProjectManager* instance();

    // Reads the settings, creates the project actions (in the graphical style)
    // and reopens the last project when so configured. Runs once.
    void initialize();
    // Closes the current project under the modified-projects policy and
    // stores the settings, including the project to reopen next time.
    void finalize();

    bool newProject();
    bool openProject(const QString& file_name, QString* error = nullptr);
    // Saves under file_name, or under the project's own file when empty. The
    // project type's suffix is added when the name lacks it.
    bool saveProject(const QString& file_name = QString(), QString* error = nullptr);
    // Closes the project; unsaved changes are handled by the policy when
    // checkModifiedOpenProjects() is on. False when the close was refused.
    bool closeProject(QString* error = nullptr);

    Interfaces::IProject* currentProject() const;
    QString currentProjectFileName() const;
    QString currentProjectName() const;
    bool isModified() const;

    // A busy project cannot be saved, closed or replaced. Calls nest.
    void setActiveProjectBusy(bool busy);
    bool isActiveProjectBusy() const;

    // The items a new or opened project gets: all project items in the pool.
    QList<Interfaces::IProjectItem*> availableProjectItems() const;

    ExecutionStyle executionStyle() const;
    void setExecutionStyle(ExecutionStyle style);
    bool checkModifiedOpenProjects() const;
    void setCheckModifiedOpenProjects(bool check);
    ModifiedProjectsHandlingPolicy modifiedProjectsHandlingPolicy() const;
    void setModifiedProjectsHandlingPolicy(ModifiedProjectsHandlingPolicy policy);
    bool openLastProjectOnStartup() const;
    void setOpenLastProjectOnStartup(bool open);
    bool useCustomProjectsPath() const;
    void setUseCustomProjectsPath(bool use);
    QString customProjectsPath() const;
    void setCustomProjectsPath(const QString& path);
    // The folder offered for new project files.
    QString projectsPath() const;
    bool useProjectFileLocks() const;
    void setUseProjectFileLocks(bool use);

    // Project types are export modes; only XML project files are written.
    Core::Interfaces::IExportable::ExportMode defaultProjectType() const;
    void setDefaultProjectType(Core::Interfaces::IExportable::ExportMode type);
    Core::Interfaces::IExportable::ExportModeFlags allowedProjectTypes() const;
    void setAllowedProjectTypes(Core::Interfaces::IExportable::ExportModeFlags types);
    QString projectTypeSuffix(Core::Interfaces::IExportable::ExportMode type) const;
    void setProjectTypeSuffix(Core::Interfaces::IExportable::ExportMode type, const QString& suffix);
    // The application's export version written into project files.
    quint32 applicationExportVersion() const;
    void setApplicationExportVersion(quint32 version);

    // Recent projects, newest first.
    QStringList recentProjectPaths() const;
    QStringList recentProjectNames() const;
    void addRecentProject(const QString& file_name);
    void removeRecentProject(const QString& file_name);
    void clearRecentProjects();
    int maxRecentProjects() const;
    void setMaxRecentProjects(int count);

    // Settings file of the project manager (INI), "project_manager.ini" in
    // the session folder unless set; read on first use, written by finalize().
    QString settingsFile() const;
    void setSettingsFile(const QString& path);
    void readSettings();
    void writeSettings() const;

    // The project commands ("Projects.New", "Projects.Open", "Projects.Save",
    // "Projects.SaveAs", "Projects.Close"); null until initialize() made them,
    // which it does only in the graphical execution style.
    QAction* actionNewProject() const;
    QAction* actionOpenProject() const;
    QAction* actionSaveProject() const;
    QAction* actionSaveAsProject() const;
    QAction* actionCloseProject() const;
    // The menu of recent projects, kept up to date.
    CoreGui::ActionContainer* recentProjectsMenuContainer();
    // The settings page of the project manager.
    QWidget* configWidget();
    // The name filter of project files for file dialogs.
    QString projectFileFilter() const;

public slots:
    void handleNewProject();
    void handleOpenProject();
    void handleSaveProject();
    void handleSaveAsProject();
    void handleCloseProject();
    void refreshRecentProjectsMenu();

signals:
    void currentProjectChanged(ProjectManagement::Interfaces::IProject* project);
    void modifiedStateChanged(bool is_modified);
    void projectLoadingStarted(const QString& file_name);
    void projectLoadingFinished(const QString& file_name, bool success);
    void projectSavingStarted(const QString& file_name);
    void projectSavingFinished(const QString& file_name, bool success);
    void projectClosingStarted(const QString& file_name);
    void projectClosingFinished(bool success);
    void projectCreationFinished(ProjectManagement::Interfaces::IProject* project);
    void activeProjectBusyChanged(bool busy);
    void recentProjectsChanged(const QStringList& paths);

private:
    void ensureSettings() const;
    void createActions();
    void refreshActions();
    QString askSaveFileName() const;
    Project* createProject();
    void setCurrentProject(Project* project);
    bool refuseWhileBusy(QString* error) const;
    bool dealWithUnsavedChanges(QString* error);
    QString withSuffix(const QString& file_name) const;
    void report(const QString& message, bool is_error) const;

    QPointer<Project> m_project;
    int m_busyCount = 0;
    bool m_initialized = false;
    bool m_finalized = false;
    ExecutionStyle m_executionStyle = ExecutionStyleGui;
    bool m_checkModified = true;
    ModifiedProjectsHandlingPolicy m_policy = PromptUser;
    bool m_openLastProject = true;
    bool m_useCustomProjectsPath = false;
    QString m_customProjectsPath;
    bool m_useFileLocks = false;
    Core::Interfaces::IExportable::ExportMode m_defaultType = Core::Interfaces::IExportable::XML;
    Core::Interfaces::IExportable::ExportModeFlags m_allowedTypes = Core::Interfaces::IExportable::XML;
    QString m_xmlSuffix = QStringLiteral("prj");
    QString m_binarySuffix = QStringLiteral("bprj");
    quint32 m_applicationExportVersion = 0;
    QStringList m_recentProjects;
    int m_maxRecentProjects = 10;
    QString m_settingsFile;
    QString m_lastOpenProject;
    mutable bool m_settingsRead = false;
    QAction* m_actionNew = nullptr;
    QAction* m_actionOpen = nullptr;
    QAction* m_actionSave = nullptr;
    QAction* m_actionSaveAs = nullptr;
    QAction* m_actionClose = nullptr;
    CoreGui::ActionContainer* m_recentMenu = nullptr;
    QPointer<QWidget> m_configWidget;
};

} // namespace ProjectManagement
