#include <archiving/zipper.h>
#include <corvexacore/itask.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::Zipper;

namespace {

QStringList g_messages;

int countMessages(const QString& text)
{
    int count = 0;
    for (const QString& message : std::as_const(g_messages))
        count += message.contains(text) ? 1 : 0;
    return count;
}

// Runs the real program for the listed commands and the given script for
// the others.
QByteArray standIn(const QByteArray& realCommands, const QByteArray& otherwise)
{
    return "#!/bin/sh\ncase \"$1\" in\n  " + realCommands + ") exec /usr/bin/7za \"$@\" ;;\nesac\n"
        + otherwise + "\n";
}

} // namespace

// Runs of 7za that fail in the ways a real one can: with an error code, by
// crashing, by asking for input, by doing nothing, or by being missing.
class tst_ZipperStandIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failingArchiveRunFails();
    void failingRunsLeaveTheSourceOfAMoveIntact_data();
    void failingRunsLeaveTheSourceOfAMoveIntact();
    void crashedRunFails();
    void programWaitingForInputGetsNone();
    void missingProgramIsReportedOncePerArchiver();

private:
    TestSupport::TemporaryFolder* m_folder = nullptr;
    QMetaObject::Connection m_capture;
};

void tst_ZipperStandIn::initTestCase()
{
    static TestSupport::TemporaryFolder session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.filePath("session"));
}

void tst_ZipperStandIn::init()
{
    g_messages.clear();
    m_capture = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
                        [](const QString&, Logging::Logger::MessageType, const QString& message,
                           bool) { g_messages.append(message); });
    m_folder = new TestSupport::TemporaryFolder;
    m_folder->writeFile("source/file one.vhd", "entity a is end;\n");
    m_folder->writeFile("source/sub/file two.v", "module b; endmodule\n");
}

void tst_ZipperStandIn::cleanup()
{
    disconnect(m_capture);
    delete m_folder;
}

void tst_ZipperStandIn::failingArchiveRunFails()
{
    TestSupport::installStandInProgram("7za", "#!/bin/sh\necho 'ERROR: disk full'\nexit 2\n");
    Zipper zipper;
    QVERIFY(!zipper.zipFolder(m_folder->filePath("source"), m_folder->filePath("a.7z")));
    QCOMPARE(zipper.exitCode(), 1);
    QVERIFY(!zipper.busy());
    QCOMPARE(zipper.task()->result(), Core::Interfaces::ITask::TaskFailed);
    QVERIFY(zipper.recordedMessage().contains("ERROR: disk full\n"));
    QCOMPARE(countMessages("The zip process failed with error code 1. Study the log for more "
                           "information."),
             1);
}

void tst_ZipperStandIn::failingRunsLeaveTheSourceOfAMoveIntact_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expectedLog");
    QTest::newRow("archive fails") << QByteArray("#!/bin/sh\nexit 2\n")
                                   << "The zip process failed with error code 1";
    QTest::newRow("extraction fails") << standIn("a|l", "exit 2")
                                      << "The zip extraction process failed with error code 1";
    QTest::newRow("extraction writes nothing") << standIn("a|l", "exit 0")
                                               << "kept the source folder";
}

void tst_ZipperStandIn::failingRunsLeaveTheSourceOfAMoveIntact()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expectedLog);
    TestSupport::installStandInProgram("7za", script);
    const QString source = m_folder->filePath("source");
    Zipper zipper;
    QVERIFY(!zipper.moveFolderContents(source, m_folder->filePath("dest")));
    QVERIFY(!zipper.moveFolder(source, m_folder->filePath("dest")));
    QVERIFY2(countMessages(expectedLog) >= 1, qPrintable(g_messages.join('\n')));
    QCOMPARE(TestSupport::readFile(source + "/file one.vhd"), QByteArray("entity a is end;\n"));
    QCOMPARE(TestSupport::readFile(source + "/sub/file two.v"), QByteArray("module b; endmodule\n"));
    QVERIFY(!zipper.busy());
}

void tst_ZipperStandIn::crashedRunFails()
{
    TestSupport::installStandInProgram("7za", "#!/bin/sh\nkill -SEGV $$\n");
    Zipper zipper;
    QVERIFY(!zipper.unzipFolder(m_folder->filePath("missing.7z"), m_folder->filePath("dest")));
    QCOMPARE(zipper.lastExitStatus(), QProcess::CrashExit);
    QVERIFY(!zipper.busy());
}

void tst_ZipperStandIn::programWaitingForInputGetsNone()
{
    TestSupport::installStandInProgram("7za", "#!/bin/sh\necho 'Enter password:'\n"
                                              "read password || exit 2\nexit 0\n");
    Zipper zipper;
    QVERIFY(!zipper.zipFolder(m_folder->filePath("source"), m_folder->filePath("a.7z")));
    QCOMPARE(zipper.exitCode(), 1);
}

void tst_ZipperStandIn::missingProgramIsReportedOncePerArchiver()
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_folder->filePath("no programs here")));
    const QString missingText = "Could not find 7za which is needed to perform archiving operations.";
    {
        Zipper zipper;
        QVERIFY(!zipper.zipFolder(m_folder->filePath("source"), m_folder->filePath("a.7z")));
        QVERIFY(!zipper.copyFolderContents(m_folder->filePath("source"), m_folder->filePath("dest")));
        QCOMPARE(countMessages(missingText), 1);
        QVERIFY(zipper.zipInfo(m_folder->filePath("source/file one.vhd"))
                    .startsWith("Zipper could not start 7za: "));
        QCOMPARE(countMessages(missingText), 1);
    }
    Zipper another;
    QVERIFY(!another.zipFolder(m_folder->filePath("source"), m_folder->filePath("a.7z")));
    qputenv("PATH", path);
    QCOMPARE(countMessages(missingText), 2);
    QVERIFY(QFileInfo::exists(m_folder->filePath("source/file one.vhd")));
}

TRV_TEST_GUILESS_MAIN(tst_ZipperStandIn)
#include "tst_zipperstandin.moc"
