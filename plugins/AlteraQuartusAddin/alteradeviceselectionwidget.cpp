#include "alteradeviceselectionwidget.h"
#include "ui_alteradeviceselectionwidget.h"

#include "altera_quartus_manager.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <corvexacore/questions.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QSettings>
#include <QVBoxLayout>

namespace Plugins {

namespace {

const char kSavedParts[] = "Saved_Parts/Altera";
const char kPartKey[] = "part_name";

QString teamSettingsPath()
{
    return FirmwareBase::FirmwareDesignManager::instance()->sharedFirmwareSettingsPath();
}

QString partKey(const QString& name)
{
    return QLatin1String(kSavedParts) + QLatin1Char('/') + name + QLatin1Char('/') + QLatin1String(kPartKey);
}

} // namespace

struct AlteraDeviceSelectionWidget::Data
{
    Marrowkit::DetailsWidget* partPanel = nullptr;
    Marrowkit::DetailsWidget* savedPartsPanel = nullptr;
};

AlteraDeviceSelectionWidget::AlteraDeviceSelectionWidget(bool expand_frequent_parts, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AlteraDeviceSelectionWidget)
    , d(new Data)
{
    ui->setupUi(this);
    disableControls();
    refreshEnvironments();

    delete ui->widgetDetailsHolder->layout();
    auto* layout = new QVBoxLayout(ui->widgetDetailsHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    d->partPanel = new Marrowkit::DetailsWidget;
    d->partPanel->setWidget(ui->widgetPartInformation);
    d->partPanel->setState(Marrowkit::DetailsWidget::NoSummary);
    layout->addWidget(d->partPanel);
    d->savedPartsPanel = new Marrowkit::DetailsWidget;
    d->savedPartsPanel->setWidget(ui->widgetFrequentlyUsedParts);
    d->savedPartsPanel->setState(expand_frequent_parts ? Marrowkit::DetailsWidget::Expanded
                                                       : Marrowkit::DetailsWidget::Collapsed);
    layout->addWidget(d->savedPartsPanel);
    d->savedPartsPanel->setSummaryText(QStringLiteral("<b>Frequently Used Parts</b>"));

    refreshFrequentDevicesList();
    connect(this, &AlteraDeviceSelectionWidget::selectionChanged, this,
            &AlteraDeviceSelectionWidget::handleSelectionChanged);
    announce();

    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    connect(manager, &Altera_Quartus_Manager::environmentsChanged, this,
            &AlteraDeviceSelectionWidget::refreshEnvironments);
    connect(manager, &Altera_Quartus_Manager::activeEnvironmentChanged, this,
            &AlteraDeviceSelectionWidget::setEnvironment);
    connect(FirmwareBase::FirmwareDesignManager::instance(),
            &FirmwareBase::FirmwareDesignManager::sharedFirmwareSettingsPathChanged, this,
            &AlteraDeviceSelectionWidget::handleTeamSettingsFileChanged);
}

AlteraDeviceSelectionWidget::~AlteraDeviceSelectionWidget()
{
    delete ui;
    delete d;
}

void AlteraDeviceSelectionWidget::announce()
{
    emit selectionChanged(currentArchitecture(), currentDevice());
}

void AlteraDeviceSelectionWidget::setEnvironmentSelectionVisible(bool visible)
{
    ui->widgetEnvironmentHolder->setVisible(visible);
}

QString AlteraDeviceSelectionWidget::currentEnvironment() const { return ui->cmbEnvironment->currentText(); }
QString AlteraDeviceSelectionWidget::currentArchitecture() const { return ui->cmbFamily->currentText(); }
QString AlteraDeviceSelectionWidget::currentDevice() const { return ui->cmbDevice->currentText(); }

bool AlteraDeviceSelectionWidget::currentPartValid() const
{
    return !currentEnvironment().isEmpty() && !currentArchitecture().isEmpty() && !currentDevice().isEmpty();
}

void AlteraDeviceSelectionWidget::disableControls()
{
    ui->cmbFamily->setEnabled(false);
    ui->cmbDevice->setEnabled(false);
}

void AlteraDeviceSelectionWidget::enableControls()
{
    const bool known = Altera_Quartus_Manager::instance()->environments().contains(currentEnvironment());
    ui->cmbDevice->setEnabled(known);
    ui->cmbFamily->setEnabled(known);
}

void AlteraDeviceSelectionWidget::blockComboSignals()
{
    ui->cmbFamily->blockSignals(true);
    ui->cmbDevice->blockSignals(true);
}

void AlteraDeviceSelectionWidget::unblockComboSignals()
{
    ui->cmbFamily->blockSignals(false);
    ui->cmbDevice->blockSignals(false);
}

void AlteraDeviceSelectionWidget::setDefaultPart()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    if (!setCurrentPart(manager->defaultArchitecture(), manager->defaultDevice()) && ui->cmbFamily->count() > 0)
        ui->cmbFamily->setCurrentIndex(0);
}

void AlteraDeviceSelectionWidget::refreshEnvironments()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    QString family = currentArchitecture();
    QString device = currentDevice();
    if (family.isEmpty() || device.isEmpty()) {
        family = manager->defaultArchitecture();
        device = manager->defaultDevice();
    }
    const QStringList known = Altera_Quartus_Manager::instance()->environments();
    const QString previous = currentEnvironment();
    QString wanted = previous;
    if (wanted.isEmpty() || !known.contains(wanted))
        wanted = manager->activeEnvironmentName();
    ui->cmbEnvironment->blockSignals(true);
    ui->cmbEnvironment->clear();
    ui->cmbEnvironment->addItems(known);
    ui->cmbEnvironment->setCurrentIndex(known.indexOf(wanted));
    ui->cmbEnvironment->blockSignals(false);
    if (previous != wanted)
        on_cmbEnvironment_currentTextChanged(wanted);
    setCurrentPart(family, device);
}

