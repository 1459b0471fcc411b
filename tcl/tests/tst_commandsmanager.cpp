/*
 * Evaluates script lines in the Tcl interpreter of the one commandsManager registry and compares
 * the completion code and result with what the registry, its list and quoting helpers and the
 * application's log and quit commands should give. Small commands defined here are registered, run
 * through evalBytes and unregistered again. The registry is shared by the test slots, which Qt
 * Test runs in the order of declaration, so what one slot leaves registered is seen by the next:
 * the exact help text without variables is checked before any variable is linked. The last group
 * runs the same scripts in a separate tclsh8.6 process and expects equal answers.
 */
#include <commands.h>
#include <commandsmanager.h>

#include <corvexacore/programend.h>
#include <logging/logger.h>

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

#include <thread>

// Tcl's own, of its internal interface: clears an interpreter's cancel once
// no script runs in it (force 0).
extern "C" int TclResetCancellation(Tcl_Interp* interp, int force);

using namespace TclScripting;

namespace {

// Evaluates a line in the registry's interpreter and keeps code and result.
struct LineEvaluation
{
    // Tcl's completion code, such as TCL_OK or TCL_ERROR. It is kept beside the text because the
    // two come from different calls and the next evaluation replaces the interpreter's result.
    int code;
    QString result;
};

// The result is decoded into a QString at once, so a LineEvaluation stays valid while later lines
// overwrite the interpreter's own result string.
LineEvaluation evalBytes(const QByteArray& line)
{
    Tcl_Interp* interp = commandsManager::getInstance()->interpreter();
    const int code = Tcl_Eval(interp, line.constData());
    return {code, QString::fromUtf8(Tcl_GetStringResult(interp))};
}

// Joins its words with a bar so that a test can see where one word ends: "twice a b" answers
// "a|b", while "twice {a b}" would answer "a b". The count starts at 1 because argv[0] is the
// command's own name.
int echoWords(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << commandWord(argv, i);
    appendResult(interp, words.join(QLatin1Char('|')));
    return TCL_OK;
}

// Answers its words as one list, built by the shared list routine.
int echoList(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << commandWord(argv, i);
    appendResult(interp, stringListToTclList(words));
    return TCL_OK;
}

// A command written as a member function, for TclCallBack. Its result is the object's name, which
// tells which of several objects a call has reached. The objects are registered by address, so the
// commands must be unregistered before the objects go.
class Responder
{
public:
    explicit Responder(const QString& name) : m_name(name) {}
    int answer(ClientData, Tcl_Interp* interp, int, const char*[])
    {
        Tcl_ResetResult(interp);
        appendResult(interp, m_name);
        return TCL_OK;
    }

private:
    QString m_name;
};

// A command that gives up for the program's end, which it hears of on one of
// three roads: the evaluation was cancelled before it returns (a thread of
// its own cancels it, as the program's signal watcher does); the program's
// own check says it ends (a signal has arrived) before anyone asked for the
// end or cancelled; or the end was asked for, with no cancel yet.
enum EndRoad { Cancelled, ProgramsCheck, EndRequested };
// Set by the test before a script runs and read by the command and its watcher thread. It needs no
// lock: the thread starts after the write and is joined before the command returns.
EndRoad stop_road = Cancelled;
// What the ending check installed by the test answers. It lives at file level so that the check
// can read it without capturing anything, and it must be set back to false for each row.
bool signal_arrived = false;

// Whichever road is taken, the end is known before the error is returned. The command itself gives
// an ordinary TCL_ERROR with a message, which a plain catch would take; the registry has to turn
// it into an unwinding.
int giveUpForTheEnd(ClientData, Tcl_Interp* interp, int, const char*[])
{
    if (stop_road == ProgramsCheck) {
        signal_arrived = true;
    } else {
        // Tcl_CancelEval may be called from a thread other than the interpreter's.
        // TCL_CANCEL_UNWIND asks for the whole script to be unwound, where a cancel without it
        // could still be caught by the script.
        std::thread watcher([interp] {
            if (stop_road == EndRequested)
                Core::ProgramEnd::request();
            else
                Tcl_CancelEval(interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
        });
        // Waiting here fixes the order: the cancel or the request is in place when the command
        // returns. Without the join the command could return first, and the row would then test a
        // race.
        watcher.join();
    }
    Tcl_ResetResult(interp);
    appendResult(interp, QStringLiteral("The import of top.prj was given up: the program is ending."));
    return TCL_ERROR;
}

} // namespace

class tst_CommandsManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void registryIsCreatedOnceWithItsOwnInterpreter();
    void helpAlignsDescriptionsAfterTheLongestName();
    void helpRefusesArguments();
    void linkedVariablesFollowTclAndAppearInHelp();
    void registeringTwiceReplacesTheCommand();
    void callBackDispatchesToTheLatestObjectByName();
    void callBackRefusesUnboundNames();
    void usageMessageIsSortedAndPadded();
    void tclListQuotesEachItem_data();
    void tclListQuotesEachItem();
    void malformedListsAreRefused();
    void quotedWordsStayLiteral();
    void truthValues_data();
    void truthValues();
    void wordsAndResultsAreUtf8();
    void log_data();
    void log();
    void quit_data();
    void quit();
    void aCommandGivenUpForTheEndIsNotCaught_data();
    void aCommandGivenUpForTheEndIsNotCaught();
    void cleanupTestCase();
};

