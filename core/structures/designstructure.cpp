#include "designstructure.h"
#include <interfaces/settingslocation.h>

#include "assignchanged.h"
#include "designstructuredata.h"
#include "designstructuremanager.h"
#include "fileassociation.h"
#include <structures/designnode.h>
#include <interfaces/idesignmanager.h>
#include <structures/itemgrouping.h>
#include "structurelog.h"

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/namingpolicyfilter.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace TervalonCore {

template<typename T>
void DesignStructure::setField(T& field, const T& value)
{
    if (assignChanged(field, value))
        markModified();
}

using namespace Core::Interfaces;

DesignStructureData::DesignStructureData()
    : fileAssociations(new CoreGui::TreeNode(QStringLiteral("File Associations")))
    , designTargets(new CoreGui::TreeNode(QStringLiteral("Build and Run Targets")))
    , designNodes(new CoreGui::TreeNode(QStringLiteral("Design Nodes")))
    , itemGroupings(new CoreGui::TreeNode(QStringLiteral("Item Groupings")))
{
}

DesignStructureData::~DesignStructureData()
{
    delete itemGroupings;
    delete designNodes;
    delete designTargets;
    delete fileAssociations;
}

DesignStructure::DesignStructure(const QString& name, QObject* parent)
    : QObject(parent)
    , d(new DesignStructureData)
{
    d->hostName = lookupHostName();
    initialize();
    if (!name.isEmpty()) {
        setObjectName(name);
        setStructureName(name, true);
    }
}

DesignStructure::DesignStructure(const QString& name, const QString& extension_of_id, QObject* parent)
    : QObject(parent)
    , d(new DesignStructureData)
{
    d->hostName = lookupHostName();
    d->extensionOf = extension_of_id;
    d->extensibility = Extension;
    initialize();
    if (!name.isEmpty()) {
        setObjectName(name);
        setStructureName(name, true);
    }
}

DesignStructure::DesignStructure(const DesignStructure& other)
    : QObject(other.parent())
    , d(new DesignStructureData)
{
    d->hostName = lookupHostName();
    d->description = other.d->description;
    d->allowDuplicatedFiles = other.d->allowDuplicatedFiles;
    d->supportsTopLevelSourceFile = other.d->supportsTopLevelSourceFile;
    d->designFolderWorkingFolderPath = other.designFolderWorkingFolderPath();
    d->unassignedNode = other.d->unassignedNode;
    d->defaultDesignRepository = other.d->defaultDesignRepository;
    initialize();
    if (!Core::ObjectManager::cloneObjectProperties(&other, this, 3))
        StructureLog::warning(QStringLiteral("Failed to clone dynamic properties to design structure ")
                              + other.d->structureName + QStringLiteral(" in copy constructor."));
    setObjectName(other.objectName());
    d->structureName = other.d->structureName;
    d->origin = other.d->origin.isEmpty() ? other.d->identifier : other.d->origin;
    copyEntriesFrom(other);
    copyNodeTreeFrom(other);
    d->designNodes->setModificationState(false, NotifySubjects, false);
    setIgnoreList(other.ignoreList(false, false));
}

DesignStructure::~DesignStructure()
{
    d->beingDeleted = true;
    delete d;
}

DesignStructure& DesignStructure::operator=(const DesignStructure& other)
{
    if (this == &other)
        return *this;
    setObjectName(other.objectName());
    d->structureName = other.d->structureName;
    d->origin = other.d->origin.isEmpty() ? other.d->identifier : other.d->origin;
    d->description = other.d->description;
    d->allowDuplicatedFiles = other.d->allowDuplicatedFiles;
    d->supportsTopLevelSourceFile = other.d->supportsTopLevelSourceFile;
    d->designFolderWorkingFolderPath = other.designFolderWorkingFolderPath();
    d->unassignedNode = other.d->unassignedNode;
    d->defaultDesignRepository = other.d->defaultDesignRepository;
    d->hostName = lookupHostName();
    if (!Core::ObjectManager::removeDynamicProperties(this, 3))
        StructureLog::warning(QStringLiteral("Failed to remove dynamic properties from design structure ")
                              + d->structureName + QStringLiteral(" during = operator overload."));
    if (!Core::ObjectManager::cloneObjectProperties(&other, this, 3))
        StructureLog::warning(QStringLiteral("Failed to clone dynamic properties to design structure ")
                              + d->structureName + QStringLiteral(" during = operator overload."));
    copyEntriesFrom(other);

    // The node tree is replaced through its XML so that every node's settings
    // travel exactly as they would through a file.
    QDomDocument doc(QStringLiteral("DesignNodeTree"));
    QDomElement root = doc.createElement(QStringLiteral("DesignNodeTree"));
    doc.appendChild(root);
    other.exportDesignNodes(&doc, &root);
    d->designNodes->deleteAll();
    if (importDesignNodes(&doc, &root) != Complete)
        StructureLog::error(QStringLiteral("Failed to stream design node tree to QDomDocument in "
                                           "FileAssociationDatabse copy constructor. Design nodes will not be "
                                           "copied."));
    setIgnoreList(other.ignoreList(false, false));
    return *this;
}

bool DesignStructure::operator==(const DesignStructure& other) const
{
    return compare(other, nullptr, true, QStringLiteral("<br>"));
}

void DesignStructure::copyEntriesFrom(const DesignStructure& other)
{
    for (FileAssociation* source : other.fileAssociations(false)) {
        auto* copy = new FileAssociation(*source);
        copy->setParent(nullptr);
        copy->setParentDesignStructure(this);
        if (!addFileAssociation(copy, source->getCategoryString(QStringLiteral("::"), -1)))
            delete copy;
    }
    for (DesignTarget* source : other.designTargets(false, DesignTarget::TargetTypesAll)) {
        auto* copy = new DesignTarget(*source);
        copy->setParent(nullptr);
        copy->setParentDesignStructure(this);
        if (!addDesignTarget(copy))
            delete copy;
    }
    for (ItemGrouping* source : other.itemGroupings(false)) {
        auto* copy = new ItemGrouping(*source);
        copy->setParent(nullptr);
        copy->setParentDesignStructure(this);
        if (!addItemGrouping(copy))
            delete copy;
    }
}

void DesignStructure::copyNodeTreeFrom(const DesignStructure& other)
{
    QMap<QString, DesignNode*> copies;
    for (DesignNode* source : other.designNodes(false)) {
        auto* copy = new DesignNode(*source);
        copy->setParent(nullptr);
        copies.insert(source->objectName(), copy);
        copy->setParentDesignStructure(this);
        auto* source_parent = qobject_cast<DesignNode*>(other.designNodeParentNode(source));
        const QString parent_name = source_parent ? source_parent->objectName() : QString();
        DesignNode* target = copies.value(parent_name);
        Core::Observer* holder = target && !parent_name.isEmpty() ? static_cast<Core::Observer*>(target)
                                                                  : d->designNodes;
        holder->attachSubject(copy, Core::Observer::SpecificObserverOwnership);
        connectNode(copy);
    }
}

void DesignStructure::initialize()
{
    CoreGui::TreeNode* trees[] = {d->fileAssociations, d->designTargets, d->itemGroupings, d->designNodes};
    for (CoreGui::TreeNode* tree : trees) {
        tree->displayHints()->setDisplayFlagsHint(9);
        tree->displayHints()->setModificationStateDisplayHint(1);
        tree->displayHints()->setIsExportable(false);
    }
    d->fileAssociations->displayHints()->setActionHints(0x802C);
    d->fileAssociations->enableCategorizedDisplay(0xC);
    d->fileAssociations->displayHints()->setDragDropHint(2);

    if (auto* filter = d->designTargets->enableNamingControl(2, 1, 3, 1))
        filter->setIsExportable(false);
    d->designTargets->displayHints()->setActionHints(0x806C);
    d->designTargets->enableCategorizedDisplay(0xC);
    d->designTargets->displayHints()->setDragDropHint(2);

    if (auto* filter = d->itemGroupings->enableNamingControl(2, 1, 0, 1))
        filter->setIsExportable(false);
    d->itemGroupings->displayHints()->setActionHints(0x806C);

    d->designNodes->displayHints()->setActionHints(0x8020);
    d->designNodes->toggleCorvexaPropertyChangeEvents(true);

    for (CoreGui::TreeNode* tree : {d->fileAssociations, d->designTargets, d->designNodes, d->itemGroupings})
        connect(tree, &Core::Observer::modificationStateChanged, this,
                [this](bool modified) { setModificationState(modified); });
}

void DesignStructure::markModified()
{
    setModificationState(true, NotifyListeners, false);
}

// --- identity and settings -------------------------------------------------

QString DesignStructure::structureName() const { return d->structureName; }
QString DesignStructure::structureIdentifier() const { return d->identifier; }
QString DesignStructure::structureOrigin() const { return d->origin; }
QString DesignStructure::description() const { return d->description; }
QString DesignStructure::hostName() const { return d->hostName; }
QString DesignStructure::unassignedFileAssociationsNode() const { return d->unassignedNode; }
QString DesignStructure::defaultDesignRepository() const { return d->defaultDesignRepository; }
QString DesignStructure::absoluteFilePath() const { return d->absoluteFilePath; }
bool DesignStructure::hasAbsolutePath() const { return !d->absoluteFilePath.isEmpty(); }
bool DesignStructure::supportsTopLevelSourceFile() const { return d->supportsTopLevelSourceFile; }
bool DesignStructure::allowDuplicatedFiles() const { return d->allowDuplicatedFiles; }
bool DesignStructure::isLocked() const { return d->locked; }
int DesignStructure::versionNumber() const { return d->versionNumber; }
QString DesignStructure::publisherName() const { return d->publisherName; }
QString DesignStructure::publisherCompany() const { return d->publisherCompany; }
QString DesignStructure::publisherCopyright() const { return d->publisherCopyright; }
QString DesignStructure::publisherLicense() const { return d->publisherLicense; }
QString DesignStructure::publisherWebsite() const { return d->publisherWebsite; }
QString DesignStructure::publisherContact() const { return d->publisherContact; }
QString DesignStructure::publisherMoreInfo() const { return d->publisherMoreInfo; }

void DesignStructure::setDescription(const QString& text) { setField(d->description, text); }
void DesignStructure::setHostName(const QString& text) { setField(d->hostName, text); }
void DesignStructure::setUnassignedFileAssociationsNode(const QString& text) { setField(d->unassignedNode, text); }
void DesignStructure::setPublisherName(const QString& text) { setField(d->publisherName, text); }
void DesignStructure::setPublisherCompany(const QString& text) { setField(d->publisherCompany, text); }
void DesignStructure::setPublisherCopyright(const QString& text) { setField(d->publisherCopyright, text); }
void DesignStructure::setPublisherLicense(const QString& text) { setField(d->publisherLicense, text); }
void DesignStructure::setPublisherWebsite(const QString& text) { setField(d->publisherWebsite, text); }
void DesignStructure::setPublisherContact(const QString& text) { setField(d->publisherContact, text); }
void DesignStructure::setPublisherMoreInfo(const QString& text) { setField(d->publisherMoreInfo, text); }
void DesignStructure::setSupportsTopLevelSourceFile(bool supports) { setField(d->supportsTopLevelSourceFile, supports); }
void DesignStructure::setAllowDuplicatedFiles(bool allow) { setField(d->allowDuplicatedFiles, allow); }

void DesignStructure::setIsLocked(bool locked)
{
    if (!assignChanged(d->locked, locked))
        return;
    markModified();
    emit lockedStateChanged(locked);
}

QStringList DesignStructure::linkedDesignTypes() const
{
    QStringList types = d->linkedDesignTypes;
    types.sort();
    return types;
}

void DesignStructure::setLinkedDesignTypes(const QStringList& types) const
{
    d->linkedDesignTypes = types;
}

void DesignStructure::setIdentifier(const QString& identifier)
{
    d->identifier = identifier;
    if (d->origin.isEmpty())
        d->origin = identifier;
}

QString DesignStructure::lookupHostName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("UnknownHost") : host;
}

