#pragma once

#include "corvexa_global.h"
#include "singletaskwidget.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace Core {
namespace Interfaces {
class ITask;
}
}

namespace CoreGui {

// A stack of task widgets: the global tasks of the process, or the tasks
// whose ids are in the filter.
class CORVEXA_EXPORT TaskSummaryWidget : public QWidget
{
    Q_OBJECT

public:
    // When a task's widget leaves the summary.
    enum TaskRemoveOption { RemoveWhenDeleted = 0, RemoveWhenCompleted = 1 };
    // Which tasks are shown: only those that are busy, or every one known.
    enum DisplayOptions { DisplayOnlyBusyTasks = 0, DisplayAllTasks = 1 };

    explicit TaskSummaryWidget(int removeOption = RemoveWhenCompleted, int displayOptions = DisplayOnlyBusyTasks,
                               QWidget* parent = nullptr);
    ~TaskSummaryWidget() override;

    // With a filter, exactly these tasks are followed; without, every
    // global task.
    void setDisplayedTasksFilter(const QList<int>& taskIds);
    void displayedTasksFilterAddId(int taskId);
    QList<int> displayedTasksFilter() const { return m_filter; }
    // Takes up the tasks that exist already.
    void findCurrentTasks();
    int numberOfDisplayedTasks() const;
    SingleTaskWidget* taskWidget(int taskId) const { return m_widgets.value(taskId); }

signals:
    void numberOfDisplayedTasksChanged(int count);

private:
    void follow(Core::Interfaces::ITask* task);
    void updateTask(int taskId);
    void forget(int taskId);
    bool wanted(Core::Interfaces::ITask* task) const;
    void reportCount();

    int m_removeOption;
    int m_displayOptions;
    QList<int> m_filter;
    QMap<int, QPointer<SingleTaskWidget>> m_widgets;
    QVBoxLayout* m_layout;
    int m_lastCount = 0;
};

} // namespace CoreGui
