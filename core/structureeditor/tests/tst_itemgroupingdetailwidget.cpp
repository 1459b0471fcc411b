// Driving the item grouping editor: what it shows, what it reads back, when
// it reports a change, and how it treats a grouping that is gone.
#include <structures/itemgrouping.h>
#include <structureeditor/itemgroupingdetailwidget.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

template<typename T>
T* control(const QWidget& editor, const char* name)
{
    T* found = editor.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing control %s", name);
    return found;
}

ItemGrouping filledGrouping()
{
    ItemGrouping grouping;
    grouping.setVersionCurrent(false);
    grouping.setVersionsPrevious(true);
    grouping.setGeneratedItemsOnly(true);
    grouping.setIncludeListEnabled(true);
    grouping.setIncludeList(QStringLiteral("*.bit *.rpt"));
    grouping.setExcludeListEnabled(true);
    grouping.setExcludeList(QStringLiteral("*keep*"));
    return grouping;
}

} // namespace

class tst_ItemGroupingDetailWidget : public QObject
{
    Q_OBJECT

private slots:
    void startsAsANewGroupingAndClearsToGeneratedItems();
    void showingAGroupingReportsNoChange();
    void togglesReportChanges_data();
    void togglesReportChanges();
    void returnInAListAppliesIt_data();
    void returnInAListAppliesIt();
    void readOnlyLocksTheListsOnly();
    void deletedGroupingIsForgotten();
};

void tst_ItemGroupingDetailWidget::startsAsANewGroupingAndClearsToGeneratedItems()
{
    ItemGroupingDetailWidget editor;
    QCOMPARE(editor.objectName(), QStringLiteral("ItemGroupingDetailWidget"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Item Grouping Details"));
    QVERIFY(editor.itemGroupingFromCurrentGuiControls() == ItemGrouping());
    QVERIFY(editor.itemGroupingFromCurrentGuiControls().objectName().isEmpty());
    QVERIFY(!editor.shownItemGrouping());

    // Nothing was shown, so there is nothing to show again.
    control<QPlainTextEdit>(editor, "txtIncludeList")->setPlainText(QStringLiteral("*.v"));
    editor.updateFromItemGrouping();
    QCOMPARE(editor.itemGroupingFromCurrentGuiControls().includeList(), QStringLiteral("*.v"));

    QSignalSpy changed(&editor, &ItemGroupingDetailWidget::detailsChanged);
    editor.clear();
    const ItemGrouping cleared = editor.itemGroupingFromCurrentGuiControls();
    QVERIFY(cleared.generatedItemsOnly());
    QVERIFY(cleared.versionCurrent() && !cleared.versionsPrevious());
    QVERIFY(cleared.includeList().isEmpty() && !cleared.includeListEnabled());
    // Only the generated check box actually changed.
    QCOMPARE(changed.count(), 1);
}

void tst_ItemGroupingDetailWidget::showingAGroupingReportsNoChange()
{
    ItemGrouping grouping = filledGrouping();
    ItemGroupingDetailWidget editor(&grouping);
    QVERIFY(editor.itemGroupingFromCurrentGuiControls() == grouping);

    ItemGroupingDetailWidget other;
    QSignalSpy changed(&other, &ItemGroupingDetailWidget::detailsChanged);
    other.updateFromItemGrouping(&grouping);
    QCOMPARE(changed.count(), 0);
    QVERIFY(other.itemGroupingFromCurrentGuiControls() == grouping);
    // The editor reads the grouping, it never writes it.
    grouping.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners, false);
    control<QCheckBox>(other, "chkVersionCurrent")->click();
    QVERIFY(!grouping.isModified());
    QVERIFY(!grouping.versionCurrent());
    QVERIFY(other.itemGroupingFromCurrentGuiControls().versionCurrent());
}

void tst_ItemGroupingDetailWidget::togglesReportChanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("current version") << "chkVersionCurrent";
    QTest::newRow("previous versions") << "chkVersionsPrevious";
    QTest::newRow("generated only") << "chkGeneratedItemsOnly";
    QTest::newRow("include list") << "groupBoxIncludeList";
    QTest::newRow("exclude list") << "groupBoxExcludeList";
}

