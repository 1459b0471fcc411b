// The Design menu: its entries in order, the enabling rules for busy and
// read-only designs, Save and Save All, the one-dialog-per-design rule of the
// docked dialogs and the questions asked while closing.
#include <appcore/tervalonmanager.h>
#include <designcopies/designduplicationwidget.h>
#include <designcopies/designlocalizationwidget.h>
#include <QTimer>
#include <designcopies/designmergewidget.h>
#include <QLineEdit>
#include <manager/designmanager.h>
#include <manager/designactionsmanager.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>

#include <corvexacore/corvexacategory.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <corvexacore/itask.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWizard>
#include <QMenuBar>
#include <QtTest>

#include <functional>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TestSupport::FakeDesign;

namespace {

// Fetched anew on each call. The actions manager is there once initTestCase() has initialized the
// design manager with InitActions.
DesignActionsManager* manager()
{
    return DesignManager::instance()->designActionsManager();
}

// Callers use the result without a null check, so the id must be one that the actions manager
// knows.
QAction* act(const QString& id)
{
    return manager()->action(id);
}

// The Design menu's entries: command ids, "menu:<title>" and "-".
QStringList entries()
{
    QStringList result;
    // Visibility is not looked at, so hidden entries are listed too. The shortcut test has its own
    // filter for what the user sees.
    for (QAction* action : manager()->designMenu()->menu()->actions()) {
        if (action->isSeparator())
            result << QStringLiteral("-");
        else if (action->menu())
            result << QStringLiteral("menu:") + action->menu()->title();
        else
            result << action->text();
    }
    return result;
}

} // namespace

// The tests share one main window and one design manager, set up once. A typical test opens fake
// designs, binds one with updateMenuFromActiveDesign(), changes the fake's fields and emits its
// state signal by hand, then looks at the actions or at what the fake recorded. Setting a field
// alone tells the menu nothing; the signal makes it look again.
class tst_DesignMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void beforeAnyDesign();
    void menuFollowsTheActiveDesign();
    void enablingByState_data();
    void enablingByState();
    void saveRules();
    void shortcutsAndHiddenEntriesThroughTheMenuBar();
    void previousVersionWindowCloses();
    void saveAllGoesOnAfterAFailure();
    void oneDockedDialogPerDesign_data();
    void oneDockedDialogPerDesign();
    void pathReplacementIsStoredAndShared();
    void closeAsksWhenChangesWouldBeLost();
    void parserActions();
    void makeCopyRunsItsDialog();
    void localizeOpensItsDialog();
    void mergeAsksForTheOtherDesign();
    void openWorkingFolderTellsHowItEnded_data();
    void openWorkingFolderTellsHowItEnded();

private:
    FakeDesign* open(const QString& name);
    void runPathReplacement(const std::function<void(QWizard*)>& drive);
    // Designs that cleanup() still has to close and delete. A test that deletes one itself must
    // take it out of this list first.
    QList<FakeDesign*> m_designs;
    TestSupport::TemporaryFolder m_session;
    // Path of m_session, which exists during the whole run; open() uses it as the working folder
    // of new designs.
    QString m_folder;
};

// Creates a fake design and registers it with the manager. The test class owns it: it is deleted
// here if the manager refuses it, and otherwise by cleanup(). Opening does not replace the
// explicit bind that tests make before using the menu.
FakeDesign* tst_DesignMenu::open(const QString& name)
{
    auto* design = new FakeDesign;
    design->setDesignName(name);
    design->workingFolder_ = m_folder;
    if (!DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    m_designs << design;
    return design;
}

void tst_DesignMenu::initTestCase()
{
    m_folder = m_session.path();
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_folder);
    auto* window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    // The View menu has to be in the menu bar before the design manager is initialized, because
    // the Design menu is placed relative to it.
    CoreGui::CorvexaApplication::actionManager()->createMenu(QStringLiteral("&View"));
    CoreGui::CorvexaApplication::actionManager()->createMenuBar(QStringLiteral("MainWindowMenuBar"))
        ->addMenu(CoreGui::CorvexaApplication::actionManager()->menu(QStringLiteral("&View")));
    DesignManager::instance()->initialize(DesignManager::InitFlags(DesignManager::InitActions));
    QVERIFY(manager());
}

