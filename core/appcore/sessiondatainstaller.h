#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// Copies the shipped initial data into a session folder, subfolders included.
// A manifest in the session folder records the content of every file as it
// was installed, so that an upgrade replaces the files the user left alone
// and keeps every file the user changed (or that the manifest does not know).
class TERVALONCORE_EXPORT SessionDataInstaller
{
public:
    // The hidden manifest file inside the session folder.
    static QString manifestFileName() { return QStringLiteral(".tervalon_app_data.manifest"); }

    // False with the reason when the source is missing or a file could not be
    // copied; the files copied so far stay.
    bool install(const QString& source_folder, const QString& session_folder, QString* error = nullptr);

    // Copies the shipped files below `subfolder` that the session folder
    // lacks, such as design structures a user removed; a file that is there
    // is never touched. False with the reason when a copy failed.
    bool installMissing(const QString& source_folder, const QString& session_folder, const QString& subfolder,
                        QString* error = nullptr);

    // The files of the last install that were kept because the user had
    // changed them (relative paths).
    QStringList keptFiles() const { return m_kept; }
    QStringList installedFiles() const { return m_installed; }

private:
    QStringList m_kept;
    QStringList m_installed;
};

} // namespace TervalonCore
