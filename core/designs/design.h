#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesign.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/observer.h>

#include <QObject>

#include <functional>

Q_MOC_INCLUDE(<builds/buildconfiguration.h>)
Q_MOC_INCLUDE(<items/designfile.h>)
Q_MOC_INCLUDE(<items/designfolder.h>)
Q_MOC_INCLUDE(<items/designproperty.h>)

// Diffs join with the versioning of designs; until then signals carry them opaquely.
Q_DECLARE_OPAQUE_POINTER(TervalonCore::DesignDiff*)

namespace TervalonCore {

struct DesignData;
class DesignNode;
class DesignFileReader;
struct DesignFileEntry;
class FileAssociation;

// The design document: one object per open design with its identity, working
// folder, item observers (files, folders, properties, version history, build
// configurations), states, contained tasks and structure binding. Everything
// else reaches it through Interfaces::IDesign; design types of plug-ins derive
// from it. The implementation is split by concern over design_*.cpp files.
class TERVALONCORE_EXPORT Design : public QObject, public Interfaces::IDesign
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesign Core::Interfaces::IModificationNotifier
                     Core::Interfaces::IExportable)

public:
    explicit Design(const QString& design_name = QString(), const QString& design_structure_id = QString(),
                    QObject* parent = nullptr);
    ~Design() override;

    static Core::FactoryItem<QObject, Design> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();
    // The major version, the separator and the minor version with three digits.
    static QString versionToString(int major, int minor, const QString& separator);
    // The version a design file's version text stands for: "major.minor";
    // any other text is the major version alone (a part that is no number
    // counts as 0).
    static void parseVersionText(const QString& text, int& major, int& minor);
    // A number that orders versions by (major, minor), for every minor number.
    static double versionToDouble(int major, int minor);
    // The fingerprint of a design file's bytes kept as the design's
    // DesignFileFingerprintProperty.
    static QByteArray designFileFingerprint(const QByteArray& bytes);
    // The same, given up between its slices once stopped answers true (on
    // the thread that works it out): empty then.
    static QByteArray designFileFingerprint(const QByteArray& bytes, const std::function<bool()>& stopped);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Framework exportable side
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    void setExportVersion(ExportVersion version) override;
    void setApplicationExportVersion(quint32 version) override;
    void setExportTask(Core::Interfaces::ITask* task) override;
    void clearExportTask() override;
    // The design file's component element: written in place of the design's
    // own elements, read back with the changes the load made recorded.
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    // Reads the design from a design file reader: its document and the file
    // entries it kept aside. Design types that check what they read override
    // both readers.
    virtual ExportResultFlags importXml(DesignFileReader* reader, QList<QPointer<QObject>>& import_list);
    // Reconciles a structure read from a design file with the registered ones
    // and binds the design to the identifier that results.
    void validateImportedStructure(DesignStructure* imported, bool minimum_notifications);

    // Localization
    bool localizeDesign(QString destination, ExistingFolderHandling existing_folder_handling,
                        const QString& design_structure_id, LocalizeDesignFileOptions design_file_options,
                        DesignItems items, LocalizeActions default_action,
                        LocalizeConflictHandling default_conflict_handling, LocalizeDesignReference default_reference,
                        LocalizeTargetPaths default_target_path) override;

    // States and information bar
    Marrowkit::InfoBar* infoBar() const override;
    QString generateDesignInfoBarEntryId() override;

    // Top-level file
    bool setIsTopLevelFile(DesignFile* file, bool is_top_level, QString* error_msg = nullptr) const override;
    bool getIsTopLevelFile(const DesignFile* file) const override;
    DesignFile* findDesignTopLevel() const override;
    QString topLevelFileName() const override;
    QString topLevelBaseName() const override;
    bool supportsTopLevelSourceFile() const override;
    QStringList fileExtensionsForTopLevelTypes() const override;

    // Loading
    void addModifiedOnLoadDetailsItem(const QString& item) override;
    void setImportedFileContentsCache(const QString& contents) override;
    QString importedFileContentsCache() const override;
    void setImportedFileContents(const QByteArray& utf8) override;
    QByteArray importedFileContents() const override;
    // A design that an import makes is its reader's until it is opened: the
    // reader gives it up as a whole when the program is to end meanwhile
    // (DesignReadingStop), and its batch adds stop at once rather than attach
    // files the reader will not keep.
    void setBeingImported(bool being_imported);
    bool isBeingImported() const;

    // Saving and closing
    bool saveDesign(QString* error_msg = nullptr) override;
    QString saveRefusal() const override;
    bool closeDesign(bool save_changes = false, bool silent_save = false, bool abort_if_not_saved = false,
                     QString* error_msg = nullptr) override;

    // Design file
    QString designFilePath() const override;
    void setDesignFilePath(const QString& path) override;
    bool designFileExists() const override;
    // Once the program is ending: what the design holds on disk is put right
    // as its deletion would (its working folder removed when it goes with
    // the design, its temporary folder cleared, its lock released; those who
    // follow it hear of it as of its deletion), and the design with its
    // items is left to the system, which takes the memory
    // back as the program ends, where freeing a million items one by one
    // holds the ending for seconds. The caller no longer uses it.
    void leaveToTheEndingProgram();
    void setDesignFileChangeMonitoringEnabled(bool enabled) override;
    bool designFileChangeMonitoringEnabled() const override;

    // Busy and read-only states
    void setBusy(bool busy, const QString& busy_string = QString(), bool project_busy = true) override;
    QString busyString() const override;
    bool isBusy() const override;
    bool isReadOnly() const override;
    void setForcedReadOnly(bool forced_read_only) override;
    bool isForcedReadOnly() const override;

    // Export settings
    void setExportItemFlags(DesignItems items) override;
    DesignItems exportItemFlags() const override;
    void setExportTargetPath(const QString& path) override;
    QString exportTargetPath() const override;
    void setExportPlaceholders(bool enabled) override;
    Core::XmlText::Placeholders exportedPlaceholders(int indent) const override;
    bool parseFileText(QDomDocument* doc, const QByteArray& utf8, QString* error, int* line,
                       int* column) const override;
    void setExportParserOptions(Interfaces::IDesignParser::DesignParserOption options) override;
    Interfaces::IDesignParser::DesignParserOption exportParserOptions() const override;

    QString designId(const QString& separator = QStringLiteral(".")) const override;

    // Information
    QString designName() const override;
    void setDesignName(const QString& name) override;
    QString designVendor() const override;
    void setDesignVendor(const QString& vendor) override;
    QString designLibrary() const override;
    void setDesignLibrary(const QString& library) override;
    QString designAuthor() const override;
    void setDesignAuthor(const QString& author) override;
    QString designDescription() const override;
    void setDesignDescription(const QString& description) override;
    QDateTime dateModified() const override;
    void setDateModified(const QDateTime& date) override;
    QDateTime dateCreated() const override;
    void setDateCreated(const QDateTime& date) override;

    // Active task
    void setActiveTask(Core::Interfaces::ITask* task) override;
    Core::Interfaces::ITask* activeTask() const override;
    void clearActiveTask() override;

    void setIsPreviousVersionDesign() override;
    bool isPreviousVersionDesign() const override;
    Locker* designLocker() const override;

    // Working folder
    QString temporaryFolderPath() const override;
    bool clearTemporaryFolder() const override;
    const DesignFolder* workingFolder() const override;
    QString workingFolderName() const override;
    QString workingFolderPath() const override;
    bool workingFolderPathExists() const override;
    bool setWorkingFolderPath(const QString& path, bool physical_folder = true,
                              ExistingFolderHandling handling = PromptForFolderHandling,
                              bool notify_information_change = true, bool save_after_change = false,
                              Core::Interfaces::ITask* task = nullptr) override;
    void markWorkingFolderForDeletion(bool marked = true) override;
    // Why the working folder may not be removed from disk ("/", the home
    // folder or above, or a folder holding anything the design does not
    // own), or an empty text when it may. physical_folder receives the
    // folder as the file system resolves it.
    QString workingFolderRemovalRefusal(QString* physical_folder = nullptr) const;
    // Removes the working folder now when that is allowed and clears the
    // deletion mark; message says what was removed, or why nothing was.
    bool removeWorkingFolder(QString* message = nullptr);

    void updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task = nullptr) override;
    QList<VersionControlledPath> versionControlledPaths() const override;

    bool clone(Interfaces::IDesign* source, DesignCloneConfiguration configuration, bool physical_folder) override;
    DesignDiff* diff(Interfaces::IDesign* other, DesignItems items = AllDesignItems) const override;
    QString generateHashInfo(DesignItems items = AllDesignItems) override;
    bool parseToOutputFormat(const QString& file_name, const QString& format, DesignItems items,
                             Interfaces::IDesignParser::DesignParserOption options) override;
    QString cleanExclusions() const override;

    void quickAddFromCurrent(QList<QUrl> urls) override;
    void quickAddCopy(QList<QUrl> urls) override;
    void quickAddMove(QList<QUrl> urls) override;
    void quickAddFromCurrent(QStringList paths) override;
    void quickAddCopy(QStringList paths) override;
    void quickAddMove(QStringList paths) override;

    QStringList invalidFileNames(bool& all_valid, Qt::CaseSensitivity cs = Qt::CaseSensitive) const override;
    QList<DesignFile*> invalidFiles(bool& all_valid, Qt::CaseSensitivity cs = Qt::CaseSensitive) const override;

    // Files
    DesignFile* addDesignFile(const QString& file_path, const QString& relative_to_path = QString(),
                              QString* error_msg = nullptr, bool validate = true, const QString& category = QString(),
                              bool silent = false) override;
    DesignFile* addDesignFile(DesignFile* file, QString* error_msg = nullptr, bool validate = true,
                              const QString& category = QString(), bool silent = false) override;
    DesignFile* addCopyOfDesignFile(DesignFile* source, QString* error_msg = nullptr, bool validate = true,
                                    const QString& category = QString(), bool silent = false) override;
    QList<QPointer<DesignFile>> addDesignFiles(QList<QPointer<DesignFile>> files, QString* error_msg = nullptr,
                                               bool validate = true, bool silent = false,
                                               bool duplicate_checks = true, bool generated_flags = true) override;
    QList<QPointer<DesignFile>> addDesignFiles(QStringList file_paths, QString* error_msg = nullptr,
                                               bool validate = true, bool silent = false,
                                               bool duplicate_checks = true) override;
    bool addDesignItems(QList<QUrl> urls, QString* error_msg = nullptr, bool validate = true, bool silent = false,
                        bool duplicate_checks = true) override;
    QList<QPointer<DesignFile>> addCopiesOfDesignFiles(QList<DesignFile*> sources, QString* error_msg = nullptr,
                                                       bool validate = true, bool silent = false,
                                                       bool duplicate_checks = true,
                                                       bool generated_flags = true) override;
    bool removeDesignFile(const QString& file_path) override;
    QList<DesignFile*> designFiles(const QString& node_name = QString(), bool active_only = false,
                                   bool whole_subtree = true) const override;
    CoreGui::TreeNode* designFilesNode(const QString& node_name) const override;
    void refreshFiles(const QString& node_name = QString(), bool whole_subtree = true) override;
    // Saves now when an automatic save after added or removed items is still
    // waiting; false when that save failed.
    bool flushPendingAutoSave(QString* error_msg = nullptr);
    bool hasPendingAutoSave() const;
    // Whether the settings save the design on its own when files or folders
    // come or go.
    bool savesOnItemCountChange() const;
    int designFileCount(const QString& node_name = QString(), bool whole_subtree = true) const override;
    int nodeCount() const override;
    QList<QPointer<CoreGui::TreeNode>> designFileNodes() const override;
    DesignFile* fileReference(const QString& path, const QString& node_name = QString()) const override;
    CoreGui::TreeNode* filesObserver() const override;
    void clearFiles(const QString& node_name = QString(), bool broadcast = true) override;
    DesignFile* hasFileAtPath(const QString& path, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const override;
    DesignFolder* hasFolderAtPath(const QString& path) const override;
    AbstractDesignLinkedItem* hasDesignItemAtPath(const QString& path,
                                                  Qt::CaseSensitivity cs = Qt::CaseInsensitive) const override;
    QString identifyRelativeToPath(QString* path) const override;
    void handleItemRepointed() override;
    void toggleFileActivity(DesignFile* file, bool* defined = nullptr) override;
    void setFileActivity(DesignFile* file, bool active, bool* defined = nullptr) override;
    bool getFileActivity(const DesignFile* file, bool* defined = nullptr) const override;
    QList<QPointer<DesignFile>> selectedFiles() const override;
    void setSelectedFiles(QList<QPointer<DesignFile>> files) override;
    void selectFiles(QList<QPointer<DesignFile>> files) override;
    bool canAddFile(const QString& path, QString* error_msg = nullptr, bool check_ignore_list = true) const override;

    // Folders
    QStringList invalidFolderNames(bool& all_valid) const override;
    QList<DesignFolder*> invalidFolders(bool& all_valid) const override;
    DesignFolder* addDesignFolder(const QString& path, const QString& relative_to_path = QString(),
                                  QString* error_msg = nullptr, bool validate = true,
                                  const QString& category = QString(), bool active = true, bool silent = false,
                                  bool check_overlap = true) override;
    DesignFolder* addDesignFolder(DesignFolder* folder, QString* error_msg = nullptr, bool validate = true,
                                  const QString& category = QString(), bool active = true, bool silent = false,
                                  bool check_overlap = true) override;
    DesignFolder* addCopyOfDesignFolder(DesignFolder* source, QString* error_msg = nullptr, bool validate = true,
                                        const QString& category = QString(), bool active = true, bool silent = false,
                                        bool check_overlap = true) override;
    bool removeDesignFolder(const QString& name) override;
    QList<DesignFolder*> designFolders() const override;
    int designFolderCount() const override;
    CoreGui::TreeNode* foldersObserver() const override;
    void clearDesignFolders() override;
    QList<DesignFolder*> activeDesignFolders() const override;
    QList<DesignFolder*> inactiveDesignFolders() const override;
    void toggleFolderActivity(DesignFolder* folder) override;
    void setFolderActivity(DesignFolder* folder, bool active) override;
    bool getFolderActivity(const DesignFolder* folder) const override;
    QList<QPointer<DesignFolder>> selectedFolders() const override;
    void setSelectedFolders(QList<QPointer<DesignFolder>> folders) override;
    void selectFolders(QList<QPointer<DesignFolder>> folders) override;
    bool canAddFolder(const QString& path, QString* error_msg = nullptr, bool check_ignore_list = true) const override;

    // Design properties
    QList<DesignProperty*> designProperties() const override;
    int designPropertyCount() const override;
    CoreGui::TreeNode* propertiesObserver() const override;
    DesignProperty* addDesignProperty(const QString& name, QVariant value, QString* error_msg = nullptr,
                                      bool name_validation = true,
                                      const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    DesignProperty* addDesignProperty(const QString& name, QMetaType::Type type, QString* error_msg = nullptr,
                                      bool name_validation = true,
                                      const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    DesignProperty* addDesignProperty(DesignProperty* property, QString* error_msg = nullptr,
                                      bool name_validation = true,
                                      const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    DesignProperty* addCopyOfDesignProperty(DesignProperty* source, QString* error_msg = nullptr,
                                            bool name_validation = true,
                                            const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    bool removeDesignProperty(const QString& name) override;
    void clearDesignProperties() override;
    DesignProperty* containsDesignProperty(const QString& name) const override;
    QList<QPointer<DesignProperty>> selectedProperties() const override;
    void setSelectedProperties(QList<QPointer<DesignProperty>> properties) override;
    void selectProperties(QList<QPointer<DesignProperty>> properties) override;
    QVariant getDesignPropertyValue(const QString& name) const override;
    bool setDesignPropertyValue(const QString& name, QVariant value, bool read_only = false, bool removable = true,
                                Core::CorvexaCategory category = Core::CorvexaCategory()) override;

    // Build configurations
    QList<BuildConfiguration*> buildConfigurations() const override;
    QStringList buildConfigurationNames() const override;
    int buildConfigurationCount() const override;
    CoreGui::TreeNode* buildConfigurationObserver() const override;
    bool addBuildConfiguration(BuildConfiguration* configuration, QString* error_msg = nullptr,
                               const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    BuildConfiguration* addCopyOfBuildConfiguration(
        BuildConfiguration* source, QString* error_msg = nullptr,
        const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    bool removeBuildConfiguration(const QString& name) override;
    void clearBuildConfigurations() override;
    BuildConfiguration* containsBuildConfiguration(const QString& name) const override;
    BuildConfiguration* activeBuildConfiguration() const override;
    void setActiveBuildConfiguration(BuildConfiguration* configuration) override;

    // Matching
    QList<DesignFile*> matchFiles(const QString& match_text, const QString& node_name, Qt::MatchFlags match_flags,
                                  ItemFilterParameters filters,
                                  CoreGui::TreeFileItem::PathDisplay path_display) const override;
    QList<DesignFile*> matchFiles(QList<DesignFile*> files, const QString& match_text, Qt::MatchFlags match_flags,
                                  ItemFilterParameters filters,
                                  CoreGui::TreeFileItem::PathDisplay path_display) const override;
    bool matchFile(DesignFile* file, const QString& match_text, Qt::MatchFlags match_flags,
                   ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display) const override;
    bool matchLinkedItemByFilters(AbstractDesignLinkedItem* item, const QStringList& filter_names,
                                  bool match_all) const override;

    void startProcessingCycle() override;
    void endProcessingCycle(bool broadcast = true) override;

    // Versions
    Interfaces::IDesign* previousVersion() const override;
    DesignDiff* previousVersionDiff(DesignItems items = AllDesignItems) const override;
    int versionMajor() const override;
    int versionMinor() const override;
    bool stepVersion(DesignVersionStepInfo* step, int major_increment, int minor_increment,
                     Interfaces::IDesign* previous_design = nullptr,
                     const QStringList& revision_paths = QStringList()) override;
    QString versionString(const QString& separator = QStringLiteral(".")) const override;
    void setVersion(int major, int minor) override;
    QList<DesignVersionStepInfo*> versionHistory() const override;
    bool addVersionHistoryItem(DesignVersionStepInfo* step) override;
    CoreGui::TreeNode* versionHistoryObserver() const override;
    void clearVersionHistory() override;
    bool isBackupDue() const override;
    int backupDueIn() const override;
    int backupDueCounter() const override;
    void resetBackupDueCounter() override;
    void setBackupDueCounter(int counter) override;

    // Design structure
    bool setDesignStructureID(const QString& id) override;
    QString designStructureID() const override;
    QString designStructureName() const override;
    QString designStructureOriginID() const override;
    QString designStructureFilePath() const override;
    DesignStructure* designStructure() const override;
    int designStructurePreviousVersion() const override;
    void setDesignStructurePreviousVersion(int version) override;

    // Design type
    QString designTypeName() const override;
    DesignIdParameters designIdParameters() const override;
    QIcon designTypeIcon() const override;
    bool isSuperClass(Interfaces::IDesign* design) const override;
    Interfaces::IDesign* createDesignTypeInstance() const override;

    void toggleFlatDesignFileStructure(bool flat) override;
    bool hasFlatDesignFileStructure() const override;

    bool isModified() const override;
    // Follows a rename made through the name property in an open-designs
    // view: the design file and, if wanted, the working folder take the name.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Collects the view extensions of the object pool once; matching by
    // filters asks them.
    void populateDesignViewExtensions();
    // A debug line naming the design; type is not used.
    void log(const QString& message, int indent = 0, int type = 0) const;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void rebuildDesignFileTree() override;

signals:
    void readOnlyStateChanged(bool read_only, const QString& busy_string = QString());
    void vcsLockStateChanged(bool has_lock);
    void designIdChanged(const QString& new_design_id, const QString& old_design_id) override;
    void activeTaskChanged(Core::Interfaces::ITask* new_task) override;
    void selectFilesRequest(QList<QPointer<TervalonCore::DesignFile>> design_files);
    void selectFoldersRequest(QList<QPointer<TervalonCore::DesignFolder>> design_folders);
    void selectPropertiesRequest(QList<QPointer<TervalonCore::DesignProperty>> design_properties);
    void designPropertyValueChanged(const QString& name, QVariant new_value, QVariant old_value) override;
    void buildConfigurationNameChanged(const QString& old_name, const QString& new_name) override;
    void activeBuildConfigurationChanged(QPointer<TervalonCore::BuildConfiguration> build_configuration) override;
    void versionChanged(int new_major, int new_minor) override;
    void workingFolderPathChanged(const QString& new_working_folder_path);
    void designInformationChanged() override;
    void designChanged(bool new_state, TervalonCore::DesignDiff* diff) override;
    void freeDesignResources();
    void designFileAdded(TervalonCore::DesignFile* design_file, bool silent_addition = false);
    void designFolderAdded(TervalonCore::DesignFolder* design_folder, bool silent_addition = false);
    void designPropertyAdded(TervalonCore::DesignProperty* design_property, bool silent_addition = false);
    void buildConfigurationAdded(TervalonCore::BuildConfiguration* build_configuration, bool silent_addition = false);
    void modificationStateChanged(bool is_modified) override;

private slots:
    void handleDesignFileCountChanged();
    void handleDesignFolderFileCountChanged();
    void handleVcsLockStateChanged(bool has_lock);
    void handleActiveBuildConfigurationChangedNotification(const QList<QObject*>& active_subjects);
    void handleConfigurationNameChangedNotification(QObject* obj, const QString& old_name, const QString& new_name);
    void forwardDesignIdChangeNotification(const QString& new_design_id, const QString& old_design_id);
    void handleDatabaseChanged();
    void handleDesignPropertyValueChanged(const QString& name, QVariant new_value, QVariant old_value);
    void handleDesignFilePathChanged(const QString& file_path);

protected:
    // A closed design, deleted from the event loop, lets go of its items
    // first (releaseItems()).
    bool event(QEvent* event) override;

private:
    void releaseItems();
    void releaseDiskHoldings();
    void watchDesignFile(const QString& path);
    void unwatchDesignFile();
    void cleanUpStaleDesignFiles(const QString& target_path);
    void noteOwnDesignFilePath(const QString& path);
    bool designFileBelongsToDesign(const QString& file_path) const;
    bool designFileChangedOnDisk(const QString& target) const;
    bool confirmSaveOverChangedFile(const QString& target, QString* error_msg);
    bool resolveSaveTarget(QString* target, QString* refusal, bool report) const;
    QString heldFileRefusal(const QString& target, const QString& holder) const;
    static QString keptCopyPath(const QString& target);
    bool keepChangedFile(const QString& target, QString* error_msg);
    bool holdDesignFileLock(const QString& target, bool* taken, QString* error_msg);
    static void refuseHeldFile(const QString& refusal, QString* error_msg);
    void releaseMovedDesignFileLock(const QString& previous_file, const QString& target);
    void removeTakenRecoveryCopy();
    void createObservers();
    void setUpBuildConfigurationsObserver();
    void setUpVersionHistoryObserver();
    void createFixedDesignProperties();
    void createContainedTasks();
    void connectStructureSignals(DesignStructure* structure);
    void disconnectStructureSignals(DesignStructure* structure);
    void removeWorkingFolderOnDestruction();
    QList<Core::Observer*> modificationContainers() const;
    void emitDesignIdChangeIfNeeded(const QString& old_design_id);
    void fileUnderVendorAndLibrary();
    void saveAfterStructureChange();
    // File tree and additions (design_filetree.cpp, design_addfiles.cpp, design_folders.cpp)
    void buildFileTreeNodes(DesignStructure* structure);
    void setUpFileTreeNode(CoreGui::TreeNode* node, CoreGui::TreeNode* parent, const DesignNode* design_node);
    QString targetNodeName(DesignFile* file, DesignStructure* structure) const;
    void applyNewFileCategory(DesignFile* file, int context, const QString& category, FileAssociation* association,
                              Core::Interfaces::ITask* task, bool batch) const;
    void autoSaveOnCountChange();
    void deliverHeldCountChange();
    // Marks an open design modified and saves it when the settings save on
    // added and removed items; designs not (or no longer) open are left alone.
    void markOpenDesignChanged();
    // Whether the design manager holds this design among its open designs.
    bool isOpenDesign() const;
    // The path index follows the design's own additions without a rebuild.
    bool filePathIndexCurrent() const;
    quint64 filesTreeGeneration() const;
    void recordFileInPathIndex(DesignFile* file, quint64 generation_before);
    void scheduleAutoSave();
    void applyNewFolderCategory(DesignFolder* folder, const QString& category);
    void applyTempFileActivity(DesignFile* file, bool active);
    void applyAssociationFlags(DesignFile* file, FileAssociation* association, bool generated_flags);
    bool saveBeforeClosing(bool silent_save, bool abort_if_not_saved, QString* error_msg);
    void forwardAdditionsToDesignManager();
    void applyPropertyCategory(DesignProperty* property, const Core::CorvexaCategory& category);
    DesignProperty* addOwnDesignProperty(DesignProperty* property, QString* error_msg, bool name_validation,
                                         const Core::CorvexaCategory& category);
    void setDetailsProperty(const QString& name, const QVariant& value, bool keep_unmodified);

    // Design file writing and reading (design_export.cpp, design_import.cpp)
    QString exportItemPath(const AbstractDesignLinkedItem* item) const;
    QString exportItemReference(const AbstractDesignLinkedItem* item) const;
    void exportItemExtension(AbstractDesignLinkedItem* item, QDomDocument* doc, QDomElement& extensions) const;
    void exportPropertyExtension(DesignProperty* property, QDomDocument* doc, QDomElement& extensions) const;
    void exportFileEntry(AbstractDesignLinkedItem* item, QDomDocument* doc, QDomElement& entry) const;
    void exportFileSets(QDomDocument* doc, QDomElement& component) const;
    QDomNode exportTextEntry(QDomDocument* doc, AbstractDesignLinkedItem* item, const QString& name,
                             int depth) const;
    QDomNode exportPropertyRun(QDomDocument* doc, const QList<QPointer<DesignProperty>>& properties,
                               const QStringList& names, int depth) const;
    bool writeTextEntry(qsizetype index, int indent, QString* markup) const;
    bool leanFileText(const QString& text, QString* lean) const;
    void exportDesignProperties(QDomDocument* doc, QDomElement& component) const;
    void exportSettingsParameters(QDomDocument* doc, QDomElement& extensions) const;
    bool exportVersionHistory(QDomDocument* doc, QDomElement& extensions, int& result) const;
    bool exportPreviousVersion(QDomDocument* doc, QDomElement& extensions, int& result) const;
    bool exportDesignStructure(QDomDocument* doc, QDomElement& extensions, int& result) const;
    bool exportBuildConfigurations(QDomDocument* doc, QDomElement& extensions, int& result) const;
    void importIdentity(const QDomElement& component);
    void importDesignProperties(QDomDocument* doc, QDomElement& component);
    int importSettingsParameters(QDomDocument* doc, QDomElement& extensions);
    int importVersionHistory(QDomDocument* doc, const QDomElement& history, QList<QPointer<QObject>>& import_list);
    int importPreviousVersion(QDomDocument* doc, QDomElement& digest, QList<QPointer<QObject>>& import_list);
    int importBuildConfigurations(QDomDocument* doc, const QDomElement& list,
                                  QList<QPointer<QObject>>& import_list);
    int importEmbeddedStructures(QDomDocument* doc, const QDomElement& extensions,
                                 QList<QPointer<QObject>>& import_list);
    void settleMissingStructureId();
    ExportResultFlags importComponent(QDomDocument* doc, QDomElement& component, const QList<DesignFileEntry>* entries,
                                      QList<QPointer<QObject>>& import_list);
    void importFileSets(QDomDocument* doc, const QDomElement& component, const QList<DesignFileEntry>* entries);
    AbstractDesignLinkedItem* importFileElement(QDomDocument* doc, const QDomElement& entry, QString* path);
    AbstractDesignLinkedItem* importFileEntry(const DesignFileEntry& entry);
    AbstractDesignLinkedItem* newImportedItem(const QString& path, const QString& export_os, const QString& file_type,
                                              const QString& user_file_type) const;
    void takeOverBuildConfigurationChanges();
    void markChangedOnLoad();
    // Records what the design file held that the reading could not take
    // whole (DesignUnreadContentProperty) and warns about it.
    void noteUnreadContent(const QString& reason);
    void noteUnreadFileReferences(const QStringList& stored_paths);

    // Versioning (core/versioning/design_versions.cpp, design_clone.cpp)
    Interfaces::IDesign* makePreviousVersionCopy(Interfaces::IDesign* source, Core::Interfaces::ITask* task);
    void recordRevisions(DesignVersionStepInfo* step, const QStringList& revision_paths) const;
    void cloneDetails(Interfaces::IDesign* source, bool physical_folder, Core::Interfaces::ITask* task);
    void cloneFiles(Interfaces::IDesign* source, const DesignCloneConfiguration& configuration,
                    Core::Interfaces::ITask* task);
    void cloneVersionHistory(Interfaces::IDesign* source);
    void clonePreviousVersion(Interfaces::IDesign* source);

    // Renaming (design_rename.cpp)
    void followDesignRename();
    void restoreLastSeenDesignName();
    bool refuseRenameIntoDesignFolder(const QString& new_folder);
    QString renameDesignFileInPlace(const QString& old_file, const QString& new_file, DesignFile* file_item);
    void repointDesignFile(const QString& old_path, const QString& new_path, DesignFile* file_item);

    // Path starts and quick additions (design_pathstarts.cpp, design_quickadd.cpp)
    void updateItemPathStart(AbstractDesignLinkedItem* item, const QString& search, const QString& replace,
                             const QString& kind, Core::Interfaces::ITask* task);
    QString quickAddTargetPath(const QString& source_path) const;
    void quickAddTransfer(const QList<QUrl>& urls, bool move);

    // Working folder options (design_workingfolder_options.cpp)
    void writeStructureOverviewFile();
    void removeStructureOverviewFiles();

    DesignData* d;
};

} // namespace TervalonCore
