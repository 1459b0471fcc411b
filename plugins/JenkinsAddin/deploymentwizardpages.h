#pragma once

#include <corvexacore/itask.h>

#include <QMap>
#include <QStringList>
#include <QWizardPage>

#include <interfaces/versioncontrolledpath.h>

class QListWidgetItem;

namespace Ui {
class DeploymentWizardJobDetailsPage;
class DeploymentWizardBuildActionsPage;
class DeploymentWizardSourceCodeManagementPage;
class DeploymentWizardRepositoriesPage;
class DeploymentWizardBuildTriggersPage;
class DeploymentWizardReviewPage;
} // namespace Ui

namespace TervalonCore {
class BuildConfiguration;
class VcsStatusWidget;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {
namespace Jenkins {

// The pages of the Jenkins deployment wizard. They share their values only
// as the wizard's named fields (see JenkinsDeploymentWizard).

// Page 0: the profile, the job's name and description, the design's folder
// on the server and the job's workspace, proposed from the design, the
// configuration and the profile.
class DeploymentWizardJobDetailsPage : public QWizardPage
{
    Q_OBJECT

public:
    DeploymentWizardJobDetailsPage(TervalonCore::BuildConfiguration* build_config,
                                   TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DeploymentWizardJobDetailsPage() override;

    void initializePage() override;
    void refreshRemoteDesignPath();
    void refreshCustomWorkspace();

private slots:
    void handleProfileChanged(const QString& profile);
    void handleRemoteDesignPathChanged(const QString& path);

private:
    QString profile() const;

    Ui::DeploymentWizardJobDetailsPage* m_ui;
    TervalonCore::BuildConfiguration* m_config;
    TervalonCore::Interfaces::IDesign* m_design;
};

// Page 1: whether the job runs the configuration's launch script on the
// server, and which one.
class DeploymentWizardBuildActionsPage : public QWizardPage
{
    Q_OBJECT

public:
    DeploymentWizardBuildActionsPage(TervalonCore::BuildConfiguration* build_config,
                                     TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DeploymentWizardBuildActionsPage() override;

    void initializePage() override;
    // "jenkins_run_" and the configuration's name in lower case, blanks as "_".
    static QString scriptBaseName(const QString& configuration_name);

private slots:
    void on_btnGenerateScripts_clicked();

private:
    Ui::DeploymentWizardBuildActionsPage* m_ui;
    TervalonCore::BuildConfiguration* m_config;
    TervalonCore::Interfaces::IDesign* m_design;
};

// Page 2: the repositories behind the design's version-controlled folders
// that the job checks out. Leads to the repositories page when one is ticked.
class DeploymentWizardSourceCodeManagementPage : public QWizardPage
{
    Q_OBJECT

public:
    DeploymentWizardSourceCodeManagementPage(TervalonCore::BuildConfiguration* build_config,
                                             TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DeploymentWizardSourceCodeManagementPage() override;

    void initializePage() override;
    int nextId() const override;
    QStringList getCheckedRepositoryUrls() const;

private slots:
    void on_listRepositories_itemChanged(QListWidgetItem* item);

private:
    Ui::DeploymentWizardSourceCodeManagementPage* m_ui;
    TervalonCore::BuildConfiguration* m_config;
    TervalonCore::Interfaces::IDesign* m_design;
    QMap<QString, QString> m_repositoryTypes;
};

// Page 3: commits the design's version-controlled folders before the job is
// deployed. A commit that failed is shown on the page, and going on asks
// whether to deploy without it.
class DeploymentWizardRepositoriesPage : public QWizardPage
{
    Q_OBJECT

public:
    DeploymentWizardRepositoriesPage(TervalonCore::BuildConfiguration* build_config,
                                     TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DeploymentWizardRepositoriesPage() override;

    void initializePage() override;
    bool validatePage() override;
    QMap<QString, QString> commitedTags() const { return m_commitedTags; }
    TervalonCore::VcsStatusWidget* statusWidget() const { return m_statusWidget; }
    // The roots whose last commit failed and that were not analysed clean or
    // committed since.
    QStringList failedCommits() const { return m_failedCommits; }

public slots:
    void handleCommitCompleted(const QString& repository_root_path, Core::Interfaces::ITask::TaskResult result,
                               const QString& tag_name);
    void handleRepositoryAnalyzed(const QString& repository_root_path, int number_of_changed_items);

private:
    static QString key(const QString& path);
    void showFailures();

    Ui::DeploymentWizardRepositoriesPage* m_ui;
    TervalonCore::BuildConfiguration* m_config;
    TervalonCore::Interfaces::IDesign* m_design;
    QList<TervalonCore::VersionControlledPath> m_paths;
    bool m_initialized = false;
    TervalonCore::VcsStatusWidget* m_statusWidget = nullptr;
    QMap<QString, QString> m_commitedTags;
    QStringList m_failedCommits;
};

// Page 4: what starts the job: nothing, a timer or repository polling.
class DeploymentWizardBuildTriggersPage : public QWizardPage
{
    Q_OBJECT

public:
    DeploymentWizardBuildTriggersPage(TervalonCore::BuildConfiguration* build_config,
                                      TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DeploymentWizardBuildTriggersPage() override;

    // The choices stay as they were left.
    void initializePage() override { }

private:
    Ui::DeploymentWizardBuildTriggersPage* m_ui;
};

// Page 5: the summary of the job and the choice to open it when created.
class DeploymentWizardReviewPage : public QWizardPage
{
    Q_OBJECT

public:
    DeploymentWizardReviewPage(TervalonCore::BuildConfiguration* build_config,
                               TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DeploymentWizardReviewPage() override;

    void initializePage() override;
    // The summary as it was last given to the review box.
    QString reviewHtml() const { return m_html; }

private:
    Ui::DeploymentWizardReviewPage* m_ui;
    TervalonCore::BuildConfiguration* m_config;
    TervalonCore::Interfaces::IDesign* m_design;
    QString m_html;
};

} // namespace Jenkins
} // namespace Plugins
