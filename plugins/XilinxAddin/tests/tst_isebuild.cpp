#include "isebuildsession.h"

#include <XilinxAddin/buildsteps/buildstepcoregen.h>
#include <XilinxAddin/buildsteps/buildstepxst.h>

#include <builds/buildsteplist.h>
#include <items/designfile.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>
#include <testsupport/loggedmessages.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;

// ISE builds of firmware designs with a stand-in ISE installation: the
// command line and working folder of every tool, the XST script, the option
// rules of the synthesis, failing and stopped tools, core regeneration, the
// choice of the step definition files and the checks of a refresh.
class tst_IseBuild : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void toolCommandLines_data();
    void toolCommandLines();
    void xstScript();
    void synthesisTopLevels();
    void synthesisOptionAvailability_data();
    void synthesisOptionAvailability();
    void failingToolFailsTheBuild();
    void designWithPartOfItsPartIsNotBuilt_data();
    void designWithPartOfItsPartIsNotBuilt();
    void stoppedToolEndsStopped();
    void coregenMovesOnlyItsOutputs();
    void generatedFilesReplaceLinks_data();
    void generatedFilesReplaceLinks();
    void propertyFilesByVersion();
    void refreshAndEnvironmentBinding_data();
    void refreshAndEnvironmentBinding();
    void namedBuildTargetPath_data();
    void namedBuildTargetPath();
    // Last: the installation's parts, once listed, stay known.
    void partCheckedWithoutCase_data();
    void partCheckedWithoutCase();

private:
    QString folder(const QString& name) const { return m_work.filePath(name); }
    // Runs the whole configuration; the tools' runs, program first.
    QList<QStringList> build(
        BuildConfiguration* configuration, ITask::TaskResult* result = nullptr);
    static QStringList argumentsOf(
        const QList<QStringList>& runs, const QString& program, QString* folder = nullptr);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_ise;
    QString m_isePath;
    Plugins::XilinxAddin m_plugin;
};

void tst_IseBuild::initTestCase()
{
    QVERIFY(IseBuildTest::startSession(m_session, &m_plugin));
    m_isePath = FakeIse::install(m_ise.path());
}

void tst_IseBuild::init()
{
    XilinxTest::setEnvironments({ { QLatin1String(IseBuildTest::kEnvironment), m_isePath } }, {},
        QLatin1String(IseBuildTest::kEnvironment));
    FakeIse::clearRuns(m_ise.path());
    qunsetenv("TRV_ISE_EXIT_map");
    qunsetenv("TRV_ISE_HANG");
}

QList<QStringList> tst_IseBuild::build(BuildConfiguration* configuration, ITask::TaskResult* result)
{
    const ITask::TaskResult ended = configuration->startBuild(BuildConfiguration::RunAll, true);
    if (result)
        *result = ended;
    return FakeIse::runs(m_ise.path());
}

QStringList tst_IseBuild::argumentsOf(
    const QList<QStringList>& runs, const QString& program, QString* folder)
{
    for (const QStringList& run : runs) {
        if (run.value(0) != program)
            continue;
        if (folder)
            *folder = run.value(1);
        return run.mid(2);
    }
    return { QStringLiteral("<not run>") };
}

void tst_IseBuild::toolCommandLines_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("defaults") << QString() << QString() << QString() << QString() << QStringList()
                              << QStringList();
    QTest::newRow("translate enumeration")
        << "Translate"
        << "Netlist Translation Type"
        << "On"
        << "ngdbuild" << QStringList { "-nt", "on", "-intstyle" } << QStringList();
    QTest::newRow("translate custom input")
        << "Translate"
        << "Custom Translate Input File"
        << "/elsewhere/chip.ngc"
        << "ngdbuild" << QStringList { "xflow", "/elsewhere/chip.ngc", "top.ngd" }
        << QStringList { "top.ngc" };
    QTest::newRow("map extra effort")
        << "Map"
        << "Extra Effort Level"
        << "Normal"
        << "map" << QStringList { "-xe", "n", "-intstyle" } << QStringList();
    QTest::newRow("map option of another family")
        << "Map"
        << "Multi-Threading"
        << "2"
        << "map" << QStringList { "-mt", "2" } << QStringList();
    QTest::newRow("par effort") << "Place and Route"
                                << "Place And Route Effort Level (Overall)"
                                << "High"
                                << "par" << QStringList { "-ol", "high", "-intstyle" }
                                << QStringList();
    QTest::newRow("par cost table read-only on virtex6")
        << "Place and Route"
        << "Starting Placer Cost Table"
        << "5"
        << "par" << QStringList() << QStringList { "-t" };
    QTest::newRow("bitgen -g boolean")
        << "Generate Programming File"
        << "Drive Done Pin High"
        << "TRUE"
        << "bitgen" << QStringList { "-g", "DriveDone:Yes", "-intstyle" } << QStringList();
    QTest::newRow("bitgen -g enumeration")
        << "Generate Programming File"
        << "Unused IOB Pins"
        << "Pull Up"
        << "bitgen" << QStringList { "-g", "UnusedPin:Pullup" } << QStringList();
    QTest::newRow("bitgen keeps empty words")
        << "Generate Programming File"
        << "Additional Arguments"
        << "-m  -d"
        << "bitgen" << QStringList { "-m", "", "-d", "-intstyle" } << QStringList();
    QTest::newRow("trace integer")
        << "Analyze Timing"
        << "Number of Paths in Verbose Report"
        << "10"
        << "trce" << QStringList { "-v", "10", "-intstyle" } << QStringList();
    QTest::newRow("trace drops empty words")
        << "Analyze Timing"
        << "Additional Arguments"
        << "  -x   -y "
        << "trce" << QStringList { "-x", "-y", "-intstyle" } << QStringList { "" };
}

