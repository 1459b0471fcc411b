/*
 * Checks what the design items view shows and offers: context menu, filters, count message, stored
 * settings, working folder commands and the table form. init() fills one design with six files and
 * a folder in different situations and keeps them in m_objects under keys the tests select by.
 * Most tests select an object, call a handler or trigger a menu entry and read the result back
 * from the view. Settings are written to an ini file shared by all views, so cleanup() removes the
 * sections the tests write to. Results that arrive through the event loop are awaited with the
 * QTRY macros.
 */
#include "itemsviewfixture.h"

#include <scripts/scriptmanager.h>
#include <views/designfilestableproxymodel.h>
#include <views/designitemstablemodel.h>
#include <views/designitemstreeproxymodel.h>
#include <widgets/designiteminfowidget.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>
#include <widgets/fileselectionwidget.h>
#include <views/syncerwidget.h>

#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/observertreemodel.h>
#include <corvexacore/longoperation.h>
#include <corvexagui/searchboxwidget.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/toolrunner.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_DesignItemsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuStates_data();
    void menuStates();
    void readOnlyAndLock();
    void settingsReadBackBySecondView();
    void filterMenusAndInfoMessage();
    void infoMessageOfManyItemsComesInSlices();
    void infoMessageFollowsTheSearch();
    void otherViewsGetNoFilters();
    void nodeWorkingFolder();
    void openingGoesToTheDesktop();
    void tableDisplay();
    void tableOfALargeDesignCountsWhatItsNodesHold();

private:
    DesignItemsWidget* view() const { return m_widget->designItemsWidget(); }
    QStringList menuEntries() const;

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignWidget> m_widget;
    // Plain pointers into the current design, by the keys used in the test data. They are dead
    // once the design is destroyed, so init() clears and refills the table.
    QHash<QString, QObject*> m_objects;
};

void tst_DesignItemsWidget::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignItemsWidget::init()
{
    setLowerCasePaths(true);
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_objects.clear();
    // The keys say how a file stands to its proper place. For .vhd files that is
    // wf/hdl/sources/vhdl, so a.vhd in wf/src is misplaced, b.vhd is placed and c.vhd lies outside
    // wf altogether.
    m_objects.insert(QStringLiteral("misplaced"), m_design->add(QStringLiteral("wf/src/a.vhd")));
    m_objects.insert(QStringLiteral("placed"), m_design->add(QStringLiteral("wf/hdl/sources/vhdl/b.vhd")));
    m_objects.insert(QStringLiteral("missing"), m_design->add(QStringLiteral("wf/src/missing.vhd")));
    m_objects.insert(QStringLiteral("outside"), m_design->add(QStringLiteral("elsewhere/c.vhd")));
    m_objects.insert(QStringLiteral("notes"), m_design->add(QStringLiteral("wf/docs/readme.notes")));
    // The folder is created on disk before it is added to the design.
    QDir().mkpath(m_design->path(QStringLiteral("wf/data")));
    m_objects.insert(QStringLiteral("folder"), m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/data"))));
    m_objects.insert(QStringLiteral("node"), m_design->design->designFilesNode(QStringLiteral("HDL")));
    m_objects.insert(QStringLiteral("unassigned"), m_design->add(QStringLiteral("elsewhere/x.ncm")));
    m_objects.insert(QStringLiteral("nodeWithoutFolder"), m_design->design->designFilesNode(QStringLiteral("Other")));
    m_objects.insert(QStringLiteral("folders"), m_design->design->foldersObserver());
    // Stops here with the key of an object that could not be made. Otherwise a null pointer would
    // show up much later as a puzzling selection or menu failure.
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        QVERIFY2(it.value(), qPrintable(it.key()));
    m_widget = std::make_unique<DesignWidget>();
    // Set before initialize(). The name matters: otherViewsGetNoFilters() shows that a view under
    // another name has no filter entries.
    m_widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    m_widget->initialize();
    m_widget->setDesign(m_design->design.get());
}

void tst_DesignItemsWidget::cleanup()
{
    m_widget.reset();
    m_design.reset();
    m_folder.reset();
    // The ini file outlives the test, so leftover display and filter options would change how the
    // next view starts. They are removed after the widget has gone, so that nothing it may still
    // write stays behind.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs/DisplayOptions"));
    settings.remove(QStringLiteral("Designs/Filtering"));
}

// The context menu as text: entries in order, "-" for separators, hidden
// entries left out, disabled ones marked "(off)".
QStringList tst_DesignItemsWidget::menuEntries() const
{
    QStringList entries;
    for (QAction* action : view()->contextMenu()->actions()) {
        // Hidden entries can leave several separators in a row, so one is added only after a real
        // entry. For example separator, A, separator, hidden entry, separator gives "A" and one
        // "-", and the loop at the end cuts that off.
        if (action->isSeparator()) {
            if (!entries.isEmpty() && entries.last() != QLatin1String("-"))
                entries.append(QStringLiteral("-"));
            continue;
        }
        if (!action->isVisible())
            continue;
        entries.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)")));
    }
    while (!entries.isEmpty() && entries.last() == QLatin1String("-"))
        entries.removeLast();
    return entries;
}

