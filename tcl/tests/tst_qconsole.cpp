/*
 * Drives the console widget with synthetic keys, clicks and direct calls, then reads its text
 * document back. A small subclass takes the interpreter's place: it judges completeness by
 * counting braces, logs the commands handed to it and returns a preset result. Screen checks count
 * text blocks from the end: after a one-line result the last block is the new prompt, the one
 * before it the result, and the next the echoed command. A new console for each test keeps history
 * and text apart, but the clipboard is shared, so tests that paste set its contents first. The
 * last tests cover the completion popup's size, keys and placement.
 */
#include <popupcompleter.h>
#include <popuplistwidget.h>
#include <qconsole.h>

#include <testsupport/testsupport.h>

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TclScripting;

namespace {

// A console for a tiny language: "fail" fails, an unbalanced "{" is not
// complete, and command names complete from a fixed list.
class TestConsole : public QConsole
{
public:
    TestConsole()
        : QConsole(nullptr, QStringLiteral("Welcome"))
    {
        // The prompt is two characters wide, and tests rely on it: column 2 is the first column of
        // a typed command.
        setPrompt(QStringLiteral("> "), true);
    }

    // Chosen for their prefixes: "sav" fits one name, while "se" fits two whose common start is
    // "set".
    QStringList commands{QStringLiteral("save_script"), QStringLiteral("set"),
                         QStringLiteral("set_prompt")};
    // When false, suggestCommand hands over to the base class, which lets a test see how Tab
    // behaves without a completer.
    bool suggest = true;
    // The answer to any command but "fail". Set it before pressing Return, because it is read
    // while the command runs.
    QString nextResult = QStringLiteral("ok");
    // Holds failed commands too, unlike recordedCommands(), so it shows exactly what reached the
    // interpreter and in what order.
    QStringList interpreted;

protected:
    bool isCommandComplete(const QString& command) override
    {
        // Only the counts matter, not the order: "x {" has one opening and no closing brace, so it
        // waits for more, while a lone "}" counts as complete.
        return command.count(QLatin1Char('{')) <= command.count(QLatin1Char('}'));
    }
    QString interpretCommand(const QString& command, int* code) override
    {
        interpreted << command;
        *code = command == QLatin1String("fail") ? 1 : 0;
        // The code goes along with the command because the base class leaves failed commands out
        // of recordedCommands(), which is what saveScript writes.
        recordCommand(command, *code);
        return *code ? QStringLiteral("boom") : nextResult;
    }
    QStringList suggestCommand(const QString& command, QString& prefix) override
    {
        prefix.clear();
        if (!suggest)
            return QConsole::suggestCommand(command, prefix);
        // Completes the word after the last "[". For "puts [se" the bracket is at 5, so the prefix
        // is "puts [" and the word "se". Without a bracket the index is -1, which makes the prefix
        // empty and the word the whole command.
        const int bracket = int(command.lastIndexOf(QLatin1Char('[')));
        prefix = command.left(bracket + 1);
        const QString word = command.mid(bracket + 1);
        QStringList found;
        for (const QString& name : commands) {
            if (name.startsWith(word))
                found << name;
        }
        return found;
    }
};

// Counts back from the end, 0 being the last block. A block is a paragraph, not a screen line, so
// a wrapped command still counts as one. Going back past the start gives an invalid block, whose
// text is empty.
QString lastBlockText(const QTextEdit& edit, int fromEnd = 0)
{
    return edit.document()->findBlockByNumber(edit.document()->blockCount() - 1 - fromEnd).text();
}

// Looks at the first fragment alone, so the block must contain text, and a colour change later in
// the line goes unnoticed.
QColor colourOfBlock(const QTextEdit& edit, int fromEnd)
{
    const QTextBlock block =
        edit.document()->findBlockByNumber(edit.document()->blockCount() - 1 - fromEnd);
    return block.begin().fragment().charFormat().foreground().color();
}

} // namespace

