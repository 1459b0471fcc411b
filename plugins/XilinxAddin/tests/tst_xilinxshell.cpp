// The command-line Tcl shell imports a PRJ list with "designs add": a
// firmware design of its files, saved where the design page would propose,
// the list untouched.
#include "xilinxshellrun.h"

#include <testsupport/endingbound.h>
#include <testsupport/opencounter.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QVariantMap>
#include <QtTest>

#include <csignal>
#include <functional>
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
    void namesNoDesignCanHoldAreRefused_data();
    void namesNoDesignCanHoldAreRefused();
    void tclScriptAnswerNamesWhatItCannotTake_data();
    void tclScriptAnswerNamesWhatItCannotTake();
    void xiseFileNamesKeepTheirLineBreaks();
    void endedIseProjectImportLeavesNothingOfXtclsh_data();
    void endedIseProjectImportLeavesNothingOfXtclsh();
    void scriptsAreReadAsTclReadsThem_data();
    void scriptsAreReadAsTclReadsThem();
    void iseProjectAnswerSaysWhy_data();
    void iseProjectAnswerSaysWhy();
    void signalDuringImportGivesItUp_data();
    void signalDuringImportGivesItUp();
    void signalDuringLargeScriptImportGivesItUp_data();
    void signalDuringLargeScriptImportGivesItUp();
    void signalLateInALargeImportEndsWithinMoments();
    void signalAsALargeImportSavesItsDesignGivesItUp();
};

using XilinxShellTest::runShell;
using XilinxShellTest::startShell;

namespace {

// How long the shell takes here and now to end on the signal in the session
// with nothing under way; -1 when it did not run or end as asked.
qint64 endingWithNothingUnderWay(const TestSupport::TemporaryFolder& work, const QString& session, int signal,
                                 const QProcessEnvironment& environment)
{
    const QString idle = work.writeFile(QStringLiteral("idle.tcl"), "puts READY\nflush stdout\nvwait ::forever\n");
    return XilinxShellTest::endingWithNothingUnderWay(session, idle, signal, environment);
}

} // namespace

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

