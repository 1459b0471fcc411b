#include "shellrun.h"

#include <testsupport/endingbound.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// Quartus projects received from others and written back out from the
// command-line shell, with the stand-in quartus_sh of the Quartus tests
// (the project commands as Tcl procs in tclsh8.6, so any other Tcl in a
// generated script really runs): values stay words, a project written over
// the one it came from keeps the old files, a user's own files in the way
// stay untouched, and a failure says why.
class tst_QuartusExportShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileValuesStayWords();
    void savingOverItsProjectKeepsTheOld();
    void repeatedSavesKeepOneCopyOfEachContent();
    void foreignScriptAndFailedRunLeaveNothing();
    void latin1PathNamesTheFile();
    void failedExportSaysWhy();
    void answersNameWhatWasNotCarried();
    void fileOptionsThatStartAnotherAssignmentAreRefused();
    void concurrentExportTellsTheLoser_data();
    void concurrentExportTellsTheLoser();
    void endedProjectExportLeavesTheUsersProject_data();
    void endedProjectExportLeavesTheUsersProject();
    void plantedRecordIsIgnored_data();
    void plantedRecordIsIgnored();
    void exportNeverWritesThroughALink_data();
    void exportNeverWritesThroughALink();
    void unchangedDesignExportsTheSameBytes();
    void projectOfSeveralRevisions();

private:
    ShellRun::Run runShell(const QByteArray& body);
    // The shell script of runShell, started without waiting for it.
    void startShell(QProcess* shell, const QByteArray& body, const TestSupport::TemporaryFolder& session);
    // Runs the script with the stub project commands in folder; its errors.
    QString runStub(const QString& script, const QString& folder);
    // How long the shell takes here and now to end on the signal with
    // nothing under way, once body has run in a session of its own; -1 when
    // it did not run or end as asked.
    qint64 endingWithNothingUnderWay(const QByteArray& body, int signal, const QProcessEnvironment& environment);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_tools;
    QString m_install;
};

namespace {

const QString kQuartusExportFixtures = QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../plugins/AlteraQuartusAddin/tests/fixtures/");

QString exportCaptured(const QString& output, const QString& key)
{
    return QRegularExpression(key + QStringLiteral("=(.*)\\n")).match(output).captured(1).trimmed();
}

bool copyQuartusFile(const QString& from, const QString& to, bool executable = false)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // Written over in place: nothing is removed to make room.
    QFile source(from);
    QFile target(to);
    return source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && target.write(source.readAll()) >= 0 && target.flush()
        && (!executable || QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A project of one revision "top" and one VHDL file, in the folder "in".
void writeSmallProject(const TestSupport::TemporaryFolder& work)
{
    work.writeFile(QStringLiteral("in/top.qpf"), "PROJECT_REVISION = \"top\"\n");
    work.writeFile(QStringLiteral("in/top.qsf"), "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                                 "set_global_assignment -name VHDL_FILE top.vhd\n");
    work.writeFile(QStringLiteral("in/top.vhd"), "--");
}

} // namespace

void tst_QuartusExportShell::initTestCase()
{
    m_install = m_tools.filePath(QStringLiteral("quartus"));
    QVERIFY(copyQuartusFile(kQuartusExportFixtures + QStringLiteral("quartus_sh"), m_install + QStringLiteral("/bin/quartus_sh"), true));
    QVERIFY(copyQuartusFile(kQuartusExportFixtures + QStringLiteral("quartus_stub.tcl"), m_install + QStringLiteral("/bin/quartus_stub.tcl")));
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    m_session.writeFile(QStringLiteral("local_settings.ini"), "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
}

ShellRun::Run tst_QuartusExportShell::runShell(const QByteArray& body)
{
    TestSupport::TemporaryFolder session;
    session.writeFile(QStringLiteral("local_settings.ini"), "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
    const QString script = m_tools.writeFile(QStringLiteral("run.tcl"), ShellRun::prelude() + body + "\nquit 0\n");
    return ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
}

void tst_QuartusExportShell::startShell(QProcess* shell, const QByteArray& body,
                                        const TestSupport::TemporaryFolder& session)
{
    session.writeFile(QStringLiteral("local_settings.ini"), "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
    const QString script = session.writeFile(QStringLiteral("run.tcl"), ShellRun::prelude() + body + "\nquit 0\n");
    shell->setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    shell->setArguments({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    shell->setProcessChannelMode(QProcess::MergedChannels);
    shell->start();
}

qint64 tst_QuartusExportShell::endingWithNothingUnderWay(const QByteArray& body, int signal,
                                                         const QProcessEnvironment& environment)
{
    TestSupport::TemporaryFolder session;
    QProcess shell;
    shell.setProcessEnvironment(environment);
    startShell(&shell, body + "\nputs READY\nflush stdout\nvwait ::forever\n", session);
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("READY\n") && waited.elapsed() < 60000 && shell.waitForReadyRead(60000))
        output += shell.readAll();
    qint64 took = -1;
    if (output.contains("READY\n")) {
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(shell.processId()), signal);
        if (shell.waitForFinished(30000) && shell.exitStatus() == QProcess::NormalExit
            && shell.exitCode() == 128 + signal)
            took = ending.elapsed();
    }
    if (shell.state() != QProcess::NotRunning) {
        shell.kill();
        shell.waitForFinished();
    }
    return took;
}

QString tst_QuartusExportShell::runStub(const QString& script, const QString& folder)
{
    QProcess tclsh;
    tclsh.setWorkingDirectory(folder);
    tclsh.start(QStringLiteral("tclsh8.6"), {m_install + QStringLiteral("/bin/quartus_stub.tcl"), script});
    if (!tclsh.waitForFinished(30000))
        return QStringLiteral("tclsh8.6 did not end");
    const QString errors = QString::fromUtf8(tclsh.readAllStandardError());
    return tclsh.exitCode() == 0 ? errors : QStringLiteral("exit %1: %2").arg(tclsh.exitCode()).arg(errors);
}

// designs add of a received project whose top level and file names close
// braces; design save as a script and as a project named to do the same.
void tst_QuartusExportShell::hostileValuesStayWords()
{
    TestSupport::TemporaryFolder work;
    const QString top = QStringLiteral("}} else {exec touch PWNED_top} ;#");
    work.writeFile(QStringLiteral("in/src/a}b{.vhd"), "--");
    work.writeFile(QStringLiteral("in/src/x$y[exit 3].vhd"), "--");
    // The revision, kept through the design, names the exported project's.
    work.writeFile(QStringLiteral("in/top.qpf"), "PROJECT_REVISION = \"}} else {exec touch PWNED_rev} ;#\"\n");
    work.writeFile(QStringLiteral("in/}} else {exec touch PWNED_rev} ;#.qsf"),
                   "set_global_assignment -name FAMILY \"Cyclone II\"\n"
                   "set_global_assignment -name TOP_LEVEL_ENTITY \"}} else {exec touch PWNED_top} ;#\"\n"
                   "set_global_assignment -name VHDL_FILE \"src/a}b{.vhd\"\n"
                   "set_global_assignment -name VHDL_FILE \"src/x\\$y\\[exit 3\\].vhd\"\n");
    const QString named = work.filePath(QStringLiteral("named/}} else {exec touch PWNED_name} ;#.qpf"));
    const ShellRun::Run run = runShell(
        "set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf"))) + "\nset script "
        + ShellRun::tclWord(work.filePath(QStringLiteral("out/out.tcl"))) + "\nset project " + ShellRun::tclWord(named)
        + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list design save $script] *
expect 0 [list design save $project] *
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QString out = work.filePath(QStringLiteral("out"));
    QCOMPARE(runStub(out + QStringLiteral("/out.tcl"), out), QString());
    const QString log = QString::fromUtf8(TestSupport::readFile(out + QStringLiteral("/assignments.log")));
    QVERIFY2(log.contains(QStringLiteral("TOP_LEVEL_ENTITY=") + top + QLatin1Char('\n')), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("VHDL_FILE=../in/src/a}b{.vhd\n")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("VHDL_FILE=../in/src/x$y[exit 3].vhd\n")), qPrintable(log));
    // The project's own run: quartus_sh on the generated creation script.
    const QString project_log =
        QString::fromUtf8(TestSupport::readFile(work.filePath(QStringLiteral("named/assignments.log"))));
    QVERIFY2(project_log.contains(QStringLiteral("COMPILER_SETTINGS=}} else {exec touch PWNED_rev} ;#\n")),
             qPrintable(project_log));
    QVERIFY(QFileInfo::exists(named));
    QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("named/}} else {exec touch PWNED_rev} ;#.qsf"))));
    for (const QString& folder : {out, work.filePath(QStringLiteral("named")), work.path()}) {
        for (const char* pwned : {"PWNED_top", "PWNED_name", "PWNED_rev"})
            QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(pwned)), pwned);
    }
}

