#include "taskmanager.h"

#include "itask.h"

namespace Core {

TaskManager* TaskManager::instance()
{
    static TaskManager* manager = new TaskManager;
    return manager;
}

QList<Interfaces::ITask*> TaskManager::tasksByName(const QString& name) const
{
    QList<Interfaces::ITask*> found;
    for (Interfaces::ITask* task : m_tasks) {
        if (task->taskName() == name)
            found.append(task);
    }
    return found;
}

int TaskManager::addTask(Interfaces::ITask* task)
{
    const int id = m_nextId++;
    m_tasks.insert(id, task);
    emit taskAdded(task);
    return id;
}

void TaskManager::removeTask(int id)
{
    if (m_tasks.remove(id))
        emit taskRemoved(id);
}

} // namespace Core
