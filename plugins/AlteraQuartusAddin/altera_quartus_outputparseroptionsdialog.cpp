/*
 * Drives the dialog that settles what a Quartus project or Tcl script export contains and where it
 * goes. The constructor builds the panels, restores the last choices from the local settings file,
 * then fills the export targets, which computes the destination path. The widgets hold nearly all
 * the state: the getters read them on demand, and the change handlers refresh the summaries, the
 * message and the OK button. Panels and design pointer must be in place before the settings are
 * restored, because restoring runs some of those handlers. Choices are written back in accept().
 */
#include "altera_quartus_outputparseroptionsdialog.h"
#include "ui_altera_quartus_outputparseroptionsdialog.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <macros/macroexpander.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using FirmwareBase::FirmwareDesignManager;

namespace Plugins {

namespace {

// Shared by restoreSettings() and accept(), so that both use the same keys. It spells out a child
// group of Altera_Quartus_Manager::settingsGroup().
const char kOutputDialogGroup[] = "Plugins/Altera Quartus Integration/Output Dialog";

// Tells whether generated path parts are lower-cased. A missing key counts as true, and the
// settings are read anew at each call, so a changed setting applies the next time a destination is
// computed.
bool lowerCaseWorkingPaths()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true).toBool();
}

} // namespace

struct Altera_Quartus_OutputParserOptionsDialog::Data
{
    // Not owned: the destructor leaves it alone. The target methods accept null and then find no
    // design structure.
    TervalonCore::Interfaces::IDesign* design = nullptr;
    // The panels belong to the Qt widget tree below widgetDetailsHolder. These pointers are set by
    // buildPanels() and must not be deleted through Data.
    Marrowkit::DetailsWidget* parserConfigurationPanel = nullptr;
    Marrowkit::DetailsWidget* designFilesPanel = nullptr;
    Marrowkit::DetailsWidget* implementationOptionsPanel = nullptr;
    Marrowkit::DetailsWidget* postGenerationPanel = nullptr;
    // The version text to look for in the destination path when the environment changes. It has to
    // match what the path contains, or the path is left alone.
    QString quartusVersion;
    // Result of the last check of the destination text, kept for updateOkButton(). It starts as
    // true because nothing is checked until the text first changes.
    bool pathValid = true;
};

