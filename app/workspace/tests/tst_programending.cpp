// How the workbench waits, when a termination signal asks it to end, until
// what the signal stopped has returned to the event loop: the end deletes
// the designs that what still runs on the stack may use.
#include "programending.h"
#include "terminationsignals.h"

#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include <testsupport/shownlongoperations.h>
#include <testsupport/slowdown.h>

#include <testsupport/testmain.h>

namespace {

// What runs on the stack when the signal comes, until it returns by itself
// or is dismissed.
using Work = std::function<void()>;

void nestedLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void processedEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

class tst_ProgramEnding : public QObject
{
    Q_OBJECT

private slots:
    void endWaitsUntilTheStackHasUnwound_data();
    void endWaitsUntilTheStackHasUnwound();
    void stuckStackIsToldAndWaitedFor();
    void signalToAChildBeforeItsExecIsTheChilds_data();
    void signalToAChildBeforeItsExecIsTheChilds();
    void signalStopsALongLoopWithinMoments(); // requests the program's end: stays last
};

void tst_ProgramEnding::endWaitsUntilTheStackHasUnwound_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("nothing runs") << Work();
    // A build step waiting for its tool, which ends once it is killed.
    QTest::newRow("an event loop that ends by itself") << Work([] { nestedLoop(400); });
    // A save or an import that has events processed while it works.
    QTest::newRow("events processed in a loop") << Work([] { processedEvents(400); });
    // Nobody answers once the program ends.
    QTest::newRow("a dialog waiting for an answer") << Work([] {
        QDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    });
    QTest::newRow("a question's message box") << Work([] {
        Core::Question question;
        question.title = QStringLiteral("Target Path Exists");
        question.customButtons = {QStringLiteral("Overwrite"), QStringLiteral("Use As Is")};
        question.buttons = QMessageBox::Abort;
        question.defaultCustomButton = 1;
        QCOMPARE(Core::Questions::showMessageBox(question).customButton, 1);
    });
    QTest::newRow("a context menu") << Work([] {
        QMenu menu;
        menu.addAction(QStringLiteral("Build"));
        QCOMPARE(menu.exec(QPoint(10, 10)), nullptr);
    });
    QTest::newRow("a dialog opened by a dialog") << Work([] {
        QDialog outer;
        QTimer::singleShot(0, &outer, [] {
            QDialog inner;
            inner.exec();
        });
        outer.exec();
    });
}

void tst_ProgramEnding::endWaitsUntilTheStackHasUnwound()
{
    QFETCH(Work, work);
    bool returned = !work;
    bool endedAfterReturn = false;
    int ends = 0;
    QElapsedTimer clock;
    clock.start();
    // The moments the work returned, the signal came and the end ran.
    qint64 returnedAt = 0;
    qint64 signalledAt = -1;
    qint64 endedAt = -1;
    QEventLoop eventLoop;
    if (work)
        QTimer::singleShot(0, [&] {
            work();
            returned = true;
            returnedAt = clock.elapsed();
        });
    // The signal comes while the work runs.
    QTimer::singleShot(100, [&] {
        signalledAt = clock.elapsed();
        Programs::whenUnwound(
            [&] {
                ++ends;
                endedAt = clock.elapsed();
                endedAfterReturn = returned && Programs::stackHasUnwound();
                eventLoop.quit();
            },
            QDeadlineTimer(10000), nullptr);
    });
    // What was not dismissed goes once the test has waited long enough.
    QTimer::singleShot(20000, [&] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
        }
        eventLoop.quit();
    });
    eventLoop.exec();
    QCOMPARE(ends, 1);
    QVERIFY(endedAfterReturn);
    // Within moments once the signal has come and the work has returned: no
    // longer after that than the row had run until then (at least the
    // signal's 100 ms), which a busy machine stretches alike.
    const qint64 due = std::max(returnedAt, signalledAt);
    QVERIFY2(endedAt - due <= due, qPrintable(QStringLiteral("ended %1 ms after the signal and the work's return, "
                                                             "which came %2 ms after the row began")
                                                  .arg(endedAt - due)
                                                  .arg(due)));
}