void tst_DesignMenu::init()
{
    // Designs left over from an earlier test would change the results, for example whether Save
    // All is offered, so the list must be empty here.
    QVERIFY(m_designs.isEmpty());
}

void tst_DesignMenu::cleanup()
{
    for (FakeDesign* design : std::as_const(m_designs)) {
        // Closed first, while the object still exists to give its id, so that the manager is told
        // before the design is deleted.
        DesignManager::instance()->closeOpenDesign(design->designId());
        delete design;
    }
    m_designs.clear();
}

// Declared as the first test, and Qt Test keeps that order: it looks at the menu before any test
// here has bound a design.
void tst_DesignMenu::beforeAnyDesign()
{
    QMenu* menu = manager()->designMenu()->menu();
    QVERIFY(!menu->isEnabled());
    QVERIFY(menu->actions().isEmpty());
    QCOMPARE(manager()->vcsMenu()->menu()->title(), QStringLiteral("Design Not Version Controlled"));
    QVERIFY(!manager()->vcsMenu()->menu()->isEnabled());
    // The Design menu stands in front of the View menu.
    QStringList bar;
    for (QAction* action :
         CoreGui::CorvexaApplication::actionManager()->menuBar("MainWindowMenuBar")->menuBar()->actions())
        bar << action->text();
    QVERIFY(bar.indexOf(QStringLiteral("&View")) == bar.indexOf(QStringLiteral("Design")) + 1
            || bar.indexOf(QStringLiteral("&View")) == bar.indexOf(QStringLiteral("&Design")) + 1);
}

void tst_DesignMenu::menuFollowsTheActiveDesign()
{
    FakeDesign* counter = open("Counter");
    QVERIFY(counter);
    manager()->updateMenuFromActiveDesign(counter);
    QMenu* menu = manager()->designMenu()->menu();
    QVERIFY(menu->isEnabled());
    QCOMPARE(menu->title(), QStringLiteral("&Design (Counter)"));
    // The full order, hidden entries included: "Create New Repository" and "Add Design To
    // Repository" are in the list although the shortcut test expects the user not to see them.
    QCOMPARE(entries(),
             (QStringList{"Compare", "Validate Design", "Localize Design", "Open Working Folder",
                          "Make Copy Of Design", "Perform Path Replacement", "Show Previous Version Design", "-",
                          "Close", "Save", "Save All Designs", "-", "menu:Design Not Version Controlled",
                          "Create New Repository", "Add Design To Repository", "-", "Sync Design", "Clean Design",
                          "Export Design", "-", "Properties"}));
    QVERIFY(act("Design.OpenWorkingFolder")->isEnabled());

    // A rename shows with the next bind only.
    counter->setDesignName("Timer");
    QCOMPARE(menu->title(), QStringLiteral("&Design (Counter)"));

    // A design without an existing working folder cannot open it.
    counter->workingFolder_ = m_folder + "/gone";
    // The argument only repeats the current state. The signal is sent to make the menu check the
    // working folder again, which now points to a folder that does not exist.
    emit counter->readOnlyStateChanged(false);
    QVERIFY(!act("Design.OpenWorkingFolder")->isEnabled());

    // Once the design goes, its signals no longer reach the menu.
    DesignManager::instance()->closeOpenDesign(counter->designId());
    manager()->updateMenuFromActiveDesign(nullptr);
    QVERIFY(!menu->isEnabled());
    QCOMPARE(menu->title(), QStringLiteral("Design"));
    // The design still exists after it is closed, as cleanup() deletes it later, so it can still
    // emit. A connection left behind would let this signal reach the menu.
    counter->busy = true;
    emit counter->readOnlyStateChanged(true);
    QVERIFY(!manager()->boundDesign());
}