// Every tool runs in the target folder with the command line of its step;
// a property away from its default adds its arguments.
void tst_IseBuild::toolCommandLines()
{
    QFETCH(QString, step);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, program);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    auto design = IseBuildTest::makeDesign(folder(QTest::currentDataTag()), false);
    QVERIFY(design);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    if (!property.isEmpty()) {
        BuildStepProperty* changed = IseBuildTest::property(configuration, step, property);
        QVERIFY(changed);
        QVERIFY(changed->setValueString(value));
    }
    ITask::TaskResult result;
    const QList<QStringList> runs = build(configuration, &result);
    QVERIFY2(
        ITask::isSuccessful(result), qPrintable(configuration->lastErrorMessages().join('\n')));
    const QString target = QDir(configuration->getTargetPath()).canonicalPath();
    const QString part = configuration->getPropertyValueString("targetXilinxPart");
    QCOMPARE(part, QStringLiteral("xc6vlx240t-1-ff1156"));
    QStringList programs;
    for (const QStringList& run : runs) {
        programs << run.value(0);
        QCOMPARE(run.value(1), target);
    }
    QCOMPARE(programs, (QStringList { "xst", "ngdbuild", "map", "par", "trce", "bitgen" }));
    QVERIFY(QFile::exists(target + "/top.bit"));

    if (property.isEmpty()) {
        const QString base = configuration->getTargetPath() + "/top";
        QCOMPARE(argumentsOf(runs, "xst"),
            (QStringList { "-intstyle", "xflow", "-ifn", base + ".xst", "-ofn", base + ".syr" }));
        const QStringList translate = argumentsOf(runs, "ngdbuild");
        QCOMPARE(translate.mid(translate.size() - 4),
            (QStringList { "-intstyle", "xflow", "top.ngc", "top.ngd" }));
        QVERIFY(translate.join('|').contains(
            "-uc|" + design->workingFolderPath() + "/constraints/top.ucf|"));
        QCOMPARE(argumentsOf(runs, "map"),
            (QStringList { "-intstyle", "xflow", "-w", "-p", part, "-o", "top_map.ncd", "top.ngd",
                "top.pcf" }));
        QCOMPARE(argumentsOf(runs, "par"),
            (QStringList { "-intstyle", "xflow", "-w", "top_map.ncd", "top.ncd", "top.pcf" }));
        QCOMPARE(argumentsOf(runs, "trce"), (QStringList { "-intstyle", "xflow", "top.ncd" }));
        QCOMPARE(argumentsOf(runs, "bitgen"),
            (QStringList { "-intstyle", "xflow", "-w", "top.ncd", "top.bit", "top.pcf" }));
        return;
    }
    const QStringList arguments = argumentsOf(runs, program);
    const QString joined = '|' + arguments.join('|') + '|';
    if (!present.isEmpty())
        QVERIFY2(joined.contains('|' + present.join('|') + '|'), qPrintable(joined));
    for (const QString& word : absent)
        QVERIFY2(!arguments.contains(word), qPrintable(joined));
}

