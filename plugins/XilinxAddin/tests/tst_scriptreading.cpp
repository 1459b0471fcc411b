// The ISE and Quartus script readers held against Tcl itself: tclsh8.6 runs
// each row's script with stand-ins of the vendor's commands that record what
// they are given and an "unknown" that ends the script, as the vendor's shell
// does; what the reader takes from the script is what tclsh recorded.
#include "xilinxtestsession.h"

#include <AlteraQuartusAddin/altera_quartus_settings.h>
#include <XilinxAddin/xilinxparser.h>
#include <items/designproperty.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::QuartusAssignment;
using Plugins::QuartusSettings;
using Plugins::XilinxManager;
using Plugins::XilinxParser;

namespace {

// Records every call of the vendor's commands, one Tcl list a line, and ends
// the script at a command Tcl does not know.
const char kHarness[] =
    "set script [lindex $argv 0]\n"
    "set out [open [lindex $argv 1] w]\n"
    "fconfigure $out -encoding utf-8\n"
    "proc record {name arguments} { puts $::out [list $name {*}$arguments] }\n"
    "foreach name {xfile project lib_vhdl set_global_assignment set_location_assignment set_instance_assignment\n"
    "              set_parameter project_new project_open} {\n"
    "    proc $name {args} \"record $name \\$args\"\n"
    "}\n"
    "rename unknown {}\n"
    "proc unknown {args} { error \"invalid command name \\\"[lindex $args 0]\\\"\" }\n"
    "cd [file dirname $script]\n"
    "catch {source [file tail $script]}\n"
    "close $out\n";

} // namespace

// A row's script is judged by two lists of "key=value" strings: one built from what tclsh
// recorded, one from what the reader returned. Both have to be built by the same rules, so a
// change to the form of one needs the same change in the other.
class tst_ScriptReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readAsTclRunsIt_data();
    void readAsTclRunsIt();

private:
    // An empty list stands for a failed run as well as for a script that ran no vendor command.
    // The caller treats both as a failure, so each row has to run at least one recorded command.
    QList<QStringList> tclshRecord(const QString& script);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    QString m_tclsh;
    QString m_harness;
    // Numbers the folders of the rows, from row1 on. Row names hold blanks, colons and commas, so
    // they are not used as folder names.
    int m_counter = 0;
};

void tst_ScriptReading::initTestCase()
{
    QVERIFY(XilinxTest::startSession(m_session));
    // findExecutable gives an empty string when the program is not on the search path. The check
    // below then fails, and Qt Test runs no row after a failed initTestCase.
    m_tclsh = QStandardPaths::findExecutable(QStringLiteral("tclsh8.6"));
    QVERIFY2(!m_tclsh.isEmpty(), "tclsh8.6 is not installed");
    // One harness serves all the rows, because the script and the record reach it as arguments.
    m_harness = m_work.writeFile(QStringLiteral("harness.tcl"), kHarness);
}

// The commands tclsh ran of the script, each as its words.
QList<QStringList> tst_ScriptReading::tclshRecord(const QString& script)
{
    // The record lies beside the script and not in src, where a row's glob looks for files.
    const QString record = script + QStringLiteral(".record");
    QProcess tclsh;
    tclsh.start(m_tclsh, {m_harness, script, record});
    // The harness catches the error that ends a script, so a script stopped by an unknown command
    // still exits with 0 and keeps the calls recorded up to there. Another exit code means that
    // the harness itself failed. The wait has no time limit, so a row's script has to come to an
    // end.
    if (!tclsh.waitForFinished(-1) || tclsh.exitCode() != 0) {
        qWarning() << tclsh.readAllStandardError();
        return {};
    }
    QList<QStringList> commands;
    const QString text = QString::fromUtf8(TestSupport::readFile(record));
    // Each line is a Tcl list, and words() undoes its quoting: "xfile add {src/a b.vhd}" gives
    // three words, the last with its blank. A word with a line break in it would be torn in two
    // here, so the rows use none. ISE rows pass through this splitter too, so a change to it can
    // show up in them.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        commands << QuartusSettings::words(line);
    return commands;
}

