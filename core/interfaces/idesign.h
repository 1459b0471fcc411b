#pragma once

#include "designcloneconfiguration.h"
#include "designidparameters.h"
#include "designitems.h"
#include "idesignparser.h"
#include "tervaloncore_global.h"
#include "versioncontrolledpath.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/xmltext.h>
#include <corvexagui/treefileitem.h>

#include <QDateTime>
#include <QFlags>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace CoreGui {
class TreeNode;
}

namespace Marrowkit {
class InfoBar;
}

namespace TervalonCore {

class AbstractDesignLinkedItem;
class BuildConfiguration;
class DesignDiff;
class DesignFile;
class DesignFolder;
class DesignProperty;
class DesignStructure;
class DesignVersionStepInfo;
class Locker;

namespace Interfaces {

// A design as the rest of the workbench sees it: identity, working folder,
// items, properties, build configurations, version history, structure
// binding, states and export settings. Design implements it; design types of
// plug-ins derive from Design. The signals at the end of each group are Qt
// signals of the implementing object.
// Dynamic property of a design object (a QStringList, never written to the
// design file): what the design file held that the last reading could not
// take whole, one reason a line. Whoever rewrites that file keeps a backup of
// it first.
inline constexpr char DesignUnreadContentProperty[] = "cvx.unreadContent";
// Dynamic property of a design object (a QByteArray, never written to the
// design file): the fingerprint of the design file's bytes as the design last
// read or wrote them (Design::designFileFingerprint). Saving onto that file
// first checks that it still holds them, so that what another program wrote
// there meanwhile is never overwritten unasked.
inline constexpr char DesignFileFingerprintProperty[] = "cvx.designFileFingerprint";
// Dynamic property of a design object (a QString): the recovery copy whose
// unsaved changes the design was opened with (DesignManager::keepRecoveryCopy).
// The design's next successful save removes the copy.
inline constexpr char DesignRecoveryCopyProperty[] = "cvx.designRecoveryCopy";

class TERVALONCORE_EXPORT IDesign : public virtual Core::Interfaces::IExportable,
                                    public virtual Core::Interfaces::IModificationNotifier,
                                    public virtual Core::Interfaces::ITaskContainer
{
public:
    enum ExistingFolderHandling {
        RefuseNonEmptyFolder = 0,
        EmptyFolderFirst = 1,
        UseFolderAsIs = 2,
        PromptForFolderHandling = 3,
        AutomaticMerge = 4,
        ManualMerge = 5,
        // The names localization uses for the first four.
        ExistingFolderAbort = RefuseNonEmptyFolder,
        ExistingFolderEmptyFirst = EmptyFolderFirst,
        ExistingFolderUseAsIs = UseFolderAsIs,
        ExistingFolderPromptUser = PromptForFolderHandling
    };

    enum ItemFilterParameter {
        FilterActive = 0x01,
        FilterInactive = 0x02,
        FilterGenerated = 0x04,
        FilterNotGenerated = 0x08,
        FilterExisting = 0x10,
        FilterNotExisting = 0x20,
        FilterMatchAny = 0x40
    };
    Q_DECLARE_FLAGS(ItemFilterParameters, ItemFilterParameter)

    enum ContainedTasks {
        TaskLocalizeDesign = 0,
        TaskRebuildFileTree = 1,
        TaskCloneDesign = 2,
        TaskStepVersion = 3,
        TaskAddDesignFiles = 4
    };

    enum LocalizeTargetPaths {
        TargetStructureSpecification = 0,
        TargetPlaceInRoot = 1,
        DesignStructureSpecification = TargetStructureSpecification,
        PlaceInRoot = TargetPlaceInRoot
    };

    enum LocalizeConflictHandling { ConflictOverwrite = 0, ConflictSkip = 1, ConflictPromptUser = 2 };

    enum LocalizeActions { LocalizeCopy = 0, LocalizeMove = 1 };

    enum LocalizeDesignReference { UseOldPaths = 0, UseNewPaths = 1 };

    enum LocalizeDesignFileOption {
        CreateDesignFile = 0x0001,
        FilesNonExisting = 0x0002,
        FilesNonExistingUseOldPaths = 0x0004,
        FilesExisting = 0x0008,
        FilesInOutputPath = 0x0010,
        FoldersNonExisting = 0x0020,
        FoldersNonExistingUseOldPaths = 0x0040,
        FoldersExisting = 0x0080,
        FoldersInOutputPath = 0x0100,
        IncludeVersionHistory = 0x0200,
        IncludeProperties = 0x0400,
        OpenNewDesign = 0x0800,
        IncludeBuildConfigurations = 0x1000,
        HonourArchiveExclusions = 0x2000
    };
    Q_DECLARE_FLAGS(LocalizeDesignFileOptions, LocalizeDesignFileOption)

    enum AddItemAction { CopyThenAdd = 0, MoveThenAdd = 1, LinkToCurrentLocation = 2 };

    enum AppendVersionNumberOptions { DontAppendVersionNumber = 0, AppendVersionNumber = 1 };

    ~IDesign() override = default;

    // The names of the contained tasks; empty for an unknown value.
    QString taskNameToString(ContainedTasks task) const;
    // Null strings for unknown values.
    static QString localizeTargetPathsToString(LocalizeTargetPaths target);
    static QString localizeConflictHandlingToString(LocalizeConflictHandling handling);
    static QString addItemActionToString(AddItemAction action);
    static QString appendVersionNumberOptionsToString(AppendVersionNumberOptions option);

    // Localization
    virtual bool localizeDesign(QString destination, ExistingFolderHandling existing_folder_handling,
                                const QString& design_structure_id, LocalizeDesignFileOptions design_file_options,
                                DesignItems items, LocalizeActions default_action,
                                LocalizeConflictHandling default_conflict_handling,
                                LocalizeDesignReference default_reference, LocalizeTargetPaths default_target_path)
        = 0;

    // Information bar
    virtual Marrowkit::InfoBar* infoBar() const = 0;
    virtual QString generateDesignInfoBarEntryId() = 0;

    // Top-level file
    virtual bool setIsTopLevelFile(DesignFile* file, bool is_top_level, QString* error_msg = nullptr) const = 0;
    virtual bool getIsTopLevelFile(const DesignFile* file) const = 0;
    virtual DesignFile* findDesignTopLevel() const = 0;
    virtual QString topLevelFileName() const = 0;
    virtual QString topLevelBaseName() const = 0;
    virtual bool supportsTopLevelSourceFile() const = 0;
    virtual QStringList fileExtensionsForTopLevelTypes() const = 0;

    // Loading
    virtual void addModifiedOnLoadDetailsItem(const QString& item) = 0;
    virtual void setImportedFileContentsCache(const QString& contents) = 0;
    virtual QString importedFileContentsCache() const = 0;
    // The same cache as UTF-8 bytes, the form a design keeps it in: the text
    // of a design file read or written needs no decoded copy.
    virtual void setImportedFileContents(const QByteArray& utf8)
    {
        setImportedFileContentsCache(QString::fromUtf8(utf8));
    }
    virtual QByteArray importedFileContents() const { return importedFileContentsCache().toUtf8(); }

    // Saving and closing
    virtual bool saveDesign(QString* error_msg = nullptr) = 0;
    // Why a save could not write the design file now (read only, held by
    // another program, a folder this user cannot write), without writing
    // anything; empty when nothing stands in its way. A command that changes
    // the disk and then saves asks first, so that it never leaves the disk
    // and the design file disagreeing.
    virtual QString saveRefusal() const { return QString(); }
    // False only when the close was aborted.
    virtual bool closeDesign(bool save_changes = false, bool silent_save = false, bool abort_if_not_saved = false,
                             QString* error_msg = nullptr)
        = 0;

    // Design file
    virtual QString designFilePath() const = 0;
    virtual void setDesignFilePath(const QString& path) = 0;
    virtual bool designFileExists() const = 0;
    virtual void setDesignFileChangeMonitoringEnabled(bool enabled) = 0;
    virtual bool designFileChangeMonitoringEnabled() const = 0;

    // Busy and read-only states
    virtual void setBusy(bool busy, const QString& busy_string = QString(), bool project_busy = true) = 0;
    virtual QString busyString() const = 0;
    virtual bool isBusy() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual void setForcedReadOnly(bool forced_read_only) = 0;
    virtual bool isForcedReadOnly() const = 0;

    // Export settings, set by parsers around a read or write
    virtual void setExportItemFlags(DesignItems items) = 0;
    virtual DesignItems exportItemFlags() const = 0;
    virtual void setExportTargetPath(const QString& path) = 0;
    virtual QString exportTargetPath() const = 0;
    virtual void setExportParserOptions(IDesignParser::DesignParserOption options) = 0;
    virtual IDesignParser::DesignParserOption exportParserOptions() const = 0;
    // A writer that serialises through Core::XmlText may let the design write
    // parts of its file as text: while enabled, exportXml() puts placeholders
    // in its document for them, which exportedPlaceholders() writes at the
    // indentation the document is written with.
    virtual void setExportPlaceholders(bool enabled) { Q_UNUSED(enabled) }
    virtual Core::XmlText::Placeholders exportedPlaceholders(int indent) const
    {
        Q_UNUSED(indent)
        return Core::XmlText::Placeholders();
    }
    // The document a save starts from for the text of this design's file (its
    // UTF-8 bytes): as Core::XmlText::parse() gives it, or leaner, with
    // placeholders for what a save with placeholders writes whole itself.
    virtual bool parseFileText(QDomDocument* doc, const QByteArray& utf8, QString* error, int* line,
                               int* column) const
    {
        // Only a text that declares UTF-8 can be parsed as bytes.
        return Core::XmlText::declaresUtf8(utf8) ? Core::XmlText::parse(doc, utf8, error, line, column)
                                                 : Core::XmlText::parse(doc, QString::fromUtf8(utf8), error, line, column);
    }

    // Identity: vendor, library, name and version joined with the separator, in lower case.
    virtual QString designId(const QString& separator = QStringLiteral(".")) const = 0;
    virtual void designIdChanged(const QString& new_design_id, const QString& old_design_id) = 0;

    // Information
    virtual QString designName() const = 0;
    virtual void setDesignName(const QString& name) = 0;
    virtual QString designVendor() const = 0;
    virtual void setDesignVendor(const QString& vendor) = 0;
    virtual QString designLibrary() const = 0;
    virtual void setDesignLibrary(const QString& library) = 0;
    virtual QString designAuthor() const = 0;
    virtual void setDesignAuthor(const QString& author) = 0;
    virtual QString designDescription() const = 0;
    virtual void setDesignDescription(const QString& description) = 0;
    virtual QDateTime dateModified() const = 0;
    virtual void setDateModified(const QDateTime& date) = 0;
    virtual QDateTime dateCreated() const = 0;
    virtual void setDateCreated(const QDateTime& date) = 0;

    // Active task
    virtual void setActiveTask(Core::Interfaces::ITask* task) = 0;
    virtual Core::Interfaces::ITask* activeTask() const = 0;
    virtual void clearActiveTask() = 0;
    virtual void activeTaskChanged(Core::Interfaces::ITask* new_task) = 0;

    // Previous-version copies
    virtual void setIsPreviousVersionDesign() = 0;
    virtual bool isPreviousVersionDesign() const = 0;

    virtual Locker* designLocker() const = 0;

    // Working folder
    virtual QString temporaryFolderPath() const = 0;
    virtual bool clearTemporaryFolder() const = 0;
    // The working folder item; copy it to keep it.
    virtual const DesignFolder* workingFolder() const = 0;
    virtual QString workingFolderName() const = 0;
    // The absolute path of the design's working folder.
    virtual QString workingFolderPath() const = 0;
    virtual bool workingFolderPathExists() const = 0;
    virtual bool setWorkingFolderPath(const QString& path, bool physical_folder = true,
                                      ExistingFolderHandling handling = PromptForFolderHandling,
                                      bool notify_information_change = true, bool save_after_change = false,
                                      Core::Interfaces::ITask* task = nullptr)
        = 0;
    virtual void markWorkingFolderForDeletion(bool marked = true) = 0;

    // Path starts and version control
    virtual void updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task = nullptr) = 0;
    virtual QList<VersionControlledPath> versionControlledPaths() const = 0;