void tst_DesignItemsWidget::menuStates_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("expected");

    // The end shared by all file rows: the entry added by the fixture's view extension, then
    // Properties.
    const QString tail = QStringLiteral(" - Extension Action - Properties");
    // Relocate is on only in this row, since the file is inside the working folder but away from
    // its place. Copy and Move are off because they bring files in from outside.
    QTest::newRow("file in the working folder, not at its place")
        << QStringList{"misplaced"}
        << "Open File Open Path Open Relative To Path Copy Path To Clipboard - Copy To Working Folder(off) "
           "Move To Working Folder(off) Relocate In Working Folder - Delete Make Copy Remove Rename "
           "Append Current Version Number Set Display Name Set As Top Level" + tail;
    QTest::newRow("file at its place")
        << QStringList{"placed"}
        << "Open File Open Path Open Relative To Path Copy Path To Clipboard - Copy To Working Folder(off) "
           "Move To Working Folder(off) Relocate In Working Folder(off) - Delete Make Copy Remove Rename "
           "Append Current Version Number Set Display Name Set As Top Level" + tail;
    // Without a file on disk, the entries that would read, move or delete it are off. Those that
    // concern only the item, such as Remove and Set Display Name, remain.
    QTest::newRow("missing file")
        << QStringList{"missing"}
        << "Open File(off) Open Path(off) Open Relative To Path Copy Path To Clipboard - Copy To Working Folder(off) "
           "Move To Working Folder(off) Relocate In Working Folder(off) - Delete(off) Make Copy(off) Remove "
           "Rename(off) Append Current Version Number(off) Set Display Name Set As Top Level" + tail;
    // The reverse of the first row: Copy and Move are on, Relocate is off, and there is no path
    // relative to the working folder to open.
    QTest::newRow("file outside the working folder")
        << QStringList{"outside"}
        << "Open File Open Path Open Relative To Path(off) Copy Path To Clipboard - Copy To Working Folder "
           "Move To Working Folder Relocate In Working Folder(off) - Delete Make Copy Remove Rename "
           "Append Current Version Number Set Display Name Set As Top Level" + tail;
    // A notes file cannot be the top level, so that entry is off.
    QTest::newRow("file that cannot be the top level")
        << QStringList{"notes"}
        << "Open File Open Path Open Relative To Path Copy Path To Clipboard - Copy To Working Folder(off) "
           "Move To Working Folder(off) Relocate In Working Folder(off) - Delete Make Copy Remove Rename "
           "Append Current Version Number Set Display Name Set As Top Level(off)" + tail;
    QTest::newRow("folder")
        << QStringList{"folder"}
        << "Browse Directory Open Relative To Path Copy Path To Clipboard - Delete Remove Set Display Name - "
           "Extension Action - Properties";
    // Nodes have a menu of their own, without the file commands and without the extension's entry.
    QTest::newRow("node")
        << QStringList{"node"}
        << "Open Node's Working Folder Path - Add Missing Files Under Node's Path(off) Sync To Physical Location(off) "
           "Sync To Physical Location (Deep)(off)";
    // The open entry stays on although the folder is absent, because the command offers to create
    // it; nodeWorkingFolder() goes through that.
    QTest::newRow("node whose folder is not there")
        << QStringList{"nodeWithoutFolder"}
        << "Open Node's Working Folder Path - Add Missing Files Under Node's Path(off) Sync To Physical Location(off) "
           "Sync To Physical Location (Deep)(off)";
    QTest::newRow("the folders node") << QStringList{"folders"} << "";
    QTest::newRow("two files") << QStringList{"placed", "misplaced"} << "";
}

