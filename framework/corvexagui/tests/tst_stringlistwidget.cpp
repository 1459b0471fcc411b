#include <corvexagui/stringlistwidget.h>

#include <QAction>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace CoreGui;

class tst_StringListWidget : public QObject
{
    Q_OBJECT

private slots:
    void editsTheList();
    void readOnlyRefusesChanges();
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

QTEST_MAIN(tst_StringListWidget)
#include "tst_stringlistwidget.moc"
