#include <commands.h>
#include <commandsmanager.h>
#include <qtclconsole.h>
#include <sessioncommands.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <tclscriptmanager.h>

#include <programwait.h>

#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <atomic>
#include <csignal>
#include <thread>
#include <QTextBlock>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TclScripting;

namespace {

QString blockText(const QTextEdit& edit, int fromEnd)
{
    return edit.document()->findBlockByNumber(edit.document()->blockCount() - 1 - fromEnd).text();
}

// What the signals told, the pieces joined.
QString told(const QSignalSpy& spy)
{
    QString text;
    for (const QList<QVariant>& arguments : spy)
        text += arguments.at(0).toString();
    return text;
}

QColor blockColour(const QTextEdit& edit, int fromEnd)
{
    const QTextBlock block =
        edit.document()->findBlockByNumber(edit.document()->blockCount() - 1 - fromEnd);
    return block.begin().fragment().charFormat().foreground().color();
}

// What the console showed last when a command called "probe".
QString s_probed;

int probeConsole(ClientData, Tcl_Interp*, int, const char*[])
{
    s_probed = QtclConsole::getInstance()->document()->lastBlock().text();
    return TCL_OK;
}

int nestedLine(ClientData, Tcl_Interp* interp, int, const char*[])
{
    int code = 0;
    const QString answer = QtclConsole::getInstance()->interpretCommand(QStringLiteral("set a 1"), &code);
    Tcl_SetResult(interp, const_cast<char*>(qPrintable(answer + QString::number(code))),
                  TCL_VOLATILE);
    return TCL_OK;
}

// What the workbench does while a line runs that opens a design: the panes
// of the Designs mode take the console in, and the design's view the focus.
QWidget* s_paneAfter = nullptr;
QWidget* s_consoleHost = nullptr;
QWidget* s_designView = nullptr;

int showDesignsMode(ClientData, Tcl_Interp*, int, const char*[])
{
    s_consoleHost->setParent(nullptr);
    s_paneAfter->layout()->addWidget(s_consoleHost);
    s_consoleHost->show();
    s_designView->setFocus(Qt::OtherFocusReason);
    return TCL_OK;
}

// Tcl's exec as the workbench runs it: its programs waited for on the
// event loop.
Tcl_CmdInfo s_tclExec;

int execOnTheEventLoop(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    return ProgramWait::exec(s_tclExec.objProc, s_tclExec.objClientData, interp, objc, objv, nullptr);
}

} // namespace

// The interpreter host with its console: every line runs in the registry's
// interpreter, output channels write into the console.
class tst_TclConsole : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startupScriptOfTheSession();
    void noStartupScriptOutsideTheSession();
    void theScriptingMode();
    void helpListsTheRegisteredCommandsSorted();
    void execCommad();
    void oneInterpreterForEveryLine();
    void putsWritesIntoTheConsole();
    void putsWithoutNewline();
    void textIsUtf8Throughout();
    void exitDoesNotEndTheProgram();
    void consoleCommands();
    void historyAnswersAsTclsh_data();
    void historyAnswersAsTclsh();
    void saveScriptWritesEarlierSuccessfulLines();
    void completionFromTheInterpreter();
    void nestedLinesAreRefused();
    void focusStaysAfterALineThatMovesIt();
    void longLinesRunWhole_data();
    void longLinesRunWhole();
    void continuedCommandsRunWhole_data();
    void continuedCommandsRunWhole();
    void childInterpretersShareTheStandardChannels();
    void programsWriteIntoTheConsole_data();
    void programsWriteIntoTheConsole();
    void backgroundProgramsWriteIntoTheConsole();
    void outputBeyondTheBoundIsLeftOutFromItsStart();
    void programWithoutEndStopsFromTheConsole_data();
    void programWithoutEndStopsFromTheConsole();
    void standardChannelsStayForTheProgramsLife_data();
    void standardChannelsStayForTheProgramsLife();
    void coroutinesYieldThroughInterp();
    void cleanupTestCase();

private:
    void type(const char* line);
    TestSupport::TemporaryFolder m_session;
    int m_successLines = 0;
    Tcl_Interp* m_programInterp = nullptr;
    TclScriptManager* m_manager = nullptr;
    QtclConsole* m_console = nullptr;
};

void tst_TclConsole::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    m_session.writeFile(QStringLiteral("Scripts/startup.tcl"), "set startup_ran [pwd]\n");
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
            [this](const QString&, Logging::Logger::MessageType type, const QString& message) {
                if (type == Logging::Logger::Info
                    && message == QLatin1String("Successfully initialized Tcl script environment."))
                    ++m_successLines;
            });
    m_programInterp = Tcl_CreateInterp();
    m_manager = new TclScriptManager(m_programInterp);
    m_console = m_manager->console();
    QVERIFY(m_console != nullptr);
    QCOMPARE(QtclConsole::getInstance(nullptr, QStringLiteral("ignored")), m_console);
    m_manager->initializeMode();
    m_manager->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_manager));
}