void tst_ScriptReading::readAsTclRunsIt_data()
{
    // "ise" selects the ISE reader; any other value goes to the Quartus one.
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QByteArray>("script");
    // What a note of the reader says, where it matters which line it names.
    QTest::addColumn<QString>("said");
    // Tcl takes two or more colons as one namespace separator, so all three lines reach the
    // harness's procedures, which record the bare name.
    QTest::newRow("ISE, ::-qualified commands")
        << "ise" << QByteArray("::xfile add src/a.vhd\n::project set top a\n:::xfile add src/b.vhd\n")
        << QString();
    QTest::newRow("ISE, a command name in braces or quotes")
        << "ise" << QByteArray("{xfile} add src/a.vhd\n\"xfile\" add src/b.vhd\n{::project} set top b\n")
        << QString();
    QTest::newRow("ISE, an unknown command mid-script")
        << "ise" << QByteArray("xfile add src/a.vhd\nproject set top a\n--xfile add src/b.vhd\n"
                               "xfile add src/c.vhd\nproject set top c\n")
        << QString();
    QTest::newRow("ISE, an unknown command as a setting")
        << "ise" << QByteArray("xfile add src/a.vhd\n-project set top b\nxfile add src/b.vhd\n")
        << QString();
    // An error in the body of an "if" ends the whole script, not just the body: only a.vhd counts,
    // and c.vhd after the closing brace does not.
    QTest::newRow("ISE, an unknown command in a body that runs")
        << "ise" << QByteArray("if {1} {\n    xfile add src/a.vhd\n    foo_xfile add src/b.vhd\n}\n"
                               "xfile add src/c.vhd\n")
        << QString();
    // catch confines the error to its own body. Here a.vhd was added before it, c.vhd is skipped,
    // and the script goes on to add d.vhd.
    QTest::newRow("ISE, an unknown command in catch")
        << "ise" << QByteArray("catch { xfile add src/a.vhd; --xfile add src/b.vhd; xfile add src/c.vhd }\n"
                               "xfile add src/d.vhd\n")
        << QString();
    // The name is defined by the script, so calling it is no error. Its empty body adds nothing,
    // and x.vhd must not be taken for a file of the design.
    QTest::newRow("ISE, a procedure named like an unknown command")
        << "ise" << QByteArray("proc my_xfile {args} {}\nmy_xfile add src/x.vhd\nxfile add src/a.vhd\n")
        << QString();
    QTest::newRow("ISE, an unknown command in a called procedure")
        << "ise" << QByteArray("proc add_files {} {\n    xfile add src/a.vhd\n    --xfile add src/b.vhd\n"
                               "    xfile add src/c.vhd\n}\nxfile add src/d.vhd\nadd_files\n"
                               "project set top c\nxfile add src/c.vhd\n")
        << QStringLiteral("Line 7 of .* calls the procedure \"add_files\", whose run reaches line 3, "
                          "which runs \"--xfile\", .* nothing from line 7 on");
    QTest::newRow("ISE, an unknown command in a procedure a procedure calls")
        << "ise" << QByteArray("proc inner {} { -project set top b }\nproc outer {} { xfile add src/a.vhd; inner;"
                               " xfile add src/b.vhd }\nproject set top a\nif {1} { outer }\nxfile add src/c.vhd\n")
        << QStringLiteral("Line 4 of .* calls the procedure \"outer\", whose run reaches line 1, "
                          "which runs \"-project\"");
    QTest::newRow("ISE, an unknown command in a procedure defined after the one calling it")
        << "ise" << QByteArray("proc outer {} { xfile add src/a.vhd; inner }\nproc inner {} { --xfile add src/b.vhd }\n"
                               "outer\nxfile add src/c.vhd\n")
        << QStringLiteral("Line 3 of .* calls the procedure \"outer\", whose run reaches line 2, "
                          "which runs \"--xfile\"");
    QTest::newRow("ISE, an unknown command in a procedure called in catch")
        << "ise" << QByteArray("proc add_files {} { xfile add src/a.vhd; --xfile add src/b.vhd }\n"
                               "catch { add_files; xfile add src/b.vhd }\nxfile add src/c.vhd\n"
                               "set r [add_files]\nxfile add src/d.vhd\n")
        << QStringLiteral("Line 4 of .* calls the procedure \"add_files\", whose run reaches line 1, "
                          ".* nothing from line 4 on");
    // Quotes and braces do not stop a word from being an option: a.vhd gets the library lib_a, and
    // "-process" Map is not taken for an entity. The second "top" replaces the first, leaving b.
    QTest::newRow("ISE, setting names in braces or quotes")
        << "ise" << QByteArray("project set {top} arch_a a\nxfile add src/a.vhd {-lib_vhdl} lib_a\n"
                               "project set \"top\" b \"-process\" Map\n")
        << QString();
    // The results are b.vhd from the else branch, c.vhd from the procedure and d.vhd from the
    // loop. The braced unknown command then ends the script before the top level is set.
    QTest::newRow("ISE, control words in braces or quotes")
        << "ise" << QByteArray("{if} {0} {xfile add src/a.vhd} {else} {xfile add src/b.vhd}\n"
                               "\"proc\" p {} { xfile add src/c.vhd }\np\n{foreach} f {src/d.vhd} {xfile add $f}\n"
                               "{--xfile} add src/a.vhd\nproject set top d\n")
        << QString();
    // A backslash at the end of a comment carries it on to the next line, so z.vhd belongs to the
    // comment. Only a.vhd and b.vhd are added.
    QTest::newRow("ISE, comments")
        << "ise" << QByteArray("# xfile add src/x.vhd\nxfile add src/a.vhd ;# xfile add src/y.vhd\n"
                               "# carried on \\\nxfile add src/z.vhd\n  # --xfile add src/w.vhd\n"
                               "xfile add src/b.vhd\n")
        << QString();
    QTest::newRow("ISE, braces")
        << "ise" << QByteArray("xfile add {src/a b.vhd} -lib_vhdl {my lib}\nif {1} { xfile add src/b.vhd }\n"
                               "if {0} { xfile add src/c.vhd } else { project set top b }\n")
        << QString();
    QTest::newRow("ISE, continuation lines")
        << "ise" << QByteArray("xfile add \\\n    src/a.vhd \\\n    src/b.vhd\nproject set \\\n  top a\n")
        << QString();
    QTest::newRow("ISE, ;-separated commands")
        << "ise" << QByteArray("xfile add src/a.vhd; xfile add src/b.vhd;project set top b;\n")
        << QString();
    // Tcl's * does not match a leading dot, so .hidden.vhd stays out and five files are left.
    // "src/a b.vhd" remains one word when $f is substituted.
    QTest::newRow("ISE, a glob loop")
        << "ise" << QByteArray("foreach f [glob src/*.vhd] { xfile add $f }\nproject set top a\n")
        << QString();
    // With -directory the results carry the folder, as in src/a.vhd. The ? stands for one
    // character, which leaves out "a b.vhd"; the second loop names c.vhd and d.vhd again without
    // adding to the four files.
    QTest::newRow("ISE, a glob loop with -directory and a literal list")
        << "ise" << QByteArray("foreach f [glob -nocomplain -directory src ?.vhd] { xfile add $f }\n"
                               "foreach f {src/c.vhd src/d.vhd} { xfile add $f }\n")
        << QString();

    QTest::newRow("Quartus, ::-qualified commands")
        << "quartus" << QByteArray("::set_global_assignment -name VHDL_FILE src/a.vhd\n"
                                   "::set_global_assignment -name TOP_LEVEL_ENTITY a\n")
        << QString();
    QTest::newRow("Quartus, an unknown command mid-script")
        << "quartus" << QByteArray("set_global_assignment -name VHDL_FILE src/a.vhd\n"
                                   "--set_global_assignment -name VHDL_FILE src/b.vhd\n"
                                   "set_global_assignment -name TOP_LEVEL_ENTITY b\n")
        << QString();
    // Location assignments are not compared, but an unknown command that resembles one still ends
    // the script, so b.vhd must be missing.
    QTest::newRow("Quartus, an unknown location assignment")
        << "quartus" << QByteArray("set_global_assignment -name VHDL_FILE src/a.vhd\n"
                                   "my_set_location_assignment PIN_A1 -to clk\n"
                                   "set_global_assignment -name VHDL_FILE src/b.vhd\n")
        << QString();
    QTest::newRow("Quartus, an unknown command in a called procedure")
        << "quartus" << QByteArray("proc files {} {\n    set_global_assignment -name VHDL_FILE src/a.vhd\n"
                                   "    --set_global_assignment -name VHDL_FILE src/b.vhd\n}\n"
                                   "set_global_assignment -name VHDL_FILE src/c.vhd\nfiles\n"
                                   "set_global_assignment -name VHDL_FILE src/d.vhd\n")
        << QStringLiteral("Line 6 of .* calls the procedure \"files\", whose run reaches line 3, "
                          ".* nothing from line 6 on");
    QTest::newRow("Quartus, control words in braces or quotes")
        << "quartus" << QByteArray("{if} {0} {set_global_assignment -name VHDL_FILE src/a.vhd} {else} "
                                   "{set_global_assignment -name VHDL_FILE src/b.vhd}\n"
                                   "{--set_global_assignment} -name VHDL_FILE src/c.vhd\n"
                                   "set_global_assignment -name VHDL_FILE src/d.vhd\n")
        << QString();
    QTest::newRow("Quartus, comments, braces, continuation lines and ;")
        << "quartus" << QByteArray("# set_global_assignment -name VHDL_FILE src/x.vhd\n"
                                   "set_global_assignment -name VHDL_FILE {src/a b.vhd}; "
                                   "set_global_assignment \\\n    -name VHDL_FILE src/b.vhd\n"
                                   "if {0} { set_global_assignment -name VHDL_FILE src/c.vhd }\n")
        << QString();
    QTest::newRow("Quartus, a glob loop")
        << "quartus" << QByteArray("foreach f [glob src/*.vhd] { set_global_assignment -name VHDL_FILE $f }\n")
        << QString();
}

