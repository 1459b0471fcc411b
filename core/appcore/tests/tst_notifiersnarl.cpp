#include <appcore/notificationmanager.h>
#include <appcore/notifiersnarl.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "logcapture.h"
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// A notification service on the loopback address that records every byte it
// receives and, when told to, answers each message as the service does.
class RecordingService
{
public:
    explicit RecordingService(bool answers = true)
        : m_answers(answers)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                m_client = client;
                QObject::connect(client, &QTcpSocket::readyRead, [this, client] { read(client); });
                QObject::connect(client, &QTcpSocket::disconnected, [this] { ++m_disconnects; });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received() const { return m_received; }
    // The complete messages received so far, each as its lines.
    QList<QStringList> messages() const
    {
        QList<QStringList> result;
        const QString text = QString::fromUtf8(m_received);
        for (const QString& message : text.split(QStringLiteral("END\r\n"), Qt::SkipEmptyParts)) {
            QStringList lines = message.split(QStringLiteral("\r\n"));
            lines.removeLast(); // the empty rest after the last CR LF
            lines.append(QStringLiteral("END"));
            result.append(lines);
        }
        return result;
    }
    int disconnects() const { return m_disconnects; }
    void dropConnection()
    {
        if (m_client)
            m_client->disconnectFromHost();
    }

private:
    void read(QTcpSocket* client)
    {
        const QByteArray data = client->readAll();
        m_received += data;
        if (m_answers) {
            for (int i = 0; i < data.count("END\r\n"); ++i)
                client->write("SNP/3.0 0 OK\r\nEND\r\n");
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    bool m_answers;
    int m_disconnects = 0;
};

QString notifyLine(const QString& fields)
{
    return QStringLiteral("notify?app-sig=application/x-vnd-tervalon&") + fields;
}

QStringList message(const QString& line)
{
    return { QStringLiteral("SNP/3.0"), line, QStringLiteral("END") };
}

} // namespace

class tst_NotifierSnarl : public QObject
{
    Q_OBJECT

private slots:
    void registersThenNotifies();
    void valuesCannotInjectLines_data();
    void valuesCannotInjectLines();
    void noServiceSaysSoOnceAsInformation();
    void notificationBeforeConnectionIsDropped();
    void messagesArePaced_data();
    void messagesArePaced();
    void lostConnectionDropsLaterNotifications();
    void finalizeUnregistersOnlyWhenConnected();
    void managerForwardsToOneNotifier();

private:
    void startRegistered(NotifierSnarl& notifier, RecordingService& service);
};

void tst_NotifierSnarl::startRegistered(NotifierSnarl& notifier, RecordingService& service)
{
    notifier.setService(QStringLiteral("127.0.0.1"), service.port());
    notifier.setReplyTimeout(200);
    notifier.initialize();
    QTRY_VERIFY(notifier.isRegistered());
    QTRY_COMPARE(service.messages().size(), 1);
}

void tst_NotifierSnarl::registersThenNotifies()
{
    RecordingService service;
    NotifierSnarl notifier;
    startRegistered(notifier, service);
    QCOMPARE(service.messages().first(),
        message(QStringLiteral("register?app-sig=application/x-vnd-tervalon&title=Tervalon "
                               "Workspace&icon=")
            + QCoreApplication::applicationDirPath()
            + QStringLiteral("/config/icons/tervalon_icon_32.png")));

    notifier.sendNotification(QStringLiteral("Build of top finished"), QStringLiteral("Build"),
        QStringLiteral("/opt/trv/config/icons/ok.png"));
    notifier.sendNotification(QStringLiteral("Saved"), QString(), QString());
    QTRY_COMPARE(service.messages().size(), 3);
    QCOMPARE(service.messages().at(1),
        message(notifyLine(QStringLiteral("title=Build&text=Build of top finished"
                                          "&icon=/opt/trv/config/icons/ok.png"))));
    QCOMPARE(service.messages().at(2),
        message(notifyLine(QStringLiteral("title=Notification&text=Saved"))));
}

void tst_NotifierSnarl::valuesCannotInjectLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fields");

    QTest::newRow("field separators doubled") << "R&D = done"
                                              << "a&icon=/evil.png"
                                              << "title=R&&D == done&text=a&&icon==/evil.png";
    QTest::newRow("line breaks become \\n")
        << "two\nlines"
        << "CR LF\r\nthen CR\rthen LS\u2028end"
        << "title=two\\nlines&text=CR LF\\nthen CR\\nthen LS\\nend";
    QTest::newRow("a whole message smuggled in")
        << "x\r\nEND\r\nSNP/3.0\r\nunregister?app-sig=application/x-vnd-tervalon\r\nEND"
        << "ok"
        << "title=x\\nEND\\nSNP/3.0\\nunregister?app-sig==application/x-vnd-tervalon\\nEND&text=ok";
    QTest::newRow("other control characters left out")
        << QStringLiteral("a\tb") + QChar(0) + QChar(0x1b) + QStringLiteral("[2Jc") << "d"
        << "title=a\tb[2Jc&text=d";
    QTest::newRow("placeholders and UTF-8 unchanged") << "100%1 %2"
                                                      << "Überprüfung ✓ %3"
                                                      << "title=100%1 %2&text=Überprüfung ✓ %3";
}