void tst_DesignItemsWidget::menuStates()
{
    QFETCH(QStringList, selection);
    QFETCH(QString, expected);
    view()->viewExpandAll();
    QList<QObject*> objects;
    for (const QString& key : selection)
        objects.append(m_objects.value(key));
    view()->selectObjects(objects);
    // Makes sure the view took the whole selection. If it had dropped an object, the menu would be
    // compared for the wrong case.
    QCOMPARE(view()->selectedObjects().size(), objects.size());
    QCOMPARE(menuEntries().join(QLatin1Char(' ')), expected);
}

void tst_DesignItemsWidget::readOnlyAndLock()
{
    view()->viewExpandAll();
    view()->selectObject(m_objects.value(QStringLiteral("placed")));
    FakeViewExtension* extension = viewExtension();
    // The fixture's extension keeps counting, so the test looks for growth from here and not for a
    // fixed number.
    const int calls = extension->stateCalls;
    // Design and view are both set to read-only, and the menu is then rebuilt by hand so that the
    // extension is asked again.
    m_design->design->setForcedReadOnly(true);
    view()->setReadOnly(true);
    view()->updateContextMenu();
    QVERIFY(extension->stateCalls > calls);
    QVERIFY(extension->lastReadOnly);
    // What only opens or copies a path stays available. Everything that would change the file or
    // the item is off, down to the display name.
    QCOMPARE(menuEntries().join(QLatin1Char(' ')),
             QStringLiteral("Open File Open Path Open Relative To Path Copy Path To Clipboard - "
                            "Copy To Working Folder(off) Move To Working Folder(off) Relocate In Working Folder(off) - "
                            "Delete(off) Make Copy(off) Remove(off) Rename(off) Append Current Version Number(off) "
                            "Set Display Name(off) Set As Top Level(off) - Extension Action - Properties"));
    // Dropping is a way to change the design too, so the tree refuses it while read-only and
    // accepts it again afterwards.
    QVERIFY(!view()->treeView()->acceptDrops());
    m_design->design->setForcedReadOnly(false);
    view()->setReadOnly(false);
    QVERIFY(view()->treeView()->acceptDrops());
    QVERIFY(view()->treeView()->dragEnabled());
    // Selecting a node after a file clears the item; two objects clear both.
    view()->selectObject(m_objects.value(QStringLiteral("node")));
    QVERIFY(!view()->currentItem());
    QCOMPARE(view()->currentNode(), m_objects.value(QStringLiteral("node")));
    // A modification of the selected item rebuilds the menu; clearing it does not.
    view()->selectObject(m_objects.value(QStringLiteral("placed")));
    auto* file = qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("placed")));
    // Emptied by hand, so that any entry found later proves that the menu was rebuilt in between.
    view()->contextMenu()->clear();
    // Also prepares the next step: with the flag down, setting it is a real change and not a
    // repetition.
    file->setModificationState(false);
    QVERIFY(view()->contextMenu()->isEmpty());
    file->setModificationState(true);
    QVERIFY(!view()->contextMenu()->isEmpty());
    // So does a change of the linked scripts, whose menus it offers.
    view()->contextMenu()->clear();
    TervalonCore::ScriptManager::instance()->forceLinkedScriptsChangedUpdate();
    QVERIFY(!view()->contextMenu()->isEmpty());
    // Commands carry their ids and shortcuts in the command list.
    QCOMPARE(view()->commandAction(QStringLiteral("SelectedDesignItem.Rename"))->text(), QStringLiteral("Rename"));
    // The same id finds the entry in the application's list of commands, where its shortcut is
    // kept.
    CoreGui::Command* rename =
        CoreGui::CorvexaApplication::actionManager()->command(QStringLiteral("SelectedDesignItem.Rename"));
    QVERIFY(rename);
    QCOMPARE(rename->keySequence(), QKeySequence(QStringLiteral("F2")));
}