// An output_type that is not empty preselects the export kind by its exact combo box text; an
// empty one falls back to the stored kind.
Altera_Quartus_OutputParserOptionsDialog::Altera_Quartus_OutputParserOptionsDialog(
    TervalonCore::Interfaces::IDesign* design, const QString& output_type, QWidget* parent)
    : QDialog(parent)
    , d(new Data)
    , ui(new Ui::Altera_Quartus_OutputParserOptionsDialog)
{
    ui->setupUi(this);
    ui->cmbOutputType->addItems({QStringLiteral("Altera Quartus Project"), QStringLiteral("Altera Quartus Tcl Script")});
    buildPanels();
    // Needed before restoreSettings(), whose setters call handleOutputTypeChanged(), which hands
    // this pointer to the top level check.
    d->design = design;

    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    {
        // Without the blocker, filling the box would emit currentIndexChanged while the remembered
        // version is still empty. An active name missing from the list gives index -1, so nothing
        // is selected and currentText() is empty.
        const QSignalBlocker blocker(ui->cmbEnvironments);
        ui->cmbEnvironments->addItems(manager->environments(true));
        ui->cmbEnvironments->setCurrentIndex(ui->cmbEnvironments->findText(manager->activeEnvironmentName(),
                                                                            Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    d->quartusVersion = manager->versionForEnvironment(ui->cmbEnvironments->currentText());
    ui->cmbArchitectures->addItems(FirmwareDesignManager::instance()->architectureNames());
    // Part of the list before the settings are restored, so that a stored choice of the simulation
    // architecture is found again.
    ui->cmbArchitectures->addItem(FirmwareDesignManager::simulationArchitectureName());

    const QIcon open_icon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png"));
    for (QToolButton* button : {ui->btnDestinationFolder, ui->btnCustomRepositoryPath}) {
        button->setText(QString());
        button->setIcon(open_icon);
    }
    connect(ui->btnDestinationFolder, &QToolButton::clicked, this,
            &Altera_Quartus_OutputParserOptionsDialog::open_DestinationFolderDialog);
    connect(ui->btnCustomRepositoryPath, &QToolButton::clicked, this,
            &Altera_Quartus_OutputParserOptionsDialog::open_CustomRepoPathFolderDialog);
    connect(ui->cmbOutputType, &QComboBox::currentIndexChanged, this,
            &Altera_Quartus_OutputParserOptionsDialog::handleOutputTypeChanged);
    // textChanged also fires for setText() calls from code, so generated paths are checked just
    // like typed ones. The connection has to exist before fillExportTargets() writes the first
    // path.
    connect(ui->txtDestinationFile, &QLineEdit::textChanged, this,
            &Altera_Quartus_OutputParserOptionsDialog::handle_destinationFileChanged);

    // Runs before the radio buttons and check boxes are connected below, so the summaries are not
    // rebuilt for each restored value. The direct handler calls that follow build them once.
    restoreSettings(output_type);

    handleOutputTypeChanged();
    handleFileOptionsChanged();
    for (QRadioButton* radio : {ui->radioDesignFilesActive, ui->radioDesignFilesAll,
                                ui->radioDesignFilesSpecificArchitecture})
        connect(radio, &QRadioButton::toggled, this, &Altera_Quartus_OutputParserOptionsDialog::handleFileOptionsChanged);
    connect(ui->cmbArchitectures, &QComboBox::currentTextChanged, this,
            &Altera_Quartus_OutputParserOptionsDialog::handleFileOptionsChanged);
    handleImplementationOptionsChanged();
    for (QCheckBox* box : {ui->chkProjectSettings, ui->chkDeviceSettings, ui->chkImplementationOptions})
        connect(box, &QCheckBox::toggled, this,
                &Altera_Quartus_OutputParserOptionsDialog::handleImplementationOptionsChanged);
    handlePostGenerationOptionsChanged();

    // Closing this dialog while no other window is open must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->widgetCustomRepositoryHolder->hide();
    ui->widgetComboSelectionHolder->hide();

    const QString family = manager->getAlteraArchitecture(design, QString());
    const QString device = manager->getAlteraDevice(design, QString());
    // Either a family or a device is enough to offer the device settings. With neither, the box is
    // unticked after its toggled signal was connected, so a restored tick disappears from the
    // panel summary too. accept() relies on the disabled state to keep the stored choice.
    if (!family.isEmpty() || !device.isEmpty()) {
        ui->chkDeviceSettings->setEnabled(true);
        ui->chkDeviceSettings->setText(tr("Device Settings (Current: %1 %2)").arg(family, device));
    } else {
        ui->chkDeviceSettings->setEnabled(false);
        ui->chkDeviceSettings->setChecked(false);
        ui->chkDeviceSettings->setText(tr("Device Settings (No device specified in your design at present)"));
    }
    // The signal carries an index but the handler wants the target name, so the lambda passes the
    // current text.
    connect(ui->cmbExportTargets, &QComboBox::currentIndexChanged, this,
            [this] { on_cmbExportTargets_currentIndexChanged(ui->cmbExportTargets->currentText()); });
    fillExportTargets();
}

Altera_Quartus_OutputParserOptionsDialog::~Altera_Quartus_OutputParserOptionsDialog()
{
    // Data and ui merely hold pointers; the widgets themselves are deleted by Qt as children of
    // the dialog.
    delete d;
    delete ui;
}

// Moves the form's headings and option widgets into a new vertical layout, with a DetailsWidget
// around each group of options. The order of the calls is the order on screen.
void Altera_Quartus_OutputParserOptionsDialog::buildPanels()
{
    QWidget* holder = ui->widgetDetailsHolder;
    // A QWidget accepts one layout, so the form's own must go before a new one can be installed.
    // Deleting a layout does not delete the widgets it arranged.
    delete holder->layout();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Wraps body in a panel and appends it to the layout. A state below 0 means that the panel
    // keeps its default state.
    const auto panel = [layout](QWidget* body, int state) {
        auto* widget = new Marrowkit::DetailsWidget;
        layout->addWidget(widget);
        widget->setWidget(body);
        if (state >= 0)
            widget->setState(state);
        return widget;
    };
    layout->addWidget(ui->lblParserConfiguration);
    d->parserConfigurationPanel = panel(ui->widgetParserConfiguration, Marrowkit::DetailsWidget::NoSummary);
    layout->addWidget(ui->lblParserOptions);
    d->designFilesPanel = panel(ui->widgetDesignFiles, -1);
    d->implementationOptionsPanel = panel(ui->widgetImplementationOptions, -1);
    for (Marrowkit::DetailsWidget* checkable : {d->designFilesPanel, d->implementationOptionsPanel}) {
        checkable->setUseCheckBox(true);
        checkable->setChecked(true);
        checkable->setSummaryFontBold(true);
        // Connected after setChecked(true), so that first tick does not reach
        // handleOutputTypeChanged() while the design pointer is still unset. Later ticks change
        // designItemFlags() and with it the OK button.
        connect(checkable, &Marrowkit::DetailsWidget::checked, this,
                &Altera_Quartus_OutputParserOptionsDialog::handleOutputTypeChanged);
    }
    d->designFilesPanel->setSummaryText(tr("Design Files"));
    d->implementationOptionsPanel->setSummaryText(tr("Implementation Options"));
    layout->addWidget(ui->lblPostGeneration);
    d->postGenerationPanel = panel(ui->widgetPostGenerationOptions, Marrowkit::DetailsWidget::NoSummary);
}

// A missing key takes the default given beside it. An output_type that matches neither entry
// selects index -1; currentText() is then empty and the branches on the type elsewhere match
// nothing.
void Altera_Quartus_OutputParserOptionsDialog::restoreSettings(const QString& output_type)
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kOutputDialogGroup));
    if (output_type.isEmpty())
        ui->cmbOutputType->setCurrentIndex(settings.value(QStringLiteral("configuration"), 0).toInt());
    else
        ui->cmbOutputType->setCurrentIndex(ui->cmbOutputType->findText(output_type, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->chkCustomRepositoryPath->setChecked(settings.value(QStringLiteral("check_use_custom_repo_path"), false).toBool());
    ui->txtCustomRepositoryPath->setText(
        settings.value(QStringLiteral("custom_repo_path"), FirmwareDesignManager::instance()->pathFirmwareRepository())
            .toString());
    ui->chkCopyToClipboard->setChecked(settings.value(QStringLiteral("check_copy_to_clipboard"), true).toBool());
    ui->chkOpenOutputPath->setChecked(settings.value(QStringLiteral("check_open_output_path"), false).toBool());
    ui->chkOpenOutputFile->setChecked(settings.value(QStringLiteral("check_open_output_file"), false).toBool());
    ui->chkMakePathsRelativeToOutputFile->setChecked(
        settings.value(QStringLiteral("make_files_relative_to_output_file"), true).toBool());
    ui->chkAddParsingFileToDesign->setChecked(settings.value(QStringLiteral("add_parsing_file_to_design"), true).toBool());
    ui->chkAddParsingFileFolderToDesign->setChecked(
        settings.value(QStringLiteral("add_parsing_file_folder_to_design"), true).toBool());
    setFileParseOption(FileParseOption(settings.value(QStringLiteral("design_files_option"), 1).toInt()));
    // accept() writes the item flags as decimal text, so they are read as a string and parsed in
    // base 10. Text that is not a number parses to 0, meaning no flags.
    setDesignItemFlags(TervalonCore::DesignItems(
        settings.value(QStringLiteral("design_items"), QStringLiteral("0")).toString().toInt(nullptr, 10)));
    setPropertyTypeFlags(Altera_Quartus_Manager::PropertyType(
        settings.value(QStringLiteral("property_types"), QStringLiteral("3")).toString().toInt(nullptr, 10)));
    const QStringList architectures = FirmwareDesignManager::instance()->architectureNames();
    // With no architectures known, the simulation entry is the sole item and stays selected.
    // Otherwise a stored name that is gone gives index -1, and architectureName() is then empty.
    if (!architectures.isEmpty())
        ui->cmbArchitectures->setCurrentIndex(ui->cmbArchitectures->findText(
            settings.value(QStringLiteral("architecture"), architectures.first()).toString(),
            Qt::MatchExactly | Qt::MatchCaseSensitive));
    settings.endGroup();
}

// Stores the choices before closing with OK; cancelling does not pass through here, so changes are
// dropped. The destination path, export target and environment are not stored.
void Altera_Quartus_OutputParserOptionsDialog::accept()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kOutputDialogGroup));
    settings.setValue(QStringLiteral("configuration"), ui->cmbOutputType->currentIndex());
    settings.setValue(QStringLiteral("check_use_custom_repo_path"), ui->chkCustomRepositoryPath->isChecked());
    settings.setValue(QStringLiteral("custom_repo_path"), ui->txtCustomRepositoryPath->text());
    settings.setValue(QStringLiteral("check_copy_to_clipboard"), ui->chkCopyToClipboard->isChecked());
    settings.setValue(QStringLiteral("check_open_output_path"), ui->chkOpenOutputPath->isChecked());
    settings.setValue(QStringLiteral("check_open_output_file"), ui->chkOpenOutputFile->isChecked());
    settings.setValue(QStringLiteral("make_files_relative_to_output_file"),
                      ui->chkMakePathsRelativeToOutputFile->isChecked());
    settings.setValue(QStringLiteral("add_parsing_file_to_design"), ui->chkAddParsingFileToDesign->isChecked());
    settings.setValue(QStringLiteral("add_parsing_file_folder_to_design"),
                      ui->chkAddParsingFileFolderToDesign->isChecked());
    settings.setValue(QStringLiteral("design_files_option"), int(fileParseOption()));
    settings.setValue(QStringLiteral("architecture"), ui->cmbArchitectures->currentText());
    settings.setValue(QStringLiteral("design_items"), QString::number(int(designItemFlags())));
    // The boxes as the user left them, whatever the panel: a design without
    // a device cannot tick "Device Settings", so the choice made before
    // stays for the next design.
    const Altera_Quartus_Manager::PropertyType stored(
        settings.value(QStringLiteral("property_types"), QStringLiteral("3")).toString().toInt(nullptr, 10));
    // Example: 3 is stored, the design has no device and just the implementation box is ticked.
    // The device bit 1 comes from the stored value, project adds nothing and implementation adds
    // 4, so 5 is written. The old value must therefore be read before the key is overwritten.
    Altera_Quartus_Manager::PropertyType types;
    types.setFlag(Altera_Quartus_Manager::PropertiesDevice,
                  ui->chkDeviceSettings->isEnabled() ? ui->chkDeviceSettings->isChecked()
                                                     : stored.testFlag(Altera_Quartus_Manager::PropertiesDevice));
    types.setFlag(Altera_Quartus_Manager::PropertiesProject, ui->chkProjectSettings->isChecked());
    types.setFlag(Altera_Quartus_Manager::PropertiesImplementation, ui->chkImplementationOptions->isChecked());
    settings.setValue(QStringLiteral("property_types"), int(types));
    settings.endGroup();
    QDialog::accept();
}