// QtTest runs init() before and cleanup() after each test function, and once per row for a
// data-driven one.
class tst_QConsole : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void returnRunsTheTypedCommandAndShowsItsResult();
    void resultColoursAndLayout();
    void backspaceLeftAndTypingAtThePrompt();
    void homeStopsAfterThePrompt();
    void historyNavigation();
    void wrappedCommandIsOneCommand();
    void multiLineCommandsAndHistoryEntries();
    void incompleteCommandContinuesOnTheNextLine();
    void tabCompletion();
    void tabWithoutSuggestions();
    // QtTest pairs this with the test of the same name by the _data suffix, so the two must be
    // renamed together.
    void drivePathsAreCorrected_data();
    void drivePathsAreCorrected();
    void pasteOnlyIntoTheEditionZone();
    void echoBelowAHalfTypedCommand();
    void contextMenuAndMiddleClick();
    void scripts();
    void popupSizeFollowsItsRows();
    void popupPicksWithTabOrReturn();
    void popupOpensAboveTheCursorNearTheScreenBottom();

private:
    // Owned by the fixture: created in init(), deleted in cleanup(), and null between tests.
    TestConsole* m_console = nullptr;
};

void tst_QConsole::init()
{
    m_console = new TestConsole;
    // The size matters: commands of about 160 characters must wrap at this width, and the popup
    // placement test works from this height.
    m_console->resize(600, 400);
    m_console->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_console));
}

// Runs even when a check has failed. A failing QCOMPARE returns from the test function at once, so
// deleting the console at the end of each test would be skipped.
void tst_QConsole::cleanup()
{
    delete m_console;
    m_console = nullptr;
}

void tst_QConsole::returnRunsTheTypedCommandAndShowsItsResult()
{
    QSignalSpy executed(m_console, &QConsole::commandExecuted);
    QTest::keyClicks(m_console, "hello world");
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("hello world"));
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(m_console->interpreted, QStringList{QStringLiteral("hello world")});
    QCOMPARE(executed.count(), 1);
    QCOMPARE(lastBlockText(*m_console, 2), QStringLiteral("> hello world"));
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("ok"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> "));
    // promptParagraph() is a block number counted from zero, so the last of n blocks is n - 1.
    QCOMPARE(m_console->promptParagraph(), m_console->document()->blockCount() - 1);
    QCOMPARE(m_console->recordedCommands(), QStringList{QStringLiteral("hello world")});
}

void tst_QConsole::resultColoursAndLayout()
{
    QTest::keyClicks(m_console, "fail");
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("boom"));
    QCOMPARE(colourOfBlock(*m_console, 1), QColor(Qt::red));
    // A failed command can be recalled with Up but is not recorded, so it would not end up in a
    // saved script.
    QVERIFY(m_console->recordedCommands().isEmpty());
    QCOMPARE(m_console->history(), QStringList{QStringLiteral("fail")});

    // The result's own line feed must not add a blank line: the block just above the prompt has to
    // be "done", not an empty one.
    m_console->nextResult = QStringLiteral("done\n");
    QTest::keyClicks(m_console, "good");
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("done"));
    QCOMPARE(colourOfBlock(*m_console, 1), QColor(Qt::blue));
    // The prompt after a blue result has to return to the command colour, or the result's format
    // would run on into what is typed next.
    QCOMPARE(colourOfBlock(*m_console, 0), m_console->commandColor());

    // An empty result still leaves the next prompt on a line of its own.
    m_console->nextResult.clear();
    QTest::keyClicks(m_console, "quiet");
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("> quiet"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> "));
}

void tst_QConsole::backspaceLeftAndTypingAtThePrompt()
{
    // Nothing has been typed yet, so Backspace here would eat into the prompt if it were not
    // stopped.
    QTest::keyClick(m_console, Qt::Key_Backspace);
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> "));
    QTest::keyClicks(m_console, "ab");
    QTest::keyClick(m_console, Qt::Key_Backspace);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("a"));
    // From column 3, behind "> a", two steps left end at column 1, inside the prompt and so
    // outside the edition zone.
    QTest::keyClick(m_console, Qt::Key_Left);
    QTest::keyClick(m_console, Qt::Key_Left);
    QVERIFY(!m_console->isInEditionZone());
    QTest::keyClick(m_console, Qt::Key_Backspace);
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> a"));
    // Typing outside the edition zone types at the end.
    QTest::keyClicks(m_console, "z");
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> az"));
    // So does typing with the cursor in the output above.
    QTextCursor cursor = m_console->textCursor();
    cursor.setPosition(0);
    m_console->setTextCursor(cursor);
    QTest::keyClicks(m_console, "y");
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> azy"));
    QCOMPARE(m_console->document()->firstBlock().text(), QStringLiteral("Welcome"));
}