void tst_DesignItemsWidget::settingsReadBackBySecondView()
{
    // The first entry of the options menu holds the levels of detail, the second the ways of
    // colouring. An entry's position in the detail menu is also the number that
    // currentItemDisplayDetail() returns.
    QMenu* detail = view()->displayOptionsMenu()->actions().at(0)->menu();
    QMenu* coloring = view()->displayOptionsMenu()->actions().at(1)->menu();
    QCOMPARE(detail->actions().at(0)->text(), QStringLiteral("All Details"));
    detail->actions().at(2)->trigger();
    QCOMPARE(view()->currentItemDisplayDetail(), 2);
    // The costly columns are hidden and the search box is off.
    const int n = view()->treeModel()->columnCount();
    // The two costly columns are the last ones, so they are addressed from the end of the column
    // count.
    QVERIFY(view()->treeView()->isColumnHidden(n - 1));
    QVERIFY(view()->treeView()->isColumnHidden(n - 2));
    QVERIFY(!view()->searchBoxWidget()->isEnabled());
    coloring->actions().at(0)->trigger(); // case-insensitive, hidden but still a choice
    // Advanced filtering can only be switched on with all details shown. So the test goes back to
    // full detail, turns it on and then limits the detail again.
    detail->actions().at(0)->trigger();
    QMenu* filters = view()->filterMenu();
    QAction* enable = filters->actions().last();
    QCOMPARE(enable->text(), QStringLiteral("Enable Advanced Filtering"));
    enable->trigger();
    detail->actions().at(2)->trigger();
    // The switch is greyed out but keeps its check mark, as the second view shows by reading it
    // back as checked.
    QVERIFY(!enable->isEnabled());
    QCOMPARE(view()->currentItemColoringOption(), DesignItemsWidget::CheckExistsCaseInsensitive);

    // Has neither a name nor a design. What it reports can only come from the stored settings,
    // read while it is built.
    DesignItemsWidget second;
    QCOMPARE(second.currentItemDisplayDetail(), 2);
    QCOMPARE(second.currentItemColoringOption(), DesignItemsWidget::CheckExistsCaseInsensitive);
    QVERIFY(second.filterMenu()->actions().last()->isChecked());
    QVERIFY(second.filterMenu()->actions().at(0)->isEnabled());

    // Full detail brings the hidden columns and the search box back.
    detail->actions().at(0)->trigger();
    QVERIFY(!view()->treeView()->isColumnHidden(n - 1));
    QVERIFY(view()->searchBoxWidget()->isEnabled());
    // A stored detail out of range checks nothing and reads as all details.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/DisplayOptions/display_detail"), 7);
    // Built after the statement above has ended, by which time the temporary settings object has
    // passed on the 7.
    DesignItemsWidget third;
    QCOMPARE(third.currentItemDisplayDetail(), 0);
}

