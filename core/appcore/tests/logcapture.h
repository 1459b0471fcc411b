#pragma once

#include <logging/logger.h>

#include <QObject>
#include <QStringList>

// Collects the warnings and information that reach the session logger while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        m_connection
            = QObject::connect(Logging::Logger::instance(), &Logging::Logger::messageLogged,
                [this](const QString&, Logging::Logger::MessageType type, const QString& message,
                    bool) {
                    if (type == Logging::Logger::Warning)
                        m_warnings.append(message);
                    else if (type == Logging::Logger::Info)
                        m_information.append(message);
                });
    }
    ~LogCapture() { QObject::disconnect(m_connection); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList warnings() const { return m_warnings; }
    QStringList information() const { return m_information; }
    bool contains(const QString& text) const
    {
        for (const QString& warning : m_warnings) {
            if (warning.contains(text))
                return true;
        }
        return false;
    }

private:
    QMetaObject::Connection m_connection;
    QStringList m_warnings;
    QStringList m_information;
};
