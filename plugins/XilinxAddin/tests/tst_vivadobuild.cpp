#include "vivadobuildsession.h"

#include <XilinxAddin/buildsteps/buildstepvivado.h>
#include <XilinxAddin/xilinxbuildconfigurationgeneralwidget.h>

#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>

#include <corvexacore/objectmanager.h>
#include <marrowkit/detailswidget.h>

#include <QComboBox>
#include <QDomDocument>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;

// Vivado builds of firmware designs with a stand-in Vivado installation: the
// flow script against golden files and its run through the stand-in, Tcl
// quoting of every embedded value, failures and stops of the run, the step's
// argument texts and property rules, and the "Xilinx Vivado Flow" template's
// default steps and environment binding.
class tst_VivadoBuild : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, init() before every test function and data row, and the
    // tests in the order declared here. A slot ending in _data() is no test: it fills the table
    // for the slot whose name it extends.
    void initTestCase();
    void init();
    void flowScriptAndRun_data();
    void flowScriptAndRun();
    void failedRuns_data();
    void failedRuns();
    void launchFailureKeepsScript();
    void scriptReplacesLink_data();
    void scriptReplacesLink();
    void stopEndsVivado();
    void runTakesThePartThePanelShows_data();
    void runTakesThePartThePanelShows();
    void commandLineArguments_data();
    void commandLineArguments();
    void resynthesisAndGenerics();
    void dependentFiles();
    void templateDefaults();
    void environmentBinding();
    void loadReconcilesEnvironment();

private:
    QString folder(const QString& name) const { return m_work.filePath(name); }
    // Looks the step up by its display name and casts it. The result is null when that name
    // belongs to a step of another class, so a renamed step shows up here first.
    Plugins::BuildStepVivado* vivadoStep(BuildConfiguration* configuration) const
    {
        return qobject_cast<Plugins::BuildStepVivado*>(
            IseBuildTest::step(configuration, QStringLiteral("Vivado Flow")));
    }
    // Comes back with the result of the whole run, so callers can look at files and logs right
    // after it. Timers still fire meanwhile, which stopEndsVivado() needs to stop a run from
    // inside.
    ITask::TaskResult build(BuildConfiguration* configuration)
    {
        return configuration->startBuild(BuildConfiguration::RunAll, true);
    }
    // Reduces the log to the first word of each call, for tests that compare the order of commands
    // and not their arguments. value(0) gives an empty string for an empty entry where at(0) would
    // assert.
    QStringList commands() const
    {
        QStringList names;
        for (const QStringList& call : FakeVivado::calls(m_vivado.path()))
            names << call.value(0);
        return names;
    }

    // Members are destroyed in reverse order, so the plugin goes first and the folders it was
    // started with are removed after it. Keep m_plugin declared last.
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_vivado;
    // Set once by initTestCase(), before it calls init(), which registers this path as the
    // environment's.
    QString m_vivadoPath;
    Plugins::XilinxAddin m_plugin;
};

void tst_VivadoBuild::initTestCase()
{
    QVERIFY(VivadoBuildTest::startSession(m_session, &m_plugin));
    m_vivadoPath = FakeVivado::install(m_vivado.path());
    // Qt Test calls init() only after this function, but the query below already needs the
    // environment to be registered, so it is called by hand.
    init();
    // The installation's parts, read once through the stand-in: the runs
    // below then start Vivado for their flow only.
    QVERIFY(!Plugins::XilinxManager::instance()
                 ->allArchitectures(QLatin1String(VivadoBuildTest::kEnvironment))
                 .isEmpty());
}

void tst_VivadoBuild::init()
{
    // The whole list is set again because tests replace it: stopEndsVivado() points the name at a
    // slow program and environmentBinding() ends with no environment at all. The last argument
    // names the active environment, the one that new configurations are bound to.
    XilinxTest::setEnvironments({},
        { { QLatin1String(VivadoBuildTest::kEnvironment), m_vivadoPath } }, QString(),
        QLatin1String(VivadoBuildTest::kEnvironment));
    FakeVivado::clear(m_vivado.path());
    // failedRuns() sets this variable for the test process, and every child process inherits it.
    // Left set, it would make the builds of later rows fail.
    qunsetenv("TRV_VIVADO_FAIL");
}

void tst_VivadoBuild::flowScriptAndRun_data()
{
    // "full" picks the design: true gives the one with five files to read, false the one with a
    // single VHDL file. "commands" is the exact sequence expected in the log, so a missing,
    // additional or reordered command fails the row.
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("settings"); // "property=value"
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QStringList>("commands");

    const QStringList reads { "read_vhdl", "read_vhdl", "read_vhdl", "read_verilog", "read_xdc" };
    QTest::newRow("all stages") << true << QStringList() << "flow_all.tcl"
                                << reads
            + QStringList { "synth_design", "write_checkpoint", "opt_design", "place_design",
                "route_design", "write_checkpoint", "write_bitstream" };
    // A checkpoint belongs to its stage: the one after optimization is switched on here, but
    // optimization itself is off, so no write_checkpoint is expected. After the five reads only
    // synth_design, route_design and write_bitstream remain.
    QTest::newRow("stages and checkpoints switched")
        << true
        << QStringList { "Perform Optimization=FALSE", "Create Optimizated Design Checkpoint=TRUE",
               "Perform Placement=FALSE", "Create Synthesized Design Checkpoint=FALSE",
               "Create Routed Design Checkpoint=FALSE", "Flatten Hierarchy=Full",
               "Write Binary File=TRUE", "Additional Arguments=-retiming" }
        << "flow_switched.tcl"
        << reads + QStringList { "synth_design", "route_design", "write_bitstream" };
    // A stage switch that the definitions lack counts as off.
    QTest::newRow("top level only, no bitstream, no placement switch")
        << false << QStringList { "Perform Bitstream Creation=FALSE", "Perform Placement=<none>" }
        << "flow_top_only.tcl"
        << QStringList { "read_vhdl", "synth_design", "write_checkpoint", "opt_design",
               "route_design", "write_checkpoint" };
}