void tst_CommandsManager::initTestCase()
{
    // Called without an interpreter, ahead of the other calls in this class, so the registry has
    // to make its own. The next slot relies on that when it asks ownsInterpreter().
    QVERIFY(commandsManager::getInstance() != nullptr);
}

void tst_CommandsManager::registryIsCreatedOnceWithItsOwnInterpreter()
{
    commandsManager* registry = commandsManager::getInstance();
    QVERIFY(registry->ownsInterpreter());
    QVERIFY(registry->interpreter() != nullptr);
    // Once the registry exists, an interpreter handed to getInstance changes nothing: the same
    // registry comes back with its old interpreter. That is why the second one can be deleted here
    // without harm to later slots.
    Tcl_Interp* other = Tcl_CreateInterp();
    QCOMPARE(commandsManager::getInstance(other), registry);
    QCOMPARE(registry->interpreter() == other, false);
    Tcl_DeleteInterp(other);
    // Tcl_Init ran: the library's procedures are there.
    QCOMPARE(evalBytes("info exists tcl_library").result, QStringLiteral("1"));
}

void tst_CommandsManager::helpAlignsDescriptionsAfterTheLongestName()
{
    commandsManager* registry = commandsManager::getInstance();
    registry->registerFunction("log", &echoWords, "Logs a system wide message");
    registry->registerFunction("save_script", &echoWords, "Saves a script of executed commands");
    const LineEvaluation help = evalBytes("help");
    // Descriptions start one blank after the longest name with its colon. "save_script:" takes 12
    // characters, so the text starts after 13: "help:" gets 8 blanks and "log:" gets 9.
    QCOMPARE(help.code, TCL_OK);
    QCOMPARE(help.result, QStringLiteral("Commands :\n==========\n"
                                         "help:        displays this help message\n"
                                         "log:         Logs a system wide message\n"
                                         "save_script: Saves a script of executed commands\n"));
    registry->unregisterFunction("log");
    registry->unregisterFunction("save_script");
    // Unregistering a name that was not registered must leave the registry as it is; the help text
    // below shows just the built-in command, with the column shrunk back to "help: ".
    registry->unregisterFunction("never_registered");
    QCOMPARE(evalBytes("log x").code, TCL_ERROR);
    QCOMPARE(evalBytes("help").result, QStringLiteral("Commands :\n==========\n"
                                                 "help: displays this help message\n"));
}

void tst_CommandsManager::helpRefusesArguments()
{
    // One extra word is taken as the name of a command to explain and is quoted in the refusal;
    // two extra words do not fit the command's form and get the usage line instead.
    LineEvaluation help = evalBytes("help me");
    QCOMPARE(help.code, TCL_ERROR);
    QVERIFY(help.result.startsWith(QStringLiteral("No help for \"me\"")));
    help = evalBytes("help me too");
    QCOMPARE(help.code, TCL_ERROR);
    QCOMPARE(help.result, QStringLiteral("Usage: help 'command\n"));
}

