/*
 * Tests the process-wide logger, mainly by attaching file engines, logging, and reading the files
 * back to see which lines arrived and in what form. The logger and its formatting engines outlive
 * each test function, so cleanup() and the tests undo what they change there. The scratch folder
 * is shared as well, which is why file names differ between tests. One test starts this same
 * program again as a child process, to see what is left in the file after an abrupt end.
 */
#include <logging/abstractformattingengine.h>
#include <logging/fileloggerengine.h>
#include <logging/logger.h>
#include <logging/richtextformattingengine.h>

#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

#include <csignal>
#include <cstdlib>

using Logging::Logger;

// Qt Test runs the private slots on one object and calls cleanup() after each test function and
// each data row. This class and MessageSource use Q_OBJECT in a .cpp file, hence the .moc include
// at the end.
class tst_Logger : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fileEngineWritesFormattedLines();
    void engineTargeting_data();
    void engineTargeting();
    void messageTypeFilter();
    void taskSignalsReachEngineSpecificEngine();
    void sessionConfigRoundTrip();
    void richTextHintsAndEscaping();
    void plainLinesCarryTheLocalTime();
    void qtMessagesEnterLoggerAndEchoIsOptional();
    void newFileEngineRefusesDuplicateName();
    void heldLinesReachTheFileWhenTheTurnEnds();
    void heldLinesSurviveAnUncleanEnd_data();
    void heldLinesSurviveAnUncleanEnd();
    void heldLinesChild();

private:
    TestSupport::TemporaryFolder m_folder;
};

void tst_Logger::cleanup()
{
    Logger* logger = Logger::instance();
    // The names are a separate list, so detaching inside the loop does not disturb it. The
    // terminal echo is not removable and stays, so a test that turns it on has to turn it off.
    for (const QString& name : logger->attachedLoggerEngineNames()) {
        Logging::AbstractLoggerEngine* engine = logger->loggerEngineReference(name);
        if (engine->removable())
            logger->detachLoggerEngine(engine, true);
    }
    // A failed check leaves its test at once, so shared settings are reset here: a level left at
    // Info by messageTypeFilter would drop later warnings.
    logger->setGlobalLogLevel(Logger::AllLogLevels);
    logger->setRememberSessionConfig(false);
}

void tst_Logger::fileEngineWritesFormattedLines()
{
    const QString path = m_folder.filePath("session/logs/app.log"); // folders do not exist yet
    auto* engine = Logger::instance()->newFileEngine("Session Log File", path);
    QVERIFY(engine);
    Logger::instance()->logMessage(QString(), Logger::Info, "first line");
    Logger::instance()->logMessage(QString(), Logger::Error, "second", "detail");
    // Flushed per message: the lines are on disk before the engine closes.
    const QString written = QString::fromUtf8(TestSupport::readFile(path));
    QVERIFY(written.contains("Info: first line\n"));
    QVERIFY(written.contains("Error: second\n    detail\n"));
    // Disposing finalizes the engine, which writes the closing line, and deletes it; the pointer
    // must not be used after this.
    Logger::instance()->detachLoggerEngine(engine, true);
    const QString closed = QString::fromUtf8(TestSupport::readFile(path));
    QVERIFY(closed.startsWith("Log started"));
    // Without the trim, a final line break would make the last section empty.
    QVERIFY(closed.trimmed().section('\n', -1).startsWith("Log ended"));
}

void tst_Logger::engineTargeting_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("priority");
    QTest::addColumn<int>("bContexts");
    QTest::addColumn<bool>("inA");
    QTest::addColumn<bool>("inB");

    // A keeps its default contexts in every row; bContexts restricts only B. For example, with an
    // empty target the message is system-wide (1), and a B set to EngineSpecificMessages takes
    // only 2, so the line lands in A alone.
    const int all = Logger::AllMessageContexts;
    QTest::newRow("all engines") << QString() << false << all << true << true;
    QTest::newRow("named engine only") << "A" << false << all << true << false;
    QTest::newRow("engine-specific engine skips system-wide")
        << QString() << false << int(Logger::EngineSpecificMessages) << true << false;
    QTest::newRow("engine-specific engine takes its own")
        << "B" << false << int(Logger::EngineSpecificMessages) << false << true;
    QTest::newRow("priority reaches all") << QString() << true << all << true << true;
    QTest::newRow("priority-only engine takes priority")
        << QString() << true << int(Logger::PriorityMessages) << true << true;
    QTest::newRow("priority-only engine skips ordinary")
        << QString() << false << int(Logger::PriorityMessages) << true << false;
}

