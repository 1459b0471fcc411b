/*
 * Captures what the framework logger emits so that a test can compare it, either around one
 * callable or for as long as a recorder object lives. Both ways hook a lambda to the logger's
 * messageLogged signal and end the connection by its stored handle, since there is no receiver
 * object whose destruction would end it. The recorder filters by type on arrival, and its query
 * methods read the stored list without clearing it.
 */
#pragma once

#include <logging/logger.h>

#include <QList>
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
    // The lambda refers to the local list, so the connection has to end before the function
    // returns.
    QObject::disconnect(connection);
    return messages;
}

// Records what reaches the framework logger while it lives, in order: every
// message, or only those of one type.
class LogRecorder
{
public:
    struct Entry
    {
        QString engine;
        Logging::Logger::MessageType type;
        QString message;
    };

    LogRecorder() { listen([](Logging::Logger::MessageType) { return true; }); }
    explicit LogRecorder(Logging::Logger::MessageType only)
    {
        // The type is captured by value because the predicate outlives the constructor's
        // parameter.
        listen([only](Logging::Logger::MessageType type) { return type == only; });
    }
    ~LogRecorder() { QObject::disconnect(m_connection); }
    // The connected lambda holds this object's address, and a copy would share the connection
    // handle, so destroying the copy would stop the original from recording.
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    QList<Entry> entries() const { return m_entries; }
    QStringList messages() const
    {
        QStringList texts;
        for (const Entry& entry : m_entries)
            texts.append(entry.message);
        return texts;
    }
    // Each message as "<type number>: <text>".
    QStringList typedMessages() const
    {
        QStringList texts;
        for (const Entry& entry : m_entries)
            texts.append(QString::number(int(entry.type)) + QStringLiteral(": ") + entry.message);
        return texts;
    }
    QStringList forEngine(const QString& engine) const
    {
        QStringList texts;
        for (const Entry& entry : m_entries) {
            if (entry.engine == engine)
                texts.append(entry.message);
        }
        return texts;
    }
    // How many messages contain part.
    int count(const QString& part) const { return int(messages().filter(part).size()); }
    // Case matters, and a message that holds part twice still counts once.
    bool contains(const QString& part) const { return count(part) > 0; }

private:
    void listen(const std::function<bool(Logging::Logger::MessageType)>& wanted)
    {
        m_connection = QObject::connect(
            Logging::Logger::instance(), &Logging::Logger::messageLogged,
            [this, wanted](const QString& engine, Logging::Logger::MessageType type, const QString& message, bool) {
                if (wanted(type))
                    m_entries.append({engine, type, message});
            });
    }

    QMetaObject::Connection m_connection;
    QList<Entry> m_entries;
};

} // namespace TestSupport