void AlteraDeviceSelectionWidget::on_cmbEnvironment_currentTextChanged(const QString& new_text)
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    if (Altera_Quartus_Manager::instance()->environments().contains(new_text)) {
        ui->cmbDevice->setEnabled(true);
        ui->cmbFamily->setEnabled(true);
        const int unknown =
            ui->cmbEnvironment->findText(Altera_Quartus_Manager::unknownEnvironment(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (unknown >= 0) {
            ui->cmbEnvironment->blockSignals(true);
            ui->cmbEnvironment->removeItem(unknown);
            ui->cmbEnvironment->blockSignals(false);
        }
        manager->setActiveEnvironmentName(currentEnvironment());
    } else {
        disableControls();
    }
    const QString family = currentArchitecture();
    const QString device = currentDevice();
    disableControls();
    ui->cmbFamily->clear();
    ui->cmbFamily->addItems(manager->allArchitectures(new_text));
    enableControls();
    if (!family.isEmpty() && !device.isEmpty())
        setCurrentPart(family, device);
    announce();
}

void AlteraDeviceSelectionWidget::on_cmbFamily_currentTextChanged(const QString&)
{
    disableControls();
    ui->cmbDevice->clear();
    ui->cmbDevice->addItems(Altera_Quartus_Manager::instance()->allDevices(currentArchitecture(), currentEnvironment()));
    enableControls();
    announce();
}

void AlteraDeviceSelectionWidget::on_cmbDevice_currentTextChanged(const QString&)
{
    announce();
}

bool AlteraDeviceSelectionWidget::setCurrentPart(const QString& family, const QString& device)
{
    disableControls();
    if (!family.isEmpty()) {
        blockComboSignals();
        const auto fail = [this] {
            enableControls();
            unblockComboSignals();
            return false;
        };
        const int family_index = ui->cmbFamily->findText(family, Qt::MatchFixedString);
        if (family_index < 0)
            return fail();
        ui->cmbFamily->setCurrentIndex(family_index);
        ui->cmbDevice->clear();
        ui->cmbDevice->addItems(
            Altera_Quartus_Manager::instance()->allDevices(currentArchitecture(), currentEnvironment()));
        if (!device.isEmpty()) {
            const int device_index = ui->cmbDevice->findText(device, Qt::MatchFixedString);
            if (device_index < 0)
                return fail();
            ui->cmbDevice->setCurrentIndex(device_index);
        }
    }
    unblockComboSignals();
    enableControls();
    announce();
    return true;
}

void AlteraDeviceSelectionWidget::setEnvironment(const QString& environment_name)
{
    const int index = ui->cmbEnvironment->findText(environment_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const bool found = index >= 0;
    if (!found) {
        ui->cmbEnvironment->addItem(Altera_Quartus_Manager::unknownEnvironment());
        ui->cmbEnvironment->setCurrentIndex(ui->cmbEnvironment->findText(
            Altera_Quartus_Manager::unknownEnvironment(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        ui->cmbDevice->setEnabled(false);
    } else {
        ui->cmbEnvironment->setCurrentIndex(index);
        ui->cmbDevice->setEnabled(true);
    }
    ui->cmbFamily->setEnabled(found);
}

QStringList AlteraDeviceSelectionWidget::savedPartNames() const
{
    QSettings settings(teamSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kSavedParts));
    return settings.childGroups();
}

void AlteraDeviceSelectionWidget::refreshFrequentDevicesList()
{
    ui->listParts->clear();
    ui->listParts->addItems(savedPartNames());
}

void AlteraDeviceSelectionWidget::handleTeamSettingsFileChanged()
{
    refreshFrequentDevicesList();
}

void AlteraDeviceSelectionWidget::on_listParts_currentTextChanged(const QString& current_text)
{
    QStringList part;
    if (!current_text.isEmpty())
        part = QSettings(teamSettingsPath(), QSettings::IniFormat).value(partKey(current_text)).toStringList();
    const bool valid = part.size() == 2;
    if (valid) {
        setCurrentPart(part.at(0), part.at(1));
        announce();
    }
    ui->btnRemoveSelected->setEnabled(valid);
    ui->btnUpdateSelected->setEnabled(valid);
}

void AlteraDeviceSelectionWidget::on_listParts_clicked(const QModelIndex&)
{
    if (QListWidgetItem* item = ui->listParts->currentItem())
        on_listParts_currentTextChanged(item->text());
}

void AlteraDeviceSelectionWidget::writeSavedPart(const QString& name)
{
    QSettings settings(teamSettingsPath(), QSettings::IniFormat);
    settings.setValue(partKey(name), QStringList{currentArchitecture(), currentDevice()});
    settings.sync();
}

void AlteraDeviceSelectionWidget::on_btnSaveCurrentPart_clicked()
{
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Save Part Information"), tr("Part Name:"),
                                                  tr("New Part Name"), &ok, QLineEdit::Normal);
    if (!ok || name.isEmpty())
        return;
    // A separator would file the part in nested groups that the list never
    // shows: the part would be saved and lost at once.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        Core::Questions::information(nullptr, tr("Invalid Part Name"),
                                     tr("The part name \"%1\" holds a \"/\" or \"\\\", which part names cannot "
                                        "hold. The part was not saved.")
                                         .arg(name));
        return;
    }
    const bool exists = savedPartNames().contains(name);
    if (exists
        && Core::Questions::question(nullptr, tr("Duplicate Parts Found"),
                                     tr("A saved part with the same name already exists, do you want to update it?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    writeSavedPart(name);
    if (!exists) {
        ui->listParts->addItem(name);
        ui->listParts->sortItems(Qt::AscendingOrder);
    }
}

void AlteraDeviceSelectionWidget::on_btnUpdateSelected_clicked()
{
    QListWidgetItem* item = ui->listParts->currentItem();
    if (item && savedPartNames().contains(item->text()))
        writeSavedPart(item->text());
}

void AlteraDeviceSelectionWidget::on_btnRemoveSelected_clicked()
{
    QListWidgetItem* item = ui->listParts->currentItem();
    if (!item || !savedPartNames().contains(item->text()))
        return;
    const QString name = item->text();
    // The team file is shared: a removal takes the part from everyone.
    if (Core::Questions::question(nullptr, tr("Remove Saved Part"),
                                  tr("Do you want to remove the saved part \"%1\"? It is removed for everyone who "
                                     "shares the team settings file.")
                                      .arg(name),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    {
        QSettings settings(teamSettingsPath(), QSettings::IniFormat);
        settings.remove(QLatin1String(kSavedParts) + QLatin1Char('/') + name);
        settings.sync();
    }
    ui->listParts->blockSignals(true);
    ui->listParts->clear();
    ui->listParts->addItems(savedPartNames());
    ui->listParts->blockSignals(false);
}

void AlteraDeviceSelectionWidget::on_btnSetCurrentPartDefault_clicked()
{
    Altera_Quartus_Manager::instance()->setDefaultPart(currentArchitecture(), currentDevice());
}

void AlteraDeviceSelectionWidget::handleSelectionChanged()
{
    QListWidgetItem* item = ui->listParts->currentItem();
    d->savedPartsPanel->setSummaryText(item ? QStringLiteral("<b>Frequently Used Parts: </b>") + item->text()
                                            : QStringLiteral("<b>Frequently Used Parts</b>"));
}

} // namespace Plugins
