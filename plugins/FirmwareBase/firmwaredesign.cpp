/*
 * Ties a design to a firmware repository. The constructor adds the repository path and top-level
 * instance name as design properties, and each import then ends in checkRepositoryPath, which
 * compares the path stored in the file with the local one. If they differ, the design is either
 * switched at once or gets an info bar notice whose button starts the same switch,
 * lateUpdateRepositoryPaths. Both steps share the saved root and the notice id in Data. The
 * remaining overrides first ask the Design base class and then add the repository or the
 * blackboxes folder, with FirmwareDesignManager supplying the paths.
 */
#include "firmwaredesign.h"

#include "firmwaredesignmanager.h"

#include <interfaces/iversioncontrolsystem.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/wildcardmatcher.h>
#include <logging/logger.h>
#include <marrowkit/infobar.h>

#include <QDebug>
#include <QDir>
#include <QSettings>

#include <algorithm>

using TervalonCore::DesignFile;
using TervalonCore::DesignProperty;
using TervalonCore::VersionControlledPath;

namespace FirmwareBase {

namespace {

const char kIcon[] = ":/icons/chip_48x48.png";

// QDir::cleanPath resolves "." and ".." and drops doubled and trailing slashes, so /repo//fw/ and
// /repo/fw end up equal. A caller that needs a folder prefix has to add the separator again, as
// identifyRelativeToPath does.
QString cleanNative(const QString& path)
{
    return Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
}

FirmwareDesignManager* manager()
{
    return FirmwareDesignManager::instance();
}

} // namespace

Core::FactoryItem<QObject, FirmwareDesign> FirmwareDesign::factory;

// Both strings stay empty until an import. The path is the root that lateUpdateRepositoryPaths
// rewrites from, so it must hold the old root until that rewrite has run. The id is set only when
// the saved and local roots differ.
struct FirmwareDesign::Data
{
    QString savedRepositoryPath;
    QString repositoryNoticeId;
};

// A property that cannot be added is logged and construction goes on, so later code must not
// assume that either property exists; checkRepositoryPath and lateUpdateRepositoryPaths both test
// for the repository path first.
FirmwareDesign::FirmwareDesign(const QString& design_name, const QString& design_structure_id, QObject* parent)
    : Design(design_name, design_structure_id, parent)
    , d(new Data)
{
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Decoration"), designTypeIcon());
    const Core::CorvexaCategory category(propertyCategory());
    QString error;
    if (DesignProperty* repository =
            addDesignProperty(repositoryPathProperty(), manager()->pathFirmwareRepository(), &error, false, category)) {
        // Read-only, because the value has to change together with the design's paths, which
        // lateUpdateRepositoryPaths does in one go.
        repository->propertyData().setIsReadOnly(true);
        repository->propertyData().setIsRemovable(false);
    } else {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
    }
    // The same string serves both calls; without clearing it, a message from the first could be
    // logged for the second.
    error.clear();
    if (DesignProperty* instance = addDesignProperty(FirmwareDesignManager::topLevelInstanceNameProperty(), QString(),
                                                     &error, false, category)) {
        // Unlike the repository path this property is not set read-only. It starts empty, and
        // while it is empty FirmwareDesignManager::topLevelInstanceName falls back to the
        // top-level file's name.
        instance->propertyData().setIsRemovable(false);
    } else {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
    }
}

FirmwareDesign::~FirmwareDesign()
{
    delete d;
}

Core::InstanceFactoryInfo FirmwareDesign::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), FirmwareDesignManager::firmwareDesignTypeName(),
                                     QString(),
                                     QStringLiteral("A firmware design which can be used to manage different grouping "
                                                    "of firmware related files."),
                                     QLatin1String(kIcon));
}

QString FirmwareDesign::designTypeName() const
{
    return FirmwareDesignManager::firmwareDesignTypeName();
}

QIcon FirmwareDesign::designTypeIcon() const
{
    return QIcon(QLatin1String(kIcon));
}

Core::InstanceFactoryInfo FirmwareDesign::instanceFactoryInfo() const
{
    // Starts from the type's shared description and replaces only the instance name, so that it
    // shows this design's own name.
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(designName());
    return info;
}

QStringList FirmwareDesign::fileExtensionsForTopLevelTypes() const
{
    return manager()->fileExtensionsForTopLevelType(FirmwareDesignManager::TopLevelsAll);
}

QList<VersionControlledPath> FirmwareDesign::versionControlledPaths() const
{
    QList<VersionControlledPath> paths = Design::versionControlledPaths();
    VersionControlledPath repository{manager()->pathFirmwareRepository(), tr("Firmware Repository"), QString(),
                                     QString()};
    // Without a configured repository there is nothing to look up, and the base class's list is
    // returned unchanged.
    if (repository.path.isEmpty())
        return paths;
    if (TervalonCore::Interfaces::IVersionControlSystem* system =
            TervalonCore::VcsManager::instance()->versionControlSystemForPath(repository.path)) {
        repository.versionControlSystem = system->name();
        repository.revision = system->revision(repository.path);
    }
    // The repository is listed only if a version control system was found for it and it has a real
    // revision; a plain folder, or one reported as "Unversioned", is left out.
    if (!repository.versionControlSystem.isEmpty() && repository.revision != QLatin1String("Unversioned"))
        paths.append(repository);
    return paths;
}

