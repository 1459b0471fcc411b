/*
 * Runs a command console inside one text document, where output and past commands stay fixed and
 * only the text after the last prompt can be edited. Return collects lines until isCommandComplete
 * accepts them, then execCommand passes the command to the virtual interpretCommand, appends the
 * answer, trims the document and writes a new prompt. The edit rules all rest on m_promptParagraph
 * and m_promptLength, so code that adds or removes paragraphs above the prompt has to correct the
 * former. Output that arrives while the user types goes between takeWaitingPrompt and
 * putBackWaitingPrompt. Commands are recorded by interpretCommand, not by execCommand, and feed
 * both the recall keys and saveScript.
 */
#include "qconsole.h"

#include <corvexacore/outputlinesplitter.h>
#include <corvexacore/safefilewriter.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextStream>
#include <QTimer>

#include <climits>

namespace TclScripting {

QConsole::QConsole(QWidget* parent, const QString& welcomeText)
    : QTextEdit(parent)
    , m_commandColor(QApplication::palette().color(QPalette::Current, QPalette::Text))
    , m_errorColor(Qt::red)
    , m_outputColor(Qt::blue)
    , m_completionColor(Qt::darkGreen)
{
    // Undo stays off until writePrompt turns it on, so the welcome text cannot be undone.
    document()->setUndoRedoEnabled(false);
    reset(welcomeText);
    // Measured after reset, which sets the console's font: a tab is as wide as four letters of
    // that font.
    setTabStopDistance(4 * QFontMetrics(currentFont()).horizontalAdvance(QLatin1Char('a')));
}

// Writes no prompt: the empty paragraph appended last is where the next displayPrompt puts one,
// and that call also sets m_promptParagraph anew. The prompt text itself is kept.
void QConsole::reset(const QString& welcomeText)
{
    clear();
    QFont font;
    font.setFamily(QStringLiteral("Courier"));
    setCurrentFont(font);
    append(welcomeText);
    append(QString());
    m_historyIndex = 0;
    m_commandHistory.clear();
    m_recallHistory.clear();
    m_recordedCommands.clear();
    m_continuedLines.clear();
}

// Hides the base class's clear, which is not virtual. The count has to go back to 0 together with
// the text, or keepWithinBound would take the first line of the new content for its note and never
// remove it.
void QConsole::clear()
{
    QTextEdit::clear();
    m_linesLeftOut = 0;
}

qsizetype QConsole::startOfTheShownPart(const QString& text)
{
    const qsizetype byCharacters = qMax<qsizetype>(0, text.size() - MaxCharacters / 4);
    qsizetype lines = 0;
    // Starts at the last character but one, so that a line feed ending the text does not count as
    // a further line.
    for (qsizetype at = text.size() - 2; at >= byCharacters; --at) {
        if (text.at(at) == QLatin1Char('\n') && ++lines >= MaxLines / 4)
            return at + 1;
    }
    if (byCharacters == 0)
        return 0;
    // The search begins one character early: if the character limit falls exactly on a line's
    // start, the line feed before it is found and that line is kept whole. When no line starts
    // before the text's end, as in one huge line, the cut falls inside the line.
    const qsizetype lineStart = text.indexOf(QLatin1Char('\n'), byCharacters - 1);
    return lineStart >= 0 && lineStart + 1 < text.size() - 1 ? lineStart + 1 : byCharacters;
}

// Does nothing until one of the two bounds is passed, then removes whole paragraphs from the top.
// It changes paragraph numbers, so callers must not keep any across the call; m_promptParagraph is
// corrected here.
void QConsole::keepWithinBound()
{
    QTextDocument* text = document();
    if (text->blockCount() <= MaxLines && text->characterCount() <= MaxCharacters)
        return;
    // Down to three quarters, so that the next lines do not cut again at once.
    const int keptLines = MaxLines / 4 * 3;
    const int keptCharacters = MaxCharacters / 4 * 3;
    // The first line is the note of an earlier cut, which stays.
    QTextBlock first = text->firstBlock();
    if (m_linesLeftOut > 0)
        first = first.next();
    int lines = text->blockCount();
    int characters = text->characterCount();
    QTextBlock block = first;
    int removed = 0;
    // The last paragraph is never removed, even if it alone is beyond the bound, since it may hold
    // the prompt and what is being typed. A block's length includes its paragraph separator, so
    // the sums match characterCount.
    while (block.isValid() && block != text->lastBlock() && (lines > keptLines || characters > keptCharacters)) {
        --lines;
        characters -= block.length();
        ++removed;
        block = block.next();
    }
    if (removed == 0)
        return;
    const int firstRemoved = first.blockNumber();
    const bool undo = text->isUndoRedoEnabled();
    // Switching undo off also empties the undo stack; otherwise the cut could be undone, or older
    // steps would apply to text that has moved.
    text->setUndoRedoEnabled(false);
    QTextCursor cut(text);
    cut.setPosition(first.position());
    cut.setPosition(block.position(), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    // Has to be read before the count is raised, since a count of 0 is what tells that no note
    // stands on the first line yet.
    const bool firstCut = m_linesLeftOut == 0;
    m_linesLeftOut += removed;
    QTextCursor note(text);
    note.movePosition(QTextCursor::Start);
    QTextCharFormat format;
    format.setForeground(m_completionColor);
    // The plural form takes an int while the count is 64 bits wide, hence the cap.
    const QString noteText = tr("[%n earlier lines left out]", nullptr, int(qMin<qint64>(m_linesLeftOut, INT_MAX)));
    // The note stands on a line of its own before what is kept.
    int shift = -removed;
    // The first cut adds a paragraph for the note, later ones only rewrite it, so the prompt moves
    // up one less the first time. With 20001 lines, 5001 are removed and the note is added: a
    // prompt in paragraph 20000 is then in 15000.
    if (firstCut) {
        note.insertText(noteText, format);
        note.insertBlock(QTextBlockFormat(), QTextCharFormat());
        ++shift;
    } else {
        note.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        note.insertText(noteText, format);
    }
    // A prompt line that went (the one of the command that runs) is the note's.
    if (m_promptParagraph >= firstRemoved)
        m_promptParagraph = m_promptParagraph < firstRemoved + removed ? 0 : m_promptParagraph + shift;
    text->setUndoRedoEnabled(undo);
}

// The new length counts at once, also for a prompt line already on screen. With display false,
// displayPrompt has to follow before the user edits again, as it does when a running command
// changes the prompt.
void QConsole::setPrompt(const QString& newPrompt, bool display)
{
    m_prompt = newPrompt;
    m_promptLength = int(newPrompt.length());
    if (display)
        displayPrompt();
}

void QConsole::displayPrompt()
{
    // A full prompt starts a new command, so lines entered for an unfinished one are dropped.
    // handleReturnKeyPress calls writePrompt directly to keep them.
    m_continuedLines.clear();
    writePrompt(m_prompt);
}

// As wide as the prompt, so that the lines of a command line up, and the
// prompt's blanks and arrow kept: "tervalon > " continues as "........ > ".
QString QConsole::continuationPrompt() const
{
    // Replaced character for character: the length must stay m_promptLength, because the edition
    // zone, Home and the reading of the command use that one length for both kinds of prompt.
    QString continuation = m_prompt;
    for (QChar& c : continuation) {
        if (!c.isSpace() && c != QLatin1Char('>'))
            c = QLatin1Char('.');
    }
    return continuation;
}

// Writes at the text cursor, so callers that add output first move it to the end. Switching undo
// off and on again empties the undo stack, which makes the prompt the point Undo cannot go behind.
void QConsole::writePrompt(const QString& prompt)
{
    document()->setUndoRedoEnabled(false);
    // Set before the cursor is copied, so that the copy carries this colour into the prompt, and
    // what is typed after it continues in the same colour.
    setTextColor(m_commandColor);
    QTextCursor cursor = textCursor();
    cursor.insertText(prompt);
    cursor.movePosition(QTextCursor::EndOfLine);
    setTextCursor(cursor);
    m_promptParagraph = cursor.blockNumber();
    document()->setUndoRedoEnabled(true);
}

// Takes nothing when the prompt is not in the last paragraph, or is in the very first, which has
// no paragraph break before it to remove. After a successful take m_promptParagraph is out of date
// until putBackWaitingPrompt, so the two calls belong together with only the output between them.
QConsole::WaitingPrompt QConsole::takeWaitingPrompt()
{
    WaitingPrompt waiting;
    const QTextBlock block = document()->lastBlock();
    if (block.blockNumber() != m_promptParagraph || block.blockNumber() == 0)
        return waiting;
    waiting.taken = true;
    waiting.text = block.text();
    waiting.format = block.begin() != block.end() ? block.begin().fragment().charFormat() : currentCharFormat();
    const int position = textCursor().position();
    // Kept relative to the line, because the output moves the line down: a cursor at 120 in a
    // paragraph starting at 100 is kept as 20 and later set to the new start plus 20. A selection
    // or a cursor further up is left alone.
    if (!textCursor().hasSelection() && position >= block.position())
        waiting.cursor = position - block.position();
    document()->setUndoRedoEnabled(false);
    // With the paragraph break before it: the line above is the last again.
    QTextCursor line(document());
    line.setPosition(block.position() - 1);
    line.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    line.removeSelectedText();
    document()->setUndoRedoEnabled(true);
    return waiting;
}

// Does not go through displayPrompt, which would drop the continued lines and write the prompt
// without the typed text. A value whose taken is false is ignored, so callers can pass it without
// a check.
void QConsole::putBackWaitingPrompt(const WaitingPrompt& waiting)
{
    if (!waiting.taken)
        return;
    document()->setUndoRedoEnabled(false);
    QTextCursor line(document());
    line.movePosition(QTextCursor::End);
    QTextCharFormat typed = waiting.format;
    typed.setForeground(m_commandColor);
    line.insertBlock(QTextBlockFormat(), typed);
    const int start = line.position();
    line.insertText(waiting.text, typed);
    m_promptParagraph = line.blockNumber();
    if (waiting.cursor >= 0) {
        line.setPosition(start + waiting.cursor);
        setTextCursor(line);
    }
    // Writing the output changed the current text colour; what the user types next has the
    // command's colour again.
    setCurrentCharFormat(typed);
    document()->setUndoRedoEnabled(true);
}

// The command is the whole paragraph, however the console wraps it on
// screen: a command longer than a line shown runs, recalls and completes whole.
QTextCursor QConsole::currentCommandCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::StartOfBlock);
    const int lineStart = cursor.position();
    cursor.movePosition(QTextCursor::EndOfBlock);
    const int lineEnd = cursor.position();
    // In a paragraph shorter than the prompt the selection is empty instead of reaching into the
    // next paragraph. With the 11 characters of "tervalon > " and a paragraph of 5, both ends are
    // at 5.
    cursor.setPosition(qMin(lineStart + m_promptLength, lineEnd));
    cursor.setPosition(lineEnd, QTextCursor::KeepAnchor);
    return cursor;
}

