#include "instancemessenger.h"

#include "appcorelog.h"
#include "iinstancerequesthandler.h"

#include <corvexacore/pathhelpers.h>
#include <corvexacore/waitcursor.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QNetworkDatagram>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

namespace TervalonCore {

namespace {

const QString Separator = QStringLiteral(";;");
const QString PingRequest = QStringLiteral("PING_REQUEST");
const QString PingResponse = QStringLiteral("PING_RESPONSE");
const QString OpenDesignsRequest = QStringLiteral("REQUEST_OPEN_DESIGNS");
const QString OpenDesignsResponse = QStringLiteral("RESPONSE_OPEN_DESIGNS");
// Leading pieces of an open-designs answer too long for one datagram; the
// closing "RESPONSE_OPEN_DESIGNS" completes the list.
const QString OpenDesignsResponsePart = QStringLiteral("RESPONSE_OPEN_DESIGNS_PART");
const QString SaveAndCloseRequest = QStringLiteral("SAVE_AND_CLOSE_DESIGN_REQUEST");
const QString CloseRequest = QStringLiteral("CLOSE_REQUEST");

// Well below the largest UDP datagram on the loopback device (65507 bytes),
// leaving room for the hash line.
constexpr int MaxPayloadSize = 60000;

// The fields of a datagram are not escaped: a path that holds the separator,
// or a half of it at either end, would be read back as other paths.
bool canBeSent(const QString& path)
{
    return !path.contains(Separator) && !path.startsWith(QLatin1Char(';'))
        && !path.endsWith(QLatin1Char(';'));
}

// A process that holds the settings file cached takes it as unchanged while
// its size and modification time are (QSettings compares no more), and the
// file system's clock moves in ticks of a few milliseconds: a registry
// change of the same size within the tick of the change before it would go
// unseen there, and be undone by that process's next write. A change waits
// until the clock has moved past the file's last one.
void waitForNextModificationTime(const QString& path)
{
    constexpr qint64 FileClockTick = 10;
    const QFileInfo info(path);
    if (!info.exists())
        return;
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - info.lastModified().toMSecsSinceEpoch();
    if (age >= 0 && age < FileClockTick)
        QThread::msleep(FileClockTick - age);
}

QStringList readRegistry(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("General"));
    const QStringList ports
        = settings.value(QStringLiteral("occupied_ports"), QStringList()).toStringList();
    settings.endGroup();
    return ports;
}

using Core::WaitCursor;

} // namespace

// A waiting query in progress: the ports still to answer and the loop to end
// once none is left.
struct InstanceMessenger::Wait
{
    QSet<int> awaited;
    QEventLoop loop;
};

InstanceMessenger::InstanceMessenger(
    const QString& sessionFolderPath, const QString& localSettingsPath, QObject* parent)
    : QObject(parent)
    , m_sessionFolderPath(sessionFolderPath)
    , m_localSettingsPath(localSettingsPath)
{
}

InstanceMessenger::~InstanceMessenger() = default;

void InstanceMessenger::setRequestHandler(IInstanceRequestHandler* handler)
{
    m_handler = handler;
}

void InstanceMessenger::setPortRange(int firstPort, int lastPort)
{
    m_firstPort = qBound(1, firstPort, LastPort);
    m_lastPort = qBound(m_firstPort, lastPort, LastPort);
}

void InstanceMessenger::setReplyWaitTime(int msecs)
{
    m_replyWaitTime = qMax(0, msecs);
}

bool InstanceMessenger::bindUdpSocket(QString* error)
{
    if (m_udpSocket)
        return true;
    QString reason;
    if (!m_key.load(m_sessionFolderPath, &reason)) {
        AppCoreLog::warning(tr("Messages between running instances are off: %1").arg(reason));
        if (error)
            *error = reason;
        return false;
    }
    auto* socket = new QUdpSocket(this);
    const int port = bindFirstFreePort(socket, &reason);
    if (port < 0) {
        AppCoreLog::warning(reason);
        delete socket;
        if (error)
            *error = reason;
        return false;
    }
    m_udpSocket = socket;
    m_udpPort = port;
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &InstanceMessenger::readPendingDatagrams);
    const QString own = QString::number(m_udpPort);
    updateRegistry([&own](QStringList& ports) { ports.append(own); });
    m_registered = true;
    return true;
}

