#pragma once

#include "jenkinsjobconfig.h"

#include <interfaces/ibuildconfigurationdeployer.h>

#include <corvexacore/itask.h>

#include <QMap>
#include <QObject>
#include <QPointer>

class QAction;
class QTimer;

namespace Core {
class Task;
}

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {
namespace Jenkins {

class JenkinsDeploymentWizard;
class JenkinsWorker;
class JenkinsWorkerThread;

// Deploys the build configuration selected in the build panel as a Jenkins
// job: runs the deployment wizard, posts the job's config.xml through an HTTP
// worker of its own, marks the configuration's design busy until the server
// answered, then records the job's address in the design's "Jenkins Urls",
// saves the design and, when asked, shows the job in the "Jenkins CI" mode.
//
// Each job sent keeps the design it marked busy (a guarded pointer), so the
// answer releases and updates exactly that design, whichever design is
// selected by then. A job whose answer does not come within the reply time-out
// ends as failed and releases its design.
class JenkinsDeployer : public QObject, public TervalonCore::Interfaces::IBuildConfigurationDeployer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IBuildConfigurationDeployer)

public:
    explicit JenkinsDeployer(QObject* parent = nullptr);
    ~JenkinsDeployer() override;

    void setActiveBuildConfig(TervalonCore::BuildConfiguration* configuration) override;
    TervalonCore::BuildConfiguration* activeBuildConfig() const override;
    QList<QAction*> deploymentActions() const override;

    // How long a job waits for the server's answer (the worker's request
    // time-out, and a little more here before the job is given up).
    void setReplyTimeout(int msec);
    int replyTimeout() const;
    // The deployment log; null before the first job was sent.
    Core::Task* deploymentTask() const;
    // Jobs sent and not answered yet.
    int pendingJobCount() const;
    // The worker, once the first deployment set it up.
    JenkinsWorker* worker() const;

    // Sends the job of a finished wizard: what the deploy action does after
    // the wizard was accepted.
    void deploy(TervalonCore::Interfaces::IDesign* design, const JenkinsJobConfig& config);
    // The wizard while it is open, else null.
    JenkinsDeploymentWizard* currentWizard() const;

private slots:
    void handle_actionDeployJenkins();
    void handleResponseCreateNewJobRequest(QString design_name, QString job_name,
                                           Core::Interfaces::ITask::TaskResult result, QString response_string);

private:
    struct PendingJob
    {
        int id = 0;
        QString designId;
        QPointer<QObject> designObject;
        TervalonCore::Interfaces::IDesign* design = nullptr;
        JenkinsJobConfig config;
        QTimer* timer = nullptr;
    };

    void ensureWorker();
    // Made by the first deployment, under its job's name; its log pane is
    // shown with that job's design.
    Core::Task* task(const QString& first_job_name, const QString& design_id);
    void handleTimeout(int id);
    void finishJob(const PendingJob& job, Core::Interfaces::ITask::TaskResult result, const QString& response);
    void recordJobUrl(const PendingJob& job);

    mutable QAction* m_action = nullptr;
    TervalonCore::BuildConfiguration* m_config = nullptr;
    JenkinsWorkerThread* m_worker = nullptr;
    QPointer<JenkinsDeploymentWizard> m_wizard;
    QMap<QString, QList<PendingJob>> m_pending;
    QPointer<Core::Task> m_task;
    int m_lastId = 0;
    int m_timeout = 30000;
};

} // namespace Jenkins
} // namespace Plugins
