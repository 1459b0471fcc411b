// The design structure that ships with the program for new designs of the type
// "Custom Design": it must load cleanly, survive a save, name only mime types
// the database knows, and place the files of an FPGA design where engineers
// expect them.
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

QString shippedStructurePath()
{
    return QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_app_data/session/design_structures/Default.tds.xml");
}

QStringList problems(const QStringList& messages)
{
    QStringList found;
    for (const QString& message : messages) {
        if (message.contains(QLatin1String("Fail"), Qt::CaseInsensitive)
            || message.contains(QLatin1String("could not"), Qt::CaseInsensitive))
            found.append(message);
    }
    return found;
}

} // namespace

class tst_ShippedStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsAndSurvivesASave();
    void everyNamedTypeAndNodeExists();
    void classifiesFpgaFiles_data();
    void classifiesFpgaFiles();
    void outputsAreGeneratedAndToolScratchIgnored();
    void editableSourcesNodes();

private:
    TestSupport::TemporaryFolder m_session;
    DesignStructure* m_structure = nullptr;
};

void tst_ShippedStructure::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error),
             qPrintable(error));
    m_structure = new DesignStructure(QString(), this);
    const QStringList messages = TestSupport::loggedMessages([&] {
        QVERIFY2(m_structure->loadFromFile(shippedStructurePath(), &error), qPrintable(error));
    });
    QCOMPARE(problems(messages), QStringList());
}

void tst_ShippedStructure::loadsAndSurvivesASave()
{
    // The registry makes it the default of "Custom Design" by its identifier.
    QCOMPARE(m_structure->structureName(), QStringLiteral("Default"));
    QCOMPARE(m_structure->structureIdentifier(), QStringLiteral("Default"));
    QCOMPARE(m_structure->extensibility(), DesignStructure::Extendible);
    QCOMPARE(m_structure->linkedDesignTypes(), QStringList{QStringLiteral("Custom Design")});
    QVERIFY(m_structure->supportsTopLevelSourceFile());
    QCOMPARE(m_structure->fileExtensionsForTopLevelTypes().mid(0, 2), (QStringList{"vhd", "vhdl"}));

    const QString copy = m_session.filePath(QStringLiteral("copy/Default.tds.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QString error;
    QVERIFY2(m_structure->saveToFile(copy, &error, false), qPrintable(error));
    DesignStructure reread(QString{});
    QVERIFY(reread.loadFromFile(copy, &error));
    QVERIFY(reread == *m_structure);
    QCOMPARE(reread.fileAssociations(false).size(), m_structure->fileAssociations(false).size());
    QCOMPARE(reread.designNodes(false).size(), m_structure->designNodes(false).size());
    QCOMPARE(reread.designTargets(false).size(), 2);
}

void tst_ShippedStructure::everyNamedTypeAndNodeExists()
{
    const MimeTypes::MimeDatabase* mimes = DesignStructureManager::instance()->mimeDatabase();
    const QList<FileAssociation*> associations = m_structure->fileAssociations(false);
    QVERIFY(associations.size() > 20);
    for (const FileAssociation* association : associations) {
        const QString type = association->mimeTypeName();
        QVERIFY2(mimes->mimeTypeForName(type).isValid(), qPrintable(type));
        // Not an alias: associations match mime type names exactly.
        QCOMPARE(mimes->mimeTypeForName(type).name(), type);
        QVERIFY2(m_structure->designNodeWithName(association->designNode(), false),
                 qPrintable(association->designNode()));
    }
    QVERIFY(m_structure->designNodeWithName(m_structure->unassignedFileAssociationsNode(), false));
    for (const DesignTarget* target : m_structure->designTargets(false)) {
        if (!target->designNode().isEmpty())
            QVERIFY(m_structure->designNodeWithName(target->designNode(), false));
    }
    QCOMPARE(m_structure->workingFolderSubFolders(false),
             (QStringList{"/folders", "constraints", "doc", "ip", "other", "out", "projects", "scripts", "sim",
                          "sim/tb", "src"}));
}

void tst_ShippedStructure::classifiesFpgaFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("workingFolderPath");
    QTest::newRow("VHDL") << "top.vhd" << QByteArray("entity top is end;\n") << "Sources" << "src";
    QTest::newRow("VHDL testbench") << "tb_top.vhd" << QByteArray("entity tb_top is end;\n") << "Testbenches"
                                    << "sim/tb";
    QTest::newRow("testbench by suffix") << "fifo_tb.vhd" << QByteArray("--\n") << "Testbenches" << "sim/tb";
    QTest::newRow("Verilog") << "uart.v" << QByteArray("module uart; endmodule\n") << "Sources" << "src";
    QTest::newRow("SystemVerilog testbench") << "tb_uart.sv" << QByteArray("module tb; endmodule\n")
                                             << "Testbenches" << "sim/tb";
    QTest::newRow("pins") << "pins.xdc" << QByteArray("set_property PACKAGE_PIN E3 [get_ports clk]\n")
                          << "Constraints" << "constraints";
    QTest::newRow("timing") << "timing.sdc" << QByteArray("create_clock -period 10 [get_ports clk]\n")
                            << "Constraints" << "constraints";
    QTest::newRow("IP core") << "core.xci" << QByteArray("{}\n") << "IP" << "ip";
    QTest::newRow("Tcl script") << "build.tcl" << QByteArray("puts hi\n") << "Scripts" << "scripts";
    QTest::newRow("Makefile") << "Makefile" << QByteArray("all:\n") << "Scripts" << "scripts";
    QTest::newRow("Vivado project") << "fpga.xpr" << QByteArray("<Project/>\n") << "Vendor Projects"
                                    << "projects";
    QTest::newRow("README") << "README.md" << QByteArray("# Top\n") << "Documentation" << "doc";
    QTest::newRow("bitstream") << "out/top.bit" << QByteArray("\x00\x09\x0f\xf0", 4) << "Build Outputs" << "out";
    QTest::newRow("plain text") << "notes.txt" << QByteArray("to do\n") << "Documentation" << "doc";
    QTest::newRow("unknown type") << "dump.xyz123" << QByteArray("\x01\x02\xff", 3) << QString() << "other";
}

void tst_ShippedStructure::classifiesFpgaFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, node);
    QFETCH(QString, workingFolderPath);

    const FileAssociation* byName = m_structure->mapFileNameToAssociation(fileName);
    QCOMPARE(byName ? byName->designNode() : QString(), node);
    // A real file of that name in a sample tree: its content must not turn it
    // into another type.
    TestSupport::TemporaryFolder tree;
    const FileAssociation* byPath = m_structure->mapFilePathToAssociation(tree.writeFile(fileName, content));
    QCOMPARE(byPath ? byPath->designNode() : QString(), node);
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath(QFileInfo(fileName).fileName()), workingFolderPath);
}

