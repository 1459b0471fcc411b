#include <appcore/iinstancerequesthandler.h>
#include <appcore/instancemessagekey.h>
#include <appcore/instancemessenger.h>

#include <testsupport/testsupport.h>

#include <QFile>
#include <QGuiApplication>
#include <QNetworkDatagram>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>

#include "logcapture.h"

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// Stands in for the design manager: a list of open design files, and a record
// of what the requests of other instances asked of it.
class StandInDesigns : public IInstanceRequestHandler
{
public:
    QStringList open;
    QStringList savedAndClosed;
    int closeRequests = 0;

    QStringList openDesignFilePaths() const override { return open; }
    void saveAndCloseDesign(const QString& path) override
    {
        savedAndClosed.append(path);
        open.removeAll(path);
    }
    void closeInstance() override { ++closeRequests; }
};

// A raw socket that speaks the datagram form directly, sealing with a given key.
class Peer
{
public:
    explicit Peer(const InstanceMessageKey& key)
        : m_key(key)
    {
        m_socket.bind(QHostAddress::LocalHost, 0);
    }
    int port() const { return m_socket.localPort(); }
    void sendRaw(int port, const QByteArray& datagram)
    {
        m_socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), quint16(port));
    }
    void send(int port, const QString& payload) { sendRaw(port, m_key.seal(payload.toUtf8())); }
    // Sends a ping behind whatever was sent before and collects the first
    // count answers; the instance handles datagrams in arrival order, so the
    // ping's answer comes last.
    QStringList answersUpToPing(int port, int count = 1)
    {
        send(port, QString::number(this->port()) + QStringLiteral(";;PING_REQUEST"));
        QStringList answers;
        QElapsedTimer timer;
        timer.start();
        while (answers.size() < count && timer.elapsed() < 5000) {
            if (!m_socket.hasPendingDatagrams()) {
                QTest::qWait(5);
                continue;
            }
            QByteArray payload;
            const QByteArray datagram = m_socket.receiveDatagram().data();
            answers.append(m_key.open(datagram, &payload) ? QString::fromUtf8(payload)
                                                          : QStringLiteral("<unsealed>"));
        }
        return answers;
    }

private:
    InstanceMessageKey m_key;
    QUdpSocket m_socket;
};

bool isOwnerOnly(const QString& path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = QFile::permissions(path);
    return (permissions & others) == 0 && (permissions & QFile::ReadOwner);
}

int freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace

class tst_InstanceMessenger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registryFollowsInstances();
    void pingFindsOtherInstances();
    void openDesignsRequestAndResponse();
    void longOpenDesignsAnswerArrivesWhole();
    void saveAndCloseRequestReachesOthers();
    void closeRequestReachesTarget();
    void commandsFromPeer_data();
    void commandsFromPeer();
    void datagramsWithoutKeyIgnoredAndLogged_data();
    void datagramsWithoutKeyIgnoredAndLogged();
    void instanceOfAnotherUserIsIgnored();
    void floodOfIgnoredDatagramsIsSummedUp();
    void keyFileIsOwnerOnly();
    void occupiedPortSkipped();
    void noFreePortLeavesMessagingOff();
    void silentInstancesDroppedFromRegistry();
    void queriesWithoutOthersReturnAtOnce();

private:
    std::unique_ptr<InstanceMessenger> startInstance(
        StandInDesigns* designs = nullptr, const QString& session = QString());
    QString settingsPath(const QString& session) const
    {
        return session + QStringLiteral("/local_settings.ini");
    }
    QStringList registry() const
    {
        return QSettings(settingsPath(m_session->path()), QSettings::IniFormat)
            .value(QStringLiteral("General/occupied_ports"))
            .toStringList();
    }
    InstanceMessageKey sessionKey() const
    {
        InstanceMessageKey key;
        key.load(m_session->path());
        return key;
    }

    std::unique_ptr<TestSupport::TemporaryFolder> m_session;
    int m_firstPort = 0;
};

void tst_InstanceMessenger::init()
{
    m_session = std::make_unique<TestSupport::TemporaryFolder>();
    QVERIFY(m_session->isValid());
    m_firstPort = freeUdpPort();
    QVERIFY(m_firstPort > 0);
}

