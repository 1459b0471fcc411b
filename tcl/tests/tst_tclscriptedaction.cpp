#include <qtclconsole.h>
#include <tclscriptedaction.h>
#include <tclscriptmanager.h>

#include <scripts/scriptmanager.h>

#include <corvexacore/eventloopwatch.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/loggergui.h>
#include <logging/logger.h>
#include <testsupport/heldturns.h>
#include <testsupport/testsupport.h>

#include <QPlainTextEdit>

#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TclScripting::TclScriptedAction;
using TervalonCore::ScriptManager;

namespace {

struct Logged
{
    QString engine;
    Logging::Logger::MessageType type;
    QString message;
};

} // namespace

// Tcl scripted actions: a script file run in the process's interpreter, its
// output in a log window of its own, and the runs that are refused.
class tst_TclScriptedAction : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void scriptOutputReachesItsLogWindow();
    void programsAndAClosedStandardOutputReachTheLog();
    void failingScriptIsAFailedRun();
    void withoutLogWindow();
    void refusedRuns();
    void reentryIsRefused();
    void hugeLineKeepsTheLogWindowLive_data();
    void hugeLineKeepsTheLogWindowLive();

private:
    std::unique_ptr<TclScriptedAction> action(const QString& name, const QByteArray& script);
    QList<Logged> run(TclScriptedAction* action, bool* ok, QString* error);

    TestSupport::TemporaryFolder m_session;
    TclScripting::TclScriptManager* m_host = nullptr;
};

void tst_TclScriptedAction::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_host = new TclScripting::TclScriptManager(Tcl_CreateInterp());
    QVERIFY(ScriptManager::instance()->isKnownScriptType(QStringLiteral("text/x-tcl")));
}

void tst_TclScriptedAction::init()
{
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<TclScriptedAction> tst_TclScriptedAction::action(const QString& name, const QByteArray& script)
{
    QString error;
    auto* made = ScriptManager::instance()->constructScriptedAction(m_session.writeFile(name, script), false, &error);
    auto* tcl = qobject_cast<TclScriptedAction*>(made);
    if (!tcl)
        qWarning() << error;
    return std::unique_ptr<TclScriptedAction>(tcl);
}

QList<Logged> tst_TclScriptedAction::run(TclScriptedAction* action, bool* ok, QString* error)
{
    QList<Logged> logged;
    const auto connection = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
                                    [&logged](const QString& engine, Logging::Logger::MessageType type,
                                              const QString& message) { logged.append({engine, type, message}); });
    action->execute(ok, error);
    disconnect(connection);
    return logged;
}

void tst_TclScriptedAction::scriptOutputReachesItsLogWindow()
{
    // The log takes the script's lines whole, however they were written.
    auto hello = action(QStringLiteral("hello.tcl"),
                        "puts -nonewline {step }; puts first\nputs stderr warned\nputs -nonewline tail\n");
    QVERIFY(hello);
    bool ok = false;
    QString error;
    QList<Logged> logged = run(hello.get(), &ok, &error);
    QVERIFY(ok);
    QVERIFY(hello->logWidget());
    QCOMPARE(hello->logWidget()->windowTitle(), QStringLiteral("Script Execution Log: hello.tcl"));
    const QString engine = hello->logEngineName();
    QVERIFY(engine.startsWith(QStringLiteral("Script.Exec.hello.tcl")));
    const auto has = [&logged](const QString& engine, Logging::Logger::MessageType type, const QString& text) {
        for (const Logged& entry : logged)
            if (entry.engine == engine && entry.type == type && entry.message.contains(text))
                return true;
        return false;
    };
    QStringList lines;
    for (const Logged& entry : std::as_const(logged)) {
        if (entry.engine == engine && entry.type == Logging::Logger::Info)
            lines << entry.message;
    }
    QCOMPARE(lines, (QStringList{"step first", "tail"}));
    QVERIFY(has(engine, Logging::Logger::Error, QStringLiteral("warned")));
    QVERIFY(has(QString(), Logging::Logger::Info, QStringLiteral("Successfully executed script: ") + hello->filePath()));

    // A second run reuses the window.
    QWidget* window = hello->logWidget();
    run(hello.get(), &ok, &error);
    QCOMPARE(hello->logWidget(), window);

    // An external tool gets its window too.
    auto tool = action(QStringLiteral("tool.tcl"), "puts tool\n");
    tool->setUserActionType(ScriptManager::ExternalToolAction);
    run(tool.get(), &ok, &error);
    QVERIFY(ok);
    QVERIFY(tool->logWidget());
    delete window;
    delete tool->logWidget();
}

