#include "xilinxdeviceselectionwidget.h"
#include "ui_xilinxdeviceselectionwidget.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/partselectionwidget.h>

#include <QVBoxLayout>

namespace Plugins {

namespace {

void fill(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}

} // namespace

struct XilinxDeviceSelectionWidget::Data
{
    FirmwareBase::PartSelectionWidget* parts = nullptr;
    XilinxManager::EnvironmentScopes environment_scopes;
    // Set while the construction shows the host's environment, when the host
    // wants that one active; later only the user's choice activates one.
    bool activate_on_environment_change = false;
};

XilinxDeviceSelectionWidget::XilinxDeviceSelectionWidget(XilinxManager::EnvironmentScopes environment_scopes,
                                                         const QString& selected_environment,
                                                         bool expand_frequent_parts,
                                                         bool activate_selected_environment, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::XilinxDeviceSelectionWidget)
    , d(new Data)
{
    d->environment_scopes = environment_scopes;
    ui->setupUi(this);
    disableControls();

    d->activate_on_environment_change = activate_selected_environment;
    refreshEnvironments(selected_environment);
    d->activate_on_environment_change = false;

    delete ui->widgetDetailsHolder->layout();
    auto* layout = new QVBoxLayout(ui->widgetDetailsHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    d->parts = new FirmwareBase::PartSelectionWidget(this, ui->widgetPartInformation, expand_frequent_parts, false);
    layout->addWidget(d->parts);

    connect(this, &XilinxDeviceSelectionWidget::selectionChanged, this,
            &XilinxDeviceSelectionWidget::handleSelectionChanged);
    emit selectionChanged(currentPartName());

    XilinxManager* manager = XilinxManager::instance();
    if (environment_scopes.testFlag(XilinxManager::ScopeIse)) {
        connect(manager, &XilinxManager::iseEnvironmentsChanged, this,
                qOverload<>(&XilinxDeviceSelectionWidget::refreshEnvironments));
        connect(manager, &XilinxManager::activeIseEnvironmentChanged, this,
                &XilinxDeviceSelectionWidget::setActiveEnvironment);
    }
    if (environment_scopes.testFlag(XilinxManager::ScopeVivado)) {
        connect(manager, &XilinxManager::vivadoEnvironmentsChanged, this,
                qOverload<>(&XilinxDeviceSelectionWidget::refreshEnvironments));
        connect(manager, &XilinxManager::activeVivadoEnvironmentChanged, this,
                &XilinxDeviceSelectionWidget::setActiveEnvironment);
    }
}

XilinxDeviceSelectionWidget::~XilinxDeviceSelectionWidget()
{
    delete ui;
    delete d;
}

QString XilinxDeviceSelectionWidget::invalidPartName()
{
    return QStringLiteral("Invalid Part Selection");
}

QString XilinxDeviceSelectionWidget::currentEnvironment() const
{
    return ui->cmbEnvironments->currentText();
}

QString XilinxDeviceSelectionWidget::currentArchitecture() const
{
    return ui->cmbFamily->currentText();
}

QString XilinxDeviceSelectionWidget::currentDevice() const
{
    return ui->cmbDevice->currentText();
}

QString XilinxDeviceSelectionWidget::currentPackage() const
{
    return ui->cmbPackage->currentText();
}

QString XilinxDeviceSelectionWidget::currentSpeed() const
{
    return ui->cmbSpeed->currentText();
}

bool XilinxDeviceSelectionWidget::currentPartValid() const
{
    return !currentEnvironment().isEmpty() && !currentArchitecture().isEmpty() && !currentDevice().isEmpty()
        && !currentPackage().isEmpty() && !currentSpeed().isEmpty();
}

bool XilinxDeviceSelectionWidget::offersParts() const
{
    return ui->cmbFamily->count() > 0;
}

QString XilinxDeviceSelectionWidget::currentPartName() const
{
    return currentPartValid() ? currentPart(XilinxManager::FormatAutomatic) : invalidPartName();
}

QString XilinxDeviceSelectionWidget::currentPart(XilinxManager::DeviceNameFormat format) const
{
    return XilinxManager::instance()->formatPartName(format, currentArchitecture(), currentDevice(),
                                                     currentPackage(), currentSpeed());
}

void XilinxDeviceSelectionWidget::setEnvironmentSelectionVisible(bool visible)
{
    ui->widgetEnvironmentHolder->setVisible(visible);
}

void XilinxDeviceSelectionWidget::setDefaultPart()
{
    XilinxManager* manager = XilinxManager::instance();
    if (!setCurrentPart(manager->defaultArchitecture(), manager->defaultDevice(), manager->defaultPackage(),
                        manager->defaultSpeed())
        && ui->cmbFamily->count() > 0)
        ui->cmbFamily->setCurrentIndex(0);
}

void XilinxDeviceSelectionWidget::disableControls()
{
    for (QComboBox* combo : {ui->cmbFamily, ui->cmbDevice, ui->cmbPackage, ui->cmbSpeed})
        combo->setEnabled(false);
}

void XilinxDeviceSelectionWidget::enableControls()
{
    const bool known = XilinxManager::instance()->allEnvironmentNames().contains(currentEnvironment());
    for (QComboBox* combo : {ui->cmbFamily, ui->cmbDevice, ui->cmbPackage, ui->cmbSpeed})
        combo->setEnabled(known);
}

void XilinxDeviceSelectionWidget::blockComboSignals()
{
    for (QComboBox* combo : {ui->cmbFamily, ui->cmbDevice, ui->cmbPackage, ui->cmbSpeed})
        combo->blockSignals(true);
}

void XilinxDeviceSelectionWidget::unblockComboSignals()
{
    for (QComboBox* combo : {ui->cmbFamily, ui->cmbDevice, ui->cmbPackage, ui->cmbSpeed})
        combo->blockSignals(false);
}

void XilinxDeviceSelectionWidget::refreshEnvironments()
{
    refreshEnvironments(QString());
}

void XilinxDeviceSelectionWidget::refreshEnvironments(const QString& selected_environment)
{
    XilinxManager* manager = XilinxManager::instance();
    QStringList part{currentArchitecture(), currentDevice(), currentPackage(), currentSpeed()};
    if (part.contains(QString()))
        part = QStringList{manager->defaultArchitecture(), manager->defaultDevice(), manager->defaultPackage(),
                           manager->defaultSpeed()};
    QStringList environments;
    if (d->environment_scopes.testFlag(XilinxManager::ScopeIse))
        environments << manager->iseEnvironments(true);
    if (d->environment_scopes.testFlag(XilinxManager::ScopeVivado))
        environments << manager->vivadoEnvironments();
    const QString previous = currentEnvironment();
    QString target = selected_environment.isEmpty() ? previous : selected_environment;
    if (target.isEmpty() || !environments.contains(target)) {
        if (d->environment_scopes.testFlag(XilinxManager::ScopeIse))
            target = manager->activeIseEnvironmentName();
        // The active Vivado environment wins, but only where there is one.
        if (d->environment_scopes.testFlag(XilinxManager::ScopeVivado)
            && !manager->activeVivadoEnvironmentName().isEmpty())
            target = manager->activeVivadoEnvironmentName();
    }
    ui->cmbEnvironments->blockSignals(true);
    fill(ui->cmbEnvironments, environments);
    ui->cmbEnvironments->setCurrentIndex(environments.indexOf(target));
    ui->cmbEnvironments->blockSignals(false);
    if (previous != target)
        on_cmbEnvironments_currentTextChanged(target);
    setCurrentPart(part.at(0), part.at(1), part.at(2), part.at(3));
}

void XilinxDeviceSelectionWidget::on_cmbEnvironments_currentTextChanged(const QString& new_text)
{
    XilinxManager* manager = XilinxManager::instance();
    if (!manager->allEnvironmentNames().contains(new_text)) {
        disableControls();
        return;
    }
    enableControls();
    const int unknown = ui->cmbEnvironments->findText(XilinxManager::unknownEnvironment(), Qt::MatchExactly);
    if (unknown >= 0) {
        ui->cmbEnvironments->blockSignals(true);
        ui->cmbEnvironments->removeItem(unknown);
        ui->cmbEnvironments->blockSignals(false);
    }
    if (d->activate_on_environment_change)
        activate(currentEnvironment());
    const QStringList part{currentArchitecture(), currentDevice(), currentPackage(), currentSpeed()};
    disableControls();
    fill(ui->cmbFamily, manager->allArchitectures(new_text));
    enableControls();
    if (!part.contains(QString()))
        setCurrentPart(part.at(0), part.at(1), part.at(2), part.at(3));
    emit selectionChanged(currentPartName());
}

// Only the user's own choice makes an environment the active one: following
// the active one, a list change or a host showing its environment writes no
// setting.
void XilinxDeviceSelectionWidget::on_cmbEnvironments_activated(int index)
{
    activate(ui->cmbEnvironments->itemText(index));
}

void XilinxDeviceSelectionWidget::activate(const QString& environment)
{
    XilinxManager* manager = XilinxManager::instance();
    const XilinxManager::EnvironmentScope scope = manager->scopeForEnvironmentName(environment);
    if (scope != XilinxManager::ScopeNone)
        manager->setActiveEnvironmentName(scope, environment, false);
}

void XilinxDeviceSelectionWidget::on_cmbFamily_currentTextChanged(const QString&)
{
    disableControls();
    fill(ui->cmbDevice, XilinxManager::instance()->allDevices(currentArchitecture(), currentEnvironment()));
    enableControls();
    emit selectionChanged(currentPartName());
}

void XilinxDeviceSelectionWidget::on_cmbDevice_currentTextChanged(const QString&)
{
    XilinxManager* manager = XilinxManager::instance();
    disableControls();
    ui->cmbPackage->blockSignals(true);
    fill(ui->cmbPackage, manager->allPackages(currentArchitecture(), currentDevice(), currentEnvironment()));
    ui->cmbPackage->blockSignals(false);
    ui->cmbSpeed->blockSignals(true);
    fill(ui->cmbSpeed, manager->allSpeeds(currentArchitecture(), currentDevice(), currentEnvironment()));
    ui->cmbSpeed->blockSignals(false);
    enableControls();
    emit selectionChanged(currentPartName());
}

void XilinxDeviceSelectionWidget::on_cmbPackage_currentTextChanged(const QString&)
{
    emit selectionChanged(currentPartName());
}

void XilinxDeviceSelectionWidget::on_cmbSpeed_currentTextChanged(const QString&)
{
    emit selectionChanged(currentPartName());
}

// A box reports its activation after the boxes below it have been reloaded,
// so the part announced is the whole part the user now sees.
void XilinxDeviceSelectionWidget::on_cmbFamily_activated(int)
{
    announceChosenPart();
}

void XilinxDeviceSelectionWidget::on_cmbDevice_activated(int)
{
    announceChosenPart();
}

void XilinxDeviceSelectionWidget::on_cmbPackage_activated(int)
{
    announceChosenPart();
}

void XilinxDeviceSelectionWidget::on_cmbSpeed_activated(int)
{
    announceChosenPart();
}

void XilinxDeviceSelectionWidget::announceChosenPart()
{
    if (currentPartValid())
        emit partChosen(currentPartName());
}

bool XilinxDeviceSelectionWidget::setCurrentPart(const QString& architecture, const QString& device,
                                                 const QString& package, const QString& speed)
{
    XilinxManager* manager = XilinxManager::instance();
    disableControls();
    if (!architecture.isEmpty()) {
        blockComboSignals();
        const auto fail = [this] {
            enableControls();
            unblockComboSignals();
            return false;
        };
        const int family = ui->cmbFamily->findText(architecture, Qt::MatchFixedString);
        if (family < 0)
            return fail();
        ui->cmbFamily->setCurrentIndex(family);
        fill(ui->cmbDevice, manager->allDevices(currentArchitecture(), currentEnvironment()));
        ui->cmbPackage->clear();
        ui->cmbSpeed->clear();
        if (!device.isEmpty()) {
            const int index = ui->cmbDevice->findText(device, Qt::MatchFixedString);
            if (index < 0)
                return fail();
            ui->cmbDevice->setCurrentIndex(index);
        }
        ui->cmbPackage->addItems(manager->allPackages(currentArchitecture(), currentDevice(), currentEnvironment()));
        ui->cmbSpeed->addItems(manager->allSpeeds(currentArchitecture(), currentDevice(), currentEnvironment()));
        if (!package.isEmpty()) {
            const int index = ui->cmbPackage->findText(package, Qt::MatchFixedString);
            if (index < 0)
                return fail();
            ui->cmbPackage->setCurrentIndex(index);
        }
        if (!speed.isEmpty()) {
            const int index = ui->cmbSpeed->findText(speed, Qt::MatchExactly | Qt::MatchCaseSensitive);
            ui->cmbSpeed->setCurrentIndex(index >= 0 ? index : 0);
        }
    }
    unblockComboSignals();
    enableControls();
    emit selectionChanged(currentPartName());
    return true;
}

bool XilinxDeviceSelectionWidget::showOfferedPart(const QString& architecture, const QString& device,
                                                  const QString& package, const QString& speed)
{
    QStringList environments{currentEnvironment()};
    for (int i = 0; i < ui->cmbEnvironments->count(); ++i)
        environments << ui->cmbEnvironments->itemText(i);
    environments.removeDuplicates();
    XilinxManager* manager = XilinxManager::instance();
    for (const QString& environment : std::as_const(environments)) {
        if (manager->partOffer(environment, architecture, device, package, speed) != XilinxManager::PartOffered)
            continue;
        if (environment != currentEnvironment())
            setActiveEnvironment(environment);
        if (setCurrentPart(architecture, device, package, speed))
            return true;
    }
    clearPart();
    return false;
}

void XilinxDeviceSelectionWidget::clearPart()
{
    blockComboSignals();
    ui->cmbFamily->setCurrentIndex(-1);
    for (QComboBox* combo : {ui->cmbDevice, ui->cmbPackage, ui->cmbSpeed})
        combo->clear();
    unblockComboSignals();
    enableControls();
    emit selectionChanged(currentPartName());
}

void XilinxDeviceSelectionWidget::setActiveEnvironment(const QString& environment_name)
{
    const int index = ui->cmbEnvironments->findText(environment_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        ui->cmbEnvironments->setCurrentIndex(index);
        enableControls();
        return;
    }
    ui->cmbEnvironments->addItem(XilinxManager::unknownEnvironment());
    ui->cmbEnvironments->setCurrentIndex(
        ui->cmbEnvironments->findText(XilinxManager::unknownEnvironment(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    disableControls();
}

void XilinxDeviceSelectionWidget::handleTeamSettingsFileChanged()
{
    d->parts->refreshSavedParts();
}

QString XilinxDeviceSelectionWidget::partVendor() const
{
    return QStringLiteral("Xilinx");
}

QStringList XilinxDeviceSelectionWidget::currentPartFields() const
{
    return { currentArchitecture(), currentDevice(), currentPackage(), currentSpeed() };
}

bool XilinxDeviceSelectionWidget::showPart(const QStringList& fields)
{
    const bool shown = setCurrentPart(fields.value(0), fields.value(1), fields.value(2), fields.value(3));
    emit selectionChanged(currentPartName());
    // Only the user picks a saved part.
    if (shown)
        announceChosenPart();
    return shown;
}

void XilinxDeviceSelectionWidget::makeDefaultPart(const QStringList& fields)
{
    XilinxManager::instance()->setDefaultPart(fields.value(0), fields.value(1), fields.value(2), fields.value(3));
}

void XilinxDeviceSelectionWidget::handleSelectionChanged(const QString&)
{
    d->parts->refreshSummary();
}

} // namespace Plugins
