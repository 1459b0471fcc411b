#include "shellrun.h"

#include <QtTest>
#include <testsupport/testmain.h>

// The "design" command driven through the command-line shell: a design gets
// its properties, is saved and copied, closed with a further change, and read
// back from both files.
class tst_DesignCommandShell : public QObject
{
    Q_OBJECT
private slots:
    void propertiesSurviveSaveAndReopen();
    void textAnXmlFileCannotHoldIsRefused();
    void deeplyNestedDesignFilesAreRefused();
    void copySavedBesideTheDesignSurvivesLaterSaves();
    void anotherDesignsFileIsReplacedOnlyOnRequest();
    void fileHoldingNoDesignIsKept_data();
    void fileHoldingNoDesignIsKept();
    void ownFileThroughALinkIsSaved_data();
    void ownFileThroughALinkIsSaved();
    void saveSaysWhyItCannotWrite();

private:
    static ShellRun::Run run(const QByteArray& body);
};

ShellRun::Run tst_DesignCommandShell::run(const QByteArray& body)
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), ShellRun::prelude() + body);
    return ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
}

void tst_DesignCommandShell::propertiesSurviveSaveAndReopen()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), ShellRun::prelude() + R"TCL(
expect 1 {design get name} {No active design}
expect 0 {designs new Rotor {Custom Design} Default} *
set id [lindex [designs list] 0]
expect 0 [list designs set_active $id] *
set description {Zoë's über design [v2] "quoted" $HOME}
expect 0 [list design set description $description] {Successfully changed "description" on active design}
expect 0 {design set author {Jørgen Łukasz}} {Successfully changed "author" on active design}
expect 0 {design set vendor Ostrel} *
set id [design get id]
set file [file join [design get wfp] Rotor.tvd.xml]
expect 0 {design save} "Successfully saved design to file \"$file\""
set copy [file join [designs designs_path] "copy été.tvd.xml"]
expect 0 [list design save $copy] "Successfully parsed design to file \"$copy\""
# Changed after the copy: closing saves it into the design's own file only.
expect 0 {design set description {changed after the copy}} *
expect 0 {design close} "Successfully closed design \"$id\""
expect 1 {design} {No active design}

foreach {path expected} [list $file {changed after the copy} $copy $description] {
    expect 0 [list designs add $path] *
    expect 0 [list designs set_active [lindex [designs list] 0]] *
    expect 0 {design get description} $expected
    expect 0 {design get author} {Jørgen Łukasz}
    expect 0 {design get vendor} Ostrel
    expect 0 {design close discard} *
}
puts DONE
quit 0
)TCL");
    const ShellRun::Run result =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

