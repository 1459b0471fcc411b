#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designmanagersignals.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/idesignparser.h>

#include <corvexacore/factoryinterface.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/observer.h>

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QStackedWidget;

namespace Core {
class ActivityPolicyFilter;
}

namespace CoreGui {
class ActionContainer;
class DynamicSideWidgetViewer;
}

namespace ProjectManagement {
class ObserverProjectItemWrapper;
}

namespace TervalonCore {

class BrowserMode;
class Design;
class DesignActionsManager;
class DesignWidget;
class OpenItemsPopupDialog;
class DesignFile;
class DesignFolder;
class DesignProperty;
class OpenDesignsObserver;

// The process-wide design manager: the registry of open designs, design types
// and factories, parser dispatch, the standard paths and the local settings file.
// Its signals are declared by DesignManagerSignals.
class TERVALONCORE_EXPORT DesignManager : public Interfaces::DesignManagerSignals,
                                           public Interfaces::IDesignManager,
                                           public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignManager Core::Interfaces::IFactoryProvider)

public:
    enum ExecStyle { GraphicalExecution = 0, CommandLineExecution = 1 };

    static DesignManager* instance();
    ~DesignManager() override;
    // The changelog shipped beside the program.
    static QString changelogFilePath();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Life cycle. The window and the side-widget dock exist only in a
    // graphical application.
    QWidget* managementWidget() const override;
    // Runs once; later calls change nothing.
    void initialize(InitFlags flags = InitFlags(InitWidgets | InitActions | InitRecentDesigns)) override;
    bool isInitialized() const { return m_initialized; }
    InitFlags initFlags() const { return m_initFlags; }

    // The style is process-wide: questions follow it too.
    ExecStyle executionStyle() const;
    void setExecutionStyle(ExecStyle style);

    // Open designs. Ids compare without regard to letter case everywhere,
    // so a lookup always finds the one design that the duplicate check let in.
    bool addDesign(Interfaces::IDesign* design, bool silent = false, QString* errorMsg = nullptr) override;
    bool addDesign(Design* design, bool silent = false, QString* errorMsg = nullptr);
    // Detaches the design without asking; an unsaved design is closed with a warning in the log.
    bool closeOpenDesign(const QString& design_id, bool mark_working_folder_for_deletion = false,
                         QString* working_folder_error = nullptr) override;
    // True only when every design was closed; designs that could not be saved stay open.
    bool closeOpenDesigns(CloseOpenDesignsAction flags) override;
    // Closes the project and the open designs as quitting the program does
    // (the project settings say whether to ask or to save), before the main
    // window goes. False, with everything still open, when the user cancels,
    // a design is busy or a save failed: the program must not quit then.
    bool closeOpenDesignsForQuit();
    QList<Interfaces::IDesign*> openDesigns() const override;
    Q_INVOKABLE QStringList openDesignIds() const override;
    QStringList openDesignNames() const override;
    QList<Interfaces::IDesign*> activeDesigns() const override;
    Q_INVOKABLE QStringList activeDesignIds() const override;
    QStringList activeDesignNames() const override;
    Interfaces::IDesign* design(const QString& design_id) const override;
    // The open design whose design file is the file at path (through links), or null.
    Interfaces::IDesign* openDesignWithFile(const QString& path) const;
    // Whether design may be written to target: not when target is the design
    // file of another open design, nor when another design or program holds
    // its lock. reason says why not.
    bool mayWriteDesignFile(const Interfaces::IDesign* design, const QString& target,
                            QString* reason) const override;
    Core::Observer* openDesignsObserver() const override;
    bool setActiveDesign(const QString& design_id) override;
    void notifyDesignIdChange(const QString& new_design_id, const QString& old_design_id) override;
    void setDesignCategory(Interfaces::IDesign* design, const Core::CorvexaCategory& category) override;
    Core::CorvexaCategory designCategory(Interfaces::IDesign* design) const override;
    Interfaces::IDesign* currentVersionStepDesign() const override;
    void setCurrentVersionStepDesign(Interfaces::IDesign* design) override;

    void makeCloneConfigurationAvailable(const DesignCloneConfiguration& configuration) override;
    DesignCloneConfiguration cloneConfiguration() const override;
    void resetCloneConfguration() override;

    // With refresh, switching on shows the first active design in its
    // widget at once; does nothing from the command line.
    void toggleAutoDesignWidgetCreation(bool enabled, bool refresh = false) override;
    bool autoDesignWidgetCreation() const override { return m_autoDesignWidgetCreation; }
    void toggleRespectProjectSaveSettings(bool enabled) override;
    bool respectProjectSaveSettings() const override { return m_respectProjectSaveSettings; }
    // Whether design widgets fill the mode when shown; kept in the local settings.
    Q_INVOKABLE bool autoMaximizeDesignWidget() const override;

    // The widget stored for exactly this design id ("Empty" is the
    // placeholder); null when there is none.
    DesignWidget* designWidgetForDesign(const QString& design_id) const;
    // The commands of the Design menu, made with the actions.
    DesignActionsManager* designActionsManager() const;
    // The popup that switches between open designs, made on first use.
    OpenItemsPopupDialog* designSwitchDialog();
    // The side widget that browses the active design's working folder.
    QWidget* workingFolderSideWidget() const;

    // Besides the pattern, a name may take at most MaximumDesignNameBytes in
    // UTF-8: the files named after a design (its design file, the file's
    // lock, backup and temporary copies) must fit the file system's limit of
    // 255 bytes per name.
    bool validateDesignName(const QString& name, QString* message = nullptr) const override;

    // Macros in the target paths are kept unexpanded.
    QString standardPath(StandardPath standard_path) const override;
    void setStandardPath(StandardPath standard_path, const QString& path) override;

    QColor colorFileExisting() const override;
    QColor colorFileNotExisting() const override;
    QString defaultAuthor() const override;
    // The vendor of a new design: the organisation name of the environment
    // settings, "private" where none is set. A design needs a vendor to be
    // listed in the repositories.
    QString defaultVendor() const override;
    // The INI file of local settings in the application's session folder.
    QString localSettingsPath() const override;
    // A further INI file of that name beside the local settings file.
    QString sharedSettingsPath(const QString& settings_name) const override;

    // Design types: the kinds of design that can be created or opened.
    bool registerDesignType(Core::InstanceFactoryInfo factory_info) override;
    Core::InstanceFactoryInfo designFactoryInfo(const QString& design_type_name) const override;
    QStringList designTypeNames() const override;
    QIcon designTypeIcon(const QString& design_type_name) const override;
    // The first registration of a tag wins; later ones are ignored.
    void registerFactoryInterface(Core::FactoryInterface<QObject>* factory_interface,
                                  Core::FactoryItemID factory_item_id) override;

    // The "Design Factory" through which the object pool creates objects by tag.
    QStringList providedFactories() const override;
    QStringList providedFactoryTags(const QString& factory_name,
                                    const Core::CorvexaCategory& category_filter = Core::CorvexaCategory(),
                                    bool* ok = nullptr) const override;
    QObject* createInstance(const Core::InstanceFactoryInfo& factory_info) override;
    Core::CorvexaCategory categoryForTag(const QString& factory_name, const QString& tag,
                                         bool* ok = nullptr) const override;
    QMap<QString, Core::CorvexaCategory> tagCategoryMap(const QString& factory_name,
                                                        bool* ok = nullptr) const override;

    // Parsers found by a graphical initialisation; reading and writing ask the pool itself.
    QList<Interfaces::IDesignParser*> designParsers() const override;
    QList<QAction*> designParsersActions(Core::CorvexaCategory category, DesignIdParameters parameters) const override;
    // Hands the file to the first parser whose format lists the file's suffix;
    // an empty format means any. The result is not added to the open designs.
    Interfaces::IDesign* parseDesignFromFile(const QString& file_path, QString format = QString(),
                                             DesignItems items = AllDesignItems,
                                             Interfaces::IDesignParser::DesignParserOption options = {},
                                             Core::Interfaces::ITask* task = nullptr) override;
    bool parseDesignToFile(Interfaces::IDesign* design, const QString& file_path, QString format = QString(),
                           DesignItems items = AllDesignItems,
                           Interfaces::IDesignParser::DesignParserOption options = {},
                           Core::Interfaces::ITask* task = nullptr) override;
    // Writes the design to target as a design file that stays a copy: the
    // design keeps its own design file, and its next save goes there as
    // before. Refused for another design's file (mayWriteDesignFile), and,
    // unless replace_other_design is set, for a file that holds another
    // design (open or not).
    bool writeDesignCopy(Interfaces::IDesign* design, const QString& target, QString* error = nullptr,
                         bool replace_other_design = false);
    // Whether the file at path holds a design other than design (another
    // vendor, library or name), as a design parser reads it; held_id names it.
    static bool fileHoldsOtherDesign(const Interfaces::IDesign* design, const QString& path,
                                     QString* held_id = nullptr);
    // Where the unsaved changes of a design are kept when the program ends
    // without being able to save them: beside its design file.
    static QString recoveryCopyPath(const QString& design_file_path);
    // Where they are kept instead while another program holds the design
    // file, or the design is read-only: in the session folder.
    static QString sessionRecoveryCopyPath(const Interfaces::IDesign* design, const QString& design_file_path);
    // Keeps the unsaved changes of an open design that could not be saved in
    // its recovery copy, which the next opening of the design offers. While
    // another program holds the design file, or the design is read-only, the
    // copy goes to this program's session folder instead and holder names
    // the lock of the program that holds the file, if any. False with nothing
    // written when the design holds no unsaved changes, or (with error) when
    // the copy could not be written.
    bool keepRecoveryCopy(Interfaces::IDesign* design, QString* recovery_path, QString* error,
                          QString* holder = nullptr);
    // Keeps the unsaved changes of an open design that closes without them
    // (keepRecoveryCopy), and words for the user where they are kept, or why
    // they are lost; note stays empty when there was nothing to keep. True
    // when they are kept.
    bool keepUnsavedChanges(Interfaces::IDesign* design, QString* note);
    // Releases the design file locks that open designs of this process hold,
    // for a process that ends with designs still open.
    void releaseOpenDesignLocks() const;
    // Why the last parseDesignFromFile, parseDesignToFile or
    // addDesignFromFile failed (the parser's errors, such as the system's
    // reason a write failed or where a file does not parse); empty after a
    // success.
    QString lastParseError() const override { return m_lastParseError; }
    // What is said of a read of file_path that the user cancelled (turned
    // down the import's wizard): information, no failure.
    static QString cancelledImportText(const QString& file_path);
    // What the last successful parseDesignFromFile or parseDesignToFile left
    // out or kept aside (the parser's notes), for the answer of the command
    // that read or wrote.
    QStringList lastParseNotes() const { return m_lastParseNotes; }
    // Reads the file and adds the design to the open designs; an open design
    // that the parser hands back becomes the active one.
    Interfaces::IDesign* addDesignFromFile(const QString& file_path, QString format = QString(),
                                           DesignItems items = AllDesignItems,
                                           Interfaces::IDesignParser::DesignParserOption options = {},
                                           Core::Interfaces::ITask* task = nullptr,
                                           bool switch_to_designs_mode = true) override;
    // Whether a file name ends with one of the suffixes of a format's suffix text.
    static bool fileMatchesSuffixes(const QString& file_path, const QString& suffix_text);
    static QString lastSuffixes(const QString& suffix_text);

    // The program's arguments as the list they are: "-i" followed by a design
    // file opens the design, followed by a project file opens the project;
    // anything else is offered to the plug-ins' command-line parsers. True
    // when a design or project was opened or a parser handled the arguments.
    bool addDesignFromArguments(const QStringList& arguments, bool auto_switch_to_design_mode = false);

    // Recent designs: the last design files opened, most recent first, kept
    // in the local settings file so that every instance of the session shares them.
    void removeRecentDesign(const QString& path) override;
    QString recentDesignPath(const QString& design_id) const override;
    QStringList recentDesignPaths() const override;
    QStringList recentDesignIDs() const override;
    // The texts that name the recent designs in lists and menus: the id, and
    // where copies of one design share it (an extracted archive beside the
    // original), the folder of each as well.
    static QStringList recentDesignLabels(const QStringList& ids, const QStringList& paths);
    QStringList recentDesignTypes() const override;
    void addRecentDesign(Interfaces::IDesign* design) override;
    // The "File.RecentDesigns" menu; every menu asked for follows every change.
    CoreGui::ActionContainer* recentDesignsMenuContainer() override;
    void refreshRecentDesignData() override;
    static constexpr int RecentDesignsLimit = 10;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Closes the designs as the project manager's policy says, stores the
    // window state; modified designs are never dropped unsaved because
    // another one is busy.
    void finalize() override;
    // Reads the design again from its file; the open design stays when that fails.
    void reloadDesignFromDesignFile(Interfaces::IDesign* design) override;
    void handleSelectedDesignChanged(QList<QObject*> selection);
    // Shows the active design's current task in the main window.
    void handleActiveDesignActiveTaskChanged(Core::Interfaces::ITask* task);
    void handleProjectLoadingStarted();
    // Compares with the stored value; the command's check state follows.
    void setAutoMaximizeDesignWidget(bool enabled);
    void showSideWidgetsDock();
    void hideSideWidgetsDock();
    bool sideWidgetsDockVisible() const;
    // The Designs mode's list of open designs; its selection makes the active designs.
    void handleNewDesignListWidget(QWidget* widget);
    // The joined form of the arguments, for callers that invoke the manager
    // by name: items are separated by ",", so an argument holding a comma
    // cannot be passed this way. The program passes its list to the overload.
    bool addDesignFromArguments(const QString& arguments, bool auto_switch_to_design_mode = false) override;
    // Removes the recent designs whose files are gone; the removed paths.
    QStringList removeNonExistingRecentDesigns() override;
    // Folder browsers of the dock: the working-folder one follows the active
    // design, the user's own ones take their paths from the settings.
    void handleNewFileSystemWidget(QWidget* widget, const QString& label);
    void updateWorkingFolderSideWidget();
    // Lets the working-folder browser release its folder.
    void clearWorkingFolderSideWidget();
    // Makes the Designs mode the main window's active mode.
    void designsModeSwitchTo();
    void showGoToNextDesign();
    void showGoToPreviousDesign();
    // Without a held modifier the selected design is activated at once.
    void showDesignSwitchDialog();
    // Windows opened from the menus, kept for the next call.
    void showWidgetProjectsBrowser();
    void showWidgetAboutCorvexa();
    void showWidgetConfigurationWidget();
    // The shared "Compare Designs" dialog, with no fixed design.
    void showWidgetDesignsCompare();
    // The shared structure comparison window, with no fixed structure;
    // closing it only hides it.
    void showWidgetDesignStructuresCompare();
    // The shared "Design Merge Configuration" dialog, without designs.
    void showWidgetDesignsMerge();
    // "Create / Import Design", made on the first call and kept.
    void showWidgetNewDesign();
    // The configuration wizard: a welcome page, the plug-ins' pages and a
    // closing page; made on the first call and kept, run modally.
    void showWidgetConfigurationWizard();
    // The design structure editor, once the structures are loaded and the
    // open designs (and project) are closed; one window per run, modal.
    void showWidgetDesignStructureManager();
    // The program's changelog ("config/Changelog.txt" beside the program),
    // read-only, made on the first call and kept.
    void showWidgetChangelog();

