#include <testsupport/testsupport.h>

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs the shell on a script given with -s; the script ends the shell itself.
Run runScript(const QString& sessionPath, const QString& scriptPath)
{
    QProcess process;
    process.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    process.setArguments({QStringLiteral("-session_path"), sessionPath, QStringLiteral("-s"), scriptPath});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// A script prelude: "expect code command expected" runs the command, compares
// its code and result, and ends the shell with 1 on the first difference.
const char kPrelude[] = R"TCL(
proc expect {code cmd expected} {
    set got [catch {uplevel 1 $cmd} result]
    if {$got != $code || ($expected ne "*" && $result ne $expected)} {
        puts "MISMATCH: $cmd -> $got {$result}"
        quit 1
    }
    return $result
}
)TCL";

} // namespace

// The "designs" command driven through the command-line shell.
class tst_DesignsCommand : public QObject
{
    Q_OBJECT
private slots:
    void createCloseAndReopen();
    void refusedRequestsChangeNothing();
    void failingCommandEndsWithCodeOne();

private:
    Run run(const QByteArray& body);
    TestSupport::TemporaryFolder m_session;
};

Run tst_DesignsCommand::run(const QByteArray& body)
{
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), QByteArray(kPrelude) + body);
    return runScript(m_session.path(), script);
}

void tst_DesignsCommand::createCloseAndReopen()
{
    const Run result = run(R"TCL(
expect 1 {designs} *
expect 0 {designs close_all} {Successfully closed all open designs}
expect 0 {designs list} {}
expect 0 {designs new alpha} {Successfully created new design "alpha"}
expect 0 {designs new beta} {Successfully created new design "beta"}
set ids [designs list]
if {[llength $ids] != 2 || ![string match *alpha* [lindex $ids 0]]} { puts "LIST $ids"; quit 1 }
set alpha [lindex $ids 0]
set file [file join [designs designs_path] alpha alpha.tvd.xml]
expect 0 [list designs set_active $alpha] "Successfully changed active design to \"$alpha\""
expect 0 [list designs close $alpha] "Successfully closed design \"$alpha\""
if {![file exists $file]} { puts "NOT SAVED $file"; quit 1 }
expect 0 {designs close_all} {Successfully closed all open designs}
expect 0 {designs list} {}
expect 0 [list designs add $file] "Successfully parsed design from \"$file\""
set again [designs list]
if {$again ne "\"$alpha\""} { puts "REOPENED $again"; quit 1 }
expect 1 [list designs add $file.missing] "Failed to parse design from \"$file.missing\""
expect 0 {designs close_all true} {Successfully closed all open designs and marked their working folder for deletion}
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

void tst_DesignsCommand::refusedRequestsChangeNothing()
{
    const Run result = run(R"TCL(
expect 1 {designs new} {Not enough parameters to create new design. Specify at least a name, type and structure}
foreach name {../escape a/b a\\b .. .} {
    expect 1 [list designs new $name] *
}
if {[file exists [file join [designs designs_path] .. escape]]} { puts ESCAPED; quit 1 }
expect 1 {designs new my design} {Design type "design" is does not exist}
expect 1 {designs new x {Custom Design} nostructure} {File design structure "nostructure" does not exist}
expect 0 {designs list} {}
expect 1 {designs set_active nothing} {ID "nothing" does not match the ID of an open design}
expect 1 {designs close nothing} {ID "nothing" does not match the ID of an open design}
expect 1 {designs close} *
expect 1 {designs close_all a b} *
expect 1 {designs frobnicate} *
expect 0 {designs structures get_default nosuchtype} {Default structure does not exist for design type "nosuchtype"}
expect 0 {designs structures nosuchtype} {}
puts DONE
quit 0
)TCL");
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

void tst_DesignsCommand::failingCommandEndsWithCodeOne()
{
    // The launch-script form: a failed open ends the shell with 1.
    const Run result = run("designs close_all\n"
                           "if {[catch {designs add /no/such/file.tvd.xml} msg]} { puts $msg; quit 1 }\n"
                           "quit 0\n");
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.output.contains(QLatin1String("Failed to parse design from \"/no/such/file.tvd.xml\"")),
             qPrintable(result.output));
}

QTEST_GUILESS_MAIN(tst_DesignsCommand)
#include "tst_designscommand.moc"
