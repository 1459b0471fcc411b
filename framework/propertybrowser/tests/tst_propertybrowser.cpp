#include <propertybrowser/editorfactories.h>
#include <propertybrowser/propertybrowserviews.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <testsupport/testmain.h>

class tst_PropertyBrowser : public QObject
{
    Q_OBJECT

private slots:
    void managersKeepValuesInRange();
    void treeFollowsEntriesAndEdits();
    void editorsWriteThroughManagers();
    void deletedEntriesLeaveEveryBrowser();
    void formBrowsersShowGroupsAndRows_data();
    void formBrowsersShowGroupsAndRows();
};

void tst_PropertyBrowser::managersKeepValuesInRange()
{
    QtIntPropertyManager ints;
    QtProperty* i = ints.addProperty("i");
    ints.setValue(i, 50);
    ints.setMaximum(i, 10);
    ints.setMinimum(i, 2);
    QCOMPARE(ints.value(i), 10);
    ints.setValue(i, -4);
    QCOMPARE(ints.value(i), 2);

    QtStringPropertyManager strings;
    QtProperty* s = strings.addProperty("s");
    strings.setRegExp(s, QRegularExpression("[a-z]+"));
    strings.setValue(s, "abc");
    strings.setValue(s, "abc1"); // refused: the pattern must match whole
    QCOMPARE(strings.value(s), QString("abc"));

    QtEnumPropertyManager enums;
    QtProperty* e = enums.addProperty("e");
    QCOMPARE(enums.value(e), -1);
    QSignalSpy values(&enums, &QtEnumPropertyManager::valueChanged);
    enums.setEnumNames(e, {"a", "b", "c"});
    QCOMPARE(enums.value(e), 0);
    enums.setValue(e, 2);
    enums.setValue(e, 3); // outside the names
    QCOMPARE(enums.valueText(e), QString("c"));
    enums.setEnumNames(e, {});
    QCOMPARE(enums.value(e), -1);
    QCOMPARE(values.size(), 3);

    // Nothing answers for entries of another manager.
    QCOMPARE(ints.valueText(s), QString());
}

