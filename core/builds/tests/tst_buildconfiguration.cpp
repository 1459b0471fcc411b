#include <testsupport/teststep.h>

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>

#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepList;
using TervalonCore::DesignManager;
using RS = TervalonCore::BuildConfiguration::RunState;

// A build configuration with its step lists, ranges, run states, property
// access, design information and refresh.
class tst_BuildConfiguration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newConfiguration();
    void listOperations();
    void rangesFindStepsByIdentity();
    void runStateWords_data();
    void runStateWords();
    void taskResults_data();
    void taskResults();
    void stepStateOverride();
    void flowChangesOutdateConfiguration();
    void propertyAccess();
    void targetPaths_data();
    void targetPaths();
    void refreshMessagesAndMacros();
    void stepDisplayNames_data();
    void stepDisplayNames();
    void bookkeeping();
    void pathStartsMove();
    void displayedAlias();

private:
    TestSupport::TemporaryFolder m_folder;
};

void tst_BuildConfiguration::initTestCase()
{
    QVERIFY(DesignManager::instance());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    TestStep::definitionFile = m_folder.writeFile(QStringLiteral("TestStep.csv"), testDefinitions());
}

void tst_BuildConfiguration::init()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs"));
}

void tst_BuildConfiguration::newConfiguration()
{
    BuildConfiguration configuration;
    QCOMPARE(configuration.configurationName(), QStringLiteral("Build Configuration Template"));
    QCOMPARE(configuration.runState(), BuildConfiguration::StateNeverRun);
    QCOMPARE(int(configuration.exportItemFlags()), 5);
    QVERIFY(configuration.refreshDue());
    QCOMPARE(configuration.stepLists().size(), 3);
    QVERIFY(!configuration.buildStepList(3));
    QCOMPARE(configuration.stepLists().size(), 3);
    QStringList names;
    for (const TervalonCore::BuildStepProperty* property : configuration.propertyManager()->allProperties())
        names << property->propertyName();
    QCOMPARE(names, (QStringList{"buildTargetPath", "designName", "topLevelPath", "topLevelFileName",
                                 "topLevelBaseName", "designVersionMajor", "designVersionMinor",
                                 "designWorkingFolderPath", "Help ID", "Use Existing Target Path As Is",
                                 "Deliver Notifications", "buildTargetName"}));
    QVERIFY(!configuration.isModified());

    TestStep step;
    QVERIFY(step.enabled());
    QCOMPARE(step.propertyManager()->allProperties().size(), 4);
    QCOMPARE(step.propertyManager()->getPropertyValueString(QStringLiteral("State")), QStringLiteral("NeverRun"));
    QCOMPARE(step.propertyManager()->getPropertyValueString(QStringLiteral("Continue With Build Steps On Fail")),
             QStringLiteral("TRUE"));
}

