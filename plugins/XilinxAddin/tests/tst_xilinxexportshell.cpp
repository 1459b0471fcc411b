#include "isestandin.h"
#include "xilinxshellrun.h"

#include <testsupport/endingbound.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QtTest>
#include <testsupport/testmain.h>

#include <csignal>

// "design save" with Xilinx suffixes in the command-line shell: the design
// manager hands the file to the Xilinx parser, which writes the XST project
// file directly and creates the ISE project through (a stand-in) xtclsh.
using XilinxShellTest::runShell;
using XilinxShellTest::startShell;

namespace {

// Whether a process runs (a zombie that nobody reaped has ended).
bool runs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// A script for the shell that saves a new design holding the file top to
// output and prints "ANSWER <code>: <answer>".
QString saveScript(const TestSupport::TemporaryFolder& work, const QString& name, const QString& top,
                   const QString& output)
{
    return work.writeFile(name + QStringLiteral(".tcl"),
                          "set top {" + top.toUtf8() + "}\nset output {" + output.toUtf8() + "}\n" + R"TCL(
designs new fw {Firmware Design} {HDL Design}
designs set_active [lindex [designs list] 0]
files add $top
set code [catch {design save $output} answer]
puts "ANSWER $code: $answer"
quit 0
)TCL");
}

// How long the shell takes here and now to end on the signal with nothing
// under way, with a design of the file top open in the session; -1 when it
// did not run or end as asked.
qint64 endingWithNothingUnderWay(const TestSupport::TemporaryFolder& work, const QString& session, const QString& top,
                                 int signal, const QProcessEnvironment& environment)
{
    const QString script = work.writeFile(QStringLiteral("idle.tcl"), "set top {" + top.toUtf8() + "}\n" + R"TCL(
designs new fw {Firmware Design} {HDL Design}
designs set_active [lindex [designs list] 0]
files add $top
puts READY
flush stdout
vwait ::forever
)TCL");
    return XilinxShellTest::endingWithNothingUnderWay(session, script, signal, environment);
}

// The stand-ins of Vivado below vivado and, where xilinx is given, of
// PlanAhead below it, which run the tool stand-in script.
void installStandIns(const QString& vivado, const QString& xilinx = QString())
{
    const QByteArray standin = TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8();
    XilinxTest::writeExecutable(vivado + QStringLiteral("/bin/vivado"),
                                "#!/bin/sh\nexec tclsh8.6 '" + standin + "' vivado \"$@\"\n");
    if (!xilinx.isEmpty())
        XilinxTest::writeExecutable(xilinx + QStringLiteral("/PlanAhead/bin/planAhead"),
                                    "#!/bin/sh\nexec tclsh8.6 '" + standin + "' planahead \"$@\"\n");
}

// Two shells in sessions of their own ("first" and "second" in work) with
// the settings given run a script each; the second starts once the tool log
// holds started, while the first one's tool runs, and the tool stand-ins
// take their time ("slow"). Answers what each printed, the first one's first.
QStringList raceTwoShells(const TestSupport::TemporaryFolder& work, const QVariantMap& settings,
                          const QStringList& scripts, const QString& tool_log, const QByteArray& started)
{
    QStringList sessions;
    for (const char* name : {"first", "second"}) {
        sessions << work.filePath(QLatin1String(name));
        XilinxTest::writeSettings(sessions.last(), settings);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TRV_TOOL_LOG"), tool_log);
    environment.insert(QStringLiteral("TRV_XILINX_MODE"), QStringLiteral("slow"));
    // The first one's tool ends only once the second shell is done, however
    // long a shell takes to start.
    const QString release = work.filePath(QStringLiteral("release"));
    environment.insert(QStringLiteral("TRV_XILINX_RELEASE"), release);
    QProcess first;
    QProcess second;
    first.setProcessEnvironment(environment);
    second.setProcessEnvironment(environment);
    XilinxShellTest::startShell(&first, sessions.at(0), scripts.at(0));
    QElapsedTimer waited;
    waited.start();
    while (!TestSupport::readFile(tool_log).contains(started) && waited.elapsed() < 20000 * TestSupport::slowdown())
        QTest::qWait(50);
    XilinxShellTest::startShell(&second, sessions.at(1), scripts.at(1));
    second.waitForFinished(60000 * TestSupport::slowdown());
    work.writeFile(QStringLiteral("release"), "");
    first.waitForFinished(60000 * TestSupport::slowdown());
    return {QString::fromUtf8(first.readAll()), QString::fromUtf8(second.readAll())};
}

} // namespace

class tst_XilinxExportShell : public QObject
{
    Q_OBJECT
private slots:
    void saveAsPrjAndIseProject();
    void saveAnswersWhatItKeptAndLeftOut();
    void secondExportToTheSameProjectSaysItLost();
    void secondProjectInTheSameFolderSaysItLost_data();
    void secondProjectInTheSameFolderSaysItLost();
    void endedShellLeavesNoToolNorScratch_data();
    void endedShellLeavesNoToolNorScratch();
    void endedProjectExportLeavesTheUsersProject_data();
    void endedProjectExportLeavesTheUsersProject();
    void reexportSetsTheToolsWorkAside_data();
    void reexportSetsTheToolsWorkAside();
    void exportAfterAKilledOneLeavesNothingOfIt_data();
    void exportAfterAKilledOneLeavesNothingOfIt();
};

void tst_XilinxExportShell::saveAsPrjAndIseProject()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(work.filePath(QStringLiteral("xilinx")));
    XilinxTest::writeSettings(session.path(), XilinxTest::environmentSettings(ise));
    const QString script = work.writeFile(QStringLiteral("export.tcl"), R"TCL(
proc expect {code cmd expected} {
    set got [catch {uplevel 1 $cmd} result]
    if {$got != $code || ![string match $expected $result]} {
        puts "MISMATCH: $cmd -> $got {$result}"
        quit 1
    }
    return $result
}
expect 0 {designs new fw {Firmware Design} {HDL Design}} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set src [file join [design get wfp] src]
file mkdir $src
foreach name {alu.vhd top.vhd} { close [open [file join $src $name] w] }
expect 0 [list files add [file join $src alu.vhd]] *
expect 0 [list files add [file join $src top.vhd]] *
set prj [file join [design get wfp] out fw.prj]
expect 0 [list design save $prj] "Successfully parsed design to file*"
set channel [open $prj]
puts "PRJ=[string map [list [design get wfp] WF "\n" |] [read $channel]]"
close $channel
set xise [file join [design get wfp] ise fw.xise]
expect 0 [list design save $xise] "Successfully parsed design to file*"
puts "XISE=[file exists $xise] [file exists [file join [design get wfp] ise add_files.tcl]]"
set xpr [file join [design get wfp] vivado fw.xpr]
expect 1 [list design save $xpr] "*No Vivado installation is configured*"
puts "XPR=[file exists [file join [design get wfp] vivado]]"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("PRJ=|vhdl work WF/src/alu.vhd|vhdl work WF/src/top.vhd|# Checksum: ")),
             qPrintable(output));
    QVERIFY(output.contains(QLatin1String("XISE=1 1")));
    // No Vivado installation: the save fails saying so, and writes nothing.
    QVERIFY2(output.contains(QLatin1String("XPR=0")), qPrintable(output));
}