void DesignStructure::setIgnoreList(const QString& ignore_list)
{
    if (assignChanged(d->ignoreList, ignore_list.simplified()))
        markModified();
}

QString DesignStructure::ignoreList(bool with_design_files, bool with_lock_files) const
{
    QString list;
    if (d->extensibility == Extendible && d->useExtensionsInMapping) {
        for (DesignStructure* extension : extensionStructures(false)) {
            if (extension->extensionEnabled())
                list += QLatin1Char(' ') + extension->ignoreList(false, false);
        }
    }
    list += QLatin1Char(' ') + d->ignoreList;
    if (with_design_files)
        list += QStringLiteral(" *.tvd.xml");
    if (with_lock_files)
        list += QStringLiteral(" *.tvd.xml.lck");
    return list.simplified();
}

bool lowerCaseWorkingPaths()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true).toBool();
}

static QString collapseDoubledSeparators(QString path)
{
    const QString sep = QDir::separator();
    return path.replace(sep + sep, sep);
}

QString DesignStructure::designFolderWorkingFolderPath() const
{
    QString path = QDir::toNativeSeparators(QDir::cleanPath(QDir::separator() + d->designFolderWorkingFolderPath));
    path = collapseDoubledSeparators(path);
    if (lowerCaseWorkingPaths())
        path = path.toLower();
    return path;
}