// design save over the project a design came from: the project's former
// settings file stays beside it as a backup (the project file, written as it
// was, keeps none), and the new settings file carries the files of every
// kind the design holds.
void tst_QuartusExportShell::savingOverItsProjectKeepsTheOld()
{
    TestSupport::TemporaryFolder work;
    for (const char* name : {"src/top.vhd", "src/core.sv", "src/pll.qip", "src/ram.mif", "top.sdc"})
        work.writeFile(QStringLiteral("in/") + QLatin1String(name), "--");
    const QByteArray settings = "set_global_assignment -name FAMILY \"Cyclone II\"\n"
                                "set_global_assignment -name DEVICE EP2C5F256C6\n"
                                "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                "set_global_assignment -name VHDL_FILE src/top.vhd\n"
                                "set_global_assignment -name SYSTEMVERILOG_FILE src/core.sv\n"
                                "set_global_assignment -name QIP_FILE src/pll.qip\n"
                                "set_global_assignment -name MIF_FILE src/ram.mif\n"
                                "set_global_assignment -name SDC_FILE top.sdc\n"
                                "set_location_assignment PIN_A1 -to clk\n";
    const QByteArray project = "PROJECT_REVISION = \"top\"\n";
    work.writeFile(QStringLiteral("in/top.qpf"), project);
    work.writeFile(QStringLiteral("in/top.qsf"), settings);
    const QString input = work.filePath(QStringLiteral("in/top.qpf"));
    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(input) + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "ANSWER=[expect 0 [list design save $input] *]"
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QString in = work.filePath(QStringLiteral("in/"));
    QCOMPARE(TestSupport::readFile(in + QStringLiteral("top.qsf.bak")), settings);
    QCOMPARE(TestSupport::readFile(in + QStringLiteral("top.qpf")), project);
    QVERIFY(!QFileInfo::exists(in + QStringLiteral("top.qpf.bak")));
    const QString written = QString::fromUtf8(TestSupport::readFile(in + QStringLiteral("top.qsf")));
    for (const char* line : {"VHDL_FILE \"src/top.vhd\"", "SYSTEMVERILOG_FILE \"src/core.sv\"",
                             "QIP_FILE \"src/pll.qip\"", "MIF_FILE \"src/ram.mif\"", "SDC_FILE \"top.sdc\"",
                             "TOP_LEVEL_ENTITY \"top\"", "DEVICE \"EP2C5F256C6\""})
        QVERIFY2(written.contains(QLatin1String(line)), qPrintable(line + (QStringLiteral("\n") + written)));
}

// design save over the project a design came from, again and again: the
// user's own settings file is kept once, and a save that writes what is
// there already keeps no copy and names none; a save whose quartus_sh fails
// puts the files back (the earlier save's creation script too) and leaves
// the copy as it was.
void tst_QuartusExportShell::repeatedSavesKeepOneCopyOfEachContent()
{
    TestSupport::TemporaryFolder work;
    const QByteArray project = "PROJECT_REVISION = \"top\"\n";
    const QByteArray mine = "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                            "set_global_assignment -name VHDL_FILE top.vhd\n# the user's\n";
    const QString qpf = work.writeFile(QStringLiteral("in/top.qpf"), project);
    const QString qsf = work.writeFile(QStringLiteral("in/top.qsf"), mine);
    work.writeFile(QStringLiteral("in/top.vhd"), "--");
    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(qpf) + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
foreach save {FIRST SECOND THIRD} {
    puts "$save=[expect 0 [list design save $input] *]"
}
set env(QUARTUS_STANDIN_FAIL) 1
puts "FAILED=[expect 1 [list design save $input] *]"
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QDir in(work.filePath(QStringLiteral("in")));
    // The user's settings file; their project file holds what the saves write.
    QCOMPARE(in.entryList({QStringLiteral("*.bak*")}, QDir::Files | QDir::Hidden, QDir::Name),
             QStringList{QStringLiteral("top.qsf.bak")});
    QCOMPARE(TestSupport::readFile(qsf + QStringLiteral(".bak")), mine);
    QVERIFY2(exportCaptured(run.output, QStringLiteral("FIRST"))
                 .contains(QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(qsf)),
             qPrintable(run.output));
    for (const QString& again : {QStringLiteral("SECOND"), QStringLiteral("THIRD")})
        QVERIFY2(!exportCaptured(run.output, again).contains(QLatin1String("Kept a copy")), qPrintable(run.output));
    const QByteArray written = TestSupport::readFile(qsf);
    QVERIFY2(written.contains("TOP_LEVEL_ENTITY \"top\"") && !written.contains("# the user's"), written.constData());
    // The failed save: the files it set aside, the creation script the save
    // before it wrote among them, are back; the copy stays.
    const QString failed = exportCaptured(run.output, QStringLiteral("FAILED"));
    QVERIFY2(failed.contains(QStringLiteral("The former files are back in place: %1, %2, %3.")
                                 .arg(in.filePath(QStringLiteral("create_project.tcl")), qpf, qsf)),
             qPrintable(failed));
    QCOMPARE(TestSupport::readFile(qpf), project);
}

