#include "jenkinsdeployer.h"

#include "jenkinsdeploymentwizard.h"
#include "jenkinsmanager.h"
#include "jenkinsmode.h"
#include "jenkinsworker.h"
#include "jenkinsworkerthread.h"

#include <builds/buildconfiguration.h>
#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/idesign.h>
#include <interfaces/iworkbench.h>
#include <items/designproperty.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/widgetloggerengine.h>
#include <logging/logger.h>

#include <QAction>
#include <QDebug>
#include <QIcon>
#include <QTimer>

namespace Plugins {
namespace Jenkins {

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;
using TervalonCore::Interfaces::IDesign;

namespace {
// The worker gives up first; this only catches an answer that is lost.
constexpr int kTimeoutMargin = 5000;
} // namespace

JenkinsDeployer::JenkinsDeployer(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<ITask::TaskResult>("ITask::TaskResult");
    qRegisterMetaType<ITask::TaskResult>("Core::Interfaces::ITask::TaskResult");
}

JenkinsDeployer::~JenkinsDeployer()
{
    delete m_worker;
}

void JenkinsDeployer::setActiveBuildConfig(BuildConfiguration* configuration)
{
    m_config = configuration;
}

BuildConfiguration* JenkinsDeployer::activeBuildConfig() const
{
    return m_config;
}

QList<QAction*> JenkinsDeployer::deploymentActions() const
{
    if (!m_action) {
        m_action = new QAction(tr("Jenkins CI Server"));
        m_action->setObjectName(m_action->text());
        m_action->setIcon(QIcon(QStringLiteral(":/icons/jenkins_24x24.png")));
        connect(m_action, &QAction::triggered, this, &JenkinsDeployer::handle_actionDeployJenkins);
    }
    return {m_action};
}

void JenkinsDeployer::setReplyTimeout(int msec)
{
    m_timeout = msec;
    if (JenkinsWorker* target = worker())
        target->setRequestTimeout(msec);
}

int JenkinsDeployer::replyTimeout() const
{
    return m_timeout;
}

Core::Task* JenkinsDeployer::deploymentTask() const
{
    return m_task;
}

int JenkinsDeployer::pendingJobCount() const
{
    int count = 0;
    for (const QList<PendingJob>& jobs : m_pending)
        count += int(jobs.size());
    return count;
}

JenkinsWorker* JenkinsDeployer::worker() const
{
    return m_worker ? m_worker->worker() : nullptr;
}

JenkinsDeploymentWizard* JenkinsDeployer::currentWizard() const
{
    return m_wizard;
}

void JenkinsDeployer::ensureWorker()
{
    if (m_worker)
        return;
    m_worker = new JenkinsWorkerThread;
    m_worker->worker()->setRequestTimeout(m_timeout);
    connect(m_worker->worker(), &JenkinsWorker::responseCreateNewJobRequest, this,
            &JenkinsDeployer::handleResponseCreateNewJobRequest, Qt::QueuedConnection);
}

void JenkinsDeployer::handle_actionDeployJenkins()
{
    BuildConfiguration* config = m_config;
    IDesign* design = config ? config->design() : nullptr;
    if (!design || m_wizard)
        return;
    QPointer<QObject> designObject = design->objectBase();
    QPointer<BuildConfiguration> guardedConfig = config;
    ensureWorker();
    auto* wizard = new JenkinsDeploymentWizard(config, design);
    m_wizard = wizard;
    wizard->initialize();
    const int accepted = wizard->exec();
    m_wizard = nullptr;
    // The design or its configuration may have gone while the wizard was open.
    if (accepted && designObject && guardedConfig)
        deploy(design, wizard->jenkinsJobConfigForCurrentData());
    wizard->deleteLater();
}

Core::Task* JenkinsDeployer::task(const QString& first_job_name, const QString& design_id)
{
    if (m_task)
        return m_task;
    auto* created = new Core::Task(tr("Deploying: ") + first_job_name, true, nullptr);
    created->setTaskType(ITask::TaskType(0));
    Core::CorvexaCoreApplication::objectManager()->registerObject(created, Core::CorvexaCategory(QString()));
    m_task = created;
    CoreGui::WidgetLoggerEngine* engine = nullptr;
    if (CoreGui::TaskManagerGui* tasks = CoreGui::TaskManagerGui::instance())
        engine = tasks->assignLoggerEngineToTask(created, 0);
    TervalonCore::Interfaces::IWorkbench* workbench = TervalonCore::Interfaces::IWorkbench::instance();
    if (!engine || !engine->getWidget() || !workbench)
        return created;
    engine->setWindowTitle(tr("Jenkins Deployment Log"));
    QList<int> modes = workbench->designBasedExtensionModes();
    // The "Jenkins CI" mode shows the deployment log too.
    modes << JenkinsMode::ModeId;
    workbench->addExtensionWidget(TervalonCore::ExtensionWidgetParameters(
        design_id, engine->getWidget(),
        TervalonCore::ExtensionWidgetParameters::Bottom, modes));
    return created;
}

void JenkinsDeployer::deploy(IDesign* design, const JenkinsJobConfig& config)
{
    if (!design)
        return;
    ensureWorker();
    const QString designId = design->designId(QStringLiteral("."));
    QString error;
    const QString xml = config.toXmlString(&error);

    PendingJob job;
    job.id = ++m_lastId;
    job.designId = designId;
    job.designObject = design->objectBase();
    job.design = design;
    job.config = config;

    task(config.jobName, designId);
    m_task->startTask(-1, QString(), Logging::Logger::Info);
    m_task->logMessage(m_task->taskName(), Logging::Logger::Info);
    m_task->logMessage(QString(), Logging::Logger::Info);
    config.logSummary(m_task);
    if (xml.isEmpty()) {
        // Nothing is sent and nothing is marked busy.
        m_task->logError(tr("The job \"%1\" cannot be deployed: %2").arg(config.jobName, error));
        m_task->completeTask(ITask::TaskFailed, QString(), Logging::Logger::Info);
        return;
    }

    job.timer = new QTimer(this);
    job.timer->setSingleShot(true);
    const int id = job.id;
    connect(job.timer, &QTimer::timeout, this, [this, id] { handleTimeout(id); });
    job.timer->start(m_timeout + kTimeoutMargin);
    m_pending[config.jobName].append(job);
    design->setBusy(true, QString(), true);
    QMetaObject::invokeMethod(worker(), "createNewJobRequest", Qt::QueuedConnection, Q_ARG(QString, designId),
                              Q_ARG(QString, config.jobName), Q_ARG(QString, config.jenkinsProfile),
                              Q_ARG(QString, xml));
}

void JenkinsDeployer::handleTimeout(int id)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        for (int i = 0; i < it->size(); ++i) {
            if (it->at(i).id != id)
                continue;
            const PendingJob job = it->takeAt(i);
            if (it->isEmpty())
                m_pending.erase(it);
            finishJob(job, ITask::TaskFailed,
                      tr("No answer from the Jenkins server within %1 seconds.").arg(m_timeout / 1000.0));
            return;
        }
    }
}