// The script: fixed lines, one line per editable option, a blank last line,
// lone carriage returns between them; "Additional Arguments" two words to a
// line without losing any; a line break inside a value fails the run.
void tst_IseBuild::xstScript()
{
    auto design = IseBuildTest::makeDesign(folder("script"), false);
    QVERIFY(design);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    IseBuildTest::property(configuration, "Synthesize (XST)", "Additional Arguments")
        ->setValueString("-opt_mode Speed  -iuc");
    IseBuildTest::property(configuration, "Synthesize (XST)", "FSM Encoding Algorithm")
        ->setValueString("One-Hot");
    IseBuildTest::property(configuration, "Synthesize (XST)", "Match Version Generics")
        ->setValueString("TRUE");
    {
        // The version generics come from the coding conventions.
        QSettings settings(XilinxTest::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup("FirmwareDesigns/CodingConventions");
        settings.setValue("use_top_level_major_version_generic", true);
        settings.setValue("top_level_major_version_generic", "MAJOR");
        settings.setValue("use_top_level_minor_version_generic", true);
        settings.setValue("top_level_minor_version_generic", "MINOR");
    }
    design->setVersion(2, 7);
    configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    auto* xst = qobject_cast<Plugins::BuildStepXst*>(
        IseBuildTest::step(configuration, "Synthesize (XST)"));
    QStringList lines;
    QVERIFY(xst->scriptLines(&lines, nullptr));
    const QString target = configuration->getTargetPath();
    QByteArray script = lines.join('\r').toUtf8();
    script.replace(target.toUtf8(), "@TARGET@");
    script.replace(design->workingFolderPath().toUtf8(), "@DESIGN@");
    QByteArray golden = TestSupport::readFile(TestSupport::fixturesPath("top.xst"));
    golden.replace('\n', '\r');
    golden.chop(1); // the fixture's last line feed
    QCOMPARE(QString::fromUtf8(script).split('\r'), QString::fromUtf8(golden).split('\r'));

    // The run writes exactly these lines, and the project file beside them.
    ITask::TaskResult result;
    build(configuration, &result);
    QVERIFY2(
        ITask::isSuccessful(result), qPrintable(configuration->lastErrorMessages().join('\n')));
    QCOMPARE(TestSupport::readFile(target + "/top.xst"), lines.join('\r').toUtf8());
    QVERIFY(QFile::exists(target + "/top.prj"));

    // A line feed inside a value would start a line of its own.
    IseBuildTest::property(configuration, "Synthesize (XST)", "Additional Arguments")
        ->setValueString("-a b\n-ifn /etc/passwd");
    FakeIse::clearRuns(m_ise.path());
    const QList<QStringList> runs = build(configuration, &result);
    QCOMPARE(result, ITask::TaskFailed);
    QVERIFY(runs.isEmpty());
    QVERIFY(xst->stepTask()->lastErrorMessages().join('\n').contains(
        "\"Additional Arguments\" holds a line break"));
}

// Only a netlist top level passes synthesis untouched; no top level fails it.
void tst_IseBuild::synthesisTopLevels()
{
    auto design = IseBuildTest::makeDesign(folder("tops"), false);
    QVERIFY(design);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    TervalonCore::Interfaces::BuildStep* xst
        = IseBuildTest::step(configuration, "Synthesize (XST)");
    auto runSynthesis = [&]() {
        FakeIse::clearRuns(m_ise.path());
        auto* task = qobject_cast<Core::Task*>(xst->stepTask()->objectBase());
        task->start();
        return task->result();
    };
    // No top level at all.
    design->setIsTopLevelFile(design->findDesignTopLevel(), false);
    QCOMPARE(runSynthesis(), ITask::TaskFailed);
    QCOMPARE(xst->stepTask()->lastErrorMessages().value(0),
        QStringLiteral(
            "Failed to find the top level design file in design. A valid top level is needed."));
    QVERIFY(FakeIse::runs(m_ise.path()).isEmpty());
    // A netlist top level.
    TervalonCore::DesignFile* netlist
        = design->addDesignFile(m_work.writeFile("tops/netlists/top.ngc", "netlist"));
    QVERIFY(netlist);
    QVERIFY(design->setIsTopLevelFile(netlist, true));
    QCOMPARE(runSynthesis(), ITask::TaskSuccessful);
    QVERIFY(FakeIse::runs(m_ise.path()).isEmpty());
    QVERIFY(!QFile::exists(configuration->getTargetPath() + "/top.xst"));
}

void tst_IseBuild::synthesisOptionAvailability_data()
{
    QTest::addColumn<QString>("architecture");
    QTest::addColumn<QString>("editable");
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<QString>("fanout");
    QTest::addColumn<QString>("buffers");

    // Columns of the family table: names joined by ";".
    QTest::newRow("virtex4") << "virtex4"
                             << "Move First Stage;ROM Style;DSP Utilization Ratio;Power Reduction;"
                                "Multiplier Style;Decoder Extraction;BRAM Utilization Ratio"
                             << "LUT Combining;USE DSP48"
                             << "500"
                             << "32";
    QTest::newRow("Kintex7 in capitals")
        << "Kintex7"
        << "LUT Combining;USE DSP48;Register Balancing;Power Reduction"
        << "Multiplier Style;Decoder Extraction;Slice Packing"
        << "100000"
        << "32";
    QTest::newRow("spartan3") << "spartan3"
                              << "Multiplier Style;Slice Packing;Read Cores"
                              << "DSP Utilization Ratio;LUT Combining;Power Reduction;USE DSP48"
                              << "500"
                              << "8";
    QTest::newRow("spartan3adsp") << "spartan3adsp"
                                  << "DSP Utilization Ratio;Multiplier Style"
                                  << "Power Reduction;USE DSP48"
                                  << "500"
                                  << "24";
    QTest::newRow("spartan6") << "spartan6"
                              << "USE DSP48;DSP Utilization Ratio"
                              << "Multiplier Style;XOR Collapsing"
                              << "100000"
                              << "16";
    QTest::newRow("CPLD") << "xc9500"
                          << ""
                          << "Move First Stage;ROM Style;Read Cores;DSP Utilization Ratio"
                          << ""
                          << "";
}

// The synthesis options follow the target architecture, and a read-only
// option never reaches the script.
void tst_IseBuild::synthesisOptionAvailability()
{
    QFETCH(QString, architecture);
    QFETCH(QString, editable);
    QFETCH(QString, readOnly);
    QFETCH(QString, fanout);
    QFETCH(QString, buffers);
    auto design
        = IseBuildTest::makeDesign(folder(QString("options_") + QTest::currentDataTag()), false);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    IseBuildTest::property(configuration, "Synthesize (XST)", "Register Balancing")
        ->setValueString("Yes");
    BuildStepProperty* target
        = configuration->findConfigurationWideProperty("targetXilinxArchitecture");
    target->setValueString(architecture);
    configuration->notifyConfigurationPropertyChanged(target);
    const auto find = [&](const QString& name) {
        return IseBuildTest::property(configuration, "Synthesize (XST)", name);
    };
    for (const QString& name : editable.split(';', Qt::SkipEmptyParts))
        QVERIFY2(find(name)->editable() && find(name)->note().isEmpty(), qPrintable(name));
    for (const QString& name : readOnly.split(';', Qt::SkipEmptyParts)) {
        QVERIFY2(!find(name)->editable(), qPrintable(name));
        QVERIFY2(find(name)->note() == "Not available for CPLDs."
                || find(name)->note()
                    == QString("Not available for architecture type \"%1\".").arg(architecture),
            qPrintable(find(name)->note()));
    }
    if (!fanout.isEmpty()) {
        QCOMPARE(find("Max Fanout")->defaultValueString(), fanout);
        QCOMPARE(find("Number of Global Clock Buffers")->defaultValueString(), buffers);
        QCOMPARE(find("Number of Global Clock Buffers")->intMax(), buffers.toInt());
    }
    auto* xst = qobject_cast<Plugins::BuildStepXst*>(
        IseBuildTest::step(configuration, "Synthesize (XST)"));
    QStringList lines;
    QVERIFY(xst->scriptLines(&lines, nullptr));
    for (const QString& name : readOnly.split(';', Qt::SkipEmptyParts))
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith('-' + find(name)->switchName() + ' '), qPrintable(line));
}