// A command of several lines stands on its prompt line with its line feeds
// as line separators: shown as the lines it has, kept one paragraph, so that
// it is recalled, edited and run whole.
QString QConsole::getCurrentCommand() const
{
    return currentCommandCursor().selectedText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

void QConsole::replaceCurrentCommand(const QString& text)
{
    // The old command is left selected, so the insertion replaces it; an empty text just deletes
    // it.
    QTextCursor cursor = currentCommandCursor();
    setTextCursor(cursor);
    insertCommandText(text);
}

void QConsole::insertCommandText(const QString& text)
{
    // A plain line feed would start a new paragraph, and currentCommandCursor, which reads a
    // single one, would then see only part of the command. getCurrentCommand turns the separators
    // back.
    insertPlainText(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator));
}

bool QConsole::isInEditionZone(int position) const
{
    // Paragraphs above the prompt are closed and those below it open. In the prompt's own
    // paragraph the zone starts right after the prompt: with 11 characters, offset 10 is outside
    // and 11 inside.
    const QTextBlock block = document()->findBlock(position);
    if (block.blockNumber() != m_promptParagraph)
        return block.blockNumber() > m_promptParagraph;
    return position - block.position() >= m_promptLength;
}

bool QConsole::isInEditionZone() const
{
    return isInEditionZone(textCursor().position());
}

