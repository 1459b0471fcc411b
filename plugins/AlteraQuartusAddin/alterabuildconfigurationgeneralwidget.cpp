/*
 * Builds a panel from an environment combo box and a collapsible device chooser, and keeps the two
 * in step. The constructor takes the starting environment and part from the configuration's
 * properties; nothing here writes those properties, a choice goes out as a signal. A new combo
 * text passes through handleEnvironmentSelectionChanged, which makes a known environment the
 * manager's active one and hands the text to the chooser. The chooser's selection comes back
 * through handleDeviceSelectionChanged, which sets the panel's summary. When the manager's list
 * changes, refreshEnvironments refills the combo with signals blocked and calls the environment
 * handler itself if the selection had to move.
 */
#include "alterabuildconfigurationgeneralwidget.h"
#include "ui_alterabuildconfigurationgeneralwidget.h"

#include "altera_quartus_manager.h"
#include "alteradeviceselectionwidget.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>

#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QDebug>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace Plugins {

struct AlteraBuildConfigurationGeneralWidget::Data
{
    AlteraDeviceSelectionWidget* devices = nullptr;
    Marrowkit::DetailsWidget* panel = nullptr;
    // Becomes null by itself when the configuration is destroyed before this widget, which
    // refreshCurrentPart checks for.
    QPointer<TervalonCore::BuildConfiguration> configuration;
};

