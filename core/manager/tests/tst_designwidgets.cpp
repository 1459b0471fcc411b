#include "managertestutils.h"

// The Designs mode's widget area as the design manager runs it: design
// widgets per open design, the placeholder, the side-widget dock, folder
// browsers, the keyboard switcher between designs and the windows opened
// from the menus.
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>
#include <editors/openitemspopupdialog.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::Design;
using TervalonCore::DesignManager;
using TervalonCore::DesignWidget;
using TervalonCore::OpenItemsPopupDialog;
using TervalonCore::Interfaces::IDesign;
using TestSupport::FakeDesign;

namespace {

Design* makeCustomDesign(const QString& name)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    auto* design = qobject_cast<Design*>(made);
    if (design)
        design->setDesignName(name);
    return design;
}

FakeDesign* makeFake(const QString& name)
{
    auto* design = new FakeDesign;
    design->vendor = QStringLiteral("ostrel");
    design->library = QStringLiteral("dsp");
    design->name = name;
    design->major = 1;
    return design;
}

QStackedWidget* designStack()
{
    return DesignManager::instance()->managementWidget()->findChild<QStackedWidget*>(QStringLiteral("DesignWidgetStack"));
}

CoreGui::ObserverWidget* designList()
{
    return DesignManager::instance()->managementWidget()->findChild<TervalonCore::DesignListWidget*>();
}

QString shownName(DesignWidget* widget)
{
    return widget->findChild<QLabel*>(QStringLiteral("lblDesignName"))->text();
}

void sendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class tst_DesignWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachSelectedDesignGetsItsWidget();
    void automaticCreationOffShowsThePlaceholder();
    void autoMaximizeComparesWithTheStoredValue();
    void dockIsShownAndHiddenThroughItsAction();
    void folderBrowsersTakeTheirPathsByPosition();
    void workingFolderBrowserFollowsTheActiveDesign();
    void keyboardSwitchFromAMenuActivatesAtOnce();
    void switchPopupKeys();
    void keptWindowsComeBackAfterClosing();

private:
    TestSupport::TemporaryFolder m_session;
    QMainWindow m_mainWindow;
};

void tst_DesignWidgets::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    CoreGui::CorvexaApplication::setMainWindow(&m_mainWindow);
    DesignManager* manager = DesignManager::instance();
    manager->setExecutionStyle(DesignManager::GraphicalExecution);
    manager->initialize(IDM::InitActions | IDM::InitWidgets);
    QVERIFY(designStack());
    QVERIFY(designList());
    // The placeholder shows until a design is selected.
    QVERIFY(manager->designWidgetForDesign(QStringLiteral("Empty")));
    QCOMPARE(designStack()->currentWidget(), manager->designWidgetForDesign(QStringLiteral("Empty")));
}

void tst_DesignWidgets::cleanup()
{
    DesignManager* manager = DesignManager::instance();
    manager->closeOpenDesigns(IDM::CloseOpenDesignsAction());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager->toggleAutoDesignWidgetCreation(true, false);
}