QString Altera_Quartus_OutputParserOptionsDialog::getOutputFileDescription() const
{
    return ui->cmbOutputType->currentText();
}

QString Altera_Quartus_OutputParserOptionsDialog::getDestinationFilePath() const
{
    // The path the user sees is the path written: only the generated parts
    // were lower-cased, when the setting asked for it.
    return ui->txtDestinationFile->text();
}

QString Altera_Quartus_OutputParserOptionsDialog::getEnvironmentName() const
{
    return ui->cmbEnvironments->currentText();
}

QString Altera_Quartus_OutputParserOptionsDialog::architectureName() const
{
    return ui->cmbArchitectures->currentText();
}

// Gives an empty string unless the choice is files of a specific architecture, whereas
// architectureName() returns the combo box text in each mode.
QString Altera_Quartus_OutputParserOptionsDialog::architectureMatchString() const
{
    if (!ui->radioDesignFilesSpecificArchitecture->isChecked())
        return QString();
    return FirmwareDesignManager::instance()->matchStringForArchitecture(ui->cmbArchitectures->currentText());
}

Altera_Quartus_OutputParserOptionsDialog::FileParseOption Altera_Quartus_OutputParserOptionsDialog::fileParseOption() const
{
    if (ui->radioDesignFilesAll->isChecked())
        return DesignFilesAll;
    if (ui->radioDesignFilesActive->isChecked())
        return DesignFilesActive;
    if (ui->radioDesignFilesSpecificArchitecture->isChecked())
        return DesignFilesSpecificArchitecture;
    // Reached when no radio button is checked; the active files then serve as the fallback.
    return DesignFilesActive;
}