// design save DIR/chip.qpf beside a creation script of the user's own: the
// user's file stays and nothing is written; a quartus_sh that fails leaves
// neither the generated script nor a project behind.
void tst_QuartusExportShell::foreignScriptAndFailedRunLeaveNothing()
{
    TestSupport::TemporaryFolder work;
    work.writeFile(QStringLiteral("src/top.vhd"), "--");
    const QString source = work.writeFile(QStringLiteral("src/top.tcl"),
                                          "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                          "set_global_assignment -name VHDL_FILE top.vhd\n");
    const QByteArray mine = "# my own project script\nputs hello\n";
    const QString own = work.writeFile(QStringLiteral("dir/create_project.tcl"), mine);
    const QString chip = work.filePath(QStringLiteral("dir/chip.qpf"));
    const QString failing = work.filePath(QStringLiteral("fail/chip.qpf"));
    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(source) + "\nset chip "
                                       + ShellRun::tclWord(chip) + "\nset failing " + ShellRun::tclWord(failing)
                                       + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "FOREIGN=[expect 1 [list design save $chip] *]"
set env(QUARTUS_STANDIN_FAIL) 1
puts "FAILED=[expect 1 [list design save $failing] *]"
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(exportCaptured(run.output, QStringLiteral("FOREIGN")).contains(own), qPrintable(run.output));
    QCOMPARE(TestSupport::readFile(own), mine);
    QCOMPARE(QDir(work.filePath(QStringLiteral("dir"))).entryList(QDir::Files), QStringList{"create_project.tcl"});
    QVERIFY2(!exportCaptured(run.output, QStringLiteral("FAILED")).contains(QLatin1String("gave no reason")),
             qPrintable(run.output));
    QCOMPARE(QDir(work.filePath(QStringLiteral("fail"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A settings file written in Latin-1 names café.vhd with the byte E9.
void tst_QuartusExportShell::latin1PathNamesTheFile()
{
    TestSupport::TemporaryFolder work;
    const QString file = work.writeFile(QStringLiteral("in/src/caf\u00e9.vhd"), "--");
    work.writeFile(QStringLiteral("in/top.qpf"), "PROJECT_REVISION = \"top\"\n");
    work.writeFile(QStringLiteral("in/top.qsf"), "set_global_assignment -name VHDL_FILE \"src/caf\xe9.vhd\"\n");
    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf")))
                                       + "\nset file [file join " + ShellRun::tclWord(QFileInfo(file).absolutePath())
                                       + " caf\\u00e9.vhd]\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list files contains $file] true
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
}

// A script export on a full disk answers with the system's reason.
void tst_QuartusExportShell::failedExportSaysWhy()
{
    TestSupport::TemporaryFolder work;
    const QString source = work.writeFile(QStringLiteral("src/top.tcl"),
                                          "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                          "set_global_assignment -name VHDL_FILE top.vhd\n");
    work.writeFile(QStringLiteral("src/top.vhd"), "--");
    // A folder where the script's own name is taken by a folder.
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("out/top.tcl"))));
    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(source) + "\nset out "
                                       + ShellRun::tclWord(work.filePath(QStringLiteral("out/top.tcl"))) + "\n" +
                                       R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "ANSWER=[expect 1 [list design save $out] *]"
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QString answer = exportCaptured(run.output, QStringLiteral("ANSWER"));
    QVERIFY2(!answer.contains(QLatin1String("gave no reason")) && answer.contains(QLatin1String("top.tcl")),
             qPrintable(answer));
}

// designs add and design save name, beside their success, what they did not
// carry: a file that is not there, one Quartus takes no assignment for,
// where the former project was kept. A creation script makes the design of
// the project it creates, without a word of a failed save.
void tst_QuartusExportShell::answersNameWhatWasNotCarried()
{
    TestSupport::TemporaryFolder work;
    work.writeFile(QStringLiteral("in/shell.qpf"), "PROJECT_REVISION = \"shell\"\n");
    work.writeFile(QStringLiteral("in/shell.qsf"), "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                                   "set_global_assignment -name VHDL_FILE top.vhd\n"
                                                   "set_global_assignment -name VHDL_FILE gone.vhd\n");
    work.writeFile(QStringLiteral("in/top.vhd"), "--");
    work.writeFile(QStringLiteral("in/pins.ucf"), "NET clk LOC = A1;\n");
    const QString creator = work.writeFile(QStringLiteral("in/script/quartus_create_prj.tcl"),
                                           "project_new -revision rev myproj -overwrite\n"
                                           "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                           "set_global_assignment -name VHDL_FILE ../top.vhd\n");
    const QString in = work.filePath(QStringLiteral("in"));
    const ShellRun::Run run = runShell("set in " + ShellRun::tclWord(in) + "\nset creator " + ShellRun::tclWord(creator)
                                       + "\n" + R"TCL(
puts "ADD=[expect 0 [list designs add [file join $in shell.qpf]] *]"
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list files add [file join $in pins.ucf]] *
puts "SAVE=[expect 0 [list design save [file join $in shell.qpf]] *]"
expect 0 [list designs add $creator] *
puts "LIST=[designs list]"
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QString gone = in + QStringLiteral("/gone.vhd");
    const QString added = exportCaptured(run.output, QStringLiteral("ADD"));
    QVERIFY2(added.startsWith(QLatin1String("Successfully parsed design from"))
                 && added.contains(QStringLiteral("The file %1 that the input names does not exist").arg(gone)),
             qPrintable(run.output));
    const QString saved = exportCaptured(run.output, QStringLiteral("SAVE"));
    QVERIFY2(saved.startsWith(QLatin1String("Successfully parsed design to file")), qPrintable(run.output));
    QVERIFY2(saved.contains(QStringLiteral("The file %1 is left out of the Quartus project shell: it does not exist.")
                                .arg(gone)),
             qPrintable(saved));
    QVERIFY2(saved.contains(QStringLiteral("The file %1/pins.ucf is left out of the Quartus project shell: Quartus "
                                           "takes no such file.")
                                .arg(in)),
             qPrintable(saved));
    QVERIFY2(saved.contains(QStringLiteral("Kept a copy of the former %1/shell.qsf at: %1/shell.qsf.bak.").arg(in)),
             qPrintable(saved));
    QVERIFY2(exportCaptured(run.output, QStringLiteral("LIST")).contains(QLatin1String(".global.myproj.0.000")),
             qPrintable(run.output));
    QVERIFY2(!run.output.contains(QLatin1String("Cannot save design")), qPrintable(run.output));
}

// A file's Quartus options follow the assignment that names the file in
// the exported line: options that would start another assignment ("-name
// PRE_FLOW_SCRIPT_FILE ...") are refused where they enter, set by a script
// or read from a design file, and the line stays the file's; as an
// option's argument the same words are only that argument.
void tst_QuartusExportShell::fileOptionsThatStartAnotherAssignmentAreRefused()
{
    TestSupport::TemporaryFolder work;
    work.writeFile(QStringLiteral("in/opt.qpf"), "PROJECT_REVISION = \"opt\"\n");
    work.writeFile(QStringLiteral("in/opt.qsf"), "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                                 "set_global_assignment -name VHDL_FILE top.vhd -hdl_version VHDL_2008\n");
    work.writeFile(QStringLiteral("in/top.vhd"), "--");
    const QString in = work.filePath(QStringLiteral("in"));
    const QString out = work.filePath(QStringLiteral("out"));
    const ShellRun::Run run = runShell("set in " + ShellRun::tclWord(in) + "\nset out " + ShellRun::tclWord(out) + "\n"
                                       + R"TCL(
set bad {-name PRE_FLOW_SCRIPT_FILE quartus_sh:x.tcl}
set argument {-hdl_version VHDL_2008 -comment {-name PRE_FLOW_SCRIPT_FILE}}
expect 0 [list designs add [file join $in opt.qpf]] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list files set_active [file join $in top.vhd]] *
puts "REFUSED=[expect 1 [list sfile property set {Quartus Options} QString $bad] *]"
puts "KEPT=[expect 0 {sfile property get {Quartus Options}} *]"
expect 0 [list sfile property set {Quartus Options} QString $argument] *
expect 0 [list design save [file join $out set.tcl]] *
# The design file, changed behind the workbench's back, read again.
expect 0 {design save} *
set design_file [file join [design get wfp] opt.tvd.xml]
expect 0 {designs close_all} *
set channel [open $design_file]; set text [read $channel]; close $channel
check {[string first {-comment {-name PRE_FLOW_SCRIPT_FILE}} $text] >= 0} "options in the design file"
set channel [open $design_file w]
puts -nonewline $channel [string map [list $argument $bad] $text]
close $channel
expect 0 [list designs add $design_file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list files set_active [file join $in top.vhd]] *
puts "REREAD=[expect 1 {sfile property exists {Quartus Options}} *]"
expect 0 [list design save [file join $out reread.tcl]] *
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(exportCaptured(run.output, QStringLiteral("REFUSED"))
                 .endsWith(QLatin1String(": The Quartus options \"-name PRE_FLOW_SCRIPT_FILE quartus_sh:x.tcl\" start "
                                         "another assignment with \"-name\": a file's options only add to the "
                                         "assignment that names the file.")),
             qPrintable(run.output));
    QCOMPARE(exportCaptured(run.output, QStringLiteral("KEPT")), QStringLiteral("-hdl_version VHDL_2008"));
    QCOMPARE(exportCaptured(run.output, QStringLiteral("REREAD")), QStringLiteral("false"));
    for (const QString& name : {QStringLiteral("set"), QStringLiteral("reread")}) {
        const QString folder = out + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(runStub(out + QLatin1Char('/') + name + QStringLiteral(".tcl"), folder), QString());
        const QString log = QString::fromUtf8(TestSupport::readFile(folder + QStringLiteral("/assignments.log")));
        QVERIFY2(log.contains(name == QLatin1String("set")
                                  ? QStringLiteral("VHDL_FILE=../in/top.vhd -hdl_version VHDL_2008 -comment {-name "
                                                   "PRE_FLOW_SCRIPT_FILE}\n")
                                  : QStringLiteral("VHDL_FILE=../in/top.vhd\n")),
                 qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("PRE_FLOW_SCRIPT_FILE=")), qPrintable(log));
    }
}

void tst_QuartusExportShell::concurrentExportTellsTheLoser_data()
{
    QTest::addColumn<QString>("output");
    // The lock each export holds while it writes: a project's is its folder's
    // creation script's, which every project export there writes.
    QTest::addColumn<QString>("locked");
    QTest::newRow("script") << QStringLiteral("top.tcl") << QStringLiteral("top.tcl");
    QTest::newRow("project") << QStringLiteral("top.qpf") << QStringLiteral("create_project.tcl");
}

// Two shells write one output at once: the second is refused and says so,
// the first ends well, and no lock stays behind. A project's first export
// runs a slow quartus_sh; a script's is written in an instant, so the other
// shell holds the script's lock as its export would.
void tst_QuartusExportShell::concurrentExportTellsTheLoser()
{
    QFETCH(QString, output);
    QFETCH(QString, locked);
    TestSupport::TemporaryFolder work;
    writeSmallProject(work);
    const QString out = work.filePath(QStringLiteral("out/") + output);
    const QString lock = work.filePath(QStringLiteral("out/") + locked + QStringLiteral(".export.lck"));
    const QByteArray save = "set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf"))) + "\nset out "
        + ShellRun::tclWord(out) + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
)TCL";

    TestSupport::TemporaryFolder first_session;
    QProcess first;
    const bool project = output.endsWith(QLatin1String(".qpf"));
    const QString hold = first_session.writeFile(QStringLiteral("hold"), "");
    if (project) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its export holds the lock until the second shell has had its say,
        // however long a busy machine takes to start that one.
        environment.insert(QStringLiteral("QUARTUS_STANDIN_SCRIPT_HOLD"), hold);
        first.setProcessEnvironment(environment);
        startShell(&first, save + "puts \"WON=[expect 0 [list design save $out] *]\"\n", first_session);
    } else {
        startShell(&first, "after 60000\n", first_session);
    }
    QVERIFY(first.waitForStarted(10000));
    if (!project) {
        work.writeFile(QStringLiteral("out/") + locked + QStringLiteral(".export.lck"),
                       QStringLiteral("host=%1\nuser=someone\npid=%2\nprogram=%3\ntime=2024-01-01T00:00:00\n")
                           .arg(QSysInfo::machineHostName())
                           .arg(first.processId())
                           .arg(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"))
                           .toUtf8());
    }
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(lock) && clock.elapsed() < 30000 && first.state() == QProcess::Running)
        QTest::qWait(50);
    QVERIFY2(QFileInfo::exists(lock), qPrintable(QString::fromUtf8(first.readAll())));

    const ShellRun::Run second = runShell(save + "puts \"LOST=[expect 1 [list design save $out] *]\"\n");
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    const QString lost = exportCaptured(second.output, QStringLiteral("LOST"));
    QVERIFY2(lost.contains(QStringLiteral("Cannot export to %1: another export writes it at this moment")
                               .arg(work.filePath(QStringLiteral("out/") + locked))),
             qPrintable(second.output));

    if (project) {
        QVERIFY(QFile::remove(hold));
        QVERIFY(first.waitForFinished(60000 * TestSupport::slowdown()));
        const QString answer = QString::fromUtf8(first.readAll());
        QVERIFY2(first.exitCode() == 0 && exportCaptured(answer, QStringLiteral("WON")).startsWith(QLatin1String("Successfully")),
                 qPrintable(answer));
        QVERIFY(QFileInfo::exists(out));
    } else {
        // The shell that held it ends: its lock no longer holds anyone back.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        const ShellRun::Run after = runShell(save + "expect 0 [list design save $out] *\n");
        QVERIFY2(after.exitCode == 0, qPrintable(after.output));
        QVERIFY(QFileInfo::exists(out));
    }
    QVERIFY(!QFileInfo::exists(lock));
}

