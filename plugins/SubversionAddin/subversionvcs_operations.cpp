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
#include <QRegularExpression>
#include <QUrl>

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
    return runCommit(folder, svnArguments(QStringLiteral("commit"), options, targets), task, output);
}

bool SubversionVcs::vcsCommit(VcsWorkingCopy* workingCopy, const QString& message, const QStringList& arguments,
                              Core::Interfaces::ITask* task, QString* output)
{
    if (!workingCopy)
        return false;
    const QString root = workingCopy->path;
    const QString svn = program(QStringLiteral("svn"));
    if (workingCopy->nodes.isEmpty()) {
        // Nothing named: the folder as a whole.
        return runCommit(root,
                         svnArguments(QStringLiteral("commit"),
                                      QStringList{QStringLiteral("-m"), commitText(message)} + arguments),
                         task, output);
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

// Where a tag of a folder goes: below the working copy's root, in the tags
// path; refused for a name that is not one plain folder name, a tags path
// outside the root, or a folder that holds its own tags folder.
bool SubversionVcs::tagTarget(const QString& path, const QString& tagName, const QString& tagsFolderName,
                              TagTarget* target, QString* reason)
{
    const auto refuse = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!QFileInfo(path).isDir())
        return refuse(tr("Specified directory to tag does not exist. Cannot tag SVN repository. Path: %1").arg(path));
    if (!isPlainFolderName(tagName))
        return refuse(tr("The tag \"%1\" is not a valid folder name. Cannot tag SVN repository.").arg(tagName));
    VcsWorkingCopy folderInfo(path, QString());
    if (!vcsInfo(path, &folderInfo, {}, nullptr) || folderInfo.root_path.isEmpty() || folderInfo.url.isEmpty())
        return refuse(
            tr("Specified directory to tag's local root cannot be determined. Cannot tag SVN repository. Path: %1")
                .arg(path));
    target->root = QDir::cleanPath(folderInfo.root_path);
    target->folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    target->folderUrl = folderInfo.url;
    const QString tags = tagsFolderName.isEmpty() ? tagsPath() : tagsFolderName;
    const QString tagsFolder = QDir::cleanPath(target->root + QLatin1Char('/') + tags);
    target->tagFolder = tagsFolder + QLatin1Char('/') + tagName;
    if (tags.isEmpty() || !Core::CorvexaFileInfo::isValidFilePath(tagsFolder) || !isAtOrBelow(tagsFolder, target->root)
        || Core::FileUtils::comparePaths(tagsFolder, target->root, Qt::CaseSensitive))
        return refuse(tr("Specified repository tags path is invalid. Cannot tag SVN repository. Path: %1")
                          .arg(tagsFolder));
    if (isAtOrBelow(tagsFolder, target->folder))
        return refuse(tr("The directory \"%1\" holds the tags folder \"%2\" and cannot be tagged.")
                          .arg(target->folder, tagsFolder));
    // The tag's place in the repository: the root's URL and the tag folder's
    // path below the root, each folder name encoded.
    VcsWorkingCopy rootInfo(target->root, QString());
    if (!vcsInfo(target->root, &rootInfo, {}, nullptr) || rootInfo.url.isEmpty())
        return refuse(
            tr("Specified directory to tag's local root cannot be determined. Cannot tag SVN repository. Path: %1")
                .arg(path));
    target->tagUrl = rootInfo.url;
    for (const QString& name : QDir(target->root).relativeFilePath(target->tagFolder).split(QLatin1Char('/')))
        target->tagUrl += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name));
    if (QFileInfo::exists(target->tagFolder))
        return refuse(tr("The tag \"%1\" exists already: %2").arg(tagName, target->tagFolder));
    const CommandResult known = runCommand(QStringLiteral("svn info"), program(QStringLiteral("svn")),
                                           svnArguments(QStringLiteral("info"), {}, {target->tagUrl}), target->root,
                                           nullptr);
    if (known.succeeded())
        return refuse(tr("The tag \"%1\" exists already in the repository: %2").arg(tagName, target->tagUrl));
    return true;
}

