#include "structurelog.h"

#include <corvexacore/itask.h>
#include <logging/logger.h>

namespace TervalonCore {
namespace StructureLog {

using Logging::Logger;

void info(const QString& message)
{
    Logger::instance()->logMessage(QString(), Logger::Info, message);
}

void warning(const QString& message)
{
    Logger::instance()->logMessage(QString(), Logger::Warning, message);
}

void error(const QString& message)
{
    Logger::instance()->logMessage(QString(), Logger::Error, message);
}

void priorityError(const QString& message)
{
    Logger::instance()->logPriorityMessage(QString(), Logger::Error, message);
}

void taskWarning(Core::Interfaces::ITask* task, const QString& message)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, Logger::Warning);
}

void taskError(Core::Interfaces::ITask* task, const QString& message)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, Logger::Error);
}

void taskInfo(Core::Interfaces::ITask* task, const QString& message)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, Logger::Info);
}

} // namespace StructureLog
} // namespace TervalonCore