// A tool that ends with an exit code other than 0 fails its step and the
// build, and no later step runs.
void tst_IseBuild::failingToolFailsTheBuild()
{
    auto design = IseBuildTest::makeDesign(folder("failing"), false);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    IseBuildTest::step(configuration, "Synthesize (XST)")->setEnabled(false);
    qputenv("TRV_ISE_EXIT_map", "2");
    ITask::TaskResult result;
    const QList<QStringList> runs = build(configuration, &result);
    QCOMPARE(result, ITask::TaskFailed);
    QStringList programs;
    for (const QStringList& run : runs)
        programs << run.value(0);
    QCOMPARE(programs, (QStringList { "ngdbuild", "map" }));
    TervalonCore::Interfaces::BuildStep* map = IseBuildTest::step(configuration, "Map");
    QCOMPARE(map->stepTask()->result(), ITask::TaskFailed);
    QVERIFY(map->stepTask()->lastErrorMessages().contains("map ended with exit code 2."));
    QCOMPARE(map->runState(), BuildConfiguration::StateAborted);
    QCOMPARE(IseBuildTest::step(configuration, "Place and Route")->runState(),
        BuildConfiguration::StateSkipped);
}

void tst_IseBuild::designWithPartOfItsPartIsNotBuilt_data()
{
    QTest::addColumn<QStringList>("part"); // architecture, device, package, speed
    QTest::addColumn<QString>("named");
    QTest::newRow("package and speed only")
        << QStringList { "", "", "ff1156", "-1" }
        << "names the package ff1156 and the speed grade -1 but no architecture or device";
    QTest::newRow("family and device only")
        << QStringList { "virtex6", "xc6vlx240t", "", "" }
        << "names the architecture virtex6 and the device xc6vlx240t but no package or speed grade";
}

