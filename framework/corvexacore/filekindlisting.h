#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QString>

#include <functional>

namespace Core {

// Calls visit(name, type) for each entry of the open folder fd, "." and ".."
// included; type is the file system's d_type (DT_UNKNOWN where it does not
// tell). A read error ends the listing quietly, as readdir() does. fd stays
// open. On Linux the entries are read through fd itself: no second
// descriptor and none of the checks fdopendir() makes, which a walk through
// thousands of folders pays for each.
CORVEXA_EXPORT void listFolderEntries(int fd, const std::function<void(const char* name, unsigned char type)>& visit);

// What each path of a large batch is on disk, learnt from one listing of
// each folder instead of one look at each path: opening a design of ten
// thousand files asks about every one of them, most in a few folders.
// A name the listing does not show as a plain file or folder (a link, a
// file system that does not tell the kind, a name it does not hold, a folder
// that cannot be listed) is looked at on its own, so the answers are those
// of stat() on the path, links followed. The listing is taken when a folder
// is first asked about; keep an instance only as long as one batch.
class CORVEXA_EXPORT FileKindListing
{
public:
    enum Kind { Missing, RegularFile, Directory, Other };

    Kind kindOf(const QString& path);

private:
    struct Folder
    {
        bool listed = false;
        QHash<QString, Kind> entries;
    };

    const Folder& folder(const QString& path);

    QHash<QString, Folder> m_folders;
    // The folder asked about last: a batch asks about the files of one
    // folder one after another.
    QString m_lastPath;
    const Folder* m_last = nullptr;
};

} // namespace Core
