#pragma once

#include "slowdown.h"

#include <corvexacore/eventloopwatch.h>

#include <QRegularExpression>
#include <QStringList>

namespace TestSupport {

// Of the event-loop watch's reports, those of turns the main thread spent
// working (0.2 s on a processor, stretched as the tests' bounds are), not
// ones it waited for a processor while the machine was busy.
inline QStringList workingHeldTurns(const QStringList& reports)
{
    QStringList held;
    const QRegularExpression working(QStringLiteral("on a processor (\\d+\\.\\d+) s"));
    for (const QString& report : reports) {
        const QRegularExpressionMatch match = working.match(report);
        if (match.hasMatch() && match.captured(1).toDouble() >= 0.2 * TestSupport::slowdown())
            held.append(report);
    }
    return held;
}

// Hands the watch back to what the test program's environment asks for.
inline void restoreEventLoopWatch()
{
    Core::EventLoopWatch::stop();
    const QString log = qEnvironmentVariable("TRV_EVENT_LOOP_WATCH");
    const int threshold = qEnvironmentVariableIntValue("TRV_EVENT_LOOP_WATCH_MS");
    if (!log.isEmpty())
        Core::EventLoopWatch::start(log, threshold > 0 ? threshold : 1000);
}

} // namespace TestSupport