// A design that names only some of its part (an ISE script import whose
// family and device were Tcl variables leaves it so) is not built for the
// default part that the configuration then shows: the run is refused before
// any tool starts, naming the design's own part and what it lacks.
void tst_IseBuild::designWithPartOfItsPartIsNotBuilt()
{
    QFETCH(QStringList, part);
    QFETCH(QString, named);
    auto design = IseBuildTest::makeDesign(folder(QString("partial_") + QTest::currentDataTag()), false, false);
    QVERIFY(design);
    Plugins::XilinxManager::instance()->addTargetDeviceToDesign(
        design.get(), part.at(0), part.at(1), part.at(2), part.at(3), QString());
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), QStringLiteral("xc6vcx130t-1-ff1156"));
    ITask::TaskResult result;
    QCOMPARE(build(configuration, &result), QList<QStringList>());
    QCOMPARE(result, ITask::TaskFailed);
    const QString expected = QString("The target part of design \"fw\" is not whole: it %1. The configuration "
                                     "would build for the default part xc6vcx130t-1-ff1156 instead, which was not "
                                     "chosen for the design. Give the design its whole part, or choose a part in "
                                     "the configuration's general settings; nothing was run.")
                                 .arg(named);
    QVERIFY2(configuration->lastErrorMessages().contains(expected),
        qPrintable(configuration->lastErrorMessages().join('\n')));
}

// Stopping the build while a tool runs ends the tool and the step as
// stopped; a second start of the step meanwhile is refused.
void tst_IseBuild::stoppedToolEndsStopped()
{
    auto design = IseBuildTest::makeDesign(folder("stopped"), false);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    IseBuildTest::step(configuration, "Synthesize (XST)")->setEnabled(false);
    qputenv("TRV_ISE_HANG", "par");
    TervalonCore::Interfaces::BuildStep* par = IseBuildTest::step(configuration, "Place and Route");
    auto* parTask = qobject_cast<Core::Task*>(par->stepTask()->objectBase());
    bool refused = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&]() {
        // par has started once it logged its run.
        const QList<QStringList> started = FakeIse::runs(m_ise.path());
        if (parTask->state() != ITask::TaskBusy || started.isEmpty()
            || started.last().value(0) != "par")
            return;
        poll.stop();
        parTask->start(); // refused while par runs
        refused = parTask->state() == ITask::TaskBusy;
        configuration->stop();
    });
    poll.start(50);
    QElapsedTimer clock;
    clock.start();
    ITask::TaskResult result;
    const QList<QStringList> runs = build(configuration, &result);
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(refused);
    QCOMPARE(result, ITask::TaskFailed);
    QCOMPARE(parTask->state(), ITask::TaskStopped);
    QCOMPARE(runs.last().value(0), QStringLiteral("par"));
    QCOMPARE(runs.size(), 3);
}

