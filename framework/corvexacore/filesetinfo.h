#pragma once

#include "corvexa_global.h"
#include "corvexacore/corvexafileinfo.h"

#include <QList>
#include <QSet>
#include <QObject>
#include <QStringList>

namespace Core {

namespace Interfaces {
class ITask;
}

// A set of files (a build step's dependent files) with a content hash that
// changes when a file is added, removed or changed, a stored previous hash
// to compare with, and optional watching of the files.
class CORVEXA_EXPORT FileSetInfo : public QObject
{
    Q_OBJECT

public:
    explicit FileSetInfo(QObject* parent = nullptr);
    ~FileSetInfo() override;

    bool addFile(const CorvexaFileInfo& file);
    bool addFile(const QString& filePath, const QString& relativeToPath = QString());
    bool removeFile(const QString& filePath);
    void clear();
    bool isEmpty() const { return m_files.isEmpty(); }
    int count() const { return int(m_files.size()); }
    bool hasFile(const QString& filePath) const;
    QList<CorvexaFileInfo> files() const { return m_files; }
    QStringList filePaths() const;
    bool allFilesExists() const;

    // Watched files report their changes with fileChanged().
    void setFileWatchingEnabled(bool enabled);
    bool fileWatchingEnabled() const { return m_watching; }

    // A hash of the paths and contents, the same from run to run (it is
    // stored in files). keep: remember it as the previous hash.
    int fileSetHash(bool keep = false);
    // The remembered hash, -1 when none.
    int fileSetHashPrevious() const { return m_previousHash; }
    void setFileSetHash(int hash) { m_previousHash = hash; }

    // Moves every file whose relative-to path is oldPath to newPath.
    void updateRelativeToPaths(const QString& oldPath, const QString& newPath,
                               Interfaces::ITask* task = nullptr);

signals:
    void fileChanged(const QString& path);
    void fileSetChanged();

private:
    void watch(const QString& path);
    void unwatch(const QString& path);
    int indexOf(const QString& actualPath) const;
    static QString key(const QString& actualPath);
    static QByteArray contentDigest(const QString& path);

    QList<CorvexaFileInfo> m_files;
    QSet<QString> m_keys;
    // The watch of a set off the main thread; on it, every set shares one
    // (see the source).
    class Watch;
    Watch* m_ownWatch = nullptr;
    QSet<QString> m_watched;
    bool m_watching = false;
    int m_previousHash = -1;
};

} // namespace Core
