/*
 * Runs a settings page over two INI stores: the user's local settings and a team file whose path
 * the firmware design manager holds. readSettings fills the widgets and a private Data struct, and
 * writeSettings saves both back in full, on Apply and after a pick of most of the colours. The
 * architecture table is only a view of a map in Data: edits go to the map first and the table is
 * then rebuilt from it. The preview is rebuilt with a new highlighter each time, which takes its
 * colours from the saved settings, so saving has to come before refreshing.
 */
#include "configpagefirmwaredesigns.h"
#include "ui_configpagefirmwaredesigns.h"

#include "architecturehighlighter.h"
#include "firmwaredesignmanager.h"

#include <manager/designmanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/stringlistwidget.h>
#include <logging/logger.h>

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextCursor>
#include <QVBoxLayout>

namespace FirmwareBase {

namespace {

// Resource prefix, with its closing slash, that frameworkIcon puts before a bare file name.
const char kIcons[] = ":/corvexa/coregui/icons/";

// Joins prefix and name, so "undo_16x16.png" becomes ":/corvexa/coregui/icons/undo_16x16.png".
QString frameworkIcon(const char* name)
{
    return QLatin1String(kIcons) + QLatin1String(name);
}

// The colour's "#rrggbb" name serves both as the button's label and as its style sheet value, so
// blue reads "#0000ff" in blue on white. The name carries no alpha.
void showColor(QToolButton* button, const QColor& color)
{
    button->setText(color.name());
    button->setStyleSheet(QStringLiteral("color: %1;background-color: white").arg(color.name()));
}

// Stands in when the team file holds no match strings, which includes a list that was saved empty.
QStringList defaultUngeneratedMatchStrings()
{
    return {QStringLiteral("_entity"), QStringLiteral("_fsm"), QStringLiteral("_struct")};
}

// A sample project script: entity files and architecture files of every
// kind, in mixed letter case.
const char* const kPreviewLines[] = {
    "vhdl  work  /firmware/lib/fifo/fifo_entity.vhd",
    "vhdl  work  /firmware/lib/fifo/fifo_RTL.vhd",
    "vhdl  work  /firmware/lib/fifo/fifo_SIM.vhd",
    "vhdl  work  /firmware/lib/fifo/fifo_syn_virtex5.vhd",
    "vhdl  work  /firmware/lib/fifo/fifo_syn_Spartan6.vhd",
    "vhdl  work  /firmware/lib/ram/ram_entity.vhd",
    "vhdl  work  /firmware/lib/ram/RAM_rtl.vhd",
    "vhdl  work  /firmware/lib/ram/ram_Sim.vhd",
};
// The one file of the sample that the preview shows as missing.
const char kPreviewInvalidFile[] = "fifo_syn_Spartan6";

} // namespace

// Page state that no widget holds in a form that could be saved: the colours as QColor, the
// architecture map, and the two helper objects the page builds itself.
struct ConfigPageFirmwareDesigns::Data
{
    QColor rtl;
    QColor sim;
    QColor devices;
    QColor invalidFile;
    // Null until the first refreshPreview, which deletes and replaces it on every call.
    ArchitectureHighlighter* highlighter = nullptr;
    // Not used by the preview, unlike the other four colours.
    QColor ungenerated;
    // Built without a parent in the constructor; it gets one when setUpPage adds it to the
    // holder's layout.
    CoreGui::StringListWidget* ungeneratedEditor = nullptr;
    // Description to match string, for example "New Architecture" to "_NEW_ARCH". The map sorts by
    // key, so the table's rows come in order of description and a rename can move a row.
    QVariantMap architectures;
};

// Builds the form and the match string editor only; signals are wired in setUpPage and values come
// with readSettings. Slots named in the on_object_signal pattern are bound by name within setupUi,
// which is why setUpPage has no connect for them.
ConfigPageFirmwareDesigns::ConfigPageFirmwareDesigns(QWidget* parent)
    : ConfigPage(tr("Firmware Designs"),
          Core::CorvexaCategory(QString()),
          QIcon(QStringLiteral(":/icons/chip_48x48.png")), parent)
    , ui(new Ui::ConfigPageFirmwareDesigns)
    , d(new Data)
{
    ui->setupUi(this);
    d->ungeneratedEditor = new CoreGui::StringListWidget(QStringList(), Qt::RightToolBarArea);
    d->ungeneratedEditor->setObjectName(QStringLiteral("ungeneratedMatchStrings"));
}

// The highlighter goes first: its pointer lives in Data, and the preview's document still exists
// here because child widgets are destroyed only after this body. Deleting ui frees the struct of
// pointers, not the widgets.
ConfigPageFirmwareDesigns::~ConfigPageFirmwareDesigns()
{
    delete d->highlighter;
    delete d;
    delete ui;
}

// Returns the working copy, including table edits that have not been saved yet.
QVariantMap ConfigPageFirmwareDesigns::architectureMap() const
{
    return d->architectures;
}

// Don't keep the returned pointer across a refreshPreview, which deletes the object behind it. It
// is null before the first refresh.
ArchitectureHighlighter* ConfigPageFirmwareDesigns::previewHighlighter() const
{
    return d->highlighter;
}

// Fills in icons and messages and makes the connections. It has to run once per page, since a
// second call would connect every signal again and run each handler twice.
void ConfigPageFirmwareDesigns::setUpPage()
{
    const QPixmap info = QIcon(frameworkIcon("info_16x16.png")).pixmap(16, 16);
    ui->lblRTL_Icon->setPixmap(info);
    ui->lblSIM_Icon->setPixmap(info);
    ui->lblTB_Icon->setPixmap(info);
    ui->lblRTL_Message->setText(tr("Vendor independent architectures expected to end with <b>_rtl</b> (not case "
                                   "sensitive)"));
    ui->lblSIM_Message->setText(tr("Simulation architectures expected to end with <b>_sim</b> (not case sensitive)"));
    ui->lblTB_Message->setText(tr("Testbench files to end with <b>_tb</b> or <b>_test</b> (not case sensitive)"));
    ui->tableArchitectures->setShowGrid(false);

    connect(ui->btnColorArchitecturesRTL, &QToolButton::clicked, this,
            &ConfigPageFirmwareDesigns::handle_btnColorArchitecturesRTL);
    connect(ui->btnColorArchitecturesSIM, &QToolButton::clicked, this,
            &ConfigPageFirmwareDesigns::handle_btnColorArchitecturesSIM);
    connect(ui->btnColorArchitecturesXilinxDevices, &QToolButton::clicked, this,
            &ConfigPageFirmwareDesigns::handle_btnColorArchitecturesXilinxDevices);
    connect(ui->btnColorInvalidFileHighlighting, &QToolButton::clicked, this,
            &ConfigPageFirmwareDesigns::handle_btnColorInvalidFileHighlighting);
    connect(ui->btnColorFileUngenerated, &QToolButton::clicked, this,
            &ConfigPageFirmwareDesigns::handle_btnUngeneratedColorClicked);

    const QIcon open(frameworkIcon("file_open_16x16.png"));
    const QIcon undo(frameworkIcon("undo_16x16.png"));
    ui->btnFirmwareRepository->setIcon(open);
    ui->btnBrowseSettingsPath->setIcon(open);
    ui->btnRestoreDefaultPath->setIcon(undo);
    ui->btnRestoreDefaultPathSettings->setIcon(undo);

    connect(ui->btnFirmwareRepository, &QToolButton::clicked, this,
            &ConfigPageFirmwareDesigns::handle_btnFirmwareRepository);
    // Also fires for setText in the browse and restore handlers, so they get the path check
    // without calling it.
    connect(ui->txtPathFirmwareRepository, &QLineEdit::textChanged, this,
            &ConfigPageFirmwareDesigns::handle_txtPathFirmwareRepositoryTextChanged);
    connect(ui->tableArchitectures, &QTableWidget::currentItemChanged, this,
            &ConfigPageFirmwareDesigns::handleCurrentItemChanged);
    // The signal comes for changes made by code as well as by the user, so
    // refreshArchitectureTable takes this connection down while it fills the table.
    connect(ui->tableArchitectures, &QTableWidget::itemChanged, this, &ConfigPageFirmwareDesigns::handleItemChanged);

    // A widget takes only one layout, so one that came with the form must go before the new one
    // can be installed. Deleting a null layout does nothing.
    delete ui->widgetUngeneratedMatchStringHolder->layout();
    auto* holder = new QVBoxLayout(ui->widgetUngeneratedMatchStringHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(d->ungeneratedEditor);
}

// Loads both stores into Data and the widgets, dropping unsaved edits. The preview comes last
// because it needs the invalid-file colour read here.
void ConfigPageFirmwareDesigns::readSettings()
{
    QSettings local(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    local.beginGroup(QStringLiteral("FirmwareDesigns"));
    local.beginGroup(QStringLiteral("ColorConventions"));
    // Ties each key to its fallback, its field in Data and its button. The three architecture
    // fallbacks equal those in ArchitectureHighlighter, so buttons and preview agree even when
    // nothing is stored; a change to one belongs in both.
    const struct
    {
        const char* key;
        const char* fallback;
        QColor* color;
        QToolButton* button;
    } colors[] = {{"file_color_arch_rtl", "#0000ff", &d->rtl, ui->btnColorArchitecturesRTL},
                  {"file_color_arch_sim", "#ff0000", &d->sim, ui->btnColorArchitecturesSIM},
                  {"file_color_arch_xilinx_devices", "#00aa00", &d->devices, ui->btnColorArchitecturesXilinxDevices},
                  {"file_color_invalid_file_highlighting", "#ffaa7f", &d->invalidFile,
                   ui->btnColorInvalidFileHighlighting},
                  {"file_color_ungenerated", "#0000ff", &d->ungenerated, ui->btnColorFileUngenerated}};
    for (const auto& color : colors) {
        *color.color = local.value(QLatin1String(color.key), QColor(QLatin1String(color.fallback))).value<QColor>();
        showColor(color.button, *color.color);
    }
    // Closes ColorConventions only. FirmwareDesigns stays open, so the groups below are nested in
    // it, as in writeSettings.
    local.endGroup();

    local.beginGroup(QStringLiteral("CodingConventions"));
    ui->chkGenericMajorVersion->setChecked(local.value(QStringLiteral("use_top_level_major_version_generic"), false).toBool());
    ui->txtGenericMajorVersion->setText(local.value(QStringLiteral("top_level_major_version_generic")).toString());
    ui->chkGenericMinorVersion->setChecked(local.value(QStringLiteral("use_top_level_minor_version_generic"), false).toBool());
    ui->txtGenericMinorVersion->setText(local.value(QStringLiteral("top_level_minor_version_generic")).toString());
    local.endGroup();

    local.beginGroup(QStringLiteral("Environment"));
    {
        // With the signal blocked, the check runs exactly once, through the direct call below.
        // Relying on the signal would skip it when the stored path equals the text already shown,
        // although the folder may have come or gone meanwhile.
        const QSignalBlocker blocker(ui->txtPathFirmwareRepository);
        ui->txtPathFirmwareRepository->setText(local.value(QStringLiteral("firmware_repository_path")).toString());
    }
    handle_txtPathFirmwareRepositoryTextChanged();
    // On by default, unlike the other check boxes, so a missing key keeps the warning.
    ui->chkWarningRepoFileMoves->setChecked(local.value(QStringLiteral("warn_moving_from_firmware_repository"), true).toBool());
    ui->chkAutoUpdateSwitchToLocalEnvironment->setChecked(
        local.value(QStringLiteral("auto_switch_different_repo_paths_to_local_environment"), false).toBool());

    FirmwareDesignManager* manager = FirmwareDesignManager::instance();
    const QSettings team(manager->sharedFirmwareSettingsPath(), QSettings::IniFormat);
    QStringList ungenerated = team.value(QStringLiteral("General/ungenerated_match_strings")).toStringList();
    if (ungenerated.isEmpty())
        ungenerated = defaultUngeneratedMatchStrings();
    d->ungeneratedEditor->setStringList(ungenerated);
    d->ungeneratedEditor->addAction()->setToolTip(tr("Add Match String"));

    // The table is drawn from the map in Data, so the map must be replaced first.
    d->architectures = manager->architectureMatchStringMap();
    refreshArchitectureTable();

    const QString team_path = manager->sharedFirmwareSettingsPath();
    {
        // Blocked for the same reason as the repository path: the slot is called once below,
        // whether or not the text changed.
        const QSignalBlocker blocker(ui->txtPathSettings);
        ui->txtPathSettings->setText(team_path);
    }
    on_txtPathSettings_textChanged(team_path);
    refreshPreview();
}

// Saves the whole page, whoever calls it: a colour pick stores the current text fields, check
// boxes and architecture map along with the colour. Keys and groups must match those in
// readSettings, and the architecture colours also those ArchitectureHighlighter reads.
void ConfigPageFirmwareDesigns::writeSettings()
{
    QSettings local(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    local.beginGroup(QStringLiteral("FirmwareDesigns"));
    local.beginGroup(QStringLiteral("ColorConventions"));
    local.setValue(QStringLiteral("file_color_arch_rtl"), d->rtl);
    local.setValue(QStringLiteral("file_color_arch_sim"), d->sim);
    local.setValue(QStringLiteral("file_color_arch_xilinx_devices"), d->devices);
    local.setValue(QStringLiteral("file_color_invalid_file_highlighting"), d->invalidFile);
    local.setValue(QStringLiteral("file_color_ungenerated"), d->ungenerated);
    local.endGroup();
    local.beginGroup(QStringLiteral("CodingConventions"));
    local.setValue(QStringLiteral("use_top_level_major_version_generic"), ui->chkGenericMajorVersion->isChecked());
    local.setValue(QStringLiteral("top_level_major_version_generic"), ui->txtGenericMajorVersion->text());
    local.setValue(QStringLiteral("use_top_level_minor_version_generic"), ui->chkGenericMinorVersion->isChecked());
    local.setValue(QStringLiteral("top_level_minor_version_generic"), ui->txtGenericMinorVersion->text());
    local.endGroup();
    local.beginGroup(QStringLiteral("Environment"));
    local.setValue(QStringLiteral("firmware_repository_path"), ui->txtPathFirmwareRepository->text());
    local.setValue(QStringLiteral("warn_moving_from_firmware_repository"), ui->chkWarningRepoFileMoves->isChecked());
    local.setValue(QStringLiteral("auto_switch_different_repo_paths_to_local_environment"),
                   ui->chkAutoUpdateSwitchToLocalEnvironment->isChecked());
    local.endGroup();
    local.endGroup();
    // Writes the local values to disk now rather than when the object is destroyed at the end of
    // the method, so they are out before the team settings are touched.
    local.sync();

    FirmwareDesignManager* manager = FirmwareDesignManager::instance();
    {
        // The enclosing block destroys this object, and thereby flushes it, before the manager is
        // handed the architecture map.
        QSettings team(manager->sharedFirmwareSettingsPath(), QSettings::IniFormat);
        team.setValue(QStringLiteral("General/ungenerated_match_strings"), d->ungeneratedEditor->stringList());
    }
    manager->setArchitectureMatchStringMap(d->architectures);
}

// Creates the repository folder if the path is usable and not yet a folder. The conditions are
// tested left to right, so mkpath never sees an empty or invalid path, and the message is logged
// only when it succeeds.
void ConfigPageFirmwareDesigns::configPageApply()
{
    const QString path = ui->txtPathFirmwareRepository->text();
    if (!path.isEmpty() && Core::CorvexaFileInfo::isValidFilePath(path) && !QFileInfo(path).isDir()
        && QDir().mkpath(path))
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Info, QStringLiteral("Successfully created firmware repository path at: ") + path);
    // The text has not changed but the disk may have, so no signal would come. The direct call
    // turns the "will be created" warning into the success message, or leaves it if creation
    // failed.
    handle_txtPathFirmwareRepositoryTextChanged();
    writeSettings();
}

// Serves both path fields; team selects the settings file's labels and edit instead of the
// repository's. The valid flag affects only the text colour, so a folder still to be created shows
// a warning icon with red text.
void ConfigPageFirmwareDesigns::showPathMessage(bool team, const QString& icon, const QString& text, bool valid)
{
    QLabel* icon_label = team ? ui->lblPathMessageIconSettings : ui->lblPathMessageIcon;
    QLabel* text_label = team ? ui->lblPathMessageTextSettings : ui->lblPathMessageText;
    QLineEdit* edit = team ? ui->txtPathSettings : ui->txtPathFirmwareRepository;
    icon_label->setPixmap(QIcon(icon).pixmap(16, 16));
    text_label->setText(text);
    edit->setStyleSheet(valid ? QStringLiteral("color: black") : QStringLiteral("color: red"));
}

// Reads the widget instead of the argument, because readSettings and configPageApply call it
// without one. The first test that holds decides the message, so the disk is queried only for a
// non-empty path with valid characters.
void ConfigPageFirmwareDesigns::handle_txtPathFirmwareRepositoryTextChanged(const QString& path)
{
    Q_UNUSED(path)
    const QString text = ui->txtPathFirmwareRepository->text();
    if (text.isEmpty())
        showPathMessage(false, frameworkIcon("error_16x16.png"), tr("Your repository path cannot be empty."), false);
    else if (!Core::CorvexaFileInfo::isValidFilePath(text))
        showPathMessage(false, frameworkIcon("error_16x16.png"),
                        tr("Your path contains invalid characters: ") + Core::CorvexaFileInfo::invalidFilePathCharacters(),
                        false);
    else if (QFileInfo(text).isDir())
        showPathMessage(false, frameworkIcon("success_16x16.png"), tr("Your repository path exists and is correct."),
                        true);
    else
        showPathMessage(false, frameworkIcon("warning_16x16.png"),
                        tr("Your repository path does not exist. It will be created as soon as you Apply."), false);
}

// Checks the team file in the same order as the repository path, but looks for a file, so a folder
// does not pass.
void ConfigPageFirmwareDesigns::on_txtPathSettings_textChanged(const QString& path)
{
    if (path.isEmpty()) {
        showPathMessage(true, frameworkIcon("error_16x16.png"), tr("Your team settings path cannot be empty."), false);
    } else if (!Core::CorvexaFileInfo::isValidFilePath(path)) {
        showPathMessage(true, frameworkIcon("error_16x16.png"),
                        tr("Your file path contains invalid characters: ")
                            + Core::CorvexaFileInfo::invalidFilePathCharacters(),
                        false);
    } else if (QFileInfo(path).isFile()) {
        showPathMessage(true, frameworkIcon("success_16x16.png"), tr("Your team settings file exists and is correct."),
                        true);
        // Takes effect at once, without Apply, and only for an existing file. While a half-typed
        // path names no file, the manager is not called and writeSettings goes on using the path
        // the manager holds.
        FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(ui->txtPathSettings->text());
    } else {
        showPathMessage(true, frameworkIcon("error_16x16.png"),
                        tr("Your team settings file does not exist. You must specify a valid team settings file."),
                        false);
    }
}

void ConfigPageFirmwareDesigns::handle_btnFirmwareRepository()
{
    const QString folder = Core::Questions::getExistingDirectory(this, tr("Select Firmware Repository Path:"),
                                                                 ui->txtPathFirmwareRepository->text());
    // An empty answer leaves the field as it was.
    if (!folder.isEmpty())
        ui->txtPathFirmwareRepository->setText(folder);
}

// Changes the field only; the text signal reruns the check, and the path is stored with the next
// writeSettings.
void ConfigPageFirmwareDesigns::on_btnRestoreDefaultPath_clicked()
{
    ui->txtPathFirmwareRepository->setText(CoreGui::CorvexaApplication::applicationSessionPath());
}

void ConfigPageFirmwareDesigns::on_btnBrowseSettingsPath_clicked()
{
    const QString folder = QFileInfo(ui->txtPathSettings->text()).absolutePath();
    // Opens the dialog beside the current file: "/team/fw.ini" starts it in "/team". If that
    // folder does not exist, it starts in the session path.
    const QString start = QFileInfo(folder).isDir() ? folder : CoreGui::CorvexaApplication::applicationSessionPath();
    const QString file = Core::Questions::getOpenFileName(this, tr("Select Team Settings File"), start,
                                                          tr("Settings Files (*.ini)"));
    if (!file.isEmpty())
        ui->txtPathSettings->setText(file);
}

// Goes through the field so that on_txtPathSettings_textChanged checks the default path and passes
// it to the manager if the file exists.
void ConfigPageFirmwareDesigns::on_btnRestoreDefaultPathSettings_clicked()
{
    ui->txtPathSettings->setText(FirmwareDesignManager::instance()->defaultSharedFirmwareSettingsPath());
}

// Writes to chosen only when the dialog is accepted, so the caller's value survives a cancel.
bool ConfigPageFirmwareDesigns::chooseColor(const QColor& initial, QColor* chosen)
{
    QColorDialog dialog(initial, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.currentColor();
    return true;
}

// Updates field and button together, or neither. The result tells the colour handlers whether
// there is anything to save.
bool ConfigPageFirmwareDesigns::pickColor(QColor* color, QToolButton* button)
{
    QColor chosen;
    if (!chooseColor(*color, &chosen))
        return false;
    *color = chosen;
    showColor(button, chosen);
    return true;
}

// Saving must precede the refresh: the new highlighter reads this colour from the settings file,
// not from Data, and would otherwise show the old one.
void ConfigPageFirmwareDesigns::handle_btnColorArchitecturesRTL()
{
    if (!pickColor(&d->rtl, ui->btnColorArchitecturesRTL))
        return;
    writeSettings();
    refreshPreview();
}

// Same order as for the RTL colour, for the same reason.
void ConfigPageFirmwareDesigns::handle_btnColorArchitecturesSIM()
{
    if (!pickColor(&d->sim, ui->btnColorArchitecturesSIM))
        return;
    writeSettings();
    refreshPreview();
}

// One colour for every name in the manager's architecture list. The highlighter applies these
// rules before "rtl" and "sim", so where matches overlap the later two win.
void ConfigPageFirmwareDesigns::handle_btnColorArchitecturesXilinxDevices()
{
    if (!pickColor(&d->devices, ui->btnColorArchitecturesXilinxDevices))
        return;
    writeSettings();
    refreshPreview();
}

// The preview takes this colour from Data as a background, not through the highlighter; it is
// saved at once like the architecture colours.
void ConfigPageFirmwareDesigns::handle_btnColorInvalidFileHighlighting()
{
    if (!pickColor(&d->invalidFile, ui->btnColorInvalidFileHighlighting))
        return;
    writeSettings();
    refreshPreview();
}

// Neither saves nor refreshes: the preview does not show this colour, and it stays in Data until
// the next writeSettings.
void ConfigPageFirmwareDesigns::handle_btnUngeneratedColorClicked()
{
    pickColor(&d->ungenerated, ui->btnColorFileUngenerated);
}

// Rebuilds every row from the map. Old items are destroyed, so no item pointer may be held across
// this call.
void ConfigPageFirmwareDesigns::refreshArchitectureTable()
{
    QTableWidget* table = ui->tableArchitectures;
    // Setting items emits itemChanged. Left connected, handleItemChanged would run during the fill
    // and could queue another rebuild. The connection is restored at the end, so exactly one
    // exists after each call.
    disconnect(table, &QTableWidget::itemChanged, this, &ConfigPageFirmwareDesigns::handleItemChanged);
    table->clear();
    table->setRowCount(int(d->architectures.size()));
    table->setColumnCount(2);
    // clear() removes the header labels too, so they are set on every rebuild.
    table->setHorizontalHeaderLabels({tr("Description"), tr("Match String")});
    table->verticalHeader()->hide();
    int row = 0;
    for (auto it = d->architectures.cbegin(); it != d->architectures.cend(); ++it, ++row) {
        auto* name = new QTableWidgetItem(it.key());
        // The name the row stands for, so that a rename knows what it renames.
        name->setData(Qt::UserRole, it.key());
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem(it.value().toString()));
        table->setRowHeight(row, 17);
    }
    // Fitting the columns gives the last one its text's width; the stretch is
    // turned off and on again so that it fills the table after every rebuild.
    table->horizontalHeader()->setStretchLastSection(false);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    connect(table, &QTableWidget::itemChanged, this, &ConfigPageFirmwareDesigns::handleItemChanged);
}

// Carries a cell edit into the map. Column 0 renames an entry and column 1 changes its match
// string; an edit that gets through, and a refused rename too, ends with a queued rebuild that
// re-sorts the rows.
void ConfigPageFirmwareDesigns::handleItemChanged(QTableWidgetItem* item)
{
    QTableWidget* table = item ? item->tableWidget() : nullptr;
    if (!table)
        return;
    const int row = item->row();
    if (item->column() == 0) {
        const QTableWidgetItem* match_string = table->item(row, 1);
        if (!match_string)
            return;
        // The cell's text is already the new name by now; the stored role is the only record in
        // the row of the key being renamed.
        const QString old_name = item->data(Qt::UserRole).toString();
        const QString new_name = item->text();
        if (new_name == old_name)
            return;
        // Inserting under a taken name would overwrite that other entry. The map is left alone,
        // and the queued rebuild puts the old name back in the cell.
        if (d->architectures.contains(new_name)) {
            Core::Questions::warning(this, tr("Architecture Name In Use"),
                                     tr("There is already an architecture named \"%1\".").arg(new_name),
                                     tr("The architecture keeps its name \"%1\".").arg(old_name));
        } else {
            // The key cannot be changed in place, so the entry is removed and inserted anew:
            // renaming "New Architecture" to "Lab" drops the first key and stores "Lab" with the
            // text of column 1, such as "_NEW_ARCH".
            d->architectures.remove(old_name);
            d->architectures.insert(new_name, match_string->text());
            // The row stands for its new name until the table is rebuilt.
            const QSignalBlocker blocker(table);
            // Changing the role emits itemChanged as well; the blocker keeps this handler from
            // being entered again.
            item->setData(Qt::UserRole, new_name);
        }
    } else if (item->column() == 1) {
        const QTableWidgetItem* name = table->item(row, 0);
        if (!name)
            return;
        // Uses the stored key rather than the visible text, which after a refused rename shows the
        // rejected name until the rebuild. Inserting under an existing key replaces its value.
        d->architectures.insert(name->data(Qt::UserRole).toString(), item->text());
    } else {
        return;
    }
    // Rebuilt once the table has finished with the edited item.
    QMetaObject::invokeMethod(this, &ConfigPageFirmwareDesigns::refreshArchitectureTable, Qt::QueuedConnection);
}

// The key is fixed, so pressing again before renaming the entry gives no second row; it sets the
// same entry to "_NEW_ARCH".
void ConfigPageFirmwareDesigns::on_btnAddEnvironment_clicked()
{
    d->architectures.insert(QStringLiteral("New Architecture"), QStringLiteral("_NEW_ARCH"));
    refreshArchitectureTable();
}

void ConfigPageFirmwareDesigns::on_btnRemoveEnvironment_clicked()
{
    QTableWidget* table = ui->tableArchitectures;
    const int row = table->currentRow();
    // currentRow is -1 when no cell is current.
    const QTableWidgetItem* name = row < 0 ? nullptr : table->item(row, 0);
    if (!name)
        return;
    d->architectures.remove(name->data(Qt::UserRole).toString());
    // Removing the one row keeps the others in step with the map, so no rebuild is needed.
    table->removeRow(row);
    // Must follow removeRow, which can move the current cell to a neighbouring row and so enable
    // the button through handleCurrentItemChanged. It then stays off until another cell becomes
    // current.
    ui->btnRemoveEnvironment->setEnabled(false);
}

void ConfigPageFirmwareDesigns::handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous)
{
    Q_UNUSED(previous)
    ui->btnRemoveEnvironment->setEnabled(current != nullptr);
}

// Redraws the sample from scratch. Needs the saved architecture colours and the invalid-file
// colour in Data to be up to date.
void ConfigPageFirmwareDesigns::refreshPreview()
{
    // Removed before the text is touched, so the old colours are not applied to the new sample and
    // the document never has two highlighters.
    delete d->highlighter;
    d->highlighter = nullptr;
    QPlainTextEdit* preview = ui->txtSyntaxHighlightingPreview;
    preview->clear();
    d->highlighter = new ArchitectureHighlighter(preview->document());
    for (const char* line : kPreviewLines)
        preview->appendPlainText(QLatin1String(line));
    // The sample's missing file on the invalid-file colour, the rest on white.
    QTextCursor all(preview->document());
    // White goes over the whole document first; done after the loop below it would cover the
    // invalid-file background. Merging sets the background alone and keeps other properties.
    all.select(QTextCursor::Document);
    QTextCharFormat white;
    white.setBackground(QBrush(Qt::white, Qt::SolidPattern));
    all.mergeCharFormat(white);
    QTextCharFormat invalid;
    invalid.setBackground(QBrush(d->invalidFile, Qt::SolidPattern));
    // Each search starts from the previous match, so the loop moves forward and ends when a null
    // cursor comes back. In this sample it marks one place, the name in the fifth line.
    for (QTextCursor found = preview->document()->find(QLatin1String(kPreviewInvalidFile), 0,
                                                         QTextDocument::FindCaseSensitively);
         !found.isNull();
         found = preview->document()->find(QLatin1String(kPreviewInvalidFile), found, QTextDocument::FindCaseSensitively))
        found.mergeCharFormat(invalid);
}

// The base class handles the event first; a language change then sets the form's own texts again.
void ConfigPageFirmwareDesigns::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

} // namespace FirmwareBase
