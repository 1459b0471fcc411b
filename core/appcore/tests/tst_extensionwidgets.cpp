#include <appcore/extensionwidgetholder.h>
#include <appcore/extensionwidgetholderwrapper.h>
#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/imode.h>
#include <corvexagui/modemanager.h>
#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QSplitter>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// A mode that puts the two wrappers into its layout, as the design-based
// modes do.
class WrapperMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    WrapperMode(int id, const QString& name, bool withWrappers)
        : m_id(id)
        , m_name(name)
    {
        m_widget = new QSplitter(Qt::Vertical);
        m_widget->addWidget(new QWidget);
        if (withWrappers) {
            m_widget->addWidget(TervalonManager::instance()->modeExtensionWidgetHolderRight(id));
            m_widget->addWidget(TervalonManager::instance()->modeExtensionWidgetHolderBottom(id));
        }
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override { return m_widget; }
    QIcon modeIcon() const override { return QIcon(); }
    QString modeName() const override { return m_name; }
    int modeID() const override { return m_id; }

private:
    int m_id;
    QString m_name;
    QSplitter* m_widget;
};

QWidget* titled(const QString& title)
{
    auto widget = new QWidget;
    widget->setWindowTitle(title);
    return widget;
}

ExtensionWidgetParameters global(QWidget* widget, ExtensionWidgetParameters::Location location,
                                 const QList<int>& modes = {})
{
    return ExtensionWidgetParameters(QString(), widget, location, modes);
}

} // namespace

class tst_ExtensionWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void registrationRules();
    void modesLimitWhatIsOffered();
    void changedTitleIsNoLongerOffered();
    void deletedWidgetLeavesThePane();
    void shownWidgetDestroyedHandsThePaneOn_data();
    void shownWidgetDestroyedHandsThePaneOn();
    void designIdChangeMovesEntries();
    void collapseAndExpandHeights();
    void panesFollowTheActiveMode();
    void collapsedStateSurvivesARestart();
    void activeDesignPicksItsWidgets();

private:
    TestSupport::TemporaryFolder m_session;
    CoreGui::CorvexaMainWindow* m_window = nullptr;
    ExtensionWidgetHolder* m_bottom = nullptr;
    ExtensionWidgetHolder* m_right = nullptr;
};

void tst_ExtensionWidgets::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    m_window->resize(1000, 900);
    TervalonManager::instance()->initialize();
    CoreGui::ModeManager* modes = m_window->modeManager();
    modes->addMode(new WrapperMode(101, "Designs", true));
    modes->addMode(new WrapperMode(102, "Editing", true));
    modes->addMode(new WrapperMode(103, "Repository", false));
    modes->setActiveMode(101);
    m_window->show();
    m_bottom = TervalonManager::instance()->bottomExtensionWidgetHolder();
    m_right = TervalonManager::instance()->rightExtensionWidgetHolder();
}

void tst_ExtensionWidgets::init()
{
    m_window->modeManager()->setActiveMode(101);
    for (ExtensionWidgetHolder* pane : {m_bottom, m_right}) {
        for (const ExtensionWidgetParameters& entry : pane->registeredWidgets())
            pane->unregisterExtensionWidget(entry.widgetLabel, entry.designId, false);
    }
}

void tst_ExtensionWidgets::registrationRules()
{
    QVERIFY(!m_bottom->registerExtensionWidget(ExtensionWidgetParameters()));
    QWidget* log = titled("Log");
    QVERIFY(!m_bottom->registerExtensionWidget(global(log, ExtensionWidgetParameters::NoLocation)));

    QVERIFY(m_bottom->registerExtensionWidget(global(log, ExtensionWidgetParameters::Bottom)));
    QCOMPARE(log->objectName(), QStringLiteral("&&Log"));
    m_bottom->setIsCollapsed(true);
    QVERIFY(!m_bottom->registerExtensionWidget(global(log, ExtensionWidgetParameters::Bottom)));
    QCOMPARE(m_bottom->registeredWidgets().size(), 1);
    // The second registration brought it to front and opened the pane.
    QVERIFY(!m_bottom->isCollapsed());
    QVERIFY(m_bottom->isVisible());
    QCOMPARE(log->parentWidget()->parentWidget()->parentWidget(), m_bottom);
    delete log;
}