void tst_CommandsManager::linkedVariablesFollowTclAndAppearInHelp()
{
    // Static because the variables stay linked after this slot ends: a script that sets "count"
    // writes straight into this storage, so it has to live as long as the registry may be used.
    static int count = 0;
    static TclFlag flag;
    static char* text = nullptr;
    commandsManager* registry = commandsManager::getInstance();
    registry->registerVariable("count", count, "a counter");
    registry->registerVariable("enabled", flag, "a switch");
    registry->registerVariable("label", text, "a label");

    QCOMPARE(evalBytes("set count 42").code, TCL_OK);
    QCOMPARE(count, 42);
    QCOMPARE(evalBytes("set enabled yes").code, TCL_OK);
    QVERIFY(bool(flag));
    QCOMPARE(evalBytes("set label hello").code, TCL_OK);
    QCOMPARE(QByteArray(text), QByteArray("hello"));
    // A value that cannot be read as an integer makes the set fail, and the linked variable keeps
    // the 42 it had.
    QCOMPARE(evalBytes("set count notanumber").code, TCL_ERROR);
    QCOMPARE(count, 42);

    // Commands and variables share one column, set by the longest name of both groups. "enabled:"
    // has 8 characters, so even "help:" in the upper group is padded to 9. The variables' heading
    // appears now that there are variables to show.
    QCOMPARE(evalBytes("help").result, QStringLiteral("Commands :\n==========\n"
                                                 "help:    displays this help message\n"
                                                 "\nVariables :\n===========\n"
                                                 "count:   a counter\n"
                                                 "enabled: a switch\n"
                                                 "label:   a label\n"));
}

void tst_CommandsManager::registeringTwiceReplacesTheCommand()
{
    commandsManager* registry = commandsManager::getInstance();
    registry->registerFunction("twice", &echoWords, "first");
    registry->registerFunction("twice", &echoWords, "second");
    // functions() maps a name to its description, so a second registration under the same name
    // leaves one entry, with the later text.
    QCOMPARE(registry->functions().value(QStringLiteral("twice")), QStringLiteral("second"));
    QCOMPARE(evalBytes("twice a b").result, QStringLiteral("a|b"));
    registry->unregisterFunction("twice");
}

void tst_CommandsManager::callBackDispatchesToTheLatestObjectByName()
{
    Responder first(QStringLiteral("first"));
    Responder second(QStringLiteral("second"));
    TclCallBack<Responder>::registerMethod(&first, "respond", &Responder::answer, "answers");
    QCOMPARE(evalBytes("respond").result, QStringLiteral("first"));
    // Registering the second object under another name also moves "respond" to it. The object is
    // bound per class and the name picks just the member function, so the latest object answers
    // for both commands.
    TclCallBack<Responder>::registerMethod(&second, "respond_too", &Responder::answer, "answers");
    QCOMPARE(evalBytes("respond").result, QStringLiteral("second"));
    QCOMPARE(evalBytes("respond_too").result, QStringLiteral("second"));
    // Must come before the function returns: first and second are locals, and a command left
    // behind would call into a destroyed object.
    TclCallBack<Responder>::unregisterAll();
    QCOMPARE(evalBytes("respond").code, TCL_ERROR);
}

void tst_CommandsManager::callBackRefusesUnboundNames()
{
    // "help" is bound through the template: under another name it must not
    // reach any member.
    QCOMPARE(evalBytes("::help").code, TCL_ERROR);
    // After the rename Tcl passes "aide" as the command's own word. The callback finds its member
    // by that word, finds none and must answer with an error that names it.
    QCOMPARE(evalBytes("rename help aide").code, TCL_OK);
    const LineEvaluation renamed = evalBytes("aide");
    QCOMPARE(renamed.code, TCL_ERROR);
    QVERIFY(renamed.result.contains(QLatin1String("aide")));
    // The interpreter is shared with the following slots, so the command gets its old name back,
    // and the check after it shows that the binding by name works again.
    QCOMPARE(evalBytes("rename aide help").code, TCL_OK);
    QCOMPARE(evalBytes("help").code, TCL_OK);
}