std::unique_ptr<InstanceMessenger> tst_InstanceMessenger::startInstance(
    StandInDesigns* designs, const QString& session)
{
    const QString folder = session.isEmpty() ? m_session->path() : session;
    auto messenger = std::make_unique<InstanceMessenger>(folder, settingsPath(folder));
    messenger->setRequestHandler(designs);
    messenger->setPortRange(m_firstPort);
    messenger->setReplyWaitTime(3000);
    QString error;
    if (!messenger->bindUdpSocket(&error))
        qWarning("bind failed: %s", qPrintable(error));
    return messenger;
}

void tst_InstanceMessenger::registryFollowsInstances()
{
    auto first = startInstance();
    QCOMPARE(first->getUdpSocketForSession(), m_firstPort);
    QCOMPARE(registry(), QStringList { QString::number(m_firstPort) });

    auto second = startInstance();
    const int secondPort = second->getUdpSocketForSession();
    QVERIFY(secondPort > m_firstPort);
    QCOMPARE(
        registry(), (QStringList { QString::number(m_firstPort), QString::number(secondPort) }));

    first->unregisterPort();
    QCOMPARE(registry(), QStringList { QString::number(secondPort) });
    second->unregisterPort();
    QVERIFY(!QSettings(settingsPath(m_session->path()), QSettings::IniFormat)
                 .contains(QStringLiteral("General/occupied_ports")));

    // An instance that ended without unregistering leaves its port behind; the
    // next instance on that port lists it once.
    first.reset();
    second.reset();
    auto crashed = startInstance();
    crashed.reset();
    QCOMPARE(registry(), QStringList { QString::number(m_firstPort) });
    auto next = startInstance();
    QCOMPARE(next->getUdpSocketForSession(), m_firstPort);
    QCOMPARE(registry(), QStringList { QString::number(m_firstPort) });
}

