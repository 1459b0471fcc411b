#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}

// The one way a folder is emptied before it is used anew ("Empty Directory
// First": a working folder, a localization destination, the folder an
// archive is extracted into). A folder that holds a design file which this
// program or another running program holds is never emptied: the refusal
// names the design and its holder. Anything else in the folder goes only
// after the user was asked, by a question that says how many files go and
// names the first of them and every design file; where nobody can be asked
// (an explicit request of a script or a silent run) the log names them. What
// went is logged.
class TERVALONCORE_EXPORT FolderEmptying
{
public:
    struct Request
    {
        QString folder;
        // False where nobody can be asked (silent parsing, the command line):
        // a refusal and what goes are then only logged.
        bool mayAsk = true;
        // The question's title for a folder without design files ("Delete
        // Files?" when empty); one with design files is always asked as
        // "Delete Design Files?".
        QString title;
        // The design the folder is emptied for: the lock it took on its own
        // name there does not hold the folder.
        const Interfaces::IDesign* requester = nullptr;
        // Where the messages go; the global log when null.
        Core::Interfaces::ITask* task = nullptr;
        // The error logged, followed by the reason, when the removal itself
        // fails ("Failed to remove … at: <folder>.").
        QString failure;
    };

    struct Survey
    {
        // Every design file below the folder (links are neither followed nor
        // listed: removing one leaves what it points at alone).
        QStringList designFiles;
        // One text per held design file, naming the design and its holder.
        QStringList held;
        // What emptying deletes, sorted: the files and links below the
        // folder, and the folders that hold nothing.
        QStringList files;
        QStringList emptyFolders;

        bool holdsAnything() const { return !files.isEmpty() || !emptyFolders.isEmpty(); }
        // "3 files, the first of them <path>", or the empty folders where
        // there is no file.
        QString contentText(bool html = false) const;
    };

    // The user's answer to the emptying question, asked by a dialog before it
    // hands the emptying to an operation: while the object lives, emptying
    // that folder with the content the question named asks no second time.
    class TERVALONCORE_EXPORT Agreement
    {
    public:
        explicit Agreement(const Request& request);
        ~Agreement();
        Agreement(const Agreement&) = delete;
        Agreement& operator=(const Agreement&) = delete;

        // Yes, or nothing in the folder to lose.
        bool given() const { return m_given; }

    private:
        QString m_folder;
        bool m_given = false;
    };

    // Why another running program (or one on another host) holds the design
    // file, naming the design and its holder; empty while none does.
    static QString heldByAnotherProgram(const QString& design_file);

    // What emptying the folder would delete, and who holds any of it.
    static Survey survey(const QString& folder, const Interfaces::IDesign* requester = nullptr);

    // Removes the folder with everything in it, confined to the folder
    // itself; true when it is gone (or never existed). Refused, with nothing
    // deleted, while a design file in it is held or when the user keeps what
    // it holds. Whatever keeps the folder is logged (a held design is shown
    // too, where the user can be asked), and reason says it.
    static bool emptyFirst(const Request& request, QString* reason = nullptr);
};

} // namespace TervalonCore