// "design save" over a file of the user's keeps it and says where; the
// answer names the files left out and, without an ISE installation, says
// once what the .prj file is written without.
void tst_XilinxExportShell::saveAnswersWhatItKeptAndLeftOut()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    // The design of a list whose "_entity" file is its top level.
    work.writeFile(QStringLiteral("in/src/fw_entity.vhd"), "--\n");
    const QString list = work.writeFile(QStringLiteral("in/fw.prj"), "vhdl work src/fw_entity.vhd\nvhdl work src/gone.vhd\n");
    const QString prj = work.writeFile(QStringLiteral("out/fw.prj"), "vhdl work mine.vhd\n");
    const QString script = work.writeFile(QStringLiteral("export.tcl"), "set list {" + list.toUtf8() + "}\nset prj {"
                                                                            + prj.toUtf8() + "}\n" + R"TCL(
if {[catch {designs add $list} answer]} { puts "ADD FAILED: $answer"; quit 1 }
designs set_active [lindex [designs list] 0]
if {[catch {design save $prj} answer]} { puts "FAILED: $answer"; quit 1 }
puts "ANSWER: $answer"
puts DONE
quit 0
)TCL");
    const QString output = runShell(session.path(), script);
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    const QString answer = output.section(QStringLiteral("ANSWER: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(answer.startsWith(QStringLiteral("Successfully parsed design to file \"%1\"").arg(prj)), qPrintable(output));
    QVERIFY2(answer.contains(QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(prj)), qPrintable(answer));
    QVERIFY2(answer.contains(QStringLiteral("The file %1 is left out of the .prj file: it does not exist.")
                                 .arg(work.filePath(QStringLiteral("in/src/gone.vhd")))),
             qPrintable(answer));
    QCOMPARE(TestSupport::readFile(prj + QStringLiteral(".bak")), QByteArray("vhdl work mine.vhd\n"));
    // What is missing is said once, in the answer and the log, and no tool
    // is started for it.
    const QString missing = QStringLiteral("No ISE installation is configured: XST cannot put the sources in compile "
                                           "order, so the .prj file lists them in the design's order.");
    QCOMPARE(answer.count(missing), 1);
    QCOMPARE(output.count(missing), 2);
    QVERIFY2(!output.contains(QLatin1String("execv")) && !output.contains(QLatin1String("Failed to start")),
             qPrintable(output));
}

// Two shells save their designs to the same Vivado project at once: the one
// that comes while the other's Vivado still runs writes nothing and says so;
// the other succeeds.
void tst_XilinxExportShell::secondExportToTheSameProjectSaysItLost()
{
    TestSupport::TemporaryFolder work;
    const QString vivado = work.filePath(QStringLiteral("vivado"));
    installStandIns(vivado);
    const QString top = work.writeFile(QStringLiteral("src/top.vhd"), "--\n");
    const QString project = work.filePath(QStringLiteral("out/fw.xpr"));
    const QString script = saveScript(work, QStringLiteral("export"), top, project);
    // The second starts while the first one's Vivado makes the project.
    const QStringList answers = raceTwoShells(
        work, XilinxTest::environmentSettings(QString(), vivado), {script, script}, work.filePath(QStringLiteral("vivado.log")), "create_project");
    const QString won = answers.at(0);
    const QString lost = answers.at(1);
    QVERIFY2(won.contains(QStringLiteral("ANSWER 0: Successfully parsed design to file \"%1\"").arg(project)),
             qPrintable(won));
    QVERIFY2(lost.contains(QStringLiteral("ANSWER 1: Failed to parse design to file \"%1\": Cannot export to %1: another "
                                          "export writes it at this moment (")
                               .arg(project)),
             qPrintable(lost));
    // The project is the first one's, kept as it made it; no lock stays.
    QVERIFY(QFileInfo::exists(project));
    QVERIFY(!QFileInfo::exists(project + QStringLiteral(".bak")));
    QVERIFY(!QFileInfo::exists(project + QStringLiteral(".export.lck")));
}

