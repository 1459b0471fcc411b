#include "vivadobuildsession.h"

#include <QProcess>
#include <QtTest>
#include <testsupport/testmain.h>

// The headless road of a Vivado build: a design file holding an "Xilinx
// Vivado Flow" configuration, opened by the Tcl shell in a child process and
// built with "build run true" against a stand-in Vivado installation, from
// the sources to the bitstream; a failing Vivado command fails the build,
// and a design without a top level fails it before Vivado starts.
class tst_VivadoBuildShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buildRunsFromSourcesToBitstream();
    void missingTopLevelStopsBeforeVivado();

private:
    struct Shell
    {
        int exitCode = -1;
        QString output;
    };
    Shell runShell(const QString& script);
    // Saves the design with an "Xilinx Vivado Flow" configuration, closes it
    // (the shell takes its lock), builds it in the shell and answers the
    // shell's outcome.
    Shell buildInShell(std::unique_ptr<FirmwareBase::FirmwareDesign> design, const QString& name);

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

void tst_VivadoBuildShell::initTestCase()
{
    const QString vivado = FakeVivado::install(m_vivado.path());
    QVERIFY(VivadoBuildTest::startSession(m_session, &m_plugin));
    XilinxTest::setEnvironments({}, { { QLatin1String(VivadoBuildTest::kEnvironment), vivado } },
        QString(), QLatin1String(VivadoBuildTest::kEnvironment));
    // The installation's parts, read once here; the shell finds them in the
    // session and starts Vivado for its flow only.
    QVERIFY(!Plugins::XilinxManager::instance()
                 ->allArchitectures(QLatin1String(VivadoBuildTest::kEnvironment))
                 .isEmpty());
    FakeVivado::clear(m_vivado.path());
}

tst_VivadoBuildShell::Shell tst_VivadoBuildShell::buildInShell(
    std::unique_ptr<FirmwareBase::FirmwareDesign> design, const QString& name)
{
    QString error;
    if (!VivadoBuildTest::makeConfiguration(design.get()) || !design->saveDesign(&error)) {
        qWarning() << "cannot save the design:" << error;
        return Shell();
    }
    const QString path = design->designFilePath();
    design.reset();
    const QString script = m_work.writeFile(name + ".tcl", R"TCL(
designs add [lindex $argv 0]
builds set_active {Xilinx Vivado Flow}
set code [catch {build run true} answer]
puts "ANSWER=$code $answer"
puts "TARGET=[build get target_path]"
quit $code
)TCL");
    // The script reads the design file's path from argv.
    const QString wrapper = m_work.writeFile(name + "_run.tcl",
        "set argv [list {" + path.toUtf8() + "}]\nsource {" + script.toUtf8()
            + "}\n");
    return runShell(wrapper);
}

void tst_VivadoBuildShell::buildRunsFromSourcesToBitstream()
{
    auto design = VivadoBuildTest::makeDesign(m_work.filePath("fw"));
    QVERIFY(design);
    const QString wrapper = m_work.filePath("build_run.tcl");
    Shell shell = buildInShell(std::move(design), "build");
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

// Without a top-level file the top would fall back to the design's name and
// Vivado would synthesise nothing: the build fails first and says why.
void tst_VivadoBuildShell::missingTopLevelStopsBeforeVivado()
{
    auto design = VivadoBuildTest::makeDesign(m_work.filePath("no_top"), false);
    QVERIFY(design);
    QVERIFY(design->setIsTopLevelFile(design->findDesignTopLevel(), false));
    QVERIFY(!design->findDesignTopLevel());
    FakeVivado::clear(m_vivado.path());
    const Shell shell = buildInShell(std::move(design), "no_top");
    QCOMPARE(shell.exitCode, 1);
    QVERIFY2(
        shell.output.contains("ANSWER=1 Build configuration run failed"), qPrintable(shell.output));
    QVERIFY2(shell.output.contains("The design \"fw\" has no top level: set its top-level file"),
        qPrintable(shell.output));
    // The refresh says what is missing rather than refusing a type.
    QVERIFY2(shell.output.contains("Refresh Error   1: The design \"fw\" has no top level: set its "
                                   "top-level file before building.\n"),
        qPrintable(shell.output));
    QVERIFY(!shell.output.contains("does not support your design's top level type"));
    // The shell tells the build's progress as plain text: the configuration's
    // name and run time without the log window's markup.
    QVERIFY2(shell.output.contains(QRegularExpression(
                 "\\nXilinx Vivado Flow \\(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\): Refresh Error   1: ")),
        qPrintable(shell.output));
    QVERIFY2(!shell.output.contains('<'), qPrintable(shell.output));
    QVERIFY(FakeVivado::runs(m_vivado.path()).isEmpty());
}

TRV_TEST_MAIN(tst_VivadoBuildShell)
#include "tst_vivadobuildshell.moc"
