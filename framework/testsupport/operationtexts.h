#pragma once

#include "eventloopturns.h"
#include "shownlongoperations.h"

#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QLabel>
#include <QStringList>

#include <functional>

namespace TestSupport {

// What the window of the long operations named at the event loop's turns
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
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        const QLabel* label = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        if (label && !texts.contains(label->text()))
            texts << label->text();
    };
    turns.start();
    work();
    turns.stop();
    if (timeouts)
        *timeouts = turns.timeouts();
    return texts;
}

} // namespace TestSupport
