#include "longoperation.h"

#include "eventloopwatch.h"
#include "programend.h"
#include "task.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <future>

namespace Core {

namespace {

// How long the event loop waits at most between two turns while an
// operation runs; a turn costs a moment, so that the work is hardly slower.
int turnIntervalMs = 40;
int windowDelayMs = 500;

// When the main thread's event loop last woke. An operation that begins
// while the loop has not turned for a while (just after another operation
// ended) turns at its first step, not a whole interval later.
QElapsedTimer& eventLoopAwake()
{
    static QElapsedTimer awake;
    return awake;
}

LongOperation::WindowFactory& windowFactory()
{
    static LongOperation::WindowFactory factory;
    return factory;
}

// The top-level window that shows object: a widget's window, or the widget
// of a window of the system (which gets a drag before its widgets do).
QWidget* windowShowing(QObject* object)
{
    for (QObject* at = object; at; at = at->parent()) {
        if (at->isWidgetType())
            return static_cast<QWidget*>(at)->window();
        if (at->isWindowType()) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* window : windows) {
                if (window->windowHandle() == at)
                    return window;
            }
            return nullptr;
        }
    }
    return nullptr;
}

// A timer whose event was held back: the object it fires for and its id.
struct HeldTimer
{
    QPointer<QObject> receiver;
    int id = 0;
};

// Fires each timer that came while the operations held it once, if it still
// runs for its object: a single-shot timer due meanwhile fires now, not a
// whole interval late, and one that came many times fires once.
void fireHeldTimers(const QList<HeldTimer>& timers)
{
    for (const HeldTimer& timer : timers) {
        if (!timer.receiver)
            continue;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(timer.receiver->thread());
        if (!dispatcher)
            continue;
        const QList<QAbstractEventDispatcher::TimerInfo> running = dispatcher->registeredTimers(timer.receiver);
        const bool runs = std::any_of(running.cbegin(), running.cend(),
                                      [&timer](const QAbstractEventDispatcher::TimerInfo& info) {
                                          return info.timerId == timer.id;
                                      });
        if (!runs)
            continue;
        QTimerEvent event(timer.id);
        QCoreApplication::sendEvent(timer.receiver, &event);
    }
}

} // namespace

// The operations under way on the main thread, outermost first, and what they
// share: the window, the time they began, the last turn of the event loop,
// whether their stop was asked for, and what they hold back until they are
// over.
class LongOperationsUnderway : public QObject
{
public:
    static LongOperationsUnderway* instance() { return s_instance; }

    static void begin(LongOperation* operation)
    {
        if (!s_instance) {
            s_instance = new LongOperationsUnderway;
            EventLoopWatch::setOperationUnderway(true);
        }
        s_instance->m_operations.append(operation);
        EventLoopWatch::beat();
    }

    static void end(LongOperation* operation)
    {
        if (!s_instance)
            return;
        s_instance->m_operations.removeOne(operation);
        if (!s_instance->m_operations.isEmpty())
            return;
        LongOperationsUnderway* over = s_instance;
        s_instance = nullptr;
        EventLoopWatch::setOperationUnderway(false);
        EventLoopWatch::beat();
        const QList<HeldTimer> timers = over->m_heldTimers;
        const QList<Waiting> waiting = over->m_waiting;
        const bool held = over->m_holding;
        delete over;
        if (!held)
            return;
        // What came meanwhile comes now, from the event loop, once the code
        // that ran the operations has returned to it.
        if (!timers.isEmpty()) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [timers] { fireHeldTimers(timers); }, Qt::QueuedConnection);
        }
        for (const Waiting& entry : waiting) {
            if (entry.context)
                LongOperation::whenNoneUnderway(entry.context, entry.action);
        }
        // The user's input that the turns left waiting is the window
        // system's, which the event loop takes only once it wakes.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }

    LongOperation* innermost() const { return m_operations.last(); }

    // Whether the event loop turns for the operations at all.
    static bool turns() { return s_instance && windowFactory() && !ProgramEnd::isRequested(); }

    // Whether the operation, and every one around it, may stop.
    bool mayStop(const LongOperation* operation) const
    {
        for (qsizetype i = 0; i < m_operations.size(); ++i) {
            const LongOperation::Stopping stopping = m_operations.at(i)->m_stopping;
            if (stopping == LongOperation::CannotStop || (i == 0 && stopping == LongOperation::StopsWithOuter))
                return false;
            if (m_operations.at(i) == operation)
                return true;
        }
        return false;
    }

    bool stopRequested() const { return m_stopRequested; }
    void requestStop() { m_stopRequested = true; }

    void turnIfDue()
    {
        if (m_lastTurn.elapsed() < turnIntervalMs)
            return;
        turn();
        m_lastTurn.restart();
    }

    void keepUntilOver(QObject* context, const std::function<void()>& action)
    {
        m_waiting.append({QPointer<QObject>(context), action});
    }

    // A question the operations ask: the windows shown until then are not
    // the question's.
    void beginQuestion()
    {
        if (m_questions++ > 0)
            return;
        m_beforeQuestion.clear();
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (window->isVisible())
                m_beforeQuestion.insert(window);
        }
    }

    void endQuestion()
    {
        if (m_questions > 0 && --m_questions == 0)
            m_beforeQuestion.clear();
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Refused, as the window system refuses a drop on a window that
            // a modal one blocks: a drop opens menus, adds files to designs
            // and opens designs.
            if (inQuestion(receiver))
                return false;
            static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return true;
        case QEvent::Timer:
        case QEvent::SockAct:
        case QEvent::SockClose:
            if (!holds(receiver))
                return false;
            if (event->type() == QEvent::Timer)
                noteTimer(receiver, static_cast<QTimerEvent*>(event)->timerId());
            return true;
        default:
            return false;
        }
    }