void tst_Logger::engineTargeting()
{
    QFETCH(QString, target);
    QFETCH(bool, priority);
    QFETCH(int, bContexts);
    QFETCH(bool, inA);
    QFETCH(bool, inB);

    Logger* logger = Logger::instance();
    // The row name is part of the file name, so lines from an earlier row cannot affect this one.
    const QString pathA = m_folder.filePath(QString("a-%1.log").arg(QTest::currentDataTag()));
    const QString pathB = m_folder.filePath(QString("b-%1.log").arg(QTest::currentDataTag()));
    QVERIFY(logger->newFileEngine("A", pathA));
    auto* b = logger->newFileEngine("B", pathB);
    QVERIFY(b);
    b->setMessageContexts(bContexts);

    QSignalSpy prioritySpy(logger, &Logger::priorityMessageLogged);
    if (priority)
        logger->logPriorityMessage(target, Logger::Warning, "the message");
    else
        logger->logMessage(target, Logger::Warning, "the message");

    QCOMPARE(TestSupport::readFile(pathA).contains("the message"), inA);
    QCOMPARE(TestSupport::readFile(pathB).contains("the message"), inB);
    // The signal is counted per message, not per engine: a priority message that reaches both A
    // and B still gives 1.
    QCOMPARE(prioritySpy.count(), priority ? 1 : 0);
}

void tst_Logger::messageTypeFilter()
{
    Logger* logger = Logger::instance();
    const QString path = m_folder.filePath("errors.log");
    auto* engine = logger->newFileEngine("Errors", path);
    // The mask is 8 | 16 = 24; Info is 2 and falls outside it, Error is 8 and passes.
    engine->setEnabledMessageTypes(Logger::Error | Logger::Fatal);
    logger->logMessage(QString(), Logger::Info, "ignored info");
    logger->logMessage(QString(), Logger::Error, "kept error");
    // The global level is a set of types, not a threshold: with Info alone, the more severe Error
    // is stopped even though the engine takes it.
    logger->setGlobalLogLevel(Logger::Info);
    logger->logMessage(QString(), Logger::Error, "below global level");
    const QByteArray written = TestSupport::readFile(path);
    QVERIFY(!written.contains("ignored info"));
    QVERIFY(written.contains("kept error"));
    QVERIFY(!written.contains("below global level"));

    engine->setActive(false);
    // The level is opened again so that only the engine's inactive state can keep the next line
    // out.
    logger->setGlobalLogLevel(Logger::AllLogLevels);
    logger->logMessage(QString(), Logger::Error, "inactive engine");
    QVERIFY(!TestSupport::readFile(path).contains("inactive engine"));
}

// A build log file: an engine that takes only what is routed to it, fed from
// a task's newMessageLogged through the engine's logMessage slot.
class MessageSource : public QObject
{
    Q_OBJECT
signals:
    void newMessageLogged(const QString& message, Logging::Logger::MessageType type);
};

void tst_Logger::taskSignalsReachEngineSpecificEngine()
{
    const QString path = m_folder.filePath("build.log");
    auto* engine = Logger::instance()->newFileEngine("Build", path);
    engine->setMessageContexts(Logger::EngineSpecificMessages);
    MessageSource source;
    // Sender and engine live in the same thread, so the slot runs inside the emit and the file can
    // be read right after.
    connect(&source, &MessageSource::newMessageLogged, engine,
            &Logging::AbstractLoggerEngine::logMessage);
    emit source.newMessageLogged("step output", Logger::Warning);
    Logger::instance()->logMessage(QString(), Logger::Info, "unrelated");
    const QByteArray written = TestSupport::readFile(path);
    QVERIFY(written.contains("Warning: step output"));
    QVERIFY(!written.contains("unrelated"));
}

void tst_Logger::sessionConfigRoundTrip()
{
    Logger* logger = Logger::instance();
    const QString config = m_folder.filePath("TervalonWorkspace.logconfig");
    auto* engine = logger->newFileEngine("Session Log File", m_folder.filePath("s.log"));
    engine->setActive(false);
    engine->setEnabledMessageTypes(Logger::Warning | Logger::Error);
    // Remembering has to be on before finalize(), which otherwise saves nothing.
    logger->setRememberSessionConfig(true);
    logger->finalize(config);
    // Frees the name for the next engine, since newFileEngine() refuses one in use.
    logger->detachLoggerEngine(engine, true);

    // Not remembering: nothing is restored.
    logger->setRememberSessionConfig(false);
    logger->initialize(config);
    auto* fresh = logger->newFileEngine("Session Log File", m_folder.filePath("s2.log"));
    // The saved settings say inactive, so an active engine shows that they were not applied.
    QVERIFY(fresh->isActive());
    logger->detachLoggerEngine(fresh, true);

    // Remembering: an engine created after initialize takes its old settings.
    logger->setRememberSessionConfig(true);
    logger->initialize(config);
    auto* restored = logger->newFileEngine("Session Log File", m_folder.filePath("s3.log"));
    QVERIFY(!restored->isActive());
    QCOMPARE(restored->enabledMessageTypes(), Logger::MessageTypeFlags(Logger::Warning | Logger::Error));

    // A broken configuration file is survived with defaults.
    const QString broken = m_folder.writeFile("broken.logconfig", "\x01\x02 not ini [[[");
    logger->loadSessionConfig(broken);
    QCOMPARE(logger->globalLogLevel(), Logger::MessageTypeFlags(Logger::AllLogLevels));
}

