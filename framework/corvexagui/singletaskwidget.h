#pragma once

#include "corvexa_global.h"

#include <corvexacore/task.h>

#include <QPointer>
#include <QWidget>

class QProgressBar;
class QToolButton;

namespace Ui {
class SingleTaskWidget;
}

namespace CoreGui {

// One task's name, progress and controls. The stop button asks the task to
// stop and hides the widget; whoever shows the widget can show it again.
class CORVEXA_EXPORT SingleTaskWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SingleTaskWidget(int taskId, QWidget* parent = nullptr);
    ~SingleTaskWidget() override;

    int taskId() const { return m_taskId; }
    Core::Task* task() const { return m_task; }
    QProgressBar* progressBar() const;
    QToolButton* pauseButton() const;
    QToolButton* stopButton() const;
    QToolButton* showLogButton() const;

signals:
    void hiddenByStopButton();

private:
    void update();
    void handleStop();
    void handleShowLog();

    Ui::SingleTaskWidget* m_ui;
    int m_taskId;
    QPointer<Core::Task> m_task;
};

} // namespace CoreGui
