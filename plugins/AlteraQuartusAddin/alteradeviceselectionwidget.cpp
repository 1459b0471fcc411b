/*
 * Lets the user pick an environment, a device family and a device in three dependent combo boxes:
 * the environment decides the families, and both together decide the devices. A change refills the
 * boxes below it and ends in announce(), whose selectionChanged signal also updates the summary in
 * the embedded parts panel. The on_ slots are connected by setupUi() through their names, so
 * renaming a slot or a combo box breaks the link without a compile error.
 */
#include "alteradeviceselectionwidget.h"
#include "ui_alteradeviceselectionwidget.h"

#include "altera_quartus_manager.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/partselectionwidget.h>

#include <QVBoxLayout>

namespace Plugins {


struct AlteraDeviceSelectionWidget::Data
{
    // The layout gives this widget a Qt parent, which deletes it; the destructor therefore frees
    // just the struct.
    FirmwareBase::PartSelectionWidget* parts = nullptr;
};

AlteraDeviceSelectionWidget::AlteraDeviceSelectionWidget(bool expand_frequent_parts, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AlteraDeviceSelectionWidget)
    , d(new Data)
{
    ui->setupUi(this);
    disableControls();
    refreshEnvironments();

    // A widget can hold one layout, so the one from the form has to go before the new one is
    // installed.
    delete ui->widgetDetailsHolder->layout();
    auto* layout = new QVBoxLayout(ui->widgetDetailsHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    d->parts = new FirmwareBase::PartSelectionWidget(this, ui->widgetPartInformation, expand_frequent_parts, true);
    layout->addWidget(d->parts);
    // handleSelectionChanged() uses d->parts, so it is connected after the panel exists.
    // refreshEnvironments() has already announced a selection by then, which is why announce() is
    // called again to fill the summary.
    connect(this, &AlteraDeviceSelectionWidget::selectionChanged, this,
            &AlteraDeviceSelectionWidget::handleSelectionChanged);
    announce();

    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    connect(manager, &Altera_Quartus_Manager::environmentsChanged, this,
            &AlteraDeviceSelectionWidget::refreshEnvironments);
    connect(manager, &Altera_Quartus_Manager::activeEnvironmentChanged, this,
            &AlteraDeviceSelectionWidget::setEnvironment);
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

// Despite the plain name this is conditional: both boxes stay disabled while the selected
// environment is not one the manager lists.
void AlteraDeviceSelectionWidget::enableControls()
{
    const bool known = Altera_Quartus_Manager::instance()->environments().contains(currentEnvironment());
    ui->cmbDevice->setEnabled(known);
    ui->cmbFamily->setEnabled(known);
}

// Keeps the family and device slots from refilling lists and announcing halfway through a change.
// Blocking does not nest: one unblockComboSignals() ends it, however often it was blocked.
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

// Rebuilds the environment list but keeps the selection where it can. With A selected, B and C
// known and B active, it moves to B. The box is blocked meanwhile, as clearing it would run the
// slot for passing texts; the slot is then called by hand if the environment changed.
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
    } else {
        disableControls();
    }
    // Family and device must be saved first, because clearing the family box runs its slot, which
    // empties the device box as well.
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

// Only the user's own choice makes an environment the active one: showing
// an environment (the configured one, the active one) writes no setting.
void AlteraDeviceSelectionWidget::on_cmbEnvironment_activated(int index)
{
    const QString name = ui->cmbEnvironment->itemText(index);
    if (Altera_Quartus_Manager::instance()->environments().contains(name))
        Altera_Quartus_Manager::instance()->setActiveEnvironmentName(name);
}

void AlteraDeviceSelectionWidget::on_cmbFamily_currentTextChanged(const QString&)
{
    disableControls();
    // The device box is not blocked here, so one family change can announce several times, once
    // with an empty device in between.
    ui->cmbDevice->clear();
    ui->cmbDevice->addItems(Altera_Quartus_Manager::instance()->allDevices(currentArchitecture(), currentEnvironment()));
    enableControls();
    announce();
}

void AlteraDeviceSelectionWidget::on_cmbDevice_currentTextChanged(const QString&)
{
    announce();
}

// Selects a part, ignoring case, and announces once on success. An unknown family changes nothing;
// an unknown device returns false with the family already switched and its own device list loaded.
// An empty device keeps the first one in the list, and an empty family selects nothing but still
// returns true.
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

void AlteraDeviceSelectionWidget::clearPart()
{
    blockComboSignals();
    ui->cmbFamily->setCurrentIndex(-1);
    ui->cmbDevice->clear();
    unblockComboSignals();
    enableControls();
    announce();
}

// Shows an environment without making it the active one, so it can serve as the slot for
// activeEnvironmentChanged without setting off another change. A name that is not in the box shows
// the unknown entry and locks the part boxes.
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

void AlteraDeviceSelectionWidget::refreshFrequentDevicesList()
{
    d->parts->refreshSavedParts();
}

void AlteraDeviceSelectionWidget::handleTeamSettingsFileChanged()
{
    refreshFrequentDevicesList();
}

QString AlteraDeviceSelectionWidget::partVendor() const
{
    return QStringLiteral("Altera");
}

QStringList AlteraDeviceSelectionWidget::currentPartFields() const
{
    return {currentArchitecture(), currentDevice()};
}

bool AlteraDeviceSelectionWidget::showPart(const QStringList& fields)
{
    // The fields are family and device, in the order currentPartFields() returns them; a missing
    // one reads as empty. The extra announce() covers the failure case, where setCurrentPart()
    // does not announce.
    const bool shown = setCurrentPart(fields.value(0), fields.value(1));
    announce();
    return shown;
}

void AlteraDeviceSelectionWidget::makeDefaultPart(const QStringList& fields)
{
    Altera_Quartus_Manager::instance()->setDefaultPart(fields.value(0), fields.value(1));
}

void AlteraDeviceSelectionWidget::handleSelectionChanged()
{
    d->parts->refreshSummary();
}

} // namespace Plugins
