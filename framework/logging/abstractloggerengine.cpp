/*
 * Filters messages for one log destination and formats those that pass before the subclass writes
 * them. The logger asks accepts() first and then calls newMessage(); logMessage() goes straight to
 * newMessage(), which checks activity and type but not the context.
 */
#include "abstractloggerengine.h"

#include "abstractformattingengine.h"

namespace Logging {

AbstractLoggerEngine::AbstractLoggerEngine(QObject* parent)
    : QObject(parent)
{
}

AbstractLoggerEngine::~AbstractLoggerEngine() = default;

void AbstractLoggerEngine::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeStateChanged(active);
}

bool AbstractLoggerEngine::accepts(Logger::MessageType type, Logger::MessageContext context) const
{
    return m_active && (m_messageTypes & type) && (m_messageContexts & context);
}

QString AbstractLoggerEngine::formatted(Logger::MessageType type, const QList<QVariant>& parts) const
{
    // The QPointer turns null when the formatting engine is deleted; messages are then written as
    // their parts joined by spaces.
    if (m_formattingEngine)
        return m_formattingEngine->formatMessage(type, parts);
    QStringList texts;
    for (const QVariant& part : parts)
        texts.append(part.toString());
    return texts.join(QLatin1Char(' '));
}

void AbstractLoggerEngine::newMessage(Logger::MessageType type, const QList<QVariant>& parts)
{
    if (!m_active || !(m_messageTypes & type) || parts.isEmpty())
        return;
    writeMessage(formatted(type, parts), type);
}

void AbstractLoggerEngine::logMessage(const QString& message, Logger::MessageType type)
{
    newMessage(type, {message});
}

} // namespace Logging
