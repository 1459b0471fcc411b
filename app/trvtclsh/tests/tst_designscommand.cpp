/*
 * Runs the real command-line shell as a separate process and judges it from outside, by its exit
 * code, its output and the files it leaves on disk. A test builds a Tcl script or standard input
 * text, hands it to ShellRun and checks the returned Run. Runs within one test share the session
 * folder held in m_session, so a later run can open what an earlier one saved, while init() gives
 * the next test a new folder. Most scripts state their own expectations line by line and print
 * DONE just before quitting, so the C++ side can tell a finished script from one that stopped
 * early.
 */
#include "shellrun.h"

#include <QtTest>
#include <testsupport/testmain.h>

// The "designs" and "quit" commands driven through the command-line shell,
// from a script file and from standard input.
class tst_DesignsCommand : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this slot by its name before each test function, and again before each data
    // row, so rows do not see each other's designs.
    void init();
    void createCloseAndReopen();
    void linesFromStandardInput();
    void refusedRequestsChangeNothing();
    void unsavedChangesAreNeverDroppedSilently();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row, so the two names must change together.
    void endWithUnsavableChangesSaysWhereTheyAreKept_data();
    void endWithUnsavableChangesSaysWhereTheyAreKept();
    void failingCommandEndsWithCodeOne();
    void hostileIdsReadBackAsThemselves();
    void closeWithDeletion_data();
    void closeWithDeletion();
    void closeAllWithDeletion();
    void structureBackupsAreNeverStructures();

private:
    QString designTemplate(const QString& name = QStringLiteral("alpha"));
    void buildLayout(const QString& base, const QStringList& layout);
    ShellRun::Run runScript(const QByteArray& body);
    // Set by init() and used by every run in a test; it must exist before runScript() is called.
    QScopedPointer<TestSupport::TemporaryFolder> m_session;
};

void tst_DesignsCommand::init()
{
    m_session.reset(new TestSupport::TemporaryFolder);
    ShellRun::prepareSession(*m_session);
}

// Writes the prelude and the body to one script file and runs the shell on it in the current
// session. The script's folder is a local object, so it lives until the run has returned. Nothing
// is passed for standard input, so a body should end with quit; a test that needs input calls
// ShellRun::run itself.
ShellRun::Run tst_DesignsCommand::runScript(const QByteArray& body)
{
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), ShellRun::prelude() + body);
    return ShellRun::run({QStringLiteral("-session_path"), m_session->path(), QStringLiteral("-s"), script});
}

