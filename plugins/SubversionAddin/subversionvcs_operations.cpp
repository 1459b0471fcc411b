// The Subversion back-end's operations that change a working copy: adding,
// removing, reverting, updating, diffing, committing, tagging and putting a
// new design under version control.
#include "subversionvcs.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsworkingcopy.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using TervalonCore::VcsNode;
using TervalonCore::VcsWorkingCopy;

namespace Plugins {

namespace {

void report(const QString& message, Core::Interfaces::ITask* task, QString* output,
            Logging::Logger::MessageType type = Logging::Logger::Error)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, type);
    if (output)
        *output = message;
}

QString commitText(const QString& message)
{
    return SubversionVcs::tr("%1 : %2").arg(QCoreApplication::applicationName(), message);
}

bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && Core::CorvexaFileInfo::isValidFilePath(name);
}

// Whether path is folder or lies below it, after resolving "..".
bool isAtOrBelow(const QString& path, const QString& folder)
{
    return Core::FileUtils::pathStartsWith(QDir::cleanPath(path), QDir::cleanPath(folder), Qt::CaseSensitive);
}

} // namespace

bool SubversionVcs::itemCommand(const QString& subcommand, const QString& path, const QStringList& options,
                                const QStringList& arguments, Core::Interfaces::ITask* task, QString* output)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.isFile() && !info.isDir())) {
        report(tr("svn %1: \"%2\" is neither a file nor a folder. Please make sure you provide the full path to an "
                  "existing file/folder.")
                   .arg(subcommand, path),
               task, output);
        return false;
    }
    return executeCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                          svnArguments(subcommand, options + arguments, {info.absoluteFilePath()}),
                          info.absolutePath(), output, task);
}

bool SubversionVcs::vcsAdd(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                           QString* output)
{
    return itemCommand(QStringLiteral("add"), path, {}, arguments, task, output);
}

bool SubversionVcs::vcsRevert(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                              QString* output)
{
    return itemCommand(QStringLiteral("revert"), path, {}, arguments, task, output);
}

bool SubversionVcs::vcsDiff(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                            QString* output)
{
    return itemCommand(QStringLiteral("diff"), path, {}, arguments, task, output);
}

bool SubversionVcs::vcsUpdate(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                              QString* output)
{
    return itemCommand(QStringLiteral("update"), path, {}, arguments, task, output);
}

bool SubversionVcs::vcsDelete(const QString& path, const QString& folder, const QStringList& arguments,
                              Core::Interfaces::ITask* task, QString* output)
{
    // A missing file is removed too (that is how a commit drops it), always
    // named by its own path.
    if (path.isEmpty()) {
        report(tr("svn rm: no path given."), task, output);
        return false;
    }
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString workingFolder = QFileInfo(folder).isDir() ? folder : info.absolutePath();
    return executeCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                          svnArguments(QStringLiteral("rm"), arguments, {target}), workingFolder, output, task);
}

bool SubversionVcs::commitTargets(const QString& folder, const QStringList& targets, const QString& message,
                                  const QStringList& arguments, Core::Interfaces::ITask* task, QString* output)
{
    QStringList options{QStringLiteral("-m"), commitText(message), QStringLiteral("--depth"),
                        QStringLiteral("empty")};
    options << arguments;
    return executeCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                          svnArguments(QStringLiteral("commit"), options, targets), folder, output, task);
}

bool SubversionVcs::vcsCommit(VcsWorkingCopy* workingCopy, const QString& message, const QStringList& arguments,
                              Core::Interfaces::ITask* task, QString* output)
{
    if (!workingCopy)
        return false;
    QCoreApplication::processEvents();
    const QString root = workingCopy->path;
    const QString svn = program(QStringLiteral("svn"));
    if (workingCopy->nodes.isEmpty()) {
        // Nothing named: the folder as a whole.
        return executeCommand(QStringLiteral("svn"), svn,
                              svnArguments(QStringLiteral("commit"),
                                           QStringList{QStringLiteral("-m"), commitText(message)} + arguments),
                              root, output, task);
    }

    // Exactly the named items go in: every item is a target of one commit
    // without depth, so neither the contents of a folder nor anything an
    // earlier commit left behind rides along.
    QStringList targets;
    QStringList newFolders;
    QStringList newFiles;
    QStringList missing;
    for (const VcsNode& node : std::as_const(workingCopy->nodes)) {
        const QString full = root + QLatin1Char('/') + node.path;
        switch (node.state) {
        case VcsNode::StateModified:
        case VcsNode::StateAdded:
        case VcsNode::StateDeleted:
            targets << node.path;
            break;
        case VcsNode::StateMissing:
            targets << node.path;
            missing << full;
            break;
        case VcsNode::StateUnversioned:
            targets << node.path;
            (QFileInfo(full).isDir() ? newFolders : newFiles) << full;
            break;
        default:
            break;
        }
    }
    if (targets.isEmpty()) {
        report(tr("Nothing to commit: none of the items has a change that can be committed."), task, output);
        return false;
    }
    // Folders first, parents before children, so that new files inside them
    // can be added.
    std::sort(newFolders.begin(), newFolders.end());
    bool ok = true;
    for (const QString& folder : std::as_const(newFolders))
        ok = vcsAdd(folder, {QStringLiteral("--depth"), QStringLiteral("empty")}, task, output) && ok;
    for (const QString& file : std::as_const(newFiles))
        ok = vcsAdd(file, {QStringLiteral("--depth"), QStringLiteral("empty")}, task, output) && ok;
    for (const QString& item : std::as_const(missing))
        ok = vcsDelete(item, root, {}, task, output) && ok;
    if (!ok)
        return false;
    return commitTargets(root, targets, message, arguments, task, output);
}