void tst_TclConsole::init()
{
    // Lines run from outside the console leave their output after the prompt.
    m_console->setFocus();
    m_console->moveCursor(QTextCursor::End);
    if (m_console->promptParagraph() != m_console->document()->blockCount() - 1) {
        m_console->append(QString());
        m_console->moveCursor(QTextCursor::End);
        m_console->displayPrompt();
    }
}

void tst_TclConsole::type(const char* line)
{
    QTest::keyClicks(m_console, line);
    QTest::keyClick(m_console, Qt::Key_Return);
}

void tst_TclConsole::startupScriptOfTheSession()
{
    QCOMPARE(m_manager->execCommad(QStringLiteral("set startup_ran")),
             QDir(m_session.filePath(QStringLiteral("Scripts"))).canonicalPath());
    QCOMPARE(m_successLines, 1);
}

void tst_TclConsole::noStartupScriptOutsideTheSession()
{
    // A second host on a session without a Scripts folder: the working folder
    // stays, and a start-up script that merely lies there is not run.
    TestSupport::TemporaryFolder otherSession;
    TestSupport::TemporaryFolder stray;
    stray.writeFile(QStringLiteral("startup.tcl"), "set stray_ran 1\n");
    m_manager->execCommad(QStringLiteral("cd ") + tclQuoted(stray.path()));
    CoreGui::CorvexaApplication::setApplicationSessionPath(otherSession.path() + "/$x[exit]");
    TclScriptManager second(m_programInterp);
    QCOMPARE(second.console(), m_console);
    QCOMPARE(m_manager->execCommad(QStringLiteral("pwd")), QDir(stray.path()).canonicalPath());
    QCOMPARE(m_manager->execCommad(QStringLiteral("info exists stray_ran")), QStringLiteral("0"));
    QCOMPARE(m_successLines, 2);
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_manager->execCommad(QStringLiteral("cd /"));
}

void tst_TclConsole::theScriptingMode()
{
    QCOMPARE(m_manager->modeID(), 105);
    QCOMPARE(m_manager->modeName(), QStringLiteral("Scripting"));
    QCOMPARE(m_manager->contextString(), QStringLiteral("Context.TclScriptManager"));
    QVERIFY(m_manager->contextHelpId().isEmpty());
    QVERIFY(!m_manager->modeIcon().isNull());
    QCOMPARE(m_manager->modeWidget(), m_manager);
    QCOMPARE(qobject_cast<CoreGui::Interfaces::IMode*>(m_manager),
             static_cast<CoreGui::Interfaces::IMode*>(m_manager));
    QCOMPARE(m_manager->objectName(), QStringLiteral("TclScriptManager"));
    QCOMPARE(m_manager->windowTitle(), QStringLiteral("Environments Widget"));
    QCOMPARE(m_manager->centralWidget(), m_console);
    m_manager->initializeMode();
    QCOMPARE(m_manager->centralWidget(), m_console);
    QCOMPARE(m_console->document()->firstBlock().text(), QStringLiteral("Tervalon Workspace v1.2.3"));
    QCOMPARE(m_console->document()->findBlockByNumber(1).text(),
             QStringLiteral("Tcl Scripting Console."));
}

void tst_TclConsole::helpListsTheRegisteredCommandsSorted()
{
    int code = -1;
    const QString help = m_manager->execCommad(QStringLiteral("help"), &code);
    QCOMPARE(code, TCL_OK);
    QStringList names;
    for (const QString& line : help.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
        names << line.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(names, (QStringList{"build", "builds", "design", "designs", "exit", "files", "folders", "help",
                                 "history", "log", "logp", "overview", "project", "properties", "quit",
                                 "save_script", "set_prompt", "sfile", "sfolder", "sproperty"}));
    // The shell lists the same names before its session starts.
    QStringList listed;
    for (const char* name : sessionCommandNames)
        listed << QLatin1String(name);
    listed.sort();
    QCOMPARE(listed, names);
    QVERIFY(help.contains(QStringLiteral("\nlog:         Logs a system wide message\n")));
    QVERIFY(help.contains(QStringLiteral("\nsave_script: Saves a script of executed commands\n")));
}

void tst_TclConsole::execCommad()
{
    QCOMPARE(m_manager->execCommad(QStringLiteral("expr {6*7}")), QStringLiteral("42"));
    int code = 7;
    QCOMPARE(m_manager->execCommad(QString(), &code), QString());
    QCOMPARE(code, 0);
    QCOMPARE(m_manager->execCommad(QStringLiteral("error broken"), &code),
             QStringLiteral("broken"));
    QCOMPARE(code, TCL_ERROR);
}

void tst_TclConsole::oneInterpreterForEveryLine()
{
    type("set shared 5");
    QCOMPARE(m_manager->execCommad(QStringLiteral("set shared")), QStringLiteral("5"));
    QCOMPARE(Tcl_Eval(m_programInterp, "set shared"), TCL_ERROR);
    QCOMPARE(m_console->interpreter(), commandsManager::getInstance()->interpreter());
}

void tst_TclConsole::putsWritesIntoTheConsole()
{
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    QSignalSpy errors(m_console, &QtclConsole::newErrorOutput);
    type("puts word");
    QCOMPARE(blockText(*m_console, 2), QStringLiteral("tervalon > puts word"));
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("word"));
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::blue));
    QCOMPARE(blockText(*m_console, 0), QStringLiteral("tervalon > "));
    QCOMPARE(told(output), QStringLiteral("word\n"));

    type("puts stderr oops");
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("oops"));
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::red));
    QCOMPARE(told(errors), QStringLiteral("oops\n"));
}