// Each row gives a state and the ids that must be on or off in it. The third list stays off in all
// rows: Save because the fake is not modified, and the version control actions as well. Being busy
// switches off even the entries that a read-only design keeps.
void tst_DesignMenu::enablingByState_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    const QStringList always{"Design.Compare", "Design.Validate", "Design.Close"};
    const QStringList writable{"Design.Export", "Design.Sync", "Design.Clean", "Design.ReplacePaths"};
    const QStringList never{"Design.Save", "VersionControl.Design.Add", "VersionControl.Design.Init",
                            "VersionControl.Design.Update", "VersionControl.Design.Status"};
    QTest::newRow("idle") << false << false << always + writable << never;
    QTest::newRow("read-only") << false << true << always << writable + never;
    QTest::newRow("busy") << true << false << QStringList() << always + writable + never;
}

void tst_DesignMenu::enablingByState()
{
    QFETCH(bool, busy);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    FakeDesign* design = open("Counter");
    manager()->updateMenuFromActiveDesign(design);
    // Both fields are set before the one signal, so the menu sees the complete state when it
    // reacts. Busy has no signal of its own in this test.
    design->busy = busy;
    design->readOnly = readOnly;
    emit design->readOnlyStateChanged(readOnly);
    for (const QString& id : enabled)
        QVERIFY2(act(id)->isEnabled(), qPrintable(id));
    for (const QString& id : disabled)
        QVERIFY2(!act(id)->isEnabled(), qPrintable(id));
    // Build is checked apart from the lists because it needs both conditions: it is on in the idle
    // row only.
    QCOMPARE(manager()->action("Build")->isEnabled(), !busy && !readOnly);
}

// Walks through the save entries in order: unmodified, modified, clean again, two designs open,
// saved, and a save that fails.
void tst_DesignMenu::saveRules()
{
    FakeDesign* first = open("Counter");
    manager()->updateMenuFromActiveDesign(first);
    QVERIFY(!act("Design.Save")->isEnabled());
    QVERIFY(!act("Design.SaveAllDesigns")->isVisible());
    first->modified = true;
    emit first->modificationStateChanged(true);
    QVERIFY(act("Design.Save")->isEnabled());
    // Saving all is offered whenever saving the one design is.
    QVERIFY(act("Design.SaveAllDesigns")->isVisible());
    QVERIFY(act("Design.SaveAllDesigns")->isEnabled());
    first->modified = false;
    emit first->modificationStateChanged(false);
    // With a single open design, Save All disappears again once there is nothing left to save.
    QVERIFY(!act("Design.SaveAllDesigns")->isVisible());
    first->modified = true;
    emit first->modificationStateChanged(true);

    open("Timer");
    manager()->updateMenuFromActiveDesign(first);
    QVERIFY(act("Design.SaveAllDesigns")->isVisible());
    QVERIFY(act("Design.SaveAllDesigns")->isEnabled());

    // Triggering the action runs the fake's save, which clears the modified flag. The signal after
    // it is what makes the menu switch Save off.
    act("Design.Save")->trigger();
    QVERIFY(!first->modified);
    emit first->modificationStateChanged(false);
    QVERIFY(!act("Design.Save")->isEnabled());

    first->modified = true;
    first->saveFails = true;
    first->saveError = "Disk full";
    emit first->modificationStateChanged(true);
    // The list is searched for a whole entry, so the design's error text must be logged as a
    // message of its own, without a prefix.
    const QStringList logged = TestSupport::loggedMessages([] { act("Design.Save")->trigger(); });
    QVERIFY(logged.contains("Disk full"));
}