void tst_Logger::richTextHintsAndEscaping()
{
    auto* rich = Logger::instance()->formattingEngineReference("Rich Text");
    QVERIFY(rich);
    // The parenthesis is left open, so the expression is invalid and the hint is refused.
    QVERIFY(!rich->addCustomFormattingHint({"green", QRegularExpression("(unclosed"), Logger::Info}));
    // The unanchored conversion lets the phrase match anywhere in the text, and the option ignores
    // case, so the lower-case "successfully built" below matches.
    QVERIFY(rich->addCustomFormattingHint(
        {"green",
         QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                "Successfully*", QRegularExpression::UnanchoredWildcardConversion),
                            QRegularExpression::CaseInsensitiveOption),
         Logger::Info}));
    QCOMPARE(rich->formatMessage(Logger::Info, {"successfully built <top>"}),
             QString("<font color='green'>successfully built &lt;top&gt;</font>"));
    // The hint is for info only; a warning keeps its own colour.
    QCOMPARE(rich->formatMessage(Logger::Warning, {"Successfully"}),
             QString("<font color='orange'>Successfully</font>"));
    QCOMPARE(rich->formatMessage(Logger::Error, {"a & b"}), QString("<font color='red'>a &amp; b</font>"));
    // The formatting engine belongs to the shared logger and cleanup() does not touch it, so the
    // green hint would otherwise stay for later users.
    rich->clearCustomFormattingHints();
}

// The test runs in a zone half an hour off whole hours from UTC.
void tst_Logger::plainLinesCarryTheLocalTime()
{
    auto* plain = Logger::instance()->formattingEngineReference("Default");
    QVERIFY(plain);
    for (int i = 0; i < 3; ++i) {
        // The second can change while the line is being formatted, so the time is taken on both
        // sides and either may match: a line made at 10:00:00.999 may be followed by an "after" of
        // 10:00:01.
        const QString before = QTime::currentTime().toString("hh:mm:ss");
        const QString line = plain->formatMessage(Logger::Warning, {"disk almost full", "on /work"});
        const QString after = QTime::currentTime().toString("hh:mm:ss");
        QVERIFY2(line.startsWith(before) || line.startsWith(after), qPrintable(line + " at " + before));
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d Warning: disk almost full\n    on /work$")
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
        QTest::qWait(1);
    }
}

void tst_Logger::qtMessagesEnterLoggerAndEchoIsOptional()
{
    Logger* logger = Logger::instance();
    const QString path = m_folder.filePath("qt.log");
    QVERIFY(logger->newFileEngine("Qt Capture", path));
    logger->setIsQtMessageHandler(true);
    qWarning("from qt warning");
    logger->setIsQtMessageHandler(false);
    qWarning("after handler removed");
    const QByteArray written = TestSupport::readFile(path);
    QVERIFY(written.contains("Warning: from qt warning"));
    QVERIFY(!written.contains("after handler removed"));

    logger->toggleQtMsgEngine(true);
    // This has to come before the message. It is also the check: Qt Test fails the function if the
    // announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg, "echoed to terminal");
    logger->logMessage(QString(), Logger::Warning, "echoed to terminal");
    // Handling Qt's messages and echoing to them at once logs every line once.
    logger->setIsQtMessageHandler(true);
    // The handler must recognise the echoed line and pass it on: logged again, it would appear
    // twice in the file, and swallowed, it would never reach Qt Test.
    QTest::ignoreMessage(QtWarningMsg, "logged once");
    logger->logMessage(QString(), Logger::Warning, "logged once");
    logger->setIsQtMessageHandler(false);
    QCOMPARE(TestSupport::readFile(path).count("logged once"), 1);
    logger->toggleQtMsgEngine(false);
    QVERIFY(!logger->qtMsgEngineActive());
}