void tst_DesignItemsWidget::filterMenusAndInfoMessage()
{
    view()->viewExpandAll();
    QToolBar* bar = view()->filterToolBar();
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("Filter Options"));
    // Entries of the filter menu are addressed by position: 0 holds the item filters, 1 the node
    // filters, 3 is Restore Defaults and the last one is the switch for advanced filtering.
    QMenu* items = view()->filterMenu()->actions().at(0)->menu();
    QStringList texts;
    for (QAction* action : items->actions()) {
        if (!action->isSeparator())
            texts.append(action->text() + (action->isChecked() ? QStringLiteral("+") : QString()));
    }
    // A plus marks a checked entry. VHDL Files starts checked and Notes Files does not, which is
    // what hides the notes file below.
    QCOMPARE(texts, QStringList({"Inverse Filters", "Combine Active Filters (AND)", "VHDL Files+", "Notes Files"}));
    CoreGui::SearchBoxWidget* box = view()->searchBoxWidget();
    QVERIFY(box);
    // Seven items: the six files and the one folder that init() added.
    QCOMPARE(box->infoText(), QStringLiteral("Showing 7/7 design items(s) in your design"));
    // With advanced filtering, the unchecked notes filter hides the notes.
    view()->filterMenu()->actions().last()->trigger();
    QCOMPARE(box->infoText(), QStringLiteral("Showing 6/7 design items(s) in your design"));
    // Now only what was filtered out before would show, the single notes file. Its Docs node is
    // still hidden, so the count is 0 and not 1.
    items->actions().at(0)->trigger(); // inverse
    // The notes node is hidden by its node filter, and its items with it.
    QCOMPARE(box->infoText(), QStringLiteral("Showing 0/7 design items(s) in your design"));
    QMenu* nodes = view()->filterMenu()->actions().at(1)->menu();
    QCOMPARE(nodes->actions().at(0)->text(), QStringLiteral("Docs Node"));
    // Checking the Docs node lets the notes file appear: 1 of 7.
    nodes->actions().at(0)->trigger();
    QCOMPARE(box->infoText(), QStringLiteral("Showing 1/7 design items(s) in your design"));
    auto* proxy = qobject_cast<DesignItemsTreeProxyModel*>(view()->proxyModel());
    QVERIFY(proxy);
    // The proxy reports the filters as they take effect. Inverted, that is the unchecked Notes
    // Files and not the checked VHDL Files.
    QCOMPARE(proxy->enabledItemFilterExtensions(), QStringList{QStringLiteral("Notes Files")});
    QVERIFY(proxy->isFilterInversed());
    // Restore Defaults unchecks the switches and resets the entries.
    view()->filterMenu()->actions().at(3)->trigger();
    QVERIFY(!proxy->isFilterInversed());
    // The count returns to 6 and not to 7, so advanced filtering itself has stayed on; only the
    // switches and the entries were reset.
    QCOMPARE(box->infoText(), QStringLiteral("Showing 6/7 design items(s) in your design"));
    QVERIFY(!nodes->actions().at(0)->isChecked());
    // Limited detail turns the advanced regime off and clears the message.
    view()->displayOptionsMenu()->actions().at(0)->menu()->actions().at(1)->trigger();
    QVERIFY(!proxy->isFilterEnabled());
    QVERIFY(box->infoText().isEmpty());
    QVERIFY(!view()->filterMenu()->actions().last()->isEnabled());
}

// Typing a search and clearing it again: the count follows both, also for
// the items under a node that stayed closed meanwhile.
void tst_DesignItemsWidget::infoMessageFollowsTheSearch()
{
    view()->viewCollapseAll();
    CoreGui::SearchBoxWidget* box = view()->searchBoxWidget();
    QVERIFY(box);
    auto* line = box->findChild<QLineEdit*>();
    QVERIFY(line);
    QCOMPARE(box->infoText(), QStringLiteral("Showing 7/7 design items(s) in your design"));
    // Of the seven items only the file at its place has this text in its name.
    QTest::keyClicks(line, QStringLiteral("b.vhd"));
    // The search takes effect by way of the event loop, so the message is polled instead of being
    // read once.
    QTRY_COMPARE(box->infoText(), QStringLiteral("Showing 1/7 design items(s) in your design"));
    // Collapsed again in case the search opened the branch of its match, so that clearing it meets
    // closed nodes.
    view()->viewCollapseAll();
    // Selecting everything first lets a single key press empty the line, so the search ends in one
    // edit.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTRY_COMPARE(box->infoText(), QStringLiteral("Showing 7/7 design items(s) in your design"));
}

