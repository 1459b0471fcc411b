// The command-line Tcl shell imports a PRJ list with "designs add": a
// firmware design of its files, saved where the design page would propose,
// the list untouched.
#include <testsupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

class tst_XilinxShell : public QObject
{
    Q_OBJECT
private slots:
    void designsAddImportsAPrjList();
};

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

TRV_TEST_MAIN(tst_XilinxShell)
#include "tst_xilinxshell.moc"