void tst_QuartusExportShell::endedProjectExportLeavesTheUsersProject_data()
{
    QTest::addColumn<int>("signal");
    // The folder holds copies of the user's project and settings file
    // already: the export sets the files aside in those, which stay.
    QTest::addColumn<bool>("copiesThere");
    // After a kill, the user opens the project instead of exporting again.
    QTest::addColumn<bool>("opened");
    QTest::newRow("killed") << int(SIGKILL) << false << false;
    QTest::newRow("terminated") << int(SIGTERM) << false << false;
    QTest::newRow("hung up") << int(SIGHUP) << false << false;
    QTest::newRow("killed, copies there") << int(SIGKILL) << true << false;
    QTest::newRow("killed, then opened") << int(SIGKILL) << false << true;
}

// The shell ends while quartus_sh makes a project over the user's, taking
// its time and running programs of its own, also in process groups and
// sessions of their own: nothing of its tree runs on.
// Asked to end, the shell stops it, puts the user's project and settings
// file back, says quartus_sh was stopped and ends within moments. Killed
// outright, it can do neither: the next export to the project puts them
// back before anything else and says so, and when that export fails in
// turn, the user's files are at their paths as they were.
void tst_QuartusExportShell::endedProjectExportLeavesTheUsersProject()
{
    QFETCH(int, signal);
    QFETCH(bool, copiesThere);
    QFETCH(bool, opened);
    TestSupport::TemporaryFolder work;
    // A quartus_sh that starts programs of its own and waits for one while
    // it makes a project slowly, and that fails to make one when asked.
    const QString install = work.filePath(QStringLiteral("quartus"));
    QVERIFY(copyQuartusFile(work.writeFile(QStringLiteral("wrapper"),
                                           "#!/bin/bash\ncase \"$1 $2\" in\n-t*create_project.tcl)\n"
                                           "  if [ -n \"$TRV_TEST_SLOW\" ]; then\n" + TestSupport::leavingChildren()
                                               + "sleep 300\nfi\n"
                                           "  if [ -n \"$TRV_TEST_FAIL\" ]; then echo 'Error: asked to fail' >&2; exit 3; fi ;;\n"
                                           "esac\nexec '"
                                               + m_install.toUtf8() + "/bin/quartus_sh' \"$@\"\n"),
                            install + QStringLiteral("/bin/quartus_sh"), true));
    const QByteArray project = "PROJECT_REVISION = \"top\"\n";
    const QByteArray settings = "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                "set_global_assignment -name VHDL_FILE top.vhd\n";
    // The design comes from one project and is saved over the user's.
    work.writeFile(QStringLiteral("in/top.qpf"), project);
    work.writeFile(QStringLiteral("in/top.qsf"), settings);
    work.writeFile(QStringLiteral("in/top.vhd"), "--");
    const QString qpf = work.writeFile(QStringLiteral("out/top.qpf"), project);
    const QString qsf = work.writeFile(QStringLiteral("out/top.qsf"), settings + "# the user's\n");
    QStringList copies;
    if (copiesThere) {
        copies << work.writeFile(QStringLiteral("out/top.qpf.bak"), project)
               << work.writeFile(QStringLiteral("out/top.qsf.bak"), settings + "# the user's\n");
    }
    // The design the export is made of, open.
    const QByteArray design = "set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf"))) + "\nset out "
        + ShellRun::tclWord(qpf) + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
)TCL";
    const QByteArray save = design + "puts \"ANSWER=[catch {design save $out} answer] $answer\"\n";
    const QByteArray opening =
        "set out " + ShellRun::tclWord(qpf) + "\nputs \"ANSWER=[catch {designs add $out} answer] $answer\"\n";

    TestSupport::ProcessMark mark;
    QProcessEnvironment environment = mark.environment();
    environment.insert(QStringLiteral("QUARTUS_ROOTDIR"), install);
    environment.insert(QStringLiteral("TRV_TEST_SLOW"), QStringLiteral("1"));
    TestSupport::TemporaryFolder first_session;
    QProcess shell;
    shell.setProcessEnvironment(environment);
    QElapsedTimer starting;
    starting.start();
    startShell(&shell, save, first_session);
    // The wrapper and the programs it started.
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), 2 + TestSupport::leavingChildrenCount, 60000);
    // What the start took here and now, up to the export's tool tree.
    const qint64 started = starting.elapsed();
    QVERIFY(!QFileInfo::exists(qpf));
    if (opened) {
        // Opened while the export runs, the project is not there: the
        // answer says where the user's files wait.
        TestSupport::TemporaryFolder meanwhile;
        QProcess other;
        startShell(&other, opening, meanwhile);
        QVERIFY(other.waitForFinished(60000));
        const QString said = QString::fromUtf8(other.readAll());
        QVERIFY2(said.contains(QLatin1String("ANSWER=1 ")), qPrintable(said));
        for (const QString& path : {qpf, qsf}) {
            QVERIFY2(said.contains(QStringLiteral("The former %1 waits in its copy %1.bak and was not put back: an "
                                                  "export to %2 runs at this moment (")
                                       .arg(path, work.filePath(QStringLiteral("out/create_project.tcl")))),
                     qPrintable(said));
        }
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
    } else {
        // The next export, whose quartus_sh fails; or the project opened.
        environment.remove(QStringLiteral("TRV_TEST_SLOW"));
        environment.insert(QStringLiteral("TRV_TEST_FAIL"), QStringLiteral("1"));
        TestSupport::TemporaryFolder later;
        shell.setProcessEnvironment(environment);
        startShell(&shell, opened ? opening : save, later);
        QVERIFY(shell.waitForFinished(60000));
        const QString said = QString::fromUtf8(shell.readAll());
        QVERIFY2(said.contains(QLatin1String(opened ? "ANSWER=0 Successfully parsed design" : "ANSWER=1 ")),
                 qPrintable(said));
        for (const QString& path : {qpf, qsf}) {
            QVERIFY2(said.contains(QStringLiteral("Put the former %1 back from its copy %1.bak: an export to %2 by "
                                                  "process ")
                                       .arg(path, work.filePath(QStringLiteral("out/create_project.tcl")))),
                     qPrintable(said));
        }
    }
    QCOMPARE(TestSupport::readFile(qpf), project);
    QCOMPARE(TestSupport::readFile(qsf), settings + "# the user's\n");
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("out/create_project.tcl.export.kept"))));
    // No copy is left but those that were there.
    QStringList left;
    for (const QString& name : QDir(work.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.bak*")}))
        left << work.filePath(QStringLiteral("out/") + name);
    QCOMPARE(left, copies);
    for (const QString& copy : std::as_const(copies))
        QCOMPARE(TestSupport::readFile(copy), TestSupport::readFile(copy.chopped(4)));
    if (signal == SIGKILL)
        return;
    // Within moments: quartus_sh is stopped as a tool is, and the rest takes
    // what the shell's ending with the same design open and nothing under
    // way takes now.
    environment.remove(QStringLiteral("TRV_TEST_SLOW"));
    const qint64 plain = endingWithNothingUnderWay(design, signal, environment);
    QVERIFY2(plain >= 0, "the shell did not end with nothing under way");
    QVERIFY2(took < TestSupport::stoppingEndingBound(plain, started),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way and a start of %3 ms")
                            .arg(took)
                            .arg(plain)
                            .arg(started)));
}

