#include "appcorelog.h"

#include <logging/logger.h>

namespace TervalonCore {
namespace AppCoreLog {

void information(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Info, text);
}

void warning(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, text);
}

void error(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, text);
}

} // namespace AppCoreLog
} // namespace TervalonCore