// An ISE installation of version 13.4 below root whose xtclsh is the tests'
// stand-in (a bash script that runs the lines first first), the active
// environment of the session.
void installIse(const TestSupport::TemporaryFolder& session, const QString& root, const QByteArray& first = {})
{
    const QString xtclsh = root + QStringLiteral("/ISE/bin/lin64/xtclsh");
    QDir().mkpath(QFileInfo(xtclsh).path());
    QFile script(xtclsh);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/bash\n" + first + "exec tclsh8.6 '"
                 + TestSupport::fixturesPath(QStringLiteral("ise/xtclsh_standin.tcl")).toUtf8() + "' \"$@\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QDir().mkpath(root + QStringLiteral("/common"));
    QFile fileset(root + QStringLiteral("/common/fileset.txt"));
    QVERIFY(fileset.open(QIODevice::WriteOnly));
    fileset.write("name=ISE\nversion=13.4\n");
    // partgen lists the families, and the parts of virtex6 for any family.
    QFile partgen(root + QStringLiteral("/ISE/bin/lin64/partgen"));
    QVERIFY(partgen.open(QIODevice::WriteOnly));
    partgen.write("#!/bin/sh\nif [ \"$1\" = -arch ]; then cat '"
                  + TestSupport::fixturesPath(QStringLiteral("partgen_arch_virtex6.txt")).toUtf8() + "'; else cat '"
                  + TestSupport::fixturesPath(QStringLiteral("partgen_list.txt")).toUtf8() + "'; fi\n");
    partgen.close();
    QVERIFY(partgen.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QSettings settings(session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Plugins/Xilinx ISE Integration/environments"),
                      QVariantMap{{QStringLiteral("ISE 13.4"), root + QStringLiteral("/ISE")}});
    settings.setValue(QStringLiteral("Plugins/Xilinx ISE Integration/active_ise_environment"),
                      QStringLiteral("ISE 13.4"));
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

// A name the design file cannot hold (a control character, a NUL byte) is
// refused where it enters, naming it: "files add" answers a failure, an
// import leaves out the line that names it and says so in its answer. The
// design stays saveable: the user's other changes (a description, three
// more files) and the import's other files are in the design file written
// after it, read back by a second shell.
void tst_XilinxShell::namesNoDesignCanHoldAreRefused_data()
{
    QTest::addColumn<QStringList>("input"); // name, then content, of each input file in in/; the first is imported
    QTest::addColumn<QByteArray>("added");  // a Tcl word "files add" is given after the import; empty: none
    QTest::addColumn<QString>("answer");    // what the answer says; %1 stands for in/, %2 for src/
    QTest::addColumn<int>("files");         // the files the design holds when read back

    const QStringList prj{"top.prj", "vhdl work ../src/top_entity.vhd\n"};
    // The path is shown with the character written as \uXXXX, as the
    // message shows it: a NUL byte would cut the answer where it is printed.
    const auto refused = [](const QString& shown, const QString& code) {
        return QStringLiteral("Failed to add file \"%2%1\" to design \"top\": File (%2%1) holds the character U+")
                   .arg(shown)
               + code + QStringLiteral(", which a design file cannot hold. The file will not be added.");
    };
    QTest::newRow("files add, U+000B") << prj << QByteArray("vt\\u000bx.vhd") << refused("vt\\u000Bx.vhd", "000B")
                                       << 4;
    QTest::newRow("files add, U+0001") << prj << QByteArray("a\\u0001.vhd") << refused("a\\u0001.vhd", "0001") << 4;
    QTest::newRow("files add, NUL") << prj << QByteArray("a\\u0000.vhd") << refused("a\\u0000.vhd", "0000") << 4;
    QTest::newRow("files add, U+FFFE") << prj << QByteArray("a\\ufffe.vhd") << refused("a\\uFFFE.vhd", "FFFE") << 4;

    const QString line =
        "Line 2 of %1%2 is ignored: its %3 %4 holds the character U+%5, which a design file cannot hold.";
    QTest::newRow(".prj, U+000B in a quoted file")
        << QStringList{"top.prj", "vhdl work ../src/top_entity.vhd\nvhdl work \"../src/vt\vx.vhd\"\n"} << QByteArray()
        << line.arg("%1", "top.prj", "file", "../src/vt\\u000Bx.vhd", "000B") << 1;
    QTest::newRow(".prj, U+0001")
        << QStringList{"top.prj", "vhdl work ../src/top_entity.vhd\nvhdl work ../src/a\x01.vhd\n"} << QByteArray()
        << line.arg("%1", "top.prj", "file", "../src/a\\u0001.vhd", "0001") << 1;
    QTest::newRow(".prj, U+0001 in a library")
        << QStringList{"top.prj", "vhdl work ../src/top_entity.vhd\nvhdl li\x01" "b ../src/b.vhd\n"} << QByteArray()
        << line.arg("%1", "top.prj", "library", "li\\u0001b", "0001") << 1;

    const QString qpf = "PROJECT_REVISION = \"top\"\n";
    const QString qsf = "set_global_assignment -name VHDL_FILE ../src/top_entity.vhd\n";
    QTest::newRow(".qsf, U+000B written as \\v")
        << QStringList{"top.qpf", qpf, "top.qsf", qsf + "set_global_assignment -name VHDL_FILE \"../src/vt\\vx.vhd\"\n"}
        << QByteArray() << line.arg("%1", "top.qsf", "word", "../src/vt\\u000Bx.vhd", "000B") << 1;
    QTest::newRow(".qsf, U+0001")
        << QStringList{"top.qpf", qpf, "top.qsf", qsf + "set_global_assignment -name VHDL_FILE ../src/a\x01.vhd\n"}
        << QByteArray() << line.arg("%1", "top.qsf", "word", "../src/a\\u0001.vhd", "0001") << 1;
    // Not cut at the NUL byte: read whole, it names no folder "../src".
    QTest::newRow(".qsf, NUL")
        << QStringList{"top.qpf", qpf, "top.qsf",
                       qsf + "set_global_assignment -name VHDL_FILE ../src/" + QChar(0) + "b.vhd\n"}
        << QByteArray() << line.arg("%1", "top.qsf", "word", "../src/\\u0000b.vhd", "0000") << 1;
    QTest::newRow("Quartus .tcl, U+0001")
        << QStringList{"top.tcl", qsf + "set_global_assignment -name VERILOG_FILE ../src/a\x01.v\n"} << QByteArray()
        << line.arg("%1", "top.tcl", "word", "../src/a\\u0001.v", "0001") << 1;

    QTest::newRow("ISE .tcl, U+0001")
        << QStringList{"top.tcl", "xfile add \"../src/top_entity.vhd\"\nxfile add \"../src/a\x01.vhd\"\n"}
        << QByteArray() << line.arg("%1", "top.tcl", "file", "../src/a\\u0001.vhd", "0001") << 1;
    QTest::newRow("ISE .tcl, U+000B in a quoted file")
        << QStringList{"top.tcl", "xfile add \"../src/top_entity.vhd\"\nxfile add \"../src/vt\vx.vhd\"\n"}
        << QByteArray() << line.arg("%1", "top.tcl", "file", "../src/vt\\u000Bx.vhd", "000B") << 1;
    QTest::newRow("ISE .tcl, NUL")
        << QStringList{"top.tcl", QStringLiteral("xfile add \"../src/top_entity.vhd\"\nxfile add \"../src/")
                                      + QChar(0) + "b.vhd\"\n"}
        << QByteArray() << line.arg("%1", "top.tcl", "file", "../src/\\u0000b.vhd", "0000") << 1;
    // Through xtclsh, which lists the project's files and settings as script
    // lines in files of its own that are gone once the import ends: the
    // answer names the project and its entry. The stand-in's project state
    // is a Tcl dict, its escapes undone.
    const QString xise = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns:xil_pn=\"http://www.xilinx.com/"
                         "XMLSchema\"><version xil_pn:ise_version=\"13.4\" xil_pn:schema_version=\"2\"/></project>\n";
    const auto state = [](const QString& libraries, const QString& files, const QString& project,
                          const QString& processes) {
        return "libraries {" + libraries + "} files {../src/top_entity.vhd " + files
            + "} project {Top top_entity {Working Directory} . " + project + "} processes {" + processes + "}\n";
    };
    QTest::newRow(".xise, U+0001 in a file")
        << QStringList{"top.xise", xise, "top.xise.state", state("", "../src/a\x01.vhd", "", "")} << QByteArray()
        << "The file entry ../src/a\\u0001.vhd of the ISE project %1top.xise is ignored: its file ../src/a\\u0001.vhd "
           "holds the character U+0001, which a design file cannot hold."
        << 1;
    QTest::newRow(".xise, U+0001 in a library")
        << QStringList{"top.xise", xise, "top.xise.state", state("\"li\\u0001b\" ../src/b.vhd", "", "", "")}
        << QByteArray()
        << "The file entry ../src/b.vhd of the ISE project %1top.xise is ignored: its library li\\u0001b holds the "
           "character U+0001, which a design file cannot hold."
        << 1;
    QTest::newRow(".xise, NUL in a project setting")
        << QStringList{"top.xise", xise, "top.xise.state", state("", "", "family \"virtex\\u00006\"", "")}
        << QByteArray()
        << "The setting \"family\" of the ISE project %1top.xise is ignored: its word virtex\\u00006 holds the "
           "character U+0000, which a design file cannot hold."
        << 1;
    QTest::newRow(".xise, U+000B in a process setting")
        << QStringList{"top.xise", xise, "top.xise.state",
                       state("", "", "", "{Synthesize - XST} {{Optimization Goal} \"Sp\\veed\"}")}
        << QByteArray()
        << "The setting \"Optimization Goal\" (Synthesize - XST) of the ISE project %1top.xise is ignored: its word "
           "Sp\\u000Beed holds the character U+000B, which a design file cannot hold."
        << 1;
}

void tst_XilinxShell::namesNoDesignCanHoldAreRefused()
{
    QFETCH(QStringList, input);
    QFETCH(QByteArray, added);
    QFETCH(QString, answer);
    QFETCH(int, files);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    if (input.first().endsWith(QLatin1String(".xise")))
        installIse(session, work.filePath(QStringLiteral("ise")));
    for (int i = 0; i + 1 < input.size(); i += 2)
        work.writeFile(QStringLiteral("in/") + input.at(i), input.at(i + 1).toUtf8());
    QStringList extra;
    for (const char* name : {"src/top_entity.vhd", "src/a.vhd", "src/b.vhd", "src/c.vhd"})
        extra << work.writeFile(QLatin1String(name), "--\n");
    extra.removeFirst();
    const QByteArray bad = added.isEmpty() ? QByteArray("{}")
                                           : "\"" + work.filePath(QStringLiteral("src/")).toUtf8() + added + "\"";
    const QString run = work.writeFile(QStringLiteral("run.tcl"),
                                       "set input " + tclWord(work.filePath(QStringLiteral("in/") + input.first()))
                                           + "\nset bad " + bad + "\nset extra [list " + tclWord(extra.at(0)) + " "
                                           + tclWord(extra.at(1)) + " " + tclWord(extra.at(2)) + "]\n" + R"TCL(
if {[catch {designs add $input} answer]} { puts "IMPORT FAILED: $answer"; quit 1 }
puts "IMPORTED: $answer"
designs set_active [lindex [designs list] 0]
if {$bad ne ""} {
    design set description {Kept through the refusal}
    foreach file $extra { files add $file }
    if {![catch {files add $bad} answer]} { puts "ADDED: $answer"; quit 1 }
    puts "REFUSED: $answer"
}
if {[catch {design save} answer]} { puts "SAVE FAILED: $answer"; quit 1 }
puts "SAVED: [file join [design get wfp] top.tvd.xml]"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), run);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    answer.replace(QLatin1String("%1"), work.filePath(QStringLiteral("in/")))
        .replace(QLatin1String("%2"), work.filePath(QStringLiteral("src/")));
    QVERIFY2(output.contains(answer), qPrintable(output));
    // Never a temporary file of the import, gone once it ended.
    QVERIFY2(!output.contains(QLatin1String("trv-xtclsh")), qPrintable(output));

    // Read back by another shell: what was refused is not there, all else is.
    const qsizetype at = output.indexOf(QLatin1String("SAVED: ")) + 7;
    const QString design_file = output.mid(at, output.indexOf(QLatin1Char('\n'), at) - at).trimmed();
    const QString read = work.writeFile(QStringLiteral("read.tcl"), "set file " + tclWord(design_file) + "\n" + R"TCL(
designs add $file
designs set_active [lindex [designs list] 0]
puts "DESCRIPTION: [design get description]"
puts "FILES: [llength [files list]]"
foreach file [lsort [files list]] { puts "FILE: [file tail $file]" }
puts DONE
quit 0
)TCL");
    const QString back = runShell(session.path(), read);
    QVERIFY2(back.contains(QLatin1String("DONE")), qPrintable(back));
    QVERIFY2(back.contains(QStringLiteral("FILES: %1\n").arg(files)), qPrintable(back));
    QVERIFY2(back.contains(QLatin1String("FILE: top_entity.vhd")), qPrintable(back));
    if (!added.isEmpty())
        QVERIFY2(back.contains(QLatin1String("DESCRIPTION: Kept through the refusal")), qPrintable(back));
}

// An ISE Tcl script is read, not run: a part, top level, file or setting
// that the script computes (a variable, a command) is not taken as the word
// that computes it, and the answer names each one; so are the process
// settings the import leaves out, and a part the ISE installation does not
// offer. The design holds what the script names as it stands.
void tst_XilinxShell::tclScriptAnswerNamesWhatItCannotTake_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("ise");          // an ISE installation (ISE 13.4) is the active one
    QTest::addColumn<QStringList>("notes"); // what the answer names; %1 stands for the script
    QTest::addColumn<QString>("unsaid");    // what the answer does not say (empty: not checked)
    QTest::addColumn<QStringList>("kept");  // words the saved design file holds
    QTest::addColumn<QStringList>("lacks"); // words the saved design file does not hold

    const QString computed =
        "Line %2 of %1 is ignored: its %3 is computed by the script, which the import reads without running it.";
    QTest::newRow("variables and commands")
        << QByteArray("set FAMILY \"Spartan6\"\nset TOP \"top\"\nproject set family $FAMILY\n"
                      "project set device \"xc6slx9\"\nproject set top $TOP\n"
                      "foreach f [glob src/*.vhd] { xfile add $f }\n"
                      "foreach f [glob src/*.vhd] {\n    xfile add $f\n}\n"
                      "xfile add \"src/top.vhd\" -lib_vhdl $LIB\nxfile add [file join src gen.vhd]\n")
        << false
        << QStringList{computed.arg("%1", "3", "\"family\" value $FAMILY"),
                       computed.arg("%1", "5", "\"top\" value $TOP"),
                       // A loop over the files a glob finds is read once for each file.
                       "Line 6 of %1: the import read the body of \"foreach f [glob src/*.vhd]\" once for each of its "
                       "1 values: xfile add src/top.vhd.",
                       "Line 7 of %1: the import read the body of \"foreach f [glob src/*.vhd]\" once for each of its "
                       "1 values: xfile add src/top.vhd.",
                       computed.arg("%1", "10", "library $LIB") + " The file is added without a library.",
                       computed.arg("%1", "11", "file [file join src gen.vhd]")}
        << QString() << QStringList{"xc6slx9", "top.vhd"}
        << QStringList{"$FAMILY", "$TOP", "$f", "$LIB", "Spartan6", "gen.vhd"};
    QTest::newRow("library of a lib_vhdl line")
        << QByteArray("xfile add \"src/top.vhd\" -lib_vhdl \"comms_lib\"\nlib_vhdl add_file \"$LIB\" \"x\" \"src/top.vhd\"\n"
                      "lib_vhdl add_file [lib] \"x\" \"src/top.vhd\"\n")
        << false
        << QStringList{computed.arg("%1", "2", "library $LIB") + " The file keeps the library named before.",
                       computed.arg("%1", "3", "library [lib]") + " The file keeps the library named before."}
        << QString() << QStringList{"COMMS_LIB", "top.vhd"} << QStringList{"$LIB", "[lib]"};
    QTest::newRow("process settings")
        << QByteArray("project set family \"Virtex5\"\n"
                      "project set \"FSM Encoding Algorithm\" \"Sequential\" -process \"Synthesize - XST\"\n"
                      "project set \"Simulation Run Time\" \"1000 ns\" -process \"Simulate Behavioral Model\"\n"
                      "project set \"Optimization Goal\" $goal -process \"Synthesize - XST\"\n"
                      "project set \"FSM Encoding Algorithm\" \"Sequential\" -process \"Synthesize - XST\"\n"
                      "project set \"Run\" \"Yes\" -process \"Implement\"\n"
                      "xfile add \"src/top.vhd\"\n")
        << false
        << QStringList{"Not imported from %1, as the import takes no settings of these processes: FSM Encoding "
                       "Algorithm (Synthesize - XST), Simulation Run Time (Simulate Behavioral Model), Optimization "
                       "Goal (Synthesize - XST), Run (Implement)."}
        << QString() << QStringList{"Virtex5", "top.vhd"} << QStringList{"Sequential", "$goal"};
    QTest::newRow("part the installation does not offer")
        << QByteArray("project set device \"xc9bogus\"\nxfile add \"src/top.vhd\"\n") << true
        << QStringList{"The target part xc9bogus that %1 names is not offered by the ISE environment \"ISE 13.4\". "
                       "Choose a part that it offers for the design before building it."}
        << QString() << QStringList{"xc9bogus"} << QStringList();
    QTest::newRow("part the installation offers")
        << QByteArray("project set family \"virtex6\"\nproject set device \"xc6vlx75t\"\n"
                      "project set package \"ff484\"\nproject set speed \"-1\"\nxfile add \"src/top.vhd\"\n")
        << true << QStringList() << "not offered" << QStringList{"xc6vlx75t", "ff484"} << QStringList();
    // ISE takes a part in either case; the design keeps it as the
    // installation spells it.
    QTest::newRow("part in upper case the installation offers")
        << QByteArray("project set family \"Virtex6\"\nproject set device \"XC6VLX240T\"\n"
                      "project set package \"FF1156\"\nproject set speed \"-1\"\nxfile add \"src/top.vhd\"\n")
        << true << QStringList() << "not offered"
        << QStringList{"<spirit:value>virtex6<", "<spirit:value>xc6vlx240t<", "<spirit:value>ff1156<"}
        << QStringList{"Virtex6", "XC6VLX240T", "FF1156"};
    QTest::newRow("part the installation offers in part")
        << QByteArray("project set family \"virtex6\"\nproject set device \"xc6vlx75t\"\nxfile add \"src/top.vhd\"\n")
        << true << QStringList() << "not offered" << QStringList{"xc6vlx75t"} << QStringList();
    // As a project file names the part: the whole part, which the
    // installation offers; the project settings the import has no use for
    // are named.
    QTest::newRow("part by its project file names")
        << QByteArray("project set \"Device Family\" \"virtex6\"\nproject set \"Device\" \"xc6vlx75t\"\n"
                      "project set \"Package\" \"ff484\"\nproject set \"Speed Grade\" \"-3\"\n"
                      "project set \"Preferred Language\" \"VHDL\"\nproject set top_level_module_type \"HDL\"\n"
                      "project set top \"top\"\nproject set \"Working Directory\" \".\"\nxfile add \"src/top.vhd\"\n")
        << true
        << QStringList{"Not imported from %1, as the import takes none of these project settings: Preferred Language, "
                       "top_level_module_type."}
        << "not offered"
        << QStringList{"<spirit:value>virtex6<", "xc6vlx75t", "ff484", "<spirit:value>-3<"}
        << QStringList{"Preferred Language", "top_level_module_type"};
    QTest::newRow("sourced files")
        << QByteArray("source \"settings.tcl\"\nsource $env(COMMON)/paths.tcl\nproject set top \"top\"\n"
                      "xfile add \"src/top.vhd\"\n")
        << false
        << QStringList{"Line 1 of %1 sources settings.tcl, which the import does not read: the files and settings "
                       "that it names are not in the design.",
                       computed.arg("%1", "2", "sourced file $env(COMMON)/paths.tcl")
                           + " The files and settings that it names are not in the design."}
        << "\"Top\" property" << QStringList{"top.vhd"} << QStringList{"settings.tcl", "paths.tcl"};
    QTest::newRow("no top level")
        << QByteArray("project set family \"Virtex5\"\nxfile add \"src/top.vhd\"\n") << false
        << QStringList{"Failed to find the \"Top\" property in the input script. The top level of your design will "
                       "not be set."}
        << QString() << QStringList{"top.vhd"} << QStringList();
}