// A value that matches none of the options, such as a stray number from the settings, leaves the
// radio buttons as they are.
void Altera_Quartus_OutputParserOptionsDialog::setFileParseOption(FileParseOption option)
{
    if (option == DesignFilesAll)
        ui->radioDesignFilesAll->setChecked(true);
    else if (option == DesignFilesActive)
        ui->radioDesignFilesActive->setChecked(true);
    else if (option == DesignFilesSpecificArchitecture)
        ui->radioDesignFilesSpecificArchitecture->setChecked(true);
    handleOutputTypeChanged();
}

// Derived from the ticks of the two checkable panels. With both off the result is 0, which keeps
// OK disabled.
TervalonCore::DesignItems Altera_Quartus_OutputParserOptionsDialog::designItemFlags() const
{
    TervalonCore::DesignItems items;
    if (d->designFilesPanel->isChecked())
        items |= TervalonCore::ItemFiles;
    if (d->implementationOptionsPanel->isChecked())
        items |= TervalonCore::ItemProperties;
    return items;
}

void Altera_Quartus_OutputParserOptionsDialog::setDesignItemFlags(TervalonCore::DesignItems items)
{
    d->designFilesPanel->setChecked(items.testFlag(TervalonCore::ItemFiles));
    d->implementationOptionsPanel->setChecked(items.testFlag(TervalonCore::ItemProperties));
    // Called directly so that the OK button is refreshed even when neither tick changed.
    handleOutputTypeChanged();
}

