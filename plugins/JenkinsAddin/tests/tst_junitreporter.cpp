#include "buildstepjunitreporter.h"

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <designs/design.h>
#include <manager/designmanager.h>

#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/testsupport.h>

#include <QDomDocument>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <unistd.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Core::Interfaces::ITask;
using Plugins::Jenkins::BuildStepJUnitReporter;
using TervalonCore::Interfaces::BuildStep;

namespace {

const char kStructureId[] = "junit.test";

// A task whose run took as long as the test says.
class TimedTask : public Core::Task
{
public:
    explicit TimedTask(QObject* parent)
        : Core::Task(QStringLiteral("Timed"), true, parent)
    {
        setCanStart(true);
    }
    int elapsedTime() const override { return m_elapsed; }
    void setElapsed(int msec) { m_elapsed = msec; }

private:
    int m_elapsed = 0;
};

// A step that ends its run as the test says.
class RunStep : public BuildStep
{
public:
    explicit RunStep(const QString& name)
        : m_task(new TimedTask(this))
    {
        setObjectName(name);
    }
    void initialize(ITask* task = nullptr) override
    {
        BuildStep::initialize(task);
        setInitialized(true);
    }
    QString stepName() const override { return objectName(); }
    QIcon stepIcon() const override { return QIcon(); }
    Core::CorvexaCategory stepCategory() const override { return Core::CorvexaCategory(QStringLiteral("Tests")); }
    QString stepDescription() const override { return QStringLiteral("A step of the tests"); }
    ITask* stepTask() const override { return m_task; }

    void finish(ITask::TaskResult result, int msec, const QStringList& errors = {})
    {
        m_task->startTask();
        for (const QString& error : errors)
            m_task->logError(error);
        m_task->setElapsed(msec);
        m_task->completeTask(result);
    }

private:
    TimedTask* m_task;
};

} // namespace

// The JUnit reporter step writes a report of its configuration's last run.
class tst_JUnitReporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportsOfRuns_data();
    void reportsOfRuns();
    void failedStepCarriesItsErrors();
    void reporterAloneReportsNothing();
    void pathIsExpandedAndItsFolderMade();
    void unwritableReportFailsTheStep();
    void reportThroughALink_data();
    void reportThroughALink();
    void stepNeedsDesignAndConfiguration();
    void initializeLoadsTheDefinitions();

private:
    RunStep* addStep(const QString& name, int list = BuildStep::StepBuild);
    BuildStepJUnitReporter* addReporter(const QString& path);
    ITask::TaskResult run(BuildStepJUnitReporter* reporter);
    // The report file as a document, after xmllint validated it.
    QDomElement validatedSuite(const QString& path);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
    std::unique_ptr<BuildConfiguration> m_configuration;
    QDomDocument m_report;
};

void tst_JUnitReporter::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    const QString properties = m_session.filePath("session/builds/properties");
    QVERIFY(QDir().mkpath(properties));
    QVERIFY(QFile::copy(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../resources/config/tervalon_app_data/session/"
                                       "builds/properties/BuildStepJUnitReporter.csv"),
                        properties + "/BuildStepJUnitReporter.csv"));
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    QVERIFY(TestSupport::registerStructure(QLatin1String(kStructureId)));
}

void tst_JUnitReporter::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = TestSupport::openDesign(QStringLiteral("Top"), QLatin1String(kStructureId), m_files->filePath("work"));
    QVERIFY(m_design);
    m_configuration = std::make_unique<BuildConfiguration>(QStringLiteral("Flow"));
    m_configuration->setDesign(m_design.get());
}

void tst_JUnitReporter::cleanup()
{
    m_configuration.reset();
    m_design.reset();
    m_files.reset();
}

RunStep* tst_JUnitReporter::addStep(const QString& name, int list)
{
    auto* step = new RunStep(name);
    m_configuration->buildStepList(list)->insertStep(m_configuration->buildStepList(list)->count(), step);
    step->initialize();
    return step;
}

BuildStepJUnitReporter* tst_JUnitReporter::addReporter(const QString& path)
{
    auto* reporter = new BuildStepJUnitReporter;
    BuildStepList* list = m_configuration->buildStepList(BuildStep::StepFinalization);
    list->insertStep(list->count(), reporter);
    reporter->initialize();
    if (!path.isNull())
        reporter->propertyManager()->setPropertyValueString("Report File Path", path);
    return reporter;
}

