#pragma once

#include "corvexa_global.h"
#include "corvexacore/itask.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QTimer;

namespace Core {

// The framework's long operation: started, progressed in sub-tasks, logged to
// and completed with a result. Owners react to startTaskRequest()/
// stopTaskRequest() (from start()/stop()) to run or stop the work.
class CORVEXA_EXPORT Task : public QObject, public Interfaces::ITask
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::ITask)

public:
    // When the framework deletes a finished task on its own (deleteLater).
    enum TaskLifeTime { LifeTimeManual = 0, LifeTimeDestroyWhenSuccessful = 1, LifeTimeDestroyWhenDone = 2 };

    explicit Task(const QString& taskName, bool enableLogging = true, QObject* parent = nullptr);
    ~Task() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    int taskID() const override { return m_id; }
    QString taskName() const override { return objectName(); }
    QString displayName() const override;
    // The display name as plain text, for terminals and plain-text logs; a
    // task whose display name carries markup answers it without.
    virtual QString plainDisplayName() const { return displayName(); }
    void setDisplayName(const QString& name) override;

    TaskState state() const override { return m_state; }
    TaskBusyState busyState() const override { return m_busyState; }
    TaskResult result() const override { return m_result; }
    TaskType taskType() const override { return m_type; }
    void setTaskType(TaskType type) override;
    bool canStart() const override { return m_canStart; }
    bool canStop() const override { return m_canStop; }
    void setCanStart(bool canStart) { m_canStart = canStart; }

    int numberOfSubTasks() const override { return m_expectedSubTasks; }
    int completedSubTasks() const override { return m_completedSubTasks; }
    int progress() const override;
    int elapsedTime() const override;
    // The elapsed time of a run recorded elsewhere (read back from a file).
    void setLastRunTime(int msec) { m_finalElapsed = msec; }

    bool startTask(int expectedSubTasks = -1, const QString& message = QString(),
                   Logging::Logger::MessageType type = Logging::Logger::Info) override;
    void addCompletedSubTasks(int count = 1, const QString& message = QString(),
                              Logging::Logger::MessageType type = Logging::Logger::Info) override;
    void completeTask(TaskResult result = TaskResultDependantOnLog, const QString& message = QString(),
                      Logging::Logger::MessageType type = Logging::Logger::Info) override;
    void stopTask(const QString& message = QString(),
                  Logging::Logger::MessageType type = Logging::Logger::Warning) override;

    void logMessage(const QString& message,
                    Logging::Logger::MessageType type = Logging::Logger::Info) override;
    void logWarning(const QString& message) override { logMessage(message, Logging::Logger::Warning); }
    void logError(const QString& message) override { logMessage(message, Logging::Logger::Error); }
    QStringList lastErrorMessages(int count = -1) const override;
    QStringList lastWarningMessages(int count = -1) const override;

    // The messages of the current or last run, as logged (type and text); the
    // oldest are dropped past maximumLogSize().
    struct LogEntry
    {
        Logging::Logger::MessageType type;
        QString message;
    };
    QList<LogEntry> logEntries() const { return m_log; }
    QString logText() const;
    static int maximumLogSize() { return 20000; }

    Logging::AbstractLoggerEngine* loggerEngine() const override;
    bool loggingEnabled() const override { return m_loggingEnabled; }
    // The engine that shows or keeps this task's log (for example a log window).
    void setLoggerEngine(Logging::AbstractLoggerEngine* engine);
    // An engine owned by someone else that the task logs into for a while;
    // it takes precedence over the task's own engine until removed.
    void setCustomLoggerEngine(Logging::AbstractLoggerEngine* engine, bool useCustomFormatting = true);
    void removeCustomLoggerEngine();
    void setClearLogOnStart(bool clear) { m_clearLogOnStart = clear; }
    bool clearLogOnStart() const { return m_clearLogOnStart; }
    void setLogContext(int contexts) { m_logContext = contexts; }
    int logContext() const { return m_logContext; }

    bool setParentTask(ITask* parent) override;
    void removeParentTask() override;
    ITask* parentTask() const override;
    QList<ITask*> subTasks() const;

    void setTaskLifeTimeFlags(int flags) { m_lifeTimeFlags = flags; }
    int taskLifeTimeFlags() const { return m_lifeTimeFlags; }
    void setTaskStopAction(TaskStopAction action) { m_stopAction = action; }
    TaskStopAction taskStopAction() const { return m_stopAction; }
    void setTaskRemoveAction(TaskRemoveAction action) { m_removeAction = action; }
    TaskRemoveAction taskRemoveAction() const { return m_removeAction; }
    void setTaskStopConfirmation(TaskStopConfirmation confirmation) { m_stopConfirmation = confirmation; }
    TaskStopConfirmation taskStopConfirmation() const { return m_stopConfirmation; }

