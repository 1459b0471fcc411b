#pragma once

#include <logging/logger.h>

#include <QString>

namespace TervalonCore {

// Short forms of the logger's calls for messages to every engine, which the
// core's files share: plain messages go to the session log, priority ones
// are also shown prominently by the GUI.
inline void log(Logging::Logger::MessageType type, const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), type, text);
}

inline void logPriority(Logging::Logger::MessageType type, const QString& text)
{
    Logging::Logger::instance()->logPriorityMessage(QString(), type, text);
}

inline void logInfo(const QString& text)
{
    log(Logging::Logger::Info, text);
}

inline void logError(const QString& text)
{
    log(Logging::Logger::Error, text);
}

inline void logPriorityError(const QString& text)
{
    logPriority(Logging::Logger::Error, text);
}

} // namespace TervalonCore
