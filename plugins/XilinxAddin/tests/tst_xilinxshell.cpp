// The command-line Tcl shell imports a PRJ list with "designs add": a
// firmware design of its files, saved where the design page would propose,
// the list untouched.
#include "xilinxshellrun.h"

#include <testsupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>
#include <testsupport/testmain.h>

class tst_XilinxShell : public QObject
{
    Q_OBJECT
private slots:
    void designsAddImportsAPrjList();
    void designsAddReadsAnIseTclScript();
    void importNeverWritesOverAnExistingDesign_data();
    void importNeverWritesOverAnExistingDesign();
    void concurrentImportsOfOneNameLoseNothing();
    void pipeIsRefusedAtOnce();
    void prjRoundTripKeepsBlanks();
    void tclScriptWithoutTopGivesNoGuessedTop();
};

using XilinxShellTest::runShell;
using XilinxShellTest::startShell;

namespace {

// A session whose firmware repository is repository.
void configureSession(const TestSupport::TemporaryFolder& session, const TestSupport::TemporaryFolder& repository)
{
    QSettings(session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), repository.path());
}

QByteArray tclWord(const QString& text)
{
    return "{" + text.toUtf8() + "}";
}

} // namespace

void tst_XilinxShell::designsAddImportsAPrjList()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    QSettings(session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), repository.path());
    const QString prj = work.writeFile(QStringLiteral("scripts/top.prj"),
                                       "vhdl work ../src/top_entity.vhd\nvhdl comms ../lib/x.vhd\n");
    work.writeFile(QStringLiteral("src/top_entity.vhd"), "-- top\n");
    work.writeFile(QStringLiteral("lib/x.vhd"), "-- x\n");
    const QByteArray list = TestSupport::readFile(prj);
    const QString script = work.writeFile(QStringLiteral("run.tcl"), "set prj {" + prj.toUtf8() + "}\n" + R"TCL(
if {[catch {designs add $prj} answer]} { puts "ADD FAILED: $answer"; quit 1 }
puts "ANSWER: $answer"
designs set_active [lindex [designs list] 0]
foreach file [lsort [files list]] { puts "FILE: $file" }
set design_file [file join [design get wfp] top.tvd.xml]
puts "SAVED: [file exists $design_file]"
puts "DESIGN FILE: $design_file"
puts DONE
quit 0
)TCL");
    QProcess shell;
    shell.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    shell.setArguments({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start();
    QVERIFY(shell.waitForFinished(60000));
    const QString output = QString::fromUtf8(shell.readAll());
    QVERIFY2(shell.exitCode() == 0 && output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("ANSWER: Successfully parsed design from \"%1\"").arg(prj)),
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("top_entity.vhd")) && output.contains(QLatin1String("x.vhd")),
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("SAVED: 1")), qPrintable(output));
    const qsizetype at = output.indexOf(QLatin1String("DESIGN FILE: ")) + 13;
    const QString design_file = output.mid(at, output.indexOf(QLatin1Char('\n'), at) - at).trimmed();
    QVERIFY2(TestSupport::readFile(design_file).contains("Firmware Design"), qPrintable(design_file));
    QCOMPARE(TestSupport::readFile(prj), list);
    QCOMPARE(QDir(work.filePath(QStringLiteral("scripts"))).entryList(QDir::Files), QStringList{"top.prj"});
}

// A ".tcl" file with ISE "xfile" and "project" commands reaches the ISE
// reader, not the Quartus one.
void tst_XilinxShell::designsAddReadsAnIseTclScript()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    const QString tcl = work.writeFile(
        QStringLiteral("scripts/ise_design.tcl"),
        TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("tcl/design/scripts/design.tcl"))));
    const QString script = work.writeFile(QStringLiteral("run.tcl"), "set tcl " + tclWord(tcl) + "\n" + R"TCL(
if {[catch {designs add $tcl} answer]} { puts "ADD FAILED: $answer"; quit 1 }
designs set_active [lindex [designs list] 0]
puts "FILES: [llength [files list]]"
foreach file [lsort [files list]] { puts "FILE: $file" }
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("my_top.vhd")) && output.contains(QLatin1String("comms.vhd")),
             qPrintable(output));
}

