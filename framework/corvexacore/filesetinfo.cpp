/*
 * Keeps an ordered list of files without adding one twice, reports changes to it, watches the
 * files on request and condenses their paths and contents into one number. m_files holds the
 * order, m_keys the normalised paths for quick lookup and m_watched the paths registered with a
 * Watch; adding, removing and moving files must keep the three in step. A Watch maps each path to
 * the sets interested in it and passes a change on to them as their fileChanged signal.
 */
#include "filesetinfo.h"

#include "fileutils.h"
#include "itask.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <algorithm>

namespace Core {

// The file sets of the main thread watch their files through one watcher.
// Each QFileSystemWatcher holds an inotify instance of its own; a user has
// few of them (128 by default, for all their programs together) and every
// build step keeps a file set, so past a few builds' steps Qt would fall
// back to looking at every watched file once a second. Made at the first
// file watched, gone with the application. A set off the main thread has
// a watch of its own.
class FileSetInfo::Watch : public QObject
{
public:
    explicit Watch(QObject* parent)
        : QObject(parent)
    {
    }

    // Null off the main thread and without an application.
    static Watch* mainThread()
    {
        // The application owns the watch and deletes it; the QPointer then turns null instead of
        // dangling.
        static QPointer<Watch> shared;
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread())
            return nullptr;
        if (!shared)
            shared = new Watch(application);
        return shared;
    }

    // Only the first set interested in a path adds it to the system watcher; later ones join the
    // list. The caller's m_watched keeps a set from registering twice.
    void add(FileSetInfo* set, const QString& path)
    {
        QList<QPointer<FileSetInfo>>& sets = m_sets[path];
        if (sets.isEmpty()) {
            if (!m_watcher) {
                m_watcher = new QFileSystemWatcher(this);
                connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Watch::changed);
            }
            m_watcher->addPath(path);
        }
        sets.append(set);
    }

    // The path leaves the system watcher with its last set. Entries whose set is gone are dropped
    // as well, so they cannot hold it there. An entry exists only after add(), so m_watcher is set
    // by then.
    void remove(FileSetInfo* set, const QString& path)
    {
        auto entry = m_sets.find(path);
        if (entry == m_sets.end())
            return;
        entry->removeAll(set);
        entry->removeAll(nullptr);
        if (entry->isEmpty()) {
            m_sets.erase(entry);
            m_watcher->removePath(path);
        }
    }

private:
    void changed(const QString& path)
    {
        // Works on a copy, since a slot connected to fileChanged may add or remove files and so
        // alter m_sets during the loop. The QPointer check skips a set that an earlier slot
        // deleted.
        const QList<QPointer<FileSetInfo>> sets = m_sets.value(path);
        // Editors that save by replacing the file drop it from the watch.
        if (!sets.isEmpty() && !m_watcher->files().contains(path) && QFile::exists(path))
            m_watcher->addPath(path);
        const QString native = QDir::toNativeSeparators(path);
        for (const QPointer<FileSetInfo>& set : sets) {
            if (set)
                emit set->fileChanged(native);
        }
    }

    QFileSystemWatcher* m_watcher = nullptr;
    QHash<QString, QList<QPointer<FileSetInfo>>> m_sets;
};

FileSetInfo::FileSetInfo(QObject* parent)
    : QObject(parent)
{
}

FileSetInfo::~FileSetInfo()
{
    // The shared watch outlives this set, so its paths must be taken out of it here.
    setFileWatchingEnabled(false);
}

QString FileSetInfo::key(const QString& actualPath)
{
    // "/d/a/../top.v" and "/d/top.v" give the same key, in lower case where the platform ignores
    // case.
    const QString path = QDir::fromNativeSeparators(QDir::cleanPath(actualPath));
    return FileUtils::platformCaseSensitivity() == Qt::CaseSensitive ? path : path.toLower();
}

int FileSetInfo::indexOf(const QString& actualPath) const
{
    // The key set answers the common "not in here" without a scan; only a hit walks the list for
    // the position, with comparePaths() having the last word.
    if (!m_keys.contains(key(actualPath)))
        return -1;
    for (int i = 0; i < m_files.size(); ++i) {
        if (FileUtils::comparePaths(m_files.at(i).actualFilePath(), actualPath))
            return i;
    }
    return -1;
}

bool FileSetInfo::addFile(const CorvexaFileInfo& file)
{
    // Duplicates are judged by the actual path, so two spellings of one file count as one. The
    // signal comes last, when list, keys and watch already agree.
    if (file.filePath().isEmpty() || indexOf(file.actualFilePath()) >= 0)
        return false;
    m_files.append(file);
    m_keys.insert(key(file.actualFilePath()));
    watch(file.actualFilePath());
    emit fileSetChanged();
    return true;
}

bool FileSetInfo::addFile(const QString& filePath, const QString& relativeToPath)
{
    return addFile(CorvexaFileInfo(filePath, relativeToPath));
}

bool FileSetInfo::removeFile(const QString& filePath)
{
    const int i = indexOf(CorvexaFileInfo(filePath).actualFilePath());
    if (i < 0)
        return false;
    // Watch and key are released first, because both need the path of the entry that removeAt()
    // destroys.
    unwatch(m_files.at(i).actualFilePath());
    m_keys.remove(key(m_files.at(i).actualFilePath()));
    m_files.removeAt(i);
    emit fileSetChanged();
    return true;
}

