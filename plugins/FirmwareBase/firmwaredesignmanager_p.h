#pragma once

// The private record of the firmware design manager, shared by its source
// files; not part of the library's interface.

#include "firmwaredesignmanager.h"

#include <QColor>
#include <QMutex>
#include <QString>

#include <sys/stat.h>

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
        QMutex mutex;
        QString settingsPath;
        struct stat settingsFile = {};
        bool valid = false;
        QString repository;
    };
    RepositoryPathCache repositoryPath;
};

} // namespace FirmwareBase