void tst_XilinxExportShell::secondProjectInTheSameFolderSaysItLost_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("scripts");
    // How the creation script names the project it makes.
    QTest::addColumn<QString>("named");
    QTest::newRow("Vivado") << "xpr" << QStringList{"create_vivado_project.tcl", "add_vivado_files.tcl"}
                            << "create_project -name \"%1\"";
    QTest::newRow("PlanAhead") << "ppr" << QStringList{"create_planahead_project.tcl", "add_planahead_files.tcl"}
                               << "create_project -name \"%1\"";
    QTest::newRow("ISE") << "xise" << QStringList{"create_ise_project.tcl", "add_files.tcl", "add_options.tcl"}
                         << "/%1.xise";
}

// Two shells save their designs as two projects of one kind into the same
// folder at once: the scripts that make a project there have fixed names,
// so the one that comes while the other's tool still runs writes nothing and
// names the export that holds them; the other makes its project from its
// own scripts, and its tool runs once.
void tst_XilinxExportShell::secondProjectInTheSameFolderSaysItLost()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, scripts);
    QFETCH(QString, named);
    TestSupport::TemporaryFolder work;
    const QString toolLog = work.filePath(QStringLiteral("tool.log"));
    const QString xilinx = work.filePath(QStringLiteral("xilinx"));
    const QString ise = XilinxTest::makeIseInstallation(xilinx);
    // xtclsh's creation script runs until the second shell is done (a
    // minute at most), so that the second export comes while the first
    // one's runs, however long a shell takes to start.
    XilinxTest::writeExecutable(XilinxTest::xtclshPath(ise),
                                "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + toolLog.toUtf8()
                                    + "'\ncase \"$*\" in *create_ise_project.tcl*)\n  i=0\n"
                                      "  while [ ! -e \"$TRV_XILINX_RELEASE\" ] && [ $i -lt 1200 ]; do sleep 0.05; "
                                      "i=$((i+1)); done ;;\nesac\nexec tclsh8.6 '"
                                    + XilinxTest::fixture(QStringLiteral("ise/xtclsh_standin.tcl")).toUtf8()
                                    + "' \"$@\"\n");
    const QString vivado = work.filePath(QStringLiteral("vivado"));
    installStandIns(vivado, xilinx);
    const QString top = work.writeFile(QStringLiteral("src/top.vhd"), "--\n");
    const QString folder = work.filePath(QStringLiteral("out"));
    const QString x = folder + QStringLiteral("/x.") + suffix;
    const QString y = folder + QStringLiteral("/y.") + suffix;
    // The second starts while the first one's tool runs its creation script.
    const QByteArray creation = scripts.first().toUtf8();
    const QStringList answers = raceTwoShells(
        work, XilinxTest::environmentSettings(ise, vivado),
        {saveScript(work, QStringLiteral("x"), top, x), saveScript(work, QStringLiteral("y"), top, y)}, toolLog,
        creation);
    const QString won = answers.at(0);
    const QString lost = answers.at(1);
    QVERIFY2(won.contains(QStringLiteral("ANSWER 0: Successfully parsed design to file \"%1\"").arg(x)), qPrintable(won));
    QVERIFY2(lost.contains(QStringLiteral("ANSWER 1: Failed to parse design to file \"%1\": The project %1 is made by "
                                          "the scripts %2 beside it. Cannot export to %3/%4: another export writes it "
                                          "at this moment (")
                               .arg(y, scripts.join(QStringLiteral(", ")), folder, scripts.first())),
             qPrintable(lost));
    // The first one's project, made from its own scripts by one run of the
    // tool; nothing of the second one's, and no lock stays.
    QVERIFY(QFileInfo::exists(x));
    QVERIFY(!QFileInfo::exists(y));
    const QString creation_script = QString::fromUtf8(TestSupport::readFile(folder + QLatin1Char('/') + scripts.first()));
    QVERIFY2(creation_script.contains(named.arg(QLatin1Char('x'))) && !creation_script.contains(named.arg(QLatin1Char('y'))),
             qPrintable(creation_script));
    QCOMPARE(TestSupport::readFile(toolLog).count(creation), 1);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.lck")}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_XilinxExportShell::endedShellLeavesNoToolNorScratch_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    // The shell ends a command it runs before it ends: the export's wait.
    QTest::newRow("terminated") << int(SIGTERM);
}

