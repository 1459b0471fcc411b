#pragma once

// Small helpers the parser's readers and imports share for their tasks: a
// task is used only when the parser's container reports it active, and every
// message goes to the application log when there is none.

#include <corvexacore/itask.h>
#include <logging/logger.h>

#include <QString>

namespace Plugins {
namespace ParserTasks {

using Core::Interfaces::ITask;

// Starts the task (when there is one) under the caller's task.
inline void begin(ITask* task, ITask* caller, bool nested, int sub_tasks, const QString& message,
                  const QString& display_name = QString(), bool set_type = true)
{
    if (!task)
        return;
    if (!display_name.isEmpty())
        task->setDisplayName(display_name);
    task->startTask(sub_tasks, message, Logging::Logger::Info);
    if (caller && caller != task)
        task->setParentTask(caller);
    if (set_type)
        task->setTaskType(nested ? ITask::TaskLocal : ITask::TaskGlobal);
}

inline void finish(ITask* task, ITask::TaskResult result, const QString& message,
                   Logging::Logger::MessageType type = Logging::Logger::Info)
{
    if (!task)
        return;
    task->completeTask(result, message, type);
    task->removeParentTask();
}

// A failure: completed as failed with the message as an error (logged
// without a task).
inline void fail(ITask* task, const QString& message)
{
    if (!task) {
        ITask::logMessageToTask(message, nullptr, Logging::Logger::Error);
        return;
    }
    finish(task, ITask::TaskFailed, message, Logging::Logger::Error);
}

inline void log(ITask* task, const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info)
{
    ITask::logMessageToTask(message, task, type);
}

inline void subTask(ITask* task, const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info)
{
    if (task)
        task->addCompletedSubTasks(1, message, type);
}

} // namespace ParserTasks
} // namespace Plugins
