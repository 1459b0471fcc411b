#include <corvexagui/searchboxwidget.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace CoreGui;

class tst_SearchBoxWidget : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowFlags_data();
    void buttonsFollowFlags();
    void findAndReplaceInEditor();
    void replacePreviousByButton();
    void notificationModes();
};

void tst_SearchBoxWidget::buttonsFollowFlags_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("browser find box") << 0 << 7
        << QStringList({ "btnFindNext", "btnFindPrevious", "btnClose" })
        << QStringList({ "btnReplaceAll", "txtReplaceString", "btnReplacePrevious" });
    QTest::newRow("editor search and replace") << 1 << 11
        << QStringList({ "btnFindNext", "btnFindPrevious", "btnClose", "btnReplaceAll", "txtReplaceString",
                         "btnReplaceNext", "btnReplacePrevious" })
        << QStringList();
    QTest::newRow("replace without close") << 1 << 3
        << QStringList({ "btnReplaceAll", "btnReplaceNext" }) << QStringList({ "btnClose" });
}

void tst_SearchBoxWidget::buttonsFollowFlags()
{
    QFETCH(int, mode);
    QFETCH(int, buttons);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);
    SearchBoxWidget box(SearchBoxWidget::CaseSensitive, mode, buttons);
    box.show();
    for (const QString& name : visible)
        QVERIFY2(box.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!box.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
}

void tst_SearchBoxWidget::findAndReplaceInEditor()
{
    QPlainTextEdit editor("set DUT_SIM 1\nset dut_sim 2\nset DUT_SIM 3\n");
    SearchBoxWidget box(7, SearchBoxWidget::SearchAndReplace, 3);
    box.setPlainTextEditor(&editor);
    box.setCurrentSearchString("_SIM");
    box.setCaseSensitive(false);
    QVERIFY(box.findNext());
    QCOMPARE(editor.textCursor().selectedText(), QString("_SIM"));
    QVERIFY(box.findNext());
    QCOMPARE(editor.textCursor().selectedText(), QString("_sim"));

    box.setCurrentReplaceString("_SYN");
    QCOMPARE(box.replaceAll(), 3);
    QCOMPARE(editor.toPlainText(), QString("set DUT_SYN 1\nset dut_SYN 2\nset DUT_SYN 3\n"));

    box.setCaseSensitive(true);
    box.setCurrentSearchString("dut");
    box.setCurrentReplaceString("top");
    QCOMPARE(box.replaceAll(), 1);
    QVERIFY(editor.toPlainText().contains("set top_SYN 2"));

    box.setCurrentSearchString("absent");
    QVERIFY(!box.findNext());
    editor.setReadOnly(true);
    box.setCurrentSearchString("SYN");
    QCOMPARE(box.replaceAll(), 0);
}

// "Replace Previous" on the bar: the first click finds the match before the
// cursor, the next replaces it and moves on to the one before.
void tst_SearchBoxWidget::replacePreviousByButton()
{
    QPlainTextEdit editor("a1 a2 a3");
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    SearchBoxWidget box(7, SearchBoxWidget::SearchAndReplace, 11);
    box.setPlainTextEditor(&editor);
    box.setCurrentSearchString("a");
    box.setCurrentReplaceString("b");
    box.show();
    QSignalSpy clicked(&box, &SearchBoxWidget::btnReplacePrevious_clicked);
    auto* button = box.findChild<QToolButton*>("btnReplacePrevious");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(editor.toPlainText(), QString("a1 a2 a3"));
    QCOMPARE(editor.textCursor().selectionStart(), 6);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(editor.toPlainText(), QString("a1 a2 b3"));
    QCOMPARE(editor.textCursor().selectionStart(), 3);
    QCOMPARE(clicked.count(), 2);
}

void tst_SearchBoxWidget::notificationModes()
{
    SearchBoxWidget box;
    QSignalSpy changed(&box, &SearchBoxWidget::searchStringChanged);
    QSignalSpy options(&box, &SearchBoxWidget::searchOptionsChanged);
    auto* field = box.findChild<QLineEdit*>("txtSearchString");
    QTest::keyClicks(field, "adc");
    QCOMPARE(changed.count(), 3);
    box.setCaseSensitive(true);
    QCOMPARE(options.count(), 1);

    changed.clear();
    box.setSearchStringChangedNotificationMode(SearchBoxWidget::NotifyDelayed);
    QTest::keyClicks(field, "_top");
    QCOMPARE(changed.count(), 0);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("adc_top"));

    QSignalSpy closed(&box, &SearchBoxWidget::btnClose_clicked);
    box.findChild<QToolButton*>("btnClose")->click();
    QCOMPARE(closed.count(), 1);
}

TRV_TEST_MAIN(tst_SearchBoxWidget)
#include "tst_searchboxwidget.moc"
