#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/imode.h>
#include <corvexagui/modemanager.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;

// A mode as plug-ins write them: a QObject that declares the interface.
class TestMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    TestMode(const QString& name, int id, const QString& context = QString())
        : m_name(name)
        , m_id(id)
        , m_context(context)
        , m_widget(new QLabel(name))
    {
    }
    ~TestMode() override { delete m_widget; }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString contextString() const override { return m_context; }
    QWidget* modeWidget() override { return m_widget; }
    void initializeMode() override { ++initializeCount; }
    QIcon modeIcon() const override { return QIcon(); }
    QString modeName() const override { return m_name; }
    int modeID() const override { return m_id == -1 ? IMode::modeID() : m_id; }
    void aboutToBeActivated() override { calls << "about:" + m_name; }
    void justActivated() override { calls << "just:" + m_name; }

    int initializeCount = 0;
    static QStringList calls;

private:
    QString m_name;
    int m_id;
    QString m_context;
    QPointer<QLabel> m_widget;
};
QStringList TestMode::calls;

class tst_ModeManager : public QObject
{
    Q_OBJECT

private slots:
    void newModeDefaults();
    void twoModesSwitchingInTheMainWindow();
    void preferredOrderAndAutomaticIds();
    void settingsSavedUnderAName();
};

void tst_ModeManager::newModeDefaults()
{
    TestMode mode("Browser", -1);
    QCOMPARE(mode.modeID(), -1);
    QCOMPARE(mode.modeDestinations(), QList<int>({ CoreGui::Constants::cvx_def_DEFAULT_MODE_MANAGER }));
    QCOMPARE(CoreGui::Constants::cvx_def_DEFAULT_MODE_MANAGER, 1);
    QVERIFY(!mode.setModeIcon(QIcon()));
    QVERIFY(mode.qt_metacast("com.Corvexa.CoreGui.IMode/1.0"));
}

void tst_ModeManager::twoModesSwitchingInTheMainWindow()
{
    TestMode designs("Designs", 101, "Context.DesignManagementMode");
    TestMode editing("Editing", 102, "Context.EditingMode");
    TestMode elsewhere("Other Manager", 150);
    elsewhere.setModeDestinations({ 7 });
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    pool->registerObject(&designs, Core::CorvexaCategory("GUI::Application Modes (IMode)"));
    pool->registerObject(&editing, Core::CorvexaCategory("GUI::Application Modes (IMode)"));
    pool->registerObject(&elsewhere);

    CorvexaMainWindow window(CorvexaMainWindow::ModesTop);
    ModeManager* modes = window.modeManager();
    QVERIFY(modes);
    QSignalSpy changed(modes, &ModeManager::activeModeChanged);
    modes->refreshModeList();
    QCOMPARE(modes->modes().size(), 2); // the mode for manager 7 stays out
    modes->initialize();
    modes->initialize();
    QCOMPARE(designs.initializeCount, 1);
    QCOMPARE(editing.initializeCount, 1);
    window.show();

    TestMode::calls.clear();
    modes->setActiveMode("Designs");
    QCOMPARE(modes->activeModeID(), 101);
    QCOMPARE(modes->activeModeName(), QString("Designs"));
    QCOMPARE(modes->modeStackWidget()->currentWidget(), designs.modeWidget());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), 101);
    QCOMPARE(changed.last().at(1).toInt(), -1);
    QCOMPARE(TestMode::calls, QStringList({ "about:Designs", "just:Designs" }));

    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    QVERIFY(contexts->isContextActive("Context.DesignManagementMode"));

    // The user picks the other mode in the list.
    modes->modeListWidget()->setCurrentRow(1);
    QCOMPARE(modes->activeModeName(), QString("Editing"));
    QCOMPARE(changed.last().at(0).toInt(), 102);
    QCOMPARE(changed.last().at(1).toInt(), 101);
    QVERIFY(contexts->isContextActive("Context.EditingMode"));
    QVERIFY(!contexts->isContextActive("Context.DesignManagementMode"));
    QVERIFY(contexts->isContextActive(contexts->standardContext()));

    // Unknown names and the active mode itself change nothing.
    const int before = changed.count();
    modes->setActiveMode("Repository");
    modes->setActiveMode("Editing");
    QCOMPARE(changed.count(), before);

    QAction* previous = modes->switchToPreviousModeAction();
    QVERIFY(previous && previous->isEnabled());
    previous->trigger();
    QCOMPARE(modes->activeModeID(), 101);
    QCOMPARE(changed.last().at(1).toInt(), 102);

    pool->removeObject(&designs);
    pool->removeObject(&editing);
    pool->removeObject(&elsewhere);
}

void tst_ModeManager::preferredOrderAndAutomaticIds()
{
    TestMode welcome("Welcome", -1);
    TestMode designs("Designs", 101);
    TestMode help("Help", -1);
    TestMode clash("Clash", 101);
    ModeManager modes(CoreGui::Constants::cvx_def_DEFAULT_MODE_MANAGER, Qt::Horizontal);
    QVERIFY(modes.addMode(&help));
    QVERIFY(modes.addMode(&designs));
    QVERIFY(modes.addMode(&welcome));
    QVERIFY(!modes.addMode(&clash)); // the id is taken
    QVERIFY(help.modeID() != -1);
    QVERIFY(welcome.modeID() != -1);
    QVERIFY(welcome.modeID() != help.modeID());
    QVERIFY(welcome.modeID() != 101);

    modes.setPreferredModeOrder({ "Welcome", "Designs", "Editing", "Help" }, false);
    QStringList shown;
    for (int row = 0; row < modes.modeListWidget()->count(); ++row)
        shown << modes.modeListWidget()->item(row)->text();
    QCOMPARE(shown, QStringList({ "Welcome", "Designs", "Help" }));
    modes.setActiveMode(welcome.modeID());
    QCOMPARE(modes.activeModeName(), QString("Welcome"));
    QCOMPARE(modes.modeListWidget()->currentRow(), 0);
}

void tst_ModeManager::settingsSavedUnderAName()
{
    QCoreApplication::setOrganizationName("Ostrel");
    QCoreApplication::setApplicationName("tst_modemanager");
    {
        CorvexaMainWindow window(CorvexaMainWindow::ModesLeft);
        QVERIFY(!window.lastReadSettingsIsMaximized());
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.writeSettings("TestWindow");
    }
    CorvexaMainWindow restored(CorvexaMainWindow::ModesNone);
    QVERIFY(!restored.modeManager());
    QVERIFY(!restored.readSettings("NeverSaved"));
    QVERIFY(restored.readSettings("TestWindow"));
    QCOMPARE(restored.size(), QSize(640, 480));
    QVERIFY(!restored.lastReadSettingsIsMaximized());
}

TRV_TEST_MAIN(tst_ModeManager)
#include "tst_modemanager.moc"