void tst_CommandsManager::usageMessageIsSortedAndPadded()
{
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("set_active name"), QStringLiteral("Sets the active item."));
    usage.insert(QStringLiteral("list"), QStringLiteral("Lists the items."));
    usage.insert(QStringLiteral("list 'node"), QStringLiteral("Lists a node."));
    // QMap sorts its keys by UTF-16 code, where capitals come before small letters, so this last
    // insertion is the first line. The longest key, "set_active name", has 15 characters: keys are
    // padded to 16 and the dash follows two blanks later.
    usage.insert(QStringLiteral("Zap"), QStringLiteral("Upper case first."));
    // Every key is padded to the longest key plus one, then "  - ".
    QCOMPARE(prepareUsageMessage(usage),
             QStringLiteral(
                            "Zap               - Upper case first.\n"
                            "list              - Lists the items.\n"
                            "list 'node        - Lists a node.\n"
                            "set_active name   - Sets the active item.\n"));
    // No entries give an empty text, with no stray line break.
    QCOMPARE(prepareUsageMessage({}), QString());
}

void tst_CommandsManager::tclListQuotesEachItem_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty") << QStringList();
    QTest::newRow("two") << QStringList{QStringLiteral("a b"), QStringLiteral("c")};
    // One empty item is not the same as no items: the list text must hold an explicit empty
    // element, so that llength gives 1 here and 0 for the first row.
    QTest::newRow("empty item") << QStringList{QString()};
    // If the second item were evaluated instead of quoted, it would create a file named f in the
    // current folder. The test looks for that file at its end.
    QTest::newRow("quotes") << QStringList{QStringLiteral("\"q\""), QStringLiteral("x\" [exec touch f] \"y")};
    QTest::newRow("substitutions") << QStringList{QStringLiteral("$env(HOME)"), QStringLiteral("[exit 3]"),
                                                  QStringLiteral("a\\nb"), QStringLiteral("\\")};
    // Braces that do not pair up cannot be protected by putting braces around the item, so these
    // items need backslashes.
    QTest::newRow("unbalanced braces") << QStringList{QStringLiteral("{"), QStringLiteral("}x{"),
                                                      QStringLiteral("a}")};
    QTest::newRow("comment and blanks") << QStringList{QStringLiteral("#c"), QStringLiteral(" "),
                                                       QStringLiteral("\n\t")};
    // The NUL must not cut the item short on its way through Tcl's char pointers, and the letters
    // beyond ASCII must survive the trip through UTF-8.
    QTest::newRow("nul and non-ascii") << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                                                      QStringLiteral("gr\u00fc\u00dfe \u20ac")};
}

void tst_CommandsManager::tclListQuotesEachItem()
{
    // Whatever the items hold, the answer reads back in Tcl as exactly these
    // items: as a list (llength, lindex) and when spliced into a command with
    // eval, which must never run anything the items contain.
    QFETCH(QStringList, items);
    const QString list = stringListToTclList(items);
    bool ok = false;
    QCOMPARE(tclListItems(list, &ok), items);
    QVERIFY(ok);
    Tcl_Interp* interp = commandsManager::getInstance()->interpreter();
    commandsManager::getInstance()->registerFunction("items", &echoList, "answers its words as a list");
    // tclQuoted turns the whole list text into a single word for set; the list's own quoting is
    // then still intact in the variable l.
    const QByteArray setup = "set l " + tclQuoted(list).toUtf8();
    QCOMPARE(Tcl_Eval(interp, setup.constData()), TCL_OK);
    QCOMPARE(Tcl_Eval(interp, "llength $l"), TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)), QString::number(items.size()));
    // eval joins its arguments and parses the outcome again, so each list element becomes a word
    // of the items command. echoList answers those words as a list, which must read back as the
    // same items.
    QCOMPARE(Tcl_Eval(interp, "eval [list items] $l"), TCL_OK);
    QCOMPARE(tclListItems(resultText(interp)), items);
    // setListResult is the other way to hand out a list: straight into the interpreter's result,
    // with no command in between.
    setListResult(interp, items);
    QCOMPARE(tclListItems(resultText(interp)), items);
    commandsManager::getInstance()->unregisterFunction("items");
    QVERIFY(!QFileInfo::exists(QStringLiteral("f")));
}