// The user's way in: the keys of the Design menu and the entries it shows.
void tst_DesignMenu::shortcutsAndHiddenEntriesThroughTheMenuBar()
{
    QWidget* window = CoreGui::CorvexaApplication::mainWindow();
    window->show();
    // Qt delivers shortcuts only to the active window, so the test waits for activation before it
    // presses a key.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto press = [window](int key, Qt::KeyboardModifiers modifiers) {
        // Keys go to the widget with the focus, as they would for a user, or to the window itself
        // when nothing has the focus.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, Qt::Key(key), modifiers);
    };
    // The entries the menu shows, as the user sees them.
    auto shown = [] {
        QStringList texts;
        for (QAction* action : manager()->designMenu()->menu()->actions()) {
            // Leaves out separators, submenus and hidden entries, and marks disabled ones, so
            // "Save(off)" means visible but not usable.
            if (!action->isSeparator() && !action->menu() && action->isVisible())
                texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)"));
        }
        return texts;
    };

    FakeDesign* counter = open("Counter");
    manager()->updateMenuFromActiveDesign(counter);
    QVERIFY(!shown().contains("Add Design To Repository"));
    QVERIFY(!shown().contains("Create New Repository"));
    QVERIFY(shown().contains("Save(off)"));
    // The texts are joined before the search so that "Save All Designs(off)" would be found too:
    // the entry must be hidden, not just disabled.
    QVERIFY(!shown().join(' ').contains("Save All Designs"));

    counter->modified = true;
    emit counter->modificationStateChanged(true);
    QVERIFY(shown().contains("Save"));
    QVERIFY(shown().contains("Save All Designs"));
    // Ctrl+D saves the bound design.
    press(Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!counter->modified);

    FakeDesign* timer = open("Timer");
    manager()->updateMenuFromActiveDesign(counter);
    counter->modified = true;
    timer->modified = true;
    emit counter->modificationStateChanged(true);
    // With Shift added, all modified designs are saved. Timer is neither bound nor has it
    // signalled its change, and it must be saved all the same.
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!counter->modified);
    QVERIFY(!timer->modified);

    // Ctrl+Shift+C closes the bound design only; the other one must receive no close call.
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(counter->closeCalls.size(), 1);
    QVERIFY(timer->closeCalls.isEmpty());
    window->hide();
}

// "Show Previous Version Design" opens a window of its own, which its close
// button and Escape close (and free) without touching the design.
void tst_DesignMenu::previousVersionWindowCloses()
{
    FakeDesign* counter = open("Counter");
    // Lives on the stack, so the windows that show it must be gone before the test ends, and
    // counter must let go of it as well.
    FakeDesign previous;
    previous.setDesignName("Counter");
    // Busy on purpose: the close button of the window must work even though the design shown in it
    // is busy.
    previous.busy = true;
    previous.busyText = "Previous Version";
    counter->previous = &previous;
    manager()->updateMenuFromActiveDesign(counter);
    QAction* entry = CoreGui::CorvexaApplication::actionManager()->command("Design.ShowPreviousVersion")->action();
    // Finds the window by its type, visibility and title prefix among the top-level widgets, and
    // gives null when none is open.
    auto digest = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* view = qobject_cast<DesignWidget*>(widget);
            if (view && view->isVisible() && view->windowTitle().startsWith("Previous Version Digest: "))
                return view;
        }
        return static_cast<DesignWidget*>(nullptr);
    };

    entry->trigger();
    // A QPointer turns null when its widget is deleted, so the later checks prove that the window
    // was freed and not just hidden.
    QPointer<DesignWidget> window = digest();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Its items view's own buttons are in sight: a click on "Expand All"
    // reaches "Expand All", not a control lying over it.
    QToolButton* expandAll = nullptr;
    for (auto* button : window->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->defaultAction() && button->defaultAction()->text() == "Expand All")
            expandAll = button;
    }
    QVERIFY(expandAll);
    // childAt() returns the topmost visible child at a point, so the button's centre is first
    // mapped to window coordinates. Anything lying over the button would be returned in its place.
    const QPoint middle = expandAll->mapTo(window.data(), expandAll->rect().center());
    QCOMPARE(window->childAt(middle), expandAll);
    // No button of the view lies loose over the others: each shown one sits in a toolbar or a layout.
    for (auto* button : window->designItemsWidget()->findChildren<QToolButton*>()) {
        // Loose means that the items widget itself is the direct parent. Hidden buttons are let
        // through, and the tool tip names the offender.
        const bool loose = button->parentWidget() == window->designItemsWidget();
        QVERIFY2(!button->isVisible() || !loose, qPrintable(button->toolTip()));
    }
    // The keyboard in its items view, as after a click there.
    QTreeView* tree = window->designItemsWidget()->treeView();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The focus may arrive only after further events, hence the wait. With the keyboard in the
    // tree, the test covers the situation after real use of the window.
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    auto* close = window->findChild<QToolButton*>("btnCloseDesign");
    QVERIFY(close && close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    // The macro keeps the event loop running until the window is deleted, as that need not happen
    // within the click itself.
    QTRY_VERIFY(!window);
    QVERIFY(counter->closeCalls.isEmpty());

    entry->trigger();
    window = digest();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Escape is sent to the focused widget, so it must find its way from there up to the window.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_Escape);
    QTRY_VERIFY(!window);
    QVERIFY(counter->closeCalls.isEmpty());
    // The fake lives on until cleanup(), longer than the local design, so it must not keep this
    // pointer.
    counter->previous = nullptr;
}

