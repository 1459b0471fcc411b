// Moving every reference of a design from one root folder to another, and the
// design's folders that a version-control system manages.
#include "design.h"

#include "designdata.h"

#include <builds/buildconfiguration.h>
#include <interfaces/iversioncontrolsystem.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <logging/logger.h>

#include <QDir>

namespace TervalonCore {

namespace {

using Core::Interfaces::ITask;

QString normalisedPath(const QString& path)
{
    return Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
}

QString searchAndReplaceText(const QString& search, const QString& replace)
{
    return QStringLiteral(". Searching for: \"") + search + QStringLiteral("\", Replacement with: \"") + replace;
}

// path with its leading search path replaced; the rest keeps its letter case
// and stays separated from the replacement (a search path of "/" included).
QString replacedPathStart(const QString& path, const QString& search, const QString& replace)
{
    const QString rest = path.mid(search.size());
    const QChar separator = QDir::separator();
    if (!rest.isEmpty() && !rest.startsWith(separator) && !replace.endsWith(separator))
        return replace + separator + rest;
    return replace + rest;
}

} // namespace

void Design::updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task)
{
    if (search.isEmpty())
        return;
    search = normalisedPath(search);
    replace = normalisedPath(replace);
    if (Core::FileUtils::comparePaths(search, replace, Qt::CaseInsensitive)) {
        if (task)
            ITask::logMessageToTask(
                QStringLiteral("Not updating path starts on design, the search and replace paths are the same: ")
                    + replace,
                task, Logging::Logger::Info);
        return;
    }
    startProcessingCycle();
    for (DesignFile* file : designFiles(QString(), false, true))
        updateItemPathStart(file, search, replace, QStringLiteral("file"), task);
    QList<AbstractDesignLinkedItem*> folders;
    for (DesignFolder* folder : designFolders())
        folders.append(folder);
    folders.append(d->workingFolderItem);
    for (AbstractDesignLinkedItem* folder : std::as_const(folders))
        updateItemPathStart(folder, search, replace, QStringLiteral("folder"), task);
    for (BuildConfiguration* configuration : buildConfigurations()) {
        ITask::logMessageToTask(QStringLiteral("Updating path starts in build configuration \"")
                                    + configuration->objectName() + QLatin1Char('"')
                                    + searchAndReplaceText(search, replace),
                                task, Logging::Logger::Info);
        configuration->updatePathStarts(search, replace, task);
    }
    endProcessingCycle(true);
}

// Matches on separator boundaries only: "/proj/a" never rewrites "/proj/ab".
void Design::updateItemPathStart(AbstractDesignLinkedItem* item, const QString& search, const QString& replace,
                                 const QString& kind, Core::Interfaces::ITask* task)
{
    const QString actual = item->actualFilePath();
    if (!item->validatePathStartReplacement(search, replace)) {
        ITask::logMessageToTask(QStringLiteral("Not updating path start on ") + kind + QStringLiteral(" \"") + actual
                                    + QStringLiteral("\" since it does not start with the search path")
                                    + searchAndReplaceText(search, replace),
                                task, Logging::Logger::Info);
        return;
    }
    ITask::logMessageToTask(QStringLiteral("Updating path start on ") + kind + QStringLiteral(" \"") + actual
                                + QLatin1Char('"') + searchAndReplaceText(search, replace),
                            task, Logging::Logger::Info);
    QString new_path = replacedPathStart(actual, search, replace);
    const QString base = identifyRelativeToPath(&new_path);
    item->setFileForce(new_path, base, true);
}

QList<VersionControlledPath> Design::versionControlledPaths() const
{
    QList<VersionControlledPath> paths;
    // Listed only when a system manages the path and it is under version control.
    const auto list_if_versioned = [&paths](VersionControlledPath entry) {
        if (Interfaces::IVersionControlSystem* system = VcsManager::instance()->versionControlSystemForPath(entry.path)) {
            entry.versionControlSystem = system->name();
            entry.revision = system->revision(entry.path);
        }
        if (!entry.versionControlSystem.isEmpty() && entry.revision != QLatin1String("Unversioned"))
            paths.append(entry);
    };
    for (DesignFolder* folder : designFolders())
        list_if_versioned({folder->actualFilePath(), QString(), QString(), QString()});
    if (workingFolderPathExists())
        list_if_versioned({workingFolderPath(), tr("Working Folder"), QString(), QString()});
    return paths;
}

} // namespace TervalonCore