void tst_CommandsManager::malformedListsAreRefused()
{
    // Starts as true so that the refusal has to write false itself; the well-formed list further
    // down then has to turn it back to true.
    bool ok = true;
    QVERIFY(tclListItems(QStringLiteral("{a b"), &ok).isEmpty());
    QVERIFY(!ok);
    QCOMPARE(tclListItems(QStringLiteral("a {b c} \"d e\""), &ok),
             (QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d e")}));
    QVERIFY(ok);
}

void tst_CommandsManager::quotedWordsStayLiteral()
{
    // Holds a blank, a variable, a command, a backslash sequence, quotes and braces. The set
    // command returns the value it stored, so an equal result shows that none of them was
    // substituted.
    const QString text = QStringLiteral("/tmp/a b/$HOME/[exit 3]/\\n/\"q\"/{x}");
    const QByteArray line = ("set v " + tclQuoted(text)).toUtf8();
    const LineEvaluation evaluation = evalBytes(line);
    QCOMPARE(evaluation.code, TCL_OK);
    QCOMPARE(evaluation.result, text);
}

void tst_CommandsManager::truthValues_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("value");
    QTest::newRow("TRUE") << "TRUE" << true << true;
    QTest::newRow("True") << "True" << true << true;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("FaLsE") << "FaLsE" << true << false;
    // Tcl itself takes "yes" and "1" as booleans. readTruthValue is narrower: the words true and
    // false in whatever case, and a refusal reads as false with ok cleared.
    QTest::newRow("yes") << "yes" << false << false;
    QTest::newRow("1") << "1" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_CommandsManager::truthValues()
{
    QFETCH(QString, word);
    QFETCH(bool, ok);
    QFETCH(bool, value);
    // Starts as the opposite of the expected answer, so a call that leaves ok untouched fails the
    // row.
    bool read = !ok;
    QCOMPARE(readTruthValue(word, &read), value);
    QCOMPARE(read, ok);
}

void tst_CommandsManager::wordsAndResultsAreUtf8()
{
    commandsManager::getInstance()->registerFunction("words", &echoWords, "echo");
    Tcl_Interp* interp = commandsManager::getInstance()->interpreter();
    // Words reach the command as the text the script holds, and its result
    // reads back as the same text inside Tcl (string length counts characters).
    const QString word = QStringLiteral("\u00e9t\u00e9 \u20ac \u65e5\u672c");
    // The word has 8 characters but 16 bytes in UTF-8, so string length tells the two apart: a
    // command that handed back wrongly decoded bytes would not give 8. Characters outside the
    // basic plane are avoided because QString::size() would count two units for them.
    const QByteArray script = "string length [words " + tclQuoted(word).toUtf8() + "]";
    QCOMPARE(Tcl_Eval(interp, script.constData()), TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)), QString::number(word.size()));
    QCOMPARE(Tcl_Eval(interp, ("words " + tclQuoted(word).toUtf8()).constData()), TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(interp)), word);
    commandsManager::getInstance()->unregisterFunction("words");
}

void tst_CommandsManager::log_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type"); // 0: nothing logged
    QTest::addColumn<bool>("priority");
    // The braces make the message one word, so the type is left out here and falls back to info.
    // The other rows pin down that types are written in small letters and that a third word is
    // refused.
    QTest::newRow("message alone is info") << QByteArray("log {disk is full}") << TCL_OK
                                           << int(Logging::Logger::Info) << false;
    QTest::newRow("warning") << QByteArray("log {disk is full} warning") << TCL_OK
                             << int(Logging::Logger::Warning) << false;
    QTest::newRow("capital type refused") << QByteArray("log {disk is full} Warning")
                                          << TCL_ERROR << 0 << false;
    QTest::newRow("too many words") << QByteArray("log {disk is full} error extra")
                                    << TCL_ERROR << 0 << false;
    QTest::newRow("no message") << QByteArray("log") << TCL_ERROR << 0 << false;
    QTest::newRow("priority error") << QByteArray("logp {disk is full} error") << TCL_OK
                                    << int(Logging::Logger::Error) << true;
    // Unlike log, logp has no default type. The priority column is not looked at for refused
    // lines.
    QTest::newRow("priority needs a type") << QByteArray("logp {disk is full}") << TCL_ERROR
                                           << 0 << true;
}

