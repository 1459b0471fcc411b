#include "configpagesubversion.h"
#include "ui_configpagesubversion.h"

#include <manager/designmanager.h>

#include <corvexacore/corvexafileinfo.h>

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace Plugins {

namespace {

struct Field
{
    const char* key;
    QLineEdit* Ui::ConfigPageSubversion::*edit;
};

// In the order the keys are written.
const Field s_fields[] = {
    {"install_path", &Ui::ConfigPageSubversion::txtInstallPath},
    {"tags_path", &Ui::ConfigPageSubversion::txtTagsPath},
    {"trunk_path", &Ui::ConfigPageSubversion::txtTrunkPath},
};

void openGroup(QSettings* settings)
{
    settings->beginGroup(QStringLiteral("Plugins"));
    settings->beginGroup(QStringLiteral("Subversion"));
}

} // namespace

ConfigPageSubversion::ConfigPageSubversion(QWidget* parent) : ConfigPage(description(), parent), m_ui(new Ui::ConfigPageSubversion)
{
    m_ui->setupUi(this);
}

ConfigPageSubversion::~ConfigPageSubversion()
{
    delete m_ui;
}

CoreGui::DeferredConfigPage::Description ConfigPageSubversion::description()
{
    CoreGui::DeferredConfigPage::Description page;
    page.title = tr("Subversion Integration");
    page.category = Core::CorvexaCategory(QStringList{QStringLiteral("Version Control")});
    return page;
}

void ConfigPageSubversion::configPageInitialize()
{
    m_ui->btnBrowsePath->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    connect(m_ui->txtInstallPath, &QLineEdit::textChanged, this, &ConfigPageSubversion::handle_txtInstallPathChanged,
            Qt::UniqueConnection);
    readSettings();
}

void ConfigPageSubversion::readSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    openGroup(&settings);
    for (const Field& field : s_fields)
        (m_ui->*field.edit)->setText(settings.value(QLatin1String(field.key), QString()).toString());
}

void ConfigPageSubversion::configPageApply()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    openGroup(&settings);
    for (const Field& field : s_fields)
        settings.setValue(QLatin1String(field.key), (m_ui->*field.edit)->text());
}

void ConfigPageSubversion::handle_txtInstallPathChanged(const QString&)
{
    // Only an existing folder shows black.
    const QString path = m_ui->txtInstallPath->text();
    const bool good = !path.isEmpty() && Core::CorvexaFileInfo::isValidFilePath(path) && QFileInfo(path).isDir();
    m_ui->txtInstallPath->setStyleSheet(good ? QStringLiteral("color: black") : QStringLiteral("color: red"));
}

QString ConfigPageSubversion::chooseFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, tr("Select Subversion Install Path:"), start,
                                             QFileDialog::ShowDirsOnly);
}

void ConfigPageSubversion::on_btnBrowsePath_clicked()
{
    const QString folder = chooseFolder(m_ui->txtInstallPath->text());
    if (!folder.isEmpty())
        m_ui->txtInstallPath->setText(folder);
}

} // namespace Plugins