void tst_XilinxShell::tclScriptAnswerNamesWhatItCannotTake()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, ise);
    QFETCH(QStringList, notes);
    QFETCH(QString, unsaid);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, lacks);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    if (ise)
        installIse(session, work.filePath(QStringLiteral("xilinx")));
    work.writeFile(QStringLiteral("in/src/top.vhd"), "-- top\n");
    const QString tcl = work.writeFile(QStringLiteral("in/top.tcl"), script);
    const QString run = work.writeFile(QStringLiteral("run.tcl"), "set tcl " + tclWord(tcl) + "\n" + R"TCL(
if {[catch {designs add $tcl} answer]} { puts "ADD FAILED: $answer"; quit 1 }
puts "ANSWER: $answer"
designs set_active [lindex [designs list] 0]
foreach file [lsort [files list]] { puts "FILE: [file tail $file]" }
if {[catch {design save} saved]} { puts "SAVE FAILED: $saved"; quit 1 }
puts "SAVED: [file join [design get wfp] top.tvd.xml]"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), run);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    const qsizetype at = output.indexOf(QLatin1String("ANSWER: "));
    const QString answer = output.mid(at, output.indexOf(QLatin1Char('\n'), at) - at);
    for (QString note : std::as_const(notes)) {
        note.replace(QLatin1String("%1"), tcl);
        QVERIFY2(answer.contains(note), qPrintable(QStringLiteral("%1\n-- lacks --\n%2").arg(answer, note)));
    }
    if (!unsaid.isEmpty())
        QVERIFY2(!answer.contains(unsaid), qPrintable(answer));
    // The one file the script names as it stands, nothing named by a word.
    QCOMPARE(output.count(QLatin1String("FILE: ")), 1);
    QVERIFY2(output.contains(QLatin1String("FILE: top.vhd\n")), qPrintable(output));
    const qsizetype saved_at = output.indexOf(QLatin1String("SAVED: ")) + 7;
    const QByteArray design =
        TestSupport::readFile(output.mid(saved_at, output.indexOf(QLatin1Char('\n'), saved_at) - saved_at).trimmed());
    for (const QString& word : std::as_const(kept))
        QVERIFY2(design.contains(word.toUtf8()), qPrintable(word));
    for (const QString& word : std::as_const(lacks))
        QVERIFY2(!design.contains(word.toUtf8()), qPrintable(word));
}

// An ISE project whose file name holds a line break: the list xtclsh writes
// keeps the name whole, and the design holds the file, which is there.
void tst_XilinxShell::xiseFileNamesKeepTheirLineBreaks()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    installIse(session, work.filePath(QStringLiteral("ise")));
    work.writeFile(QStringLiteral("src/top_entity.vhd"), "-- top\n");
    work.writeFile(QStringLiteral("src/nl\nx.vhd"), "-- two lines\n");
    work.writeFile(QStringLiteral("src/odd $x [y].vhd"), "-- odd\n");
    work.writeFile(QStringLiteral("in/top.xise"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns:xil_pn=\"http://www.xilinx.com/"
                   "XMLSchema\"><version xil_pn:ise_version=\"13.4\" xil_pn:schema_version=\"2\"/></project>\n");
    // The stand-in's project: a Tcl dict, the line break written as \n.
    work.writeFile(QStringLiteral("in/top.xise.state"),
                   "libraries {} files {../src/top_entity.vhd \"../src/nl\\nx.vhd\" {../src/odd $x [y].vhd}} "
                   "project {Top top_entity {Working Directory} .} processes {}\n");
    const QString run = work.writeFile(QStringLiteral("run.tcl"),
                                       "set xise " + tclWord(work.filePath(QStringLiteral("in/top.xise"))) + "\n" + R"TCL(
if {[catch {designs add $xise} answer]} { puts "ADD FAILED: $answer"; quit 1 }
puts "ANSWER: [string map [list \n <LF>] $answer]"
designs set_active [lindex [designs list] 0]
foreach file [lsort [files list]] { puts "FILE: [string map [list \n <LF>] $file] [file exists $file]" }
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), run);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    const QString src = work.filePath(QStringLiteral("src/"));
    QVERIFY2(output.contains(QStringLiteral("FILE: %1nl<LF>x.vhd 1\n").arg(src)), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("FILE: %1odd $x [y].vhd 1\n").arg(src)), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("FILE: %1top_entity.vhd 1\n").arg(src)), qPrintable(output));
    QCOMPARE(output.count(QLatin1String("FILE: ")), 3);
    QVERIFY2(!output.contains(QLatin1String("does not exist")), qPrintable(output));
    QVERIFY2(!output.contains(QLatin1String("is computed")), qPrintable(output));
}

void tst_XilinxShell::endedIseProjectImportLeavesNothingOfXtclsh_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("hung up") << int(SIGHUP);
}

// The shell ends while xtclsh reads an ISE project for an import, xtclsh
// taking its time and running programs of its own, also in process groups
// and sessions of their own: nothing of its tree runs on, and a shell asked
// to end ends within moments.
void tst_XilinxShell::endedIseProjectImportLeavesNothingOfXtclsh()
{
    QFETCH(int, signal);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    installIse(session, work.filePath(QStringLiteral("ise")), TestSupport::leavingChildren() + "sleep 300\n");
    work.writeFile(QStringLiteral("src/top_entity.vhd"), "-- top\n");
    const QString xise = work.writeFile(QStringLiteral("in/top.xise"),
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns:xil_pn=\""
                                        "http://www.xilinx.com/XMLSchema\"><version xil_pn:ise_version=\"13.4\" "
                                        "xil_pn:schema_version=\"2\"/></project>\n");
    const QString run = work.writeFile(QStringLiteral("run.tcl"), "designs add " + tclWord(xise) + "\nquit 0\n");

    TestSupport::ProcessMark mark;
    QProcess shell;
    shell.setProcessEnvironment(mark.environment());
    QElapsedTimer starting;
    starting.start();
    startShell(&shell, session.path(), run);
    // xtclsh and the programs it started.
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), 2 + TestSupport::leavingChildrenCount, 60000);
    // What the start took here and now, up to the import's xtclsh.
    const qint64 started = starting.elapsed();

    const qint64 shellId = shell.processId();
    QElapsedTimer ending;
    ending.start();
    QVERIFY(::kill(pid_t(shellId), signal) == 0);
    QVERIFY(shell.waitForFinished(30000));
    const qint64 took = ending.elapsed();
    if (signal != SIGKILL)
        QCOMPARE(shell.exitCode(), 128 + signal);
    // Looked at once what ends what is left of the runs has ended.
    QVERIFY(TestSupport::waitForToolWatchdog(shellId, 10000 * TestSupport::slowdown()));
    QCOMPARE(mark.processes(), QList<qint64>());
    if (signal == SIGKILL)
        return;
    // Within moments: xtclsh is stopped as a tool is, and the rest takes what
    // the shell's ending with nothing under way takes now.
    const qint64 plain = endingWithNothingUnderWay(work, session.path(), signal, mark.environment());
    QVERIFY2(plain >= 0, "the shell did not end with nothing under way");
    QVERIFY2(took < TestSupport::stoppingEndingBound(plain, started),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way and a start of %3 ms")
                            .arg(took)
                            .arg(plain)
                            .arg(started)));
}