void tst_DesignsCommand::createCloseAndReopen()
{
    // Lines read as expect, exit code, command, answer, with * where the wording is left open. The
    // raw string hands backslashes to Tcl untouched. The last two arguments of "designs new" come
    // back in reverse order at the front of the ID: "dsp ostrel" for alpha gives
    // ostrel.dsp.alpha.0.000. The non-ASCII names and values check that text survives the script
    // file, the design file and the folder names.
    const ShellRun::Run result = runScript(R"TCL(
expect 1 {designs} *
expect 0 {designs structures set_default {Custom Design} Default} {Successfully set default structure for design type "Custom Design"}
expect 0 {designs structures get_default {Custom Design}} Default
expect 0 {designs close_all} {Successfully closed all open designs}
expect 0 {designs new alpha {Custom Design} Default dsp ostrel} {Successfully created new design "alpha"}
expect 0 {designs new grüße} {Successfully created new design "grüße"}
set ids [designs list]
check {[llength $ids] == 2} "two designs in creation order: $ids"
set alpha [lindex $ids 0]
set other [lindex $ids 1]
check {$alpha eq "ostrel.dsp.alpha.0.000"} "id $alpha"
check {[string match *grüße* $other]} "UTF-8 name in $other"
set file [glob [file join [designs designs_path] * alpha alpha.tvd.xml]]
set otherFile [glob [file join [designs designs_path] * grüße grüße.tvd.xml]]

# Changes made through the design command are saved by closing.
expect 0 [list designs set_active $alpha] "Successfully changed active design to \"$alpha\""
check {[string match "*\nActive Design *- alpha\n*" [overview]]} "overview names the active design"
expect 0 {design set description {Ünïcode désign – €}} *
expect 0 {design set author Tester} *
expect 0 [list designs close $alpha] "Successfully closed design \"$alpha\""
expect 0 [list designs set_active $other] *
expect 0 {design set author Другой} *
expect 0 {designs close_all} {Successfully closed all open designs}
expect 0 {designs list} {}

expect 0 [list designs add $file] "Successfully parsed design from \"$file\""
expect 0 [list designs add $otherFile] "Successfully parsed design from \"$otherFile\""
check {[designs list] eq [list $alpha $other]} "reopened [designs list]"
expect 0 [list designs set_active $alpha] *
expect 0 {design get description} {Ünïcode désign – €}
expect 0 {design get author} Tester
expect 0 [list designs set_active $other] *
expect 0 {design get author} Другой
expect 1 [list designs add $file.missing] "Failed to parse design from \"$file.missing\": $file.missing does not exist."

# Quitting saves what is still unsaved.
expect 0 {design set author Later} *
puts DONE
quit 0
)TCL");
    // Exit code and DONE are checked together, and the whole shell output becomes the failure
    // message, because the failing Tcl line can be seen only there.
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));

    // A second process on the same session shows that the value reached the disk. The first script
    // set the author to "Later" after its last close, with grüße active, so only quitting can have
    // saved it. This run then removes the working folders by passing true.
    const ShellRun::Run reopened = runScript(R"TCL(
set otherFile [glob [file join [designs designs_path] * grüße grüße.tvd.xml]]
expect 0 [list designs add $otherFile] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design get author} Later
expect 0 {designs close_all true} {Successfully closed all open designs and removed their working folders}
puts DONE
quit 0
)TCL");
    QVERIFY2(reopened.exitCode == 0 && reopened.output.contains(QLatin1String("\nDONE\n")),
             qPrintable(reopened.output));
}

void tst_DesignsCommand::linesFromStandardInput()
{
    // Each line runs on its own; the exit code is the last line's code.
    const QByteArray input = "designs structures set_default {Custom Design} Default\n"
                             "designs new beta\n"
                             "designs list\n"
                             "designs close [lindex [designs list] 0]\n"
                             "designs list\n"
                             "designs add [glob [file join [designs designs_path] * beta beta.tvd.xml]]\n"
                             "llength [designs list]\n"
                             "designs set_active nothing\n"
                             "q\n";
    // Without -s the shell takes its commands from standard input. The two output channels are
    // kept apart because the checks below match prompts and answers character by character.
    const ShellRun::Run result = ShellRun::run({QStringLiteral("-session_path"), m_session->path()}, input,
                                               QProcess::SeparateChannels);
    // The last command before q is "designs set_active nothing", which fails; q leaves that code
    // in place.
    QCOMPARE(result.exitCode, 1);
    const QString output = result.output;
    QVERIFY2(output.contains(QLatin1String("tervalon>Successfully created new design \"beta\"")), qPrintable(output));
    // With only a name given, the ID starts with private.global, where the first test's explicit
    // arguments gave ostrel.dsp.
    QVERIFY(output.contains(QLatin1String("tervalon>private.global.beta.0.000\n")));
    // After the close, "designs list" has an empty result, seen as a prompt followed directly by a
    // line end, and then comes the next prompt.
    QVERIFY(output.contains(QLatin1String("tervalon>Successfully closed design \"private.global.beta.0.000\"\n"
                                          "tervalon>\ntervalon>")));
    // The file saved by closing opens again, so exactly one design is listed.
    QVERIFY(output.contains(QLatin1String("tervalon>1\n")));
    // The prompt at the very end is the one at which q was read, so q itself must print nothing.
    QVERIFY(output.endsWith(QLatin1String("tervalon>ID \"nothing\" does not match the ID of an open design\n"
                                          "tervalon>")));
}