// What the export is to use, as opposed to what accept() stores. With the implementation panel off
// it returns no flags, although the single boxes keep their ticks. With the panel on and project
// (2) and implementation (4) ticked, it returns 6.
Altera_Quartus_Manager::PropertyType Altera_Quartus_OutputParserOptionsDialog::propertyTypeFlags() const
{
    Altera_Quartus_Manager::PropertyType types;
    if (!d->implementationOptionsPanel->isChecked())
        return types;
    if (ui->chkDeviceSettings->isChecked())
        types |= Altera_Quartus_Manager::PropertiesDevice;
    if (ui->chkProjectSettings->isChecked())
        types |= Altera_Quartus_Manager::PropertiesProject;
    if (ui->chkImplementationOptions->isChecked())
        types |= Altera_Quartus_Manager::PropertiesImplementation;
    return types;
}

// Adds ticks and clears none: 3 ticks device (1) and project (2) and leaves the implementation box
// (4) in the state it had.
void Altera_Quartus_OutputParserOptionsDialog::setPropertyTypeFlags(Altera_Quartus_Manager::PropertyType types)
{
    if (types.testFlag(Altera_Quartus_Manager::PropertiesDevice))
        ui->chkDeviceSettings->setChecked(true);
    if (types.testFlag(Altera_Quartus_Manager::PropertiesProject))
        ui->chkProjectSettings->setChecked(true);
    if (types.testFlag(Altera_Quartus_Manager::PropertiesImplementation))
        ui->chkImplementationOptions->setChecked(true);
    handleOutputTypeChanged();
}

// Returns the text whether or not the custom path is switched on, so callers need
// useCustomRepositoryPath() as well.
QString Altera_Quartus_OutputParserOptionsDialog::customRepositoryPath() const
{
    return ui->txtCustomRepositoryPath->text();
}

bool Altera_Quartus_OutputParserOptionsDialog::useCustomRepositoryPath() const
{
    return ui->chkCustomRepositoryPath->isChecked();
}

bool Altera_Quartus_OutputParserOptionsDialog::checkOpenOutputFile() const { return ui->chkOpenOutputFile->isChecked(); }
bool Altera_Quartus_OutputParserOptionsDialog::checkOpenOutputPath() const { return ui->chkOpenOutputPath->isChecked(); }
// Disabling the box for a Quartus project does not untick it, so the result can be true for that
// output type too.
bool Altera_Quartus_OutputParserOptionsDialog::checkCopyToClipboard() const { return ui->chkCopyToClipboard->isChecked(); }
bool Altera_Quartus_OutputParserOptionsDialog::addParsingFileToDesign() const
{
    return ui->chkAddParsingFileToDesign->isChecked();
}
bool Altera_Quartus_OutputParserOptionsDialog::addParsingFileFolderToDesign() const
{
    return ui->chkAddParsingFileFolderToDesign->isChecked();
}
bool Altera_Quartus_OutputParserOptionsDialog::makeFilesRelativeToOutput() const
{
    return ui->chkMakePathsRelativeToOutputFile->isChecked();
}

