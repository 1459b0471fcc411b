/*
 * Holds a design's reference to a folder on disk and carries out copies, moves, export and import
 * of it. Activity is read and written through the design while there is one, and through the
 * object's own temporary value otherwise. A category goes to the base class first, with a private
 * copy as fallback. Disk operations test the destination before the archiver runs and change the
 * stored path after success, if asked to. When the path changes, the design names the base it is
 * kept relative to.
 */
#include "designfolder.h"

#include <archiving/zipper.h>
#include <items/itemproperties.h>
#include <propertyxml/sharedpropertyxml.h>
#include <interfaces/idesign.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <logging/abstractloggerengine.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using Core::CorvexaCategory;
using Core::FileUtils;
using Core::ObjectManager;
using Core::SharedProperty;

namespace TervalonCore {

namespace {

// A path that is missing and one that cannot be reached both give false. stat follows symbolic
// links, so a link reports the identity of the folder it points to.
bool statPath(const QString& path, struct stat* info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// Whether path, or any folder above it that exists, is the folder itself,
// judged by the file system's identity of folders (device and inode), so
// that neither a link nor a file system that ignores letter case hides it.
bool liesInside(const QString& path, const QString& folder)
{
    struct stat source;
    if (!statPath(folder, &source))
        return false;
    // Climbs from the path towards the root and compares each step that exists. For folder /w/a
    // and path /w/a/b/c with b and c missing, two steps fail to stat and the third, /w/a, matches.
    // The path itself is the first step, so a destination equal to the folder counts as inside.
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        struct stat info;
        if (statPath(current, &info) && info.st_dev == source.st_dev && info.st_ino == source.st_ino)
            return true;
        const QString parent = QFileInfo(current).path();
        if (parent == current || parent.isEmpty())
            return false;
        current = parent;
    }
}

// Two names of one folder that differ only in letter case.
bool isLetterCaseRename(const QString& source, const QString& destination)
{
    struct stat a;
    struct stat b;
    // Comparing the text is not enough: on a case-sensitive file system /w/Src and /w/src may be
    // two folders, or the second may not exist. Both must have the same device and inode before a
    // move is treated as a rename.
    return source != destination && source.compare(destination, Qt::CaseInsensitive) == 0
        && statPath(source, &a) && statPath(destination, &b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

struct DesignFolderData
{
    // Answers getCategory while the base class holds no category; setCategory empties it once the
    // base class accepts one.
    CorvexaCategory ownCategory;
};

Core::FactoryItem<QObject, DesignFolder> DesignFolder::factory;

DesignFolder::DesignFolder(const QString& file_path, const QString& relative_to_path, QObject* parent)
    : AbstractDesignLinkedItem(TypeDesignFolder, file_path, relative_to_path, parent)
    , d(new DesignFolderData)
{
    setPathDisplay(DisplayActualFilePath);
    QString error;
    if (!ObjectManager::constructDefaultPropertiesOnObject(this, &error))
        qDebug() << error;
}

DesignFolder::DesignFolder(const DesignFolder& other)
    : AbstractDesignLinkedItem(TypeDesignFolder, other.filePath(), other.relativeToPath(), nullptr)
    , d(new DesignFolderData)
{
    setPathDisplay(DisplayActualFilePath);
    copyPropertiesFrom(other, QStringLiteral(" in copy constructor."));
}

DesignFolder::~DesignFolder()
{
    delete d;
}

DesignFolder& DesignFolder::operator=(const DesignFolder& other)
{
    // Self-assignment must stop here: copyPropertiesFrom removes this object's properties before
    // it reads the other's, so it would wipe what it is about to clone.
    if (&other == this)
        return *this;
    setFileForce(other.filePath(), other.relativeToPath(), true);
    copyPropertiesFrom(other, QStringLiteral(" during = operator overload."));
    setModificationState(true, NotifyListeners, false);
    return *this;
}

// Old properties go before the clone, so that none this folder had alone survives. A failure of
// either step is logged and the rest still runs. Activity and category are set apart, through the
// setters, because they can live outside the folder's own properties.
void DesignFolder::copyPropertiesFrom(const DesignFolder& other, const QString& log_suffix)
{
    if (!ObjectManager::removeDynamicProperties(this, Constants::ITEM_FRAMEWORK_PROPERTY_TYPES))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to remove dynamic properties from folder ") + actualFilePath() + log_suffix);
    if (!ObjectManager::cloneObjectProperties(
            &other, this, Constants::ITEM_FRAMEWORK_PROPERTY_TYPES))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to clone dynamic properties to new folder ") + actualFilePath() + log_suffix);
    setActive(other.isActive());
    setCategory(other.getCategory(-1), -1);
}

// Letter case in the path is ignored and activity counts, while category and other properties do
// not: /w/Src and /w/src, both active, are equal.
bool DesignFolder::operator==(const DesignFolder& other) const
{
    return FileUtils::comparePaths(actualFilePath(), other.actualFilePath(), Qt::CaseInsensitive)
        && isActive() == other.isActive();
}

bool DesignFolder::isActive() const
{
    if (Interfaces::IDesign* owner = design())
        return owner->getFolderActivity(this);
    return tempActivity();
}

void DesignFolder::setActive(bool active)
{
    if (isActive() == active)
        return;
    if (Interfaces::IDesign* owner = design())
        owner->setFolderActivity(this, active);
    else
        setTempActivity(active);
}

// A null node is refused here, where a design file would fall back to observer id -1.
bool DesignFolder::setCategory(const CorvexaCategory& category, CoreGui::TreeNode* tree_node)
{
    if (!tree_node)
        return false;
    return setCategory(category, tree_node->observerID());
}

bool DesignFolder::setCategory(const CorvexaCategory& category, int observer_id)
{
    // Once the base class accepts the category the own copy is cleared, so that a stale one cannot
    // answer later. If it declines, the own copy holds the value and the call still reports true.
    if (AbstractDesignLinkedItem::setCategory(category, observer_id)) {
        d->ownCategory.clear();
        return true;
    }
    if (d->ownCategory != category)
        d->ownCategory = category;
    return true;
}

bool DesignFolder::setCategoryString(const QString& category, const QString& separator)
{
    if (AbstractDesignLinkedItem::setCategoryString(category, separator))
        return true;
    d->ownCategory = CorvexaCategory(QStringList(category));
    return true;
}

CorvexaCategory DesignFolder::getCategory(CoreGui::TreeNode* tree_node) const
{
    if (hasCategory())
        return AbstractDesignLinkedItem::getCategory(tree_node);
    return d->ownCategory;
}

CorvexaCategory DesignFolder::getCategory(int observer_id) const
{
    if (hasCategory())
        return AbstractDesignLinkedItem::getCategory(observer_id);
    return d->ownCategory;
}

QString DesignFolder::getCategoryString(const QString& separator, int) const
{
    return AbstractDesignLinkedItem::getCategoryString(separator, -1);
}

QString DesignFolder::tempCategory() const
{
    return ObjectManager::getSharedProperty(this, QLatin1String(Constants::ITEM_TEMP_CATEGORY))
        .value()
        .toString();
}

void DesignFolder::setTempCategory(const QString& category)
{
    setSharedFlagProperty(QLatin1String(Constants::ITEM_TEMP_CATEGORY), category, true, false);
}

bool DesignFolder::hasTempCategory() const
{
    return ObjectManager::propertyExists(this, QLatin1String(Constants::ITEM_TEMP_CATEGORY));
}

void DesignFolder::clearTempCategory()
{
    setProperty(Constants::ITEM_TEMP_CATEGORY, QVariant());
}

// Inside its design's working folder a folder is referenced relative to it,
// so that the design can move as a whole.
void DesignFolder::handlePathChanged()
{
    Interfaces::IDesign* owner = design();
    if (!owner)
        return;
    QString full_path = Core::CorvexaFileInfo(CoreGui::TreeFileItem::filePath(),
                                              CoreGui::TreeFileItem::relativeToPath())
                            .actualFilePath();
    // The design gets the address of the path and may rewrite it, so the path set below is the one
    // left after this call. An empty answer leaves the present base as it is.
    const QString base = owner->identifyRelativeToPath(&full_path);
    const bool blocked = blockSignals(true);
    if (!base.isEmpty())
        setRelativeToPath(base);
    setFilePath(full_path);
    blockSignals(blocked);
}

void DesignFolder::logOutcome(const QString& text, Logging::AbstractLoggerEngine* logger_engine) const
{
    if (logger_engine)
        logger_engine->logMessage(text, Logging::Logger::Info);
    else
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, text);
}

// A copy into the folder itself would copy its own copy without end; a move
// would remove what it just copied. Neither gets to touch the disk.
bool DesignFolder::refuseDestinationInside(const QString& destination, const QString& operation,
                                           Logging::AbstractLoggerEngine* logger_engine) const
{
    if (!liesInside(destination, actualFilePath()))
        return false;
    logOutcome(QStringLiteral("Folder %1 refused. Destination path %2 lies inside source path %3.")
                   .arg(operation, destination, actualFilePath()),
               logger_engine);
    return true;
}

bool DesignFolder::copy(const QString& destination, bool change_path,
                        Logging::AbstractLoggerEngine* logger_engine)
{
    const QString source = actualFilePath();
    if (refuseDestinationInside(destination, QStringLiteral("copy"), logger_engine))
        return false;
    Zipper zipper(QString(), nullptr);
    if (logger_engine) {
        if (auto* task = dynamic_cast<Core::Task*>(zipper.task())) {
            task->setCustomLoggerEngine(logger_engine, false);
            task->setTaskType(Core::Interfaces::ITask::TaskLocal);
            task->setClearLogOnStart(false);
        }
    }
    if (zipper.copyFolderContents(source, destination)) {
        if (change_path)
            repointTo(destination);
        return true;
    }
    // QString::arg with several arguments fills the markers in the order of their numbers, so %3
    // takes the second argument, the destination.
    logOutcome(QStringLiteral("Folder copy failed. Source path: %1, Destination path: %3.")
                   .arg(source, destination),
               logger_engine);
    return false;
}

// The steps run in a fixed order: confirmation unless silent, letter-case rename, refusal of a
// destination inside, the archiver, the new path, removal of the source. An exit before the
// contents are moved sets moved to false if the caller passed it.
bool DesignFolder::move(const QString& destination, bool change_path, bool* moved,
                        Logging::AbstractLoggerEngine* logger_engine, bool silent)
{
    if (!silent
        && !confirmFirmwareRepositoryChange(
            QStringLiteral("You are attempting to move a folder from your firmware repository path."))) {
        if (moved)
            *moved = false;
        return false;
    }
    const QString source = actualFilePath();
    const QString target = QDir::cleanPath(destination);
    // Has to come before the inside test: when /w/Src and /w/src are one folder, that test finds
    // the same inode and would refuse a rename that can be done.
    if (isLetterCaseRename(source, target))
        return renameLetterCase(target, change_path, moved, logger_engine);
    if (refuseDestinationInside(destination, QStringLiteral("move"), logger_engine)) {
        if (moved)
            *moved = false;
        return false;
    }
    Zipper zipper(QString(), nullptr);
    if (logger_engine) {
        if (auto* task = dynamic_cast<Core::Task*>(zipper.task())) {
            task->setLoggerEngine(logger_engine);
            task->setTaskType(Core::Interfaces::ITask::TaskLocal);
        }
    }
    if (!zipper.moveFolderContents(source, destination)) {
        if (moved)
            *moved = false;
        logOutcome(QStringLiteral("Folder move failed. Source path: %1, Destination path: %3.")
                       .arg(source, destination),
                   logger_engine);
        return false;
    }
    if (moved)
        *moved = true;
    if (change_path)
        repointTo(destination);
    // The source path was read before repointTo. By now actualFilePath() may name the destination,
    // and removing that would lose the moved contents. moved stays true even if this removal
    // returns false.
    return Core::GuardedRemoval::remove(source, source, nullptr);
}

// On a file system that ignores letter case the new name is the folder
// itself: a copy into it and removing the source would lose the folder, so
// it is renamed in two steps through a free name.
bool DesignFolder::renameLetterCase(const QString& destination, bool change_path, bool* moved,
                                    Logging::AbstractLoggerEngine* logger_engine)
{
    const QString source = actualFilePath();
    QString between;
    // Looks for a free name beside the folder: for /w/Src first /w/.Src.rename-0, then
    // /w/.Src.rename-1 and so on while the name exists. The empty start value lets the first round
    // run.
    for (int i = 0; between.isEmpty() || QFileInfo::exists(between); ++i)
        between = QFileInfo(source).path() + QStringLiteral("/.%1.rename-%2").arg(QFileInfo(source).fileName()).arg(i);
    QDir dir;
    bool renamed = dir.rename(source, between);
    if (renamed && !dir.rename(between, destination)) {
        // The second step failed, so this tries to give the folder its old name back; the stored
        // path was not changed yet.
        dir.rename(between, source);
        renamed = false;
    }
    if (moved)
        *moved = renamed;
    if (!renamed) {
        logOutcome(QStringLiteral("Folder move failed. Source path: %1, Destination path: %3.").arg(source, destination),
                   logger_engine);
        return false;
    }
    if (change_path)
        repointTo(destination);
    return true;
}

Core::InstanceFactoryInfo DesignFolder::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design Folder"),
                                     actualFilePath());
}

bool DesignFolder::exportParameters(QList<SharedProperty>* parameters) const
{
    // A null list counts as success with nothing to export. A list that is passed is overwritten,
    // not extended.
    if (!parameters)
        return true;
    *parameters = SharedPropertyXml::getSharedPropertiesOnObject(this, true);
    // importParameters looks for the names "Active" and "Category", so they must change on both
    // sides together.
    parameters->append(SharedProperty(QStringLiteral("Active"), isActive()));
    parameters->append(SharedProperty(QStringLiteral("Category"), getCategoryString(QStringLiteral("::"))));
    parameters->erase(std::remove_if(parameters->begin(), parameters->end(),
                                     [](const SharedProperty& p) {
                                         return p.propertyName() == QLatin1String("Cache File Reference");
                                     }),
                      parameters->end());
    parameters->append(SharedProperty(QStringLiteral("ExportOs"), QStringLiteral("Unix")));
    return true;
}

DesignFolder::ExportResultFlags DesignFolder::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    return exportParametersXml(doc, object_node);
}