bool QConsole::isSelectionInEditionZone() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return isInEditionZone();
    return isInEditionZone(cursor.selectionStart()) && isInEditionZone(cursor.selectionEnd());
}

void QConsole::setHome(bool select)
{
    QTextCursor cursor = textCursor();
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    cursor.movePosition(QTextCursor::StartOfBlock, mode);
    // Only the prompt's paragraph has a prompt to step over; elsewhere Home goes to the real
    // start. Both moves use the same mode, so that Shift extends one selection.
    if (cursor.blockNumber() == m_promptParagraph)
        cursor.movePosition(QTextCursor::Right, mode, m_promptLength);
    setTextCursor(cursor);
}

void QConsole::correctPathName(QString& command)
{
    // A backslash is an escape in Tcl. Once ":\" occurs anywhere, every backslash of the command
    // is turned: "source C:\tmp\a.tcl" becomes "source C:/tmp/a.tcl", while "puts a\tb" stays as
    // it is.
    if (command.contains(QLatin1String(":\\")))
        command.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool QConsole::isCommandComplete(const QString&)
{
    return true;
}

// Reads *resultCode as well as passing it on, so the pointer must be valid and the value set;
// execCommand hands in 0. An override has to call recordCommand itself, or the command is missing
// from the history.
QString QConsole::interpretCommand(const QString& command, int* resultCode)
{
    recordCommand(command, *resultCode);
    return QString();
}

QStringList QConsole::suggestCommand(const QString&, QString& prefix)
{
    prefix.clear();
    return QStringList();
}

// Both histories get one entry for each call and so share their indexes; a failed command is in
// them too, but not in what saveScript writes. The index is left one past the newest entry, so the
// next Up recalls that one.
void QConsole::recordCommand(const QString& command, int resultCode)
{
    if (resultCode == 0)
        m_recordedCommands.append(command);
    QString entry = command;
    entry.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    m_commandHistory.append(entry);
    m_recallHistory.append(command);
    m_historyIndex = int(m_commandHistory.size());
    emit commandExecuted(entry);
}

bool QConsole::execCommand(const QString& command, bool echo, bool showPrompt, QString* result)
{
    QString text = command;
    correctPathName(text);
    if (echo) {
        // Something half typed is left standing and the echo goes after a fresh prompt below it,
        // so the two do not run together.
        if (!getCurrentCommand().isEmpty() || !m_continuedLines.isEmpty()) {
            append(QString());
            moveCursor(QTextCursor::End);
            displayPrompt();
        }
        insertPlainText(text);
    }
    int code = 0;
    QString answer = interpretCommand(text, &code);
    // Set only now, because output written while the command ran may have changed the colour.
    setTextColor(code != 0 ? m_errorColor : m_outputColor);
    // The caller gets the whole answer, before the line feed is added and the shown text is
    // shortened.
    if (result)
        *result = answer;
    // The ending line feed leaves an empty paragraph below the answer for the prompt. An empty
    // answer needs none, since append opens a paragraph anyway.
    if (!answer.isEmpty() && !answer.endsWith(QLatin1Char('\n')))
        answer += QLatin1Char('\n');
    // A result beyond what the console holds shows its end.
    const qsizetype shownFrom = startOfTheShownPart(answer);
    if (shownFrom > 0)
        answer = tr("[%n characters of the result left out]\n", nullptr, int(qMin<qsizetype>(shownFrom, INT_MAX)))
                 + answer.mid(shownFrom);
    // A line of a megabyte takes seconds to lay out: a line longer than a
    // tool's output line may be is cut as such a line is.
    append(Core::OutputLineSplitter::cutLongLines(answer));
    // Cut before the prompt is written, so that displayPrompt stores a paragraph number that is
    // already right.
    keepWithinBound();
    moveCursor(QTextCursor::End);
    if (showPrompt)
        displayPrompt();
    return code == 0;
}

// A line that leaves the command open (a brace or quote not yet closed)
// waits, as in the shell, for the lines that complete it, each typed after a
// continuation prompt; the command then runs as one, its lines joined by
// line feeds. Lines already entered stay as they were typed.
void QConsole::handleReturnKeyPress()
{
    // Typing "proc f {} {", Return, "}" and Return gives the two lines joined by a line feed as
    // one command.
    const QStringList lines = m_continuedLines + QStringList{getCurrentCommand()};
    const QString command = lines.join(QLatin1Char('\n'));
    if (isCommandComplete(command)) {
        // Cleared before the command runs, so that an execCommand with echo called meanwhile does
        // not find a command still open.
        m_continuedLines.clear();
        commandEntered(command);
        execCommand(command, false, true);
        keepKeyboardFocus();
        return;
    }
    append(QString());
    moveCursor(QTextCursor::End);
    writePrompt(continuationPrompt());
    // Stored only when the command stays open, and with the line just entered as its last, so the
    // next Return joins them all.
    m_continuedLines = lines;
}

// A command typed here may open or show other views (a new design shows in
// the Designs mode, whose panes then take this console in), and those take
// the keyboard focus; the user goes on typing here all the same. What is
// shown while the command runs may move the console only after it returns.
void QConsole::keepKeyboardFocus()
{
    const auto reclaim = [this] {
        if (!isVisible())
            return;
        if (!isActiveWindow())
            activateWindow();
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    };
    reclaim();
    // The second try comes once control is back in the event loop, after focus changes that were
    // queued meanwhile. The timer is tied to this object, so it does not fire on a console already
    // destroyed.
    QTimer::singleShot(0, this, reclaim);
}

// The list must not be empty. For "list" and "lindex" the result is "li"; the length of the
// shortest candidate bounds the loop, so no index runs past an end.
QString QConsole::commonPrefix(const QStringList& candidates)
{
    int shortest = int(candidates.first().length());
    for (const QString& candidate : candidates)
        shortest = qMin(shortest, int(candidate.length()));
    int length = 0;
    for (; length < shortest; ++length) {
        const QChar c = candidates.first().at(length);
        bool same = true;
        for (const QString& candidate : candidates)
            same = same && candidate.at(length) == c;
        if (!same)
            break;
    }
    return candidates.first().left(length);
}

// The candidates stand for the last word only, and prefix is what precedes it: for "puts [str"
// with "puts [" as prefix, the single candidate "string" gives "puts [string". With several, they
// are listed and a new prompt gets the part they share; with none, a tab is typed.
void QConsole::handleTabKeyPress()
{
    const QString command = getCurrentCommand();
    QString prefix;
    const QStringList candidates = suggestCommand(command, prefix);
    if (candidates.isEmpty()) {
        insertPlainText(QStringLiteral("\t"));
        return;
    }
    if (candidates.size() == 1) {
        replaceCurrentCommand(prefix + candidates.first());
        return;
    }
    setTextColor(m_completionColor);
    append(candidates.join(QLatin1String(", ")) + QLatin1Char('\n'));
    setTextColor(m_commandColor);
    moveCursor(QTextCursor::End);
    displayPrompt();
    insertCommandText(prefix + commonPrefix(candidates));
}

// Up and Down recall a command as it ran, line feeds and all, so that it
// runs the same again.
void QConsole::handleUpKeyPress()
{
    if (m_recallHistory.isEmpty())
        return;
    const QString command = getCurrentCommand();
    // Entries equal to the line shown are skipped, so that each press changes something where it
    // can. With a, b, b recorded, the first Up shows b and the second goes straight to a. At the
    // oldest entry the index stays 0.
    while (m_historyIndex > 0) {
        --m_historyIndex;
        if (m_recallHistory.at(m_historyIndex) != command)
            break;
    }
    replaceCurrentCommand(m_recallHistory.at(m_historyIndex));
}

void QConsole::handleDownKeyPress()
{
    if (m_recallHistory.isEmpty())
        return;
    const QString command = getCurrentCommand();
    for (;;) {
        ++m_historyIndex;
        // Past the newest entry the index goes back to it, so Down ends on the newest command and
        // not on an empty line.
        if (m_historyIndex >= m_recallHistory.size()) {
            m_historyIndex = int(m_recallHistory.size()) - 1;
            break;
        }
        if (m_recallHistory.at(m_historyIndex) != command)
            break;
    }
    replaceCurrentCommand(m_recallHistory.at(m_historyIndex));
}

// True means that the key is to be swallowed: right after the prompt it would delete the prompt's
// last character.
bool QConsole::handleBackspaceKeyPress()
{
    const QTextCursor cursor = textCursor();
    return cursor.blockNumber() == m_promptParagraph && cursor.positionInBlock() == m_promptLength;
}

// True means handled, also where the key does nothing because the cursor or selection is outside
// the zone. Such keys must not reach the end of keyPressEvent, which would move the cursor to the
// command line and pass them to the editor.
bool QConsole::handleSpecialKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        if (isSelectionInEditionZone())
            handleTabKeyPress();
        return true;
    case Qt::Key_Backspace:
        if (!handleBackspaceKeyPress() && isSelectionInEditionZone())
            QTextEdit::keyPressEvent(event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isSelectionInEditionZone())
            handleReturnKeyPress();
        return true;
    case Qt::Key_Home:
        setHome(event->modifiers() & Qt::ShiftModifier);
        return true;
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        QTextEdit::keyPressEvent(event);
        return true;
    case Qt::Key_Up:
        if (isInEditionZone())
            handleUpKeyPress();
        return true;
    case Qt::Key_Down:
        if (isInEditionZone())
            handleDownKeyPress();
        return true;
    default:
        return false;
    }
}