void tst_Logger::newFileEngineRefusesDuplicateName()
{
    Logger* logger = Logger::instance();
    QVERIFY(logger->newFileEngine("Same", m_folder.filePath("1.log")));
    QString error;
    QVERIFY(!logger->newFileEngine("Same", m_folder.filePath("2.log"), QString(), &error));
    QVERIFY(error.contains("Same"));
    QCOMPARE(logger->makeUniqueEngineName("Same"), QString("Same (2)"));
    // An unwritable path gives no engine and an error.
    QFile blocker(m_folder.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!logger->newFileEngine("Bad", m_folder.filePath("blocker/x.log"), QString(), &error));
    QVERIFY(!logger->loggerEngineReference("Bad"));
}

namespace {

// One turn of the event loop, as a program that waits for its next event.
void turnEventLoop()
{
    QEventLoop loop;
    // The timer delays quit() until the loop is running; called before exec(), it would have no
    // effect.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void tst_Logger::heldLinesReachTheFileWhenTheTurnEnds()
{
    Logger* logger = Logger::instance();
    const QString path = m_folder.filePath("held.log");
    // newFileEngine() returns the base type, while holding lines is set through the file engine's
    // own type.
    auto* engine = qobject_cast<Logging::FileLoggerEngine*>(logger->newFileEngine("Held", path));
    QVERIFY(engine);
    engine->setHoldLinesUntilTurnEnds(true);
    logger->logMessage(QString(), Logger::Info, "first held");
    logger->logMessage(QString(), Logger::Warning, "second held");
    turnEventLoop();
    const QString written = QString::fromUtf8(TestSupport::readFile(path));
    QVERIFY(written.contains("Info: first held\n"));
    // This also fails if the second line is missing, as indexOf() then gives -1.
    QVERIFY(written.indexOf("Warning: second held\n") > written.indexOf("first held"));
    // Letting go writes what is held at once.
    logger->logMessage(QString(), Logger::Info, "held at the end");
    // No turn of the event loop runs between the last message and the read, so this call alone
    // must write the line.
    engine->setHoldLinesUntilTurnEnds(false);
    QVERIFY(TestSupport::readFile(path).contains("Info: held at the end\n"));
}

void tst_Logger::heldLinesSurviveAnUncleanEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("killed after a turn") << "kill";
    QTest::newRow("exit without a shut-down") << "exit";
}

// The program is started again to log and then end in the way the row says;
// what it logged before the end of its last turn is in the file.
void tst_Logger::heldLinesSurviveAnUncleanEnd()
{
    QFETCH(QString, end);
    const QString path = m_folder.filePath(QString("unclean-%1.log").arg(end));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TRV_HELD_LINES_LOG", path);
    environment.insert("TRV_HELD_LINES_END", end);
    // The child ends without taking down its own scratch folder: it makes
    // it inside this one, which goes with this test.
    environment.insert("TMPDIR", m_folder.path());
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(m_folder.path());
    child.start(QCoreApplication::applicationFilePath(), TestSupport::selfArguments({"heldLinesChild"}));
    QVERIFY(child.waitForFinished(20000));
    // Death by a signal is reported as CrashExit, while std::exit(0) counts as a normal end.
    QCOMPARE(child.exitStatus(), end == "kill" ? QProcess::CrashExit : QProcess::NormalExit);
    const QByteArray written = TestSupport::readFile(path);
    QVERIFY2(written.contains("Info: logged first\n"), written.constData());
    // In the kill row the last line is logged after the turn and may still be held when the
    // process dies, so it is required only for exit.
    if (end == "exit")
        QVERIFY2(written.contains("Info: logged last\n"), written.constData());
}

void tst_Logger::heldLinesChild()
{
    const QString path = qEnvironmentVariable("TRV_HELD_LINES_LOG");
    // As a test slot this also runs in an ordinary pass, where the variable is not set and there
    // is nothing to do.
    if (path.isEmpty())
        QSKIP("Started by heldLinesSurviveAnUncleanEnd.");
    Logger* logger = Logger::instance();
    auto* engine = qobject_cast<Logging::FileLoggerEngine*>(logger->newFileEngine("Unclean", path));
    QVERIFY(engine);
    engine->setHoldLinesUntilTurnEnds(true);
    logger->logMessage(QString(), Logger::Info, "logged first");
    if (qEnvironmentVariable("TRV_HELD_LINES_END") == "kill") {
        // This turn has to write the first line, because SIGKILL cannot be caught and no code of
        // the process runs after it.
        turnEventLoop();
        logger->logMessage(QString(), Logger::Info, "logged last");
        std::raise(SIGKILL);
    }
    logger->logMessage(QString(), Logger::Info, "logged last");
    // No turn has run here, so both lines depend on what happens during exit. Control does not
    // return to Qt Test, so cleanup() does not detach the engine.
    std::exit(0);
}

TRV_TEST_GUILESS_MAIN(tst_Logger)
#include "tst_logger.moc"