void tst_BuildConfiguration::listOperations()
{
    BuildConfiguration configuration(QStringLiteral("Flow"));
    BuildStepList* list = configuration.buildStepList(2);
    QVERIFY(!list->at(-1) && !list->at(0) && list->locateStep(QStringLiteral("x")) == -1);
    list->insertStep(0, nullptr);
    QVERIFY(list->isEmpty());
    auto* first = new TestStep;
    first->name = QStringLiteral("first");
    auto* second = new TestStep;
    second->name = QStringLiteral("second");
    list->insertStep(0, first);
    list->insertStep(1, second);
    QCOMPARE(first->parent(), &configuration);
    QVERIFY(first->isInitialized());
    QVERIFY(first->propertyManager()->containsProperty(QStringLiteral("Effort")));
    QVERIFY(configuration.isModified());

    // Moving marks the configuration modified and due for a refresh.
    configuration.setModificationState(false, 3);
    QSignalSpy moved(list, &BuildStepList::stepMoved);
    list->moveStepUp(1);
    QCOMPARE(list->steps(), (QList<TervalonCore::Interfaces::BuildStep*>{second, first}));
    list->moveStepDown(0);
    QCOMPARE(list->steps(), (QList<TervalonCore::Interfaces::BuildStep*>{first, second}));
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved.first(), (QList<QVariant>{1, 0}));
    QVERIFY(configuration.isModified());

    // A step whose task is busy cannot be removed.
    second->task()->startTask();
    QSignalSpy removed(list, &BuildStepList::stepRemoved);
    QVERIFY(!list->removeStep(1));
    QVERIFY(!list->removeStep(5));
    QCOMPARE(removed.size(), 0);
    second->task()->completeTask(Core::Interfaces::ITask::TaskSuccessful);
    QPointer<TestStep> gone = second;
    bool alive_before = false;
    bool alive_after = true;
    const auto before = connect(list, &BuildStepList::aboutToRemoveStep, this, [&] { alive_before = gone; });
    const auto after = connect(list, &BuildStepList::stepRemoved, this, [&] { alive_after = gone; });
    QVERIFY(list->removeStep(1));
    disconnect(before);
    disconnect(after);
    QVERIFY(alive_before && !alive_after);
    QCOMPARE(removed.size(), 1);

    auto* disabled = new TestStep;
    disabled->name = QStringLiteral("a");
    first->name = QStringLiteral("b");
    configuration.buildStepList(1)->insertStep(0, disabled);
    disabled->setEnabled(false);
    const QMap<QString, bool> names = configuration.stepNamesInOrder(-1);
    QCOMPARE(names.keys(), (QStringList{"a", "b"}));
    QCOMPARE(names.values(), (QList<bool>{false, true}));
    QCOMPARE(configuration.steps(-1), (QList<TervalonCore::Interfaces::BuildStep*>{disabled, first}));
    QVERIFY(configuration.steps(3).isEmpty());

    configuration.clear();
    QCOMPARE(configuration.stepCount(), 0);
}

void tst_BuildConfiguration::rangesFindStepsByIdentity()
{
    BuildConfiguration configuration(QStringLiteral("Flow"));
    QList<TestStep*> steps;
    for (int type : {1, 2, 2, 2, 4}) {
        auto* step = new TestStep;
        step->name = QStringLiteral("Custom Build Step");
        configuration.buildStepList(type)->insertStep(configuration.buildStepList(type)->count(), step);
        steps << step;
    }
    const auto enabled = [&] {
        QString flags;
        for (const TestStep* step : std::as_const(steps))
            flags += step->enabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    };
    // Steps of one name: the range starts at the step given, not at the
    // first step that shares its name.
    configuration.setEnabledBeforeStep(steps.at(3), false);
    QCOMPARE(enabled(), QStringLiteral("00011"));
    configuration.setEnabledAfterStepCurrentList(steps.at(1), false);
    QCOMPARE(enabled(), QStringLiteral("00001"));
    configuration.setEnabledAfterStep(steps.at(2), true);
    QCOMPARE(enabled(), QStringLiteral("00011"));
    steps.at(2)->setEnabledBeforeStepCurrentList(steps.at(2), true);
    QCOMPARE(enabled(), QStringLiteral("01011"));

    // A step no list holds changes nothing, in any variant.
    TestStep stranger;
    stranger.name = QStringLiteral("Custom Build Step");
    configuration.setEnabledBeforeStep(&stranger, true);
    configuration.setEnabledAfterStep(&stranger, true);
    configuration.setEnabledBeforeStepCurrentList(&stranger, true);
    configuration.setRunStateBeforeStep(&stranger, BuildConfiguration::StateSkipped);
    QCOMPARE(enabled(), QStringLiteral("01011"));
    QCOMPARE(steps.first()->runState(), BuildConfiguration::StateNeverRun);

    // Outdated only reaches steps that are up to date.
    steps.at(0)->setRunState(BuildConfiguration::StateUpToDateClean, false);
    steps.at(1)->setRunState(BuildConfiguration::StateUpToDateWarnings, false);
    steps.at(2)->setRunState(BuildConfiguration::StateAborted, false);
    configuration.setRunStateBeforeStep(steps.at(3), BuildConfiguration::StateOutdated);
    QCOMPARE(steps.at(0)->runState(), BuildConfiguration::StateOutdated);
    QCOMPARE(steps.at(1)->runState(), BuildConfiguration::StateOutdated);
    QCOMPARE(steps.at(2)->runState(), BuildConfiguration::StateAborted);
}