// Core regeneration writes each core's project file with the configuration's
// part, runs coregen and moves what the run wrote into the netlist folder; a
// file that lay in the project folder before is left where it is. A wizard
// file whose conversion failed is not added, and fails the step.
void tst_IseBuild::coregenMovesOnlyItsOutputs()
{
    auto design = IseBuildTest::makeDesign(folder("cores"), true);
    QVERIFY(design);
    QVERIFY(design->addDesignFile(m_work.writeFile("cores/cores/clk.xaw", "wizard")));
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    auto* coregen = qobject_cast<Plugins::BuildStepCoregen*>(
        IseBuildTest::step(configuration, "Generate Cores"));
    QVERIFY(coregen);
    const QString project_folder = design->workingFolderPath() + '/'
        + design->designStructure()->mapFileNameToWorkingFolderPath("*.cgp", QString(), QString());
    const QString mine = m_work.writeFile(
        QDir(m_work.path()).relativeFilePath(project_folder) + "/notes.txt", "mine");
    IseBuildTest::property(configuration, "Generate Cores", "Additional Arguments")
        ->setValueString("-r  -q");
    qputenv("TRV_ISE_EXIT_xaw2vhdl", "1");
    auto* task = qobject_cast<Core::Task*>(coregen->stepTask()->objectBase());
    task->start();
    qunsetenv("TRV_ISE_EXIT_xaw2vhdl");
    QCOMPARE(task->result(), ITask::TaskFailed);
    QVERIFY2(task->lastErrorMessages().contains("Core generation failed for: clk.xaw"),
        qPrintable(task->lastErrorMessages().join('\n')));

    const QList<QStringList> runs = FakeIse::runs(m_ise.path());
    QCOMPARE(runs.size(), 2);
    const QString netlists = design->workingFolderPath() + "/netlists";
    QCOMPARE(runs.at(0).mid(2),
        (QStringList { "-intstyle", "xflow", design->workingFolderPath() + "/cores/clk.xaw", "-st",
            "XST", netlists + "/clk.vhd" }));
    QVERIFY(QFile::exists(netlists + "/clk.vhd")); // written, but the conversion failed
    QVERIFY(!design->hasFileAtPath(netlists + "/clk.vhd"));
    const QString cgp = QDir::cleanPath(project_folder + "/fifo.cgp");
    QCOMPARE(runs.at(1).mid(2),
        (QStringList { "-r", "-q", "-intstyle", "xflow", "-b",
            design->workingFolderPath() + "/cores/fifo.xco", "-p", cgp }));
    QCOMPARE(runs.at(1).value(1), QDir(configuration->getTargetPath()).canonicalPath());
    const QByteArray project = TestSupport::readFile(cgp);
    QVERIFY(project.contains("SET device = xc6vlx240t\n"));
    QVERIFY(project.contains("SET devicefamily = virtex6\n"));
    QVERIFY(project.contains("SET speedgrade = -1\n"));
    QVERIFY(project.endsWith(
        "SET workingdirectory = " + configuration->getTargetPath().toUtf8() + "\n"));

    QVERIFY(QFile::exists(netlists + "/fifo.ngc"));
    QVERIFY(QFile::exists(netlists + "/fifo.vhd"));
    QVERIFY(!QFile::exists(QDir(project_folder).filePath("fifo.ngc")));
    QCOMPARE(TestSupport::readFile(mine), QByteArray("mine"));
    QVERIFY(!QFile::exists(netlists + "/notes.txt"));
    TervalonCore::DesignFile* added = design->hasFileAtPath(netlists + "/fifo.ngc");
    QVERIFY(added);
    QCOMPARE(added->getCategoryString("::", -1), QStringLiteral("fifo.xco"));
    QVERIFY(!design->hasFileAtPath(mine));
}

void tst_IseBuild::generatedFilesReplaceLinks_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("cores"); // the file lies in the design's cores project folder
    QTest::addColumn<bool>("dangling"); // the link points to a name where no file is
    for (const bool dangling : {false, true}) {
        const char* to = dangling ? "to a free name" : "to a file";
        QTest::addRow("XST script, link %s", to) << "Synthesize (XST)" << "top.xst" << false << dangling;
        QTest::addRow("XST project, link %s", to) << "Synthesize (XST)" << "top.prj" << false << dangling;
        QTest::addRow("CoreGen project, link %s", to) << "Generate Cores" << "fifo.cgp" << true << dangling;
    }
}

// A link someone left where a step writes its own file is replaced by the
// step's file and named in the step's log; the file the link points to
// stays as it was, and none is made where it pointed.
void tst_IseBuild::generatedFilesReplaceLinks()
{
    QFETCH(QString, step);
    QFETCH(QString, file);
    QFETCH(bool, cores);
    QFETCH(bool, dangling);
    auto design = IseBuildTest::makeDesign(folder((dangling ? "dangling " : "linked ") + file), cores);
    QVERIFY(design);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    const QString where = cores
        ? design->workingFolderPath() + '/'
            + design->designStructure()->mapFileNameToWorkingFolderPath("*.cgp", QString(), QString())
        : configuration->getTargetPath();
    QVERIFY(QDir().mkpath(where));
    const QString victim = m_work.writeFile("elsewhere/" + file + ".txt", "private notes");
    const QString linked = dangling ? m_work.filePath("elsewhere/" + file + ".new") : victim;
    const QString path = QDir(where).filePath(file);
    QVERIFY(QFile::link(linked, path));

    auto* task = qobject_cast<Core::Task*>(IseBuildTest::step(configuration, step)->stepTask()->objectBase());
    task->start();
    QVERIFY2(ITask::isSuccessful(task->result()), qPrintable(task->lastErrorMessages().join('\n')));
    QCOMPARE(TestSupport::readFile(victim), QByteArray("private notes"));
    QVERIFY(!QFileInfo::exists(m_work.filePath("elsewhere/" + file + ".new")));
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(path)), linked);
    QVERIFY2(task->logText().contains(note), qPrintable(task->logText()));
    const QFileInfo written(path);
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QVERIFY(written.size() > 0);
}