void QConsole::keyPressEvent(QKeyEvent* event)
{
    const bool hasSelection = textCursor().hasSelection();
    // While a command waits, as in a terminal: Escape or Ctrl+C ends what
    // it waits for; a selection is still copied, and the view still moves.
    if (isReadOnly()) {
        const bool interrupt = event->key() == Qt::Key_Escape
                               || (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier
                                   && !hasSelection);
        if (interrupt) {
            event->accept();
            stopCommand();
            return;
        }
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (hasSelection && event->modifiers() == Qt::ControlModifier) {
        if (event->matches(QKeySequence::Cut)) {
            event->accept();
            cut();
            return;
        }
        // Other Ctrl keys go to the base class with the selection intact; a paste among them is
        // still checked in insertFromMimeData.
        if (!event->matches(QKeySequence::Copy)) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        copy();
    }
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C) {
        if (isSelectionInEditionZone())
            copy();
        else
            QTextEdit::keyPressEvent(event);
        return;
    }
    if (handleSpecialKey(event))
        return;
    // Typing while the cursor or part of a selection is above the prompt continues at the end. The
    // move also drops the selection, so that the key does not replace earlier output.
    if (!isSelectionInEditionZone())
        moveCursor(QTextCursor::End);
    QTextEdit::keyPressEvent(event);
}