void tst_DesignMenu::saveAllGoesOnAfterAFailure()
{
    FakeDesign* a = open("A");
    FakeDesign* b = open("B");
    FakeDesign* c = open("C");
    for (FakeDesign* design : {a, b, c})
        design->modified = true;
    b->saveFails = true;
    b->saveError = "B is locked";
    // Calls the handler directly, so the result does not depend on whether the menu has enabled
    // the entry.
    const QStringList logged = TestSupport::loggedMessages([] { manager()->handleActionSaveAllDesigns(); });
    QVERIFY(!a->modified);
    QVERIFY(b->modified);
    // The failure of B must neither stop the run nor affect the others: A and C are saved and B
    // stays modified.
    QVERIFY(!c->modified);
    // The design's own error appears exactly once; the general message below comes in addition to
    // it.
    QCOMPARE(logged.count("B is locked"), 1);
    QVERIFY(logged.contains(
        "All open designs did not save successfully. Please review the session log for more details."));
}

void tst_DesignMenu::oneDockedDialogPerDesign_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    // An empty title means that the window title is not checked in that row.
    QTest::newRow("validate") << "Design.Validate" << QString();
    QTest::newRow("sync") << "Design.Sync" << QString();
    QTest::newRow("clean") << "Design.Clean" << "Clean Design";
}

void tst_DesignMenu::oneDockedDialogPerDesign()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    FakeDesign* a = open("A");
    FakeDesign* b = open("B");
    manager()->updateMenuFromActiveDesign(a);
    act(command)->trigger();
    // Dialogs are looked up by command and design together, so the same command has one dialog for
    // A and another for B.
    QPointer<QWidget> first = manager()->dockedDialog(command, a);
    QVERIFY(first);
    if (!title.isEmpty())
        QCOMPARE(first->windowTitle(), title);
    act(command)->trigger();
    // Triggering again must bring back the dialog that exists rather than create a second one.
    QCOMPARE(manager()->dockedDialog(command, a), first.data());

    manager()->updateMenuFromActiveDesign(b);
    act(command)->trigger();
    QPointer<QWidget> second = manager()->dockedDialog(command, b);
    QVERIFY(second);
    QVERIFY(second != first);

    // A destroyed design takes its dialog with it, bound to the menu or not.
    DesignManager::instance()->closeOpenDesign(b->designId());
    // Taken off the list before the delete, or cleanup() would use and delete the design a second
    // time. At this point B is bound to the menu and A is not, so the two deletions cover both
    // cases.
    m_designs.removeAll(b);
    delete b;
    QTRY_VERIFY(!second);
    QVERIFY(first);
    DesignManager::instance()->closeOpenDesign(a->designId());
    m_designs.removeAll(a);
    delete a;
    QTRY_VERIFY(!first);
}

