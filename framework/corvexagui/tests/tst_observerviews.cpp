/*
 * Runs Qt Test cases over the tree model, the table model with its sorting proxy, and the widget
 * that puts them on screen. Each case builds its own tree of nodes and items on the stack, hands
 * it to a model or widget with setObserverContext, changes the tree or sends input, and then
 * compares rows, selection and counted signals. The tree is declared before the models and widgets
 * that look at it, so these are destroyed first. The long-operation cases also count how often the
 * event loop turns and read or change the state from inside a turn. The cases share no fixture;
 * the clipboard manager used by the drag case belongs to the application.
 */
#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/clipboardmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/namingpolicyfilter.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/observertablemodelproxyfilter.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>
#include <corvexacore/longoperation.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QtTest>
#include <testsupport/testmain.h>

using CoreGui::ObserverTreeModel;
using CoreGui::ObserverWidget;
using CoreGui::TreeNode;

namespace {

// The names below an index of a model, in row order.
QStringList childNames(const QAbstractItemModel* model, const QModelIndex& parent)
{
    QStringList names;
    // An invalid parent lists the top level. Names come from column 0, so the result also shows
    // the order in which the model or proxy places its rows.
    for (int row = 0; row < model->rowCount(parent); ++row)
        names << model->index(row, 0, parent).data().toString();
    return names;
}

} // namespace

class tst_ObserverViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeModelFollowsObserver();
    void treeModelBuildsOnceForACycle();
    void treeModelBuildsBesideTheTreeShown();
    void childCountsFollowTheTreeBelow();
    void treeModelShowsCategoriesAndNestedNodes();
    void treeModelCategorizesUnhintedNodesOnRequest();
    void tableModelActivityAndNames();
    void widgetSelectionFollowsActivity();
    void selectingManyRowsTurnsBetweenItsParts();
    void widgetDeletesWithConfirmation();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills a table
    // first, then the test runs once for each row of it. Renaming one of the two means renaming
    // both.
    void deletingManySelectedItemsIsOneRemoval_data();
    void deletingManySelectedItemsIsOneRemoval();
    void selectionLeavingTheViewIsAnnounced_data();
    void selectionLeavingTheViewIsAnnounced();
    void widgetFiltersAndExpands();
    void mouseSelectsAndOpensItems();
    void tableOpensNodesAndGoesBack_data();
    void tableOpensNodesAndGoesBack();
    void dragButtonsDragOrOpenTheMenu_data();
    void dragButtonsDragOrOpenTheMenu();
    void expandedNamesShowWhole();
    void tableModelBuildsOnceForACycle();
    void tableSortsAsTheLibraryDoes_data();
    void tableSortsAsTheLibraryDoes();
};

void tst_ObserverViews::treeModelFollowsObserver()
{
    TreeNode root(QStringLiteral("Root"));
    QObject alpha;
    alpha.setObjectName(QStringLiteral("alpha"));
    // alpha lives on the stack and is declared after root, so it is destroyed before the node; the
    // test also detaches it further down.
    QVERIFY(root.attachSubject(&alpha));

    ObserverTreeModel model;
    model.setObserverContext(&root);
    QCOMPARE(childNames(&model, QModelIndex()), QStringList({"Root"}));
    // The observed node itself is the single top-level row of the tree model, and its subjects are
    // the rows below it.
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(childNames(&model, top), QStringList({"alpha"}));

    auto beta = new QObject;
    beta->setObjectName(QStringLiteral("beta"));
    QVERIFY(root.attachSubject(beta, Core::Observer::SpecificObserverOwnership));
    // The top index is asked for again after each change instead of reusing the one above: a model
    // reset makes plain indexes invalid, and a new subject rebuilds the tree.
    QCOMPARE(childNames(&model, model.index(0, 0)), QStringList({"alpha", "beta"}));
    QCOMPARE(model.objectForIndex(model.index(1, 0, model.index(0, 0))), beta);
    // Object to index and index to parent observer are checked as a round trip: beta is found at
    // row 1 and leads back to root.
    QCOMPARE(model.parentObserverForIndex(model.indexForObject(beta)), &root);

    QVERIFY(root.detachSubject(&alpha));
    QCOMPARE(childNames(&model, model.index(0, 0)), QStringList({"beta"}));
    beta->setObjectName(QStringLiteral("renamed"));
    // A rename neither attaches nor detaches anything, yet the row has to show the new name at
    // once.
    QCOMPARE(childNames(&model, model.index(0, 0)), QStringList({"renamed"}));
    // Deleting a subject without detaching it first must also empty its row.
    delete beta;
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    // alpha is still alive at this point but no longer in the tree, so looking it up must give an
    // invalid index rather than a stale row.
    QVERIFY(!model.indexForObject(&alpha).isValid());
}

// The notices of a node whose ancestor is still in its cycle, and the
// several notices of one cycle's end or of one change, build the tree once.
void tst_ObserverViews::treeModelBuildsOnceForACycle()
{
    TreeNode root(QStringLiteral("Root"));
    TreeNode* files = root.addNode(QStringLiteral("files"));
    ObserverTreeModel model;
    model.setObserverContext(&root);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Walks down from the top on each call, because a reset in between makes any stored index
    // useless.
    const auto filesRows = [&] { return model.rowCount(model.index(0, 0, model.index(0, 0))); };

    // The outer cycle opens first and closes last. The inner one ends with a broadcast while root
    // is still in its cycle, and that notice alone must not rebuild the model.
    root.startProcessingCycle();
    files->startProcessingCycle();
    for (int i = 0; i < 3; ++i)
        files->addItem(QStringLiteral("f%1.vhd").arg(i));
    files->endProcessingCycle(true);
    QCOMPARE(resets.count(), 0);
    root.endProcessingCycle(true);
    // Three items added, two cycles ended, one reset: the count would be higher if each item or
    // each cycle's end built the tree by itself.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(filesRows(), 3);

    resets.clear();
    files->addItem(QStringLiteral("later.vhd"));
    // Outside a cycle one added item is one change and again gives exactly one reset, although
    // more than one notice may come of it.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(filesRows(), 4);
}

