#include "defaultformattingengine.h"

#include <QDateTime>

namespace Logging {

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
    QString text = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                   + QLatin1Char(' ') + Logger::messageTypeToString(type) + QStringLiteral(": ");
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\n    ");
        text += parts.at(i).toString();
    }
    return text;
}

} // namespace Logging
