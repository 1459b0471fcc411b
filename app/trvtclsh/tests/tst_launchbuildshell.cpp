#include "shellrun.h"
#include "designfileconfigurations.h"

#include <builds/buildconfiguration.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;

// The headless road of a build: a design file holding a configuration with a
// custom command step, its generated launch script run with sh, the Tcl
// shell opening the design and running the build with a stand-in tool, and
// the exit code telling how the build went. The shell also loads the user's
// custom configurations at start and writes them back at the end. A tool
// that waits for all of its children waits for its own.
class tst_LaunchBuildShell : public QObject
{
    Q_OBJECT
private slots:
    void launchScriptRunsTheBuild();
    void toolWaitingForAllItsChildrenEndsWithItsWork_data();
    void toolWaitingForAllItsChildrenEndsWithItsWork();
};

void tst_LaunchBuildShell::launchScriptRunsTheBuild()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    ShellRun::installStepProperties(session, QStringLiteral("BuildStepCustomCommand"));
    TestSupport::TemporaryFolder folder;
    const QString tool = folder.writeFile(QStringLiteral("tool dir/tool.sh"),
                                          "#!/bin/sh\necho \"$1\" > built.txt\nexit \"$(cat \"$2\")\"\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString codeFile = folder.writeFile(QStringLiteral("code.txt"), "0");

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
    const QRegularExpressionMatch file = QRegularExpression(QStringLiteral("FILE=(.*)\\n")).match(created.output);
    QVERIFY2(created.exitCode == 0 && file.hasMatch(), qPrintable(created.output));
    const QString path = file.captured(1).trimmed();
    const QString workingFolder = QFileInfo(path).absolutePath();

    // The design gets a configuration with one custom command step.
    QVERIFY(TervalonCore::DesignManager::instance());
    BuildConfiguration configuration(QStringLiteral("Nightly Run"));
    DesignFileConfigurations::addCustomCommand(configuration, tool,
                                               QStringLiteral("'it ran' \"") + codeFile + QLatin1Char('"'));
    const QString added = DesignFileConfigurations::add(path, configuration);
    QVERIFY2(added.isEmpty(), qPrintable(added));

    // A custom configuration in a subfolder comes back written directly in
    // the custom folder, its dotted name intact.
    BuildConfiguration custom(QStringLiteral("Ignored"));
    QVERIFY(!(custom.saveToFile(session.filePath(QStringLiteral("session/builds/custom/team/Nightly.beta.tvb.xml")))
              & Core::Interfaces::IExportable::FailedMask));

    TestSupport::FakeDesign design;
    design.workingFolder_ = workingFolder;
    design.designFile = path;
    configuration.setDesign(&design);
    QVERIFY(configuration.createLaunchScripts(QString(), nullptr, false, QString(),
                                              QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"), session.path()));
    const QString script = workingFolder + QStringLiteral("/launch_nightly_run.sh");
    QVERIFY(QFile::exists(script));

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("sh"), {script});
    QVERIFY(run.waitForFinished(60000));
    const QString output = QString::fromUtf8(run.readAll());
    QVERIFY2(run.exitCode() == 0, qPrintable(output));
    const QString target = workingFolder + QStringLiteral("/build/nightly_run");
    QCOMPARE(TestSupport::readFile(target + QStringLiteral("/built.txt")), QByteArray("it ran\n"));
    QVERIFY(QFile::exists(target + QStringLiteral("/Nightly Run.log")));

    // "quit" ends the shell at once; a session that ends normally writes the
    // custom configurations back.
    const QString idle = folder.writeFile(QStringLiteral("idle.tcl"), "puts IDLE\n");
    const ShellRun::Run ended =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), idle});
    QVERIFY2(ended.output.contains(QLatin1String("IDLE")), qPrintable(ended.output));
    QVERIFY(QFile::exists(session.filePath(QStringLiteral("session/builds/custom/Nightly.beta.tvb.xml"))));

    // The tool fails: the build fails and so does the script.
    QFile code(codeFile);
    QVERIFY(code.open(QIODevice::WriteOnly | QIODevice::Truncate));
    code.write("3");
    code.close();
    run.start(QStringLiteral("sh"), {script});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
}

void tst_LaunchBuildShell::toolWaitingForAllItsChildrenEndsWithItsWork_data()
{
    QTest::addColumn<bool>("python");
    QTest::newRow("a C program") << false;
    QTest::newRow("a Python script") << true;
}

// A build's tool that waits for all of its children until none is left (a
// C program's wait() loop, Python's os.wait()), one of which left a daemon
// behind, waits for its own children only: "build run" answers once the
// tool's work is done, not when the daemon ends (for a licence or hardware
// server, never), the tool reaps none it did not start, and the daemon ends
// with the run.
void tst_LaunchBuildShell::toolWaitingForAllItsChildrenEndsWithItsWork()
{
    QFETCH(bool, python);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    ShellRun::installStepProperties(session, QStringLiteral("BuildStepCustomCommand"));
    TestSupport::TemporaryFolder folder;
    QString tool = TestSupport::waitsForChildrenProgram();
    if (python) {
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            QSKIP("/usr/bin/python3 is not there");
        tool = folder.writeFile(QStringLiteral("tool.py"), TestSupport::waitsForChildrenScript());
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const TestSupport::UnmarkedSleeps daemon("sleep", 3421);

    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    const QString file = ShellRun::saveNewDesign(shell, "Flows");
    const QString added = DesignFileConfigurations::addNightlyRun(file, tool, QString::fromLatin1(daemon.seconds()));
    QVERIFY2(added.isEmpty(), qPrintable(added));
    QVERIFY2(ShellRun::openForNightlyRun(shell, file), qPrintable(shell.output()));

    QElapsedTimer took;
    took.start();
    const QString answer = shell.command("build run true");
    QVERIFY2(took.elapsed() < 20000 * TestSupport::slowdown(), qPrintable(QString::number(took.elapsed())));
    QCOMPARE(answer.trimmed(), QStringLiteral("Build configuration completed successfully"));
    const QByteArray log = TestSupport::readFile(QFileInfo(file).absolutePath()
                                                 + QStringLiteral("/build/nightly_run/Nightly Run.log"));
    const bool daemonStarted =
        QRegularExpression(QStringLiteral("daemon [1-9]")).match(QString::fromUtf8(log)).hasMatch();
    QVERIFY2(daemonStarted && log.contains("no child left"), log.constData());
    // The run ended once what it left had ended, and the build's log names
    // what was ended with it (a server one step starts for the next does
    // not outlive its step).
    QCOMPARE(daemon(), QList<qint64>());
    const QString daemonId =
        QRegularExpression(QStringLiteral("daemon ([1-9][0-9]*)")).match(QString::fromUtf8(log)).captured(1);
    const QRegularExpression named(
        QStringLiteral("left programs running, which were ended with its run: %1 \\S").arg(daemonId));
    QVERIFY2(QString::fromUtf8(log).contains(named), log.constData());
    shell.endInput();
    QCOMPARE(shell.finish(), 0);
}

TRV_TEST_MAIN(tst_LaunchBuildShell)
#include "tst_launchbuildshell.moc"
