#include "notifiersnarl.h"

#include "appcorelog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace TervalonCore {

namespace {

const QString AppSignature = QStringLiteral("application/x-vnd-tervalon");

QByteArray snpMessage(const QString& line)
{
    return QByteArrayLiteral("SNP/3.0\r\n") + line.toUtf8() + QByteArrayLiteral("\r\nEND\r\n");
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x85)
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

NotifierSnarl::NotifierSnarl(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Notification Manager"));
}

NotifierSnarl::~NotifierSnarl() = default;

void NotifierSnarl::setService(const QString& hostName, quint16 port)
{
    m_hostName = hostName;
    m_port = port;
}

void NotifierSnarl::setReplyTimeout(int msecs)
{
    m_replyTimeout = qMax(0, msecs);
}

void NotifierSnarl::setWriteTimeout(int msecs)
{
    m_writeTimeout = qMax(0, msecs);
}

QString NotifierSnarl::escapeValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('&') || c == QLatin1Char('=')) {
            escaped += c;
            escaped += c;
        } else if (isLineBreak(c)) {
            // A CR LF pair is one line break.
            if (c == QLatin1Char('\r') && i + 1 < value.size()
                && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            escaped += QStringLiteral("\\n");
        } else if (c.category() != QChar::Other_Control || c == QLatin1Char('\t')) {
            escaped += c;
        }
    }
    return escaped;
}

void NotifierSnarl::initialize()
{
    if (m_socket)
        return;
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &NotifierSnarl::readSocket);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NotifierSnarl::socketError);
    connect(m_socket, &QTcpSocket::connected, this, &NotifierSnarl::connectionEstablished);
    connect(m_socket, &QTcpSocket::disconnected, this, &NotifierSnarl::connectionTerminated);
    m_socket->connectToHost(m_hostName, m_port, QIODevice::ReadWrite);
}

void NotifierSnarl::connectionEstablished()
{
    m_everConnected = true;
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState || m_registered)
        return;
    const QString icon = QCoreApplication::applicationDirPath()
        + QStringLiteral("/config/icons/tervalon_icon_32.png");
    writeData(snpMessage(QStringLiteral("register?app-sig=%1&title=Tervalon Workspace&icon=%2")
                             .arg(AppSignature, escapeValue(icon))));
    m_registered = true;
}

void NotifierSnarl::sendNotification(
    const QString& message, const QString& title, const QString& iconPath)
{
    if (!m_registered)
        return;
    const QString shownTitle = title.isEmpty() ? tr("Notification") : title;
    // One pass of arg() with all values, so that a "%1" inside a value stays.
    QString line = iconPath.isEmpty()
        ? QStringLiteral("notify?app-sig=%1&title=%2&text=%3")
              .arg(AppSignature, escapeValue(shownTitle), escapeValue(message))
        : QStringLiteral("notify?app-sig=%1&title=%2&text=%3&icon=%4")
              .arg(AppSignature, escapeValue(shownTitle), escapeValue(message),
                  escapeValue(iconPath));
    writeData(snpMessage(line));
}

void NotifierSnarl::finalize()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_registered) {
        writeData(snpMessage(QStringLiteral("unregister?app-sig=%1").arg(AppSignature)));
        m_registered = false;
    }
    m_socket->disconnectFromHost();
}

void NotifierSnarl::readSocket()
{
    // The answers' content is not used; reading them keeps the buffer small.
    if (m_socket)
        m_socket->readAll();
    m_awaitingReply = false;
}

void NotifierSnarl::socketError(QAbstractSocket::SocketError error)
{
    // Most desktops, Linux ones above all, run no notification service: that
    // is no fault, and the user hears of it once, as plain information.
    const bool noService = error == QAbstractSocket::ConnectionRefusedError
                           || error == QAbstractSocket::HostNotFoundError;
    if (!m_everConnected && noService) {
        AppCoreLog::information(tr("Desktop notifications are not available: no notification service answers "
                                   "on %1, port %2.")
                                    .arg(m_hostName)
                                    .arg(m_port));
        return;
    }
    AppCoreLog::warning(
        tr("Error encountered while attempting to connect to Snarl Notifier. Error: %1")
            .arg(int(error)));
}

void NotifierSnarl::connectionTerminated()
{
    m_registered = false;
    m_awaitingReply = false;
}

// Keeps the event loop running until the service has answered the previous
// message, the connection is gone or the reply time has passed.
void NotifierSnarl::waitForReply()
{
    if (!m_awaitingReply)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    connect(m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    timer.start(m_replyTimeout);
    while (
        m_awaitingReply && timer.isActive() && m_socket->state() == QAbstractSocket::ConnectedState)
        loop.exec();
}

void NotifierSnarl::writeData(const QByteArray& message)
{
    waitForReply();
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_awaitingReply = true;
    m_socket->write(message);
    m_socket->waitForBytesWritten(m_writeTimeout);
}

} // namespace TervalonCore