void tst_DesignWidgets::eachSelectedDesignGetsItsWidget()
{
    DesignManager* manager = DesignManager::instance();
    Design* fifo = makeCustomDesign(QStringLiteral("fifo"));
    Design* uart = makeCustomDesign(QStringLiteral("uart"));
    QVERIFY(fifo && uart);
    QVERIFY(manager->addDesign(fifo, true));
    // An added design is selected, and shown in a widget of its own.
    DesignWidget* fifo_widget = manager->designWidgetForDesign(fifo->designId());
    QVERIFY(fifo_widget);
    QCOMPARE(designStack()->currentWidget(), fifo_widget);
    QCOMPARE(fifo_widget->design(), fifo);
    QCOMPARE(fifo_widget->designWidgetName(), QStringLiteral("MainDesignWidget"));
    QVERIFY(shownName(fifo_widget).contains(QStringLiteral("fifo")));
    QVERIFY(!fifo->isBusy());

    QVERIFY(manager->addDesign(uart, true));
    DesignWidget* uart_widget = manager->designWidgetForDesign(uart->designId());
    QVERIFY(uart_widget && uart_widget != fifo_widget);
    QCOMPARE(designStack()->currentWidget(), uart_widget);

    // Selecting in the list switches widgets; a design keeps its widget.
    designList()->selectObjects({fifo});
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{fifo});
    QCOMPARE(designStack()->currentWidget(), fifo_widget);
    QCOMPARE(manager->designWidgetForDesign(QStringLiteral("no.such.design.1.000")), nullptr);

    // A renamed design keeps its widget under the new id.
    const QString old_id = fifo->designId();
    manager->notifyDesignIdChange(QStringLiteral("ostrel.dsp.fifo2.1.000"), old_id);
    QCOMPARE(manager->designWidgetForDesign(QStringLiteral("ostrel.dsp.fifo2.1.000")), fifo_widget);
    QCOMPARE(manager->designWidgetForDesign(old_id), nullptr);
    manager->notifyDesignIdChange(old_id, QStringLiteral("ostrel.dsp.fifo2.1.000")); // back to the design's own id
    QCOMPARE(manager->designWidgetForDesign(old_id), fifo_widget);

    // A closed design takes its widget with it; the placeholder shows once none is open.
    QPointer<DesignWidget> closed_widget = uart_widget;
    const QString uart_id = uart->designId();
    QVERIFY(manager->closeOpenDesign(uart_id));
    // The widget goes once its design has gone.
    QTRY_VERIFY(!closed_widget);
    QCOMPARE(manager->designWidgetForDesign(uart_id), nullptr);
    QCOMPARE(designStack()->indexOf(fifo_widget) >= 0, true);
    QVERIFY(manager->closeOpenDesign(fifo->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(designStack()->currentWidget(), manager->designWidgetForDesign(QStringLiteral("Empty")));
    QCOMPARE(designStack()->count(), 1);

    // A widget whose design goes away shows that no design is selected.
    DesignWidget loose(false);
    loose.initialize();
    Design* gone = makeCustomDesign(QStringLiteral("gone"));
    QVERIFY(gone);
    loose.setDesign(gone);
    delete gone;
    QVERIFY(!loose.design());
    QVERIFY(!loose.isEnabled());
    QCOMPARE(shownName(&loose), QStringLiteral("No Design Selected"));
}

void tst_DesignWidgets::automaticCreationOffShowsThePlaceholder()
{
    DesignManager* manager = DesignManager::instance();
    QSignalSpy changed(manager, &DesignManager::autoDesignWidgetCreationChanged);
    manager->toggleAutoDesignWidgetCreation(false, true);
    manager->toggleAutoDesignWidgetCreation(false, true);
    QCOMPARE(changed.count(), 1);

    IDesign* spi = makeFake(QStringLiteral("spi"));
    QVERIFY(manager->addDesign(spi, true));
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{spi});
    QCOMPARE(designStack()->currentWidget(), manager->designWidgetForDesign(QStringLiteral("Empty")));
    QCOMPARE(manager->designWidgetForDesign(spi->designId()), nullptr);

    // Switched on without refresh, nothing is built until the next selection.
    manager->toggleAutoDesignWidgetCreation(true, false);
    QCOMPARE(manager->designWidgetForDesign(spi->designId()), nullptr);
    manager->toggleAutoDesignWidgetCreation(false, false);
    // With refresh, the active design is shown at once.
    manager->toggleAutoDesignWidgetCreation(true, true);
    DesignWidget* widget = manager->designWidgetForDesign(spi->designId());
    QVERIFY(widget);
    QCOMPARE(designStack()->currentWidget(), widget);
    QCOMPARE(widget->design(), spi);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toBool(), true);
}

void tst_DesignWidgets::autoMaximizeComparesWithTheStoredValue()
{
    DesignManager* manager = DesignManager::instance();
    QAction* action = CoreGui::CorvexaApplication::actionManager()
                          ->command(QStringLiteral("General.AutoMaximizeDesignWidgets"))
                          ->action();
    QVERIFY(action->isChecked());
    QSignalSpy changed(manager, &DesignManager::autoMaximizeDesignWidgetChanged);
    const QString key = QStringLiteral("Designs/General/auto_design_widget_maximization");

    manager->setAutoMaximizeDesignWidget(false);
    manager->setAutoMaximizeDesignWidget(false);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!action->isChecked());
    QCOMPARE(QSettings(manager->localSettingsPath(), QSettings::IniFormat).value(key).toBool(), false);

    // The stored value decides, whatever the action shows.
    QSettings(manager->localSettingsPath(), QSettings::IniFormat).setValue(key, true);
    manager->setAutoMaximizeDesignWidget(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!action->isChecked());
    // Toggling the action itself stores its state.
    action->trigger();
    QVERIFY(action->isChecked());
    QCOMPARE(changed.count(), 1);
    action->trigger();
    QCOMPARE(changed.count(), 2);
    QVERIFY(!manager->autoMaximizeDesignWidget());
    manager->setAutoMaximizeDesignWidget(true);
    QVERIFY(action->isChecked());
}