// The count of shown items of a design of thousands of files is made a few
// thousand at a time from the event loop, the text shown meanwhile staying as
// it was; a file that goes during the count is counted out.
void tst_DesignItemsWidget::infoMessageOfManyItemsComesInSlices()
{
    CoreGui::SearchBoxWidget* box = view()->searchBoxWidget();
    QVERIFY(box);
    const QString before = QStringLiteral("Showing 7/7 design items(s) in your design");
    QCOMPARE(box->infoText(), before);
    QList<QPointer<DesignFile>> added;
    {
        // Added in one batch: the count waits for its end.
        Core::LongOperation adding(QStringLiteral("Adding"));
        // One processing cycle encloses all 10000 additions. It has to be ended, as it is below,
        // before the view can take the new files into account.
        m_design->design->filesObserver()->startProcessingCycle();
        for (int i = 0; i < 10000; ++i)
            added << m_design->design->addDesignFile(m_design->path(QStringLiteral("wf/gen/f%1.vhd").arg(i)));
        m_design->design->filesObserver()->endProcessingCycle(true);
    }
    QVERIFY(added.last());
    // The old text stands although the design already holds 10007 items.
    QCOMPARE(box->infoText(), before);
    // Even a direct call only starts the count. The text is replaced when the slices run by the
    // event loop are through.
    view()->updateFilesInfoMessage();
    QCOMPARE(box->infoText(), before);
    // Gives the count a chance to begin, so that the file deleted next disappears while it is
    // under way.
    QCoreApplication::processEvents();
    delete added.first();
    // 7 items from init() plus 10000 new ones minus the deleted one make 10006, on both sides of
    // the slash. A total taken before the deletion would read 10007.
    QTRY_COMPARE(box->infoText(), QStringLiteral("Showing 10006/10006 design items(s) in your design"));
}

void tst_DesignItemsWidget::otherViewsGetNoFilters()
{
    // Filtering is stored as switched on before the other view is built. Its filters staying off
    // therefore comes from the view's name and not from the settings.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/Filtering/file_filtering_enabled"), true);
    DesignWidget other;
    other.setDesignWidgetName(QStringLiteral("Previous Design Widget"));
    other.initialize();
    // The same design is shown in two widgets at once here, the one from init() and this one.
    other.setDesign(m_design->design.get());
    DesignItemsWidget* items = other.designItemsWidget();
    // Either form will do: no filter bar at all, or one that is hidden.
    QVERIFY(!items->filterToolBar() || items->filterToolBar()->isHidden());
    QVERIFY(!items->filterMenu()->actions().last()->isEnabled());
    QCOMPARE(items->filterMenu()->actions().at(0)->menu()->actions().size(), 3); // two switches, a separator
    auto* proxy = qobject_cast<DesignItemsTreeProxyModel*>(items->proxyModel());
    QVERIFY(proxy && !proxy->isFilterEnabled());
}