// The script for a small design matches its golden file (the first line's
// date and the target folder aside) and runs through the stand-in in the
// target folder: every path, the odd one too, reaches its read command whole
// and nothing in it is run; the checkpoints and the bitstream are written.
void tst_VivadoBuild::flowScriptAndRun()
{
    QFETCH(bool, full);
    QFETCH(QStringList, settings);
    QFETCH(QString, golden);
    QFETCH(QStringList, commands);
    // A plain folder name: its path stays as it is in the script.
    const QString design_folder = folder(golden.section('.', 0, 0));
    auto design = VivadoBuildTest::makeDesign(design_folder, full);
    QVERIFY(design);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    Plugins::BuildStepVivado* step = vivadoStep(configuration);
    QVERIFY(step);
    for (const QString& setting : settings) {
        const QString name = setting.section('=', 0, 0);
        BuildStepProperty* property = step->propertyManager()->containsProperty(name);
        QVERIFY2(property, qPrintable(setting));
        if (setting.section('=', 1) == "<none>")
            QVERIFY(step->propertyManager()->removeProperty(name));
        else
            QVERIFY(property->setValueString(setting.section('=', 1)));
    }
    // Read only after the settings are applied, as is the script, so both belong to the
    // configuration as it will be built.
    const QString target = configuration->getTargetPath();
    // scriptLines() gives the text without starting anything, so it can be compared with the
    // golden file before the build. value(0) turns an empty script into a failed check, and that
    // check also protects the write to lines[0] below.
    QStringList lines = step->scriptLines();
    QVERIFY(lines.value(0).startsWith("# This Vivado Flow Execution script file was produced by "
                                      "Tervalon Workspace v"));
    lines[0] = "# header";
    // The target path is replaced before the work path. If the target lies below the work folder,
    // the other order would change its beginning first, and @TARGET@ would never be put in.
    const QString text
        = lines.join('\n').replace(target, "@TARGET@").replace(m_work.path(), "@WORK@") + '\n';
    const QString golden_path = TestSupport::fixturesPath("vivado/" + golden);
    if (!QFile::exists(golden_path)) { // leaves the script for review
        QFile candidate(QDir::temp().filePath(golden));
        QVERIFY(candidate.open(QIODevice::WriteOnly));
        candidate.write(text.toUtf8());
        QFAIL(qPrintable("no golden file; this run's script is in " + candidate.fileName()));
    }
    // Compared as lists of lines, so a failure reports the first line that differs and not two
    // whole scripts.
    QCOMPARE(text.split('\n'), QString::fromUtf8(TestSupport::readFile(golden_path)).split('\n'));

    QCOMPARE(build(configuration), ITask::TaskSuccessful);
    const QString script = target + "/top_vivado.tcl";
    // Read as raw bytes, because a read in text mode could hide carriage returns on some
    // platforms.
    const QByteArray written = TestSupport::readFile(script);
    QVERIFY(!written.contains('\r'));
    // With "-mode tcl" Vivado goes on waiting for commands once the sourced script is done, so the
    // script has to end with its own quit or the step would not finish.
    QVERIFY(written.endsWith("\nquit"));
    // The first line is skipped on both sides: it says when the script was made, and scriptLines()
    // makes the text anew with each call.
    QCOMPARE(QString::fromUtf8(written).split('\n').mid(1), step->scriptLines().mid(1));
    const QList<QStringList> runs = FakeVivado::runs(m_vivado.path());
    QCOMPARE(runs.size(), 1);
    // An entry holds the program name, its working directory and then its arguments. The directory
    // is compared in canonical form, since a process may report its own with links resolved, while
    // the script path has to arrive just as the step built it.
    QCOMPARE(runs.at(0),
        (QStringList { "vivado", QDir(target).canonicalPath(), "-mode", "tcl", "-source", script }));
    // The local variable "commands" hides the member function of that name, hence "this->".
    QCOMPARE(this->commands(), commands);
    // Checked in both directions: the file exists exactly when the row expects the command, so a
    // bitstream that appears with its stage off fails too.
    QCOMPARE(QFile::exists(target + "/top.bit"), commands.contains("write_bitstream"));
    // The spelling "syntesized" is part of the file name that the flow writes, so this check and
    // the flow have to change together. The row with the switched stages turns this checkpoint off
    // and expects no file.
    QCOMPARE(QFile::exists(target + "/top_syntesized.dcp"), golden == "flow_all.tcl"
            || golden == "flow_top_only.tcl");
    QVERIFY(!QFile::exists(target + "/pwned"));
    if (full) {
        // The script names the sources relative to the target folder, where Vivado runs. The log
        // holds the words as Tcl split them, so equality with a list of two words shows that the
        // path arrived as one word; a path broken at a blank would give a longer list.
        const QString odd = QDir::cleanPath(QDir(target).relativeFilePath(
            design_folder + '/' + QString::fromUtf8(VivadoBuildTest::kOddFile)));
        QVERIFY(FakeVivado::calls(m_vivado.path()).contains(QStringList { "read_vhdl", odd }));
    }
    // A second run replaces the script and the outputs of the first.
    FakeVivado::clear(m_vivado.path());
    QCOMPARE(build(configuration), ITask::TaskSuccessful);
    QCOMPARE(this->commands(), commands);
}