public slots:
    // Asks the task's owner to start or stop the work.
    void start();
    void stop();
    void setCanStop(bool canStop);

signals:
    void startTaskRequest();
    void stopTaskRequest();
    void taskStarted(int expectedSubTasks = -1, const QString& message = QString(),
                     Logging::Logger::MessageType type = Logging::Logger::Info);
    void subTaskCompleted(int completedSubTasks, const QString& message,
                          Logging::Logger::MessageType type);
    void taskCompleted(Core::Interfaces::ITask::TaskResult result, const QString& message = QString(),
                       Logging::Logger::MessageType type = Logging::Logger::Info);
    void taskStopped(const QString& message = QString(),
                     Logging::Logger::MessageType type = Logging::Logger::Warning);
    void stateChanged(Core::Interfaces::ITask::TaskState newState,
                      Core::Interfaces::ITask::TaskState oldState);
    void busyStateChanged(Core::Interfaces::ITask::TaskBusyState newState,
                          Core::Interfaces::ITask::TaskBusyState oldState);
    void newMessageLogged(const QString& message, Logging::Logger::MessageType type);
    void displayedNameChanged(const QString& displayName);
    void taskTypeChanged(Core::Interfaces::ITask::TaskType type);
    void canStopChanged(bool canStop);
    void taskElapsedTimeChanged(int msec);
    void loggerEngineChanged();

protected:
    void setState(TaskState state);
    // Ends a run: state, result, signals and the life-time policy.
    void finishRun(TaskState endState, TaskResult result, const QString& message,
                   Logging::Logger::MessageType type);

private:
    TaskResult resultFromLog() const;
    void updateBusyState(Logging::Logger::MessageType type);
    void applyLifeTime();

    int m_id = -1;
    QString m_displayName;
    TaskState m_state = TaskIdle;
    TaskBusyState m_busyState = TaskBusyClean;
    TaskResult m_result = TaskNoResult;
    TaskType m_type = TaskGlobal;
    bool m_canStart = false;
    bool m_canStop = false;
    bool m_loggingEnabled = true;
    bool m_clearLogOnStart = true;
    int m_logContext = TaskLogContextTask;
    int m_expectedSubTasks = -1;
    int m_completedSubTasks = 0;
    int m_warningCount = 0;
    int m_errorCount = 0;
    int m_lifeTimeFlags = LifeTimeManual;
    TaskStopAction m_stopAction = TaskDoNothingWhenStopped;
    TaskRemoveAction m_removeAction = TaskHideWhenRemoved;
    TaskStopConfirmation m_stopConfirmation = TaskStopConfirmationMsgBox;
    QList<LogEntry> m_log;
    QElapsedTimer m_timer;
    qint64 m_finalElapsed = 0;
    QTimer* m_elapsedTicker = nullptr;
    QPointer<Logging::AbstractLoggerEngine> m_engine;
    QPointer<Logging::AbstractLoggerEngine> m_customEngine;
    ITask* m_parent = nullptr;
    QPointer<QObject> m_parentObject;
    QList<QPointer<Task>> m_subTasks;
};

} // namespace Core