void tst_CommandsManager::log()
{
    QFETCH(QByteArray, line);
    QFETCH(int, code);
    QFETCH(int, type);
    QFETCH(bool, priority);
    commandsManager* registry = commandsManager::getInstance();
    // Registering the application's table again for each row is harmless, since a name registered
    // twice is replaced.
    for (const CommandEntry& command : applicationCommands())
        registry->registerFunction(command.name, command.procedure, command.description);
    // The spy has to be connected before the line runs, because it records only signals sent after
    // that.
    QSignalSpy logged(Logging::Logger::instance(), &Logging::Logger::messageLogged);
    const LineEvaluation evaluation = evalBytes(line);
    QCOMPARE(evaluation.code, code);
    if (type == 0) {
        // The usage text names the command as it was typed, so the expected text takes the first
        // word of the line: "log" or "logp".
        const QString word = QString::fromLatin1(line.split(' ').first());
        QCOMPARE(evaluation.result,
                 QStringLiteral("Usage: %1 message type\n\nSupported Types:\n"
                                " - info \n - warning \n - error")
                     .arg(word));
        QCOMPARE(logged.count(), 0);
        return;
    }
    QCOMPARE(evaluation.result, QStringLiteral("Message logged"));
    QCOMPARE(logged.count(), 1);
    QCOMPARE(logged.at(0).at(0).toString(), QString());
    QCOMPARE(logged.at(0).at(1).value<Logging::Logger::MessageType>(),
             Logging::Logger::MessageType(type));
    QCOMPARE(logged.at(0).at(2).toString(), QStringLiteral("disk is full"));
    QCOMPARE(logged.at(0).at(3).toBool(), priority);
}

void tst_CommandsManager::quit_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::newRow("no code") << QByteArray("quit") << TCL_OK << 0 << QString();
    QTest::newRow("code 3") << QByteArray("quit 3") << TCL_OK << 3 << QString();
    QTest::newRow("not a number") << QByteArray("quit q") << TCL_OK << 0 << QString();
    // An exitCode of -1 stands for a quit handler that was not called: a refused line must not end
    // the program.
    QTest::newRow("two words") << QByteArray("quit 1 2") << TCL_ERROR << -1
                               << QStringLiteral("Supported quit parameters are just \"q\"");
}

void tst_CommandsManager::quit()
{
    QFETCH(QByteArray, line);
    QFETCH(int, code);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    commandsManager::getInstance()->registerFunction("quit", &CallQuit, "Quit");
    int ended = -1;
    // The handler stands in for ending the process and records the status. It refers to a local
    // variable, so it is taken out again before the comparisons, any of which may leave the
    // function early.
    setQuitHandler([&ended](int status) { ended = status; });
    const LineEvaluation evaluation = evalBytes(line);
    setQuitHandler({});
    QCOMPARE(evaluation.code, code);
    QCOMPARE(ended, exitCode);
    QCOMPARE(evaluation.result, result);
}