// The log comes from the console's channels: what the script's programs
// write there reaches it, and so does what the script writes after it
// tried to close its standard output.
void tst_TclScriptedAction::programsAndAClosedStandardOutputReachTheLog()
{
    auto script = action(QStringLiteral("programs.tcl"),
                         "catch {close stdout}\n"
                         "exec sh -c {echo from-program; echo program-warned >&2} >@stdout 2>@stderr\n"
                         "puts after\n");
    QVERIFY(script);
    bool ok = false;
    QString error;
    const QList<Logged> logged = run(script.get(), &ok, &error);
    QVERIFY(ok);
    const QString engine = script->logEngineName();
    QStringList lines;
    QStringList errors;
    for (const Logged& entry : logged) {
        if (entry.engine == engine && entry.type == Logging::Logger::Info)
            lines << entry.message;
        if (entry.engine == engine && entry.type == Logging::Logger::Error)
            errors << entry.message;
    }
    QCOMPARE(lines, (QStringList{"from-program", "after"}));
    QCOMPARE(errors, QStringList{"program-warned"});
    delete script->logWidget();
}

void tst_TclScriptedAction::failingScriptIsAFailedRun()
{
    auto failing = action(QStringLiteral("fail.tcl"), "puts before\nerror {boom here}\n");
    bool ok = true;
    QString error;
    const QList<Logged> logged = run(failing.get(), &ok, &error);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("boom here"));
    bool before = false;
    bool failed = false;
    for (const Logged& entry : logged) {
        before |= entry.engine == failing->logEngineName() && entry.message.contains(QLatin1String("before"));
        failed |= entry.message == QLatin1String("Script execution completed with an error, see the log for details");
    }
    QVERIFY(before);
    QVERIFY(failed);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    QVERIFY(!ScriptManager::instance()->executeScriptFromFile(failing->filePath(), &error));
    QCOMPARE(error, QStringLiteral("boom here"));
    delete failing->logWidget();
}

void tst_TclScriptedAction::withoutLogWindow()
{
    auto quiet = action(QStringLiteral("quiet.tcl"), "set quiet_ran 1\n");
    quiet->setShowExecutionLog(false);
    bool ok = false;
    QString error;
    QCOMPARE(quiet->execute(&ok, &error), 0);
    QVERIFY(ok);
    QCOMPARE(quiet->logWidget(), nullptr);
    QCOMPARE(m_host->execCommad(QStringLiteral("set quiet_ran")), QStringLiteral("1"));
}

void tst_TclScriptedAction::refusedRuns()
{
    auto empty = action(QStringLiteral("empty.tcl"), QByteArray());
    bool ok = true;
    QString error;
    QCOMPARE(empty->execute(&ok, &error), -1);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Command cannot be executed! Script file is empty."));
    m_session.writeFile(QStringLiteral("empty.tcl"), "set filled 1\n");
    empty->setShowExecutionLog(false);
    QCOMPARE(empty->execute(&ok, &error), 0);
    QVERIFY(ok);

    QFile::remove(empty->filePath());
    QCOMPARE(empty->execute(&ok, &error), -1);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Executing script failed. The script file does not exist at path: ")
                        + empty->filePath());
    QCOMPARE(empty->execute(), -1);
}

void tst_TclScriptedAction::reentryIsRefused()
{
    auto outer = action(QStringLiteral("outer.tcl"), "puts again\n");
    outer->setShowExecutionLog(false);
    bool inner_ok = true;
    QString inner_error;
    int inner_result = 0;
    auto* console = TclScripting::QtclConsole::getInstance();
    const auto connection = connect(console, &TclScripting::QtclConsole::newConsoleOutput, this, [&] {
        inner_result = outer->execute(&inner_ok, &inner_error);
    });
    bool ok = false;
    outer->execute(&ok);
    disconnect(connection);
    QVERIFY(ok);
    QCOMPARE(inner_result, -1);
    QVERIFY(!inner_ok);
    QCOMPARE(inner_error, QStringLiteral("Command cannot be executed! Failed to lock script mutex..."));
}