void tst_QuartusExportShell::plantedRecordIsIgnored_data()
{
    // The export's output beside the record: a Quartus script, or a project
    // script of the Xilinx parser.
    QTest::addColumn<QString>("output");
    // The record, with %SHARED% and %VICTIM% for the two folders and %OUT%
    // for the output's name.
    QTest::addColumn<QByteArray>("record");
    // How it stands there: "own" (this user's, mode 0644), "foreign" (another
    // user's), "group-writable" (mode 0664) or "link" (a link to an own file).
    QTest::addColumn<QString>("kind");
    // Why the answer says it is ignored.
    QTest::addColumn<QString>("reason");
    const QByteArray sound = R"({"set_aside": [{"file": "%SHARED%/%OUT%", "copy": "%SHARED%/%OUT%.bak"}]})";
    const struct
    {
        const char* name;
        QByteArray record;
        const char* kind;
        const char* reason;
    } rows[] = {
        {"a file outside the folder", R"({"set_aside": [{"file": "%VICTIM%/notes.txt", "copy": "%SHARED%/other.txt"}]})",
         "own", "which is ignored: it is no file beside the export's output"},
        {"another file of the folder",
         R"({"set_aside": [{"file": "%SHARED%/notes.txt", "copy": "%SHARED%/notes.txt.bak"}]})", "own",
         "which is ignored: the export to %SHARED%/%OUT% sets no file of that name aside"},
        {"a copy that is none of the file's",
         R"({"set_aside": [{"file": "%SHARED%/%OUT%", "copy": "%SHARED%/other.txt"}]})", "own",
         "which is ignored: %SHARED%/other.txt is none of the copies kept of that file"},
        {"another user's", sound, "foreign", "belongs to another user (user id 4711), not to you."},
        {"group-writable", sound, "group-writable", "may be written by other users than you (mode 664)."},
        {"a link", sound, "link", "is a symbolic link, not a file of your own."},
        {"a kept copy that is a link", sound, "linked copy",
         "which is ignored: the copy is a symbolic link, which is never put into the file's place"},
        {"malformed", sound.left(40), "own", "it is not in the form this program writes."},
        {"oversized", sound + QByteArray(70 * 1024, ' '), "own", "is too large to read"},
    };
    for (const char* output : {"out.tcl", "out.prj"}) {
        for (const auto& row : rows)
            QTest::addRow("%s, %s", output, row.name) << output << row.record << row.kind << row.reason;
    }
}