// A shell that ends while XST writes the .prj file of an export leaves no
// xtclsh running; a folder of the export that a killed shell could not
// remove goes with the next export, and nothing else beside it: not the
// user's own folders of that name, whatever their "owner.lck" holds.
void tst_XilinxExportShell::endedShellLeavesNoToolNorScratch()
{
    QFETCH(int, signal);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QString root = work.filePath(QStringLiteral("xilinx"));
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root);
    QVariantMap settings = XilinxTest::environmentSettings(ise);
    settings.insert(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_interval"), 50);
    settings.insert(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_limit"), 8000);
    XilinxTest::writeSettings(session.path(), settings);
    const QString temp = work.filePath(QStringLiteral("tmp"));
    work.writeFile(QStringLiteral("tmp/notes.txt"), "the user's");
    // The user's own folders named like the export's, one without a lock and
    // some whose "owner.lck" is no lock this program wrote.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QMap<QString, QByteArray> mine{
        {QStringLiteral("trv-prj-mine00"), QByteArray()},
        {QStringLiteral("trv-prj-mine01"), "the user's notes\n"},
        {QStringLiteral("trv-prj-mine02"), "host=" + host + "\npid=4194304\n"},
        {QStringLiteral("trv-prj-mine03"), "host=" + host + "\nuser=ada\npid=4194304\nprogram=/opt/other/bin/tool\n"
                                           "time=2026-01-02T03:04:05\n"}};
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        work.writeFile(QStringLiteral("tmp/") + it.key() + QStringLiteral("/keep.txt"), "the user's");
        if (!it.value().isNull())
            work.writeFile(QStringLiteral("tmp/") + it.key() + QStringLiteral("/owner.lck"), it.value());
    }
    // A design whose "_entity" file is its top level: XST runs.
    work.writeFile(QStringLiteral("in/src/fw_entity.vhd"), "--\n");
    const QString list = work.writeFile(QStringLiteral("in/fw.prj"), "vhdl work src/fw_entity.vhd\n");
    const auto script = [&](const QString& output) {
        return work.writeFile(output + QStringLiteral(".tcl"),
                              "set list {" + list.toUtf8() + "}\nset prj {" + work.filePath(output).toUtf8() + "}\n"
                                  + R"TCL(
if {[catch {designs add $list} answer]} { puts "ADD FAILED: $answer"; quit 1 }
designs set_active [lindex [designs list] 0]
if {[catch {design save $prj} answer]} { puts "FAILED: $answer"; quit 1 }
puts DONE
quit 0
)TCL");
    };
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("TRV_XTCLSH_MODE"), QStringLiteral("hang"));
    shell.setProcessEnvironment(environment);
    startShell(&shell, session.path(), script(QStringLiteral("out/first.prj")));
    qint64 xst = 0;
    const auto reap = qScopeGuard([&] {
        if (xst > 0 && runs(xst))
            ::kill(pid_t(xst), SIGKILL);
    });
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::readFile(XilinxTest::xtclshPids(root)).contains("generate_prj.tcl"), 30000);
    for (const QByteArray& line : TestSupport::readFile(XilinxTest::xtclshPids(root)).split('\n')) {
        if (line.endsWith("generate_prj.tcl"))
            xst = line.split(' ').value(0).toLongLong();
    }
    QVERIFY(runs(xst));
    const QStringList scratch = QDir(temp).entryList({QStringLiteral("trv-prj-*")}, QDir::Dirs).filter(
        QRegularExpression(QStringLiteral("^(?!trv-prj-mine)")));
    QCOMPARE(scratch.size(), 1);

    QVERIFY(::kill(pid_t(shell.processId()), signal) == 0);
    QVERIFY(shell.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!runs(xst), 10000);

    // The next export, in a session of its own.
    TestSupport::TemporaryFolder later;
    QFile::copy(session.filePath(QStringLiteral("local_settings.ini")), later.filePath(QStringLiteral("local_settings.ini")));
    environment.remove(QStringLiteral("TRV_XTCLSH_MODE"));
    shell.setProcessEnvironment(environment);
    startShell(&shell, later.path(), script(QStringLiteral("out/second.prj")));
    QVERIFY(shell.waitForFinished(60000));
    const QString output = QString::fromUtf8(shell.readAll());
    QVERIFY2(output.contains(QLatin1String("DONE")), qPrintable(output));
    QCOMPARE(QDir(temp).entryList({QStringLiteral("trv-prj-*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
             mine.keys());
    QCOMPARE(TestSupport::readFile(temp + QStringLiteral("/notes.txt")), QByteArray("the user's"));
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        QCOMPARE(TestSupport::readFile(temp + QLatin1Char('/') + it.key() + QStringLiteral("/keep.txt")),
                 QByteArray("the user's"));
        if (!it.value().isNull())
            QCOMPARE(TestSupport::readFile(temp + QLatin1Char('/') + it.key() + QStringLiteral("/owner.lck")),
                     it.value());
    }
}

void tst_XilinxExportShell::endedProjectExportLeavesTheUsersProject_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("signal");
    // After a kill: how the tool of the next export runs ("fail" makes it
    // fail), or "open" when the user opens the project instead.
    QTest::addColumn<QString>("next");
    for (const int signal : {SIGKILL, SIGTERM}) {
        const char* ending = signal == SIGKILL ? "killed" : "terminated";
        QTest::addRow("ISE %s", ending) << "xise" << signal << "TRV_XTCLSH_MODE=fail";
        QTest::addRow("Vivado %s", ending) << "xpr" << signal << "TRV_XILINX_MODE=fail";
        QTest::addRow("PlanAhead %s", ending) << "ppr" << signal << "TRV_XILINX_MODE=fail";
    }
    QTest::addRow("ISE hung up") << "xise" << int(SIGHUP) << QString();
    QTest::addRow("Vivado killed, the next export succeeds") << "xpr" << int(SIGKILL) << "TRV_XILINX_MODE=";
    QTest::addRow("ISE killed, then opened") << "xise" << int(SIGKILL) << "open";
}