void tst_QConsole::homeStopsAfterThePrompt()
{
    QTest::keyClicks(m_console, "abc");
    QTest::keyClick(m_console, Qt::Key_Home);
    QCOMPARE(m_console->textCursor().positionInBlock(), 2);
    QTest::keyClick(m_console, Qt::Key_End);
    // Selects back from the end of the line and must stop behind the prompt, giving "abc" rather
    // than "> abc". Other tests use this key followed by Delete to empty the command line.
    QTest::keyClick(m_console, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(m_console->textCursor().selectedText(), QStringLiteral("abc"));
    QTextCursor cursor = m_console->textCursor();
    // Position 3 lies within "Welcome", where there is no prompt to stop at, so Home goes to the
    // real start of the line.
    cursor.setPosition(3);
    m_console->setTextCursor(cursor);
    QTest::keyClick(m_console, Qt::Key_Home);
    QCOMPARE(m_console->textCursor().position(), 0);
}

void tst_QConsole::historyNavigation()
{
    // Up with an empty history does nothing.
    QTest::keyClicks(m_console, "draft");
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("draft"));
    // Clears the draft without running it, which keeps it out of the history checked below.
    QTest::keyClick(m_console, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(m_console, Qt::Key_Delete);

    // "second" runs twice in a row, yet one Up must be enough to get past it to "first".
    for (const char* command : {"first", "second", "second"}) {
        QTest::keyClicks(m_console, command);
        QTest::keyClick(m_console, Qt::Key_Return);
    }
    // Matched with the keys by index. The third Up stays on the oldest entry, and further Downs
    // stay on the newest instead of emptying the line.
    const QStringList expected = {"second", "first", "first", "second", "second", "second"};
    const QList<Qt::Key> keys = {Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,
                                 Qt::Key_Down, Qt::Key_Down, Qt::Key_Down};
    for (int i = 0; i < keys.size(); ++i) {
        QTest::keyClick(m_console, keys.at(i));
        QCOMPARE(m_console->getCurrentCommand(), expected.at(i));
    }
    // Up and Down do nothing outside the edition zone.
    QTextCursor cursor = m_console->textCursor();
    cursor.setPosition(0);
    m_console->setTextCursor(cursor);
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> second"));
}

// A command wider than the console wraps on screen; Return runs it whole, and
// Up puts the whole of it back in place of the whole command being typed.
void tst_QConsole::wrappedCommandIsOneCommand()
{
    // 6 + 150 + 4 = 160 characters. The distinct first words and the closing "end" would reveal a
    // command cut off at either side of a wrap.
    const QString first = QStringLiteral("first ") + QString(150, QLatin1Char('a')) + " end";
    const QString second = QStringLiteral("second ") + QString(150, QLatin1Char('b')) + " end";
    for (const QString& command : {first, second}) {
        QTest::keyClicks(m_console, command);
        // Checks the premise: if the text fitted on one screen line, the rest of the test would
        // prove nothing about wrapping.
        QVERIFY(m_console->document()->lastBlock().layout()->lineCount() > 1);
        QTest::keyClick(m_console, Qt::Key_Return);
    }
    QCOMPARE(m_console->interpreted, (QStringList{first, second}));

    // The draft wraps as well, so Up has to replace the whole block. Replacing just the cursor's
    // screen line would leave part of the draft in front of the recalled command.
    QTest::keyClicks(m_console, QStringLiteral("draft ") + QString(150, QLatin1Char('c')));
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> ") + second);
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> ") + first);
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(m_console->interpreted.last(), first);
}

void tst_QConsole::multiLineCommandsAndHistoryEntries()
{
    QSignalSpy executed(m_console, &QConsole::commandExecuted);
    QVERIFY(m_console->execCommand(QStringLiteral("a\nb"), true, true));
    // The signal and the history spell the line feed as a backslash and an "n", keeping an entry
    // on one line, while recordedCommands() keeps the real line feed.
    QCOMPARE(executed.at(0).at(0).toString(), QStringLiteral("a\\nb"));
    QCOMPARE(m_console->recordedCommands(), QStringList{QStringLiteral("a\nb")});
    QCOMPARE(m_console->history(), QStringList{QStringLiteral("a\\nb")});

    // The recalled command is the one that ran, on one prompt line shown as
    // two, and runs the same; Up and Down step over it as one entry.
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("a\nb"));
    // A line separator breaks the line on screen without starting a new block, so the recalled
    // command remains one block and counting from the end still works.
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> a") + QChar(QChar::LineSeparator) + "b");
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(m_console->interpreted.last(), QStringLiteral("a\nb"));
    QVERIFY(m_console->execCommand(QStringLiteral("c"), true, true));
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("c"));
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("a\nb"));
    // The command has run twice in succession by now, but there is no second copy to step to, so
    // this Up stays where it is.
    QTest::keyClick(m_console, Qt::Key_Up);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("a\nb"));
    QTest::keyClick(m_console, Qt::Key_Down);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("c"));

    // Edited after recall, the command still runs whole, or waits for the
    // lines that complete it.
    QTest::keyClick(m_console, Qt::Key_Up);
    QTest::keyClick(m_console, Qt::Key_End);
    // Adds an opening brace to the second line, so Return finds one "{" and no "}" and asks for
    // another line. The "}" typed there completes it as "a\nb {\n}".
    QTest::keyClicks(m_console, " {");
    QTest::keyClick(m_console, Qt::Key_Return);
    QTest::keyClicks(m_console, "}");
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(m_console->interpreted.last(), QStringLiteral("a\nb {\n}"));
}

