#include "vivadobuildsession.h"

#include <QProcess>
#include <QtTest>
#include <testsupport/testmain.h>

// The headless road of a Vivado build: a design file holding an "Xilinx
// Vivado Flow" configuration, opened by the Tcl shell in a child process and
// built with "build run true" against a stand-in Vivado installation, from
// the sources to the bitstream; a failing Vivado command fails the build.
class tst_VivadoBuildShell : public QObject
{
    Q_OBJECT
private slots:
    void buildRunsFromSourcesToBitstream();

private:
    struct Shell
    {
        int exitCode = -1;
        QString output;
    };
    Shell runShell(const QString& script);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_vivado;
    Plugins::XilinxAddin m_plugin;
};

tst_VivadoBuildShell::Shell tst_VivadoBuildShell::runShell(const QString& script)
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

void tst_VivadoBuildShell::buildRunsFromSourcesToBitstream()
{
    const QString vivado = FakeVivado::install(m_vivado.path());
    QVERIFY(VivadoBuildTest::startSession(m_session, &m_plugin));
    XilinxTest::setEnvironments({}, { { QLatin1String(VivadoBuildTest::kEnvironment), vivado } },
        QString(), QLatin1String(VivadoBuildTest::kEnvironment));

    QString path;
    {
        auto design = VivadoBuildTest::makeDesign(m_work.filePath("fw"));
        QVERIFY(design);
        QVERIFY(VivadoBuildTest::makeConfiguration(design.get()));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        path = design->designFilePath();
    }
    const QString script = m_work.writeFile("build.tcl", R"TCL(
designs add [lindex $argv 0]
builds set_active {Xilinx Vivado Flow}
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
    for (const char* output : { "top_vivado.tcl", "top_syntesized.dcp", "top_routed.dcp", "top.bit" })
        QVERIFY2(QFile::exists(target + '/' + output), output);
    QList<QStringList> runs = FakeVivado::runs(m_vivado.path());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.at(0).mid(2), (QStringList { "-mode", "tcl", "-source", target + "/top_vivado.tcl" }));
    QStringList commands;
    for (const QStringList& call : FakeVivado::calls(m_vivado.path()))
        commands << call.value(0);
    QCOMPARE(commands.mid(5),
        (QStringList { "synth_design", "write_checkpoint", "opt_design", "place_design",
            "route_design", "write_checkpoint", "write_bitstream" }));

    // A failing command ends Vivado with exit code 1 and fails the build.
    FakeVivado::clear(m_vivado.path());
    qputenv("TRV_VIVADO_FAIL", "route_design");
    shell = runShell(wrapper);
    qunsetenv("TRV_VIVADO_FAIL");
    QVERIFY2(
        shell.output.contains("ANSWER=1 Build configuration run failed"), qPrintable(shell.output));
    QCOMPARE(shell.exitCode, 1);
    QVERIFY2(shell.output.contains("vivado ended with exit code 1."), qPrintable(shell.output));
    commands.clear();
    for (const QStringList& call : FakeVivado::calls(m_vivado.path()))
        commands << call.value(0);
    QCOMPARE(commands.last(), QStringLiteral("route_design"));
}

TRV_TEST_MAIN(tst_VivadoBuildShell)
#include "tst_vivadobuildshell.moc"
