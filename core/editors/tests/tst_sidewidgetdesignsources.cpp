// The "Design Sources" side widget over a real design: the nodes marked as
// holding editable sources, selection by path, opening by double click.
#include "editorfixture.h"

#include <designs/design.h>
#include <views/sidewidgetdesignsources.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/objectmanager.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <testsupport/designfixture.h>
#include <testsupport/testmain.h>


using namespace EditorTests;

class tst_SideWidgetDesignSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutDesign();
    void markedNodesOnly();
    void unmarkedOrNoStructure_data();
    void unmarkedOrNoStructure();
    void selectByPath();
    void doubleClickOpensFiles();
    void destroyedDesignIsForgotten();
    void shippedStructureListsTheSources();

private:
    static void registerStructure(const QString& id, bool marked)
    {
        DesignStructure* structure =
            TestSupport::newStructure(id, {{"HDL", "hdl"}, {"Docs", "docs"}, {"Other", "other"}},
                                      {{"text/x-sources-vhdl", "Sources::VHDL", "HDL"}, {"text/x-sources-notes", "Notes", "Docs"}});
        if (marked)
            Core::ObjectManager::setSharedProperty(structure->designNodeWithName("HDL"),
                                                   "Contains Editable Design Sources", true);
        DesignStructureManager::instance()->registerDesignStructure(structure, id);
    }
    DesignFile* add(const QString& relative)
    {
        return m_design->addDesignFile(m_files->writeFile("wf/" + relative, "x\n"));
    }
    static QStringList tree(CoreGui::TreeNode* root)
    {
        QStringList names{root->objectName()};
        for (QObject* object : root->treeChildren())
            if (auto file = qobject_cast<DesignFile*>(object))
                names.append(QFileInfo(file->actualFilePath()).fileName());
        return names;
    }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
};

void tst_SideWidgetDesignSources::initTestCase()
{
    m_env.setUp();
    DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
        TestSupport::fixturesPath("sources_types.xml"));
    registerStructure("sources.marked", true);
    registerStructure("sources.plain", false);
}

void tst_SideWidgetDesignSources::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<Design>("top", "sources.marked");
    m_design->setWorkingFolderPath(m_files->filePath("wf"), true, Interfaces::IDesign::UseFolderAsIs, false);
    add("hdl/core.svhd");
    add("hdl/fifo.svhd");
    add("docs/readme.snotes");
}

void tst_SideWidgetDesignSources::cleanup()
{
    m_env.tearDown();
    m_design.reset();
    m_files.reset();
}

void tst_SideWidgetDesignSources::withoutDesign()
{
    SideWidgetDesignSources widget;
    QCOMPARE(widget.design(), nullptr);
    QCOMPARE(tree(widget.rootNode()), QStringList{"Sources"});
}

void tst_SideWidgetDesignSources::markedNodesOnly()
{
    SideWidgetDesignSources widget(m_design.get());
    QCOMPARE(tree(widget.rootNode()), QStringList({"top", "core.svhd", "fifo.svhd"}));
    widget.setDesign(nullptr);
    QCOMPARE(tree(widget.rootNode()), QStringList{"Sources"});
    // The design's own nodes survive the side widget.
    QVERIFY(m_design->designFilesNode("HDL"));
}

void tst_SideWidgetDesignSources::unmarkedOrNoStructure_data()
{
    QTest::addColumn<QString>("structure");
    QTest::newRow("nothing marked") << "sources.plain";
    QTest::newRow("unknown structure") << "sources.none";
}

void tst_SideWidgetDesignSources::unmarkedOrNoStructure()
{
    QFETCH(QString, structure);
    Design other("plain", structure);
    other.setWorkingFolderPath(m_files->filePath("other"), true, Interfaces::IDesign::UseFolderAsIs, false);
    SideWidgetDesignSources widget(&other);
    QCOMPARE(tree(widget.rootNode()), QStringList{"plain"});
}

