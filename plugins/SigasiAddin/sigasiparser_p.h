#pragma once

#include <designs/designreadingstop.h>

#include <corvexacore/itask.h>
#include <corvexacore/programend.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QString>
#include <QStringList>

namespace Plugins {

// A line of the task's log, or of the application's log without a task.
inline void log(const QString& message, Core::Task* task,
                Logging::Logger::MessageType type = Logging::Logger::Info)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, type);
}

// Whether the program is to end (a termination signal): the operation is
// given up before it changes anything, with its one line (operation names
// it), which is no success and asks nothing.
inline bool endRequested()
{
    return TervalonCore::DesignReadingStop::isRequested();
}
inline bool givenUpForEnd(const QString& operation, Core::Task* task, QStringList* failures)
{
    if (!endRequested())
        return false;
    const QString text = Core::ProgramEnd::givenUpText(operation);
    failures->append(text);
    if (task)
        task->logError(text);
    else
        log(text, nullptr, Logging::Logger::Error);
    return true;
}

} // namespace Plugins
