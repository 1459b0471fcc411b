#pragma once

#include "corvexa_global.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace Core {

// The list this program keeps of what its runs wrote into a folder (a
// build's target, the documentation's pages): one path a line, relative to
// the folder, written for this user alone and followed only when this user
// wrote it. Before a new run, what the list names goes; every other file in
// the folder is the user's and stays. The list may lie in the folder itself
// or beside it; it is never one of the files it lists.
class CORVEXA_EXPORT WrittenFilesRecord
{
public:
    WrittenFilesRecord(const QString& folder, const QString& record_path);

    QString folder() const { return m_folder; }
    QString recordPath() const { return m_record; }

    // The files and links below the folder as they lie, relative to its
    // physical path, the list itself left out.
    QStringList filesBelow() const;

    // What earlier runs wrote, relative to the folder. False when no list can
    // be trusted (none, another user's, a link, unreadable); why then says
    // what was wrong with one that is there, and is empty when none is.
    bool read(QSet<QString>* written, QString* why = nullptr) const;

    struct Removal
    {
        QStringList removed; // relative to the folder
        QStringList failed;  // one line each: what could not be deleted and why
    };
    // Deletes the files (relative to the folder), each through the guarded
    // removal confined to the folder, then the folders below it that they
    // left empty.
    Removal remove(const QStringList& files) const;

    // After a run: whatever the folder holds now, apart from the files the
    // user kept there (relative to the folder), was written by runs. No list
    // is written where the folder that would hold it is gone. False with
    // error when the list cannot be written.
    bool write(const QStringList& kept, QString* error = nullptr) const;

private:
    QString m_folder;
    QString m_record;
};

} // namespace Core