// Never a shared bind: two instances must not end up on one port.
int InstanceMessenger::bindFirstFreePort(QUdpSocket* socket, QString* error) const
{
    for (int port = m_firstPort; port <= m_lastPort; ++port) {
        if (socket->bind(QHostAddress::LocalHost, quint16(port), QAbstractSocket::DontShareAddress))
            return port;
        if (socket->error() != QAbstractSocket::AddressInUseError || port == m_lastPort) {
            *error = tr("No free port for messages between running instances from %1 to %2 "
                        "(last error: %3)")
                         .arg(m_firstPort)
                         .arg(port)
                         .arg(socket->errorString());
            break;
        }
    }
    return -1;
}

void InstanceMessenger::unregisterPort()
{
    const QString own = QString::number(m_udpPort);
    updateRegistry([&own](QStringList& ports) { ports.removeOne(own); });
    m_registered = false;
}

QStringList InstanceMessenger::occupiedPorts() const
{
    QSettings settings(m_localSettingsPath, QSettings::IniFormat);
    return readRegistry(settings);
}

// Reads, changes and writes the registry under a lock file, so that instances
// starting or stopping together do not lose each other's entries. The list is
// kept free of duplicates; an empty list removes the key.
void InstanceMessenger::updateRegistry(const std::function<void(QStringList&)>& change)
{
    QLockFile lock(m_localSettingsPath + QStringLiteral(".ports.lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(2000))
        AppCoreLog::warning(tr("The port registry is locked by another instance; it is "
                               "changed without the lock."));
    waitForNextModificationTime(m_localSettingsPath);
    QSettings settings(m_localSettingsPath, QSettings::IniFormat);
    QStringList ports = readRegistry(settings);
    ports.removeDuplicates();
    change(ports);
    ports.removeDuplicates();
    settings.beginGroup(QStringLiteral("General"));
    if (ports.isEmpty())
        settings.remove(QStringLiteral("occupied_ports"));
    else
        settings.setValue(QStringLiteral("occupied_ports"), ports);
    settings.endGroup();
    settings.sync();
}

// An instance that was dropped while it was too busy to answer lists itself
// again as soon as it answers anyone.
void InstanceMessenger::ensureRegistered()
{
    if (!m_registered || occupiedPorts().contains(QString::number(m_udpPort)))
        return;
    const QString own = QString::number(m_udpPort);
    updateRegistry([&own](QStringList& ports) { ports.append(own); });
}

// The ports of the other registered instances. Entries that are no port
// number at all are dropped from the registry on the way.
QList<int> InstanceMessenger::otherRegisteredPorts()
{
    QList<int> ports;
    QStringList invalid;
    for (const QString& entry : occupiedPorts()) {
        bool ok = false;
        const int port = entry.toInt(&ok);
        if (!ok || port <= 0 || port > LastPort)
            invalid.append(entry);
        else if (port != m_udpPort && !ports.contains(port))
            ports.append(port);
    }
    dropPorts(QList<int>(), invalid);
    return ports;
}

void InstanceMessenger::dropPorts(const QList<int>& ports, const QStringList& invalidEntries)
{
    if (ports.isEmpty() && invalidEntries.isEmpty())
        return;
    QStringList dropped = invalidEntries;
    for (int port : ports)
        dropped.append(QString::number(port));
    AppCoreLog::information(tr("Dropped the ports of instances that no longer answer: %1")
                                .arg(dropped.join(QStringLiteral(", "))));
    updateRegistry([&dropped](QStringList& registry) {
        for (const QString& entry : dropped)
            registry.removeAll(entry);
    });
}

bool InstanceMessenger::isOtherInstancesRunning()
{
    m_runningInstancePorts.clear();
    const QList<int> targets = otherRegisteredPorts();
    if (targets.isEmpty() || !m_udpSocket)
        return false;
    QList<int> silent;
    {
        WaitCursor cursor;
        sendIsRunningRequest();
        silent = waitForAnswers(targets);
    }
    dropPorts(silent);
    return !m_runningInstancePorts.isEmpty();
}

QHash<int, QStringList> InstanceMessenger::openDesignFilesInOtherInstances()
{
    m_openDesignsInOtherInstances.clear();
    m_partialOpenDesigns.clear();
    const QList<int> targets = otherRegisteredPorts();
    if (targets.isEmpty() || !m_udpSocket)
        return {};
    QList<int> silent;
    {
        WaitCursor cursor;
        sendOpenDesignPathsRequest();
        silent = waitForAnswers(targets);
    }
    dropPorts(silent);
    return m_openDesignsInOtherInstances;
}

int InstanceMessenger::isDesignFileOpenInOtherInstances(const QString& designFilePath)
{
    const QHash<int, QStringList> open = openDesignFilesInOtherInstances();
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        for (const QString& path : it.value()) {
            if (Core::samePathIgnoringCase(designFilePath, path))
                return it.key();
        }
    }
    return -1;
}

// Runs the event loop until every target has answered or the wait time has
// passed, and returns the targets that stayed silent.
QList<int> InstanceMessenger::waitForAnswers(const QList<int>& targets)
{
    Wait wait;
    wait.awaited = QSet<int>(targets.cbegin(), targets.cend());
    Wait* outer = m_currentWait;
    m_currentWait = &wait;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &wait.loop, &QEventLoop::quit);
    timer.start(m_replyWaitTime);
    if (!wait.awaited.isEmpty())
        wait.loop.exec();
    m_currentWait = outer;
    QList<int> silent;
    for (int port : targets) {
        if (wait.awaited.contains(port))
            silent.append(port);
    }
    return silent;
}