void JenkinsDeployer::handleResponseCreateNewJobRequest(QString design_name, QString job_name,
                                                        ITask::TaskResult result, QString response_string)
{
    auto it = m_pending.find(job_name);
    if (it == m_pending.end() || it->isEmpty())
        return;
    // The job of that design, else the oldest of that name.
    int index = 0;
    for (int i = 0; i < it->size(); ++i) {
        if (it->at(i).designId == design_name) {
            index = i;
            break;
        }
    }
    const PendingJob job = it->takeAt(index);
    if (it->isEmpty())
        m_pending.erase(it);
    finishJob(job, result, response_string);
}

void JenkinsDeployer::finishJob(const PendingJob& job, ITask::TaskResult result, const QString& response)
{
    if (job.timer) {
        job.timer->stop();
        job.timer->deleteLater();
    }
    if (job.designObject)
        job.design->setBusy(false, QString(), true);
    const bool created = result == ITask::TaskSuccessful;
    if (created) {
        recordJobUrl(job);
        if (job.config.openJobWhenDone) {
            JenkinsManager* manager = JenkinsManager::instance();
            QString host = manager->jenkinsUrlString(job.config.jenkinsProfile).trimmed();
            while (host.endsWith(QLatin1Char('/')))
                host.chop(1);
            manager->requestShowJenkinsUrl(host + QStringLiteral("/job/") + job.config.jobName, true);
        }
    }
    if (!m_task)
        return;
    if (!response.isEmpty()) {
        m_task->logMessage(QString(), Logging::Logger::Info);
        m_task->logMessage(tr("Response from server:"), Logging::Logger::Info);
        const QString marker = QStringLiteral("<h1>Error</h1><p>");
        if (response.contains(marker)) {
            const QStringList pieces = response.split(marker, Qt::SkipEmptyParts);
            if (pieces.size() == 2) {
                const QStringList message = pieces.at(1).split(QStringLiteral("</p>"), Qt::SkipEmptyParts);
                if (!message.isEmpty())
                    m_task->logError(tr("Error: ") + message.first());
            }
        } else {
            for (const QString& line : response.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (created)
                    m_task->logMessage(line.simplified(), Logging::Logger::Info);
                else
                    m_task->logError(line.simplified());
            }
        }
    }
    m_task->logMessage(QString(), Logging::Logger::Info);
    if (created)
        m_task->logMessage(tr("The job \"%1\" was created on the Jenkins server.").arg(job.config.jobName),
                           Logging::Logger::Info);
    else
        m_task->logError(tr("Deployment failed: the job \"%1\" was not created.").arg(job.config.jobName));
    m_task->completeTask(result, QString(), Logging::Logger::Info);
}

void JenkinsDeployer::recordJobUrl(const PendingJob& job)
{
    if (!job.designObject) {
        const QString text = tr("The design %1 was closed before the Jenkins server answered: its \"Jenkins Urls\" "
                                "do not name the new job.")
                                 .arg(job.designId);
        if (m_task)
            m_task->logWarning(text);
        return;
    }
    IDesign* design = job.design;
    if (design->designId(QStringLiteral(".")) != job.designId)
        qDebug() << Q_FUNC_INFO << "The design's id changed while Jenkins created the job:" << job.designId
                 << design->designId(QStringLiteral("."));
    const QString url = QStringLiteral("%{") + job.config.jenkinsProfile + QStringLiteral("}/job/") + job.config.jobName;
    if (TervalonCore::DesignProperty* property = design->containsDesignProperty(QStringLiteral("Jenkins Urls"))) {
        const QString value = property->value().toString();
        if (!value.contains(url))
            property->setValue(value.isEmpty() ? url : value + QLatin1Char(';') + url);
    } else {
        QString error;
        // Design files store this category under its old spelling.
        if (!design->addDesignProperty(QStringLiteral("Jenkins Urls"), url, &error, false,
                                       Core::CorvexaCategory(tr("Continious Integration")))) {
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
            if (m_task)
                m_task->logError(error);
            return;
        }
    }
    QString error;
    if (!design->saveDesign(&error)) {
        const QString text = tr("The design %1 could not be saved with its new \"Jenkins Urls\": %2")
                                 .arg(design->designName(), error);
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, text);
        if (m_task)
            m_task->logError(text);
    }
}

} // namespace Jenkins
} // namespace Plugins
