/*
 * Feeds generated Quartus and ISE inputs to the command-line shell and checks its printed answers
 * and the designs it keeps. Each test builds its input below in/ of a temporary folder, joins a
 * Tcl body to the common prelude and runs both in a session of its own. The body prints its
 * results as KEY=value lines, which the C++ side reads back with importAnswer. Tests look at the
 * exit code first, because a key the script did not reach reads as an empty string.
 */
#include "shellrun.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

#include <sys/stat.h>

// Quartus projects and scripts received from others, imported with
// "designs add" in the command-line shell: what cannot be read is refused
// with its reason and leaves no design behind.
class tst_QuartusImportShell : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its rows by name: the slot ending in _data runs first, then the
    // test once for each row. Renaming one alone leaves QFETCH without its columns.
    void unreadableInputImportsNothing_data();
    void unreadableInputImportsNothing();
    void inputWithoutTopLevelEntitySaysSo_data();
    void inputWithoutTopLevelEntitySaysSo();
    void variantsBesideANamedFileAreFilesOnly_data();
    void variantsBesideANamedFileAreFilesOnly();
};

namespace {

// Takes the first KEY=value line of the output, so "OPEN=0\n" with key OPEN gives "0". The dot
// stops at a line break: a value over several lines is cut after its first, and a last line
// without a break is not found. The key enters the pattern unescaped and must be a plain word.
QString importAnswer(const QString& output, const QString& key)
{
    return QRegularExpression(key + QStringLiteral("=(.*)\\n")).match(output).captured(1).trimmed();
}

// Runs the script in a fresh session; the shell's output.
ShellRun::Run importInSession(const TestSupport::TemporaryFolder& folder, const QByteArray& body)
{
    TestSupport::TemporaryFolder session;
    // The file gets a single backslash, which is how QSettings writes a subgroup in an INI file.
    session.writeFile(QStringLiteral("local_settings.ini"), "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
    // The script lies beside in/, not below it, so it does not mix with the files being imported.
    const QString script = folder.writeFile(QStringLiteral("run.tcl"), ShellRun::prelude() + body);
    return ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
}

} // namespace

void tst_QuartusImportShell::unreadableInputImportsNothing_data()
{
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same 4096 bytes on each run, so a failing row can be repeated.
    QRandomGenerator random(74);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    QTest::addColumn<QString>("input");
    // Name of the file to make below in/; empty makes none, which tells "not there" from "empty".
    QTest::addColumn<QString>("present");
    // Either the file's bytes or one of two markers, "link /dev/zero" and "fifo", which the test
    // turns into a link or a pipe.
    QTest::addColumn<QByteArray>("content");
    // The file the refusal must name, which for a project can be its settings file rather than the
    // input itself.
    QTest::addColumn<QString>("named");
    QTest::newRow("project not there") << "nothere.qpf" << QString() << QByteArray() << "nothere.qpf";
    // The settings file is the one the project's revision names.
    QTest::newRow("settings file not there") << "noqsf.qpf" << "noqsf.qpf" << QByteArray("PROJECT_REVISION = x\n")
                                             << "x.qsf";
    QTest::newRow("empty settings file") << "empty.qpf" << "empty.qsf" << QByteArray() << "empty.qsf";
    QTest::newRow("script not there") << "nothere.tcl" << QString() << QByteArray() << "nothere.tcl";
    QTest::newRow("empty script") << "empty.tcl" << "empty.tcl" << QByteArray() << "empty.tcl";
    QTest::newRow("random bytes named .tcl") << "noise.tcl" << "noise.tcl" << noise << "noise.tcl";
    // Files that are no regular file: a read would never end or block.
    QTest::newRow("settings file linked to /dev/zero") << "zero.qpf" << "zero.qsf" << QByteArray("link /dev/zero")
                                                       << "zero.qsf";
    QTest::newRow("script that is a FIFO") << "fifo.tcl" << "fifo.tcl" << QByteArray("fifo") << "fifo.tcl";
}

void tst_QuartusImportShell::unreadableInputImportsNothing()
{
    QFETCH(QString, input);
    QFETCH(QString, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    TestSupport::TemporaryFolder folder;
    const QString made = folder.filePath(QStringLiteral("in/") + present);
    // The markers are compared before the plain write; otherwise their text would become the
    // content of an ordinary file.
    if (content == "link /dev/zero") {
        // Neither QFile::link nor mkfifo makes missing parent folders, so in/ must exist first.
        QVERIFY(QDir().mkpath(QFileInfo(made).absolutePath()));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), made));
        folder.writeFile(QStringLiteral("in/zero.qpf"), "PROJECT_REVISION = zero\n");
    } else if (content == "fifo") {
        QVERIFY(QDir().mkpath(QFileInfo(made).absolutePath()));
        QVERIFY(::mkfifo(QFile::encodeName(made).constData(), 0600) == 0);
    } else if (!present.isEmpty()) {
        folder.writeFile(QStringLiteral("in/") + present, content);
    }
    // This row's file is the settings file empty.qsf. Without the project that leads to it, the
    // refusal would be about a missing empty.qpf instead.
    if (input == QLatin1String("empty.qpf"))
        folder.writeFile(QStringLiteral("in/empty.qpf"), "PROJECT_REVISION = empty\n");
    // The raw string starts with a line break, which ends the set command. In the body, list keeps
    // the path one word when the command is run later.
    const ShellRun::Run run = importInSession(folder, "set input " + ShellRun::tclWord(folder.filePath(
                                                                     QStringLiteral("in/") + input))
                                                       + R"TCL(
set answer [expect 1 [list designs add $input] *]
puts "ANSWER=$answer"
puts "OPEN=[llength [designs list]]"
puts "DESIGNS=[designs designs_path]"
quit 0
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QString answer = importAnswer(run.output, QStringLiteral("ANSWER"));
    QVERIFY2(answer.contains(folder.filePath(QStringLiteral("in/")) + named), qPrintable(run.output));
    QVERIFY2(!answer.contains(QLatin1String("gave no reason")), qPrintable(answer));
    QCOMPARE(importAnswer(run.output, QStringLiteral("OPEN")), QStringLiteral("0"));
    // Searches the whole output, not just the answer, so a success reported anywhere fails the
    // row.
    QVERIFY2(!run.output.contains(QLatin1String("Successfully parsed design")), qPrintable(run.output));
    // Nothing saved anywhere below the designs' folder.
    QDirIterator saved(importAnswer(run.output, QStringLiteral("DESIGNS")), {QStringLiteral("*.tvd.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // The condition keeps next() from being called on an iterator that has nothing left.
    QVERIFY2(!saved.hasNext(), qPrintable(saved.hasNext() ? saved.next() : QString()));
}

// A script as Quartus's "Generate Tcl File for Project" writes it for a
// top level named after the revision, and a project whose settings name
// none: the design has no top level, which its exports refuse, and the
// answer of the import says so beside its success.
void tst_QuartusImportShell::inputWithoutTopLevelEntitySaysSo_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("files"); // name, then content, of each file beside it
    QTest::addColumn<QString>("kind");      // "script" or "project", as the answer names the input
    // Both rows share these assignments, which leave out TOP_LEVEL_ENTITY on purpose; adding it
    // would take away what the test is about.
    const QString settings = "set_global_assignment -name FAMILY \"Cyclone IV E\"\n"
                             "set_global_assignment -name DEVICE EP4CE22F17C6\n"
                             "set_global_assignment -name VHDL_FILE top.vhd\n";
    QTest::newRow("script of Generate Tcl File for Project")
        << "top.tcl"
        << QStringList{"top.tcl", "# Generated by Quartus: Project > Generate Tcl File for Project\n"
                                  "load_package flow\nproject_new -revision top top\n" + settings + "project_close\n"}
        << "script";
    // The revision is in quotes here and bare in the rows of unreadable input, so both spellings
    // are covered.
    QTest::newRow("project") << "top.qpf" << QStringList{"top.qpf", "PROJECT_REVISION = \"top\"\n", "top.qsf", settings}
                             << "project";
}

void tst_QuartusImportShell::inputWithoutTopLevelEntitySaysSo()
{
    QFETCH(QString, input);
    QFETCH(QStringList, files);
    QFETCH(QString, kind);
    TestSupport::TemporaryFolder folder;
    // Walks the list in pairs: the project row's four entries give i = 0 for top.qpf and i = 2 for
    // top.qsf.
    for (int i = 0; i + 1 < files.size(); i += 2)
        folder.writeFile(QStringLiteral("in/") + files.at(i), files.at(i + 1).toUtf8());
    folder.writeFile(QStringLiteral("in/top.vhd"), "-- top\n");
    const ShellRun::Run run = importInSession(folder, "set input " + ShellRun::tclWord(folder.filePath(
                                                                     QStringLiteral("in/") + input))
                                                       + R"TCL(
set answer [expect 0 [list designs add $input] *]
puts "ANSWER=$answer"
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "FILES=[lsort [files list]]"
quit 0
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const QString answer = importAnswer(run.output, QStringLiteral("ANSWER"));
    QVERIFY2(answer.startsWith(QLatin1String("Successfully parsed design from")), qPrintable(run.output));
    // The notice must be on the same output line as the success text, since importAnswer returns
    // one line only.
    QVERIFY2(answer.contains(QStringLiteral("Failed to find the \"TOP_LEVEL_ENTITY\" property in the input %1. The top "
                                            "level of your design will not be set.")
                                 .arg(kind)),
             qPrintable(answer));
    // The settings say just top.vhd; the full path shows that it was resolved against the folder
    // of the input.
    QVERIFY2(importAnswer(run.output, QStringLiteral("FILES")).contains(folder.filePath(QStringLiteral("in/top.vhd"))),
             qPrintable(run.output));
}

// A Quartus IP file a.qip named by a script, a project and an ISE file list,
// beside a simulation's folder a_sim/ and a file list a_sim.f, both named as
// its simulation architecture would be: the roads that search for
// architecture variants (the script and the file list) add the file a_sim.f,
// inactive, and say so; none adds the folder or speaks of it; the project
// road searches none.
void tst_QuartusImportShell::variantsBesideANamedFileAreFilesOnly_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("searched");
    QTest::newRow("Quartus Tcl script") << "script.tcl" << true;
    QTest::newRow("Quartus project") << "top.qpf" << false;
    QTest::newRow("ISE file list") << "list.prj" << true;
}

void tst_QuartusImportShell::variantsBesideANamedFileAreFilesOnly()
{
    QFETCH(QString, input);
    QFETCH(bool, searched);
    TestSupport::TemporaryFolder folder;
    // The script and the project's settings file get identical text, so a difference between those
    // two rows comes from the road taken.
    const QByteArray settings = "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                "set_global_assignment -name QIP_FILE a.qip\n"
                                "set_global_assignment -name VHDL_FILE top.vhd\n";
    folder.writeFile(QStringLiteral("in/script.tcl"), settings);
    folder.writeFile(QStringLiteral("in/top.qsf"), settings);
    folder.writeFile(QStringLiteral("in/top.qpf"), "PROJECT_REVISION = \"top\"\n");
    folder.writeFile(QStringLiteral("in/list.prj"), "vhdl work a.qip\nvhdl work top.vhd\n");
    folder.writeFile(QStringLiteral("in/a.qip"), "set_global_assignment -name VHDL_FILE ip.vhd\n");
    folder.writeFile(QStringLiteral("in/a_sim.f"), "a.vhd\n");
    folder.writeFile(QStringLiteral("in/a_sim/transcript"), "# the simulator's\n");
    folder.writeFile(QStringLiteral("in/top.vhd"), "-- top\n");
    const QString in = folder.filePath(QStringLiteral("in"));
    // Saved outside in/, so the design file does not land among the inputs.
    const QString design_file = folder.filePath(QStringLiteral("design/a.tvd.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(design_file).absolutePath()));
    const ShellRun::Run run = importInSession(folder, "set input " + ShellRun::tclWord(in + QLatin1Char('/') + input)
                                                       + "\nset design_file " + ShellRun::tclWord(design_file) + R"TCL(
puts "ANSWER=[expect 0 [list designs add $input] *]"
expect 0 [list designs set_active [lindex [designs list] 0]] *
puts "FILES=[lsort [files list]]"
expect 0 [list design save $design_file] *
quit 0
)TCL");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QStringList expected{in + QStringLiteral("/a.qip"), in + QStringLiteral("/top.vhd")};
    if (searched)
        expected << in + QStringLiteral("/a_sim.f");
    // Matches the order of lsort: "." sorts before "_", giving a.qip, a_sim.f, top.vhd. The joined
    // text equals Tcl's list only while no path needs braces, as one with a space would.
    expected.sort();
    QCOMPARE(importAnswer(run.output, QStringLiteral("FILES")), expected.join(QLatin1Char(' ')));
    const QString answer = importAnswer(run.output, QStringLiteral("ANSWER"));
    const QString note = QStringLiteral("Added beside %1/a.qip, as its architecture variants, inactive: a_sim.f.").arg(in);
    // Comparing with searched checks both ways: the note must be there for the script and the file
    // list, and must be missing for the project.
    QVERIFY2(answer.contains(note) == searched, qPrintable(answer));
    // The space after a_sim singles out the folder, as the permitted a_sim.f has a dot there.
    QVERIFY2(!answer.contains(QLatin1String("a_sim ")) && !answer.contains(QLatin1String("is a folder")), qPrintable(answer));
    const QByteArray kept = TestSupport::readFile(design_file);
    // The "<" that ends the path in the saved XML tells the folder from the file: "/a_sim" alone
    // would also match "/a_sim.f".
    QVERIFY2(!kept.contains(QStringLiteral("%1/a_sim<").arg(in).toUtf8()), kept.constData());
    QCOMPARE(kept.contains(QStringLiteral("%1/a_sim.f<").arg(in).toUtf8()), searched);
    // The import must leave the content of the simulation's folder as it was.
    QCOMPARE(TestSupport::readFile(folder.filePath(QStringLiteral("in/a_sim/transcript"))),
             QByteArray("# the simulator's\n"));
}

TRV_TEST_MAIN(tst_QuartusImportShell)
#include "tst_quartusimportshell.moc"
