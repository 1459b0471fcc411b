#include "logtext.h"

#include <corvexacore/task.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/tasksummarywidget.h>
#include <corvexagui/widgetloggerengine.h>

#include <logging/logger.h>

#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace CoreGui;
using Logging::Logger;

class tst_TaskWidgets : public QObject
{
    Q_OBJECT

private slots:
    void taskLogWindow();
    void singleTaskWidgetFollowsTask();
    void summaryShowsBusyTasksOfItsFilter();
    void finishedAndDeletedTasksLeaveTheSummary();
};

using CorvexaGuiTests::logText;

void tst_TaskWidgets::taskLogWindow()
{
    Core::Task task("Opening Diff Tool");
    WidgetLoggerEngine* engine = TaskManagerGui::instance()->assignLoggerEngineToTask(&task, 0);
    QVERIFY(engine);
    QCOMPARE(task.loggerEngine(), engine);
    QCOMPARE(TaskManagerGui::instance()->assignLoggerEngineToTask(&task, 3), engine);
    task.startTask(2);
    task.logMessage("step one done");
    QVERIFY(logText(engine->getWidget()).contains("step one done"));

    TaskManagerGui::instance()->setWidgetLoggerEngineDisplaysFlag(13);
    QCOMPARE(engine->messageDisplays(), 13);
    QPointer<QWidget> window = engine->getWidget();
    task.completeTask();
}

void tst_TaskWidgets::singleTaskWidgetFollowsTask()
{
    Core::Task task("Build Flow");
    task.setCanStop(true);
    QSignalSpy stopRequested(&task, &Core::Task::stopTaskRequest);
    std::unique_ptr<SingleTaskWidget> widget(TaskManagerGui::instance()->singleTaskWidget(task.taskID()));
    QSignalSpy hidden(widget.get(), &SingleTaskWidget::hiddenByStopButton);
    widget->show();
    QVERIFY(!widget->stopButton()->isEnabled());

    task.startTask(4);
    QVERIFY(widget->stopButton()->isEnabled());
    task.addCompletedSubTasks(2);
    QCOMPARE(widget->progressBar()->value(), 50);
    widget->stopButton()->click();
    QCOMPARE(stopRequested.count(), 1);
    QCOMPARE(hidden.count(), 1);
    QVERIFY(widget->isHidden());

    // A task of unknown size shows a busy bar.
    Core::Task open("Opening");
    SingleTaskWidget openWidget(open.taskID());
    open.startTask();
    QCOMPARE(openWidget.progressBar()->maximum(), 0);
    open.completeTask();
    QCOMPARE(openWidget.progressBar()->value(), 100);

    SingleTaskWidget missing(987654);
    QVERIFY(!missing.task());
    QVERIFY(!missing.stopButton()->isEnabled());
}

void tst_TaskWidgets::summaryShowsBusyTasksOfItsFilter()
{
    Core::Task analysis("Analysis");
    Core::Task query("Query");
    Core::Task unrelated("Unrelated");
    TaskSummaryWidget summary(TaskSummaryWidget::RemoveWhenCompleted, TaskSummaryWidget::DisplayOnlyBusyTasks);
    QSignalSpy count(&summary, &TaskSummaryWidget::numberOfDisplayedTasksChanged);
    summary.setDisplayedTasksFilter({ analysis.taskID(), query.taskID() });
    summary.findCurrentTasks();
    summary.show();
    QCOMPARE(summary.numberOfDisplayedTasks(), 0);
    QVERIFY(summary.taskWidget(analysis.taskID()));
    QVERIFY(!summary.taskWidget(unrelated.taskID()));

    analysis.startTask(3);
    unrelated.startTask();
    QCOMPARE(summary.numberOfDisplayedTasks(), 1);
    QCOMPARE(count.last().first().toInt(), 1);
    query.startTask();
    QCOMPARE(summary.numberOfDisplayedTasks(), 2);
    analysis.completeTask();
    query.completeTask();
    QCOMPARE(summary.numberOfDisplayedTasks(), 0);
    QCOMPARE(count.last().first().toInt(), 0);

    // Tasks created after the filter names them are picked up as well.
    TaskSummaryWidget later;
    Core::Task open("Open");
    later.displayedTasksFilterAddId(open.taskID());
    open.startTask();
    QCOMPARE(later.numberOfDisplayedTasks(), 1);
}

// The main window's task area follows every global task. Tasks made and
// dropped while a dialog or a build runs its own event loop must not leave
// rows behind ("Task no longer exists 0%") that grow the window.
void tst_TaskWidgets::finishedAndDeletedTasksLeaveTheSummary()
{
    TaskSummaryWidget summary(TaskSummaryWidget::RemoveWhenCompleted, TaskSummaryWidget::DisplayOnlyBusyTasks);
    summary.findCurrentTasks();
    summary.show();
    const int emptyHeight = summary.sizeHint().height();
    const auto visibleRows = [&summary] {
        QStringList names;
        for (SingleTaskWidget* row : summary.findChildren<SingleTaskWidget*>()) {
            if (row->isVisible())
                names << row->findChild<QLabel*>(QStringLiteral("lblTaskName"))->text();
        }
        return names;
    };

    QStringList whileRunning;
    QEventLoop nested;
    QTimer::singleShot(0, &nested, [&] {
        for (int i = 0; i < 20; ++i) {
            auto* task = new Core::Task(QStringLiteral("Short %1").arg(i));
            QCoreApplication::processEvents();
            task->startTask(2);
            QCoreApplication::processEvents();
            if (i % 2)
                task->completeTask();
            delete task;
            QCoreApplication::processEvents();
        }
        Core::Task running(QStringLiteral("Running"));
        QCoreApplication::processEvents();
        running.startTask(4);
        QCoreApplication::processEvents();
        whileRunning = visibleRows();
        running.completeTask();
        QCoreApplication::processEvents();
        nested.quit();
    });
    nested.exec();
    QCOMPARE(whileRunning, QStringList{"Running"});
    QCOMPARE(visibleRows(), QStringList());
    QCOMPARE(summary.numberOfDisplayedTasks(), 0);
    QCOMPARE(summary.sizeHint().height(), emptyHeight);

    // A task widget of its own (a dialog's progress row) goes as well.
    auto* gone = new Core::Task(QStringLiteral("Gone"));
    SingleTaskWidget row(gone->taskID());
    row.show();
    delete gone;
    QVERIFY(row.isHidden());
}

TRV_TEST_MAIN(tst_TaskWidgets)
#include "tst_taskwidgets.moc"
