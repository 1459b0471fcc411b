#include "deploymentwizardpages.h"

#include "ui_deploymentwizardbuildactionspage.h"
#include "ui_deploymentwizardbuildtriggerspage.h"
#include "ui_deploymentwizardjobdetailspage.h"
#include "ui_deploymentwizardrepositoriespage.h"
#include "ui_deploymentwizardreviewpage.h"
#include "ui_deploymentwizardsourcecodemanagementpage.h"

#include "jenkinsmanager.h"

#include <builds/buildconfiguration.h>
#include <interfaces/idesign.h>
#include <interfaces/iversioncontrolsystem.h>
#include <vcswidgets/vcsstatuswidget.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/questions.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidgetItem>

namespace Plugins {
namespace Jenkins {

using TervalonCore::BuildConfiguration;
using TervalonCore::Interfaces::IDesign;

namespace {

// The platform's directory separator, as the paths on this machine use it.
QString separator()
{
    return QString(QDir::separator());
}

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------- job details

DeploymentWizardJobDetailsPage::DeploymentWizardJobDetailsPage(BuildConfiguration* build_config, IDesign* design,
                                                               QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::DeploymentWizardJobDetailsPage)
    , m_config(build_config)
    , m_design(design)
{
    m_ui->setupUi(this);
    m_ui->lblDesignPathWarningIcon->setPixmap(
        QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_12x12.png")).pixmap(12, 12));
    m_ui->lblDesignPathWarningText->setText(
        tr("Make sure that the design path's case matches that of your design's location on your Jenkins server."));
    setTitle(tr("Job Details"));
    setSubTitle(tr("This page allows you to specify design level details about the Jenkins job you want to submit."));
    registerField(QStringLiteral("Field_Details_Jenkins_Profile"), m_ui->comboProfiles, "currentText");
    registerField(QStringLiteral("Field_Details_Job_Name*"), m_ui->txtJobName, "text");
    registerField(QStringLiteral("Field_Details_Job_Description"), m_ui->txtDescription, "plainText");
    registerField(QStringLiteral("Field_Details_Specify_Custom_Workspace"), m_ui->chkSpecifyCustomWorkspace,
                  "checked");
    registerField(QStringLiteral("Field_Details_Custom_Workspace"), m_ui->txtCustomWorkspace, "text");
    registerField(QStringLiteral("Field_Details_Remote_Design_Path"), m_ui->txtRemoteDesignPath, "text");

    m_ui->comboProfiles->blockSignals(true);
    m_ui->comboProfiles->clear();
    JenkinsManager* jenkins = JenkinsManager::instance();
    m_ui->comboProfiles->addItems(jenkins->profileNames());
    m_ui->comboProfiles->setCurrentIndex(m_ui->comboProfiles->findText(jenkins->activeProfile(), Qt::MatchExactly
                                                                                       | Qt::MatchCaseSensitive));
    m_ui->comboProfiles->blockSignals(false);
    // Qt 6 has no currentIndexChanged(QString): the text signal carries the choice.
    connect(m_ui->comboProfiles, &QComboBox::currentTextChanged, this,
            &DeploymentWizardJobDetailsPage::handleProfileChanged);
    connect(m_ui->txtRemoteDesignPath, &QLineEdit::textChanged, this,
            &DeploymentWizardJobDetailsPage::handleRemoteDesignPathChanged);
    // Next follows the mandatory job name as it is typed or cleared.
    connect(m_ui->txtJobName, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
}

DeploymentWizardJobDetailsPage::~DeploymentWizardJobDetailsPage()
{
    delete m_ui;
}

QString DeploymentWizardJobDetailsPage::profile() const
{
    return m_ui->comboProfiles->currentText();
}

void DeploymentWizardJobDetailsPage::initializePage()
{
    if (!m_config || !m_design)
        return;
    m_ui->txtJobName->setText(m_design->designName() + QStringLiteral(" - ") + m_config->configurationName());
    QString description;
    if (!m_design->designDescription().isEmpty())
        description += m_design->designDescription() + QStringLiteral("\n\n");
    if (!m_config->configurationDescription().isEmpty())
        description += m_config->configurationDescription();
    m_ui->txtDescription->setPlainText(description);
    refreshRemoteDesignPath();
}

void DeploymentWizardJobDetailsPage::handleProfileChanged(const QString& profile)
{
    Q_UNUSED(profile)
    refreshRemoteDesignPath();
}

void DeploymentWizardJobDetailsPage::handleRemoteDesignPathChanged(const QString& path)
{
    Q_UNUSED(path)
    refreshCustomWorkspace();
}

void DeploymentWizardJobDetailsPage::refreshRemoteDesignPath()
{
    m_ui->txtRemoteDesignPath->clear();
    const QString remote = JenkinsManager::instance()->profileRemoteDesignsPath(profile());
    if (m_design) {
        if (remote.isEmpty())
            m_ui->txtRemoteDesignPath->setText(m_design->workingFolderPath());
        else
            m_ui->txtRemoteDesignPath->setText(
                JenkinsManager::instance()->profilePathToNativeSeperators(
                    remote + separator() + m_design->designName(), profile()));
    }
    const bool linux =
        JenkinsManager::instance()->profileServerType(profile()) == BuildConfiguration::SystemLinux64;
    m_ui->lblDesignPathWarningIcon->setVisible(linux);
    m_ui->lblDesignPathWarningText->setVisible(linux);
}

void DeploymentWizardJobDetailsPage::refreshCustomWorkspace()
{
    if (!m_config)
        return;
    const QString remote = JenkinsManager::instance()->profileRemoteDesignsPath(profile());
    if (remote.isEmpty()) {
        m_ui->txtCustomWorkspace->setText(m_config->getTargetPath());
        return;
    }
    const QString working = m_design ? m_design->workingFolderPath() : QString();
    const QString relative = QDir(working).relativeFilePath(m_config->getTargetPath());
    m_ui->txtCustomWorkspace->setText(JenkinsManager::instance()->profilePathToNativeSeperators(
        m_ui->txtRemoteDesignPath->text() + separator() + relative, profile()));
}

// -------------------------------------------------------------- build actions

DeploymentWizardBuildActionsPage::DeploymentWizardBuildActionsPage(BuildConfiguration* build_config, IDesign* design,
                                                                   QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::DeploymentWizardBuildActionsPage)
    , m_config(build_config)
    , m_design(design)
{
    m_ui->setupUi(this);
    setTitle(tr("Build Actions"));
    setSubTitle(tr("This page allows you to configure the build actions of the job."));
    registerField(QStringLiteral("Field_Actions_Do_Not_Add"), m_ui->radioButtonDoNotAddBuildActions, "checked");
    registerField(QStringLiteral("Field_Actions_Build_Script_File"), m_ui->txtFileToRun, "text");
}

DeploymentWizardBuildActionsPage::~DeploymentWizardBuildActionsPage()
{
    delete m_ui;
}

QString DeploymentWizardBuildActionsPage::scriptBaseName(const QString& configuration_name)
{
    return QStringLiteral("jenkins_run_") + configuration_name.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

void DeploymentWizardBuildActionsPage::initializePage()
{
    if (!m_config || !m_design)
        return;
    const QString profile = field(QStringLiteral("Field_Details_Jenkins_Profile")).toString();
    const int type = JenkinsManager::instance()->profileServerType(profile);
    QString suffix;
    if (type == BuildConfiguration::SystemWindows32 || type == BuildConfiguration::SystemWindows64)
        suffix = QStringLiteral(".bat");
    else if (type == BuildConfiguration::SystemLinux32 || type == BuildConfiguration::SystemLinux64)
        suffix = QStringLiteral(".sh");
    const QString script = scriptBaseName(m_config->configurationName()) + suffix;
    if (JenkinsManager::instance()->profileRemoteDesignsPath(profile).isEmpty()) {
        m_ui->txtFileToRun->setText(m_config->getTargetPath() + separator() + script);
    } else {
        m_ui->txtFileToRun->setText(JenkinsManager::instance()->profilePathToNativeSeperators(
            field(QStringLiteral("Field_Details_Remote_Design_Path")).toString() + separator() + script, profile));
    }
}

void DeploymentWizardBuildActionsPage::on_btnGenerateScripts_clicked()
{
    if (!m_config || !m_design)
        return;
    const QString profile = field(QStringLiteral("Field_Details_Jenkins_Profile")).toString();
    const QString designFile = field(QStringLiteral("Field_Details_Remote_Design_Path")).toString() + separator()
                               + QFileInfo(m_design->designFilePath()).fileName();
    JenkinsManager* jenkins = JenkinsManager::instance();
    m_config->createLaunchScripts(QString(), nullptr, true, QStringLiteral("jenkins_run_"),
                                  jenkins->profileRemoteTrvtclshPath(profile),
                                  jenkins->profileRemoteTrvtclshSessionPath(profile), designFile,
                                  QStringLiteral("design set read_only true"), jenkins->profileServerType(profile));
}

// ---------------------------------------------------- source code management

DeploymentWizardSourceCodeManagementPage::DeploymentWizardSourceCodeManagementPage(BuildConfiguration* build_config,
                                                                                   IDesign* design, QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::DeploymentWizardSourceCodeManagementPage)
    , m_config(build_config)
    , m_design(design)
{
    m_ui->setupUi(this);
    m_ui->txtSelectedRepositoryTypes->hide();
    m_ui->txtSelectedRepositories->hide();
    setTitle(tr("Source Code Management"));
    setSubTitle(tr("This page allows you to configure version controlled repositories on which your job will depend."));
    registerField(QStringLiteral("Field_SCM_Do_Not_Add"), m_ui->radioButtonDoNotLinkRepositories, "checked");
    registerField(QStringLiteral("Field_SCM_Link_Repositories"), m_ui->txtSelectedRepositories, "text");
    registerField(QStringLiteral("Field_SCM_Link_Repository_Types"), m_ui->txtSelectedRepositoryTypes, "text");
}

DeploymentWizardSourceCodeManagementPage::~DeploymentWizardSourceCodeManagementPage()
{
    delete m_ui;
}

QStringList DeploymentWizardSourceCodeManagementPage::getCheckedRepositoryUrls() const
{
    QStringList urls;
    for (int row = 0; row < m_ui->listRepositories->count(); ++row) {
        const QListWidgetItem* item = m_ui->listRepositories->item(row);
        const QVariant state = item->data(Qt::CheckStateRole);
        if (state.isValid() && state.toInt() == Qt::Checked)
            urls << item->text();
    }
    return urls;
}

int DeploymentWizardSourceCodeManagementPage::nextId() const
{
    if (!m_ui->radioButtonLinkRepositories->isChecked())
        return 4;
    return getCheckedRepositoryUrls().isEmpty() ? 4 : 3;
}

void DeploymentWizardSourceCodeManagementPage::on_listRepositories_itemChanged(QListWidgetItem* item)
{
    Q_UNUSED(item)
    const QStringList urls = getCheckedRepositoryUrls();
    QStringList types;
    for (const QString& url : urls) {
        if (!m_repositoryTypes.contains(url))
            m_repositoryTypes.insert(url, QString());
        types << m_repositoryTypes.value(url);
    }
    m_ui->txtSelectedRepositories->setText(urls.join(QLatin1Char(';')));
    m_ui->txtSelectedRepositoryTypes->setText(types.join(QLatin1Char(';')));
}

namespace {

// An svn+ssh address matches a checkout-location key when both name one user
// and one rest, and the rests are the same in any letter case.
bool sshKeyMatches(const QString& url, const QString& key)
{
    const QStringList urlParts = url.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    const QStringList keyParts = key.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    return urlParts.size() == 2 && keyParts.size() == 2
           && urlParts.at(1).compare(keyParts.at(1), Qt::CaseInsensitive) == 0;
}

} // namespace

void DeploymentWizardSourceCodeManagementPage::initializePage()
{
    if (!m_config || !m_design)
        return;
    WaitCursor wait;
    QStringList urls;
    QMap<QString, QString> typeOf;
    for (const TervalonCore::VersionControlledPath& path : m_design->versionControlledPaths()) {
        TervalonCore::Interfaces::IVersionControlSystem* system =
            TervalonCore::VcsManager::instance()->versionControlSystem(path.versionControlSystem);
        if (!system
            || !system->supportsOperation(TervalonCore::Interfaces::IVersionControlSystem::OperationGetRepositoryRoot))
            continue;
        const QString root = system->vcsGetRepositoryRoot(path.path);
        if (root.isEmpty() || urls.contains(root))
            continue;
        urls << root;
        typeOf.insert(root, system->name());
    }
    const QString profile = field(QStringLiteral("Field_Details_Jenkins_Profile")).toString();
    const QStringList keys = JenkinsManager::instance()->profileRemoteCheckoutLocations(profile).keys();

    m_ui->listRepositories->blockSignals(true);
    m_ui->listRepositories->clear();
    m_repositoryTypes.clear();
    for (const QString& url : std::as_const(urls)) {
        if (url.startsWith(QLatin1String("svn+ssh://"), Qt::CaseInsensitive)) {
            bool matched = false;
            for (const QString& key : keys)
                matched = matched || sshKeyMatches(url, key);
            if (!matched)
                continue;
        }
        auto* item = new QListWidgetItem(url, m_ui->listRepositories);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        m_repositoryTypes.insert(url, typeOf.value(url));
    }
    if (m_ui->listRepositories->count() == 0)
        new QListWidgetItem(tr("No repositories found in your design and/or Jenkins profile."),
                            m_ui->listRepositories);
    m_ui->listRepositories->blockSignals(false);
    on_listRepositories_itemChanged(nullptr);
}

// --------------------------------------------------------------- repositories

DeploymentWizardRepositoriesPage::DeploymentWizardRepositoriesPage(BuildConfiguration* build_config, IDesign* design,
                                                                   QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::DeploymentWizardRepositoriesPage)
    , m_config(build_config)
    , m_design(design)
{
    m_ui->setupUi(this);
    m_ui->lblCommitFailed->hide();
    setTitle(tr("Linked Version Controlled Repositories"));
    setSubTitle(tr("This page allows you to commit version controlled repositories which are linked to your design "
                   "before deploying your job. Committing before deployment allows the Jenkins job to start with up "
                   "to date design data."));
}

DeploymentWizardRepositoriesPage::~DeploymentWizardRepositoriesPage()
{
    delete m_ui;
}

QString DeploymentWizardRepositoriesPage::key(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

void DeploymentWizardRepositoriesPage::initializePage()
{
    if (!m_initialized && m_design) {
        WaitCursor wait;
        m_paths = m_design->versionControlledPaths();
        if (!m_paths.isEmpty()) {
            delete m_ui->widgetVcsStatusWidgetHolder->layout();
            auto* layout = new QHBoxLayout(m_ui->widgetVcsStatusWidgetHolder);
            layout->setContentsMargins(0, 0, 0, 0);
            m_statusWidget = new TervalonCore::VcsStatusWidget(TervalonCore::VcsStatusWidget::ModeEmbedded);
            m_statusWidget->initForDesign(m_design, false);
            if (m_statusWidget->layout())
                m_statusWidget->layout()->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_statusWidget);
            connect(m_statusWidget, &TervalonCore::VcsStatusWidget::commitCompleted, this,
                    &DeploymentWizardRepositoriesPage::handleCommitCompleted);
            connect(m_statusWidget, &TervalonCore::VcsStatusWidget::repositoryAnalyzed, this,
                    &DeploymentWizardRepositoriesPage::handleRepositoryAnalyzed);
        }
        m_initialized = true;
    }
    m_ui->widgetNoVersionControlledPaths->setVisible(m_paths.isEmpty());
    m_ui->widgetVcsStatusWidgetHolder->setVisible(!m_paths.isEmpty());
    if (m_statusWidget) {
        m_statusWidget->setCommitMessage(tr("Commit while submitting Jenkins job \"%1\".")
                                             .arg(field(QStringLiteral("Field_Details_Job_Name")).toString()));
        m_statusWidget->setCommitTag(m_design->designId(QStringLiteral(".")));
    }
}

void DeploymentWizardRepositoriesPage::handleCommitCompleted(const QString& repository_root_path,
                                                             Core::Interfaces::ITask::TaskResult result,
                                                             const QString& tag_name)
{
    const QString root = key(repository_root_path);
    if (result == Core::Interfaces::ITask::TaskSuccessful
        || result == Core::Interfaces::ITask::TaskSuccessfulWithWarnings) {
        m_commitedTags.insert(root, tag_name);
        m_failedCommits.removeAll(root);
        showFailures();
        return;
    }
    // The job would check out what the repository holds, not what the user
    // meant to commit: say so now, and ask before going on.
    if (!m_failedCommits.contains(root))
        m_failedCommits << root;
    m_commitedTags.remove(root);
    showFailures();
    Core::Questions::warning(this, tr("Commit Failed"),
                             tr("The commit of %1 failed. The Jenkins job would start without these changes.")
                                 .arg(root),
                             tr("See the version control log for the reason."));
}

void DeploymentWizardRepositoriesPage::handleRepositoryAnalyzed(const QString& repository_root_path,
                                                                int number_of_changed_items)
{
    const QString root = key(repository_root_path);
    if (number_of_changed_items != 0) {
        m_commitedTags.remove(root);
        return;
    }
    m_commitedTags.insert(root, QString());
    m_failedCommits.removeAll(root);
    showFailures();
}

void DeploymentWizardRepositoriesPage::showFailures()
{
    m_ui->lblCommitFailed->setVisible(!m_failedCommits.isEmpty());
    m_ui->lblCommitFailed->setText(
        m_failedCommits.isEmpty() ? QString()
                                  : tr("The last commit failed in: %1").arg(m_failedCommits.join(QStringLiteral(", "))));
}

bool DeploymentWizardRepositoriesPage::validatePage()
{
    if (m_failedCommits.isEmpty())
        return true;
    return Core::Questions::question(this, tr("Deploy Without Commit?"),
                                     tr("The commit of %1 failed. Deploy the job without these changes?")
                                         .arg(m_failedCommits.join(QStringLiteral(", "))),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

// -------------------------------------------------------------- build triggers

DeploymentWizardBuildTriggersPage::DeploymentWizardBuildTriggersPage(BuildConfiguration* build_config, IDesign* design,
                                                                     QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::DeploymentWizardBuildTriggersPage)
{
    Q_UNUSED(build_config)
    Q_UNUSED(design)
    m_ui->setupUi(this);
    setTitle(tr("Build Triggers"));
    setSubTitle(tr("This page allows you to configure the actions that will trigger your job."));
    registerField(QStringLiteral("Field_Triggers_Do_Not_Add"), m_ui->radioButtonDoNotAddBuildTriggers, "checked");
    registerField(QStringLiteral("Field_Triggers_Add_Periodic_Trigger"), m_ui->radioButtonAddBuildTriggerPeriodically,
                  "checked");
    registerField(QStringLiteral("Field_Triggers_Add_Vcs_Trigger"), m_ui->radioButtonAddBuildTriggerVcs, "checked");
    registerField(QStringLiteral("Field_Trigger_Schedule"), m_ui->plainTextSchedule, "plainText");
}

DeploymentWizardBuildTriggersPage::~DeploymentWizardBuildTriggersPage()
{
    delete m_ui;
}

// ---------------------------------------------------------------------- review

DeploymentWizardReviewPage::DeploymentWizardReviewPage(BuildConfiguration* build_config, IDesign* design,
                                                       QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::DeploymentWizardReviewPage)
    , m_config(build_config)
    , m_design(design)
{
    m_ui->setupUi(this);
    setTitle(tr("Review Job"));
    setSubTitle(tr("This page allows you to review your the parameters of the job you are about to submit."));
    registerField(QStringLiteral("Field_Review_Open_Job_When_Done"), m_ui->chkOpenWhenDone, "checked");
}

DeploymentWizardReviewPage::~DeploymentWizardReviewPage()
{
    delete m_ui;
}

void DeploymentWizardReviewPage::initializePage()
{
    if (!m_config || !m_design)
        return;
    // Every value the user or a profile supplied is shown as text, never as markup.
    auto text = [this](const char* name) { return field(QLatin1String(name)).toString().toHtmlEscaped(); };
    auto flag = [this](const char* name) { return field(QLatin1String(name)).toBool(); };
    auto html = [](const QString& value) { return value.toHtmlEscaped(); };
    const QString profile = field(QStringLiteral("Field_Details_Jenkins_Profile")).toString();
    JenkinsManager* jenkins = JenkinsManager::instance();

    QString out = QStringLiteral("<b>Job Details:</b><br><br>");
    out += tr("Jenkins profile: %1<br>").arg(html(profile));
    out += tr("Job name: %1<br>").arg(text("Field_Details_Job_Name"));
    out += tr("Job description: %1<br>").arg(text("Field_Details_Job_Description"));
    const bool customWorkspace = flag("Field_Details_Specify_Custom_Workspace");
    out += tr("Custom workspace: %1<br>").arg(customWorkspace ? text("Field_Details_Custom_Workspace") : tr("None"));

    out += QStringLiteral("<br><b>Build Actions:</b><br><br>");
    if (flag("Field_Actions_Do_Not_Add"))
        out += tr("No build actions specified at this stage.<br>");
    else
        out += tr("Execute build script: %1<br>").arg(text("Field_Actions_Build_Script_File"));

    out += QStringLiteral("<br><b>Source Code Management:</b><br><br>");
    const QStringList urls =
        field(QStringLiteral("Field_SCM_Link_Repositories")).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList types = field(QStringLiteral("Field_SCM_Link_Repository_Types"))
                                  .toString()
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (flag("Field_SCM_Do_Not_Add") || urls.isEmpty()) {
        out += tr("No source code management options specified at this stage.<br><br>");
    } else {
        out += tr("The following repositories will be linked to this job:<br><br>");
        const QString workspace = field(QStringLiteral("Field_Details_Custom_Workspace")).toString();
        for (int i = 0; i < urls.size(); ++i) {
            const QString& url = urls.at(i);
            const QString checkout = jenkins->getProfileRemoteCheckoutLocation(url, profile, false);
            out += tr("<u>Repository %1:</u><br>").arg(i);
            out += tr("Url: %2<br>").arg(html(url));
            out += tr("Type: %2<br>").arg(html(types.value(i)));
            out += tr("Remote checkout location: %1<br>").arg(html(checkout));
            out += tr("Remote alias: %1<br>").arg(html(jenkins->getProfileRemoteAlias(url, profile, false)));
            if (customWorkspace) {
                QString relative = QStringLiteral("./") + QDir(workspace).relativeFilePath(checkout);
                if (relative.endsWith(QLatin1String("..")))
                    relative += QLatin1Char('/');
                out += tr("Relative remote local module directory: %1<br>").arg(html(relative));
            }
            out += QStringLiteral("<br>");
        }
    }

    out += QStringLiteral("<b>Build Triggers:</b><br><br>");
    if (flag("Field_Triggers_Do_Not_Add"))
        out += tr("No build triggers specified at this stage.<br>");
    else if (flag("Field_Triggers_Add_Periodic_Trigger"))
        out += tr("Periodic trigger with schedule: %1<br>").arg(text("Field_Trigger_Schedule"));
    else if (flag("Field_Triggers_Add_Vcs_Trigger"))
        out += tr("Version control based trigger with schedule: %1<br>").arg(text("Field_Trigger_Schedule"));

    out += QStringLiteral("<br><b>Profile Details:</b><br><br>");
    out += tr("Remote designs location: %1<br>").arg(html(jenkins->profileRemoteDesignsPath(profile)));
    out += tr("Remote trvtclsh location: %1<br>").arg(html(jenkins->profileRemoteTrvtclshPath(profile)));
    out += tr("Remote trvtclsh session path: %1<br>").arg(html(jenkins->profileRemoteTrvtclshSessionPath(profile)));
    out += tr("Git Plugin Name: %1<br>").arg(html(jenkins->profileGitPluginName(profile)));
    out += tr("Subversion Plugin Name: %1<br>").arg(html(jenkins->profileSubversionPluginName(profile)));
    if (jenkins->profileServerType(profile) == BuildConfiguration::SystemLinux64) {
        out += tr("Xvfb Plugin Name: %1<br>").arg(html(jenkins->profileXvfbPluginName(profile)));
        out += tr("Xvfb Installation Name: %1<br>").arg(html(jenkins->profileXvfbInstallationName(profile)));
    }
    m_html = out;
    m_ui->txtReviewContents->setHtml(out);
}

} // namespace Jenkins
} // namespace Plugins
