/*
 * Drives the command-line shell as a child process and judges it by its output, its exit code and
 * the files it leaves on disk. Both tests follow one path: a first shell run makes and saves a
 * design, DesignFileConfigurations::add() writes a configuration into that file while no shell has
 * it open, and a second run with the same session path opens the result. The scripts hand values
 * back as marked lines such as FILE= or TARGET=, which regular expressions pick out of the output.
 * The prelude's expect and check quit with 1 on a mismatch, so the exit code has to be tested
 * before the rest means anything.
 */
#include "shellrun.h"
#include "designfileconfigurations.h"

#include <builds/buildconfiguration.h>
#include <builds/buildsteppropertymanager.h>
#include <testsupport/buildfixture.h>

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;

// A design whose file holds a build configuration is reopened and saved by
// a shell script: the configuration keeps its description, properties,
// notes, macros, run state and reference snapshot.
class tst_BuildConfigurationShell : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the private slots one by one. Each builds its own session and design, so
    // neither depends on the other having run.
    void configurationSurvivesReopenAndSave();
    void overwriteKeepsOnlyTheUsersFiles();
};

namespace {

// Gives the list element, adding an empty one to the document in memory when only the list is
// absent. Without an extensions element the result is null, and looking up a child of it gives
// null again, so a caller can test just the last element it asks for.
QDomElement configurationsElement(QDomDocument& doc)
{
    QDomElement extensions = doc.documentElement()
                                 .firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"));
    QDomElement list = extensions.firstChildElement(QStringLiteral("tervalon:buildConfigurations"));
    if (list.isNull() && !extensions.isNull()) {
        list = doc.createElement(QStringLiteral("tervalon:buildConfigurations"));
        extensions.appendChild(list);
    }
    return list;
}

// A shell makes the design "Flows" and saves it: its design file, or an
// empty text when the shell failed.
QString createDesign(const TestSupport::TemporaryFolder& session, const TestSupport::TemporaryFolder& folder)
{
    const QString create = folder.writeFile(QStringLiteral("create.tcl"), ShellRun::prelude() + R"TCL(
expect 0 {designs new Flows {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design save} *
puts "FILE=[file join [design get wfp] Flows.tvd.xml]"
expect 0 {design close} *
quit 0
)TCL");
    const ShellRun::Run created =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), create});
    // The dot does not match a newline, so the capture ends with the path's own line even though
    // log text is mixed into the output.
    const QRegularExpressionMatch file = QRegularExpression(QStringLiteral("FILE=(.*)\\n")).match(created.output);
    // Both conditions are needed: FILE= is printed before the design is closed, so a failing close
    // still leaves a path in the output.
    if (created.exitCode != 0 || !file.hasMatch()) {
        qWarning("%s", qPrintable(created.output));
        return QString();
    }
    return file.captured(1).trimmed();
}

} // namespace