void DesignStructure::setDesignFolderWorkingFolderPath(const QString& path)
{
    QString cleaned = Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
    if (!cleaned.startsWith(QDir::separator()))
        cleaned.prepend(QDir::separator());
    // The stored form is compared with the possibly lower-cased one.
    if (cleaned.compare(designFolderWorkingFolderPath(), Qt::CaseInsensitive) == 0)
        return;
    d->designFolderWorkingFolderPath = cleaned;
    markModified();
}

void DesignStructure::setDefaultDesignRepository(const QString& path)
{
    if (Core::FileUtils::comparePaths(path, d->defaultDesignRepository))
        return;
    d->defaultDesignRepository = path;
    markModified();
    DesignStructureManager::instance()->notifyDesignRepositoryPathsChanged();
}

bool DesignStructure::isValidFileName(const QString& name, QString* error_msg)
{
    if (name.isEmpty()) {
        if (error_msg)
            *error_msg = tr("An empty name cannot be used as a file name.");
        return false;
    }
    return Core::PathSafety::isSafeFileName(name, error_msg);
}

bool DesignStructure::setStructureName(const QString& name, bool rename_file)
{
    auto apply = [this, &name] {
        d->structureName = name;
        setObjectName(name);
        markModified();
    };
    if (d->structureName.isEmpty() || !rename_file) {
        if (d->structureName.isEmpty() && name.isEmpty())
            qDebug() << "SETTING EMPTY DB NAME" << name;
        apply();
        return true;
    }
    const QString old_path = d->absoluteFilePath;
    const QFileInfo info(old_path);
    const QString new_path = info.path() + QDir::separator() + name + QLatin1Char('.') + info.completeSuffix();
    if (!old_path.isEmpty() && Core::FileUtils::comparePaths(new_path, old_path))
        return true;
    QString reason;
    if (old_path.isEmpty() || !isValidFileName(name, &reason) || !QFile::rename(old_path, new_path)) {
        StructureLog::error(QStringLiteral("Failed to rename design structure file name in order to match "
                                           "new name.<br><br>Old path: ")
                            + old_path + QStringLiteral("<br>New path: ") + new_path
                            + QStringLiteral("<br><br>Database will not be renamed.")
                            + (reason.isEmpty() ? QString() : QStringLiteral("<br>") + reason));
        return false;
    }
    d->absoluteFilePath = new_path;
    StructureLog::info(QStringLiteral("Successfully renamed design structure file name in order to match new "
                                      "design structure name. Old path: ")
                       + old_path + QStringLiteral(", New path: ") + new_path);
    apply();
    saveToFile(QString(), nullptr, false);
    return true;
}