void tst_ExtensionWidgets::modesLimitWhatIsOffered()
{
    QWidget* results = titled("Results");
    TervalonManager::instance()->addExtensionWidget(
        global(results, ExtensionWidgetParameters::Right, TervalonManager::instance()->designBasedExtensionModes()));
    QCOMPARE(m_right->availableLabels(), QStringList{"Results"});
    QVERIFY(m_right->isVisible());

    m_window->modeManager()->setActiveMode(103);
    m_right->refresh();
    QVERIFY(m_right->availableLabels().isEmpty());
    QVERIFY(!m_right->isVisible());
    delete results;
}

void tst_ExtensionWidgets::changedTitleIsNoLongerOffered()
{
    QWidget* log = titled("Build Log");
    QVERIFY(m_bottom->registerExtensionWidget(ExtensionWidgetParameters("ostrel.lib.adc.1.0", log,
                                                                        ExtensionWidgetParameters::Bottom)));
    // Without an active design a design's widget is not on offer.
    QVERIFY(m_bottom->availableLabels().isEmpty());
    log->setWindowTitle("Renamed");
    m_bottom->unregisterExtensionWidgetsForDesign("ostrel.lib.adc.1.0", false);
    QCOMPARE(m_bottom->registeredWidgets().size(), 1);
    delete log;
}

void tst_ExtensionWidgets::deletedWidgetLeavesThePane()
{
    QWidget* log = titled("Session Log");
    QVERIFY(m_bottom->registerExtensionWidget(global(log, ExtensionWidgetParameters::Bottom)));
    delete log;
    QVERIFY(m_bottom->registeredWidgets().isEmpty());

    QWidget* again = titled("Session Log");
    QVERIFY(m_bottom->registerExtensionWidget(global(again, ExtensionWidgetParameters::Bottom)));
    QCOMPARE(m_bottom->currentWidgetParameters().widget.data(), again);
    QCOMPARE(m_bottom->availableLabels(), QStringList{"Session Log"});
    delete again;
}

void tst_ExtensionWidgets::shownWidgetDestroyedHandsThePaneOn_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("its entry found by its name") << "Sync Design";
    QTest::newRow("a label its name cannot give back") << "Sync && Clean";
}

// The widget shown goes while another is registered: the pane shows the
// other, never touching the one going (which is half destroyed when it says
// so).
void tst_ExtensionWidgets::shownWidgetDestroyedHandsThePaneOn()
{
    QFETCH(QString, label);
    QWidget* first = titled("Clean Design");
    QWidget* shown = titled(label);
    QVERIFY(m_right->registerExtensionWidget(global(first, ExtensionWidgetParameters::Right)));
    QVERIFY(m_right->registerExtensionWidget(global(shown, ExtensionWidgetParameters::Right)));
    QCOMPARE(m_right->currentWidgetParameters().widget.data(), shown);
    QVERIFY(shown->isVisible());
    delete shown;
    QCOMPARE(m_right->currentWidgetParameters().widget.data(), first);
    QCOMPARE(m_right->availableLabels(), QStringList{"Clean Design"});
    QVERIFY(first->isVisible());
    QVERIFY(m_right->isAncestorOf(first));
    delete first;
    QVERIFY(!m_right->isVisible());
}

void tst_ExtensionWidgets::designIdChangeMovesEntries()
{
    QWidget* first = titled("Validation");
    QWidget* second = titled("Console");
    QVERIFY(m_right->registerExtensionWidget(ExtensionWidgetParameters("old.id", first, ExtensionWidgetParameters::Right)));
    QVERIFY(m_right->registerExtensionWidget(global(second, ExtensionWidgetParameters::Right)));
    TervalonManager::instance()->handleDesignIdChange("new.id", "old.id");
    const QList<ExtensionWidgetParameters> entries = m_right->registeredWidgets();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.last().designId, QStringLiteral("new.id"));
    QCOMPARE(m_right->widgetParameters("new.id", "Validation").widget.data(), first);
    // Deleting it later still finds the entry under its new id.
    delete first;
    QCOMPARE(m_right->registeredWidgets().size(), 1);
    delete second;
}

void tst_ExtensionWidgets::collapseAndExpandHeights()
{
    QWidget* log = titled("Log");
    QVERIFY(m_bottom->registerExtensionWidget(global(log, ExtensionWidgetParameters::Bottom)));
    QCOMPARE(m_bottom->maximumHeight(), 250);
    QSignalSpy resized(m_bottom, &ExtensionWidgetHolder::resized);
    QMetaObject::invokeMethod(m_bottom, "on_btnExpand_clicked");
    QCOMPARE(m_bottom->maximumHeight(), m_window->height() - 500);
    QVERIFY(!resized.isEmpty());
    m_bottom->setIsCollapsed(true);
    QCOMPARE(m_bottom->minimumHeight(), 0);
    m_bottom->setIsCollapsed(false);
    QCOMPARE(m_bottom->maximumHeight(), m_window->height() - 500);
    QMetaObject::invokeMethod(m_bottom, "on_btnExpand_clicked");
    QCOMPARE(m_bottom->maximumHeight(), 250);
    delete log;
}

