#include <testsupport/teststep.h>

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::DesignManager;
using Result = Core::Interfaces::ITask::TaskResult;

// A step that ran keeps a reference of its dependent files and properties
// and turns outdated, with a reason, when either changes.
class tst_StepOutdated : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contentChangeAndRevert();
    void fileListChanges();
    void missingFileAtRunTime();
    void propertyChanges();
    void propertyChangeWithoutDependentFiles();
    void referenceOnlyInGoodStates();
    void dependentFilesRelativeToTarget();
    void eventDetailsShown();

private:
    void write(const QString& name, const QByteArray& content);
    void check() { m_step->refreshDependencies(true, false); }

    TestSupport::TemporaryFolder m_definitions;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestSupport::FakeDesign> m_design;
    std::unique_ptr<BuildConfiguration> m_configuration;
    TestStep* m_step = nullptr;
};

void tst_StepOutdated::initTestCase()
{
    QVERIFY(DesignManager::instance());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    TestStep::definitionFile = m_definitions.writeFile(QStringLiteral("TestStep.csv"), testDefinitions());
}

void tst_StepOutdated::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestSupport::FakeDesign>();
    m_design->workingFolder_ = m_folder->path();
    m_configuration = std::make_unique<BuildConfiguration>(QStringLiteral("Flow"));
    m_configuration->setDesign(m_design.get());
    m_step = new TestStep;
    m_configuration->buildStepList(2)->insertStep(0, m_step);
    write(QStringLiteral("a.vhd"), "entity a");
    write(QStringLiteral("b.vhd"), "entity b");
    m_step->files = QStringList{m_folder->filePath(QStringLiteral("b.vhd")), m_folder->filePath(QStringLiteral("a.vhd"))};
}

void tst_StepOutdated::cleanup()
{
    m_configuration.reset();
    m_design.reset();
    m_folder.reset();
}

void tst_StepOutdated::write(const QString& name, const QByteArray& content)
{
    m_folder->writeFile(name, content);
}

void tst_StepOutdated::contentChangeAndRevert()
{
    m_step->run(Result::TaskSuccessful);
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateClean);
    QVERIFY(m_step->dependentFileMonitoringEnabled());
    const int reference = m_step->dependentFilesHashCodePrevious();
    QVERIFY(reference != -1);

    // The watcher reports the change by itself.
    write(QStringLiteral("a.vhd"), "entity a is changed");
    QTRY_COMPARE(m_step->runState(), BuildConfiguration::StateOutdated);
    const QString event = m_step->lastOutdatedStateChangeEvent();
    QVERIFY2(event.startsWith(QLatin1String("Detected file dependencies change on step \"Test Step\":\n\nThe contents "
                                            "of the files in the dependent file set of this step changed:\n\nOld "
                                            "hash: ")
                              + QString::number(reference) + QLatin1String("\nNew hash: ")),
             qPrintable(event));
    QVERIFY(m_step->lastOutdatedEventAction()->isVisible());

    write(QStringLiteral("a.vhd"), "entity a");
    check();
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateClean);
    QVERIFY(m_step->lastOutdatedStateChangeEvent().isEmpty());
    QVERIFY(!m_step->lastOutdatedEventAction()->isVisible());
}

void tst_StepOutdated::fileListChanges()
{
    m_step->run(Result::TaskSuccessfulWithWarnings);
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateWarnings);
    QFile::remove(m_folder->filePath(QStringLiteral("b.vhd")));
    m_step->files.removeLast();
    check();
    QCOMPARE(m_step->runState(), BuildConfiguration::StateOutdated);
    const QString a = QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("a.vhd")));
    const QString b = QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("b.vhd")));
    QCOMPARE(m_step->lastOutdatedStateChangeEvent(),
             QStringLiteral("Detected file dependencies change on step \"Test Step\":\n\nThe list of files in the "
                            "dependent file set changed:\n\nNew file set:\n1: %1\nPrevious file set:\n1: %2\n2: %1\n")
                 .arg(b, a));
    m_step->run(Result::TaskSuccessful);
    m_step->files.clear();
    check();
    QVERIFY(m_step->lastOutdatedStateChangeEvent().contains(QLatin1String("New file set: Empty\nPrevious file set:\n1: ")));
}

void tst_StepOutdated::missingFileAtRunTime()
{
    // A file the step depends on but that is not there yet: the step that
    // just finished is up to date, and becomes outdated when the file comes.
    m_step->files << m_folder->filePath(QStringLiteral("generated.ngc"));
    m_step->run(Result::TaskSuccessful);
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateClean);
    check();
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateClean);
    write(QStringLiteral("generated.ngc"), "netlist");
    check();
    QCOMPARE(m_step->runState(), BuildConfiguration::StateOutdated);
    QVERIFY(m_step->lastOutdatedStateChangeEvent().contains(QLatin1String("contents of the files")));
}