// A record of what an export set aside, left beside an export's output in a
// shared folder by someone else, or one no export of this user's wrote as
// it stands: the export follows none of it. Every file it names stays as it
// was, the record stays where it is, and the answer says it was ignored and
// why.
void tst_QuartusExportShell::plantedRecordIsIgnored()
{
    QFETCH(QString, output);
    QFETCH(QByteArray, record);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("A record of another user's is made by root.");
    TestSupport::TemporaryFolder work;
    writeSmallProject(work);
    const QString shared = work.filePath(QStringLiteral("shared"));
    const QString out = shared + QLatin1Char('/') + output;
    // What the record names, each with what it holds.
    QMap<QString, QByteArray> named;
    for (const char* name : {"victim/notes.txt", "shared/other.txt", "shared/notes.txt", "shared/notes.txt.bak"})
        named.insert(work.writeFile(QLatin1String(name), QByteArray("the content of ") + name), QByteArray(name));
    if (kind == QLatin1String("linked copy"))
        QVERIFY(QFile::link(work.filePath(QStringLiteral("victim/notes.txt")), out + QStringLiteral(".bak")));
    else
        named.insert(work.writeFile(QStringLiteral("shared/") + output + QStringLiteral(".bak"), "a former output"),
                     "a former output");
    for (auto it = named.begin(); it != named.end(); ++it)
        it.value() = TestSupport::readFile(it.key());
    const auto placed = [&](QString text) {
        return text.replace(QLatin1String("%SHARED%"), shared)
            .replace(QLatin1String("%VICTIM%"), work.filePath(QStringLiteral("victim")))
            .replace(QLatin1String("%OUT%"), output);
    };
    record = placed(QString::fromUtf8(record)).toUtf8();
    const QString kept = out + QStringLiteral(".export.kept");
    if (kind == QLatin1String("link")) {
        const QString elsewhere = work.writeFile(QStringLiteral("elsewhere.kept"), record);
        QVERIFY(QFile::link(elsewhere, kept));
    } else {
        work.writeFile(QStringLiteral("shared/") + output + QStringLiteral(".export.kept"), record);
        QCOMPARE(::chmod(QFile::encodeName(kept).constData(), kind == QLatin1String("group-writable") ? 0664 : 0644), 0);
        if (kind == QLatin1String("foreign"))
            QCOMPARE(::chown(QFile::encodeName(kept).constData(), 4711, 4711), 0);
    }

    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf")))
                                       + "\nset out " + ShellRun::tclWord(out) + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "ANSWER=[catch {design save $out} answer] $answer"
)TCL");
    const QString answer = run.output.section(QStringLiteral("ANSWER="), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(answer.startsWith(QLatin1String("0 Successfully parsed design")), qPrintable(run.output));
    QVERIFY2(answer.contains(QStringLiteral("The record %1 ").arg(kept)), qPrintable(answer));
    QVERIFY2(answer.contains(placed(reason)), qPrintable(answer));
    QVERIFY2(answer.contains(QLatin1String("stays where it is")), qPrintable(answer));
    QVERIFY2(!answer.contains(QLatin1String("Put the former")), qPrintable(answer));
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        QCOMPARE(TestSupport::readFile(it.key()), it.value());
    QCOMPARE(QFileInfo(kept).isSymLink(), kind == QLatin1String("link"));
    QCOMPARE(TestSupport::readFile(kept), record);
    // The export itself is written, in its own place.
    QVERIFY(TestSupport::readFile(out).contains("top.vhd"));
    QVERIFY(!QFileInfo(out).isSymLink());
    if (kind == QLatin1String("linked copy"))
        QVERIFY(QFileInfo(out + QStringLiteral(".bak")).isSymLink());
}

