#include "commandfixture.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <testsupport/teststep.h>

#include <memory>
#include <testsupport/testmain.h>

using namespace CommandFixture;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::IDesign;

// "builds" and "build" on a real design with two build configurations, one of
// them with steps and macros.
class tst_BuildCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lookups();
    void usageTexts();
    void answers_data();
    void answers();
    void runsTheConfiguration();

private:
    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    IDesign* m_design = nullptr;
};

void tst_BuildCommand::initTestCase()
{
    initialize(m_session.path());
    TestStep::definitionFile = m_session.writeFile(QStringLiteral("TestStep.csv"), testDefinitions());
    const QString properties = m_session.filePath(QStringLiteral("session/builds/properties"));
    QVERIFY(QDir().mkpath(properties));
    QVERIFY(QFile::copy(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../resources/config/tervalon_app_data/session/builds/"
                                       "properties/BuildStepCustomCommand.csv"),
                        properties + QStringLiteral("/BuildStepCustomCommand.csv")));
}

void tst_BuildCommand::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = openDesign(QStringLiteral("Top"), m_files->filePath(QStringLiteral("wf")));
    QVERIFY(m_design);
}

void tst_BuildCommand::cleanup()
{
    closeEveryDesign();
    m_files.reset();
}

void tst_BuildCommand::lookups()
{
    const struct
    {
        const char* line;
        int code;
        const char* result;
    } steps[] = {
        {"builds list", TCL_OK, ""},
        {"builds list more", TCL_OK, ""},
        {"build", TCL_ERROR, "Failed to find active build configuration in design \"Top\""},
        {"build get run_state", TCL_ERROR, "Failed to find active build configuration in design \"Top\""},
        {"builds set_active Flow", TCL_ERROR,
         "Build configuration \"Flow\" does not match any build configurations in design \"Top\""},
    };
    for (const auto& step : steps) {
        const Evaluation evaluation = eval(QLatin1String(step.line));
        QCOMPARE(evaluation.code, step.code);
        QCOMPARE(evaluation.result, QLatin1String(step.result));
    }
    closeEveryDesign();
    for (const char* line : {"builds", "builds list", "build", "build run"}) {
        const Evaluation evaluation = eval(QLatin1String(line));
        QCOMPARE(evaluation.code, TCL_ERROR);
        QCOMPARE(evaluation.result, QStringLiteral("No active design"));
    }
}

void tst_BuildCommand::usageTexts()
{
    QVERIFY(m_design->addBuildConfiguration(new BuildConfiguration(QStringLiteral("Flow A"))));
    const auto keysOf = [](const QString& text, int count) {
        QStringList keys;
        for (const QString& line : text.split(QLatin1Char('\n')).mid(2, count))
            keys << line.section(QStringLiteral("  - "), 0, 0).trimmed();
        return keys;
    };
    const Evaluation builds = eval(QStringLiteral("builds"));
    QCOMPARE(builds.code, TCL_ERROR);
    QVERIFY(builds.result.startsWith(
        QLatin1String("Performs actions on build configurations in design \"Top\".\nUsage: builds args\n")));
    QCOMPARE(keysOf(builds.result, 2), (QStringList{"list", "set_active name"}));
    QCOMPARE(eval(QStringLiteral("builds set_active {Flow A}")).code, TCL_OK);
    const Evaluation build = eval(QStringLiteral("build"));
    QCOMPARE(build.code, TCL_ERROR);
    QVERIFY(build.result.startsWith(QLatin1String(
        "Performs actions on build configuration \"Flow A\" in design \"Top\".\nUsage: build args\n")));
    QCOMPARE(keysOf(build.result, 8), (QStringList{"get run_state", "get target_path", "macros get name", "macros list",
                                                    "refresh", "run 'all_steps", "set target_path path", "steps list"}));
}

void tst_BuildCommand::answers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result"); // "usage" for the usage text

    const QString usage = QStringLiteral("usage");
    for (const char* line : {"build frobnicate", "build Get run_state", "build get", "build get colour", "build set",
                             "build set target_path", "build steps", "build steps count", "build macros",
                             "build macros get", "build macros count", "build run true more"})
        QTest::newRow(line) << QString::fromLatin1(line) << TCL_ERROR << usage;
    QTest::newRow("builds list") << "builds list" << TCL_OK << "{Flow A} Impl";
    QTest::newRow("builds set_active, other case")
        << "builds set_active impl" << TCL_ERROR
        << "Build configuration \"impl\" does not match any build configurations in design \"Top\"";
    QTest::newRow("builds set_active again") << "builds set_active {Flow A} x" << TCL_OK
                                             << "Successfully changed active build configuration in design \"Top\" to "
                                                "\"Flow A\"";
    QTest::newRow("run state") << "build get run_state" << TCL_OK << "NeverRun";
    QTest::newRow("steps once each, in name order") << "build steps list" << TCL_OK << "Map synth";
    QTest::newRow("macro") << "build macros get TOOL other" << TCL_OK << "vivado -mode \"batch\"";
    QTest::newRow("macro of the unexpanded mode")
        << "build macros get RAW" << TCL_ERROR << "Macro \"RAW\" does not exist in active build configuration.";
    QTest::newRow("no such macro") << "build macros get NONE" << TCL_ERROR
                                   << "Macro \"NONE\" does not exist in active build configuration.";
    QTest::newRow("refresh") << "build refresh" << TCL_OK << "Build configuration refreshed successfully.";
    QTest::newRow("run with a bad word")
        << "build run yes" << TCL_ERROR
        << "Selecting if only outdated steps needs to be run is specified using \"true\" or \"false\" (Case "
           "Insensitive)";
}