private slots:
    void refreshRecentDesigns();
    void clearRecentDesigns();
    void handleRecentDesignActionTriggered();
    // Follows the number of open designs: the recent-designs menus, the
    // automatic project save and the active design.
    void handleDesignCountChanged(Core::Observer::SubjectChangeIndication change_indication);

private:
    DesignManager();
    bool openDesignFromArguments(const QString& file_path, bool auto_switch_to_design_mode);
    bool offerToCommandLineParsers(const QStringList& arguments, bool auto_switch_to_design_mode);
    void readRecentDesignData();
    void writeRecentDesignData() const;
    void dropOldestRecentDesigns(int keep);
    // The label of an open design's entry follows the design's id.
    void updateRecentDesignId(Interfaces::IDesign* design);
    void autoSaveProject();
    void removeClosedDesignWidgets();
    void readCachedSettings();
    void registerBuiltInFactories();
    void setUpOpenDesignsObserver();
    void setUpGraphicalParts();
    void setUpBrowserModes();
    void initializeActions();
    void initializeWidgets();
    Interfaces::IDesignParser* parserForFile(const QString& file_path, const QString& format,
                                             QString* format_name) const;
    Interfaces::IDesignParser* parserForFile(const QString& file_path, const QString& format,
                                             QString* format_name, bool by_last_suffix) const;
    // Every parser and format whose suffixes the file's name carries, in
    // the object pool's order.
    QList<QPair<Interfaces::IDesignParser*, QString>> parserCandidates(const QString& file_path,
                                                                       const QString& format,
                                                                       bool by_last_suffix) const;
    // The parser that reads the file: as parserForFile, but where several
    // formats share the file's suffix, the one whose parser recognises the
    // content comes first and a format whose parser refuses it is passed
    // over. refused gets the formats passed over.
    Interfaces::IDesignParser* readerForFile(const QString& file_path, const QString& format,
                                             QString* format_name, QStringList* refused) const;
    static QString noParserMessage(const QString& file_path);
    static QString parseErrorOf(const Interfaces::IDesignParser* parser);
    bool commandLineExecutionActive() const;
    bool closeProjectDesigns(CloseOpenDesignsAction flags);
    // Keeps the unsaved changes of the read-only designs among designs and
    // says where; false when some could not be kept and the user cancelled.
    bool keepReadOnlyChanges(const QList<Interfaces::IDesign*>& designs, CloseOpenDesignsAction flags);
    // Saves the modified designs as the flags ask; the names of those that
    // could not be saved, and why (what each save said). False when the user
    // cancelled.
    bool saveModifiedDesigns(const QList<Interfaces::IDesign*>& modified, CloseOpenDesignsAction flags,
                             QStringList* failed, QStringList* reasons = nullptr);
    void detachDesigns(const QList<Interfaces::IDesign*>& designs);
    void releaseDesignFileLock(Interfaces::IDesign* design) const;
    void saveModifiedDesignsAtQuit(CloseOpenDesignsAction flags);
    CloseOpenDesignsAction quitFlags() const;
    // The editor files that the quit question names with the designs: Save
    // writes them, Discard closes their editors unwritten. False when one
    // could not be saved (the quit stops, the editor keeps its changes).
    bool saveModifiedEditors(bool save);
    void followWorkingFolderDesign(Design* design);
    void createEmptyDesignWidget();
    void showDesignWidget(Interfaces::IDesign* design);
    DesignWidget* createDesignWidget(const QString& design_id);

    bool m_initialized = false;
    InitFlags m_initFlags = InitFlags(InitWidgets | InitActions | InitRecentDesigns);
    DesignCloneConfiguration m_cloneConfiguration;
    QPointer<OpenDesignsObserver> m_openDesigns;
    DesignActionsManager* m_designActions = nullptr;
    QPointer<Core::ActivityPolicyFilter> m_activityFilter;
    ProjectManagement::ObserverProjectItemWrapper* m_projectItem = nullptr;
    Interfaces::IDesign* m_currentVersionStepDesign = nullptr;
    bool m_autoDesignWidgetCreation = true;
    QString m_lastParseError;
    QStringList m_lastParseNotes;
    bool m_respectProjectSaveSettings = true;
    QPointer<QWidget> m_designListWidget;
    QPointer<Design> m_workingFolderDesign;
    QPointer<QMainWindow> m_sideWidgetsWindow;
    QPointer<QDockWidget> m_sideWidgetsDock;
    QPointer<CoreGui::DynamicSideWidgetViewer> m_sideWidgetViewer;
    QPointer<QStackedWidget> m_designWidgetStack;
    QMap<QString, QPointer<DesignWidget>> m_designWidgets;
    QPointer<DesignWidget> m_emptyDesignWidget;
    QPointer<QWidget> m_workingFolderSideWidget;
    QPointer<QAction> m_autoMaximizeAction;
    QPointer<OpenItemsPopupDialog> m_designSwitchDialog;
    QPointer<QWidget> m_projectsBrowser;
    QPointer<QWidget> m_designsCompareWidget;
    QPointer<QWidget> m_structuresCompareWidget;
    QPointer<QWidget> m_designsMergeWidget;
    QPointer<QWidget> m_aboutWidget;
    QPointer<QWidget> m_configurationWidget;
    QPointer<QWidget> m_newDesignDialog;
    QPointer<QDialog> m_configurationWizard;
    QPointer<QDialog> m_designStructureManagementWidget;
    QPointer<QWidget> m_changelogWidget;
    QList<BrowserMode*> m_browserModes;
    QList<QAction*> m_actions;

    mutable QString m_defaultAuthor;
    QColor m_colorFileExisting;
    QColor m_colorFileNotExisting;
    QHash<QString, Core::InstanceFactoryInfo> m_designTypes;
    QMap<QString, Core::FactoryInterface<QObject>*> m_factories;
    QMap<QString, Core::FactoryItemID> m_factoryTags;
    QList<Interfaces::IDesignParser*> m_designParsers;
    QList<QPointer<QObject>> m_commandLineParsers;

    QStringList m_recentStack;
    QVariantMap m_recentIds;
    QVariantMap m_recentTypes;
    QList<QPointer<QMenu>> m_recentMenus;
    QList<QPointer<QAction>> m_recentActions;
    bool m_recentDataLoaded = false;
    bool m_projectClosing = false;
    int m_lastDesignCount = 0;
    // Set while a caller that detaches designs in a processing cycle reports
    // the change itself, with what it knows of it.
    bool m_countChangeHandledByCaller = false;
    // While the workbench quits: the editors with unsaved changes.
    QList<QPointer<QObject>> m_quitEditors;
};

} // namespace TervalonCore