QString FirmwareDesign::cleanExclusions() const
{
    // Each entry is one wildcard pattern without blanks (the core's included).
    QStringList exclusions = Design::cleanExclusions().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The manager's functions take a non-const design, hence the cast within this const method.
    FirmwareDesign* self = const_cast<FirmwareDesign*>(this);
    // The pattern is added only while the folder exists. The star behind the folder's path extends
    // the exclusion to what lies beneath it.
    if (manager()->blackboxesPathOfDesignExists(self))
        exclusions.append(Core::WildcardMatcher::literalPattern(cleanNative(manager()->blackboxesPathOfDesign(self)))
                          + QLatin1Char('*'));
    return exclusions.join(QLatin1Char(' '));
}

// The base class goes first, and a root that it finds wins over the repository. Otherwise a path
// below the repository is cut in place to its remainder and the repository is returned: with
// /repo/fw, the path /repo/fw/ip/a.vhd becomes ip/a.vhd. When no root fits, this method leaves the
// path as it is and returns an empty string.
QString FirmwareDesign::identifyRelativeToPath(QString* path) const
{
    const QString core_root = Design::identifyRelativeToPath(path);
    if (!core_root.isEmpty() || !path)
        return core_root;
    const QString repository = manager()->pathFirmwareRepository();
    if (repository.isEmpty())
        return QString();
    QString candidate = cleanNative(*path);
    // The separator at the end keeps /repo/fw2/a.vhd from counting as a path below /repo/fw.
    const QString root = cleanNative(repository) + QDir::separator();
    // The size test also rejects the repository folder itself, which would leave no relative part.
    if (candidate.size() <= root.size() || !Core::FileUtils::pathStartsWith(candidate, root, Qt::CaseInsensitive))
        return QString();
    // Cut by length and not by text, since the match ignores case and the two spellings may
    // differ.
    candidate.remove(0, root.size());
    *path = candidate;
    return repository;
}

Core::Interfaces::IExportable::ExportResultFlags
FirmwareDesign::importXml(QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    return checkRepositoryPath(Design::importXml(doc, object_node, import_list));
}

Core::Interfaces::IExportable::ExportResultFlags
FirmwareDesign::importXml(TervalonCore::DesignFileReader* reader, QList<QPointer<QObject>>& import_list)
{
    return checkRepositoryPath(Design::importXml(reader, import_list));
}

// Hands back the import's own result in every case but one: a design without the repository path
// property is reported as Incomplete. A differing path is therefore no import error, only a notice
// in the info bar.
Core::Interfaces::IExportable::ExportResultFlags FirmwareDesign::checkRepositoryPath(ExportResultFlags result)
{
    using Core::Interfaces::ITask;
    // After a failed import, or for a previous version of a design, no comparison takes place and
    // the remembered root stays untouched.
    if (isFailure(result) || isPreviousVersionDesign())
        return result;
    const QString quoted_name = QLatin1Char('"') + designName() + QLatin1Char('"');
    const DesignProperty* property = containsDesignProperty(repositoryPathProperty());
    if (!property) {
        ITask::logMessageToTask(QStringLiteral("Design ") + quoted_name
                                    + QStringLiteral(" is a firmware design, but it does not have a firmware "
                                                     "repository path property."),
                                exportTask(), Logging::Logger::Warning);
        return Incomplete;
    }
    const QString saved = cleanNative(property->value().toString());
    // Stored before any of the returns below, so that savedRepositoryPath answers even when no
    // switch is needed, and because a switch needs this old root to find the paths to rewrite.
    d->savedRepositoryPath = saved;
    const QString local = manager()->pathFirmwareRepository();
    // With no local root there is nothing to switch to, so the design keeps the path it was saved
    // with.
    if (local.isEmpty()) {
        ITask::logMessageToTask(QStringLiteral("Your firmware repository path is not yet set up. Imported design ")
                                    + quoted_name
                                    + QStringLiteral(" will continue to use its current firmware repository path. "
                                                     "Path: ")
                                    + saved,
                                exportTask(), Logging::Logger::Info);
        return result;
    }
    // Letter case is ignored on every platform, so roots that differ only in case raise no notice.
    if (Core::FileUtils::comparePaths(saved, local, Qt::CaseInsensitive)) {
        ITask::logMessageToTask(QStringLiteral("Imported design ") + quoted_name
                                    + QStringLiteral(" was saved with the same firmware repository path specified in "
                                                     "your installation. Path: ")
                                    + saved,
                                exportTask(), Logging::Logger::Info);
        return result;
    }
    // Read afresh at each import, so a changed setting applies to the next design. A missing key
    // counts as false, which leaves the switch to the user.
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const bool auto_switch =
        settings.value(QStringLiteral("FirmwareDesigns/Environment/auto_switch_different_repo_paths_to_local_environment"),
                       false)
            .toBool();
    if (auto_switch) {
        // Must run before the new notice is added, because it ends by removing the notice whose id
        // is stored. The text below can still name the old root, as the local variable keeps it
        // after the member has been overwritten.
        lateUpdateRepositoryPaths();
        const QString text = tr("This design was automatically updated to use your local environment's repository "
                                "path.<br><br><b>Saved environment:</b> %1<br><b>Your environment:</b> %2")
                                 .arg(saved, manager()->pathFirmwareRepository());
        d->repositoryNoticeId = generateDesignInfoBarEntryId();
        infoBar()->addInfo(Marrowkit::InfoBarEntry(d->repositoryNoticeId, text));
        return result;
    }
    const QString text = tr("Design was saved with a repository path that is different to your environment's "
                            "repository path.<br><br><b>Saved environment:</b> %1<br><b>Your environment:</b> %2")
                             .arg(saved, local);
    d->repositoryNoticeId = generateDesignInfoBarEntryId();
    Marrowkit::InfoBarEntry entry(d->repositoryNoticeId, text);
    // The slot is named in a string, so renaming lateUpdateRepositoryPaths without changing it
    // here would not be caught by the compiler.
    entry.setCustomButtonInfo(tr("Switch To My Environment"), this, "lateUpdateRepositoryPaths");
    infoBar()->addInfo(entry);
    return result;
}