// The shell ends while the tool makes a project over the user's, the tool
// taking its time and running programs of its own, also in process groups
// and sessions of their own: nothing of the tool's tree runs on. Asked to
// end, the shell stops the tool, puts the user's project back, says the tool
// was stopped and ends within moments. Killed outright, it can do neither:
// the next export to the project puts the user's project back before
// anything else and says so, and when that export fails in turn, the user's
// project is at its path as it was.
void tst_XilinxExportShell::endedProjectExportLeavesTheUsersProject()
{
    QFETCH(QString, suffix);
    QFETCH(int, signal);
    QFETCH(QString, next);
    TestSupport::TemporaryFolder work;
    const QString toolLog = work.filePath(QStringLiteral("tool.log"));
    // A vendor tool is a wrapper that starts the real program; slow, it
    // starts programs of its own and waits for one.
    const auto wrapper = [](const QByteArray& program) {
        return "#!/bin/bash\nif [ -n \"$TRV_TEST_SLOW\" ]; then\n" + TestSupport::leavingChildren()
            + "sleep 300\nfi\nexec " + program + " \"$@\"\n";
    };
    const QString xilinx = work.filePath(QStringLiteral("xilinx"));
    const QString ise = XilinxTest::makeIseInstallation(xilinx);
    XilinxTest::writeExecutable(
        XilinxTest::xtclshPath(ise),
        wrapper("tclsh8.6 '" + XilinxTest::fixture(QStringLiteral("ise/xtclsh_standin.tcl")).toUtf8() + "'"));
    const QString vivado = work.filePath(QStringLiteral("vivado"));
    const QByteArray standin =
        "tclsh8.6 '" + TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8() + "'";
    XilinxTest::writeExecutable(vivado + QStringLiteral("/bin/vivado"), wrapper(standin + " vivado"));
    XilinxTest::writeExecutable(xilinx + QStringLiteral("/PlanAhead/bin/planAhead"), wrapper(standin + " planahead"));
    const QString session = work.filePath(QStringLiteral("session"));
    XilinxTest::writeSettings(session, XilinxTest::environmentSettings(ise, vivado));
    const QString top = work.writeFile(QStringLiteral("src/top.vhd"), "--\n");
    // An ISE project as ISE 13 writes one, the user's own.
    const QByteArray users = suffix == QLatin1String("xise")
        ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- the user's project -->\n<project xmlns:xil_pn=\""
          "http://www.xilinx.com/XMLSchema\"><version xil_pn:ise_version=\"13.4\" xil_pn:schema_version=\"2\"/>"
          "</project>\n"
        : "the user's project\n";
    const QString project = work.writeFile(QStringLiteral("out/x.") + suffix, users);
    // The tool's work beside it: set aside with the project, back with it.
    const QString run = work.writeFile(suffix == QLatin1String("xise") ? QStringLiteral("out/xst/work/hdllib.ref")
                                                                       : QStringLiteral("out/x.runs/impl_1/x.bit"),
                                       "the tool's work");
    const QString runEntry = QFileInfo(project).path() + QLatin1Char('/')
        + QDir(QFileInfo(project).path()).relativeFilePath(run).section(QLatin1Char('/'), 0, 0);
    const QString script = saveScript(work, QStringLiteral("x"), top, project);
    const bool opened = next == QLatin1String("open");
    const QString opening = work.writeFile(QStringLiteral("open.tcl"), "set project {" + project.toUtf8() + "}\n" + R"TCL(
set code [catch {designs add $project} answer]
puts "ANSWER $code: $answer"
quit 0
)TCL");
    // A session of its own for each shell after the first.
    const auto sessionCopy = [&](const QString& name) {
        const QString copy = work.filePath(name);
        QDir().mkpath(copy);
        QFile::copy(session + QStringLiteral("/local_settings.ini"), copy + QStringLiteral("/local_settings.ini"));
        return copy;
    };

    TestSupport::ProcessMark mark;
    QProcessEnvironment environment = mark.environment();
    environment.insert(QStringLiteral("TRV_TOOL_LOG"), toolLog);
    environment.insert(QStringLiteral("TRV_TEST_SLOW"), QStringLiteral("1"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    QElapsedTimer starting;
    starting.start();
    startShell(&shell, session, script);
    // The wrapper and the programs it started.
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), 2 + TestSupport::leavingChildrenCount, 60000);
    // What the start took here and now, up to the export's tool tree.
    const qint64 started = starting.elapsed();
    QVERIFY(!QFileInfo::exists(project));
    if (opened) {
        // Opened while the export runs, the project is not there: the
        // answer says where the user's project waits.
        QProcess other;
        startShell(&other, sessionCopy(QStringLiteral("meanwhile")), opening);
        QVERIFY(other.waitForFinished(60000));
        const QString said = QString::fromUtf8(other.readAll());
        QVERIFY2(said.contains(QStringLiteral("ANSWER 1: ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The former %1 waits in its copy %1.bak and was not put back: an export "
                                              "to %1 runs at this moment (")
                                   .arg(project)),
                 qPrintable(said));
    }

    const qint64 shellId = shell.processId();
    QElapsedTimer ending;
    ending.start();
    QVERIFY(::kill(pid_t(shellId), signal) == 0);
    QVERIFY(shell.waitForFinished(30000));
    const qint64 took = ending.elapsed();
    const QString output = QString::fromUtf8(shell.readAll());
    // Looked at once what ends what is left of the runs has ended.
    QVERIFY(TestSupport::waitForToolWatchdog(shellId, 10000 * TestSupport::slowdown()));
    QCOMPARE(mark.processes(), QList<qint64>());
    if (signal != SIGKILL) {
        QCOMPARE(shell.exitCode(), 128 + signal);
        QVERIFY2(output.contains(QLatin1String("was stopped: the program is ending.")), qPrintable(output));
        QCOMPARE(TestSupport::readFile(project), users);
        QCOMPARE(TestSupport::readFile(run), QByteArray("the tool's work"));
        // Within moments: the tool is stopped as a tool is, and the rest
        // takes what the shell's ending with the design open and nothing
        // under way takes now.
        environment.remove(QStringLiteral("TRV_TEST_SLOW"));
        const qint64 plain =
            endingWithNothingUnderWay(work, sessionCopy(QStringLiteral("idle")), top, signal, environment);
        QVERIFY2(plain >= 0, "the shell did not end with nothing under way");
        QVERIFY2(took < TestSupport::stoppingEndingBound(plain, started),
                 qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way and a start of %3 ms")
                                .arg(took)
                                .arg(plain)
                                .arg(started)));
        return;
    }

    // The next export, in a session of its own.
    const QString later = sessionCopy(QStringLiteral("later"));
    environment.remove(QStringLiteral("TRV_TEST_SLOW"));
    if (opened) {
        // The stand-in keeps what ISE keeps in the project file beside it,
        // and the export removed that with the tool's files.
        XilinxTest::writeProjectState(project, {{}, {top}, {{QStringLiteral("Top"), QStringLiteral("top")}}, {}});
    } else {
        environment.insert(next.section(QLatin1Char('='), 0, 0), next.section(QLatin1Char('='), 1));
    }
    shell.setProcessEnvironment(environment);
    startShell(&shell, later, opened ? opening : script);
    QVERIFY(shell.waitForFinished(60000));
    const QString said = QString::fromUtf8(shell.readAll());
    const QString putBack = QStringLiteral("Put the former %1 back from its copy %1.bak: an export to %1 by process ")
                                .arg(project);
    QVERIFY(!QFileInfo::exists(project + QStringLiteral(".export.kept")));
    if (opened) {
        // The project opens as the user's, and the answer says it was put back.
        const QString answer = said.section(QStringLiteral("ANSWER 0: "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(answer.startsWith(QStringLiteral("Successfully parsed design from")), qPrintable(said));
        QVERIFY2(answer.contains(putBack), qPrintable(said));
        QCOMPARE(TestSupport::readFile(project), users);
        QVERIFY(!QFileInfo::exists(project + QStringLiteral(".bak")));
        QCOMPARE(TestSupport::readFile(run), QByteArray("the tool's work"));
        QVERIFY2(answer.contains(QStringLiteral("Put the former %1 back from %1.bak: ").arg(runEntry)),
                 qPrintable(said));
        return;
    }
    if (next.endsWith(QLatin1String("fail"))) {
        QVERIFY2(said.contains(QStringLiteral("ANSWER 1: ")) && said.contains(putBack), qPrintable(said));
        QCOMPARE(TestSupport::readFile(project), users);
        QCOMPARE(TestSupport::readFile(run), QByteArray("the tool's work"));
        QVERIFY(!QFileInfo::exists(runEntry + QStringLiteral(".bak")));
        return;
    }
    // The answer names it; the new project keeps the user's as its copy.
    const QString answer = said.section(QStringLiteral("ANSWER 0: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(answer.contains(putBack), qPrintable(said));
    QVERIFY2(answer.contains(QStringLiteral("Kept a copy of the former %1 at: %1.bak").arg(project)), qPrintable(said));
    QVERIFY2(answer.contains(QStringLiteral("Replaced with the former project: %1.").arg(runEntry)), qPrintable(said));
    QVERIFY(!QFileInfo::exists(runEntry + QStringLiteral(".bak")));
    QCOMPARE(TestSupport::readFile(project + QStringLiteral(".bak")), users);
    QVERIFY(TestSupport::readFile(project) != users);
}

void tst_XilinxExportShell::reexportSetsTheToolsWorkAside_data()
{
    QTest::addColumn<QString>("suffix");
    // The tool's work an earlier export's tool laid beside the project: its
    // entries, then a file in each (a folder's file below it).
    QTest::addColumn<QStringList>("work");
    QTest::addColumn<QString>("mode");
    const QStringList vivado{"top.runs/impl_1/top.bit", "top.runs/synth_1/top.dcp", "top.cache/wt/project.wpc",
                             "top.hw/hw.xml", ".Xil/session.txt", "vivado.log", "vivado.jou"};
    const QStringList planahead{"top.runs/impl_1/top.bit", "top.data/wt/project.wdf", "top.cache/c.txt",
                                "planAhead.log", "planAhead.jou"};
    const QStringList ise{"top.gise", "iseconfig/top.xreport", "_xmsgs/xst.xmsgs", "xst/work/hdllib.ref"};
    for (const bool fails : {false, true}) {
        const char* how = fails ? "the tool fails" : "the tool succeeds";
        QTest::addRow("Vivado, %s", how) << "xpr" << vivado << (fails ? "TRV_XILINX_MODE=fail" : "TRV_XILINX_MODE=");
        QTest::addRow("PlanAhead, %s", how)
            << "ppr" << planahead << (fails ? "TRV_XILINX_MODE=fail" : "TRV_XILINX_MODE=");
        QTest::addRow("ISE, %s", how) << "xise" << ise << (fails ? "TRV_XTCLSH_MODE=fail" : "TRV_XTCLSH_MODE=");
    }
}

// "design save" of a project over an earlier export of it, with the tool's
// work (its runs with an implemented bitstream, caches, logs) beside the
// project and a file of the user's: the work is set aside while the tool
// runs. When the tool fails, every file of it is back as it was and the
// answer says so; when it succeeds, the answer names what went with the
// former project. The user's file stays either way, and nothing set aside
// is left behind.
void tst_XilinxExportShell::reexportSetsTheToolsWorkAside()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, work);
    QFETCH(QString, mode);
    TestSupport::TemporaryFolder scratch;
    const QString xilinx = scratch.filePath(QStringLiteral("xilinx"));
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(xilinx);
    const QString vivado = scratch.filePath(QStringLiteral("vivado"));
    installStandIns(vivado, xilinx);
    // Each shell in a session of its own, with the same settings.
    const auto session = [&](const QString& name) {
        const QString path = scratch.filePath(name);
        XilinxTest::writeSettings(path, XilinxTest::environmentSettings(ise, vivado));
        return path;
    };
    const QString top = scratch.writeFile(QStringLiteral("src/top.vhd"), "--\n");
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QString project = folder + QStringLiteral("/top.") + suffix;
    const QString script = saveScript(scratch, QStringLiteral("save"), top, project);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TRV_TOOL_LOG"), scratch.filePath(QStringLiteral("tool.log")));
    const auto save = [&](const QString& name) {
        QProcess shell;
        shell.setProcessEnvironment(environment);
        startShell(&shell, session(name), script);
        if (!shell.waitForFinished(60000 * TestSupport::slowdown()))
            shell.kill();
        shell.waitForFinished();
        const QString output = QString::fromUtf8(shell.readAll());
        return output.contains(QLatin1String("ANSWER "))
            ? output.section(QStringLiteral("ANSWER "), 1).section(QLatin1Char('\n'), 0, 0)
            : output;
    };
    const QString first = save(QStringLiteral("first"));
    QVERIFY2(first.startsWith(QLatin1String("0: ")), qPrintable(first));
    // What the tool made of the project since, and the user's notes.
    for (const QString& file : std::as_const(work))
        scratch.writeFile(QStringLiteral("out/") + file, "the tool's work in " + file.toUtf8());
    scratch.writeFile(QStringLiteral("out/notes.txt"), "the user's notes");
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    QStringList entries;
    for (const QString& file : std::as_const(work))
        entries << folder + QLatin1Char('/') + file.section(QLatin1Char('/'), 0, 0);
    entries.removeDuplicates();
    entries.sort();

    environment.insert(mode.section(QLatin1Char('='), 0, 0), mode.section(QLatin1Char('='), 1));
    const QString answer = save(QStringLiteral("again"));
    const QMap<QString, QByteArray> after = XilinxTest::filesBelow(folder);
    QCOMPARE(after.value(QStringLiteral("notes.txt")), before.value(QStringLiteral("notes.txt")));
    // Nothing set aside stays beside the project.
    for (const QString& entry : std::as_const(entries))
        QVERIFY2(!QFileInfo::exists(entry + QStringLiteral(".bak")), qPrintable(entry));
    if (mode.endsWith(QLatin1String("fail"))) {
        QVERIFY2(answer.startsWith(QLatin1String("1: ")), qPrintable(answer));
        for (const QString& file : std::as_const(work))
            QVERIFY2(after.value(file) == before.value(file), qPrintable(file + QStringLiteral(" is not back: ") + answer));
        for (const QString& entry : std::as_const(entries))
            QVERIFY2(answer.contains(entry), qPrintable(entry + QStringLiteral(" is not named: ") + answer));
        QVERIFY2(answer.contains(QLatin1String("The former files are back in place: ")), qPrintable(answer));
        return;
    }
    QVERIFY2(answer.startsWith(QLatin1String("0: ")), qPrintable(answer));
    // Each entry named (ISE's stand-in keeps a state file of its own beside the project).
    const QStringList named = answer.section(QStringLiteral("Replaced with the former project: "), 1)
                                  .section(QStringLiteral(". "), 0, 0)
                                  .split(QStringLiteral(", "));
    for (const QString& entry : std::as_const(entries))
        QVERIFY2(named.contains(entry) || named.contains(entry + QLatin1Char('.')), qPrintable(entry + QStringLiteral(" is not named: ") + answer));
    for (const QString& file : std::as_const(work))
        QVERIFY2(!after.contains(file) || after.value(file) != before.value(file), qPrintable(file));
}

void tst_XilinxExportShell::exportAfterAKilledOneLeavesNothingOfIt_data()
{
    QTest::addColumn<QString>("suffix");
    // What comes after the kill: "export" again (its tool succeeding),
    // "fail" (an export whose tool fails) or "open" (the project opened).
    QTest::addColumn<QString>("next");
    for (const char* suffix : {"xise", "ppr", "xpr"}) {
        for (const char* next : {"export", "fail"})
            QTest::addRow("%s, then %s", suffix, next) << suffix << next;
    }
    QTest::addRow("xise, then open") << "xise" << "open";
}

// A project exported once, then exported again by a shell that is killed
// (SIGKILL) while the tool, having made its new project, waits at a gate.
// The next export, or the opening of the project, puts the former project
// back, says so in its answer as what it did (not as a failure), and nothing
// of the killed export stays: no copy, no record, no lock of the dead shell;
// the user's own files beside the project are as they were.
void tst_XilinxExportShell::exportAfterAKilledOneLeavesNothingOfIt()
{
    QFETCH(QString, suffix);
    QFETCH(QString, next);
    TestSupport::TemporaryFolder scratch;
    const QString gate = scratch.filePath(QStringLiteral("gate"));
    const QString atGate = scratch.filePath(QStringLiteral("at-gate"));
    // The tool does its work, then waits at the gate where TRV_GATE asks it to.
    const auto gated = [&](const QByteArray& program) {
        return "#!/bin/sh\n" + program + " \"$@\"\ncode=$?\nif [ -n \"$TRV_GATE\" ]; then\n  : > '"
            + atGate.toUtf8() + "'\n  while [ ! -e '" + gate.toUtf8() + "' ]; do sleep 0.05; done\nfi\nexit $code\n";
    };
    const QString xilinx = scratch.filePath(QStringLiteral("xilinx"));
    const QString ise = XilinxTest::makeIseInstallation(xilinx);
    XilinxTest::writeExecutable(
        XilinxTest::xtclshPath(ise),
        gated("tclsh8.6 '" + XilinxTest::fixture(QStringLiteral("ise/xtclsh_standin.tcl")).toUtf8() + "'"));
    const QString vivado = scratch.filePath(QStringLiteral("vivado"));
    const QByteArray standin =
        "tclsh8.6 '" + TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8() + "'";
    XilinxTest::writeExecutable(vivado + QStringLiteral("/bin/vivado"), gated(standin + " vivado"));
    XilinxTest::writeExecutable(xilinx + QStringLiteral("/PlanAhead/bin/planAhead"), gated(standin + " planahead"));
    const auto session = [&](const QString& name) {
        const QString path = scratch.filePath(name);
        XilinxTest::writeSettings(path, XilinxTest::environmentSettings(ise, vivado));
        return path;
    };
    const QString top = scratch.writeFile(QStringLiteral("src/top.vhd"), "--\n");
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QString project = folder + QStringLiteral("/top.") + suffix;
    const QString script = saveScript(scratch, QStringLiteral("save"), top, project);
    const QString opening = scratch.writeFile(QStringLiteral("open.tcl"), "set project {" + project.toUtf8() + "}\n" + R"TCL(
set code [catch {designs add $project} answer]
puts "ANSWER $code: $answer"
quit 0
)TCL");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TRV_TOOL_LOG"), scratch.filePath(QStringLiteral("tool.log")));
    const auto answerOf = [](const QString& output) {
        return output.contains(QLatin1String("ANSWER "))
            ? output.section(QStringLiteral("ANSWER "), 1).section(QLatin1Char('\n'), 0, 0)
            : output;
    };
    QProcess shell;
    shell.setProcessEnvironment(environment);
    startShell(&shell, session(QStringLiteral("first")), script);
    QVERIFY(shell.waitForFinished(60000 * TestSupport::slowdown()));
    const QString first = answerOf(QString::fromUtf8(shell.readAll()));
    QVERIFY2(first.startsWith(QLatin1String("0: ")), qPrintable(first));
    // The user's own files beside the project.
    QVERIFY(QFile::copy(project, project + QStringLiteral(".orig")));
    scratch.writeFile(QStringLiteral("out/top.") + suffix + QStringLiteral(".history/1/top.") + suffix, "the user's");
    scratch.writeFile(QStringLiteral("out/notes.txt"), "the user's notes");
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);

    QProcessEnvironment gatedRun = environment;
    gatedRun.insert(QStringLiteral("TRV_GATE"), QStringLiteral("1"));
    shell.setProcessEnvironment(gatedRun);
    startShell(&shell, session(QStringLiteral("killed")), script);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(atGate), 60000 * TestSupport::slowdown());
    const qint64 killed = shell.processId();
    QVERIFY(::kill(pid_t(killed), SIGKILL) == 0);
    QVERIFY(shell.waitForFinished(30000));
    // Nothing of its tool runs on.
    QVERIFY(TestSupport::waitForToolWatchdog(killed, 10000 * TestSupport::slowdown()));
    QVERIFY(QFileInfo::exists(project + QStringLiteral(".export.kept")));

    QProcessEnvironment after = environment;
    if (next == QLatin1String("fail")) {
        after.insert(QStringLiteral("TRV_XILINX_MODE"), QStringLiteral("fail"));
        after.insert(QStringLiteral("TRV_XTCLSH_MODE"), QStringLiteral("fail"));
    }
    shell.setProcessEnvironment(after);
    startShell(&shell, session(QStringLiteral("next")), next == QLatin1String("open") ? opening : script);
    QVERIFY(shell.waitForFinished(60000 * TestSupport::slowdown()));
    const QString output = QString::fromUtf8(shell.readAll());
    const QString answer = answerOf(output);
    QVERIFY2(answer.startsWith(next == QLatin1String("fail") ? QLatin1String("1: ") : QLatin1String("0: ")),
             qPrintable(output));
    // The project among what is back, named with the killed export.
    QVERIFY2((answer.contains(QStringLiteral("Put the former %1 back").arg(project))
              || answer.contains(QStringLiteral("The former %1 is at its place again").arg(project)))
                 && answer.contains(QStringLiteral("by process %1 ").arg(killed)),
             qPrintable(answer));
    // Said as what was done, never as a warning or an error.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Put the former")) && !line.startsWith(QLatin1String("ANSWER ")))
            QVERIFY2(!line.contains(QLatin1String("Warning")) && !line.contains(QLatin1String("Error")),
                     qPrintable(line));
    }
    // Nothing of the killed export beside the project.
    const QStringList left = QDir(folder).entryList(
        {QStringLiteral("*.bak*"), QStringLiteral("*.lck"), QStringLiteral("*.kept")}, QDir::AllEntries | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    const QMap<QString, QByteArray> now = XilinxTest::filesBelow(folder);
    if (next == QLatin1String("export")) {
        QCOMPARE(now.keys(), before.keys());
        for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("top.") + suffix + QStringLiteral(".orig"),
                                    QStringLiteral("top.") + suffix + QStringLiteral(".history/1/top.") + suffix})
            QCOMPARE(now.value(name), before.value(name));
    } else {
        QCOMPARE(now, before);
    }
}

TRV_TEST_GUILESS_MAIN(tst_XilinxExportShell)
#include "tst_xilinxexportshell.moc"