void tst_VivadoBuild::failedRuns_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("lastCommand");

    QTest::newRow("synthesis fails") << "synth_design"
                                     << "vivado ended with exit code 1." << "synth_design";
    QTest::newRow("constraints refused") << "read_xdc"
                                         << "vivado ended with exit code 1." << "read_xdc";
    // write_bitstream is run but writes nothing: the bitstream of the first
    // run must not pass for this one's.
    QTest::newRow("no bitstream written") << "write_bitstream"
                                          << "Vivado ended without writing the bitstream: "
                                          << "write_bitstream";
}

// A failing Vivado command ends Vivado with exit code 1, and the step and the
// build fail; so does a run that leaves no new bitstream while the bitstream
// stage is on.
void tst_VivadoBuild::failedRuns()
{
    QFETCH(QString, failing);
    QFETCH(QString, error);
    QFETCH(QString, lastCommand);
    // The row's tag goes into the folder name with its blanks, so these builds also run with a
    // path such as "failing_synthesis fails".
    const QString design_folder = folder(QString("failing_") + QTest::currentDataTag());
    auto design = VivadoBuildTest::makeDesign(design_folder);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    // A good build comes first, so that the target folder already holds a script and a bitstream
    // when the failing one starts. The log is then cleared, so that commands() shows the second
    // run alone.
    QCOMPARE(build(configuration), ITask::TaskSuccessful);
    FakeVivado::clear(m_vivado.path());
    if (failing == "write_bitstream") {
        // A stand-in Vivado whose write_bitstream does nothing, and that ends with 0.
        XilinxTest::writeExecutable(m_vivado.path() + "/quiet/bin/vivado",
            TestSupport::readFile(m_vivadoPath + "/bin/vivado")
                .replace("exec tclsh8.6", "TRV_VIVADO_FAIL=write_bitstream tclsh8.6")
                .append("exit 0\n"));
        // The environment keeps its name and gets another folder. The configuration stored the
        // path when it was made, so its own property is changed to match below.
        XilinxTest::setEnvironments({},
            { { QLatin1String(VivadoBuildTest::kEnvironment), m_vivado.path() + "/quiet" } },
            QString(), QLatin1String(VivadoBuildTest::kEnvironment));
        configuration->propertyManager()->setPropertyValueString(
            "targetXilinxEnvironmentPath", m_vivado.path() + "/quiet");
    } else if (!failing.isEmpty()) {
        // Set in the test's own environment, from which the started Vivado inherits it; init()
        // removes it before the next row.
        qputenv("TRV_VIVADO_FAIL", failing.toUtf8());
    }
    QCOMPARE(build(configuration), ITask::TaskFailed);
    Plugins::BuildStepVivado* step = vivadoStep(configuration);
    // Joined, so that a part of a message is enough: the text about the bitstream goes on with a
    // path that the row does not know.
    const QString errors = step->stepTask()->lastErrorMessages().join('\n');
    QVERIFY2(errors.contains(error), qPrintable(errors));
    QCOMPARE(step->runState(), BuildConfiguration::StateAborted);
    QCOMPARE(commands().last(), lastCommand);
    // The script stops at the first command that fails, so no later stage may have been reached.
    // The excluded row is the one where write_bitstream itself is the failing command.
    if (failing != "write_bitstream")
        QVERIFY(!commands().contains("write_bitstream"));
}

// Vivado that cannot be started fails the step with the program path; the
// script is written all the same.
void tst_VivadoBuild::launchFailureKeepsScript()
{
    auto design = VivadoBuildTest::makeDesign(folder("launch"), false);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    Plugins::BuildStepVivado* step = vivadoStep(configuration);
    configuration->propertyManager()->setPropertyValueString("targetXilinxEnvironmentName", "Gone");
    // The step's own task is started, not the whole build: before a run the configuration would
    // replace the unknown environment "Gone" with the active one, as environmentBinding() shows,
    // and the launch would succeed.
    auto* task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
    task->start();
    QCOMPARE(task->result(), ITask::TaskFailed);
    // contains() on a list of strings needs one message equal to this whole text, unlike the
    // search in joined messages in failedRuns().
    QVERIFY(task->lastErrorMessages().contains(
        QStringLiteral("Failed to launch Vivado in the specified Vivado environment, expected at: "
                       "Unknown Environmentvivado")));
    QVERIFY(QFile::exists(configuration->getTargetPath() + "/top_vivado.tcl"));
    QVERIFY(FakeVivado::runs(m_vivado.path()).isEmpty());
}

void tst_VivadoBuild::scriptReplacesLink_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("link to a free name") << true;
}