// Vendor scripts and lists as users receive them, imported with "designs
// add" and written out again: each command of a line is read as Tcl reads
// it (a ";" ends it, a backslash at a line's end carries it on, an escape is
// undone), every file of an "xfile add" is taken, a body is read as it runs
// or passed over where it never runs, and the answer names what came from a
// body, what was passed over, a folder the script changes to and each file
// no design can hold. The design file and the export written from it hold
// what the script names, and a refusal names what the file holds.
void tst_XilinxShell::scriptsAreReadAsTclReadsThem_data()
{
    QTest::addColumn<QStringList>("input");   // name, then content, of each file in in/; the first is imported
    QTest::addColumn<QStringList>("answer");  // what the answer holds ("!": does not hold); IN stands for in/
    QTest::addColumn<QStringList>("files");   // the design's files, relative to in/, "=" their library; "-": refused
    QTest::addColumn<QStringList>("design");  // what the design file holds ("!": does not hold)
    // The file written below out/, then what it holds ("!": does not); of an
    // ISE project, written through xtclsh (the tests' stand-in), its options
    // script.
    QTest::addColumn<QStringList>("exported");

    const QString family = "set_global_assignment -name FAMILY \"Cyclone V\"\n"
                           "set_global_assignment -name TOP_LEVEL_ENTITY top\n";
    const QString computed = "Line %1 of IN/%2 is ignored: its %3 is computed by the script";
    const QString long_name = QString(300, QLatin1Char('x')) + ".vhd";
    // The note shows the start of a long name.
    const QString too_long = "its file src/" + long_name.left(196) + QChar(0x2026) + " can name no file. The name";

    QTest::newRow("ISE, commands ended by \";\"")
        << QStringList{"top.tcl", "project set family virtex6;\nproject set device xc6vlx240t;\n"
                                  "project set package ff1156;\nproject set speed -1;\nproject set top top;\n"
                                  "xfile add src/top.vhd;\n"}
        << QStringList{"!top;", "!\"Top\" property"} << QStringList{"src/top.vhd=work"}
        << QStringList{">virtex6<", ">xc6vlx240t<", ">ff1156<", ">-1<", "!;<"}
        << QStringList{"ise/top.xise", "project set family \"virtex6\"", "project set device \"xc6vlx240t\"",
                       "project set top \"top\"", "!;\""};
    QTest::newRow("ISE, a sourced file and a file on one line")
        << QStringList{"top.tcl", "source \"a b.tcl\" ; xfile add \"src/a.vhd\"\n"
                                  "set d [pwd]; source $d/x.tcl\nxfile add src/top.vhd\n"}
        << QStringList{"Line 1 of IN/top.tcl sources a b.tcl, which the import does not read",
                       computed.arg("2", "top.tcl", "sourced file $d/x.tcl"), "!sources src/a.vhd"}
        << QStringList{"src/a.vhd=work", "src/top.vhd=work"} << QStringList() << QStringList();
    QTest::newRow("ISE, several files in one xfile add")
        << QStringList{"top.tcl", "xfile add src/top.vhd src/a.vhd src/b.vhd $lib/c.vhd -lib_vhdl comms\n"}
        << QStringList{computed.arg("1", "top.tcl", "file $lib/c.vhd")}
        << QStringList{"src/a.vhd=COMMS", "src/b.vhd=COMMS", "src/top.vhd=COMMS"} << QStringList{"!c.vhd"}
        << QStringList{"top.prj", "vhdl COMMS IN/src/a.vhd", "vhdl COMMS IN/src/b.vhd", "!c.vhd"};
    QTest::newRow("ISE, a command carried on over lines")
        << QStringList{"top.tcl", "xfile add \\\n    src/top.vhd \\\n    src/a.vhd -lib_vhdl \\\n    comms\n"}
        << QStringList{"!\\"} << QStringList{"src/a.vhd=COMMS", "src/top.vhd=COMMS"} << QStringList{"!\\<"}
        << QStringList{"top.prj", "vhdl COMMS IN/src/top.vhd", "!\\"};
    QTest::newRow("ISE, a folder the script changes to")
        << QStringList{"top.tcl", "cd xilinx\nxfile add ../src/top.vhd\n"}
        << QStringList{"Line 1 of IN/top.tcl changes the folder to xilinx (cd), which the import does not follow: "
                       "relative files are read from IN."}
        << QStringList{"../src/top.vhd=work"} << QStringList() << QStringList();
    QTest::newRow("ISE, bodies that run and bodies that never run")
        << QStringList{"top.tcl", "if {0} { xfile add \"src/old.vhd\" }\n"
                                  "if {0} {\n    xfile add \"src/old.vhd\"\n} else {\n    xfile add \"src/top.vhd\"\n}\n"
                                  "foreach f {src/a.vhd src/b.vhd} { xfile add $f }\n"}
        << QStringList{"Line 1 of IN/top.tcl: the body of \"if {0}\" never runs; the import did not take from it: "
                       "xfile add src/old.vhd.",
                       "Line 2 of IN/top.tcl: the body of \"if {0}\" never runs",
                       "Line 4 of IN/top.tcl: the else body of \"if {0}\" runs; the import read from it: xfile add "
                       "src/top.vhd.",
                       "Line 7 of IN/top.tcl: the import read the body of \"foreach f {src/a.vhd src/b.vhd}\" once "
                       "for each of its 2 values: xfile add src/a.vhd; xfile add src/b.vhd."}
        << QStringList{"src/a.vhd=work", "src/b.vhd=work", "src/top.vhd=work"} << QStringList{"!old.vhd"}
        << QStringList{"top.prj", "IN/src/a.vhd", "IN/src/b.vhd", "!old.vhd"};
    // Its commands all in procedures, one a line: an ISE script all the same.
    QTest::newRow("ISE, commands in procedures")
        << QStringList{"top.tcl", "proc add_sources {} { xfile add \"src/top.vhd\" ; xfile add \"src/a.vhd\" }\n"
                                  "proc set_props {} { project set family \"virtex6\" ; project set top \"top\" }\n"
                                  "add_sources\nset_props\n"}
        << QStringList{"Line 1 of IN/top.tcl: the body of the procedure add_sources runs where the script calls "
                       "it; the import read it as if it ran: xfile add src/top.vhd; xfile add src/a.vhd.",
                       "Line 2 of IN/top.tcl: the body of the procedure set_props runs where the script calls it",
                       "!Quartus"}
        << QStringList{"src/a.vhd=work", "src/top.vhd=work"} << QStringList{">virtex6<"}
        << QStringList{"top.tcl", "TOP_LEVEL_ENTITY \"top\""};
    QTest::newRow("ISE, files no design can hold")
        << QStringList{"top.tcl", "xfile add src/top.vhd \"\"\nxfile add src/" + long_name + "\n"}
        << QStringList{"Line 1 of IN/top.tcl is ignored: the file it names is empty.",
                       "Line 2 of IN/top.tcl is ignored: " + too_long, "is 304 bytes long"}
        << QStringList{"src/top.vhd=work"} << QStringList{"!" + long_name.right(40)} << QStringList();
    // Tcl undoes every backslash escape, as the Quartus reader does.
    QTest::newRow("ISE, backslash escapes undone")
        << QStringList{"top.tcl", "xfile add src/\\sub.vhd\nxfile add \"src/\\c.vhd\"\n"}
        << QStringList{"!does not exist", "!\\"} << QStringList{"src/c.vhd=work", "src/sub.vhd=work"}
        << QStringList{"!\\"} << QStringList{"top.prj", "IN/src/sub.vhd", "IN/src/c.vhd", "!\\"};
    // Tcl runs no comment: a file its author commented out stays out, and
    // is named; the words after it are no files.
    QTest::newRow("ISE, comments take nothing")
        << QStringList{"top.tcl", "# xfile add src/old.vhd ; exec touch X\nxfile add src/top.vhd ;# xfile add src/a.vhd\n"
                                  "# a note carried on \\\nxfile add src/b.vhd\n"}
        << QStringList{"Line 1 of IN/top.tcl is a comment: not taken: xfile add src/old.vhd ; exec touch X.",
                       "Line 2 of IN/top.tcl is a comment: not taken: xfile add src/a.vhd.",
                       "Line 3 of IN/top.tcl is a comment: not taken: a note carried on xfile add src/b.vhd.",
                       "!does not exist"}
        << QStringList{"src/top.vhd=work"} << QStringList{"!old.vhd", "!a.vhd", "!b.vhd", "!touch"}
        << QStringList{"top.prj", "IN/src/top.vhd", "!old.vhd", "!a.vhd", "!b.vhd", "!exec"};
    // Tcl refuses a script at a brace or quote that is never closed: what
    // stands before it is taken, nothing from that line on.
    QTest::newRow("ISE, a brace never closed")
        << QStringList{"top.tcl", "xfile add src/top.vhd\nxfile add {src/a.vhd\nxfile add src/b.vhd\nset x [pwd]\n"}
        << QStringList{"Line 2 of IN/top.tcl: its brace \"{\" is never closed, and Tcl refuses the script there; the "
                       "import took nothing from line 2 on.",
                       "!computed", "!does not exist"}
        << QStringList{"src/top.vhd=work"} << QStringList{"!a.vhd", "!b.vhd"} << QStringList{"top.prj", "!a.vhd"};
    QTest::newRow("ISE, a quote never closed")
        << QStringList{"top.tcl", "xfile add src/top.vhd\nproject set top top\nxfile add \"src/a.vhd\nxfile add [pwd]/b.vhd\n"}
        << QStringList{"Line 3 of IN/top.tcl: its double quote is never closed, and Tcl refuses the script there; "
                       "the import took nothing from line 3 on.",
                       "!computed", "!does not exist"}
        << QStringList{"src/top.vhd=work"} << QStringList{"!a.vhd", "!b.vhd"} << QStringList();
    // Two names braced together over two lines are no one file's name.
    QTest::newRow("ISE, a file name over two lines")
        << QStringList{"top.tcl", "xfile add {src/a.vhd\nsrc/b.vhd}\nxfile add src/top.vhd\n"}
        << QStringList{"Line 1 of IN/top.tcl is ignored: its file src/a.vhd\\nsrc/b.vhd runs over more than one line "
                       "as written; a line break in a file's name is written \\n."}
        << QStringList{"src/top.vhd=work"} << QStringList{"!a.vhd"} << QStringList();
    // A procedure the script never calls never runs.
    QTest::newRow("ISE, a procedure never called")
        << QStringList{"top.tcl", "proc old_sources {} {\n    xfile add src/old.vhd\n}\nxfile add src/top.vhd\n"}
        << QStringList{"Line 1 of IN/top.tcl: the body of the procedure old_sources never runs: the script never "
                       "calls the procedure; the import did not take from it: xfile add src/old.vhd.",
                       "!as if it ran"}
        << QStringList{"src/top.vhd=work"} << QStringList{"!old.vhd"} << QStringList{"top.prj", "!old.vhd"};
    // A procedure runs only where a call to it can run: one called only from
    // a procedure that nothing calls never runs.
    QTest::newRow("ISE, a procedure called only from one never called")
        << QStringList{"top.tcl", "proc inner {} { xfile add src/old.vhd }\nproc outer {} { inner }\n"
                                  "proc used {} { xfile add src/a.vhd }\nproc caller {} { used }\n"
                                  "xfile add src/top.vhd\ncaller\n"}
        << QStringList{"Line 1 of IN/top.tcl: the body of the procedure inner never runs: the script calls the "
                       "procedure only where the call never runs",
                       "Line 3 of IN/top.tcl: the body of the procedure used runs where the script calls it",
                       "!old.vhd; "}
        << QStringList{"src/a.vhd=work", "src/top.vhd=work"} << QStringList{"!old.vhd"}
        << QStringList{"top.prj", "IN/src/a.vhd", "IN/src/top.vhd", "!old.vhd"};
    // A part no design file can hold: the line is refused, the design can be
    // saved.
    QTest::newRow("ISE, a part value no design file can hold")
        << QStringList{"top.tcl", QStringLiteral("project set family \"virtex") + QChar(0)
                                      + "6\"\nproject set device xc6vlx240t\nxfile add src/top.vhd\n"}
        << QStringList{"Line 1 of IN/top.tcl is ignored: its word virtex\\u00006 holds the character U+0000, which a "
                       "design file cannot hold."}
        << QStringList{"src/top.vhd=work"} << QStringList{">xc6vlx240t<", "!virtex"} << QStringList();
    // Without a top level XST cannot order the sources: the list is the
    // design's own order, and the answer says so.
    QTest::newRow("ISE, a .prj in the design's order")
        << QStringList{"top.tcl", "xfile add src/b.vhd\nxfile add src/a.vhd\n"}
        << QStringList{"The .prj file OUT/top.prj lists the design's HDL sources in the design's own order, "
                       "which may not be their compile order: the design has no top level for XST to start from."}
        << QStringList{"src/a.vhd=work", "src/b.vhd=work"} << QStringList() << QStringList{"top.prj", "IN/src/a.vhd"};

    // Tcl runs a command by its whole first word: one that only ends in an
    // ISE command's name is a command ISE's shell does not know, which ends
    // the script there; nothing from it on is in the design or its exports,
    // "::xfile" is xfile.
    const QString stop = "Line %1 of IN/top.tcl runs \"%2\", which is no command of ISE's Tcl shell: the shell stops "
                         "the script there as an unknown command, and the import took nothing from line %1 on: %3.";
    const QString ise_words = "::project set top top\n::xfile add src/top.vhd\n--xfile add src/b.vhd\n"
                              "xfile add src/a.vhd\nproject set top b\n";
    for (const char* output : {"top.prj", "ise/top.xise"})
        QTest::addRow("ISE, command words Tcl does not run, exported to %s", output)
            << QStringList{"top.tcl", ise_words}
            << QStringList{stop.arg("3", "--xfile", "--xfile add src/b.vhd"), "!Line 4 of", "!Line 5 of"}
            << QStringList{"src/top.vhd=work"} << QStringList{"!b.vhd", "!a.vhd"}
            << (QString::fromLatin1(output) == QLatin1String("top.prj")
                    ? QStringList{"top.prj", "vhdl work IN/src/top.vhd", "!b.vhd", "!a.vhd"}
                    : QStringList{"ise/top.xise", "project set top \"top\"", "!project set top \"b\""});
    // A script that runs ends with the last value it sets.
    QTest::newRow("ISE, the last of two settings wins")
        << QStringList{"top.tcl", "project set top a\nproject set top top\nproject set family spartan6\n"
                                  "project set family virtex6\nxfile add src/top.vhd src/a.vhd\n"}
        << QStringList{"!\"Top\" property"} << QStringList{"src/a.vhd=work", "src/top.vhd=work"}
        << QStringList{">virtex6<", "!spartan6"}
        << QStringList{"ise/top.xise", "project set top \"top\"", "!project set top \"a\"",
                       "project set family \"virtex6\"", "!spartan6"};
    // The Quartus readers beside them: the whole command word, the last setting.
    QTest::newRow("Quartus script, command words and the last of two settings")
        << QStringList{"top.tcl", "set_global_assignment -name FAMILY \"Cyclone IV E\"\n" + family
                                      + "set_global_assignment -name TOP_LEVEL_ENTITY a\n"
                                        "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                        "set_global_assignment -name VHDL_FILE src/top.vhd\n"
                                        "--set_global_assignment -name VHDL_FILE src/b.vhd\n"
                                        "set_global_assignment -name VHDL_FILE src/a.vhd\n"}
        << QStringList{"!\"TOP_LEVEL_ENTITY\" property",
                       "runs \"--set_global_assignment\", which is no command of Quartus's Tcl shell: the shell "
                       "stops the script there as an unknown command, and the import took nothing from line"}
        << QStringList{"src/top.vhd=work"}
        << QStringList{"!b.vhd", "!a.vhd"}
        << QStringList{"top.tcl", "TOP_LEVEL_ENTITY \"top\"", "!TOP_LEVEL_ENTITY \"a\"", "FAMILY \"Cyclone V\"",
                       "!Cyclone IV", "!b.vhd", "!a.vhd"};

    // A settings file is read as Tcl: a line carried on, an escape undone.
    QTest::newRow("Quartus settings, lines carried on and an escaped dollar")
        << QStringList{"top.qpf", "PROJECT_REVISION = \"top\"\n", "top.qsf",
                       family + "set_global_assignment -name VHDL_FILE \\\n    src/top.vhd\n"
                                "set_global_assignment -name VHDL_FILE src/\\$esc.vhd -library \\\n    mylib\n"}
        << QStringList{"!does not exist", "!\\"} << QStringList{"src/$esc.vhd=mylib", "src/top.vhd=work"}
        << QStringList{"src/$esc.vhd", "!\\"}
        << QStringList{"top.prj", "vhdl mylib IN/src/$esc.vhd", "vhdl work IN/src/top.vhd", "!\\"};
    QTest::newRow("Quartus script, bodies")
        << QStringList{"top.tcl", family + "foreach f {src/top.vhd src/a.vhd} { set_global_assignment -name "
                                           "VHDL_FILE $f }\n"
                                           "if {1} { set_global_assignment -name VHDL_FILE src/sub.vhd }\n"
                                           "if {0} { set_global_assignment -name VHDL_FILE src/old.vhd }\n"
                                           "set make_assignments 1\nif {$make_assignments} {\n"
                                           "    set_global_assignment -name VHDL_FILE src/b.vhd\n}\ncd ../build\n"}
        << QStringList{"Line 3 of IN/top.tcl: the import read the body of \"foreach f {src/top.vhd src/a.vhd}\" "
                       "once for each of its 2 values: set_global_assignment -name VHDL_FILE src/top.vhd; "
                       "set_global_assignment -name VHDL_FILE src/a.vhd.",
                       "Line 4 of IN/top.tcl: the body of \"if {1}\" runs; the import read from it: "
                       "set_global_assignment -name VHDL_FILE src/sub.vhd.",
                       "Line 5 of IN/top.tcl: the body of \"if {0}\" never runs; the import did not take from it: "
                       "set_global_assignment -name VHDL_FILE src/old.vhd.",
                       "Line 7 of IN/top.tcl: whether the body of \"if {$make_assignments}\" runs, and how often, the "
                       "script decides as it runs; the import read it once as if it ran: set_global_assignment -name "
                       "VHDL_FILE src/b.vhd.",
                       "Line 10 of IN/top.tcl changes the folder to ../build (cd), which the import does not follow: "
                       "relative files are read from IN."}
        << QStringList{"src/a.vhd=work", "src/b.vhd=work", "src/sub.vhd=work", "src/top.vhd=work"}
        << QStringList{"!old.vhd"} << QStringList{"top.tcl", "src/sub.vhd", "src/a.vhd", "!old.vhd"};
    QTest::newRow("Quartus script, a procedure called only from one never called")
        << QStringList{"top.tcl", family + "proc inner {} { set_global_assignment -name VHDL_FILE src/old.vhd }\n"
                                           "proc outer {} { inner }\n"
                                           "set_global_assignment -name VHDL_FILE src/top.vhd\n"}
        << QStringList{"Line 3 of IN/top.tcl: the body of the procedure inner never runs: the script calls the "
                       "procedure only where the call never runs"}
        << QStringList{"src/top.vhd=work"} << QStringList{"!old.vhd"} << QStringList{"top.tcl", "!old.vhd"};
    QTest::newRow("Quartus script, files no design can hold")
        << QStringList{"top.tcl", family + "set_global_assignment -name VHDL_FILE src/top.vhd\n"
                                           "set_global_assignment -name VHDL_FILE \"\"\n"
                                           "set_global_assignment -name VHDL_FILE src/" + long_name + "\n"}
        << QStringList{"Line 4 of IN/top.tcl is ignored: the file it names is empty.",
                       "Line 5 of IN/top.tcl is ignored: " + too_long}
        << QStringList{"src/top.vhd=work"} << QStringList{"!" + long_name.right(40)} << QStringList();
    QTest::newRow("Quartus script, only assignments it computes")
        << QStringList{"top.tcl", "set_global_assignment -name FAMILY $family\nset_global_assignment -name VHDL_FILE $f\n"}
        << QStringList{"IN/top.tcl holds 2 \"set_global_assignment -name\" lines, and the import can take none of them.",
                       computed.arg("2", "top.tcl", "file $f"), "!holds no"}
        << QStringList{"-"} << QStringList() << QStringList();
    // Tcl reads a backslash at the very end of a script as nothing.
    QTest::newRow("Quartus script, a backslash ending the file")
        << QStringList{"top.tcl", family + "set_global_assignment -name VHDL_FILE src/e.vhd \\"}
        << QStringList{"!does not exist", "!\\"} << QStringList{"src/e.vhd=work"} << QStringList{"src/e.vhd", "!\\"}
        << QStringList();
    // A name that runs over two lines as written is two names the file
    // braced together, not one: no design takes it.
    QTest::newRow("Quartus settings, a file name over two lines")
        << QStringList{"top.qpf", "PROJECT_REVISION = \"top\"\n", "top.qsf",
                       family + "set_global_assignment -name VHDL_FILE src/top.vhd\n"
                                "set_global_assignment -name VHDL_FILE {src/a.vhd\nsrc/b.vhd}\n"}
        << QStringList{"Line 4 of IN/top.qsf is ignored: its file src/a.vhd\\nsrc/b.vhd runs over more than one line "
                       "as written; a line break in a file's name is written \\n."}
        << QStringList{"src/top.vhd=work"} << QStringList{"!a.vhd", "!b.vhd"}
        << QStringList{"top.prj", "vhdl work IN/src/top.vhd", "!a.vhd", "!b.vhd"};
    // A script of the program's own names its project after the top level.
    QTest::newRow("Quartus script written under another name")
        << QStringList{"top.tcl", family + "set_global_assignment -name VHDL_FILE src/top.vhd\n"}
        << QStringList{"The Quartus script OUT/cpu.tcl makes the project \"top\" (after the design's top level) with "
                       "the revision \"top\", not a project named after the script's file name."}
        << QStringList{"src/top.vhd=work"} << QStringList() << QStringList{"cpu.tcl", "project_new -revision"};
    // A Windows path is named as the script writes it.
    QTest::newRow("Quartus script, a settings file on Windows")
        << QStringList{"top.tcl", family + "source C:/proj/pins.tcl\nset_global_assignment -name VHDL_FILE src/top.vhd\n"}
        << QStringList{"IN/top.tcl, line 3, sources the settings file C:/proj/pins.tcl, a Windows path; it was not "
                       "read and its assignments are not in the design.",
                       "!IN/C:"}
        << QStringList{"src/top.vhd=work"} << QStringList() << QStringList();
    // The commands the refusal lists are those its notes name as well.
    QTest::newRow("Quartus script, a refusal names the commands of its notes")
        << QStringList{"top.tcl", "proc unused {} { set_global_assignment -name VHDL_FILE src/top.vhd }\nputs hi\n"}
        << QStringList{"Its commands are: set_global_assignment, puts.",
                       "Line 1 of IN/top.tcl: the body of the procedure unused never runs"}
        << QStringList{"-"} << QStringList() << QStringList();
    // The shell takes the design's name from the file alone.
    QTest::newRow("a file whose name no design can take")
        << QStringList{"my top.prj", "vhdl work src/top.vhd\n"}
        << QStringList{"Nothing was imported; import a copy of the file whose name the design can take.",
                       "!under another name"}
        << QStringList{"-"} << QStringList() << QStringList();
    QTest::newRow("Tcl script of neither vendor")
        << QStringList{"top.tcl", "puts \"building\"\nset jobs 4\nputs done\n"}
        << QStringList{"IN/top.tcl holds no \"set_global_assignment -name\" line: it is no Quartus Tcl script. Its "
                       "commands are: puts, set."}
        << QStringList{"-"} << QStringList() << QStringList();

    QTest::newRow(".prj, files no design can hold")
        << QStringList{"top.prj", "vhdl work src/top.vhd\nvhdl work \"\"\nvhdl work src/" + long_name + "\n"}
        << QStringList{"Line 2 of IN/top.prj is ignored: the file it names is empty.",
                       "Line 3 of IN/top.prj is ignored: " + too_long}
        << QStringList{"src/top.vhd=WORK"} << QStringList{"!" + long_name.right(40)} << QStringList{"top.prj", "!" + long_name.right(40)};
}

