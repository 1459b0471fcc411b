/*
 * Drives a find and replace bar, which can work on an attached plain text editor or simply report
 * by signals what the user asks for. Each find or replace request emits its signal first and then
 * acts on the editor, so a view without an editor can do the searching itself. The search text
 * lives in the line edit and the search options in three checkable menu actions, and both are read
 * afresh for each search. What is visible follows from the options, mode and button flags, which
 * updateLayout() applies again whenever one of their setters runs.
 */
#include "searchboxwidget.h"
#include "ui_searchboxwidget.h"

#include <corvexacore/longoperation.h>

#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>

namespace CoreGui {
namespace {

// Quiet time after the last edit before a delayed notification goes out. Edits at 0, 100 and 200
// ms restart the timer each time and give one signal, at about 450 ms.
const int kNotifyDelayMs = 250;

} // namespace

SearchBoxWidget::SearchBoxWidget(int options, int mode, int buttons, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::SearchBoxWidget)
    , m_options(options)
    , m_mode(mode)
    , m_buttons(buttons)
    , m_delay(new QTimer(this))
{
    m_ui->setupUi(this);
    auto* menu = new QMenu(this);
    m_caseAction = menu->addAction(tr("Case Sensitive"));
    m_wordsAction = menu->addAction(tr("Whole Words Only"));
    m_regexAction = menu->addAction(tr("Regular Expression"));
    for (QAction* action : { m_caseAction, m_wordsAction, m_regexAction }) {
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, &SearchBoxWidget::searchOptionsChanged);
    }
    // The menu must be in place before updateLayout() runs, since that reads the button's menu to
    // count its actions.
    m_ui->btnOptions->setMenu(menu);

    m_delay->setSingleShot(true);
    m_delay->setInterval(kNotifyDelayMs);
    connect(m_delay, &QTimer::timeout, this, [this] { emit searchStringChanged(currentSearchString()); });
    connect(m_ui->txtSearchString, &QLineEdit::textChanged, this, &SearchBoxWidget::handleSearchTextEdited);
    connect(m_ui->txtSearchString, &QLineEdit::returnPressed, this, [this] {
        // Return does not wait for a pending notification: listeners get the current text first,
        // and only then the request to find. Stopping the timer keeps the same text from being
        // announced a second time.
        if (m_delay->isActive()) {
            m_delay->stop();
            emit searchStringChanged(currentSearchString());
        }
        findNext();
    });
    connect(m_ui->txtReplaceString, &QLineEdit::textChanged, this, &SearchBoxWidget::replaceStringChanged);
    connect(m_ui->btnClose, &QToolButton::clicked, this, &SearchBoxWidget::btnClose_clicked);
    connect(m_ui->btnFindNext, &QToolButton::clicked, this, &SearchBoxWidget::findNext);
    connect(m_ui->btnFindPrevious, &QToolButton::clicked, this, &SearchBoxWidget::findPrevious);
    connect(m_ui->btnReplaceNext, &QToolButton::clicked, this, &SearchBoxWidget::replaceNext);
    connect(m_ui->btnReplacePrevious, &QToolButton::clicked, this, &SearchBoxWidget::replacePrevious);
    connect(m_ui->btnReplaceAll, &QToolButton::clicked, this, &SearchBoxWidget::replaceAll);
    updateLayout();
}

SearchBoxWidget::~SearchBoxWidget()
{
    // Frees only the struct of pointers; the widgets it names are children of this widget and go
    // with it.
    delete m_ui;
}

// Hiding an option does not uncheck it: an action that was checked before still counts in the
// searches that follow.
void SearchBoxWidget::setSearchOptions(int options)
{
    m_options = options;
    updateLayout();
}

void SearchBoxWidget::setWidgetMode(int mode)
{
    m_mode = mode;
    updateLayout();
}

void SearchBoxWidget::setButtonFlags(int buttons)
{
    m_buttons = buttons;
    updateLayout();
}

QMenu* SearchBoxWidget::searchOptionsMenu() const
{
    return m_ui->btnOptions->menu();
}

// To be called after adding actions to searchOptionsMenu(), because adding them does not by itself
// update the options button.
void SearchBoxWidget::refreshLayout()
{
    updateLayout();
}

