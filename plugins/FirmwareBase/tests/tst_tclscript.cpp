// A vendor script read as its shell would run it: which commands of the
// bodies of procedures, conditions and loops the reader is handed, which
// bodies it passes over, and what the notes say of each.
#include <FirmwareBase/tclscript.h>

#include <QtTest>
#include <testsupport/testmain.h>

using FirmwareBase::TclCommand;

// Qt Test runs bodies() once for each row of bodies_data(), pairing the two by the _data suffix,
// so a new case needs only a new row.
class tst_TclScript : public QObject
{
    Q_OBJECT
private slots:
    void bodies_data();
    void bodies();
};

void tst_TclScript::bodies_data()
{
    // The names and types here must match the QFETCH calls in bodies(), and each row streams its
    // values in this order.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("taken"); // "line: command" of each command handed over that the reader takes
    QTest::addColumn<QStringList>("notes"); // what the notes hold, in any order

    // The condition 1 is constant, so the elseif is ruled out although $x is unknown. The second
    // note stops early because bodies() looks for parts of notes.
    QTest::newRow("branches after a condition that holds never run")
        << "if {1} {xfile add a} elseif {$x} {xfile add b} else {xfile add c}"
        << QStringList{"1: xfile add a"}
        << QStringList{"Line 1 of s.tcl: the body of \"elseif {$x}\" never runs; the import did not take from it: "
                       "xfile add b.",
                       "Line 1 of s.tcl: the else body of \"if {1}\" never runs"};
    QTest::newRow("branches of a computed condition are read as if they ran")
        << "if {$x} then {\n  xfile add a\n} elseif {0} {\n  xfile add b\n} else {\n  xfile add c\n}"
        << QStringList{"2: xfile add a", "6: xfile add c"}
        << QStringList{"Line 1 of s.tcl: whether the body of \"if {$x}\" runs, and how often, the script decides as it "
                       "runs; the import read it once as if it ran: xfile add a.",
                       "Line 3 of s.tcl: the body of \"elseif {0}\" never runs",
                       "Line 5 of s.tcl: whether the else body of \"if {$x}\" runs"};
    // The bare word false counts as a constant, just as a braced 0 does.
    QTest::newRow("else after conditions that fail runs")
        << "if false {xfile add a} else {xfile add b}" << QStringList{"1: xfile add b"}
        << QStringList{"Line 1 of s.tcl: the else body of \"if false\" runs; the import read from it: xfile add b."};
    QTest::newRow("while that never runs") << "while {0} {\n  xfile add a\n}" << QStringList()
                                           << QStringList{"Line 1 of s.tcl: the body of \"while {0}\" never runs"};
    // What glob returns is unknown to the reader, so the body is read once and $f stays as
    // written.
    QTest::newRow("loop over a computed list") << "foreach f [glob *.vhd] { xfile add $f }"
                                               << QStringList{"1: xfile add $f"}
                                               << QStringList{"whether the body of \"foreach f [glob *.vhd]\" runs"};
    // A constant empty list means no pass at all, unlike a computed one, whose body is read once.
    QTest::newRow("loop over an empty list") << "foreach f {} { xfile add $f }" << QStringList()
                                             << QStringList{"the body of \"foreach f {}\" never runs"};
    QTest::newRow("loop variable in a nested body")
        << "foreach f {a.vhd \"b c.vhd\"} {\n  if {1} { xfile add $f }\n}"
        << QStringList{"2: xfile add a.vhd", "2: xfile add \"b c.vhd\""}
        << QStringList{"Line 1 of s.tcl: the import read the body of \"foreach f {a.vhd \"b c.vhd\"}\" once for each of "
                       "its 2 values"};
    // Nothing is taken, but the note still names the command found inside, so the user learns what
    // was left out.
    QTest::newRow("script given to a command the reader does not know")
        << "switch $x {\n  a { xfile add a }\n}" << QStringList()
        << QStringList{"Line 1 of s.tcl: the import does not run \"switch\", and did not take from the script it is "
                       "given: xfile add a."};
    QTest::newRow("comment carried on to the next line") << "# old \\\nxfile add a\nxfile add b"
                                                           << QStringList{"3: xfile add b"} << QStringList();
    QTest::newRow("procedure body keeps its lines") << "proc p {} {\n  xfile add a \\\n    b\n  xfile add c\n}\np"
                                                    << QStringList{"2: xfile add a b", "4: xfile add c"}
                                                    << QStringList{"Line 1 of s.tcl: the body of the procedure p"};
    // Called in a bracket, by another body, through eval: it runs.
    QTest::newRow("procedures called in any way") << "proc p {} {xfile add a}\nproc ::ns::q {} {xfile add b}\n"
                                                     "proc r {} {xfile add c}\nset x [p]\nif {$y} { q }\neval r"
                                                  << QStringList{"1: xfile add a", "2: xfile add b", "3: xfile add c"}
                                                  << QStringList{"runs where the script calls it"};
    // The name appears again only as an argument of puts, which is no call.
    QTest::newRow("procedure never called") << "proc old {} {\n  xfile add a\n}\nputs old"
                                            << QStringList()
                                            << QStringList{"Line 1 of s.tcl: the body of the procedure old never runs: "
                                                           "the script never calls the procedure; the import did not "
                                                           "take from it: xfile add a."};
    // A procedure runs only where a call to it can run: from the top, or
    // from a procedure that runs in turn.
    const QString never_call = "the script calls the procedure only where the call never runs";
    // A call exists, but it sits in outer, which nothing calls, so the note differs from that of a
    // procedure without any call.
    QTest::newRow("procedure called only from a procedure never called")
        << "proc inner {} {\n  xfile add never.vhd\n}\nproc outer {} { inner }" << QStringList()
        << QStringList{"Line 1 of s.tcl: the body of the procedure inner never runs: " + never_call
                       + " (in a procedure never called, or a body that never runs); the import did not take from "
                         "it: xfile add never.vhd."};
    // Having a caller is not enough: a and b call each other and c calls itself, yet no call
    // starts from the top level.
    QTest::newRow("procedures calling only each other")
        << "proc a {} {b; xfile add a}\nproc b {} {a; xfile add b}\nproc c {} {c; xfile add c}" << QStringList()
        << QStringList{"Line 1 of s.tcl: the body of the procedure a never runs: " + never_call,
                       "Line 2 of s.tcl: the body of the procedure b never runs: " + never_call,
                       "Line 3 of s.tcl: the body of the procedure c never runs: " + never_call};
    // The if, else, while and foreach bodies that call p are all ruled out by constants. The
    // elseif body does run, but there p is only an argument of puts.
    QTest::newRow("procedure called from a body that never runs")
        << "proc p {} {xfile add a}\nif {0} { p } elseif {1} { puts p } else { p }\nwhile {0} { p }\n"
           "foreach f {} { p }"
        << QStringList() << QStringList{"the body of the procedure p never runs: " + never_call};
    // The path is ns::outer, then ::middle, then inner under a computed condition. The call
    // without leading colons must still find the procedure defined as ::ns::outer.
    QTest::newRow("chain of calls from the top runs")
        << "proc inner {} {xfile add a}\nproc middle {} {if {$x} { inner }}\nproc ::ns::outer {} {::middle}\n"
           "proc unused {} {xfile add b}\nproc args_only {inner} {xfile add c}\nns::outer"
        << QStringList{"1: xfile add a"}
        << QStringList{"Line 1 of s.tcl: the body of the procedure inner runs where the script calls it",
                       "the body of the procedure unused never runs: the script never calls the procedure",
                       "the body of the procedure args_only never runs: the script never calls the procedure"};
    // As ISE's generated scripts run their procedures: main in a catch in a
    // condition, the others from main's switch.
    QTest::newRow("procedure called from a command substitution's script")
        << "proc p {} {xfile add a}\nproc main {} { switch $x { a { return [p] } } }\n"
           "if {[catch {main} r]} { puts $r }"
        << QStringList{"1: xfile add a"} << QStringList{"the body of the procedure p runs where the script calls it"};
    // Tcl refuses the script where a brace, quote or bracket stays open.
    QTest::newRow("brace never closed") << "xfile add a\nxfile add {b\nxfile add c"
                                        << QStringList{"1: xfile add a"}
                                        << QStringList{"Line 2 of s.tcl: its brace \"{\" is never closed, and Tcl "
                                                       "refuses the script there; the import took nothing from line 2 "
                                                       "on."};
    QTest::newRow("quote never closed in a body") << "if {1} {\n  xfile add \"b\n}\nxfile add a"
                                                  << QStringList{"4: xfile add a"}
                                                  << QStringList{"Line 2 of s.tcl: its double quote is never closed"};
    QTest::newRow("bracket never closed") << "xfile add a\nxfile add [glob b\nxfile add c"
                                          << QStringList{"1: xfile add a"}
                                          << QStringList{"Line 2 of s.tcl: its bracket \"[\" is never closed"};
    // With no line left to carry on to, the backslash adds no word and causes no note.
    QTest::newRow("backslash ending the text") << "xfile add a \\" << QStringList{"1: xfile add a"} << QStringList();
    QTest::newRow("line carried on across a Windows line end") << "xfile add a \\\r\n   b\r\nxfile add c\r\n"
                                                                << QStringList{"1: xfile add a b", "3: xfile add c"}
                                                                << QStringList();
    QString deep = QStringLiteral("xfile add a");
    // Each pass wraps the text in one more if, so after nine passes the command lies 9 bodies
    // deep, one past the 8 that the note names.
    for (int i = 0; i < 9; ++i)
        deep = QStringLiteral("if {1} {%1}").arg(deep);
    QTest::newRow("bodies nested past any script's")
        << deep << QStringList() << QStringList{"lies more than 8 bodies deep, and the import did not read it"};
    // A loop that would read more than a long script is read once.
    QStringList values;
    // The body below is 79 characters long, so reading it for each of the 100000 values would mean
    // about 7.9 million characters.
    for (int i = 0; i < 100000; ++i)
        values << QStringLiteral("v%1").arg(i);
    // The list is constant, yet $f stays unreplaced and the note is the one for a body read once.
    // The line of x only lengthens the body; it is not a command the test takes.
    QTest::newRow("loop over a list past the bound")
        << "foreach f {" + values.join(' ') + "} {\n  xfile add $f\n  " + QString(60, 'x') + "\n}"
        << QStringList{"2: xfile add $f"} << QStringList{"once as if it ran"};
}

