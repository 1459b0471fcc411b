#include "configpagejenkins.h"

#include "jenkinsmanager.h"
#include "ui_configpagejenkins.h"

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidgetItem>
#include <QUrl>

namespace Plugins {

using Jenkins::JenkinsManager;
using TervalonCore::BuildConfiguration;

namespace {

const char kPlaceholderUrl[] = "repository_url";

void showError(const QString& title, const QString& text)
{
    Core::Questions::critical(nullptr, title, text);
}

// The user name and password a server address carries ("scheme://user:password@...").
struct JenkinsAddressCredentials
{
    QString user;
    QString password;
    bool isEmpty() const { return user.isEmpty() && password.isEmpty(); }
    bool operator==(const JenkinsAddressCredentials& other) const
    {
        return user == other.user && password == other.password;
    }
};

const QRegularExpression& jenkinsAddressScheme()
{
    static const QRegularExpression scheme(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme;
}

JenkinsAddressCredentials jenkinsAddressCredentials(const QString& address)
{
    static const QRegularExpression userInfo(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*://([^/?#@\\s]*)@"));
    const QRegularExpressionMatch match = userInfo.match(address);
    if (!match.hasMatch())
        return {};
    const QString info = match.captured(1);
    const int colon = info.indexOf(QLatin1Char(':'));
    const auto decoded = [](const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    if (colon < 0)
        return {decoded(info), QString()};
    return {decoded(info.left(colon)), decoded(info.mid(colon + 1))};
}

// The address with the credentials put in after its scheme, each part
// percent-encoded so that a ":" or "@" in a password cannot change the
// address; empty when the address has no scheme to put them after.
QString jenkinsAddressWith(const QString& address, const JenkinsAddressCredentials& credentials)
{
    const QString plain = JenkinsManager::displayUrl(address);
    if (credentials.isEmpty())
        return plain;
    const QRegularExpressionMatch scheme = jenkinsAddressScheme().match(plain);
    if (!scheme.hasMatch())
        return QString();
    QString info = QString::fromLatin1(QUrl::toPercentEncoding(credentials.user));
    if (!credentials.password.isEmpty())
        info += QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(credentials.password));
    return plain.left(scheme.capturedEnd()) + info + QLatin1Char('@') + plain.mid(scheme.capturedEnd());
}

// A profile created from a file is named after the file's name up to its first dot.
QString profileNameOfFile(const QString& path)
{
    return QFileInfo(path).baseName();
}

} // namespace

ConfigPageJenkins::ConfigPageJenkins(QWidget* parent)
    : ConfigPage(tr("Jenkins"),
          Core::CorvexaCategory(QStringLiteral("Continuous Integration")),
          QIcon(QStringLiteral(":/icons/ci_graph_48x48.png")), parent)
    , ui(new Ui::ConfigPageJenkins)
{
    ui->setupUi(this);
    // A profile that names no server system keeps the selection shown, which
    // its next save writes: that starts as the system the workbench runs on.
#ifdef Q_OS_WIN
    const QString hostSystem = QStringLiteral("Windows");
#else
    const QString hostSystem = QStringLiteral("Linux");
#endif
    ui->comboOperatingSystem->setCurrentIndex(ui->comboOperatingSystem->findText(hostSystem));
    ui->btnImportExistingProfile->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")));
    ui->btnAddRemoteCheckoutLocation->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")));
    ui->btnRemoveProfile->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_black_16x16.png")));
    ui->btnRemoveRemoteCheckoutLocation->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_black_16x16.png")));
    ui->btnRenameProfile->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/property_icon_16x16.png")));
    ui->btnSaveToNewProfile->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_saveas_16x16.png")));
    ui->tableRemoteRepositoryCheckoutLocations->setShowGrid(false);
    ui->tableRemoteRepositoryCheckoutLocations->setAlternatingRowColors(true);

    connect(ui->comboJenkinsProfiles, &QComboBox::currentTextChanged, this, &ConfigPageJenkins::handleProfileChanged);
    connect(ui->comboOperatingSystem, &QComboBox::currentIndexChanged, this,
            &ConfigPageJenkins::handleOperatingSystemChanged);
    connect(ui->btnAddRemoteCheckoutLocation, &QToolButton::clicked, this,
            &ConfigPageJenkins::handleAddCheckoutLocation);
    connect(ui->btnRemoveRemoteCheckoutLocation, &QToolButton::clicked, this,
            &ConfigPageJenkins::handleRemoveCheckoutLocation);
    connect(ui->btnRemoveProfile, &QToolButton::clicked, this, &ConfigPageJenkins::handleRemoveProfile);
    connect(ui->btnSaveToNewProfile, &QToolButton::clicked, this, &ConfigPageJenkins::handleSaveToNewProfile);
    connect(ui->btnRenameProfile, &QToolButton::clicked, this, &ConfigPageJenkins::handleRenameProfile);
    connect(ui->btnImportExistingProfile, &QToolButton::clicked, this,
            &ConfigPageJenkins::handleImportExistingProfile);
    connect(ui->btnSetProfileActive, &QPushButton::clicked, this, &ConfigPageJenkins::handleSetProfileActive);
    connect(ui->btnClearCredentials, &QPushButton::clicked, this, &ConfigPageJenkins::handleClearCredentials);
}

ConfigPageJenkins::~ConfigPageJenkins()
{
    delete ui;
}

CoreGui::DeferredConfigPage::Description ConfigPageJenkins::description()
{
    CoreGui::DeferredConfigPage::Description description;
    description.title = tr("Jenkins");
    description.category = Core::CorvexaCategory(QStringLiteral("Continuous Integration"));
    description.iconPath = QStringLiteral(":/icons/ci_graph_48x48.png");
    return description;
}

void ConfigPageJenkins::configPageApply()
{
    saveFieldsToProfile(currentProfile());
    // A user name and password typed into the address leave it; the first
    // apply of a profile creates its file.
    showAddress(currentProfile());
    showProfileFile(currentProfile());
    emit settingsUpdated();
}

void ConfigPageJenkins::configPageInitialize()
{
    refreshProfiles(QString());
}

QString ConfigPageJenkins::currentProfile() const
{
    return ui->comboJenkinsProfiles->currentText();
}

QString ConfigPageJenkins::shownProfile() const
{
    return m_shownProfile;
}

void ConfigPageJenkins::refreshProfiles(QString name)
{
    if (name.isEmpty())
        name = JenkinsManager::instance()->activeProfile();
    QComboBox* combo = ui->comboJenkinsProfiles;
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(JenkinsManager::instance()->profileNames());
    combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    combo->blockSignals(false);
    handleProfileChanged(combo->currentText());
}

// The values shown so far go into the profile they belong to before the
// next profile's values are shown.
void ConfigPageJenkins::handleProfileChanged(const QString& name)
{
    if (m_shownProfile != name && !m_shownProfile.isEmpty())
        saveFieldsToProfile(m_shownProfile);
    loadFieldsForProfile(name);
    m_shownProfile = name;
    const bool reserved = name == JenkinsManager::instance()->profileDefaultName();
    ui->btnRemoveProfile->setEnabled(!reserved);
    ui->btnRenameProfile->setEnabled(!reserved);
    updateActiveButton();
}

void ConfigPageJenkins::updateActiveButton()
{
    const bool active = JenkinsManager::instance()->activeProfile() == currentProfile();
    ui->btnSetProfileActive->setEnabled(!active);
    ui->btnSetProfileActive->setText(active ? tr("Active Profile") : tr("Make Active Profile"));
}

void ConfigPageJenkins::loadFieldsForProfile(const QString& name)
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    showAddress(name);
    ui->txtRemoteDesignsPath->setText(jenkins->profileRemoteDesignsPath(name));
    ui->txtRemoteTrvtclshPath->setText(jenkins->profileRemoteTrvtclshPath(name));
    ui->txtRemoteTrvtclshSessionPath->setText(jenkins->profileRemoteTrvtclshSessionPath(name));
    ui->txtXvfbInstallationName->setText(jenkins->profileXvfbInstallationName(name));
    ui->txtPluginNameGit->setText(jenkins->profileGitPluginName(name));
    ui->txtPluginNameSvn->setText(jenkins->profileSubversionPluginName(name));
    ui->txtPluginNameXvfb->setText(jenkins->profileXvfbPluginName(name));

    const int type = jenkins->profileServerType(name);
    ui->comboOperatingSystem->blockSignals(true);
    if (type == BuildConfiguration::SystemWindows32 || type == BuildConfiguration::SystemWindows64)
        ui->comboOperatingSystem->setCurrentIndex(ui->comboOperatingSystem->findText(QStringLiteral("Windows")));
    else if (type == BuildConfiguration::SystemLinux32 || type == BuildConfiguration::SystemLinux64)
        ui->comboOperatingSystem->setCurrentIndex(ui->comboOperatingSystem->findText(QStringLiteral("Linux")));
    ui->comboOperatingSystem->blockSignals(false);
    handleOperatingSystemChanged();

    showProfileFile(name);
    refreshCheckoutLocations();
}

// A user name and password in the address stay in the profile file: the
// address shows without them, the user name in its own field, and the
// password never (the field only says whether one is stored).
void ConfigPageJenkins::showAddress(const QString& name)
{
    const QString stored = JenkinsManager::instance()->jenkinsUrlString(name);
    const JenkinsAddressCredentials credentials = jenkinsAddressCredentials(stored);
    ui->txtJenkinsAddress->setText(JenkinsManager::displayUrl(stored));
    ui->txtJenkinsUser->setText(credentials.user);
    ui->txtJenkinsPassword->clear();
    ui->txtJenkinsPassword->setPlaceholderText(credentials.password.isEmpty() ? QString()
                                                                               : tr("Stored; type to replace it"));
    m_clearCredentials = false;
}

void ConfigPageJenkins::handleClearCredentials()
{
    ui->txtJenkinsUser->clear();
    ui->txtJenkinsPassword->clear();
    ui->txtJenkinsPassword->setPlaceholderText(QString());
    m_clearCredentials = true;
}

// The credentials go with the address, whatever part of it was edited: a
// user name and password typed into the address, else the two fields, where
// an empty password field keeps the stored password unless "Clear" was
// pressed or the user name emptied. They come from the profile whose values
// the fields show, so that "Save To New Profile" takes them along.
QString ConfigPageJenkins::addressToStore(const QString& name) const
{
    const QString source = m_shownProfile.isEmpty() ? name : m_shownProfile;
    const QString stored = JenkinsManager::instance()->jenkinsUrlString(source);
    const QString address = ui->txtJenkinsAddress->text();
    if (!jenkinsAddressCredentials(address).isEmpty())
        return address;
    const JenkinsAddressCredentials kept = jenkinsAddressCredentials(stored);
    JenkinsAddressCredentials credentials{ui->txtJenkinsUser->text(), ui->txtJenkinsPassword->text()};
    // Emptying the user name field forgets the password with it.
    if (credentials.password.isEmpty() && !m_clearCredentials
        && (!credentials.user.isEmpty() || kept.user.isEmpty()))
        credentials.password = kept.password;
    if (address == JenkinsManager::displayUrl(stored) && credentials == kept)
        return stored;
    const QString combined = jenkinsAddressWith(address, credentials);
    if (combined.isEmpty() && !address.trimmed().isEmpty()) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Warning,
            tr("The user name and password of Jenkins profile %1 were not stored: its host address %2 has no scheme "
               "(such as http://) to put them in.")
                .arg(name, address));
        return address;
    }
    return combined;
}

