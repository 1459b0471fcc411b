#include <mimetypes/mimedatabase.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>
#include <testsupport/testmain.h>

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
    void answersAreTheSystemDatabases_data();
    void answersAreTheSystemDatabases();
    void everySystemPatternAnswersAsTheSystemDatabase();
    void customTypesWinWhereverTheyMatch_data();
    void customTypesWinWhereverTheyMatch();
    void typesLoadedLaterWinOverEarlierAnswers();
    void lookupsFromManyThreadsAgree();

private:
    void compareWithSystem(const QString& path);

    MimeDatabase m_db;
    // No types of its own: the system database is the truth for every answer.
    MimeDatabase m_systemOnly;
    QMimeDatabase m_system;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
};

void tst_MimeDatabase::initTestCase()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    QVERIFY(m_files->isValid());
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

namespace {

QStringList names(const QList<MimeType>& types)
{
    QStringList result;
    for (const MimeType& type : types)
        result.append(type.name());
    return result;
}

QStringList names(const QList<QMimeType>& types)
{
    QStringList result;
    for (const QMimeType& type : types)
        result.append(type.name());
    return result;
}

const QByteArray Missing = QByteArray();
const QByteArray Folder = QByteArrayLiteral("<folder>");
const QByteArray Text = QByteArrayLiteral("entity top is\nend entity;\n");
const QByteArray Png = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
const QByteArray Gzip = QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);

} // namespace

// Asks every question twice, so that both the first answer for a name and
// the one remembered for names like it are compared. A path is asked as the
// file it names, as the system database answers for a QFileInfo (its answer
// for a bare string skips the folder check in some modes).
void tst_MimeDatabase::compareWithSystem(const QString& path)
{
    const QFileInfo info(path);
    for (int round = 0; round < 2; ++round) {
        for (const auto mode : {MimeDatabase::MatchDefault, MimeDatabase::MatchExtension,
                                MimeDatabase::MatchContent}) {
            const QString expected =
                m_system.mimeTypeForFile(info, static_cast<QMimeDatabase::MatchMode>(mode)).name();
            QCOMPARE(m_systemOnly.mimeTypeForFile(path, mode).name(), expected);
            QCOMPARE(m_systemOnly.mimeTypeForFile(info, mode).name(), expected);
        }
        QCOMPARE(names(m_systemOnly.mimeTypesForFileName(path)),
                 names(m_system.mimeTypesForFileName(info.fileName())));
    }
}

void tst_MimeDatabase::answersAreTheSystemDatabases_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // Names a design holds, each as a missing file, a file and a folder where
    // that changes the answer; rows share names so that remembered answers
    // meet files of another kind.
    QTest::newRow("vhdl, ambiguous suffix, text") << "top.vhd" << Text;
    QTest::newRow("vhdl, ambiguous suffix, missing") << "top.vhd" << Missing;
    QTest::newRow("vhdl, ambiguous suffix, png") << "alu.vhd" << Png;
    QTest::newRow("vhdl upper case") << "A.VHD" << Missing;
    QTest::newRow("vhdl folder") << "top.vhd" << Folder;
    QTest::newRow("verilog") << "a.v" << Text;
    QTest::newRow("verilog missing") << "b.v" << Missing;
    QTest::newRow("verilog with png content") << "c.v" << Png;
    QTest::newRow("constraints") << "x.xdc" << Text;
    QTest::newRow("constraints missing") << "x.xdc" << Missing;
    QTest::newRow("tcl") << "run.tcl" << Text;
    QTest::newRow("tcl missing") << "run.tcl" << Missing;
    QTest::newRow("Makefile") << "Makefile" << Text;
    QTest::newRow("makefile") << "makefile" << Missing;
    QTest::newRow("MAKEFILE") << "MAKEFILE" << Missing;
    QTest::newRow("makefile suffix") << "makefile.inc" << Missing;
    QTest::newRow("README") << "README" << Text;
    QTest::newRow("README.md") << "README.md" << Text;
    QTest::newRow("notes.md") << "notes.md" << Missing;
    QTest::newRow("core, case-sensitive and not") << "core" << Text;
    QTest::newRow("Core") << "Core" << Missing;
    QTest::newRow("tar.gz") << "a.tar.gz" << Missing;
    QTest::newRow("tar.gz with gzip content") << "b.tar.gz" << Gzip;
    QTest::newRow("TAR.GZ") << "A.TAR.GZ" << Missing;
    QTest::newRow("gz") << "a.gz" << Missing;
    QTest::newRow("bracket in name") << "file.[1]" << Missing;
    QTest::newRow("manual page") << "page.1" << Text;
    QTest::newRow("manual page missing") << "page.1" << Missing;
    QTest::newRow("shared library") << "libx.so.1" << Missing;
    QTest::newRow("backup") << "top.vhd~" << Missing;
    QTest::newRow("vdr") << "001.vdr" << Missing;
    QTest::newRow("vdr, two digits") << "01.vdr" << Missing;
    QTest::newRow("anim") << "x.anim1" << Missing;
    QTest::newRow("anim alone") << ".animj" << Missing;
    QTest::newRow("readme prefix") << "README.first" << Missing;
    QTest::newRow("c lower case") << "main.c" << Missing;
    QTest::newRow("c upper case") << "main.C" << Missing;
    QTest::newRow("suffix alone") << ".vhd" << Missing;
    QTest::newRow("png named, text content") << "logo.png" << Text;
    QTest::newRow("no suffix, png content") << "noext" << Png;
    QTest::newRow("no suffix, text content") << "noext" << Text;
    QTest::newRow("no suffix, empty") << "noext" << QByteArray("");
    QTest::newRow("no suffix, missing") << "noext" << Missing;
    QTest::newRow("no suffix, folder") << "noext" << Folder;
    QTest::newRow("unknown suffix, text") << "a.zzq" << Text;
    QTest::newRow("unknown suffix, missing") << "a.zzq" << Missing;
    QTest::newRow("non-ascii") << QString::fromUtf8("\xc3\x84rger.TXT") << Missing;
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("\xf0\x9f\x98\x80.anim1") << Missing;
    QTest::newRow("no file name") << "" << Folder;
}