void tst_BuildConfiguration::runStateWords_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("icon");
    QTest::newRow("0") << 0 << "NeverRun" << "black" << false;
    QTest::newRow("1") << 1 << "Skipped" << "grey" << false;
    QTest::newRow("2") << 2 << "UpToDateClean" << "green" << true;
    QTest::newRow("3") << 3 << "UpToDateWarnings" << "green" << true;
    QTest::newRow("4") << 4 << "Aborted" << "red" << true;
    QTest::newRow("5") << 5 << "Outdated" << "blue" << true;
    QTest::newRow("6") << 6 << "Busy" << "purple" << true;
    QTest::newRow("7") << 7 << "OutdatedFlow" << "blue" << true;
    QTest::newRow("out of range") << 9 << QString() << QString() << false;
}

void tst_BuildConfiguration::runStateWords()
{
    QFETCH(int, state);
    QFETCH(QString, word);
    QFETCH(QString, colour);
    QFETCH(bool, icon);
    const auto value = RS(state);
    QCOMPARE(BuildConfiguration::runStateToString(value), word);
    QCOMPARE(BuildConfiguration::runStateToString(value).isNull(), word.isNull());
    QCOMPARE(BuildConfiguration::runStateDisplayColor(value), colour);
    QCOMPARE(!BuildConfiguration::runStateIcon(value).isNull(), icon);
    if (!word.isEmpty()) {
        QCOMPARE(int(BuildConfiguration::stringToRunState(word)), state);
        QCOMPARE(BuildConfiguration::stringToRunState(word.toLower()), BuildConfiguration::StateNeverRun);
    }
}

void tst_BuildConfiguration::taskResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");
    QTest::newRow("no result") << 0 << 0;
    QTest::newRow("successful") << 1 << 2;
    QTest::newRow("with warnings") << 2 << 3;
    QTest::newRow("from a clean log") << 4 << 2;
    QTest::newRow("warnings and errors") << 5 << 3;
    QTest::newRow("failed") << 6 << 4;
}

void tst_BuildConfiguration::taskResults()
{
    QFETCH(int, result);
    QFETCH(int, state);
    TestSupport::FakeDesign design;
    design.workingFolder_ = m_folder.path();
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setDesign(&design);
    auto* step = new TestStep;
    configuration.buildStepList(2)->insertStep(0, step);
    QSignalSpy states(step, &TestStep::runStateChanged);
    step->task()->startTask();
    QCOMPARE(step->runState(), BuildConfiguration::StateBusy);
    QCOMPARE(step->propertyManager()->getPropertyValueString(QStringLiteral("State")), QStringLiteral("NeverRun"));
    step->task()->completeTask(Core::Interfaces::ITask::TaskResult(result));
    QCOMPARE(int(step->runState()), state);
    QCOMPARE(states.size(), state == 0 ? 2 : 2);
    const QString rich = step->displayName(0, true);
    QVERIFY2(rich.startsWith(QStringLiteral("<font color='") + BuildConfiguration::runStateDisplayColor(RS(state))),
             qPrintable(rich));

    configuration.startTask();
    QCOMPARE(configuration.runState(), BuildConfiguration::StateBusy);
    configuration.completeTask(Core::Interfaces::ITask::TaskResult(result));
    QCOMPARE(int(configuration.runState()), state);
    QCOMPARE(configuration.referencePropertyManager()->propertyCount() > 0, state == 2 || state == 3);
}

void tst_BuildConfiguration::stepStateOverride()
{
    TestSupport::FakeDesign design;
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setDesign(&design);
    auto* step = new TestStep;
    configuration.buildStepList(2)->insertStep(0, step);
    step->run(Core::Interfaces::ITask::TaskSuccessful);
    configuration.setRunState(BuildConfiguration::StateUpToDateClean, true);
    QCOMPARE(step->runState(), BuildConfiguration::StateUpToDateClean);
    QVERIFY(step->referencePropertyManager()->propertyCount() > 0);

    QVERIFY(step->propertyManager()->setPropertyValueString(QStringLiteral("State"), QStringLiteral("Outdated")));
    QCOMPARE(step->runState(), BuildConfiguration::StateOutdated);
    QCOMPARE(configuration.runState(), BuildConfiguration::StateOutdatedFlow);
    QCOMPARE(configuration.lastOutdatedStateChangeEventDescription(),
             QStringLiteral("Performed manual state override on build step \"Test Step\""));
    QCOMPARE(step->referencePropertyManager()->propertyCount(), 0);
    QVERIFY(step->dependentFiles().isEmpty());
    QVERIFY(step->displayName(0, true).endsWith(QLatin1String("  (Outdated)</font>")));
}