// OK needs a top level type that Quartus supports, at least one ticked panel and a valid
// destination. Code that changes one of these must end up here, directly or through
// handleOutputTypeChanged().
void Altera_Quartus_OutputParserOptionsDialog::updateOkButton()
{
    const bool valid_top_level = Altera_Quartus_Manager::instance()->isValidTopLevelType(d->design);
    ui->buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(valid_top_level && int(designItemFlags()) != 0 && d->pathValid);
}

// The common refresh, run for a new output type, a panel tick, the flag setters and an environment
// change. It sets the controls from the current state alone, so repeated calls do no harm. With no
// output type selected, the clipboard box and environment settings stay as they are.
void Altera_Quartus_OutputParserOptionsDialog::handleOutputTypeChanged()
{
    const QString type = ui->cmbOutputType->currentText();
    if (type == QLatin1String("Altera Quartus Tcl Script")) {
        ui->chkCopyToClipboard->setEnabled(true);
        ui->widgetEnvironmentSettings->hide();
    } else if (type == QLatin1String("Altera Quartus Project")) {
        ui->chkCopyToClipboard->setEnabled(false);
        ui->widgetEnvironmentSettings->show();
    }
    if (Altera_Quartus_Manager::instance()->isValidTopLevelType(d->design)) {
        ui->lblMessageIcon->hide();
        ui->lblMessageText->hide();
        ui->lblMessageText->clear();
    } else {
        ui->lblMessageIcon->setPixmap(QIcon(QStringLiteral(":/corvexa/coregui/icons/error_16x16.png")).pixmap(16, 16));
        ui->lblMessageText->setText(tr("Altera Quartus does not support your design's top level type."));
        ui->lblMessageIcon->show();
        ui->lblMessageText->show();
    }
    updateOkButton();
}

// Switching radio buttons fires toggled for the old and the new one. The summary is built from the
// current state rather than from the signal, so the extra call is harmless.
void Altera_Quartus_OutputParserOptionsDialog::handleFileOptionsChanged()
{
    if (ui->radioDesignFilesActive->isChecked())
        d->designFilesPanel->setAdditionalSummaryText(tr("Only active design and constraint files"));
    else if (ui->radioDesignFilesAll->isChecked())
        d->designFilesPanel->setAdditionalSummaryText(tr("All design and constraint files"));
    else if (ui->radioDesignFilesSpecificArchitecture->isChecked())
        d->designFilesPanel->setAdditionalSummaryText(tr("Only constraint file and files for architecture \"%1\"")
                                                          .arg(ui->cmbArchitectures->currentText()));
}

// Joins the ticked groups in a fixed order: project and device ticked give "Project Settings,
// Target Device", and no ticks give an empty text.
void Altera_Quartus_OutputParserOptionsDialog::handleImplementationOptionsChanged()
{
    QStringList groups;
    if (ui->chkProjectSettings->isChecked())
        groups << tr("Project Settings");
    if (ui->chkDeviceSettings->isChecked())
        groups << tr("Target Device");
    if (ui->chkImplementationOptions->isChecked())
        groups << tr("Implementation Options");
    d->implementationOptionsPanel->setAdditionalSummaryText(groups.join(QStringLiteral(", ")));
}

void Altera_Quartus_OutputParserOptionsDialog::handlePostGenerationOptionsChanged() {}

void Altera_Quartus_OutputParserOptionsDialog::open_CustomRepoPathFolderDialog()
{
    const QString folder = Core::Questions::getExistingDirectory(this, tr("Select Custom Repository Path:"),
                                                                 ui->txtCustomRepositoryPath->text());
    // An empty answer, as after cancelling, keeps the present path.
    if (!folder.isEmpty())
        ui->txtCustomRepositoryPath->setText(folder);
}