DesignFolder::ExportResultFlags DesignFolder::importXml(QDomDocument* doc, QDomElement* object_node,
                                                        QList<QPointer<QObject>>&)
{
    return importParametersXml(doc, object_node);
}

DesignFolder::ExportResultFlags DesignFolder::importParameters(const QList<SharedProperty>& properties)
{
    ExportResultFlags result = Complete;
    for (const SharedProperty& property : properties) {
        const QString name = property.propertyName();
        // exportParameters adds this entry to its list; storing it would make it a property of the
        // folder.
        if (name == QLatin1String("ExportOs"))
            continue;
        if (name == QLatin1String("Active")) {
            // Activity and category wait as temporary values, since a folder being imported may
            // have no design yet. Without one, isActive answers from the temporary value.
            setTempActivity(property.value().toBool());
        } else if (name == QLatin1String("Category")) {
            setTempCategory(property.value().toString());
        } else if (!ObjectManager::setSharedProperty(this, property)) {
            // One rejected property does not stop the import: a warning goes to the export task,
            // the loop goes on and the result stays Incomplete.
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Failed to set folder parameter \"") + name
                    + QStringLiteral("\" during import. Import will be incomplete on folder: ")
                    + actualFilePath(),
                exportTask(), Logging::Logger::Warning);
            result = Incomplete;
        }
    }
    setModificationState(true, NotifyListeners, false);
    return result;
}

} // namespace TervalonCore
