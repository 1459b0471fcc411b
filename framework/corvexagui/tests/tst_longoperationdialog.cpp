#include <corvexacore/longoperation.h>
#include <corvexacore/memoryrelease.h>
#include <corvexacore/task.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/slowdown.h>

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#ifdef TRV_HAVE_XCB
#include <xcb/xcb.h>
#endif
#include <testsupport/testmain.h>

using Core::LongOperation;

Q_DECLARE_METATYPE(LongOperation::Stopping)

// Long loops on the main thread keep the window alive through their window:
// the event loop paints at their steps while the user's input, timers and
// socket notifications wait, and Stop reaches the loops that may stop.
class tst_LongOperationDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stepsPaintAndHoldTheRest();
    void stopGoesWhereEveryOperationMayStop_data();
    void stopGoesWhereEveryOperationMayStop();
    void taskStopsTheOperation();
    void withoutWindowNothingRuns();
    void waitAsideTurnsTheLoop();
    void timerDueDuringTheWorkFiresAsItEnds();
    void uncountedWorkShowsThatItLives();
    void inputWaitingForTheWindowComesAsTheWorkEnds();
    void operationAfterAHeldLoopTurnsAtOnce();
    void givingMemoryBackTakesTheDueTurnFirst();
    void longTextIsShownWhole_data();
    void longTextIsShownWhole();

private:
    static CoreGui::LongOperationDialog* window()
    {
        return qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
    }

    std::unique_ptr<TestSupport::ShownLongOperations> m_shown;
};

void tst_LongOperationDialog::init()
{
    m_shown = std::make_unique<TestSupport::ShownLongOperations>();
}

void tst_LongOperationDialog::cleanup()
{
    m_shown.reset();
}

