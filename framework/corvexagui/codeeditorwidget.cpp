#include "codeeditorwidget.h"

#include "searchboxwidget.h"
#include "shownblockshighlighter.h"
#include "ui_codeeditorwidget.h"

#include <corvexacore/longoperation.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSet>
#include <QStringDecoder>
#include <QSyntaxHighlighter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace CoreGui {

namespace {

// A file is read and laid into the text this much at a time.
constexpr qint64 kLoadSlice = 256 * 1024;
// Marks set on the lines above and below those shown.
constexpr int kMarkedMargin = 200;

} // namespace

CodeEditorWidget::CodeEditorWidget(int action_flags, int display_flags, QWidget* parent)
    : QWidget(parent), ui(new Ui::CodeEditorWidget), m_actionFlags(action_flags), m_displayFlags(display_flags)
{
    ui->setupUi(this);
    ui->txtEditor->setReadOnly(!(action_flags & ActionEdit));
    if (display_flags & DisplayFixedWidthFont)
        ui->txtEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (display_flags & DisplayCurrentLineHighlight) {
        connect(ui->txtEditor, &QPlainTextEdit::cursorPositionChanged, this,
                &CodeEditorWidget::highlightCurrentLine);
        highlightCurrentLine();
    }

    connect(ui->txtEditor->verticalScrollBar(), &QScrollBar::valueChanged, this, &CodeEditorWidget::followShownMarks);
    connect(ui->txtEditor, &QPlainTextEdit::updateRequest, this, &CodeEditorWidget::followShownMarks);

    if (display_flags & DisplaySearchBox) {
        const int options = SearchBoxWidget::CaseSensitive | SearchBoxWidget::WholeWordsOnly | SearchBoxWidget::RegEx;
        const int mode = (action_flags & ActionEdit) ? SearchBoxWidget::SearchAndReplace : SearchBoxWidget::SearchOnly;
        m_searchBox = new SearchBoxWidget(options, mode, SearchBoxWidget::NextButtons | SearchBoxWidget::PreviousButtons,
                                          ui->widgetSearchBoxHolder);
        auto* layout = new QHBoxLayout(ui->widgetSearchBoxHolder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_searchBox);
        m_searchBox->setPlainTextEditor(ui->txtEditor);
        m_searchBox->setEnabled(action_flags & ActionFind);
    } else {
        ui->widgetSearchBoxHolder->hide();
    }
}

CodeEditorWidget::~CodeEditorWidget()
{
    // The view's last updates, as it goes with this widget, are not this
    // widget's to follow.
    disconnect(ui->txtEditor->verticalScrollBar(), nullptr, this, nullptr);
    disconnect(ui->txtEditor, nullptr, this, nullptr);
    delete ui;
}

bool CodeEditorWidget::loadFile(const QString& file_path, QString* error)
{
    if (file_path.isEmpty()) {
        if (error)
            *error = tr("No file was given to be read.");
        return false;
    }
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("The file \"%1\" could not be read: %2").arg(file_path, file.errorString());
        return false;
    }
    // A vendor tool's script of a million lines takes seconds to lay out:
    // it is read, then laid in, a slice at a time, the window painted and
    // the work shown in between. A part of a file shown as the file could be
    // saved over it: a caller that can be stopped may be stopped meanwhile,
    // and then no text and no file is left, never part of one.
    const qint64 size = file.size();
    const qint64 total = 2 * size;
    Core::LongOperation loading(tr("Loading %1").arg(QFileInfo(file_path).fileName()),
                                Core::LongOperation::StopsWithOuter);
    const auto stopped = [&]() {
        closeFile();
        if (error)
            *error = tr("The loading of \"%1\" was stopped.").arg(file_path);
        return false;
    };
    QByteArray content;
    if (size > 0)
        content.reserve(size);
    for (;;) {
        const QByteArray slice = file.read(kLoadSlice);
        if (slice.isEmpty())
            break;
        content += slice;
        if (!loading.step(content.size(), total))
            return stopped();
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = tr("The file \"%1\" could not be read: %2").arg(file_path, file.errorString());
        return false;
    }
    QTextDocument* document = ui->txtEditor->document();
    ui->txtEditor->clear();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString pending;
    for (qsizetype at = 0; at < content.size(); at += kLoadSlice) {
        pending += decoder.decode(QByteArrayView(content.constData() + at, qMin(kLoadSlice, content.size() - at)));
        // Cut after a line end, so that a "\r\n" never becomes two.
        const qsizetype cut = pending.lastIndexOf(QLatin1Char('\n')) + 1;
        if (cut > 0) {
            end.movePosition(QTextCursor::End);
            end.insertText(pending.left(cut));
            pending.remove(0, cut);
        }
        if (!loading.step(size + qMin(content.size(), at + kLoadSlice), total)) {
            document->setUndoRedoEnabled(true);
            return stopped();
        }
    }
    pending += decoder.decode(QByteArrayView());
    if (!pending.isEmpty()) {
        end.movePosition(QTextCursor::End);
        end.insertText(pending);
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    ui->txtEditor->moveCursor(QTextCursor::Start);
    m_fileName = file_path;
    return true;
}

