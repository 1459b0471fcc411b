// Where a structure places a design's folders in a working folder, and the
// file types it gives design files.
#include "structuretestutils.h"

#include <corvexagui/corvexaapplication.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemstructurelookup.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace StructureTests;

class tst_StructureItemMapping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folderPaths_data();
    void folderPaths();
    void folderPathsThroughTargets_data();
    void folderPathsThroughTargets();
    void fileTypes();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_StructureItemMapping::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath("layout_types.xml"), &error),
             qPrintable(error));
}

void tst_StructureItemMapping::folderPaths_data()
{
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("relativeTo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute reference: its name") << "/elsewhere/IP" << QString() << "/folders/IP";
    QTest::newRow("already below the folders path") << "folders/IP" << "/wf" << "/folders/IP";
    QTest::newRow("relative reference kept") << "shared/Lib" << "/wf" << "/folders/shared/Lib";
    QTest::newRow("climbing inside the working folder") << "../shared" << "/wf" << "/folders/../shared";
    QTest::newRow("climbing out: its name") << "../../outside/x" << "/wf" << "/folders/x";
}

void tst_StructureItemMapping::folderPaths()
{
    QFETCH(QString, filePath);
    QFETCH(QString, relativeTo);
    QFETCH(QString, expected);
    DesignStructure structure(QStringLiteral("Items"));
    structure.setDesignFolderWorkingFolderPath(QStringLiteral("Folders"));
    DesignFolder folder(filePath, relativeTo);
    QCOMPARE(ItemStructureLookup::workingFolderPathForFolder(&structure, &folder), QDir::toNativeSeparators(expected));
    QCOMPARE(ItemStructureLookup::workingFolderPathForFolder(&structure, nullptr), QString());
}

void tst_StructureItemMapping::folderPathsThroughTargets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("relativeTo");
    QTest::addColumn<bool>("withDesign");
    QTest::addColumn<QString>("expected");
    const int lookup = DesignTarget::TargetFolderLocalizationLookup;
    const int build = DesignTarget::TargetBuild;
    QTest::newRow("lookup, relative") << lookup << "ip/fifo" << "/wf" << true << "/folders/cores/ip/fifo";
    QTest::newRow("lookup, absolute") << lookup << "/abs/fifo" << QString() << true
                                      << "/folders/cores/REF_DIR_NOT_RELATIVE";
    QTest::newRow("lookup climbing inside") << lookup << "../../etc" << "/wf" << true << "/folders/cores/../../etc";
    QTest::newRow("lookup climbing out") << lookup << "../../../../etc" << "/wf" << true << "/folders/etc";
    QTest::newRow("other type, inside the design") << build << "/wf/hw/ip" << QString() << true << "hw/ip";
    QTest::newRow("other type, outside the design") << build << "/other/ip" << QString() << true
                                                    << "/folders/ip";
    QTest::newRow("other type, no design") << build << "/wf/hw/ip" << QString() << false << "/folders/";
}

void tst_StructureItemMapping::folderPathsThroughTargets()
{
    QFETCH(int, type);
    QFETCH(QString, filePath);
    QFETCH(QString, relativeTo);
    QFETCH(bool, withDesign);
    QFETCH(QString, expected);
    DesignStructure structure(QStringLiteral("Items"));
    structure.setDesignFolderWorkingFolderPath(QStringLiteral("folders"));
    DesignTarget* target = structure.addDesignTarget(QStringLiteral("Cores::IP"));
    target->setTargetType(DesignTarget::TargetType(type));
    target->setTargetPathSpecification(QStringLiteral("%{DEFAULT_FOLDERS_PATH}/cores/%{REF_DIR_RELATIVE_PATH}"));
    TestSupport::FakeDesign design;
    design.workingFolder_ = QStringLiteral("/wf");
    design.structure = &structure;
    DesignFolder folder(filePath, relativeTo);
    QVERIFY(folder.setCategoryString(QStringLiteral("Cores::IP")));
    if (withDesign)
        folder.setDesign(&design);
    QCOMPARE(ItemStructureLookup::workingFolderPathForFolder(&structure, &folder), QDir::toNativeSeparators(expected));
}

void tst_StructureItemMapping::fileTypes()
{
    DesignStructure structure(QStringLiteral("Items"));
    structure.addFileAssociation("text/x-lay-verilog", "Sources", "HDL");
    structure.addFileAssociation("application/x-lay-nocomment", "Other", "HDL");
    TestSupport::FakeDesign design;
    design.structure = &structure;
    TestSupport::TemporaryFolder folder;
    const QString verilog = folder.writeFile("top.v", "module top; endmodule\n");
    const QString plain = folder.writeFile("n.noc", "");
    const QString unknown = folder.writeFile("data.csv", "a,b\n");

    DesignFile top(verilog);
    QCOMPARE(ItemStructureLookup::fileType(&top), QStringLiteral("Unknown")); // no design yet
    QCOMPARE(ItemStructureLookup::userFileType(&top), QString());
    top.setDesign(&design);
    QCOMPARE(ItemStructureLookup::fileType(&top), QStringLiteral("verilogSource"));
    QCOMPARE(ItemStructureLookup::userFileType(&top), QStringLiteral("Verilog source"));
    QCOMPARE(ItemStructureLookup::associationForFile(&structure, &top),
             structure.hasAssociationForMimeType("text/x-lay-verilog"));
    QCOMPARE(ItemStructureLookup::associationForFile(&structure, nullptr), nullptr);

    DesignFile noComment(plain);
    noComment.setDesign(&design);
    QCOMPARE(ItemStructureLookup::userFileType(&noComment), QStringLiteral("File"));
    DesignFile csv(unknown);
    csv.setDesign(&design);
    QCOMPARE(ItemStructureLookup::fileType(&csv), QStringLiteral("Unknown"));
    QCOMPARE(ItemStructureLookup::userFileType(&csv), QString());

    DesignFolder dir(folder.path());
    dir.setDesign(&design);
    QCOMPARE(ItemStructureLookup::fileType(&dir), QStringLiteral("Unknown"));
    QCOMPARE(ItemStructureLookup::userFileType(&dir), QStringLiteral("Directory"));
    QCOMPARE(ItemStructureLookup::fileType(nullptr), QStringLiteral("Unknown"));
    QCOMPARE(ItemStructureLookup::userFileType(nullptr), QString());

    design.structure = nullptr;
    QCOMPARE(ItemStructureLookup::userFileType(&top), QString());
}

TRV_TEST_MAIN(tst_StructureItemMapping)
#include "tst_structureitemmapping.moc"