// A link left where the script goes is replaced and named in the step's
// log; what it points to is kept, and nothing is made where it points.
void tst_VivadoBuild::scriptReplacesLink()
{
    QFETCH(bool, dangling);
    auto design = VivadoBuildTest::makeDesign(folder(dangling ? "dangling" : "linked"), false);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    // Made for both rows, though only the first links to it; the dangling row uses it to show that
    // its neighbour is left alone as well.
    const QString victim = m_work.writeFile("elsewhere/notes.txt", "private notes");
    const QString linked = dangling ? m_work.filePath("elsewhere/new.tcl") : victim;
    const QString script = configuration->getTargetPath() + "/top_vivado.tcl";
    // Nothing has been built yet, so the folder has to be made first, or the link could not be
    // created in it.
    QVERIFY(QDir().mkpath(configuration->getTargetPath()));
    QVERIFY(QFile::link(linked, script));
    auto* task = qobject_cast<Core::Task*>(vivadoStep(configuration)->stepTask()->objectBase());
    task->start();
    QVERIFY2(ITask::isSuccessful(task->result()), qPrintable(task->lastErrorMessages().join('\n')));
    // Three signs of a replaced link: the file it pointed to has its old text, the free name is
    // still free, and the script is now a file of its own. Writing through the link would break
    // the first in one row and the second in the other.
    QCOMPARE(TestSupport::readFile(victim), QByteArray("private notes"));
    QVERIFY(!QFileInfo::exists(m_work.filePath("elsewhere/new.tcl")));
    QVERIFY(!QFileInfo(script).isSymLink());
    // "%2" occurs twice and both places get the same argument. Passing both arguments in one arg()
    // call matters too: chained calls would also search the inserted path for place markers.
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(QDir::toNativeSeparators(vivadoStep(configuration)->scriptPath()), linked);
    QVERIFY2(task->logText().contains(note), qPrintable(task->logText()));
    // The first line names the second the script was made in.
    QCOMPARE(TestSupport::readFile(script).split('\n').mid(1),
             vivadoStep(configuration)->scriptLines().join('\n').toUtf8().split('\n').mid(1));
}

// While Vivado runs, a second start of the step is refused; a stop ends
// Vivado and the step as stopped, without waiting for Vivado's own end.
void tst_VivadoBuild::stopEndsVivado()
{
    auto design = VivadoBuildTest::makeDesign(folder("stopped"), false);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    Plugins::BuildStepVivado* step = vivadoStep(configuration);
    auto* task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
    // Slow with a flow script; the list of its parts comes at once.
    XilinxTest::writeExecutable(m_vivado.path() + "/slow/bin/vivado",
        "#!/bin/sh\ncase \"$4\" in *_vivado.tcl) echo started >> '" + m_vivado.path().toUtf8()
            + "/runs.log'; exec sleep 60 ;; esac\nexec '" + m_vivadoPath.toUtf8() + "/bin/vivado' \"$@\"\n");
    // Registered under the same name, so the configuration made above runs this program without a
    // change to its properties. The wrapper tests its fourth argument, which in "-mode tcl -source
    // <script>" is the script. Its "exec sleep" makes the sleeping process the very one that the
    // step started, so ending that process leaves no child behind.
    XilinxTest::setEnvironments({},
        { { QLatin1String(VivadoBuildTest::kEnvironment), m_vivado.path() + "/slow" } }, QString(),
        QLatin1String(VivadoBuildTest::kEnvironment));
    bool refused = false;
    QTimer poll;
    // Fires from the event loop that runs during build(). It does nothing until the wrapper has
    // written to the log, so the stop meets a Vivado that is really running and not one still
    // being started.
    connect(&poll, &QTimer::timeout, this, [&]() {
        if (FakeVivado::runs(m_vivado.path()).isEmpty())
            return;
        // Stopped before anything else, so that the second start and the stop are tried once.
        poll.stop();
        task->start();
        // A refused start leaves the task busy with its first run and adds no second entry to the
        // log.
        refused = task->state() == ITask::TaskBusy
            && FakeVivado::runs(m_vivado.path()).size() == 1;
        configuration->stop();
    });
    poll.start(50);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(build(configuration), ITask::TaskFailed);
    // The wrapper sleeps for 60 seconds, so ending within 30 proves that the stop did not wait for
    // it, with room left for a slow machine.
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(refused);
    // The two results differ on purpose: the build as a whole counts as failed, while the step's
    // task keeps the state that tells a stop from an error.
    QCOMPARE(task->state(), ITask::TaskStopped);
    QVERIFY(step->buildTerminated());
}

void tst_VivadoBuild::runTakesThePartThePanelShows_data()
{
    // "designPart" holds family, device, package and speed grade, and "refused" the name that the
    // configuration makes of them. From "xc7vx485t", "ffg1761" and "-2" comes
    // "xc7vx485t-2-ffg1761": device, speed, package.
    QTest::addColumn<QStringList>("designPart");
    QTest::addColumn<QString>("refused");

    // A design without a part of its own: the configuration takes the
    // system default, an ISE part that this installation does not list.
    QTest::newRow("stored default part") << QStringList { "", "", "", "" } << "xc6vcx130t-1-ff1156";
    QTest::newRow("part the environment does not offer")
        << QStringList { "virtex7", "xc7vx485t", "ffg1761", "-2" } << "xc7vx485t-2-ffg1761";
}

