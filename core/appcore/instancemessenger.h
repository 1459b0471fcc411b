#pragma once

#include "tervaloncore_global.h"

#include "instancemessagekey.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class QTimer;
class QUdpSocket;

namespace TervalonCore {

class IInstanceRequestHandler;

// Lets the workbench instances of one user find and command each other. Each
// instance binds a UDP port on the loopback address (the first free one from
// 4000 upward), lists it in the shared setting General/occupied_ports, and
// exchanges datagrams of the form "port;;COMMAND;;arguments" with the others.
// Every datagram carries a keyed hash under the user's instance key, and only
// datagrams that prove it are acted on: a request may close designs or quit.
class TERVALONCORE_EXPORT InstanceMessenger : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultFirstPort = 4000;
    static constexpr int LastPort = 65535;
    static constexpr int DefaultReplyWaitTime = 1000;
    static constexpr int DefaultIgnoredWarningInterval = 10000;

    // The session folder holds the instance key; the local settings file (INI)
    // holds the port registry shared by all instances of the user.
    InstanceMessenger(const QString& sessionFolderPath, const QString& localSettingsPath,
        QObject* parent = nullptr);
    ~InstanceMessenger() override;

    // Not owned; without one, no design is reported open and a close request
    // quits the application.
    void setRequestHandler(IInstanceRequestHandler* handler);
    // The ports tried by bindUdpSocket(), first to last.
    void setPortRange(int firstPort, int lastPort = LastPort);
    // How long a waiting query waits for the answers of the others.
    void setReplyWaitTime(int msecs);
    // Ignored datagrams are reported once, then summed up once per interval,
    // so that a flood cannot flood the log.
    void setIgnoredWarningInterval(int msecs);

    // Binds the first free port and registers it; once per messenger. False,
    // with the reason, when messaging cannot run: every send then does nothing.
    bool bindUdpSocket(QString* error = nullptr);
    // The bound port, -1 before binding.
    int getUdpSocketForSession() const { return m_udpPort; }
    // Removes this instance's port from the registry (the shut-down step).
    void unregisterPort();
    // The registry as stored.
    QStringList occupiedPorts() const;

    // Waiting queries: they keep the event loop running until every other
    // registered instance has answered or the wait time has passed. Ports
    // that did not answer are dropped from the registry.
    bool isOtherInstancesRunning();
    QHash<int, QStringList> openDesignFilesInOtherInstances();
    // The port of an instance that has this design file open, else -1.
    int isDesignFileOpenInOtherInstances(const QString& designFilePath);

    // An empty port list means every registered port; the own port is skipped.
    void sendIsRunningRequest(const QStringList& ports = QStringList());
    void sendOpenDesignPathsRequest(const QStringList& ports = QStringList());
    void sendIsRunningResponse(int port);
    void sendOpenDesignPathsResponse(int port);
    // To every registered port but the own.
    void sendSaveAndCloseDesignRequest(const QString& designFilePath);
    void sendCloseInstanceRequest(int port);

private:
    struct Wait;

    int bindFirstFreePort(QUdpSocket* socket, QString* error) const;
    void readPendingDatagrams();
    void handleDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);
    void handleCommand(int senderPort, const QString& command, const QStringList& arguments);
    void handleSaveAndCloseRequest(const QString& designFilePath);
    void handleCloseRequest();
    void warnIgnored(const QString& text);
    void summarizeIgnored();
    void answerReceived(int senderPort);

    void sendDatagram(int port, const QString& payload);
    void sendToOthers(const QStringList& ports, const QString& command,
        const QStringList& arguments = QStringList());
    QString header(const QString& command) const;
    QList<int> waitForAnswers(const QList<int>& targets);
    QList<int> otherRegisteredPorts();
    void dropPorts(const QList<int>& ports, const QStringList& invalidEntries = QStringList());
    void ensureRegistered();
    void updateRegistry(const std::function<void(QStringList&)>& change);

    QString m_sessionFolderPath;
    QString m_localSettingsPath;
    IInstanceRequestHandler* m_handler = nullptr;
    int m_firstPort = DefaultFirstPort;
    int m_lastPort = LastPort;
    int m_replyWaitTime = DefaultReplyWaitTime;
    InstanceMessageKey m_key;
    bool m_registered = false;
    Wait* m_currentWait = nullptr;
    QTimer* m_ignoredTimer = nullptr;
    int m_ignoredWarningInterval = DefaultIgnoredWarningInterval;
    int m_ignoredSinceWarning = 0;

    int m_udpPort = -1;
    QUdpSocket* m_udpSocket = nullptr;
    QHash<int, QStringList> m_openDesignsInOtherInstances;
    QList<int> m_runningInstancePorts;
    QHash<int, QStringList> m_partialOpenDesigns;
};

} // namespace TervalonCore