void tst_ExtensionWidgets::panesFollowTheActiveMode()
{
    TervalonManager* manager = TervalonManager::instance();
    QCOMPARE(manager->modeExtensionWidgetHolderRight(101), manager->modeExtensionWidgetHolderRight(101));
    ExtensionWidgetHolderWrapper* fresh = manager->modeExtensionWidgetHolderRight(113);
    QVERIFY(fresh->isHidden());

    QWidget* log = titled("Log");
    manager->addExtensionWidget(global(log, ExtensionWidgetParameters::Bottom));
    QCOMPARE(m_bottom->parentWidget(), manager->modeExtensionWidgetHolderBottom(101));
    QVERIFY(manager->modeExtensionWidgetHolderBottom(101)->isVisible());

    m_window->modeManager()->setActiveMode(102);
    QCOMPARE(m_bottom->parentWidget(), manager->modeExtensionWidgetHolderBottom(102));
    QVERIFY(manager->modeExtensionWidgetHolderBottom(101)->isHidden());
    QVERIFY(m_bottom->isVisible());
    QCOMPARE(m_bottom->registeredWidgets().size(), 1);

    m_window->modeManager()->setActiveMode(103);
    QVERIFY(!m_bottom->parentWidget());
    QVERIFY(!m_bottom->isVisible());
    m_window->modeManager()->setActiveMode(101);
    QCOMPARE(m_bottom->parentWidget(), manager->modeExtensionWidgetHolderBottom(101));
    QVERIFY(m_bottom->isVisible());
    delete log;
}

void tst_ExtensionWidgets::collapsedStateSurvivesARestart()
{
    TervalonManager* manager = TervalonManager::instance();
    m_bottom->setIsCollapsed(true);
    manager->finalize();
    m_bottom->setIsCollapsed(false);
    manager->restoreExtensionWidgetState();
    QVERIFY(m_bottom->isCollapsed());
    m_bottom->setIsCollapsed(false);
}

void tst_ExtensionWidgets::activeDesignPicksItsWidgets()
{
    DesignManager* designs = DesignManager::instance();
    auto adc = new TestSupport::FakeDesign;
    adc->setDesignName("adc");
    auto fifo = new TestSupport::FakeDesign;
    fifo->setDesignName("fifo");
    QVERIFY(designs->addDesign(adc, true));
    QVERIFY(designs->addDesign(fifo, true));
    const QString adcId = adc->designId();
    const QString fifoId = fifo->designId();

    QWidget* adcResults = titled("Results");
    QWidget* fifoResults = titled("Results");
    QWidget* globalResults = titled("Results");
    QVERIFY(m_right->registerExtensionWidget(ExtensionWidgetParameters(adcId, adcResults, ExtensionWidgetParameters::Right)));
    QVERIFY(m_right->registerExtensionWidget(ExtensionWidgetParameters(fifoId, fifoResults, ExtensionWidgetParameters::Right)));
    QVERIFY(m_right->registerExtensionWidget(global(globalResults, ExtensionWidgetParameters::Right)));

    QVERIFY(designs->setActiveDesign(adcId));
    QCOMPARE(m_right->currentWidgetParameters().widget.data(), adcResults);
    QVERIFY(designs->setActiveDesign(fifoId));
    QCOMPARE(m_right->currentWidgetParameters().widget.data(), fifoResults);

    // Closing a global widget works while a design is active.
    QWidget* log = titled("Log");
    QVERIFY(m_bottom->registerExtensionWidget(global(log, ExtensionWidgetParameters::Bottom)));
    QPointer<QWidget> guard(log);
    QMetaObject::invokeMethod(m_bottom, "on_btnCloseCurrent_clicked");
    QVERIFY(m_bottom->registeredWidgets().isEmpty());
    QTRY_VERIFY(!guard);

    designs->closeOpenDesigns(Interfaces::IDesignManager::CloseOpenDesignsAction());
    m_right->refresh();
    QCOMPARE(m_right->currentWidgetParameters().widget.data(), globalResults);
    delete adcResults;
    delete fifoResults;
    delete globalResults;
}

TRV_TEST_MAIN(tst_ExtensionWidgets)
#include "tst_extensionwidgets.moc"