    // Cloning, diffs and hashes
    virtual bool clone(IDesign* source, DesignCloneConfiguration configuration, bool physical_folder) = 0;
    // The caller owns the diff; null for a null design.
    virtual DesignDiff* diff(IDesign* other, DesignItems items = AllDesignItems) const = 0;
    virtual QString generateHashInfo(DesignItems items = AllDesignItems) = 0;

    virtual bool parseToOutputFormat(const QString& file_name, const QString& format, DesignItems items,
                                     IDesignParser::DesignParserOption options)
        = 0;

    virtual QString cleanExclusions() const = 0;

    // Quick additions
    virtual void quickAddFromCurrent(QList<QUrl> urls) = 0;
    virtual void quickAddCopy(QList<QUrl> urls) = 0;
    virtual void quickAddMove(QList<QUrl> urls) = 0;
    virtual void quickAddFromCurrent(QStringList paths) = 0;
    virtual void quickAddCopy(QStringList paths) = 0;
    virtual void quickAddMove(QStringList paths) = 0;

    virtual void rebuildDesignFileTree() = 0;

    virtual QStringList invalidFileNames(bool& all_valid, Qt::CaseSensitivity cs = Qt::CaseSensitive) const = 0;
    virtual QList<DesignFile*> invalidFiles(bool& all_valid, Qt::CaseSensitivity cs = Qt::CaseSensitive) const = 0;