void tst_BuildConfiguration::flowChangesOutdateConfiguration()
{
    TestSupport::FakeDesign design;
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setDesign(&design);
    auto* step = new TestStep;
    configuration.buildStepList(2)->insertStep(0, step);
    configuration.setRunState(BuildConfiguration::StateUpToDateClean, true);
    step->setEnabled(false);
    QCOMPARE(configuration.runState(), BuildConfiguration::StateOutdatedFlow);
    QCOMPARE(configuration.lastOutdatedStateChangeEventDescription(), QStringLiteral("Disabled step \"Test Step\""));

    configuration.setRunState(BuildConfiguration::StateAborted, false);
    configuration.setLastOutdatedStateChangeEventDescription(QString());
    configuration.buildStepList(4)->insertStep(0, new TestStep);
    QCOMPARE(configuration.runState(), BuildConfiguration::StateAborted);
    QVERIFY(configuration.lastOutdatedStateChangeEventDescription().isEmpty());

    // Configuration-wide properties outdate an up-to-date configuration and
    // putting them back makes it clean again.
    configuration.setRunState(BuildConfiguration::StateUpToDateWarnings, true);
    configuration.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    QCOMPARE(configuration.runState(), BuildConfiguration::StateOutdated);
    QVERIFY(configuration.lastOutdatedStateChangeEventDescription().contains(
        QLatin1String("1: Deliver Notifications.\n    New vs. Old = FALSE,TRUE")));
    configuration.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("TRUE"));
    QCOMPARE(configuration.runState(), BuildConfiguration::StateUpToDateClean);

    // Without a design a state is stored silently.
    BuildConfiguration loose;
    QSignalSpy changes(&loose, &BuildConfiguration::runStateChanged);
    loose.setRunState(BuildConfiguration::StateUpToDateClean, true);
    QCOMPARE(loose.runState(), BuildConfiguration::StateUpToDateClean);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(loose.referencePropertyManager()->propertyCount(), 0);
}

