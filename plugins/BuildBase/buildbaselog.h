#pragma once

#include <logging/logger.h>

#include <QString>

namespace BuildBase {

// A message the user should see, in the application's log. The build widgets
// also run where no logger exists (their tests), and then stay silent.
inline void logPriority(Logging::Logger::MessageType type, const QString& message)
{
    if (Logging::Logger* logger = Logging::Logger::instance())
        logger->logPriorityMessage(QString(), type, message);
}

} // namespace BuildBase