// What does not return by itself is waited for all the same, said once its
// grace has passed; the end runs only once it has returned.
void tst_ProgramEnding::stuckStackIsToldAndWaitedFor()
{
    bool release = false;
    bool returned = false;
    int told = 0;
    bool endedAfterReturn = false;
    QEventLoop eventLoop;
    QTimer::singleShot(0, [&] {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (release)
                loop.quit();
        });
        poll.start(10);
        loop.exec();
        returned = true;
    });
    QTimer::singleShot(50, [&] {
        Programs::whenUnwound(
            [&] {
                endedAfterReturn = returned;
                eventLoop.quit();
            },
            QDeadlineTimer(200), [&] { ++told; });
    });
    // Long after the grace, the stuck work returns.
    QTimer::singleShot(800, [&] {
        QCOMPARE(told, 1);
        release = true;
    });
    QTimer::singleShot(40000 * TestSupport::slowdown(), &eventLoop, &QEventLoop::quit);
    eventLoop.exec();
    QCOMPARE(told, 1);
    QVERIFY(endedAfterReturn);
}

// A termination signal while a long loop that may stop runs with its window
// shown: the loop stops at its next step, as soon as the signal's thread has
// asked for the end (no event needs to come first), and the end runs once
// the loop has returned.
void tst_ProgramEnding::signalToAChildBeforeItsExecIsTheChilds_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// A child this program forks carries its handlers until the child's own
// program runs: a run asked to end as it starts, or a terminal's Ctrl+C
// that reaches the child as well, ends the child as it would end the
// program it is to run, and tells this program nothing.
void tst_ProgramEnding::signalToAChildBeforeItsExecIsTheChilds()
{
    QFETCH(int, signal);
    static std::atomic<int> told{0};
    static const bool installed = [] {
        Programs::TerminationSignals::install({[](int) { ++told; }, {}});
        return true;
    }();
    QVERIFY(installed);
    const int toldBefore = told.load();
    const pid_t child = ::fork();
    if (child == 0) {
        // Between fork and exec, as long as it takes to be signalled.
        while (true)
            ::pause();
    }
    QVERIFY(child > 0);
    auto reap = qScopeGuard([child] {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    });
    ::kill(child, signal);
    int status = 0;
    pid_t ended = 0;
    QElapsedTimer waited;
    waited.start();
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < 5000 * TestSupport::slowdown())
        QTest::qWait(20);
    QVERIFY2(ended == child, "the child took the signal for this program's and ran on");
    reap.dismiss();
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);
    QCOMPARE(Programs::TerminationSignals::pendingSignal(), 0);
    QCOMPARE(told.load(), toldBefore);
}

void tst_ProgramEnding::signalStopsALongLoopWithinMoments()
{
    const TestSupport::ShownLongOperations shown;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> requested_at{-1};
    // Steps that began once the end was asked for and went on all the same.
    int steps_after_request = 0;
    std::atomic<bool> window_shown{false};
    bool returned = false;
    bool endedAfterReturn = false;
    int ends = 0;
    QEventLoop eventLoop;
    QTimer::singleShot(0, [&] {
        Core::LongOperation work(QStringLiteral("Adding files"), Core::LongOperation::CanStop);
        // As the signal's watcher thread does: the end is asked for at once,
        // the rest is handed to the main thread. The signal comes once the
        // loop's window is up, however long a busy machine takes to show it.
        std::thread signal([&] {
            QElapsedTimer showing;
            showing.start();
            while (!window_shown && showing.elapsed() < 10000 * TestSupport::slowdown())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            requested_at = clock.elapsed();
            Core::ProgramEnd::request();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    Programs::whenUnwound(
                        [&] {
                            ++ends;
                            endedAfterReturn = returned && Programs::stackHasUnwound();
                            eventLoop.quit();
                        },
                        QDeadlineTimer(10000), nullptr);
                },
                Qt::QueuedConnection);
        });
        while (clock.elapsed() < 20000 * TestSupport::slowdown()) {
            const bool asked = Core::ProgramEnd::isRequested();
            if (!work.step())
                break;
            if (asked)
                ++steps_after_request;
            if (!window_shown && QApplication::activeModalWidget())
                window_shown = true;
            QThread::msleep(2);
        }
        signal.join();
        returned = true;
    });
    QTimer::singleShot(40000 * TestSupport::slowdown(), &eventLoop, &QEventLoop::quit);
    eventLoop.exec();
    QVERIFY(window_shown);
    QVERIFY(requested_at >= 0);
    // The first step once the end was asked for stops the loop, however long
    // a busy machine takes between two steps.
    QCOMPARE(steps_after_request, 0);
    QVERIFY(returned);
    QCOMPARE(ends, 1);
    QVERIFY(endedAfterReturn);
}

// The end needs to know how deep in events it runs: the programs' application.
TRV_TEST_MAIN_WRAPPER(tst_ProgramEnding, QTEST_QAPP_SETUP(CoreGui::CorvexaApplication))
#include "tst_programending.moc"