void tst_BuildConfiguration::propertyAccess()
{
    BuildConfiguration configuration(QStringLiteral("Flow"));
    auto* a = new TestStep;
    auto* b = new TestStep;
    configuration.buildStepList(1)->insertStep(0, a);
    configuration.buildStepList(4)->insertStep(0, b);
    a->propertyManager()->addProperty(QStringLiteral("buildTargetPath"), QStringLiteral("step value"));
    QVERIFY(configuration.setPropertyValueString(QStringLiteral("buildtargetpath"), QStringLiteral("/a/../b//c")));
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("buildTargetPath")), QStringLiteral("/a/../b//c"));
    QCOMPARE(a->propertyManager()->getPropertyValueString(QStringLiteral("buildTargetPath")),
             QStringLiteral("step value"));
    QCOMPARE(configuration.getPropertyCount(QStringLiteral("buildTargetPath")), 1);
    QCOMPARE(configuration.getTargetPath(), QDir::toNativeSeparators(QStringLiteral("/b/c")));

    QCOMPARE(configuration.getPropertyCount(QStringLiteral("effort")), 2);
    QVERIFY(configuration.setPropertyValueString(QStringLiteral("Effort"), QStringLiteral("8")));
    QCOMPARE(a->propertyManager()->getPropertyValueString(QStringLiteral("Effort")), QStringLiteral("8"));
    QCOMPARE(b->propertyManager()->getPropertyValueString(QStringLiteral("Effort")), QStringLiteral("8"));
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("Effort")), QStringLiteral("8"));

    QVERIFY(!configuration.getPropertyValue(QStringLiteral("none")).isValid());
    QVERIFY(configuration.getPropertyMatchesDefault(QStringLiteral("none")));
    QVERIFY(!configuration.setPropertyValue(QStringLiteral("none"), 1));
    QVERIFY(!configuration.findConfigurationStepPropertyInStep(nullptr, QStringLiteral("Effort")));
    QCOMPARE(configuration.containsProperty(QStringLiteral("Level"), true, QStringLiteral("Other")),
             configuration.findConfigurationStepPropertyInStep(a, QStringLiteral("Effort"))
                 ? configuration.containsProperty(QStringLiteral("Level"), true, QStringLiteral("Other"))
                 : nullptr);
    QVERIFY(configuration.containsProperty(QStringLiteral("Level"), true, QStringLiteral("Other")));

    // Writing into the steps of the configuration.
    a->propertyManager()->addProperty(QStringLiteral("customNodes"))->setType(
        TervalonCore::BuildStepProperty::TypeVariant);
    a->addCustomNodeMapping(QStringLiteral("*_xst.*"), QStringLiteral("XST"));
    a->addCustomNodeMapping(QStringLiteral("*_xst.*"), QStringLiteral("Synthesis"));
    const QVariantMap nodes = a->propertyManager()->getPropertyValue(QStringLiteral("customNodes")).toMap();
    QCOMPARE(nodes.size(), 1);
    QCOMPARE(nodes.value(QStringLiteral("*_xst.*")).toString(), QStringLiteral("Synthesis"));
    TervalonCore::BuildStepProperty* ignore = b->propertyManager()->addProperty(QStringLiteral("cleanupIgnoreFiles"));
    ignore->setType(TervalonCore::BuildStepProperty::TypeFileList);
    a->addCleanupIgnoreFile(QStringLiteral("/w/a.txt"));
    a->addCleanupIgnoreFile(QStringLiteral("/w/a.txt"));
    QCOMPARE(ignore->fileList(), QStringList{QDir::toNativeSeparators(QStringLiteral("/w/a.txt"))});
}

void tst_BuildConfiguration::targetPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << "My Flow" << true << QString() << QString() << "/home/u/dsn/build/my_flow";
    QTest::newRow("lower case off") << "My Flow" << false << QString() << QString() << "/home/u/dsn/build/My_Flow";
    QTest::newRow("design macros") << "F" << true << "%{DESIGN_PATH}/out/%{DESIGN_NAME}_%{DESIGN_VERSION}"
                                   << QString() << "/home/u/dsn/out/rotor_1_002";
    QTest::newRow("unknown structure target") << "F" << true << QString() << "Nowhere" << "/home/u/dsn/build/f";
    QTest::newRow("structure target") << "F" << true << QString() << "Sim" << "/home/u/dsn/sim/rotor/f";
    QTest::newRow("dots and slashes in the name") << "../../etc/x" << true << QString() << QString()
                                                  << "/home/u/dsn/build/______etc_x";
    QTest::newRow("relative pattern") << "F" << true << "build/%{BUILD_CONFIG_NAME}" << QString()
                                      << "/home/u/dsn/build/f";
}

void tst_BuildConfiguration::targetPaths()
{
    QFETCH(QString, name);
    QFETCH(bool, lowerCase);
    QFETCH(QString, pattern);
    QFETCH(QString, targetName);
    QFETCH(QString, expected);
    {
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/General/create_lower_case_working_paths"), lowerCase);
        if (!pattern.isEmpty())
            settings.setValue(QStringLiteral("Designs/Environment/default_design_target_path"), pattern);
    }
    TestSupport::FakeDesign design;
    design.name = QStringLiteral("Rotor");
    design.major = 1;
    design.minor = 2;
    design.workingFolder_ = QStringLiteral("/home/u/dsn");
    TervalonCore::DesignStructure structure(QStringLiteral("targets"));
    TervalonCore::DesignTarget* simulation = structure.addDesignTarget(QStringLiteral("Sim"));
    simulation->setTargetType(TervalonCore::DesignTarget::TargetBuild);
    simulation->setTargetPathSpecification(QStringLiteral("%{DESIGN_PATH}/sim/%{DESIGN_NAME}/%{BUILD_CONFIG_NAME}"));
    design.structure = &structure;
    BuildConfiguration configuration(name);
    if (!targetName.isEmpty())
        configuration.setPropertyValueString(QStringLiteral("buildTargetName"), targetName);
    configuration.setDesign(&design);
    QCOMPARE(configuration.getTargetPath(), QDir::toNativeSeparators(expected));
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("designName")), QStringLiteral("Rotor"));
    QCOMPARE(configuration.getPropertyValueString(QStringLiteral("designVersionMinor")), QStringLiteral("2"));
}

