#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/searchboxwidget.h>
#include <corvexagui/shownblockshighlighter.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <testsupport/testmain.h>

using CoreGui::CodeEditorWidget;
using CoreGui::ShownBlocksHighlighter;

namespace {

// Makes every line it colours bold, and counts them.
class BoldLines : public ShownBlocksHighlighter
{
public:
    using ShownBlocksHighlighter::ShownBlocksHighlighter;
    int coloured = 0;

protected:
    void highlightShownBlock(const QString& text) override
    {
        ++coloured;
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        setFormat(0, int(text.size()), bold);
    }
};

QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "set_global_assignment -name VHDL_FILE src/entity_" + QByteArray::number(i) + "_sim.vhd\n";
    return text;
}

bool isBold(const QTextBlock& block)
{
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    return !formats.isEmpty() && formats.first().format.fontWeight() == QFont::Bold;
}

} // namespace

class tst_CodeEditorWidget : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyViewOfAFile();
    void unreadableFileKeepsTheText();
    void editableWithoutFindBar();
    void largeFileLoadsWhileTheWindowLives_data();
    void largeFileLoadsWhileTheWindowLives();
    void shownLinesAreColouredAsTheyAreShown();
    void marksOfManyNamesFollowTheView();
};

void tst_CodeEditorWidget::readOnlyViewOfAFile()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("notes/readme.txt"), "first line\nzweite Zeile ✓\n");

    // The flags the read-only overviews use: everything but editing.
    CodeEditorWidget widget(0xFFFD, 0xE);
    widget.show();
    QVERIFY(widget.isReadOnly());
    QString error;
    QVERIFY2(widget.loadFile(path, &error), qPrintable(error));
    QCOMPARE(widget.fileName(), path);
    QCOMPARE(widget.toPlainText(), QStringLiteral("first line\nzweite Zeile ✓\n"));

    QTest::keyClicks(widget.codeEditor(), QStringLiteral("typed"));
    QCOMPARE(widget.toPlainText(), QStringLiteral("first line\nzweite Zeile ✓\n"));
    QCOMPARE(TestSupport::readFile(path), QByteArray("first line\nzweite Zeile ✓\n"));

    // The find bar finds in the text but offers no replacing.
    QVERIFY(widget.searchBox());
    QVERIFY(widget.searchBox()->isVisible());
    QCOMPARE(widget.searchBox()->widgetMode(), int(CoreGui::SearchBoxWidget::SearchOnly));
    widget.searchBox()->setCurrentSearchString(QStringLiteral("Zeile"));
    QVERIFY(widget.searchBox()->findNext());
    QCOMPARE(widget.codeEditor()->textCursor().selectedText(), QStringLiteral("Zeile"));
}