// Runs the path replacement wizard of the bound design, letting drive fill
// it in while it shows.
void tst_DesignMenu::runPathReplacement(const std::function<void(QWizard*)>& drive)
{
    bool driven = false;
    QTimer poll;
    // The trigger below returns only when the wizard is closed, so the wizard has to be driven
    // from a timer that fires in its own event loop. For the same reason drive must accept or
    // reject the wizard, or the test would hang.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        // The timer goes on ticking while drive runs, and drive may run an event loop itself; the
        // flag makes sure it is entered once per wizard.
        if (!wizard || driven)
            return;
        driven = true;
        drive(wizard);
    });
    poll.start(10);
    act("Design.ReplacePaths")->trigger();
    QVERIFY(driven);
}

void tst_DesignMenu::pathReplacementIsStoredAndShared()
{
    // Paths stored earlier would take the place of the working folder as starting values, so the
    // group is cleared first. The temporary QSettings writes the removal when it is destroyed at
    // the end of the statement.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat).remove("Designs/Environment");
    FakeDesign* a = open("A");
    FakeDesign* b = open("B");
    // Differs from the folder of B, so the values seen later in B's wizard can be traced to their
    // source.
    a->workingFolder_ = m_folder + "/a";
    manager()->updateMenuFromActiveDesign(a);
    auto field = [](QWizard* wizard, const char* name) { return wizard->findChild<QLineEdit*>(name); };

    // Cancelled: the fields started at the working folder, nothing is kept.
    QStringList started;
    runPathReplacement([&](QWizard* wizard) {
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Path Replacement: A"));
        started << field(wizard, "replacementPathEdit1")->text() << field(wizard, "replacementPathEdit2")->text();
        wizard->reject();
    });
    QCOMPARE(started, (QStringList{m_folder + "/a", m_folder + "/a"}));
    QVERIFY(a->pathStartUpdates.isEmpty());

    // Accepted, with the replacement browsed to and a cancelled browse.
    const QString moved = m_folder + "/moved";
    runPathReplacement([&](QWizard* wizard) {
        TestSupport::ScriptedAnswers answers;
        // Answers are used in order: the cancel goes to the browse for the search path, the text
        // to the browse for the replacement.
        answers.answerCancel().answerText(moved);
        // The trailing blank is deliberate. The cancelled browse must leave this text alone, and
        // the blank must still be there when the design gets it.
        field(wizard, "replacementPathEdit1")->setText(m_folder + "/old ");
        wizard->findChild<QToolButton*>("btnBrowseSearchPath")->click();
        wizard->findChild<QToolButton*>("btnBrowseReplacementPath")->click();
        QCOMPARE(answers.askedTitles(),
                 (QStringList{"Select Path To Replace", "Select Path To Replace With"}));
        wizard->button(QWizard::FinishButton)->click();
    });
    // The texts go as they stand, blanks and all.
    QCOMPARE(a->pathStartUpdates, (QList<QStringList>{{m_folder + "/old ", moved}}));
    // The design also receives a task object along with the paths, and its name is checked here.
    QVERIFY(a->pathStartTasks.first());
    QCOMPARE(a->pathStartTasks.first()->taskName(), QStringLiteral("Path Replacement"));

    // Another design starts from the last accepted paths.
    manager()->updateMenuFromActiveDesign(b);
    started.clear();
    runPathReplacement([&](QWizard* wizard) {
        started << field(wizard, "replacementPathEdit1")->text() << field(wizard, "replacementPathEdit2")->text();
        wizard->button(QWizard::FinishButton)->click();
    });
    // B has a working folder of its own, yet the stored paths come first, the trailing blank
    // included.
    QCOMPARE(started, (QStringList{m_folder + "/old ", moved}));
    QCOMPARE(b->pathStartUpdates, (QList<QStringList>{{m_folder + "/old ", moved}}));
}