void ConfigPageJenkins::showProfileFile(const QString& name)
{
    const QString path = JenkinsManager::instance()->profilePath(name);
    ui->txtProfileSettingsFile->setText(QFileInfo::exists(path) ? path : tr("File does not exist. Expect at: ") + path);
}

void ConfigPageJenkins::saveFieldsToProfile(const QString& name)
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    jenkins->setJenkinsUrlString(addressToStore(name), name);
    jenkins->setProfileRemoteDesignsPath(ui->txtRemoteDesignsPath->text(), name);
    jenkins->setProfileRemoteTrvtclshPath(ui->txtRemoteTrvtclshPath->text(), name);
    jenkins->setProfileRemoteTrvtclshSessionPath(ui->txtRemoteTrvtclshSessionPath->text(), name);
    jenkins->setProfileXvfbInstallationName(ui->txtXvfbInstallationName->text(), name);
    jenkins->setProfileGitPluginName(ui->txtPluginNameGit->text(), name);
    jenkins->setProfileSubversionPluginName(ui->txtPluginNameSvn->text(), name);
    jenkins->setProfileXvfbPluginName(ui->txtPluginNameXvfb->text(), name);
    const QString system = ui->comboOperatingSystem->currentText();
    if (system == QLatin1String("Windows"))
        jenkins->setProfileServerType(BuildConfiguration::SystemWindows64, name);
    else if (system == QLatin1String("Linux"))
        jenkins->setProfileServerType(BuildConfiguration::SystemLinux64, name);

    QMap<QString, QVariant> aliases;
    QMap<QString, QVariant> locations;
    const QTableWidget* table = ui->tableRemoteRepositoryCheckoutLocations;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* url = table->item(row, 0);
        const QTableWidgetItem* alias = table->item(row, 1);
        const QTableWidgetItem* location = table->item(row, 2);
        if (!url || !alias || !location || url->text().isEmpty())
            continue;
        aliases.insert(url->text(), alias->text());
        locations.insert(url->text(), location->text());
    }
    jenkins->setProfileRemoteRepositoryAliases(aliases, name);
    jenkins->setProfileRemoteCheckoutLocations(locations, name);
}