void tst_ItemGroupingDetailWidget::togglesReportChanges()
{
    QFETCH(QString, name);
    ItemGroupingDetailWidget editor;
    QSignalSpy changed(&editor, &ItemGroupingDetailWidget::detailsChanged);
    const ItemGrouping before = editor.itemGroupingFromCurrentGuiControls();
    if (auto* box = editor.findChild<QCheckBox*>(name))
        box->click();
    else
        control<QGroupBox>(editor, name.toLatin1().constData())->setChecked(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(editor.itemGroupingFromCurrentGuiControls() != before);

    // Typing alone reports nothing.
    editor.show();
    control<QGroupBox>(editor, "groupBoxExcludeList")->setChecked(true);
    changed.clear();
    auto* edit = control<QPlainTextEdit>(editor, "txtExcludeList");
    QTest::keyClicks(edit, QStringLiteral("*.log"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("*.log"));
    QCOMPARE(changed.count(), 0);
}

void tst_ItemGroupingDetailWidget::returnInAListAppliesIt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");
    QTest::newRow("include, Return") << "txtIncludeList" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1 << "*.v";
    QTest::newRow("exclude, Return") << "txtExcludeList" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1 << "*.v";
    QTest::newRow("Shift+Return") << "txtIncludeList" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 1 << "*.v";
    QTest::newRow("keypad Enter") << "txtIncludeList" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0
                                  << "*.v\n";
}

void tst_ItemGroupingDetailWidget::returnInAListAppliesIt()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, changes);
    QFETCH(QString, text);
    ItemGroupingDetailWidget editor;
    editor.show();
    auto* edit = control<QPlainTextEdit>(editor, field.toLatin1().constData());
    qobject_cast<QGroupBox*>(edit->parentWidget())->setChecked(true);
    QSignalSpy changed(&editor, &ItemGroupingDetailWidget::detailsChanged);
    QTest::keyClicks(edit, QStringLiteral("*.v"));
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(changed.count(), changes);
    QCOMPARE(edit->toPlainText(), text);
}

void tst_ItemGroupingDetailWidget::readOnlyLocksTheListsOnly()
{
    ItemGroupingDetailWidget editor;
    editor.setReadOnly(true);
    QVERIFY(editor.readOnly());
    QVERIFY(!control<QGroupBox>(editor, "groupBoxIncludeList")->isEnabled());
    QVERIFY(!control<QPlainTextEdit>(editor, "txtExcludeList")->isEnabled());
    QSignalSpy changed(&editor, &ItemGroupingDetailWidget::detailsChanged);
    control<QCheckBox>(editor, "chkGeneratedItemsOnly")->click();
    QCOMPARE(changed.count(), 1);
    editor.setReadOnly(false);
    QVERIFY(control<QGroupBox>(editor, "groupBoxIncludeList")->isEnabled());

    editor.toggleButtonBox(false);
    editor.show();
    QVERIFY(!control<QDialogButtonBox>(editor, "buttonBox")->isVisible());
    editor.setControlExcludedFilterVisible(false);
    QVERIFY(!control<QGroupBox>(editor, "groupBoxExcludeList")->isVisible());
    QVERIFY(control<QGroupBox>(editor, "groupBoxIncludeList")->isVisible());
}

void tst_ItemGroupingDetailWidget::deletedGroupingIsForgotten()
{
    ItemGroupingDetailWidget editor;
    auto* grouping = new ItemGrouping(filledGrouping());
    editor.updateFromItemGrouping(grouping);
    QCOMPARE(editor.shownItemGrouping(), grouping);
    editor.clear();
    editor.updateFromItemGrouping();
    QVERIFY(editor.itemGroupingFromCurrentGuiControls() == *grouping);

    // A structure drops the grouping: showing "the last one" again reads no
    // freed memory and leaves the controls as they are.
    delete grouping;
    QVERIFY(!editor.shownItemGrouping());
    editor.clear();
    editor.updateFromItemGrouping();
    QVERIFY(editor.itemGroupingFromCurrentGuiControls().generatedItemsOnly());
    QVERIFY(!editor.itemGroupingFromCurrentGuiControls().versionsPrevious());
}

TRV_TEST_MAIN(tst_ItemGroupingDetailWidget)
#include "tst_itemgroupingdetailwidget.moc"
