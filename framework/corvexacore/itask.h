#pragma once

#include "corvexa_global.h"
#include "corvexacore/iobjectbase.h"
#include "logging/logger.h"

#include <QStringList>

namespace Logging {
class AbstractLoggerEngine;
}

namespace Core {
namespace Interfaces {

// A long operation with a state, a result, progress in sub-tasks, an elapsed
// time and its own log. Core::Task implements it; its signals are on objectBase().
class CORVEXA_EXPORT ITask : public virtual IObjectBase
{
public:
    enum TaskState { TaskIdle = 1, TaskBusy = 2, TaskPaused = 4, TaskStopped = 8, TaskCompleted = 16 };
    // Whether warnings or errors were logged since the task started.
    enum TaskBusyState { TaskBusyClean = 1, TaskBusyWithWarnings = 2, TaskBusyWithErrors = 3 };
    // TaskResultDependantOnLog is only passed to completeTask(): the task then
    // ends failed when errors were logged during its run, successful with
    // warnings when warnings were, and successful otherwise.
    enum TaskResult {
        TaskNoResult = 0,
        TaskSuccessful = 1,
        TaskSuccessfulWithWarnings = 2,
        TaskSuccessfulWithErrors = 3,
        TaskResultDependantOnLog = 4,
        TaskSuccessfulWithWarningsAndErrors = 5,
        TaskFailed = 6
    };
    // Local tasks (nested runs, tool runs) are shown only where their owner
    // shows them; global tasks also in the application's task summary.
    enum TaskType { TaskLocal = 0, TaskGlobal = 1 };
    enum TaskStopAction { TaskDeleteWhenStopped = 0, TaskHideWhenStopped = 1, TaskDoNothingWhenStopped = 2 };
    // What a task view does when the user removes the task from it.
    enum TaskRemoveAction { TaskDeleteWhenRemoved = 0, TaskHideWhenRemoved = 1, TaskDoNothingWhenRemoved = 2 };
    enum TaskStopConfirmation { TaskStopConfirmationNone = 0, TaskStopConfirmationMsgBox = 1 };
    // Where the task's messages go: its own log, and also the application log.
    enum TaskLogContext { TaskLogContextTask = 1, TaskLogContextApplication = 2 };

    ~ITask() override = default;

    virtual int taskID() const = 0;
    virtual QString taskName() const = 0;
    virtual QString displayName() const = 0;
    virtual void setDisplayName(const QString& name) = 0;

    virtual TaskState state() const = 0;
    virtual TaskBusyState busyState() const = 0;
    virtual TaskResult result() const = 0;
    virtual TaskType taskType() const = 0;
    virtual void setTaskType(TaskType type) = 0;
    virtual bool canStart() const = 0;
    virtual bool canStop() const = 0;

    virtual int numberOfSubTasks() const = 0;
    virtual int completedSubTasks() const = 0;
    // Progress in percent, or -1 while the number of sub-tasks is unknown.
    virtual int progress() const = 0;
    virtual int elapsedTime() const = 0;
    // msec -1: the task's own elapsed time. The time is shown as a time of day
    // from midnight, so it wraps after 24 hours.
    virtual QString elapsedTimeString(int msec = -1,
                                      const QString& format = QStringLiteral("hh:mm:ss")) const;

    virtual bool startTask(int expectedSubTasks = -1, const QString& message = QString(),
                           Logging::Logger::MessageType type = Logging::Logger::Info) = 0;
    virtual void addCompletedSubTasks(int count = 1, const QString& message = QString(),
                                      Logging::Logger::MessageType type = Logging::Logger::Info) = 0;
    virtual void completeTask(TaskResult result = TaskResultDependantOnLog,
                              const QString& message = QString(),
                              Logging::Logger::MessageType type = Logging::Logger::Info) = 0;
    virtual void stopTask(const QString& message = QString(),
                          Logging::Logger::MessageType type = Logging::Logger::Warning) = 0;

    virtual void logMessage(const QString& message,
                            Logging::Logger::MessageType type = Logging::Logger::Info) = 0;
    virtual void logWarning(const QString& message) = 0;
    virtual void logError(const QString& message) = 0;
    // The last count messages of each kind logged during the current or last
    // run; -1 gives all of them.
    virtual QStringList lastErrorMessages(int count = -1) const = 0;
    virtual QStringList lastWarningMessages(int count = -1) const = 0;

    virtual Logging::AbstractLoggerEngine* loggerEngine() const = 0;
    virtual bool loggingEnabled() const = 0;

    // A sub-task logs into its parent as well, so that the parent's result
    // from its log counts the sub-task's warnings and errors.
    virtual bool setParentTask(ITask* parent) = 0;
    virtual void removeParentTask() = 0;
    virtual ITask* parentTask() const = 0;

    // Logs to the task, or to the application log (every engine) when task is null.
    static void logMessageToTask(const QString& message, ITask* task,
                                 Logging::Logger::MessageType type = Logging::Logger::Info);
    static bool isSuccessful(TaskResult result)
    {
        return result >= TaskSuccessful && result <= TaskSuccessfulWithWarningsAndErrors;
    }
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_METATYPE(Core::Interfaces::ITask::TaskResult)
Q_DECLARE_METATYPE(Core::Interfaces::ITask::TaskState)
Q_DECLARE_METATYPE(Core::Interfaces::ITask::TaskBusyState)
#define ITask_iid "com.Corvexa.Core.ITask/1.0"
Q_DECLARE_INTERFACE(Core::Interfaces::ITask, ITask_iid)