void tst_DesignsCommand::refusedRequestsChangeNothing()
{
    // Each request must fail with its own message or, for the last two, answer without an error.
    // Inside the foreach list a\\b stands for the name a\b, since list parsing takes one backslash
    // away. "designs new my design" is two words, so "design" is taken as the type, while {my
    // design} is one name with a space and is refused as a name. The long name is 250 one-byte
    // letters, which is the number the refusal must quote. The empty list afterwards shows that no
    // refused request left a design open.
    const ShellRun::Run result = runScript(R"TCL(
designs structures set_default {Custom Design} Default
expect 1 {designs new} {Not enough parameters to create new design. Specify at least a name, type and structure}
# A name must stay a folder name inside the designs folder.
foreach name {../escape a/b a\\b .. .} {
    expect 1 [list designs new $name] *
}
check {![file exists [file join [designs designs_path] .. escape]]} "escaped the designs folder"
expect 1 {designs new my design} {Design type "design" does not exist}
expect 1 {designs new x {Custom Design} nostructure} {File design structure "nostructure" does not exist}
expect 1 {designs new {my design}} *
# A name whose design file could not be named on disk is refused, with the limit.
set long [string repeat n 250]
set refusal [expect 1 [list designs new $long] *]
check {[string match "*takes 250 bytes*at most 200*" $refusal]} "no limit in: $refusal"
check {![file exists [file join [designs designs_path] General $long]]} "made a folder for a refused name"
expect 0 {designs list} {}
expect 1 {designs set_active nothing} {ID "nothing" does not match the ID of an open design}
expect 1 {designs close nothing} {ID "nothing" does not match the ID of an open design}
expect 1 {designs close} *
expect 1 {designs close_all a b} *
expect 1 {designs LIST} *
expect 0 {designs structures get_default nosuchtype} {Default structure does not exist for design type "nosuchtype"}
expect 0 {designs structures nosuchtype} {}
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));
}

// Alpha goes through every way of closing in turn. A plain close is refused, close_all closes beta
// but leaves alpha, and "quit 3" comes back as an ordinary command error, so the script carries
// on. Only the close with true ends it, and after that quit works.
void tst_DesignsCommand::unsavedChangesAreNeverDroppedSilently()
{
    // The design file's place is taken by a folder, so the design cannot be
    // saved: closing and quitting refuse and say why, and only the explicit
    // discard closes it.
    const ShellRun::Run result = runScript(R"TCL(
designs structures set_default {Custom Design} Default
designs new alpha
designs new beta
set ids [designs list]
set alpha [lindex $ids 0]
set file [glob [file join [designs designs_path] * alpha alpha.tvd.xml]]
file delete $file
file mkdir $file
set answer [expect 1 [list designs close $alpha] *]
check {[string match "Design \"$alpha\" was not closed: its changes could not be saved*" $answer]} $answer
expect 1 {designs close_all false} *
check {[designs list] eq [list $alpha]} "the others are closed, alpha stays: [designs list]"
set answer [expect 1 {quit 3} *]
check {[string match "Did not quit: *$alpha*" $answer]} $answer
check {[designs list] eq [list $alpha]} "quit kept alpha open"
expect 0 [list designs close $alpha true] "Successfully removed design \"$alpha\" and its working folder"
expect 0 {designs list} {}
puts DONE
quit 4
)TCL");
    // Code 4 belongs to the second quit; code 3 would mean that the first one ended the shell
    // despite the unsaved design.
    QVERIFY2(result.exitCode == 4 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));
}

void tst_DesignsCommand::endWithUnsavableChangesSaysWhereTheyAreKept_data()
{
    QTest::addColumn<QByteArray>("input"); // what follows the script on standard input
    // An empty input means the shell meets the end of standard input as soon as the script is
    // done.
    QTest::newRow("end of input") << QByteArray();
    QTest::newRow("q typed") << QByteArray("q\n");
}