void tst_MimeDatabase::answersAreTheSystemDatabases()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    const QString relative = QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('/') + fileName;
    QString path = m_files->filePath(relative);
    if (content == Folder)
        QVERIFY(QDir().mkpath(path));
    else if (!content.isNull())
        path = m_files->writeFile(relative, content);
    compareWithSystem(path);
    // The same name beside it, asked for after this one.
    compareWithSystem(m_files->filePath(relative + QLatin1String("/../other_") + fileName));
}

// Every pattern the system knows, as a missing file's name in its own case
// and in upper case: the remembered answers for a set of patterns must be
// the system's answers for every name that matches them.
void tst_MimeDatabase::everySystemPatternAnswersAsTheSystemDatabase()
{
    QFile globs(QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2")));
    if (!globs.open(QIODevice::ReadOnly))
        QSKIP("The system's mime database has no glob list here.");
    const QString folder = m_files->filePath(QStringLiteral("sweep/"));
    int compared = 0;
    while (!globs.atEnd()) {
        const QString line = QString::fromUtf8(globs.readLine()).trimmed();
        const QStringList fields = line.split(QLatin1Char(':'));
        if (line.startsWith(QLatin1Char('#')) || fields.size() < 3)
            continue;
        const QString pattern = fields.at(2);
        QStringList fileNames;
        if (pattern.startsWith(QLatin1Char('*')) && !pattern.mid(1).contains(QRegularExpression("[*?[]")))
            fileNames = {QLatin1String("x") + pattern.mid(1), QLatin1String("X") + pattern.mid(1).toUpper(),
                         pattern.mid(1)};
        else if (!pattern.contains(QRegularExpression("[*?[]")))
            fileNames = {pattern, pattern.toUpper()};
        for (const QString& fileName : std::as_const(fileNames)) {
            compareWithSystem(folder + fileName);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("differs for \"%1\" (pattern %2)").arg(fileName, pattern)));
            ++compared;
        }
    }
    QVERIFY(compared > 100);
}

void tst_MimeDatabase::customTypesWinWhereverTheyMatch_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("vhdl, ambiguous for the system") << "top.vhd" << Text << "text/x-vhdl";
    QTest::newRow("vhdl missing") << "top.vhd" << Missing << "text/x-vhdl";
    QTest::newRow("VHDL upper case") << "ALU.VHDL" << Png << "text/x-vhdl";
    QTest::newRow("c, case-sensitive for the system") << "main.C" << Missing << "text/x-csrc";
    QTest::newRow("double suffix") << "cpu.tvd.xml" << Text << "application/vnd.test.design";
    QTest::newRow("whole name") << "makefile.NETLIST" << Missing << "application/vnd.test.netlist";
    QTest::newRow("bench prefix") << "TB_alu.vhd" << Text << "application/vnd.test.bench";
    QTest::newRow("bench suffix") << "alu_Tb.VHD" << Missing << "application/vnd.test.bench";
    QTest::newRow("bench, empty star") << "tb_.vhd" << Missing << "application/vnd.test.bench";
    QTest::newRow("bench, non-ascii") << QString::fromUtf8("tb_\xc3\x84rger.vhd") << Missing
                                      << "application/vnd.test.bench";
    QTest::newRow("not a bench") << "atb_alu.vhd" << Missing << "text/x-vhdl";
    // A folder is never one of ours, whatever its name.
    QTest::newRow("folder") << "top.v" << Folder << "inode/directory";
}

