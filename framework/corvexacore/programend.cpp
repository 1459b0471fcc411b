#include "programend.h"

#include "corvexaprocess.h"
#include "processtree.h"
#include "task.h"
#include "taskmanager.h"

#include <QPointer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace Core {

using Interfaces::ITask;

namespace {

std::atomic<bool> requested{false};

// The tool waits under way, reached from whichever thread requests the end,
// and from the thread that kills what did not end, which may still run while
// the program exits: neither is ever destroyed.
std::mutex& toolWaitsMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<ProgramEnd::ToolWait*>& toolWaits()
{
    static auto* waits = new std::vector<ProgramEnd::ToolWait*>;
    return *waits;
}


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
    if (requested.exchange(true))
        return;
    std::lock_guard<std::mutex> locked(toolWaitsMutex());
    for (ToolWait* wait : toolWaits())
        wait->stop();
    killToolWaitsAfterGrace();
}

// Kills the waited-for tools that have not ended on the request once the
// grace a stopped tool run gets has passed. A thread of its own: the waits
// may block the thread they run on without an event loop.
void ProgramEnd::killToolWaitsAfterGrace()
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(CorvexaProcess::defaultStopTimeout()));
        std::lock_guard<std::mutex> locked(toolWaitsMutex());
        for (ToolWait* wait : toolWaits())
            wait->kill();
    }).detach();
}

bool ProgramEnd::isRequested()
{
    return requested.load();
}

int ProgramEnd::stopRunningWork()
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
    int grace = 0;
    for (const QPointer<CorvexaProcess>& run : std::as_const(runs)) {
        if (run && run->state() == ITask::TaskBusy) {
            run->stopProcess();
            grace = std::max(grace, run->stopTimeout());
        }
    }
    return grace;
}

QString ProgramEnd::stopCause()
{
    return isRequested() ? QStringLiteral(": the program is ending") : QStringLiteral(" by the user");
}

ProgramEnd::ToolWait::ToolWait(const QProcess* process)
    : m_pid(process ? process->processId() : 0)
{
    std::lock_guard<std::mutex> locked(toolWaitsMutex());
    toolWaits().push_back(this);
    if (isRequested())
        stop();
}

ProgramEnd::ToolWait::~ToolWait()
{
    std::lock_guard<std::mutex> locked(toolWaitsMutex());
    std::vector<ToolWait*>& waits = toolWaits();
    waits.erase(std::remove(waits.begin(), waits.end(), this), waits.end());
}

bool ProgramEnd::ToolWait::stopped() const
{
    std::lock_guard<std::mutex> locked(toolWaitsMutex());
    return m_stopped;
}

// Under the waits' lock, on any thread: signals only, so that it is safe
// from the thread that learns of a termination signal.
void ProgramEnd::ToolWait::stop()
{
    if (m_stopped || m_pid <= 0)
        return;
    m_stopped = true;
    ProcessTree::signalTree(m_pid, SIGTERM);
}

// Under the waits' lock, while the tool is still waited for: at most moments
// after it ended, so its number names its group still.
void ProgramEnd::ToolWait::kill()
{
    if (m_stopped)
        ProcessTree::signalTree(m_pid, SIGKILL);
}

} // namespace Core