bool SubversionVcs::vcsTagRepository(const QString& path, const QString& tagName, const QStringList& arguments,
                                     const QString& tagsFolderName, Core::Interfaces::ITask* task, QString* output)
{
    if (task)
        Core::Interfaces::ITask::logMessageToTask(
            tr("Tagging directory \"%1\" with tag \"%2\".").arg(path, tagName), task, Logging::Logger::Info);
    if (!QFileInfo(path).isDir()) {
        report(tr("Specified directory to tag does not exist. Cannot tag SVN repository. Path: %1").arg(path), task,
               output);
        return false;
    }
    if (!isPlainFolderName(tagName)) {
        report(tr("The tag \"%1\" is not a valid folder name. Cannot tag SVN repository.").arg(tagName), task,
               output);
        return false;
    }
    VcsWorkingCopy record(path, QString());
    if (!vcsInfo(path, &record, {}, nullptr) || record.root_path.isEmpty()) {
        report(tr("Specified directory to tag's local root cannot be determined. Cannot tag SVN repository. Path: %1")
                   .arg(path),
               task, output);
        return false;
    }
    const QString root = QDir::cleanPath(record.root_path);
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString tags = tagsFolderName.isEmpty() ? tagsPath() : tagsFolderName;
    const QString tagsFolder = QDir::cleanPath(root + QLatin1Char('/') + tags);
    const QString tagFolder = tagsFolder + QLatin1Char('/') + tagName;
    if (tags.isEmpty() || !Core::CorvexaFileInfo::isValidFilePath(tagsFolder) || !isAtOrBelow(tagsFolder, root)
        || Core::FileUtils::comparePaths(tagsFolder, root, Qt::CaseSensitive)) {
        report(tr("Specified repository tags path does is invalid. Cannot tag SVN repository. Path: %1")
                   .arg(tagsFolder),
               task, output);
        return false;
    }
    if (isAtOrBelow(tagsFolder, folder)) {
        report(tr("The directory \"%1\" holds the tags folder \"%2\" and cannot be tagged.").arg(folder, tagsFolder),
               task, output);
        return false;
    }
    if (QFileInfo::exists(tagFolder)) {
        report(tr("The tag \"%1\" exists already: %2").arg(tagName, tagFolder), task, output);
        return false;
    }
    if (task)
        Core::Interfaces::ITask::logMessageToTask(
            tr("Subversion will create a copy of the directory to tag (%1) to tag directory: %2").arg(path, tagFolder),
            task, Logging::Logger::Info);
    const QString svn = program(QStringLiteral("svn"));
    const QString tagArgument = QDir(root).relativeFilePath(tagFolder);
    if (!executeCommand(QStringLiteral("svn mkdir"), svn,
                        svnArguments(QStringLiteral("mkdir"), {QStringLiteral("--parents")}, {tagArgument}), root,
                        output, task))
        return false;
    const QString relative = QDir(root).relativeFilePath(folder);
    return executeCommand(QStringLiteral("svn copy"), svn,
                          svnArguments(QStringLiteral("copy"), arguments, {relative, tagArgument}), root, output,
                          task);
}

bool SubversionVcs::vcsAddDesign(const QString& designId, Core::Interfaces::ITask* task, QString* output)
{
    TervalonCore::Interfaces::IDesign* design = TervalonCore::DesignManager::instance()->design(designId);
    if (!design) {
        report(tr("No open design \"%1\" to add to the repository.").arg(designId), task, output);
        return false;
    }
    const QFileInfo folder(design->workingFolderPath());
    if (!folder.isDir()) {
        report(tr("The working folder of design \"%1\" does not exist: %2").arg(designId, folder.filePath()), task,
               output);
        return false;
    }
    const QStringList designFiles = QDir(folder.absoluteFilePath())
                                        .entryList({QStringLiteral("*.%1").arg(QStringLiteral("tvd.xml"))},
                                                   QDir::Files, QDir::NoSort);
    if (designFiles.size() != 1) {
        report(tr("The working folder of design \"%1\" must hold exactly one design file, it holds %2.")
                   .arg(designId)
                   .arg(designFiles.size()),
               task, output);
        return false;
    }
    // The folder without its contents, then the design file alone.
    if (!vcsAdd(folder.absoluteFilePath(), {QStringLiteral("--depth"), QStringLiteral("empty")}, task, output))
        return false;
    if (!commitTargets(folder.absolutePath(), {folder.fileName()},
                       tr("Committing working directory of new design (%2)").arg(designId), {}, task, output))
        return false;
    const QString designFile = folder.absoluteFilePath() + QLatin1Char('/') + designFiles.first();
    if (!vcsAdd(designFile, {}, task, output))
        return false;
    return commitTargets(folder.absoluteFilePath(), {designFiles.first()},
                         tr("Committing design file of new design (%1)").arg(designId), {}, task, output);
}

} // namespace Plugins