// B's project after A's of the same name was imported and closed: the
// import fails clearly and A's design file stays as it was.
void tst_XilinxShell::importNeverWritesOverAnExistingDesign_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("files"); // name, then content, of each file in a folder
    QTest::newRow("ISE file list") << QStringLiteral("top.prj")
                                   << QStringList{"top.prj", "vhdl work %1.vhd\n"};
    QTest::newRow("Quartus project") << QStringLiteral("top.qpf")
                                     << QStringList{"top.qpf", "PROJECT_REVISION = \"top\"\n", "top.qsf",
                                                    "set_global_assignment -name VHDL_FILE %1.vhd\n"};
}

void tst_XilinxShell::importNeverWritesOverAnExistingDesign()
{
    QFETCH(QString, project);
    QFETCH(QStringList, files);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    for (const QString& folder : {QStringLiteral("a"), QStringLiteral("b")}) {
        for (int i = 0; i + 1 < files.size(); i += 2) {
            QString content = files.at(i + 1);
            work.writeFile(QStringLiteral("in%1/%2").arg(folder, files.at(i)),
                           content.replace(QLatin1String("%1"), folder).toUtf8());
        }
        work.writeFile(QStringLiteral("in%1/%1.vhd").arg(folder), "-- " + folder.toUtf8() + "\n");
    }
    const QString a = work.filePath(QStringLiteral("ina/") + project);
    const QString b = work.filePath(QStringLiteral("inb/") + project);
    const QString script = work.writeFile(QStringLiteral("run.tcl"),
                                          "set a " + tclWord(a) + "\nset b " + tclWord(b) + "\n" + R"TCL(
if {[catch {designs add $a} answer]} { puts "ADD FAILED: $answer"; quit 1 }
designs set_active [lindex [designs list] 0]
set design_file [file join [design get wfp] top.tvd.xml]
designs close_all
set channel [open $design_file]; set before [read $channel]; close $channel
if {![catch {designs add $b} answer]} { puts "SECOND ADDED: $answer"; quit 1 }
puts "REFUSED: $answer"
set channel [open $design_file]; set after [read $channel]; close $channel
puts "SAME: [string equal $before $after]"
puts "OPEN: [llength [designs list]]"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("already exists")) && output.contains(b), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("SAME: 1")) && output.contains(QLatin1String("OPEN: 0")),
             qPrintable(output));
}

// Two shells import top.prj from two folders at the same moment: one of
// them fails clearly, and the design file holds the other's files.
void tst_XilinxShell::concurrentImportsOfOneNameLoseNothing()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    QList<QProcess*> shells;
    for (const char* folder : {"inA", "inB"}) {
        const QString name = QLatin1String(folder);
        const QString prj =
            work.writeFile(name + QStringLiteral("/top.prj"), "vhdl work " + name.toUtf8() + "_file.vhd\n");
        const QString script = work.writeFile(name + QStringLiteral("/run.tcl"), "set prj " + tclWord(prj) + "\n" + R"TCL(
if {[catch {designs add $prj} answer]} { puts "FAILED: $answer"; quit 0 }
designs set_active [lindex [designs list] 0]
puts "ADDED: [file join [design get wfp] top.tvd.xml]"
after 1500
quit 0
)TCL");
        auto* shell = new QProcess(this);
        startShell(shell, session.path(), script);
        shells << shell;
    }
    QStringList outputs;
    for (QProcess* shell : std::as_const(shells)) {
        QVERIFY(shell->waitForFinished(60000));
        outputs << QString::fromUtf8(shell->readAll());
        delete shell;
    }
    const QString both = outputs.join(QStringLiteral("\n----\n"));
    QCOMPARE(both.count(QLatin1String("ADDED: ")), 1);
    QCOMPARE(both.count(QLatin1String("FAILED: ")), 1);
    const QString winner = outputs.first().contains(QLatin1String("ADDED: ")) ? QStringLiteral("inA")
                                                                               : QStringLiteral("inB");
    const qsizetype at = both.indexOf(QLatin1String("ADDED: ")) + 7;
    const QString design_file = both.mid(at, both.indexOf(QLatin1Char('\n'), at) - at).trimmed();
    QVERIFY2(TestSupport::readFile(design_file).contains((winner + QStringLiteral("_file.vhd")).toUtf8()),
             qPrintable(both));
}

