#include <mimetypes/mimedatabase.h>
#include <testsupport/testsupport.h>

#include <QFileInfo>
#include <QtTest>

using MimeTypes::MimeDatabase;
using MimeTypes::MimeType;

class tst_MimeDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeByFileName_data();
    void typeByFileName();
    void fileNameMatchIsNotEndsWith_data();
    void fileNameMatchIsNotEndsWith();
    void candidatesAreRankedBestFirst();
    void inheritanceThroughCustomAndSystemTypes();
    void typesWithoutParentsInheritTheGenericTypeOfTheirGroup();
    void inheritanceCycleEnds();
    void unknownNameIsInvalidAndInheritsNothing();
    void aliasResolvesToItsType();
    void suffixesAndComment();
    void standardTypesComeFromTheSystem();
    void customNameMatchIsDecisiveForExistingFiles();
    void brokenFilesAreReportedAndChangeNothing_data();
    void brokenFilesAreReportedAndChangeNothing();

private:
    MimeDatabase m_db;
};

void tst_MimeDatabase::initTestCase()
{
    QString error;
    QVERIFY2(m_db.addMimeTypesFile(TestSupport::fixturesPath("test_types.xml"), &error),
             qPrintable(error));
}

void tst_MimeDatabase::typeByFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("verilog") << "top.v" << "text/x-verilog";
    QTest::newRow("vhdl") << "src/alu.vhd" << "text/x-vhdl";
    QTest::newRow("vhdl long suffix") << "alu.vhdl" << "text/x-vhdl";
    QTest::newRow("upper case suffix") << "ALU.VHD" << "text/x-vhdl";
    QTest::newRow("blank in name") << "my top.v" << "text/x-verilog";
    QTest::newRow("c source") << "main.c" << "text/x-csrc";
    QTest::newRow("double suffix") << "cpu.tvd.xml" << "application/vnd.test.design";
    QTest::newRow("literal name") << "Makefile.netlist" << "application/vnd.test.netlist";
    QTest::newRow("constraints") << "/some/where/pins.xdc" << "application/vnd.test.xdc";
}

void tst_MimeDatabase::typeByFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QCOMPARE(m_db.mimeTypeForFile(fileName, MimeDatabase::MatchExtension).name(), expected);
    QCOMPARE(m_db.mimeTypeForFile(fileName).name(), expected);
    const QList<MimeType> candidates = m_db.mimeTypesForFileName(fileName);
    QVERIFY(!candidates.isEmpty());
    QCOMPARE(candidates.first().name(), expected);
}

void tst_MimeDatabase::fileNameMatchIsNotEndsWith_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("notExpected");
    QTest::newRow("csv is not verilog") << "table.csv" << "text/x-verilog";
    QTest::newRow("doc is not c") << "notes.doc" << "text/x-csrc";
    QTest::newRow("plain xml is not a design") << "plain.xml" << "application/vnd.test.design";
    QTest::newRow("tvd without xml") << "cpu.tvd" << "application/vnd.test.design";
    QTest::newRow("backup of vhdl") << "alu.vhd.bak" << "text/x-vhdl";
    QTest::newRow("suffix without dot") << "vhd" << "text/x-vhdl";
    QTest::newRow("literal name needs whole name") << "old_Makefile.netlist"
                                                   << "application/vnd.test.netlist";
}

void tst_MimeDatabase::fileNameMatchIsNotEndsWith()
{
    QFETCH(QString, fileName);
    QFETCH(QString, notExpected);
    QVERIFY(m_db.mimeTypeForFile(fileName, MimeDatabase::MatchExtension).name() != notExpected);
    for (const MimeType& type : m_db.mimeTypesForFileName(fileName))
        QVERIFY2(type.name() != notExpected, qPrintable(type.name()));
}

void tst_MimeDatabase::candidatesAreRankedBestFirst()
{
    QCOMPARE(m_db.suffixForFileName("cpu.tvd.xml"), QStringLiteral("tvd.xml"));
    QCOMPARE(m_db.suffixForFileName("alu.VHD"), QStringLiteral("VHD"));
    QCOMPARE(m_db.suffixForFileName("Makefile.netlist"), QString());
}

void tst_MimeDatabase::inheritanceThroughCustomAndSystemTypes()
{
    const MimeType xdc = m_db.mimeTypeForName("application/vnd.test.xdc");
    QVERIFY(xdc.isValid());
    QCOMPARE(xdc.parentMimeTypes(), QStringList("text/x-tcl"));
    QVERIFY(xdc.inherits("application/vnd.test.xdc"));
    QVERIFY(xdc.inherits("text/x-tcl"));
    QVERIFY(xdc.inherits("text/plain"));
    QVERIFY(xdc.inherits("application/octet-stream"));
    QVERIFY(!xdc.inherits("text/x-vhdl"));
    QCOMPARE(xdc.allAncestors().first(), QStringLiteral("text/x-tcl"));

    const MimeType design = m_db.mimeTypeForFile("cpu.tvd.xml");
    QVERIFY(design.inherits("application/xml"));
    QVERIFY(!design.inherits("text/x-tcl"));
}

