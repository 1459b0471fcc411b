#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QString>

namespace Core {

// Keeps what a user had before the program writes over it. An export that
// replaces a file beside its target (a project, a creation script, a file
// list) first copies the former content to a free name beside it, and names
// that copy in its answer; the file itself stays where it is until the new
// content replaces it.
class CORVEXA_EXPORT FileBackup
{
public:
    // A name beside path that no file or link takes: "path.bak", then
    // "path.bak2", "path.bak3", ...
    static QString freePath(const QString& path);

    // Whether copy is a name freePath() gives path's copies: "path.bak",
    // "path.bak2", "path.bak3", ... beside it.
    static bool isCopyName(const QString& copy, const QString& path);

    // The copy beside path (path.bak, path.bak2, ...) that already holds the
    // same bytes as the file at path; empty when there is none. Copies of
    // one content do not pile up: a program that sets a file aside names
    // this one instead of making another.
    static QString copyHoldingSame(const QString& path);

    // Copies the file at path to freePath(path) before it is written over.
    // True with an empty *backupPath when nothing would be lost: no file at
    // path, or the same content as the file at incoming (what is about to
    // replace it, when the caller knows). A copy beside it (path.bak,
    // path.bak2, ...) that already holds the same content is named in
    // *backupPath instead of making another. False with the reason (naming
    // both paths) when the file cannot be copied, or when path is a folder.
    static bool keepCopy(const QString& path, QString* backupPath, QString* error = nullptr,
                         const QString& incoming = QString());

    // Whether the files at a and b hold the same bytes; false when either
    // cannot be read.
    static bool sameContent(const QString& a, const QString& b);

    // keepCopy, but for a file this program wrote and nobody changed since
    // (GeneratedFileStamp::isUnchanged): that one is the program's own to
    // replace, and *backupPath stays empty.
    static bool keepCopyUnlessGenerated(const QString& path, QString* backupPath, QString* error = nullptr);

    // What an answer says of a copy kept: "Kept a copy of the former <path>
    // at: <copy>", without a closing full stop.
    static QString keptCopyNote(const QString& path, const QString& copy);
};

// A text file the program writes and writes again on the next export (a
// creation script) ends in a comment line with a checksum of everything
// above it. A file without that line, or whose content no longer matches it,
// was written or changed by someone else since and counts as theirs.
class CORVEXA_EXPORT GeneratedFileStamp
{
public:
    // content followed by its checksum line: "<comment> Checksum: <hex>".
    // commentPrefix is the format's comment sign ("#" for Tcl).
    static QByteArray stamp(const QByteArray& content, const QByteArray& commentPrefix = "#");

    // Whether the file at path ends in a checksum line that matches what
    // stands above it. False for a file that cannot be read.
    static bool isUnchanged(const QString& path, const QByteArray& commentPrefix = "#");
};

} // namespace Core