// A command that gives up because the program ends unwinds the script that
// ran it, as Tcl's own commands unwind once they hear of the cancel: no
// catch takes the end for the command's error, and the script does not run
// on. Held against tclsh8.6, where a loop hears the cancel, in the same
// scripts: same code, same result, nothing after the catch ran.
// The rows where the end was asked for come last: once asked for, the
// program's end stays asked for.
void tst_CommandsManager::aCommandGivenUpForTheEndIsNotCaught_data()
{
    QTest::addColumn<int>("road"); // how the command heard of the end
    QTest::addColumn<QByteArray>("script");
    // Each script sets went_on at a point reached only if the script runs on after the stop.
    // Procedures write ::went_on, since a plain name would be local to them.
    const QList<QPair<const char*, QByteArray>> shapes{
        {"catch", "catch {stop} answer; set went_on 1"},
        {"catch as a condition", "if {[catch {stop}]} {set went_on 1}"},
        {"catch in a procedure", "proc p {} {catch {stop}; set ::went_on 1}; p"},
        {"catch within a catch", "catch {catch {stop}; set ::went_on 1}; set went_on 2"},
        {"catch in a loop", "foreach i {1 2 3} {catch {stop}}; set went_on 1"},
        {"try", "try {stop} on error {} {set went_on 1}"},
        {"catch around uplevel", "proc p {} {catch {uplevel #0 stop}; set ::went_on 1}; p"},
        {"catch around eval", "catch {eval stop}; set went_on 1"},
        {"no catch", "stop; set went_on 1"},
    };
    const QList<QPair<EndRoad, const char*>> roads{
        {Cancelled, "cancelled"}, {ProgramsCheck, "signal arrived first"}, {EndRequested, "end heard first"}};
    // Nine scripts on three roads make 27 rows, grouped by road so that the rows that request the
    // end stay together at the bottom.
    for (const auto& [road, road_name] : roads) {
        for (const auto& [name, script] : shapes)
            QTest::addRow("%s, %s", name, road_name) << int(road) << script;
    }
}

void tst_CommandsManager::aCommandGivenUpForTheEndIsNotCaught()
{
    QFETCH(int, road);
    QFETCH(QByteArray, script);
    // Tcl's own, in an interpreter of its own: the loop hears the cancel.
    QProcess tclsh;
    tclsh.start(QStringLiteral("tclsh8.6"), QStringList());
    QVERIFY2(tclsh.waitForStarted(), "tclsh8.6 is needed");
    // The script runs in a child interpreter, so the unwinding stops at its edge and the outer
    // catch can still report code and result. The script is pasted between braces and must
    // therefore have balanced ones. The last element tells whether went_on exists.
    tclsh.write("interp create c\n"
                "c eval {proc stop {} {interp cancel -unwind; while 1 {}}}\n"
                "set code [catch {c eval {" + script + "}} result]\n"
                "puts [list $code $result [c eval {info exists ::went_on}]]\n");
    // tclsh reads its commands from standard input and ends at the end of that input; with the
    // channel left open the wait below would run into its 30 seconds.
    tclsh.closeWriteChannel();
    QVERIFY(tclsh.waitForFinished(30000));
    const QString expected = QString::fromUtf8(tclsh.readAllStandardOutput()).trimmed();
    QVERIFY2(!expected.isEmpty(), tclsh.readAllStandardError().constData());

    // Ours: the application's command gives up.
    commandsManager* registry = commandsManager::getInstance();
    Tcl_Interp* interp = registry->interpreter();
    stop_road = EndRoad(road);
    // Cleared before the check is installed, since an earlier row may have left it true and the
    // script would then count as ending from its first command.
    signal_arrived = false;
    commandsManager::setEndingCheck([] { return signal_arrived; });
    registry->registerFunction("stop", &giveUpForTheEnd, "gives up for the end");
    // The variable outlives a row in the shared interpreter. Left in place, it would look as if
    // this row's script had run on.
    Tcl_UnsetVar(interp, "went_on", TCL_GLOBAL_ONLY);
    // What the row before left: an interpreter that was unwound from the top
    // stays cancelled until it is told otherwise.
    TclResetCancellation(interp, 0);
    const int code = Tcl_Eval(interp, script.constData());
    const QString result = QString::fromUtf8(Tcl_GetStringResult(interp));
    const bool wentOn = Tcl_GetVar(interp, "went_on", TCL_GLOBAL_ONLY) != nullptr;
    // Command and check are taken out before the comparison, which leaves the function when it
    // fails and would otherwise leave them to the next row.
    registry->unregisterFunction("stop");
    commandsManager::setEndingCheck(nullptr);
    // Laid out like the list printed by tclsh, for example "1 {some words} 0": Tcl's list puts
    // braces around a result that holds blanks, so they are written out here.
    const QString ours = QStringLiteral("%1 {%2} %3").arg(code).arg(result).arg(int(wentOn));
    QCOMPARE(ours, expected);
}

void tst_CommandsManager::cleanupTestCase()
{
    setQuitHandler({});
}

TRV_TEST_GUILESS_MAIN(tst_CommandsManager)
#include "tst_commandsmanager.moc"
