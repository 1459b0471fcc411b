#include "programend.h"

#include "corvexaprocess.h"
#include "task.h"
#include "taskmanager.h"

#include <QPointer>
#include <QThread>

#include <atomic>

namespace Core {

using Interfaces::ITask;

namespace {

std::atomic<bool> requested{false};

Task* taskOf(ITask* task)
{
    return task ? qobject_cast<Task*>(task->objectBase()) : nullptr;
}

bool stoppable(const Task* task)
{
    return task && task->state() == ITask::TaskBusy && task->canStop();
}

} // namespace

void ProgramEnd::request()
{
    requested.store(true);
}

bool ProgramEnd::isRequested()
{
    return requested.load();
}

void ProgramEnd::stopRunningWork()
{
    request();
    // The outermost operation that can stop is stopped, so that it ends as
    // its user's stop would end it (a build skips its remaining steps);
    // stopping it stops what runs within it.
    QList<QPointer<Task>> outermost;
    QList<QPointer<CorvexaProcess>> runs;
    const QList<ITask*> tasks = TaskManager::instance()->allTasks();
    for (ITask* entry : tasks) {
        Task* task = taskOf(entry);
        if (!task || task->thread() != QThread::currentThread())
            continue;
        // An editor or viewer the user opened outlives this program.
        auto* run = qobject_cast<CorvexaProcess*>(task);
        if (run && !run->endsWithThisProgram())
            continue;
        if (stoppable(task) && !stoppable(taskOf(task->parentTask())))
            outermost << task;
        if (run)
            runs << run;
    }
    for (const QPointer<Task>& task : std::as_const(outermost)) {
        if (task)
            task->stop();
    }
    // A tool run whose owner does not stop it (an export waiting for its
    // tool) is stopped all the same.
    for (const QPointer<CorvexaProcess>& run : std::as_const(runs)) {
        if (run && run->state() == ITask::TaskBusy)
            run->stopProcess();
    }
}

QString ProgramEnd::stopCause()
{
    return isRequested() ? QStringLiteral(": the program is ending") : QStringLiteral(" by the user");
}

} // namespace Core