// A part that the configuration's installation does not list stops the run
// before Vivado starts, naming the part and the installation; the general
// settings show that part as not offered rather than another one in its
// boxes. The part then chosen there with the keyboard is what Vivado
// synthesises, in Vivado's form; the design keeps the part it had.
void tst_VivadoBuild::runTakesThePartThePanelShows()
{
    QFETCH(QStringList, designPart);
    QFETCH(QString, refused);
    auto design = VivadoBuildTest::makeDesign(folder(QString("panel_") + QTest::currentDataTag()), false);
    QVERIFY(design);
    Plugins::XilinxManager* xilinx = Plugins::XilinxManager::instance();
    xilinx->addTargetDeviceToDesign(
        design.get(), designPart.at(0), designPart.at(1), designPart.at(2), designPart.at(3), QString());
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), refused);

    QCOMPARE(build(configuration), ITask::TaskFailed);
    const QString expected = QString("The target part %1 is not offered by the Vivado environment \"%2\". Choose "
                                     "a part that it offers in the configuration's general settings; nothing "
                                     "was run.")
                                 .arg(refused, VivadoBuildTest::kEnvironment);
    QVERIFY2(configuration->lastErrorMessages().contains(expected),
        qPrintable(configuration->lastErrorMessages().join('\n')));
    QVERIFY(FakeVivado::runs(m_vivado.path()).isEmpty());
    // The part is checked ahead of the step, so not even the script is written. That differs from
    // a failed launch, after which launchFailureKeepsScript() expects to find it.
    QVERIFY(!QFile::exists(configuration->getTargetPath() + "/top_vivado.tcl"));

    QWidget* panel = configuration->generalSettingsWidget();
    panel->show();
    auto* details = panel->findChild<Marrowkit::DetailsWidget*>();
    QCOMPARE(details->summaryText(),
        "<b>Target Device: </b>" + refused
            + " <font color='red'>(not offered by the selected environment: choose a part)</font>");
    QTest::mouseClick(details->findChild<QToolButton*>(), Qt::LeftButton);
    const auto box = [panel](const char* name) { return panel->findChild<QComboBox*>(QLatin1String(name)); };
    // An empty text in every box means that nothing is selected. A box that fell back to its first
    // entry would show a part the configuration does not have.
    for (const char* name : { "cmbFamily", "cmbDevice", "cmbPackage", "cmbSpeed" })
        QVERIFY2(box(name)->currentText().isEmpty(), name);
    // The order matters: from the family down to the speed grade, each box has to be enabled and
    // to list its value when its turn comes, after the choices before it.
    const QList<QPair<const char*, QString>> choices { { "cmbFamily", "artix7" }, { "cmbDevice", "xc7a100t" },
        { "cmbPackage", "csg324" }, { "cmbSpeed", "-2" } };
    for (const auto& choice : choices) {
        QComboBox* combo = box(choice.first);
        QVERIFY2(combo->isEnabled(), choice.first);
        combo->setFocus();
        const int target = combo->findText(choice.second);
        QVERIFY2(target >= 0, qPrintable(choice.second));
        if (combo->currentIndex() < 0)
            QTest::keyClick(combo, Qt::Key_Down);
        // Moves one entry per key press and picks the direction anew each time. Keys are used
        // because setCurrentIndex() does not emit activated(), the signal of a choice made by the
        // user.
        while (combo->currentIndex() != target)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    QCOMPARE(details->summaryText(), QStringLiteral("<b>Target Device: </b>xc7a100t-2-csg324"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), QStringLiteral("xc7a100t-2-csg324"));

    QCOMPARE(build(configuration), ITask::TaskSuccessful);
    QStringList parts;
    // If "-part" were missing, indexOf() would give -1 and value(0) the command name, so the
    // comparison below would fail with "synth_design" in place of a part.
    for (const QStringList& call : FakeVivado::calls(m_vivado.path())) {
        if (call.value(0) == "synth_design")
            parts << call.value(call.indexOf("-part") + 1);
    }
    QCOMPARE(parts, QStringList { "xc7a100tcsg324-2" });
    // An empty family stands for the row whose design had no part; it must still have none,
    // although its configuration now has one.
    QCOMPARE(xilinx->getXilinxPart(design.get(), Plugins::XilinxManager::FormatAutomatic),
        designPart.at(0).isEmpty() ? QString() : refused);
    // Deleted here, while the design still exists; the smart pointer frees that only at the end of
    // the function.
    delete panel;
}

void tst_VivadoBuild::commandLineArguments_data()
{
    // A property: "type|name|switch|value", an enumeration value as
    // "displayed=command line", a category after a further "|".
    QTest::addColumn<QStringList>("properties");
    QTest::addColumn<QString>("arguments");

    // Four reasons to leave a property out, one each: a bool that is FALSE, an empty string, a
    // category other than the stage's, and a property without a switch.
    QTest::newRow("nothing to pass")
        << QStringList { "Bool|Keep|keep|FALSE", "String|Name|name|",
               "Int|Hidden|hidden|3|Internal", "String|NoSwitch||value" }
        << "";
    // The value is chosen by its displayed text "Rebuild It", but the command line gets the text
    // behind '=', "Rebuilt", in lower case.
    QTest::newRow("enumeration in lower case")
        << QStringList { "Enum|Flatten Hierarchy|flatten_hierarchy|Rebuild It=Rebuilt" }
        << "-flatten_hierarchy rebuilt";
    QTest::newRow("integer at its default, true bool")
        << QStringList { "Int|Fanout Limit|fanout_limit|10000", "Bool|Keep|keep|TRUE" }
        << "-fanout_limit 10000 -keep";
    // "Match Version Generics" decides whether the generics are passed and adds no word of its
    // own, as it has no switch. The blank in the value is kept together by the braces.
    QTest::newRow("generics while matched")
        << QStringList { "String|Generics|generic|A=1 B=2", "Bool|Match Version Generics||TRUE" }
        << "-generic {A=1 B=2}";
    QTest::newRow("generics not matched")
        << QStringList { "String|Generics|generic|A=1 B=2", "Bool|Match Version Generics||FALSE" }
        << "";
    // This property has no switch either, yet its text is passed on, unlike "NoSwitch" in the
    // first row: it is picked out by its name.
    QTest::newRow("additional arguments unchanged")
        << QStringList { "String|Additional Arguments||-retiming -fanout_limit 400" }
        << "-retiming -fanout_limit 400";
    QTest::newRow("one additional word") << QStringList { "String|Additional Arguments||-rtl" }
                                         << "-rtl";
    // Blanks are treated in two ways. In "Include" they belong to the value and are escaped, so it
    // stays one word; in "Additional Arguments" they go on separating words, while '$' and ';' are
    // escaped so that Tcl takes them literally.
    QTest::newRow("values are one word each")
        << QStringList { "String|Include|include_dirs|/a b/[exec rm x]",
               "String|Additional Arguments||-name $env(HOME);exit", "String|Top|top|{x}" }
        << "-include_dirs /a\\ b/\\[exec\\ rm\\ x\\] -name \\$env(HOME)\\;exit -top \\{x\\}";
    // A value with braces of its own is escaped with backslashes instead of being put into braces.
    QTest::newRow("generics that braces cannot hold")
        << QStringList { "String|Generics|generic|A={1}", "Bool|Match Version Generics||TRUE" }
        << "-generic A=\\{1\\}";
    // The paths are quoted one by one inside the braces, so "/b c" stays a single list element.
    // The blank before the closing brace is part of the expected text.
    QTest::newRow("path list") << QStringList { "FileList|Includes|include_dirs|/a;/b c" }
                               << "-include_dirs {\"/a\" \"/b c\" }";
    QTest::newRow("path list with a quote")
        << QStringList { "FileList|Includes|include_dirs|/a\"b;/c" }
        << "-include_dirs /a\\\\\\\"b\\ /c"; // a list of /a"b and /c, as one word
}

