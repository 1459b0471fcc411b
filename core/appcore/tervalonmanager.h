#pragma once

#include "tervaloncore_global.h"

#include "extensionwidgetholderwrapper.h"

#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>

#include <projectmanagement/iprojectitem.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

class QNetworkAccessManager;

namespace TervalonCore {

class ExtensionWidgetHolder;
class InstanceMessenger;

// The application-level singleton of the core library, shared by the
// workbench and the Tcl shell: it prepares the session folder and counts
// runs, stores the active mode in projects and keeps the window title up to
// date, talks to the other running instances, builds the main menu bar and
// the default settings pages, and owns the two extension-widget panes.
// The subsystems below the application core see it as their workbench.
class TERVALONCORE_EXPORT TervalonManager : public QObject,
                                            public ProjectManagement::Interfaces::IProjectItem,
                                            public Interfaces::IWorkbench
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase Core::Interfaces::IExportable
                     Core::Interfaces::IModificationNotifier ProjectManagement::Interfaces::IProjectItem)

public:
    static TervalonManager* instance();
    ~TervalonManager() override;

    // Once per process: session folder, run data, this process's temporary
    // archives and, with a main window, the following of mode changes.
    void initialize();
    bool isInitialized() const;
    // How both programs start their session: initialize(), then one more
    // start of the running program (its application name). Answers how often
    // the program started before (0 on its first start).
    int startSession();

    // Set by the Tcl shell before initialize(): no dialogs, no mode hooks, no
    // extension widgets.
    void setCommandLineExecutionActive(bool active);
    bool commandLineExecutionActive() const override;

    void getMainWindow();
    // One shared access manager, created on first use.
    QNetworkAccessManager* networkAccessManager();

    // The session folder.
    bool validateApplicationSessionPath() const;
    bool initializeApplicationSessionPath();
    // Counts a start of the program called name; returns the count before it
    // (0 on the first run).
    int updateRunCount(const QString& name);
    // The folder of shipped initial data copied into a new session folder:
    // "config/tervalon_app_data" in the program's folder unless set.
    static QString initialDataPath();
    static void setInitialDataPath(const QString& path);

    // Project item.
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString projectItemName() const override;
    bool newProjectItem() override;
    bool closeProjectItem(Core::Interfaces::ITask* task = nullptr) override;
    ExportModeFlags supportedFormats() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    bool isModified() const override;
    // Gives the Help mode its icon once the plug-ins are loaded.
    void initializePlugins();

    // Running instances.
    bool bindUdpSocket(QString* error = nullptr);
    int getUdpSocketForSession() const;
    InstanceMessenger* instanceMessenger() const;
    bool isOtherInstancesRunning();
    QHash<int, QStringList> openDesignFilesInOtherInstances() override;
    int isDesignFileOpenInOtherInstances(const QString& design_file_path);
    void sendSaveAndCloseDesignRequest(const QString& design_file_path) override;
    void sendCloseInstanceRequest(int port) override;

    // Menus and settings pages of the workbench.
    void initMenuBarsIDE();
    void initMenuBarsStructureEditor();
    void initDefaultConfigPagesIDE();

    // Extension widgets.
    void addExtensionWidget(ExtensionWidgetParameters parameters) override;
    ExtensionWidgetHolderWrapper* modeExtensionWidgetHolderRight(int mode_id) const override;
    ExtensionWidgetHolderWrapper* modeExtensionWidgetHolderBottom(int mode_id) const override;
    void showExtensionWidget(const QString& widget_label) override;
    void unregisterExtensionWidget(const QString& widget_label, const QString& design_id,
                                   bool delete_widgets);
    void unregisterExtensionWidgetsForDesign(const QString& design_id, bool delete_widgets) override;
    void showDesignBasedSideWidgets() override;
    void hideDesignBasedSideWidgets() override;
    QList<int> designBasedExtensionModes() const override;
    void restoreExtensionWidgetState();
    ExtensionWidgetHolder* rightExtensionWidgetHolder() const;
    ExtensionWidgetHolder* bottomExtensionWidgetHolder() const;

    void handleDesignIdChange(const QString& new_design_id, const QString& old_design_id) override;

    // Forwarded to the notification manager, the main window and the design manager.
    void sendNotification(const QString& message, const QString& title, const QString& icon_path) override;
    void followTask(Core::Interfaces::ITask* task) override;
    void showConfigurationWidget() override;
    void showPathInDesignWidget(const QString& design_id, const QString& path) override;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void handleActiveModeChanged(int new_mode_id, int old_mode_id);
    void finalize();
    void updateApplicationWindowTitle();
    void showSideWidgets();
    void hideSideWidget();

signals:
    void modificationStateChanged(bool is_modified) override;

private slots:
    void toggleSideWidgetsAction();

private:
    explicit TervalonManager(QObject* parent = nullptr);
    struct Private;

    void updateRunData();
    void restoreMissingStructures();
    void ensureExtensionWidgetHolders() const;
    void dockPane(ExtensionWidgetHolder* pane, const QMap<int, ExtensionWidgetHolderWrapper*>& wrappers,
                  int new_mode_id, int old_mode_id);
    QString activeModeName() const;
    void buildFileMenu(const QList<int>& standard);
    void buildEditMenu();
    void buildToolsMenu(const QList<int>& standard);
    void buildViewMenu(const QList<int>& standard);
    void buildAboutMenu(const QList<int>& standard);

    static TervalonManager* m_Instance;
    Private* d;
};

} // namespace TervalonCore