void QConsole::cut()
{
    if (isInEditionZone())
        QTextEdit::cut();
    else
        copy();
}

void QConsole::del()
{
    if (!isInEditionZone())
        return;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    else
        cursor.deleteChar();
    setTextCursor(cursor);
}

void QConsole::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = textCursor().position();
    if (event->button() != Qt::MiddleButton || isReadOnly()) {
        QTextEdit::mousePressEvent(event);
        return;
    }
    // Copied first, because moving the cursor to the click drops the selection. A click above the
    // prompt pastes nothing, as insertFromMimeData refuses it.
    copy();
    setTextCursor(cursorForPosition(event->position().toPoint()));
    paste();
}

void QConsole::insertFromMimeData(const QMimeData* source)
{
    // QTextEdit brings both pasted and dropped content through here, so this one check guards the
    // earlier text from both. A selection reaching above the prompt is refused as well, since the
    // insertion would replace it.
    if (!isReadOnly() && isSelectionInEditionZone())
        QTextEdit::insertFromMimeData(source);
}

void QConsole::dragMoveEvent(QDragMoveEvent* event)
{
    const QTextCursor cursor = cursorForPosition(event->position().toPoint());
    // Accepts only for the cursor's rectangle, so that the question is asked again once the drag
    // leaves it.
    if (isInEditionZone(cursor.position()))
        event->accept(cursorRect(cursor));
    else
        event->ignore();
}

