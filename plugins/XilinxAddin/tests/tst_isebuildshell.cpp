#include "isebuildsession.h"

#include <XilinxAddin/buildsteps/buildstepchipscope.h>

#include <builds/buildsteplist.h>

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>
#include <testsupport/testmain.h>

#include <csignal>

namespace {

// The fields of /proc/<pid>/stat after the program's name: state, parent, ...
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// A zombie that nobody reaped has ended.
bool isRunning(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return !fields.isEmpty() && fields.first() != "Z";
}

QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    QDirIterator entries(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        bool number = false;
        const qint64 pid = entries.next().section(QLatin1Char('/'), -1).toLongLong(&number);
        if (number && statFields(pid).value(1).toLongLong() == parent && isRunning(pid))
            children.append(pid);
    }
    return children;
}

} // namespace

// The headless road of an ISE build: a design file holding an "Xilinx ISE
// Flow" configuration, opened by the Tcl shell in a child process, built with
// "build run true" against a stand-in installation reached through XILINX,
// from the cores to the bit file; a failing tool fails the run. With the
// ChipScope step, Translate implements the netlist with the debug cores; a
// design without a top level starts no tool.
class tst_IseBuildShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buildRunsFromCoresToBitFile();
    void chipscopeNetlistReachesTranslate();
    void missingTopLevelStopsBeforeTheTools_data();
    void missingTopLevelStopsBeforeTheTools();
    void killedShellEndsTheRunningTool();

private:
    struct Shell
    {
        int exitCode = -1;
        QString output;
    };
    Shell runShell(const QString& script);
    // A script that opens the design file, builds its active ISE
    // configuration, prints the answer and the target folder, saves the
    // design and quits with the build's code.
    QString buildScript(const QString& name, const QString& design_path);
    static QStringList programs(const QString& root);
    // The "Custom Translate Input File" a saved design file holds (saved only
    // away from its empty default).
    static QString savedTranslateInput(const QString& design_file);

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

void tst_IseBuildShell::initTestCase()
{
    const QString ise = FakeIse::install(m_ise.path());
    qputenv("XILINX", ise.toUtf8()); // "ISE In Path", for this process and the shell
    QVERIFY(IseBuildTest::startSession(m_session, &m_plugin));
    XilinxTest::setEnvironments({}, {});
}

QString tst_IseBuildShell::buildScript(const QString& name, const QString& design_path)
{
    const QString script = m_work.writeFile(name + ".tcl", R"TCL(
designs add [lindex $argv 0]
builds set_active {Xilinx ISE Flow}
set code [catch {build run true} answer]
puts "ANSWER=$code $answer"
puts "TARGET=[build get target_path]"
design save
quit $code
)TCL");
    // The script reads the design file's path from argv.
    return m_work.writeFile(name + "_run.tcl",
        "set argv [list {" + design_path.toUtf8() + "}]\nsource {" + script.toUtf8() + "}\n");
}

QStringList tst_IseBuildShell::programs(const QString& root)
{
    QStringList names;
    for (const QStringList& run : FakeIse::runs(root))
        names << run.value(0);
    return names;
}

QString tst_IseBuildShell::savedTranslateInput(const QString& design_file)
{
    const QString text = QString::fromUtf8(TestSupport::readFile(design_file));
    return QRegularExpression("<tervalon:name>Custom Translate Input File</tervalon:name>"
                              "\\s*(?:<[^>]*>[^<]*</[^>]*>\\s*)*?<tervalon:value>([^<]*)<")
        .match(text)
        .captured(1);
}

void tst_IseBuildShell::buildRunsFromCoresToBitFile()
{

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

// The ChipScope step between synthesis and Translate, saved with the design
// and re-created by its factory in the shell: after a good insert ngdbuild
// reads <top>_chipscope.ngc, and the saved design says so; an insert that
// ends with 1 fails the build before Translate and leaves the Translate input
// as the build found it.
void tst_IseBuildShell::chipscopeNetlistReachesTranslate()
{
    QString path;
    {
        auto design = IseBuildTest::makeDesign(m_work.filePath("cs"), false);
        QVERIFY(design);
        QVERIFY(design->addDesignFile(m_work.writeFile("cs/debug/top.cdc", "cdc")));
        auto* configuration = IseBuildTest::makeConfiguration(design.get());
        QVERIFY(configuration);
        configuration->buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild)
            ->insertStep(0, new Plugins::BuildStepChipscope, true);
        QCOMPARE(IseBuildTest::step(configuration, "Chipscope Inserter"),
            configuration->steps(TervalonCore::Interfaces::BuildStep::StepBuild).value(1));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        path = design->designFilePath();
    }
    const QString wrapper = buildScript("chipscope", path);
    FakeIse::clearRuns(m_ise.path());
    Shell shell = runShell(wrapper);
    QVERIFY2(shell.exitCode == 0, qPrintable(shell.output));
    const QString target
        = QRegularExpression("TARGET=(.*)\\n").match(shell.output).captured(1).trimmed();
    QVERIFY(!target.isEmpty());
    QCOMPARE(programs(m_ise.path()),
        (QStringList { "xst", "inserter", "inserter", "ngdbuild", "map", "par", "trce", "bitgen" }));
    const QList<QStringList> runs = FakeIse::runs(m_ise.path());
    QCOMPARE(runs.at(2).value(2), QStringLiteral("-insert"));
    const QStringList translate = runs.at(3);
    QCOMPARE(translate.mid(translate.size() - 2),
        (QStringList { target + "/top_chipscope.ngc", "top.ngd" }));
    QCOMPARE(savedTranslateInput(path), target + "/top_chipscope.ngc");

    // A fresh design of its own, whose insert fails.
    FakeIse::clearRuns(m_ise.path());
    {
        auto design = IseBuildTest::makeDesign(m_work.filePath("cs2"), false);
        QVERIFY(design);
        QVERIFY(design->addDesignFile(m_work.writeFile("cs2/debug/top.cdc", "cdc")));
        auto* configuration = IseBuildTest::makeConfiguration(design.get());
        configuration->buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild)
            ->insertStep(0, new Plugins::BuildStepChipscope, true);
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        path = design->designFilePath();
    }
    qputenv("TRV_ISE_EXIT_inserter_insert", "1");
    shell = runShell(buildScript("chipscope_failing", path));
    qunsetenv("TRV_ISE_EXIT_inserter_insert");
    QCOMPARE(shell.exitCode, 1);
    QVERIFY2(
        shell.output.contains("ANSWER=1 Build configuration run failed"), qPrintable(shell.output));
    QCOMPARE(programs(m_ise.path()), (QStringList { "xst", "inserter", "inserter" }));
    // Saved after the build: Translate reads the synthesis result.
    QCOMPARE(savedTranslateInput(path), QString());
}