// The definition files are chosen by the environment's version, with the
// default file as fallback.
void tst_IseBuild::propertyFilesByVersion()
{
    Plugins::XilinxBuildConfigurationTemplateIse configuration;
    const QString folder = m_session.path() + "/session/xilinx/properties/";
    configuration.propertyManager()->setPropertyValueString(
        "targetXilinxEnvironmentVersion", "14.7");
    TestSupport::LogRecorder log;
    QCOMPARE(configuration.stepPropertyFilePath("Map", "MAP"), folder + "MAP.csv");
    QVERIFY(log.messages().contains(
        "Non-specialized Xilinx environment detected. Build step \"Map\" properties will be loaded "
        "from the default properties file at \""
        + folder + "MAP.csv\""));
    m_session.writeFile(
        "session/xilinx/properties/MAP 14.7.csv", TestSupport::readFile(folder + "MAP.csv"));
    QCOMPARE(configuration.stepPropertyFilePath("Map", "MAP"), folder + "MAP 14.7.csv");
    // Another letter case is not a Xilinx step.
    QCOMPARE(configuration.stepPropertyFilePath("map", "MAP"),
        m_session.path() + "/session/builds/properties/MAP.csv");
    configuration.propertyManager()->setPropertyValueString(
        "targetXilinxEnvironmentVersion", "Unknown Version");
    m_session.writeFile("session/xilinx/properties/MAP Unknown Version.csv", "x");
    QCOMPARE(configuration.stepPropertyFilePath("Map", "MAP"), folder + "MAP.csv");
    QVERIFY(log.messages().contains("Unknown Xilinx environment detected. Build step \"Map\" "
                                    "properties will be loaded from the "
                                    "fallback properties file at \""
        + folder + "MAP.csv\""));
    QFile::remove(folder + "MAP 14.7.csv");
    QFile::remove(folder + "MAP Unknown Version.csv");
}

void tst_IseBuild::refreshAndEnvironmentBinding_data()
{
    QTest::addColumn<bool>("withPart");
    QTest::addColumn<QString>("part");
    QTest::newRow("design with a part") << true << "xc6vlx240t-1-ff1156";
    QTest::newRow("design without a part") << false << "xc6vcx130t-1-ff1156";
}

// A new configuration binds itself to the active ISE environment; a refresh
// takes the design's part (or the default part), checks the environment and
// the top level, and moves an unknown environment to the active one at run.
void tst_IseBuild::refreshAndEnvironmentBinding()
{
    QFETCH(bool, withPart);
    QFETCH(QString, part);
    auto design = IseBuildTest::makeDesign(
        folder(QString("refresh_") + QTest::currentDataTag()), false, withPart);
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"),
        QStringLiteral("ISE 14.7"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentPath"), m_isePath);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentVersion"),
        QStringLiteral("14.7"));
    QCOMPARE(
        configuration->getPropertyValueString("targetXilinxToolchainName"), QStringLiteral("ISE"));
    TervalonCore::RefreshMessages messages
        = configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), part);
    QCOMPARE(configuration->getPropertyValueString("topLevelInstanceName"), QStringLiteral("top"));
    QVERIFY2(messages.isEmpty(), qPrintable(QStringList(messages.keys()).join('\n')));
    QCOMPARE(
        IseBuildTest::property(configuration, "Process Generated Files", "customUnassignedNode")
            ->valueString(),
        QStringLiteral("Implementation"));

    // An environment that is not configured here, a part at its macro text,
    // no top level.
    configuration->propertyManager()->setPropertyValueString(
        "targetXilinxEnvironmentVersion", "13.2");
    design->setIsTopLevelFile(design->findDesignTopLevel(), false);
    messages = configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    QVERIFY(messages.contains("Invalid Xilinx environment version detected"));
    QCOMPARE(messages.count("Invalid Xilinx environment version detected"), 1);
    QVERIFY(messages.contains("The design \"fw\" has no top level: set its top-level file before building."));
    QVERIFY(!messages.contains("Xilinx ISE does not support your design's top level type"));

    configuration->propertyManager()->setPropertyValueString("targetXilinxEnvironmentName", "Gone");
    QStringList logged;
    connect(configuration, &Core::Task::newMessageLogged, this,
        [&logged](const QString& message, Logging::Logger::MessageType) { logged << message; });
    QVERIFY(configuration->aboutToRun());
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"),
        QStringLiteral("ISE 14.7"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentVersion"),
        QStringLiteral("14.7"));
    QVERIFY(logged.contains(
        "This configuration won't run with its environment set to Unknown Environment. Changing "
        "the "
        "environment to be the active environment on this system, called ISE 14.7."));
    QVERIFY(logged.contains("ISE environment: \"ISE 14.7\" at \"" + m_isePath + "\""));

    XilinxTest::setEnvironments({}, {});
    QVERIFY(!configuration->aboutToRun());
}