// The argument text of a stage, property kind by property kind.
void tst_VivadoBuild::commandLineArguments()
{
    QFETCH(QStringList, properties);
    QFETCH(QString, arguments);
    // A step without a design or a configuration is enough, as the text depends on the properties
    // in the list alone.
    Plugins::BuildStepVivado step;
    QList<BuildStepProperty*> list;
    for (const QString& text : properties) {
        // split() keeps empty parts, so "String|Name|name|" still has the four parts that at(3)
        // needs.
        const QStringList parts = text.split('|');
        QString value = parts.at(3);
        QString shown;
        QString command;
        if (parts.at(0) == "Enum") {
            shown = value.section('=', 0, 0);
            command = value.section('=', 1);
            value = shown;
        }
        // A line of a definition file.
        const QString line = QStringList { parts.at(1), QString(), parts.at(0), QString(),
            QString(), "Standard", parts.value(4, "Synthesis (synth_design)"), "true", "true",
            parts.at(2), QString(), "1000000", "0", "0", shown, command, QString(), QString(), QString(),
            QString(), QString(), "true", "false" }.join(',');
        // The property is created by name and then filled from the line, which has no value in it;
        // that is set afterwards. A comma in a row's name, category or enumeration text would move
        // the fields behind it.
        BuildStepProperty* property = step.propertyManager()->addProperty(parts.at(1));
        QVERIFY2(property->fromCsvString(line), qPrintable(line));
        // Paths are separated by ';' in the row and set as a list, while the other kinds take
        // their value as text.
        if (parts.at(0) == "FileList")
            property->setFileList(value.split(';'));
        else
            QVERIFY2(property->setValueString(value), qPrintable(text));
        list << property;
    }
    QCOMPARE(step.commandLineArguments(list), arguments);
}

