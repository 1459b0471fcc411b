/*
 * Deletes files and folder trees after working out where a path really leads and checking that
 * this place may be removed. physicalPath() is the base: the refusal checks and the deletion both
 * use the path it gives. remove() and emptyFolder() ask refusalReason() first and then pass
 * entries to a Remover, which descends through open folder descriptors and notes in the Result
 * what went and what failed. emptyFolder() first lets a DeletionCheck walk the tree, so that an
 * obstacle found there leaves the folder's content untouched.
 */
#include "guardedremoval.h"

#include "filekindlisting.h"
#include "fileutils.h"
#include "longoperation.h"
#include "programend.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

// With n given, translate() puts the number in place of %n; -1 means that the text has no count.
// %1 and the others are left for arg().
static QString removalTr(const char* text, int n = -1)
{
    return QCoreApplication::translate("Core::GuardedRemoval", text, nullptr, n);
}

static QString absoluteRaw(const QString& path)
{
    // Deliberately not cleaned: "a/link/.." must reach the file system as written.
    QString abs = QDir::fromNativeSeparators(path);
    if (!abs.startsWith(QLatin1Char('/')))
        abs = QDir::currentPath() + QLatin1Char('/') + abs;
    // With its separator kept, "a/link/" would have an empty last name, and physicalPath() would
    // follow the link instead of naming it.
    while (abs.size() > 1 && abs.endsWith(QLatin1Char('/')))
        abs.chop(1);
    return abs;
}

// Empty when a component is missing or cannot be searched; physicalPath() then resolves the folder
// part on its own.
static QString realPath(const QString& path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer))
        return QFile::decodeName(buffer);
    return QString();
}