void tst_DesignCommandShell::textAnXmlFileCannotHoldIsRefused()
{
    // Each value is refused before the design changes; the design still
    // saves, and its file opens again with the old text.
    const ShellRun::Run result = run(R"TCL(
expect 0 {designs new Ctl {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design set description kept} *
set file [file join [design get wfp] Ctl.tvd.xml]
foreach key {description author vendor library name} {
    foreach value [list "a\x01b" "a\x0bb" "\x1b\[31m" "a\uFFFEb" "a\x00b" "\uFFFF"] {
        set answer [expect 1 [list design set $key $value] *]
        check {[string match "\"$key\" was not changed: *U+*" $answer]} $answer
    }
}
expect 0 {design get description} kept
expect 0 {design get name} Ctl
expect 0 {design set description "tab\tand\nlines \u00e9\U0001F600"} *
expect 0 {design close} *
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design get description} "tab\tand\nlines \u00e9\U0001F600"
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

void tst_DesignCommandShell::deeplyNestedDesignFilesAreRefused()
{
    const ShellRun::Run result = run(R"TCL(
set head {<?xml version="1.0" encoding="UTF-8"?>
<spirit:component xmlns:spirit="s" xmlns:tervalon="t"><spirit:name>Deep</spirit:name>}
set ext {<spirit:vendorExtensions><tervalon:extensions><spirit:parameters>}
set level {<spirit:parameter><spirit:name>p</spirit:name><spirit:value>v</spirit:value><spirit:parameters>}
file mkdir [designs designs_path]
set cases [list \
    elements "$head[string repeat <a> 100000][string repeat </a> 100000]</spirit:component>" \
    parameters "$head$ext[string repeat $level 20000]</spirit:component>"]
foreach {name text} $cases {
    set path [file join [designs designs_path] $name.tvd.xml]
    set f [open $path w]
    puts $f $text
    close $f
    set refusal [expect 1 [list designs add $path] *]
    check {[string match "Failed to parse design from \"$path\": *nests elements deeper*" $refusal]} "no reason: $refusal"
    check {[file size $path] == [string length $text] + 1} "$name was rewritten"
}
expect 0 {designs list} {}
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    QVERIFY2(result.output.contains(QLatin1String("deeper than 256 levels")), qPrintable(result.output.right(3000)));
}

void tst_DesignCommandShell::copySavedBesideTheDesignSurvivesLaterSaves()
{
    const ShellRun::Run result = run(R"TCL(
expect 0 {designs new Twin {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set file [file join [design get wfp] Twin.tvd.xml]
expect 0 {design save} *
set copy [file join [design get wfp] "Twin copy.tvd.xml"]
expect 0 [list design save $copy] *
expect 0 {design set description later} *
expect 0 {design save} "Successfully saved design to file \"$file\""
check {[file exists $copy]} "a plain save removed the copy"
expect 0 {design close} *
check {[file exists $copy] && [file exists $file]} "closing removed a file"
expect 0 [list designs add $copy] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design save} *
check {[file exists $file]} "saving the copy removed the original"
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

// A file that holds another design is that design's work, whether it is
// open or not: a copy goes over it only when the script says "replace", and
// over an open design's file not even then. A copy of the same design may
// be written again.
void tst_DesignCommandShell::anotherDesignsFileIsReplacedOnlyOnRequest()
{
    const ShellRun::Run result = run(R"TCL(
expect 0 {designs new Beta {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design set description {BETA WORK}} *
set beta [file join [design get wfp] Beta.tvd.xml]
expect 0 {design save} *
set beta_id [design get id]
expect 0 {designs new Alpha {Custom Design} Default} *
expect 0 {design get name} Alpha
set alpha_id [design get id]
set alpha_copy [file join [designs designs_path] alpha_copy.tvd.xml]
expect 0 [list design save $alpha_copy] *
expect 0 [list design save $alpha_copy] *
set refusal [expect 1 [list design save $beta replace] *]
check {[string match "*open design*" $refusal]} "open: $refusal"
expect 0 [list designs close $beta_id] *
expect 0 [list designs set_active $alpha_id] *
set refusal [expect 1 [list design save $beta] *]
check {[string match "*holds the design \"*Beta*\"*not overwritten.*save * replace*" $refusal]} "closed: $refusal"
expect 0 [list design save $beta overwrite] *
expect 0 [list designs add $beta] *
expect 0 [list designs set_active $beta_id] *
expect 0 {design get description} {BETA WORK}
expect 0 [list designs close $beta_id] *
expect 0 [list designs set_active $alpha_id] *
expect 0 [list design save $beta replace] \
    "Successfully parsed design to file \"$beta\". Kept a copy of the former $beta at: $beta.bak."
set f [open $beta]; set text [read $f]; close $f
check {[string first Alpha $text] >= 0 && [string first {BETA WORK} $text] < 0} "not replaced: $text"
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

void tst_DesignCommandShell::fileHoldingNoDesignIsKept_data()
{
    QTest::addColumn<QString>("before"); // what stands at the path: "file", "link", "dangling link" or "copy"
    QTest::addColumn<QByteArray>("content"); // of the file, or of the file the link points at
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("kept"); // a copy of the former content beside the path

    const QByteArray design = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spirit:component xmlns:spirit=\"s\">"
                              "<spirit:vendor>Ostrel</spirit:vendor><spirit:library>lib</spirit:library>"
                              "<spirit:name>Damaged</spirit:name><spirit:version>1.0</spirit:version>"
                              "<spirit:vendorExtensions><tervalon:exten";
    // Whole XML naming this very design, but its type is cut short: it
    // cannot be opened, and this may be the only copy of its work.
    const QByteArray cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spirit:component xmlns:spirit=\"s\" "
                           "xmlns:tervalon=\"t\"><spirit:vendor>private</spirit:vendor><spirit:library>global"
                           "</spirit:library><spirit:name>D</spirit:name><spirit:version>0.000</spirit:version>"
                           "<spirit:vendorExtensions><tervalon:extensions><spirit:parameters><spirit:parameter>"
                           "<spirit:name>DesignType</spirit:name><spirit:value>Custom De</spirit:value>"
                           "</spirit:parameter></spirit:parameters></tervalon:extensions></spirit:vendorExtensions>"
                           "</spirit:component>\n";
    QTest::newRow("the user's notes") << "file" << QByteArray("my notes, not a design\n") << true << true;
    QTest::newRow("a damaged design file") << "file" << design << true << true;
    QTest::newRow("a design file damaged after its header") << "file" << cut << true << true;
    QTest::newRow("an empty file") << "file" << QByteArray() << true << true;
    QTest::newRow("a link to the user's notes") << "link" << QByteArray("notes behind a link\n") << false << false;
    QTest::newRow("a link to nothing") << "dangling link" << QByteArray() << false << false;
    QTest::newRow("a copy of this design") << "copy" << QByteArray() << true << true;
}

// "design save <path>" over a file that is not the design's own writes the
// design and keeps what the file held beside it, naming the copy; a link at
// the path is refused, so nothing is written into the file it points at.
void tst_DesignCommandShell::fileHoldingNoDesignIsKept()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, content);
    QFETCH(bool, written);
    QFETCH(bool, kept);
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("out/D.tvd.xml"));
    const QString pointed = folder.filePath(QStringLiteral("elsewhere/notes.txt"));
    QDir().mkpath(folder.filePath(QStringLiteral("out")));
    if (before == QLatin1String("file"))
        folder.writeFile(QStringLiteral("out/D.tvd.xml"), content);
    if (before == QLatin1String("link"))
        folder.writeFile(QStringLiteral("elsewhere/notes.txt"), content);
    if (before.endsWith(QLatin1String("link")))
        QVERIFY(QFile::link(pointed, path));
    const ShellRun::Run result = run("set path " + ShellRun::tclWord(path) + "\nset twice "
                                     + (before == QLatin1String("copy") ? "1" : "0") + R"TCL(
expect 0 {designs new D {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
if {$twice} { expect 0 [list design save $path] "Successfully parsed design to file \"$path\"" }
set code [catch {design save $path} answer]
puts "ANSWER=$code $answer"
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    const QString answer = result.output.section(QStringLiteral("ANSWER="), 1).section(QLatin1Char('\n'), 0, 0);
    const QString backup = path + QStringLiteral(".bak");
    QString expected = written ? QStringLiteral("0 Successfully parsed design to file \"%1\"").arg(path)
                               : QStringLiteral("1 Failed to parse design to file \"%1\": ").arg(path);
    if (kept)
        expected += QStringLiteral(". Kept a copy of the former %1 at: %2.").arg(path, backup);
    QVERIFY2(written ? answer == expected : answer.startsWith(expected), qPrintable(answer));
    QCOMPARE(QFileInfo::exists(backup), kept);
    if (before == QLatin1String("copy"))
        QVERIFY(TestSupport::readFile(backup).contains("<spirit:name>D</spirit:name>"));
    else if (kept)
        QCOMPARE(TestSupport::readFile(backup), content);
    if (written) {
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(TestSupport::readFile(path).contains("<spirit:name>D</spirit:name>"));
        return;
    }
    // The link stays as it was, and so does what it points at.
    QVERIFY2(answer.contains(QStringLiteral("%1 is a link to %2").arg(path, pointed)), qPrintable(answer));
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(QFileInfo(path).symLinkTarget(), pointed);
    QCOMPARE(QFileInfo::exists(pointed), before == QLatin1String("link"));
    if (before == QLatin1String("link"))
        QCOMPARE(TestSupport::readFile(pointed), content);
}

void tst_DesignCommandShell::ownFileThroughALinkIsSaved_data()
{
    QTest::addColumn<bool>("folder"); // a link to the design's folder, not to its file

    QTest::newRow("a link to the design's file") << false;
    QTest::newRow("a link to the design's folder") << true;
}

// "design save <path>" where the path reaches the design's own file through
// a link writes that file as a save would, keeps no copy of it, leaves the
// link as it is, and the design's next save goes on into its own file.
void tst_DesignCommandShell::ownFileThroughALinkIsSaved()
{
    QFETCH(bool, folder);
    TestSupport::TemporaryFolder links;
    const QString path = links.filePath(folder ? QStringLiteral("linked/D.tvd.xml") : QStringLiteral("D.tvd.xml"));
    const ShellRun::Run result = run("set path " + ShellRun::tclWord(path) + "\nset folder " + (folder ? "1" : "0")
                                     + R"TCL(
expect 0 {designs new D {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set own [file join [design get wfp] D.tvd.xml]
expect 0 {design save} *
if {$folder} { file link -symbolic [file dirname $path] [design get wfp] } else { file link -symbolic $path $own }
expect 0 {design set description {through the link}} *
expect 0 [list design save $path] "Successfully parsed design to file \"$path\""
expect 0 {design set description {saved after}} *
expect 0 {design save} "Successfully saved design to file \"$own\""
set f [open $own]; set text [read $f]; close $f
check {[string first {saved after} $text] >= 0} "not in the design's file: $text"
check {![file exists $own.bak] && ![file exists $path.bak]} "a copy was kept"
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    QVERIFY(QFileInfo(folder ? QFileInfo(path).path() : path).isSymLink());
}

// "design save" writes only where the user asked and says why it cannot:
// a design whose own file (named otherwise than the design) another program
// deleted is written back to that file, which keeps its lock; one whose file
// became a FIFO is refused without writing into or waiting on it; no file
// named after the design is made for either. A copy into a folder that does
// not exist says so and makes no folder.
void tst_DesignCommandShell::saveSaysWhyItCannotWrite()
{
    const ShellRun::Run result = run(R"TCL(
expect 0 {designs new Odeleted {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set wf [design get wfp]
expect 0 {design save} *
expect 0 {design close} *
set own [file join $wf odel.tvd.xml]
file rename [file join $wf Odeleted.tvd.xml] $own
expect 0 [list designs add $own] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set named [file join $wf Odeleted.tvd.xml]

file delete $own
expect 0 {design set description {written back}} *
expect 0 {design save} "Successfully saved design to file \"$own\""
set f [open $own]; set text [read $f]; close $f
check {[string first {written back} $text] >= 0} "not written back: $text"
check {[file exists $own.lck] && ![file exists $named]} "the lock moved or a file was named after the design"

file delete $own
exec mkfifo $own
expect 0 {design set description {not into a FIFO}} *
set refused [expect 1 {design save} *]
check {[string match "*$own is no longer a file: another program put a FIFO there*" $refused]} $refused
check {[file type $own] eq "fifo" && ![file exists $named]} "the FIFO was replaced or a file was named after the design"

set copy [file join $wf no such copy.tvd.xml]
set refused [expect 1 [list design save $copy] *]
check {[string match "*the folder [file join $wf no such] it is to be written into does not exist*" $refused]} $refused
check {![file exists [file join $wf no]]} "a folder was made"
expect 0 {design close discard} *
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

TRV_TEST_GUILESS_MAIN(tst_DesignCommandShell)
#include "tst_designcommandshell.moc"
