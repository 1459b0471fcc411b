#include "altera_quartus_inputparseroptionsdialog.h"
#include "ui_altera_quartus_inputparseroptionsdialog.h"

#include <manager/designmanager.h>

#include <QEvent>
#include <QSettings>

namespace Plugins {

namespace {

const char kInputDialogGroup[] = "Plugins/Altera Quartus Integration/Input Dialog";

} // namespace

Altera_Quartus_InputParserOptionsDialog::Altera_Quartus_InputParserOptionsDialog(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::Altera_Quartus_InputParserOptionsDialog)
{
    ui->setupUi(this);
    ui->widgetImplementationOptions->setEnabled(false);
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kInputDialogGroup));
    setDesignItemFlags(TervalonCore::DesignItems(
        settings.value(QStringLiteral("design_items"), QStringLiteral("0")).toString().toInt(nullptr, 10)));
    setPropertyTypeFlags(Altera_Quartus_Manager::PropertyType(
        settings.value(QStringLiteral("property_types"), QStringLiteral("0")).toString().toInt(nullptr, 10)));
    settings.endGroup();
    setAttribute(Qt::WA_QuitOnClose, false);
}

Altera_Quartus_InputParserOptionsDialog::~Altera_Quartus_InputParserOptionsDialog()
{
    delete ui;
}

void Altera_Quartus_InputParserOptionsDialog::setDesignItemFlags(TervalonCore::DesignItems items)
{
    if (items.testFlag(TervalonCore::ItemFiles))
        ui->chkDesignFiles->setChecked(true);
    if (items.testFlag(TervalonCore::ItemProperties))
        ui->chkImplementationOptions->setChecked(true);
}

void Altera_Quartus_InputParserOptionsDialog::setPropertyTypeFlags(Altera_Quartus_Manager::PropertyType types)
{
    if (types.testFlag(Altera_Quartus_Manager::PropertiesProject))
        ui->chkProjectSettings->setChecked(true);
    if (types.testFlag(Altera_Quartus_Manager::PropertiesDevice))
        ui->chkDeviceSettings->setChecked(true);
    if (types.testFlag(Altera_Quartus_Manager::PropertiesImplementation))
        ui->chkImplementation->setChecked(true);
}

TervalonCore::DesignItems Altera_Quartus_InputParserOptionsDialog::designItemFlags() const
{
    TervalonCore::DesignItems items;
    if (ui->chkDesignFiles->isChecked())
        items |= TervalonCore::ItemFiles;
    if (ui->chkImplementationOptions->isChecked())
        items |= TervalonCore::ItemProperties;
    return items;
}

Altera_Quartus_Manager::PropertyType Altera_Quartus_InputParserOptionsDialog::propertyTypeFlags() const
{
    Altera_Quartus_Manager::PropertyType types;
    if (!ui->widgetImplementationOptions->isEnabled())
        return types;
    if (ui->chkDeviceSettings->isChecked())
        types |= Altera_Quartus_Manager::PropertiesDevice;
    if (ui->chkProjectSettings->isChecked())
        types |= Altera_Quartus_Manager::PropertiesProject;
    if (ui->chkImplementation->isChecked())
        types |= Altera_Quartus_Manager::PropertiesImplementation;
    return types;
}

void Altera_Quartus_InputParserOptionsDialog::writeSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kInputDialogGroup));
    settings.setValue(QStringLiteral("design_items"), QString::number(int(designItemFlags())));
    settings.setValue(QStringLiteral("property_types"), int(propertyTypeFlags()));
    settings.endGroup();
}

void Altera_Quartus_InputParserOptionsDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

} // namespace Plugins