    // Adding files
    virtual DesignFile* addDesignFile(const QString& file_path, const QString& relative_to_path = QString(),
                                      QString* error_msg = nullptr, bool validate = true,
                                      const QString& category = QString(), bool silent = false)
        = 0;
    virtual DesignFile* addDesignFile(DesignFile* file, QString* error_msg = nullptr, bool validate = true,
                                      const QString& category = QString(), bool silent = false)
        = 0;
    virtual DesignFile* addCopyOfDesignFile(DesignFile* source, QString* error_msg = nullptr, bool validate = true,
                                            const QString& category = QString(), bool silent = false)
        = 0;
    virtual QList<QPointer<DesignFile>> addDesignFiles(QList<QPointer<DesignFile>> files,
                                                       QString* error_msg = nullptr, bool validate = true,
                                                       bool silent = false, bool duplicate_checks = true,
                                                       bool generated_flags = true)
        = 0;
    virtual QList<QPointer<DesignFile>> addDesignFiles(QStringList file_paths, QString* error_msg = nullptr,
                                                       bool validate = true, bool silent = false,
                                                       bool duplicate_checks = true)
        = 0;
    // True when everything found was added.
    virtual bool addDesignItems(QList<QUrl> urls, QString* error_msg = nullptr, bool validate = true,
                                bool silent = false, bool duplicate_checks = true)
        = 0;
    virtual QList<QPointer<DesignFile>> addCopiesOfDesignFiles(QList<DesignFile*> sources,
                                                               QString* error_msg = nullptr, bool validate = true,
                                                               bool silent = false, bool duplicate_checks = true,
                                                               bool generated_flags = true)
        = 0;