void tst_BuildConfiguration::refreshMessagesAndMacros()
{
    class Reporting : public TestStep
    {
    public:
        QMap<QString, int> refresh() override
        {
            TestStep::refresh();
            return {{QStringLiteral("same problem"), 8}};
        }
    };
    TestSupport::FakeDesign design;
    design.workingFolder_ = QStringLiteral("/w");
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setDesign(&design);
    configuration.buildStepList(2)->insertStep(0, new Reporting);
    configuration.buildStepList(2)->insertStep(1, new Reporting);
    auto* disabled = new Reporting;
    configuration.buildStepList(4)->insertStep(0, disabled);
    disabled->setEnabled(false);
    auto* custom = configuration.propertyManager()->addProperty(QStringLiteral("TOOL"));
    custom->setIsMacro(true);
    custom->setMacroMode(TervalonCore::BuildStepProperty::MacroExpandedCustom);
    custom->setValueString(QStringLiteral("xst"));

    QSignalSpy completed(&configuration, &BuildConfiguration::notifyRefreshCompleted);
    const TervalonCore::RefreshMessages messages = configuration.refresh();
    QCOMPARE(messages.values(QStringLiteral("same problem")).size(), 2);
    QCOMPARE(configuration.lastRefreshErrorCount(), 2);
    QCOMPARE(completed.size(), 1);
    const TervalonCore::MacroExpander expander = configuration.macroExpander();
    QCOMPARE(expander.expandMacrosInExpression(QStringLiteral("%{designName}/%{TOOL}")),
             QStringLiteral("FakeDesign/xst"));
    QCOMPARE(expander.expandMacrosInExpression(QStringLiteral("%{buildTargetPath}")),
             QDir::toNativeSeparators(QStringLiteral("/w/build/flow")));

    design.name = QStringLiteral("Renamed");
    configuration.refresh(TervalonCore::RefreshMessages(), false, false);
    QCOMPARE(configuration.macroExpander().expandMacro(QStringLiteral("designName")), QStringLiteral("FakeDesign"));
    QCOMPARE(completed.size(), 1);
    configuration.refresh();
    QCOMPARE(configuration.macroExpander().expandMacro(QStringLiteral("designName")), QStringLiteral("Renamed"));
}

void tst_BuildConfiguration::stepDisplayNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("cut");
    QTest::newRow("no limit") << 45 << 0 << 45 << false;
    QTest::newRow("cut to the limit") << 45 << 40 << 40 << true;
    QTest::newRow("exactly the limit") << 40 << 40 << 40 << false;
}

void tst_BuildConfiguration::stepDisplayNames()
{
    QFETCH(int, length);
    QFETCH(int, maximum);
    QFETCH(int, shown);
    QFETCH(bool, cut);
    TestStep step;
    step.name = QString(length, QLatin1Char('n'));
    step.initialize();
    const QString name = step.displayName(maximum, false);
    QCOMPARE(name.size(), shown);
    QCOMPARE(name.endsWith(QLatin1String("...")), cut);
    QCOMPARE(step.displayName(maximum, true), QStringLiteral("<font color='black'>") + name + QStringLiteral("</font>"));
}