// Each row shows one repository with its own alias and location, both
// looked up by the repository's URL.
void ConfigPageJenkins::refreshCheckoutLocations()
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    const QMap<QString, QVariant> locations = jenkins->profileRemoteCheckoutLocations(currentProfile());
    const QMap<QString, QVariant> aliases = jenkins->profileRemoteRepositoryAliases(currentProfile());
    QTableWidget* table = ui->tableRemoteRepositoryCheckoutLocations;
    table->clear();
    table->setRowCount(int(locations.size()));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Repository Url"), tr("Remote Alias"), tr("Remote Checkout Location")});
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(17);
    int row = 0;
    for (auto entry = locations.cbegin(); entry != locations.cend(); ++entry, ++row) {
        auto* url = new QTableWidgetItem(entry.key());
        url->setToolTip(entry.key());
        table->setItem(row, 0, url);
        table->setItem(row, 1, new QTableWidgetItem(aliases.value(entry.key()).toString()));
        table->setItem(row, 2, new QTableWidgetItem(entry.value().toString()));
        table->setRowHeight(row, 17);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

void ConfigPageJenkins::handleOperatingSystemChanged()
{
    const QString system = ui->comboOperatingSystem->currentText();
    if (system == QLatin1String("Windows"))
        ui->widgetUnixSpecificServerOptions->hide();
    else if (system == QLatin1String("Linux"))
        ui->widgetUnixSpecificServerOptions->show();
}

void ConfigPageJenkins::handleAddCheckoutLocation()
{
    saveFieldsToProfile(currentProfile());
    QString error;
    if (JenkinsManager::instance()->addProfileRemoteCheckoutLocation(QLatin1String(kPlaceholderUrl), QString(),
                                                                     currentProfile(), &error))
        refreshCheckoutLocations();
    else
        showError(tr("Cannot Add Entry"), error);
}

void ConfigPageJenkins::handleRemoveCheckoutLocation()
{
    const QTableWidget* table = ui->tableRemoteRepositoryCheckoutLocations;
    const QTableWidgetItem* url = table->item(table->currentRow(), 0);
    if (!url)
        return;
    QString error;
    if (JenkinsManager::instance()->removeProfileRemoteCheckoutLocation(url->text(), currentProfile(),
                                                                        &error))
        refreshCheckoutLocations();
    else
        showError(tr("Cannot Remove Entry"), error);
}

void ConfigPageJenkins::handleSetProfileActive()
{
    JenkinsManager::instance()->setActiveProfile(currentProfile());
    ui->btnSetProfileActive->setEnabled(false);
    ui->btnSetProfileActive->setText(tr("Active Profile"));
    emit settingsUpdated();
}

void ConfigPageJenkins::handleRemoveProfile()
{
    const QString current = currentProfile();
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = tr("Confirm Removal");
    question.text = tr("Are you sure you want to remove profile <b>%1</b>?").arg(current);
    question.buttons = QMessageBox::NoButton;
    question.customButtons = {tr(" Just Unlink Profile File "), tr(" Unlink and Delete Profile File "), tr(" Cancel ")};
    question.defaultCustomButton = 2;
    const int choice = Core::Questions::ask(question).customButton;
    if (choice != 0 && choice != 1)
        return;
    QString error;
    if (!JenkinsManager::instance()->removeProfile(current, choice == 1, &error)) {
        showError(tr("Cannot Remove Profile"), error);
        return;
    }
    m_shownProfile.clear();
    refreshProfiles(QString());
    emit settingsUpdated();
}

void ConfigPageJenkins::handleRenameProfile()
{
    const QString current = currentProfile();
    bool ok = false;
    const QString name =
        Core::Questions::getText(this, tr("Rename %1").arg(current), tr("New name:"), current, &ok, QLineEdit::Normal);
    if (!ok || name.isEmpty())
        return;
    // What was edited goes with the profile under its new name.
    saveFieldsToProfile(current);
    QString error;
    if (!JenkinsManager::instance()->profileRename(current, name, &error)) {
        showError(tr("Cannot Rename Profile"), error);
        return;
    }
    m_shownProfile.clear();
    refreshProfiles(name);
    emit settingsUpdated();
}

QString ConfigPageJenkins::profileFolder() const
{
    const QFileInfo file(JenkinsManager::instance()->profilePath(currentProfile()));
    return file.exists() ? file.absolutePath() : QDir::currentPath();
}

QString ConfigPageJenkins::profileFilter()
{
    return tr("Jenkins Profiles (*.") + QLatin1String(Jenkins::kProfileFileSuffix) + QLatin1Char(')');
}

bool ConfigPageJenkins::addProfileFromFile(const QString& path, const QString& failure_title, QString* name)
{
    if (path.isEmpty())
        return false;
    *name = profileNameOfFile(path);
    QString error;
    if (!JenkinsManager::isValidProfileName(*name, &error)
        || !JenkinsManager::instance()->addProfile(*name, path, &error)) {
        showError(failure_title, error);
        return false;
    }
    return true;
}

void ConfigPageJenkins::handleSaveToNewProfile()
{
    QString name;
    if (!addProfileFromFile(
            Core::Questions::getSaveFileName(this, tr("Save Profile To New File"), profileFolder(), profileFilter()),
            tr("Cannot Add New Profile"), &name))
        return;
    saveFieldsToProfile(name);
    refreshProfiles(name);
}

void ConfigPageJenkins::handleImportExistingProfile()
{
    QString name;
    if (addProfileFromFile(
            Core::Questions::getOpenFileName(this, tr("Import Jenkins Profile"), profileFolder(), profileFilter()),
            tr("Cannot Import Existing Profile"), &name))
        refreshProfiles(name);
}

} // namespace Plugins
