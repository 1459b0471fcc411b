#include <corvexacore/eventloopwatch.h>
#include <corvexacore/longoperation.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <testsupport/slowdown.h>
#include <testsupport/testmain.h>

using Core::EventLoopWatch;
using Core::LongOperation;

namespace {

// A threshold short enough for the test, long enough that a busy machine
// does not hold an idle loop that long.
constexpr int thresholdMs = 400;

enum class Work { Plain, Stepping, NotStepping };

// Keeps the main thread busy for ms without returning to the event loop.
void busy(int ms, Work work)
{
    std::unique_ptr<LongOperation> operation;
    if (work != Work::Plain)
        operation = std::make_unique<LongOperation>(QStringLiteral("Busy"));
    QElapsedTimer spent;
    spent.start();
    QElapsedTimer sinceStep;
    sinceStep.start();
    while (spent.elapsed() < ms) {
        if (work == Work::Stepping && sinceStep.elapsed() >= 10) {
            operation->step();
            sinceStep.restart();
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(Work)

// The test builds' watch names the turns of the event loop that hold it too
// long outside a long operation, and only those.
class tst_EventLoopWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void namesTheTurnsHeldTooLong_data();
    void namesTheTurnsHeldTooLong();
    void idleLoopIsNotHeld();

private:
    QTemporaryDir m_dir;
    QString m_log;
};

void tst_EventLoopWatch::initTestCase()
{
    if (!EventLoopWatch::isBuiltIn())
        QSKIP("This build carries no watch.");
    // The tests' environment names the watch's log: every program starts it.
    if (!qEnvironmentVariableIsEmpty("TRV_EVENT_LOOP_WATCH"))
        QVERIFY(EventLoopWatch::isRunning());
    QVERIFY(m_dir.isValid());
}

void tst_EventLoopWatch::init()
{
    static int run = 0;
    m_log = m_dir.filePath(QStringLiteral("held-%1.log").arg(++run));
    QVERIFY(EventLoopWatch::start(m_log, thresholdMs * TestSupport::slowdown()));
    EventLoopWatch::takeReports();
}

void tst_EventLoopWatch::cleanup()
{
    EventLoopWatch::stop();
}

void tst_EventLoopWatch::namesTheTurnsHeldTooLong_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<int>("ms");
    // Empty: no report.
    QTest::addColumn<QString>("named");

    const int slow = TestSupport::slowdown();
    QTest::newRow("held outside an operation") << Work::Plain << 3 * thresholdMs * slow
                                               << QStringLiteral("outside a long operation");
    QTest::newRow("operation that does not step")
        << Work::NotStepping << 3 * thresholdMs * slow << QStringLiteral("between two steps of a long operation");
    QTest::newRow("operation that steps") << Work::Stepping << 3 * thresholdMs * slow << QString();
    QTest::newRow("shorter than the threshold") << Work::Plain << thresholdMs * slow / 3 << QString();
}

void tst_EventLoopWatch::namesTheTurnsHeldTooLong()
{
    QFETCH(Work, work);
    QFETCH(int, ms);
    QFETCH(QString, named);

    // From a turn of the loop, as a menu's action runs.
    QMetaObject::invokeMethod(
        this, [work, ms] { busy(ms, work); }, Qt::QueuedConnection);
    QTest::qWait(thresholdMs * TestSupport::slowdown() / 2);

    QStringList reports = EventLoopWatch::takeReports();
    if (named.isEmpty()) {
        QCOMPARE(reports, QStringList());
        QVERIFY(!QFile::exists(m_log));
        return;
    }
    // The second line, with the whole time, follows once the loop turns again.
    QTRY_VERIFY_WITH_TIMEOUT((reports += EventLoopWatch::takeReports(), reports.size() >= 2), 5000);
    QCOMPARE(reports.size(), 2);
    QVERIFY2(reports.at(0).startsWith(QStringLiteral("Event loop held ")), qPrintable(reports.at(0)));
    QVERIFY2(reports.at(0).contains(named), qPrintable(reports.at(0)));
    // The stack names where the turn came from, through what the loop ran.
    QVERIFY2(reports.at(0).contains(QStringLiteral("QCoreApplication::notifyInternal2")), qPrintable(reports.at(0)));
    const QString whole = reports.at(1).section(QLatin1Char(' '), 1, 1);
    QVERIFY2(reports.at(1).startsWith(QStringLiteral("held ")) && whole.toDouble() * 1000 >= ms - 100,
             qPrintable(reports.at(1)));

    QFile log(m_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(log.readAll()), reports.join(QString()));
}

void tst_EventLoopWatch::idleLoopIsNotHeld()
{
    // The loop waits with nothing to do, in its own loop and in a nested one.
    QTest::qWait(3 * thresholdMs * TestSupport::slowdown());
    QEventLoop nested;
    QTimer::singleShot(3 * thresholdMs * TestSupport::slowdown(), &nested, &QEventLoop::quit);
    nested.exec();
    QCOMPARE(EventLoopWatch::takeReports(), QStringList());
}

TRV_TEST_GUILESS_MAIN(tst_EventLoopWatch)

#include "tst_eventloopwatch.moc"
