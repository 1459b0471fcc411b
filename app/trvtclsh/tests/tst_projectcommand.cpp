#include "shellrun.h"

#include <QtTest>
#include <testsupport/testmain.h>

// The "project" and "overview" commands driven through the command-line shell.
class tst_ProjectCommand : public QObject
{
    Q_OBJECT
private slots:
    void projectLifecycle();
    void overviewWithoutProjectOrDesign();
};

void tst_ProjectCommand::projectLifecycle()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder folder;
    const QByteArray body = R"TCL(
set usage [expect 1 {project} *]
check {[string match "Usage: project args\nclose *- Close the current open project\n*" $usage]} $usage
check {$usage eq [expect 1 {project NAME} *]} "unknown words answer the usage"
expect 1 {project name} {There is no project open at the moment}
expect 1 {project path} {There is no project open at the moment}
expect 1 {project close} {There is no project open at the moment, will not attempt to close it}
expect 1 {project save a b c} {There is no project open at the moment, will not attempt to save it}
expect 0 {project projects_path} [file join $session projects]
expect 0 {project new} {Successfully created new project}
expect 1 {project save} {The current project does not have a file name associated with it. Use "project save path" instead}
expect 1 {project save a b} $usage
expect 0 [list project save [file join $folder "my project"]] {Successfully saved project}
expect 0 {project name extra words} {my project}
set file [file join $folder "my project.tvp"]
expect 0 {project path} $file
expect 0 {project save} {Successfully saved open project}
expect 0 {project close} {Successfully closed current project}
expect 1 {project open} $usage
expect 1 [list project open $file more] $usage
expect 0 [list project open $file] {Successfully opened project}
check {[string match "*\nActive Project *- my project\n*" [overview]]} "overview names the project"
set answer [expect 1 [list project open [file join $folder none.tvp]] *]
check {[string match "Failed to open project*" $answer]} $answer
puts DONE
quit 0
)TCL";
    const QByteArray script = "set session " + ShellRun::tclWord(session.path()) + "\nset folder "
                              + ShellRun::tclWord(folder.path()) + "\n" + ShellRun::prelude() + body;
    const QString path = folder.writeFile(QStringLiteral("script.tcl"), script);
    const ShellRun::Run result =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), path});
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("\nDONE\n")), qPrintable(result.output));
}

void tst_ProjectCommand::overviewWithoutProjectOrDesign()
{
    TestSupport::TemporaryFolder session;
    const ShellRun::Run result =
        ShellRun::run({QStringLiteral("-session_path"), session.path()}, "overview extra words\nq\n");
    QCOMPARE(result.exitCode, 0);
    const QString appDir = QStringLiteral(TRV_BINARY_DIR "/bin");
    const QString expected = QStringLiteral("tervalon>") + QString(34, QLatin1Char(' ')) + QStringLiteral("  - \n")
                             + QStringLiteral("Active Design                       - No active design\n"
                                              "Active Design Build Configuration   - No active build configuration\n"
                                              "Active Design File                  - No active design file\n"
                                              "Active Design Folder                - No active design folder\n"
                                              "Active Design Property              - No active design property\n"
                                              "Active Project                      - No open project\n"
                                              "Application Directory               - ")
                             + QFileInfo(appDir).canonicalFilePath()
                             + QStringLiteral("\nApplication Session Path            - ") + session.path()
                             + QStringLiteral("\nApplication Session UDP Port        - -1\n"
                                              "Application Version                 - ");
    QVERIFY2(result.output.contains(expected), qPrintable(result.output));
}

TRV_TEST_GUILESS_MAIN(tst_ProjectCommand)
#include "tst_projectcommand.moc"