void tst_IseBuildShell::missingTopLevelStopsBeforeTheTools_data()
{
    QTest::addColumn<bool>("chipscope");
    QTest::addColumn<QString>("failingStep");
    QTest::newRow("inserter before Translate") << true << "Chipscope Inserter";
    QTest::newRow("Translate first") << false << "Translate";
}

// Without a top-level file (and synthesis left out of the flow) there is no
// netlist to insert cores into nor to translate: the first step that would
// run a tool fails, naming what is missing, and no tool is started.
void tst_IseBuildShell::missingTopLevelStopsBeforeTheTools()
{
    QFETCH(bool, chipscope);
    QFETCH(QString, failingStep);
    const QString name = QStringLiteral("no_top_%1").arg(chipscope);
    QString path;
    {
        auto design = IseBuildTest::makeDesign(m_work.filePath(name), false);
        QVERIFY(design);
        QVERIFY(design->addDesignFile(m_work.writeFile(name + "/debug/top.cdc", "cdc")));
        QVERIFY(design->setIsTopLevelFile(design->findDesignTopLevel(), false));
        auto* configuration = IseBuildTest::makeConfiguration(design.get());
        QVERIFY(configuration);
        TervalonCore::BuildStepList* build
            = configuration->buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild);
        QCOMPARE(build->steps().value(0)->stepName(), QStringLiteral("Synthesize (XST)"));
        QVERIFY(build->removeStep(0));
        if (chipscope)
            build->insertStep(0, new Plugins::BuildStepChipscope, true);
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        path = design->designFilePath();
    }
    FakeIse::clearRuns(m_ise.path());
    const Shell shell = runShell(buildScript(name, path));
    QCOMPARE(shell.exitCode, 1);
    QVERIFY2(
        shell.output.contains("ANSWER=1 Build configuration run failed"), qPrintable(shell.output));
    QVERIFY2(shell.output.contains("The design \"fw\" has no top level: set its top-level file "
                                   "before running \""
            + failingStep + "\""),
        qPrintable(shell.output));
    QCOMPARE(programs(m_ise.path()), QStringList());
}

// The shell running a build is killed while map runs: map ends with it
// instead of going on, re-parented, in the build folder that the next run
// builds in again.
void tst_IseBuildShell::killedShellEndsTheRunningTool()
{
    QString path;
    {
        auto design = IseBuildTest::makeDesign(m_work.filePath("killed"), false);
        QVERIFY(design);
        QVERIFY(IseBuildTest::makeConfiguration(design.get()));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        path = design->designFilePath();
    }
    FakeIse::clearRuns(m_ise.path());
    qputenv("TRV_ISE_HANG", "map");
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"),
        { QStringLiteral("-session_path"), m_session.path(), QStringLiteral("-s"), buildScript("killed", path) });
    qunsetenv("TRV_ISE_HANG");
    QList<qint64> tools;
    const auto reap = qScopeGuard([&] {
        for (qint64 pid : std::as_const(tools))
            ::kill(pid_t(pid), SIGKILL);
    });
    QTRY_VERIFY_WITH_TIMEOUT(programs(m_ise.path()).contains("map"), 60000);
    // The run's root, and below it the tool.
    QTRY_VERIFY_WITH_TIMEOUT((tools = childrenOf(shell.processId())).size() == 1, 10000);
    QList<qint64> below;
    QTRY_VERIFY_WITH_TIMEOUT((below = childrenOf(tools.first())).size() == 1, 10000);
    tools += below;
    QCOMPARE(programs(m_ise.path()).constLast(), QStringLiteral("map"));

    QVERIFY(::kill(pid_t(shell.processId()), SIGKILL) == 0);
    QVERIFY(shell.waitForFinished(30000));
    for (qint64 pid : std::as_const(tools))
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), 10000);
}

TRV_TEST_MAIN(tst_IseBuildShell)
#include "tst_isebuildshell.moc"
