#include "shellrun.h"

#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

// Vendor files of every reader imported with "designs add" in the
// command-line shell, holding a word longer than any path or a line longer
// than any line of such a file: the reader names the line and reads on
// without it, and the word becomes no file of the design.
class tst_ImportBoundsShell : public QObject
{
    Q_OBJECT
private slots:
    void overlongInputsAreNamed_data();
    void overlongInputsAreNamed();
};

namespace {

// One more than a path may have.
const QByteArray kWord(4097, 'w');

// A line of short words one character longer than any line may be.
QByteArray longLine(const QByteArray& start)
{
    QByteArray line = start;
    while (line.size() < 1048577)
        line += " -x";
    return line.left(1048577);
}

QByteArray nestedBraces(const QByteArray& inner, int depth)
{
    return QByteArray(depth, '{') + inner + QByteArray(depth, '}');
}

QString captured(const QString& output, const QString& key)
{
    return QRegularExpression(key + QStringLiteral("=(.*)\\n")).match(output).captured(1).trimmed();
}

} // namespace

void tst_ImportBoundsShell::overlongInputsAreNamed_data()
{
    QTest::addColumn<QString>("input");      // the file imported, below the folder "in"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");       // IN/ stands for the folder "in"
    QTest::addColumn<QString>("files");      // the design's files; "-" when no design is made

    const QByteArray prj = "vhdl work a.vhd\n";
    QTest::newRow("prj word") << "word.prj" << prj + "vhdl work " + kWord + "\n"
                              << "Line 2 holds a word of 4097 characters, longer than any path can be (4096)."
                              << "a.vhd";
    QTest::newRow("prj line of short words")
        << "line.prj" << prj + longLine("ab ab ab") + "\n"
        << "Line 2 holds 1048577 characters, more than any line of a file list, script, settings file or project "
           "can hold (1048576). The line is ignored."
        << "a.vhd";

    const QByteArray ise = "xfile add \"a.vhd\"\n";
    QTest::newRow("ISE Tcl word") << "word.tcl" << ise + "xfile add \"" + kWord + "\"\n"
                                  << "Line 2 of IN/word.tcl holds a word of 4097 characters" << "a.vhd";
    QTest::newRow("ISE Tcl braces nested past any path")
        << "braces.tcl" << ise + "xfile add " + nestedBraces("b.vhd", 2100) + "\n"
        << "Line 2 of IN/braces.tcl holds a word of 4203 characters" << "a.vhd";
    QTest::newRow("ISE Tcl line") << "line.tcl" << ise + longLine("xfile add \"b.vhd\"") + "\n"
                                  << "Line 2 of IN/line.tcl holds 1048577 characters" << "a.vhd";

    QTest::newRow("ISE project line")
        << "long.xise"
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns=\"http://www.xilinx.com/XMLSchema\" "
                      "xmlns:xil_pn=\"http://www.xilinx.com/XMLSchema\">\n"
                      "<version xil_pn:ise_version=\"14.7\"/>\n<property xil_pn:name=\"x\" xil_pn:value=\"")
               + QByteArray(1048576, 'v') + "\"/>\n</project>\n"
        << "The ISE project IN/long.xise is not read: Line 4 holds 1048619 characters" << "-";

    const QByteArray quartus = "set_global_assignment -name VHDL_FILE a.vhd\n";
    QTest::newRow("Quartus Tcl word") << "word.tcl"
                                      << quartus + "set_global_assignment -name VHDL_FILE " + kWord + ".vhd\n"
                                      << "Line 2 of IN/word.tcl holds a word of 4101 characters" << "a.vhd";
    QTest::newRow("Quartus Tcl line")
        << "line.tcl" << quartus + longLine("set_global_assignment -name VHDL_FILE b.vhd -comment") + "\n"
        << "Line 2 of IN/line.tcl holds 1048577 characters" << "a.vhd";
    // The settings file beside the project is written by the test below.
    QTest::newRow("Quartus settings braces nested past any path")
        << "top.qpf" << quartus + "set_global_assignment -name VHDL_FILE " + nestedBraces("b.vhd", 2100) + "\n"
        << "Line 2 of IN/top.qsf holds a word of 4203 characters" << "a.vhd";
    QTest::newRow("Quartus project line")
        << "long.qpf" << "PROJECT_REVISION = \"" + QByteArray(1048576, 'r') + "\"\n"
        << "Line 1 of IN/long.qpf holds 1048597 characters" << "a.vhd";
}

void tst_ImportBoundsShell::overlongInputsAreNamed()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    QFETCH(QString, files);
    TestSupport::TemporaryFolder folder;
    const QString in = folder.filePath(QStringLiteral("in"));
    folder.writeFile(QStringLiteral("in/a.vhd"), "--");
    folder.writeFile(QStringLiteral("in/b.vhd"), "--");
    // A Quartus project's settings are in the file beside it; which one, the
    // project says.
    if (input == QLatin1String("top.qpf")) {
        folder.writeFile(QStringLiteral("in/top.qsf"), content);
        content = "PROJECT_REVISION = \"top\"\n";
    } else if (input == QLatin1String("long.qpf")) {
        folder.writeFile(QStringLiteral("in/long.qsf"), "set_global_assignment -name VHDL_FILE a.vhd\n");
    }
    const QString path = folder.writeFile(QStringLiteral("in/") + input, content);
    // The format goes by the content for a Tcl script: the Quartus parser
    // takes the scripts of its own commands.
    TestSupport::TemporaryFolder session;
    session.writeFile(QStringLiteral("local_settings.ini"), "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
    const QString script = folder.writeFile(QStringLiteral("run.tcl"), ShellRun::prelude() + "set input "
                                                + ShellRun::tclWord(path) + R"TCL(
catch {designs add $input} answer
puts "ANSWER=[string map {"\n" " "} $answer]"
if {[llength [designs list]] == 0} {
    puts "FILES=-"
} else {
    expect 0 [list designs set_active [lindex [designs list] 0]] *
    puts "FILES=[lsort [lmap f [files list] {file tail $f}]]"
}
quit 0
)TCL");
    const ShellRun::Run run =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output.left(4000)));
    const QString answer = captured(run.output, QStringLiteral("ANSWER"));
    said.replace(QLatin1String("IN/"), in + QLatin1Char('/'));
    QVERIFY2(answer.contains(said), qPrintable(answer.left(4000)));
    QCOMPARE(captured(run.output, QStringLiteral("FILES")), files);
}

TRV_TEST_MAIN(tst_ImportBoundsShell)
#include "tst_importboundsshell.moc"