// What a script writes shows as it is written: a piece of a line before the
// work it announces, the rest of the line after it on the same line, and a
// line left open is ended by the console's own output (the prompt).
void tst_TclConsole::putsWithoutNewline()
{
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    type("puts -nonewline abc; puts def");
    QCOMPARE(blockText(*m_console, 2), QStringLiteral("tervalon > puts -nonewline abc; puts def"));
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("abcdef"));

    commandsManager::getInstance()->registerFunction("probe", &probeConsole, "test");
    const auto unregister = qScopeGuard([] { commandsManager::getInstance()->unregisterFunction("probe"); });
    type("puts -nonewline {Compiling... }; probe; puts -nonewline stderr !; puts done");
    QCOMPARE(s_probed, QStringLiteral("Compiling... "));
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("Compiling... !done"));
    type("puts -nonewline tail");
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("tail"));
    QCOMPARE(blockText(*m_console, 0), QStringLiteral("tervalon > "));
    output.clear();

    m_manager->execCommad(QStringLiteral("puts -nonewline first"));
    m_manager->execCommad(QStringLiteral("puts -nonewline second"));
    m_manager->execCommad(QStringLiteral("puts -nonewline {Result: }; puts -nonewline 4; puts 2"));
    m_manager->execCommad(QStringLiteral("puts {}"));
    QStringList texts;
    for (const QList<QVariant>& arguments : std::as_const(output))
        texts << arguments.at(0).toString();
    // The listeners get each piece as written, nothing lost.
    QCOMPARE(texts, (QStringList{"first", "second", "Result: ", "4", "2", "\n", "\n"}));
    // Each command's output starts a line of its own.
    const QStringList shown{blockText(*m_console, 3), blockText(*m_console, 2), blockText(*m_console, 1),
                            blockText(*m_console, 0)};
    QCOMPARE(shown, (QStringList{"first", "second", "Result: 42", ""}));
}

void tst_TclConsole::textIsUtf8Throughout()
{
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    const QString text = QStringLiteral("gr\u00fc\u00dfe \u20ac \u65e5\u672c");
    QCOMPARE(m_manager->execCommad(QStringLiteral("set greeting {%1}").arg(text)), text);
    QCOMPARE(m_manager->execCommad(QStringLiteral("string length $greeting")), QString::number(text.size()));
    m_manager->execCommad(QStringLiteral("puts $greeting"));
    QCOMPARE(told(output), text + QLatin1Char('\n'));
    // A command's own answer carries the word as the script wrote it.
    int code = 0;
    QCOMPARE(m_manager->execCommad(QStringLiteral("designs set_active {%1}").arg(text), &code),
             QStringLiteral("ID \"%1\" does not match the ID of an open design").arg(text));
    QCOMPARE(code, TCL_ERROR);
}

void tst_TclConsole::exitDoesNotEndTheProgram()
{
    type("exit");
    QCOMPARE(m_console->history().last(), QStringLiteral("dbgExit"));
    // Tcl's history holds the line as it ran: run again, it ends nothing.
    QCOMPARE(m_manager->execCommad(QStringLiteral("history event 0")), QStringLiteral("dbgExit"));
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("invalid command name \"dbgExit\""));
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::red));
}

void tst_TclConsole::consoleCommands()
{
    // Tcl's own history answers, its error in red.
    type("history extra");
    QVERIFY2(blockText(*m_console, 1).startsWith(QStringLiteral("unknown or ambiguous subcommand \"extra\"")),
             qPrintable(blockText(*m_console, 1)));
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::red));

    int code = -1;
    QCOMPARE(m_manager->execCommad(QStringLiteral("set_prompt"), &code),
             QStringLiteral("Usage: set_prompt new_prompt\n"));
    QCOMPARE(code, TCL_ERROR);
    type("set_prompt {new> }");
    // The line the command was typed on keeps the old prompt.
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("tervalon > set_prompt {new> }"));
    QCOMPARE(blockText(*m_console, 0), QStringLiteral("new> "));
    type("set_prompt {tervalon > }");
}