void tst_DesignMenu::closeAsksWhenChangesWouldBeLost()
{
    FakeDesign* design = open("Counter");
    manager()->updateMenuFromActiveDesign(design);

    // A writable design offers to save itself.
    act("Design.Close")->trigger();
    // The fake records the three flags of each close call. The first is true here, for a writable
    // design, and false in the cases below where the user has agreed to lose the changes.
    QCOMPARE(design->closeCalls.last(), (QList<bool>{true, false, true}));

    // A modified read-only design asks before its changes are dropped.
    design->readOnly = true;
    design->modified = true;
    design->closeCalls.clear();
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        manager()->handleActionCloseDesign();
        QCOMPARE(answers.records().size(), 1);
    }
    // Answering No must stop the close before the design is called at all.
    QVERIFY(design->closeCalls.isEmpty());
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        manager()->handleActionCloseDesign();
    }
    QCOMPARE(design->closeCalls, (QList<QList<bool>>{{false, false, true}}));

    // A failed save while closing asks whether to close without saving.
    design->readOnly = false;
    // Makes the fake report a failed close, with the error text that the question has to show.
    design->closeResult = false;
    design->saveError = "Disk full";
    design->closeCalls.clear();
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        manager()->handleActionCloseDesign();
        QCOMPARE(answers.records().size(), 1);
        QVERIFY(answers.records().first().question.informativeText.startsWith("Disk full"));
    }
    // The one call is the attempt that failed. After No there must be no second one.
    QCOMPARE(design->closeCalls.size(), 1);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        manager()->handleActionCloseDesign();
    }
    // After Yes a second call follows the failed one, this time with all three flags false, so no
    // save is tried again.
    QCOMPARE(design->closeCalls.last(), (QList<bool>{false, false, false}));
}

void tst_DesignMenu::parserActions()
{
    // The lists are compared element by element, so the order counts as well. An empty category
    // gives the same four actions as "Info Parsers", while "Input Parsers" gives none.
    const QList<QAction*> four{act("Design.Clean"), act("Design.Export"), act("Design.Sync"),
                               act("VersionControl.Design.Status")};
    QCOMPARE(manager()->actions(Core::CorvexaCategory(), DesignIdParameters()), four);
    QCOMPARE(manager()->actions(Core::CorvexaCategory(QStringLiteral("Info Parsers")), DesignIdParameters()), four);
    QVERIFY(manager()->actions(Core::CorvexaCategory(QStringLiteral("Input Parsers")), DesignIdParameters()).isEmpty());
}

void tst_DesignMenu::makeCopyRunsItsDialog()
{
    FakeDesign* design = open("Counter");
    manager()->updateMenuFromActiveDesign(design);
    QVERIFY(act("Design.MakeCopy")->isEnabled());
    QPointer<DesignDuplicationWidget> shown;
    QTimer closing;
    // The dialog is modal and holds up the trigger below, so a repeating timer waits for it to
    // become the active modal widget and then rejects it from within.
    connect(&closing, &QTimer::timeout, this, [&shown, &closing]() {
        if (auto* dialog = qobject_cast<DesignDuplicationWidget*>(QApplication::activeModalWidget())) {
            shown = dialog;
            closing.stop();
            dialog->reject();
        }
    });
    closing.start(20);
    act("Design.MakeCopy")->trigger();
    // The timer is stopped only when the dialog was found, so an inactive timer proves that the
    // dialog really appeared.
    QVERIFY(!closing.isActive());
    // Deletions asked for with deleteLater() wait for the event loop, which the test does not
    // return to, so they are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shown);
}

