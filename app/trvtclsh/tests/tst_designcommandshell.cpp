#include "shellrun.h"

#include <QtTest>

// The "design" command driven through the command-line shell: a design gets
// its properties, is saved and copied, closed with a further change, and read
// back from both files.
class tst_DesignCommandShell : public QObject
{
    Q_OBJECT
private slots:
    void propertiesSurviveSaveAndReopen();
};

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

QTEST_GUILESS_MAIN(tst_DesignCommandShell)
#include "tst_designcommandshell.moc"
