#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMap>
#include <QObject>

namespace Core {

namespace Interfaces {
class ITask;
}

// Knows every task of the process by its id, so that task views and
// widgets can find a task from its id and follow tasks as they come and go.
class CORVEXA_EXPORT TaskManager : public QObject
{
    Q_OBJECT

public:
    static TaskManager* instance();

    Interfaces::ITask* hostTask(int id) const { return m_tasks.value(id); }
    QList<Interfaces::ITask*> allTasks() const { return m_tasks.values(); }
    QList<Interfaces::ITask*> tasksByName(const QString& name) const;

    // Echo every task message to the terminal (command-line runs).
    void setForwardTaskMessagesToQtMsgEngine(bool forward) { m_forwardToQtMsg = forward; }
    bool forwardTaskMessagesToQtMsgEngine() const { return m_forwardToQtMsg; }

    // Called by the tasks themselves.
    int addTask(Interfaces::ITask* task);
    void removeTask(int id);

signals:
    void taskAdded(Core::Interfaces::ITask* task);
    void taskRemoved(int id);

private:
    TaskManager() = default;

    QMap<int, Interfaces::ITask*> m_tasks;
    int m_nextId = 1;
    bool m_forwardToQtMsg = false;
};

} // namespace Core
