/*
 * Compares and edits path strings, reads and makes symbolic links, copies resources to files and
 * walks folder trees for matching entries. The comparisons go through normalized() and
 * effective(), so they agree on what counts as equal. A search runs in findFilesUnderDir(), which
 * compiles the patterns, chooses how progress is reported and leaves the recursion to collect();
 * both work on the same stop flag, visit counter and operation pointer. A search started through
 * the task takes its parameters from setFindFilesUnderDirParams(), which therefore has to be
 * called before the start request.
 */
#include "fileutils.h"

#include "cachekeys.h"

#include "guardedremoval.h"
#include "longoperation.h"
#include "safefilewriter.h"
#include "task.h"
#include "wildcardmatcher.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

FileUtils::FileUtils(bool enableTaskLogging, QObject* parent)
    : QObject(parent)
{
    m_task = new Task(findFilesTaskName(), enableTaskLogging, this);
    m_task->setCanStart(true);
    m_task->setCanStop(true);
    registerTask(m_task);
    connect(m_task, &Task::startTaskRequest, this, &FileUtils::handleStartTaskRequest);
    connect(m_task, &Task::stopTaskRequest, this, &FileUtils::handleStopTaskRequest);
}

FileUtils::~FileUtils() = default;

Qt::CaseSensitivity FileUtils::platformCaseSensitivity()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// Works on the text alone: "/a//b/../c/" becomes "/a/c" without asking whether b is a symbolic
// link. Use resolveDotDot() where that matters. The size test keeps "/" from being cut to an empty
// string.
static QString normalized(const QString& path)
{
    QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    return cleaned;
}

// On a case-sensitive platform a request to ignore case is dropped; elsewhere the caller's choice
// stands.
static Qt::CaseSensitivity effective(Qt::CaseSensitivity requested)
{
    return FileUtils::platformCaseSensitivity() == Qt::CaseSensitive ? Qt::CaseSensitive : requested;
}

bool FileUtils::comparePaths(const QString& path1, const QString& path2, Qt::CaseSensitivity cs)
{
    if (path1.isEmpty() || path2.isEmpty())
        return path1.isEmpty() && path2.isEmpty();
    return normalized(path1).compare(normalized(path2), effective(cs)) == 0;
}

