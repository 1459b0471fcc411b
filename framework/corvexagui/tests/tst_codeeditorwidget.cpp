#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/searchboxwidget.h>
#include <testsupport/testsupport.h>

#include <QPlainTextEdit>
#include <QtTest>
#include <testsupport/testmain.h>

using CoreGui::CodeEditorWidget;

class tst_CodeEditorWidget : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyViewOfAFile();
    void unreadableFileKeepsTheText();
    void editableWithoutFindBar();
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

TRV_TEST_MAIN(tst_CodeEditorWidget)

#include "tst_codeeditorwidget.moc"