void tst_MimeDatabase::typesWithoutParentsInheritTheGenericTypeOfTheirGroup()
{
    const MimeType tcl = m_db.mimeTypeForName("text/x-tcl");
    QVERIFY(tcl.inherits("text/plain"));
    const MimeType netlist = m_db.mimeTypeForName("application/vnd.test.netlist");
    QCOMPARE(netlist.parentMimeTypes(), QStringList("application/octet-stream"));
    QVERIFY(!netlist.inherits("text/plain"));
}

void tst_MimeDatabase::inheritanceCycleEnds()
{
    const MimeType loop = m_db.mimeTypeForFile("x.loop");
    QCOMPARE(loop.name(), QStringLiteral("application/vnd.test.loop-a"));
    QCOMPARE(loop.allAncestors(), QStringList("application/vnd.test.loop-b"));
}

void tst_MimeDatabase::unknownNameIsInvalidAndInheritsNothing()
{
    const MimeType unknown = m_db.mimeTypeForName("application/vnd.nobody-knows-this");
    QVERIFY(!unknown.isValid());
    QVERIFY(!unknown.inherits("application/octet-stream"));
    QVERIFY(!m_db.mimeTypeForName(QString()).isValid());
}

void tst_MimeDatabase::aliasResolvesToItsType()
{
    QCOMPARE(m_db.mimeTypeForName("text/x-vhdl-alias").name(), QStringLiteral("text/x-vhdl"));
    QVERIFY(m_db.mimeTypeForName("text/x-vhdl").aliases().contains("text/x-vhdl-alias"));
}

void tst_MimeDatabase::suffixesAndComment()
{
    const MimeType vhdl = m_db.mimeTypeForName("text/x-vhdl");
    QCOMPARE(vhdl.comment(), QStringLiteral("VHDL source"));
    QCOMPARE(vhdl.suffixes().mid(0, 2), QStringList({"vhd", "vhdl"}));
    QCOMPARE(vhdl.preferredSuffix(), QStringLiteral("vhd"));
    QVERIFY(vhdl.filterString().startsWith("VHDL source (*.vhd *.vhdl"));
    QCOMPARE(m_db.mimeTypeForName("application/vnd.test.netlist").suffixes(), QStringList("ngc"));
}

void tst_MimeDatabase::standardTypesComeFromTheSystem()
{
    const MimeType plain = m_db.mimeTypeForName("text/plain");
    QVERIFY(plain.isValid());
    QVERIFY(plain.inherits("application/octet-stream"));
    QCOMPARE(m_db.mimeTypeForFile("readme.txt", MimeDatabase::MatchExtension).name(),
             QStringLiteral("text/plain"));
    const MimeType unknownFile = m_db.mimeTypeForFile("no-such-file.unknownsuffix");
    QVERIFY(unknownFile.isDefault());

    bool customTypeListed = false;
    bool systemTypeListed = false;
    for (const MimeType& type : m_db.allMimeTypes()) {
        customTypeListed |= type.name() == QLatin1String("application/vnd.test.xdc");
        systemTypeListed |= type.name() == QLatin1String("text/plain");
    }
    QVERIFY(customTypeListed);
    QVERIFY(systemTypeListed);
}

void tst_MimeDatabase::customNameMatchIsDecisiveForExistingFiles()
{
    TestSupport::TemporaryFolder folder;
    const QString binary = folder.writeFile("top.v", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    QCOMPARE(m_db.mimeTypeForFile(binary).name(), QStringLiteral("text/x-verilog"));
    QCOMPARE(m_db.mimeTypeForFile(QFileInfo(binary)).name(), QStringLiteral("text/x-verilog"));
    QVERIFY(m_db.mimeTypeForFile(folder.path()).name() != QLatin1String("text/x-verilog"));
}

void tst_MimeDatabase::brokenFilesAreReportedAndChangeNothing_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expectedError");
    QTest::addColumn<QString>("probeFile");
    QTest::newRow("missing") << "no_such_file.xml" << "Cannot open the mime types file" << "";
    QTest::newRow("not xml") << "not_xml.xml" << "could not be parsed. Error on line 5" << "x.brk";
    QTest::newRow("glob without pattern") << "glob_without_pattern.xml"
                                          << "has a glob without a pattern on line 7" << "x.first";
    QTest::newRow("type without name") << "type_without_name.xml"
                                       << "has a mime type without a valid name on line 3"
                                       << "x.anon";
}

void tst_MimeDatabase::brokenFilesAreReportedAndChangeNothing()
{
    QFETCH(QString, fixture);
    QFETCH(QString, expectedError);
    QFETCH(QString, probeFile);
    MimeDatabase db;
    QString error;
    const QString path = TestSupport::fixturesPath(fixture);
    QVERIFY(!db.addMimeTypesFile(path, &error));
    QVERIFY2(error.contains(expectedError), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(db.loadedFiles().isEmpty());
    if (!probeFile.isEmpty())
        QVERIFY(db.mimeTypeForFile(probeFile, MimeDatabase::MatchExtension).isDefault());
    QVERIFY(db.mimeTypeForName("text/plain").isValid());
}

QTEST_GUILESS_MAIN(tst_MimeDatabase)
#include "tst_mimedatabase.moc"