void tst_DesignWidgets::dockIsShownAndHiddenThroughItsAction()
{
    DesignManager* manager = DesignManager::instance();
    manager->managementWidget()->show();
    QVERIFY(manager->sideWidgetsDockVisible());
    manager->hideSideWidgetsDock();
    QVERIFY(!manager->sideWidgetsDockVisible());
    manager->hideSideWidgetsDock();
    QVERIFY(!manager->sideWidgetsDockVisible());
    manager->showSideWidgetsDock();
    QVERIFY(manager->sideWidgetsDockVisible());
    manager->managementWidget()->hide();
}

void tst_DesignWidgets::folderBrowsersTakeTheirPathsByPosition()
{
    DesignManager* manager = DesignManager::instance();
    TestSupport::TemporaryFolder first;
    TestSupport::TemporaryFolder second;
    TestSupport::TemporaryFolder own;
    QSettings settings(manager->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/Environment/SideWidgets/Custom/names"),
                      QStringLiteral("Sources,,Scripts,Docs"));
    settings.setValue(QStringLiteral("Designs/Environment/SideWidgets/Custom/paths"),
                      first.path() + QLatin1Char(',') + second.path());
    settings.sync();

    struct Case
    {
        const char* label;
        QString expected;
    };
    const QList<Case> cases{{"Sources", first.path()},
                            {"Scripts", second.path()},
                            // More names than paths: the path list is not read past its end.
                            {"Docs", own.path()},
                            {"Elsewhere", own.path()}};
    for (const Case& c : cases) {
        CoreGui::SideWidgetFileSystem browser;
        QVERIFY(browser.setPath(own.path()));
        manager->handleNewFileSystemWidget(&browser, QLatin1String(c.label));
        QCOMPARE(browser.path(), c.expected);
    }
    // Other widgets are ignored.
    QWidget other;
    manager->handleNewFileSystemWidget(&other, QStringLiteral("Sources"));
    manager->handleNewFileSystemWidget(&other, QStringLiteral("Current Working Folder"));
    QVERIFY(manager->workingFolderSideWidget() != &other);
}

void tst_DesignWidgets::workingFolderBrowserFollowsTheActiveDesign()
{
    DesignManager* manager = DesignManager::instance();
    CoreGui::SideWidgetFileSystem browser;
    manager->handleNewFileSystemWidget(&browser, QStringLiteral("Current Working Folder"));
    QCOMPARE(manager->workingFolderSideWidget(), &browser);
    // Without an active design the browser holds no folder.
    QVERIFY(!browser.isEnabled());

    TestSupport::TemporaryFolder folder;
    Design* design = makeCustomDesign(QStringLiteral("codec"));
    QVERIFY(design);
    QVERIFY(design->setWorkingFolderPath(folder.path(), true, IDesign::UseFolderAsIs, false));
    QVERIFY(manager->addDesign(design, true));
    QCOMPARE(QDir(browser.path()), QDir(folder.path()));
    QVERIFY(browser.isEnabled());

    // A design of another kind leaves the folder shown; two selected
    // designs make none active, and the browser lets the folder go.
    IDesign* other = makeFake(QStringLiteral("other"));
    QVERIFY(manager->addDesign(other, true));
    QVERIFY(browser.isEnabled());
    designList()->selectObjects({design, other->objectBase()});
    QVERIFY(!browser.isEnabled());
    designList()->selectObjects({design});
    QVERIFY(browser.isEnabled());
    // Closing the design lets its folder go.
    QVERIFY(manager->closeOpenDesign(design->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!browser.isEnabled());
    manager->handleNewFileSystemWidget(nullptr, QString());
}

void tst_DesignWidgets::keyboardSwitchFromAMenuActivatesAtOnce()
{
    DesignManager* manager = DesignManager::instance();
    QList<IDesign*> designs;
    for (const char* name : {"alpha", "beta", "gamma"}) {
        designs.append(makeFake(QLatin1String(name)));
        QVERIFY(manager->addDesign(designs.last(), true));
    }
    QVERIFY(manager->setActiveDesign(designs.at(1)->designId()));
    // Without a held modifier the next design is taken at once, wrapping round.
    manager->showGoToNextDesign();
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(2)});
    QVERIFY(!manager->designSwitchDialog()->isVisible());
    manager->showGoToNextDesign();
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(0)});
    manager->showGoToPreviousDesign();
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(2)});
    QCOMPARE(manager->designSwitchDialog()->itemNames(), manager->openDesignIds());
}