void tst_InstanceMessenger::pingFindsOtherInstances()
{
    auto first = startInstance();
    auto second = startInstance();
    QVERIFY(first->isOtherInstancesRunning());
    QVERIFY(second->isOtherInstancesRunning());
    QCOMPARE(registry().size(), 2);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_InstanceMessenger::openDesignsRequestAndResponse()
{
    StandInDesigns withDesigns;
    withDesigns.open = { QStringLiteral("/work/alpha/alpha.tvd.xml"),
        QStringLiteral("/work/Ærø ünïcode/beta.tvd.xml"), QString() };
    StandInDesigns withoutDesigns;
    auto asker = startInstance();
    auto busy = startInstance(&withDesigns);
    auto idle = startInstance(&withoutDesigns);

    const QHash<int, QStringList> open = asker->openDesignFilesInOtherInstances();
    QCOMPARE(open.size(), 2);
    // The empty path of a design without a file drops out on the way.
    QCOMPARE(open.value(busy->getUdpSocketForSession()), withDesigns.open.mid(0, 2));
    QVERIFY(open.contains(idle->getUdpSocketForSession()));
    QVERIFY(open.value(idle->getUdpSocketForSession()).isEmpty());

    QCOMPARE(asker->isDesignFileOpenInOtherInstances(QStringLiteral("/WORK/Alpha/ALPHA.tvd.xml")),
        busy->getUdpSocketForSession());
    QCOMPARE(
        asker->isDesignFileOpenInOtherInstances(QStringLiteral("/work/Ærø ünïcode/beta.tvd.xml")),
        busy->getUdpSocketForSession());
    QCOMPARE(asker->isDesignFileOpenInOtherInstances(QStringLiteral("/work/gamma.tvd.xml")), -1);
}

void tst_InstanceMessenger::longOpenDesignsAnswerArrivesWhole()
{
    StandInDesigns many;
    for (int i = 0; i < 600; ++i)
        many.open.append(QStringLiteral("/work/designs/%1/").arg(i) + QString(180, QLatin1Char('d'))
            + QStringLiteral(".tvd.xml"));
    // A path that cannot be carried is left out rather than misread.
    many.open.append(QStringLiteral("/work/odd;;name.tvd.xml"));
    auto asker = startInstance();
    auto busy = startInstance(&many);

    const QStringList open
        = asker->openDesignFilesInOtherInstances().value(busy->getUdpSocketForSession());
    QCOMPARE(open, many.open.mid(0, 600));
}

void tst_InstanceMessenger::saveAndCloseRequestReachesOthers()
{
    StandInDesigns own, exact, otherCase, unrelated;
    own.open = { QStringLiteral("/work/a/a.tvd.xml") };
    exact.open = { QStringLiteral("/work/b/b.tvd.xml"), QStringLiteral("/work/a/a.tvd.xml") };
    otherCase.open = { QStringLiteral("/WORK/A/A.TVD.XML") };
    unrelated.open = { QStringLiteral("/work/c/c.tvd.xml") };
    auto asker = startInstance(&own);
    auto first = startInstance(&exact);
    auto second = startInstance(&otherCase);
    auto third = startInstance(&unrelated);

    asker->sendSaveAndCloseDesignRequest(QStringLiteral("/work/a/a.tvd.xml"));
    QTRY_COMPARE(exact.savedAndClosed, QStringList { QStringLiteral("/work/a/a.tvd.xml") });
    QTRY_COMPARE(otherCase.savedAndClosed, QStringList { QStringLiteral("/WORK/A/A.TVD.XML") });
    // The asker's own design stays open and nothing else closes.
    QVERIFY(asker->isOtherInstancesRunning());
    QVERIFY(own.savedAndClosed.isEmpty());
    QVERIFY(unrelated.savedAndClosed.isEmpty());
    QCOMPARE(exact.open, QStringList { QStringLiteral("/work/b/b.tvd.xml") });
}

void tst_InstanceMessenger::closeRequestReachesTarget()
{
    StandInDesigns asking, target, bystander;
    auto asker = startInstance(&asking);
    auto first = startInstance(&target);
    auto second = startInstance(&bystander);

    asker->sendCloseInstanceRequest(first->getUdpSocketForSession());
    QTRY_COMPARE(target.closeRequests, 1);
    QVERIFY(asker->isOtherInstancesRunning());
    QCOMPARE(bystander.closeRequests, 0);
    QCOMPARE(asking.closeRequests, 0);
}

void tst_InstanceMessenger::commandsFromPeer_data()
{
    QTest::addColumn<QString>("payload"); // %1 is the peer's port
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("savedAndClosed");

    const QStringList none;
    QTest::newRow("doubled separator still answered")
        << "%1;;;;PING_REQUEST" << QStringList { "%2;;PING_RESPONSE", "%2;;PING_RESPONSE" } << none;
    QTest::newRow("command in lower case ignored")
        << "%1;;ping_request" << QStringList { "%2;;PING_RESPONSE" } << none;
    QTest::newRow("unknown command ignored")
        << "%1;;SELF_DESTRUCT;;now" << QStringList { "%2;;PING_RESPONSE" } << none;
    QTest::newRow("no command ignored") << "%1" << QStringList { "%2;;PING_RESPONSE" } << none;
    QTest::newRow("sender port other than the real one ignored")
        << "1;;PING_REQUEST" << QStringList { "%2;;PING_RESPONSE" } << none;
    QTest::newRow("open designs answered to the real port")
        << "%1;;REQUEST_OPEN_DESIGNS"
        << QStringList { "%2;;RESPONSE_OPEN_DESIGNS;;/w/x.tvd.xml;;/w/Ünï.tvd.xml",
               "%2;;PING_RESPONSE" }
        << none;
    QTest::newRow("save and close with two paths ignored")
        << "%1;;SAVE_AND_CLOSE_DESIGN_REQUEST;;/w/x.tvd.xml;;/w/Ünï.tvd.xml"
        << QStringList { "%2;;PING_RESPONSE" } << none;
    QTest::newRow("save and close without path ignored")
        << "%1;;SAVE_AND_CLOSE_DESIGN_REQUEST" << QStringList { "%2;;PING_RESPONSE" } << none;
    QTest::newRow("save and close of a non-ASCII path")
        << "%1;;SAVE_AND_CLOSE_DESIGN_REQUEST;;/W/ÜNÏ.tvd.xml"
        << QStringList { "%2;;PING_RESPONSE" } << QStringList { "/w/Ünï.tvd.xml" };
}

void tst_InstanceMessenger::commandsFromPeer()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, savedAndClosed);

    StandInDesigns designs;
    designs.open = { QStringLiteral("/w/x.tvd.xml"), QStringLiteral("/w/Ünï.tvd.xml") };
    auto instance = startInstance(&designs);
    const QString instancePort = QString::number(instance->getUdpSocketForSession());
    Peer peer(sessionKey());

    peer.send(instance->getUdpSocketForSession(),
        payload.replace(QStringLiteral("%1"), QString::number(peer.port())));
    QStringList expected;
    for (const QString& answer : answers)
        expected.append(QString(answer).replace(QStringLiteral("%2"), instancePort));
    QCOMPARE(peer.answersUpToPing(instance->getUdpSocketForSession(), expected.size()), expected);
    QCOMPARE(designs.savedAndClosed, savedAndClosed);
    QCOMPARE(designs.closeRequests, 0);
}

