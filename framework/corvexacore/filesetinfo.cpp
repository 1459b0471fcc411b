#include "filesetinfo.h"

#include "fileutils.h"
#include "itask.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <algorithm>

namespace Core {

FileSetInfo::FileSetInfo(QObject* parent)
    : QObject(parent)
{
}

FileSetInfo::~FileSetInfo() = default;

QString FileSetInfo::key(const QString& actualPath)
{
    const QString path = QDir::fromNativeSeparators(QDir::cleanPath(actualPath));
    return FileUtils::platformCaseSensitivity() == Qt::CaseSensitive ? path : path.toLower();
}

int FileSetInfo::indexOf(const QString& actualPath) const
{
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
    unwatch(m_files.at(i).actualFilePath());
    m_keys.remove(key(m_files.at(i).actualFilePath()));
    m_files.removeAt(i);
    emit fileSetChanged();
    return true;
}

void FileSetInfo::clear()
{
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
    return std::all_of(m_files.cbegin(), m_files.cend(),
                       [](const CorvexaFileInfo& file) { return file.exists(); });
}

void FileSetInfo::setFileWatchingEnabled(bool enabled)
{
    if (enabled == fileWatchingEnabled())
        return;
    if (!enabled) {
        delete m_watcher;
        m_watcher = nullptr;
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // Editors that save by replacing the file drop it from the watch.
        if (!m_watcher->files().contains(path) && QFile::exists(path))
            m_watcher->addPath(path);
        emit fileChanged(QDir::toNativeSeparators(path));
    });
    for (const CorvexaFileInfo& file : std::as_const(m_files))
        watch(file.actualFilePath());
}

void FileSetInfo::watch(const QString& path)
{
    if (m_watcher && QFile::exists(QDir::fromNativeSeparators(path)))
        m_watcher->addPath(QDir::fromNativeSeparators(path));
}

void FileSetInfo::unwatch(const QString& path)
{
    if (m_watcher)
        m_watcher->removePath(QDir::fromNativeSeparators(path));
}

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
    std::sort(paths.begin(), paths.end());
    // The files are read in parallel: a build step may depend on thousands
    // of files and hundreds of megabytes.
    const QList<QByteArray> digests = paths.size() > 1
        ? QtConcurrent::blockingMapped<QList<QByteArray>>(paths, &FileSetInfo::contentDigest)
        : (paths.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{contentDigest(paths.first())});
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 0; i < paths.size(); ++i) {
        hash.addData(paths.at(i).toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(digests.at(i));
    }
    const QByteArray digest = hash.result();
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
    if (changed)
        emit fileSetChanged();
}

} // namespace Core
