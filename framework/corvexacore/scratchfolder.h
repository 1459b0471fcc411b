#pragma once

#include "corvexa_global.h"

#include <QString>
#include <QStringList>

namespace Core {

// A private folder for the scratch files of one job (a vendor tool's
// project, a script and its output), made in the system's temporary folder
// as "<prefix>-XXXXXX" and holding a lock of this process, "owner.lck". It
// is removed, through the guarded removal, when the object goes. A program
// that is killed removes nothing: each new scratch folder first removes the
// folders of its prefix (this user's) whose lock this program wrote and
// whose process has ended (or now runs another program). A folder whose lock
// holds, that has no lock (one being made), or whose lock is not this
// program's (the user's own folder of that name), is left as it is.
class CORVEXA_EXPORT ScratchFolder
{
public:
    explicit ScratchFolder(const QString& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;
    // Why the folder could not be made.
    QString errorString() const { return m_error; }
    // Removes the folder now (no folder is success); the reason when it
    // could not be.
    bool remove(QString* error = nullptr);

    // Removes the folders named "<prefix>-XXXXXX" below parent that ended
    // programs left; answers the folders removed.
    static QStringList removeAbandoned(const QString& prefix, const QString& parent);
    // The lock file in a scratch folder.
    static QString lockName() { return QStringLiteral("owner.lck"); }

private:
    QString m_path;
    QString m_error;
};

} // namespace Core