ITask::TaskResult tst_JUnitReporter::run(BuildStepJUnitReporter* reporter)
{
    m_configuration->refresh();
    auto* task = qobject_cast<Core::Task*>(reporter->stepTask()->objectBase());
    task->start();
    return task->result();
}

QDomElement tst_JUnitReporter::validatedSuite(const QString& path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--schema"), TestSupport::fixturesPath("junit.xsd"), path});
    if (!lint.waitForFinished(20000) || lint.exitCode() != 0) {
        qWarning().noquote() << lint.readAllStandardError();
        return QDomElement();
    }
    const QByteArray bytes = TestSupport::readFile(path);
    if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE testsuites>\n")
        || !m_report.setContent(bytes))
        return QDomElement();
    return m_report.documentElement().firstChildElement("testsuite");
}

void tst_JUnitReporter::reportsOfRuns_data()
{
    QTest::addColumn<QStringList>("runs"); // per step: how its run ended, or "skipped" / "never"
    QTest::addColumn<QList<int>>("counters"); // tests, failures, disabled
    QTest::addColumn<QStringList>("cases"); // per test case: name, time and its child element
    QTest::newRow("passing") << QStringList{"clean", "warnings"} << QList<int>{2, 0, 0}
                             << QStringList{"clean 1.250 -", "warnings 1.250 -"};
    QTest::newRow("failing") << QStringList{"clean", "failed"} << QList<int>{2, 1, 0}
                             << QStringList{"clean 1.250 -", "failed 1.250 error"};
    QTest::newRow("skipped") << QStringList{"skipped", "clean"} << QList<int>{1, 0, 1}
                             << QStringList{"skipped 0 skipped", "clean 1.250 -"};
    QTest::newRow("mixed") << QStringList{"clean", "warnings", "skipped", "failed", "never"} << QList<int>{3, 1, 1}
                           << QStringList{"clean 1.250 -", "warnings 1.250 -", "skipped 0 skipped", "failed 1.250 error"};
    QTest::newRow("over a minute") << QStringList{"long"} << QList<int>{1, 0, 0} << QStringList{"long 3725.045 -"};
}

void tst_JUnitReporter::reportsOfRuns()
{
    QFETCH(QStringList, runs);
    QFETCH(QList<int>, counters);
    QFETCH(QStringList, cases);
    for (const QString& run : runs) {
        RunStep* step = addStep(run);
        if (run == "clean")
            step->finish(ITask::TaskSuccessful, 1250);
        else if (run == "warnings")
            step->finish(ITask::TaskSuccessfulWithWarnings, 1250);
        else if (run == "failed")
            step->finish(ITask::TaskFailed, 1250, {"A"});
        else if (run == "long")
            step->finish(ITask::TaskSuccessful, 3725045);
        else if (run == "skipped")
            step->setRunState(BuildConfiguration::StateSkipped, false);
    }
    const QString path = m_files->filePath("reports/flow.xml");
    BuildStepJUnitReporter* reporter = addReporter(path);
    QCOMPARE(run(reporter), ITask::TaskSuccessful);

    const QDomElement suite = validatedSuite(path);
    QVERIFY(!suite.isNull());
    QCOMPARE(suite.attribute("name"), QStringLiteral("Flow"));
    QCOMPARE((QList<int>{suite.attribute("tests").toInt(), suite.attribute("failures").toInt(),
                         suite.attribute("disabled").toInt()}),
             counters);
    QVERIFY(QDateTime::fromString(suite.attribute("timestamp"), Qt::TextDate).isValid());
    QStringList written;
    for (QDomElement testcase = suite.firstChildElement("testcase"); !testcase.isNull();
         testcase = testcase.nextSiblingElement("testcase")) {
        QCOMPARE(testcase.attribute("classname"), QStringLiteral("Build.Flow"));
        const QDomElement child = testcase.firstChildElement();
        written.append(QStringLiteral("%1 %2 %3").arg(testcase.attribute("name"), testcase.attribute("time"),
                                                      child.isNull() ? QStringLiteral("-") : child.tagName()));
    }
    QCOMPARE(written, cases);
}

