#include <widgets/designitemflagswidget.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

Q_DECLARE_METATYPE(TervalonCore::DesignItems)

class tst_DesignItemFlagsWidget : public QObject
{
    Q_OBJECT

private slots:
    void checkedItems_data();
    void checkedItems();
    void hiddenBoxesStayHidden();
    void settersEmitNothingButClicksDo();
};

namespace {

QCheckBox* box(DesignItemFlagsWidget& widget, const char* name)
{
    return widget.findChild<QCheckBox*>(QLatin1String(name));
}

} // namespace

// What the owner configures against what comes back with and without the
// disabled parts.
void tst_DesignItemFlagsWidget::checkedItems_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("disabled");
    QTest::addColumn<int>("enabled"); // -1: setEnabledItems not called
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("withoutDisabled");
    QTest::addColumn<int>("withDisabled");

    QTest::newRow("all checked") << 0xFF << 0 << -1 << 0xFF << 0xBF << 0xBF;
    QTest::newRow("disabled box only with true") << 0xFF << 0x01 << -1 << 0x03 << 0x02 << 0x03;
    QTest::newRow("hidden box never") << (0x01 | 0x10) << 0 << -1 << 0x13 << 0x11 << 0x11;
    QTest::newRow("hidden and disabled") << 0x01 << 0x01 << -1 << 0x01 << 0x00 << 0x01;
    QTest::newRow("enabled clears disabled") << 0xFF << 0x01 << 0x02 << 0x03 << 0x03 << 0x03;
    QTest::newRow("structure flag ignored") << 0xFF << 0x40 << -1 << 0x40 << 0x00 << 0x00;
}

void tst_DesignItemFlagsWidget::checkedItems()
{
    QFETCH(int, visible);
    QFETCH(int, disabled);
    QFETCH(int, enabled);
    QFETCH(int, checked);
    QFETCH(int, withoutDisabled);
    QFETCH(int, withDisabled);

    DesignItemFlagsWidget widget;
    widget.setVisibleItems(DesignItems(visible));
    widget.setDisabledItems(DesignItems(disabled));
    if (enabled >= 0)
        widget.setEnabledItems(DesignItems(enabled));
    widget.setCheckedItems(DesignItems(checked));
    QCOMPARE(int(widget.getCheckedItems(false)), withoutDisabled);
    QCOMPARE(int(widget.getCheckedItems(true)), withDisabled);
}

void tst_DesignItemFlagsWidget::hiddenBoxesStayHidden()
{
    DesignItemFlagsWidget widget;
    widget.show();
    widget.setVisibleItems(ItemFiles | ItemFolders);
    widget.setVisibleItems(AllDesignItems);
    const QList<QCheckBox*> boxes = widget.findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), 7);
    QStringList shown;
    for (QCheckBox* b : boxes) {
        if (b->isVisible())
            shown << b->text();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("Design Files"), QStringLiteral("Design Folders")}));

    widget.setEnabledItems(ItemFiles);
    QVERIFY(box(widget, "chkDesignFiles")->isEnabled());
    QVERIFY(!box(widget, "chkDesignFolders")->isEnabled());
}

void tst_DesignItemFlagsWidget::settersEmitNothingButClicksDo()
{
    DesignItemFlagsWidget widget;
    widget.show();
    QSignalSpy spy(&widget, &DesignItemFlagsWidget::checkedItemsChanged);
    widget.setCheckedItems(AllDesignItems);
    widget.uncheckItems(ItemFiles);
    widget.checkItems(ItemFiles);
    QCOMPARE(spy.count(), 0);
    const QList<QCheckBox*> boxes = widget.findChildren<QCheckBox*>();
    for (QCheckBox* b : boxes)
        QVERIFY(b->isChecked());

    widget.setDisabledItems(ItemDetails);
    box(widget, "chkVersionHistory")->click();
    QCOMPARE(spy.count(), 1);
    const auto reported = spy.at(0).at(0).value<DesignItemFlags>();
    // Version history now unchecked, details disabled, structure never.
    QCOMPARE(int(reported), 0xFF & ~0x08 & ~0x04 & ~0x40);
}

TRV_TEST_MAIN(tst_DesignItemFlagsWidget)
#include "tst_designitemflagswidget.moc"
