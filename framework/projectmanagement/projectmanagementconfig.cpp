#include "projectmanagementconfig.h"
#include "ui_projectmanagementconfig.h"

#include "projectmanager.h"

#include <corvexacore/questions.h>

#include <QDir>

namespace ProjectManagement {

ProjectManagementConfig::ProjectManagementConfig(ProjectManager* manager, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ProjectManagementConfig)
    , m_manager(manager)
{
    m_ui->setupUi(this);
    connect(m_ui->btnBrowse, &QPushButton::clicked, this, &ProjectManagementConfig::handleBrowse);
    connect(m_ui->btnClearRecent, &QPushButton::clicked, m_manager, &ProjectManager::clearRecentProjects);
    connect(m_manager, &ProjectManager::recentProjectsChanged, this, &ProjectManagementConfig::refreshRecent);
    connect(m_ui->chkCheckModified, &QCheckBox::toggled, m_ui->cmbPolicy, &QComboBox::setEnabled);
    configPageInitialize();
}

ProjectManagementConfig::~ProjectManagementConfig()
{
    delete m_ui;
}

QString ProjectManagementConfig::configPageTitle() const
{
    return tr("Projects");
}

Core::CorvexaCategory ProjectManagementConfig::configPageCategory() const
{
    if (!IConfigPage::configPageCategory().isEmpty())
        return IConfigPage::configPageCategory();
    return Core::CorvexaCategory(QStringLiteral("General"));
}

void ProjectManagementConfig::configPageInitialize()
{
    m_ui->chkOpenLastProject->setChecked(m_manager->openLastProjectOnStartup());
    m_ui->chkCheckModified->setChecked(m_manager->checkModifiedOpenProjects());
    m_ui->cmbPolicy->setCurrentIndex(int(m_manager->modifiedProjectsHandlingPolicy()));
    m_ui->cmbPolicy->setEnabled(m_manager->checkModifiedOpenProjects());
    m_ui->txtProjectsPath->setText(QDir::toNativeSeparators(m_manager->customProjectsPath()));
    refreshRecent();
}

void ProjectManagementConfig::configPageApply()
{
    m_manager->setOpenLastProjectOnStartup(m_ui->chkOpenLastProject->isChecked());
    m_manager->setCheckModifiedOpenProjects(m_ui->chkCheckModified->isChecked());
    m_manager->setModifiedProjectsHandlingPolicy(
        ProjectManager::ModifiedProjectsHandlingPolicy(m_ui->cmbPolicy->currentIndex()));
    m_manager->setCustomProjectsPath(QDir::fromNativeSeparators(m_ui->txtProjectsPath->text().trimmed()));
    m_manager->writeSettings();
}

void ProjectManagementConfig::handleBrowse()
{
    const QString folder = Core::Questions::getExistingDirectory(this, tr("Projects Folder"),
                                                                 m_ui->txtProjectsPath->text());
    if (!folder.isEmpty())
        m_ui->txtProjectsPath->setText(QDir::toNativeSeparators(folder));
}

void ProjectManagementConfig::refreshRecent()
{
    m_ui->listRecent->clear();
    for (const QString& path : m_manager->recentProjectPaths())
        m_ui->listRecent->addItem(QDir::toNativeSeparators(path));
    m_ui->btnClearRecent->setEnabled(m_ui->listRecent->count() > 0);
}

} // namespace ProjectManagement
