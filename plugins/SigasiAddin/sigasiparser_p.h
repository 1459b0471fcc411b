#pragma once

#include <corvexacore/itask.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QString>

namespace Plugins {

// A line of the task's log, or of the application's log without a task.
inline void log(const QString& message, Core::Task* task,
                Logging::Logger::MessageType type = Logging::Logger::Info)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, type);
}

} // namespace Plugins
