#include <appcore/abouttervalon.h>
#include <appcore/shortcutconflicts.h>
#include <appcore/tervalonmanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <extensionsystem/extensionsystemconfig.h>
#include <extensionsystem/extensionsystemcore.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/testsupport.h>

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

CoreGui::ActionManager* actions()
{
    return CoreGui::CorvexaApplication::actionManager();
}

// The entries of a menu: command ids, sub-menu titles and "-" for separators.
QStringList entries(const QString& menuId)
{
    QStringList result;
    for (QAction* action : actions()->menu(menuId)->menu()->actions()) {
        if (action->isSeparator())
            result << QStringLiteral("-");
        else if (action->menu())
            result << QStringLiteral("menu:") + action->menu()->title();
        else
            result << action->text();
    }
    return result;
}

// Whether the middle of a 16 pixel image holds anything drawn: a bare frame
// or an empty image shows as a blank square in a menu.
bool hasInkInTheMiddle(const QImage& image)
{
    for (int y = 5; y <= 10; ++y) {
        for (int x = 5; x <= 10; ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 100 && qMin(colour.red(), qMin(colour.green(), colour.blue())) < 215)
                return true;
        }
    }
    return false;
}

void collectIconProblems(QMenu* menu, const QString& path, QStringList* problems)
{
    for (QAction* action : menu->actions()) {
        const QString name = path + QStringLiteral(" > ") + (action->menu() ? action->menu()->title() : action->text());
        const QIcon icon = action->menu() ? action->menu()->icon() : action->icon();
        if (!icon.isNull()) {
            const QPixmap pixmap = icon.pixmap(16, 16);
            if (pixmap.isNull())
                problems->append(name + QStringLiteral(": no image"));
            else if (!hasInkInTheMiddle(pixmap.toImage().scaled(16, 16).convertToFormat(QImage::Format_ARGB32)))
                problems->append(name + QStringLiteral(": blank image"));
        }
        if (action->menu())
            collectIconProblems(action->menu(), name, problems);
    }
}

} // namespace

class tst_MainMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fiveMenusInOrder();
    void fileMenu();
    void editToolsViewAndAboutMenus();
    void projectShortcuts();
    void saveAllKeepsItsKeys();
    void noTwoCommandsShareAShortcut();
    void laterConflictsLoseTheirKeys();
    void aboutBox();
    void aboutPluginsShowsTheList();
    void everyMenuIconShowsAnImage();

private:
    // The visible top-level window of class T, when there is exactly one.
    template<class T>
    static T* shownWindow()
    {
        QList<T*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
                found << window;
        }
        return found.size() == 1 ? found.first() : nullptr;
    }

    TestSupport::TemporaryFolder m_session;
    CoreGui::CorvexaMainWindow* m_window = nullptr;
};

void tst_MainMenus::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0.1.0"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    TervalonManager::instance()->initMenuBarsIDE();
}

void tst_MainMenus::fiveMenusInOrder()
{
    QStringList titles;
    for (QAction* action : m_window->menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Tools", "&View", "&About"}));
}

void tst_MainMenus::fileMenu()
{
    QCOMPARE(entries("&New"), (QStringList{"New Project", "New Design", "New File"}));
    QCOMPARE(entries("&File"),
             (QStringList{"menu:&New", "Open", "-", "Save File", "Save File As", "Save All Files",
                          "Revert File To Saved", "Close File", "Close All Files", "Close All Except Current File",
                          "Print File", "-", "Save Project", "Save Project As...", "Close Project", "-",
                          "menu:Recent Projects", "menu:Recent Designs", "menu:Recent Files", "-", "Settings",
                          "Configuration Wizard", "-", "Exit"}));
    // Placeholders wait for the editor manager's actions; the live commands work at once.
    QVERIFY(actions()->command("File.Open")->isPlaceholder());
    QCOMPARE(actions()->command("File.Open")->category().toString(), QStringLiteral("Current File"));
    QVERIFY(!actions()->command("File.Exit")->isPlaceholder());
}

void tst_MainMenus::editToolsViewAndAboutMenus()
{
    QCOMPARE(entries("&Edit"), (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Clear",
                                            "Select All", "-", "Find"}));
    QCOMPARE(entries("&Tools"), (QStringList{"Design Structure Manager", "-", "Compare Designs"}));
    QCOMPARE(actions()->command("View.SwitchToPreviousMode")->category().toString(), QStringLiteral("General"));
    QCOMPARE(entries("&View").size(), 2);
    QCOMPARE(entries("&About"), (QStringList{"About Qt", "About Corvexa", "-", "Changelog", "About Plugins",
                                             "About Tervalon Workspace"}));
}

