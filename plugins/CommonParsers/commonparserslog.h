#pragma once

#include <logging/logger.h>

#include <QString>

namespace Plugins {

// An error the user should see, in the application's log.
inline void logPriorityError(const QString& message)
{
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, message);
}

} // namespace Plugins
