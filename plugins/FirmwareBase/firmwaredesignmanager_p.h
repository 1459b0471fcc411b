#pragma once

// The private record of the firmware design manager, shared by its source
// files; not part of the library's interface.

#include "firmwaredesignmanager.h"

#include <QColor>
#include <QMutex>
#include <QString>

#include <memory>

class QSettings;

namespace FirmwareBase {

struct FirmwareDesignManager::Data
{
    // Read once, when the manager is built.
    QColor colorUngenerated;
    // Empty while the default team settings file is in use.
    QString sharedSettingsPath;

    // The user's local settings file, opened afresh (INI).
    static QSettings* openLocalSettings();

    // The firmware repository path as last read from the local settings
    // file, with what that file was then: the path is asked for every file
    // added outside a design's working folder, and opening the settings each
    // time cost more than adding the file.
    struct RepositoryPathCache
    {
        // What a file is on disk, or that it is not there. QSettings writes
        // its file anew (another inode) and a change in place moves its
        // times: the file differs after every write.
        struct FileState
        {
            bool exists = false;
            quint64 device = 0;
            quint64 inode = 0;
            qint64 size = 0;
            qint64 modifiedNs = 0;
            qint64 changedNs = 0;

            static FileState of(const QString& path);
            bool operator==(const FileState& other) const;
        };

        QMutex mutex;
        QString settingsPath;
        FileState settingsFile;
        bool valid = false;
        QString repository;
    };
    RepositoryPathCache repositoryPath;
};

} // namespace FirmwareBase