void tst_PropertyBrowser::treeFollowsEntriesAndEdits()
{
    QtVariantPropertyManager groups;
    QtIntPropertyManager ints;
    QtTreePropertyBrowser browser;
    QtProperty* group = groups.addProperty(QtVariantPropertyManager::groupTypeId(), "Group");
    QtProperty* a = ints.addProperty("a");
    QtProperty* b = ints.addProperty("b");
    group->addSubProperty(a);
    browser.addProperty(group);
    group->addSubProperty(b); // arrives after the group is shown
    QTreeWidget* tree = browser.treeWidget();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    QCOMPARE(row->childCount(), 2);
    QCOMPARE(row->child(1)->text(0), QString("b"));

    ints.setValue(b, 7);
    b->setToolTip("tip");
    b->setModified(true);
    b->setEnabled(false);
    QCOMPARE(row->child(1)->text(1), QString("7"));
    QCOMPARE(row->child(1)->toolTip(0), QString("tip"));
    QVERIFY(row->child(1)->font(0).bold());
    QVERIFY(!(row->child(1)->flags() & Qt::ItemIsEnabled));

    group->removeSubProperty(a);
    QCOMPARE(row->childCount(), 1);
    browser.removeProperty(group);
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void tst_PropertyBrowser::editorsWriteThroughManagers()
{
    QtIntPropertyManager ints;
    QtStringPropertyManager strings;
    QtEnumPropertyManager enums;
    QtBoolPropertyManager bools;
    QtSpinBoxFactory spin;
    QtLineEditFactory line;
    QtEnumEditorFactory combo;
    QtCheckBoxFactory check;
    QtTreePropertyBrowser browser;
    browser.setFactoryForManager(&ints, &spin);
    browser.setFactoryForManager(&strings, &line);
    browser.setFactoryForManager(&enums, &combo);
    browser.setFactoryForManager(&bools, &check);
    QtProperty* i = ints.addProperty("i");
    QtProperty* s = strings.addProperty("s");
    QtProperty* e = enums.addProperty("e");
    QtProperty* b = bools.addProperty("b");
    enums.setEnumNames(e, {"x", "y"});
    for (QtProperty* p : {i, s, e, b})
        browser.addProperty(p);

    browser.setCurrentItem(browser.topLevelItem(i));
    auto* spinBox = qobject_cast<QSpinBox*>(browser.editorWidget());
    QVERIFY(spinBox);
    spinBox->setValue(12);
    QCOMPARE(ints.value(i), 12);
    ints.setValue(i, 3);
    QCOMPARE(spinBox->value(), 3);

    browser.setCurrentItem(browser.topLevelItem(s));
    auto* edit = qobject_cast<QLineEdit*>(browser.editorWidget());
    QVERIFY(edit);
    QTest::keyClicks(edit, "hi");
    QCOMPARE(strings.value(s), QString("hi"));

    browser.setCurrentItem(browser.topLevelItem(e));
    auto* box = qobject_cast<QComboBox*>(browser.editorWidget());
    QVERIFY(box);
    box->setCurrentIndex(1);
    QCOMPARE(enums.value(e), 1);

    browser.setCurrentItem(browser.topLevelItem(b));
    auto* tick = qobject_cast<QCheckBox*>(browser.editorWidget());
    QVERIFY(tick);
    tick->setChecked(true);
    QVERIFY(bools.value(b));

    // Disabling the entry being edited closes its editor.
    browser.setCurrentItem(browser.topLevelItem(i));
    QVERIFY(browser.editorWidget());
    i->setEnabled(false);
    QVERIFY(!browser.editorWidget());
}

void tst_PropertyBrowser::deletedEntriesLeaveEveryBrowser()
{
    QtVariantPropertyManager groups;
    QtIntPropertyManager ints;
    QtSpinBoxFactory spin;
    QtTreePropertyBrowser tree;
    QtGroupBoxPropertyBrowser boxes;
    tree.setFactoryForManager(&ints, &spin);
    QtProperty* group = groups.addProperty(QtVariantPropertyManager::groupTypeId(), "G");
    QtProperty* loose = ints.addProperty("loose");
    group->addSubProperty(ints.addProperty("inner"));
    for (QtAbstractPropertyBrowser* browser : {static_cast<QtAbstractPropertyBrowser*>(&tree),
                                              static_cast<QtAbstractPropertyBrowser*>(&boxes)}) {
        browser->addProperty(loose);
        browser->addProperty(group);
    }
    tree.setCurrentItem(tree.topLevelItem(loose));
    QVERIFY(tree.editorWidget());

    ints.clear();
    QCOMPARE(tree.properties(), QList<QtProperty*>{group});
    QVERIFY(group->subProperties().isEmpty());
    QCOMPARE(tree.treeWidget()->topLevelItemCount(), 1);
    QVERIFY(!tree.editorWidget());
    // Taking off an entry deleted meanwhile is harmless.
    tree.removeProperty(loose);
    QCOMPARE(boxes.properties(), QList<QtProperty*>{group});
}

void tst_PropertyBrowser::formBrowsersShowGroupsAndRows_data()
{
    QTest::addColumn<bool>("buttons");
    QTest::newRow("group boxes") << false;
    QTest::newRow("buttons") << true;
}

void tst_PropertyBrowser::formBrowsersShowGroupsAndRows()
{
    QFETCH(bool, buttons);
    QtVariantPropertyManager groups;
    QtStringPropertyManager strings;
    QtLineEditFactory line;
    std::unique_ptr<QtFormPropertyBrowser> browser;
    if (buttons)
        browser.reset(new QtButtonPropertyBrowser);
    else
        browser.reset(new QtGroupBoxPropertyBrowser);
    browser->setFactoryForManager(&strings, &line);
    QtProperty* group = groups.addProperty(QtVariantPropertyManager::groupTypeId(), "Options");
    QtProperty* name = strings.addProperty("Name");
    QtProperty* plain = groups.addProperty(QMetaType::QString, "Plain");
    groups.setValue(plain, "text");
    group->addSubProperty(name);
    browser->addProperty(group);
    browser->addProperty(plain);

    QWidget* title = browser->groupWidget(browser->topLevelItem(group));
    QVERIFY(title);
    QCOMPARE(buttons ? qobject_cast<QToolButton*>(title)->text() : qobject_cast<QGroupBox*>(title)->title(),
             QString("Options"));
    auto* edit = qobject_cast<QLineEdit*>(browser->valueWidget(browser->items(name).value(0)));
    QVERIFY(edit);
    edit->setText("n");
    QCOMPARE(strings.value(name), QString("n"));
    strings.setValue(name, "m");
    QCOMPARE(edit->text(), QString("m"));
    // Without a factory the value shows as text and follows it.
    auto* label = qobject_cast<QLabel*>(browser->valueWidget(browser->topLevelItem(plain)));
    QVERIFY(label);
    QCOMPARE(label->text(), QString("text"));
    plain->setEnabled(false);
    QVERIFY(!label->isEnabled());
    groups.setValue(plain, "other");
    QCOMPARE(label->text(), QString("other"));
}

TRV_TEST_MAIN(tst_PropertyBrowser)
#include "tst_propertybrowser.moc"
