#include "jenkinsdeploymentwizard.h"

#include "deploymentwizardpages.h"
#include "jenkinsmanager.h"

#include <builds/buildconfiguration.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace Plugins {
namespace Jenkins {

using TervalonCore::BuildConfiguration;

JenkinsDeploymentWizard::JenkinsDeploymentWizard(BuildConfiguration* build_config,
                                                 TervalonCore::Interfaces::IDesign* design, QWidget* parent)
    : QWizard(parent)
    , m_design(design)
    , m_config(build_config)
{
    resize(550, 700);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("Jenkins Deployment Wizard"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/icons/jenkins_128x128.png")));
}

JenkinsDeploymentWizard::~JenkinsDeploymentWizard() = default;

void JenkinsDeploymentWizard::initialize()
{
    if (!m_design || !m_config || m_jobDetails)
        return;
    m_jobDetails = new DeploymentWizardJobDetailsPage(m_config, m_design);
    m_buildActions = new DeploymentWizardBuildActionsPage(m_config, m_design);
    m_scm = new DeploymentWizardSourceCodeManagementPage(m_config, m_design);
    m_repositories = new DeploymentWizardRepositoriesPage(m_config, m_design);
    m_triggers = new DeploymentWizardBuildTriggersPage(m_config, m_design);
    m_review = new DeploymentWizardReviewPage(m_config, m_design);
    setPage(JobDetailsPage, m_jobDetails);
    setPage(BuildActionsPage, m_buildActions);
    setPage(SourceCodeManagementPage, m_scm);
    setPage(RepositoriesPage, m_repositories);
    setPage(BuildTriggersPage, m_triggers);
    setPage(ReviewPage, m_review);
}

void JenkinsDeploymentWizard::accept()
{
    QDialog::accept();
}

QString JenkinsDeploymentWizard::launchCommand(const QString& script_path, int server_type)
{
    if (script_path.isEmpty())
        return QString();
    if (server_type == BuildConfiguration::SystemLinux32 || server_type == BuildConfiguration::SystemLinux64)
        return QStringLiteral("sh ") + BuildConfiguration::shellWord(script_path);
    return QStringLiteral("call ") + BuildConfiguration::batchWord(script_path);
}

JenkinsJobConfig JenkinsDeploymentWizard::jenkinsJobConfigForCurrentData() const
{
    JenkinsJobConfig config;
    JenkinsManager* manager = JenkinsManager::instance();
    const QString profile = field(QStringLiteral("Field_Details_Jenkins_Profile")).toString();
    config.jenkinsProfile = profile;
    config.jobName = field(QStringLiteral("Field_Details_Job_Name")).toString();
    config.description = field(QStringLiteral("Field_Details_Job_Description")).toString();
    const bool customWorkspace = field(QStringLiteral("Field_Details_Specify_Custom_Workspace")).toBool();
    const QString workspace = field(QStringLiteral("Field_Details_Custom_Workspace")).toString();
    if (customWorkspace)
        config.customWorkspace = workspace;

    const int type = manager->profileServerType(profile);
    if (!field(QStringLiteral("Field_Actions_Do_Not_Add")).toBool()) {
        // The script path is one quoted word, whatever blanks or quotes the
        // design's or the configuration's name put into it.
        const QString script = field(QStringLiteral("Field_Actions_Build_Script_File")).toString();
        if (type == BuildConfiguration::SystemLinux64)
            config.bashFileCommand = launchCommand(script, type);
        else if (type == BuildConfiguration::SystemWindows64)
            config.batchFileCommand = launchCommand(script, type);
    }

    const QStringList repositories =
        field(QStringLiteral("Field_SCM_Link_Repositories")).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList types = field(QStringLiteral("Field_SCM_Link_Repository_Types"))
                                  .toString()
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!field(QStringLiteral("Field_SCM_Do_Not_Add")).toBool() && !repositories.isEmpty()) {
        config.gitPluginName = manager->profileGitPluginName(profile);
        config.subversionPluginName = manager->profileSubversionPluginName(profile);
        for (int i = 0; i < repositories.size(); ++i) {
            JenkinsVersionControlledPath path;
            path.localUrl = repositories.at(i);
            path.remoteCheckoutLocation = manager->getProfileRemoteCheckoutLocation(path.localUrl, profile, false);
            path.remoteAlias = manager->getProfileRemoteAlias(path.localUrl, profile, false);
            path.vcsName = types.value(i);
            if (customWorkspace)
                path.remoteRelativeLocalModuleDirectory =
                    QStringLiteral("./") + QDir(workspace).relativeFilePath(path.remoteCheckoutLocation)
                    + QLatin1Char('/');
            config.versionControlledPaths << path;
        }
    }

    const QString schedule = field(QStringLiteral("Field_Trigger_Schedule")).toString();
    if (field(QStringLiteral("Field_Triggers_Add_Periodic_Trigger")).toBool())
        config.triggerPeriodicSchedule = schedule;
    else if (field(QStringLiteral("Field_Triggers_Add_Vcs_Trigger")).toBool())
        config.triggerScmSchedule = schedule;

    if (type == BuildConfiguration::SystemLinux64) {
        config.xvfbInstallationName = manager->profileXvfbInstallationName(profile);
        config.xvfbPluginName = manager->profileXvfbPluginName(profile);
    }
    config.openJobWhenDone = field(QStringLiteral("Field_Review_Open_Job_When_Done")).toBool();
    return config;
}

} // namespace Jenkins
} // namespace Plugins
