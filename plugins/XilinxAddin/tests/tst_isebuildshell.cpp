#include "isebuildsession.h"

#include <QProcess>
#include <QtTest>

// The headless road of an ISE build: a design file holding an "Xilinx ISE
// Flow" configuration, opened by the Tcl shell in a child process, built with
// "build run true" against a stand-in installation reached through XILINX,
// from the cores to the bit file; a failing tool fails the run.
class tst_IseBuildShell : public QObject
{
    Q_OBJECT
private slots:
    void buildRunsFromCoresToBitFile();

private:
    struct Shell
    {
        int exitCode = -1;
        QString output;
    };
    Shell runShell(const QString& script);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_ise;
    Plugins::XilinxAddin m_plugin;
};

tst_IseBuildShell::Shell tst_IseBuildShell::runShell(const QString& script)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"),
        { QStringLiteral("-session_path"), m_session.path(), QStringLiteral("-s"), script });
    Shell result;
    if (!shell.waitForFinished(120000)) {
        shell.kill();
        shell.waitForFinished();
    } else {
        result.exitCode = shell.exitCode();
    }
    result.output = QString::fromUtf8(shell.readAll());
    return result;
}

void tst_IseBuildShell::buildRunsFromCoresToBitFile()
{
    const QString ise = FakeIse::install(m_ise.path());
    qputenv("XILINX", ise.toUtf8()); // "ISE In Path", for this process and the shell
    QVERIFY(IseBuildTest::startSession(m_session, &m_plugin));
    XilinxTest::setEnvironments({}, {});

    QString path;
    {
        auto design = IseBuildTest::makeDesign(m_work.filePath("fw"), true);
        QVERIFY(design);
        auto* configuration = IseBuildTest::makeConfiguration(design.get());
        QVERIFY(configuration);
        QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"),
            QStringLiteral("ISE In Path"));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        path = design->designFilePath();
    }
    const QString script = m_work.writeFile("build.tcl", R"TCL(
designs add [lindex $argv 0]
builds set_active {Xilinx ISE Flow}
set code [catch {build run true} answer]
puts "ANSWER=$code $answer"
puts "TARGET=[build get target_path]"
quit $code
)TCL");
    // The script reads the design file's path from argv.
    const QString wrapper = m_work.writeFile(
        "run.tcl", "set argv [list {" + path.toUtf8() + "}]\nsource {" + script.toUtf8() + "}\n");
    Shell shell = runShell(wrapper);
    QVERIFY2(shell.exitCode == 0, qPrintable(shell.output));
    QVERIFY2(shell.output.contains("ANSWER=0 Build configuration completed successfully"),
        qPrintable(shell.output));
    const QString target
        = QRegularExpression("TARGET=(.*)\\n").match(shell.output).captured(1).trimmed();
    QVERIFY(!target.isEmpty());
    QVERIFY(QFile::exists(target + "/top.prj"));
    QVERIFY(QFile::exists(target + "/top.xst"));
    QVERIFY(QFile::exists(target + "/top.bit"));
    QVERIFY(QFile::exists(m_work.filePath("fw/netlists/fifo.ngc")));
    QStringList programs;
    for (const QStringList& run : FakeIse::runs(m_ise.path()))
        programs << run.value(0);
    QCOMPARE(
        programs, (QStringList { "coregen", "xst", "ngdbuild", "map", "par", "trce", "bitgen" }));

    // A tool ending with 2 fails the build and nothing runs after it.
    FakeIse::clearRuns(m_ise.path());
    qputenv("TRV_ISE_EXIT_ngdbuild", "2");
    shell = runShell(wrapper);
    qunsetenv("TRV_ISE_EXIT_ngdbuild");
    QVERIFY2(
        shell.output.contains("ANSWER=1 Build configuration run failed"), qPrintable(shell.output));
    QCOMPARE(shell.exitCode, 1);
    programs.clear();
    for (const QStringList& run : FakeIse::runs(m_ise.path()))
        programs << run.value(0);
    QCOMPARE(programs, (QStringList { "coregen", "xst", "ngdbuild" }));
    QVERIFY2(shell.output.contains("ngdbuild ended with exit code 2."), qPrintable(shell.output));
}

QTEST_MAIN(tst_IseBuildShell)
#include "tst_isebuildshell.moc"
