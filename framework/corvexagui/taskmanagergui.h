#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace Core {
namespace Interfaces {
class ITask;
}
}

namespace CoreGui {

class SingleTaskWidget;
class WidgetLoggerEngine;

// The GUI side of tasks: log windows for tasks and widgets that show a task's
// progress. Progress updating can be switched off where no window shows it
// (the command-line shell).
class CORVEXA_EXPORT TaskManagerGui : public QObject
{
    Q_OBJECT

public:
    static TaskManagerGui* instance();

    // Gives the task a log window engine of its own (owned by the task) and
    // returns it; a task that has one keeps it. messageDisplays -1 takes the
    // default set by setWidgetLoggerEngineDisplaysFlag.
    WidgetLoggerEngine* assignLoggerEngineToTask(Core::Interfaces::ITask* task, int messageDisplays = -1);
    // Applies to the engines given to tasks so far and becomes the default.
    void setWidgetLoggerEngineDisplaysFlag(int messageDisplays);
    int widgetLoggerEngineDisplaysFlag() const { return m_displays; }

    void disableTaskProgressUpdating() { m_progressUpdating = false; }
    void enableTaskProgressUpdating() { m_progressUpdating = true; }
    bool taskProgressUpdatingEnabled() const { return m_progressUpdating; }

    // A new widget for the task with this id; the caller owns it.
    SingleTaskWidget* singleTaskWidget(int taskId) const;

private:
    TaskManagerGui();

    QList<QPointer<WidgetLoggerEngine>> m_engines;
    int m_displays;
    bool m_progressUpdating = true;
};

} // namespace CoreGui