void tst_BuildCommand::answers()
{
    QFETCH(QString, line);
    QFETCH(int, code);
    QFETCH(QString, result);
    auto* flow = new BuildConfiguration(QStringLiteral("Flow A"));
    for (const char* name : {"synth", "Map", "synth"}) {
        auto* step = new TestStep;
        step->name = QLatin1String(name);
        flow->buildStepList(2)->insertStep(flow->buildStepList(2)->count(), step);
    }
    BuildStepProperty* tool = flow->propertyManager()->addProperty(QStringLiteral("TOOL"));
    tool->setIsMacro(true);
    tool->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    QVERIFY(tool->setValueString(QStringLiteral("vivado -mode \"batch\"")));
    BuildStepProperty* raw = flow->propertyManager()->addProperty(QStringLiteral("RAW"));
    raw->setIsMacro(true);
    raw->setMacroMode(BuildStepProperty::MacroUnexpanded);
    QVERIFY(raw->setValueString(QStringLiteral("x")));
    QVERIFY(m_design->addBuildConfiguration(flow));
    QVERIFY(m_design->addBuildConfiguration(new BuildConfiguration(QStringLiteral("Impl"))));
    QCOMPARE(eval(QStringLiteral("builds set_active Impl")).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("builds set_active {Flow A}")).code, TCL_OK);
    QCOMPARE(m_design->activeBuildConfiguration(), flow);

    const Evaluation evaluation = eval(line);
    QCOMPARE(evaluation.code, code);
    if (result == QLatin1String("usage"))
        QVERIFY2(evaluation.result.startsWith(QLatin1String("Performs actions on build configuration \"Flow A\"")),
                 qPrintable(evaluation.result));
    else if (line.contains(QLatin1String(" list")))
        QCOMPARE(listItems(evaluation.result), listItems(result));
    else
        QCOMPARE(evaluation.result, result);

    if (line == QLatin1String("build get run_state")) {
        const Evaluation macros = eval(QStringLiteral("build macros list"));
        QCOMPARE(macros.code, TCL_OK);
        const QStringList names = listItems(macros.result);
        QVERIFY2(names.contains(QStringLiteral("TOOL")) && names.contains(QStringLiteral("RAW")), qPrintable(macros.result));
    }
}

void tst_BuildCommand::runsTheConfiguration()
{
    // The tool writes its argument into the build's target folder and fails
    // when asked to.
    TestSupport::installStandInProgram(QStringLiteral("trv-tcl-tool"),
                                       "#!/bin/sh\necho \"$1\" > ran.txt\nexit \"$2\"\n");
    auto* flow = new BuildConfiguration(QStringLiteral("Flow"));
    auto* step = new TervalonCore::BuildStepCustomCommand;
    flow->buildStepList(2)->insertStep(0, step);
    QVERIFY(m_design->addBuildConfiguration(flow));
    step->initialize();
    QVERIFY(step->isInitialized());
    step->propertyManager()->setPropertyValueString(QStringLiteral("Command"), QStringLiteral("trv-tcl-tool"));
    step->propertyManager()->setPropertyValueString(QStringLiteral("Additional Arguments"),
                                                    QStringLiteral("'two words' 0"));
    QCOMPARE(eval(QStringLiteral("builds set_active Flow")).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("build refresh")).code, TCL_OK);
    const QString target = eval(QStringLiteral("build get target_path")).result;
    QVERIFY(!target.isEmpty());

    // A run forms its target path from the design target: a path it would
    // not build in is refused, with the one it builds in; that one is taken.
    const TestSupport::TemporaryFolder elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("out dir"));
    const Evaluation refused = eval(QStringLiteral("build set target_path ") + word(other));
    QCOMPARE(refused.code, TCL_ERROR);
    QCOMPARE(refused.result,
             QStringLiteral("Did not set the target path of build configuration \"Flow\" to \"%1\": a build forms its "
                            "target path from the configuration's design target \"Default Build Target\" every time "
                            "it runs, which gives \"%2\". To build elsewhere, change the path of that design target "
                            "in the design structure, or the default design target path in the settings.")
                 .arg(other, target));
    QCOMPARE(eval(QStringLiteral("build get target_path")).result, target);
    const Evaluation same = eval(QStringLiteral("build set target_path ") + word(target + QStringLiteral("/x/..")));
    QCOMPARE(same.code, TCL_OK);
    QCOMPARE(same.result, QStringLiteral("Successfully set target path of build configuration"));
    QCOMPARE(eval(QStringLiteral("build get target_path extra")).result, target);

    Evaluation run = eval(QStringLiteral("build run true"));
    QCOMPARE(run.result, QStringLiteral("Build configuration completed successfully"));
    QCOMPARE(run.code, TCL_OK);
    QCOMPARE(TestSupport::readFile(target + QStringLiteral("/ran.txt")), QByteArray("two words\n"));
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(QFile::exists(target + QStringLiteral("/Flow.log")));
    QCOMPARE(eval(QStringLiteral("build get run_state")).result, QStringLiteral("UpToDateClean"));

    step->propertyManager()->setPropertyValueString(QStringLiteral("Additional Arguments"),
                                                    QStringLiteral("again 4"));
    run = eval(QStringLiteral("build run"));
    QCOMPARE(run.result, QStringLiteral("Build configuration run failed"));
    QCOMPARE(run.code, TCL_ERROR);
    QCOMPARE(eval(QStringLiteral("build get run_state")).result, QStringLiteral("Aborted"));
}

TRV_TEST_MAIN(tst_BuildCommand)
#include "tst_buildcommand.moc"