void InstanceMessenger::answerReceived(int senderPort)
{
    if (!m_currentWait)
        return;
    m_currentWait->awaited.remove(senderPort);
    if (m_currentWait->awaited.isEmpty())
        m_currentWait->loop.quit();
}

QString InstanceMessenger::header(const QString& command) const
{
    return QString::number(m_udpPort) + Separator + command;
}

void InstanceMessenger::sendDatagram(int port, const QString& payload)
{
    if (!m_udpSocket || port <= 0 || port > LastPort)
        return;
    m_udpSocket->writeDatagram(
        m_key.seal(payload.toUtf8()), QHostAddress(QHostAddress::LocalHost), quint16(port));
}

void InstanceMessenger::sendToOthers(
    const QStringList& ports, const QString& command, const QStringList& arguments)
{
    if (!m_udpSocket)
        return;
    QString payload = header(command);
    for (const QString& argument : arguments)
        payload += Separator + argument;
    const QStringList targets = ports.isEmpty() ? occupiedPorts() : ports;
    for (const QString& entry : targets) {
        const int port = entry.toInt();
        if (port != m_udpPort)
            sendDatagram(port, payload);
    }
}

void InstanceMessenger::sendIsRunningRequest(const QStringList& ports)
{
    sendToOthers(ports, PingRequest);
}

void InstanceMessenger::sendOpenDesignPathsRequest(const QStringList& ports)
{
    sendToOthers(ports, OpenDesignsRequest);
}

void InstanceMessenger::sendSaveAndCloseDesignRequest(const QString& designFilePath)
{
    if (!canBeSent(designFilePath)) {
        AppCoreLog::warning(tr("The design file path \"%1\" cannot be sent to other instances.")
                                .arg(designFilePath));
        return;
    }
    sendToOthers(QStringList(), SaveAndCloseRequest, QStringList(designFilePath));
}

void InstanceMessenger::sendIsRunningResponse(int port)
{
    sendDatagram(port, header(PingResponse));
}

void InstanceMessenger::sendCloseInstanceRequest(int port)
{
    sendDatagram(port, header(CloseRequest));
}

// The paths go in as few datagrams as fit; all but the last are sent as parts,
// and the closing datagram keeps the form "port;;RESPONSE_OPEN_DESIGNS;;paths".
void InstanceMessenger::sendOpenDesignPathsResponse(int port)
{
    if (!m_udpSocket)
        return;
    QStringList paths;
    for (const QString& path : m_handler ? m_handler->openDesignFilePaths() : QStringList()) {
        if (!canBeSent(path)) {
            AppCoreLog::warning(tr("The design file path \"%1\" cannot be reported to other "
                                   "instances.")
                                    .arg(path));
            continue;
        }
        paths.append(path);
    }
    QStringList chunk;
    int chunkSize = 0;
    for (const QString& path : paths) {
        const int size = int(path.toUtf8().size()) + int(Separator.size());
        if (!chunk.isEmpty() && chunkSize + size > MaxPayloadSize) {
            sendDatagram(port, header(OpenDesignsResponsePart) + Separator + chunk.join(Separator));
            chunk.clear();
            chunkSize = 0;
        }
        chunk.append(path);
        chunkSize += size;
    }
    sendDatagram(port, header(OpenDesignsResponse) + Separator + chunk.join(Separator));
}