void tst_TclConsole::historyAnswersAsTclsh_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("typed lines listed") << true
        << QStringList{"set a 1", "", "set b [expr {$a + 1}]", "puts [history]"};
    QTest::newRow("a command typed on several lines is one event") << true
        << QStringList{"proc p {} {", "return 1", "}", "puts [history info 2]"};
    QTest::newRow("kept events") << true
        << QStringList{"history keep 2", "set a 1", "set b 2",
                       "puts [list [history event -1] [history nextid] [catch {history event 1} m] $m]"};
    QTest::newRow("an event run again") << true
        << QStringList{"set n 0", "incr n", "history redo -1", "puts [list $n [history]]"};
    QTest::newRow("an event changed") << true
        << QStringList{"set a 1", "history change {set a 2} -1", "puts [history]"};
    QTest::newRow("a subcommand Tcl does not know") << true
        << QStringList{"puts [list [catch {history extra} m] $m]"};
    // A script (the start-up script, a scripted action) enters nothing.
    QTest::newRow("as the history test of Tcl's suite starts") << false
        << QStringList{"set num [history nextid]",
                       "history keep 3",
                       "history add {set a 12345}",
                       "history add {set b [format {A test %s} string]}",
                       "history add {Another test}",
                       "puts [list [history event -1] [history event $num] [history event set] "
                       "[history nextid] [history]]"};
    QTest::newRow("an event added and run") << false
        << QStringList{"puts [history add {set c 3} exec]", "puts [history]"};
    QTest::newRow("wrong arguments") << false
        << QStringList{"puts [list [catch {history event 1 2} m] $m [catch {history keep x} m] $m]"};
}

// The console's history is Tcl's own: the lines typed in the console enter it
// before they run, as the lines tclsh reads do, and its subcommands answer
// as in tclsh8.6. A script run in the program (the start-up script, the one
// that runs Tcl's own suite) uses it as a script run by tclsh does.
void tst_TclConsole::historyAnswersAsTclsh()
{
    QFETCH(bool, typed);
    QFETCH(QStringList, lines);
    // Each starts with a history of its own, in the console as in tclsh.
    lines.prepend(QStringLiteral("history clear"));
    lines.prepend(QStringLiteral("history keep 20"));
    const QString tclshProgram = QStandardPaths::findExecutable(QStringLiteral("tclsh8.6"));
    QVERIFY2(!tclshProgram.isEmpty(), "tclsh8.6 is not installed");
    TestSupport::TemporaryFolder folder;
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    folder.writeFile(QStringLiteral("script.tcl"), text);
    QProcess tclsh;
    tclsh.start(tclshProgram, typed ? QStringList() : QStringList{folder.filePath(QStringLiteral("script.tcl"))});
    tclsh.write(typed ? text : QByteArray());
    tclsh.closeWriteChannel();
    QVERIFY(tclsh.waitForFinished(-1));
    QCOMPARE(tclsh.exitCode(), 0);
    const QString expected = QString::fromUtf8(tclsh.readAllStandardOutput());
    QVERIFY2(!expected.isEmpty(), qPrintable(QString::fromUtf8(tclsh.readAllStandardError())));

    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    if (typed) {
        for (const QString& line : std::as_const(lines))
            type(line.toUtf8().constData());
    } else {
        int code = -1;
        m_manager->execCommad(QString::fromUtf8(text), &code);
        QCOMPARE(code, TCL_OK);
    }
    QCOMPARE(told(output), expected);
}

void tst_TclConsole::saveScriptWritesEarlierSuccessfulLines()
{
    TestSupport::TemporaryFolder folder;
    m_console->reset(QStringLiteral("fresh"));
    m_console->displayPrompt();
    type("set a 1");
    type("error no");
    type("set b 2");
    const QByteArray path = folder.filePath(QStringLiteral("saved.tcl")).toLocal8Bit();
    int code = -1;
    m_manager->execCommad(QStringLiteral("save_script ") + QString::fromLocal8Bit(path), &code);
    QCOMPARE(code, TCL_OK);
    QCOMPARE(TestSupport::readFile(QString::fromLocal8Bit(path)), QByteArray("set a 1\nset b 2\n"));
    m_manager->execCommad(QStringLiteral("save_script ") + folder.filePath("no/such/x.tcl"), &code);
    QCOMPARE(code, TCL_ERROR);
}

void tst_TclConsole::completionFromTheInterpreter()
{
    QString prefix;
    QCOMPARE(m_console->suggestCommand(QStringLiteral("save_"), prefix),
             QStringList{QStringLiteral("save_script")});
    QVERIFY(prefix.isEmpty());
    QStringList found = m_console->suggestCommand(QStringLiteral("puts [hist"), prefix);
    QCOMPARE(found, QStringList{QStringLiteral("history")});
    QCOMPARE(prefix, QStringLiteral("puts ["));
    QVERIFY(m_console->suggestCommand(QStringLiteral("puts "), prefix).isEmpty());
    found = m_console->suggestCommand(QString(), prefix);
    QVERIFY(found.contains(QStringLiteral("set_prompt")) && found.contains(QStringLiteral("puts")));

    // Driven by the keyboard.
    QTest::keyClicks(m_console, "set [save");
    QTest::keyClick(m_console, Qt::Key_Tab);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("set [save_script"));
    QTest::keyClick(m_console, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(m_console, Qt::Key_Delete);
    QTest::keyClicks(m_console, "set_");
    QTest::keyClick(m_console, Qt::Key_Tab);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("set_prompt"));
    QTest::keyClick(m_console, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(m_console, Qt::Key_Delete);
}

