#include "configpagedefaulteditors.h"
#include <interfaces/settingslocation.h>
#include "ui_configpagedefaulteditors.h"

#include <interfaces/idesignmanager.h>
#include <widgets/mimetypeviewer.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSettings>

namespace TervalonCore {

ConfigPageDefaultEditors::ConfigPageDefaultEditors(QWidget* parent, Qt::WindowFlags flags)
    : ConfigPage(tr("Default Editors"),
          Core::CorvexaCategory(tr("Editing")),
          QIcon(QStringLiteral(":/corvexa/coregui/icons/config_code_editor_48x48.png")),
          parent, flags), m_ui(new Ui::ConfigPageDefaultEditors)
{
    m_ui->setupUi(this);
}

ConfigPageDefaultEditors::~ConfigPageDefaultEditors()
{
    delete m_ui;
}

void ConfigPageDefaultEditors::configPageInitialize()
{
    readSettings();
    m_ui->radioOpenInternally->setText(tr("Open files within ") + QCoreApplication::applicationName());
    // One table, however often the page is initialised.
    if (m_mimeTypes)
        return;
    delete m_ui->widgetMimeTypesHolder->layout();
    auto layout = new QHBoxLayout(m_ui->widgetMimeTypesHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto viewer = new MimeTypeViewer(false, true, false);
    if (viewer->layout())
        viewer->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
    m_mimeTypes = viewer;
}

void ConfigPageDefaultEditors::readSettings()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Editing"));
    const bool internal = settings.value(QStringLiteral("open_internally"), true).toBool();
    m_ui->radioOpenInternally->setChecked(internal);
    m_ui->radioOpenExternally->setChecked(!internal);
    m_ui->widgetInternalEditConfig->setEnabled(internal);
    m_ui->widgetExternalEditConfig->setEnabled(!internal);
    const bool text = settings.value(QStringLiteral("use_custom_text_editor"), false).toBool();
    const bool binary = settings.value(QStringLiteral("use_custom_binary_editor"), false).toBool();
    m_ui->chkUseCustomTextEditor->setChecked(text);
    m_ui->txtTextEditor->setEnabled(text);
    m_ui->chkUseCustomBinaryEditor->setChecked(binary);
    m_ui->txtBinaryEditor->setEnabled(binary);
    m_ui->txtTextEditor->setText(settings.value(QStringLiteral("custom_text_editor_command")).toString());
    m_ui->txtBinaryEditor->setText(settings.value(QStringLiteral("custom_binary_editor_command")).toString());
    m_ui->txtDiffTool->setText(settings.value(QStringLiteral("diff_tool_command")).toString());
}

void ConfigPageDefaultEditors::writeSettings()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Editing"));
    settings.setValue(QStringLiteral("open_internally"), m_ui->radioOpenInternally->isChecked());
    settings.setValue(QStringLiteral("use_custom_text_editor"), m_ui->chkUseCustomTextEditor->isChecked());
    settings.setValue(QStringLiteral("custom_text_editor_command"), m_ui->txtTextEditor->text());
    settings.setValue(QStringLiteral("use_custom_binary_editor"), m_ui->chkUseCustomBinaryEditor->isChecked());
    settings.setValue(QStringLiteral("custom_binary_editor_command"), m_ui->txtBinaryEditor->text());
    settings.setValue(QStringLiteral("diff_tool_command"), m_ui->txtDiffTool->text());
}

} // namespace TervalonCore