void InstanceMessenger::readPendingDatagrams()
{
    while (m_udpSocket && m_udpSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udpSocket->receiveDatagram();
        handleDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

// Acts only on datagrams that come from the loopback address, carry a valid
// hash under the instance key and name the port they really come from;
// answers go to that real port.
void InstanceMessenger::handleDatagram(
    const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort)
{
    const QString from = sender.toString() + QLatin1Char(':') + QString::number(senderPort);
    QByteArray payload;
    if (!sender.isLoopback() || !m_key.open(datagram, &payload)) {
        warnIgnored(tr("Ignored a message from %1 that does not carry this user's "
                       "instance key.")
                        .arg(from));
        return;
    }
    const QStringList parts = QString::fromUtf8(payload).split(Separator, Qt::SkipEmptyParts);
    const int claimedPort = parts.isEmpty() ? -1 : parts.first().toInt();
    if (claimedPort != senderPort) {
        warnIgnored(tr("Ignored a message from %1 that names port %2 as its sender.")
                        .arg(from)
                        .arg(claimedPort));
        return;
    }
    handleCommand(senderPort, parts.value(1), parts.mid(2));
}

void InstanceMessenger::setIgnoredWarningInterval(int msecs)
{
    m_ignoredWarningInterval = qMax(1, msecs);
}

// The first ignored datagram is logged as it is; the ones that follow within
// the interval are only counted and summed up when it ends.
void InstanceMessenger::warnIgnored(const QString& text)
{
    if (!m_ignoredTimer) {
        m_ignoredTimer = new QTimer(this);
        m_ignoredTimer->setSingleShot(true);
        connect(m_ignoredTimer, &QTimer::timeout, this, &InstanceMessenger::summarizeIgnored);
    }
    if (m_ignoredTimer->isActive()) {
        ++m_ignoredSinceWarning;
        return;
    }
    AppCoreLog::warning(text);
    m_ignoredTimer->start(m_ignoredWarningInterval);
}

void InstanceMessenger::summarizeIgnored()
{
    if (m_ignoredSinceWarning == 0)
        return;
    AppCoreLog::warning(tr("Ignored %1 further messages without this user's instance key or with a "
                           "false sender in the last %2 seconds.")
                            .arg(m_ignoredSinceWarning)
                            .arg(m_ignoredWarningInterval / 1000.0));
    m_ignoredSinceWarning = 0;
    m_ignoredTimer->start(m_ignoredWarningInterval); // the flood may go on
}

void InstanceMessenger::handleCommand(
    int senderPort, const QString& command, const QStringList& arguments)
{
    if (command == OpenDesignsRequest) {
        sendOpenDesignPathsResponse(senderPort);
        ensureRegistered();
    } else if (command == OpenDesignsResponsePart) {
        m_partialOpenDesigns[senderPort] += arguments;
    } else if (command == OpenDesignsResponse) {
        m_openDesignsInOtherInstances.insert(
            senderPort, m_partialOpenDesigns.take(senderPort) + arguments);
        answerReceived(senderPort);
    } else if (command == PingRequest) {
        sendIsRunningResponse(senderPort);
        ensureRegistered();
    } else if (command == PingResponse) {
        m_runningInstancePorts.append(senderPort);
        answerReceived(senderPort);
    } else if (command == SaveAndCloseRequest) {
        if (arguments.size() == 1)
            handleSaveAndCloseRequest(arguments.first());
    } else if (command == CloseRequest) {
        handleCloseRequest();
    }
}

void InstanceMessenger::handleSaveAndCloseRequest(const QString& designFilePath)
{
    if (!m_handler)
        return;
    QStringList matching;
    for (const QString& path : m_handler->openDesignFilePaths()) {
        if (Core::samePathIgnoringCase(path, designFilePath) && !matching.contains(path))
            matching.append(path);
    }
    for (const QString& path : matching)
        m_handler->saveAndCloseDesign(path);
}

void InstanceMessenger::handleCloseRequest()
{
    AppCoreLog::information(tr("Another instance asked this instance to quit."));
    if (m_handler)
        m_handler->closeInstance();
    else
        QCoreApplication::quit();
}

} // namespace TervalonCore