// ---- Destination and targets

void Altera_Quartus_OutputParserOptionsDialog::fillExportTargets()
{
    // The default target is listed even without a design structure, so the box has at least one
    // entry.
    QStringList names{defaultExportTarget()};
    QString preselected = defaultExportTarget();
    int best = 0;
    TervalonCore::DesignStructure* structure = d->design ? d->design->designStructure() : nullptr;
    if (structure) {
        for (TervalonCore::DesignTarget* target :
             structure->designTargets(true, TervalonCore::DesignTarget::TargetExport)) {
            names << target->objectName();
            // A target must have a priority above 0 to displace the default, and the first one
            // wins a tie. With priorities 0, 5 and 5, the second target is preselected.
            if (target->priority() > best) {
                best = target->priority();
                preselected = target->objectName();
            }
        }
    }
    // Sorting moves the entries, which is why the preselection is remembered by name and turned
    // into an index afterwards.
    std::sort(names.begin(), names.end());
    {
        // clear(), addItems() and setCurrentIndex() could each trigger a path computation. They
        // are muted, and the handler is called once below, when the final target is selected.
        const QSignalBlocker blocker(ui->cmbExportTargets);
        ui->cmbExportTargets->clear();
        ui->cmbExportTargets->addItems(names);
        ui->cmbExportTargets->setCurrentIndex(names.indexOf(preselected));
    }
    on_cmbExportTargets_currentIndexChanged(ui->cmbExportTargets->currentText());
}

// Recomputes the whole destination: collects macros, expands the path pattern of the target and
// appends a file name that depends on the output type. Without a design structure the text stays
// untouched.
void Altera_Quartus_OutputParserOptionsDialog::on_cmbExportTargets_currentIndexChanged(const QString& target_name)
{
    TervalonCore::DesignStructure* structure = d->design ? d->design->designStructure() : nullptr;
    if (!structure)
        return;
    const bool lower = lowerCaseWorkingPaths();
    const QString toolchain = lower ? QStringLiteral("quartus") : QStringLiteral("Quartus");
    const QString type = ui->cmbOutputType->currentText();
    TervalonCore::MacroExpander expander;
    QString base;
    QString file_name;
    // Applied to the design name, design id and top level name. The version text and the working
    // folder path keep their case.
    const auto lowered = [lower](const QString& text) { return lower ? text.toLower() : text; };
    if (type == QLatin1String("Altera Quartus Tcl Script")) {
        base = structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.tcl"), QString(), QString());
        expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_NAME"), toolchain);
        // A design named "Blinky" gives "blinky_quartus.tcl" with lower-casing on and
        // "Blinky_quartus.tcl" with it off. The project branch uses the top level instance name
        // instead, without the suffix.
        file_name = QStringLiteral("%1_quartus.%2").arg(lowered(d->design->designName()), QStringLiteral("tcl"));
    } else if (type == QLatin1String("Altera Quartus Project")) {
        base = structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.qpf"), QString(), QString());
        expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_NAME"), toolchain);
        file_name = QStringLiteral("%1.%2").arg(
            lowered(FirmwareDesignManager::instance()->topLevelInstanceName(d->design)), QStringLiteral("qpf"));
    }
    // base is empty when no output type matched or the mapping returned nothing; the placeholder
    // makes that visible in the path.
    expander.addMacro(QStringLiteral("EXPORT_FILE_PATH"),
                      base.isEmpty() ? QStringLiteral("INVALID_EXPORT_FILE_PATH") : base);
    expander.addMacro(QStringLiteral("BACKEND_VENDOR_NAME"), lower ? QStringLiteral("altera") : QStringLiteral("Altera"));
    QString version = Altera_Quartus_Manager::instance()->versionForEnvironment(ui->cmbEnvironments->currentText());
    if (version == Altera_Quartus_Manager::unknownVersion())
        version = tr("Unknown");
    expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_VERSION"), version);
    QString path_pattern;
    TervalonCore::DesignTarget* target = structure->containsDesignTarget(target_name);
    // A name that matches no target is handled like the default one, which also keeps a null
    // target from being dereferenced below. The DESIGN_ macros are added on this branch alone, for
    // the standard pattern.
    if (target_name == defaultExportTarget() || !target) {
        expander.addMacro(QStringLiteral("DESIGN_NAME"), lowered(d->design->designName()));
        expander.addMacro(QStringLiteral("DESIGN_ID"), lowered(d->design->designId(QStringLiteral("."))));
        expander.addMacro(QStringLiteral("DESIGN_VERSION"), d->design->versionString(QStringLiteral("_")));
        expander.addMacro(QStringLiteral("DESIGN_PATH"), d->design->workingFolderPath());
        path_pattern = TervalonCore::DesignManager::instance()->standardPath(
            TervalonCore::Interfaces::IDesignManager::StandardPathExportTarget);
    } else {
        path_pattern = target->targetPath(d->design);
    }
    // The expander must have its macros by now; ones added later would not reach this path.
    const QString expanded = expander.expandMacrosInExpression(path_pattern);
    const QString folder = Core::FileUtils::toNativeSeparators(expanded.isEmpty() ? QString() : QDir::cleanPath(expanded));
    const QString separator = QDir::separator();
    QString destination = folder + separator + file_name;
    // A folder that already ends in a separator, such as the root "/", would give "//top.qpf";
    // this reduces it to "/top.qpf".
    destination.replace(separator + separator, separator);
    if (!destination.startsWith(separator))
        destination.prepend(separator);
    // Replaces whatever was typed before, and the change signal then runs the validity check.
    ui->txtDestinationFile->setText(destination);
}