// Errors newest first, each closed by a carriage return; the message is the last.
void tst_JUnitReporter::failedStepCarriesItsErrors()
{
    addStep("two errors")->finish(ITask::TaskFailed, 10, {"A", "B"});
    addStep("no errors")->finish(ITask::TaskFailed, 10);
    const QString path = m_files->filePath("report.xml");
    QCOMPARE(run(addReporter(path)), ITask::TaskSuccessful);
    const QDomElement suite = validatedSuite(path);
    const QDomElement first = suite.firstChildElement("testcase").firstChildElement("error");
    QCOMPARE(first.attribute("message"), QStringLiteral("B"));
    QCOMPARE(first.text(), QStringLiteral("B\rA\r"));
    QVERIFY(TestSupport::readFile(path).contains("B&#xd;A&#xd;"));
    const QDomElement second = suite.lastChildElement("testcase").firstChildElement("error");
    QVERIFY(second.hasAttribute("message"));
    QCOMPARE(second.attribute("message"), QString());
    QVERIFY(!second.hasChildNodes());
}

void tst_JUnitReporter::reporterAloneReportsNothing()
{
    const QString path = m_files->filePath("report.xml");
    QCOMPARE(run(addReporter(path)), ITask::TaskSuccessful);
    const QDomElement suite = validatedSuite(path);
    QCOMPARE(suite.attribute("tests"), QStringLiteral("0"));
    QCOMPARE(suite.attribute("failures"), QStringLiteral("0"));
    QCOMPARE(suite.attribute("disabled"), QStringLiteral("0"));
    QVERIFY(suite.firstChildElement("testcase").isNull());
}

void tst_JUnitReporter::pathIsExpandedAndItsFolderMade()
{
    addStep("clean")->finish(ITask::TaskSuccessful, 5);
    qputenv("TRV_JUNIT_FOLDER", m_files->filePath("from env").toUtf8());
    BuildStepJUnitReporter* reporter = addReporter("%{TRV_JUNIT_FOLDER}/deep/er/report.xml");
    QCOMPARE(run(reporter), ITask::TaskSuccessful);
    QVERIFY(!validatedSuite(m_files->filePath("from env/deep/er/report.xml")).isNull());

    // The shipped default: a report in the build target folder.
    reporter->propertyManager()->containsProperty("Report File Path")->setValueString("");
    QCOMPARE(run(reporter), ITask::TaskSuccessful);
    QVERIFY(!validatedSuite(QDir(m_configuration->getTargetPath()).filePath("junit_report.xml")).isNull());
    QVERIFY(m_configuration->getTargetPath().startsWith(m_files->filePath("work")));
}

// A report that cannot be written is a failed step; nothing in the way is touched.
void tst_JUnitReporter::unwritableReportFailsTheStep()
{
    addStep("clean")->finish(ITask::TaskSuccessful, 5);
    const QString folder = m_files->filePath("taken");
    QVERIFY(QDir().mkpath(folder + "/inside"));
    BuildStepJUnitReporter* reporter = addReporter(folder);
    QCOMPARE(run(reporter), ITask::TaskFailed);
    QVERIFY2(reporter->stepTask()->lastErrorMessages().join('\n').startsWith("Cannot write JUnit report to file: " + folder),
             qPrintable(reporter->stepTask()->lastErrorMessages().join('\n')));
    QVERIFY(QFileInfo(folder + "/inside").isDir());
    QCOMPARE(reporter->runState(), BuildConfiguration::StateAborted);

    m_files->writeFile("plain", "a file where a folder should be");
    reporter->propertyManager()->setPropertyValueString("Report File Path", m_files->filePath("plain/report.xml"));
    QCOMPARE(run(reporter), ITask::TaskFailed);
    QCOMPARE(TestSupport::readFile(m_files->filePath("plain")), QByteArray("a file where a folder should be"));
}

void tst_JUnitReporter::reportThroughALink_data()
{
    // Who owns the link at the report's path and what it points to; a link
    // the user set up (into a CI job's workspace) is written through, one
    // another user could have put there is replaced and named.
    QTest::addColumn<bool>("foreignLink");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("foreignTarget");
    QTest::addColumn<bool>("through");
    QTest::newRow("own link to own report") << false << "ci/report.xml" << false << true;
    QTest::newRow("own link to a free name in own folder") << false << "ci/new.xml" << false << true;
    QTest::newRow("another user's link to own report") << true << "ci/report.xml" << false << false;
    QTest::newRow("own link to another user's file") << false << "ci/report.xml" << true << false;
}