void tst_XilinxShell::scriptsAreReadAsTclReadsThem()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, answer);
    QFETCH(QStringList, files);
    QFETCH(QStringList, design);
    QFETCH(QStringList, exported);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    const bool ise_project = !exported.isEmpty() && exported.first().endsWith(QLatin1String(".xise"));
    if (ise_project)
        installIse(session, work.filePath(QStringLiteral("xilinx")));
    // The input's folder holds a word the expected texts stand in for (OUT),
    // as a temporary folder's random name may.
    const QString in = work.filePath(QStringLiteral("inOUT"));
    for (const char* name : {"top.vhd", "a.vhd", "b.vhd", "c.vhd", "sub.vhd", "old.vhd", "$esc.vhd", "e.vhd"})
        work.writeFile(QStringLiteral("inOUT/src/") + QLatin1String(name), "--\n");
    for (int i = 0; i + 1 < input.size(); i += 2)
        work.writeFile(QStringLiteral("inOUT/") + input.at(i), input.at(i + 1).toUtf8());
    const QString output_file = exported.isEmpty() ? QString() : work.filePath(QStringLiteral("out/") + exported.first());
    const QString run = work.writeFile(QStringLiteral("run.tcl"),
                                       "set input " + tclWord(in + QLatin1Char('/') + input.first()) + "\nset output "
                                           + tclWord(output_file) + "\n" + R"TCL(
if {[catch {designs add $input} answer]} {
    puts "REFUSED: [string map [list \n { }] $answer]"
    puts DONE
    quit 0
}
puts "ANSWER: [string map [list \n { }] $answer]"
designs set_active [lindex [designs list] 0]
foreach file [lsort [files list]] { puts "FILE: $file=[files category $file]" }
if {[catch {design save} saved]} { puts "SAVE FAILED: $saved"; quit 1 }
puts "SAVED: [file join [design get wfp] top.tvd.xml]"
if {$output ne ""} {
    if {[catch {design save $output} saved]} { puts "EXPORT FAILED: $saved"; quit 1 }
    puts "EXPORTED: [string map [list \n { }] $saved]"
}
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), run);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    const QString key = files == QStringList{"-"} ? QStringLiteral("REFUSED: ") : QStringLiteral("ANSWER: ");
    const qsizetype at = output.indexOf(key);
    QVERIFY2(at >= 0, qPrintable(output));
    // The import's answer, and the export's.
    QString said = output.mid(at, output.indexOf(QLatin1Char('\n'), at) - at);
    const qsizetype exported_at = output.indexOf(QLatin1String("EXPORTED: "));
    if (exported_at >= 0)
        said += QLatin1Char('\n') + output.mid(exported_at, output.indexOf(QLatin1Char('\n'), exported_at) - exported_at);
    const auto holds = [&](const QString& text, QString expected, const QString& what) {
        expected = TestSupport::filledIn(
            expected, {{QStringLiteral("IN"), in}, {QStringLiteral("OUT"), work.filePath(QStringLiteral("out"))}});
        const bool absent = expected.startsWith(QLatin1Char('!'));
        if (absent)
            expected.remove(0, 1);
        QVERIFY2(text.contains(expected) != absent,
                 qPrintable(QStringLiteral("%1 %2 \"%3\":\n%4").arg(what, absent ? "holds" : "lacks", expected, text)));
    };
    for (const QString& expected : std::as_const(answer))
        holds(said, expected, QStringLiteral("the answer"));
    if (files == QStringList{"-"}) {
        QCOMPARE(output.count(QLatin1String("FILE: ")), 0);
        return;
    }
    QStringList held;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("FILE: ")))
            held << QDir(in).relativeFilePath(line.mid(6).section(QLatin1Char('='), 0, 0)) + QLatin1Char('=')
                        + line.section(QLatin1Char('='), -1);
    }
    QCOMPARE(held, files);
    const qsizetype saved_at = output.indexOf(QLatin1String("SAVED: ")) + 7;
    const QString design_file =
        QString::fromUtf8(TestSupport::readFile(output.mid(saved_at, output.indexOf(QLatin1Char('\n'), saved_at) - saved_at)));
    for (const QString& expected : std::as_const(design))
        holds(design_file, expected, QStringLiteral("the design file"));
    if (exported.isEmpty())
        return;
    const QString read = ise_project ? QFileInfo(output_file).absolutePath() + QStringLiteral("/add_options.tcl")
                                     : output_file;
    const QString written = QString::fromUtf8(TestSupport::readFile(read));
    for (const QString& expected : exported.mid(1))
        holds(written, expected, read);
}

