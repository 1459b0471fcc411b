#include "isestandin.h"

#include <testsupport/testsupport.h>

#include <QProcess>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

// "design save" with Xilinx suffixes in the command-line shell: the design
// manager hands the file to the Xilinx parser, which writes the XST project
// file directly and creates the ISE project through (a stand-in) xtclsh.
class tst_XilinxExportShell : public QObject
{
    Q_OBJECT
private slots:
    void saveAsPrjAndIseProject();
};

void tst_XilinxExportShell::saveAsPrjAndIseProject()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(work.filePath(QStringLiteral("xilinx")));
    {
        QSettings settings(session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Plugins/Xilinx ISE Integration/environments"),
                          QVariantMap{{QStringLiteral("ISE 14.7"), ise}});
        settings.setValue(QStringLiteral("Plugins/Xilinx ISE Integration/active_ise_environment"),
                          QStringLiteral("ISE 14.7"));
    }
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
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"),
                {QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY(shell.waitForStarted(10000));
    QVERIFY(shell.waitForFinished(60000));
    const QString output = QString::fromUtf8(shell.readAll());
    QVERIFY2(shell.exitCode() == 0 && output.contains(QLatin1String("DONE")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("PRJ=|vhdl work WF/src/alu.vhd|vhdl work WF/src/top.vhd\n")), qPrintable(output));
    QVERIFY(output.contains(QLatin1String("XISE=1 1")));
    // No Vivado installation: the save fails saying so, and writes nothing.
    QVERIFY2(output.contains(QLatin1String("XPR=0")), qPrintable(output));
}

TRV_TEST_GUILESS_MAIN(tst_XilinxExportShell)
#include "tst_xilinxexportshell.moc"