// Swaps the version inside the path instead of recomputing it, so other edits by the user survive.
// No connect() call here names this method; its name fits the pattern that Qt connects by object
// and signal name, so renaming it or the combo box can cut it off.
void Altera_Quartus_OutputParserOptionsDialog::on_cmbEnvironments_currentIndexChanged(int index)
{
    handleOutputTypeChanged();
    QString text = ui->txtDestinationFile->text();
    // The test for empty matters: an empty string is contained in every text, and replacing it
    // would insert the new version around each character.
    if (d->quartusVersion.isEmpty() || !text.contains(d->quartusVersion))
        return;
    const QString version = Altera_Quartus_Manager::instance()->versionForEnvironment(ui->cmbEnvironments->itemText(index));
    // The path and the remembered version both stay as they are, so they still match when an
    // environment with a known version is picked next.
    if (version == Altera_Quartus_Manager::unknownVersion())
        return;
    // With "18.1" remembered and "20.3" found, "/work/18.1/top.qpf" becomes "/work/20.3/top.qpf".
    // The new version is then remembered for the next switch.
    text.replace(d->quartusVersion, version);
    d->quartusVersion = version;
    ui->txtDestinationFile->setText(text);
}

// Keeps the verdict for the OK button and shows it in the field: red text with a tooltip for an
// invalid path, black without one for a valid path.
void Altera_Quartus_OutputParserOptionsDialog::handle_destinationFileChanged(const QString& text)
{
    d->pathValid = Core::CorvexaFileInfo::isValidFilePath(text);
    if (d->pathValid) {
        ui->txtDestinationFile->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
        ui->txtDestinationFile->setToolTip(QString());
    } else {
        ui->txtDestinationFile->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
        ui->txtDestinationFile->setToolTip(tr("Your path contains invalid characters:") + QStringLiteral("\n\n")
                                           + QStringLiteral(": * ? \" < > |"));
    }
    updateOkButton();
}

// The filter follows the output type, for example "Altera Quartus Project (*.qpf)", and stays
// empty when no type is selected.
void Altera_Quartus_OutputParserOptionsDialog::open_DestinationFolderDialog()
{
    const QString type = ui->cmbOutputType->currentText();
    QString filter;
    if (type == QLatin1String("Altera Quartus Project"))
        filter = type + QStringLiteral(" (*.qpf)");
    else if (type == QLatin1String("Altera Quartus Tcl Script"))
        filter = type + QStringLiteral(" (*.tcl)");
    const QString path =
        Core::Questions::getSaveFileName(nullptr, tr("Export destination file:"), ui->txtDestinationFile->text(), filter);
    // An empty answer keeps the old destination; a chosen file goes through the same check as
    // typed text.
    if (!path.isEmpty())
        ui->txtDestinationFile->setText(path);
}

} // namespace Plugins