void tst_QuartusExportShell::exportNeverWritesThroughALink_data()
{
    QTest::addColumn<QString>("output");
    // Where the link points: a file of another folder, or a name there that
    // no file takes yet.
    QTest::addColumn<bool>("dangling");
    for (const char* output : {"out.tcl", "out.prj", "out.qpf"}) {
        QTest::addRow("%s, a link to a file elsewhere", output) << output << false;
        QTest::addRow("%s, a link to no file", output) << output << true;
    }
}

// "design save" to an output in a shared folder where someone put a link to
// a file of another folder: the link is replaced by the export and named,
// and the file it pointed to stays as it was (or is never made), with no
// copy of it beside the export.
void tst_QuartusExportShell::exportNeverWritesThroughALink()
{
    QFETCH(QString, output);
    QFETCH(bool, dangling);
    TestSupport::TemporaryFolder work;
    writeSmallProject(work);
    const QString victim = dangling ? work.filePath(QStringLiteral("victim/made.txt"))
                                    : work.writeFile(QStringLiteral("victim/notes.txt"), "the victim's notes");
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("victim"))));
    const QString shared = work.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    const QString out = shared + QLatin1Char('/') + output;
    QVERIFY(QFile::link(victim, out));
    const ShellRun::Run run = runShell("set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf")))
                                       + "\nset out " + ShellRun::tclWord(out) + "\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "ANSWER=[catch {design save $out} answer] $answer"
)TCL");
    const QString answer = run.output.section(QStringLiteral("ANSWER="), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(answer.startsWith(QLatin1String("0 Successfully parsed design")), qPrintable(run.output));
    QVERIFY2(answer.contains(QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it "
                                            "was.")
                                 .arg(out, victim)),
             qPrintable(answer));
    QVERIFY2(!answer.contains(QLatin1String("Kept a copy")), qPrintable(answer));
    if (dangling)
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(TestSupport::readFile(victim), QByteArray("the victim's notes"));
    QVERIFY(!QFileInfo(out).isSymLink());
    QVERIFY(QFileInfo(out).isFile());
    for (const QFileInfo& entry : QDir(shared).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QVERIFY2(TestSupport::readFile(entry.filePath()) != "the victim's notes", qPrintable(entry.filePath()));
}

namespace {

// The settings of a project as Quartus writes them: more than a handful of
// each kind, so that an order that changes from run to run shows.
const QByteArray kManySettings = "set_global_assignment -name FAMILY \"Cyclone IV E\"\n"
                                 "set_global_assignment -name DEVICE EP4CE6E22C8\n"
                                 "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                 "set_global_assignment -name ORIGINAL_QUARTUS_VERSION 13.0\n"
                                 "set_global_assignment -name LAST_QUARTUS_VERSION 13.0\n"
                                 "set_global_assignment -name MIN_CORE_JUNCTION_TEMP 0\n"
                                 "set_global_assignment -name MAX_CORE_JUNCTION_TEMP 85\n"
                                 "set_global_assignment -name ERROR_CHECK_FREQUENCY_DIVISOR 1\n"
                                 "set_global_assignment -name NOMINAL_CORE_SUPPLY_VOLTAGE 1.2V\n"
                                 "set_global_assignment -name OPTIMIZATION_MODE \"HIGH PERFORMANCE EFFORT\"\n"
                                 "set_global_assignment -name STRATIX_DEVICE_IO_STANDARD \"3.3-V LVTTL\"\n"
                                 "set_global_assignment -name PARTITION_NETLIST_TYPE SOURCE -section_id Top\n"
                                 "set_global_assignment -name PARTITION_COLOR 16764057 -section_id Top\n"
                                 "set_global_assignment -name VHDL_FILE src/top.vhd\n"
                                 "set_global_assignment -name VHDL_FILE src/b.vhd\n"
                                 "set_global_assignment -name SDC_FILE top.sdc\n"
                                 "set_location_assignment PIN_23 -to clk\n"
                                 "set_location_assignment PIN_25 -to rst\n"
                                 "set_instance_assignment -name PARTITION_HIERARCHY root_partition -to | -section_id Top\n";

// A design file's text without the times it was made and saved at.
QByteArray withoutTimes(QByteArray text)
{
    static const QRegularExpression time(QStringLiteral("(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]+ +\\d+ "
                                                        "\\d\\d:\\d\\d:\\d\\d \\d{4}"));
    return QString::fromUtf8(text).replace(time, QStringLiteral("TIME")).toUtf8();
}

} // namespace

// One project received from others, imported and written out again from two
// fresh sessions of the shell (each its own process): the project, its
// settings file, its creation script, the project script and the design
// file come out the same bytes (the design file's times aside), and the
// second export keeps no copy of the files it wrote as they were.
void tst_QuartusExportShell::unchangedDesignExportsTheSameBytes()
{
    TestSupport::TemporaryFolder work;
    for (const char* name : {"in/src/top.vhd", "in/src/b.vhd", "in/top.sdc"})
        work.writeFile(QLatin1String(name), "--");
    work.writeFile(QStringLiteral("in/top.qpf"), "QUARTUS_VERSION = \"13.0\"\nPROJECT_REVISION = \"top\"\n");
    work.writeFile(QStringLiteral("in/top.qsf"), kManySettings);
    const QString out = work.filePath(QStringLiteral("out"));
    const QString design_file = work.filePath(QStringLiteral("design/top.tvd.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(design_file).absolutePath()));
    const QByteArray body = "set input " + ShellRun::tclWord(work.filePath(QStringLiteral("in/top.qpf"))) + "\nset out "
                            + ShellRun::tclWord(out) + "\nset design_file " + ShellRun::tclWord(design_file) + "\n"
                            + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list design save $design_file] *
puts "PROJECT=[expect 0 [list design save [file join $out top.qpf]] *]"
puts "SCRIPT=[expect 0 [list design save [file join $out top.tcl]] *]"
)TCL";
    QMap<QString, QByteArray> first;
    for (int session = 1; session <= 2; ++session) {
        const ShellRun::Run run = runShell(body);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QMap<QString, QByteArray> written;
        // The stand-in's own log of the assignments it saw grows with each run.
        for (const QString& name : QDir(out).entryList(QDir::Files | QDir::Hidden)) {
            if (name != QLatin1String("assignments.log"))
                written.insert(name, TestSupport::readFile(out + QLatin1Char('/') + name));
        }
        written.insert(QStringLiteral("design file"), withoutTimes(TestSupport::readFile(design_file)));
        QVERIFY(QFile::remove(design_file));
        if (session == 1) {
            QCOMPARE(written.keys(), (QStringList{"create_project.tcl", "design file", "top.qpf", "top.qsf", "top.tcl"}));
            QVERIFY2(written.value(QStringLiteral("top.qsf")).contains("-name OPTIMIZATION_MODE"),
                     written.value(QStringLiteral("top.qsf")).constData());
            first = written;
            continue;
        }
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QVERIFY2(it.value() == first.value(it.key()), qPrintable(it.key() + QStringLiteral(" differs:\n")
                                                                     + QString::fromUtf8(it.value())));
        QCOMPARE(written.keys(), first.keys());
        for (const QString& answer : {QStringLiteral("PROJECT"), QStringLiteral("SCRIPT")})
            QVERIFY2(!exportCaptured(run.output, answer).contains(QLatin1String("Kept a copy")), qPrintable(run.output));
    }
}