namespace {

// An ISE project of version 13.4 in work/in, whose one file is there, and
// the project's state as the stand-in's ISE knows it.
QString writeIseProject(const TestSupport::TemporaryFolder& work, const QByteArray& state)
{
    work.writeFile(QStringLiteral("src/top_entity.vhd"), "-- top\n");
    work.writeFile(QStringLiteral("in/top.xise.state"), state);
    return work.writeFile(QStringLiteral("in/top.xise"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns:xil_pn=\"http://www.xilinx.com/"
                          "XMLSchema\"><version xil_pn:ise_version=\"13.4\" xil_pn:schema_version=\"2\"/></project>\n");
}

// The sh line with which xtclsh records each start in the file.
QByteArray recordStart(const QString& file)
{
    return "echo \"$$\" >> '" + file.toUtf8() + "'\n";
}

qsizetype startsIn(const QString& file)
{
    return TestSupport::readFile(file).count('\n');
}

} // namespace

void tst_XilinxShell::iseProjectAnswerSaysWhy_data()
{
    QTest::addColumn<QByteArray>("mode");   // TRV_XTCLSH_MODE of the stand-in
    QTest::addColumn<QByteArray>("top");    // the project's "Top"; empty: none
    QTest::addColumn<QString>("answer");    // what the answer says; %1 stands for the project, %2 for xtclsh
    QTest::addColumn<int>("starts");        // the runs of xtclsh; 0: not counted

    const QString unread = "Failed to parse design from \"%1\": xtclsh failed to extract the options of the ISE "
                           "project %1: %2 ";
    QTest::newRow("xtclsh ends with an error line")
        << QByteArray("fail") << QByteArray("top_entity")
        << unread + "ended with exit code 2. xtclsh's last error: ERROR:xtclsh - the stand-in was asked to fail." << 1;
    QTest::newRow("xtclsh ended by signal 15")
        << QByteArray("killed") << QByteArray("top_entity")
        << unread + "ended by signal 15. xtclsh's last error: ERROR:xtclsh - the stand-in is being ended." << 1;
    QTest::newRow("no top level")
        << QByteArray() << QByteArray()
        << "Failed to find the \"Top\" property in the input project. The top level of your design will not be set."
        << 0;
}

// The answer of an ISE project import says why it failed: how xtclsh ended
// (its exit code, or the signal that ended it) and the last error line it
// wrote, pointing to no log, after one run of it; and a project that names
// no top level is imported saying so, as the other imports say it.
void tst_XilinxShell::iseProjectAnswerSaysWhy()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, top);
    QFETCH(QString, answer);
    QFETCH(int, starts);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    const QString started = work.filePath(QStringLiteral("xtclsh.starts"));
    installIse(session, work.filePath(QStringLiteral("ise")), recordStart(started));
    const QString xise = writeIseProject(
        work, "libraries {} files {../src/top_entity.vhd} project {"
                  + (top.isEmpty() ? QByteArray() : "Top " + top + " ") + "{Working Directory} .} processes {}\n");
    const QString run = work.writeFile(QStringLiteral("run.tcl"), "set xise " + tclWord(xise) + "\n" + R"TCL(
catch {designs add $xise} answer
puts "ANSWER: $answer"
puts DONE
quit 0
)TCL");
    qputenv("TRV_XTCLSH_MODE", mode);
    const auto reset = qScopeGuard([] { qunsetenv("TRV_XTCLSH_MODE"); });
    const QString output = runShell(session.path(), run);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    const QString said = output.section(QStringLiteral("ANSWER: "), 1).section(QStringLiteral("\nDONE"), 0, 0);
    answer.replace(QLatin1String("%1"), xise)
        .replace(QLatin1String("%2"), work.filePath(QStringLiteral("ise/ISE/bin/lin64/xtclsh")));
    QVERIFY2(said.contains(answer), qPrintable(QStringLiteral("%1\n-- lacks --\n%2").arg(said, answer)));
    QVERIFY2(!said.contains(QLatin1String("See the")) && !said.contains(QLatin1String("exit code 15")),
             qPrintable(said));
    if (starts > 0)
        QCOMPARE(startsIn(started), qsizetype(starts));
}

void tst_XilinxShell::signalDuringImportGivesItUp_data()
{
    QTest::addColumn<QString>("input");   // "xise" or "tcl"
    QTest::addColumn<QString>("tool");    // the tool that works on when the signal comes
    QTest::addColumn<int>("run");         // the run of that tool the signal comes in
    // Files that run lists; 0: it works on instead, and the signal comes
    // while it does. With files, the run lists them at once and ends, and
    // the signal comes while the import reads the list.
    QTest::addColumn<int>("listed");
    // The runs of xtclsh of an ISE project import: the implementation
    // options, the project settings, the build configuration, the files.
    QTest::newRow("ISE project, xtclsh reading its options") << "xise" << "xtclsh" << 1 << 0;
    QTest::newRow("ISE project, xtclsh reading its project settings") << "xise" << "xtclsh" << 2 << 0;
    QTest::newRow("ISE project, xtclsh reading its build configuration") << "xise" << "xtclsh" << 3 << 0;
    QTest::newRow("ISE project, xtclsh reading its files") << "xise" << "xtclsh" << 4 << 0;
    QTest::newRow("ISE project, its list of a million files read") << "xise" << "xtclsh" << 4 << 1000000;
    // The part an ISE Tcl script names is checked against the installation.
    QTest::newRow("ISE Tcl script, partgen listing the families") << "tcl" << "partgen" << 1 << 0;
    QTest::newRow("ISE Tcl script, partgen listing the parts of a family") << "tcl" << "partgen" << 2 << 0;
}

