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
    return design->workingFolderPath() + QDir::separator() + node->workingFolderPath(QStringLiteral("FILE_CATEGORY"));
}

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

} // namespace

bool FirmwareDesignManager::getCoreSearchPath(const DesignFolder* folder)
{
    if (!folder)
        return false;
    const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(folder, coreSearchPathProperty());
    return property.isValid() && property.value().toBool();
}

void FirmwareDesignManager::setCoreSearchPath(DesignFolder* folder, bool core_search_path) const
{
    if (!folder)
        return;
    Core::SharedProperty property(coreSearchPathProperty(), core_search_path);
    property.setIsRemovable(false);
    Core::ObjectManager::setSharedProperty(folder, property);
    folder->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners, false);
}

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
    return coreSearchPathsStrings(design, true, true).join(separator);
}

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

QString FirmwareDesignManager::pathFirmwareRepository() const
{
    // The settings are read again whenever their file is another one or has
    // changed: QSettings writes the file anew (another inode) and every
    // writer of the setting is a QSettings that is gone, and so has written,
    // by the time anything asks again.
    const QString settings_path = TervalonCore::DesignManager::instance()->localSettingsPath();
    struct stat file = {};
    const bool exists = ::stat(QFile::encodeName(settings_path).constData(), &file) == 0;
    Data::RepositoryPathCache& cache = d->repositoryPath;
    QMutexLocker locker(&cache.mutex);
    const auto same = [&file](const struct stat& known) {
        return known.st_dev == file.st_dev && known.st_ino == file.st_ino && known.st_size == file.st_size
               && known.st_mtim.tv_sec == file.st_mtim.tv_sec && known.st_mtim.tv_nsec == file.st_mtim.tv_nsec
               && known.st_ctim.tv_sec == file.st_ctim.tv_sec && known.st_ctim.tv_nsec == file.st_ctim.tv_nsec;
    };
    if (exists && cache.valid && cache.settingsPath == settings_path && same(cache.settingsFile))
        return cache.repository;
    const std::unique_ptr<QSettings> settings(Data::openLocalSettings());
    const QString path = settings->value(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path")).toString();
    cache.repository = path.isEmpty() ? QString() : Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
    cache.settingsPath = settings_path;
    cache.settingsFile = file;
    cache.valid = exists;
    return cache.repository;
}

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
        if (!(source_types & fileFirmwareSourceType(file)))
            continue;
        if (!architecture_match_string.isEmpty()) {
            const QString base_name = file->baseName();
            if (!ArchitectureMatching::firstMatch(base_name, classification).isEmpty()
                && !ArchitectureMatching::isVariantOf(base_name, architecture_match_string))
                continue;
        }
        result.append(file);
    }
    return result;
}

} // namespace FirmwareBase