// "Resynthesis" is editable only at the effort "High" (exactly); "Generics"
// follows the coding conventions and the design's version.
void tst_VivadoBuild::resynthesisAndGenerics()
{
    auto design = VivadoBuildTest::makeDesign(folder("rules"), false);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    Plugins::BuildStepVivado* step = vivadoStep(configuration);
    BuildStepProperty* effort = step->propertyManager()->containsProperty("Optimizer Effort Level");
    BuildStepProperty* resynthesis = step->propertyManager()->containsProperty("Resynthesis");
    QVERIFY(effort && resynthesis);
    // Holds before any value is set here, so the rule is already applied when the configuration is
    // made and not only on a change of the effort level.
    QVERIFY(!resynthesis->editable());
    QCOMPARE(resynthesis->note(),
        QStringLiteral("Only available when \"Optimizer Effort Level\" is set to \"High\"."));
    QVERIFY(effort->setValueString("High"));
    QVERIFY(resynthesis->editable());
    QVERIFY(resynthesis->note().isEmpty());
    QVERIFY(effort->setValueString("Normal"));
    QVERIFY(!resynthesis->editable());

    // The blank after the major generic stays when no minor one follows: "G_MAJ=4 " is the exact
    // text expected. The last case switches both off, and that is what the settings file holds for
    // the tests that follow.
    const struct
    {
        bool major, minor;
        QString generics;
    } cases[] = { { true, true, "G_MAJ=4 G_MIN=7" }, { true, false, "G_MAJ=4 " },
        { false, true, "G_MIN=7" }, { false, false, "" } };
    design->setVersion(4, 7);
    BuildStepProperty* generics = step->propertyManager()->containsProperty("Generics");
    for (const auto& each : cases) {
        QSettings settings(XilinxTest::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup("FirmwareDesigns/CodingConventions");
        settings.setValue("use_top_level_major_version_generic", each.major);
        settings.setValue("top_level_major_version_generic", "G_MAJ");
        settings.setValue("use_top_level_minor_version_generic", each.minor);
        settings.setValue("top_level_minor_version_generic", "G_MIN");
        // Writes the values to the file at once, so that setDesign() below works with this case's
        // settings and not those of the case before.
        settings.sync();
        // The typed text must be gone after setDesign(), even in the last case, where the new
        // value is empty. The generics are worked out anew and not merely filled in when missing.
        generics->setValueString("typed by hand");
        step->setDesign(design.get());
        QCOMPARE(generics->valueString(), each.generics);
    }
}

// The files whose change outdates the step: existing active sources, and
// active constraints whether they exist or not.
void tst_VivadoBuild::dependentFiles()
{
    // Without a design there is nothing to depend on, and the call has to cope with that.
    Plugins::BuildStepVivado alone;
    QVERIFY(alone.getDependentFiles().isEmpty());
    const QString design_folder = folder("dependent");
    auto design = VivadoBuildTest::makeDesign(design_folder);
    BuildConfiguration* configuration = VivadoBuildTest::makeConfiguration(design.get());
    QStringList files = vivadoStep(configuration)->getDependentFiles();
    // Made relative to the design's folder, so that the expected names do not contain the
    // temporary path.
    for (QString& file : files)
        file = QDir(design_folder).relativeFilePath(file);
    // Sorted because the order is of no interest. The expected list has to be in sorted order too,
    // so a new name for the odd file may have to move within it.
    files.sort();
    QCOMPARE(files,
        (QStringList { "constraints/missing.xdc", "constraints/pins.xdc", "src/core.v",
            QString::fromUtf8(VivadoBuildTest::kOddFile), "src/pkg.vhd", "src/top.vhd" }));
}

// restoreDefaultState() makes the three default steps; a new template is
// bound to the active Vivado environment with the tool chain "Vivado", and
// a refresh files unassigned generated files under "Vivado"; no results.
void tst_VivadoBuild::templateDefaults()
{
    Plugins::XilinxBuildConfigurationTemplateVivado configuration;
    QCOMPARE(configuration.objectName(), QStringLiteral("Xilinx Vivado Flow"));
    QCOMPARE(configuration.configurationID(), QStringLiteral("Xilinx Vivado Flow"));
    QCOMPARE(configuration.configurationDescription(),
        QStringLiteral("Template configuration for the Xilinx design flow."));
    QCOMPARE(configuration.instanceFactoryInfo().factoryTag(),
        QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Xilinx.Vivado"));
    // Nothing has been called on the object yet: the binding to the active environment happens in
    // the constructor.
    QCOMPARE(configuration.getPropertyValueString("targetXilinxEnvironmentName"),
        QLatin1String(VivadoBuildTest::kEnvironment));
    QCOMPARE(configuration.getPropertyValueString("targetXilinxEnvironmentPath"), m_vivadoPath);
    QCOMPARE(
        configuration.getPropertyValueString("targetXilinxEnvironmentVersion"), QStringLiteral("2014.4"));
    QCOMPARE(configuration.getPropertyValueString("targetXilinxToolchainName"), QStringLiteral("Vivado"));

    configuration.restoreDefaultState();
    // Lists the class names of the steps of one kind, so the comparisons below check their number
    // and order as well as their type.
    const auto names = [&](int type) {
        QStringList found;
        for (TervalonCore::Interfaces::BuildStep* step : configuration.steps(type))
            found << step->metaObject()->className();
        return found;
    };
    QCOMPARE(names(TervalonCore::Interfaces::BuildStep::StepPreperation),
        QStringList { "TervalonCore::BuildStepCleanDesign" });
    QCOMPARE(names(TervalonCore::Interfaces::BuildStep::StepBuild),
        QStringList { "Plugins::BuildStepVivado" });
    QCOMPARE(names(TervalonCore::Interfaces::BuildStep::StepFinalization),
        QStringList { "TervalonCore::BuildStepProcessGeneratedFiles" });
    QCOMPARE(configuration.runState(), BuildConfiguration::StateNeverRun);

    // Filled beforehand to show that a refusal leaves the caller's text as it was.
    QString text = "untouched";
    QIcon icon;
    QVERIFY(!configuration.canShowResults(&text, &icon));
    QCOMPARE(text, QStringLiteral("untouched"));
    QVERIFY(!configuration.showResults());

    // The part and the node for generated files need a design, so they are checked on a
    // configuration made for one and not on the bare template above.
    auto design = VivadoBuildTest::makeDesign(folder("defaults"), false);
    BuildConfiguration* bound = VivadoBuildTest::makeConfiguration(design.get());
    QCOMPARE(IseBuildTest::property(bound, "Process Generated Files", "customUnassignedNode")
                 ->valueString(),
        QStringLiteral("Vivado"));
    QCOMPARE(bound->getPropertyValueString("targetXilinxPart"), QStringLiteral("xc7k325t-2-ffg900"));
}

// A switch of environment keeps the tool chain name; before a run a
// configured environment is kept, an unknown one moved to the active one,
// and without environments the run is refused.
void tst_VivadoBuild::environmentBinding()
{
    const QString other = m_vivado.path() + "/other";
    FakeVivado::install(other, "2015.1");
    XilinxTest::setEnvironments({},
        { { QLatin1String(VivadoBuildTest::kEnvironment), m_vivadoPath }, { "Vivado 2015.1", other } },
        QString(), QLatin1String(VivadoBuildTest::kEnvironment));
    auto design = VivadoBuildTest::makeDesign(folder("binding"), false);
    auto* configuration = VivadoBuildTest::makeConfiguration(design.get());
    // A name that no environment would supply, so that finding it after the switch proves that it
    // was kept and not set again.
    configuration->propertyManager()->setPropertyValueString("targetXilinxToolchainName", "Mine");
    configuration->handleEnvironmentChanged("Vivado 2015.1");
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentPath"), other);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentVersion"),
        QStringLiteral("2015.1"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxToolchainName"), QStringLiteral("Mine"));
    QVERIFY(vivadoStep(configuration)->isInitialized());

    QStringList logged;
    connect(configuration, &Core::Task::newMessageLogged, this,
        [&logged](const QString& message, Logging::Logger::MessageType) { logged << message; });
    // Called directly, which runs the checks made before a build without running its steps.
    QVERIFY(configuration->aboutToRun());
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"),
        QStringLiteral("Vivado 2015.1"));
    // The run names the installation it runs with, the configuration's.
    QVERIFY(logged.contains(QString("Vivado environment: \"Vivado 2015.1\" at \"%1\"").arg(other)));
    QVERIFY(logged.contains("Target Xilinx part: xc7k325t-2-ffg900"));

    logged.clear();
    // Only the name is changed. aboutToRun() goes by that name, finds no such environment and
    // binds the configuration to the active one, which brings the version back from 2015.1 to
    // 2014.4.
    configuration->propertyManager()->setPropertyValueString("targetXilinxEnvironmentName", "Gone");
    QVERIFY(configuration->aboutToRun());
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"),
        QLatin1String(VivadoBuildTest::kEnvironment));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentVersion"),
        QStringLiteral("2014.4"));
    QVERIFY(logged.contains(
        QString("This configuration won't run with its environment set to Unknown Environment. "
                "Changing the environment to be the active environment on this system, called %1.")
            .arg(VivadoBuildTest::kEnvironment)));

    XilinxTest::setEnvironments({}, {});
    logged.clear();
    QVERIFY(!configuration->aboutToRun());
    QVERIFY(logged.contains("No Xilinx Vivado environments have been defined. This configuration "
                            "needs at least one environment to run."));
}