void tst_DesignItemsWidget::nodeWorkingFolder()
{
    view()->viewExpandAll();
    view()->selectObject(m_objects.value(QStringLiteral("nodeWithoutFolder")));
    // The node "Other" gives wf/other, lowered like the other paths. The path is worked out from
    // the node, so it is known before the folder exists.
    const QString expected = m_design->path(QStringLiteral("wf/other"));
    QCOMPARE(view()->currentNodeWorkingFolder(), expected);
    QVERIFY(!view()->currentNodeWorkingFolderExists());
    {
        // Only existing folders are synced.
        TestSupport::ScriptedAnswers answers;
        view()->handleActionSyncWorkingFolder();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Sync Target Directory Does Not Exist")});
    }
    // Collects the paths that would otherwise be opened on the desktop, so the test can compare
    // them.
    UrlCatcher urls;
    TestSupport::LogRecorder logged;
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        view()->handleActionOpenWorkingFolder();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Directory Does Not Exist Yet")});
    }
    // No means that neither the folder is made nor anything opened.
    QVERIFY(!QFileInfo::exists(expected));
    QVERIFY(urls.paths().isEmpty());
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        view()->handleActionOpenWorkingFolder();
    }
    // Yes does both in one go: the folder is created, then opened. The opening arrives later
    // through the event loop and is awaited on the next line.
    QVERIFY(QFileInfo(expected).isDir());
    QTRY_COMPARE(urls.paths(), QStringList{expected});
    QVERIFY(logged.contains(QStringLiteral("Successfully opened node's newly created working folder directory: ")));

    // Sync opens one dialog on the node's folder; the deep command brings
    // the same dialog back with deep sync chosen.
    TestSupport::writeFileAt(expected + QStringLiteral("/new.notes"), "x");
    view()->handleActionSyncWorkingFolder();
    // The command does not hand out its dialog, so it is looked up among the application's
    // windows. Exactly one is expected.
    QList<SyncerWidget*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<SyncerWidget*>(widget))
            dialogs << dialog;
    }
    QCOMPARE(dialogs.size(), 1);
    // A QPointer, because the dialog is deleted further down and the test waits for that.
    QPointer<SyncerWidget> dialog = dialogs.first();
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtSyncToDirectory"))->text(), expected);
    QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("radioSyncShallow"))->isChecked());
    QCOMPARE(dialog->findChild<FileSelectionWidget*>()->getPaths(false),
             QStringList{m_design->path(QStringLiteral("wf/other/new.notes"))});
    // The check goes through the pointer to the first dialog: the deep command switches that one
    // over instead of opening another.
    view()->handleActionSyncWorkingFolderDeep();
    QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("radioSyncDeep"))->isChecked());
    // The dialog goes with its design.
    m_design->design.reset();
    QTRY_VERIFY(!dialog);
}

void tst_DesignItemsWidget::openingGoesToTheDesktop()
{
    view()->viewExpandAll();
    UrlCatcher urls;
    auto* file = qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("placed")));
    view()->selectObject(file);
    view()->handle_itemDoubleClick(file);
    view()->handle_actionOpenItemPath_Triggered();
    // A double click opens the file, "Open Path" the folder that holds it.
    QStringList both{file->actualFilePath(), file->actualPath()};
    both.sort();
    QTRY_COMPARE(urls.sortedPaths(), both);
    view()->handle_actionCopyFilePathToClipboard_Triggered();
    QCOMPARE(QGuiApplication::clipboard()->text(), file->actualFilePath());
    view()->handle_actionSetAsTopLevel_Triggered();
    QVERIFY(m_design->design->getIsTopLevelFile(file));
    // "Properties" opens a window of its own on the item, read-only for a busy design.
    m_design->design->setBusy(true, QString(), false);
    view()->commandAction(QStringLiteral("SelectedDesignItem.Properties"))->trigger();
    m_design->design->setBusy(false, QString(), false);
    DesignItemInfoWidget* panel = nullptr;
    // The properties window has no parent to search in, so it is found among the top-level windows
    // by its type.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<DesignItemInfoWidget*>(top))
            panel = candidate;
    }
    QVERIFY(panel);
    QCOMPARE(panel->treeItem(), file);
    QCOMPARE(panel->windowTitle(), QStringLiteral("Design File Details"));
    QVERIFY(panel->testAttribute(Qt::WA_DeleteOnClose));
    // Its delete-on-close attribute works only when it is closed, so the test deletes it directly.
    delete panel;
    // Folders and nodes do nothing on a double click.
    urls.clear();
    view()->selectObject(m_objects.value(QStringLiteral("node")));
    view()->handle_itemDoubleClick(m_objects.value(QStringLiteral("node")));
    // Openings come with a delay, as the polling above shows. Checking at once would prove
    // nothing, so the loop gets time to deliver one.
    QTest::qWait(200);
    QVERIFY(urls.paths().isEmpty());
}