void tst_NotifierSnarl::valuesCannotInjectLines()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, fields);

    RecordingService service;
    NotifierSnarl notifier;
    startRegistered(notifier, service);
    notifier.sendNotification(text, title, QString());
    QTRY_COMPARE(service.messages().size(), 2);
    QCOMPARE(service.messages().at(1), message(notifyLine(fields)));
    QCOMPARE(service.received().count("\r\n"), 6);
}

// No service on the machine is the usual case on Linux: one plain line, no
// warning colour.
void tst_NotifierSnarl::noServiceSaysSoOnceAsInformation()
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    LogCapture capture;
    NotifierSnarl notifier;
    notifier.setService(QStringLiteral("127.0.0.1"), closedPort);
    notifier.initialize();
    QTRY_COMPARE(capture.information().size(), 1);
    QCOMPARE(capture.information().first(),
        QStringLiteral("Desktop notifications are not available: no notification service answers on "
                       "127.0.0.1, port %1.").arg(closedPort));
    notifier.sendNotification(QStringLiteral("lost"), QStringLiteral("t"), QString());
    notifier.finalize();
    QTest::qWait(50);
    QVERIFY(!notifier.isRegistered());
    QCOMPARE(capture.information().size(), 1);
    QVERIFY(capture.warnings().isEmpty());
}

void tst_NotifierSnarl::notificationBeforeConnectionIsDropped()
{
    RecordingService service;
    NotifierSnarl notifier;
    notifier.setService(QStringLiteral("127.0.0.1"), service.port());
    notifier.initialize();
    notifier.sendNotification(QStringLiteral("too early"), QStringLiteral("t"), QString());
    QTRY_VERIFY(notifier.isRegistered());
    notifier.sendNotification(QStringLiteral("in time"), QStringLiteral("t"), QString());
    QTRY_COMPARE(service.messages().size(), 2);
    QVERIFY(!service.received().contains("too early"));
    QVERIFY(service.received().contains("in time"));
}

void tst_NotifierSnarl::messagesArePaced_data()
{
    QTest::addColumn<bool>("serviceAnswers");
    QTest::newRow("service answers") << true;
    QTest::newRow("service stays silent") << false;
}

// Each message waits for the answer to the one before; a silent service
// delays the next message by the reply time but loses nothing.
void tst_NotifierSnarl::messagesArePaced()
{
    QFETCH(bool, serviceAnswers);
    RecordingService service(serviceAnswers);
    NotifierSnarl notifier;
    startRegistered(notifier, service);
    for (int i = 1; i <= 3; ++i)
        notifier.sendNotification(
            QStringLiteral("message %1").arg(i), QStringLiteral("t"), QString());
    QTRY_COMPARE(service.messages().size(), 4);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(service.messages().at(i),
            message(notifyLine(QStringLiteral("title=t&text=message %1").arg(i))));
}

void tst_NotifierSnarl::lostConnectionDropsLaterNotifications()
{
    RecordingService service;
    NotifierSnarl notifier;
    startRegistered(notifier, service);
    service.dropConnection();
    QTRY_VERIFY(!notifier.isRegistered());
    notifier.sendNotification(QStringLiteral("after loss"), QStringLiteral("t"), QString());
    notifier.finalize();
    QTest::qWait(20);
    QCOMPARE(service.messages().size(), 1);
}

void tst_NotifierSnarl::finalizeUnregistersOnlyWhenConnected()
{
    NotifierSnarl never;
    never.finalize(); // no socket at all: nothing to do

    RecordingService service;
    NotifierSnarl notifier;
    startRegistered(notifier, service);
    notifier.finalize();
    QVERIFY(!notifier.isRegistered());
    QTRY_COMPARE(service.disconnects(), 1);
    QCOMPARE(service.messages().size(), 2);
    QCOMPARE(service.messages().last(),
        message(QStringLiteral("unregister?app-sig=application/x-vnd-tervalon")));
}

void tst_NotifierSnarl::managerForwardsToOneNotifier()
{
    NotificationManager* manager = NotificationManager::instance();
    QCOMPARE(NotificationManager::instance(), manager);
    QCOMPARE(manager->objectName(), QStringLiteral("Notification Manager"));

    RecordingService service;
    manager->notifier()->setService(QStringLiteral("127.0.0.1"), service.port());
    manager->initialize();
    QTRY_VERIFY(manager->notifier()->isRegistered());
    manager->sendNotification(QStringLiteral("Failed to save \"p\""),
        QStringLiteral("Project Save Failed"), QStringLiteral("/i.png"));
    manager->finalize();
    QTRY_COMPARE(service.disconnects(), 1);
    QCOMPARE(service.messages().size(), 3);
    QCOMPARE(service.messages().at(1),
        message(notifyLine(QStringLiteral("title=Project Save Failed&text=Failed to save "
                                          "\"p\"&icon=/i.png"))));
}

TRV_TEST_GUILESS_MAIN(tst_NotifierSnarl)
#include "tst_notifiersnarl.moc"