    virtual bool removeDesignFile(const QString& file_path) = 0;

    // Files
    virtual QList<DesignFile*> designFiles(const QString& node_name = QString(), bool active_only = false,
                                           bool whole_subtree = true) const
        = 0;
    virtual CoreGui::TreeNode* designFilesNode(const QString& node_name) const = 0;
    virtual void refreshFiles(const QString& node_name = QString(), bool whole_subtree = true) = 0;
    virtual int designFileCount(const QString& node_name = QString(), bool whole_subtree = true) const = 0;
    virtual int nodeCount() const = 0;
    virtual QList<QPointer<CoreGui::TreeNode>> designFileNodes() const = 0;
    virtual DesignFile* fileReference(const QString& path, const QString& node_name = QString()) const = 0;
    virtual CoreGui::TreeNode* filesObserver() const = 0;
    virtual void clearFiles(const QString& node_name = QString(), bool broadcast = true) = 0;
    virtual DesignFile* hasFileAtPath(const QString& path, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const = 0;
    virtual DesignFolder* hasFolderAtPath(const QString& path) const = 0;
    virtual AbstractDesignLinkedItem* hasDesignItemAtPath(const QString& path,
                                                          Qt::CaseSensitivity cs = Qt::CaseInsensitive) const
        = 0;
    // Shortens the path to one relative to the returned base (the working folder), or returns empty.
    virtual QString identifyRelativeToPath(QString* path) const = 0;
    // One of the design's items now refers to another place on disk (it was
    // renamed, or moved or copied and pointed at its new place): a change of
    // the design like adding or removing an item.
    virtual void handleItemRepointed() {}
    virtual void toggleFileActivity(DesignFile* file, bool* defined = nullptr) = 0;
    virtual void setFileActivity(DesignFile* file, bool active, bool* defined = nullptr) = 0;
    virtual bool getFileActivity(const DesignFile* file, bool* defined = nullptr) const = 0;
    virtual QList<QPointer<DesignFile>> selectedFiles() const = 0;
    virtual void setSelectedFiles(QList<QPointer<DesignFile>> files) = 0;
    virtual void selectFiles(QList<QPointer<DesignFile>> files) = 0;
    virtual bool canAddFile(const QString& path, QString* error_msg = nullptr, bool check_ignore_list = true) const
        = 0;

    // Folders
    virtual QStringList invalidFolderNames(bool& all_valid) const = 0;
    virtual QList<DesignFolder*> invalidFolders(bool& all_valid) const = 0;
    virtual DesignFolder* addDesignFolder(const QString& path, const QString& relative_to_path = QString(),
                                          QString* error_msg = nullptr, bool validate = true,
                                          const QString& category = QString(), bool active = true,
                                          bool silent = false, bool check_overlap = true)
        = 0;
    virtual DesignFolder* addDesignFolder(DesignFolder* folder, QString* error_msg = nullptr, bool validate = true,
                                          const QString& category = QString(), bool active = true,
                                          bool silent = false, bool check_overlap = true)
        = 0;
    virtual DesignFolder* addCopyOfDesignFolder(DesignFolder* source, QString* error_msg = nullptr,
                                                bool validate = true, const QString& category = QString(),
                                                bool active = true, bool silent = false, bool check_overlap = true)
        = 0;
    virtual bool removeDesignFolder(const QString& name) = 0;
    virtual QList<DesignFolder*> designFolders() const = 0;
    virtual int designFolderCount() const = 0;
    virtual CoreGui::TreeNode* foldersObserver() const = 0;
    virtual void clearDesignFolders() = 0;
    virtual QList<DesignFolder*> activeDesignFolders() const = 0;
    virtual QList<DesignFolder*> inactiveDesignFolders() const = 0;
    virtual void toggleFolderActivity(DesignFolder* folder) = 0;
    virtual void setFolderActivity(DesignFolder* folder, bool active) = 0;
    virtual bool getFolderActivity(const DesignFolder* folder) const = 0;
    virtual QList<QPointer<DesignFolder>> selectedFolders() const = 0;
    virtual void setSelectedFolders(QList<QPointer<DesignFolder>> folders) = 0;
    virtual void selectFolders(QList<QPointer<DesignFolder>> folders) = 0;
    virtual bool canAddFolder(const QString& path, QString* error_msg = nullptr,
                              bool check_ignore_list = true) const
        = 0;

    // Design properties
    virtual QList<DesignProperty*> designProperties() const = 0;
    virtual int designPropertyCount() const = 0;
    virtual CoreGui::TreeNode* propertiesObserver() const = 0;
    virtual DesignProperty* addDesignProperty(const QString& name, QVariant value, QString* error_msg = nullptr,
                                              bool name_validation = true,
                                              const Core::CorvexaCategory& category = Core::CorvexaCategory())
        = 0;
    // A property with the default value of the type.
    virtual DesignProperty* addDesignProperty(const QString& name, QMetaType::Type type,
                                              QString* error_msg = nullptr, bool name_validation = true,
                                              const Core::CorvexaCategory& category = Core::CorvexaCategory())
        = 0;
    virtual DesignProperty* addDesignProperty(DesignProperty* property, QString* error_msg = nullptr,
                                              bool name_validation = true,
                                              const Core::CorvexaCategory& category = Core::CorvexaCategory())
        = 0;
    virtual DesignProperty* addCopyOfDesignProperty(DesignProperty* source, QString* error_msg = nullptr,
                                                    bool name_validation = true,
                                                    const Core::CorvexaCategory& category = Core::CorvexaCategory())
        = 0;
    virtual bool removeDesignProperty(const QString& name) = 0;
    virtual void clearDesignProperties() = 0;
    virtual DesignProperty* containsDesignProperty(const QString& name) const = 0;
    virtual QList<QPointer<DesignProperty>> selectedProperties() const = 0;
    virtual void setSelectedProperties(QList<QPointer<DesignProperty>> properties) = 0;
    virtual void selectProperties(QList<QPointer<DesignProperty>> properties) = 0;
    // An invalid value when there is no such property.
    virtual QVariant getDesignPropertyValue(const QString& name) const = 0;
    virtual bool setDesignPropertyValue(const QString& name, QVariant value, bool read_only = false,
                                        bool removable = true,
                                        Core::CorvexaCategory category = Core::CorvexaCategory())
        = 0;
    virtual void designPropertyValueChanged(const QString& name, QVariant new_value, QVariant old_value) = 0;

    // Build configurations
    virtual QList<BuildConfiguration*> buildConfigurations() const = 0;
    virtual QStringList buildConfigurationNames() const = 0;
    virtual int buildConfigurationCount() const = 0;
    virtual CoreGui::TreeNode* buildConfigurationObserver() const = 0;
    virtual bool addBuildConfiguration(BuildConfiguration* configuration, QString* error_msg = nullptr,
                                       const Core::CorvexaCategory& category = Core::CorvexaCategory())
        = 0;
    virtual BuildConfiguration* addCopyOfBuildConfiguration(
        BuildConfiguration* source, QString* error_msg = nullptr,
        const Core::CorvexaCategory& category = Core::CorvexaCategory())
        = 0;
    virtual bool removeBuildConfiguration(const QString& name) = 0;
    virtual void clearBuildConfigurations() = 0;
    virtual BuildConfiguration* containsBuildConfiguration(const QString& name) const = 0;
    virtual BuildConfiguration* activeBuildConfiguration() const = 0;
    virtual void setActiveBuildConfiguration(BuildConfiguration* configuration) = 0;
    virtual void buildConfigurationNameChanged(const QString& old_name, const QString& new_name) = 0;
    // Null when no configuration is active.
    virtual void activeBuildConfigurationChanged(QPointer<BuildConfiguration> build_configuration) = 0;

    // Matching
    virtual QList<DesignFile*> matchFiles(const QString& match_text, const QString& node_name,
                                          Qt::MatchFlags match_flags, ItemFilterParameters filters,
                                          CoreGui::TreeFileItem::PathDisplay path_display) const
        = 0;
    virtual QList<DesignFile*> matchFiles(QList<DesignFile*> files, const QString& match_text,
                                          Qt::MatchFlags match_flags, ItemFilterParameters filters,
                                          CoreGui::TreeFileItem::PathDisplay path_display) const
        = 0;
    virtual bool matchFile(DesignFile* file, const QString& match_text, Qt::MatchFlags match_flags,
                           ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display) const
        = 0;
    virtual bool matchLinkedItemByFilters(AbstractDesignLinkedItem* item, const QStringList& filter_names,
                                          bool match_all) const
        = 0;

    // Processing cycles hold change notices until the outermost cycle ends.
    virtual void startProcessingCycle() = 0;
    virtual void endProcessingCycle(bool broadcast = true) = 0;

    // Versions
    virtual IDesign* previousVersion() const = 0;
    virtual DesignDiff* previousVersionDiff(DesignItems items = AllDesignItems) const = 0;
    virtual int versionMajor() const = 0;
    virtual int versionMinor() const = 0;
    virtual bool stepVersion(DesignVersionStepInfo* step, int major_increment, int minor_increment,
                             IDesign* previous_design = nullptr, const QStringList& revision_paths = QStringList())
        = 0;
    // Major and minor version joined with the separator, the minor with three digits.
    virtual QString versionString(const QString& separator = QStringLiteral(".")) const = 0;
    virtual void setVersion(int major, int minor) = 0;
    virtual QList<DesignVersionStepInfo*> versionHistory() const = 0;
    virtual bool addVersionHistoryItem(DesignVersionStepInfo* step) = 0;
    virtual CoreGui::TreeNode* versionHistoryObserver() const = 0;
    virtual void clearVersionHistory() = 0;
    virtual bool isBackupDue() const = 0;
    virtual int backupDueIn() const = 0;
    virtual int backupDueCounter() const = 0;
    virtual void resetBackupDueCounter() = 0;
    virtual void setBackupDueCounter(int counter) = 0;
    virtual void designChanged(bool new_state, DesignDiff* diff) = 0;
    virtual void designInformationChanged() = 0;
    virtual void versionChanged(int new_major, int new_minor) = 0;

    // Design structure
    // True when a structure with this ID is registered and the design is now bound to it.
    virtual bool setDesignStructureID(const QString& id) = 0;
    virtual QString designStructureID() const = 0;
    virtual QString designStructureName() const = 0;
    virtual QString designStructureOriginID() const = 0;
    virtual QString designStructureFilePath() const = 0;
    // Null while the design has no structure.
    virtual DesignStructure* designStructure() const = 0;
    virtual int designStructurePreviousVersion() const = 0;
    virtual void setDesignStructurePreviousVersion(int version) = 0;

    // Design type
    virtual QString designTypeName() const = 0;
    virtual DesignIdParameters designIdParameters() const = 0;
    virtual QIcon designTypeIcon() const = 0;
    virtual bool isSuperClass(IDesign* design) const = 0;
    virtual IDesign* createDesignTypeInstance() const = 0;

    virtual void toggleFlatDesignFileStructure(bool flat) = 0;
    virtual bool hasFlatDesignFileStructure() const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesign::ItemFilterParameters)
Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesign::LocalizeDesignFileOptions)
Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesign, "com.TervalonCore.Interfaces.IDesign/1.0")