bool CodeEditorWidget::saveFile(const QString& file_path, QString* error)
{
    const QString target = file_path.isEmpty() ? m_fileName : file_path;
    if (target.isEmpty()) {
        if (error)
            *error = tr("The text has no file to be saved to.");
        return false;
    }
    if (!Core::SafeFileWriter::writeFile(target, ui->txtEditor->toPlainText().toUtf8(), error))
        return false;
    m_fileName = target;
    ui->txtEditor->document()->setModified(false);
    return true;
}

bool CodeEditorWidget::maybeSave()
{
    if (!isModified())
        return true;
    const QString name = m_fileName.isEmpty() ? tr("The text") : m_fileName;
    const QMessageBox::StandardButton answer = Core::Questions::question(
        this, tr("Save Changes"), tr("%1 has been modified.\nDo you want to save your changes?").arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Discard)
        return true;
    QString error;
    if (saveFile(QString(), &error))
        return true;
    Core::Questions::warning(this, tr("Save Changes"), error);
    return false;
}

void CodeEditorWidget::closeFile()
{
    removeWordHighlighting();
    ui->txtEditor->clear();
    ui->txtEditor->document()->setModified(false);
    m_fileName.clear();
}

bool CodeEditorWidget::isModified() const
{
    return ui->txtEditor->document()->isModified();
}

void CodeEditorWidget::setModified(bool modified)
{
    ui->txtEditor->document()->setModified(modified);
}

namespace {

// What stands between the parts of a path or a script's words.
bool separatesNames(QChar c)
{
    static const QString separators = QStringLiteral("/\\\"'{}[]();,<>|=:");
    return c.isSpace() || separators.contains(c);
}

bool holdsSeparator(const QString& word)
{
    return std::any_of(word.cbegin(), word.cend(), separatesNames);
}

} // namespace

void CodeEditorWidget::highlightWords(const QStringList& words, const QBrush& brush)
{
    m_wordSelections.clear();
    m_highlightedWords.clear();
    QTextDocument* document = ui->txtEditor->document();
    QSet<QString> whole_names;
    QStringList other_words;
    for (const QString& word : words) {
        if (word.isEmpty() || whole_names.contains(word) || other_words.contains(word))
            continue;
        m_highlightedWords.append(word);
        if (holdsSeparator(word))
            other_words.append(word);
        else
            whole_names.insert(word);
    }
    const auto mark = [&](const QTextCursor& found) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = found;
        selection.format.setBackground(brush);
        m_wordSelections.append(selection);
    };
    // Thousands of file names over a script of a million lines: a name
    // that is a whole part of a path or a word is found in one reading of
    // the text, not in one reading per name, and the window stays painted;
    // a caller that can be stopped may be stopped meanwhile, and then marks
    // what it was told of the stop.
    Core::LongOperation marking(tr("Marking %n name(s) in the text", nullptr, int(m_highlightedWords.size())),
                                Core::LongOperation::StopsWithOuter);
    const qint64 blocks = document->blockCount();
    qint64 done = 0;
    if (!whole_names.isEmpty()) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (!marking.step(done++, blocks + other_words.size()))
                break;
            const QString text = block.text();
            qsizetype start = 0;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && !separatesNames(text.at(i)))
                    continue;
                if (i > start && whole_names.contains(text.mid(start, i - start))) {
                    QTextCursor found(block);
                    found.setPosition(block.position() + int(start));
                    found.setPosition(block.position() + int(i), QTextCursor::KeepAnchor);
                    mark(found);
                }
                start = i + 1;
            }
        }
    }
    // A word that spans parts is looked for as it is, wherever it stands.
    for (const QString& word : std::as_const(other_words)) {
        if (!marking.step(done++, blocks + other_words.size()))
            break;
        for (QTextCursor found = document->find(word, 0, QTextDocument::FindCaseSensitively); !found.isNull();
             found = document->find(word, found, QTextDocument::FindCaseSensitively))
            mark(found);
    }
    if (!other_words.isEmpty()) {
        std::sort(m_wordSelections.begin(), m_wordSelections.end(),
                  [](const QTextEdit::ExtraSelection& a, const QTextEdit::ExtraSelection& b) {
                      return a.cursor.selectionStart() < b.cursor.selectionStart();
                  });
    }
    applyExtraSelections();
}