// Reading an ISE project waits on xtclsh, which for a large project takes a
// while, and so does reading the list of its files that xtclsh writes; an
// ISE Tcl script's part is looked up with partgen. A termination signal
// stops the tool, or the reading of the list, and ends the shell within
// moments: the import is given up with one line that says so and no other
// reason, nothing of a design made of part of the list is said, no tool
// starts after the stop, and nothing is left of it: the input's folder is as
// it was and no design was made.
void tst_XilinxShell::signalDuringImportGivesItUp()
{
    QFETCH(QString, input);
    QFETCH(QString, tool);
    QFETCH(int, run);
    QFETCH(int, listed);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    const QString started = work.filePath(QStringLiteral("tool.starts"));
    // The tool as on a large project: at the run given it works on with a
    // program of its own, or lists the files and ends.
    const QString working = work.filePath(QStringLiteral("tool.working"));
    QByteArray at_run = "sleep 300 & echo > '" + working.toUtf8() + "'; wait";
    if (listed > 0) {
        QByteArray list;
        list.reserve(24 * qsizetype(listed));
        for (int i = 0; i < listed; ++i)
            list += "xfile add \"../src/f" + QByteArray::number(i) + ".vhd\"\n";
        // Where the files' run writes its list: files.tcl in the folder it runs in.
        at_run = "cp '" + work.writeFile(QStringLiteral("listing.tcl"), list).toUtf8() + "' files.tcl; echo > '"
            + working.toUtf8() + "'; exit 0";
    }
    const QByteArray slow = recordStart(started) + "if [ \"$(wc -l < '" + started.toUtf8() + "')\" -eq "
        + QByteArray::number(run) + " ]; then " + at_run + "; fi\n";
    installIse(session, work.filePath(QStringLiteral("ise")), tool == QLatin1String("xtclsh") ? slow : QByteArray());
    if (tool == QLatin1String("partgen")) {
        const QString partgen = work.filePath(QStringLiteral("ise/ISE/bin/lin64/partgen"));
        const QByteArray listing = TestSupport::readFile(partgen);
        work.writeFile(QStringLiteral("ise/ISE/bin/lin64/partgen"), "#!/bin/sh\n" + slow + listing);
        QVERIFY(QFile::setPermissions(partgen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString path = input == QLatin1String("xise")
        ? writeIseProject(work, "libraries {} files {../src/top_entity.vhd} project {Top top_entity} processes {}\n")
        : work.writeFile(QStringLiteral("in/top.tcl"),
                         "project set family \"virtex6\"\nproject set device \"xc6vlx240t\"\n"
                         "project set package \"ff1156\"\nproject set speed \"-1\"\n"
                         "project set top \"top_entity\"\nproject set \"Working Directory\" \".\"\n"
                         "xfile add \"../src/top_entity.vhd\"\n");
    work.writeFile(QStringLiteral("src/top_entity.vhd"), "-- top\n");
    const QStringList inputs = TestSupport::treeListing(work.filePath(QStringLiteral("in")));
    const QStringList designs = TestSupport::treeListing(repository.path());
    const QString script = work.writeFile(QStringLiteral("run.tcl"), "set input " + tclWord(path) + "\n" + R"TCL(
catch {designs add $input} answer
puts "ANSWER: $answer"
quit 0
)TCL");

    TestSupport::ProcessMark mark;
    QProcess shell;
    shell.setProcessEnvironment(mark.environment());
    QElapsedTimer starting;
    starting.start();
    startShell(&shell, session.path(), script);
    QTRY_COMPARE_WITH_TIMEOUT(startsIn(started), qsizetype(run), 30000);
    // The tool at work: the program it started runs.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(working), 10000);
    // What the start took here and now, up to the tool at work.
    const qint64 startTook = starting.elapsed();
    // Well into the reading of the list, which takes seconds.
    if (listed > 0)
        QTest::qWait(1500);
    const qint64 shellId = shell.processId();
    QElapsedTimer ending;
    ending.start();
    QVERIFY(::kill(pid_t(shellId), SIGTERM) == 0);
    QVERIFY(shell.waitForFinished(30000));
    const qint64 took = ending.elapsed();
    QCOMPARE(shell.exitCode(), 128 + SIGTERM);
    const QString output = QString::fromUtf8(shell.readAll());
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(path);
    QVERIFY2(output.count(given_up) == 1, qPrintable(output));
    QVERIFY2(output.count(QLatin1String("given up")) == 1, qPrintable(output));
    for (const char* reason : {"failed", "Failed", "Cannot start", "\"Top\"", "could not be read", "not offered",
                               "exit code", "signal", "See the", "ANSWER", "does not exist", "further files",
                               "named after the top level"})
        QVERIFY2(!output.contains(QLatin1String(reason)), qPrintable(output));
    // Looked at once what ends what is left of the runs has ended.
    QVERIFY(TestSupport::waitForToolWatchdog(shellId, 10000 * TestSupport::slowdown()));
    QCOMPARE(mark.processes(), QList<qint64>());
    QCOMPARE(startsIn(started), qsizetype(run));
    QCOMPARE(TestSupport::treeListing(work.filePath(QStringLiteral("in"))), inputs);
    QCOMPARE(TestSupport::treeListing(repository.path()), designs);
    // Where the shell makes the design.
    const QString made = session.filePath(QStringLiteral("designs"));
    QVERIFY2(!QFileInfo::exists(made), qPrintable(TestSupport::treeListing(made).join(QLatin1Char('\n'))));
    // Within moments: the tool is stopped as a tool is, and the rest takes
    // what the shell's ending with nothing under way takes now.
    const qint64 plain = endingWithNothingUnderWay(work, session.path(), SIGTERM, mark.environment());
    QVERIFY2(plain >= 0, "the shell did not end with nothing under way");
    QVERIFY2(took < TestSupport::stoppingEndingBound(plain, startTook),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way and a start of %3 ms")
                            .arg(took)
                            .arg(plain)
                            .arg(startTook)));
}

void tst_XilinxShell::signalDuringLargeScriptImportGivesItUp_data()
{
    QTest::addColumn<QString>("input");      // the file imported, in in/
    QTest::addColumn<QString>("project");    // a .qpf beside it; empty: none
    QTest::addColumn<QByteArray>("head");    // the lines before the commands
    QTest::addColumn<QByteArray>("command"); // one command of the script; %1 stands for its number
    QTest::addColumn<int>("commands");
    QTest::addColumn<QByteArray>("tail");    // the lines after them
    // When the signal comes: "reading", wait ms into it; "later pass", wait
    // ms after the mark (heard within a second); "build", a quarter
    // of the way into the making of the design after the reading, as long as
    // that took in an unsignalled run (told by mark, a note that the shell
    // writes as the last pass of the reading ends); "top level", as the
    // settings file is opened the fourth time, to look for the top level.
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("wait");
    QTest::addColumn<QString>("mark");
    const QByteArray quartus_file = "set_global_assignment -name VHDL_FILE src/f%1.vhd\n";
    QTest::newRow("ISE Tcl script") << "top.tcl" << QString() << QByteArray() << QByteArray("xfile add src/f%1.vhd\n")
                                    << 1000000 << QByteArray() << "reading" << 500 << QString();
    QTest::newRow("Quartus script") << "top.tcl" << QString() << QByteArray() << quartus_file << 1000000
                                    << QByteArray() << "reading" << 500 << QString();
    // The settings file is read once to judge the project, then for the
    // import: the signal comes in the one and in the other.
    for (const int wait : {500, 2500, 5000})
        QTest::addRow("Quartus project, %d ms into the reading", wait)
            << "top.qsf" << "top.qpf" << QByteArray() << quartus_file << 1000000 << QByteArray() << "reading" << wait
            << QString();
    // A list is read line by line before the design is made.
    for (const int wait : {500, 2500})
        QTest::addRow("PRJ list, %d ms into the reading", wait)
            << "top.prj" << QString() << QByteArray() << QByteArray("vhdl work src/f%1.vhd\n") << 1000000
            << QByteArray() << "reading" << wait << QString();
    // The file the reading cannot take, last, is named as the pass that
    // takes files ends.
    const QByteArray quartus_top = "set_global_assignment -name TOP_LEVEL_ENTITY top\n";
    const QByteArray quartus_late = "set_global_assignment -name VHDL_FILE $late\n";
    const QString computed = QStringLiteral("is computed by the script");
    QTest::newRow("Quartus script, while its design is made")
        << "top.tcl" << QString() << quartus_top << quartus_file << 50000 << quartus_late << "build" << 0 << computed;
    QTest::newRow("Quartus project, while its design is made")
        << "top.qsf" << "top.qpf" << quartus_top << quartus_file << 50000 << quartus_late << "build" << 0
        << computed;
    // Without a top level in its settings, a project's settings file is read
    // once more for it, after the files.
    QTest::newRow("Quartus project, while its top level is looked for")
        << "top.qsf" << "top.qpf" << QByteArray() << quartus_file << 100000 << QByteArray() << "top level" << 0
        << QString();
    QTest::newRow("ISE Tcl script, while its design is made")
        << "top.tcl" << QString() << QByteArray("project set top top\nproject set \"Working Directory\" \".\"\n")
        << QByteArray("xfile add src/f%1.vhd\n") << 50000 << QByteArray("# xfile add late.vhd\n") << "build" << 0
        << QStringLiteral("is a comment: not taken");
    // The line that leaves its group short is named as the passes after the
    // reading begin: one logs what the reading found, one rewrites every name
    // that climbs above the root, one looks for variants, one makes the files.
    for (const int wait : {300, 1500, 4000})
        QTest::addRow("PRJ list, %d ms into its later passes", wait)
            << "top.prj" << QString() << QByteArray("vhdl work\n")
            << QByteArray("vhdl work ../../../../../../../../s/f%1.vhd\n") << 1000000 << QByteArray() << "later pass"
            << wait << QStringLiteral("incomplete file group");
    // The line that leaves its group short is named once the design is
    // being made.
    QTest::newRow("PRJ list, while its design is made")
        << "top.prj" << QString() << QByteArray("vhdl work\n") << QByteArray("vhdl work src/f%1.vhd\n") << 50000
        << QByteArray() << "build" << 0 << QStringLiteral("incomplete file group");
}

namespace {

// A run of "designs add" on an input in the shell, the moments it met in ms
// from when the import started: the mark, each opening of the file watched,
// the first note of the design made (a file the input names that does not
// exist), the signal, the line that gives the import up and the end of the
// shell.
struct LargeImport
{
    QByteArray output;
    qint64 marked = -1;
    QList<qint64> opened;
    qint64 built = -1;
    qint64 signalled = -1;
    qint64 givenUp = -1;
    qint64 ended = -1;
    int exitCode = -1;
};

// Imports path in a shell of session. signalAt, asked as the run goes with
// what it met so far, answers when SIGTERM goes out (ms from the start of the
// import); without it the shell is killed once the design is made, which is
// all an unsignalled run is there to tell.
LargeImport runLargeImport(const QString& session, const QString& path, const QString& mark,
                           const std::function<qint64(const LargeImport&)>& signalAt,
                           const TestSupport::TemporaryFolder& work, const QString& watched = QString())
{
    TestSupport::OpenCounter opens(watched.isEmpty() ? path : watched);
    const QString run = work.writeFile(QStringLiteral("run.tcl"), "set input " + tclWord(path) + "\n" + R"TCL(
puts READING
catch {designs add $input} answer
puts "ANSWER: $answer"
quit 0
)TCL");
    const QByteArray given_up =
        QStringLiteral("The import of %1 was given up: the program is ending.").arg(path).toUtf8();
    LargeImport result;
    QProcess shell;
    startShell(&shell, session, run);
    QElapsedTimer clock;
    const auto look = [&]() {
        result.output += shell.readAll();
        if (!clock.isValid() && result.output.contains("READING")) {
            clock.start();
            result.output.remove(0, result.output.indexOf("READING"));
        }
        if (!clock.isValid())
            return;
        const qint64 now = clock.elapsed();
        if (result.marked < 0 && !mark.isEmpty() && result.output.contains(mark.toUtf8()))
            result.marked = now;
        while (result.opened.size() < opens.opens())
            result.opened << now;
        if (result.built < 0 && result.output.contains("that the input names does not exist"))
            result.built = now;
        if (result.givenUp < 0 && result.output.contains(given_up))
            result.givenUp = now;
    };
    QElapsedTimer limit;
    limit.start();
    while (shell.state() != QProcess::NotRunning && limit.elapsed() < 300000) {
        shell.waitForReadyRead(10);
        look();
        if (!clock.isValid())
            continue;
        if (!signalAt && result.built >= 0) {
            shell.kill();
            break;
        }
        if (signalAt && result.signalled < 0) {
            const qint64 at = signalAt(result);
            if (at >= 0 && clock.elapsed() >= at) {
                result.signalled = clock.elapsed();
                ::kill(pid_t(shell.processId()), SIGTERM);
            }
        }
    }
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        shell.waitForFinished();
    }
    look();
    result.ended = clock.isValid() ? clock.elapsed() : -1;
    result.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    return result;
}

} // namespace

// A script of a million commands, or a list of a million lines, takes
// seconds to read, and a design of tens of thousands of files seconds to
// make once it is read. A termination signal that comes while it is read,
// whichever pass of the reading it meets, or while its design is made ends
// the shell within moments: the import is given up with one line that says
// so and says nothing of the design it was making, and no design was made
// anywhere, no folder of one left.
void tst_XilinxShell::signalDuringLargeScriptImportGivesItUp()
{
    QFETCH(QString, input);
    QFETCH(QString, project);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, command);
    QFETCH(int, commands);
    QFETCH(QByteArray, tail);
    QFETCH(QString, moment);
    QFETCH(int, wait);
    QFETCH(QString, mark);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    QByteArray script = head;
    script.reserve(command.size() * commands + 64);
    for (int i = 0; i < commands; ++i)
        script += QByteArray(command).replace("%1", QByteArray::number(i));
    script += tail;
    QString path = work.writeFile(QStringLiteral("in/") + input, script);
    script.clear();
    if (!project.isEmpty())
        path = work.writeFile(QStringLiteral("in/") + project, "PROJECT_REVISION = \"top\"\n");
    const QStringList inputs = TestSupport::treeListing(work.filePath(QStringLiteral("in")));
    const QStringList designs = TestSupport::treeListing(repository.path());
    // Where the shell makes the design.
    const QString made = session.filePath(QStringLiteral("designs"));
    QVERIFY(!QFileInfo::exists(made));

    // How long making the design takes here and now, in a run of its own.
    qint64 making = -1;
    if (moment == QLatin1String("build")) {
        TestSupport::TemporaryFolder measured;
        configureSession(measured, repository);
        const LargeImport unsignalled = runLargeImport(measured.path(), path, mark, {}, work);
        QVERIFY2(unsignalled.marked >= 0 && unsignalled.built > unsignalled.marked,
                 unsignalled.output.right(2000).constData());
        making = unsignalled.built - unsignalled.marked;
    }
    // The settings are read to judge the project, for its settings, for its
    // files and for its top level.
    const QString settings = work.filePath(QStringLiteral("in/") + input);
    const LargeImport run = runLargeImport(
        session.path(), path, mark,
        [&](const LargeImport& so_far) -> qint64 {
            if (moment == QLatin1String("reading"))
                return wait;
            if (moment == QLatin1String("top level"))
                return so_far.opened.size() >= 4 ? so_far.opened.at(3) : -1;
            if (moment == QLatin1String("later pass"))
                return so_far.marked < 0 ? -1 : so_far.marked + wait;
            return so_far.marked < 0 ? -1 : so_far.marked + making / 4;
        },
        work, settings);
    const QString said = QString::fromUtf8(run.output);
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(path);
    QVERIFY2(run.signalled >= 0, qPrintable(said.right(2000)));
    QVERIFY2(said.count(given_up) == 1, qPrintable(said.right(2000)));
    QCOMPARE(run.exitCode, 128 + SIGTERM);
    // When the reading gave up (the shell writes each line as it comes):
    // within moments, where reading the rest, or making the rest of the
    // design, takes seconds. "Moments" are measured by the work as it goes
    // here and now: sooner than the reading had run when the signal came, a
    // third of the making, one of the readings. The rest of the ending takes
    // what it takes on a busy machine.
    const qint64 heard = run.givenUp - run.signalled;
    const qint64 bound = moment == QLatin1String("reading") ? qMax(wait, 1000) * TestSupport::slowdown()
        : moment == QLatin1String("later pass")             ? 1000 * TestSupport::slowdown()
        : moment == QLatin1String("build")                  ? making / 3
                                                            : run.opened.value(2) - run.opened.value(1);
    QVERIFY2(heard >= 0 && heard < bound,
             qPrintable(QStringLiteral("given up %1 ms after the signal (at most %2), ended after %3 ms")
                            .arg(heard)
                            .arg(bound)
                            .arg(run.ended - run.signalled)));
    QVERIFY2(run.ended - run.signalled < 30000 * TestSupport::slowdown(),
             qPrintable(QStringLiteral("ended %1 ms after the signal").arg(run.ended - run.signalled)));
    // Nothing of the design being made is said: neither its files, nor its
    // top level, nor the design itself.
    for (const char* reason : {"failed", "Failed", "Successfully", "ANSWER", "not imported", "does not exist",
                               "further files", "TOP_LEVEL_ENTITY", "\"Top\"", "No file of the design",
                               "was stopped", "too many times"})
        QVERIFY2(!said.contains(QLatin1String(reason)), qPrintable(said.right(2000)));
    QCOMPARE(TestSupport::treeListing(work.filePath(QStringLiteral("in"))), inputs);
    QCOMPARE(TestSupport::treeListing(repository.path()), designs);
    QVERIFY2(!QFileInfo::exists(made), qPrintable(TestSupport::treeListing(made).join(QLatin1Char('\n'))));
}

