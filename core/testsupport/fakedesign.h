#pragma once

#include <interfaces/idesign.h>

#include <QHash>
#include <QObject>
#include <QVariantMap>

namespace TestSupport {

// A stand-in design for tests of code that works on Interfaces::IDesign:
// every operation does nothing harmful and answers from the public members,
// which a test sets as it needs. The single additions of item objects only
// record the pointer in the matching list (the caller keeps ownership); batch
// additions and additions by path add nothing.
class FakeDesign : public QObject, public TervalonCore::Interfaces::IDesign
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesign Core::Interfaces::IExportable
                     Core::Interfaces::IModificationNotifier)

public:
    explicit FakeDesign(QObject* parent = nullptr);
    ~FakeDesign() override;

    using IDesign::taskNameToString;
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // What the operations answer from.
    QString name = QStringLiteral("FakeDesign");
    QString vendor;
    QString library = QStringLiteral("global");
    QString description;
    QString author;
    QString workingFolder_;
    QString designFile;
    QString structureId;
    TervalonCore::DesignStructure* structure = nullptr;
    int major = 0;
    int minor = 0;
    bool busy = false;
    QString busyText;
    bool readOnly = false;
    bool forcedReadOnly = false;
    bool modified = false;
    bool flat = false;
    QString typeName = QStringLiteral("Custom Design");
    QVariantMap propertyValues;
    QHash<const TervalonCore::DesignFile*, bool> fileActivity;
    QHash<const TervalonCore::DesignFolder*, bool> folderActivity;
    QList<TervalonCore::DesignFile*> files;
    QList<TervalonCore::DesignFolder*> folders;
    QList<TervalonCore::DesignProperty*> properties;
    QList<TervalonCore::BuildConfiguration*> configurations;
    QStringList configurationNames;
    TervalonCore::BuildConfiguration* activeConfiguration = nullptr;
    int processingCycleDepth = 0;
    int processingCyclesEnded = 0;

    bool localizeDesign(QString, ExistingFolderHandling, const QString&, LocalizeDesignFileOptions,
                        TervalonCore::DesignItems, LocalizeActions, LocalizeConflictHandling, LocalizeDesignReference,
                        LocalizeTargetPaths) override
    {
        return false;
    }
    Marrowkit::InfoBar* infoBar() const override { return nullptr; }
    QString generateDesignInfoBarEntryId() override { return QStringLiteral("fake-%1").arg(++m_infoBarIds); }

    bool setIsTopLevelFile(TervalonCore::DesignFile*, bool, QString*) const override { return false; }
    bool getIsTopLevelFile(const TervalonCore::DesignFile*) const override { return false; }
    TervalonCore::DesignFile* findDesignTopLevel() const override
    {
        ++topLevelLookups;
        return topLevel;
    }
    QString topLevelFileName() const override { return QString(); }
    QString topLevelBaseName() const override { return QString(); }
    bool supportsTopLevelSourceFile() const override { return false; }
    QStringList fileExtensionsForTopLevelTypes() const override { return QStringList(); }

    void addModifiedOnLoadDetailsItem(const QString& item) override { modifiedOnLoadDetails.append(item); }
    void setImportedFileContentsCache(const QString& contents) override { m_contentsCache = contents; }
    QString importedFileContentsCache() const override { return m_contentsCache; }
    // What findDesignTopLevel() answers, and how often it was asked.
    TervalonCore::DesignFile* topLevel = nullptr;
    mutable int topLevelLookups = 0;
    QStringList modifiedOnLoadDetails;

    bool saveDesign(QString* error_msg = nullptr) override;
    // Save answers false with saveError while saveFails is set; every close
    // is recorded with its three flags and answers closeResult.
    bool saveFails = false;
    QString saveError;
    // What saveRefusal() answers: why a save could not happen now.
    QString saveRefusalText;
    QString saveRefusal() const override { return saveRefusalText; }
    bool closeResult = true;
    QList<QList<bool>> closeCalls;
    bool closeDesign(bool save_changes = false, bool silent_save = false, bool abort_if_not_saved = false,
                     QString* error_msg = nullptr) override
    {
        closeCalls.append({save_changes, silent_save, abort_if_not_saved});
        if (error_msg && !closeResult)
            *error_msg = saveError;
        return closeResult;
    }

    QString designFilePath() const override { return designFile; }
    void setDesignFilePath(const QString& path) override { designFile = path; }
    bool designFileExists() const override;
    void setDesignFileChangeMonitoringEnabled(bool enabled) override { m_monitoring = enabled; }
    bool designFileChangeMonitoringEnabled() const override { return m_monitoring; }

    void setBusy(bool is_busy, const QString& busy_string = QString(), bool = true) override
    {
        busy = is_busy;
        busyText = busy_string;
    }
    QString busyString() const override { return busyText; }
    bool isBusy() const override { return busy; }
    bool isReadOnly() const override { return readOnly || forcedReadOnly || busy; }
    void setForcedReadOnly(bool forced) override { forcedReadOnly = forced; }
    bool isForcedReadOnly() const override { return forcedReadOnly; }

    void setExportItemFlags(TervalonCore::DesignItems items) override { m_exportItems = items; }
    TervalonCore::DesignItems exportItemFlags() const override { return m_exportItems; }
    void setExportTargetPath(const QString& path) override { m_exportTargetPath = path; }
    QString exportTargetPath() const override { return m_exportTargetPath; }
    void setExportParserOptions(TervalonCore::Interfaces::IDesignParser::DesignParserOption options) override
    {
        m_exportOptions = options;
    }
    TervalonCore::Interfaces::IDesignParser::DesignParserOption exportParserOptions() const override
    {
        return m_exportOptions;
    }

    QString designId(const QString& separator = QStringLiteral(".")) const override;

    QString designName() const override { return name; }
    void setDesignName(const QString& new_name) override { name = new_name; }
    QString designVendor() const override { return vendor; }
    void setDesignVendor(const QString& new_vendor) override { vendor = new_vendor; }
    QString designLibrary() const override { return library; }
    void setDesignLibrary(const QString& new_library) override { library = new_library; }
    QString designAuthor() const override { return author; }
    void setDesignAuthor(const QString& new_author) override { author = new_author; }
    QString designDescription() const override { return description; }
    void setDesignDescription(const QString& text) override { description = text; }
    QDateTime dateModified() const override { return m_modifiedDate; }
    void setDateModified(const QDateTime& date) override { m_modifiedDate = date; }
    QDateTime dateCreated() const override { return m_createdDate; }
    void setDateCreated(const QDateTime& date) override { m_createdDate = date; }

    void setActiveTask(Core::Interfaces::ITask* task) override { m_activeTask = task; }
    Core::Interfaces::ITask* activeTask() const override { return m_activeTask; }
    void clearActiveTask() override { m_activeTask = nullptr; }

    void setIsPreviousVersionDesign() override { m_previousVersionDesign = true; }
    bool isPreviousVersionDesign() const override { return m_previousVersionDesign; }
    TervalonCore::Locker* designLocker() const override { return nullptr; }

    QString temporaryFolderPath() const override;
    bool clearTemporaryFolder() const override { return true; }
    const TervalonCore::DesignFolder* workingFolder() const override { return nullptr; }
    QString workingFolderName() const override;
    QString workingFolderPath() const override { return workingFolder_; }
    bool workingFolderPathExists() const override;
    bool setWorkingFolderPath(const QString& path, bool = true, ExistingFolderHandling = PromptForFolderHandling,
                              bool = true, bool = false, Core::Interfaces::ITask* = nullptr) override;
    void markWorkingFolderForDeletion(bool marked = true) override { markedForDeletion = marked; }
    bool markedForDeletion = false;

    // Every path start update as {search, replacement}, with the task it logged to.
    void updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task = nullptr) override
    {
        pathStartUpdates.append({search, replace});
        pathStartTasks.append(task);
    }
    QList<QStringList> pathStartUpdates;
    QList<Core::Interfaces::ITask*> pathStartTasks;
    QList<TervalonCore::VersionControlledPath> versionControlledPaths() const override
    {
        return QList<TervalonCore::VersionControlledPath>();
    }
    bool clone(IDesign*, TervalonCore::DesignCloneConfiguration, bool) override { return false; }
    TervalonCore::DesignDiff* diff(IDesign*, TervalonCore::DesignItems = TervalonCore::AllDesignItems) const override
    {
        return nullptr;
    }
    QString generateHashInfo(TervalonCore::DesignItems = TervalonCore::AllDesignItems) override { return QString(); }
    bool parseToOutputFormat(const QString&, const QString&, TervalonCore::DesignItems,
                             TervalonCore::Interfaces::IDesignParser::DesignParserOption) override
    {
        return false;
    }
    QString cleanExclusions() const override { return QString(); }

    void quickAddFromCurrent(QList<QUrl>) override {}
    void quickAddCopy(QList<QUrl>) override {}
    void quickAddMove(QList<QUrl>) override {}
    void quickAddFromCurrent(QStringList) override {}
    void quickAddCopy(QStringList) override {}
    void quickAddMove(QStringList) override {}
    void rebuildDesignFileTree() override {}
    QStringList invalidFileNames(bool& all_valid, Qt::CaseSensitivity = Qt::CaseSensitive) const override
    {
        all_valid = true;
        return QStringList();
    }
    QList<TervalonCore::DesignFile*> invalidFiles(bool& all_valid, Qt::CaseSensitivity = Qt::CaseSensitive) const override
    {
        all_valid = true;
        return QList<TervalonCore::DesignFile*>();
    }

    TervalonCore::DesignFile* addDesignFile(const QString&, const QString& = QString(), QString* = nullptr, bool = true,
                                            const QString& = QString(), bool = false) override
    {
        return nullptr;
    }
    TervalonCore::DesignFile* addDesignFile(TervalonCore::DesignFile* file, QString* = nullptr, bool = true,
                                            const QString& = QString(), bool = false) override;
    TervalonCore::DesignFile* addCopyOfDesignFile(TervalonCore::DesignFile*, QString* = nullptr, bool = true,
                                                  const QString& = QString(), bool = false) override
    {
        return nullptr;
    }
    QList<QPointer<TervalonCore::DesignFile>> addDesignFiles(QList<QPointer<TervalonCore::DesignFile>>,
                                                             QString* = nullptr, bool = true, bool = false,
                                                             bool = true, bool = true) override
    {
        return QList<QPointer<TervalonCore::DesignFile>>();
    }
    QList<QPointer<TervalonCore::DesignFile>> addDesignFiles(QStringList, QString* = nullptr, bool = true,
                                                             bool = false, bool = true) override
    {
        return QList<QPointer<TervalonCore::DesignFile>>();
    }
    bool addDesignItems(QList<QUrl>, QString* = nullptr, bool = true, bool = false, bool = true) override
    {
        return false;
    }
    QList<QPointer<TervalonCore::DesignFile>> addCopiesOfDesignFiles(QList<TervalonCore::DesignFile*>,
                                                                     QString* = nullptr, bool = true, bool = false,
                                                                     bool = true, bool = true) override
    {
        return QList<QPointer<TervalonCore::DesignFile>>();
    }
    bool removeDesignFile(const QString&) override { return false; }

    QList<TervalonCore::DesignFile*> designFiles(const QString& = QString(), bool = false,
                                                 bool = true) const override
    {
        return files;
    }
    CoreGui::TreeNode* designFilesNode(const QString&) const override { return nullptr; }
    void refreshFiles(const QString& = QString(), bool = true) override {}
    int designFileCount(const QString& = QString(), bool = true) const override { return int(files.size()); }
    int nodeCount() const override { return 0; }
    QList<QPointer<CoreGui::TreeNode>> designFileNodes() const override { return QList<QPointer<CoreGui::TreeNode>>(); }
    TervalonCore::DesignFile* fileReference(const QString&, const QString& = QString()) const override
    {
        return nullptr;
    }
    CoreGui::TreeNode* filesObserver() const override { return nullptr; }
    void clearFiles(const QString& = QString(), bool = true) override { files.clear(); }
    TervalonCore::DesignFile* hasFileAtPath(const QString&, Qt::CaseSensitivity = Qt::CaseInsensitive) const override
    {
        return nullptr;
    }
    TervalonCore::DesignFolder* hasFolderAtPath(const QString&) const override { return nullptr; }
    TervalonCore::AbstractDesignLinkedItem* hasDesignItemAtPath(const QString&,
                                                                Qt::CaseSensitivity = Qt::CaseInsensitive) const override
    {
        return nullptr;
    }
    QString identifyRelativeToPath(QString*) const override { return QString(); }
    void toggleFileActivity(TervalonCore::DesignFile* file, bool* defined = nullptr) override;
    void setFileActivity(TervalonCore::DesignFile* file, bool active, bool* defined = nullptr) override;
    bool getFileActivity(const TervalonCore::DesignFile* file, bool* defined = nullptr) const override;
    QList<QPointer<TervalonCore::DesignFile>> selectedFiles() const override { return m_selectedFiles; }
    void setSelectedFiles(QList<QPointer<TervalonCore::DesignFile>> list) override { m_selectedFiles = list; }
    void selectFiles(QList<QPointer<TervalonCore::DesignFile>> list) override { m_selectedFiles = list; }
    bool canAddFile(const QString&, QString* = nullptr, bool = true) const override { return true; }

    QStringList invalidFolderNames(bool& all_valid) const override
    {
        all_valid = true;
        return QStringList();
    }
    QList<TervalonCore::DesignFolder*> invalidFolders(bool& all_valid) const override
    {
        all_valid = true;
        return QList<TervalonCore::DesignFolder*>();
    }
    TervalonCore::DesignFolder* addDesignFolder(const QString&, const QString& = QString(), QString* = nullptr,
                                                bool = true, const QString& = QString(), bool = true, bool = false,
                                                bool = true) override
    {
        return nullptr;
    }
    TervalonCore::DesignFolder* addDesignFolder(TervalonCore::DesignFolder* folder, QString* = nullptr, bool = true,
                                                const QString& = QString(), bool active = true, bool = false,
                                                bool = true) override;
    TervalonCore::DesignFolder* addCopyOfDesignFolder(TervalonCore::DesignFolder*, QString* = nullptr, bool = true,
                                                      const QString& = QString(), bool = true, bool = false,
                                                      bool = true) override
    {
        return nullptr;
    }
    bool removeDesignFolder(const QString&) override { return false; }
    QList<TervalonCore::DesignFolder*> designFolders() const override { return folders; }
    int designFolderCount() const override { return int(folders.size()); }
    CoreGui::TreeNode* foldersObserver() const override { return nullptr; }
    void clearDesignFolders() override { folders.clear(); }
    QList<TervalonCore::DesignFolder*> activeDesignFolders() const override;
    QList<TervalonCore::DesignFolder*> inactiveDesignFolders() const override;
    void toggleFolderActivity(TervalonCore::DesignFolder* folder) override;
    void setFolderActivity(TervalonCore::DesignFolder* folder, bool active) override;
    bool getFolderActivity(const TervalonCore::DesignFolder* folder) const override;
    QList<QPointer<TervalonCore::DesignFolder>> selectedFolders() const override { return m_selectedFolders; }
    void setSelectedFolders(QList<QPointer<TervalonCore::DesignFolder>> list) override { m_selectedFolders = list; }
    void selectFolders(QList<QPointer<TervalonCore::DesignFolder>> list) override { m_selectedFolders = list; }
    bool canAddFolder(const QString&, QString* = nullptr, bool = true) const override { return true; }

    QList<TervalonCore::DesignProperty*> designProperties() const override { return properties; }
    int designPropertyCount() const override { return int(properties.size()); }
    CoreGui::TreeNode* propertiesObserver() const override { return nullptr; }
    TervalonCore::DesignProperty* addDesignProperty(const QString& property_name, QVariant value, QString* = nullptr,
                                                    bool = true,
                                                    const Core::CorvexaCategory& = Core::CorvexaCategory()) override;
    TervalonCore::DesignProperty* addDesignProperty(const QString&, QMetaType::Type, QString* = nullptr, bool = true,
                                                    const Core::CorvexaCategory& = Core::CorvexaCategory()) override
    {
        return nullptr;
    }
    TervalonCore::DesignProperty* addDesignProperty(TervalonCore::DesignProperty* property, QString* = nullptr,
                                                    bool = true,
                                                    const Core::CorvexaCategory& = Core::CorvexaCategory()) override;
    TervalonCore::DesignProperty* addCopyOfDesignProperty(TervalonCore::DesignProperty*, QString* = nullptr, bool = true,
                                                          const Core::CorvexaCategory& = Core::CorvexaCategory()) override
    {
        return nullptr;
    }
    bool removeDesignProperty(const QString& property_name) override { return propertyValues.remove(property_name) > 0; }
    void clearDesignProperties() override
    {
        propertyValues.clear();
        properties.clear();
    }
    TervalonCore::DesignProperty* containsDesignProperty(const QString&) const override { return nullptr; }
    QList<QPointer<TervalonCore::DesignProperty>> selectedProperties() const override { return m_selectedProperties; }
    void setSelectedProperties(QList<QPointer<TervalonCore::DesignProperty>> list) override
    {
        m_selectedProperties = list;
    }
    void selectProperties(QList<QPointer<TervalonCore::DesignProperty>> list) override { m_selectedProperties = list; }
    QVariant getDesignPropertyValue(const QString& property_name) const override
    {
        return propertyValues.value(property_name);
    }
    // Stores the value and emits designPropertyValueChanged when it differs.
    bool setDesignPropertyValue(const QString& property_name, QVariant value, bool = false, bool = true,
                                Core::CorvexaCategory = Core::CorvexaCategory()) override;

    QList<TervalonCore::BuildConfiguration*> buildConfigurations() const override { return configurations; }
    QStringList buildConfigurationNames() const override { return configurationNames; }
    int buildConfigurationCount() const override { return int(configurations.size()); }
    CoreGui::TreeNode* buildConfigurationObserver() const override { return nullptr; }
    bool addBuildConfiguration(TervalonCore::BuildConfiguration* configuration, QString* = nullptr,
                               const Core::CorvexaCategory& = Core::CorvexaCategory()) override;
    TervalonCore::BuildConfiguration* addCopyOfBuildConfiguration(
        TervalonCore::BuildConfiguration*, QString* = nullptr,
        const Core::CorvexaCategory& = Core::CorvexaCategory()) override
    {
        return nullptr;
    }
    bool removeBuildConfiguration(const QString&) override { return false; }
    void clearBuildConfigurations() override
    {
        configurations.clear();
        activeConfiguration = nullptr;
    }
    TervalonCore::BuildConfiguration* containsBuildConfiguration(const QString&) const override { return nullptr; }
    TervalonCore::BuildConfiguration* activeBuildConfiguration() const override { return activeConfiguration; }
    void setActiveBuildConfiguration(TervalonCore::BuildConfiguration* configuration) override
    {
        activeConfiguration = configuration;
    }

    QList<TervalonCore::DesignFile*> matchFiles(const QString&, const QString&, Qt::MatchFlags, ItemFilterParameters,
                                                CoreGui::TreeFileItem::PathDisplay) const override
    {
        return QList<TervalonCore::DesignFile*>();
    }
    QList<TervalonCore::DesignFile*> matchFiles(QList<TervalonCore::DesignFile*>, const QString&, Qt::MatchFlags,
                                                ItemFilterParameters, CoreGui::TreeFileItem::PathDisplay) const override
    {
        return QList<TervalonCore::DesignFile*>();
    }
    bool matchFile(TervalonCore::DesignFile*, const QString&, Qt::MatchFlags, ItemFilterParameters,
                   CoreGui::TreeFileItem::PathDisplay) const override
    {
        return false;
    }
    bool matchLinkedItemByFilters(TervalonCore::AbstractDesignLinkedItem*, const QStringList&, bool) const override
    {
        return false;
    }

    void startProcessingCycle() override { ++processingCycleDepth; }
    void endProcessingCycle(bool = true) override;

    IDesign* previousVersion() const override { return previous; }
    // The copy of the previous version the design answers with; not owned.
    IDesign* previous = nullptr;
    TervalonCore::DesignDiff* previousVersionDiff(TervalonCore::DesignItems = TervalonCore::AllDesignItems) const override
    {
        return nullptr;
    }
    int versionMajor() const override { return major; }
    int versionMinor() const override { return minor; }
    bool stepVersion(TervalonCore::DesignVersionStepInfo*, int, int, IDesign* = nullptr,
                     const QStringList& = QStringList()) override
    {
        return false;
    }
    QString versionString(const QString& separator = QStringLiteral(".")) const override;
    void setVersion(int new_major, int new_minor) override
    {
        major = new_major;
        minor = new_minor;
    }
    QList<TervalonCore::DesignVersionStepInfo*> versionHistory() const override
    {
        return QList<TervalonCore::DesignVersionStepInfo*>();
    }
    bool addVersionHistoryItem(TervalonCore::DesignVersionStepInfo*) override { return false; }
    CoreGui::TreeNode* versionHistoryObserver() const override { return nullptr; }
    void clearVersionHistory() override { major = minor = 0; }
    bool isBackupDue() const override { return false; }
    int backupDueIn() const override { return 0; }
    int backupDueCounter() const override { return m_backupCounter; }
    void resetBackupDueCounter() override { m_backupCounter = 0; }
    void setBackupDueCounter(int counter) override { m_backupCounter = counter; }

    bool setDesignStructureID(const QString& id) override;
    QString designStructureID() const override { return structureId; }
    QString designStructureName() const override { return QString(); }
    QString designStructureOriginID() const override { return QString(); }
    QString designStructureFilePath() const override { return QString(); }
    TervalonCore::DesignStructure* designStructure() const override { return structure; }
    int designStructurePreviousVersion() const override { return m_structurePreviousVersion; }
    void setDesignStructurePreviousVersion(int version) override { m_structurePreviousVersion = version; }

    QString designTypeName() const override { return typeName; }
    TervalonCore::DesignIdParameters designIdParameters() const override;
    QIcon designTypeIcon() const override { return QIcon(); }
    bool isSuperClass(IDesign* design) const override { return design == this; }
    IDesign* createDesignTypeInstance() const override { return nullptr; }

    void toggleFlatDesignFileStructure(bool is_flat) override { flat = is_flat; }
    bool hasFlatDesignFileStructure() const override { return flat; }

    bool isModified() const override { return modified; }

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void modificationStateChanged(bool is_modified) override;
    void designIdChanged(const QString& new_design_id, const QString& old_design_id) override;
    void activeTaskChanged(Core::Interfaces::ITask* new_task) override;
    void designPropertyValueChanged(const QString& name, QVariant new_value, QVariant old_value) override;
    void buildConfigurationNameChanged(const QString& old_name, const QString& new_name) override;
    void activeBuildConfigurationChanged(QPointer<TervalonCore::BuildConfiguration> build_configuration) override;
    void designChanged(bool new_state, TervalonCore::DesignDiff* diff) override;
    void designInformationChanged() override;
    void versionChanged(int new_major, int new_minor) override;
    void readOnlyStateChanged(bool read_only, const QString& busy_string = QString());
    void workingFolderPathChanged(const QString& new_working_folder_path);
    void designFileAdded(TervalonCore::DesignFile* design_file, bool silent_addition = false);
    void designFolderAdded(TervalonCore::DesignFolder* design_folder, bool silent_addition = false);
    void designPropertyAdded(TervalonCore::DesignProperty* design_property, bool silent_addition = false);

private:
    int m_infoBarIds = 0;
    QString m_contentsCache;
    bool m_monitoring = false;
    TervalonCore::DesignItems m_exportItems = TervalonCore::AllDesignItems;
    QString m_exportTargetPath;
    TervalonCore::Interfaces::IDesignParser::DesignParserOption m_exportOptions;
    QDateTime m_modifiedDate;
    QDateTime m_createdDate;
    Core::Interfaces::ITask* m_activeTask = nullptr;
    bool m_previousVersionDesign = false;
    QList<QPointer<TervalonCore::DesignFile>> m_selectedFiles;
    QList<QPointer<TervalonCore::DesignFolder>> m_selectedFolders;
    QList<QPointer<TervalonCore::DesignProperty>> m_selectedProperties;
    int m_backupCounter = 0;
    int m_structurePreviousVersion = -1;
};

} // namespace TestSupport