void tst_TclConsole::nestedLinesAreRefused()
{
    commandsManager::getInstance()->registerFunction("nested", &nestedLine, "test");
    QCOMPARE(m_manager->execCommad(QStringLiteral("nested")),
             QStringLiteral("Command cannot be executed!1"));
    QCOMPARE(m_manager->execCommad(QStringLiteral("info exists a")), QStringLiteral("1"));
    commandsManager::getInstance()->unregisterFunction("nested");
}

// A line typed in the console keeps the keyboard there, whatever the line
// showed meanwhile.
void tst_TclConsole::focusStaysAfterALineThatMovesIt()
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QWidget;
    auto* after = new QWidget;
    auto* design_view = new QLineEdit;
    for (QWidget* pane : {before, after}) {
        new QVBoxLayout(pane);
        layout->addWidget(pane);
    }
    layout->addWidget(design_view);
    before->layout()->addWidget(m_manager);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    s_paneAfter = after;
    s_consoleHost = m_manager;
    s_designView = design_view;
    commandsManager::getInstance()->registerFunction("show_designs_mode", &showDesignsMode, "test");
    // The console goes back to its own window, also when a check fails.
    const auto restore = qScopeGuard([this] {
        commandsManager::getInstance()->unregisterFunction("show_designs_mode");
        m_manager->setParent(nullptr);
        m_manager->show();
    });
    m_console->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_console);

    type("show_designs_mode");
    QCOMPARE(m_manager->parentWidget(), after);
    QTRY_COMPARE(QApplication::focusWidget(), m_console);
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), m_console);
    type("set typed_after 1");
    QCOMPARE(m_manager->execCommad(QStringLiteral("info exists typed_after")), QStringLiteral("1"));
}

void tst_TclConsole::longLinesRunWhole_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("slowly");
    QTest::addColumn<QString>("variable"); // set by the line, when not empty
    QTest::addColumn<QString>("expected"); // its value, or the line printed

    const QString folder = QStringLiteral("/home/someone/projects/board_rev_c/firmware/sources/")
        + QString(40, QLatin1Char('h')) + QStringLiteral("/generated");
    const QString letters = QString(110, QLatin1Char('w'));
    for (const bool slowly : {false, true}) {
        const char* how = slowly ? "typed key by key" : "typed at once";
        QTest::addRow("set a long path, %s", how)
            << QStringLiteral("set p ") + folder << slowly << "p" << folder;
        QTest::addRow("puts 110 letters, %s", how)
            << QStringLiteral("puts \"%1\"").arg(letters) << slowly << QString() << letters;
    }
}

// A line longer than the console is wide wraps on screen and still runs as
// the user typed it, whole.
void tst_TclConsole::longLinesRunWhole()
{
    QFETCH(QString, line);
    QFETCH(bool, slowly);
    QFETCH(QString, variable);
    QFETCH(QString, expected);
    m_manager->execCommad(QStringLiteral("unset -nocomplain p"));
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    QSignalSpy errors(m_console, &QtclConsole::newErrorOutput);
    if (slowly) {
        for (const QChar c : line) {
            QTest::keyClicks(m_console, QString(c));
            QCoreApplication::processEvents();
        }
    } else {
        QTest::keyClicks(m_console, line);
    }
    QCoreApplication::processEvents();
    const QTextBlock typed = m_console->document()->lastBlock();
    QCOMPARE(typed.text(), QStringLiteral("tervalon > ") + line);
    QVERIFY2(typed.layout()->lineCount() > 1, "the line does not wrap at the console's size");
    QTest::keyClick(m_console, Qt::Key_Return);

    // The answer in blue below the line, then a fresh prompt.
    QCOMPARE(blockText(*m_console, 1), expected);
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::blue));
    QCOMPARE(blockText(*m_console, 0), QStringLiteral("tervalon > "));
    QCOMPARE(m_console->history().last(), line);
    QCOMPARE(errors.count(), 0);
    if (variable.isEmpty()) {
        QCOMPARE(told(output), expected + QLatin1Char('\n'));
    } else {
        QCOMPARE(output.count(), 0);
        QCOMPARE(m_manager->execCommad(QStringLiteral("set ") + variable), expected);
    }
}

void tst_TclConsole::continuedCommandsRunWhole_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown"); // the console's lines from the first typed on
    QTest::addColumn<QString>("check");     // a line that reads the command's effect back
    QTest::addColumn<QString>("expected");

    QTest::newRow("puts of a braced word over two lines")
        << QStringList{"puts {", "0123456789ABCDEF}"}
        << QStringList{"tervalon > puts {", "........ > 0123456789ABCDEF}", "", "0123456789ABCDEF",
                       "tervalon > "}
        << QString() << QString();
    QTest::newRow("foreach with its body on three lines")
        << QStringList{"foreach n {1 2 3} {", "    puts \"item $n\"", "}"}
        << QStringList{"tervalon > foreach n {1 2 3} {", "........ >     puts \"item $n\"", "........ > }",
                       "item 1", "item 2", "item 3", "tervalon > "}
        << "set n" << "3";
    QTest::newRow("quoted value over two lines")
        << QStringList{"set greeting \"hello", "world\""}
        << QStringList{"tervalon > set greeting \"hello", "........ > world\"", "hello", "world", "tervalon > "}
        << "set greeting" << "hello\nworld";
}