void FileSetInfo::clear()
{
    // Clearing an empty set emits no signal.
    if (m_files.isEmpty())
        return;
    for (const CorvexaFileInfo& file : std::as_const(m_files))
        unwatch(file.actualFilePath());
    m_files.clear();
    m_keys.clear();
    emit fileSetChanged();
}

bool FileSetInfo::hasFile(const QString& filePath) const
{
    return indexOf(CorvexaFileInfo(filePath).actualFilePath()) >= 0;
}

QStringList FileSetInfo::filePaths() const
{
    QStringList paths;
    for (const CorvexaFileInfo& file : m_files)
        paths.append(file.actualFilePath());
    return paths;
}

bool FileSetInfo::allFilesExists() const
{
    // True for an empty set.
    return std::all_of(m_files.cbegin(), m_files.cend(),
                       [](const CorvexaFileInfo& file) { return file.exists(); });
}

void FileSetInfo::setFileWatchingEnabled(bool enabled)
{
    if (enabled == m_watching)
        return;
    m_watching = enabled;
    if (!enabled) {
        // unwatch() removes from m_watched, so the loop runs over a copy.
        const QSet<QString> watched = m_watched;
        for (const QString& path : watched)
            unwatch(path);
        delete m_ownWatch;
        m_ownWatch = nullptr;
        return;
    }
    for (const CorvexaFileInfo& file : std::as_const(m_files))
        watch(file.actualFilePath());
}

void FileSetInfo::watch(const QString& path)
{
    const QString watched = QDir::fromNativeSeparators(path);
    // A missing file is not recorded in m_watched, so a later call for the same path can still
    // register it.
    if (!m_watching || m_watched.contains(watched) || !QFile::exists(watched))
        return;
    m_watched.insert(watched);
    Watch* watch = Watch::mainThread();
    if (!watch) {
        if (!m_ownWatch)
            m_ownWatch = new Watch(this);
        watch = m_ownWatch;
    }
    watch->add(this, watched);
}

void FileSetInfo::unwatch(const QString& path)
{
    const QString watched = QDir::fromNativeSeparators(path);
    if (!m_watched.remove(watched))
        return;
    // Without an application there is no shared watch left, and nothing to take the path out of.
    if (Watch* watch = m_ownWatch ? m_ownWatch : Watch::mainThread())
        watch->remove(this, watched);
}

// Runs on several threads at once for fileSetHash(), so it must not touch shared state. A file
// that cannot be opened gives the 7 bytes "missing", which cannot equal a 20-byte SHA-1 result.
QByteArray FileSetInfo::contentDigest(const QString& path)
{
    QFile file(QDir::fromNativeSeparators(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("missing");
    QCryptographicHash content(QCryptographicHash::Sha1);
    content.addData(&file);
    return content.result();
}

int FileSetInfo::fileSetHash(bool keep)
{
    QStringList paths = filePaths();
    // Gives the same number as the general way below would for no paths, without computing it each
    // time.
    if (paths.isEmpty()) {
        // Most build steps depend on no files and are asked after every run.
        static const int emptySetHash =
            qFromBigEndian<qint32>(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1).constData());
        if (keep)
            m_previousHash = emptySetHash;
        return emptySetHash;
    }
    // Sorting makes the result independent of the order in which files were added.
    // blockingMapped() keeps the order of its input, so digests.at(i) belongs to paths.at(i).
    std::sort(paths.begin(), paths.end());
    // The files are read in parallel: a build step may depend on thousands
    // of files and hundreds of megabytes.
    const QList<QByteArray> digests = paths.size() > 1
        ? QtConcurrent::blockingMapped<QList<QByteArray>>(paths, &FileSetInfo::contentDigest)
                            : QList<QByteArray>{contentDigest(paths.first())};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 0; i < paths.size(); ++i) {
        // The path goes in as well, so a renamed file changes the hash even with the same content.
        // The zero byte marks where the path ends: a readable file with a 10-byte path adds 10 + 1
        // + 20 = 31 bytes.
        hash.addData(paths.at(i).toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(digests.at(i));
    }
    const QByteArray digest = hash.result();
    // Only the first four bytes are kept, read as a signed number: 00 00 01 02 gives 258, and a
    // first byte of 80 or more a negative value. Different sets can therefore, if rarely, share a
    // hash.
    const int value = qFromBigEndian<qint32>(digest.constData());
    if (keep)
        m_previousHash = value;
    return value;
}

void FileSetInfo::updateRelativeToPaths(const QString& oldPath, const QString& newPath,
                                        Interfaces::ITask* task)
{
    bool changed = false;
    for (CorvexaFileInfo& file : m_files) {
        if (!FileUtils::comparePaths(file.relativeToPath(), oldPath))
            continue;
        // The old path must be unwatched and its key removed before setRelativeToPath(), after
        // which actualFilePath() may answer with the new location and the old entries could no
        // longer be found.
        unwatch(file.actualFilePath());
        m_keys.remove(key(file.actualFilePath()));
        file.setRelativeToPath(newPath);
        m_keys.insert(key(file.actualFilePath()));
        watch(file.actualFilePath());
        Interfaces::ITask::logMessageToTask(
            tr("Updated dependent file to: %1").arg(file.actualFilePath()), task,
            Logging::Logger::Debug);
        changed = true;
    }
    // One signal covers all files moved, sent once the whole list is consistent.
    if (changed)
        emit fileSetChanged();
}

} // namespace Core
