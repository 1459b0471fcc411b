#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>

namespace TestSupport {

// Watches the event loop while something runs that does not return to it: a
// chain of posted events, each posting the next once it is delivered, counts
// the loop's turns and the longest wait between two of them; a timer started
// with it counts its timeouts. onTurn, when set, runs at each turn, where a
// test acts as a user would while the work runs.
class EventLoopTurns : public QObject
{
public:
    EventLoopTurns()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_watching)
                ++m_timeouts;
        });
    }

    void start()
    {
        m_watching = true;
        m_turns = 0;
        m_timeouts = 0;
        m_longest = 0;
        m_since.start();
        m_timer.start();
        post();
    }

    // Ends the watch; the wait since the last turn counts as well.
    void stop()
    {
        if (!m_watching)
            return;
        note();
        m_watching = false;
        m_timer.stop();
    }

    int turns() const { return m_turns; }
    int timeouts() const { return m_timeouts; }
    qint64 longestWaitMs() const { return m_longest; }

    std::function<void(int turn)> onTurn;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != turnType())
            return QObject::event(event);
        if (!m_watching)
            return true;
        note();
        ++m_turns;
        if (onTurn)
            onTurn(m_turns);
        post();
        return true;
    }

private:
    static QEvent::Type turnType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void note() { m_longest = qMax(m_longest, m_since.restart()); }
    void post() { QCoreApplication::postEvent(this, new QEvent(turnType())); }

    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_watching = false;
    int m_turns = 0;
    int m_timeouts = 0;
    qint64 m_longest = 0;
};

} // namespace TestSupport