// A command whose first line leaves a brace or a quote open continues on the
// lines typed after it, each after the continuation prompt, and runs once,
// whole, when it is complete: as the shell reads it.
void tst_TclConsole::continuedCommandsRunWhole()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    m_manager->execCommad(QStringLiteral("unset -nocomplain n greeting"));
    init();
    QSignalSpy errors(m_console, &QtclConsole::newErrorOutput);
    QSignalSpy executed(m_console, &QConsole::commandExecuted);
    const int first = m_console->document()->blockCount() - 1;
    m_console->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), m_console);
    for (int i = 0; i < lines.size(); ++i) {
        QTest::keyClicks(QApplication::focusWidget(), lines.at(i));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (i + 1 < lines.size()) {
            QCOMPARE(executed.count(), 0);
            QCOMPARE(blockText(*m_console, 0), QStringLiteral("........ > "));
        }
    }
    QStringList screen;
    for (int block = first; block < m_console->document()->blockCount(); ++block)
        screen << m_console->document()->findBlockByNumber(block).text();
    QCOMPARE(screen, shown);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(executed.count(), 1);
    QCOMPARE(m_console->history().last(), lines.join(QStringLiteral("\\n")));
    QCOMPARE(m_console->recordedCommands().last(), lines.join(QLatin1Char('\n')));

    // Up recalls the command as typed, its lines kept, and Return runs it
    // again with the same output and the same effect.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(m_console->getCurrentCommand(), lines.join(QLatin1Char('\n')));
    const int recalled = m_console->document()->blockCount() - 1;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(executed.count(), 2);
    QCOMPARE(m_console->recordedCommands().last(), lines.join(QLatin1Char('\n')));
    QStringList again;
    for (int block = recalled + 1; block < m_console->document()->blockCount(); ++block)
        again << m_console->document()->findBlockByNumber(block).text();
    QCOMPARE(again, shown.mid(lines.size()));
    if (!check.isEmpty())
        QCOMPARE(m_manager->execCommad(check), expected);
}

// A child interpreter, safe or not, writes where the console's own lines
// do; closing a standard channel there lets go of the child's share alone,
// as under tclsh, however many children do it.
void tst_TclConsole::childInterpretersShareTheStandardChannels()
{
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    QSignalSpy errors(m_console, &QtclConsole::newErrorOutput);
    type("interp create child; child eval {puts hi; puts stderr oops; puts [file channels]}");
    QCOMPARE(told(output), QStringLiteral("hi\nstderr stdin stdout\n"));
    QCOMPARE(told(errors), QStringLiteral("oops\n"));
    m_manager->execCommad(QStringLiteral("interp create -safe safe; interp share {} stdout safe"));
    QCOMPARE(m_manager->execCommad(QStringLiteral("safe eval {puts shared; close stdout}")), QString());
    QVERIFY2(told(output).endsWith(QLatin1String("\nshared\n")), qPrintable(told(output)));
    for (int i = 0; i < 8; ++i) {
        int code = -1;
        const QString closing = QStringLiteral("interp create c%1; c%1 eval {close stdout; close stderr; close stdin};"
                                               " interp delete c%1").arg(i);
        QCOMPARE(m_manager->execCommad(closing, &code), QString());
        QCOMPARE(code, TCL_OK);
    }
    output.clear();
    errors.clear();
    m_manager->execCommad(
        QStringLiteral("puts still; puts stderr also; child eval {puts again}; interp delete child; interp delete safe"));
    QCOMPARE(told(output), QStringLiteral("still\nagain\n"));
    QCOMPARE(told(errors), QStringLiteral("also\n"));
    QCOMPARE(m_manager->execCommad(QStringLiteral("lsort [file channels std*]")),
             QStringLiteral("stderr stdin stdout"));
}

// The console's text from the block on the prompt line of the last typed
// command to the block before the prompt that follows it.
QStringList outputOfLastCommand(const QTextEdit& edit)
{
    QStringList blocks;
    for (int fromEnd = 1; fromEnd < edit.document()->blockCount(); ++fromEnd) {
        const QString text = blockText(edit, fromEnd);
        if (text.startsWith(QLatin1String("tervalon > ")))
            break;
        blocks.prepend(text);
    }
    return blocks;
}

