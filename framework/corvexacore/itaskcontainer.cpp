/*
 * Keeps tasks in a map sorted by name and finds them by name or id. The map holds plain pointers
 * and deletes no task; a QPointer beside each tells whether the task still exists. Lookups skip
 * the entry of a deleted task, which stays until its name is registered again or unregistered.
 */
#include "itaskcontainer.h"

#include "itask.h"

namespace Core {
namespace Interfaces {

ITaskContainer::~ITaskContainer() = default;

int ITaskContainer::registerTask(ITask* task, const QString& name)
{
    if (!task)
        return -1;
    const QString key = name.isEmpty() ? task->taskName() : name;
    const Entry* existing = entry(key);
    // A name whose task was deleted counts as free, since entry() returns null for it.
    if (existing && existing->task != task)
        return -1;
    Entry e;
    e.task = task;
    e.object = task->objectBase();
    // Registering the same task again under its name replaces the entry, so a disabled task
    // becomes active again.
    m_tasks.insert(key, e);
    return task->taskID();
}

bool ITaskContainer::unregisterTask(const QString& name)
{
    return m_tasks.remove(name) > 0;
}

const ITaskContainer::Entry* ITaskContainer::entry(const QString& name) const
{
    const auto it = m_tasks.constFind(name);
    if (it == m_tasks.cend() || !it->object)
        return nullptr;
    return &it.value();
}

int ITaskContainer::findTaskID(const QString& name) const
{
    const Entry* e = entry(name);
    return e ? e->task->taskID() : -1;
}

ITask* ITaskContainer::findTask(const QString& name) const
{
    const Entry* e = entry(name);
    return e ? e->task : nullptr;
}

ITask* ITaskContainer::task(int id) const
{
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        // The object is tested first: once the task is deleted, its plain pointer dangles.
        if (it->object && it->task->taskID() == id)
            return it->task;
    }
    return nullptr;
}

QStringList ITaskContainer::taskNames() const
{
    QStringList names;
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        if (it->object)
            names.append(it.key());
    }
    return names;
}

void ITaskContainer::enableTask(const QString& name)
{
    auto it = m_tasks.find(name);
    if (it != m_tasks.end())
        it->active = true;
}

void ITaskContainer::disableTask(const QString& name)
{
    auto it = m_tasks.find(name);
    if (it != m_tasks.end())
        it->active = false;
}

bool ITaskContainer::isTaskActive(int id) const
{
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        // A task registered under two names has two flags; the name that sorts first decides here.
        if (it->object && it->task->taskID() == id)
            return it->active;
    }
    return false;
}

bool ITaskContainer::isTaskActive(const QString& name) const
{
    const Entry* e = entry(name);
    return e && e->active;
}

void ITaskContainer::setTaskLocal(int id)
{
    if (ITask* t = task(id))
        t->setTaskType(ITask::TaskLocal);
}

} // namespace Interfaces
} // namespace Core