void tst_IseBuild::namedBuildTargetPath_data()
{
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<QString>("ending"); // empty: the path the core computed stays

    QTest::newRow("lower-case working paths")
        << "Bench" << true << "/my_build/xilinx/ise/14.7/out";
    QTest::newRow("names as written") << "Bench" << false << "/My_Build/Xilinx/ISE/14.7/out";
    QTest::newRow("default target") << "Default Build Target" << true << "";
    QTest::newRow("target the structure lacks") << "Nowhere" << true << "";
}

// A configuration built into a named target of the design's structure: the
// target's path with the configuration's name, the vendor, the tool chain
// and its version filled in, doubled separators collapsed.
void tst_IseBuild::namedBuildTargetPath()
{
    QFETCH(QString, targetName);
    QFETCH(bool, lowerCase);
    QFETCH(QString, ending);
    auto design = IseBuildTest::makeDesign(folder(QString("target_") + QTest::currentDataTag()), false);
    QVERIFY(design);
    TervalonCore::DesignStructure* structure = design->designStructure();
    QVERIFY(structure);
    TervalonCore::DesignTarget* bench = structure->containsDesignTarget("Bench");
    if (!bench)
        bench = structure->addDesignTarget("Bench");
    QVERIFY(bench);
    bench->setTargetPathSpecification("%{BUILD_CONFIG_NAME}//%{BACKEND_VENDOR_NAME}/"
                                      "%{BACKEND_TOOLCHAIN_NAME}/%{BACKEND_TOOLCHAIN_VERSION}//out");
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue("Designs/General/create_lower_case_working_paths", lowerCase);
    auto* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    configuration->setObjectName("My Build");
    configuration->refreshDesignInformation();
    const QString before = configuration->getPropertyValueString("buildTargetPath");
    QVERIFY(configuration->propertyManager()->setPropertyValueString("buildTargetName", targetName));
    configuration->refreshDesignInformation();
    const QString path = configuration->getPropertyValueString("buildTargetPath");
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .remove("Designs/General/create_lower_case_working_paths");
    if (ending.isEmpty()) {
        QCOMPARE(path, before);
        return;
    }
    QVERIFY2(path.endsWith(ending), qPrintable(path));
    QVERIFY2(path.startsWith('/') && !path.contains("//"), qPrintable(path));
}

void tst_IseBuild::partCheckedWithoutCase_data()
{
    QTest::addColumn<QStringList>("part"); // architecture, device, package, speed
    QTest::addColumn<bool>("built");
    QTest::newRow("as the installation spells it") << QStringList { "virtex6", "xc6vlx240t", "ff1156", "-1" } << true;
    QTest::newRow("in upper case") << QStringList { "VIRTEX6", "XC6VLX240T", "FF1156", "-1" } << true;
    QTest::newRow("device not listed") << QStringList { "virtex6", "XC6VLX999T", "FF1156", "-1" } << false;
}

// With an installation whose partgen lists its parts in lower case, as ISE
// does, a design whose part is given in upper case is built: ISE takes
// either. A part it does not list is refused before any tool starts.
void tst_IseBuild::partCheckedWithoutCase()
{
    QFETCH(QStringList, part);
    QFETCH(bool, built);
    const QString root = folder("listing_ise");
    FakeIse::install(root);
    XilinxTest::setEnvironments({ { QLatin1String(IseBuildTest::kEnvironment),
                                    XilinxTest::makeIseInstallation(root, "14.7") } },
        {}, QLatin1String(IseBuildTest::kEnvironment));
    FakeIse::clearRuns(root);
    auto design = IseBuildTest::makeDesign(folder(QString("case_") + QTest::currentDataTag()), false);
    QVERIFY(design);
    Plugins::XilinxManager::instance()->addTargetDeviceToDesign(
        design.get(), part.at(0), part.at(1), part.at(2), part.at(3), QString());
    BuildConfiguration* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    const ITask::TaskResult result = configuration->startBuild(BuildConfiguration::RunAll, true);
    const QStringList errors = configuration->lastErrorMessages();
    QCOMPARE(ITask::isSuccessful(result), built);
    QCOMPARE(errors.filter("is not offered by the ISE environment").size(), built ? 0 : 1);
    QCOMPARE(FakeIse::runs(root).isEmpty(), !built);
}

TRV_TEST_MAIN(tst_IseBuild)
#include "tst_isebuild.moc"