void tst_SideWidgetDesignSources::selectByPath()
{
    SideWidgetDesignSources widget(m_design.get());
    const QString fifo = m_files->filePath("wf/hdl/fifo.svhd");
    widget.selectSourceItem(fifo);
    QCOMPARE(widget.observerWidget()->selectedObjects().size(), 1);
    QCOMPARE(qobject_cast<DesignFile*>(widget.observerWidget()->selectedObjects().first())->actualFilePath(), fifo);
    widget.selectSourceItem(m_files->filePath("wf/docs/readme.snotes"));
    QVERIFY(widget.observerWidget()->selectedObjects().isEmpty());
    widget.selectSourceItem(QFileInfo(fifo).path() + "/FIFO.SVHD"); // another file here
    QVERIFY(widget.observerWidget()->selectedObjects().isEmpty());
}

void tst_SideWidgetDesignSources::doubleClickOpensFiles()
{
    SideWidgetDesignSources widget(m_design.get());
    widget.handleFileDoubleClick(m_design->designFilesNode("HDL"));
    QVERIFY(EditorManager::instance()->editingModeAllEditors().isEmpty());
    DesignFile* core = nullptr;
    for (QObject* object : widget.rootNode()->treeChildren())
        if (auto file = qobject_cast<DesignFile*>(object); file && file->actualFilePath().endsWith("core.svhd"))
            core = file;
    QVERIFY(core);
    widget.handleFileDoubleClick(core);
    Interfaces::IEditor* editor = EditorManager::instance()->editingModeActiveEditor();
    QVERIFY(editor);
    QCOMPARE(editor->document()->fileName(), core->actualFilePath());
}

void tst_SideWidgetDesignSources::destroyedDesignIsForgotten()
{
    SideWidgetDesignSources widget(m_design.get());
    m_design.reset();
    QCOMPARE(widget.design(), nullptr);
    widget.setDesign(nullptr);
    QCOMPARE(tree(widget.rootNode()), QStringList{"Sources"});
}

// On a fresh install the shipped "Default" structure fills the view: HDL
// sources, testbenches, constraints and scripts, not the documents.
void tst_SideWidgetDesignSources::shippedStructureListsTheSources()
{
    const QString config = QStringLiteral(TRV_BINARY_DIR "/bin/config/");
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 config + QStringLiteral("tervalon_mime_types.xml"), &error),
             qPrintable(error));
    // A copy of the shipped file: the registry may write to the one it reads.
    const QString copy = m_files->filePath("structures/Default.tds.xml");
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QVERIFY(QFile::copy(config + QStringLiteral("tervalon_app_data/session/design_structures/Default.tds.xml"), copy));
    DesignStructure* shipped = nullptr;
    QVERIFY(DesignStructureManager::instance()->registerDesignStructureFromFile(copy, &shipped));
    Design fresh(QStringLiteral("fresh"), shipped->structureIdentifier());
    fresh.setWorkingFolderPath(m_files->filePath("fresh"), true, Interfaces::IDesign::UseFolderAsIs, false);
    const QMap<QString, QByteArray> files{{"src/top.vhd", "entity top is end;\n"},
                                          {"sim/tb/tb_top.vhd", "entity tb_top is end;\n"},
                                          {"constraints/pins.xdc", "set_property PACKAGE_PIN E3 [get_ports clk]\n"},
                                          {"scripts/build.tcl", "puts hi\n"},
                                          {"doc/README.md", "# Top\n"}};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY2(fresh.addDesignFile(m_files->writeFile("fresh/" + it.key(), it.value())), qPrintable(it.key()));

    SideWidgetDesignSources widget(&fresh);
    widget.show();
    QStringList listed = tree(widget.rootNode()).mid(1);
    listed.sort();
    QCOMPARE(listed, (QStringList{"build.tcl", "pins.xdc", "tb_top.vhd", "top.vhd"}));
}

TRV_TEST_MAIN(tst_SideWidgetDesignSources)
#include "tst_sidewidgetdesignsources.moc"
