#pragma once

#include "eventloopturns.h"
#include "shownlongoperations.h"

#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <functional>

namespace TestSupport {

// The text the window of a long operation names, whole: a word too wide for
// the window (a long path) is shortened in its middle, and the tool tip then
// names the text in full.
inline QString operationText(const CoreGui::LongOperationDialog* window)
{
    const QLabel* label = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
    if (!label)
        return QString();
    return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

// What the window of the long operations named, whole, at the event loop's turns
// while work ran, each text once, in the order met; the window shows at once
// and every step turns (ShownLongOperations). A loop that is no long
// operation, or one inside another that does not step, is never named.
// timeouts, when given, counts a timer's timeouts meanwhile, which wait for
// the work's end.
inline QStringList operationTexts(const std::function<void()>& work, int* timeouts = nullptr)
{
    ShownLongOperations shown;
    EventLoopTurns turns;
    QStringList texts;
    turns.onTurn = [&texts](int) {
        const QString text =
            operationText(qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget()));
        if (!text.isEmpty() && !texts.contains(text))
            texts << text;
    };
    turns.start();
    work();
    turns.stop();
    if (timeouts)
        *timeouts = turns.timeouts();
    return texts;
}

// Clicks the Stop of the long operations' window once, as a user would, at
// a turn of the event loop while work runs: at the turn-th turn or later, of
// those counted from start() at which the window shows with its Stop offered
// (visible and enabled) and a text that stopIn accepts (any, when it is not
// set); stopIn sees the text of the window at every turn, Stop offered or
// not, so that it may wait for one work to have shown before another.
// texts() names each window met, whole, once, with " (no Stop)" after one
// that offered none.
class StopInTheWindow
{
public:
    explicit StopInTheWindow(int turn = 1, std::function<bool(const QString&)> stop_in = {})
        : m_turn(turn)
        , m_stopIn(std::move(stop_in))
    {
        m_turns.onTurn = [this](int) {
            auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
            if (!window || m_clicked)
                return;
            const QString text = operationText(window);
            auto* stop = window->findChild<QPushButton*>(QStringLiteral("btnStop"));
            const bool offered = stop && stop->isVisible() && stop->isEnabled();
            const QString seen = offered ? text : text + QStringLiteral(" (no Stop)");
            if (!m_texts.contains(seen))
                m_texts << seen;
            const bool accepted = !m_stopIn || m_stopIn(text);
            if (!offered || !accepted || ++m_offered < m_turn)
                return;
            m_clicked = true;
            m_clickedIn = text;
            QTest::mouseClick(stop, Qt::LeftButton);
        };
    }

    void start() { m_turns.start(); }
    void stop() { m_turns.stop(); }

    bool clicked() const { return m_clicked; }
    // The text of the window whose Stop was clicked.
    const QString& clickedIn() const { return m_clickedIn; }
    const QStringList& texts() const { return m_texts; }

private:
    const int m_turn;
    const std::function<bool(const QString&)> m_stopIn;
    EventLoopTurns m_turns;
    int m_offered = 0;
    bool m_clicked = false;
    QString m_clickedIn;
    QStringList m_texts;
};

} // namespace TestSupport
