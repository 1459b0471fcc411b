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
// names the design and its holder. Design files that nobody holds are named
// before they go: the user is asked, or, where nobody can be asked, the log
// names them.
class TERVALONCORE_EXPORT FolderEmptying
{
public:
    struct Request
    {
        QString folder;
        // False where nobody can be asked (silent parsing, the command line):
        // a refusal and the design files that go are then only logged.
        bool mayAsk = true;
        // Design files the user saw when choosing to empty the folder; they
        // are not asked about again.
        QStringList shownToUser;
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
    };

    // Why another running program (or one on another host) holds the design
    // file, naming the design and its holder; empty while none does.
    static QString heldByAnotherProgram(const QString& design_file);

    // What emptying the folder would delete, and who holds any of it.
    static Survey survey(const QString& folder, const Interfaces::IDesign* requester = nullptr);

    // Removes the folder with everything in it, confined to the folder
    // itself; true when it is gone (or never existed). Refused, with nothing
    // deleted, while a design file in it is held or when the user keeps the
    // design files it holds. Whatever keeps the folder is logged (a held
    // design is shown too, where the user can be asked), and reason says it.
    static bool emptyFirst(const Request& request, QString* reason = nullptr);
};

} // namespace TervalonCore
