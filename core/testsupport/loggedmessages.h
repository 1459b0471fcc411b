#pragma once

#include <logging/logger.h>

#include <QObject>
#include <QStringList>

#include <functional>

namespace TestSupport {

// The texts of the messages logged while the action runs, in order.
inline QStringList loggedMessages(const std::function<void()>& action)
{
    QStringList messages;
    const QMetaObject::Connection connection = QObject::connect(
        Logging::Logger::instance(), &Logging::Logger::messageLogged,
        [&messages](const QString&, Logging::Logger::MessageType, const QString& message, bool) {
            messages.append(message);
        });
    action();
    QObject::disconnect(connection);
    return messages;
}

} // namespace TestSupport