void tst_TclConsole::programsWriteIntoTheConsole_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("shown"); // below the command, the result last
    QTest::addColumn<QString>("told");      // standard output, as the listeners hear it
    QTest::newRow("standard output and error")
        << QByteArray("exec sh -c {echo out; echo err >&2} >@stdout 2>@stderr; set done 1")
        << QStringList{"out", "err", "1"} << QStringLiteral("out\n");
    QTest::newRow("both into standard error")
        << QByteArray("exec sh -c {echo out; echo err >&2} >&@stderr") << QStringList{"out", "err"} << QString();
    QTest::newRow("before and after the script's own")
        << QByteArray("puts first; exec echo second >@stdout; puts third")
        << QStringList{"first", "second", "third"} << QStringLiteral("first\nsecond\nthird\n");
    QTest::newRow("a pipeline opened from the console")
        << QByteArray("close [open {|sh -c {echo piped} >@stdout} w]") << QStringList{"piped"}
        << QStringLiteral("piped\n");
    // More than a pipe holds, as much as one showing lays in: the program
    // never waits for the console.
    QTest::newRow("much output")
        << QByteArray("exec sh -c {yes abcdefghijklmnopqrstuvwxyz | head -n 4000; echo end} >@stdout; string length x")
        << (QStringList() << QVector<QString>(4000, QStringLiteral("abcdefghijklmnopqrstuvwxyz")).toList() << "end"
                          << "1")
        << QString(QString(QStringLiteral("abcdefghijklmnopqrstuvwxyz\n")).repeated(4000) + "end\n");
}

// What a program started from the console writes to its standard output
// or error reaches the console, in that channel's colour, where the
// program wrote it: before the command's result and among the script's own
// lines; and the listeners (a scripted action's log) hear it.
void tst_TclConsole::programsWriteIntoTheConsole()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, shown);
    QFETCH(QString, told);
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    type(line.constData());
    QCOMPARE(outputOfLastCommand(*m_console), shown);
    QCOMPARE(::told(output), told);
    if (line.contains("2>@stderr")) {
        QCOMPARE(blockColour(*m_console, 3), QColor(Qt::blue));
        QCOMPARE(blockColour(*m_console, 2), QColor(Qt::red));
    }
}

// A program started in the background writes into the console as it goes,
// while the console waits for the next command.
void tst_TclConsole::backgroundProgramsWriteIntoTheConsole()
{
    QSignalSpy errors(m_console, &QtclConsole::newErrorOutput);
    type("exec sh -c {sleep 0.5; echo later; echo warning >&2} &");
    QTest::keyClicks(m_console, "set y");
    QTRY_COMPARE_WITH_TIMEOUT(::told(errors), QStringLiteral("warning\n"), 10000 * TestSupport::slowdown());
    QVERIFY2(m_console->toPlainText().contains(QLatin1String("\nlater\n")), qPrintable(m_console->toPlainText()));
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::red));
    // The console waits below it, with what the user began to type.
    QCOMPARE(blockText(*m_console, 0), QStringLiteral("tervalon > set y"));
    type(" 7");
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("7"));
    QCOMPARE(blockText(*m_console, 2), QStringLiteral("tervalon > set y 7"));
}

// A program that writes more than the console holds while it waits for
// it (without end, as "exec yes >@stdout") costs the workbench no more
// memory than the bound: the console shows the end of what it wrote, and
// says how much it left out.
void tst_TclConsole::outputBeyondTheBoundIsLeftOutFromItsStart()
{
    const QString line = QStringLiteral("0123456789").repeated(100);
    const int lines = 13000;
    QSignalSpy output(m_console, &QtclConsole::newConsoleOutput);
    type(QStringLiteral("exec sh -c {yes %1 | head -n %2; echo end} >@stdout").arg(line).arg(lines).toUtf8().constData());
    const QStringList shown = outputOfLastCommand(*m_console);
    QVERIFY(!shown.isEmpty());
    static const QRegularExpression note(QStringLiteral("^\\[(\\d+) bytes of the program's output left out\\]$"));
    const QRegularExpressionMatch leftOut = note.match(shown.first());
    QVERIFY2(leftOut.hasMatch(), qPrintable(shown.first()));
    QCOMPARE(shown.last(), QStringLiteral("end"));
    const qint64 written = qint64(lines) * (line.size() + 1) + 4;
    const qint64 kept = qint64(shown.size() - 2) * (line.size() + 1) + 4;
    QVERIFY2(kept < 9 << 20, qPrintable(QString::number(kept)));
    QCOMPARE(leftOut.captured(1).toLongLong() + kept, written);
    for (const QString& text : shown.mid(1, shown.size() - 2))
        QCOMPARE(text, line);
    QVERIFY(told(output).startsWith(shown.first() + QLatin1Char('\n') + line + QLatin1Char('\n')));
}

void tst_TclConsole::programWithoutEndStopsFromTheConsole_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
}