// Reached from the automatic switch and from the notice's button. With /old/fw saved and /new/fw
// local, /old/fw/ip/a.vhd becomes /new/fw/ip/a.vhd.
void FirmwareDesign::lateUpdateRepositoryPaths()
{
    setBusy(true, QString(), true);
    // Asked for again instead of being kept from the import, since the button may be pressed much
    // later.
    const QString local = manager()->pathFirmwareRepository();
    // Has to come before the saved root is overwritten below, as that is the prefix being
    // replaced.
    updatePathStarts(d->savedRepositoryPath, local);
    if (containsDesignProperty(repositoryPathProperty()))
        setDesignPropertyValue(repositoryPathProperty(), local, true, false, Core::CorvexaCategory(propertyCategory()));
    // The paths now start with the local root: a second switch finds
    // nothing of the old root left to rewrite.
    if (!d->savedRepositoryPath.isEmpty() && !local.isEmpty())
        d->savedRepositoryPath = local;
    infoBar()->removeInfo(d->repositoryNoticeId);
    setBusy(false, QString(), true);
}

QString FirmwareDesign::savedRepositoryPath() const
{
    return d->savedRepositoryPath;
}

QString FirmwareDesign::repositoryNoticeId() const
{
    return d->repositoryNoticeId;
}

// The common selection behind the library and architecture lists: all four source types, with no
// architecture asked for. Changing the filter here changes both lists.
QList<DesignFile*> FirmwareDesign::firmwareSources() const
{
    return manager()->sourceFilesInDesign(
        const_cast<FirmwareDesign*>(this),
        ItemFilterParameters(FilterActive | FilterNotGenerated), FirmwareDesignManager::SourceTypeAll, QString(),
        QString(), Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayActualFilePath);
}

QStringList FirmwareDesign::firmwareLibraries() const
{
    QStringList libraries;
    for (const DesignFile* file : firmwareSources()) {
        // Nested categories are joined with "::", so files in the same category path share one
        // library name. An empty category string is not filtered out and would appear as an entry.
        const QString library = file->getCategoryString(QStringLiteral("::"));
        if (!libraries.contains(library))
            libraries.append(library);
    }
    std::sort(libraries.begin(), libraries.end());
    return libraries;
}

QStringList FirmwareDesign::findAvailableArchitectures() const
{
    QStringList architectures;
    for (const DesignFile* file : firmwareSources()) {
        // Files that match no known architecture are common to all of them and add nothing to the
        // list. Several files of one architecture yield its name once.
        const QString match_string = manager()->filePartOfAnyKnownArchitecture(file->fileName());
        if (match_string.isEmpty())
            continue;
        const QString name = manager()->architectureNameForMatchString(match_string);
        if (!architectures.contains(name))
            architectures.append(name);
    }
    std::sort(architectures.begin(), architectures.end());
    return architectures;
}

bool FirmwareDesign::isAllFilesPresentForArchitecture(const QString& architecture) const
{
    Q_UNUSED(architecture)
    qDebug() << Q_FUNC_INFO << "Function not implemented!";
    return true;
}

} // namespace FirmwareBase
