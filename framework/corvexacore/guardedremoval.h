#pragma once

#include "corvexa_global.h"

#include <QString>
#include <QStringList>

namespace Core {

// The one way this program deletes anything from disk. A removal names the
// path to delete and the root folder it must stay inside. Both are resolved
// physically (symbolic links and ".." as the file system sees them, so
// "a/link/../x" is wherever the link's parent holds "x"), except that a path
// which is itself a symbolic link names the link, never its target. The
// removal is refused for "/", for the home folder and every folder above it,
// and for anything outside the root. A folder is deleted depth first without
// ever entering a symbolic link: links are removed as links. The result says
// exactly what was removed, what could not be, or why nothing was touched.
class CORVEXA_EXPORT GuardedRemoval
{
public:
    struct Result
    {
        bool success = false;  // the path is gone (or never existed) and was not refused
        bool refused = false;  // nothing was touched; reason says why
        QString reason;        // refusal or failure text
        QStringList removed;   // every entry deleted, children before their folder
        QStringList failed;    // entries that could not be deleted
        bool stopped = false;  // the operation under way stopped it: what it did not reach stays

        // One line for a log or an answer.
        QString summary() const;
    };

    // Whether a removal of many entries may stop between two of them.
    enum Stopping {
        // To its end; the window of an operation under way paints meanwhile.
        RunsToEnd,
        // Also stops between two entries when the long operation under way
        // stops (its window's Stop, its task's, the program's end).
        StopsWithOperation
    };

    // Deletes path (a file, a link or a folder with everything in it), which
    // must be root or lie below it. A path that does not exist is a success
    // that removed nothing.
    static Result remove(const QString& path, const QString& root, Stopping stopping = RunsToEnd);
    // The same, for callers that only need the outcome and a reason.
    static bool remove(const QString& path, const QString& root, QString* error);
    // For a file (or a link): refuses, without touching it, a folder that
    // stands at path.
    static bool removeFile(const QString& path, const QString& root, QString* error = nullptr);

    // Deletes everything below folder and keeps the folder itself. A folder
    // given as a symbolic link is the folder the link points to: the link
    // stays, and so does everything beside that folder. All or nothing: every
    // entry is first checked to be deletable (its folder writable, neither it
    // nor its folder immutable, no mount point below), and one that is not
    // refuses the whole emptying, with nothing touched and the reason naming
    // that entry.
    static Result emptyFolder(const QString& folder);

    // Why remove(path, root) would refuse, or an empty text when it would go ahead.
    static QString refusalReason(const QString& path, const QString& root);

    // The absolute path as the file system resolves it. With followLast false
    // a final component that is a symbolic link stays the link. Components
    // that do not exist are appended as written (cleaned).
    static QString physicalPath(const QString& path, bool followLast = true);
    // "/", the home folder and every folder above it.
    static bool isProtectedFolder(const QString& physical);

    // What removing everything below folder would delete, as physical paths
    // below the folder's own physical path (a folder reached through a link
    // is listed where it lies), sorted: files and links (never entered), and,
    // when emptyFolders is given, the folders that hold nothing.
    static QStringList entriesBelow(const QString& folder, QStringList* emptyFolders = nullptr);
};

} // namespace Core