void tst_TclScriptedAction::hugeLineKeepsTheLogWindowLive_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("ownLog");
    QTest::addColumn<bool>("inConsole");
    QTest::newRow("puts, in the script's log")
        << QByteArray("puts [string repeat x 20000000]\nputs after\n") << true << true;
    QTest::newRow("puts in pieces")
        << QByteArray("for {set i 0} {$i < 2000} {incr i} {puts -nonewline [string repeat x 10000]}\nputs {}\n"
                      "puts after\n")
        << true << true;
    QTest::newRow("the script's result") << QByteArray("puts after\nstring repeat x 20000000\n") << true << true;
    QTest::newRow("log, in a log window of all messages")
        << QByteArray("log [string repeat x 20000000]\nlog after\n") << false << false;
}

// A script that writes one line of 20 MB (no tool's, whose lines are cut as
// they are read) leaves its log window live: the window shows the line's
// start and says how much it left out, as it does for a tool's line.
void tst_TclScriptedAction::hugeLineKeepsTheLogWindowLive()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, ownLog);
    QFETCH(bool, inConsole);
    auto huge = action(QStringLiteral("huge.tcl"), script);
    QVERIFY(huge);
    huge->setShowExecutionLog(ownLog);
    // Where the messages of no engine of their own go, as the Session Log.
    QString engine = QStringLiteral("All Messages");
    // The engine, detached, takes its window with it.
    QPointer<QWidget> all = ownLog ? nullptr : CoreGui::LoggerGui::createLogWidget(&engine, 3, engine, true, 126);
    const auto detached = qScopeGuard([&engine, ownLog] {
        Logging::Logger* logger = Logging::Logger::instance();
        if (!ownLog)
            logger->detachLoggerEngine(logger->loggerEngineReference(engine));
    });
    QVERIFY(ownLog || all);

    // The console, which shows what the script writes too (the end of a
    // piece longer than it holds), cuts it alike.
    const QRegularExpression cutInConsole(QStringLiteral("^x{8192} … \\(line cut: \\d+ bytes left out\\)$"));
    const auto consoleLines = [] {
        return TclScripting::QtclConsole::getInstance()->toPlainText().split(QLatin1Char('\n'));
    };
    const qsizetype cutBefore = consoleLines().filter(cutInConsole).size();
    bool ok = false;
    QString error;
    huge->execute(&ok, &error);
    QVERIFY2(ok, qPrintable(error));
    QWidget* window = ownLog ? huge->logWidget() : all.data();
    QVERIFY(window);
    auto* view = window->findChild<QPlainTextEdit*>();
    QVERIFY(view);
    // The window lays in what the script wrote once it shows, a turn of
    // the event loop at a time.
    const bool watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
    Core::EventLoopWatch::takeReports();
    window->show();
    const QString cut = QString(8192, QLatin1Char('x')) + QStringLiteral(" … (line cut: 19991808 bytes left out)");
    QTRY_VERIFY(view->toPlainText().contains(cut));
    QTRY_VERIFY(view->toPlainText().split(QLatin1Char('\n')).contains(QStringLiteral("after")));
    const QStringList held = TestSupport::workingHeldTurns(Core::EventLoopWatch::takeReports());
    TestSupport::restoreEventLoopWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
    const QStringList console = consoleLines();
    QCOMPARE(console.filter(cutInConsole).size() > cutBefore, inConsole);
    for (const QString& line : console)
        QVERIFY2(line.size() <= cut.size(), qPrintable(QString::number(line.size()) + QLatin1Char(' ') + line.right(80)));
    if (ownLog)
        delete huge->logWidget();
}

TRV_TEST_MAIN(tst_TclScriptedAction)
#include "tst_tclscriptedaction.moc"