namespace {

// Counts the paints of a widget.
class LongOperationPaints : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// A loop that never returns to the event loop: another window is painted as
// it changes, the operation's window shows what it does, and timers and
// socket notifications come once the loop is over.
void tst_LongOperationDialog::stepsPaintAndHoldTheRest()
{
    QLabel other(QStringLiteral("0"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    LongOperationPaints painted;
    other.installEventFilter(&painted);
    int pipe_ends[2];
    QCOMPARE(::pipe(pipe_ends), 0);
    QCOMPARE(int(::write(pipe_ends[1], "x", 1)), 1);
    QSocketNotifier notifier(pipe_ends[0], QSocketNotifier::Read);
    int notified = 0;
    connect(&notifier, &QSocketNotifier::activated, this, [&notified, &notifier] {
        ++notified;
        notifier.setEnabled(false);
    });
    TestSupport::EventLoopTurns turns;
    QString shown_text;
    int shown_value = -1;
    bool modal = false;
    turns.onTurn = [&](int) {
        if (CoreGui::LongOperationDialog* shown = window()) {
            modal = shown->windowModality() == Qt::ApplicationModal;
            shown_text = shown->findChild<QLabel*>(QStringLiteral("lblText"))->text();
            shown_value = shown->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value();
        }
    };

    turns.start();
    {
        LongOperation operation(QStringLiteral("Counting"));
        for (int i = 0; i < 20; ++i) {
            other.setText(QString::number(i));
            QThread::msleep(2);
            operation.step(i, 20);
        }
        operation.setText(QStringLiteral("Counting on"));
        operation.step(19, 20);
    }
    turns.stop();
    QVERIFY(turns.turns() > 10);
    QVERIFY(painted.paints > 0);
    QVERIFY(modal);
    QCOMPARE(shown_text, QStringLiteral("Counting on"));
    QCOMPARE(shown_value, 19);
    QCOMPARE(turns.timeouts(), 0);
    QCOMPARE(notified, 0);
    QVERIFY(!window());

    turns.start();
    QTRY_VERIFY(turns.timeouts() > 0);
    QTRY_COMPARE(notified, 1);
    turns.stop();
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

// Operations nest: the window offers Stop while every operation may stop,
// and what stops is the work that may. Escape and closing (which the
// program's end does too) ask what Stop asks; a window whose work cannot
// stop stays.
void tst_LongOperationDialog::stopGoesWhereEveryOperationMayStop_data()
{
    QTest::addColumn<QList<LongOperation::Stopping>>("nesting"); // outermost first
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("stops");

    using S = LongOperation::Stopping;
    QTest::newRow("can stop") << QList<S>{LongOperation::CanStop} << false << true;
    QTest::newRow("can stop, Escape") << QList<S>{LongOperation::CanStop} << true << true;
    QTest::newRow("cannot stop, Escape") << QList<S>{LongOperation::CannotStop} << true << false;
    QTest::newRow("stops with the outer one, alone") << QList<S>{LongOperation::StopsWithOuter} << true << false;
    QTest::newRow("stops with an outer one that can")
        << QList<S>{LongOperation::CanStop, LongOperation::StopsWithOuter} << false << true;
    QTest::newRow("can stop, inside one that cannot")
        << QList<S>{LongOperation::CannotStop, LongOperation::CanStop} << true << false;
}

void tst_LongOperationDialog::stopGoesWhereEveryOperationMayStop()
{
    QFETCH(QList<LongOperation::Stopping>, nesting);
    QFETCH(bool, escape);
    QFETCH(bool, stops);

    std::vector<std::unique_ptr<LongOperation>> operations;
    for (LongOperation::Stopping stopping : nesting)
        operations.push_back(std::make_unique<LongOperation>(QStringLiteral("Working"), stopping));
    LongOperation& inner = *operations.back();
    QVERIFY(inner.step());
    CoreGui::LongOperationDialog* shown = window();
    QVERIFY(shown);
    auto* stop = shown->findChild<QPushButton*>(QStringLiteral("btnStop"));
    QCOMPARE(stop->isVisible(), stops);
    if (escape) {
        QTest::keyClick(shown, Qt::Key_Escape);
        shown->close();
    } else {
        QTest::mouseClick(stop, Qt::LeftButton);
    }
    QCOMPARE(inner.step(), !stops);
    QCOMPARE(inner.stopped(), stops);
    QCOMPARE(operations.front()->stopped(), stops);
    // The window stays until the work is done, and takes no second Stop.
    QCOMPARE(window(), shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!stop->isEnabled() || !stop->isVisible());
    operations.clear();
    QVERIFY(!window());
}

// The task of an operation that can stop may be stopped while it runs: its
// own Stop (in a task view, or the program's end) stops the loop, and the
// window's Stop reaches the task's owner.
void tst_LongOperationDialog::taskStopsTheOperation()
{
    Core::Task task(QStringLiteral("Work"));
    QSignalSpy requests(&task, &Core::Task::stopTaskRequest);
    {
        LongOperation fixed(QStringLiteral("Fixed"), LongOperation::CannotStop, &task);
        QVERIFY(!task.canStop());
    }
    {
        LongOperation operation(QStringLiteral("Working"), LongOperation::CanStop, &task);
        QVERIFY(task.canStop());
        QVERIFY(operation.step());
        task.stop();
        QVERIFY(operation.stopped());
        QVERIFY(!operation.step());
    }
    QVERIFY(!task.canStop());
    {
        LongOperation operation(QStringLiteral("Working"), LongOperation::CanStop, &task);
        QVERIFY(operation.step());
        QVERIFY(window());
        requests.clear();
        QTest::mouseClick(window()->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        QVERIFY(operation.stopped());
    }
}

// Without a window (the shell, a test of the model) an operation runs no
// event; one that can stop still hears its task.
void tst_LongOperationDialog::withoutWindowNothingRuns()
{
    LongOperation::setWindowFactory({});
    Core::Task task(QStringLiteral("Work"));
    TestSupport::EventLoopTurns turns;
    turns.start();
    {
        LongOperation operation(QStringLiteral("Working"), LongOperation::CanStop, &task);
        for (int i = 0; i < 5; ++i)
            QVERIFY(operation.step(i, 5));
        QVERIFY(!window());
        task.stop();
        QVERIFY(!operation.step());
    }
    turns.stop();
    QCOMPARE(turns.turns(), 0);
}

// A wait on the system during an operation (a file synced to a busy disk)
// runs in a thread of its own while the event loop turns; with no operation
// under way it runs where it is asked, and nothing else runs.
void tst_LongOperationDialog::waitAsideTurnsTheLoop()
{
    QThread* main_thread = QThread::currentThread();
    QThread* ran_in = nullptr;
    const auto wait = [&ran_in] {
        ran_in = QThread::currentThread();
        QThread::msleep(150);
    };
    TestSupport::EventLoopTurns turns;
    turns.start();
    {
        LongOperation operation(QStringLiteral("Saving"));
        LongOperation::runAside(wait);
    }
    turns.stop();
    QVERIFY(ran_in && ran_in != main_thread);
    QVERIFY2(turns.turns() > 1, qPrintable(QString::number(turns.turns())));
    QCOMPARE(turns.timeouts(), 0);

    turns.start();
    LongOperation::runAside(wait);
    turns.stop();
    QCOMPARE(ran_in, main_thread);
    QCOMPARE(turns.turns(), 0);
}

// A timer due while the loop runs fires once the loop is over, once: a
// single-shot timer (a script's "after") does not wait a whole interval more.
void tst_LongOperationDialog::timerDueDuringTheWorkFiresAsItEnds()
{
    const int interval = 300 * TestSupport::slowdown();
    QTimer once;
    once.setSingleShot(true);
    // Due at its time, not within a coarse timer's slack (5 % of a long
    // interval is longer than the turns below).
    once.setTimerType(Qt::PreciseTimer);
    once.setInterval(interval);
    int fired = 0;
    connect(&once, &QTimer::timeout, this, [&fired] { ++fired; });
    once.start();
    const QDeadlineTimer due(interval);
    {
        LongOperation operation(QStringLiteral("Saving"));
        // Past the timer's time, with turns after it in which it comes.
        int turns_after = 0;
        while (turns_after < 10) {
            operation.step();
            QThread::msleep(2);
            if (due.hasExpired())
                ++turns_after;
        }
    }
    QCOMPARE(fired, 0);
    // The next pass of the event loop, long before another interval is over.
    QCoreApplication::processEvents();
    QCOMPARE(fired, 1);
    QVERIFY(!once.isActive());
}

// Work that cannot be counted shows that it lives: the busy bar's animation
// runs on timers, which wait, but the running time that the window shows
// moves at the turns.
void tst_LongOperationDialog::uncountedWorkShowsThatItLives()
{
    TestSupport::EventLoopTurns turns;
    QStringList shown;
    turns.start();
    {
        LongOperation operation(QStringLiteral("Searching"));
        const QDeadlineTimer patience(10000 * TestSupport::slowdown());
        while (shown.size() < 2 && !patience.hasExpired()) {
            operation.step();
            QLabel* running = window() ? window()->findChild<QLabel*>(QStringLiteral("lblElapsed")) : nullptr;
            if (running && running->isVisible() && (shown.isEmpty() || shown.last() != running->text()))
                shown << running->text();
            QThread::msleep(5);
        }
    }
    turns.stop();
    QCOMPARE(shown, (QStringList{QStringLiteral("Running for 0 s"), QStringLiteral("Running for 1 s")}));
    QCOMPARE(turns.timeouts(), 0);
}

namespace {

// A window that notes when the window system asks it to close.
class ClosingWindow : public QWidget
{
public:
    bool asked = false;
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        asked = true;
        event->ignore();
        if (onClose)
            onClose();
    }
};

} // namespace

// Before the operation's window shows, the user's input waits; once the work
// is over it comes at once, also when nothing else wakes the program: the
// close a window manager asks for while a save runs is not left until the
// next time something happens. Seen on a display of its own, where the
// window system hands over the input (the test runs itself there).
void tst_LongOperationDialog::inputWaitingForTheWindowComesAsTheWorkEnds()
{
    if (qEnvironmentVariableIsSet("TRV_TEST_ON_DISPLAY")) {
#ifdef TRV_HAVE_XCB
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        LongOperation::setWindowDelay(3600 * 1000);
        ClosingWindow shown;
        shown.resize(200, 100);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
        QVERIFY(manager && !xcb_connection_has_error(manager));
        const auto atom = [manager](const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                manager, xcb_intern_atom(manager, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
            return value;
        };
        xcb_client_message_event_t close = {};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = xcb_window_t(shown.winId());
        close.type = atom("WM_PROTOCOLS");
        close.data.data32[0] = atom("WM_DELETE_WINDOW");
        close.data.data32[1] = XCB_CURRENT_TIME;
        {
            LongOperation operation(QStringLiteral("Saving"));
            for (int i = 0; i < 5; ++i) {
                operation.step();
                QThread::msleep(2);
            }
            xcb_send_event(manager, 0, close.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
            // Once the server has answered, it has passed the close on.
            free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
            const QDeadlineTimer on(200 * TestSupport::slowdown());
            while (!on.hasExpired()) {
                operation.step();
                QThread::msleep(2);
            }
            QVERIFY(!shown.asked);
        }
        xcb_disconnect(manager);
        // Nothing else wakes the program: the close comes before the
        // fallback, which only ends the wait.
        QEventLoop idle;
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, &idle, &QEventLoop::quit);
        fallback.start(3000 * TestSupport::slowdown());
        shown.onClose = [&idle] { idle.quit(); };
        idle.exec();
        QVERIFY2(shown.asked, "the close came only when something else woke the program");
        QVERIFY(fallback.isActive());
        return;
#else
        QFAIL("built without the X11 client library");
#endif
    }
#ifndef TRV_HAVE_XCB
    QSKIP("Built without the X11 client library (xcb), which plays the window manager.");
#else
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty())
        QSKIP("No virtual display (Xvfb).");
    QProcess display;
    display.start(server, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    QVERIFY(display.waitForStarted());
    const QDeadlineTimer up(30000 * TestSupport::slowdown());
    while (display.state() == QProcess::Running && !display.canReadLine() && !up.hasExpired())
        display.waitForReadyRead(200);
    const QByteArray number = display.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "the virtual display did not come up");
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number));
    environment.insert(QStringLiteral("TRV_TEST_ON_DISPLAY"), QStringLiteral("1"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(),
               TestSupport::selfArguments({QStringLiteral("inputWaitingForTheWindowComesAsTheWorkEnds")}));
    const bool ended = self.waitForFinished(60000 * TestSupport::slowdown());
    if (!ended)
        self.kill();
    self.waitForFinished();
    display.kill();
    display.waitForFinished();
    const QByteArray said = self.readAll();
    QVERIFY2(ended && self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0, said.constData());
#endif
}

// An operation that begins when the work before it (another operation just
// ended, a design read and then added) has held the event loop for longer
// than the interval turns at its first step, not an interval later; one that
// begins just after the loop turned waits for the interval as before.
void tst_LongOperationDialog::operationAfterAHeldLoopTurnsAtOnce()
{
    LongOperation::setTurnInterval(1000);
    const auto turnsAtFirstStep = [](int held_ms) {
        QCoreApplication::processEvents();
        QThread::msleep(held_ms);
        TestSupport::EventLoopTurns turns;
        turns.start();
        int turned = -1;
        {
            LongOperation operation(QStringLiteral("Opening"));
            operation.step();
            turned = turns.turns();
        }
        turns.stop();
        return turned;
    };
    QCOMPARE(turnsAtFirstStep(0), 0);
    QVERIFY2(turnsAtFirstStep(1100) > 0, "the first step waited for a whole interval");
}

// What a large piece of work freed goes back to the system once the window
// got the turn that came due meanwhile (a wizard closed and its script let
// go of): the paint and the giving back never add up to one wait. Just after
// a turn, none comes.
void tst_LongOperationDialog::givingMemoryBackTakesTheDueTurnFirst()
{
    LongOperation::setTurnInterval(1000);
    const auto turnsWhileGivingBack = [](int held_ms) {
        QCoreApplication::processEvents();
        QThread::msleep(held_ms);
        TestSupport::EventLoopTurns turns;
        turns.start();
        Core::MemoryRelease::giveBackFreedMemory();
        turns.stop();
        return turns.turns();
    };
    QVERIFY2(turnsWhileGivingBack(1100) > 0, "the memory went back with the due turn still waiting");
    QCOMPARE(turnsWhileGivingBack(0), 0);
    QVERIFY(!window());
}

// The texts the operations give name long paths: the window shows every
// line of them, none cut at its top, bottom or side, also when a longer text
// follows a short one in the shown window; a path too long for any window
// keeps its start and its file name, and the tool tip names it whole.
void tst_LongOperationDialog::longTextIsShownWhole_data()
{
    QTest::addColumn<QString>("text");
    const QString folder = QStringLiteral("/home/ana.example/.local/share/Ostrel/TervalonWorkspace/designs/General/"
                                          "firmware_team_alpha_board_rev_c/working_copies/nightly");
    QTest::newRow("saving a design")
        << QStringLiteral("Saving design \"Alpha\" to %1/Alpha.tvd.xml").arg(folder);
    QTest::newRow("generated files")
        << QStringLiteral("Processing the generated files in %1/out/synthesis/generated_ip_cores_and_netlists of "
                          "the build configuration \"Nightly Implementation\" of the design \"Alpha\"")
               .arg(folder);
    QTest::newRow("lines of short words")
        << QStringLiteral("Processing the generated files in /data/My Firmware/Board Rev C/Nightly Build/out of the "
                          "build configuration \"Nightly Implementation\" of the design \"Alpha\", which wrote "
                          "them in its last run of the synthesis and the implementation steps");
    QTest::newRow("path longer than the screen")
        << QStringLiteral("Saving design \"Alpha\" to %1/Alpha.tvd.xml").arg(folder.repeated(12));
}

void tst_LongOperationDialog::longTextIsShownWhole()
{
    QFETCH(QString, text);
    QString problem;
    bool looked = false;
    TestSupport::EventLoopTurns turns;
    turns.onTurn = [&](int) {
        CoreGui::LongOperationDialog* shown = window();
        if (!shown || !shown->isVisible())
            return;
        auto* label = shown->findChild<QLabel*>(QStringLiteral("lblText"));
        if (label->toolTip().isEmpty() && label->text() != text)
            return;
        looked = true;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        if (label->height() < label->heightForWidth(label->width()))
            problem = QStringLiteral("%1 lines' height in %2").arg(label->heightForWidth(label->width())).arg(label->height());
        else if (!shown->rect().contains(label->geometry()))
            problem = QStringLiteral("the text stands outside the window");
        for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("[ \n]")))) {
            if (metrics.horizontalAdvance(word) > room.width())
                problem = QStringLiteral("\"%1\" is wider than the window").arg(word);
        }
        // A word shortened keeps its start and its end around the ellipsis.
        const QStringList words = text.split(QLatin1Char(' '));
        const QStringList shown_words = label->text().split(QLatin1Char(' '));
        bool kept = words.size() == shown_words.size() && (label->text() == text || label->toolTip() == text);
        for (qsizetype i = 0; kept && i < words.size(); ++i) {
            const QString& word = shown_words.at(i);
            const qsizetype cut = word.indexOf(QChar(0x2026));
            kept = word == words.at(i)
                || (cut > 4 && words.at(i).startsWith(word.left(cut)) && words.at(i).endsWith(word.mid(cut + 1))
                    && word.size() - cut > 4);
        }
        if (!kept)
            problem = QStringLiteral("shortened to \"%1\"").arg(label->text());
    };
    turns.start();
    {
        LongOperation operation(QStringLiteral("Saving"));
        operation.step(0, 3);
        QTRY_VERIFY(window() && window()->isVisible());
        operation.setText(text);
        for (int i = 0; i < 20 && !looked; ++i) {
            operation.step(1, 3);
            QThread::msleep(5);
        }
    }
    turns.stop();
    QVERIFY(looked);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

TRV_TEST_MAIN(tst_LongOperationDialog)
#include "tst_longoperationdialog.moc"
