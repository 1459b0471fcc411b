#pragma once

#include "eventloopturns.h"
#include "shownlongoperations.h"

#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QLabel>
#include <QStringList>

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

} // namespace TestSupport