// A tree built anew while a long operation runs (thousands of files added in
// a batch) lets the event loop turn, so that the window paints; meanwhile the
// views are shown the tree as it was, and what changed during a turn is in
// the tree built in the end.
void tst_ObserverViews::treeModelBuildsBesideTheTreeShown()
{
    TestSupport::ShownLongOperations shown;
    TreeNode root(QStringLiteral("Root"));
    TreeNode* files = root.addNode(QStringLiteral("files"));
    for (int i = 0; i < 3000; ++i)
        files->addItem(QStringLiteral("a%1.vhd").arg(i));
    ObserverTreeModel model;
    model.setObserverContext(&root);
    const auto filesRows = [&] { return model.rowCount(model.index(0, 0, model.index(0, 0))); };
    // This is the tree the view has before the batch, and the row count that each turn below is
    // expected to see.
    QCOMPARE(filesRows(), 3000);

    TestSupport::EventLoopTurns turns;
    QList<int> rows_at_turns;
    QObject* late = nullptr;
    // Runs within each turn of the event loop. It reads the model as a painting view would, and
    // the first turn also adds one more file while the new tree is being built. The check on late
    // keeps this to a single addition however many turns there are.
    turns.onTurn = [&](int) {
        rows_at_turns << filesRows();
        if (!late)
            late = files->addItem(QStringLiteral("late.vhd"));
    };
    {
        Core::LongOperation adding(QStringLiteral("Adding files"));
        // Within the cycle the 6000 additions do not rebuild the model one by one; the work
        // gathers in endProcessingCycle below.
        files->startProcessingCycle();
        for (int i = 0; i < 6000; ++i)
            files->addItem(QStringLiteral("b%1.vhd").arg(i));
        // Turns are watched from here on, so those recorded fall within the end of the cycle,
        // where the tree is built, and not within the adding loop.
        turns.start();
        files->endProcessingCycle(true);
        turns.stop();
    }
    // Without this check the loop over the recorded row counts could pass with an empty list and
    // prove nothing.
    QVERIFY2(turns.turns() > 0, "the event loop did not turn while the tree was built");
    QVERIFY(late);
    for (int rows : std::as_const(rows_at_turns))
        QCOMPARE(rows, 3000);
    // 3000 files from the start, 6000 from the batch and the one added during a turn make 9001. A
    // count of 9000 would mean that the change made while building was lost.
    QCOMPARE(filesRows(), 9001);
    QVERIFY(model.indexForObject(late).isValid());
}

// A node's count of what lies below it, asked at every paint, is what the
// tree holds now, also after a subject joins or leaves a node deeper down.
void tst_ObserverViews::childCountsFollowTheTreeBelow()
{
    TreeNode root(QStringLiteral("Root"));
    TreeNode* files = root.addNode(QStringLiteral("files"));
    TreeNode* deep = files->addNode(QStringLiteral("deep"));
    files->addItem(QStringLiteral("a.vhd"));
    CoreGui::TreeItem* b = deep->addItem(QStringLiteral("b.vhd"));
    ObserverTreeModel model;
    model.setObserverContext(&root);
    // The position of the column is asked of the model, not assumed; a column that is not there
    // gives a negative position, which the next line rules out.
    const int column = model.columnPosition(AbstractObserverItemModel::ColumnChildCount);
    QVERIFY(column >= 0);
    // The index is looked up by object on each call, since joining or leaving subjects rebuild the
    // model between the calls.
    const auto countOf = [&](QObject* node) {
        return model.data(model.indexForObject(node).siblingAtColumn(column)).toInt();
    };
    // The node, the node below it and its two files.
    QCOMPARE(countOf(files), 3);
    // The node asked about is not counted itself: files has deep, a.vhd and b.vhd below it, which
    // makes 3, and deep has b.vhd, which makes 1.
    QCOMPARE(countOf(deep), 1);

    deep->addItem(QStringLiteral("c.vhd"));
    // The item joined deep, yet the count of files has to rise with it, from 3 to 4. A count kept
    // for files and renewed only on its own changes would still say 3.
    QCOMPARE(countOf(files), 4);
    QCOMPARE(countOf(deep), 2);
    // The item is deleted directly, without a call on its node, and both counts must drop by one.
    delete b;
    QCOMPARE(countOf(files), 3);
    QCOMPARE(countOf(deep), 1);
}

void tst_ObserverViews::treeModelShowsCategoriesAndNestedNodes()
{
    TreeNode root(QStringLiteral("Root"));
    root.enableCategorizedDisplay();
    // Each part of the category path becomes a row of its own: A::B gives a row A below the node,
    // a row B below A, and the item below B.
    QVERIFY(root.addItem(QStringLiteral("deep"), Core::CorvexaCategory(QStringLiteral("A::B"))));
    QVERIFY(root.addItem(QStringLiteral("plain")));
    TreeNode* sub = root.addNode(QStringLiteral("sub"));
    QVERIFY(sub);
    QVERIFY(sub->addItem(QStringLiteral("leaf")));

    ObserverTreeModel model;
    model.setObserverContext(&root);
    const QModelIndex top = model.index(0, 0);
    // Category items come first, then the subjects without a category.
    QCOMPARE(childNames(&model, top), QStringList({"A", "plain", "sub"}));
    const QModelIndex a = model.index(0, 0, top);
    QVERIFY(model.isCategoryIndex(a));
    // A category row stands for no object, so code that maps rows to objects has to expect null
    // here.
    QVERIFY(!model.objectForIndex(a));
    QCOMPARE(childNames(&model, a), QStringList({"B"}));
    // The row shows just its last part, B, while the model returns the whole path for it. Two rows
    // of the same text under different parents can be told apart that way.
    QCOMPARE(model.categoryForIndex(model.index(0, 0, a)), QStringLiteral("A::B"));
    QCOMPARE(childNames(&model, model.index(0, 0, a)), QStringList({"deep"}));
    QCOMPARE(childNames(&model, model.index(2, 0, top)), QStringList({"leaf"}));

    // A change deep in the tree reaches the model too.
    QVERIFY(sub->addItem(QStringLiteral("leaf2")));
    // Row 2 is sub, after the category A and the item plain. The path starts from a fresh top
    // index, because the new leaf rebuilt the model.
    QCOMPARE(childNames(&model, model.index(2, 0, model.index(0, 0))), QStringList({"leaf", "leaf2"}));
}