void tst_BuildConfigurationShell::configurationSurvivesReopenAndSave()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString path = createDesign(session, folder);
    QVERIFY(!path.isEmpty());

    // The configuration as another program version or another user left it.
    BuildConfiguration configuration(QStringLiteral("Release Flow"));
    // Mixes a non-ASCII letter, separators, quotes, XML markup and Tcl's $ and brackets, so that a
    // missing escape at any stage shows up as a changed description.
    configuration.setConfigurationDescription(QStringLiteral("Zoë's release: a|b, \"c\" & <d> $HOME [x]"));
    configuration.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    configuration.setPropertyValueString(QStringLiteral("Help ID"), QStringLiteral("help|flow,one"));
    configuration.propertyManager()->containsProperty(QStringLiteral("Help ID"))->setNote(QStringLiteral("kept"));
    BuildStepProperty* macro = configuration.propertyManager()->addProperty(QStringLiteral("TOOL"));
    macro->setIsMacro(true);
    macro->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    macro->setValueString(QStringLiteral("xst -opt {fast}"));
    // Cloned after the property edits above, so that the snapshot is taken from a set that already
    // has the TOOL macro.
    configuration.referencePropertyManager()->clone(configuration.propertyManager(), true);
    configuration.setRunState(BuildConfiguration::StateOutdatedFlow, false);
    configuration.setLastOutdatedStateChangeEventDescription(QStringLiteral("Inserted step \"Map\""));
    const BuildConfiguration::ConfigurationExportItemFlags flags = BuildConfiguration::ExportItemsDefault;
    // Described before the export, so the expected text comes from the configuration built here
    // and owes nothing to the XML code under test.
    const QString expected = TestSupport::describeConfiguration(&configuration, flags);

    const QString added = DesignFileConfigurations::add(path, configuration);
    QVERIFY2(added.isEmpty(), qPrintable(added));

    // Changing the description gives the save something to prove itself by: without "saved again"
    // in the file, the element that add() wrote would pass the comparison even if the shell had
    // written nothing.
    const QString reopen = folder.writeFile(QStringLiteral("reopen.tcl"), ShellRun::prelude() + "set file "
                                                + ShellRun::tclWord(path) + R"TCL(
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design set description {saved again}} *
expect 0 {design save} *
expect 0 {design close} *
puts DONE
quit 0
)TCL");
    const ShellRun::Run reopened =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), reopen});
    QVERIFY2(reopened.exitCode == 0 && reopened.output.contains(QLatin1String("DONE")), qPrintable(reopened.output));

    QDomDocument saved;
    QVERIFY(saved.setContent(TestSupport::readFile(path)));
    QVERIFY(QString::fromUtf8(TestSupport::readFile(path)).contains(QLatin1String("saved again")));
    // Reads the first configuration of the list, so it has to be the one that add() appended.
    QDomElement back_element = configurationsElement(saved).firstChildElement(QStringLiteral("tervalon:buildConfiguration"));
    QVERIFY(!back_element.isNull());
    BuildConfiguration back;
    QList<QPointer<QObject>> imported;
    QCOMPARE(back.importXml(&saved, &back_element, imported), 0);
    // Compared as lists of lines, so a failure points to the first line that differs instead of
    // printing two long texts.
    QCOMPARE(TestSupport::describeConfiguration(&back, flags).split(QLatin1Char('\n')),
             expected.split(QLatin1Char('\n')));
}