void tst_DesignWidgets::switchPopupKeys()
{
    DesignManager* manager = DesignManager::instance();
    QList<IDesign*> designs;
    for (const char* name : {"alpha", "beta", "gamma"}) {
        designs.append(makeFake(QLatin1String(name)));
        QVERIFY(manager->addDesign(designs.last(), true));
    }
    OpenItemsPopupDialog popup(OpenItemsPopupDialog::OpenDesigns);
    // With nothing current the active design is.
    QVERIFY(manager->setActiveDesign(designs.at(1)->designId()));
    popup.refresh();
    QCOMPARE(popup.selectedItemName(), designs.at(1)->designId());
    popup.selectNextItem();
    popup.selectNextItem();
    QCOMPARE(popup.selectedItemName(), designs.at(0)->designId());
    popup.selectPreviousItem();
    QCOMPARE(popup.selectedItemName(), designs.at(2)->designId());
    // A refresh keeps the current item by its name.
    popup.refresh();
    QCOMPARE(popup.selectedItemName(), designs.at(2)->designId());

    QListWidget* list = popup.findChild<QListWidget*>();
    popup.show();
    sendKey(list, QEvent::KeyPress, Qt::Key_Escape);
    QVERIFY(!popup.isVisible());
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(1)});

    popup.show();
    sendKey(list, QEvent::KeyPress, Qt::Key_Return);
    QVERIFY(popup.isVisible());
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(2)});

    popup.selectNextItem();
    // Releasing a key while a modifier is still held steps on.
    sendKey(list, QEvent::KeyRelease, Qt::Key_QuoteLeft, Qt::ControlModifier);
    QVERIFY(popup.isVisible());
    // Releasing the last modifier goes to the selection (the released key's
    // own modifier does not count).
    sendKey(list, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(!popup.isVisible());
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(0)});

    // On an empty list it only hides.
    manager->closeOpenDesigns(IDM::CloseOpenDesignsAction());
    popup.refresh();
    popup.show();
    popup.selectAndHide();
    QVERIFY(!popup.isVisible());
    QVERIFY(popup.itemNames().isEmpty());
}

void tst_DesignWidgets::keptWindowsComeBackAfterClosing()
{
    DesignManager* manager = DesignManager::instance();
    const auto shownWindow = [](const char* class_name) -> QWidget* {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits(class_name) && widget->isVisible())
                return widget;
        }
        return nullptr;
    };
    for (const char* slot : {"showWidgetConfigurationWidget", "showWidgetProjectsBrowser"}) {
        QVERIFY(QMetaObject::invokeMethod(manager, slot));
    }
    QWidget* configuration = shownWindow("CoreGui::ConfigurationWidget");
    QVERIFY(configuration);
    QCOMPARE(CoreGui::CorvexaApplication::configWidget(), configuration);
    QCOMPARE(configuration->size(), QSize(900, 700));
    QPointer<QWidget> browser = shownWindow("ProjectManagement::ProjectsBrowser");
    QVERIFY(browser);

    configuration->close();
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!configuration->isVisible());
    manager->showWidgetConfigurationWidget();
    manager->showWidgetProjectsBrowser();
    QCOMPARE(shownWindow("CoreGui::ConfigurationWidget"), configuration);
    QCOMPARE(shownWindow("ProjectManagement::ProjectsBrowser"), browser.data());
    configuration->close();
    browser->close();
}

TRV_TEST_MAIN(tst_DesignWidgets)
#include "tst_designwidgets.moc"