void tst_JUnitReporter::reportThroughALink()
{
    QFETCH(bool, foreignLink);
    QFETCH(QString, target);
    QFETCH(bool, foreignTarget);
    QFETCH(bool, through);
    if ((foreignLink || foreignTarget) && ::geteuid() != 0)
        QSKIP("giving a file to another user takes root");
    constexpr uid_t kOther = 4242;
    addStep("clean")->finish(ITask::TaskSuccessful, 5);
    m_files->writeFile("ci/report.xml", "last run's report");
    const QString targetPath = m_files->filePath(target);
    const QString before = QFileInfo::exists(targetPath) ? QString::fromUtf8(TestSupport::readFile(targetPath)) : QString();
    const QString report = m_files->filePath("out/report.xml");
    QVERIFY(QDir().mkpath(m_files->filePath("out")));
    QVERIFY(QFile::link(targetPath, report));
    if (foreignLink)
        QCOMPARE(::lchown(QFile::encodeName(report).constData(), kOther, kOther), 0);
    if (foreignTarget)
        QCOMPARE(::chown(QFile::encodeName(targetPath).constData(), kOther, kOther), 0);

    BuildStepJUnitReporter* reporter = addReporter(report);
    QCOMPARE(run(reporter), ITask::TaskSuccessful);
    const QString log = qobject_cast<Core::Task*>(reporter->stepTask()->objectBase())->logText();
    QCOMPARE(QFileInfo(report).isSymLink(), through);
    QVERIFY(!validatedSuite(report).isNull());
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(report, targetPath);
    if (through) {
        QCOMPARE(QFile::symLinkTarget(report), targetPath);
        QVERIFY2(log.contains(QStringLiteral("JUnit report written to: %1, through the symbolic link %2")
                                  .arg(targetPath, report)),
                 qPrintable(log));
        QVERIFY(!log.contains(note));
    } else {
        QCOMPARE(QString::fromUtf8(TestSupport::readFile(targetPath)), before);
        QVERIFY2(log.contains(note), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("JUnit report written to: ") + report), qPrintable(log));
    }
}

void tst_JUnitReporter::stepNeedsDesignAndConfiguration()
{
    BuildStepJUnitReporter alone;
    auto* task = qobject_cast<Core::Task*>(alone.stepTask()->objectBase());
    task->start();
    QCOMPARE(task->result(), ITask::TaskFailed);
    QCOMPARE(task->lastErrorMessages(), QStringList{"No valid design set on step, this step cannot continue."});
    alone.setDesign(m_design.get());
    task->start();
    QCOMPARE(task->result(), ITask::TaskFailed);
    QCOMPARE(task->lastErrorMessages(),
             QStringList{"No valid build configuration parent on step, this step cannot continue."});
}

void tst_JUnitReporter::initializeLoadsTheDefinitions()
{
    Core::Task log(QStringLiteral("Log"), true);
    log.startTask();
    BuildStepJUnitReporter alone;
    alone.initialize(&log);
    QVERIFY(!alone.isInitialized());
    QCOMPARE(log.lastErrorMessages(), QStringList{"Failed to initialize build step: JUnit Reporter"});

    BuildStepJUnitReporter* reporter = addReporter(QString());
    QVERIFY(reporter->isInitialized());
    QCOMPARE(reporter->propertyManager()->containsProperty("Report File Path")->valueString(),
             QStringLiteral("junit_report.xml"));
    for (const char* name : {"Continue With Preperation Steps On Fail", "Continue With Build Steps On Fail",
                             "Continue With Finalization Steps On Fail"})
        QVERIFY(reporter->propertyManager()->containsProperty(name)->value().toBool());
    reporter->initialize();
    QVERIFY(reporter->isInitialized());
    QCOMPARE(reporter->propertyManager()->containsProperty("Report File Path")->valueString(),
             QStringLiteral("junit_report.xml"));
    QCOMPARE(reporter->instanceFactoryInfo().factoryTag(), QStringLiteral("trv.def.FactoryTag.BuildStep.JUnitReporter"));
    QCOMPARE(reporter->instanceFactoryInfo().instanceName(), QStringLiteral("JUnit Reporter"));
}

TRV_TEST_MAIN(tst_JUnitReporter)
#include "tst_junitreporter.moc"