bool SubversionVcs::vcsCheckTag(const QString& path, const QString& tagName, const QString& tagsPath,
                                QString* reason)
{
    TagTarget target;
    return tagTarget(path, tagName, tagsPath, &target, reason);
}

bool SubversionVcs::vcsTagRepository(const QString& path, const QString& tagName, const QStringList& arguments,
                                     const QString& tagsFolderName, Core::Interfaces::ITask* task, QString* output)
{
    if (task)
        Core::Interfaces::ITask::logMessageToTask(
            tr("Tagging directory \"%1\" with tag \"%2\".").arg(path, tagName), task, Logging::Logger::Info);
    TagTarget target;
    QString reason;
    if (!tagTarget(path, tagName, tagsFolderName, &target, &reason)) {
        report(reason, task, output);
        return false;
    }
    // The tag holds what the repository holds, never the working copy's own
    // edits or unversioned files: the revision of the last commit made here
    // in this folder, else the last revision that changed the folder.
    const QString svn = program(QStringLiteral("svn"));
    QString revision = takeCommittedRevision(target.folder);
    if (revision.isEmpty()) {
        const CommandResult changed = runCommand(
            QStringLiteral("svn info"), svn,
            svnArguments(QStringLiteral("info"), {QStringLiteral("--show-item"), QStringLiteral("last-changed-revision")},
                         {target.folderUrl}),
            target.root, nullptr);
        revision = changed.succeeded() ? changed.standardOutput.trimmed() : QString();
    }
    bool numeric = false;
    revision.toLongLong(&numeric);
    if (!numeric) {
        report(tr("The committed revision of \"%1\" cannot be determined. Cannot tag SVN repository.").arg(path),
               task, output);
        return false;
    }
    if (task)
        Core::Interfaces::ITask::logMessageToTask(
            tr("Subversion will create a copy of the directory to tag (%1) at revision %2 to tag directory: %3")
                .arg(path, revision, target.tagUrl),
            task, Logging::Logger::Info);
    // A copy on the repository side, at the peg revision (the last "@" of a
    // source names it), into the tag folder under the folder's own name; the
    // destination is marked whole as any target.
    const QString destination = target.tagUrl + QLatin1Char('/')
                                + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(target.folder).fileName()));
    QStringList copy{QStringLiteral("copy"), QStringLiteral("--parents"), QStringLiteral("-m"),
                     commitText(tr("Tagging %1 at revision %2 as %3").arg(target.folderUrl, revision, tagName))};
    copy << arguments << QStringLiteral("--non-interactive") << QStringLiteral("--")
         << target.folderUrl + QLatin1Char('@') + revision
         << (destination.contains(QLatin1Char('@')) ? destination + QLatin1Char('@') : destination);
    return executeCommand(QStringLiteral("svn copy"), svn, copy, target.root, output, task);
}

void SubversionVcs::rememberCommittedRevision(const QString& folder, const CommandResult& result)
{
    static const QRegularExpression committed(QStringLiteral("Committed revision (\\d+)\\."));
    const QRegularExpressionMatch match = committed.match(result.standardOutput);
    QMutexLocker locker(&m_mutex);
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (result.succeeded() && match.hasMatch())
        m_committedRevisions.insert(key, match.captured(1));
    else
        m_committedRevisions.remove(key);
}

QString SubversionVcs::takeCommittedRevision(const QString& folder)
{
    QMutexLocker locker(&m_mutex);
    return m_committedRevisions.take(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

bool SubversionVcs::runCommit(const QString& folder, const QStringList& svnArgs, Core::Interfaces::ITask* task,
                              QString* output)
{
    const CommandResult result = runCommand(QStringLiteral("svn"), program(QStringLiteral("svn")), svnArgs, folder,
                                            task);
    rememberCommittedRevision(folder, result);
    if (output) {
        if (!result.started || !result.finished)
            *output = result.errorText;
        else if (!result.standardError.trimmed().isEmpty())
            *output = result.standardError.trimmed();
        else
            *output = result.standardOutput.trimmed();
    }
    return result.succeeded();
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