void tst_ObserverViews::treeModelCategorizesUnhintedNodesOnRequest()
{
    TreeNode root(QStringLiteral("Root"));
    TreeNode* hdl = root.addNode(QStringLiteral("HDL"));
    TreeNode* flat = root.addNode(QStringLiteral("Flat"));
    QVERIFY(hdl && flat);
    // Unlike HDL, which carries no hint on this at all, Flat states its wish explicitly. The two
    // nodes separate the default from a node's own choice.
    flat->disableCategorizedDisplay();
    QVERIFY(hdl->addItem(QStringLiteral("a.vhd"), Core::CorvexaCategory(QStringLiteral("HDL::Sources"))));
    QVERIFY(hdl->addItem(QStringLiteral("notes.txt"), Core::CorvexaCategory(QStringLiteral("Docs"))));
    QVERIFY(hdl->addItem(QStringLiteral("plain.txt")));
    // Comes after an item of another category and one without any, so that it has to join the
    // HDL::Sources row made earlier instead of opening a second one.
    QVERIFY(hdl->addItem(QStringLiteral("b.vhd"), Core::CorvexaCategory(QStringLiteral("HDL::Sources"))));
    QVERIFY(flat->addItem(QStringLiteral("x.txt"), Core::CorvexaCategory(QStringLiteral("X"))));

    ObserverTreeModel model;
    model.setObserverContext(&root);
    // By default a node without a hint of its own shows its subjects flat.
    QCOMPARE(childNames(&model, model.index(0, 0, model.index(0, 0))),
             QStringList({"a.vhd", "notes.txt", "plain.txt", "b.vhd"}));

    // Set after the context, so the model has to rebuild a tree it already holds. The indexes are
    // taken anew afterwards.
    model.setCategorizedHierarchyDefault(true);
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(childNames(&model, top), QStringList({"HDL", "Flat"}));
    const QModelIndex hdl_index = model.index(0, 0, top);
    QCOMPARE(model.objectForIndex(hdl_index), hdl);
    // Category rows in the order of first use, then the subject without one.
    QCOMPARE(childNames(&model, hdl_index), QStringList({"HDL", "Docs", "plain.txt"}));
    QVERIFY(model.isCategoryIndex(model.index(0, 0, hdl_index)));
    // Row 2 is plain.txt, a real subject, even though it sits beside the category rows.
    QVERIFY(!model.isCategoryIndex(model.index(2, 0, hdl_index)));
    const QModelIndex sources = model.index(0, 0, model.index(0, 0, hdl_index));
    QCOMPARE(model.categoryForIndex(sources), QStringLiteral("HDL::Sources"));
    QCOMPARE(childNames(&model, sources), QStringList({"a.vhd", "b.vhd"}));
    // Two category rows lie between the item and its node. The parent observer is the node that
    // holds the item, not a category row.
    QCOMPARE(model.parentObserverForIndex(model.index(0, 0, sources)), hdl);
    QCOMPARE(childNames(&model, model.index(1, 0, hdl_index)), QStringList({"notes.txt"}));
    // A node that asks for a flat display keeps it.
    QCOMPARE(childNames(&model, model.index(1, 0, top)), QStringList({"x.txt"}));

    // The widget hands the request to the tree model it builds.
    ObserverWidget widget(ObserverWidget::TreeView);
    // Given before initialize builds the tree model, so the widget has to remember the request
    // until then.
    widget.setCategorizedHierarchyDefault(true);
    widget.setObserverContext(&root);
    widget.initialize();
    QVERIFY(widget.treeModel()->categorizedHierarchyDefault());
    QCOMPARE(childNames(widget.treeModel(), widget.treeModel()->index(0, 0, widget.treeModel()->index(0, 0))),
             QStringList({"HDL", "Docs", "plain.txt"}));
}