void tst_BuildConfiguration::bookkeeping()
{
    BuildConfiguration configuration(QStringLiteral("Flow"));
    QCOMPARE(configuration.generateInfoBarEntryId(), QStringLiteral("Flow_0"));
    QCOMPARE(configuration.generateInfoBarEntryId(), QStringLiteral("Flow_1"));
    configuration.clearInfoBarEntries();
    QCOMPARE(configuration.generateInfoBarEntryId(), QStringLiteral("Flow_2"));
    configuration.addModifiedOnLoadDetailsItem(QStringLiteral("a"));
    configuration.addModifiedOnLoadDetailsItem(QStringLiteral("b"));
    QCOMPARE(Core::ObjectManager::getSharedProperty(&configuration, QStringLiteral("Changed On Load Details"))
                 .value()
                 .toString(),
             QStringLiteral("a::b"));

    QSignalSpy modified(&configuration, &BuildConfiguration::modificationStateChanged);
    configuration.setConfigurationDescription(QString());
    QCOMPARE(modified.size(), 0);
    configuration.setConfigurationDescription(QStringLiteral("mine"));
    QVERIFY(configuration.isModified());
    configuration.setDefaultDescription(QStringLiteral("default"));
    QCOMPARE(Core::ObjectManager::getSharedProperty(&configuration, QStringLiteral("cvx.role.Tooltip")).value().toString(),
             QStringLiteral("default"));
    QCOMPARE(configuration.configurationDescription(), QStringLiteral("mine"));
    modified.clear();
    configuration.setModificationState(false, 1);
    configuration.setModificationState(false, 1);
    QCOMPARE(modified.size(), 2);

    auto* step = new TestStep;
    configuration.buildStepList(2)->insertStep(0, step);
    configuration.setExportTargetPath(QStringLiteral("a//b/../c"));
    QCOMPARE(configuration.exportTargetPath(), QDir::toNativeSeparators(QStringLiteral("a/c")));
    QCOMPARE(step->exportTargetPath(), configuration.exportTargetPath());

    QSignalSpy enabled(step, &TestStep::enabledChanged);
    step->setModificationState(false, 1);
    step->setEnabled(true);
    QCOMPARE(enabled.size(), 0);
    QVERIFY(!step->isModified());
    step->setEnabled(false);
    QCOMPARE(enabled.size(), 1);
    QVERIFY(step->isModified());
}

void tst_BuildConfiguration::pathStartsMove()
{
    TestSupport::FakeDesign design;
    design.workingFolder_ = QStringLiteral("/old/dsn");
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setDesign(&design);
    configuration.buildStepList(2)->insertStep(0, new TestStep);
    Core::Task task(QStringLiteral("move"));
    configuration.updatePathStarts(QStringLiteral("/old"), QStringLiteral("/new"), &task);
    QCOMPARE(configuration.getTargetPath(), QDir::toNativeSeparators(QStringLiteral("/new/dsn/build/flow")));
    configuration.updatePathStarts(QStringLiteral("/elsewhere"), QStringLiteral("/x"), &task);
    QCOMPARE(configuration.getTargetPath(), QDir::toNativeSeparators(QStringLiteral("/new/dsn/build/flow")));
    const QString log = task.logText();
    QVERIFY(log.contains(QLatin1String("Updating target path of build configuration. Previous: \"")));
    QVERIFY(log.contains(QLatin1String("Not updating target path of build configuration since it does not start "
                                       "with the search path. Searching for: \"/elsewhere\"")));
    QCOMPARE(log.count(QLatin1String("Updating path starts in build step \"Test Step\"")), 2);
}

void tst_BuildConfiguration::displayedAlias()
{
    TestSupport::FakeDesign design;
    Core::Observer observer(QStringLiteral("Configurations"));
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setDesign(&design);
    QVERIFY(observer.attachSubject(&configuration));
    const auto alias = [&] {
        return Core::ObjectManager::getMultiContextPropertyValue(&configuration,
                                                                 QStringLiteral("cvx.filters.DisplayedAliasMap"),
                                                                 observer.observerID())
            .toString();
    };
    configuration.setRunState(BuildConfiguration::StateOutdated, false);
    QCOMPARE(alias(), QStringLiteral("Flow (00:00:00.000)"));
    QCOMPARE(configuration.displayName(), QStringLiteral("<font color='blue'>Flow (Outdated)</font>"));
    configuration.setRunState(BuildConfiguration::StateAborted, false);
    QCOMPARE(alias(), QStringLiteral("Flow"));
    observer.detachSubject(&configuration);
}

TRV_TEST_MAIN(tst_BuildConfiguration)
#include "tst_buildconfiguration.moc"