static QString joined(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

// Cutting the text is right only because the folders in a physical path are no links. "/a/b" gives
// "/a"; "/a" and an empty path give "/".
static QString parentOf(const QString& physical)
{
    const int slash = physical.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : physical.left(slash);
}

// Resolves the folder part first and then decides about the last name. With /a/link pointing to
// /b/c, "/a/link/../x" takes the parent of "/b/c" and gives "/b/x", where cleaning the text would
// give "/a/x". With followLast false a link at the end keeps its own name, which a removal needs
// in order to delete the link and not its target.
QString GuardedRemoval::physicalPath(const QString& path, bool followLast)
{
    if (path.isEmpty())
        return QString();
    const QString abs = absoluteRaw(path);
    if (abs == QLatin1String("/"))
        return abs;
    const int slash = abs.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash == 0 ? QStringLiteral("/") : abs.left(slash);
    const QString name = abs.mid(slash + 1);
    // "link/." means the folder behind the link, so the parent is followed here even when
    // followLast is false.
    if (name.isEmpty() || name == QLatin1String("."))
        return physicalPath(parent, true);
    if (name == QLatin1String(".."))
        return parentOf(physicalPath(parent, true));
    if (followLast) {
        const QString real = realPath(abs);
        if (!real.isEmpty())
            return real;
    }
    // Reached also when the last name does not exist: the existing folders are still resolved and
    // the name is added as written.
    return joined(physicalPath(parent, true), name);
}

static QStringList homeFolders()
{
    QStringList homes;
    const auto add = [&homes](const QString& home) {
        if (home.isEmpty())
            return;
        // Both spellings are kept, as the home folder may itself be reached through a link.
        homes << QDir::cleanPath(home) << GuardedRemoval::physicalPath(home);
    };
    add(QDir::homePath());
    // The HOME variable can name another place than the user database does, so both count as home.
    if (const passwd* entry = ::getpwuid(::getuid()))
        add(QFile::decodeName(entry->pw_dir));
    return homes;
}

bool GuardedRemoval::isProtectedFolder(const QString& physical)
{
    // An empty path counts as protected, so a caller that has no path to show gets a refusal.
    if (physical.isEmpty() || QDir::cleanPath(physical) == QLatin1String("/"))
        return true;
    const QStringList homes = homeFolders();
    for (const QString& home : homes) {
        // The arguments look reversed but are not: the question is whether home lies at or below
        // the folder. With home /home/u, both /home/u and /home are protected, /home/u/x is not.
        if (FileUtils::pathStartsWith(home, physical, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QStringList GuardedRemoval::entriesBelow(const QString& folder, QStringList* emptyFolders)
{
    QStringList files;
    // A link given as folder is resolved, so the returned paths lie below its target and not below
    // the name that was passed.
    const QString root = folder.isEmpty() ? QString() : physicalPath(folder);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return files;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QDirIterator it(root, all, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // A build's target holds tens of thousands of files.
        LongOperation::keepAlive();
        const QFileInfo entry(it.next());
        // isDir() follows links, so the link test comes first: a link to a folder is listed as a
        // file and not entered.
        if (entry.isSymLink() || !entry.isDir())
            files << entry.filePath();
        else if (emptyFolders && QDir(entry.filePath()).isEmpty(all))
            *emptyFolders << entry.filePath();
    }
    files.sort();
    if (emptyFolders)
        emptyFolders->sort();
    return files;
}

// An empty result means that the removal may go ahead. A removal without a root is refused, not
// treated as unlimited.
QString GuardedRemoval::refusalReason(const QString& path, const QString& root)
{
    if (path.trimmed().isEmpty())
        return removalTr("No path to remove was given.");
    const QString native = QDir::toNativeSeparators(path);
    if (root.trimmed().isEmpty())
        return removalTr("Refusing to remove %1: no folder was named to confine the removal.").arg(native);
    const QString target = physicalPath(path, false);
    // Tested before the root is looked at, so naming a root above the home folder does not make
    // the home folder removable.
    if (isProtectedFolder(target))
        return removalTr("Refusing to remove %1: it is the file-system root, the home folder or a "
                  "folder above the home folder.")
            .arg(native);
    const QString rootPhysical = physicalPath(root, true);
    if (rootPhysical == QLatin1String("/"))
        return removalTr("Refusing to remove %1: the file-system root cannot confine a removal.").arg(native);
    // The root is followed, the target is not. If the root /w/out is a link to /d/o, the target
    // /w/out does not lie below /d/o; the second test still allows removing the link itself.
    const bool inside = FileUtils::pathStartsWith(target, rootPhysical, Qt::CaseSensitive)
                        || target == physicalPath(root, false);
    if (!inside)
        return removalTr("Refusing to remove %1: it lies outside %2 (it resolves to %3).")
            .arg(native, QDir::toNativeSeparators(root), QDir::toNativeSeparators(target));
    return QString();
}

namespace {

// Deletes one directory entry below an open folder, depth first, never
// following a link and never leaving the file system it started on.
class Remover
{
public:
    Remover(GuardedRemoval::Result* result, dev_t device, GuardedRemoval::Stopping stopping)
        : m_result(result)
        , m_device(device)
        , m_stopping(stopping)
    {
    }

    // name is looked up in the open folder parentFd, so renaming or replacing a folder further up
    // does not redirect the deletion. shown is used for the report alone.
    void removeEntry(int parentFd, const QByteArray& name, const QString& shown)
    {
        // A folder of tens of thousands of files takes a while: the window
        // of the operation under way paints, and may stop the removal.
        if (m_result->stopped)
            return;
        // keepAlive() stands first so that the window is served in a removal that runs to its end
        // as well; there its answer is ignored.
        if (!LongOperation::keepAlive() && m_stopping == GuardedRemoval::StopsWithOperation) {
            m_result->stopped = true;
            return;
        }
        struct stat info;
        // The link itself is examined, not its target. An entry that is already gone is reported
        // neither as removed nor as failed.
        if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                m_result->failed << shown;
            return;
        }
        if (!S_ISDIR(info.st_mode)) {
            // An entry that vanishes between fstatat() and unlinkat() counts as removed.
            record(::unlinkat(parentFd, name.constData(), 0) == 0 || errno == ENOENT, shown);
            return;
        }
        if (info.st_dev != m_device) { // a mount point: what lies below belongs elsewhere
            m_result->failed << shown;
            return;
        }
        // The content goes first because AT_REMOVEDIR takes only an empty folder. If the file f in
        // a/b cannot go, f fails first, then b, then a; the first failure in the list is therefore
        // the one that tells the cause.
        removeChildren(parentFd, name, shown);
        // Stopped, the folder stays with what was not reached.
        if (!m_result->stopped)
            record(::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) == 0, shown);
    }

private:
    void removeChildren(int parentFd, const QByteArray& name, const QString& shown)
    {
        // O_NOFOLLOW makes the open fail if a link has taken the folder's place since fstatat().
        const int fd = ::openat(parentFd, name.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Nothing is recorded here: removing the folder afterwards succeeds if it is empty and is
        // noted as a failure otherwise.
        if (fd < 0)
            return;
        // The names are collected before anything is deleted, since a folder that changes while it
        // is read may skip entries. They stay bytes, and are decoded just for display, so a name
        // that does not decode can still be deleted.
        QList<QByteArray> children;
        listFolderEntries(fd, [&children](const char* name, unsigned char) {
            const QByteArray child(name);
            if (child != "." && child != "..")
                children << child;
        });
        // The descriptor stays open during the recursion, so one is in use for each level of
        // depth.
        for (const QByteArray& child : children)
            removeEntry(fd, child, joined(shown, QFile::decodeName(child)));
        ::close(fd);
    }

    void record(bool done, const QString& shown)
    {
        if (done)
            m_result->removed << shown;
        else
            m_result->failed << shown;
    }

    GuardedRemoval::Result* m_result;
    dev_t m_device;
    GuardedRemoval::Stopping m_stopping;
};

} // namespace

namespace {

// Looks, without deleting anything, for the first entry below a folder that
// a removal could not delete, and says why.
class DeletionCheck
{
public:
    explicit DeletionCheck(dev_t device) : m_device(device) {}

    // Checks the entries of the open folder fd (shown as shown, with its
    // status folder); the first that cannot go ends the look.
    bool childrenCanGo(int fd, const struct stat& folder, const QString& shown)
    {
        QList<QByteArray> children;
        listFolderEntries(fd, [&children](const char* name, unsigned char) {
            const QByteArray child(name);
            if (child != "." && child != "..")
                children << child;
        });
        // Removing an empty folder needs rights in its parent, not in itself, so its own
        // permissions are not asked.
        if (children.isEmpty())
            return true;
        // Deleting entries takes write and search permission on the folder that holds them,
        // whatever the permissions of the entries are.
        if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
            return blocked(shown, QString::fromLocal8Bit(strerror(errno)));
        if (flagsOf(fd) & (FS_IMMUTABLE_FL | FS_APPEND_FL))
            return blocked(shown, removalTr("the folder is marked immutable or append-only"));
        for (const QByteArray& child : children) {
            if (!entryCanGo(fd, folder, child, joined(shown, QFile::decodeName(child))))
                return false;
        }
        return true;
    }

    QString entry() const { return m_entry; }
    QString reason() const { return m_reason; }

private:
    bool entryCanGo(int parentFd, const struct stat& parent, const QByteArray& name, const QString& shown)
    {
        struct stat info;
        if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || blocked(shown, QString::fromLocal8Bit(strerror(errno)));
        // In a folder with the sticky bit only its owner, the file's owner
        // and the administrator delete an entry.
        const uid_t user = ::geteuid();
        // User 1000 is blocked from a file of user 1001 in a sticky folder of user 0, but not in a
        // sticky folder of their own.
        if ((parent.st_mode & S_ISVTX) && user != 0 && info.st_uid != user && parent.st_uid != user)
            return blocked(shown, removalTr("it belongs to another user, in a folder where only owners delete"));
        if (S_ISLNK(info.st_mode))
            return true;
        // The same limit as in Remover, found here before anything is deleted.
        if (S_ISDIR(info.st_mode) && info.st_dev != m_device)
            return blocked(shown, removalTr("another file system is mounted there"));
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            return true; // no flags to ask of a device, a pipe or a socket
        // O_NONBLOCK keeps the open from waiting if a pipe has taken the entry's place since
        // fstatat().
        const int fd = ::openat(parentFd, name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (S_ISDIR(info.st_mode) ? O_DIRECTORY : 0));
        if (fd < 0) {
            // A file that cannot be read still goes with its folder; a folder
            // that cannot be read cannot be emptied.
            return !S_ISDIR(info.st_mode) || blocked(shown, QString::fromLocal8Bit(strerror(errno)));
        }
        // A subfolder's own flags must be read here, because childrenCanGo() lets an empty folder
        // pass before it asks for them.
        bool fine = !(flagsOf(fd) & (FS_IMMUTABLE_FL | FS_APPEND_FL))
                    || blocked(shown, removalTr("it is marked immutable or append-only"));
        if (fine && S_ISDIR(info.st_mode))
            fine = childrenCanGo(fd, info, shown);
        ::close(fd);
        return fine;
    }

    static long flagsOf(int fd)
    {
        long flags = 0;
        // Not all file systems know these flags; where the question fails, the entry counts as
        // unmarked.
        return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
    }

    // Returns false in all cases, so that a check can note its reason and fail in one expression.
    bool blocked(const QString& shown, const QString& reason)
    {
        m_entry = shown;
        m_reason = reason;
        return false;
    }

    dev_t m_device;
    QString m_entry;
    QString m_reason;
};

} // namespace

// Deletes what the folder holds and keeps the folder itself. A link given as folder is followed,
// unlike in remove().
GuardedRemoval::Result GuardedRemoval::emptyFolder(const QString& folder)
{
    Result result;
    const QString root = physicalPath(folder, true);
    // As the folder is its own root, the test for lying inside it is met by itself; what can
    // refuse here is an empty path, the file-system root or a home folder.
    result.reason = refusalReason(root, root);
    if (!result.reason.isEmpty()) {
        result.refused = true;
        return result;
    }
    const QString native = QDir::toNativeSeparators(folder);
    struct stat info;
    if (::lstat(QFile::encodeName(root).constData(), &info) != 0) {
        // A folder that does not exist has nothing to empty and counts as success.
        result.success = errno == ENOENT;
        if (!result.success)
            result.reason = removalTr("Cannot examine %1: %2").arg(native, QString::fromLocal8Bit(strerror(errno)));
        return result;
    }
    if (!S_ISDIR(info.st_mode)) {
        result.refused = true;
        result.reason = removalTr("Refusing to empty %1: it is no folder.").arg(native);
        return result;
    }
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.reason = removalTr("Cannot open the folder %1.").arg(native);
        return result;
    }
    // The whole tree is looked through before the first deletion, so refused means that nothing
    // was touched. Things can change after the look, which is why the failures of the Remover are
    // still evaluated below.
    DeletionCheck check(info.st_dev);
    if (!check.childrenCanGo(fd, info, root)) {
        ::close(fd);
        result.refused = true;
        result.reason = removalTr("Nothing in %1 was deleted: %2 cannot be deleted (%3).")
                            .arg(native, QDir::toNativeSeparators(check.entry()), check.reason());
        return result;
    }
    ::lseek(fd, 0, SEEK_SET); // listed once more, from its start
    QList<QByteArray> children;
    listFolderEntries(fd, [&children](const char* name, unsigned char) {
        const QByteArray child(name);
        if (child != "." && child != "..")
            children << child;
    });
    // RunsToEnd ignores a stop, so result.stopped stays false and need not be tested afterwards.
    Remover remover(&result, info.st_dev, RunsToEnd);
    for (const QByteArray& child : children)
        remover.removeEntry(fd, child, joined(root, QFile::decodeName(child)));
    ::close(fd);
    result.success = result.failed.isEmpty();
    if (!result.success)
        result.reason = removalTr("Could not remove %n entries below %1, first: %2", int(result.failed.size()))
                            .arg(native, QDir::toNativeSeparators(result.failed.first()));
    return result;
}

GuardedRemoval::Result GuardedRemoval::remove(const QString& path, const QString& root, Stopping stopping)
{
    Result result;
    result.reason = refusalReason(path, root);
    if (!result.reason.isEmpty()) {
        result.refused = true;
        return result;
    }
    const QString target = physicalPath(path, false);
    struct stat info;
    // lstat() does not follow a link at the end, so a link whose target is missing is still found
    // and removed. A path that does not exist is a success with an empty removed list.
    if (::lstat(QFile::encodeName(target).constData(), &info) != 0) {
        result.success = errno == ENOENT;
        if (!result.success)
            result.reason = removalTr("Cannot examine %1: %2")
                                .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(strerror(errno)));
        return result;
    }
    // Deleting an entry goes through the folder that holds it. The target cannot be "/" here, as
    // refusalReason() has refused that, so the name below is not empty.
    const QString parent = parentOf(target);
    const int parentFd = ::open(QFile::encodeName(parent).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        result.reason = removalTr("Cannot open the folder %1.").arg(QDir::toNativeSeparators(parent));
        return result;
    }
    const QString name = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
    Remover(&result, info.st_dev, stopping).removeEntry(parentFd, QFile::encodeName(name), target);
    ::close(parentFd);
    // Being stopped is no success even if nothing failed, and its text takes precedence over that
    // of failures.
    result.success = result.failed.isEmpty() && !result.stopped;
    if (result.stopped)
        result.reason = removalTr("The removal of %1 was stopped%2 after %n entries; what it did not reach stays.",
                                  int(result.removed.size()))
                            .arg(QDir::toNativeSeparators(target), ProgramEnd::stopCause());
    else if (!result.success)
        result.reason = removalTr("Could not remove %n entries below %1, first: %2", int(result.failed.size()))
                            .arg(QDir::toNativeSeparators(target),
                                 QDir::toNativeSeparators(result.failed.first()));
    return result;
}

// error is written only on failure; after a success it keeps its old content.
bool GuardedRemoval::remove(const QString& path, const QString& root, QString* error)
{
    const Result result = remove(path, root);
    if (!result.success && error)
        *error = result.reason;
    return result.success;
}

bool GuardedRemoval::removeFile(const QString& path, const QString& root, QString* error)
{
    struct stat info;
    // remove() would delete a folder with all it holds, so folders are turned away first. A link
    // to a folder passes as a file. Empty and missing paths fall through to remove(), which
    // refuses the first and reports success for the second.
    const QString target = physicalPath(path, false);
    if (!target.isEmpty() && ::lstat(QFile::encodeName(target).constData(), &info) == 0
        && S_ISDIR(info.st_mode)) {
        if (error)
            *error = removalTr("Refusing to remove %1: it is a folder, not a file.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return remove(path, root, error);
}

QString GuardedRemoval::Result::summary() const
{
    // The reason covers refusals, failures and stops. A success without removed entries, as for a
    // path that was already gone, gets a text of its own.
    if (refused || !success)
        return reason;
    if (removed.isEmpty())
        return removalTr("Nothing to remove.");
    return removalTr("Removed %n entries.", int(removed.size()));
}

} // namespace Core