void tst_DesignMenu::localizeOpensItsDialog()
{
    FakeDesign* design = open("Counter");
    manager()->updateMenuFromActiveDesign(design);
    QVERIFY(act("Design.Localize")->isEnabled());
    act("Design.Localize")->trigger();
    QPointer<DesignLocalizationWidget> dialog;
    // This dialog is not modal: the trigger has already returned, and the dialog is looked up
    // among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DesignLocalizationWidget*>(widget))
            dialog = found;
    }
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // With this attribute the close below also deletes the dialog, once the deferred deletion has
    // been processed.
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
}

void tst_DesignMenu::mergeAsksForTheOtherDesign()
{
    FakeDesign* counter = open("Counter");
    manager()->updateMenuFromActiveDesign(counter);
    QVERIFY(act("Design.Merge")->isEnabled());
    {
        // Only one design is open, so there is nothing to choose from: a message appears in place
        // of the question.
        TestSupport::ScriptedAnswers answers;
        act("Design.Merge")->trigger();
        QCOMPARE(answers.askedTitles(), QStringList("Nothing To Merge"));
    }
    FakeDesign* timer = open("Timer");
    manager()->updateMenuFromActiveDesign(counter);
    TestSupport::ScriptedAnswers answers;
    // The other design is chosen by its id, written with "." as the separator. Counter is bound
    // again beforehand, so Timer is the one to merge with.
    answers.answerText(timer->designId(QStringLiteral(".")));
    act("Design.Merge")->trigger();
    QCOMPARE(answers.askedTitles(), QStringList("Merge Design"));
    QPointer<DesignMergeWidget> dialog;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DesignMergeWidget*>(widget))
            dialog = found;
    }
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog must have been filled with the chosen design as its second one, not with the
    // bound design.
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtDesignDetails2"))->text(), timer->designName());
    dialog->reject();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
}

void tst_DesignMenu::openWorkingFolderTellsHowItEnded_data()
{
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("logged");
    QTest::newRow("file manager") << QByteArray("#!/bin/sh\nexit 0\n") << QStringList()
                                  << QStringLiteral("Successfully opened design's working folder: ");
    // Imitates a desktop without a file manager: the script starts normally, writes its complaint
    // to the error output and ends with code 3.
    QTest::newRow("no file manager")
        << QByteArray("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
        << QStringList{QStringLiteral("Cannot Open Working Folder")}
        << QStringLiteral("Failed to open design's working folder: ");
}

// The desktop's opener starts at once even where no file manager exists; it
// says so only by its exit code, and the user hears of it in the window.
void tst_DesignMenu::openWorkingFolderTellsHowItEnded()
{
    QFETCH(QByteArray, opener);
    QFETCH(QStringList, asked);
    QFETCH(QString, logged);
    // Must be in place before the action is triggered, so that the script runs in place of the
    // desktop's own opener.
    TestSupport::installStandInProgram(QStringLiteral("xdg-open"), opener);
    FakeDesign* design = open("Counter");
    manager()->updateMenuFromActiveDesign(design);
    // Both recorders are set up before the trigger so that no question or message is missed.
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    act("Design.OpenWorkingFolder")->trigger();
    // The outcome is known only when the opener process has ended, so the test waits for the log
    // line, which ends with the working folder's path.
    QTRY_VERIFY(log.messages().join(QLatin1Char('\n')).contains(logged + m_folder));
    QCOMPARE(answers.askedTitles(), asked);
    if (!asked.isEmpty()) {
        // The tool's own lines and the hint, as plain text: no markup shows.
        const QString text = answers.records().first().question.informativeText;
        // The text that the tool wrote to its error output must reach the user in the message.
        QVERIFY(text.contains(QStringLiteral("no method available")));
        QVERIFY2(!text.contains(QLatin1Char('<')), qPrintable(text));
    }
}

TRV_TEST_MAIN(tst_DesignMenu)
#include "tst_designmenu.moc"
