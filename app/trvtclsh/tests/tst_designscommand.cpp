#include "shellrun.h"

#include <QtTest>

// The "designs" and "quit" commands driven through the command-line shell,
// from a script file and from standard input.
class tst_DesignsCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void createCloseAndReopen();
    void linesFromStandardInput();
    void refusedRequestsChangeNothing();
    void unsavedChangesAreNeverDroppedSilently();
    void failingCommandEndsWithCodeOne();
    void hostileIdsReadBackAsThemselves();

private:
    ShellRun::Run runScript(const QByteArray& body);
    QScopedPointer<TestSupport::TemporaryFolder> m_session;
};

void tst_DesignsCommand::init()
{
    m_session.reset(new TestSupport::TemporaryFolder);
    ShellRun::prepareSession(*m_session);
}

ShellRun::Run tst_DesignsCommand::runScript(const QByteArray& body)
{
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), ShellRun::prelude() + body);
    return ShellRun::run({QStringLiteral("-session_path"), m_session->path(), QStringLiteral("-s"), script});
}

void tst_DesignsCommand::createCloseAndReopen()
{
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
expect 1 [list designs add $file.missing] "Failed to parse design from \"$file.missing\""

# Quitting saves what is still unsaved.
expect 0 {design set author Later} *
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));

    const ShellRun::Run reopened = runScript(R"TCL(
set otherFile [glob [file join [designs designs_path] * grüße grüße.tvd.xml]]
expect 0 [list designs add $otherFile] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design get author} Later
expect 0 {designs close_all true} {Successfully closed all open designs and marked their working folder for deletion}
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
    const ShellRun::Run result = ShellRun::run({QStringLiteral("-session_path"), m_session->path()}, input,
                                               QProcess::SeparateChannels);
    QCOMPARE(result.exitCode, 1);
    const QString output = result.output;
    QVERIFY2(output.contains(QLatin1String("tervalon>Successfully created new design \"beta\"")), qPrintable(output));
    QVERIFY(output.contains(QLatin1String("tervalon>.global.beta.0.000\n")));
    QVERIFY(output.contains(QLatin1String("tervalon>Successfully closed design \".global.beta.0.000\"\n"
                                          "tervalon>\ntervalon>")));
    QVERIFY(output.contains(QLatin1String("tervalon>1\n")));
    QVERIFY(output.endsWith(QLatin1String("tervalon>ID \"nothing\" does not match the ID of an open design\n"
                                          "tervalon>")));
}

void tst_DesignsCommand::refusedRequestsChangeNothing()
{
    const ShellRun::Run result = runScript(R"TCL(
designs structures set_default {Custom Design} Default
expect 1 {designs new} {Not enough parameters to create new design. Specify at least a name, type and structure}
# A name must stay a folder name inside the designs folder.
foreach name {../escape a/b a\\b .. .} {
    expect 1 [list designs new $name] *
}
check {![file exists [file join [designs designs_path] .. escape]]} "escaped the designs folder"
expect 1 {designs new my design} {Design type "design" is does not exist}
expect 1 {designs new x {Custom Design} nostructure} {File design structure "nostructure" does not exist}
expect 1 {designs new {my design}} *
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
expect 0 [list designs close $alpha true] "Successfully removed design \"$alpha\" and marked its working folder for deletion"
expect 0 {designs list} {}
puts DONE
quit 4
)TCL");
    QVERIFY2(result.exitCode == 4 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));
}

void tst_DesignsCommand::failingCommandEndsWithCodeOne()
{
    // The launch-script form: a failed open ends the shell with 1.
    const ShellRun::Run result = runScript("designs close_all\n"
                                           "if {[catch {designs add /no/such/file.tvd.xml} msg]} { puts $msg; quit 1 }\n"
                                           "quit 0\n");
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
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("f"))));
}

QTEST_GUILESS_MAIN(tst_DesignsCommand)
#include "tst_designscommand.moc"
