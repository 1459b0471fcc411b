#pragma once

#include "tervaloncore_global.h"

#include "designtarget.h"
#include "interfaces/designidparameters.h"

#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace Core {
class CorvexaCategory;
}

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class DesignNode;
class FileAssociation;
class ItemGrouping;
struct DesignStructureData;

// A file association database: the template that says how a design's files
// are classified, shown and placed. It owns four trees (file associations,
// design targets, design nodes and item groupings), its identity, publisher
// texts and settings, and reads and writes its "tds.xml" file.
class TERVALONCORE_EXPORT DesignStructure : public QObject,
                                            public Core::Interfaces::IExportable,
                                            public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    enum DatabaseExtensibility { Extendible = 0, Extension = 1 };
    Q_ENUM(DatabaseExtensibility)

    explicit DesignStructure(const QString& name = QString(), QObject* parent = nullptr);
    DesignStructure(const QString& name, const QString& extension_of_id, QObject* parent = nullptr);
    DesignStructure(const DesignStructure& other);
    ~DesignStructure() override;
    DesignStructure& operator=(const DesignStructure& other);
    bool operator==(const DesignStructure& other) const;
    bool operator!=(const DesignStructure& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Identity and settings
    QString structureName() const;
    bool setStructureName(const QString& name, bool rename_file = false);
    QString structureIdentifier() const;
    void setIdentifier(const QString& identifier);
    QString structureOrigin() const;
    QString description() const;
    void setDescription(const QString& description);
    QString hostName() const;
    void setHostName(const QString& host_name);
    static QString lookupHostName();
    QString unassignedFileAssociationsNode() const;
    void setUnassignedFileAssociationsNode(const QString& node_name);
    QString defaultDesignRepository() const;
    void setDefaultDesignRepository(const QString& path);
    QString absoluteFilePath() const;
    bool hasAbsolutePath() const;
    bool supportsTopLevelSourceFile() const;
    void setSupportsTopLevelSourceFile(bool supports);
    bool allowDuplicatedFiles() const;
    void setAllowDuplicatedFiles(bool allow);
    QStringList linkedDesignTypes() const;
    void setLinkedDesignTypes(const QStringList& types) const;
    bool isLocked() const;
    void setIsLocked(bool locked);
    void setIgnoreList(const QString& ignore_list);
    // The effective ignore patterns: enabled extensions' (when mapping through
    // extensions), the own list, and optionally design and lock files.
    QString ignoreList(bool with_design_files = true, bool with_lock_files = true) const;
    void setDesignFolderWorkingFolderPath(const QString& path);
    QString designFolderWorkingFolderPath() const;

    QString publisherName() const;
    void setPublisherName(const QString& text);
    QString publisherCompany() const;
    void setPublisherCompany(const QString& text);
    QString publisherCopyright() const;
    void setPublisherCopyright(const QString& text);
    QString publisherLicense() const;
    void setPublisherLicense(const QString& text);
    QString publisherWebsite() const;
    void setPublisherWebsite(const QString& text);
    QString publisherContact() const;
    void setPublisherContact(const QString& text);
    QString publisherMoreInfo() const;
    void setPublisherMoreInfo(const QString& text);

    // Version and state
    int versionNumber() const;
    void setVersionNumber(int number, bool emit_signal = true);
    void incrementVersionNumber(bool emit_signal = true);
    void decrementVersionNumber(bool mark_modified = true);
    bool isModified() const override;
    // Asks only: a structure whose file is not writable is read-only; its
    // file's permissions are never changed here.
    bool isReadOnly() const;
    void setExportVersion(ExportVersion version) override;

    // The four trees
    CoreGui::TreeNode* fileAssociationObserver() const;
    CoreGui::TreeNode* designTargetObserver() const;
    CoreGui::TreeNode* designNodesObserver() const;
    CoreGui::TreeNode* itemGroupingsObserver() const;

    // Contents
    DesignNode* addDesignNode(const QString& node_name, DesignNode* parent_node = nullptr);
    DesignNode* addDesignNode(DesignNode* node, DesignNode* parent_node = nullptr);
    bool removeDesignNode(const QString& node_name);
    DesignNode* designNodeWithName(const QString& node_name, bool with_extensions = true) const;
    DesignNode* designNodeParentNode(DesignNode* node) const;
    DesignNode* designNodeParentNode(const QString& node_name) const;
    QList<DesignNode*> designNodes(bool with_extensions = true) const;
    QStringList designNodeNames(bool with_extensions = true) const;
    QStringList designNodeNamesSelectionList() const;
    QList<DesignNode*> designNodesWithProperty(const QString& property_name,
                                               const QVariant& value = QVariant(),
                                               bool with_extensions = true) const;

    FileAssociation* addFileAssociation(const QString& mime_type_name, const QString& category,
                                        const QString& design_node);
    bool addFileAssociation(FileAssociation* association, const QString& category);
    QList<FileAssociation*> fileAssociations(bool with_extensions = true) const;
    FileAssociation* hasAssociationForMimeType(const QString& mime_type_name) const;
    QStringList fileAssociationCategories() const;
    QStringList fileAssociationCategoriesSelectionList() const;
    QStringList designNodeCategories(const QString& node_name) const;

    DesignTarget* addDesignTarget(const QString& target_name);
    bool addDesignTarget(DesignTarget* target);
    QList<DesignTarget*> designTargets(bool with_extensions = true,
                                       DesignTarget::TargetTypeFlags types = DesignTarget::TargetTypesAll) const;
    DesignTarget* containsDesignTarget(const QString& target_name) const;

    bool addItemGrouping(ItemGrouping* grouping);
    QList<ItemGrouping*> itemGroupings(bool with_extensions = true) const;
    QStringList itemGroupingNames(bool with_extensions = true) const;
    ItemGrouping* containsItemGrouping(const QString& name, bool with_extensions = true) const;

    // Collects the plug-ins' view extensions and prepares every node after a
    // load or creation.
    void initializeDependencies();
    // The structure's identity for plug-ins: only the structure identifier and origin are set.
    DesignIdParameters structureIdParameters() const;
    // The first valid display data the view extensions give a node for a role.
    QVariant customDesignNodeRoleData(int role, const QString& node_name,
                                      const QString& extra_text = QString()) const;
    // Icon, background, font, alignment and foreground of a node from the view extensions.
    void refreshDesignNodeRoles(DesignNode* node) const;

    // Classification and paths. Only read the structure.
    FileAssociation* mapMimeTypeNameToAssociation(const QString& mime_type_name) const;
    // By the name's glob patterns; the file need not exist.
    FileAssociation* mapFileNameToAssociation(const QString& file_name) const;
    // By the file's name and contents.
    FileAssociation* mapFilePathToAssociation(const QString& file_path) const;
    // The path inside a design's working folder where a file belongs; empty
    // when no node applies or the node's path would leave the working folder.
    QString mapFileNameToWorkingFolderPath(const QString& file_name, const QString& category = QString(),
                                           const QString& design_node_name = QString()) const;
    // Where folders of a category go: the target named by the category, else a temporary folder.
    QString mapFolderToWorkingFolderPath(const Core::CorvexaCategory& category) const;
    // Suffixes (without "*.") of the types that may be a design's top-level file.
    QStringList fileExtensionsForTopLevelTypes() const;
    // The IP-XACT file type for a file name, by its last suffix exactly.
    static QString fileTypeForFileName(const QString& file_name);

    // Folders and ignore lists
    // Sorted, distinct sub-paths that a working folder of this structure holds.
    QStringList workingFolderSubFolders(bool with_extensions = true) const;
    // Creates the folder and its sub-folders: 0 complete, 1 incomplete (a
    // sub-folder failed), 2 failed. Policy 0 refuses a non-empty folder, 1
    // empties it first, any other value uses it as it is.
    int populateFolder(const QString& folder_path, int existing_folder_handling) const;
    bool isFileOrFolderIgnored(const QString& name, const QString& extra_patterns = QString(),
                               bool with_design_files = true, bool with_lock_files = true) const;
    // Wildcard patterns that match generated items.
    QStringList generatedItemMatchString(bool with_extensions = true) const;
    // Takes off the file associations the structure editor shows under the nodes.
    void cleanupFileAssociationsInStructureView();

    // A plain-text overview of the working-folder layout.
    QString workingFolderStructureReadme(bool with_extensions = true,
                                         const QString& line_break = QStringLiteral("\n")) const;

    // Renames a node and every reference to it in this structure and its
    // extensions; false (after telling the user) when refused.
    bool renameDesignNode(const QString& old_name, const QString& new_name);

    // Extensions
    DatabaseExtensibility extensibility() const;
    bool setExtensibility(DatabaseExtensibility extensibility, QString* error_msg = nullptr);
    QString extensionOfID() const;
    DesignStructure* extensionOf() const;
    QString extensionOfName() const;
    bool extensionEnabled() const;
    void setExtensionEnabled(bool enabled);
    bool useExtensionsInMappingEnabled() const;
    void setUseExtensionsInMappingEnabled(bool enabled);
    QList<DesignStructure*> extensionStructures(bool enabled_only = true) const;
    bool isExtendedByDatabase(DesignStructure* structure) const;
    bool isExtendedByDatabaseID(const QString& identifier) const;
    DesignStructure* extensionWithID(const QString& identifier) const;
    DesignStructure* extensionWithName(const QString& name) const;
    QStringList extensionDatabaseNames(bool enabled_only = true) const;
    QStringList extensionDatabaseIDs(bool enabled_only = true) const;
    // A new tree of copies of this structure's nodes with the extensions' top
    // nodes (the live objects) hung into it; the caller owns it.
    CoreGui::TreeNode* designNodesObserverWithExtensions(
        const QList<DesignStructure*>& extensions = QList<DesignStructure*>()) const;

    // Comparison: this structure is the old side, other the new one.
    bool compare(const DesignStructure& other, QString* report = nullptr, bool flag = false,
                 const QString& separator = QStringLiteral("<br>")) const;

    // IExportable
    ExportModeFlags supportedFormats() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    // The extension structures a design file carries: one
    // "tervalon:extensionDatabase" per extension, with its identifier in the
    // attribute "Identifier", inside "tervalon:designStructureExtensions"
    // appended to parent (the form the design writer uses). Nothing is
    // written for an empty list.
    static ExportResultFlags exportExtensionStructures(const QList<DesignStructure*>& extensions,
                                                       QDomDocument* doc, QDomElement* parent);
    // Reads them back into new structures (owned by the caller); also takes
    // the older elements named "tervalon:designStructure". An element whose identifier
    // is missing is skipped and makes the result incomplete.
    static QList<DesignStructure*> importExtensionStructures(QDomDocument* doc,
                                                             const QDomElement& extensions_element,
                                                             Core::Interfaces::ITask* task = nullptr,
                                                             ExportResultFlags* result = nullptr);

    // True when the text can be a file name: not empty, no separator, not "." or "..".
    static bool isValidFileName(const QString& name, QString* error_msg = nullptr);

public slots:
    void handleDesignNodeDeleted(QObject* obj);
    bool saveToFile(QString file_path = QString(), QString* errorMsg = nullptr,
                    bool do_version_step = true);
    bool loadFromFile(const QString& file_path, QString* errorMsg = nullptr);
    void setModificationState(bool new_state,
                              Core::Interfaces::IModificationNotifier::NotificationTargets
                                  notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void lockedStateChanged(bool is_locked);
    void requestStructurePreviewRefresh();
    void designNodeAdded(const QString& design_node_name);
    void designNodeRemoved(const QString& design_node_name);
    void designNodeUpdateRequired();
    void extensionEnabledChanged(bool new_state, bool old_state);
    void modificationStateChanged(bool is_modified) override;
    void versionChanged(int new_version);

private:
    void initialize();
    void markModified();
    // Gives the field its new value and marks the structure modified when it changed.
    template<typename T>
    void setField(T& field, const T& value);
    void connectNode(DesignNode* node);
    void copyEntriesFrom(const DesignStructure& other);
    void copyNodeTreeFrom(const DesignStructure& other);
    void deleteAllEntries();
    bool attach(CoreGui::TreeNode* tree, QObject* object, QString* error);
    bool stepVersionBeforeSave(const QString& file_path);
    bool readFileIntoDocument(const QString& file_path, QDomDocument* doc, QString* errorMsg);
    void importConfiguration(const QDomElement& configuration, int* format_version);
    ExportResultFlags importItems(QDomDocument* doc, QDomElement* root);
    void exportDesignNodes(QDomDocument* doc, QDomElement* nodes_element) const;
    ExportResultFlags importDesignNodes(QDomDocument* doc, QDomElement* nodes_element);
    void upgradeFormat(int format_version);
    void convertFormat0Associations();
    void backupAndRewrite(const QString& marker);
    // An extension's references to a node of the structure it extends.
    void followRenamedBaseNode(const QString& old_name, const QString& new_name);

    DesignStructureData* d;
};

} // namespace TervalonCore

Q_DECLARE_METATYPE(TervalonCore::DesignStructure*)