// --- version and state -----------------------------------------------------

void DesignStructure::setVersionNumber(int number, bool emit_signal)
{
    if (!assignChanged(d->versionNumber, number))
        return;
    markModified();
    if (emit_signal)
        emit versionChanged(number);
}

void DesignStructure::incrementVersionNumber(bool emit_signal)
{
    ++d->versionNumber;
    markModified();
    if (emit_signal)
        emit versionChanged(d->versionNumber);
}

void DesignStructure::decrementVersionNumber(bool mark_modified)
{
    if (d->versionNumber <= 0)
        return;
    --d->versionNumber;
    if (mark_modified)
        markModified();
}

bool DesignStructure::isModified() const
{
    return d->modified || d->fileAssociations->isModified() || d->designTargets->isModified()
           || d->designNodes->isModified() || d->itemGroupings->isModified();
}

void DesignStructure::setModificationState(bool new_state, NotificationTargets notification_targets,
                                           bool force_notifications)
{
    d->modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
    if ((notification_targets & NotifySubjects) && !new_state) {
        for (CoreGui::TreeNode* tree : {d->fileAssociations, d->designTargets, d->designNodes, d->itemGroupings})
            tree->setModificationState(false, notification_targets, force_notifications);
    }
}

bool DesignStructure::isReadOnly() const
{
    if (d->absoluteFilePath.isEmpty() || !QFileInfo::exists(d->absoluteFilePath))
        return true;
    if (d->absoluteFilePath.startsWith(QLatin1String(":/")))
        return true;
    return !QFileInfo(d->absoluteFilePath).isWritable();
}

void DesignStructure::setExportVersion(ExportVersion version)
{
    IExportable::setExportVersion(version);
    d->fileAssociations->setExportVersion(version);
    for (FileAssociation* association : fileAssociations(false))
        association->setExportVersion(version);
    d->designTargets->setExportVersion(version);
    for (DesignTarget* target : designTargets(false, DesignTarget::TargetTypesAll))
        target->setExportVersion(version);
    d->designNodes->setExportVersion(version);
    for (DesignNode* node : designNodes(false))
        node->setExportVersion(version);
}

CoreGui::TreeNode* DesignStructure::fileAssociationObserver() const { return d->fileAssociations; }
CoreGui::TreeNode* DesignStructure::designTargetObserver() const { return d->designTargets; }
CoreGui::TreeNode* DesignStructure::designNodesObserver() const { return d->designNodes; }
CoreGui::TreeNode* DesignStructure::itemGroupingsObserver() const { return d->itemGroupings; }

IExportable::ExportModeFlags DesignStructure::supportedFormats() const
{
    return IExportable::XML;
}

} // namespace TervalonCore
