// Source selection, core search paths and the firmware repository of the
// firmware design manager.
#include "firmwaredesignmanager.h"

#include "architecturematching.h"
#include "firmwaredesignmanager_p.h"

#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>

#include <manager/designmanager.h>

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSettings>

#include <sys/stat.h>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

using TervalonCore::DesignFile;
using TervalonCore::DesignFolder;
using TervalonCore::DesignNode;
using TervalonCore::Interfaces::IDesign;

namespace FirmwareBase {

namespace {

// The working folder of a structure node marked as a core search path; the
// category placeholder stays unexpanded.
QString nodeFolder(IDesign* design, const DesignNode* node)
{
    // The design must not be null. Callers take the node from markedNodes(), which returns none
    // for a null design.
    return design->workingFolderPath() + QDir::separator() + node->workingFolderPath(QStringLiteral("FILE_CATEGORY"));
}

// A null design or one without a structure gives an empty list, and null nodes are dropped, so
// callers can use what they get without testing it.
QList<DesignNode*> markedNodes(IDesign* design)
{
    QList<DesignNode*> nodes;
    TervalonCore::DesignStructure* structure = design ? design->designStructure() : nullptr;
    if (!structure)
        return nodes;
    for (DesignNode* node :
         structure->designNodesWithProperty(FirmwareDesignManager::nodeCoreSearchPathProperty(), true, true)) {
        if (node)
            nodes.append(node);
    }
    return nodes;
}

// A file's modification and status change times in nanoseconds, where the
// C library gives them so finely (POSIX.1-2008, Darwin), else in seconds.
qint64 modificationTimeNs(const struct stat& file)
{
#if defined(Q_OS_DARWIN)
    // The seconds are widened to 64 bits before the multiplication, which would overflow a 32-bit
    // time. 2 s and 5 ns give 2000000005.
    return qint64(file.st_mtimespec.tv_sec) * 1000000000 + file.st_mtimespec.tv_nsec;
#elif defined(_POSIX_VERSION) && _POSIX_VERSION >= 200809L
    return qint64(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
#else
    return qint64(file.st_mtime) * 1000000000;
#endif
}

// Kept beside the modification time because a program can set that one back, while doing so moves
// the status change time.
qint64 statusChangeTimeNs(const struct stat& file)
{
#if defined(Q_OS_DARWIN)
    return qint64(file.st_ctimespec.tv_sec) * 1000000000 + file.st_ctimespec.tv_nsec;
#elif defined(_POSIX_VERSION) && _POSIX_VERSION >= 200809L
    return qint64(file.st_ctim.tv_sec) * 1000000000 + file.st_ctim.tv_nsec;
#else
    return qint64(file.st_ctime) * 1000000000;
#endif
}

} // namespace

bool FirmwareDesignManager::getCoreSearchPath(const DesignFolder* folder)
{
    if (!folder)
        return false;
    const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(folder, coreSearchPathProperty());
    // A folder that never had the property counts as unmarked.
    return property.isValid() && property.value().toBool();
}

void FirmwareDesignManager::setCoreSearchPath(DesignFolder* folder, bool core_search_path) const
{
    if (!folder)
        return;
    // Clearing the mark stores the value false; the property itself stays on the folder.
    Core::SharedProperty property(coreSearchPathProperty(), core_search_path);
    property.setIsRemovable(false);
    Core::ObjectManager::setSharedProperty(folder, property);
    // Comes after the property is stored, so that a listener reading the folder finds the new
    // value.
    folder->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners, false);
}

// Folders come first, then the marked structure nodes. A missing folder is listed if
// include_missing is set, but a missing node folder is never listed. Paths that occur twice are
// not merged.
QStringList FirmwareDesignManager::coreSearchPathsStrings(IDesign* design, bool include_existing, bool include_missing)
{
    QStringList paths;
    if (!design)
        return paths;
    for (const DesignFolder* folder : design->designFolders()) {
        if (!folder || !getCoreSearchPath(folder) || !folder->isActive())
            continue;
        const bool exists = folder->exists();
        if ((exists && include_existing) || (!exists && include_missing))
            paths.append(folder->actualFilePath());
    }
    // Node folders are listed only if they exist, so there is nothing to add when existing ones
    // aren't wanted.
    if (!include_existing)
        return paths;
    for (const DesignNode* node : markedNodes(design)) {
        const QString path = nodeFolder(design, node);
        if (QDir(path).exists())
            paths.append(path);
    }
    return paths;
}

QString FirmwareDesignManager::coreSearchPathsString(IDesign* design, const QString& separator)
{
    // Missing design folders are part of the string, missing node folders are not.
    return coreSearchPathsStrings(design, true, true).join(separator);
}

// The first marked node decides. Its folder need not exist, and the result is empty if no node is
// marked; blackboxesPathOfDesignExists() tests both.
QString FirmwareDesignManager::blackboxesPathOfDesign(IDesign* design) const
{
    const QList<DesignNode*> nodes = markedNodes(design);
    return nodes.isEmpty() ? QString() : nodeFolder(design, nodes.first());
}

bool FirmwareDesignManager::blackboxesPathOfDesignExists(IDesign* design) const
{
    const QString path = blackboxesPathOfDesign(design);
    return !path.isEmpty() && QDir(path).exists();
}

FirmwareDesignManager::Data::RepositoryPathCache::FileState
FirmwareDesignManager::Data::RepositoryPathCache::FileState::of(const QString& path)
{
    FileState state;
    struct stat file = {};
    // Any failure of stat, not just a missing file, gives the default state, which reads as "not
    // there". A link is followed, so the state is that of its target.
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return state;
    state.exists = true;
    state.device = quint64(file.st_dev);
    state.inode = quint64(file.st_ino);
    state.size = qint64(file.st_size);
    state.modifiedNs = modificationTimeNs(file);
    state.changedNs = statusChangeTimeNs(file);
    return state;
}

bool FirmwareDesignManager::Data::RepositoryPathCache::FileState::operator==(const FileState& other) const
{
    if (exists != other.exists)
        return false;
    // Two missing files are equal whatever the other fields hold. A settings file that stays away
    // therefore keeps the cached path valid.
    return !exists
           || (device == other.device && inode == other.inode && size == other.size
               && modifiedNs == other.modifiedNs && changedNs == other.changedNs);
}

QString FirmwareDesignManager::pathFirmwareRepository() const
{
    // The settings are read again whenever their file is another one, has
    // changed, appeared or gone: every writer of the setting is a QSettings
    // that is gone, and so has written, by the time anything asks again.
    const QString settings_path = TervalonCore::DesignManager::instance()->localSettingsPath();
    using FileState = Data::RepositoryPathCache::FileState;
    // The state has to be taken before the settings are read. If the file is written in between,
    // the cache holds the new path with the older state, and the next call sees a difference and
    // reads again. Taken afterwards, the state could hide such a write for good.
    const FileState file = FileState::of(settings_path);
    Data::RepositoryPathCache& cache = d->repositoryPath;
    // Held until the return, so no other thread sees the cache half filled or changes the string
    // while it is being copied out.
    QMutexLocker locker(&cache.mutex);
    // The valid flag is needed because an empty repository path is a proper cached answer and
    // can't stand for "not read yet".
    if (cache.valid && cache.settingsPath == settings_path && cache.settingsFile == file)
        return cache.repository;
    const std::unique_ptr<QSettings> settings(Data::openLocalSettings());
    const QString path = settings->value(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path")).toString();
    cache.repository = path.isEmpty() ? QString() : Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
    cache.settingsPath = settings_path;
    cache.settingsFile = file;
    cache.valid = true;
    return cache.repository;
}

// Each file matched by the design passes three tests in turn: it must not lie under a node marked
// as a core search path, its source type must be among those asked for, and it must suit the
// architecture. An empty architecture match string turns the last test off.
QList<DesignFile*> FirmwareDesignManager::sourceFilesInDesign(IDesign* design, IDesign::ItemFilterParameters item_filter,
                                                              FirmwareSourceTypeFlags source_types,
                                                              const QString& architecture_match_string,
                                                              const QString& match_string, Qt::MatchFlags match_flags,
                                                              CoreGui::TreeFileItem::PathDisplay path_display) const
{
    QList<DesignFile*> result;
    if (!design)
        return result;
    // The team file is read once per call, not once per file.
    const QStringList classification =
        architecture_match_string.isEmpty()
            ? QStringList()
            : ArchitectureMatching::classificationList(architectureMatchStringMap());
    for (DesignFile* file : design->matchFiles(match_string, QString(), match_flags, item_filter, path_display)) {
        if (!file)
            continue;
        if (const DesignNode* node = file->designNode(false, false)) {
            const Core::SharedProperty mark = Core::ObjectManager::getSharedProperty(node, nodeCoreSearchPathProperty());
            if (mark.isValid() && mark.value().isValid() && mark.value().toBool())
                continue;
        }
        // The types are bit flags: one shared bit is enough to keep the file.
        if (!(source_types & fileFirmwareSourceType(file)))
            continue;
        if (!architecture_match_string.isEmpty()) {
            const QString base_name = file->baseName();
            // Files that fit no known match string are common to all architectures and stay. With
            // the default map and "_syn_virtex5" asked for, "fifo" and "fifo_syn_virtex5" are kept
            // and "fifo_zynq" is dropped. Simulation files are dropped too, as their match string
            // is in the list.
            if (!ArchitectureMatching::firstMatch(base_name, classification).isEmpty()
                && !ArchitectureMatching::isVariantOf(base_name, architecture_match_string))
                continue;
        }
        result.append(file);
    }
    return result;
}

} // namespace FirmwareBase