void tst_InstanceMessenger::datagramsWithoutKeyIgnoredAndLogged_data()
{
    QTest::addColumn<QByteArray>("datagram"); // %1 is the sender's port

    QTest::newRow("no key at all") << QByteArray("%1;;CLOSE_REQUEST");
    QTest::newRow("hash line of the wrong length") << QByteArray("abcdef\n%1;;CLOSE_REQUEST");
    QTest::newRow("hash made with another key") << QByteArray("<foreign>");
    QTest::newRow("payload changed after sealing") << QByteArray("<tampered>");
    QTest::newRow("empty datagram") << QByteArray();
}

void tst_InstanceMessenger::datagramsWithoutKeyIgnoredAndLogged()
{
    QFETCH(QByteArray, datagram);

    StandInDesigns designs;
    designs.open = { QStringLiteral("/w/x.tvd.xml") };
    auto instance = startInstance(&designs);
    Peer peer(sessionKey());
    const QByteArray close = QByteArray::number(peer.port()) + ";;CLOSE_REQUEST";
    if (datagram == "<foreign>") {
        TestSupport::TemporaryFolder otherSession;
        InstanceMessageKey foreign;
        QVERIFY(foreign.load(otherSession.path()));
        datagram = foreign.seal(close);
    } else if (datagram == "<tampered>") {
        datagram = sessionKey().seal(QByteArray::number(peer.port()) + ";;PING_REQUEST");
        datagram.replace("PING_REQUEST", "CLOSE_REQUEST");
    } else {
        datagram.replace("%1", QByteArray::number(peer.port()));
    }

    LogCapture warnings;
    peer.sendRaw(instance->getUdpSocketForSession(), datagram);
    QCOMPARE(peer.answersUpToPing(instance->getUdpSocketForSession()).size(), 1);
    QCOMPARE(designs.closeRequests, 0);
    QVERIFY(warnings.contains(QStringLiteral("does not carry this user's instance key")));
}

// Instances of another user have another session folder and key: they cannot
// reach this user's instances even when they know the port.
void tst_InstanceMessenger::instanceOfAnotherUserIsIgnored()
{
    TestSupport::TemporaryFolder otherSession;
    StandInDesigns mine, theirs;
    auto own = startInstance(&mine);
    auto foreign = startInstance(&theirs, otherSession.path());
    QVERIFY(foreign->getUdpSocketForSession() > 0);

    LogCapture warnings;
    foreign->sendCloseInstanceRequest(own->getUdpSocketForSession());
    foreign->sendIsRunningRequest({ QString::number(own->getUdpSocketForSession()) });
    QTRY_VERIFY(warnings.contains(QStringLiteral("does not carry this user's instance key")));
    Peer peer(sessionKey());
    QCOMPARE(peer.answersUpToPing(own->getUdpSocketForSession()).size(), 1);
    QCOMPARE(mine.closeRequests, 0);
    QVERIFY(!foreign->isOtherInstancesRunning());
}

// A flood of short datagrams gives one warning and then one summary line per
// interval, and the instance still answers its own peers.
void tst_InstanceMessenger::floodOfIgnoredDatagramsIsSummedUp()
{
    auto instance = startInstance();
    instance->setIgnoredWarningInterval(300);
    Peer peer(sessionKey());
    const int port = instance->getUdpSocketForSession();
    LogCapture warnings;
    // As many as the socket's receive buffer surely holds.
    for (int i = 0; i < 100; ++i)
        peer.sendRaw(port, QByteArray(1, char('a' + i % 26)));
    QCOMPARE(peer.answersUpToPing(port).size(), 1);
    QTRY_VERIFY(warnings.contains(QStringLiteral("further messages")));
    const QStringList lines = warnings.warnings();
    QVERIFY2(lines.size() <= 3, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.first().contains(QStringLiteral("does not carry this user's instance key")));

    // Once the flood has ended the next stray datagram is reported again.
    QTest::qWait(700);
    LogCapture later;
    peer.sendRaw(port, QByteArray("x"));
    QTRY_VERIFY(later.contains(QStringLiteral("does not carry this user's instance key")));
}

