#include "task.h"

#include "taskmanager.h"

#include "logging/abstractloggerengine.h"
#include "logging/qtmsgloggerengine.h"

#include <QTimer>

namespace Core {

using Logging::Logger;

Task::Task(const QString& taskName, bool enableLogging, QObject* parent)
    : QObject(parent)
    , m_loggingEnabled(enableLogging)
{
    qRegisterMetaType<Core::Interfaces::ITask::TaskResult>("ITask::TaskResult");
    qRegisterMetaType<Core::Interfaces::ITask::TaskState>("ITask::TaskState");
    qRegisterMetaType<Core::Interfaces::ITask::TaskBusyState>("ITask::TaskBusyState");
    setObjectName(taskName);
    m_id = TaskManager::instance()->addTask(this);
}

Task::~Task()
{
    removeParentTask();
    for (const QPointer<Task>& sub : std::as_const(m_subTasks)) {
        if (sub && sub->m_parent == this) {
            sub->m_parent = nullptr;
            sub->m_parentObject = nullptr;
        }
    }
    TaskManager::instance()->removeTask(m_id);
}

QString Task::displayName() const
{
    return m_displayName.isEmpty() ? objectName() : m_displayName;
}

void Task::setDisplayName(const QString& name)
{
    if (m_displayName == name)
        return;
    m_displayName = name;
    emit displayedNameChanged(displayName());
}

void Task::setTaskType(TaskType type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit taskTypeChanged(type);
}

void Task::setCanStop(bool canStop)
{
    if (m_canStop == canStop)
        return;
    m_canStop = canStop;
    emit canStopChanged(canStop);
}

int Task::progress() const
{
    if (m_state == TaskCompleted)
        return 100;
    if (m_expectedSubTasks <= 0)
        return -1;
    return qMin(100, m_completedSubTasks * 100 / m_expectedSubTasks);
}

int Task::elapsedTime() const
{
    if (m_state == TaskBusy || m_state == TaskPaused)
        return int(m_timer.elapsed());
    return int(m_finalElapsed);
}

void Task::setState(TaskState state)
{
    if (m_state == state)
        return;
    const TaskState old = m_state;
    m_state = state;
    emit stateChanged(state, old);
}

bool Task::startTask(int expectedSubTasks, const QString& message, Logger::MessageType type)
{
    if (m_state == TaskBusy || m_state == TaskPaused)
        return false;
    if (m_clearLogOnStart) {
        m_log.clear();
        if (Logging::AbstractLoggerEngine* engine = loggerEngine(); engine && !m_customEngine)
            engine->clearLog();
    }
    m_expectedSubTasks = expectedSubTasks;
    m_completedSubTasks = 0;
    m_warningCount = 0;
    m_errorCount = 0;
    m_result = TaskNoResult;
    const TaskBusyState oldBusy = m_busyState;
    m_busyState = TaskBusyClean;
    if (oldBusy != m_busyState)
        emit busyStateChanged(m_busyState, oldBusy);
    m_timer.start();
    if (!m_elapsedTicker) {
        m_elapsedTicker = new QTimer(this);
        m_elapsedTicker->setInterval(1000);
        connect(m_elapsedTicker, &QTimer::timeout, this,
                [this] { emit taskElapsedTimeChanged(elapsedTime()); });
    }
    m_elapsedTicker->start();
    setState(TaskBusy);
    if (!message.isEmpty())
        logMessage(message, type);
    emit taskStarted(expectedSubTasks, message, type);
    return true;
}

void Task::addCompletedSubTasks(int count, const QString& message, Logger::MessageType type)
{
    m_completedSubTasks += qMax(0, count);
    if (!message.isEmpty())
        logMessage(message, type);
    emit subTaskCompleted(m_completedSubTasks, message, type);
}

Interfaces::ITask::TaskResult Task::resultFromLog() const
{
    if (m_errorCount > 0)
        return TaskFailed;
    return m_warningCount > 0 ? TaskSuccessfulWithWarnings : TaskSuccessful;
}

void Task::completeTask(TaskResult result, const QString& message, Logger::MessageType type)
{
    if (!message.isEmpty())
        logMessage(message, type);
    finishRun(TaskCompleted, result == TaskResultDependantOnLog ? resultFromLog() : result,
              message, type);
}

void Task::stopTask(const QString& message, Logger::MessageType type)
{
    if (!message.isEmpty())
        logMessage(message, type);
    finishRun(TaskStopped, TaskFailed, message, type);
}

void Task::finishRun(TaskState endState, TaskResult result, const QString& message,
                     Logger::MessageType type)
{
    m_finalElapsed = m_timer.isValid() ? m_timer.elapsed() : 0;
    if (m_elapsedTicker)
        m_elapsedTicker->stop();
    m_result = result;
    setState(endState);
    emit taskElapsedTimeChanged(int(m_finalElapsed));
    // A stopped run is still a finished run: listeners that wait for the end
    // of every run get taskCompleted either way.
    if (endState == TaskStopped)
        emit taskStopped(message, type);
    emit taskCompleted(result, message, type);
    applyLifeTime();
}

void Task::applyLifeTime()
{
    const bool done = m_lifeTimeFlags & LifeTimeDestroyWhenDone;
    const bool success = (m_lifeTimeFlags & LifeTimeDestroyWhenSuccessful) && m_state == TaskCompleted
                         && isSuccessful(m_result);
    const bool stoppedAndDelete = m_state == TaskStopped && m_stopAction == TaskDeleteWhenStopped;
    if (done || success || stoppedAndDelete)
        deleteLater();
}

void Task::updateBusyState(Logger::MessageType type)
{
    if (type == Logger::Warning)
        ++m_warningCount;
    else if (type == Logger::Error || type == Logger::Fatal)
        ++m_errorCount;
    else
        return;
    if (m_state != TaskBusy && m_state != TaskPaused)
        return;
    const TaskBusyState old = m_busyState;
    m_busyState = m_errorCount > 0 ? TaskBusyWithErrors : TaskBusyWithWarnings;
    if (old != m_busyState)
        emit busyStateChanged(m_busyState, old);
}

void Task::logMessage(const QString& message, Logger::MessageType type)
{
    updateBusyState(type);
    if (m_log.size() >= maximumLogSize())
        m_log.removeFirst();
    m_log.append({type, message});
    if (m_loggingEnabled && (m_logContext & TaskLogContextTask)) {
        if (Logging::AbstractLoggerEngine* engine = loggerEngine())
            engine->newMessage(type, {message});
    }
    if (m_logContext & TaskLogContextApplication)
        Logger::instance()->logMessage(QString(), type, message);
    if (TaskManager::instance()->forwardTaskMessagesToQtMsgEngine())
        Logging::QtMsgLoggerEngine::echo(plainDisplayName() + QStringLiteral(": ") + message, type);
    emit newMessageLogged(message, type);
    if (m_parent && m_parentObject)
        m_parent->logMessage(message, type);
}

static QStringList lastOfType(const QList<Task::LogEntry>& log, bool errors, int count)
{
    QStringList found;
    for (const Task::LogEntry& entry : log) {
        const bool isError = entry.type == Logger::Error || entry.type == Logger::Fatal;
        if (errors ? isError : entry.type == Logger::Warning)
            found.append(entry.message);
    }
    if (count >= 0 && found.size() > count)
        found = found.mid(found.size() - count);
    return found;
}

QStringList Task::lastErrorMessages(int count) const
{
    return lastOfType(m_log, true, count);
}

QStringList Task::lastWarningMessages(int count) const
{
    return lastOfType(m_log, false, count);
}

QString Task::logText() const
{
    QStringList lines;
    for (const LogEntry& entry : m_log)
        lines.append(entry.message);
    return lines.join(QLatin1Char('\n'));
}

Logging::AbstractLoggerEngine* Task::loggerEngine() const
{
    return m_customEngine ? m_customEngine.data() : m_engine.data();
}

void Task::setLoggerEngine(Logging::AbstractLoggerEngine* engine)
{
    m_engine = engine;
    emit loggerEngineChanged();
}

void Task::setCustomLoggerEngine(Logging::AbstractLoggerEngine* engine, bool)
{
    m_customEngine = engine;
    emit loggerEngineChanged();
}

void Task::removeCustomLoggerEngine()
{
    m_customEngine = nullptr;
    emit loggerEngineChanged();
}

bool Task::setParentTask(ITask* parent)
{
    if (parent == this)
        return false;
    for (ITask* up = parent; up; up = up->parentTask()) {
        if (up == this)
            return false; // would make a cycle
    }
    removeParentTask();
    if (!parent)
        return true;
    m_parent = parent;
    m_parentObject = parent->objectBase();
    if (auto* parentTask = qobject_cast<Task*>(m_parentObject))
        parentTask->m_subTasks.append(this);
    return true;
}

void Task::removeParentTask()
{
    if (auto* parentTask = qobject_cast<Task*>(m_parentObject))
        parentTask->m_subTasks.removeAll(this);
    m_parent = nullptr;
    m_parentObject = nullptr;
}

Interfaces::ITask* Task::parentTask() const
{
    return m_parentObject ? m_parent : nullptr;
}

QList<Interfaces::ITask*> Task::subTasks() const
{
    QList<ITask*> tasks;
    for (const QPointer<Task>& sub : m_subTasks) {
        if (sub)
            tasks.append(sub.data());
    }
    return tasks;
}

void Task::start()
{
    if (m_canStart)
        emit startTaskRequest();
}

void Task::stop()
{
    if (m_canStop)
        emit stopTaskRequest();
}

} // namespace Core