bool SearchBoxWidget::caseSensitive() const
{
    return m_caseAction->isChecked();
}

// Goes through the action, so searchOptionsChanged() is emitted only when the state really
// changes. The two setters below work the same way.
void SearchBoxWidget::setCaseSensitive(bool enabled)
{
    m_caseAction->setChecked(enabled);
}

bool SearchBoxWidget::wholeWordsOnly() const
{
    return m_wordsAction->isChecked();
}

void SearchBoxWidget::setWholeWordsOnly(bool enabled)
{
    m_wordsAction->setChecked(enabled);
}

bool SearchBoxWidget::regExpression() const
{
    return m_regexAction->isChecked();
}

void SearchBoxWidget::setRegExpression(bool enabled)
{
    m_regexAction->setChecked(enabled);
}

QString SearchBoxWidget::currentSearchString() const
{
    return m_ui->txtSearchString->text();
}

// Takes the same path as typing: a changed text is announced at once or after the delay, and an
// equal text is not announced.
void SearchBoxWidget::setCurrentSearchString(const QString& text)
{
    m_ui->txtSearchString->setText(text);
}

QString SearchBoxWidget::currentReplaceString() const
{
    return m_ui->txtReplaceString->text();
}

void SearchBoxWidget::setCurrentReplaceString(const QString& text)
{
    m_ui->txtReplaceString->setText(text);
}

void SearchBoxWidget::setEditorFocus(bool selectAll)
{
    m_ui->txtSearchString->setFocus();
    if (selectAll)
        m_ui->txtSearchString->selectAll();
}

void SearchBoxWidget::setInfoText(const QString& text)
{
    m_ui->lblInfo->setText(text);
}

QString SearchBoxWidget::infoText() const
{
    return m_ui->lblInfo->text();
}

void SearchBoxWidget::setMessage(const QString& text)
{
    m_ui->lblMessage->setText(text);
}

void SearchBoxWidget::setPlainTextEditor(QPlainTextEdit* editor)
{
    m_editor = editor;
}

bool SearchBoxWidget::findNext()
{
    emit btnFindNext_clicked();
    return find(false);
}

bool SearchBoxWidget::findPrevious()
{
    emit btnFindPrevious_clicked();
    return find(true);
}

bool SearchBoxWidget::replaceNext()
{
    emit btnReplaceNext_clicked();
    return replaceAndFind(false);
}

bool SearchBoxWidget::replacePrevious()
{
    emit btnReplacePrevious_clicked();
    return replaceAndFind(true);
}