private:
    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void()> action;
    };

    LongOperationsUnderway()
    {
        m_since.start();
        if (eventLoopAwake().isValid() && QThread::currentThread() == QCoreApplication::instance()->thread())
            m_lastTurn = eventLoopAwake();
        else
            m_lastTurn.start();
        // Only the graphical program turns the event loop for the
        // operations, and only it asks questions in windows.
        m_holding = windowFactory() && qobject_cast<QApplication*>(QCoreApplication::instance());
        if (m_holding)
            QCoreApplication::instance()->installEventFilter(this);
    }

    ~LongOperationsUnderway() override
    {
        if (m_holding)
            QCoreApplication::instance()->removeEventFilter(this);
    }

    // Timers and socket notifications wait while the event loop turns for
    // the operations, and while they ask a question, except the question's
    // own. An event loop that something run in a turn waits in (a tool's
    // end) gets them: what it waits for may be one of them.
    bool holds(QObject* receiver) const
    {
        if (m_turnLevel >= 0 && QThread::currentThread()->loopLevel() == m_turnLevel)
            return true;
        return m_questions > 0 && !inQuestion(receiver);
    }

    // Whether the receiver lies in a window that showed during the question.
    bool inQuestion(QObject* receiver) const
    {
        if (m_questions == 0)
            return false;
        QWidget* window = windowShowing(receiver);
        return window && window->isVisible() && !m_beforeQuestion.contains(window)
               && window != dynamic_cast<QWidget*>(m_window.get());
    }

    void noteTimer(QObject* receiver, int id)
    {
        for (const HeldTimer& timer : std::as_const(m_heldTimers)) {
            if (timer.receiver == receiver && timer.id == id)
                return;
        }
        m_heldTimers.append({QPointer<QObject>(receiver), id});
    }

    void turn()
    {
        // An operation started by what the turn runs is on its own: no turn
        // within a turn. Once the program is asked to end, nothing is shown
        // and nothing else runs.
        if (m_turnLevel >= 0 || !windowFactory() || ProgramEnd::isRequested())
            return;
        showWindow();
        m_turnLevel = QThread::currentThread()->loopLevel();
        // Until the window takes the input, the user's clicks and keys wait.
        QCoreApplication::processEvents(m_window && m_window->isShown() ? QEventLoop::AllEvents
                                                                         : QEventLoop::ExcludeUserInputEvents);
        m_turnLevel = -1;
    }

    void showWindow()
    {
        if (!m_window) {
            if (m_since.elapsed() < windowDelayMs)
                return;
            m_window = windowFactory()();
            if (!m_window)
                return;
            m_window->setStopHandler([this] { stopAll(); });
        }
        const LongOperation* shown = innermost();
        m_window->showProgress(shown->m_text, shown->m_done, shown->m_total, mayStop(shown) && !m_stopRequested,
                               m_since.elapsed());
    }

    // The window's Stop: every operation that may stop does, and the owners
    // of their tasks hear it as they would from the task's own Stop.
    void stopAll()
    {
        m_stopRequested = true;
        const QList<LongOperation*> operations = m_operations;
        for (LongOperation* operation : operations) {
            if (operation->m_task && mayStop(operation))
                operation->m_task->stop();
        }
        if (m_window)
            showWindow();
    }

    // Only the main thread ever lists operations: another finds none.
    static inline thread_local LongOperationsUnderway* s_instance = nullptr;
    QList<LongOperation*> m_operations;
    QElapsedTimer m_since;
    QElapsedTimer m_lastTurn;
    std::unique_ptr<LongOperationWindow> m_window;
    bool m_stopRequested = false;
    bool m_holding = false;
    // The loop level of the turn under way, -1 outside turns.
    int m_turnLevel = -1;
    int m_questions = 0;
    QSet<QWidget*> m_beforeQuestion;
    QList<HeldTimer> m_heldTimers;
    QList<Waiting> m_waiting;
};