void QConsole::dropEvent(QDropEvent* event)
{
    if (!isInEditionZone()) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(m_pressPosition);
        setTextCursor(cursor);
    }
    QTextEdit::dropEvent(event);
}

// Merges the font alone into the existing formats, so the colours of commands, results and errors
// stay. The paragraph formats get it too, for paragraphs that are still empty. The user's cursor
// and selection are restored at the end.
void QConsole::setFont(const QFont& font)
{
    const QTextCursor remembered = textCursor();
    QTextCursor all = textCursor();
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    all.mergeBlockCharFormat(format);
    all.mergeCharFormat(format);
    setTextCursor(all);
    setCurrentFont(font);
    setTextCursor(remembered);
}

void QConsole::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu cannot live on the stack; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Undo"), QKeySequence(tr("Ctrl+Z")), this, &QTextEdit::undo);
    menu->addAction(tr("Redo"), QKeySequence(tr("Ctrl+Y")), this, &QTextEdit::redo);
    menu->addSeparator();
    menu->addAction(tr("Cut"), QKeySequence(tr("Ctrl+X")), this, &QConsole::cut);
    menu->addAction(tr("Copy"), QKeySequence(tr("Ctrl+Ins")), this, &QTextEdit::copy);
    menu->addAction(tr("Paste"), QKeySequence(tr("Ctrl+V")), this, &QTextEdit::paste);
    menu->addAction(tr("Delete"), QKeySequence(tr("Del")), this, &QConsole::del);
    menu->addSeparator();
    menu->addAction(tr("Select All"), QKeySequence(tr("Ctrl+A")), this, &QTextEdit::selectAll);
    menu->popup(event->globalPos());
}