void tst_MainMenus::projectShortcuts()
{
    CoreGui::Command* save = actions()->command("Projects.Save");
    QCOMPARE(save->keySequence(), QKeySequence("Ctrl+Shift+D"));
    QCOMPARE(save->defaultKeySequence(), QKeySequence("Ctrl+Shift+D"));
    QVERIFY(actions()->command("Projects.SaveAs")->keySequence().isEmpty());
}

void tst_MainMenus::saveAllKeepsItsKeys()
{
    QCOMPARE(actions()->command("File.SaveAll")->keySequence(), QKeySequence("Ctrl+Shift+S"));
    QVERIFY(actions()->command("File.SaveAs")->keySequence() != QKeySequence("Ctrl+Shift+S"));
}

void tst_MainMenus::noTwoCommandsShareAShortcut()
{
    // Every command of the workbench, the plug-ins' included.
    ExtensionSystem::ExtensionSystemCore* plugins = ExtensionSystem::ExtensionSystemCore::instance();
    plugins->setPluginPaths({QStringLiteral(TRV_PLUGIN_OUTPUT_DIR)});
    plugins->initialize();
    QVERIFY(!plugins->activePlugins().isEmpty());
    ShortcutConflicts::resolve(actions());
    QCOMPARE(ShortcutConflicts::conflicts(actions()), QStringList());
    int withKeys = 0;
    for (CoreGui::Command* command : actions()->commands())
        withKeys += command->keySequence().isEmpty() ? 0 : 1;
    QVERIFY(withKeys >= 12);
}

void tst_MainMenus::laterConflictsLoseTheirKeys()
{
    CoreGui::Command* later = actions()->registerActionPlaceHolder("Test.SaveEverything", "Save Everything",
                                                                   QKeySequence("Ctrl+Shift+D"));
    QCOMPARE(ShortcutConflicts::conflicts(actions()), QStringList{"Projects.Save|Test.SaveEverything"});
    QCOMPARE(ShortcutConflicts::resolve(actions()), QStringList{"Test.SaveEverything"});
    QVERIFY(later->keySequence().isEmpty());
    QCOMPARE(actions()->command("Projects.Save")->keySequence(), QKeySequence("Ctrl+Shift+D"));

    // Saving the project (only with a project open) and saving all designs
    // (only without) share their keys: the one enabled takes them.
    CoreGui::Command* all = actions()->registerActionPlaceHolder("Design.SaveAllDesigns", "Save All Designs",
                                                                 QKeySequence("Ctrl+Shift+D"));
    QVERIFY(ShortcutConflicts::conflicts(actions()).isEmpty());
    QVERIFY(ShortcutConflicts::resolve(actions()).isEmpty());
    QCOMPARE(all->keySequence(), QKeySequence("Ctrl+Shift+D"));
}

void tst_MainMenus::aboutBox()
{
    QAction* about = actions()->command("General.About")->action();
    about->trigger();
    const QList<AboutTervalon*> boxes = [] {
        QList<AboutTervalon*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto box = qobject_cast<AboutTervalon*>(widget); box && box->isVisible())
                found << box;
        }
        return found;
    }();
    QCOMPARE(boxes.size(), 1);
    AboutTervalon* box = boxes.first();
    QCOMPARE(box->windowTitle(), QStringLiteral("About Tervalon Workspace"));
    QVERIFY(box->feedbackLink().endsWith("subject=Tervalon%20Workspace%20v2.2.0.1.0%20Feedback"));
    QVERIFY(!box->testAttribute(Qt::WA_QuitOnClose));
    box->close();
    about->trigger();
    QVERIFY(box->isVisible());

    // Its Close button and Escape close it; it comes back the same.
    auto* buttons = box->findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Close));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!box->isVisible());
    about->trigger();
    QCOMPARE(shownWindow<AboutTervalon>(), box);
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
}

// About > About Plugins shows the plug-in list in a window of its own, also
// after the configuration wizard took the plug-in manager's widget in.
void tst_MainMenus::aboutPluginsShowsTheList()
{
    QAction* entry = actions()->command("General.Plugins")->action();
    QVERIFY(entry->isEnabled());
    entry->trigger();
    auto* window = shownWindow<ExtensionSystem::ExtensionSystemConfig>();
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("About Plugins"));
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    auto* buttons = window->findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Close));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    entry->trigger();
    QCOMPARE(shownWindow<ExtensionSystem::ExtensionSystemConfig>(), window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

// An entry has an icon that shows something, or none.
void tst_MainMenus::everyMenuIconShowsAnImage()
{
    QStringList problems;
    for (QAction* action : m_window->menuBar()->actions())
        collectIconProblems(action->menu(), action->text(), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

TRV_TEST_MAIN(tst_MainMenus)
#include "tst_mainmenus.moc"