// The shell ends, not through "quit", with a design whose changes cannot be
// saved (its design file's place is taken by a folder): it says where the
// changes are kept, and a job that runs it learns from the exit status that
// they are not in the design file.
void tst_DesignsCommand::endWithUnsavableChangesSaysWhereTheyAreKept()
{
    QFETCH(QByteArray, input);
    // runScript() cannot be used here because it passes no standard input. The script has no
    // prelude, so it uses plain commands only, and it has no quit, which lets the shell go on to
    // the input of the row.
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), R"TCL(
designs structures set_default {Custom Design} Default
designs new alpha
set file [glob [file join [designs designs_path] * alpha alpha.tvd.xml]]
file delete $file
file mkdir $file
design set description {unsaved work}
puts "FILE $file"
)TCL");
    const ShellRun::Run result = ShellRun::run(
        {QStringLiteral("-session_path"), m_session->path(), QStringLiteral("-s"), script}, input);
    // The script prints the design file's path because the test does not know the folder it was
    // made in. The pattern stops at white space, so the session path must not contain any.
    const QRegularExpressionMatch file =
        QRegularExpression(QStringLiteral("FILE (\\S+)\n")).match(result.output);
    QVERIFY2(file.hasMatch(), qPrintable(result.output));
    // The recovery name is the design file's full name with a suffix, as in
    // alpha.tvd.xml.recovery.xml, so it lies beside the folder that blocks the real file.
    const QString recovery = file.captured(1) + QStringLiteral(".recovery.xml");
    const QString kept = QStringLiteral("The unsaved changes of design \"alpha\" are kept in ") + recovery;
    QVERIFY2(result.output.contains(kept), qPrintable(result.output));
    // That text is the refusal given by the quit command; here the shell must really end.
    QVERIFY(!result.output.contains(QLatin1String("Did not quit")));
    // The message alone is not enough: the description set in the script has to be in the recovery
    // file.
    QVERIFY(TestSupport::readFile(recovery).contains("unsaved work"));
    QCOMPARE(result.exitCode, 1);
}

// catch turns the failed open into a value, so the script chooses the exit code itself, and "quit
// 0" is reached only if the open succeeds. The leading close_all, with nothing open, must not stop
// the script.
void tst_DesignsCommand::failingCommandEndsWithCodeOne()
{
    // The launch-script form: a failed open ends the shell with 1.
    const ShellRun::Run result = runScript("designs close_all\n"
                                           "if {[catch {designs add /no/such/file.tvd.xml} msg]} { puts $msg; quit 1 }\n"
                                           "quit 0\n");
    // An uncaught script error might also end with a failure code, so the message printed by the
    // script is checked as well.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.output.contains(QLatin1String("Failed to parse design from \"/no/such/file.tvd.xml\"")),
             qPrintable(result.output));
}

void tst_DesignsCommand::hostileIdsReadBackAsThemselves()
{
    // Names and vendors holding quotes, brackets and braces come back from
    // "designs list" as single items that run nothing when spliced into a
    // command.
    TestSupport::TemporaryFolder work;
    // The raw string is interrupted to insert the folder as one quoted Tcl word. Changing into
    // that folder first means a "touch f" that did run would leave its file in a known place.
    // Braces keep Tcl from running the bracketed text while the design is created. The eval near
    // the end joins and parses the list text again, so it works only if "designs list" quotes its
    // items properly.
    const ShellRun::Run result = runScript(QByteArray(R"TCL(
designs structures set_default {Custom Design} Default
cd )TCL") + ShellRun::tclWord(work.path()) + R"TCL(
expect 0 {designs new q {Custom Design} Default lib {x" [exec touch f] "y}} *
expect 0 {designs new {"q"}} *
expect 0 [list designs new "a\{b" {Custom Design} Default {$x} "c d\}"] *
set ids [designs list]
check {[llength $ids] == 3} "three ids: $ids"
check {[string match {*x" \[exec touch f\] "y*} [lindex $ids 0]]} "vendor kept: [lindex $ids 0]"
check {[string match {*"q"*} [lindex $ids 1]]} "quoted name kept: [lindex $ids 1]"
foreach id $ids {
    expect 0 [list designs set_active $id] "Successfully changed active design to \"$id\""
}
catch {eval [list designs set_active] [lrange [designs list] 0 0]} answer
check {$answer eq "Successfully changed active design to \"[lindex $ids 0]\""} $answer
check {![file exists f]} "a command inside an id ran"
check {[llength [designs types]] >= 1} "types"
check {[lsearch -exact [designs structures] Default] >= 0} "structures [designs structures]"
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));
    // Looks for the same file by its full path, independent of the shell's current folder.
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("f"))));
}