void tst_ObserverViews::tableModelActivityAndNames()
{
    TreeNode root(QStringLiteral("Root"));
    // The node's hints, not the model, make the rows checkable and the names editable; the flags
    // checked below follow from these two calls.
    root.enableActivityControl(Core::ObserverHints::CheckboxActivityDisplay,
                               Core::ObserverHints::CheckboxTriggered);
    root.enableNamingControl(Core::ObserverHints::EditableNames,
                             CoreGui::NamingPolicyFilter::ProhibitDuplicateNames);
    CoreGui::TreeItem* one = root.addItem(QStringLiteral("one"));
    CoreGui::TreeItem* two = root.addItem(QStringLiteral("two"));
    QVERIFY(one && two);

    CoreGui::ObserverTableModel model;
    model.setObserverContext(&root);
    QCOMPARE(model.rowCount(), 2);
    // Check state and editing are tried on the name column, whose position is asked of the model.
    const QModelIndex first = model.index(0, model.columnPosition(CoreGui::AbstractObserverItemModel::ColumnName));
    QVERIFY(model.flags(first) & Qt::ItemIsUserCheckable);
    QVERIFY(model.flags(first) & Qt::ItemIsEditable);

    auto activity = root.activityPolicyFilter();
    // First direction: unchecking the box in the model makes the subject inactive in the node's
    // policy.
    QVERIFY(model.setData(first, Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!activity->getSubjectActivity(one));
    QCOMPARE(model.data(first, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Second direction: a change made in the policy, past the model, must show in the check box.
    activity->setSubjectActivity(one, true);
    QCOMPARE(model.data(first, Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Renames go through the naming policy: a duplicate is refused.
    QVERIFY(!model.setData(first, QStringLiteral("two"), Qt::EditRole));
    // A refused rename returns false and also leaves the old name untouched, so the view and the
    // object stay in agreement.
    QCOMPARE(one->objectName(), QStringLiteral("one"));
    QVERIFY(model.setData(first, QStringLiteral("first"), Qt::EditRole));
    QCOMPARE(one->objectName(), QStringLiteral("first"));

    QVERIFY(root.addItem(QStringLiteral("three")));
    QCOMPARE(model.rowCount(), 3);
    // The new subject takes the last row; without a sorting proxy the rows keep the order in which
    // the subjects were attached.
    QCOMPARE(model.objectForIndex(model.index(2, 0))->objectName(), QStringLiteral("three"));
}

void tst_ObserverViews::widgetSelectionFollowsActivity()
{
    TreeNode root(QStringLiteral("Open Things"));
    // FollowSelection ties activity to what is selected in a view, and UniqueActivity allows one
    // active subject at a time. Together they make the active subject the selected one.
    root.enableActivityControl(Core::ObserverHints::NoActivityDisplay, Core::ObserverHints::FollowSelection,
                               Core::ActivityPolicyFilter::UniqueActivity);
    CoreGui::TreeItem* one = root.addItem(QStringLiteral("one"));
    CoreGui::TreeItem* two = root.addItem(QStringLiteral("two"));

    ObserverWidget widget(ObserverWidget::TreeView);
    QVERIFY(widget.setObserverContext(&root));
    widget.initialize();
    widget.show();
    QVERIFY(widget.treeView());
    QVERIFY(!widget.tableView());

    QSignalSpy selected(&widget, &ObserverWidget::selectedObjectsChanged);
    widget.selectObject(two);
    QCOMPARE(widget.selectedObjects(), QList<QObject*>({two}));
    // One call that selects one object is announced once, not once for each step of changing the
    // selection.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(root.activityPolicyFilter()->activeSubjects(), QList<QObject*>({two}));

    // The selection survives the model being rebuilt for a new subject.
    QVERIFY(root.addItem(QStringLiteral("three")));
    QCOMPARE(widget.selectedObjects(), QList<QObject*>({two}));
    widget.selectObject(one);
    // Selecting one also takes the activity away from two, as at most one subject may be active.
    QCOMPARE(root.activityPolicyFilter()->activeSubjects(), QList<QObject*>({one}));

    // A second widget over the same node while the first is still alive; the display mode decides
    // which of the two views exists, and the other accessor returns null.
    ObserverWidget table(ObserverWidget::TableView);
    table.setObserverContext(&root);
    table.initialize();
    QVERIFY(table.tableView());
    QVERIFY(!table.treeView());
    // The table has no row for the node itself, so the three subjects are all its rows. In the
    // tree the same subjects sit one level below the node's row.
    QCOMPARE(table.tableView()->model()->rowCount(), 3);
}

// Selecting thousands of rows within a long operation (a build step
// selecting the files it added) lets the window turn between finding the
// rows, selecting them and showing the first; the selection is whole.
void tst_ObserverViews::selectingManyRowsTurnsBetweenItsParts()
{
    TestSupport::ShownLongOperations shown;
    TreeNode root(QStringLiteral("Root"));
    TreeNode* files = root.addNode(QStringLiteral("files"));
    // Filled in row order, which matters at the end: the selected objects are compared with this
    // list element by element.
    QList<QObject*> wanted;
    for (int i = 0; i < 2000; ++i)
        wanted << files->addItem(QStringLiteral("f%1.vhd").arg(i));
    ObserverWidget widget(ObserverWidget::TreeView);
    QVERIFY(widget.setObserverContext(&root));
    widget.initialize();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    TestSupport::EventLoopTurns turns;
    QList<int> selected_at_turns;
    // Reads the view's selection model directly, so each turn records how much was really selected
    // at that moment.
    turns.onTurn = [&](int) { selected_at_turns << int(widget.treeView()->selectionModel()->selectedRows().size()); };
    {
        Core::LongOperation selecting(QStringLiteral("Selecting"));
        turns.start();
        widget.selectObjects(wanted);
        turns.stop();
    }
    // At least two turns are needed for the checks below: one before the rows are selected and one
    // after.
    QVERIFY2(turns.turns() >= 2, "the event loop did not turn while the rows were selected");
    // A turn that saw 0 and one that saw 2000 show that the loop ran on both sides of the
    // selecting step.
    QVERIFY(selected_at_turns.contains(0));
    QVERIFY(selected_at_turns.contains(2000));
    QCOMPARE(widget.selectedObjects(), wanted);
    // The first of the wanted rows becomes the current one and is the row brought into view.
    QCOMPARE(widget.treeView()->currentIndex().data().toString(), QStringLiteral("f0.vhd"));
}

void tst_ObserverViews::widgetDeletesWithConfirmation()
{
    TreeNode root(QStringLiteral("Root"));
    root.addItem(QStringLiteral("one"));
    root.addItem(QStringLiteral("two"));
    ObserverWidget widget;
    widget.setObserverContext(&root);
    widget.initialize();

    {
        // Answers the message box in place of a user. The block limits this to the first deletion,
        // and the later ones have to run without a question.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        // Works on all subjects without anything being selected. One recorded dialog and two
        // remaining subjects show that it asked once and took No as an answer.
        widget.selectionDeleteAll();
        QCOMPARE(answers.records().size(), 1);
        QCOMPARE(root.subjectCount(), 2);
    }
    widget.selectObject(root.subjectAt(0));
    // From here no scripted answer is waiting, so a question would leave the test standing at a
    // message box.
    widget.setConfirmDeletes(false);
    widget.selectionDelete();
    QCOMPARE(root.subjectNames(), QStringList({"two"}));
    widget.selectionDeleteAll();
    QCOMPARE(root.subjectCount(), 0);
}

// Thousands of selected items of two nodes deleted at once (a design's
// Remove): every view over the tree builds it anew once, not once for each
// item over what is left, while the long operation's window turns; so do
// the items deleted by the node's Delete All.
void tst_ObserverViews::deletingManySelectedItemsIsOneRemoval_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("the selected items") << false;
    QTest::newRow("all items of the node") << true;
}

void tst_ObserverViews::deletingManySelectedItemsIsOneRemoval()
{
    QFETCH(bool, all);
    TestSupport::ShownLongOperations shown;
    TreeNode root(QStringLiteral("Root"));
    TreeNode* hdl = root.addNode(QStringLiteral("hdl"));
    TreeNode* docs = hdl->addNode(QStringLiteral("docs"));
    QList<QObject*> doomed;
    // Even numbers go to hdl and odd ones to docs, 1500 each. As docs lies below hdl, the removal
    // touches two levels of the tree.
    for (int i = 0; i < 3000; ++i)
        doomed << (i % 2 ? docs : hdl)->addItem(QStringLiteral("f%1.vhd").arg(i));
    // Sits outside both nodes and must survive, whichever way the others are removed.
    QObject* kept = root.addItem(QStringLiteral("kept.vhd"));
    ObserverWidget widget(ObserverWidget::TreeView);
    QVERIFY(widget.setObserverContext(&root));
    widget.initialize();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // A second view of the same tree, as the workbench has beside the design's.
    ObserverTreeModel other;
    other.setObserverContext(&root);
    QSignalSpy resets(&other, &QAbstractItemModel::modelReset);
    // Counts how often hdl announces a changed number of subjects. Removing its 1500 items must
    // give a single notice, just as the views get a single reset.
    QSignalSpy hdl_counts(hdl, &Core::Observer::numberOfSubjectsChanged);
    widget.setConfirmDeletes(false);
    TestSupport::EventLoopTurns turns;
    if (all) {
        widget.selectObject(hdl);
        turns.start();
        // Limited to objects of the item class, so the node docs stays. The check of the tree's
        // items below shows that the 1500 items in docs go as well.
        hdl->deleteAll(QStringLiteral("CoreGui::TreeItem"), true);
        turns.stop();
        QCOMPARE(resets.count(), 1);
    } else {
        widget.selectObjects(doomed);
        // Makes sure that the whole list is selected before it is deleted; a partial selection
        // would remove less and spoil the counts that follow.
        QCOMPARE(widget.selectedObjects().size(), doomed.size());
        turns.start();
        widget.selectionDelete();
        turns.stop();
        QCOMPARE(resets.count(), 1);
        QVERIFY2(turns.turns() >= 2, "the event loop did not turn while the items were deleted");
    }
    QCOMPARE(hdl_counts.count(), 1);
    // Asked of the whole tree, so an item left behind in docs would show up here too.
    QCOMPARE(root.treeChildren(QStringLiteral("CoreGui::TreeItem")), QList<QObject*>({kept}));
    // hdl remains as a row: its items are removed, not the node.
    QCOMPARE(childNames(&other, other.index(0, 0)), QStringList({"hdl", "kept.vhd"}));
}

void tst_ObserverViews::selectionLeavingTheViewIsAnnounced_data()
{
    // The display mode travels as an int and is cast back in the test, which spares the enum a
    // metatype declaration for the data table.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("detach");
    QTest::newRow("tree, deleted") << int(ObserverWidget::TreeView) << false;
    QTest::newRow("table, deleted") << int(ObserverWidget::TableView) << false;
    QTest::newRow("tree, detached") << int(ObserverWidget::TreeView) << true;
}

// Whoever builds commands for the selection hears that a selected subject is
// gone, so that nothing offers or acts on it afterwards.
void tst_ObserverViews::selectionLeavingTheViewIsAnnounced()
{
    QFETCH(int, mode);
    QFETCH(bool, detach);
    TreeNode root(QStringLiteral("Root"));
    root.addItem(QStringLiteral("one"));
    CoreGui::TreeItem* two = root.addItem(QStringLiteral("two"));
    ObserverWidget widget(static_cast<ObserverWidget::DisplayMode>(mode));
    widget.setObserverContext(&root);
    widget.initialize();
    widget.show();
    widget.selectObject(two);
    // Created after the selection was made, so it records just the signals caused by losing the
    // selected subject.
    QSignalSpy selected(&widget, &ObserverWidget::selectedObjectsChanged);
    widget.setConfirmDeletes(false);
    if (detach)
        widget.selectionDetach();
    else
        widget.selectionDelete();
    QCOMPARE(root.subjectNames(), QStringList({"one"}));
    QVERIFY(widget.selectedObjects().isEmpty());
    QVERIFY(!selected.isEmpty());
    // What counts is the last signal, whose argument is the new selection. An earlier signal with
    // another content would be acceptable, but listeners must end up with an empty list.
    QVERIFY(selected.last().first().value<QList<QObject*>>().isEmpty());
    // A detached item is still alive and belongs to the test now. In the other cases the widget
    // has already deleted it, and the pointer must not be touched.
    if (detach)
        delete two;
}

void tst_ObserverViews::widgetFiltersAndExpands()
{
    TreeNode root(QStringLiteral("Root"));
    TreeNode* sub = root.addNode(QStringLiteral("sub"));
    sub->addItem(QStringLiteral("needle"));
    root.addItem(QStringLiteral("hay"));
    ObserverWidget widget;
    widget.setObserverContext(&root);
    widget.initialize();
    widget.show();

    QTreeView* tree = widget.treeView();
    // sub was added before hay, so it is row 0 below the node's own row. A fresh view shows it
    // collapsed.
    const QModelIndex sub_index = tree->model()->index(0, 0, tree->model()->index(0, 0));
    QVERIFY(!tree->isExpanded(sub_index));
    widget.viewExpandAll();
    QVERIFY(tree->isExpanded(sub_index));
    widget.viewCollapseAll();
    QVERIFY(!tree->isExpanded(sub_index));

    // Matches keep the path that leads to them.
    widget.proxyModel()->setFilterFixedString(QStringLiteral("NEEDLE"));
    const QModelIndex top = widget.proxyModel()->index(0, 0);
    QCOMPARE(childNames(widget.proxyModel(), top), QStringList({"sub"}));
    QCOMPARE(childNames(widget.proxyModel(), widget.proxyModel()->index(0, 0, top)), QStringList({"needle"}));
}

// A tree that selects single cells, as the design items view does: a click
// on an item's name selects that item, a double click asks to open it.
void tst_ObserverViews::mouseSelectsAndOpensItems()
{
    TreeNode root(QStringLiteral("Root"));
    CoreGui::TreeItem* one = root.addItem(QStringLiteral("one"));
    CoreGui::TreeItem* two = root.addItem(QStringLiteral("two"));
    ObserverWidget widget;
    widget.setObserverContext(&root);
    widget.initialize();
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTreeView* tree = widget.treeView();
    tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Finds the row by the object's name and gives its place in the viewport as it is now. An
    // unknown name gives an empty rectangle.
    auto rectOf = [&](QObject* object) {
        const QModelIndex top = tree->model()->index(0, 0);
        for (int row = 0; row < tree->model()->rowCount(top); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, top);
            if (index.data().toString() == object->objectName())
                return tree->visualRect(index);
        }
        return QRect();
    };

    QSignalSpy selected(&widget, &ObserverWidget::selectedObjectsChanged);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rectOf(two).center());
    QCOMPARE(widget.selectedObjects(), QList<QObject*>({two}));
    QCOMPARE(selected.last().first().value<QList<QObject*>>(), QList<QObject*>({two}));
    // With Ctrl held, the extended selection mode adds the second item instead of replacing the
    // first.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, rectOf(one).center());
    QCOMPARE(widget.selectedObjects().size(), 2);
    // Both selected items belong to root, so the selection has one common parent.
    QCOMPARE(widget.selectionParent(), &root);

    QSignalSpy opened(&widget, &ObserverWidget::doubleClickRequest);
    // A plain click first reduces the selection from two items to one; the double click after it
    // must send exactly one request.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rectOf(one).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rectOf(one).center());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().value<QObject*>(), one);
    QCOMPARE(widget.selectedObjects(), QList<QObject*>({one}));
}

void tst_ObserverViews::tableOpensNodesAndGoesBack_data()
{
    QTest::addColumn<bool>("navigationBar");
    QTest::addColumn<bool>("byKey"); // Return on the node's row, or a double click on it
    QTest::newRow("double click") << true << false;
    QTest::newRow("Return") << true << true;
    QTest::newRow("no navigation bar") << false << false;
}

// A table shows the subjects of one node: where the node is shown with a
// navigation bar (a large design's files) a node among them opens in its
// place, so its own items can be selected, and Backspace goes back to it.
void tst_ObserverViews::tableOpensNodesAndGoesBack()
{
    QFETCH(bool, navigationBar);
    QFETCH(bool, byKey);
    TreeNode root(QStringLiteral("Files"));
    // Without this call the node has no navigation bar hint, and the same input leads to the
    // branch with the early return below.
    if (navigationBar)
        root.displayHints()->setDisplayFlagsHint(Core::ObserverHints::ItemView | Core::ObserverHints::NavigationBar
                                                 | Core::ObserverHints::ActionToolBar);
    TreeNode* hdl = root.addNode(QStringLiteral("HDL"));
    QVERIFY(root.addNode(QStringLiteral("Docs")));
    CoreGui::TreeItem* a = hdl->addItem(QStringLiteral("a.vhd"));
    CoreGui::TreeItem* b = hdl->addItem(QStringLiteral("b.vhd"));
    ObserverWidget widget(ObserverWidget::TableView);
    widget.setObserverContext(&root);
    widget.initialize();
    widget.resize(500, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTableView* table = widget.tableView();
    // The table's subjects are top-level rows, so no parent index is needed. An unknown name gives
    // an invalid index.
    const auto rowOf = [&](const QString& name) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, 0).data().toString() == name)
                return table->model()->index(row, 0);
        }
        return QModelIndex();
    };
    const auto names = [&] { return childNames(table->model(), QModelIndex()); };
    QCOMPARE(names(), QStringList({"HDL", "Docs"}));
    // The label is looked up by its object name, so renaming it in the widget breaks this test.
    auto* label = widget.findChild<QLabel*>(QStringLiteral("lblNavigation"));
    QVERIFY(label);

    QSignalSpy opened(&widget, &ObserverWidget::doubleClickRequest);
    QSignalSpy context(&widget, &ObserverWidget::observerContextChanged);
    const QRect node = table->visualRect(rowOf(QStringLiteral("HDL")));
    // The click makes the node's row current and selected before it is opened; Return then acts on
    // that row.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, node.center());
    if (byKey)
        QTest::keyClick(table, Qt::Key_Return);
    else
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, node.center());
    if (!navigationBar) {
        // A table of another kind keeps its rows and asks its owner.
        QCOMPARE(widget.observerContext(), &root);
        QCOMPARE(names(), QStringList({"HDL", "Docs"}));
        // With nothing to open in place, the request is passed on once and names the node that was
        // hit.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<QObject*>(), hdl);
        return;
    }
    QCOMPARE(widget.observerContext(), hdl);
    QCOMPARE(context.count(), 1);
    // A node opened in place is not announced as a request too, otherwise an owner would open it a
    // second time.
    QCOMPARE(opened.count(), 0);
    // The stack holds the nodes left behind on the way down, not the one shown now: after one step
    // it is just root.
    QCOMPARE(widget.navigationStack(), QList<Core::Observer*>({&root}));
    QCOMPARE(names(), QStringList({"a.vhd", "b.vhd"}));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Files \u203a HDL"));
    // The node's items are selected as anywhere else, and a file opens.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(rowOf("a.vhd")).center());
    // Shift extends the range from the row clicked before, so both files end up selected in row
    // order.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      table->visualRect(rowOf("b.vhd")).center());
    QCOMPARE(widget.selectedObjects(), QList<QObject*>({a, b}));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(rowOf("b.vhd")).center());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().value<QObject*>(), b);

    // The key goes to the table view, which has the focus in normal use, and not to the widget
    // around it.
    QTest::keyClick(table, Qt::Key_Backspace);
    QCOMPARE(widget.observerContext(), &root);
    QVERIFY(widget.navigationStack().isEmpty());
    QCOMPARE(names(), QStringList({"HDL", "Docs"}));
    // Going back selects the node that was just left, so that the user can go on from the same
    // place.
    QCOMPARE(widget.selectedObjects(), QList<QObject*>({hdl}));
    QCOMPARE(label->text(), QStringLiteral("Files"));
    // At the outermost, Backspace has nowhere to go.
    QTest::keyClick(table, Qt::Key_Backspace);
    QCOMPARE(widget.observerContext(), &root);
}