void tst_DesignItemsWidget::tableDisplay()
{
    // A table of the HDL node: its files, one of them shown as hidden.
    DesignItemsTableModel model;
    // Model and proxy are declared before the table, so they are still there when the table is
    // destroyed.
    DesignFilesTableProxyModel proxy;
    DesignItemsWidget table(CoreGui::ObserverWidget::TableView);
    table.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    // Models and context are handed over before initialize(), and the design follows last.
    table.setCustomTableModel(&model);
    table.setCustomTableProxyModel(&proxy);
    table.setObserverContext(m_design->design->designFilesNode(QStringLiteral("HDL")));
    table.initialize(false);
    table.setDesign(m_design->design.get());
    QVERIFY(table.tableView());
    const QObject* first = model.objectForIndex(model.index(0, 0));
    QVERIFY(first);
    const int files = model.rowCount();
    // Guards the arithmetic below: with too few files, hiding one would say little.
    QVERIFY(files >= 3);
    // The design is now at version 2.0 while one file is tied to 1.0. The proxy leaves that file
    // out, so it shows one row less than the model holds.
    m_design->design->setVersion(2, 0);
    qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("placed")))->setVersionAssociation(QStringLiteral("1.0"));
    table.refresh();
    table.updateFilesInfoMessage();
    QCOMPARE(proxy.rowCount(), files - 1);
    // With four files under the node this reads "Showing 3/4", with 4 in total: hidden files still
    // count in the total.
    QCOMPARE(table.searchBoxWidget()->infoText(),
             QStringLiteral("Showing %1/%2 items(s) under node \"HDL\" which has %2 items(s) in total")
                 .arg(files - 1)
                 .arg(files));
    // A node without subjects clears the message.
    CoreGui::TreeNode empty(QStringLiteral("Empty"));
    table.setObserverContext(&empty);
    table.updateFilesInfoMessage();
    QVERIFY(table.searchBoxWidget()->infoText().isEmpty());
}

// A design past "Table View When Big" opens in the table of its top node,
// whose rows are the structure's nodes: the node's total is what they hold,
// as their Children column counts it, not the files directly under it (none).
void tst_DesignItemsWidget::tableOfALargeDesignCountsWhatItsNodesHold()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    // The six files of init() are past a limit of 3, so the design counts as big.
    settings.setValue(QStringLiteral("Designs/DisplayModes/big_num_items"), 3);
    // Runs on every way out, also when a failing check returns early. cleanup() does not remove
    // this section, so a low limit left behind would turn later views into tables.
    const auto restore = qScopeGuard([] {
        QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
            .remove(QStringLiteral("Designs/DisplayModes"));
    });
    DesignWidget reopened;
    reopened.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    reopened.initialize();
    reopened.setDesign(m_design->design.get());
    reopened.show();
    DesignItemsWidget* table = reopened.designItemsWidget();
    // The view changed its form by itself: nobody asked for a table, the number of items did.
    QCOMPARE(table->displayMode(), CoreGui::ObserverWidget::TableView);
    Core::Observer* top = m_design->design->filesObserver();
    QCOMPARE(table->observerContext(), top);
    const int rows = table->tableView()->model()->rowCount();
    // Each row stands for a node directly under the top one, not for a file.
    QCOMPARE(rows, top->subjectCount());
    const int files = int(m_design->design->designFiles(QString(), false, true).size());
    // Keeps the design clearly above the limit of 3 and the total a number worth checking.
    QVERIFY(files >= 5);
    // The first two numbers are both the rows shown, while the total counts files. It would be
    // wrong if it were taken from the rows.
    QTRY_COMPARE(table->searchBoxWidget()->infoText(),
                 QStringLiteral("Showing %1/%1 items(s) under node \"%2\" which has %3 items(s) in total")
                     .arg(rows)
                     .arg(top->observerName())
                     .arg(files));
    // The same as the Children column of the node rows, summed.
    CoreGui::ObserverTableModel* model = table->tableModel();
    // The position is asked of the model, so the test does not depend on the order of the columns.
    const int children = model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnChildCount);
    int summed = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        summed += model->data(model->index(row, children)).toInt();
    // The sum matches only if each file is counted under exactly one of the rows.
    QCOMPARE(summed, files);
}

TRV_TEST_MAIN(tst_DesignItemsWidget)
#include "tst_designitemswidget.moc"