void tst_InstanceMessenger::keyFileIsOwnerOnly()
{
    auto instance = startInstance();
    const QString keyPath = m_session->filePath(InstanceMessageKey::fileName());
    QVERIFY(isOwnerOnly(keyPath));
    const QByteArray original = TestSupport::readFile(keyPath);
    QVERIFY(original.size() >= 64);

    // A key that others could have read is no longer trusted.
    QFile::setPermissions(keyPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    LogCapture warnings;
    InstanceMessageKey reloaded;
    QVERIFY(reloaded.load(m_session->path()));
    QVERIFY(warnings.contains(QStringLiteral("open to other users")));
    QVERIFY(TestSupport::readFile(keyPath) != original);
    QVERIFY(isOwnerOnly(keyPath));
}

void tst_InstanceMessenger::occupiedPortSkipped()
{
    // Held by some other program.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, quint16(m_firstPort)));
    auto instance = startInstance();
    QVERIFY(instance->getUdpSocketForSession() > m_firstPort);
    QCOMPARE(registry(), QStringList { QString::number(instance->getUdpSocketForSession()) });
}

void tst_InstanceMessenger::noFreePortLeavesMessagingOff()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, quint16(m_firstPort)));
    InstanceMessenger instance(m_session->path(), settingsPath(m_session->path()));
    instance.setPortRange(m_firstPort, m_firstPort);
    QString error;
    QVERIFY(!instance.bindUdpSocket(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(instance.getUdpSocketForSession(), -1);
    QVERIFY(registry().isEmpty());
}

void tst_InstanceMessenger::silentInstancesDroppedFromRegistry()
{
    auto asker = startInstance();
    auto alive = startInstance();
    auto dead = startInstance();
    dead.reset();
    {
        QSettings settings(settingsPath(m_session->path()), QSettings::IniFormat);
        settings.setValue(QStringLiteral("General/occupied_ports"),
            registry() + QStringList { QStringLiteral("garbage") });
    }
    asker->setReplyWaitTime(200);

    QVERIFY(asker->isOtherInstancesRunning());
    const QStringList living { QString::number(asker->getUdpSocketForSession()),
        QString::number(alive->getUdpSocketForSession()) };
    QCOMPARE(registry(), living);

    // An instance dropped while it was too busy to answer lists itself again
    // when it next hears from another.
    asker->unregisterPort();
    alive->unregisterPort();
    auto late = startInstance();
    QSettings(settingsPath(m_session->path()), QSettings::IniFormat)
        .setValue(QStringLiteral("General/occupied_ports"),
            QStringList { QString::number(asker->getUdpSocketForSession()) });
    asker->sendIsRunningRequest({ QString::number(late->getUdpSocketForSession()) });
    QTRY_VERIFY(registry().contains(QString::number(late->getUdpSocketForSession())));
}

void tst_InstanceMessenger::queriesWithoutOthersReturnAtOnce()
{
    InstanceMessenger unbound(m_session->path(), settingsPath(m_session->path()));
    unbound.sendIsRunningRequest(); // does nothing without a socket
    QVERIFY(!unbound.isOtherInstancesRunning());
    QVERIFY(unbound.openDesignFilesInOtherInstances().isEmpty());

    auto alone = startInstance();
    alone->setReplyWaitTime(60000); // would time the test out if it waited
    QVERIFY(!alone->isOtherInstancesRunning());
    QVERIFY(alone->openDesignFilesInOtherInstances().isEmpty());
    QCOMPARE(alone->isDesignFileOpenInOtherInstances(QStringLiteral("/w/x.tvd.xml")), -1);
    QVERIFY(!QGuiApplication::overrideCursor());
}

TRV_TEST_MAIN(tst_InstanceMessenger)
#include "tst_instancemessenger.moc"