// A command left open continues on the next line after a continuation
// prompt as wide as the prompt; once complete it runs as one command, its
// lines joined by line feeds. The continuation prompt is kept like the prompt.
void tst_QConsole::incompleteCommandContinuesOnTheNextLine()
{
    m_console->reset(QStringLiteral("Welcome"));
    m_console->setPrompt(QStringLiteral("tcl> "), true);
    // Both prompts are five characters wide: the three letters of "tcl> " turn into dots and "> "
    // is kept, so continued lines align with the first.
    QCOMPARE(m_console->continuationPrompt(), QStringLiteral("...> "));
    QTest::keyClicks(m_console, "x {");
    QTest::keyClick(m_console, Qt::Key_Return);
    QVERIFY(m_console->interpreted.isEmpty());
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("...> "));
    // Neither key may reach into the continuation prompt: Backspace must not delete it or join the
    // lines, and Home must stop behind it for the next text to land in the right place.
    QTest::keyClick(m_console, Qt::Key_Backspace);
    QTest::keyClick(m_console, Qt::Key_Home);
    // The leading spaces belong to the command and must survive into the joined text, whereas the
    // continuation prompt must not appear in it.
    QTest::keyClicks(m_console, "  y");
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("...>   y"));
    QTest::keyClick(m_console, Qt::Key_Return);
    QVERIFY(m_console->interpreted.isEmpty());
    QTest::keyClicks(m_console, "}");
    QTest::keyClick(m_console, Qt::Key_Return);
    QCOMPARE(m_console->interpreted, QStringList{QStringLiteral("x {\n  y\n}")});
    QCOMPARE(m_console->history().last(), QStringLiteral("x {\\n  y\\n}"));
    // Counting back five blocks: three typed lines, the result and the new prompt.
    QCOMPARE(lastBlockText(*m_console, 4), QStringLiteral("tcl> x {"));
    QCOMPARE(lastBlockText(*m_console, 3), QStringLiteral("...>   y"));
    QCOMPARE(lastBlockText(*m_console, 2), QStringLiteral("...> }"));
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("ok"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("tcl> "));

    // A command run from outside meanwhile starts afresh on its own prompt
    // line; the open lines are dropped, not joined to what is typed next.
    QTest::keyClicks(m_console, "x {");
    QTest::keyClick(m_console, Qt::Key_Return);
    QVERIFY(m_console->execCommand(QStringLiteral("run"), true, true));
    // The abandoned continuation line stays on screen with nothing behind its prompt, and the
    // outside command is echoed on a full prompt below it.
    QCOMPARE(lastBlockText(*m_console, 3), QStringLiteral("...> "));
    QCOMPARE(lastBlockText(*m_console, 2), QStringLiteral("tcl> run"));
    QTest::keyClicks(m_console, "single");
    QTest::keyClick(m_console, Qt::Key_Return);
    // mid(1) skips the three-line command run earlier. Had the open "x {" been kept, "single"
    // would have been joined to it and would still be waiting for a brace.
    QCOMPARE(m_console->interpreted.mid(1),
             (QStringList{QStringLiteral("run"), QStringLiteral("single")}));
}

