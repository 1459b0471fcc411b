#include "singletaskwidget.h"
#include "ui_singletaskwidget.h"

#include "taskmanagergui.h"
#include "widgetloggerengine.h"

#include <corvexacore/task.h>
#include <corvexacore/taskmanager.h>

namespace CoreGui {

SingleTaskWidget::SingleTaskWidget(int taskId, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::SingleTaskWidget)
    , m_taskId(taskId)
{
    m_ui->setupUi(this);
    // The pause button stays hidden: tasks here cannot be paused.
    m_ui->btnPause->hide();
    if (Core::Interfaces::ITask* found = Core::TaskManager::instance()->hostTask(taskId))
        m_task = qobject_cast<Core::Task*>(found->objectBase());
    connect(m_ui->btnStop, &QToolButton::clicked, this, &SingleTaskWidget::handleStop);
    connect(m_ui->btnShowLog, &QToolButton::clicked, this, &SingleTaskWidget::handleShowLog);
    if (m_task) {
        connect(m_task, &Core::Task::stateChanged, this, &SingleTaskWidget::update);
        connect(m_task, &Core::Task::subTaskCompleted, this, &SingleTaskWidget::update);
        connect(m_task, &Core::Task::taskStarted, this, &SingleTaskWidget::update);
        connect(m_task, &Core::Task::canStopChanged, this, &SingleTaskWidget::update);
        connect(m_task, &Core::Task::displayedNameChanged, this, &SingleTaskWidget::update);
        connect(m_task, &Core::Task::loggerEngineChanged, this, &SingleTaskWidget::update);
        connect(m_task, &QObject::destroyed, this, &SingleTaskWidget::update);
        // A task that is gone leaves the display instead of a row that says so.
        connect(m_task, &QObject::destroyed, this, &QWidget::hide);
    }
    update();
}

SingleTaskWidget::~SingleTaskWidget()
{
    delete m_ui;
}

QProgressBar* SingleTaskWidget::progressBar() const
{
    return m_ui->progressBar;
}

QToolButton* SingleTaskWidget::pauseButton() const
{
    return m_ui->btnPause;
}

QToolButton* SingleTaskWidget::stopButton() const
{
    return m_ui->btnStop;
}

QToolButton* SingleTaskWidget::showLogButton() const
{
    return m_ui->btnShowLog;
}

void SingleTaskWidget::update()
{
    if (!m_task) {
        m_ui->lblTaskName->setText(tr("Task no longer exists"));
        m_ui->progressBar->setRange(0, 100);
        m_ui->btnStop->setEnabled(false);
        m_ui->btnShowLog->setEnabled(false);
        return;
    }
    m_ui->lblTaskName->setText(m_task->displayName());
    const bool busy = m_task->state() == Core::Interfaces::ITask::TaskBusy;
    m_ui->btnStop->setEnabled(busy && m_task->canStop());
    m_ui->btnShowLog->setEnabled(qobject_cast<WidgetLoggerEngine*>(m_task->loggerEngine()));
    if (!TaskManagerGui::instance()->taskProgressUpdatingEnabled())
        return;
    if (busy && m_task->numberOfSubTasks() <= 0) {
        m_ui->progressBar->setRange(0, 0); // busy without a known amount of work
    } else {
        m_ui->progressBar->setRange(0, 100);
        m_ui->progressBar->setValue(m_task->state() == Core::Interfaces::ITask::TaskCompleted ? 100
                                                                                               : m_task->progress());
    }
}

void SingleTaskWidget::handleStop()
{
    if (!m_task)
        return;
    m_task->stop();
    hide();
    emit hiddenByStopButton();
}

void SingleTaskWidget::handleShowLog()
{
    auto* engine = m_task ? qobject_cast<WidgetLoggerEngine*>(m_task->loggerEngine()) : nullptr;
    if (QWidget* log = engine ? engine->getWidget() : nullptr) {
        log->show();
        log->raise();
        log->activateWindow();
    }
}

} // namespace CoreGui