// A design file written by the shell, to be placed wherever a case needs it.
QString tst_DesignsCommand::designTemplate(const QString& name)
{
    // NAME is replaced throughout the body, in the command, the folder and the file name, without
    // any Tcl quoting, so only plain names fit. The close has no deletion flag, so the file stays
    // in the session folder for the caller to copy.
    const ShellRun::Run made = runScript(QByteArray(R"TCL(
designs structures set_default {Custom Design} Default
designs new NAME
set id [lindex [designs list] 0]
puts "FILE [glob [file join [designs designs_path] * NAME NAME.tvd.xml]]"
designs close $id
quit 0
)TCL").replace("NAME", name.toUtf8()));
    for (const QString& line : made.output.split(QLatin1Char('\n'))) {
        // The prefix is five characters long, so mid(5) leaves just the path.
        if (line.startsWith(QLatin1String("FILE ")))
            return line.mid(5);
    }
    // Reached when the script printed no path; buildLayout() then fails on its check that the file
    // exists.
    return QString();
}

// Entries: "path" a small file, "path/" a folder, "path -> target" a link,
// "path=design" a copy of the design file.
void tst_DesignsCommand::buildLayout(const QString& base, const QStringList& layout)
{
    // One design file is made per call and copied for each "=design" entry, so all copies in a
    // layout hold the same design, whatever their file names.
    const QString design = designTemplate();
    QVERIFY(QFileInfo::exists(design));
    for (const QString& entry : layout) {
        // The path ends at the first space or equals sign, so neither can be part of a name.
        // "a/link -> ../real/sub" gives a/link and "own/alpha.tvd.xml=design" gives
        // own/alpha.tvd.xml.
        const QString path = base + QLatin1Char('/') + entry.section(QLatin1Char(' '), 0, 0).section('=', 0, 0);
        // Creates the parent folder first, since linking, copying and opening a file do not create
        // it. Entries may therefore come in any order, except that a link's target is not created
        // by the link entry.
        QDir().mkpath(QFileInfo(path).path());
        // The target is used as written, so a relative one counts from the folder that holds the
        // link: "../real/sub" in a/link leads to real/sub under the base.
        if (entry.contains(QLatin1String(" -> ")))
            QVERIFY(QFile::link(entry.section(QLatin1String(" -> "), 1), path));
        else if (entry.endsWith(QLatin1String("=design")))
            QVERIFY(QFile::copy(design, path));
        else if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(path));
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
}

void tst_DesignsCommand::closeWithDeletion_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("open");    // relative to the base folder
    QTest::addColumn<QString>("home");    // HOME for the shell, relative; empty: unchanged
    // 0 means closed and the folder removed; 1 means closed but the folder kept. The design is
    // closed in both cases.
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("gone");

    // An empty subfolder does not stop the removal, and a file next to the folder is not touched.
    QTest::newRow("folder of its own")
        << QStringList{"own/alpha.tvd.xml=design", "own/build/", "beside.txt"} << "own/alpha.tvd.xml"
        << QString() << 0 << QStringList{"beside.txt"} << QStringList{"own"};
    // One foreign file is enough to keep everything, the design file included; nothing is removed
    // in part.
    QTest::newRow("home-like folder with unrelated files")
        << QStringList{"user/alpha.tvd.xml=design", "user/notes.txt", "user/mail/inbox"}
        << "user/alpha.tvd.xml" << QString() << 1
        << QStringList{"user/alpha.tvd.xml", "user/notes.txt", "user/mail/inbox"} << QStringList();
    // Other designs count as foreign both directly in the folder and one level down.
    QTest::newRow("folder holding another design")
        << QStringList{"shared/alpha.tvd.xml=design", "shared/beta/beta.tvd.xml=design",
                       "shared/gamma.tvd.xml=design"}
        << "shared/alpha.tvd.xml" << QString() << 1
        << QStringList{"shared/alpha.tvd.xml", "shared/beta/beta.tvd.xml", "shared/gamma.tvd.xml"}
        << QStringList();
    // Following the link, a/link/.. is the parent of real/sub, which is real, so that folder is
    // removed. Shortening the path as text would give a/alpha.tvd.xml and point at folder a, which
    // must survive with its keep.txt.
    QTest::newRow("dot-dot through a link")
        << QStringList{"a/keep.txt", "real/sub/", "a/link -> ../real/sub", "real/alpha.tvd.xml=design"}
        << "a/link/../alpha.tvd.xml" << QString() << 0 << QStringList{"a/keep.txt", "a"}
        << QStringList{"real"};
    // The link leads to elsewhere, outside the design's folder. Neither the link's target nor the
    // folder holding the link may be removed.
    QTest::newRow("link inside pointing outside")
        << QStringList{"own/alpha.tvd.xml=design", "own/out -> ../elsewhere", "elsewhere/precious.txt"}
        << "own/alpha.tvd.xml" << QString() << 1
        << QStringList{"own/alpha.tvd.xml", "elsewhere/precious.txt"} << QStringList();
    // The folder holds only the design file, so its contents would allow removal; that it is HOME
    // has to prevent it.
    QTest::newRow("the home folder")
        << QStringList{"home/alpha.tvd.xml=design"} << "home/alpha.tvd.xml" << "home" << 1
        << QStringList{"home/alpha.tvd.xml"} << QStringList();
    // Similar in shape to the first row, a design file and an empty subfolder, but here the
    // subfolder is HOME.
    QTest::newRow("above the home folder")
        << QStringList{"top/alpha.tvd.xml=design", "top/home/"} << "top/alpha.tvd.xml" << "top/home" << 1
        << QStringList{"top/alpha.tvd.xml", "top/home"} << QStringList();
}