// A termination signal late in the import of a list of many lines, once its
// design holds all its files, ends the shell within moments: the design
// that was being made is not freed file by file while the program ends,
// and nothing of it stays on disk, no folder, no lock. "Moments" are judged
// by the same shell's ending with nothing under way and by the time the
// design's making took, both measured here and now.
void tst_XilinxShell::signalLateInALargeImportEndsWithinMoments()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    TestSupport::TemporaryFolder work;
    configureSession(session, repository);
    const int lines = 400000;
    QByteArray list = "vhdl work\n";
    list.reserve(32 * lines);
    for (int i = 0; i < lines; ++i)
        list += "vhdl work src/f" + QByteArray::number(i) + ".vhd\n";
    const QString path = work.writeFile(QStringLiteral("in/top.prj"), list);
    list.clear();
    const QStringList inputs = TestSupport::treeListing(work.filePath(QStringLiteral("in")));

    // The same shell's ending with nothing under way.
    const QString idle = work.writeFile(QStringLiteral("idle.tcl"), "puts READY\nflush stdout\nvwait forever\n");
    QProcess plainShell;
    startShell(&plainShell, session.path(), idle);
    QByteArray plainOutput;
    while (!plainOutput.contains("READY") && plainShell.state() != QProcess::NotRunning) {
        plainShell.waitForReadyRead(100);
        plainOutput += plainShell.readAll();
    }
    QVERIFY2(plainOutput.contains("READY"), plainOutput.constData());
    QElapsedTimer plainEnding;
    plainEnding.start();
    QVERIFY(::kill(pid_t(plainShell.processId()), SIGTERM) == 0);
    QVERIFY(plainShell.waitForFinished(30000));
    const qint64 plain = plainEnding.elapsed();

    // The signal comes as the design, which holds every file, names the
    // first one that does not exist.
    const LargeImport run = runLargeImport(
        session.path(), path, QStringLiteral("incomplete file group"),
        [](const LargeImport& so_far) -> qint64 { return so_far.built; }, work);
    const QString said = QString::fromUtf8(run.output);
    QVERIFY2(run.signalled >= 0 && run.marked >= 0 && run.built > run.marked, qPrintable(said.right(2000)));
    QCOMPARE(run.exitCode, 128 + SIGTERM);
    // Qt Test cuts a message at a thousand characters: the count and the
    // output's end are what tell a failure.
    const qsizetype given_up =
        said.count(QStringLiteral("The import of %1 was given up: the program is ending.").arg(path));
    QVERIFY2(given_up == 1, qPrintable(QStringLiteral("said %1 times; the output of %2 characters ends: %3")
                                           .arg(given_up)
                                           .arg(said.size())
                                           .arg(said.right(600))));
    const qint64 took = run.ended - run.signalled;
    const qint64 making = run.built - run.marked;
    QVERIFY2(took < 2 * plain + making / 12,
             qPrintable(QStringLiteral("ended %1 ms after the signal, against %2 ms with nothing under way and %3 ms "
                                       "for the making of the design")
                            .arg(took)
                            .arg(plain)
                            .arg(making)));
    QCOMPARE(TestSupport::treeListing(work.filePath(QStringLiteral("in"))), inputs);
    QCOMPARE(TestSupport::treeListing(repository.path()), QStringList());
    const QString made = session.filePath(QStringLiteral("designs"));
    QVERIFY2(!QFileInfo::exists(made), qPrintable(TestSupport::treeListing(made).join(QLatin1Char('\n'))));
}

namespace {

// An import of path run to its end in a shell of session: the ms from the
// start of the import to the note that closes what the reader found, and to
// the moment the design file is there (its save done); -1 when not seen.
struct ImportSave
{
    QByteArray output;
    qint64 noted = -1;
    qint64 saved = -1;
    qint64 signalled = -1;
    qint64 ended = -1;
    int exitCode = -1;
};

// The closing note of the files a list names that are missing: the reader
// is done, and the import goes on to set up the design's folder and save it.
const QByteArray kReaderDone = "further files that the input names are missing";

ImportSave runImportSave(const QString& session, const QString& path, const QString& design_file, qint64 signal_after,
                         const TestSupport::TemporaryFolder& work)
{
    const QString run = work.writeFile(QStringLiteral("save.tcl"), "set input " + tclWord(path) + "\n" + R"TCL(
puts READING
flush stdout
catch {designs add $input} answer
puts "ANSWER: [string range $answer 0 80]"
quit 0
)TCL");
    ImportSave result;
    QProcess shell;
    startShell(&shell, session, run);
    QElapsedTimer clock;
    QElapsedTimer limit;
    limit.start();
    while (shell.state() != QProcess::NotRunning && limit.elapsed() < 600000) {
        shell.waitForReadyRead(5);
        result.output += shell.readAll();
        if (!clock.isValid() && result.output.contains("READING"))
            clock.start();
        if (!clock.isValid())
            continue;
        if (result.noted < 0 && result.output.contains(kReaderDone))
            result.noted = clock.elapsed();
        if (result.saved < 0 && QFileInfo::exists(design_file))
            result.saved = clock.elapsed();
        if (signal_after >= 0 && result.noted >= 0 && result.signalled < 0
            && clock.elapsed() >= result.noted + signal_after) {
            result.signalled = clock.elapsed();
            ::kill(pid_t(shell.processId()), SIGTERM);
        }
    }
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        shell.waitForFinished();
    }
    result.output += shell.readAll();
    result.ended = clock.isValid() ? clock.elapsed() : -1;
    result.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    return result;
}

} // namespace

// Once the reader of a large list is done, the import saves the design it
// made, which takes seconds, into a design repository of the session. A
// termination signal that comes while the design is written gives the
// import up within moments: nothing is written, no folder of the design is
// left, and the shell says neither that it waits for the save nor anything
// of the design.
void tst_XilinxShell::signalAsALargeImportSavesItsDesignGivesItUp()
{
    TestSupport::TemporaryFolder work;
    const int lines = 60000;
    QByteArray list = "vhdl work\n";
    for (int i = 0; i < lines; ++i)
        list += "vhdl work src/f" + QByteArray::number(i) + ".vhd\n";
    const QString path = work.writeFile(QStringLiteral("in/top.prj"), list);
    list.clear();
    const QStringList inputs = TestSupport::treeListing(work.filePath(QStringLiteral("in")));
    // Each run in a session of its own, whose designs the repository lists.
    const auto session = [](const TestSupport::TemporaryFolder& folder, const TestSupport::TemporaryFolder& firmware) {
        configureSession(folder, firmware);
        QSettings settings(folder.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Repositories/designs/Path"), folder.filePath(QStringLiteral("designs")));
        settings.setValue(QStringLiteral("Repositories/designs/Activity"), true);
    };
    const auto designFile = [](const TestSupport::TemporaryFolder& folder) {
        return folder.filePath(QStringLiteral("designs/Firmware/top/top.tvd.xml"));
    };

    // How long the save takes here and now, from the reader's closing note
    // to the design file in its place.
    TestSupport::TemporaryFolder measured;
    TestSupport::TemporaryFolder measuredFirmware;
    session(measured, measuredFirmware);
    const ImportSave unsignalled = runImportSave(measured.path(), path, designFile(measured), -1, work);
    QVERIFY2(unsignalled.noted >= 0 && unsignalled.saved > unsignalled.noted && unsignalled.exitCode == 0,
             unsignalled.output.right(1500).constData());
    const qint64 saving = unsignalled.saved - unsignalled.noted;
    const qint64 plain =
        endingWithNothingUnderWay(work, measured.path(), SIGTERM, QProcessEnvironment::systemEnvironment());
    QVERIFY(plain >= 0);

    // The signal halfway through the save.
    TestSupport::TemporaryFolder signalled;
    TestSupport::TemporaryFolder firmware;
    session(signalled, firmware);
    const ImportSave run = runImportSave(signalled.path(), path, designFile(signalled), saving / 2, work);
    const QString said = QString::fromUtf8(run.output);
    QVERIFY2(run.signalled >= 0, qPrintable(said.right(1500)));
    QCOMPARE(run.exitCode, 128 + SIGTERM);
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(path);
    QVERIFY2(said.count(given_up) == 1, qPrintable(said.right(1500)));
    for (const char* reason : {"is being saved", "ANSWER", "Successfully", "Failed", "failed", "could not"})
        QVERIFY2(!said.contains(QLatin1String(reason)), qPrintable(said.right(1500)));
    // Within moments: the ending with nothing under way, and a quarter of
    // the save, which would otherwise be waited for to its end.
    const qint64 took = run.ended - run.signalled;
    QVERIFY2(took < 2 * plain + saving / 4,
             qPrintable(QStringLiteral("ended %1 ms after the signal, against %2 ms with nothing under way and %3 ms "
                                       "for the save")
                            .arg(took)
                            .arg(plain)
                            .arg(saving)));
    QCOMPARE(TestSupport::treeListing(work.filePath(QStringLiteral("in"))), inputs);
    QCOMPARE(TestSupport::treeListing(firmware.path()), QStringList());
    const QString made = signalled.filePath(QStringLiteral("designs"));
    QVERIFY2(!QFileInfo::exists(made), qPrintable(TestSupport::treeListing(made).join(QLatin1Char('\n'))));
}

TRV_TEST_MAIN(tst_XilinxShell)
#include "tst_xilinxshell.moc"
