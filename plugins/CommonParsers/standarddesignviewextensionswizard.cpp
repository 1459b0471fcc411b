#include "standarddesignviewextensions.h"

#include "standarddesignviewextensionsdata.h"
#include "ui_environmentsettingspage.h"

#include <manager/designmanager.h>
#include <repositories/configpagerepositorymanager.h>

#include <corvexacore/questions.h>
#include <extensionsystem/extensionsystemcore.h>

#include <QSettings>
#include <QVBoxLayout>
#include <QWizardPage>

using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesignManager;

namespace Plugins {

namespace {

const char kEnvironmentGroup[] = "Designs/Environment";
const char kDefaultAuthor[] = "default_author";
const char kOrganizationName[] = "organization_name";

} // namespace

QMap<int, QWizardPage*> StandardDesignViewExtensions::wizardPages() const
{
    if (d->pages.isEmpty())
        buildWizardPages();
    return d->pages;
}

// Every change on the environment page takes effect at once, while the user
// types: cancelling the wizard keeps what was stored.
void StandardDesignViewExtensions::buildWizardPages() const
{
    auto* self = const_cast<StandardDesignViewExtensions*>(this);
    DesignManager* manager = DesignManager::instance();

    auto* environment = new QWizardPage;
    Ui::EnvironmentSettingsPage ui;
    ui.setupUi(environment);
    ui.designsFolderEdit->setText(manager->standardPath(IDesignManager::StandardPathDesigns));
    ui.backupsFolderEdit->setText(manager->standardPath(IDesignManager::StandardPathBackups));
    {
        QSettings settings(manager->localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kEnvironmentGroup));
        ui.userNameEdit->setText(settings.value(QLatin1String(kDefaultAuthor)).toString());
        ui.organizationNameEdit->setText(
            settings.value(QLatin1String(kOrganizationName)).toString());
        settings.endGroup();
    }
    d->designsFolderEdit = ui.designsFolderEdit;
    d->backupsFolderEdit = ui.backupsFolderEdit;
    d->userNameEdit = ui.userNameEdit;
    d->organizationNameEdit = ui.organizationNameEdit;

    connect(ui.designsFolderBrowse, &QToolButton::clicked, self,
        &StandardDesignViewExtensions::handleBrowseDesignsFolder);
    connect(ui.backupsFolderBrowse, &QToolButton::clicked, self,
        &StandardDesignViewExtensions::handleBrowseBackupsFolder);
    connect(ui.designsFolderEdit, &QLineEdit::textChanged, self,
        &StandardDesignViewExtensions::handleDesignsFolderChanged);
    connect(ui.backupsFolderEdit, &QLineEdit::textChanged, self,
        &StandardDesignViewExtensions::handleBackupsFolderChanged);
    connect(ui.userNameEdit, &QLineEdit::textChanged, self,
        &StandardDesignViewExtensions::handleUserNameChanged);
    connect(ui.organizationNameEdit, &QLineEdit::textChanged, self,
        &StandardDesignViewExtensions::handleOrganizationNameChanged);
    connect(manager, &DesignManager::standardPathChanged, environment,
        [self](IDesignManager::StandardPath kind, const QString& path) {
            self->handleStandardFolderChangedExternally(kind, path);
        });
    d->pages.insert(1, environment);

    auto* plugins = new QWizardPage;
    plugins->setTitle(QStringLiteral("Configure Active Plugins"));
    auto* layout = new QVBoxLayout(plugins);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* config = ExtensionSystem::ExtensionSystemCore::instance()->configWidget())
        layout->addWidget(config);
    d->pages.insert(2, plugins);

    auto* repositories = new QWizardPage;
    repositories->setTitle(QStringLiteral("Repositories"));
    auto* repositories_layout = new QVBoxLayout(repositories);
    repositories_layout->setContentsMargins(0, 0, 0, 0);
    auto* repositories_page = new TervalonCore::ConfigPageRepositoryManager;
    repositories_page->configPageInitialize();
    repositories_layout->addWidget(repositories_page);
    d->pages.insert(3, repositories);
}

void StandardDesignViewExtensions::handleDesignsFolderChanged(const QString& path)
{
    DesignManager::instance()->setStandardPath(IDesignManager::StandardPathDesigns, path);
}

void StandardDesignViewExtensions::handleBackupsFolderChanged(const QString& path)
{
    DesignManager::instance()->setStandardPath(IDesignManager::StandardPathBackups, path);
}

void StandardDesignViewExtensions::handleStandardFolderChangedExternally(
    IDesignManager::StandardPath kind, const QString& path)
{
    QLineEdit* edit = nullptr;
    if (kind == IDesignManager::StandardPathBackups)
        edit = d->backupsFolderEdit;
    else if (kind == IDesignManager::StandardPathDesigns)
        edit = d->designsFolderEdit;
    if (edit && edit->text() != path)
        edit->setText(path);
}

void StandardDesignViewExtensions::browseFolder(const QString& caption, bool designs)
{
    QLineEdit* edit = designs ? d->designsFolderEdit : d->backupsFolderEdit;
    if (!edit)
        return;
    const QString folder = Core::Questions::getExistingDirectory(nullptr, caption, edit->text());
    if (!folder.isEmpty())
        edit->setText(folder);
}

void StandardDesignViewExtensions::handleBrowseDesignsFolder()
{
    browseFolder(tr("Select Designs Folder:"), true);
}

void StandardDesignViewExtensions::handleBrowseBackupsFolder()
{
    browseFolder(tr("Select Backups Folder:"), false);
}

void StandardDesignViewExtensions::writeEnvironmentSetting(
    const QString& key, const QString& value) const
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kEnvironmentGroup));
    settings.setValue(key, value);
    settings.endGroup();
}

void StandardDesignViewExtensions::handleUserNameChanged(const QString& name)
{
    writeEnvironmentSetting(QLatin1String(kDefaultAuthor), name);
}

void StandardDesignViewExtensions::handleOrganizationNameChanged(const QString& name)
{
    writeEnvironmentSetting(QLatin1String(kOrganizationName), name);
}

} // namespace Plugins