void tst_ObserverViews::dragButtonsDragOrOpenTheMenu_data()
{
    QTest::addColumn<int>("copyButton");
    QTest::addColumn<int>("moveButton");
    QTest::addColumn<int>("button"); // pressed on "one", or beside the items with onItem false
    QTest::addColumn<bool>("onItem");
    QTest::addColumn<int>("moved");
    QTest::addColumn<bool>("dragged");
    QTest::addColumn<int>("menusAtPress");
    QTest::addColumn<int>("menusAfter");
    QTest::addColumn<bool>("table");
    const int none = Qt::NoButton;
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // The two distances lie on either side of the platform's threshold. With a threshold of 10
    // pixels they are 15 and 9, so the first has to start a drag and the second must not.
    const int far = QApplication::startDragDistance() + 5;
    const int near = QApplication::startDragDistance() - 1;
    QTest::newRow("copy button, dragged")
        << right << none << right << true << far << true << 0 << 0 << false;
    QTest::newRow("move button, dragged") << none << left << left << true << far << true << 0 << 0 << false;
    QTest::newRow("move button, dragged in the table")
        << none << left << left << true << far << true << 0 << 0 << true;
    QTest::newRow("copy button, clicked") << right << none << right << true << 0 << false << 0 << 1 << false;
    QTest::newRow("copy button, moved short of a drag")
        << right << none << right << true << near << false << 0 << 1 << false;
    // Beside the items a drag button has nothing to drag, so the menu comes at the press, as it
    // does without drag buttons.
    QTest::newRow("copy button pressed beside the items")
        << right << none << right << false << far << false << 1 << 1 << false;
    QTest::newRow("no drag buttons") << none << none << right << true << far << false << 1 << 1 << false;
    // The left button asks for no context menu and is not a drag button here, so neither a menu
    // nor a drag follows.
    QTest::newRow("another button than the drag button")
        << right << none << left << true << far << false << 0 << 0 << false;
}