int QConsole::saveScript(const QString& fileName, QString* error)
{
    // Gives every failure the same way out, -1 with the reason; error may be null.
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return -1;
    };
    if (fileName.isEmpty())
        return fail(tr("No file name was given for the script."));
    const QFileInfo info(fileName);
    // The folder is not made on the way: a mistyped folder is named.
    if (!info.absoluteDir().exists())
        return fail(tr("Cannot save the script to \"%1\": the folder \"%2\" does not exist.")
                        .arg(fileName, QDir::toNativeSeparators(info.absolutePath())));
    if (info.isDir())
        return fail(tr("Cannot save the script to \"%1\": it is a folder.").arg(fileName));
    // The text is built whole and written in one call. With no successful command so far, an empty
    // file is written.
    QByteArray content;
    for (const QString& command : std::as_const(m_recordedCommands))
        content += command.toUtf8() + '\n';
    QString reason;
    if (!Core::SafeFileWriter::writeFile(fileName, content, &reason))
        return fail(tr("Cannot save the script to \"%1\": %2").arg(fileName, reason));
    return 0;
}

// The return value tells only whether the file could be opened: a command that fails shows its
// error and the next line runs all the same. No prompt is written after the commands, which is
// left to the caller.
int QConsole::loadScript(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream stream(&file);
    while (!stream.atEnd())
        execCommand(stream.readLine(), true, false);
    return 0;
}

} // namespace TclScripting
