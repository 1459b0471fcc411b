/*
 * Runs the dialog that collects the options for exporting a design to a Xilinx script or project.
 * A table of output types decides which options are shown, which environment list applies and how
 * the file is named. The constructor builds the panels, fills the lists, restores saved settings
 * and finally computes the destination path. Changes of type or panel pass through
 * handleOutputTypeChanged, which ends in refreshAcceptance, where the OK button is switched. The
 * getters read the widgets directly, and accept saves the choices before it activates an
 * environment the user picked.
 */
#include "xilinxoutputparseroptionsdialog.h"
#include "ui_xilinxoutputparseroptionsdialog.h"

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
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace Plugins {

namespace {

// Settings group shared by readSettings and accept. Changing the text orphans the choices users
// have already saved.
const char kOutputDialogGroup[] = "Plugins/Xilinx ISE Integration/Output Dialog";
// Serves both as an entry in the target list and as the value computeDestination compares against,
// so the two uses must keep the same text.
const char kDefaultExportTarget[] = "Default Export Target";

// One row per export format. The name is both the text shown in the list and the key used to find
// the row again.
struct OutputType
{
    const char* name;
    const char* extension;
    const char* tool;
    // Takes the design name as %1 and the extension as %2: a design "top" with "%1_vivado.%2"
    // gives "top_vivado.tcl". The suffixes keep the three Tcl formats from overwriting each other
    // in one folder.
    const char* pattern;
    // Output-type rules.
    bool relativeBox;
    // Tells whether the type offers its own repository path. The option applies only while paths
    // are not made relative to the output file.
    bool customRepository;
    bool copyBox;
    // Selects which environment list is visible. The PlanAhead project uses the ISE list, while
    // the Tcl scripts show neither.
    int environment; // 0 none, 1 ISE, 2 Vivado
    bool implementationOptions;
    // Shows the note that constraint files are not part of the export.
    bool information;
};

// In the order of the format list.
const OutputType kTypes[] = {
    {"Xilinx ISE Tcl Script", "tcl", "ISE", "%1_ise.%2", true, true, true, 0, true, false},
    {"Xilinx Project Script", "prj", "ISE", "%1.%2", false, false, false, 0, false, true},
    {"Xilinx ISE Project", "xise", "ISE", "%1.%2", true, false, false, 1, true, false},
    {"Xilinx PlanAhead Tcl Script", "tcl", "PlanAhead", "%1_planahead.%2", true, true, true, 0, false, false},
    {"Xilinx PlanAhead Project", "ppr", "PlanAhead", "%1.%2", true, false, false, 1, true, false},
    {"Xilinx Vivado Tcl Script", "tcl", "Vivado", "%1_vivado.%2", true, true, true, 0, false, false},
    {"Xilinx Vivado Project", "xpr", "Vivado", "%1.%2", true, false, false, 2, true, false},
};

// Matches the whole name, case included, and returns nullptr for anything else, such as the empty
// text of a list without a selection. The pointer leads into the static table and stays valid.
const OutputType* outputType(const QString& name)
{
    for (const OutputType& type : kTypes) {
        if (name == QLatin1String(type.name))
            return &type;
    }
    return nullptr;
}

// Decides which family supplies the version in the destination path. The environment field cannot
// tell, because the Vivado Tcl script carries 0 there. A new Vivado row in the table has to be
// named here too.
bool isVivadoType(const QString& name)
{
    return name == QLatin1String("Xilinx Vivado Project") || name == QLatin1String("Xilinx Vivado Tcl Script");
}

// Hands back the same object with the group opened, so the caller remains the owner and later keys
// are relative to the group.
QSettings* openSettings(QSettings* settings)
{
    settings->beginGroup(QLatin1String(kOutputDialogGroup));
    return settings;
}

} // namespace

OutputParserOptionsDialog::OutputParserOptionsDialog(TervalonCore::Interfaces::IDesign* design,
                                                     const QString& output_type, QWidget* parent)
    : QDialog(parent)
    , m_design(design)
    , ui(new Ui_OutputParserOptionsDialog)
{
    // setupUi also connects the on_... slots by name. They are therefore live while the lists
    // below are filled, which is why the filling code blocks signals.
    ui->setupUi(this);
    ui->lblMessageIcon->hide();
    ui->lblMessageText->hide();
    ui->cmbOutputType->addItems(outputTypes());
    // Has to come before the settings are read: the handlers and the flag setters dereference the
    // panels created here.
    buildPanels();
    fillEnvironments();
    ui->cmbArchitectures->addItems(FirmwareBase::FirmwareDesignManager::instance()->architectureNames()
                                   << FirmwareBase::FirmwareDesignManager::simulationArchitectureName());

    for (QPushButton* button : {ui->btnDestinationFolder, ui->btnCustomRepositoryPath}) {
        button->setText(QString());
        button->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    }
    connect(ui->btnDestinationFolder, &QPushButton::clicked, this, &OutputParserOptionsDialog::open_DestinationFolderDialog);
    connect(ui->btnCustomRepositoryPath, &QPushButton::clicked, this,
            &OutputParserOptionsDialog::open_CustomRepoPathFolderDialog);
    connect(ui->cmbOutputType, &QComboBox::currentIndexChanged, this, &OutputParserOptionsDialog::handleOutputTypeChanged);
    connect(ui->txtDestinationFile, &QLineEdit::textChanged, this,
            &OutputParserOptionsDialog::handle_destinationFileChanged);

    readSettings(output_type);

    handleOutputTypeChanged();
    // The radio buttons are connected only after this call, so the summary for the restored choice
    // must be filled in once by hand.
    handleFileOptionsChanged();
    for (QRadioButton* radio :
         {ui->radioDesignFilesAll, ui->radioDesignFilesActive, ui->radioDesignFilesSpecificArchitecture})
        connect(radio, &QRadioButton::toggled, this, &OutputParserOptionsDialog::handleFileOptionsChanged);
    connect(ui->cmbArchitectures, &QComboBox::currentTextChanged, this, &OutputParserOptionsDialog::handleFileOptionsChanged);

    XilinxManager* xilinx = XilinxManager::instance();
    const QString part = xilinx->formatPartName(XilinxManager::DevicePackage_Speed, QString(),
                                                xilinx->getXilinxDevice(design, QString()),
                                                xilinx->getXilinxPackage(design, QString()),
                                                xilinx->getXilinxSpeed(design, QString()));
    if (!part.isEmpty()) {
        ui->chkDeviceSettings->setEnabled(true);
        ui->chkDeviceSettings->setText(tr("Target Device (Current: ") + part + QLatin1Char(')'));
    } else {
        // Overrides the restored tick for this dialog only. Because the box is disabled, accept
        // keeps the flag that was stored earlier.
        ui->chkDeviceSettings->setEnabled(false);
        ui->chkDeviceSettings->setChecked(false);
        ui->chkDeviceSettings->setText(tr("Target Device (No device specified in your design at present)"));
    }
    // The summary quotes the text of the device box, so it can only be built once that text has
    // been set above.
    handleImplementationOptionsChanged();
    connect(ui->chkProjectSettings, &QCheckBox::toggled, this, &OutputParserOptionsDialog::handleImplementationOptionsChanged);
    connect(ui->chkDeviceSettings, &QCheckBox::toggled, this, &OutputParserOptionsDialog::handleImplementationOptionsChanged);

    handlePostGenerationOptionsChanged();
    // Closing this dialog must not end the application, even if it happens to be the last visible
    // window.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Comes last because the path depends on the output type and the environments selected by the
    // steps above.
    fillExportTargets();
}

OutputParserOptionsDialog::~OutputParserOptionsDialog()
{
    delete ui;
}

// Follows the order of the table, which matters because the selected type is saved as a position
// in this list.
QStringList OutputParserOptionsDialog::outputTypes()
{
    QStringList names;
    for (const OutputType& type : kTypes)
        names << QLatin1String(type.name);
    return names;
}

// An unknown type gives an empty string, which open_DestinationFolderDialog takes to mean that no
// file filter applies.
QString OutputParserOptionsDialog::extensionForOutputType(const QString& output_type)
{
    const OutputType* type = outputType(output_type);
    return type ? QLatin1String(type->extension) : QString();
}

// Moves the content widgets from the form into collapsible panels under headings. The form's
// widgets stay the same objects, so the ui pointers remain usable afterwards.
void OutputParserOptionsDialog::buildPanels()
{
    // A widget accepts a new layout only after its old one is gone. Deleting a layout leaves the
    // widgets it arranged alive, so they can be placed in the panels.
    delete ui->widgetDetailsHolder->layout();
    auto* layout = new QVBoxLayout(ui->widgetDetailsHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto heading = [this, layout](const QString& text) {
        auto* label = new QLabel(text, ui->widgetDetailsHolder);
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        font.setPointSize(10);
        label->setFont(font);
        layout->addWidget(label);
    };
    // With check_box the panel gets a title and a tick that starts on; without it the content is
    // shown bare and the summary argument is not used.
    const auto panel = [this, layout](QWidget* content, const QString& summary, bool check_box) {
        auto* details = new Marrowkit::DetailsWidget(this);
        if (check_box) {
            details->setUseCheckBox(true);
            details->setChecked(true);
            details->setSummaryText(summary);
            details->setSummaryFontBold(true);
        } else {
            details->setState(Marrowkit::DetailsWidget::NoSummary);
        }
        details->setWidget(content);
        layout->addWidget(details);
        return details;
    };
    heading(tr("Parser Configuration"));
    m_parserConfigurationPanel = panel(ui->widgetParserConfiguration, QString(), false);
    heading(tr("Parser Options"));
    m_designFilesPanel = panel(ui->widgetDesignFiles, tr("Design Files"), true);
    m_implementationOptionsPanel = panel(ui->widgetImplementationOptions, tr("Implementation Options"), true);
    heading(tr("Post Generation Options"));
    m_postGenerationPanel = panel(ui->widgetPostGenerationOptions, QString(), false);
    // Connected only after both panels exist. The ticks set during creation would otherwise reach
    // refreshAcceptance, which reads both panels, while one pointer was still unset.
    connect(m_designFilesPanel, &Marrowkit::DetailsWidget::checked, this, &OutputParserOptionsDialog::handleOutputTypeChanged);
    connect(m_implementationOptionsPanel, &Marrowkit::DetailsWidget::checked, this,
            &OutputParserOptionsDialog::handleOutputTypeChanged);
}

void OutputParserOptionsDialog::fillEnvironments()
{
    XilinxManager* xilinx = XilinxManager::instance();
    // Without the blockers, filling the lists would run the index slots and mark an environment as
    // chosen by the user, and accept would then activate it.
    const QSignalBlocker ise_blocker(ui->cmbIseEnvironments);
    const QSignalBlocker vivado_blocker(ui->cmbVivadoEnvironments);
    ui->cmbIseEnvironments->addItems(xilinx->iseEnvironments(true));
    // If the active name is not in the list, findText returns -1 and nothing is selected. The
    // current text is then empty, and accept skips an empty name.
    ui->cmbIseEnvironments->setCurrentIndex(ui->cmbIseEnvironments->findText(xilinx->activeIseEnvironmentName(),
                                                                             Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Remembered so that replaceVersion can find this version in the destination path when another
    // environment is picked.
    m_currentIseVersion = xilinx->versionForIseEnvironment(ui->cmbIseEnvironments->currentText());
    ui->cmbVivadoEnvironments->addItems(xilinx->vivadoEnvironments());
    ui->cmbVivadoEnvironments->setCurrentIndex(ui->cmbVivadoEnvironments->findText(
        xilinx->activeVivadoEnvironmentName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_currentVivadoVersion = xilinx->versionForVivadoEnvironment(ui->cmbVivadoEnvironments->currentText());
}

// A caller that passes an output type fixes the format and hides the selection; with an empty type
// the last saved format is restored.
void OutputParserOptionsDialog::readSettings(const QString& output_type)
{
    QSettings store(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QSettings* settings = openSettings(&store);
    if (!output_type.isEmpty()) {
        ui->cmbOutputType->setCurrentIndex(ui->cmbOutputType->findText(output_type, Qt::MatchExactly | Qt::MatchCaseSensitive));
        ui->widgetComboSelectionHolder->hide();
    } else {
        const int index = settings->value(QStringLiteral("configuration"), 0).toInt();
        // The table has seven rows, so saved positions 0 to 6 are valid. A 7 left in the settings
        // gives -1, meaning no selection, instead of an index past the end.
        ui->cmbOutputType->setCurrentIndex(index < ui->cmbOutputType->count() ? index : -1);
    }
    ui->chkCustomRepositoryPath->setChecked(settings->value(QStringLiteral("check_use_custom_repo_path"), false).toBool());
    ui->txtCustomRepositoryPath->setText(
        settings
            ->value(QStringLiteral("custom_repo_path"),
                    FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository())
            .toString());
    ui->chkCopyToClipboard->setChecked(settings->value(QStringLiteral("check_copy_to_clipboard"), true).toBool());
    ui->chkOpenOutputPath->setChecked(settings->value(QStringLiteral("check_open_output_path"), false).toBool());
    ui->chkOpenOutputFile->setChecked(settings->value(QStringLiteral("check_open_output_file"), false).toBool());
    ui->chkMakePathsRelativeToOutputFile->setChecked(
        settings->value(QStringLiteral("make_files_relative_to_output_file"), true).toBool());
    ui->chkAddParsingFileToDesign->setChecked(settings->value(QStringLiteral("add_parsing_file_to_design"), true).toBool());
    ui->chkAddParsingFileFolderToDesign->setChecked(
        settings->value(QStringLiteral("add_parsing_file_folder_to_design"), true).toBool());
    setFileParseOption(FileParseOption(settings->value(QStringLiteral("design_files_option"), 1).toInt()));
    // With nothing saved both panels start unticked, so OK stays off until the user ticks one of
    // them.
    setDesignItemFlags(TervalonCore::DesignItems(settings->value(QStringLiteral("design_items"), QStringLiteral("0")).toString().toInt()));
    setPropertyTypeFlags(XilinxManager::XilinxPropertyTypes(
        settings->value(QStringLiteral("property_types"), 3).toString().toInt()));
    const QStringList architectures = FirmwareBase::FirmwareDesignManager::instance()->architectureNames();
    if (!architectures.isEmpty()) {
        // The first architecture is used when none was saved. A saved name that has since
        // disappeared is not found and leaves the current selection alone.
        const QString architecture = settings->value(QStringLiteral("architecture"), architectures.first()).toString();
        const int index = ui->cmbArchitectures->findText(architecture, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            ui->cmbArchitectures->setCurrentIndex(index);
    }
}

// The displayed text is also the key for outputType, and it is empty when no type is selected.
QString OutputParserOptionsDialog::getOutputFileDescription() const
{
    return ui->cmbOutputType->currentText();
}

QString OutputParserOptionsDialog::getIseEnvironmentName() const
{
    return ui->cmbIseEnvironments->currentText();
}

QString OutputParserOptionsDialog::getVivadoEnvironmentName() const
{
    return ui->cmbVivadoEnvironments->currentText();
}

QString OutputParserOptionsDialog::architectureName() const
{
    return ui->cmbArchitectures->currentText();
}

// An empty string means that no architecture filter was asked for, even though the architecture
// list still has a selection.
QString OutputParserOptionsDialog::architectureMatchString() const
{
    if (!ui->radioDesignFilesSpecificArchitecture->isChecked())
        return QString();
    return FirmwareBase::FirmwareDesignManager::instance()->matchStringForArchitecture(architectureName());
}

// Falls back to the active files if no radio button is ticked.
OutputParserOptionsDialog::FileParseOption OutputParserOptionsDialog::fileParseOption() const
{
    if (ui->radioDesignFilesAll->isChecked())
        return DesignFilesAll;
    if (ui->radioDesignFilesActive->isChecked())
        return DesignFilesActive;
    if (ui->radioDesignFilesSpecificArchitecture->isChecked())
        return DesignFilesSpecificArchitecture;
    return DesignFilesActive;
}

// An unticked panel yields no flags, whatever its boxes show. accept does not use this method for
// saving, so the boxes are remembered even while the panel is off.
XilinxManager::XilinxPropertyTypes OutputParserOptionsDialog::propertyTypeFlags() const
{
    XilinxManager::XilinxPropertyTypes types;
    if (!m_implementationOptionsPanel->isChecked())
        return types;
    if (ui->chkDeviceSettings->isChecked())
        types |= XilinxManager::PropertiesDevice;
    if (ui->chkProjectSettings->isChecked())
        types |= XilinxManager::PropertiesProject;
    return types;
}

TervalonCore::DesignItems OutputParserOptionsDialog::designItemFlags() const
{
    TervalonCore::DesignItems items;
    if (m_designFilesPanel->isChecked())
        items |= TervalonCore::ItemFiles;
    if (m_implementationOptionsPanel->isChecked())
        items |= TervalonCore::ItemProperties;
    return items;
}

bool OutputParserOptionsDialog::makeFilesRelativeToOutput() const
{
    return ui->chkMakePathsRelativeToOutputFile->isChecked();
}

// All conditions are needed because the widgets keep their state while hidden or disabled: a tick
// made for a Tcl script is still there after switching to a project type, which has no custom
// repository.
bool OutputParserOptionsDialog::useCustomRepositoryPath() const
{
    const OutputType* type = outputType(getOutputFileDescription());
    return type && type->customRepository && !ui->chkMakePathsRelativeToOutputFile->isChecked()
        && ui->chkCustomRepositoryPath->isChecked();
}

// Returns the path tidied and with native separators, whereas accept saves the text exactly as
// typed.
QString OutputParserOptionsDialog::customRepositoryPath() const
{
    return Core::FileUtils::toNativeSeparators(QDir::cleanPath(ui->txtCustomRepositoryPath->text()));
}

bool OutputParserOptionsDialog::checkOpenOutputPath() const
{
    return ui->chkOpenOutputPath->isChecked();
}

bool OutputParserOptionsDialog::checkOpenOutputFile() const
{
    return ui->chkOpenOutputFile->isChecked();
}

bool OutputParserOptionsDialog::checkCopyToClipboard() const
{
    return ui->chkCopyToClipboard->isChecked();
}

bool OutputParserOptionsDialog::addParsingFileToDesign() const
{
    return ui->chkAddParsingFileToDesign->isChecked();
}

bool OutputParserOptionsDialog::addParsingFileFolderToDesign() const
{
    return ui->chkAddParsingFileFolderToDesign->isChecked();
}

void OutputParserOptionsDialog::setFileParseOption(FileParseOption option)
{
    // A value outside the enumeration, for instance from an old settings entry, matches no case
    // and leaves the radio buttons as they are.
    switch (option) {
    case DesignFilesAll:
        ui->radioDesignFilesAll->setChecked(true);
        break;
    case DesignFilesActive:
        ui->radioDesignFilesActive->setChecked(true);
        break;
    case DesignFilesSpecificArchitecture:
        ui->radioDesignFilesSpecificArchitecture->setChecked(true);
        break;
    }
    handleOutputTypeChanged();
}

// Only sets ticks: a flag missing from types leaves its box as it was, so this cannot be used to
// clear a box.
void OutputParserOptionsDialog::setPropertyTypeFlags(XilinxManager::XilinxPropertyTypes types)
{
    if (types.testFlag(XilinxManager::PropertiesDevice))
        ui->chkDeviceSettings->setChecked(true);
    if (types.testFlag(XilinxManager::PropertiesProject))
        ui->chkProjectSettings->setChecked(true);
    handleOutputTypeChanged();
}

void OutputParserOptionsDialog::setDesignItemFlags(TervalonCore::DesignItems items)
{
    m_designFilesPanel->setChecked(items.testFlag(TervalonCore::ItemFiles));
    m_implementationOptionsPanel->setChecked(items.testFlag(TervalonCore::ItemProperties));
    handleOutputTypeChanged();
}

// There is a single message line, so a later call replaces an earlier one.
void OutputParserOptionsDialog::showMessage(const QString& icon, const QString& text)
{
    ui->lblMessageIcon->setPixmap(QIcon(icon).pixmap(16, 16));
    ui->lblMessageText->setText(text);
    ui->lblMessageIcon->setVisible(true);
    ui->lblMessageText->setVisible(true);
}

// Derives the visibility of the options from the widgets' current state, so it can be called again
// after any change. The panels' ticks and the setters use it for that, not only the type list.
void OutputParserOptionsDialog::handleOutputTypeChanged()
{
    ui->widgetIseEnvironmentSettings->hide();
    ui->widgetVivadoEnvironmentSettings->hide();
    const QString name = getOutputFileDescription();
    // Without a matching row both environment lists stay hidden, the other options keep their
    // previous state, and only the title and the OK button are updated.
    if (const OutputType* type = outputType(name)) {
        const bool relative = ui->chkMakePathsRelativeToOutputFile->isChecked();
        ui->chkMakePathsRelativeToOutputFile->setVisible(type->relativeBox);
        ui->widgetCustomRepositoryHolder->setVisible(type->customRepository);
        ui->chkCopyToClipboard->setVisible(type->copyBox);
        ui->widgetIseEnvironmentSettings->setVisible(type->environment == 1);
        ui->widgetVivadoEnvironmentSettings->setVisible(type->environment == 2);
        m_implementationOptionsPanel->setVisible(type->implementationOptions);
        if (type->customRepository) {
            ui->chkCustomRepositoryPath->setEnabled(!relative);
            // The path field is usable only when the custom path is ticked and relative paths are
            // not. With both ticked the field and its button stay disabled, matching what
            // useCustomRepositoryPath reports.
            const bool custom = ui->chkCustomRepositoryPath->isChecked() && !relative;
            ui->txtCustomRepositoryPath->setEnabled(custom);
            ui->btnCustomRepositoryPath->setEnabled(custom);
        }
        if (type->information) {
            showMessage(QStringLiteral(":/corvexa/coregui/icons/info_16x16.png"),
                        tr("Constraint files are not part of ") + name + tr(" exports"));
        } else {
            // Clears a warning left by an earlier refreshAcceptance; the call at the end shows it
            // again if its cause remains.
            ui->lblMessageIcon->hide();
            ui->lblMessageText->hide();
            ui->lblMessageText->clear();
        }
    }
    setWindowTitle(tr("Export To: ") + name);
    // Kept last because its warnings share the message line with the note above and have to win
    // over it.
    refreshAcceptance();
}

// OK stays off while the export would write nothing (no design files, no
// implementation options) or cannot be made, and the dialog says why.
void OutputParserOptionsDialog::refreshAcceptance()
{
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    // The path sets the starting state, and the checks below can only switch the button off. Their
    // order decides which message stays: with nothing ticked and no top level, the one about the
    // top level is shown.
    ok->setEnabled(Core::CorvexaFileInfo::isValidFilePath(ui->txtDestinationFile->text()));
    if (designItemFlags() == TervalonCore::DesignItems()) {
        ok->setEnabled(false);
        showMessage(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png"),
                    tr("Nothing would be exported: tick \"Design Files\" or \"Implementation Options\"."));
    }
    if (m_design && !m_design->findDesignTopLevel()) {
        ok->setEnabled(false);
        showMessage(QStringLiteral(":/corvexa/coregui/icons/error_16x16.png"),
                    tr("The design has no top level: set its top-level file before exporting."));
    } else if (!XilinxManager::instance()->isValidTopLevelType(m_design)) {
        ok->setEnabled(false);
        showMessage(QStringLiteral(":/corvexa/coregui/icons/error_16x16.png"),
                    tr("Unsupported top level type for target output file type."));
    }
}

// Joins the texts of the ticked boxes for the panel's title line. With both ticked it reads
// "Project Settings, Target Device (Current: ...)", so the part name is visible even when the
// panel is collapsed.
void OutputParserOptionsDialog::handleImplementationOptionsChanged()
{
    QStringList parts;
    if (ui->chkProjectSettings->isChecked())
        parts << tr("Project Settings");
    if (ui->chkDeviceSettings->isChecked())
        parts << ui->chkDeviceSettings->text();
    m_implementationOptionsPanel->setAdditionalSummaryText(parts.join(QStringLiteral(", ")));
}

// Also runs when the architecture list changes, because the third text quotes the selected name.
void OutputParserOptionsDialog::handleFileOptionsChanged()
{
    if (ui->radioDesignFilesActive->isChecked())
        m_designFilesPanel->setAdditionalSummaryText(tr("Only active design and constraint files"));
    else if (ui->radioDesignFilesAll->isChecked())
        m_designFilesPanel->setAdditionalSummaryText(tr("All design and constraint files"));
    else if (ui->radioDesignFilesSpecificArchitecture->isChecked())
        m_designFilesPanel->setAdditionalSummaryText(tr("Only constraint file and files for architecture ")
                                                     + QLatin1Char('"') + architectureName() + QLatin1Char('"'));
}

void OutputParserOptionsDialog::handlePostGenerationOptionsChanged()
{
}

// Connected by name, so it also runs when readSettings changes the tick. It applies the same rule
// as handleOutputTypeChanged but takes the new state from its argument.
void OutputParserOptionsDialog::on_chkMakePathsRelativeToOutputFile_toggled(bool checked)
{
    ui->chkCustomRepositoryPath->setEnabled(!checked);
    const bool custom = ui->chkCustomRepositoryPath->isChecked() && !checked;
    ui->txtCustomRepositoryPath->setEnabled(custom);
    ui->btnCustomRepositoryPath->setEnabled(custom);
}

// Runs only for changes made after the list was filled, because fillEnvironments blocks signals.
// It swaps the version inside the existing path instead of computing a new one, so edits the user
// made to the path are kept.
void OutputParserOptionsDialog::on_cmbIseEnvironments_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    handleOutputTypeChanged();
    // The choice becomes the active environment only when the user accepts.
    m_iseChosen = true;
    replaceVersion(&m_currentIseVersion, XilinxManager::instance()->versionForIseEnvironment(getIseEnvironmentName()));
}

void OutputParserOptionsDialog::on_cmbVivadoEnvironments_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    handleOutputTypeChanged();
    m_vivadoChosen = true;
    replaceVersion(&m_currentVivadoVersion,
                   XilinxManager::instance()->versionForVivadoEnvironment(getVivadoEnvironmentName()));
}

// Replaces the previous environment's version wherever it occurs in the destination: with "14.6"
// current and "14.7" new, /w/14.6/top.xise becomes /w/14.7/top.xise. If the user has edited the
// old version out of the path, nothing changes.
void OutputParserOptionsDialog::replaceVersion(QString* current, const QString& version)
{
    QString text = ui->txtDestinationFile->text();
    if (current->isEmpty() || !text.contains(*current, Qt::CaseSensitive))
        return;
    // An unknown version leaves both the path and the remembered version alone, so the next known
    // version can still find and replace the old one.
    if (version == XilinxManager::unknownVersion())
        return;
    text.replace(*current, version, Qt::CaseSensitive);
    // The two remembered file names must change together with the text, since
    // getDestinationFilePath compares the end of the text with m_computedFileName.
    m_computedFileName.replace(*current, version, Qt::CaseSensitive);
    m_exportFileName.replace(*current, version, Qt::CaseSensitive);
    *current = version;
    // Set after the names are updated, because it triggers handle_destinationFileChanged and with
    // it a new check of the OK button.
    ui->txtDestinationFile->setText(text);
}

// Read from the settings at each call, so no copy can go stale. The key lies outside this dialog's
// own group, and a missing entry counts as true.
bool OutputParserOptionsDialog::lowerCasePaths() const
{
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true).toBool();
}

// Offers the default target plus the design's export targets and preselects the one with the
// highest priority. Starting from 0, a target needs a priority above zero to displace the default,
// and with priorities 2, 5 and 5 the first of the two fives wins.
void OutputParserOptionsDialog::fillExportTargets()
{
    QStringList names{QLatin1String(kDefaultExportTarget)};
    QString preselected = names.first();
    int best = 0;
    TervalonCore::DesignStructure* structure = m_design ? m_design->designStructure() : nullptr;
    if (structure) {
        const QList<TervalonCore::DesignTarget*> targets =
            structure->designTargets(true, TervalonCore::DesignTarget::TargetExport);
        for (TervalonCore::DesignTarget* target : targets) {
            names << target->objectName();
            if (target->priority() > best) {
                best = target->priority();
                preselected = target->objectName();
            }
        }
    }
    // Sorting starts at the second entry so that the default target stays on top. The list always
    // has that entry, so begin() + 1 is valid.
    std::sort(names.begin() + 1, names.end());
    {
        // Clearing and filling would each run the text slot and compute intermediate paths; with
        // the signals blocked, the call below computes the path once.
        const QSignalBlocker blocker(ui->cmbExportTargets);
        ui->cmbExportTargets->clear();
        ui->cmbExportTargets->addItems(names);
        ui->cmbExportTargets->setCurrentIndex(names.indexOf(preselected));
    }
    computeDestination(ui->cmbExportTargets->currentText());
}

void OutputParserOptionsDialog::on_cmbExportTargets_currentTextChanged(const QString& target)
{
    computeDestination(target);
}

// Builds the destination from a folder pattern whose macros are filled from the output type, the
// environment and the design. It replaces the whole text, so edits made by hand are lost when
// another target is picked. Without a design structure the text is left alone.
void OutputParserOptionsDialog::computeDestination(const QString& target)
{
    TervalonCore::DesignStructure* structure = m_design ? m_design->designStructure() : nullptr;
    if (!structure)
        return;
    TervalonCore::MacroExpander expander;
    const bool lower = lowerCasePaths();
    // Applied to the tool name and to the design's name and id. The version and the working folder
    // go into the macros unchanged.
    const auto cased = [lower](const QString& text) { return lower ? text.toLower() : text; };
    const QString name = getOutputFileDescription();
    const OutputType* type = outputType(name);
    QString file_name;
    QString export_path;
    if (type) {
        expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_NAME"), cased(QLatin1String(type->tool)), QString());
        // A wildcard name such as "*.tcl" is mapped, so the folder depends on the extension and
        // not on a particular file.
        export_path = structure->mapFileNameToWorkingFolderPath(
            QStringLiteral("*.") + QLatin1String(type->extension), QString(), QString());
        // Passing both values in one arg call replaces them in a single pass, so a design name
        // that itself contains "%2" is not expanded again.
        file_name = QString::fromLatin1(type->pattern).arg(m_design->designName(), QLatin1String(type->extension));
    }
    // If no type matched or the mapping gave nothing, a conspicuous placeholder goes into the path
    // instead of an empty part that would silently shorten it.
    expander.addMacro(QStringLiteral("EXPORT_FILE_PATH"),
                      export_path.isEmpty() ? QStringLiteral("INVALID_EXPORT_FILE_PATH") : export_path, QString());
    expander.addMacro(QStringLiteral("BACKEND_VENDOR_NAME"), lower ? QStringLiteral("xilinx") : QStringLiteral("Xilinx"),
                      QString());
    XilinxManager* xilinx = XilinxManager::instance();
    QString version = isVivadoType(name) ? xilinx->versionForVivadoEnvironment(getVivadoEnvironmentName())
                                         : xilinx->versionForIseEnvironment(getIseEnvironmentName());
    // The internal marker is replaced by a readable word, because the version becomes part of a
    // path the user sees.
    if (version == XilinxManager::unknownVersion())
        version = tr("Unknown");
    expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_VERSION"), version, QString());

    QString pattern;
    TervalonCore::DesignTarget* design_target =
        target == QLatin1String(kDefaultExportTarget) ? nullptr : structure->containsDesignTarget(target);
    // The default target takes its pattern from the design manager, and the design macros are
    // added for it here. A design target supplies its own pattern for this design. A name the
    // structure does not know is handled like the default.
    if (!design_target) {
        expander.addMacro(QStringLiteral("DESIGN_NAME"), cased(m_design->designName()), QString());
        expander.addMacro(QStringLiteral("DESIGN_ID"), cased(m_design->designId(QStringLiteral("."))), QString());
        expander.addMacro(QStringLiteral("DESIGN_VERSION"), m_design->versionString(QStringLiteral("_")), QString());
        expander.addMacro(QStringLiteral("DESIGN_PATH"), m_design->workingFolderPath(), QString());
        pattern = TervalonCore::DesignManager::instance()->standardPath(
            TervalonCore::Interfaces::IDesignManager::StandardPathExportTarget);
    } else {
        pattern = design_target->targetPath(m_design);
    }
    const QString sep = QDir::separator();
    // Macros are expanded before the path is cleaned, so that doubled separators or ".." brought
    // in by their values are folded as well.
    const QString folder =
        Core::FileUtils::toNativeSeparators(QDir::cleanPath(expander.expandMacrosInExpression(pattern)));
    QString path = folder + sep + file_name;
    // A folder that is just the root ends in a separator already: "/" plus "/" plus "top.tcl"
    // would give "//top.tcl", which becomes "/top.tcl".
    path.replace(sep + sep, sep);
    if (!path.startsWith(sep))
        path.prepend(sep);
    m_computedPath = path;
    // The field shows the file name in its original case. The cased form is kept beside it for
    // getDestinationFilePath.
    m_computedFileName = file_name;
    m_exportFileName = cased(file_name);
    ui->txtDestinationFile->setText(path);
}

// Applies the lower-case rule to the file name only when it is still the computed one. For a
// design "Top", "/w/Top_vivado.tcl" loses its last 14 characters and becomes "/w/top_vivado.tcl".
// A name the user typed is returned as it stands, as is any path while the lower-case setting is
// off.
QString OutputParserOptionsDialog::getDestinationFilePath() const
{
    const QString text = ui->txtDestinationFile->text();
    if (!lowerCasePaths() || m_computedFileName.isEmpty())
        return text;
    const QString sep = QDir::separator();
    // The separator in front makes the whole file name match; without it "/w/MyTop_vivado.tcl"
    // would also be taken for the computed name.
    if (!text.endsWith(sep + m_computedFileName))
        return text;
    return text.left(text.size() - m_computedFileName.size()) + m_exportFileName;
}

// Runs on every change of the text, whether typed or set by code, so the colour, the tooltip and
// the OK button follow the path.
void OutputParserOptionsDialog::handle_destinationFileChanged(const QString& path)
{
    const bool valid = Core::CorvexaFileInfo::isValidFilePath(path);
    ui->txtDestinationFile->setStyleSheet(valid ? QStringLiteral("QLineEdit{color: black}")
                                                : QStringLiteral("QLineEdit{color: red}"));
    ui->txtDestinationFile->setToolTip(valid ? QString()
                                             : tr("Your path contains invalid characters:") + QStringLiteral("\n\n")
                                                   + Core::CorvexaFileInfo::invalidFilePathCharacters());
    refreshAcceptance();
}

void OutputParserOptionsDialog::open_DestinationFolderDialog()
{
    const QString name = getOutputFileDescription();
    const QString extension = extensionForOutputType(name);
    // Gives for example "Xilinx Vivado Project (*.xpr)", the form Qt's file dialogs expect.
    const QString filter = extension.isEmpty() ? QString() : name + QStringLiteral(" (*.") + extension + QLatin1Char(')');
    const QString path = Core::Questions::getSaveFileName(nullptr, tr("Export destination file:"),
                                                          ui->txtDestinationFile->text(), filter);
    // An empty path means that nothing was picked, and the destination stays as it was.
    if (!path.isEmpty())
        ui->txtDestinationFile->setText(path);
}

void OutputParserOptionsDialog::open_CustomRepoPathFolderDialog()
{
    const QString path = Core::Questions::getExistingDirectory(this, tr("Select Custom Repository Path:"),
                                                               ui->txtCustomRepositoryPath->text());
    if (!path.isEmpty())
        ui->txtCustomRepositoryPath->setText(path);
}

// Saves the state of the widgets, including ones hidden for the current type, and then activates
// the chosen environments. Since this happens only here, cancelling the dialog leaves both the
// settings and the active environments untouched.
void OutputParserOptionsDialog::accept()
{
    QSettings store(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QSettings* settings = openSettings(&store);
    // Stored as a position, so inserting or reordering rows in kTypes changes which type an
    // existing settings file selects.
    settings->setValue(QStringLiteral("configuration"), ui->cmbOutputType->currentIndex());
    settings->setValue(QStringLiteral("check_use_custom_repo_path"), ui->chkCustomRepositoryPath->isChecked());
    settings->setValue(QStringLiteral("custom_repo_path"), ui->txtCustomRepositoryPath->text());
    settings->setValue(QStringLiteral("check_copy_to_clipboard"), checkCopyToClipboard());
    settings->setValue(QStringLiteral("check_open_output_path"), checkOpenOutputPath());
    settings->setValue(QStringLiteral("check_open_output_file"), checkOpenOutputFile());
    settings->setValue(QStringLiteral("make_files_relative_to_output_file"), makeFilesRelativeToOutput());
    settings->setValue(QStringLiteral("add_parsing_file_to_design"), addParsingFileToDesign());
    settings->setValue(QStringLiteral("add_parsing_file_folder_to_design"), addParsingFileFolderToDesign());
    settings->setValue(QStringLiteral("design_files_option"), int(fileParseOption()));
    settings->setValue(QStringLiteral("architecture"), architectureName());
    // Written as a decimal string, which readSettings turns back into flags through toString and
    // toInt.
    settings->setValue(QStringLiteral("design_items"), QString::number(int(designItemFlags())));
    // The boxes as the user left them, whatever the panel: a design without
    // a part cannot tick "Target Device", so the choice made before stays
    // for the next design.
    const XilinxManager::XilinxPropertyTypes stored(
        settings->value(QStringLiteral("property_types"), 3).toString().toInt());
    XilinxManager::XilinxPropertyTypes types;
    types.setFlag(XilinxManager::PropertiesDevice, ui->chkDeviceSettings->isEnabled()
                                                       ? ui->chkDeviceSettings->isChecked()
                                                       : stored.testFlag(XilinxManager::PropertiesDevice));
    types.setFlag(XilinxManager::PropertiesProject, ui->chkProjectSettings->isChecked());
    settings->setValue(QStringLiteral("property_types"), int(types));
    settings->endGroup();
    XilinxManager* xilinx = XilinxManager::instance();
    // Only a list the user really changed is activated. This may run a settings script and wait
    // for it while the dialog is still open. If both families were changed, Vivado goes last and
    // its values win for variables that both scripts set. A refused switch does not keep the
    // dialog from closing.
    if (m_iseChosen && !getIseEnvironmentName().isEmpty())
        xilinx->setActiveIseEnvironmentName(getIseEnvironmentName(), false);
    if (m_vivadoChosen && !getVivadoEnvironmentName().isEmpty())
        xilinx->setActiveVivadoEnvironmentName(getVivadoEnvironmentName(), false);
    // Closes the dialog last, so a caller that sees it accepted finds the settings stored and the
    // environment switch already attempted.
    QDialog::accept();
}

} // namespace Plugins