// Closing with deletion removes the working folder while the command runs,
// only when it holds nothing but the design's own files, and answers what
// happened; everything else stays.
void tst_DesignsCommand::closeWithDeletion()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, open);
    QFETCH(QString, home);
    QFETCH(int, code);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);

    TestSupport::TemporaryFolder base;
    buildLayout(base.path(), layout);
    // HOME is changed only after buildLayout(), because that starts a shell of its own to make the
    // design file and should do so with the usual home.
    const QByteArray savedHome = qgetenv("HOME");
    if (!home.isEmpty())
        qputenv("HOME", QFile::encodeName(base.filePath(home)));
    // The close is caught and its code and answer are printed on one line, so the script ends with
    // 0 in every row and the expected failure is read from the text.
    const QByteArray script = "expect 0 [list designs add " + ShellRun::tclWord(base.filePath(open)) + "] *\n"
                              "set code [catch {designs close [lindex [designs list] 0] true} answer]\n"
                              "puts \"CODE $code ANSWER $answer\"\n"
                              "quit 0\n";
    const ShellRun::Run result = runScript(script);
    // Restored before the first check, because a failing QVERIFY2 returns at once and would leave
    // the changed HOME to later tests.
    qputenv("HOME", savedHome);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    // Only the start of the answer is compared; the wording tells a removal from a mere close.
    const QString expected = code == 0 ? QStringLiteral("CODE 0 ANSWER Successfully removed design")
                                       : QStringLiteral("CODE 1 ANSWER Closed design");
    QVERIFY2(result.output.contains(expected), qPrintable(result.output));
    if (code != 0)
        QVERIFY2(result.output.contains(QLatin1String("Kept the working folder")), qPrintable(result.output));
    for (const QString& path : kept)
        QVERIFY2(QFileInfo::exists(base.filePath(path)), qPrintable(path + QLatin1Char('\n') + result.output));
    for (const QString& path : gone)
        QVERIFY2(!QFileInfo::exists(base.filePath(path)), qPrintable(path));
}

