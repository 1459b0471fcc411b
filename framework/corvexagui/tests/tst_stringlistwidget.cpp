#include <corvexagui/stringlistwidget.h>

#include <testsupport/scriptedanswers.h>

#include <QAction>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;

class tst_StringListWidget : public QObject
{
    Q_OBJECT

private slots:
    void editsTheList();
    void readOnlyRefusesChanges();
    void addsPathsChosenInTheDialog();
};

void tst_StringListWidget::editsTheList()
{
    StringListWidget widget({ "_SIM", "_TB" }, Qt::RightToolBarArea);
    QSignalSpy changed(&widget, &StringListWidget::stringListChanged);
    QCOMPARE(widget.stringList(), QStringList({ "_SIM", "_TB" }));
    widget.addStrings({ "_TB", "_BEH", "" });
    QCOMPARE(widget.stringList(), QStringList({ "_SIM", "_TB", "_BEH" }));
    QCOMPARE(changed.count(), 1);

    auto* list = widget.findChild<QListWidget*>();
    QVERIFY(!widget.removeAction()->isEnabled());
    list->item(1)->setSelected(true);
    QVERIFY(widget.removeAction()->isEnabled());
    widget.removeAction()->trigger();
    QCOMPARE(widget.stringList(), QStringList({ "_SIM", "_BEH" }));

    // An added plain entry is typed in place; left empty it is not part of the list.
    widget.show();
    widget.addAction()->trigger();
    QCOMPARE(list->count(), 3);
    QCOMPARE(widget.stringList(), QStringList({ "_SIM", "_BEH" }));
    list->item(2)->setText("_SYN");
    QCOMPARE(widget.stringList(), QStringList({ "_SIM", "_BEH", "_SYN" }));
    QCOMPARE(changed.last().first().toStringList(), widget.stringList());
}

void tst_StringListWidget::readOnlyRefusesChanges()
{
    StringListWidget widget({ "/opt/xilinx" });
    widget.setListType(StringListWidget::Directories);
    widget.setReadOnly(true);
    auto* list = widget.findChild<QListWidget*>();
    list->item(0)->setSelected(true);
    QVERIFY(!widget.addAction()->isEnabled());
    QVERIFY(!widget.removeAction()->isEnabled());
    QVERIFY(!(list->item(0)->flags() & Qt::ItemIsEditable));
    widget.removeAction()->trigger();
    QCOMPARE(widget.stringList(), QStringList({ "/opt/xilinx" }));
}

void tst_StringListWidget::addsPathsChosenInTheDialog()
{
    TestSupport::ScriptedAnswers answers;
    StringListWidget files({ "/work/top.vhd" });
    files.setListType(StringListWidget::FilePaths);
    files.setFileOpenDialogFilter("VHDL (*.vhd)");
    answers.answerFiles({ "/work/top.vhd", "/work/fifo.vhd" });
    files.addAction()->trigger();
    QCOMPARE(files.stringList(), QStringList({ "/work/top.vhd", "/work/fifo.vhd" }));
    answers.answerCancel();
    files.addAction()->trigger();
    QCOMPARE(files.stringList().size(), 2);

    StringListWidget folders;
    folders.setListType(StringListWidget::Directories);
    answers.answerText("/opt/altera");
    folders.addAction()->trigger();
    QCOMPARE(folders.stringList(), QStringList({ "/opt/altera" }));
    QCOMPARE(answers.records().size(), 3);
}

TRV_TEST_MAIN(tst_StringListWidget)
#include "tst_stringlistwidget.moc"