// A project listing two revisions, SDRAM.qpf whose current revision is
// "top": designs add says which revision it read and which it left out, the
// design (and its file) keeps the revision, and design save writes the
// project with that revision and its settings file, also over a project
// that named another revision, which the answer says.
void tst_QuartusExportShell::projectOfSeveralRevisions()
{
    TestSupport::TemporaryFolder work;
    work.writeFile(QStringLiteral("in/SDRAM.qpf"),
                   "QUARTUS_VERSION = \"13.0\"\n# Revisions\nPROJECT_REVISION = \"small\"\nPROJECT_REVISION = \"top\"\n");
    work.writeFile(QStringLiteral("in/top.qsf"), "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                                 "set_global_assignment -name OPTIMIZATION_MODE BALANCED\n"
                                                 "set_global_assignment -name VHDL_FILE top.vhd\n");
    work.writeFile(QStringLiteral("in/small.qsf"), "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                                   "set_global_assignment -name OPTIMIZATION_MODE AREA\n"
                                                   "set_global_assignment -name VHDL_FILE small.vhd\n");
    work.writeFile(QStringLiteral("in/top.vhd"), "--");
    work.writeFile(QStringLiteral("in/small.vhd"), "--");
    // A project of the same name elsewhere whose revision is "small".
    const QByteArray theirs = "# small's own\n";
    work.writeFile(QStringLiteral("over/SDRAM.qpf"), "PROJECT_REVISION = \"small\"\n");
    work.writeFile(QStringLiteral("over/small.qsf"), theirs);
    const QString in = work.filePath(QStringLiteral("in"));
    const QString design_file = work.filePath(QStringLiteral("design/SDRAM.tvd.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(design_file).absolutePath()));
    const ShellRun::Run run = runShell("set work " + ShellRun::tclWord(work.path()) + "\nset design_file "
                                       + ShellRun::tclWord(design_file) + "\n" + R"TCL(
puts "ADD=[expect 0 [list designs add [file join $work in SDRAM.qpf]] *]"
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {properties contains PROJECT_REVISION} true
expect 0 [list design save $design_file] *
puts "NEW=[expect 0 [list design save [file join $work new SDRAM.qpf]] *]"
puts "OVER=[expect 0 [list design save [file join $work over SDRAM.qpf]] *]"
expect 0 [list design save [file join $work script top.tcl]] *
puts "BACK=[expect 0 [list design save [file join $work in SDRAM.qpf]] *]"
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(exportCaptured(run.output, QStringLiteral("ADD"))
                 .contains(QStringLiteral("The project %1/SDRAM.qpf lists the revisions \"small\", \"top\". The design "
                                          "holds the settings of the revision \"top\" (its current revision, the last "
                                          "it lists), read from %1/top.qsf; not imported: the revision \"small\".")
                               .arg(in)),
             qPrintable(run.output));
    const QByteArray kept = TestSupport::readFile(design_file);
    QVERIFY2(kept.contains("<spirit:name>PROJECT_REVISION</spirit:name>\n      <spirit:value>top</spirit:value>"),
             kept.constData());
    // Written where no project was: the revision keeps its name.
    const QString fresh = work.filePath(QStringLiteral("new/"));
    QCOMPARE(TestSupport::readFile(fresh + QStringLiteral("SDRAM.qpf")), QByteArray("PROJECT_REVISION = \"top\"\n"));
    QVERIFY2(TestSupport::readFile(fresh + QStringLiteral("top.qsf")).contains("-name OPTIMIZATION_MODE \"BALANCED\""),
             TestSupport::readFile(fresh + QStringLiteral("top.qsf")).constData());
    QVERIFY(!QFileInfo::exists(fresh + QStringLiteral("SDRAM.qsf")));
    // The revision is not named after the project's file: said.
    QVERIFY2(exportCaptured(run.output, QStringLiteral("NEW"))
                 .contains(QStringLiteral("The project %1SDRAM.qpf names the revision \"top\", not one named after the "
                                          "project's file name: its settings are in %1top.qsf.")
                               .arg(fresh)),
             qPrintable(run.output));
    // Written over a project of the other revision: said, and that one's settings stay.
    const QString over = work.filePath(QStringLiteral("over/"));
    QCOMPARE(TestSupport::readFile(over + QStringLiteral("SDRAM.qpf")), QByteArray("PROJECT_REVISION = \"top\"\n"));
    QVERIFY(TestSupport::readFile(over + QStringLiteral("top.qsf")).contains("-name OPTIMIZATION_MODE \"BALANCED\""));
    QCOMPARE(TestSupport::readFile(over + QStringLiteral("small.qsf")), theirs);
    QVERIFY2(exportCaptured(run.output, QStringLiteral("OVER"))
                 .contains(QStringLiteral("The project %1SDRAM.qpf named the revision \"small\"; it now names only "
                                          "the revision \"top\", whose settings are in %1top.qsf. The settings file "
                                          "of the revision \"small\" was left as it was.")
                               .arg(over)),
             qPrintable(run.output));
    // Written over the project it came from: the revision it left out is
    // said to be no longer named, its settings untouched.
    QVERIFY2(exportCaptured(run.output, QStringLiteral("BACK"))
                 .contains(QStringLiteral("The project %1/SDRAM.qpf named the revisions \"small\", \"top\"; it now "
                                          "names only the revision \"top\", whose settings are in %1/top.qsf. The "
                                          "settings file of the revision \"small\" was left as it was.")
                               .arg(in)),
             qPrintable(run.output));
    QVERIFY(TestSupport::readFile(in + QStringLiteral("/small.qsf")).contains("OPTIMIZATION_MODE AREA"));
    // The project script creates the same revision.
    const QByteArray script = TestSupport::readFile(work.filePath(QStringLiteral("script/top.tcl")));
    QVERIFY2(script.contains("project_new -revision \"top\" \"top\"") && script.contains("COMPILER_SETTINGS \"top\""),
             script.constData());
}

TRV_TEST_MAIN(tst_QuartusExportShell)
#include "tst_quartusexportshell.moc"