void tst_ShippedStructure::outputsAreGeneratedAndToolScratchIgnored()
{
    QVERIFY(m_structure->mapFileNameToAssociation(QStringLiteral("top.bit"))->generatedFile());
    QVERIFY(!m_structure->mapFileNameToAssociation(QStringLiteral("top.vhd"))->generatedFile());
    const QStringList generated = m_structure->generatedItemMatchString(false);
    for (const char* pattern : {"*.bit", "*.mcs", "*.sof", "*.vcd"})
        QVERIFY2(generated.contains(QLatin1String(pattern)), pattern);

    const struct
    {
        const char* path;
        bool ignored;
    } cases[] = {
        {"/work/alpha/.Xil", true},
        {"/work/alpha/.Xil/run.log", true},
        {"/work/alpha/vivado.jou", true},
        {"/work/alpha/top.vhd~", true},
        {"/work/alpha/incremental_db/a.db", true},
        {"/work/alpha/src/top.vhd", false},
        {"/work/alpha/out/top.bit", false},
        {"/work/alpha/alpha.tvd.xml", true},
    };
    for (const auto& c : cases)
        QVERIFY2(m_structure->isFileOrFolderIgnored(QLatin1String(c.path), QString(), true, true) == c.ignored,
                 c.path);
}

// The Editing mode's "Design Sources" view lists the files of these nodes: on
// a fresh install it must not be empty for an FPGA design.
void tst_ShippedStructure::editableSourcesNodes()
{
    QStringList names;
    for (const DesignNode* node :
         m_structure->designNodesWithProperty(QStringLiteral("Contains Editable Design Sources"), true))
        names << node->objectName();
    names.sort();
    QCOMPARE(names, (QStringList{"Constraints", "Scripts", "Sources", "Testbenches"}));
    // A save keeps them.
    const QString copy = m_session.filePath(QStringLiteral("editable/Default.tds.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QString error;
    QVERIFY2(m_structure->saveToFile(copy, &error, false), qPrintable(error));
    DesignStructure reread(QString{});
    QVERIFY(reread.loadFromFile(copy, &error));
    QCOMPARE(reread.designNodesWithProperty(QStringLiteral("Contains Editable Design Sources"), true).size(), 4);
}

TRV_TEST_MAIN(tst_ShippedStructure)
#include "tst_shippedstructure.moc"
