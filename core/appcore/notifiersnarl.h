#pragma once

#include "tervaloncore_global.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace TervalonCore {

// The client of the Snarl notification service, which listens on TCP port
// 5233 of the local host and takes SNP/3.0 messages. It registers the
// application once connected and then writes one notification at a time,
// holding each back until the service has answered the one before (or about a
// second has passed). Without a service, notifications are dropped.
class TERVALONCORE_EXPORT NotifierSnarl : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultServicePort = 5233;
    static constexpr int DefaultReplyTimeout = 1010;
    static constexpr int DefaultWriteTimeout = 30000;

    explicit NotifierSnarl(QObject* parent = nullptr);
    ~NotifierSnarl() override;

    // Where the service listens: "localhost", port 5233 unless told otherwise.
    void setService(const QString& hostName, quint16 port);
    // How long a message waits for the service's answer to the one before.
    void setReplyTimeout(int msecs);
    // How long a write may take to leave the process.
    void setWriteTimeout(int msecs);

    // Starts connecting to the service and returns at once.
    void initialize();
    // Dropped unless registered; an empty title becomes "Notification".
    void sendNotification(const QString& message, const QString& title, const QString& iconPath);
    bool isRegistered() const { return m_registered; }

    // A value as it goes into a message line: "&" and "=" doubled, line breaks
    // written as "\n" and other control characters left out, so that no value
    // can end the line or add a field.
    static QString escapeValue(const QString& value);

public slots:
    void finalize();

private slots:
    void readSocket();
    void socketError(QAbstractSocket::SocketError error);
    void connectionEstablished();
    void connectionTerminated();

private:
    void writeData(const QByteArray& message);
    void waitForReply();

    QString m_hostName = QStringLiteral("localhost");
    quint16 m_port = DefaultServicePort;
    int m_replyTimeout = DefaultReplyTimeout;
    int m_writeTimeout = DefaultWriteTimeout;

    QTcpSocket* m_socket = nullptr;
    bool m_registered = false;
    bool m_everConnected = false;
    // Set by every write, cleared when the service sends anything back: it
    // holds the next message until the service has answered the last.
    bool m_awaitingReply = false;
};

} // namespace TervalonCore