bool FileUtils::isSameFile(const QString& path1, const QString& path2)
{
    if (path1.isEmpty() || path2.isEmpty())
        return false;
    struct stat first;
    struct stat second;
    // stat() follows symbolic links. Inode numbers repeat between file systems, so the device has
    // to match as well. If either path cannot be examined, the absolute paths are compared as
    // text.
    if (::stat(QFile::encodeName(path1).constData(), &first) == 0
        && ::stat(QFile::encodeName(path2).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return comparePaths(QFileInfo(path1).absoluteFilePath(), QFileInfo(path2).absoluteFilePath());
}

QString FileUtils::linkText(const QString& path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    // readlink() cuts a long text without saying so. A result that fills all 4096 bytes may be
    // incomplete and is treated like a failure, so the longest text returned has 4095 bytes.
    if (size <= 0 || size >= buffer.size())
        return QString();
    buffer.truncate(size);
    return QFile::decodeName(buffer);
}

bool FileUtils::makeLink(const QString& text, const QString& path)
{
    // symlink() fails when something already stands at path, so an existing entry is not replaced.
    return !text.isEmpty()
        && ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(path).constData()) == 0;
}

QString FileUtils::writeRefusal(const QString& path)
{
    // AT_EACCESS asks for the effective user, whose rights decide when a file is opened. A path
    // that does not exist also gives a reason here, not an empty string.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0)
        return QString();
    return qt_error_string(errno);
}

QString comparablePath(const QString& path, Qt::CaseSensitivity cs)
{
    if (path.isEmpty())
        return QString();
    const QString cleaned = normalized(path);
    // Case is folded only where effective() lets it be ignored, so on Linux "/A/b" and "/a/b" keep
    // different results.
    return effective(cs) == Qt::CaseSensitive ? cleaned : cleaned.toCaseFolded();
}

bool FileUtils::pathStartsWith(const QString& path, const QString& start, Qt::CaseSensitivity cs)
{
    if (path.isEmpty() || start.isEmpty())
        return false;
    const QString p = normalized(path);
    const QString s = normalized(start);
    const Qt::CaseSensitivity c = effective(cs);
    if (p.compare(s, c) == 0)
        return true;
    // The separator at the end makes the match stop at a whole folder name. The root already ends
    // in one; a second would give "//", which no cleaned path below the root starts with.
    const QString prefix = s.endsWith(QLatin1Char('/')) ? s : s + QLatin1Char('/');
    return p.startsWith(prefix, c);
}

QString FileUtils::resolveDotDot(const QString& path)
{
    // Compared by whole components, so that a name such as "a..b" is not taken for a step upwards.
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    if (!parts.contains(QLatin1String("..")))
        return path;
    // The last component is not followed: a path ending in a link still names the link. A relative
    // path comes back absolute from here.
    return toNativeSeparators(GuardedRemoval::physicalPath(path, false));
}

QString FileUtils::toNativeSeparators(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString FileUtils::fromNativeSeparators(const QString& path)
{
    return QDir::fromNativeSeparators(path);
}

static int extensionStart(const QString& fileName)
{
    // Hidden files (".bashrc") have a name, not an extension.
    const int firstDot = fileName.indexOf(QLatin1Char('.'), 1);
    // The first dot counts, not the last: "name.tar.gz" is split at 4 and ".a.b" at 2. Without
    // such a dot the result is the length of the name, so callers get an empty extension.
    return firstDot < 0 ? fileName.size() : firstDot;
}

QString FileUtils::appendToFileName(const QString& filePath, const QString& text)
{
    // Without a separator lastIndexOf() gives -1, so the folder part is empty and the name is the
    // whole string.
    const int slash = qMax(filePath.lastIndexOf(QLatin1Char('/')), filePath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = filePath.left(slash + 1);
    const QString name = filePath.mid(slash + 1);
    const int dot = extensionStart(name);
    return folder + name.left(dot) + text + name.mid(dot);
}

QString FileUtils::removeFromFileName(const QString& filePath, int count)
{
    const int slash = qMax(filePath.lastIndexOf(QLatin1Char('/')), filePath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = filePath.left(slash + 1);
    const QString name = filePath.mid(slash + 1);
    const int dot = extensionStart(name);
    // For "name_copy.txt" and 5, dot is 9 and 4 characters stay. A count of 20 leaves just ".txt",
    // and a negative count removes nothing.
    const int keep = qMax(0, dot - qMax(0, count));
    return folder + name.left(keep) + name.mid(dot);
}

bool FileUtils::makeLocalCopyOfResource(const QString& resourcePath, const QString& targetPath,
                                        QString* error, QFile::Permissions permissions,
                                        QString* linkNote)
{
    QFile source(resourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("Cannot read resource %1.").arg(resourcePath);
        return false;
    }
    // A file that this user may not make writable is not replaced; what a
    // link points to is none of the copy's business. Each failure names the
    // file and the system's reason.
    const QFileInfo existing(targetPath);
    QFile target(targetPath);
    if (!existing.isSymLink() && existing.exists()
        && !target.setPermissions(existing.permissions() | QFile::WriteOwner)) {
        if (error)
            *error = tr("Cannot replace %1: %2").arg(toNativeSeparators(targetPath), target.errorString());
        return false;
    }
    if (!SafeFileWriter::writeFile(targetPath, source.readAll(), error, SafeFileWriter::ReplaceLink, linkNote))
        return false;
    // The permissions come after the content, as they may take away the right to write. If setting
    // them fails, the call returns false although the new content is already in place.
    if (!target.setPermissions(permissions)) {
        if (error)
            *error = tr("Cannot set the permissions of %1: %2")
                         .arg(toNativeSeparators(targetPath), target.errorString());
        return false;
    }
    return true;
}

QFileInfoList FileUtils::findFilesUnderDir(const QString& dirName, const QString& fileFilters,
                                           const QString& ignoreList, QDir::Filters filters,
                                           QDir::SortFlags sortFlags, bool firstRun)
{
    // Each list is compiled once for the search, not once for every entry.
    std::optional<WildcardPatternList> nameFilters;
    if (!fileFilters.split(QLatin1Char(' '), Qt::SkipEmptyParts).isEmpty())
        nameFilters.emplace(fileFilters, WildcardMatcher::NameOnly, platformCaseSensitivity());
    // These patterns are also tried on full paths in collect(), so their wildcards are compiled to
    // match across separators.
    std::optional<WildcardPatternList> ignore;
    if (!ignoreList.split(QLatin1Char(' '), Qt::SkipEmptyParts).isEmpty())
        ignore.emplace(ignoreList, WildcardMatcher::CrossSeparators, platformCaseSensitivity());
    // Only the call that starts the task clears the stop flag and ends the task. With firstRun
    // false, or while the task is busy, the call does neither.
    const bool runTask = firstRun && m_task->state() != Interfaces::ITask::TaskBusy;
    if (runTask) {
        m_stopRequested = false;
        m_task->startTask(-1, tr("Searching for files under: %1").arg(toNativeSeparators(dirName)));
    }
    QFileInfoList found;
    m_visited = 0;
    m_searchRoot = dirName;
    // Called without its task, the search is a long operation of its own.
    std::optional<LongOperation> operation;
    if (!m_servesEvents && !m_operation) {
        operation.emplace(tr("Searching for files under %1").arg(toNativeSeparators(dirName)),
                          LongOperation::StopsWithOuter, m_task);
        m_operation = &*operation;
    }
    // m_operation points into the local optional above. The guard is declared after it and so runs
    // before it is destroyed, on each way out. A search that found an operation already set leaves
    // the pointer alone.
    const auto operation_done = qScopeGuard([this, &operation] {
        if (operation)
            m_operation = nullptr;
    });
    if (!QFileInfo(dirName).isDir())
        m_task->logError(tr("The folder to search does not exist: %1").arg(toNativeSeparators(dirName)));
    else
        collect(dirName, nameFilters ? &*nameFilters : nullptr, ignore ? &*ignore : nullptr, filters, &found);
    if (sortFlags != QDir::NoSort && (sortFlags & QDir::Name)) {
        std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return a.filePath() < b.filePath();
        });
    }
    // A stopped search leaves its partial list here too.
    m_lastFound = found;
    if (runTask) {
        if (m_stopRequested)
            m_task->stopTask(tr("Search stopped after %1 entries.").arg(found.size()));
        else
            m_task->completeTask(Interfaces::ITask::TaskResultDependantOnLog,
                                 tr("Found %1 entries.").arg(found.size()));
    }
    return found;
}

void FileUtils::collect(const QString& dirName, const WildcardPatternList* nameFilters,
                        const WildcardPatternList* ignore, QDir::Filters filters, QFileInfoList* found)
{
    // Folders are listed whatever filters says, because the walk must pass through them to reach
    // files. Hidden folders are entered only when filters has QDir::Hidden.
    QDir::Filters listing = QDir::AllEntries | QDir::NoDotAndDotDot;
    if (filters & QDir::Hidden)
        listing |= QDir::Hidden;
    if (filters & QDir::System)
        listing |= QDir::System;
    const QFileInfoList entries = QDir(dirName).entryInfoList(listing, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (m_stopRequested)
            return;
        // Keep the event loop turning on big trees so that a stop can arrive.
        if (++m_visited % 500 == 0) {
            // m_visited counts across the whole recursion, so this happens at entries 500, 1000
            // and so on of the tree, not of one folder. A stop request delivered by
            // processEvents() sets the flag that the loop tests at its next entry.
            if (m_servesEvents)
                QCoreApplication::processEvents();
            else if (m_operation)
                m_operation->setText(tr("Searching for files under %1: %2 found")
                                         .arg(toNativeSeparators(m_searchRoot))
                                         .arg(found->size()));
        }
        if (m_operation && !m_operation->step()) {
            // Setting the flag, not just returning, makes the loops of the enclosing calls end as
            // well.
            m_stopRequested = true;
            return;
        }
        const QString name = entry.fileName();
        const QString path = entry.filePath();
        if (ignore && (ignore->matches(name) || ignore->matches(path)))
            continue;
        // The name decides what is listed, not where the search goes: "*.cpp" finds src/a.cpp
        // although "src" does not match. A link to a folder counts as a folder here, so it can be
        // listed but is not entered.
        const bool nameOk = !nameFilters || nameFilters->matches(name);
        if (entry.isDir()) {
            if ((filters & QDir::Dirs) && nameOk)
                found->append(entry);
            if (!entry.isSymLink()) // links could lead back up the tree
                collect(path, nameFilters, ignore, filters, found);
        } else if ((filters & QDir::Files) && nameOk) {
            found->append(entry);
        }
    }
}

void FileUtils::setFindFilesUnderDirParams(const QString& dirName, const QString& fileFilters,
                                           const QString& ignoreList, QDir::Filters filters,
                                           QDir::SortFlags sortFlags)
{
    m_paramDir = dirName;
    m_paramFilters = fileFilters;
    m_paramIgnore = ignoreList;
    m_paramDirFilters = filters;
    m_paramSort = sortFlags;
}

void FileUtils::handleStartTaskRequest()
{
    // While this is set, findFilesUnderDir() opens no long operation and collect() processes
    // events, which is how the Stop request gets through. The returned list is dropped here; it is
    // read with lastFilesUnderDir().
    m_servesEvents = true;
    findFilesUnderDir(m_paramDir, m_paramFilters, m_paramIgnore, m_paramDirFilters, m_paramSort, true);
    m_servesEvents = false;
}

void FileUtils::handleStopTaskRequest()
{
    m_stopRequested = true;
}

} // namespace Core