// close_all removes the folders it may and names the ones it keeps.
void tst_DesignsCommand::closeAllWithDeletion()
{
    TestSupport::TemporaryFolder base;
    // The file mine.txt makes folder "two" both exist, which the copy on the next line needs, and
    // hold something foreign, so it must be kept.
    buildLayout(base.path(), {"one/alpha.tvd.xml=design", "two/mine.txt"});
    // A design with another name is needed here, as buildLayout() would place a second copy of
    // alpha.
    QVERIFY(QFile::copy(designTemplate(QStringLiteral("beta")), base.filePath("two/beta.tvd.xml")));
    const QByteArray script = "expect 0 [list designs add " + ShellRun::tclWord(base.filePath("one/alpha.tvd.xml"))
                              + "] *\n"
                                "expect 0 [list designs add "
                              + ShellRun::tclWord(base.filePath("two/beta.tvd.xml"))
                              + "] *\n"
                                "set code [catch {designs close_all true} answer]\n"
                                "puts \"CODE $code ANSWER $answer\"\n"
                                "puts \"LEFT [designs list]\"\n"
                                "quit 0\n";
    const ShellRun::Run result = runScript(script);
    // One kept folder makes the whole command answer with 1, although the other folder was
    // removed.
    QVERIFY2(result.output.contains(QLatin1String("CODE 1 ANSWER Closed design")), qPrintable(result.output));
    // Nothing after LEFT means that both designs were closed, including the one whose folder
    // stays.
    QVERIFY2(result.output.contains(QLatin1String("LEFT \n")), qPrintable(result.output));
    QVERIFY2(!QFileInfo::exists(base.filePath("one")), qPrintable(result.output));
    QVERIFY(QFileInfo::exists(base.filePath("two/mine.txt")));
    QVERIFY(QFileInfo::exists(base.filePath("two/beta.tvd.xml")));
}

// Converting an old structure file leaves a backup beside it; starting the
// shell again never registers that backup as a structure.
void tst_DesignsCommand::structureBackupsAreNeverStructures()
{
    // Put in place before any shell starts in this session, so that the first start finds the old
    // file.
    m_session->writeFile(QStringLiteral("session/design_structures/Legacy.tds.xml"),
                         TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("Legacy.tds.xml"))));
    // The first start converts the file and leaves the backup; the second is the one that finds a
    // backup already there. Both use the same session folder.
    for (int start = 1; start <= 2; ++start) {
        const ShellRun::Run result = runScript("puts \"STRUCTURES [designs structures]\"\nquit 0\n");
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        // Takes what follows the first "STRUCTURES " up to the end of that line, so other output
        // that mentions a backup does not disturb the check.
        const QString line = result.output.section(QLatin1String("STRUCTURES "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(line.contains(QLatin1String("Legacy")), qPrintable(result.output));
        QVERIFY2(!line.contains(QLatin1String("backup"), Qt::CaseInsensitive), qPrintable(line));
        QVERIFY2(!result.output.contains(QLatin1String("Failed to register design structure")),
                 qPrintable(result.output));
    }
    const QStringList backups = QDir(m_session->filePath(QStringLiteral("session/design_structures")))
                                    .entryList({QStringLiteral("*backup*")}, QDir::Files);
    // There must be at least one backup, or the checks above would have proved nothing. A name
    // with _backup_ in it twice would be a backup made from a backup.
    QVERIFY2(!backups.isEmpty() && backups.filter(QRegularExpression("_backup_.*_backup_")).isEmpty(),
             qPrintable(backups.join(QLatin1Char(' '))));
}

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc file has to be
// included after it for the test slots to be found and linked.
TRV_TEST_GUILESS_MAIN(tst_DesignsCommand)
#include "tst_designscommand.moc"