// "exec yes >@stdout" typed into the console, as the workbench runs it: the
// window answers while the console waits, which shows the program's output
// as it comes, within its bound, the lines it left out named; Escape or
// Ctrl+C there ends the program and the line, and the console takes the
// next one.
void tst_TclConsole::programWithoutEndStopsFromTheConsole()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Tcl_Interp* interp = m_console->interpreter();
    QVERIFY(Tcl_GetCommandInfo(interp, "::exec", &s_tclExec) != 0);
    Tcl_CmdInfo served = s_tclExec;
    served.objProc = &execOnTheEventLoop;
    Tcl_SetCommandInfo(interp, "::exec", &served);
    const auto restore = qScopeGuard([interp] { Tcl_SetCommandInfo(interp, "::exec", &s_tclExec); });
    // The program, known by its word.
    const TestSupport::UnmarkedSleeps writing("yes", 3525);

    // A fresh console: what it leaves out is this program's.
    m_console->clear();
    m_console->displayPrompt();
    // While the console waits: the turns of the event loop, the most the
    // document held, and the key, pressed once the console has left out
    // lines of the program's.
    const qint64 leftOutBefore = m_console->linesLeftOut();
    int turns = 0;
    bool pressed = false;
    int mostLines = 0;
    int mostCharacters = 0;
    QString firstLine;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!m_console->isReadOnly())
            return;
        ++turns;
        mostLines = qMax(mostLines, m_console->document()->blockCount());
        mostCharacters = qMax(mostCharacters, m_console->document()->characterCount());
        if (!pressed && m_console->linesLeftOut() > leftOutBefore) {
            pressed = true;
            firstLine = m_console->document()->firstBlock().text();
            QTest::keyClick(m_console, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
    });
    watch.start();
    // A console that never turns the event loop would wait for ever: the
    // program then ends after a while all the same, and the test fails.
    std::atomic<bool> over{false};
    std::thread guard([&over, &writing] {
        QElapsedTimer waited;
        waited.start();
        while (!over && waited.elapsed() < 60000 * TestSupport::slowdown())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const qint64 pid : writing())
            ::kill(pid_t(pid), SIGKILL);
    });
    type(("exec yes " + writing.seconds() + " >@stdout").constData());
    over = true;
    guard.join();
    watch.stop();

    QVERIFY2(pressed, qPrintable(QStringLiteral("the event loop turned %1 times").arg(turns)));
    QVERIFY(turns > 1);
    QCOMPARE(writing(), QList<qint64>());
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("stopped from the console"));
    QCOMPARE(blockColour(*m_console, 1), QColor(Qt::red));
    QCOMPARE(blockText(*m_console, 2), QString::fromLatin1(writing.seconds()));
    static const QRegularExpression cut(QStringLiteral("^\\[\\d+ earlier lines left out\\]$"));
    QVERIFY2(cut.match(firstLine).hasMatch(), qPrintable(firstLine));
    QVERIFY2(mostLines <= QConsole::MaxLines, qPrintable(QString::number(mostLines)));
    QVERIFY2(mostCharacters <= QConsole::MaxCharacters, qPrintable(QString::number(mostCharacters)));
    // The console takes the next line.
    QVERIFY(!m_console->isReadOnly());
    type("set after 1");
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("1"));
}

void tst_TclConsole::standardChannelsStayForTheProgramsLife_data()
{
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QByteArray>("channel");
    QTest::newRow("close stdout") << QByteArray("close stdout") << QByteArray("stdout");
    QTest::newRow("close stderr") << QByteArray("close stderr") << QByteArray("stderr");
    QTest::newRow("chan close") << QByteArray("chan close stdout") << QByteArray("stdout");
    // Its only side: Tcl closes the channel whole.
    QTest::newRow("close of the write side") << QByteArray("close stdout w") << QByteArray("stdout");
    // With nothing stacked on it, a pop closes it.
    QTest::newRow("chan pop") << QByteArray("chan pop stderr") << QByteArray("stderr");
    QTest::newRow("handed to another interpreter")
        << QByteArray("interp create taker; try {interp transfer {} stdout taker} finally {interp delete taker}")
        << QByteArray("stdout");
    QTest::newRow("close under another name")
        << QByteArray("rename close shut; catch {shut stdout} e o; rename shut close; return -options $o $e")
        << QByteArray("stdout");
}

// The workbench's console keeps its standard output and error for the
// program's life: a script's close is refused as invalid, and what the
// session writes there afterwards (a line typed, a start-up script's, a
// scripted action's log) is still shown.
void tst_TclConsole::standardChannelsStayForTheProgramsLife()
{
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, channel);
    type("list [catch {" + close + "} e] $e $::errorCode");
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("1 {invalid argument} {POSIX EINVAL {invalid argument}}"));
    QSignalSpy output(m_console, channel == "stdout" ? &QtclConsole::newConsoleOutput : &QtclConsole::newErrorOutput);
    type("puts " + channel + " {still shown}");
    QCOMPARE(blockText(*m_console, 1), QStringLiteral("still shown"));
    QCOMPARE(told(output), QStringLiteral("still shown\n"));
}

// The console keeps its channels from "interp transfer" without standing
// in interp's place: a coroutine yields through it as under tclsh.
void tst_TclConsole::coroutinesYieldThroughInterp()
{
    QCOMPARE(m_manager->execCommad(QStringLiteral("interp hide {} yield; coroutine demo interp invokehidden {} yield ok")),
             QStringLiteral("ok"));
    QCOMPARE(m_manager->execCommad(QStringLiteral("demo; interp expose {} yield; info commands demo")), QString());
}

void tst_TclConsole::cleanupTestCase()
{
    Tcl_DeleteInterp(m_programInterp);
}

TRV_TEST_MAIN(tst_TclConsole)
#include "tst_tclconsole.moc"