void tst_CodeEditorWidget::unreadableFileKeepsTheText()
{
    CodeEditorWidget widget;
    widget.setPlainText(QStringLiteral("kept"));
    QString error;
    QVERIFY(!widget.loadFile(QStringLiteral("/nonexistent/folder/file.txt"), &error));
    QVERIFY(error.contains(QStringLiteral("/nonexistent/folder/file.txt")));
    QCOMPARE(widget.toPlainText(), QStringLiteral("kept"));
    QVERIFY(widget.fileName().isEmpty());

    // No file at all is an answer, not a warning on standard error.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    error.clear();
    QVERIFY(!widget.loadFile(QString(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(widget.toPlainText(), QStringLiteral("kept"));
}

void tst_CodeEditorWidget::editableWithoutFindBar()
{
    CodeEditorWidget widget(CodeEditorWidget::AllActions, CodeEditorWidget::NoDisplayFlags);
    widget.show();
    QVERIFY(!widget.searchBox());
    QVERIFY(!widget.isReadOnly());
    QTest::keyClicks(widget.codeEditor(), QStringLiteral("abc"));
    QCOMPARE(widget.toPlainText(), QStringLiteral("abc"));
    widget.setReadOnly(true);
    QTest::keyClicks(widget.codeEditor(), QStringLiteral("d"));
    QCOMPARE(widget.toPlainText(), QStringLiteral("abc"));
}

// A script of many lines is laid in while the window is painted and the
// operation's window names the load; the text is the file's, as a single
// read would give it, whatever falls at the edge of a read: a line end of
// two characters, a character of three bytes.
void tst_CodeEditorWidget::largeFileLoadsWhileTheWindowLives_data()
{
    QTest::addColumn<int>("padding");
    // The seven bytes of "ab✓\r\n" repeated after 0 to 6 bytes: each of
    // them falls once at the edge of a read.
    for (int padding = 0; padding < 7; ++padding)
        QTest::addRow("%d byte(s) first", padding) << padding;
}

void tst_CodeEditorWidget::largeFileLoadsWhileTheWindowLives()
{
    QFETCH(int, padding);
    QByteArray content(padding, 'p');
    while (content.size() < 3 * 256 * 1024)
        content += "ab\xE2\x9C\x93\r\n";
    content += "last line without its end";
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("big.tcl"), content);
    QPlainTextEdit read_at_once;
    read_at_once.setPlainText(QString::fromUtf8(content));

    const TestSupport::ShownLongOperations shown;
    CodeEditorWidget widget;
    widget.setPlainText(QStringLiteral("before"));
    widget.show();
    TestSupport::EventLoopTurns turns;
    QString window_text;
    turns.onTurn = [&window_text](int) {
        if (auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget()))
            window_text = window->findChild<QLabel*>(QStringLiteral("lblText"))->text();
    };
    turns.start();
    QString error;
    QVERIFY2(widget.loadFile(path, &error), qPrintable(error));
    turns.stop();
    QVERIFY2(turns.turns() >= 4, qPrintable(QString::number(turns.turns())));
    QCOMPARE(window_text, QStringLiteral("Loading big.tcl"));
    QCOMPARE(widget.codeEditor()->blockCount(), read_at_once.blockCount());
    QCOMPARE(widget.toPlainText(), read_at_once.toPlainText());
    // Loaded, not edited: nothing to undo or save, the cursor at the start.
    QVERIFY(!widget.isModified());
    QVERIFY(!widget.codeEditor()->document()->isUndoAvailable());
    QCOMPARE(widget.codeEditor()->textCursor().position(), 0);
    QCOMPARE(widget.fileName(), path);
}

// A highlighter that follows the editor colours the lines shown and a
// margin, not the hundred thousand others; those it gets as the user
// scrolls to them. Without a view it colours every line.
void tst_CodeEditorWidget::shownLinesAreColouredAsTheyAreShown()
{
    TestSupport::TemporaryFolder folder;
    const int lines = 100000;
    const QString path = folder.writeFile(QStringLiteral("script.tcl"), numberedLines(lines));
    CodeEditorWidget widget;
    auto* highlighter = new BoldLines;
    widget.setSyntaxHighlighter(highlighter);
    widget.resize(500, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.loadFile(path));
    QTextDocument* document = widget.codeEditor()->document();
    QTRY_VERIFY(isBold(document->firstBlock()));
    QVERIFY(ShownBlocksHighlighter::isColoured(document->firstBlock()));
    QVERIFY(!isBold(document->lastBlock().previous()));
    QVERIFY2(highlighter->coloured < 1000, qPrintable(QString::number(highlighter->coloured)));

    // Dragged to the end: the last lines are coloured, the middle is not.
    QScrollBar* bar = widget.codeEditor()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(isBold(document->lastBlock().previous()));
    QVERIFY(!isBold(document->findBlockByNumber(lines / 2)));
    QVERIFY2(highlighter->coloured < 2000, qPrintable(QString::number(highlighter->coloured)));
    // A line typed where the user is gets its colour at once.
    widget.codeEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(widget.codeEditor(), QStringLiteral("typed"));
    QVERIFY(isBold(document->lastBlock()));

    QTextDocument preview;
    preview.setPlainText(QString::fromLatin1(numberedLines(50)));
    BoldLines everything(&preview);
    QTRY_COMPARE(everything.coloured, 51);
    QVERIFY(isBold(preview.lastBlock().previous()));
}

// Verify marks thousands of missing file names in a long script: each where
// it stands as a part of a path, a word that spans parts where it stands as
// it is; the view is given the marks of the lines it shows, and those of the
// lines it scrolls to.
void tst_CodeEditorWidget::marksOfManyNamesFollowTheView()
{
    const int lines = 20000;
    CodeEditorWidget widget;
    widget.resize(500, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setPlainText(QString::fromLatin1(numberedLines(lines)) + QStringLiteral("set x entity_1_sim.vhd.bak\n"));
    QStringList names;
    for (int i = 0; i < lines; ++i)
        names << QStringLiteral("entity_%1_sim.vhd").arg(i);
    names << QStringLiteral("-name VHDL_FILE src/entity_7_");
    widget.highlightWords(names, QBrush(Qt::yellow));
    QCOMPARE(widget.highlightedWords().size(), lines + 1);
    const auto marked = [&widget]() {
        QStringList texts;
        for (const QTextEdit::ExtraSelection& selection : widget.codeEditor()->extraSelections()) {
            if (selection.cursor.hasSelection())
                texts << selection.cursor.selectedText();
        }
        return texts;
    };
    const QStringList first = marked();
    QVERIFY2(first.size() < 1000, qPrintable(QString::number(first.size())));
    QVERIFY(first.contains(QStringLiteral("entity_0_sim.vhd")));
    QVERIFY(first.contains(QStringLiteral("-name VHDL_FILE src/entity_7_")));
    QVERIFY(!first.contains(QStringLiteral("entity_%1_sim.vhd").arg(lines - 1)));
    QScrollBar* bar = widget.codeEditor()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(marked().contains(QStringLiteral("entity_%1_sim.vhd").arg(lines - 1)));
    // A name inside a longer one is no mark of it.
    const QTextBlock bak = widget.codeEditor()->document()->lastBlock().previous();
    QVERIFY(bak.text().endsWith(QLatin1String(".bak")));
    for (const QTextEdit::ExtraSelection& selection : widget.codeEditor()->extraSelections())
        QVERIFY(!selection.cursor.hasSelection() || selection.cursor.block() != bak);
    widget.removeWordHighlighting();
    QVERIFY(marked().isEmpty());
}

TRV_TEST_MAIN(tst_CodeEditorWidget)

#include "tst_codeeditorwidget.moc"