void tst_ScriptReading::readAsTclRunsIt()
{
    QFETCH(QString, vendor);
    QFETCH(QByteArray, script);
    QFETCH(QString, said);
    const QString row = QStringLiteral("row%1").arg(++m_counter);
    // The name with a blank and the one with a leading dot are there for the glob rows. The names
    // x, y, z and w in the scripts have no file here; they stand where nothing may be added.
    for (const char* name : {"a.vhd", "b.vhd", "c.vhd", "d.vhd", "a b.vhd", ".hidden.vhd"})
        m_work.writeFile(row + QStringLiteral("/src/") + QLatin1String(name), "entity e is end;\n");
    const QString path = m_work.writeFile(row + QStringLiteral("/top.tcl"), script);
    const QList<QStringList> ran = tclshRecord(path);
    // Without this check, a run that recorded nothing would agree with a reader that found
    // nothing.
    QVERIFY2(!ran.isEmpty(), "tclsh recorded nothing");

    QStringList expected;
    QStringList read;
    QStringList notes;
    if (vendor == QLatin1String("ise")) {
        // The files of "xfile add" with their library, and the last top
        // level: its entity, where it is given after the architecture.
        QString top;
        for (const QStringList& command : ran) {
            if (command.value(0) == QLatin1String("project") && command.value(1) == QLatin1String("set")
                && command.value(2) == QLatin1String("top")) {
                // In "project set top arch_a a" the entity is the second value, in "project set
                // top b" the first. "-process" is skipped together with its value. Each later
                // command overwrites top, as the last setting counts.
                QStringList values;
                for (qsizetype i = 3; i < command.size(); ++i) {
                    if (command.at(i) == QLatin1String("-process"))
                        ++i;
                    else
                        values << command.at(i);
                }
                top = values.value(values.size() > 1 ? 1 : 0);
            }
            if (command.value(0) != QLatin1String("xfile") || command.value(1) != QLatin1String("add"))
                continue;
            QStringList files;
            QString library;
            // An option is skipped with its value, and only -lib_vhdl's value is kept. The library
            // applies to all files of the command, including those named before the option;
            // without one the entry is just "src/a.vhd=".
            for (qsizetype i = 2; i < command.size(); ++i) {
                if (command.at(i) == QLatin1String("-lib_vhdl") || command.at(i) == QLatin1String("-view")) {
                    if (command.at(i) == QLatin1String("-lib_vhdl"))
                        library = command.value(i + 1);
                    ++i;
                    continue;
                }
                files << command.at(i);
            }
            for (const QString& file : std::as_const(files))
                expected << file + QLatin1Char('=') + library;
        }
        // A file named twice is one file of the design.
        expected.removeDuplicates();
        if (!top.isEmpty())
            expected << QStringLiteral("top=") + top;
        XilinxParser parser;
        bool ok = false;
        // The map holds a path once, which is why repeated files were dropped from the expected
        // list. A row may therefore name a file again only with the same library.
        const QMap<QString, QString> files = parser.getFilesFromIseTclScript(path, &ok);
        QVERIFY(ok);
        // Fetched before the parser is used again for the properties, so that these are the notes
        // of reading the files.
        notes = parser.lastParseNotes();
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            read << it.key() + QLatin1Char('=') + it.value();
        const XilinxParser::PropertyMap properties =
            parser.getPropertiesFromIseTclScript(path, XilinxManager::PropertiesProject, &ok);
        QVERIFY(ok);
        const QList<QPointer<TervalonCore::DesignProperty>> list = properties.keys();
        // This mirrors the choice made for the record: the secondary value is the entity given
        // after an architecture, and where it is empty the first value is the entity.
        const QVariant entity = parser.getPropertySecondaryValue(list, QStringLiteral("Top"));
        const QVariant top_level = parser.getPropertyValue(list, QStringLiteral("Top"));
        if (entity.isValid() && !entity.toString().isEmpty())
            read << QStringLiteral("top=") + entity.toString();
        else if (top_level.isValid())
            read << QStringLiteral("top=") + top_level.toString();
        // The property objects are the test's to delete, and only after their values have been
        // read.
        for (const QPointer<TervalonCore::DesignProperty>& property : list)
            delete property.data();
    } else {
        // Each global assignment's name and value.
        for (const QStringList& command : ran) {
            if (command.value(0) != QLatin1String("set_global_assignment"))
                continue;
            // Every row passes -name. For "set_global_assignment -name VHDL_FILE {src/a b.vhd}"
            // the index is 1, word 2 becomes the key and word 3 the value: "VHDL_FILE=src/a
            // b.vhd".
            const qsizetype name = command.indexOf(QStringLiteral("-name"));
            QStringList value;
            for (qsizetype i = 1; i < command.size(); ++i) {
                if (i == name || i == name + 1)
                    continue;
                value << command.at(i);
            }
            expected << command.value(name + 1) + QLatin1Char('=') + value.join(QLatin1Char(' '));
        }
        QuartusSettings settings;
        QString error;
        QVERIFY2(settings.read(path, QFileInfo(path).absolutePath(), &error), qPrintable(error));
        notes = settings.notes();
        // Restricted to global assignments, as the expected list is. Repeats are kept on both
        // sides here, so an assignment read twice would show.
        for (const QuartusAssignment& assignment : settings.assignments()) {
            if (assignment.command == QuartusAssignment::Global)
                read << assignment.name + QLatin1Char('=') + assignment.value;
        }
    }
    // The ISE files come in the map's key order and the record in the order of running, so only
    // the contents are compared, not the sequence.
    expected.sort();
    read.sort();
    QCOMPARE(read, expected);
    if (!said.isEmpty()) {
        // The pattern may match anywhere in a note, and one matching note is enough; ".*" spans
        // the parts a row leaves open, such as the script's name. Rows with an empty pattern make
        // no claim about notes.
        const QRegularExpression saying(said);
        QVERIFY2(std::any_of(notes.cbegin(), notes.cend(),
                             [&saying](const QString& note) { return saying.match(note).hasMatch(); }),
                 qPrintable(notes.join(QLatin1Char('\n'))));
    }
}

TRV_TEST_MAIN(tst_ScriptReading)
#include "tst_scriptreading.moc"