void tst_QConsole::tabCompletion()
{
    QTest::keyClicks(m_console, "sav");
    QTest::keyClick(m_console, Qt::Key_Tab);
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("save_script"));
    QTest::keyClick(m_console, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(m_console, Qt::Key_Delete);

    // Two names fit, so Tab lists them on a line of their own, then shows a new prompt with the
    // command extended to their common start: "se" becomes "set", and "puts [" in front is kept.
    QTest::keyClicks(m_console, "puts [se");
    QTest::keyClick(m_console, Qt::Key_Tab);
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("set, set_prompt"));
    QCOMPARE(colourOfBlock(*m_console, 1), QColor(Qt::darkGreen));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> puts [set"));
    // Listing the candidates moved the prompt down, and promptParagraph() has to follow, or the
    // edition zone would be looked for in the old line.
    QCOMPARE(m_console->promptParagraph(), m_console->document()->blockCount() - 1);
}

void tst_QConsole::tabWithoutSuggestions()
{
    m_console->suggest = false;
    QTest::keyClicks(m_console, "x");
    QTest::keyClick(m_console, Qt::Key_Tab);
    // With nothing to suggest from, Tab is typed as a plain tab character. In the output above, as
    // checked next, it changes nothing.
    QCOMPARE(m_console->getCurrentCommand(), QStringLiteral("x\t"));
    QTextCursor cursor = m_console->textCursor();
    cursor.setPosition(0);
    m_console->setTextCursor(cursor);
    QTest::keyClick(m_console, Qt::Key_Tab);
    QCOMPARE(m_console->document()->firstBlock().text(), QStringLiteral("Welcome"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> x\t"));
}

void tst_QConsole::drivePathsAreCorrected_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("run");
    QTest::newRow("drive path") << "cd C:\\work\\a" << "cd C:/work/a";
    // One drive path is enough to convert every backslash in the command, including the one in
    // a\b, which has no drive in front.
    QTest::newRow("whole command") << "x a\\b C:\\y" << "x a/b C:/y";
    // Without a drive path the backslash must stay, since here it starts the escape \t and a slash
    // would change the command's meaning.
    QTest::newRow("no drive") << "puts a\\tb" << "puts a\\tb";
}

void tst_QConsole::drivePathsAreCorrected()
{
    QFETCH(QString, command);
    QFETCH(QString, run);
    m_console->execCommand(command, true, true);
    QCOMPARE(m_console->interpreted, QStringList{run});
    QCOMPARE(m_console->recordedCommands(), QStringList{run});
    // The echo shows the corrected text too, so what is on screen is what ran.
    QCOMPARE(lastBlockText(*m_console, 2), QStringLiteral("> ") + run);
}

void tst_QConsole::pasteOnlyIntoTheEditionZone()
{
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // textCursor() returns a copy, so moving it has no effect on the console until setTextCursor()
    // hands it back.
    QTextCursor cursor = m_console->textCursor();
    cursor.setPosition(0);
    m_console->setTextCursor(cursor);
    m_console->paste();
    QCOMPARE(m_console->document()->firstBlock().text(), QStringLiteral("Welcome"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> "));

    // With a selection in the output, Ctrl+V inserts nothing.
    cursor.setPosition(0);
    // Keeping the anchor at 0 selects the first three characters, "Wel", which a paste would
    // otherwise replace.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    m_console->setTextCursor(cursor);
    QTest::keyClick(m_console, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_console->document()->firstBlock().text(), QStringLiteral("Welcome"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> "));

    // Without one, the cursor first goes to the end.
    cursor.setPosition(0);
    m_console->setTextCursor(cursor);
    // Unlike the direct paste() call above, which did nothing from the same position, the key
    // moves the cursor to the prompt before pasting.
    QTest::keyClick(m_console, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> pasted"));
}

void tst_QConsole::echoBelowAHalfTypedCommand()
{
    QTest::keyClicks(m_console, "half");
    QVERIFY(m_console->execCommand(QStringLiteral("run"), true, true));
    // The unfinished text is left on its own line and not run. The outside command gets a new
    // prompt line instead of being appended to "half".
    QCOMPARE(lastBlockText(*m_console, 3), QStringLiteral("> half"));
    QCOMPARE(lastBlockText(*m_console, 2), QStringLiteral("> run"));
    QCOMPARE(lastBlockText(*m_console, 1), QStringLiteral("ok"));
}

void tst_QConsole::contextMenuAndMiddleClick()
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            m_console->mapToGlobal(QPoint(5, 5)));
    // sendEvent() returns once the event is handled, so the menu must open without blocking: the
    // lines below look for it while it is still open.
    QApplication::sendEvent(m_console->viewport(), &event);
    QMenu* menu = m_console->findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QStringList entries;
    for (QAction* action : menu->actions()) {
        QVERIFY(action->isEnabled());
        // Flattens an entry to its text and shortcut, with "-" for a separator, so that one
        // comparison covers wording, order and shortcuts.
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->text() + QLatin1Char(' ')
                                                + action->shortcut().toString());
    }
    QCOMPARE(entries, (QStringList{"Undo Ctrl+Z", "Redo Ctrl+Y", "-", "Cut Ctrl+X", "Copy Ctrl+Ins",
                                   "Paste Ctrl+V", "Delete Del", "-", "Select All Ctrl+A"}));
    // An open popup menu takes mouse input for itself, so it has to go before the clicks below.
    menu->close();

    // A middle click in the output copies the selection but pastes nothing.
    QApplication::clipboard()->clear();
    QTextCursor cursor = m_console->textCursor();
    cursor.setPosition(0);
    // Seven characters cover the whole of "Welcome".
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    m_console->setTextCursor(cursor);
    // cursorRect() is in viewport coordinates, which is why the click is sent to the viewport and
    // not to the console itself.
    const QPoint inOutput = m_console->cursorRect(cursor).center();
    QTest::mouseClick(m_console->viewport(), Qt::MiddleButton, Qt::NoModifier, inOutput);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Welcome"));
    QCOMPARE(m_console->document()->firstBlock().text(), QStringLiteral("Welcome"));
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> "));
    // At the prompt it pastes.
    m_console->moveCursor(QTextCursor::End);
    QTest::mouseClick(m_console->viewport(), Qt::MiddleButton, Qt::NoModifier,
                      m_console->cursorRect().center());
    // Moving the cursor to the end dropped the selection, so this click pastes the "Welcome" that
    // the previous one copied.
    QCOMPARE(lastBlockText(*m_console), QStringLiteral("> Welcome"));
}

void tst_QConsole::scripts()
{
    TestSupport::TemporaryFolder folder;
    m_console->execCommand(QStringLiteral("one"), true, true);
    m_console->execCommand(QStringLiteral("fail"), true, true);
    m_console->execCommand(QStringLiteral("two"), true, true);
    const QString saved = folder.filePath(QStringLiteral("saved.tcl"));
    QCOMPARE(m_console->saveScript(saved), 0);
    QCOMPARE(TestSupport::readFile(saved), QByteArray("one\ntwo\n"));
    // The folder does not exist, so the file cannot be opened, and this is reported as -1.
    QCOMPARE(m_console->saveScript(folder.filePath(QStringLiteral("missing/x.tcl"))), -1);

    m_console->reset(QStringLiteral("Again"));
    QCOMPARE(m_console->saveScript(saved), 0);
    // reset() also forgets the recorded commands, and saving replaces the file's earlier contents,
    // so it ends up empty rather than still holding "one" and "two".
    QCOMPARE(TestSupport::readFile(saved), QByteArray());

    const QString script = folder.writeFile(QStringLiteral("run.tcl"), "alpha\n\nbeta\n");
    m_console->interpreted.clear();
    QCOMPARE(m_console->loadScript(script), 0);
    // The blank line is passed on as an empty command, but the line feed that ends the file does
    // not add a fourth one.
    QCOMPARE(m_console->interpreted, (QStringList{"alpha", "", "beta"}));
    QCOMPARE(m_console->loadScript(folder.filePath(QStringLiteral("none.tcl"))), -1);
}

void tst_QConsole::popupSizeFollowsItsRows()
{
    PopupCompleter one({QStringLiteral("alpha")});
    PopupCompleter two({QStringLiteral("alpha"), QStringLiteral("beta")});
    const QMargins margins = two.candidateList()->contentsMargins();
    const int frame = margins.top() + margins.bottom();
    // The row height depends on font and style, so it is measured from a one-row list with the
    // frame taken off.
    const int rowHeight = one.candidateList()->size().height() - frame;
    QVERIFY(rowHeight > 0);
    QCOMPARE(two.candidateList()->size().height(), 2 * rowHeight + frame);
    QCOMPARE(two.candidateList()->sizeHint(), two.candidateList()->size());
    // The popup takes exactly its list's size.
    two.layout()->activate();
    // The popups here are not shown, so the layout has to be activated by hand before the size can
    // be compared.
    QCOMPARE(two.size(), two.candidateList()->size());

    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("candidate%1").arg(i);
    PopupCompleter lots(many);
    // Whole rows that stay below the maximum. With a frame of 2, rows of 20 and a maximum of 302,
    // (302 - 2 - 1) / 20 gives 14 rows: fifteen would reach 302 exactly, and the - 1 rules that
    // out.
    const int fitting = (PopupListWidget::MaximumHeight - frame - 1) / rowHeight;
    QCOMPARE(lots.candidateList()->size().height(), fitting * rowHeight + frame);
    // The last name is as long as any in the list, so a popup holding it alone gives the text
    // width. The long list needs a scroll bar's width on top, because not all of its rows fit.
    PopupCompleter widest({many.last()});
    QCOMPARE(lots.candidateList()->size().width(), widest.candidateList()->size().width()
                                      + lots.candidateList()->verticalScrollBar()->sizeHint().width());
}

void tst_QConsole::popupPicksWithTabOrReturn()
{
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        PopupCompleter popup({QStringLiteral("alpha"), QStringLiteral("beta")}, m_console);
        // exec() blocks in its own event loop, so the key press is queued beforehand and delivered
        // once that loop runs. With the popup as context, the call is dropped if the popup is
        // destroyed first.
        QTimer::singleShot(0, &popup, [&popup, key] {
            popup.candidateList()->setCurrentRow(1);
            QTest::keyClick(popup.candidateList(), key);
        });
        QCOMPARE(popup.exec(m_console), int(QDialog::Accepted));
        QCOMPARE(popup.selectedCandidate(), QStringLiteral("beta"));
    }
    PopupCompleter empty({}, m_console);
    QTimer::singleShot(0, &empty, [&empty] {
        // With no row to pick, Return must leave the popup open, and the reject() below is what
        // ends exec().
        QTest::keyClick(empty.candidateList(), Qt::Key_Return);
        QVERIFY(empty.isVisible());
        empty.reject();
    });
    QCOMPARE(empty.exec(m_console), int(QDialog::Rejected));
    QVERIFY(empty.selectedCandidate().isEmpty());
}

void tst_QConsole::popupOpensAboveTheCursorNearTheScreenBottom()
{
    const QRect screen = m_console->screen()->geometry();
    PopupCompleter popup({QStringLiteral("alpha"), QStringLiteral("beta")});
    m_console->move(0, 0);
    popup.placeAt(m_console);
    const QPoint below = m_console->viewport()->mapToGlobal(m_console->cursorRect().bottomRight());
    // With room underneath, the popup's top left corner touches the bottom right of the cursor's
    // rectangle, converted from viewport to screen coordinates.
    QCOMPARE(popup.pos(), below);

    // Leaves only the top quarter of the console on the screen, 100 of its 400 pixels, so there is
    // no room below the cursor.
    m_console->move(0, screen.height() - m_console->height() / 4);
    // Window systems may move a window with a delay, so this waits for the new position, on which
    // both the placement and the expected value depend.
    QTRY_COMPARE(m_console->pos().y(), screen.height() - m_console->height() / 4);
    // Each run adds an echoed line and a result, so forty lines push the prompt to the lower part
    // of the console.
    for (int i = 0; i < 20; ++i)
        m_console->execCommand(QStringLiteral("line"), true, true);
    popup.placeAt(m_console);
    const QPoint top = m_console->viewport()->mapToGlobal(m_console->cursorRect().topRight());
    // The popup's bottom edge now meets the top of the cursor's rectangle, so its position is that
    // point less its height.
    QCOMPARE(popup.pos(), top - QPoint(0, popup.sizeHint().height()));
}

TRV_TEST_MAIN(tst_QConsole)
#include "tst_qconsole.moc"
