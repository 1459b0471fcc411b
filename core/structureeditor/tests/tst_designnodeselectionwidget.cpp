#include <structureeditor/designnodeselectionwidget.h>

#include <testsupport/fakedesign.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>

#include <corvexacore/observer.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignNodeSelectionWidget;
using TervalonCore::DesignStructure;

namespace {

// A design whose file tree holds one node per name given.
class DesignWithFileNodes : public TestSupport::FakeDesign
{
public:
    QList<QPointer<CoreGui::TreeNode>> fileNodes;
    QList<QPointer<CoreGui::TreeNode>> designFileNodes() const override { return fileNodes; }
};

// HDL > Testbench > Deep, Other, Docs.
DesignStructure* makeStructure()
{
    auto* s = new DesignStructure(QStringLiteral("Layout"));
    TervalonCore::DesignNode* hdl = s->addDesignNode(QStringLiteral("HDL"));
    TervalonCore::DesignNode* tb = s->addDesignNode(QStringLiteral("Testbench"), hdl);
    s->addDesignNode(QStringLiteral("Deep"), tb);
    s->addDesignNode(QStringLiteral("Other"));
    s->addDesignNode(QStringLiteral("Docs"));
    return s;
}

const QStringList allNodes{"HDL", "Testbench", "Deep", "Other", "Docs"};

} // namespace

class tst_DesignNodeSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void titleAndDesignsWithoutStructure();
    void buildsTheStructureTree_data();
    void buildsTheStructureTree();
    void nonEmptyLeavesOutEmptyFileNodes();
    void settingTheChoice_data();
    void settingTheChoice();
    void userChecksAndReadOnly();
    void sameDesignKeepsStatesAndAGoneDesignIsForgotten();

private:
    DesignStructure* m_structure = nullptr;
    DesignWithFileNodes* m_design = nullptr;
};

void tst_DesignNodeSelectionWidget::init()
{
    m_structure = makeStructure();
    m_design = new DesignWithFileNodes;
    m_design->name = QStringLiteral("Board");
    m_design->structure = m_structure;
}

void tst_DesignNodeSelectionWidget::cleanup()
{
    delete m_design;
    delete m_structure;
}

void tst_DesignNodeSelectionWidget::titleAndDesignsWithoutStructure()
{
    DesignNodeSelectionWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("DesignNodeSelectionWidget"));
    QCOMPARE(widget.rootNode()->objectName(), QStringLiteral("Design File Nodes (non-empty)"));
    QVERIFY(!widget.design());
    widget.setDesign(nullptr);
    QVERIFY(!widget.design());

    // A design whose structure cannot be found shows an empty tree.
    TestSupport::FakeDesign lost;
    widget.setDesign(&lost);
    QCOMPARE(widget.design(), &lost);
    QVERIFY(widget.selectedNodes().isEmpty());
    QVERIFY(widget.unselectedNodes().isEmpty());
    QCOMPARE(widget.rootNode()->subjectCount(), 0);
    QCOMPARE(widget.windowTitle(), QStringLiteral("Node Selection On Design: FakeDesign"));

    // A null design afterwards keeps what is shown.
    widget.setDesign(m_design);
    widget.setDesign(nullptr);
    QCOMPARE(widget.design(), m_design);
    QCOMPARE(widget.selectedNodes(), allNodes);

    DesignNodeSelectionWidget titled(QStringLiteral("Merged Nodes"));
    QCOMPARE(titled.rootNode()->objectName(), QStringLiteral("Merged Nodes"));
}

void tst_DesignNodeSelectionWidget::buildsTheStructureTree_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("checked") << true;
    QTest::newRow("unchecked") << false;
}

void tst_DesignNodeSelectionWidget::buildsTheStructureTree()
{
    QFETCH(bool, checked);
    DesignNodeSelectionWidget widget(QStringLiteral("Nodes"));
    widget.setDesign(m_design, checked);
    QCOMPARE(widget.selectedNodes(), checked ? allNodes : QStringList());
    QCOMPARE(widget.unselectedNodes(), checked ? QStringList() : allNodes);

    // The tree keeps the structure's nesting, and every node has a check box.
    QObject* deep = nullptr;
    for (QObject* obj : widget.rootNode()->treeChildren()) {
        if (obj->objectName() == QLatin1String("Deep"))
            deep = obj;
    }
    QVERIFY(deep);
    QCOMPARE(deep->parent()->objectName(), QStringLiteral("Testbench"));
    QCOMPARE(deep->parent()->parent()->objectName(), QStringLiteral("HDL"));
    QCOMPARE(widget.rootNode()->subjectNames(), QStringList({"HDL", "Other", "Docs"}));

    QTreeView* tree = widget.observerWidget()->treeView();
    QVERIFY(tree);
    const QModelIndex hdl = tree->model()->index(0, 0, tree->model()->index(0, 0));
    QCOMPARE(hdl.data().toString(), QStringLiteral("HDL"));
    QVERIFY(hdl.flags() & Qt::ItemIsUserCheckable);
    QCOMPARE(hdl.data(Qt::CheckStateRole).toInt(), int(checked ? Qt::Checked : Qt::Unchecked));
}