AlteraBuildConfigurationGeneralWidget::AlteraBuildConfigurationGeneralWidget(
    TervalonCore::BuildConfiguration* configuration, QWidget* parent)
    : BuildStepConfigWidget(parent)
    , ui(new Ui::AlteraBuildConfigurationGeneralWidget)
    , d(new Data)
{
    ui->setupUi(this);
    d->configuration = configuration;
    d->devices = new AlteraDeviceSelectionWidget(false, nullptr);
    // The environment is picked in cmbEnvironment, so the chooser's own selector stays hidden.
    d->devices->setEnvironmentSelectionVisible(false);
    // The chooser shows the configuration's environment, which this panel
    // hands it; the system's active environment (which a run switches for
    // the time it writes the project) is not the configuration's.
    disconnect(Altera_Quartus_Manager::instance(), &Altera_Quartus_Manager::activeEnvironmentChanged, d->devices,
               nullptr);
    if (QLayout* layout = d->devices->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    // A widget holds one layout at a time: Qt would refuse the new one while the form's layout is
    // still installed. Deleting a null layout does nothing.
    delete ui->widgetDeviceSelectionHolder->layout();
    auto* holder = new QVBoxLayout(ui->widgetDeviceSelectionHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    d->panel = new Marrowkit::DetailsWidget;
    d->panel->setWidget(d->devices);
    d->panel->setSummaryText(QStringLiteral("<b>Target Device:</b> Specified by design"));
    d->panel->setState(Marrowkit::DetailsWidget::Collapsed);
    holder->addWidget(d->panel);

    ui->cmbEnvironment->blockSignals(true);
    ui->cmbEnvironment->addItems(Altera_Quartus_Manager::instance()->environments());
    ui->cmbEnvironment->blockSignals(false);
    const TervalonCore::BuildStepProperty* environment =
        configuration ? configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraEnvironmentName"),
                                                                     false, QString())
                      : nullptr;
    // Also taken for a null configuration. If the active environment is not in the list, findText
    // gives -1 and the combo shows no selection.
    if (!environment) {
        ui->cmbEnvironment->setCurrentIndex(ui->cmbEnvironment->findText(
            Altera_Quartus_Manager::instance()->activeEnvironmentName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        const QString name = environment->valueString();
        const int index = ui->cmbEnvironment->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            ui->cmbEnvironment->setCurrentIndex(index);
            d->devices->setEnvironment(name);
        } else {
            ui->cmbEnvironment->addItem(Altera_Quartus_Manager::unknownEnvironment());
            ui->cmbEnvironment->setCurrentIndex(ui->cmbEnvironment->count() - 1);
            d->devices->setEnvironment(Altera_Quartus_Manager::unknownEnvironment());
        }
    }
    // Connected ahead of refreshCurrentPart, so that a selection change raised by loading the part
    // already reaches the summary text.
    connect(d->devices, &AlteraDeviceSelectionWidget::selectionChanged, this,
            &AlteraBuildConfigurationGeneralWidget::handleDeviceSelectionChanged);
    refreshCurrentPart();
    // Connected after the initial selection: the handler changes the manager's active environment,
    // which merely opening the panel must not do.
    connect(ui->cmbEnvironment, &QComboBox::currentTextChanged, this,
            &AlteraBuildConfigurationGeneralWidget::handleEnvironmentSelectionChanged);
    connect(Altera_Quartus_Manager::instance(), &Altera_Quartus_Manager::environmentsChanged, this,
            &AlteraBuildConfigurationGeneralWidget::refreshEnvironments);
}

AlteraBuildConfigurationGeneralWidget::~AlteraBuildConfigurationGeneralWidget()
{
    // Frees the struct of pointers; the form's widgets are children of this widget and go with the
    // QWidget base.
    delete ui;
    delete d;
}

QString AlteraBuildConfigurationGeneralWidget::currentEnvironment() const { return ui->cmbEnvironment->currentText(); }
QString AlteraBuildConfigurationGeneralWidget::currentArchitecture() const { return d->devices->currentArchitecture(); }
QString AlteraBuildConfigurationGeneralWidget::currentDevice() const { return d->devices->currentDevice(); }
AlteraDeviceSelectionWidget* AlteraBuildConfigurationGeneralWidget::deviceSelectionWidget() const
{
    return d->devices;
}

bool AlteraBuildConfigurationGeneralWidget::setReadOnly(bool read_only)
{
    // When the base class turns the change down, the controls keep their state and the caller gets
    // false.
    if (!BuildStepConfigWidget::setReadOnly(read_only))
        return false;
    ui->cmbEnvironment->setEnabled(!read_only);
    d->devices->setEnabled(!read_only);
    return true;
}

void AlteraBuildConfigurationGeneralWidget::refreshCurrentPart()
{
    if (!d->configuration)
        return;
    const TervalonCore::BuildStepProperty* family = d->configuration->findConfigurationWideProperty(
        QStringLiteral("targetAlteraArchitecture"), false, QString());
    const TervalonCore::BuildStepProperty* device =
        d->configuration->findConfigurationWideProperty(QStringLiteral("targetAlteraDevice"), false, QString());
    // Family and device are applied as a pair; with either property missing the chooser keeps what
    // it shows.
    if (!family || !device) {
        qDebug() << Q_FUNC_INFO << "Can't find needed part info!";
        return;
    }
    d->devices->setCurrentPart(family->valueString(), device->valueString());
}

void AlteraBuildConfigurationGeneralWidget::handleDeviceSelectionChanged(const QString& family, const QString& device)
{
    if (d->devices->currentPartValid()) {
        d->panel->setSummaryText(QStringLiteral("<b>Target Device: </b>") + family + QLatin1Char(' ') + device);
        emit deviceChanged();
    } else {
        // Without a valid part the summary shows the property names as placeholders, and
        // deviceChanged() is not emitted.
        d->panel->setSummaryText(
            QStringLiteral("<b>Target Device: </b>%{targetAlteraArchitecture} %{targetAlteraDevice}"));
    }
}

void AlteraBuildConfigurationGeneralWidget::handleEnvironmentSelectionChanged(const QString& text)
{
    if (Altera_Quartus_Manager::instance()->environments().contains(text)) {
        const int unknown = ui->cmbEnvironment->findText(Altera_Quartus_Manager::unknownEnvironment(),
                                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (unknown >= 0) {
            ui->cmbEnvironment->blockSignals(true);
            ui->cmbEnvironment->removeItem(unknown);
            ui->cmbEnvironment->blockSignals(false);
        }
        Altera_Quartus_Manager::instance()->setActiveEnvironmentName(text);
    }
    d->devices->setEnvironment(text);
    emit environmentChanged(text);
}

void AlteraBuildConfigurationGeneralWidget::setIseEnvironment(const QString& environment_name)
{
    const int index = ui->cmbEnvironment->findText(environment_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unlisted name leaves the selection alone. A listed one that differs from the current
    // entry runs handleEnvironmentSelectionChanged through the combo's signal.
    if (index >= 0)
        ui->cmbEnvironment->setCurrentIndex(index);
}

bool AlteraBuildConfigurationGeneralWidget::setCurrentPart(const QString& family, const QString& device)
{
    return d->devices->setCurrentPart(family, device);
}

void AlteraBuildConfigurationGeneralWidget::refreshEnvironments()
{
    const QStringList known = Altera_Quartus_Manager::instance()->environments();
    // Must be read before clear() empties the combo.
    const QString previous = currentEnvironment();
    QString wanted = previous;
    // The selection survives if it is still listed; otherwise the active environment replaces it.
    // With "A" selected, a new list of "B", "C" and "C" active, wanted becomes "C" at index 1.
    if (wanted.isEmpty() || !known.contains(wanted))
        wanted = Altera_Quartus_Manager::instance()->activeEnvironmentName();
    // Clearing and refilling passes through an empty text and the first entry; unblocked, each
    // would be taken for a user's choice and could change the active environment.
    ui->cmbEnvironment->blockSignals(true);
    ui->cmbEnvironment->clear();
    ui->cmbEnvironment->addItems(known);
    ui->cmbEnvironment->setCurrentIndex(known.indexOf(wanted));
    ui->cmbEnvironment->blockSignals(false);
    // The blocked combo reported nothing, so a real change is passed on by hand; an unchanged
    // selection stays silent.
    if (previous != wanted)
        handleEnvironmentSelectionChanged(wanted);
}

} // namespace Plugins
