#pragma once

#include "jenkinsjobconfig.h"

#include <QWizard>

namespace TervalonCore {
class BuildConfiguration;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {
namespace Jenkins {

class DeploymentWizardJobDetailsPage;
class DeploymentWizardBuildActionsPage;
class DeploymentWizardSourceCodeManagementPage;
class DeploymentWizardRepositoriesPage;
class DeploymentWizardBuildTriggersPage;
class DeploymentWizardReviewPage;

// The modal wizard in which the user describes the Jenkins job a build
// configuration becomes: job details (0), build actions (1), source code
// management (2), repositories (3, only when a repository is linked), build
// triggers (4) and review (5).
class JenkinsDeploymentWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId { JobDetailsPage = 0, BuildActionsPage, SourceCodeManagementPage, RepositoriesPage,
                  BuildTriggersPage, ReviewPage };

    JenkinsDeploymentWizard(TervalonCore::BuildConfiguration* build_config,
                            TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~JenkinsDeploymentWizard() override;

    // Adds the six pages when both the configuration and the design are set.
    void initialize();
    void accept() override;
    // The job the current field values describe.
    JenkinsJobConfig jenkinsJobConfigForCurrentData() const;

    // The command a server of that system type runs for the launch script:
    // the path as one quoted word of a shell or batch command line.
    static QString launchCommand(const QString& script_path, int server_type);

    DeploymentWizardJobDetailsPage* jobDetailsPage() const { return m_jobDetails; }
    DeploymentWizardBuildActionsPage* buildActionsPage() const { return m_buildActions; }
    DeploymentWizardSourceCodeManagementPage* sourceCodeManagementPage() const { return m_scm; }
    DeploymentWizardRepositoriesPage* repositoriesPage() const { return m_repositories; }
    DeploymentWizardBuildTriggersPage* buildTriggersPage() const { return m_triggers; }
    DeploymentWizardReviewPage* reviewPage() const { return m_review; }

private:
    DeploymentWizardJobDetailsPage* m_jobDetails = nullptr;
    DeploymentWizardBuildActionsPage* m_buildActions = nullptr;
    DeploymentWizardSourceCodeManagementPage* m_scm = nullptr;
    DeploymentWizardRepositoriesPage* m_repositories = nullptr;
    DeploymentWizardBuildTriggersPage* m_triggers = nullptr;
    DeploymentWizardReviewPage* m_review = nullptr;
    TervalonCore::Interfaces::IDesign* m_design;
    TervalonCore::BuildConfiguration* m_config;
};

} // namespace Jenkins
} // namespace Plugins
