#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QString>

namespace Core {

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
