#include "tasksummarywidget.h"

#include "singletaskwidget.h"

#include <corvexacore/task.h>
#include <corvexacore/taskmanager.h>

#include <QVBoxLayout>

namespace CoreGui {

using Core::Interfaces::ITask;

TaskSummaryWidget::TaskSummaryWidget(int removeOption, int displayOptions, QWidget* parent)
    : QWidget(parent)
    , m_removeOption(removeOption)
    , m_displayOptions(displayOptions)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    connect(Core::TaskManager::instance(), &Core::TaskManager::taskAdded, this, &TaskSummaryWidget::follow);
    connect(Core::TaskManager::instance(), &Core::TaskManager::taskRemoved, this, &TaskSummaryWidget::forget);
}

TaskSummaryWidget::~TaskSummaryWidget() = default;

void TaskSummaryWidget::setDisplayedTasksFilter(const QList<int>& taskIds)
{
    m_filter = taskIds;
    for (int id : m_widgets.keys()) {
        if (!wanted(Core::TaskManager::instance()->hostTask(id)))
            forget(id);
    }
}

void TaskSummaryWidget::displayedTasksFilterAddId(int taskId)
{
    if (m_filter.contains(taskId))
        return;
    m_filter.append(taskId);
    if (ITask* task = Core::TaskManager::instance()->hostTask(taskId))
        follow(task);
}

void TaskSummaryWidget::findCurrentTasks()
{
    for (ITask* task : Core::TaskManager::instance()->allTasks())
        follow(task);
}

int TaskSummaryWidget::numberOfDisplayedTasks() const
{
    int count = 0;
    for (const QPointer<SingleTaskWidget>& widget : m_widgets) {
        if (widget && !widget->isHidden())
            ++count;
    }
    return count;
}

bool TaskSummaryWidget::wanted(ITask* task) const
{
    if (!task)
        return false;
    if (!m_filter.isEmpty())
        return m_filter.contains(task->taskID());
    return task->taskType() == ITask::TaskGlobal;
}

void TaskSummaryWidget::follow(ITask* task)
{
    auto* object = task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr;
    if (!object)
        return;
    if (task->taskID() < 0) {
        // Announced from its constructor: it has no id and no type of its own
        // yet. It is looked at again once it is made.
        const QPointer<Core::Task> guard(object);
        QMetaObject::invokeMethod(
            this, [this, guard] { if (guard) follow(guard.data()); }, Qt::QueuedConnection);
        return;
    }
    if (!wanted(task) || m_widgets.contains(task->taskID()))
        return;
    const int id = task->taskID();
    auto* widget = new SingleTaskWidget(id, this);
    m_widgets.insert(id, widget);
    m_layout->addWidget(widget);
    connect(object, &Core::Task::stateChanged, this, [this, id] { updateTask(id); });
    connect(object, &Core::Task::taskTypeChanged, this, [this, id, object] {
        if (!wanted(object))
            forget(id);
    });
    updateTask(id);
}

void TaskSummaryWidget::updateTask(int taskId)
{
    SingleTaskWidget* widget = m_widgets.value(taskId);
    ITask* task = Core::TaskManager::instance()->hostTask(taskId);
    if (!widget || !task) {
        forget(taskId);
        return;
    }
    const ITask::TaskState state = task->state();
    const bool busy = state == ITask::TaskBusy || state == ITask::TaskPaused;
    const bool finished = state == ITask::TaskCompleted || state == ITask::TaskStopped;
    if (finished && m_removeOption == RemoveWhenCompleted && m_displayOptions == DisplayAllTasks) {
        forget(taskId);
        return;
    }
    widget->setVisible(busy || m_displayOptions == DisplayAllTasks);
    reportCount();
}

void TaskSummaryWidget::forget(int taskId)
{
    // Out of the display at once: inside a nested event loop (a dialog, a
    // build) the deletion itself waits until that loop has ended.
    if (QPointer<SingleTaskWidget> widget = m_widgets.take(taskId)) {
        widget->hide();
        m_layout->removeWidget(widget);
        widget->deleteLater();
    }
    reportCount();
}

void TaskSummaryWidget::reportCount()
{
    const int count = numberOfDisplayedTasks();
    if (count == m_lastCount)
        return;
    m_lastCount = count;
    emit numberOfDisplayedTasksChanged(count);
}

} // namespace CoreGui