LongOperationWindow::~LongOperationWindow() = default;

void LongOperationWindow::requestStop()
{
    if (m_stopHandler)
        m_stopHandler();
}

struct LongOperation::Connection
{
    QMetaObject::Connection stop;
};

LongOperation::LongOperation(const QString& text, Stopping stopping, Task* task)
    : m_text(text)
    , m_stopping(stopping)
    , m_task(task)
{
    const QCoreApplication* application = QCoreApplication::instance();
    m_onMainThread = application && QThread::currentThread() == application->thread();
    if (m_onMainThread)
        LongOperationsUnderway::begin(this);
    // The task can be stopped only while the operation may stop.
    const bool may_stop = m_onMainThread ? LongOperationsUnderway::instance()->mayStop(this) : m_stopping == CanStop;
    if (m_task && may_stop) {
        m_taskCouldStop = m_task->canStop();
        m_connection = std::make_unique<Connection>();
        m_connection->stop = QObject::connect(m_task, &Task::stopTaskRequest, m_task, [this] {
            m_taskStopRequested = true;
            if (m_onMainThread && LongOperationsUnderway::instance())
                LongOperationsUnderway::instance()->requestStop();
        });
        m_task->setCanStop(true);
    }
}

LongOperation::~LongOperation()
{
    if (m_connection) {
        QObject::disconnect(m_connection->stop);
        if (m_task)
            m_task->setCanStop(m_taskCouldStop);
    }
    if (m_onMainThread)
        LongOperationsUnderway::end(this);
}

void LongOperation::setText(const QString& text)
{
    m_text = text;
}

bool LongOperation::step(qint64 done, qint64 total)
{
    if (done >= 0) {
        m_done = done;
        m_total = total;
    }
    if (m_onMainThread) {
        // Where the program has a window, the loop turns here when its turn
        // is due.
        EventLoopWatch::beat();
        LongOperationsUnderway::instance()->turnIfDue();
    }
    return !stopped();
}

bool LongOperation::stopped() const
{
    if (!m_onMainThread)
        return m_stopping == CanStop && (m_taskStopRequested || ProgramEnd::isRequested());
    const LongOperationsUnderway* underway = LongOperationsUnderway::instance();
    return underway->mayStop(this) && (underway->stopRequested() || ProgramEnd::isRequested());
}

bool LongOperation::keepAlive()
{
    LongOperationsUnderway* underway = LongOperationsUnderway::instance();
    if (!underway)
        return true;
    return underway->innermost()->step();
}

bool LongOperation::isUnderway()
{
    return LongOperationsUnderway::instance() != nullptr;
}

void LongOperation::runAside(const std::function<void()>& work)
{
    if (!LongOperationsUnderway::turns()) {
        work();
        return;
    }
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        keepAlive();
    done.get();
}

void LongOperation::whenNoneUnderway(QObject* context, const std::function<void()>& action)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context,
        [context, action] {
            if (LongOperationsUnderway* underway = LongOperationsUnderway::instance()) {
                underway->keepUntilOver(context, action);
                return;
            }
            action();
        },
        Qt::QueuedConnection);
}

LongOperation::Question::Question()
{
    if (LongOperationsUnderway* underway = LongOperationsUnderway::instance()) {
        underway->beginQuestion();
        m_counted = true;
    }
}

LongOperation::Question::~Question()
{
    // The operations under way when the question began outlive it: they are
    // lower on the stack.
    if (m_counted) {
        if (LongOperationsUnderway* underway = LongOperationsUnderway::instance())
            underway->endQuestion();
    }
}

void LongOperation::setWindowFactory(const WindowFactory& factory)
{
    windowFactory() = factory;
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (factory && dispatcher && watched != dispatcher) {
        watched = dispatcher;
        eventLoopAwake().start();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher,
                         [] { eventLoopAwake().restart(); });
    }
}

void LongOperation::setWindowDelay(int milliseconds)
{
    windowDelayMs = milliseconds;
}

int LongOperation::windowDelay()
{
    return windowDelayMs;
}

void LongOperation::setTurnInterval(int milliseconds)
{
    turnIntervalMs = milliseconds;
}

int LongOperation::turnInterval()
{
    return turnIntervalMs;
}

} // namespace Core
