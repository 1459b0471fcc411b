#pragma once

#include "corvexa_global.h"

#include <QSaveFile>
#include <QString>

#include <memory>

namespace Core {

// Writes a file the user keeps (designs, structures, build configurations,
// settings exports) so that it is replaced only by complete new content:
// everything goes to a temporary file beside the target, which replaces the
// target on commit(). A failed or cancelled write, at any stage (writing,
// the last flush of buffered content, the sync to the disk, the rename),
// leaves the old file as it was and no temporary file behind, and says why.
// Missing folders are created.
//
//     Core::SafeFileWriter writer(path);
//     if (!writer.open(&error)) return false;
//     writer.write(...);
//     return writer.commit(&error);
//
// Content goes through write(), which notices a write that stops short (the
// disk filling up in its middle) and then keeps the old file; a caller that
// writes to device() itself must check the count of every write.
class CORVEXA_EXPORT SafeFileWriter
{
public:
    // What becomes of a symbolic link that stands at the path. A document the
    // user edits through a link is written where the link points; a file
    // the program makes at a place the user named (an export, a generated
    // project or script) replaces the link itself and leaves the file it
    // points to as it was, so that a link planted in a shared folder never
    // has the program write over a file elsewhere. A file the program makes
    // at a path the user chose for it, where a link may be the user's own
    // set-up (a report that a CI job picks up from its workspace), is written
    // through a link of this user's that leads to a file of this user's, or
    // to a free name in a folder of this user's; any other link there is
    // replaced, as with ReplaceLink.
    enum LinkPolicy { WriteThroughLink, ReplaceLink, WriteThroughOwnLink };

    explicit SafeFileWriter(const QString& filePath, LinkPolicy links = WriteThroughLink);
    ~SafeFileWriter(); // cancels a write that was not committed

    bool open(QString* error = nullptr);
    QIODevice* device() { return file(); }
    bool write(const QByteArray& data);
    // Marks the write as failed; commit() will then keep the old file.
    void cancel();
    // error: "Cannot write <path>: <reason>".
    bool commit(QString* error = nullptr);
    QString filePath() const { return m_path; }
    // The system's reason of the first failure ("No space left on device"),
    // empty while nothing failed.
    QString errorString() const { return m_reason; }
    // After a commit that replaced a link: the note naming it
    // (replacedLinkNote()); empty when no link stood at the path.
    QString linkNote() const { return m_linkNote; }

    // The whole content in one call.
    // linkNote, when given, receives linkNote() of the write.
    static bool writeFile(const QString& filePath, const QByteArray& content,
                          QString* error = nullptr, LinkPolicy links = WriteThroughLink,
                          QString* linkNote = nullptr);
    // What an answer says when the new file replaced a link at path that
    // pointed to target: "Replaced the symbolic link <path> (to <target>) by
    // the new file; <target> stays as it was", without a closing full stop.
    static QString replacedLinkNote(const QString& path, const QString& target);
    // replacedLinkNote() for the symbolic link standing at path; empty when
    // path is no link.
    static QString linkNoteAt(const QString& path);
    // The file that a write with WriteThroughOwnLink reaches through the
    // link at path: the end of a chain of links of this user's, a file of
    // this user's or a free name in a folder of this user's. Empty when path
    // is no link, or the link is not one to write through.
    static QString ownLinkTarget(const QString& path);
    // A working copy of the program's own in a scratch folder that it
    // removes after use: written whole and checked, but not synced to the
    // disk, since nothing is lost when it is lost. Never for a user's file.
    static bool writeScratchFile(const QString& filePath, const QByteArray& content,
                                 QString* error = nullptr);
    // A file of the program's own that it later follows (a record of what
    // an export set aside), for this user alone to read and write (mode
    // 0600) whatever the umask. The content is written whole to a new file
    // beside the target and renamed over it, so a link planted at the path
    // is replaced, never followed. Refused, with the path left as it is,
    // when something other than a file of this user's stands there.
    static bool writePrivateFile(const QString& filePath, const QByteArray& content,
                                 QString* error = nullptr);

private:
    bool fail(const QString& reason, QString* error);
    QString failedWriteReason();
    QFileDevice* file();
    bool openReplacement();
    void discardReplacement();

    QString m_path;
    LinkPolicy m_links;
    QSaveFile m_file;
    // In place of m_file when a link stands at the path to be replaced: a
    // new file beside it, renamed over the link on commit().
    std::unique_ptr<QFile> m_replacement;
    QString m_replacementPath;
    QString m_reason;
    QString m_linkNote;
    bool m_failed = false;
};

} // namespace Core
