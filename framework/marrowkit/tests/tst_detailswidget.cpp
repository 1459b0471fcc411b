#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace Marrowkit;

class tst_DetailsWidget : public QObject
{
    Q_OBJECT

private slots:
    void statesShowAndHideTheBody();
    void checkBoxSummary();
};

void tst_DetailsWidget::statesShowAndHideTheBody()
{
    DetailsWidget panel;
    QPointer<QLabel> body = new QLabel("options");
    panel.setWidget(body);
    panel.setSummaryText("Parser Configuration");
    panel.show();
    QCOMPARE(panel.state(), DetailsWidget::Collapsed);
    QVERIFY(!body->isVisible());

    QSignalSpy expanded(&panel, &DetailsWidget::expanded);
    panel.findChild<QToolButton*>("detailsButton")->click();
    QCOMPARE(panel.state(), DetailsWidget::Expanded);
    QVERIFY(body->isVisible());
    QCOMPARE(expanded.count(), 1);
    QVERIFY(expanded.first().first().toBool());

    panel.setState(2); // body alone, no summary line
    QVERIFY(body->isVisible());
    QVERIFY(!panel.findChild<QToolButton*>("detailsButton")->isVisible());

    // Replacing the body hands the old one back to the caller.
    auto* other = new QLabel("other");
    panel.setWidget(other);
    QVERIFY(body);
    QVERIFY(!body->parent());
    QCOMPARE(panel.widget(), other);
    delete body;
}

void tst_DetailsWidget::checkBoxSummary()
{
    DetailsWidget panel;
    panel.setSummaryText("Run synthesis");
    panel.setAdditionalSummaryText("uses 4 threads");
    QVERIFY(!panel.isChecked()); // no check box, nothing to tick
    panel.setUseCheckBox(true);
    panel.setSummaryFontBold(true);
    QSignalSpy checked(&panel, &DetailsWidget::checked);
    panel.show();
    auto* box = panel.findChild<QCheckBox*>();
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QString("Run synthesis"));
    QVERIFY(box->font().bold());
    box->click();
    QVERIFY(panel.isChecked());
    QCOMPARE(checked.count(), 1);
    panel.setChecked(false);
    QCOMPARE(checked.count(), 2);
    QCOMPARE(panel.additionalSummaryText(), QString("uses 4 threads"));

    auto* tools = new FadingWidget;
    panel.setToolWidget(tools);
    QCOMPARE(tools->parentWidget()->parentWidget(), &panel);
    QCOMPARE(tools->opacity(), 0.0); // hidden until the mouse is over the panel
    tools->setOpacity(0.5);
    QCOMPARE(tools->opacity(), 0.5);
}

TRV_TEST_MAIN(tst_DetailsWidget)
#include "tst_detailswidget.moc"