// A drag button pressed on an item and moved the drag distance drags the
// selected objects, held by the clipboard manager while the drag runs and
// let go after it; the context menu the press asks for (at once, as X11
// does) waits for a release that ended no drag.
void tst_ObserverViews::dragButtonsDragOrOpenTheMenu()
{
    QFETCH(int, copyButton);
    QFETCH(int, moveButton);
    QFETCH(int, button);
    QFETCH(bool, onItem);
    QFETCH(int, moved);
    QFETCH(bool, dragged);
    QFETCH(int, menusAtPress);
    QFETCH(int, menusAfter);
    QFETCH(bool, table);
    TreeNode root(QStringLiteral("Root"));
    CoreGui::TreeItem* one = root.addItem(QStringLiteral("one"));
    ObserverWidget widget;
    widget.setObserverContext(&root);
    // The mode has to be chosen before initialize, which creates the view.
    if (table)
        widget.setDisplayMode(ObserverWidget::TableView);
    widget.initialize();
    widget.setDragDropCopyButton(Qt::MouseButton(copyButton));
    widget.setDragDropMoveButton(Qt::MouseButton(moveButton));
    QCOMPARE(int(widget.dragDropCopyButton()), copyButton);
    QCOMPARE(int(widget.dragDropMoveButton()), moveButton);
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QAbstractItemView* tree = table ? static_cast<QAbstractItemView*>(widget.tableView()) : widget.treeView();
    tree->setDragEnabled(true);
    // With this policy the view emits a signal instead of opening a menu, so menus can be counted
    // without a popup blocking the test.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(tree, &QWidget::customContextMenuRequested);
    CoreGui::ClipboardManager* clipboard = CoreGui::CorvexaApplication::clipboardManager();
    QList<QList<QObject*>> held;
    // The signal comes when data is set and also when it is cleared; the check inside skips the
    // clearing. Each entry of held is therefore one moment at which the clipboard manager held
    // objects.
    const QMetaObject::Connection watching
        = connect(clipboard, &CoreGui::ClipboardManager::mimeDataChanged, this, [&] {
              if (clipboard->mimeData())
                  held << clipboard->mimeData()->subjectList();
          });

    // In the table the item is a top-level row, in the tree it is one level below the node's row.
    const QModelIndex index =
        table ? tree->model()->index(0, 0) : tree->model()->index(0, 0, tree->model()->index(0, 0));
    // With a single item in the view, a point just above the bottom edge of the viewport lies
    // below all rows.
    const QPoint start = onItem
        ? tree->visualRect(index).center()
        : QPoint(tree->viewport()->width() / 2, tree->viewport()->height() - 5);
    // Confirms that the point really hits an item or really misses one before anything is pressed.
    QVERIFY(onItem == tree->indexAt(start).isValid());
    // Given to the window, as the window system does: it asks for the
    // context menu right after a right press.
    QWindow* window = widget.windowHandle();
    auto at = [&](const QPoint& point) {
        return window->mapFromGlobal(tree->viewport()->mapToGlobal(point));
    };
    QTest::mousePress(window, Qt::MouseButton(button), {}, at(start));
    QCOMPARE(menus.count(), menusAtPress);
    // Moves down one pixel at a time, so the threshold is crossed by small steps as with a real
    // mouse. With moved at 0 there is no movement at all and the press is a plain click.
    for (int step = 1; step <= moved; ++step)
        QTest::mouseMove(window, at(start + QPoint(0, step)));
    QTest::mouseRelease(window, Qt::MouseButton(button), {}, at(start + QPoint(0, moved)));
    // Lets the event loop deliver what the release has posted before the menus are counted.
    QTest::qWait(20);
    // The connected lambda refers to locals of this function, so the connection must end before
    // they go out of scope; the clipboard manager lives on.
    disconnect(watching);
    QCOMPARE(menus.count(), menusAfter);
    // A drag must have put the selected object on the clipboard manager exactly once; without a
    // drag nothing may have been put there.
    QCOMPARE(held, dragged ? QList<QList<QObject*>> { { one } } : QList<QList<QObject*>>());
    // Whether or not there was a drag, no data may be left behind, since later users of the
    // clipboard manager would find it.
    QCOMPARE(clipboard->mimeData(), nullptr);
}