// "build run true" overwrites its target without asking: what an earlier run
// wrote there goes, also a file this run no longer writes, and the files the
// user keeps there stay, named in the answer and in the build's log file.
void tst_BuildConfigurationShell::overwriteKeepsOnlyTheUsersFiles()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    // Needed here because this configuration gets a custom command step; the other test adds no
    // step.
    ShellRun::installStepProperties(session, QStringLiteral("BuildStepCustomCommand"));
    TestSupport::TemporaryFolder folder;
    const QString path = createDesign(session, folder);
    QVERIFY(!path.isEmpty());

    // The tool writes its output in the folder it runs in (the target), and
    // first_run_only.txt on its first run alone.
    const QString runs = folder.filePath(QStringLiteral("runs.txt"));
    // runs.txt is the tool's memory between runs and is named by its full path, apart from the
    // output written relative to the target. Run one finds no runs.txt, writes first_run_only.txt
    // and then appends "run"; run two finds it and skips that file. Appending before the test
    // would make even the first run look like a later one.
    const QString tool = folder.writeFile(QStringLiteral("tool.sh"),
                                          "#!/bin/sh\n"
                                          "if [ ! -e '" + runs.toUtf8() + "' ]; then echo once > first_run_only.txt; fi\n"
                                          "echo run >> '" + runs.toUtf8() + "'\n"
                                          "mkdir -p reports && echo report > reports/timing.rpt\n"
                                          "echo bits > output.bit\n");
    // The step starts the script directly, so it needs the owner's execute bit.
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    BuildConfiguration configuration(QStringLiteral("Nightly Run"));
    // The step has to be in the list before add() exports the configuration.
    DesignFileConfigurations::addCustomCommand(configuration, tool);
    const QString added = DesignFileConfigurations::add(path, configuration);
    QVERIFY2(added.isEmpty(), qPrintable(added));

    // mine.txt lies in the target before the first build, notes/later.txt
    // comes between the two.
    const QString build = folder.writeFile(QStringLiteral("build.tcl"), ShellRun::prelude() + "set file "
                                               + ShellRun::tclWord(path) + R"TCL(
proc write {name text} {
    file mkdir [file dirname $name]
    set f [open $name w]
    puts -nonewline $f $text
    close $f
}
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {builds set_active {Nightly Run}} *
set target [build get target_path]
puts "TARGET=$target"
write [file join $target mine.txt] "the user's own"
expect 0 {build run true} *
check {[file exists [file join $target first_run_only.txt]]} "the first run's own file"
write [file join $target notes later.txt] "written between the runs"
puts "ANSWER=[expect 0 {build run true} *]"
quit 0
)TCL");
    const ShellRun::Run built =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), build});
    QVERIFY2(built.exitCode == 0, qPrintable(built.output));
    const QString target = QRegularExpression(QStringLiteral("TARGET=(.*)\\n")).match(built.output).captured(1).trimmed();
    // A missing TARGET= line gives an empty capture, and the paths below would then start at the
    // root folder.
    QVERIFY2(!target.isEmpty(), qPrintable(built.output));
    const QString mine = target + QStringLiteral("/mine.txt");
    const QString later = target + QStringLiteral("/notes/later.txt");

    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/first_run_only.txt")));
    QCOMPARE(TestSupport::readFile(target + QStringLiteral("/output.bit")), QByteArray("bits\n"));
    QCOMPARE(TestSupport::readFile(target + QStringLiteral("/reports/timing.rpt")), QByteArray("report\n"));
    QCOMPARE(TestSupport::readFile(mine), QByteArray("the user's own"));
    QCOMPARE(TestSupport::readFile(later), QByteArray("written between the runs"));

    const QString answer =
        QRegularExpression(QStringLiteral("ANSWER=(.*)\\n")).match(built.output).captured(1).trimmed();
    QVERIFY2(answer.startsWith(QLatin1String("Build configuration completed successfully. Overwrite kept in the "
                                             "target path ")),
             qPrintable(built.output));
    const QString log = QString::fromUtf8(TestSupport::readFile(target + QStringLiteral("/Nightly Run.log")));
    // Two builds ran, each with one command step, so a log that carried on from the first would
    // count 2.
    QCOMPARE(log.count(QLatin1String("Executed ")), 1);
    // Takes the rest of that line. If the log has no such line the text is empty and fails in the
    // loop below.
    const QString logged =
        QRegularExpression(QStringLiteral("Overwrite kept in the target path [^\\n]*")).match(log).captured(0);
    // The answer and the log line must agree. The 2 files are mine.txt and notes/later.txt;
    // output.bit and reports/timing.rpt also lie in the target but come from the tool, so counting
    // them would give 4.
    for (const QString& said : {answer, logged}) {
        QVERIFY2(said.contains(QStringLiteral("the 2 file(s) that no build of this design is known to have written: "))
                     && said.contains(mine) && said.contains(later),
                 qPrintable(said));
        // A deleted file must not be reported as kept.
        QVERIFY2(!said.contains(QLatin1String("first_run_only")), qPrintable(said));
    }
    QVERIFY2(log.contains(QStringLiteral("Overwrite deleted from the target path ")), qPrintable(log));
}

// The Q_OBJECT class is defined in a source file, not a header, so its moc output has to be
// included after the definition.
TRV_TEST_MAIN(tst_BuildConfigurationShell)
#include "tst_buildconfigurationshell.moc"