void tst_DesignNodeSelectionWidget::nonEmptyLeavesOutEmptyFileNodes()
{
    // HDL holds a file, Other and Docs hold none, Testbench and Deep have no
    // file node at all.
    CoreGui::TreeNode files;
    CoreGui::TreeNode* hdl = files.addNode(QStringLiteral("HDL"));
    auto* file = new TervalonCore::DesignFile(QStringLiteral("/tmp/top.vhd"));
    QVERIFY(hdl->attachSubject(file, Core::Observer::SpecificObserverOwnership));
    m_design->fileNodes = {hdl, files.addNode(QStringLiteral("Other")), files.addNode(QStringLiteral("Docs"))};

    DesignNodeSelectionWidget widget(QString(), false, true);
    widget.setDesign(m_design, true);
    QCOMPARE(widget.selectedNodes(), QStringList({"HDL", "Testbench", "Deep"}));

    DesignNodeSelectionWidget all(QString(), false, false);
    all.setDesign(m_design, true);
    QCOMPARE(all.selectedNodes(), allNodes);
}

void tst_DesignNodeSelectionWidget::settingTheChoice_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("selected");

    QTest::newRow("tree order") << QStringList{"Deep", "HDL"} << QStringList{"HDL", "Deep"};
    QTest::newRow("unknown ignored") << QStringList{"Nowhere", "Docs"} << QStringList{"Docs"};
    QTest::newRow("case matters") << QStringList{"hdl", "Other"} << QStringList{"Other"};
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("all") << allNodes << allNodes;
}

void tst_DesignNodeSelectionWidget::settingTheChoice()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, selected);

    DesignNodeSelectionWidget widget;
    widget.setDesign(m_design, false);
    widget.setSelectedNodes(names);
    QCOMPARE(widget.selectedNodes(), selected);
    QStringList others = allNodes;
    for (const QString& name : selected)
        others.removeAll(name);
    QCOMPARE(widget.unselectedNodes(), others);

    // The same list again touches nothing; a permutation rewrites to the same result.
    QSignalSpy cycles(widget.rootNode(), &Core::Observer::processingCycleStarted);
    widget.setSelectedNodes(selected);
    QCOMPARE(cycles.count(), 0);
    QStringList reversed(selected.crbegin(), selected.crend());
    widget.setSelectedNodes(reversed);
    QCOMPARE(widget.selectedNodes(), selected);

    // Naming the unselected ones is the mirror image.
    widget.setUnselectedNodes(names);
    QCOMPARE(widget.unselectedNodes(), selected);
    QCOMPARE(widget.selectedNodes(), others);
}

void tst_DesignNodeSelectionWidget::userChecksAndReadOnly()
{
    DesignNodeSelectionWidget widget;
    widget.show();
    widget.setDesign(m_design, true);
    QTreeView* tree = widget.observerWidget()->treeView();
    QAbstractItemModel* model = tree->model();
    // The tree is rebuilt by refreshes: look the row up each time.
    auto other = [model] { return model->index(1, 0, model->index(0, 0)); };
    QCOMPARE(other().data().toString(), QStringLiteral("Other"));

    QVERIFY(model->setData(other(), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(widget.unselectedNodes(), QStringList{"Other"});

    widget.setReadOnly(true);
    QVERIFY(widget.readOnly());
    QVERIFY(!(other().flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!model->setData(other(), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(widget.unselectedNodes(), QStringList{"Other"});
    // Calls still set the states, and they are reported.
    widget.setSelectedNodes({"Docs"});
    QCOMPARE(widget.selectedNodes(), QStringList{"Docs"});
    QCOMPARE(other().data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    widget.setReadOnly(false);
    QVERIFY(other().flags() & Qt::ItemIsUserCheckable);
    QVERIFY(model->setData(other(), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(widget.selectedNodes(), QStringList({"Other", "Docs"}));
}

void tst_DesignNodeSelectionWidget::sameDesignKeepsStatesAndAGoneDesignIsForgotten()
{
    DesignNodeSelectionWidget widget;
    widget.setDesign(m_design, true);
    widget.setSelectedNodes({"Docs"});
    widget.setDesign(m_design, true);
    QCOMPARE(widget.selectedNodes(), QStringList{"Docs"});

    // Another design rebuilds the tree with its own states.
    DesignStructure other_structure(QStringLiteral("Small"));
    other_structure.addDesignNode(QStringLiteral("Only"));
    TestSupport::FakeDesign other;
    other.structure = &other_structure;
    widget.setDesign(&other, false);
    QCOMPARE(widget.unselectedNodes(), QStringList{"Only"});

    auto* gone = new TestSupport::FakeDesign;
    gone->structure = m_structure;
    widget.setDesign(gone, true);
    delete gone;
    QVERIFY(!widget.design());
    QCOMPARE(widget.selectedNodes(), allNodes);
}

TRV_TEST_MAIN(tst_DesignNodeSelectionWidget)

#include "tst_designnodeselectionwidget.moc"