// A name that only shows once its node is opened gets a column wide enough.
void tst_ObserverViews::expandedNamesShowWhole()
{
    TreeNode root(QStringLiteral("Root"));
    TreeNode* sub = root.addNode(QStringLiteral("sub"));
    const QString long_name(QStringLiteral("a_rather_long_file_name_that_a_narrow_column_would_cut_short.vhd"));
    sub->addItem(long_name);
    ObserverWidget widget;
    widget.setObserverContext(&root);
    widget.initialize();
    widget.resize(300, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTreeView* tree = widget.treeView();
    const QModelIndex sub_index = tree->model()->index(0, 0, tree->model()->index(0, 0));
    // The click makes sub the current row, and the Right key then expands it through the view, as
    // a user would do it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(sub_index).center());
    QTest::keyClick(tree, Qt::Key_Right);
    QVERIFY(tree->isExpanded(sub_index));
    const QModelIndex leaf = tree->model()->index(0, 0, sub_index);
    // The width needed is where the row's cell begins, indentation included, plus the length of
    // the text: a cell starting at 40 with a text of 380 needs at least 420. The check is repeated
    // for a while, because the column may be widened after the key was handled.
    QTRY_VERIFY(tree->columnWidth(0) >= tree->visualRect(leaf).left() + tree->fontMetrics().horizontalAdvance(long_name));
}

// The notices of one change and of one cycle's end build an observer's
// table once; what its rows show changed within a cycle is told at the
// cycle's end, by the table built anew or, without broadcast, once.
void tst_ObserverViews::tableModelBuildsOnceForACycle()
{
    TreeNode files(QStringLiteral("files"));
    QList<QObject*> subjects;
    for (int i = 0; i < 3; ++i) {
        subjects << new QObject;
        subjects.last()->setObjectName(QStringLiteral("s%1").arg(i));
        // The test deletes just one of these subjects itself; the others are left to the ownership
        // given with the attach.
        QVERIFY(files.attachSubject(subjects.last(), Core::Observer::SpecificObserverOwnership));
    }
    CoreGui::ObserverTableModel model;
    model.setObserverContext(&files);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    auto* later = new QObject;
    later->setObjectName(QStringLiteral("later"));
    QVERIFY(files.attachSubject(later, Core::Observer::SpecificObserverOwnership));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 4);

    resets.clear();
    // Puts the node into a known state, so that setting the opposite within the cycle is a real
    // change. The signals this causes are cleared before the cycle starts.
    files.setModificationState(false);
    changes.clear();
    files.startProcessingCycle();
    subjects.at(0)->setObjectName(QStringLiteral("renamed"));
    // Until the cycle ends the model has not been told of the deletion, so the test reads no rows
    // in between.
    delete subjects.at(1);
    files.setModificationState(true);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(resets.count(), 0);
    // Ended with broadcast: a rename, a deletion and a changed state together give one reset. No
    // dataChanged comes in addition, because a reset already makes views read everything again.
    files.endProcessingCycle(true);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(childNames(&model, QModelIndex()), QStringList({"renamed", "s2", "later"}));

    resets.clear();
    files.startProcessingCycle();
    later->setObjectName(QStringLiteral("renamed later"));
    QCOMPARE(changes.count(), 0);
    // Ended without broadcast the table is not rebuilt, but the rename still has to reach the
    // views, as one dataChanged.
    files.endProcessingCycle(false);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(childNames(&model, QModelIndex()), QStringList({"renamed", "s2", "renamed later"}));
    later->setObjectName(QStringLiteral("renamed again"));
    // The spy was not cleared: one signal from the cycle's end and one from this rename, which is
    // told at once as no cycle is running.
    QCOMPARE(changes.count(), 2);
}

