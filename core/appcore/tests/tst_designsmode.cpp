// The Designs mode in the real main window: the mode sets the design manager
// up, shows its widget area, and open designs appear in the open-designs list
// and in their design widgets; selecting activates, closing removes.
#include <appcore/designmanagementmode.h>
#include <appcore/tervalonmainwindow.h>
#include <designs/design.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/modemanager.h>
#include <testsupport/testsupport.h>

#include <QLabel>
#include <QStackedWidget>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using IDM = TervalonCore::Interfaces::IDesignManager;

namespace {

Design* openDesign(const QString& name)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    auto* design = qobject_cast<Design*>(made);
    if (!design)
        return nullptr;
    design->setDesignName(name);
    if (!DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    return design;
}

QStringList listedNames(DesignListWidget* list)
{
    QStringList names;
    Core::Observer* observer = list->observerContext();
    for (int i = 0; i < observer->subjectCount(); ++i)
        names.append(observer->subjectAt(i)->objectName());
    return names;
}

} // namespace

class tst_DesignsMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void modeSetsTheManagerUpOnce();
    void openDesignsShowInTheMode();

private:
    TestSupport::TemporaryFolder m_session;
    TervalonMainWindow* m_window = nullptr;
    DesignManagementMode* m_mode = nullptr;
};

void tst_DesignsMode::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_window = new TervalonMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    m_mode = new DesignManagementMode;
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(
        m_mode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)"))));
    m_window->modeManager()->refreshModeList();
}

void tst_DesignsMode::cleanupTestCase()
{
    DesignManager::instance()->closeOpenDesigns(IDM::CloseOpenDesignsAction());
    CoreGui::CorvexaApplication::setMainWindow(nullptr);
    delete m_window;
}

void tst_DesignsMode::identity()
{
    QObject* object = m_mode;
    auto* mode = qobject_cast<CoreGui::Interfaces::IMode*>(object);
    QCOMPARE(mode, m_mode);
    QCOMPARE(mode->modeName(), QStringLiteral("Designs"));
    QCOMPARE(mode->modeID(), 101);
    QCOMPARE(mode->contextString(), QStringLiteral("Context.DesignManagementMode"));
    QCOMPARE(object->objectName(), QStringLiteral("Open Designs Mode"));
    QCOMPARE(mode->modeIcon().availableSizes().value(0), QSize(64, 64));
    // The main window's mode manager found it under its own id.
    QCOMPARE(m_window->modeManager()->mode(101), mode);
}

void tst_DesignsMode::modeSetsTheManagerUpOnce()
{
    DesignManager* manager = DesignManager::instance();
    QVERIFY(!manager->isInitialized());
    QVERIFY(!m_mode->isInitialized());
    m_window->modeManager()->initialize();
    QVERIFY(m_mode->isInitialized());
    QVERIFY(manager->isInitialized());
    QCOMPARE(int(manager->initFlags()), 7);
    m_mode->initializeMode();
    QCOMPARE(int(manager->initFlags()), 7);
    QCOMPARE(m_mode->modeWidget(), manager->managementWidget());
}

void tst_DesignsMode::openDesignsShowInTheMode()
{
    DesignManager* manager = DesignManager::instance();
    m_window->show();
    // Opening a design from anywhere brings the Designs mode forward.
    manager->designsModeSwitchTo();
    CoreGui::ModeManager* modes = m_window->modeManager();
    QCOMPARE(modes->activeModeID(), 101);
    QCOMPARE(modes->modeStackWidget()->currentWidget(), manager->managementWidget());

    auto* list = manager->managementWidget()->findChild<DesignListWidget*>();
    QVERIFY(list);
    QVERIFY(list->isVisible());
    Design* fifo = openDesign(QStringLiteral("fifo"));
    Design* uart = openDesign(QStringLiteral("uart"));
    QVERIFY(fifo && uart);
    QCOMPARE(listedNames(list), QStringList({QStringLiteral("fifo"), QStringLiteral("uart")}));

    // The newest design is selected and shown in its own design widget.
    auto* stack = manager->managementWidget()->findChild<QStackedWidget*>(QStringLiteral("DesignWidgetStack"));
    QCOMPARE(manager->activeDesigns(), QList<Interfaces::IDesign*>{uart});
    QCOMPARE(stack->currentWidget(), manager->designWidgetForDesign(uart->designId()));
    QVERIFY(stack->currentWidget()->isVisible());

    // Selecting in the list activates the design and shows its widget.
    list->selectObjects({fifo});
    QCOMPARE(manager->activeDesigns(), QList<Interfaces::IDesign*>{fifo});
    DesignWidget* fifo_widget = manager->designWidgetForDesign(fifo->designId());
    QCOMPARE(stack->currentWidget(), fifo_widget);
    QVERIFY(fifo_widget->findChild<QLabel*>(QStringLiteral("lblDesignName"))->text().contains(
        QStringLiteral("fifo")));

    // Closing takes the design out of the list.
    QVERIFY(manager->closeOpenDesign(fifo->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(listedNames(list), QStringList{QStringLiteral("uart")});
    QVERIFY(manager->activeDesigns().isEmpty());
    m_window->hide();
}

TRV_TEST_MAIN(tst_DesignsMode)
#include "tst_designsmode.moc"