void CodeEditorWidget::removeWordHighlighting()
{
    m_wordSelections.clear();
    m_highlightedWords.clear();
    applyExtraSelections();
}

void CodeEditorWidget::setSyntaxHighlighter(QSyntaxHighlighter* highlighter)
{
    if (highlighter == m_highlighter)
        return;
    delete m_highlighter;
    m_highlighter = highlighter;
    if (m_highlighter) {
        m_highlighter->setParent(this);
        // A highlighter that can colour only what is shown follows the
        // view, so that a long text loads without a pass over every line.
        if (auto* shown = qobject_cast<ShownBlocksHighlighter*>(m_highlighter))
            shown->followView(ui->txtEditor);
        m_highlighter->setDocument(ui->txtEditor->document());
    }
}

QString CodeEditorWidget::toPlainText() const
{
    return ui->txtEditor->toPlainText();
}

void CodeEditorWidget::setPlainText(const QString& text)
{
    ui->txtEditor->setPlainText(text);
}

void CodeEditorWidget::setReadOnly(bool read_only)
{
    ui->txtEditor->setReadOnly(read_only);
    if (m_searchBox)
        m_searchBox->setWidgetMode(read_only ? SearchBoxWidget::SearchOnly : SearchBoxWidget::SearchAndReplace);
}

bool CodeEditorWidget::isReadOnly() const
{
    return ui->txtEditor->isReadOnly();
}

void CodeEditorWidget::setWordWrap(bool wrap)
{
    ui->txtEditor->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QPlainTextEdit* CodeEditorWidget::codeEditor() const
{
    return ui->txtEditor;
}

void CodeEditorWidget::highlightCurrentLine()
{
    applyExtraSelections();
}

void CodeEditorWidget::applyExtraSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (m_displayFlags & DisplayCurrentLineHighlight) {
        QTextEdit::ExtraSelection line;
        line.format.setBackground(palette().alternateBase());
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        line.cursor = ui->txtEditor->textCursor();
        line.cursor.clearSelection();
        selections.append(line);
    }
    // The marks of the lines shown and about them: a view given a million
    // marks would look at each of them for every line it paints.
    const int top = ui->txtEditor->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int bottom = ui->txtEditor->cursorForPosition(QPoint(0, ui->txtEditor->viewport()->height())).blockNumber();
    m_marksTop = top;
    if (!m_wordSelections.isEmpty()) {
        QTextDocument* document = ui->txtEditor->document();
        const QTextBlock first = document->findBlockByNumber(qMax(0, top - kMarkedMargin));
        const QTextBlock last = document->findBlockByNumber(bottom + kMarkedMargin);
        const int from = first.isValid() ? first.position() : 0;
        const int to = last.isValid() ? last.position() + last.length() : document->characterCount();
        auto at = std::lower_bound(m_wordSelections.cbegin(), m_wordSelections.cend(), from,
                                   [](const QTextEdit::ExtraSelection& selection, int position) {
                                       return selection.cursor.selectionStart() < position;
                                   });
        for (; at != m_wordSelections.cend() && at->cursor.selectionStart() < to; ++at)
            selections.append(*at);
    }
    ui->txtEditor->setExtraSelections(selections);
}

void CodeEditorWidget::followShownMarks()
{
    if (m_wordSelections.isEmpty() || m_marksDue)
        return;
    m_marksDue = true;
    QTimer::singleShot(0, this, [this] {
        m_marksDue = false;
        const int top = ui->txtEditor->cursorForPosition(QPoint(0, 0)).blockNumber();
        // Only when other lines came into view: setting the marks updates
        // the view, which would call this again.
        if (qAbs(top - m_marksTop) > kMarkedMargin / 2)
            applyExtraSelections();
    });
}

} // namespace CoreGui