// Loading moves a configuration to the local installation of its version,
// or, when there is none, says so in the info bar and changes nothing.
void tst_VivadoBuild::loadReconcilesEnvironment()
{
    // Saves a fresh template with the given version written over its own, so a file from another
    // installation can be imitated without having one.
    const auto exported = [](const QString& version) {
        Plugins::XilinxBuildConfigurationTemplateVivado saved;
        saved.propertyManager()->setPropertyValueString("targetXilinxEnvironmentVersion", version);
        auto doc = std::make_shared<QDomDocument>();
        QDomElement element = doc->createElement("configuration");
        doc->appendChild(element);
        saved.exportXml(doc.get(), &element);
        return doc;
    };
    const auto load = [](const std::shared_ptr<QDomDocument>& doc,
                          Plugins::XilinxBuildConfigurationTemplateVivado* loaded) {
        QDomElement element = doc->documentElement();
        QList<QPointer<QObject>> imported;
        loaded->importXml(doc.get(), &element, imported);
    };
    // Saved before the environment list changes, so the file names the environment set by init().
    // The version it shares with the new one, 2014.4, is what the match has to rest on, as name
    // and path both differ.
    const auto saved_here = exported("2014.4");
    const QString local = m_vivado.path() + "/local";
    FakeVivado::install(local, "2014.4");
    XilinxTest::setEnvironments({}, { { "Vivado Here", local } }, QString(), "Vivado Here");
    {
        Plugins::XilinxBuildConfigurationTemplateVivado loaded;
        load(saved_here, &loaded);
        QCOMPARE(loaded.getPropertyValueString("targetXilinxEnvironmentName"), QStringLiteral("Vivado Here"));
        QCOMPARE(loaded.getPropertyValueString("targetXilinxEnvironmentPath"), local);
        QCOMPARE(loaded.getPropertyValueString("targetXilinxEnvironmentVersion"), QStringLiteral("2014.4"));
        // The mark tells that loading altered the configuration. It goes with an empty info bar
        // here, and the cases below expect the reverse: one entry and no mark.
        QVERIFY(Core::ObjectManager::getSharedProperty(&loaded, "Changed On Load").value().toBool());
        QVERIFY(loaded.infoBarEntries().isEmpty());
    }
    const auto saved_unknown = exported("Unknown Version");
    // "configured" says whether a local installation exists during the load. The same file,
    // saved_here, is moved above and only reported here, so the difference comes from the
    // environment list alone.
    const struct
    {
        std::shared_ptr<QDomDocument> doc;
        bool configured;
        QString text;
    } cases[] = {
        { saved_unknown, false,
            "Build configuration \"Xilinx Vivado Flow\" was saved for an unknown version of Xilinx "
            "Vivado. You don't have any Vivado environments configured in your environment." },
        { saved_here, false,
            "Build configuration \"Xilinx Vivado Flow\" was saved for Xilinx Vivado v2014.4. You "
            "don't have any Vivado environments configured in your environment." },
        { exported("2099.1"), true,
            "Build configuration \"Xilinx Vivado Flow\" was saved for Xilinx Vivado v2099.1. This "
            "version of Vivado is not configured in your environment." },
    };
    for (const auto& each : cases) {
        if (each.configured)
            XilinxTest::setEnvironments({}, { { "Vivado Here", local } }, QString(), "Vivado Here");
        else
            XilinxTest::setEnvironments({}, {});
        Plugins::XilinxBuildConfigurationTemplateVivado loaded;
        loaded.propertyManager()->setPropertyValueString("targetXilinxEnvironmentName", "Before");
        load(each.doc, &loaded);
        QCOMPARE(loaded.infoBarEntries().size(), 1);
        QCOMPARE(loaded.infoBarEntries().at(0).text(), each.text);
        QVERIFY(!Core::ObjectManager::getSharedProperty(&loaded, "Changed On Load").value().toBool());
    }
}

// The class with Q_OBJECT is declared in a source file, so the code that moc generates for it has
// to be included below; without it the class's meta-object would be undefined when linking.
TRV_TEST_MAIN(tst_VivadoBuild)
#include "tst_vivadobuild.moc"
