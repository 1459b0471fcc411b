#include "xilinxinputparseroptionsdialog.h"

#include "ui_xilinxinputparseroptionsdialog.h"

#include <manager/designmanager.h>

#include <QEvent>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>

namespace Plugins {

namespace {

const char kInputDialogGroup[] = "Plugins/Xilinx ISE Integration/Input Dialog";

} // namespace

InputParserOptionsDialog::InputParserOptionsDialog(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::InputParserOptionsDialog)
{
    m_ui->setupUi(this);
    m_ui->widgetImplementationOptions->setEnabled(false);
    connect(m_ui->chkAddBuildConfiguration, &QCheckBox::toggled, this,
            &InputParserOptionsDialog::updateDeviceSettingsBox);
    {
        const QSignalBlocker blocker(m_ui->cmbEnvironments);
        XilinxManager* manager = XilinxManager::instance();
        m_ui->cmbEnvironments->addItems(manager->iseEnvironments(true));
        setEnvironment(manager->activeIseEnvironmentName());
    }
    m_ui->groupBoxEnvironments->hide();
    m_ui->chkAddMacroSearchPaths->hide();
    m_ui->chkAddBuildConfiguration->hide();
    readSettings();
    updateDeviceSettingsBox();
    setAttribute(Qt::WA_QuitOnClose, false);
}

InputParserOptionsDialog::~InputParserOptionsDialog()
{
    delete m_ui;
}

void InputParserOptionsDialog::readSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kInputDialogGroup));
    setDesignItemFlags(TervalonCore::DesignItems(settings.value(QStringLiteral("design_items"), QStringLiteral("0"))
                                                     .toString()
                                                     .toInt()));
    setPropertyTypeFlags(XilinxManager::XilinxPropertyTypes(
        settings.value(QStringLiteral("property_types"), QStringLiteral("0")).toString().toInt()));
    m_ui->chkAddMacroSearchPaths->setChecked(settings.value(QStringLiteral("add_macro_search_paths"), true).toBool());
    m_ui->chkAddBuildConfiguration->setChecked(
        settings.value(QStringLiteral("add_build_configuration"), true).toBool());
}

void InputParserOptionsDialog::writeSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kInputDialogGroup));
    settings.setValue(QStringLiteral("design_items"), QString::number(int(designItemFlags())));
    settings.setValue(QStringLiteral("property_types"), int(propertyTypeFlags()));
    settings.setValue(QStringLiteral("add_macro_search_paths"), m_ui->chkAddMacroSearchPaths->isChecked());
    settings.setValue(QStringLiteral("add_build_configuration"), m_ui->chkAddBuildConfiguration->isChecked());
}

bool InputParserOptionsDialog::addMacroSearchPaths() const
{
    return !m_ui->chkAddMacroSearchPaths->isHidden() && m_ui->chkAddMacroSearchPaths->isChecked();
}

bool InputParserOptionsDialog::addBuildConfiguration() const
{
    return !m_ui->chkAddBuildConfiguration->isHidden() && m_ui->chkAddBuildConfiguration->isChecked();
}

TervalonCore::DesignItems InputParserOptionsDialog::designItemFlags() const
{
    TervalonCore::DesignItems flags;
    if (m_ui->chkDesignFiles->isChecked())
        flags |= TervalonCore::ItemFiles;
    if (m_ui->chkImplementationOptions->isChecked())
        flags |= TervalonCore::ItemProperties;
    if (addBuildConfiguration())
        flags |= TervalonCore::ItemBuildConfigurations | TervalonCore::ItemProperties;
    return flags;
}

void InputParserOptionsDialog::setDesignItemFlags(TervalonCore::DesignItems flags)
{
    if (flags.testFlag(TervalonCore::ItemFiles))
        m_ui->chkDesignFiles->setChecked(true);
    if (flags.testFlag(TervalonCore::ItemProperties))
        m_ui->chkImplementationOptions->setChecked(true);
    if (flags.testFlag(TervalonCore::ItemBuildConfigurations))
        m_ui->chkAddBuildConfiguration->setChecked(true);
}

XilinxManager::XilinxPropertyTypes InputParserOptionsDialog::propertyTypeFlags() const
{
    XilinxManager::XilinxPropertyTypes flags;
    if (!m_ui->widgetImplementationOptions->isEnabled())
        return flags;
    if (m_ui->chkDeviceSettings->isChecked() || addBuildConfiguration())
        flags |= XilinxManager::PropertiesDevice;
    if (m_ui->chkProjectSettings->isChecked())
        flags |= XilinxManager::PropertiesProject;
    return flags;
}

void InputParserOptionsDialog::setPropertyTypeFlags(XilinxManager::XilinxPropertyTypes flags)
{
    if (flags.testFlag(XilinxManager::PropertiesProject))
        m_ui->chkProjectSettings->setChecked(true);
    if (flags.testFlag(XilinxManager::PropertiesDevice))
        m_ui->chkDeviceSettings->setChecked(true);
}

QString InputParserOptionsDialog::getEnvironment() const
{
    return m_ui->cmbEnvironments->currentText();
}

QString InputParserOptionsDialog::getEnvironmentPath() const
{
    return XilinxManager::instance()->pathForIseEnvironment(getEnvironment());
}

void InputParserOptionsDialog::setEnvironment(const QString& name)
{
    m_ui->cmbEnvironments->setCurrentIndex(m_ui->cmbEnvironments->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void InputParserOptionsDialog::setEnvironmentOptionsVisible(bool visible, const QString& project_version,
                                                            const QString& environment)
{
    m_ui->groupBoxEnvironments->setVisible(visible);
    if (!visible)
        return;
    if (project_version.isEmpty()) {
        m_ui->lblEnvironmentIcon->setPixmap(
            QPixmap(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")).scaled(16, 16));
        m_ui->lblEnvironmentMessage->setText(
            tr("Could not determine the version in which the ISE project file was created."));
    } else {
        m_ui->lblEnvironmentIcon->setPixmap(
            QPixmap(QStringLiteral(":/corvexa/coregui/icons/success_16x16.png")).scaled(16, 16));
        m_ui->lblEnvironmentMessage->setText(tr("Successfully detected the ISE project file version: ")
                                             + project_version);
    }
    setEnvironment(environment);
}

void InputParserOptionsDialog::setBuildConfigurationCreationVisible(bool visible)
{
    m_ui->chkAddBuildConfiguration->setVisible(visible);
    updateDeviceSettingsBox();
}

// The build configuration takes the device with it: while its box counts,
// the device box is not the user's to choose.
void InputParserOptionsDialog::updateDeviceSettingsBox()
{
    m_ui->chkDeviceSettings->setEnabled(!addBuildConfiguration());
}

void InputParserOptionsDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

void InputParserOptionsDialog::on_cmbEnvironments_currentIndexChanged(int index)
{
    if (index >= 0)
        XilinxManager::instance()->setActiveIseEnvironmentName(m_ui->cmbEnvironments->currentText(), false);
}

} // namespace Plugins