void tst_ObserverViews::tableSortsAsTheLibraryDoes_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<Qt::CaseSensitivity>("cs");
    QTest::addColumn<bool>("localeAware");
    // Given to the proxy within a long operation, whose event loop turns as
    // it reads the values (a value changes at the second turn).
    QTest::addColumn<bool>("inOperation");
    // b.vhd appears twice, and three names differ only in case or accent. An empty string and
    // names starting with digits or an underscore are mixed in, where plain, caseless and
    // locale-aware comparison can disagree.
    const QVariantList names{QStringLiteral("b.vhd"), QStringLiteral("A.vhd"), QStringLiteral("a.vhd"),
                             QStringLiteral("b.vhd"), QString(), QStringLiteral("\u00e4.vhd"),
                             QStringLiteral("_top.v"), QStringLiteral("B.vhd"), QStringLiteral("10.txt"),
                             QStringLiteral("9.txt")};
    QTest::newRow("names, case sensitive") << names << Qt::CaseSensitive << false << false;
    QTest::newRow("names, case insensitive") << names << Qt::CaseInsensitive << false << false;
    QTest::newRow("names, as the locale orders them") << names << Qt::CaseSensitive << true << false;
    // An invalid value and an empty string are different things to a sort, so both are present,
    // the invalid one twice.
    QTest::newRow("rows without a value") << QVariantList{QStringLiteral("b"), QVariant(), QStringLiteral("a"),
                                                          QVariant(), QStringLiteral("")}
                                          << Qt::CaseSensitive << false << false;
    QTest::newRow("numbers") << QVariantList{12, 3, -1, 3, 100} << Qt::CaseSensitive << false << false;
    QTest::newRow("numbers among names") << QVariantList{QStringLiteral("7"), 12, QStringLiteral("x"), 3, QVariant()}
                                         << Qt::CaseInsensitive << false << false;
    // Thousands of rows, many alike but for their case, some without a value.
    QVariantList many;
    // Rows 0, 97, 194 and so on have no value. The names repeat every 1700 rows: row 1 gives
    // f_1.vhd, row 1701 gives F_1.vhd and row 3401 gives f_1.vhd again, so there are equal names
    // as well as names that differ only in case.
    for (int i = 0; i < 6000; ++i) {
        if (i % 97 == 0)
            many << QVariant();
        else
            many << (i % 3 ? QStringLiteral("f_%1.vhd") : QStringLiteral("F_%1.vhd")).arg(i % 1700);
    }
    QTest::newRow("many names, some alike") << many << Qt::CaseSensitive << false << false;
    QTest::newRow("many names, some alike, case insensitive") << many << Qt::CaseInsensitive << false << false;
    QTest::newRow("many names, within a long operation") << many << Qt::CaseInsensitive << false << true;
    QTest::newRow("many names, as the locale orders them, within a long operation")
        << many << Qt::CaseSensitive << true << true;
}

// The table's proxy reads each row's value once for a sort, and orders the
// rows as the library's proxy does, also after a value changed, a row came
// and a row went.
void tst_ObserverViews::tableSortsAsTheLibraryDoes()
{
    QFETCH(QVariantList, values);
    QFETCH(Qt::CaseSensitivity, cs);
    QFETCH(bool, localeAware);
    QFETCH(bool, inOperation);
    QStandardItemModel source;
    for (int i = 0; i < values.size(); ++i) {
        auto* item = new QStandardItem;
        // An invalid value is not set at all, so the item is one that never had any text.
        if (values.at(i).isValid())
            item->setData(values.at(i), Qt::DisplayRole);
        // Keeps the item's number apart from its text. Two rows of the same text can be told apart
        // by it, so the order of equal values is compared too.
        item->setData(i, Qt::UserRole);
        source.appendRow(item);
    }
    QSortFilterProxyModel library;
    CoreGui::ObserverTableModelProxyFilter ours;
    // The library's proxy comes first and is already attached to the source when ours reads it, so
    // it sees the change made during a turn as an ordinary dataChanged.
    QList<QSortFilterProxyModel*> proxies{&library, &ours};
    for (QSortFilterProxyModel* proxy : proxies) {
        proxy->setSortCaseSensitivity(cs);
        proxy->setSortLocaleAware(localeAware);
        if (proxy == &ours && inOperation) {
            // Sorted by its first column before it is given the source, as
            // a view's proxy kept for the next table is.
            QStandardItemModel before;
            before.appendRow(new QStandardItem(QStringLiteral("x")));
            proxy->setSourceModel(&before);
            proxy->sort(0);
            // The small model dies at the end of this block, so the proxy is taken off it first;
            // the sort column set above stays in force.
            proxy->setSourceModel(nullptr);
            TestSupport::ShownLongOperations shown;
            TestSupport::EventLoopTurns turns;
            int seen = 0;
            // At the second turn, row 1 gets another text while the proxy is still taking in the
            // values. A proxy that kept the value read earlier would place this row wrongly.
            turns.onTurn = [&](int) {
                if (++seen == 2)
                    source.item(1)->setData(QStringLiteral("e_changed.vhd"), Qt::DisplayRole);
            };
            Core::LongOperation sorting(QStringLiteral("Sorting"));
            turns.start();
            proxy->setSourceModel(&source);
            turns.stop();
            QVERIFY2(seen >= 2, "the event loop did not turn while the values were read");
            // The proxy already has its source and its sort column; the plain setup below would
            // repeat both without a long operation.
            continue;
        }
        proxy->setSourceModel(&source);
        proxy->sort(0);
    }
    // Returns the item numbers in the order shown. Values 12, 3, -1, 3, 100 sorted upwards give 2,
    // 1, 3, 0, 4, with the equal values in their source order.
    const auto order = [](const QSortFilterProxyModel* proxy) {
        QList<int> rows;
        for (int row = 0; row < proxy->rowCount(); ++row)
            rows << proxy->index(row, 0).data(Qt::UserRole).toInt();
        return rows;
    };
    QCOMPARE(order(&ours), order(&library));
    // In the rows of thousands, item 0 had no value before, so here a row without a value gains
    // one.
    source.item(0)->setData(QStringLiteral("0.vhd"), Qt::DisplayRole);
    QCOMPARE(order(&ours), order(&library));
    auto* item = new QStandardItem(QStringLiteral("a.vhd"));
    // The next free number, so the new item cannot be mistaken for an existing one; with five
    // values it is 5.
    item->setData(int(values.size()), Qt::UserRole);
    source.insertRow(1, item);
    QCOMPARE(order(&ours), order(&library));
    // After the insertion at row 1 the source rows no longer match the item numbers: row 2 now
    // holds item 1, and that is the one removed.
    source.removeRow(2);
    QCOMPARE(order(&ours), order(&library));
    // Turning the order round is more than reversing the list, because equal values have to fall
    // as the library places them.
    for (QSortFilterProxyModel* proxy : proxies)
        proxy->sort(0, Qt::DescendingOrder);
    QCOMPARE(order(&ours), order(&library));
}

// The class with Q_OBJECT is declared in a source file and not in a header, so its moc output has
// to be included after it.
TRV_TEST_MAIN(tst_ObserverViews)
#include "tst_observerviews.moc"
