#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertybrowser.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/simplebuildstepconfigwidget.h>

#include <corvexagui/actionprovider.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/teststep.h>
#include <testsupport/testsupport.h>

#include <QMenu>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepConfigWidget;
using TervalonCore::SimpleBuildStepConfigWidget;

namespace {

class HelpStep : public TestStep
{
public:
    QString stepHelpID() const override { return QStringLiteral("qthelp://tervalon/doc/steps.html"); }
};

QStringList texts(const QMenu* menu)
{
    QStringList list;
    for (const QAction* action : menu->actions())
        if (action->isVisible())
            list.append(action->menu() ? action->text() + "/" + QString::number(action->menu()->actions().size())
                                       : action->text());
    return list;
}

} // namespace

// A step's default configuration widget and its two menus, on the offscreen
// platform.
class tst_StepWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultWidget();
    void widgetWithoutProperties();
    void moreSettingsMenu();
    void subProcessMenuAndCategories();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_StepWidgets::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    TestStep::definitionFile = m_session.writeFile("TestStep.csv", testDefinitions());
}

void tst_StepWidgets::defaultWidget()
{
    BuildConfiguration configuration("Flow");
    auto* step = new TestStep;
    configuration.buildStepList(2)->insertStep(0, step);
    step->initialize();
    std::unique_ptr<BuildStepConfigWidget> widget(step->stepConfigWidget());
    auto* simple = qobject_cast<SimpleBuildStepConfigWidget*>(widget.get());
    QVERIFY(simple);
    QVERIFY(simple->showWidget());
    QVERIFY(simple->propertyBrowser());
    QCOMPARE(simple->propertyBrowser()->parentWidget(), widget.get());
    QVERIFY(simple->propertyBrowser()->minimumHeight() >= 200);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));

    QSignalSpy summary(widget.get(), &BuildStepConfigWidget::updateSummary);
    step->setDisplayName(QString(50, QLatin1Char('x')));
    QCOMPARE(summary.count(), 1);
    QVERIFY(widget->summaryText().startsWith("<font color='"));
    QVERIFY(widget->summaryText().contains(QString(37, QLatin1Char('x')) + "...</font>"));
    QVERIFY(!widget->summaryText().contains(QString(38, QLatin1Char('x'))));

    QSignalSpy readOnly(widget.get(), &BuildStepConfigWidget::readOnlyStateChanged);
    QVERIFY(!widget->setReadOnly(false));
    QCOMPARE(readOnly.count(), 0);
    QVERIFY(widget->setReadOnly(true));
    QCOMPARE(readOnly.count(), 1);
    QVERIFY(widget->isReadOnly());
}

void tst_StepWidgets::widgetWithoutProperties()
{
    TestStep step;
    step.propertyManager()->deleteAll();
    std::unique_ptr<BuildStepConfigWidget> widget(step.stepConfigWidget());
    auto* simple = qobject_cast<SimpleBuildStepConfigWidget*>(widget.get());
    QVERIFY(!simple->showWidget());
    QVERIFY(!simple->propertyBrowser());
    QVERIFY(!widget->layout());
    QVERIFY(widget->setReadOnly(true));
}

void tst_StepWidgets::moreSettingsMenu()
{
    TestStep plain;
    QVERIFY(plain.showMoreSettings());
    QMenu* first = plain.menuMoreSettings();
    QVERIFY(first);
    const QStringList entries = texts(first);
    QCOMPARE(entries, QStringList({"Advanced Settings", "Display Switch Names", "Enable Steps/4", "Disable Steps/4"}));
    QCOMPARE(plain.menuMoreSettings(), first); // the same menu, refilled
    QCOMPARE(texts(first), entries);
    QCOMPARE(first->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);

    HelpStep helped;
    QVERIFY(texts(helped.menuMoreSettings()).contains("Help For This Step"));

    // "Advanced Settings" twice: back where it started.
    QAction* advanced = nullptr;
    for (QAction* action : first->actions())
        if (action->text() == "Advanced Settings")
            advanced = action;
    QVERIFY(advanced);
    advanced->trigger();
    QVERIFY(plain.propertyManager()->showAdvancedSettings());
    QVERIFY(advanced->isChecked());
    advanced->trigger();
    QVERIFY(!plain.propertyManager()->showAdvancedSettings());
    QVERIFY(!advanced->isChecked());
}

void tst_StepWidgets::subProcessMenuAndCategories()
{
    TestStep step;
    QVERIFY(!step.showSubProcesses());
    QVERIFY(!step.menuSubProcesses());

    auto* report = new QAction("Open Report", &step);
    auto* deep = new QAction("Timing", &step);
    step.actionProviderSubProcesses()->addAction(report);
    step.actionProviderSubProcesses()->addAction(deep, Core::CorvexaCategory(QStringList({"Reports", "Timing"})));
    QVERIFY(step.showSubProcesses());
    QMenu* menu = step.menuSubProcesses();
    QVERIFY(menu);
    QCOMPARE(texts(menu), QStringList({"Open Report", "Reports::Timing/1"}));
    QCOMPARE(texts(step.menuSubProcesses()), QStringList({"Open Report", "Reports::Timing/1"}));
}

TRV_TEST_MAIN(tst_StepWidgets)
#include "tst_stepwidgets.moc"
