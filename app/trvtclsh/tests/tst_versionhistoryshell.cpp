#include "shellrun.h"

#include <QtTest>
#include <testsupport/testmain.h>

// A design file with a version history opened and saved from the
// command-line shell: the version reads back, and the steps are written again
// in their own form, restore point included.
class tst_VersionHistoryShell : public QObject
{
    Q_OBJECT
private slots:
    void stepsSurviveOpenAndSave();
};

void tst_VersionHistoryShell::stepsSurviveOpenAndSave()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), ShellRun::prelude() + R"TCL(
expect 0 {designs new Stepped {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set file [file join [design get wfp] Stepped.tvd.xml]
expect 0 {design save} *
expect 0 {design close} *

set steps {<tervalon:versionHistory><tervalon:versionStep><tervalon:name>1.004</tervalon:name>
<tervalon:descriptionBrief>first &lt;step&gt; &amp; more</tervalon:descriptionBrief>
<tervalon:diffString>&lt;b&gt;Summary of changes:&lt;/b&gt;&lt;br&gt;</tervalon:diffString>
<tervalon:minor>4</tervalon:minor><tervalon:major>1</tervalon:major>
<spirit:parameters><spirit:parameter><spirit:name>Restore Point Archive Path</spirit:name>
<spirit:value>/backups/stepped_1.004.7z</spirit:value><spirit:vendorExtensions><tervalon:extensions>
<tervalon:sharedProperty type="QString" removable="false" readonly="true"/></tervalon:extensions>
</spirit:vendorExtensions></spirit:parameter></spirit:parameters></tervalon:versionStep>
<tervalon:versionStep><tervalon:name>2.000</tervalon:name><tervalon:descriptionBrief>second</tervalon:descriptionBrief>
<tervalon:major>2</tervalon:major></tervalon:versionStep></tervalon:versionHistory>}
set f [open $file r]
set text [read $f]
close $f
set before $text
set text [string map [list <tervalon:versionHistory/> $steps \
                          <tervalon:versionHistory></tervalon:versionHistory> $steps] $text]
check {$text ne $before} "no empty version history in the saved file"
check {[regsub {<spirit:version>[^<]*</spirit:version>} $text {<spirit:version>2.001</spirit:version>} text] == 1} \
    "no version in the saved file"
set f [open $file w]
puts -nonewline $f $text
close $f

expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design get version} 2.001
expect 0 {design save} *
expect 0 {design close} *
set f [open $file r]
set saved [read $f]
close $f
set history {}
regexp {<tervalon:versionHistory>.*</tervalon:versionHistory>} $saved history
check {[regexp -all {<tervalon:versionStep>} $history] == 2} "steps lost: $saved"
foreach part {
    {<tervalon:name>1.004</tervalon:name>}
    {<tervalon:descriptionBrief>first &lt;step> &amp; more</tervalon:descriptionBrief>}
    {<tervalon:diffString>&lt;b>Summary of changes:&lt;/b>&lt;br></tervalon:diffString>}
    {<spirit:name>Restore Point Archive Path</spirit:name>}
    {<spirit:value>/backups/stepped_1.004.7z</spirit:value>}
    {<tervalon:name>2.000</tervalon:name>}
} {
    check {[string first $part $history] >= 0} "missing $part in $history"
}
check {[regexp {<tervalon:sharedProperty[^>]*readonly="true"} $history]} "restore point not read-only: $history"
puts DONE
quit 0
)TCL");
    const ShellRun::Run result =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
}

TRV_TEST_GUILESS_MAIN(tst_VersionHistoryShell)
#include "tst_versionhistoryshell.moc"
