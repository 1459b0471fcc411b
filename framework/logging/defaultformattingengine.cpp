#include "defaultformattingengine.h"

#include <QDateTime>

#include <limits>

namespace Logging {
namespace {

// The local time of day as "hh:mm:ss.zzz". Asking for the local time makes
// the C library look at the zone file again, every message; the offset from
// UTC changes only at the start of a minute, so it is asked once a minute.
QString localClockText()
{
    thread_local qint64 offsetMinute = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMSecs = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = now >= 0 ? now / 60000 : (now - 59999) / 60000;
    if (minute != offsetMinute) {
        offsetMinute = minute;
        offsetMSecs = qint64(QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc()) * 1000;
    }
    constexpr qint64 day = 24 * 3600 * 1000;
    qint64 of_day = (now + offsetMSecs) % day;
    if (of_day < 0)
        of_day += day;
    const auto digits = [](char16_t* at, qint64 value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            at[i] = char16_t(u'0' + value % 10);
    };
    char16_t text[12] = {0, 0, u':', 0, 0, u':', 0, 0, u'.', 0, 0, 0};
    digits(text, of_day / 3600000, 2);
    digits(text + 3, of_day / 60000 % 60, 2);
    digits(text + 6, of_day / 1000 % 60, 2);
    digits(text + 9, of_day % 1000, 3);
    return QString(reinterpret_cast<const QChar*>(text), 12);
}

} // namespace

QString DefaultFormattingEngine::initializeString() const
{
    return tr("Log started: %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
}

QString DefaultFormattingEngine::finalizeString() const
{
    return tr("Log ended: %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
}

QString DefaultFormattingEngine::formatMessage(Logger::MessageType type,
                                               const QList<QVariant>& parts) const
{
    QString text = localClockText() + QLatin1Char(' ') + Logger::messageTypeToString(type) + QStringLiteral(": ");
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\n    ");
        text += parts.at(i).toString();
    }
    return text;
}

} // namespace Logging
