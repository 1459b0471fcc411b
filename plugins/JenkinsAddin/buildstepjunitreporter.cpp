#include "buildstepjunitreporter.h"

#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <macros/macroexpander.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/task.h>
#include <corvexacore/xmltext.h>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

namespace Plugins {
namespace Jenkins {

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

namespace {

const char kReportPath[] = "Report File Path";

void failTask(Core::Task* task, const QString& message)
{
    task->completeTask(ITask::TaskFailed, message, Logging::Logger::Error);
}

// The error messages newest first, each followed by a carriage return.
QString errorText(const QStringList& errors)
{
    QString text;
    for (const QString& error : errors)
        text = error + QLatin1Char('\r') + text;
    return text;
}

} // namespace

Core::FactoryItem<QObject, BuildStepJUnitReporter> BuildStepJUnitReporter::factory;

BuildStepJUnitReporter::BuildStepJUnitReporter(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_task = new Core::Task(stepName(), true, this);
    m_task->setCanStart(true);
    m_task->setCanStop(true);
    connect(m_task, &Core::Task::startTaskRequest, this, &BuildStepJUnitReporter::handleStartTaskRequest);
    for (const char* name : {"Continue With Preperation Steps On Fail", "Continue With Build Steps On Fail",
                             "Continue With Finalization Steps On Fail"}) {
        if (BuildStepProperty* property = propertyManager()->containsProperty(QString::fromLatin1(name))) {
            property->setValueString(QStringLiteral("TRUE"));
            property->setDefaultValueString(property->valueString());
        }
    }
}

BuildStepJUnitReporter::~BuildStepJUnitReporter() = default;

QString BuildStepJUnitReporter::staticStepName()
{
    return tr("JUnit Reporter");
}

QIcon BuildStepJUnitReporter::staticStepIcon()
{
    return QIcon(QStringLiteral(":/icons/jenkins_24x24.png"));
}

Core::CorvexaCategory BuildStepJUnitReporter::staticStepCategory()
{
    return Core::CorvexaCategory(tr("Continuous Integration"));
}

Core::InstanceFactoryInfo BuildStepJUnitReporter::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.JUnitReporter"));
}

Core::InstanceFactoryInfo BuildStepJUnitReporter::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepJUnitReporter::stepDescription() const
{
    return tr("A build step which generates a JUnit test report for the build configuration.");
}

TervalonCore::BuildStepConfigWidget* BuildStepJUnitReporter::stepConfigWidget()
{
    return BuildStep::stepConfigWidget();
}

ITask* BuildStepJUnitReporter::stepTask() const
{
    return m_task;
}

QMap<QString, int> BuildStepJUnitReporter::refresh()
{
    return BuildStep::refresh();
}

void BuildStepJUnitReporter::initialize(ITask* task)
{
    const bool again = isInitialized();
    BuildStep::initialize(task);
    if (again)
        propertyManager()->clear();
    BuildConfiguration* configuration = parentBuildConfiguration();
    if (!configuration) {
        ITask::logMessageToTask(QStringLiteral("Failed to initialize build step: ") + objectName(), task,
                                Logging::Logger::Error);
        setInitialized(false);
        return;
    }
    const QString file =
        configuration->stepPropertyFilePath(stepName(), QStringLiteral("BuildStepJUnitReporter"), nullptr);
    setInitialized(propertyManager()->loadDefaultProperties(file, task) == 0);
}

QString BuildStepJUnitReporter::secondsText(int msec)
{
    return QString::number(qMax(0, msec) / 1000.0, 'f', 3);
}

QString BuildStepJUnitReporter::reportText(const BuildConfiguration* configuration)
{
    QDomDocument doc(QStringLiteral("testsuites"));
    QDomElement root = doc.createElement(QStringLiteral("testsuites"));
    doc.appendChild(root);
    QDomElement suite = doc.createElement(QStringLiteral("testsuite"));
    root.appendChild(suite);
    const QString name = configuration->configurationName();
    suite.setAttribute(QStringLiteral("name"), name);
    int tests = 0;
    int failures = 0;
    int disabled = 0;
    for (BuildStep* step : configuration->steps(-1)) {
        if (!step)
            continue;
        const ITask* task = step->stepTask();
        QDomElement testcase = doc.createElement(QStringLiteral("testcase"));
        testcase.setAttribute(QStringLiteral("name"), step->stepName());
        testcase.setAttribute(QStringLiteral("classname"), QStringLiteral("Build.") + name);
        switch (step->runState()) {
        case BuildConfiguration::StateUpToDateClean:
        case BuildConfiguration::StateUpToDateWarnings:
        case BuildConfiguration::StateAborted: {
            ++tests;
            testcase.setAttribute(QStringLiteral("time"), secondsText(task ? task->elapsedTime() : 0));
            suite.appendChild(testcase);
            if (task && task->result() == ITask::TaskFailed) {
                ++failures;
                const QStringList errors = task->lastErrorMessages(-1);
                QDomElement error = doc.createElement(QStringLiteral("error"));
                error.setAttribute(QStringLiteral("message"), errors.isEmpty() ? QString() : errors.last());
                if (!errors.isEmpty())
                    error.appendChild(doc.createTextNode(errorText(errors)));
                testcase.appendChild(error);
            }
            break;
        }
        case BuildConfiguration::StateSkipped:
            ++disabled;
            testcase.setAttribute(QStringLiteral("time"), QStringLiteral("0"));
            suite.appendChild(testcase);
            testcase.appendChild(doc.createElement(QStringLiteral("skipped")));
            break;
        default:
            break;
        }
    }
    suite.setAttribute(QStringLiteral("tests"), tests);
    suite.setAttribute(QStringLiteral("failures"), failures);
    suite.setAttribute(QStringLiteral("disabled"), disabled);
    suite.setAttribute(QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(Qt::TextDate));
    suite.setAttribute(QStringLiteral("time"), secondsText(configuration->elapsedTime()));
    QString text;
    if (!Core::XmlText::serialize(doc, 2, &text))
        return QString();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + text;
}

// An empty or relative path lies in the configuration's build target
// folder, never in whatever folder the program happens to run in.
QString BuildStepJUnitReporter::reportPath() const
{
    const BuildStepProperty* property = propertyManager()->containsProperty(QLatin1String(kReportPath));
    const BuildConfiguration* configuration = parentBuildConfiguration();
    if (!property || !configuration)
        return QString();
    const QString value = configuration->macroExpander().expandMacrosInExpression(property->valueString()).trimmed();
    const QString path = value.isEmpty() ? QStringLiteral("junit_report.xml") : value;
    return Core::FileUtils::toNativeSeparators(QDir(configuration->getTargetPath()).absoluteFilePath(path));
}

// A report that cannot be written fails the step: a CI server that finds no
// report, or an old one, must not count the build as reported.
void BuildStepJUnitReporter::handleStartTaskRequest()
{
    m_task->startTask();
    if (!design()) {
        failTask(m_task, QStringLiteral("No valid design set on step, this step cannot continue."));
        return;
    }
    BuildConfiguration* configuration = parentBuildConfiguration();
    if (!configuration) {
        failTask(m_task, QStringLiteral("No valid build configuration parent on step, this step cannot continue."));
        return;
    }
    const QString path = reportPath();
    if (path.isEmpty()) {
        failTask(m_task, tr("Cannot open file for writing JUnit report: ") + path);
        return;
    }
    const QString report = reportText(configuration);
    if (report.isEmpty()) {
        failTask(m_task, tr("Cannot write JUnit report to file: ") + path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    QString linkNote;
    // The path is the user's choice: a link of their own there (into a CI
    // job's workspace) is followed; one that another user could have put
    // there is replaced.
    if (!Core::SafeFileWriter::writeFile(path, report.toUtf8(), &error, Core::SafeFileWriter::WriteThroughOwnLink,
                                         &linkNote)) {
        failTask(m_task, tr("Cannot write JUnit report to file: ") + path + QStringLiteral(" (") + error
                             + QLatin1Char(')'));
        return;
    }
    if (!linkNote.isEmpty())
        m_task->logMessage(linkNote + QLatin1Char('.'));
    const QFileInfo written(path);
    if (written.isSymLink())
        m_task->logMessage(tr("JUnit report written to: %1, through the symbolic link %2")
                               .arg(Core::FileUtils::toNativeSeparators(written.canonicalFilePath()), path));
    else
        m_task->logMessage(tr("JUnit report written to: ") + path);
    m_task->completeTask(ITask::TaskResultDependantOnLog);
}

} // namespace Jenkins
} // namespace Plugins