void tst_StepOutdated::propertyChanges()
{
    m_step->run(Result::TaskSuccessfulWithWarnings);
    m_step->propertyManager()->setPropertyValueString(QStringLiteral("Verbose"), QStringLiteral("TRUE"));
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateWarnings);
    m_step->propertyManager()->setPropertyValueString(QStringLiteral("Mode"), QStringLiteral("slow"));
    QCOMPARE(m_step->runState(), BuildConfiguration::StateOutdated);
    QCOMPARE(m_step->lastOutdatedStateChangeEvent(),
             QStringLiteral("Detected reference property changes in step \"Test Step\":\n\nThe following properties "
                            "changed:\n1: Mode.\n    New vs. Old = slow,fast\n"));
    m_step->propertyManager()->setPropertyValueString(QStringLiteral("Mode"), QStringLiteral("fast"));
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateClean);
}

void tst_StepOutdated::propertyChangeWithoutDependentFiles()
{
    m_step->files.clear();
    m_step->run(Result::TaskSuccessful);
    m_step->propertyManager()->setPropertyValueString(QStringLiteral("Effort"), QStringLiteral("9"));
    QCOMPARE(m_step->runState(), BuildConfiguration::StateOutdated);
    m_step->propertyManager()->setPropertyValueString(QStringLiteral("Effort"), QStringLiteral("5"));
    QCOMPARE(m_step->runState(), BuildConfiguration::StateUpToDateClean);
}

void tst_StepOutdated::referenceOnlyInGoodStates()
{
    for (const Result result : {Result::TaskFailed, Result::TaskNoResult}) {
        m_step->run(result);
        QVERIFY(m_step->dependentFiles().isEmpty());
        QCOMPARE(m_step->referencePropertyManager()->propertyCount(), 0);
        m_step->refreshDependencies(true, true);
        QVERIFY(m_step->dependentFiles().isEmpty());
    }
    m_step->run(Result::TaskSuccessful);
    QCOMPARE(m_step->dependentFiles().size(), 2);
    m_step->setRunState(BuildConfiguration::StateAborted, false);
    QVERIFY(m_step->dependentFiles().isEmpty());
    QVERIFY(!m_step->dependentFileMonitoringEnabled());
}

void tst_StepOutdated::dependentFilesRelativeToTarget()
{
    const QString target = m_configuration->getTargetPath();
    QCOMPARE(target, QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("build/flow"))));
    QDir().mkpath(target);
    QDir().mkpath(target + QStringLiteral("2"));
    m_folder->writeFile(QStringLiteral("build/flow/top.bit"), "bits");
    m_folder->writeFile(QStringLiteral("build/flow2/other.bit"), "bits");
    m_folder->writeFile(QStringLiteral("build/FLOW/upper.bit"), "bits");
    m_step->files = QStringList{target + QStringLiteral("/top.bit"), target + QStringLiteral("2/other.bit"),
                                m_folder->filePath(QStringLiteral("build/FLOW/upper.bit"))};
    m_step->run(Result::TaskSuccessful);
    m_configuration->setExportItemFlags(BuildConfiguration::ExportItemsDefault);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("tervalon:buildConfiguration"));
    doc.appendChild(root);
    m_configuration->setExportTargetPath(target);
    QCOMPARE(m_configuration->exportXml(&doc, &root), 0);
    m_configuration->setExportTargetPath(QString());
    QStringList stored;
    const QDomNodeList names = doc.elementsByTagName(QStringLiteral("tervalon:fileDependency"));
    for (int i = 0; i < names.size(); ++i)
        stored << names.at(i).firstChildElement(QStringLiteral("tervalon:name")).text();
    // Relative only inside the target folder itself, on a folder boundary
    // and with the file system's case.
    QVERIFY2(stored.contains(QStringLiteral("top.bit")), qPrintable(stored.join(QLatin1Char(' '))));
    QVERIFY(stored.contains(QDir::toNativeSeparators(target + QStringLiteral("2/other.bit"))));
    QVERIFY(stored.contains(QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("build/FLOW/upper.bit")))));
}

void tst_StepOutdated::eventDetailsShown()
{
    TestSupport::ScriptedAnswers answers;
    m_step->showLastOutdatedStateChangeEvent();
    m_step->run(Result::TaskSuccessful);
    m_step->propertyManager()->setPropertyValueString(QStringLiteral("Mode"), QStringLiteral("slow"));
    m_step->lastOutdatedEventAction()->trigger();
    m_configuration->showLastOutdatedStateChangeEvent();
    const QList<TestSupport::ScriptedAnswers::Record> records = answers.records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0).question.title, QStringLiteral("Outdated State Change Event Details: Test Step"));
    QCOMPARE(records.at(0).question.text,
             QStringLiteral("No outdated state change event details are available for this step."));
    QVERIFY(records.at(0).question.detailedText.isEmpty());
    QCOMPARE(records.at(1).question.detailedText, m_step->lastOutdatedStateChangeEvent());
    QCOMPARE(records.at(2).question.title, QStringLiteral("Outdated State Change Event Details: Flow"));
    QCOMPARE(records.at(2).question.text,
             QStringLiteral("No outdated state change event details are available for this configuration."));
}

TRV_TEST_MAIN(tst_StepOutdated)
#include "tst_stepoutdated.moc"
