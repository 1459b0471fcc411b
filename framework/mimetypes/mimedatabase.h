#pragma once

#include "../corvexa_global.h"
#include "mimetype.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

QT_BEGIN_NAMESPACE
class QByteArray;
class QFileInfo;
QT_END_NAMESPACE

namespace MimeTypes {

class MimeDatabasePrivate;

// The mime database with inheritance: types read at run time from mime-type
// files in the shared-mime-info format come first, and the system's mime
// database answers for every file and name they do not cover. A file name is
// matched against glob patterns as a whole, so "*.v" matches "top.v" but never
// "data.csv". Lookups are const and may run on any thread once the files are
// loaded; loading belongs to the thread that owns the database.
class CORVEXA_EXPORT MimeDatabase
{
public:
    enum MatchMode { MatchDefault = 0, MatchExtension = 1, MatchContent = 2 };

    MimeDatabase();
    ~MimeDatabase();
    MimeDatabase(const MimeDatabase&) = delete;
    MimeDatabase& operator=(const MimeDatabase&) = delete;

    // Reads the mime types of a shared-mime-info file. A file that cannot be
    // read or holds a broken definition changes nothing and returns false
    // with the reason (file, line and column where known).
    bool addMimeTypesFile(const QString& filePath, QString* error = nullptr);
    QStringList loadedFiles() const;

    MimeType mimeTypeForName(const QString& nameOrAlias) const;
    MimeType mimeTypeForFile(const QString& fileName, MatchMode mode = MatchDefault) const;
    MimeType mimeTypeForFile(const QFileInfo& fileInfo, MatchMode mode = MatchDefault) const;
    // The same for a file whose kind on disk the caller has just learnt,
    // which spares looking at it again: classifying a batch of files.
    enum KnownKind { KnownMissing, KnownRegularFile, KnownOther };
    MimeType mimeTypeForFile(const QString& fileName, KnownKind kind, MatchMode mode = MatchDefault) const;
    // Every type whose glob patterns match the file name, best match first;
    // the file need not exist.
    QList<MimeType> mimeTypesForFileName(const QString& fileName) const;
    MimeType mimeTypeForData(const QByteArray& data) const;
    MimeType mimeTypeForFileNameAndData(const QString& fileName, const QByteArray& data) const;
    // The suffix of the best glob pattern that matches the file name, such as
    // "tvd.xml" for "cpu.tvd.xml"; empty when no "*.suffix" pattern matches.
    QString suffixForFileName(const QString& fileName) const;
    QList<MimeType> allMimeTypes() const;

private:
    std::unique_ptr<MimeDatabasePrivate> d;
};

} // namespace MimeTypes
