#pragma once

#include "jenkinsmanager.h"

#include <QMutex>

namespace Plugins {
namespace Jenkins {

class JenkinsWorkerThread;

struct JenkinsManager::Data
{
    JenkinsWorkerThread* worker = nullptr;
    bool initialized = false;
    // The table and the active name are read by workers too (a server
    // address for a request): every access holds the mutex.
    mutable QMutex mutex;
    QMap<QString, QVariant> profiles;
    QString activeProfile;
};

} // namespace Jenkins
} // namespace Plugins