void tst_TclScript::bodies()
{
    QFETCH(QString, script);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, notes);
    FirmwareBase::TclScriptReading reading;
    // Set before the reading starts, because the command callback below calls it too.
    reading.takes = [](const TclCommand& command) { return command.is("xfile", "add"); };
    QStringList handed;
    QStringList said;
    FirmwareBase::readTclScript(
        script, QStringLiteral("s.tcl"), reading,
        [&](const TclCommand& command) {
            // Without this filter any other command handed over would enter the list and fail the
            // exact comparison.
            if (reading.takes(command))
                handed << QStringLiteral("%1: %2").arg(command.line).arg(command.shown());
        },
        [&](const QString& note) { said << note; });
    // Order and repeats count here, which is how the loop rows check one entry for each value.
    QCOMPARE(handed, taken);
    // Joining the notes lets a row give just the telling part of one, in any order; further notes
    // do not fail a row that lists some.
    const QString all = said.join(QLatin1Char('\n'));
    for (const QString& note : std::as_const(notes))
        QVERIFY2(all.contains(note), qPrintable(QStringLiteral("%1\n-- lacks --\n%2").arg(all, note)));
    // Only a row with an empty list demands that the reader says nothing.
    if (notes.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(all));
}

TRV_TEST_MAIN(tst_TclScript)
#include "tst_tclscript.moc"