// A list that is a FIFO nobody writes to fails at once; the shell goes on.
void tst_XilinxShell::pipeIsRefusedAtOnce()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    const QString fifo = work.filePath(QStringLiteral("top.prj"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString script = work.writeFile(QStringLiteral("run.tcl"), "set prj " + tclWord(fifo) + "\n" + R"TCL(
if {![catch {designs add $prj} answer]} { puts "ADDED: $answer"; quit 1 }
puts "REFUSED: $answer"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")) && output.contains(QLatin1String("pipe (FIFO)")),
             qPrintable(output));
}

// Import, export, import: a path with a blank comes back whole.
void tst_XilinxShell::prjRoundTripKeepsBlanks()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    work.writeFile(QStringLiteral("src/my core.vhd"), "-- core\n");
    work.writeFile(QStringLiteral("src/plain.vhd"), "-- plain\n");
    const QString prj =
        work.writeFile(QStringLiteral("in/trip.prj"), "vhdl work \"../src/my core.vhd\"\nvhdl work ../src/plain.vhd\n");
    const QString out = work.filePath(QStringLiteral("out/again.prj"));
    const QString script = work.writeFile(QStringLiteral("run.tcl"),
                                          "set prj " + tclWord(prj) + "\nset out " + tclWord(out) + "\n" + R"TCL(
if {[catch {designs add $prj} answer]} { puts "ADD FAILED: $answer"; quit 1 }
designs set_active [lindex [designs list] 0]
if {[catch {design save $out} answer]} { puts "SAVE FAILED: $answer"; quit 1 }
designs close_all
if {[catch {designs add $out} answer]} { puts "READD FAILED: $answer"; quit 1 }
designs set_active [lindex [designs list] 0]
foreach file [lsort [files list]] { puts "FILE: [file tail $file]" }
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("FILE: my core.vhd")) && output.contains(QLatin1String("FILE: plain.vhd")),
             qPrintable(output));
    QVERIFY2(TestSupport::readFile(out).contains("\"") , qPrintable(QString::fromUtf8(TestSupport::readFile(out))));
}

// An ISE Tcl script as projects hold them (paths without quotes, a name
// pattern, no top level) gives a design of its files, the import's answer
// naming the one that is not there, and no top level: a
// Quartus export refuses it as it refuses a .prj design without one, and
// does not take the design's name for the top-level entity.
void tst_XilinxShell::tclScriptWithoutTopGivesNoGuessedTop()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    for (const char* name : {"src/top.vhd", "a.vhd", "b.vhd"})
        work.writeFile(QLatin1String(name), "--\n");
    const QString tcl = work.writeFile(QStringLiteral("cores.tcl"),
                                       "xfile add src/top.vhd\nxfile add *.vhd\nxfile add src/gone.vhd\n"
                                       "project set family \"Virtex5\"\n");
    const QString qpf = work.filePath(QStringLiteral("quartus/cores.qpf"));
    const QString script = work.writeFile(QStringLiteral("run.tcl"), "set tcl " + tclWord(tcl) + "\nset qpf "
                                                                         + tclWord(qpf) + "\n" + R"TCL(
if {[catch {designs add $tcl} answer]} { puts "ADD FAILED: $answer"; quit 1 }
puts "ADDED: $answer"
designs set_active [lindex [designs list] 0]
puts "FILES: [llength [files list]]"
catch {design save $qpf} answer
puts "SAVE: $answer"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("FILES: 4")), qPrintable(output));
    // The answer of the import names the file that is not there.
    QVERIFY2(output.contains(QStringLiteral("The file %1 that the input names does not exist.")
                                 .arg(work.filePath(QStringLiteral("src/gone.vhd")))),
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("the design has no top level")), qPrintable(output));
    QVERIFY(!QFileInfo::exists(qpf));
}

TRV_TEST_MAIN(tst_XilinxShell)
#include "tst_xilinxshell.moc"