void tst_MimeDatabase::customTypesWinWhereverTheyMatch()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString relative = QLatin1String("custom/") + QTest::currentDataTag() + QLatin1Char('/') + fileName;
    QString path = m_files->filePath(relative);
    if (content == Folder)
        QVERIFY(QDir().mkpath(path));
    else if (!content.isNull())
        path = m_files->writeFile(relative, content);
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(m_db.mimeTypeForFile(path).name(), expected);
        QCOMPARE(m_db.mimeTypeForFile(QFileInfo(path)).name(), expected);
        QCOMPARE(m_db.mimeTypeForFile(path, MimeDatabase::MatchExtension).name(), expected);
        if (content != Folder)
            QCOMPARE(m_db.mimeTypesForFileName(path).first().name(), expected);
    }
}

void tst_MimeDatabase::typesLoadedLaterWinOverEarlierAnswers()
{
    MimeDatabase db;
    const QString path = m_files->filePath(QStringLiteral("late/x.lateq"));
    QVERIFY(db.mimeTypeForFile(path).isDefault());
    QVERIFY(db.mimeTypesForFileName(path).isEmpty());
    const QString plainText = QStringLiteral("notes.txt");
    const QString systemComment = db.mimeTypeForFile(plainText, MimeDatabase::MatchExtension).comment();
    QVERIFY(systemComment != QLatin1String("Plain late text"));
    const QString types = m_files->writeFile(
        QStringLiteral("late_types.xml"),
        "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "<mime-type type=\"text/x-late\"><glob pattern=\"*.lateq\"/></mime-type>\n"
        "<mime-type type=\"text/plain\"><comment>Plain late text</comment></mime-type>\n</mime-info>\n");
    QString error;
    QVERIFY2(db.addMimeTypesFile(types, &error), qPrintable(error));
    QCOMPARE(db.mimeTypeForFile(path).name(), QStringLiteral("text/x-late"));
    QCOMPARE(names(db.mimeTypesForFileName(path)), QStringList("text/x-late"));
    // A system answer given before the file was read carries what it adds.
    QCOMPARE(db.mimeTypeForFile(plainText, MimeDatabase::MatchExtension).comment(),
             QStringLiteral("Plain late text"));
}

// Threads that ask at the same time, each filling the remembered answers,
// get what one thread alone gets.
void tst_MimeDatabase::lookupsFromManyThreadsAgree()
{
    QStringList paths;
    const char* const suffixes[] = {".v", ".txt", ".zzq", "", ".tar.gz", ".md", ".C", ".1"};
    for (int i = 0; i < 400; ++i)
        paths.append(m_files->filePath(QStringLiteral("threads/f%1%2").arg(i).arg(QLatin1String(suffixes[i % 8]))));
    MimeDatabase db;
    QString error;
    QVERIFY2(db.addMimeTypesFile(TestSupport::fixturesPath("test_types.xml"), &error), qPrintable(error));
    std::vector<QStringList> answers(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&db, &paths, &answers, t] {
            for (const QString& path : paths)
                answers[t].append(db.mimeTypeForFile(path).name() + QLatin1Char(' ')
                                  + names(db.mimeTypesForFileName(path)).join(QLatin1Char(',')));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QStringList expected;
    MimeDatabase alone;
    QVERIFY(alone.addMimeTypesFile(TestSupport::fixturesPath("test_types.xml")));
    for (const QString& path : std::as_const(paths))
        expected.append(alone.mimeTypeForFile(path).name() + QLatin1Char(' ')
                        + names(alone.mimeTypesForFileName(path)).join(QLatin1Char(',')));
    for (const QStringList& answer : answers)
        QCOMPARE(answer, expected);
}

TRV_TEST_GUILESS_MAIN(tst_MimeDatabase)
#include "tst_mimedatabase.moc"