// Replaces only when the selection is itself a match, so a first call with nothing selected just
// finds one, and the next call replaces it and moves on. The result tells whether a further match
// was found, not whether something was replaced.
bool SearchBoxWidget::replaceAndFind(bool backward)
{
    if (!m_editor || m_editor->isReadOnly())
        return false;
    QTextCursor cursor = m_editor->textCursor();
    // Replace the current match, if the selection is one, then move on.
    if (cursor.hasSelection()) {
        const QString selected = cursor.selectedText();
        // The anchors demand that the whole selection matches, and the group keeps them around
        // every alternative: with "cat|dog", an ungrouped pattern would accept the selection
        // "catalog" through "\Acat".
        const QRegularExpression whole(QStringLiteral("\\A(?:%1)\\z").arg(currentSearchString()),
                                       searchExpression().patternOptions());
        const bool matches = regExpression()
            ? whole.match(selected).hasMatch()
            : selected.compare(currentSearchString(), caseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
        if (matches) {
            const int start = cursor.selectionStart();
            // The replacement goes in as typed, also for a regular expression: group references in
            // it are not expanded.
            cursor.insertText(currentReplaceString());
            // Backwards, the search goes on from in front of the new text.
            if (backward) {
                cursor.setPosition(start);
                m_editor->setTextCursor(cursor);
            }
        }
    }
    return find(backward);
}

int SearchBoxWidget::replaceAll()
{
    emit btnReplaceAll_clicked();
    if (!m_editor || m_editor->isReadOnly() || currentSearchString().isEmpty())
        return 0;
    QTextDocument* document = m_editor->document();
    // Over a script of a million lines this is a long loop: the window
    // stays painted. It runs to its end, so that one undo takes it back.
    Core::LongOperation replacing(tr("Replacing \"%1\"").arg(currentSearchString()));
    // This cursor only carries the edit block, which spans the edits made through the other cursor
    // too.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    int count = 0;
    QTextCursor found(document);
    for (;;) {
        replacing.step(found.position(), document->characterCount());
        found = regExpression()
            ? document->find(searchExpression(),
                             found, findFlags(false))
            : document->find(currentSearchString(), found, findFlags(false));
        // A match without length ends the loop as well; with an empty replacement it would leave
        // the position where it is.
        if (found.isNull() || !found.hasSelection())
            break;
        // Leaves the cursor behind the new text, so a replacement is never searched again. Turning
        // "cat" into "cats" in "cat cat" goes on from position 4, finds the match at 5 to 8 and
        // ends with a count of 2.
        found.insertText(currentReplaceString());
        ++count;
    }
    cursor.endEditBlock();
    setMessage(tr("%n occurrence(s) replaced.", nullptr, count));
    return count;
}

void SearchBoxWidget::updateLayout()
{
    m_caseAction->setVisible(m_options & CaseSensitive);
    m_wordsAction->setVisible(m_options & WholeWordsOnly);
    m_regexAction->setVisible(m_options & RegEx);
    // Options that a view added to the menu keep the button.
    const int own = 3;
    // The count includes hidden actions, so even with no search options one added action gives 4 >
    // 3 and the button stays.
    m_ui->btnOptions->setVisible(m_options != NoSearchOptions || m_ui->btnOptions->menu()->actions().size() > own);
    m_ui->btnFindNext->setVisible(m_buttons & NextButtons);
    m_ui->btnFindPrevious->setVisible(m_buttons & PreviousButtons);
    m_ui->btnClose->setVisible(m_buttons & (HideButtonDown | HideButtonUp));
    // With both hide flags set, the up arrow wins.
    m_ui->btnClose->setArrowType((m_buttons & HideButtonUp) ? Qt::UpArrow : Qt::DownArrow);
    const bool replace = m_mode == SearchAndReplace;
    m_ui->lblReplace->setVisible(replace);
    m_ui->txtReplaceString->setVisible(replace);
    m_ui->btnReplaceNext->setVisible(replace && (m_buttons & NextButtons));
    m_ui->btnReplacePrevious->setVisible(replace && (m_buttons & PreviousButtons));
    m_ui->btnReplaceAll->setVisible(replace);
    m_ui->lblMessage->setVisible(replace);
}

void SearchBoxWidget::handleSearchTextEdited()
{
    if (m_notification == NotifyDelayed)
        m_delay->start();
    else
        emit searchStringChanged(currentSearchString());
}

// Searches from the editor's cursor and selects the match there. Without an editor or a search
// text it returns false and leaves the cursor alone.
bool SearchBoxWidget::find(bool backward)
{
    if (!m_editor || currentSearchString().isEmpty())
        return false;
    const QTextDocument::FindFlags flags = findFlags(backward);
    bool found = regExpression()
        ? m_editor->find(searchExpression(),
                         flags)
        : m_editor->find(currentSearchString(), flags);
    if (!found) {
        // Wrap around once.
        QTextCursor cursor = m_editor->textCursor();
        // The second pass starts at the far end and covers the whole document, so a lone match
        // that is already selected is found again.
        cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        m_editor->setTextCursor(cursor);
        found = regExpression()
            ? m_editor->find(searchExpression(),
                             flags)
            : m_editor->find(currentSearchString(), flags);
    }
    return found;
}

// Carries the case option itself because replaceAndFind() matches with these pattern options
// directly, without find flags. findFlags() reads the same action, so the two agree.
QRegularExpression SearchBoxWidget::searchExpression() const
{
    return QRegularExpression(currentSearchString(), caseSensitive()
                                  ? QRegularExpression::NoPatternOption
                                  : QRegularExpression::CaseInsensitiveOption);
}

QTextDocument::FindFlags SearchBoxWidget::findFlags(bool backward) const
{
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (caseSensitive())
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWordsOnly())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

} // namespace CoreGui
