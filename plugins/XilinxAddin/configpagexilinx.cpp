/*
 * Presents the ISE and Vivado environments in two tables and carries the user's edits into the
 * local settings file. Both tables share one set of code: family() picks the table, map and active
 * entry that refreshTable(), handleCellChanged() and addEnvironment() work on. readSettings()
 * fills the maps and the refresh builds rows from them; an edit goes from the cell into the map,
 * then into the settings, and the manager is notified after that. The tooltip of a name cell holds
 * the row's map key, so the two must change together. The ISE table has one extra entry that is
 * displayed but not stored.
 */
#include "configpagexilinx.h"
#include "ui_configpagexilinx.h"

#include "xilinxdeviceselectionwidget.h"
#include "xilinxmanager.h"

#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexagui/holderlayout.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QSettings>

namespace Plugins {

namespace {

// Settings groups of the two families. writeSettings() opens them with beginGroup() and
// readSettings() joins them to the key with a slash; both reach the same entry, such as
// "Plugins/Xilinx ISE Integration/environments". Changing a text here would leave environments
// already saved under the old group unread.
const char kIseGroup[] = "Plugins/Xilinx ISE Integration";
const char kVivadoGroup[] = "Plugins/Xilinx Vivado Integration";
const int kRowHeight = 17;

QColor existingPathColor()
{
    return QColor(QStringLiteral("#00aa00"));
}

// Colours the cell by the real path, passed separately because the cell may display "None
// specified" instead. An existing folder is green; an empty path, a missing folder or a path to a
// plain file is red.
void colourPath(QTableWidgetItem* item, const QString& path)
{
    item->setForeground(!path.isEmpty() && QFileInfo(path).isDir() ? existingPathColor() : QColor(Qt::red));
}

} // namespace

// The page's working copy of the settings. The maps lead from environment name to path. The row
// pointers refer to items owned by the tables and are valid only until the next refresh of their
// table.
struct ConfigPageXilinx::Data
{
    QVariantMap ise_environments;
    QString active_ise_name;
    QTableWidgetItem* active_ise_row = nullptr;
    // The name cell of the fixed ISE entry, kept so that its row can be recognised by pointer and
    // ticked when the active environment is removed.
    QTableWidgetItem* ise_in_path_row = nullptr;
    QVariantMap vivado_environments;
    QString active_vivado_name;
    QTableWidgetItem* active_vivado_row = nullptr;
    // The manager's ISE session path as of the last readSettings(). It is also the folder in which
    // the directory dialog starts, for Vivado as well as for ISE.
    QString xilinx_variable_path;
    XilinxDeviceSelectionWidget* device_widget = nullptr;
};

// What the two tables differ in.
struct ConfigPageXilinx::Family
{
    bool ise;
    QTableWidget* table;
    // These point into Data, so assigning through them changes the page's own state, even through
    // a const Family.
    QVariantMap* environments;
    QString* active_name;
    QTableWidgetItem** active_row;
};

ConfigPageXilinx::Family ConfigPageXilinx::family(bool ise)
{
    if (ise)
        return Family{true, ui->tableIseEnvironments, &d->ise_environments, &d->active_ise_name, &d->active_ise_row};
    return Family{false, ui->tableVivadoEnvironments, &d->vivado_environments, &d->active_vivado_name,
                  &d->active_vivado_row};
}

ConfigPageXilinx::ConfigPageXilinx(QWidget* parent)
    : ConfigPage(description(), parent)
    , ui(new Ui::ConfigPageXilinx)
    , d(new Data)
{
    // Besides creating the widgets, this is where Qt connects the on_btn..._clicked slots to the
    // buttons by object name. Renaming a button or its slot breaks that link without a compile
    // error.
    ui->setupUi(this);
}

ConfigPageXilinx::~ConfigPageXilinx()
{
    // The form object only holds pointers to the widgets, which are children of the page and are
    // destroyed with it. Likewise, deleting Data does not delete the table items it points to.
    delete ui;
    delete d;
}

CoreGui::DeferredConfigPage::Description ConfigPageXilinx::description()
{
    return {tr("Xilinx Integration"), Core::CorvexaCategory(), QStringLiteral(":/icons/xilinx_48x48.png")};
}

void ConfigPageXilinx::configPageApply()
{
    writeSettings();
}

XilinxDeviceSelectionWidget* ConfigPageXilinx::deviceWidget() const
{
    return d->device_widget;
}

void ConfigPageXilinx::setUpPage()
{
    ui->tableIseEnvironments->setShowGrid(false);
    ui->tableVivadoEnvironments->setShowGrid(false);
    // Nothing is selected yet; the handlers for a changed current item enable these buttons once a
    // removable row is chosen.
    ui->btnRemoveIseEnvironment->setEnabled(false);
    ui->btnRemoveVivadoEnvironment->setEnabled(false);
    // The cell handlers are connected by each table's refresh, which takes
    // them off while it fills the table.
    connect(ui->tableIseEnvironments, &QTableWidget::currentItemChanged, this,
            &ConfigPageXilinx::handleCurrentIseItemChanged);
    connect(ui->tableVivadoEnvironments, &QTableWidget::currentItemChanged, this,
            &ConfigPageXilinx::handleCurrentVivadoItemChanged);

    d->device_widget = new XilinxDeviceSelectionWidget(XilinxManager::ScopeIse | XilinxManager::ScopeVivado,
                                                       QString(), true, true);
    CoreGui::placeInHolder(ui->widgetDevicesHolder, d->device_widget);
    d->device_widget->show();

    XilinxManager* manager = XilinxManager::instance();
    // A change of the active environment made elsewhere reloads both tables, so the ticks follow
    // the manager. The reload also replaces the maps by what the settings hold, so changes to a
    // map have to be written before anything can trigger it.
    connect(manager, &XilinxManager::activeIseEnvironmentChanged, this, &ConfigPageXilinx::readSettings);
    connect(manager, &XilinxManager::activeVivadoEnvironmentChanged, this, &ConfigPageXilinx::readSettings);
}

void ConfigPageXilinx::writeSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    // Works on a copy, because the fixed entry must stay in the page's own map while being kept
    // out of the file. Its name can still be saved below as the active one. Each map is stored as
    // one value, so an environment removed from the map also disappears from the settings.
    QVariantMap ise = d->ise_environments;
    ise.remove(XilinxManager::iseInPathName());
    settings.beginGroup(QLatin1String(kIseGroup));
    settings.setValue(QStringLiteral("environments"), ise);
    settings.setValue(QStringLiteral("active_ise_environment"), d->active_ise_name);
    settings.endGroup();
    settings.beginGroup(QLatin1String(kVivadoGroup));
    settings.setValue(QStringLiteral("environments"), d->vivado_environments);
    settings.setValue(QStringLiteral("active_vivado_environment"), d->active_vivado_name);
    settings.endGroup();
    settings.sync();
}

void ConfigPageXilinx::readSettings()
{
    XilinxManager* manager = XilinxManager::instance();
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    d->ise_environments =
        settings.value(QLatin1String(kIseGroup) + QStringLiteral("/environments"), QVariantMap()).toMap();
    // The active name comes from the manager and must be set before the refresh, which compares
    // each row with it to decide the tick.
    d->active_ise_name = manager->activeIseEnvironmentName();
    d->xilinx_variable_path = manager->pathIseSession();
    // Inserted even when the path is empty; the row then displays "None specified" in red. An
    // entry stored under the same name is replaced.
    d->ise_environments.insert(XilinxManager::iseInPathName(), d->xilinx_variable_path);
    refreshIseEnvironmentTable();
    d->vivado_environments =
        settings.value(QLatin1String(kVivadoGroup) + QStringLiteral("/environments"), QVariantMap()).toMap();
    d->active_vivado_name = manager->activeVivadoEnvironmentName();
    refreshVivadoEnvironmentTable();
}

void ConfigPageXilinx::refreshIseEnvironmentTable()
{
    refreshTable(true);
}

void ConfigPageXilinx::refreshVivadoEnvironmentTable()
{
    refreshTable(false);
}

void ConfigPageXilinx::refreshTable(bool ise)
{
    const Family f = family(ise);
    XilinxManager* manager = XilinxManager::instance();
    // Filling the cells emits itemChanged, which would otherwise be taken for user edits and write
    // half-built state back. Disconnecting here and connecting at the end also leaves a single
    // connection, however often the table is refreshed.
    if (ise)
        disconnect(f.table, &QTableWidget::itemChanged, this, &ConfigPageXilinx::handleItemChanged);
    else
        disconnect(f.table, &QTableWidget::itemChanged, this, &ConfigPageXilinx::handleActiveVivadoEnvironmentChanged);
    *f.active_row = nullptr;
    if (ise)
        d->ise_in_path_row = nullptr;
    // Deletes the existing items, which is why the pointers to them were reset first. It removes
    // the headers too, so the labels are set again below.
    f.table->clear();
    f.table->setColumnCount(3);
    f.table->setRowCount(f.environments->size());
    f.table->setHorizontalHeaderLabels({tr("Name"), tr("Path"), tr("Version")});
    f.table->verticalHeader()->setVisible(false);
    int row = 0;
    // The map iterates in key order, so rows are sorted by name and not by the time they were
    // added.
    for (auto it = f.environments->cbegin(); it != f.environments->cend(); ++it, ++row) {
        const QString name = it.key();
        const QString path = it.value().toString();
        // The fixed entry can be selected and ticked as active, but neither its name nor its path
        // can be edited.
        const bool fixed = ise && name == XilinxManager::iseInPathName();
        auto* name_item = new QTableWidgetItem(name);
        name_item->setToolTip(name);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
        if (!fixed)
            flags |= Qt::ItemIsEditable;
        name_item->setFlags(flags);
        name_item->setCheckState(name == *f.active_name ? Qt::Checked : Qt::Unchecked);
        if (name == *f.active_name)
            *f.active_row = name_item;
        if (fixed)
            d->ise_in_path_row = name_item;
        auto* path_item = new QTableWidgetItem(path.isEmpty() ? tr("None specified") : path);
        colourPath(path_item, path);
        path_item->setFlags(fixed ? (Qt::ItemIsSelectable | Qt::ItemIsEnabled)
                                  : (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable));
        if (fixed)
            path_item->setToolTip(tr("Specified by the XILINX environment variable."));
        auto* version_item = new QTableWidgetItem(ise ? manager->versionForIseEnvironment(name)
                                                      : manager->versionForVivadoEnvironment(name));
        version_item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        f.table->setItem(row, 0, name_item);
        f.table->setItem(row, 1, path_item);
        f.table->setItem(row, 2, version_item);
        f.table->setRowHeight(row, kRowHeight);
    }
    f.table->resizeColumnsToContents();
    f.table->horizontalHeader()->setStretchLastSection(true);
    if (ise)
        connect(f.table, &QTableWidget::itemChanged, this, &ConfigPageXilinx::handleItemChanged);
    else
        connect(f.table, &QTableWidget::itemChanged, this, &ConfigPageXilinx::handleActiveVivadoEnvironmentChanged);
}

void ConfigPageXilinx::handleCurrentIseItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    // The selected cell may be in any column, so the row's name cell is looked up first. There is
    // no current item when the selection is lost, and the button is then disabled.
    QTableWidgetItem* name = current ? ui->tableIseEnvironments->item(current->row(), 0) : nullptr;
    ui->btnRemoveIseEnvironment->setEnabled(name && name != d->ise_in_path_row);
}

void ConfigPageXilinx::handleCurrentVivadoItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    ui->btnRemoveVivadoEnvironment->setEnabled(current != nullptr);
}

void ConfigPageXilinx::handleItemChanged(QTableWidgetItem* item)
{
    handleCellChanged(true, item);
}

void ConfigPageXilinx::handleActiveVivadoEnvironmentChanged(QTableWidgetItem* item)
{
    handleCellChanged(false, item);
}

// Applies one edited cell to the map, the active name and the settings. Column 0 carries both the
// name and the tick, so a change there may be a rename, a new choice of active environment, or a
// rejected name that has been put back.
void ConfigPageXilinx::handleCellChanged(bool ise, QTableWidgetItem* item)
{
    const Family f = family(ise);
    XilinxManager* manager = XilinxManager::instance();
    const auto handler = ise ? &ConfigPageXilinx::handleItemChanged
                             : &ConfigPageXilinx::handleActiveVivadoEnvironmentChanged;
    // The code below changes texts, colours, tooltips and ticks itself; with the handler
    // connected, each of these would call it again.
    disconnect(f.table, &QTableWidget::itemChanged, this, handler);
    const auto forgetVersions = [manager, ise] {
        if (ise)
            manager->clearIseEnvironmentVersionHistory();
        else
            manager->clearVivadoEnvironmentVersionHistory();
    };
    const auto version = [manager, ise](const QString& name) {
        return ise ? manager->versionForIseEnvironment(name) : manager->versionForVivadoEnvironment(name);
    };
    QTableWidgetItem* name_item = f.table->item(item->row(), 0);
    if (item->column() == 1 && name_item) {
        // Paths are trimmed only: inner blanks are part of a folder's name.
        const QString path = item->text().trimmed();
        colourPath(item, path);
        f.environments->insert(name_item->toolTip(), path);
        item->setText(path);
        if (QTableWidgetItem* version_item = f.table->item(item->row(), 2)) {
            // The manager reads the version at the path it is given in the
            // settings, so the new path is written first.
            writeSettings();
            forgetVersions();
            version_item->setText(version(name_item->toolTip()));
        }
    } else if (item->column() == 0) {
        // The text is the new name and the tooltip still the old one. Renaming the active "A" to
        // "B" moves the path from key "A" to key "B", sets the tooltip to "B" and makes the active
        // name "B", so the tick test below finds nothing left to do.
        if (item->text() != item->toolTip() && validateEnvironmentRenameOperation(item)) {
            const QString old_name = item->toolTip();
            const bool was_active = *f.active_name == old_name;
            item->setToolTip(item->text());
            // The renamed entry is the one of the old name, whatever other
            // environment shares its path.
            const QString path = f.environments->take(old_name).toString();
            f.environments->insert(item->text(), path);
            if (was_active)
                *f.active_name = item->text();
            forgetVersions();
        }
        // Keeps a single row ticked: with "A" active, ticking "B" clears the tick of "A" and
        // records "B" as row and name. The row pointer is null when no row carried the active
        // name, and then there is nothing to clear.
        if (item->checkState() == Qt::Checked && item->text() != *f.active_name) {
            if (*f.active_row && *f.active_row != item)
                (*f.active_row)->setCheckState(Qt::Unchecked);
            *f.active_row = item;
            *f.active_name = item->text();
        }
    }
    writeSettings();
    if (ise)
        manager->notifyIseEnvironmentsChanged();
    else
        manager->notifyVivadoEnvironmentsChanged();
    connect(f.table, &QTableWidget::itemChanged, this, handler);
}

// Answers whether the typed name may replace the old one, and restores the old text from the
// tooltip when it may not. The caller asks only when text and tooltip differ, so a row's own name
// is not reported as a duplicate.
bool ConfigPageXilinx::validateEnvironmentRenameOperation(QTableWidgetItem* item) const
{
    if (!item)
        return false;
    const QString name = item->text();
    if (name.trimmed().isEmpty()) {
        item->setText(item->toolTip());
        return false;
    }
    // Names must be unique across ISE and Vivado together, not just within one table. The
    // comparison is exact, so names that differ only in case count as different.
    if (XilinxManager::instance()->allEnvironmentNames().contains(name) || d->ise_environments.contains(name)
        || d->vivado_environments.contains(name)) {
        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = tr("Environment Name Already In Use");
        question.text = tr("The environment name \"%1\" is already in use.").arg(name);
        question.informativeText = tr("Xilinx environments must have unique names, please choose a diffent name.");
        Core::Questions::ask(question);
        item->setText(item->toolTip());
        return false;
    }
    return true;
}

QString ConfigPageXilinx::freeEnvironmentName() const
{
    const QStringList taken = XilinxManager::instance()->allEnvironmentNames() + d->ise_environments.keys()
        + d->vivado_environments.keys();
    const QString base = QStringLiteral("New Environment");
    QString name = base;
    // Counts up from 2 until a name is free: with "New Environment" and "New Environment 2" taken,
    // the result is "New Environment 3".
    for (int number = 2; taken.contains(name); ++number)
        name = base + QLatin1Char(' ') + QString::number(number);
    return name;
}

void ConfigPageXilinx::addEnvironment(bool ise)
{
    XilinxManager* manager = XilinxManager::instance();
    const QString folder = Core::Questions::getExistingDirectory(
        this, ise ? tr("Specify Xilinx ISE Path") : tr("Specify Xilinx Vivado Path"), d->xilinx_variable_path);
    // An empty folder means that the dialog was cancelled.
    if (folder.isEmpty())
        return;
    const QStringList paths = ise ? manager->allIseEnvironmentPaths(false) : manager->allVivadoEnvironmentPaths();
    // A folder may be mapped only once within its family; the first match reports the name that
    // already uses it and ends the operation with nothing changed.
    for (const QString& path : paths) {
        if (!Core::FileUtils::comparePaths(path, folder))
            continue;
        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = tr("Environment Already Mapped");
        question.text = (ise ? tr("This path is already mapped to an existing ISE environment with name \"%1\". It "
                                  "will not be added again.")
                             : tr("This path is already mapped to an existing Vivado environment with name \"%1\". "
                                  "It will not be added again."))
                            .arg(ise ? manager->findIseEnvironmentForPath(folder, false)
                                     : manager->findVivadoEnvironmentForPath(folder));
        question.informativeText = tr("Environment path: ") + folder;
        Core::Questions::ask(question);
        return;
    }
    const Family f = family(ise);
    f.environments->insert(freeEnvironmentName(), folder.trimmed());
    // Written before the refresh because the refresh asks the manager for each version by name.
    // The active name is left alone, so adding an environment does not select it.
    writeSettings();
    refreshTable(ise);
    if (ise)
        manager->notifyIseEnvironmentsChanged();
    else
        manager->notifyVivadoEnvironmentsChanged();
}

void ConfigPageXilinx::on_btnAddIseEnvironment_clicked()
{
    addEnvironment(true);
}

void ConfigPageXilinx::on_btnAddVivadoEnvironment_clicked()
{
    addEnvironment(false);
}

void ConfigPageXilinx::on_btnRemoveIseEnvironment_clicked()
{
    QTableWidgetItem* current = ui->tableIseEnvironments->currentItem();
    QTableWidgetItem* name_item = current ? ui->tableIseEnvironments->item(current->row(), 0) : nullptr;
    if (!name_item || name_item->toolTip() == XilinxManager::iseInPathName())
        return;
    // A copy, since the refresh below deletes the item it is read from.
    const QString name = name_item->toolTip();
    // Ticking the fixed row runs handleCellChanged() at once, so the active name has already moved
    // to that entry when the removed one leaves the map.
    if (name == d->active_ise_name && d->ise_in_path_row)
        d->ise_in_path_row->setCheckState(Qt::Checked); // the cell handler makes it the active one
    d->ise_environments.remove(name);
    writeSettings();
    refreshIseEnvironmentTable();
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
}

void ConfigPageXilinx::on_btnRemoveVivadoEnvironment_clicked()
{
    QTableWidgetItem* current = ui->tableVivadoEnvironments->currentItem();
    QTableWidgetItem* name_item = current ? ui->tableVivadoEnvironments->item(current->row(), 0) : nullptr;
    if (!name_item)
        return;
    const QString name = name_item->toolTip();
    // Remembered before the name is cleared, because the choice of a successor comes last. Vivado
    // has no fixed row to fall back on, so when the last environment is removed, an empty active
    // name is what gets written.
    const bool was_active = name == d->active_vivado_name;
    if (was_active) {
        d->active_vivado_name.clear();
        d->active_vivado_row = nullptr;
    }
    d->vivado_environments.remove(name);
    writeSettings();
    refreshVivadoEnvironmentTable();
    XilinxManager* manager = XilinxManager::instance();
    manager->notifyVivadoEnvironmentsChanged();
    // Only the removal of the active environment calls for another one: any
    // other removal leaves the user's choice as it was.
    const QStringList remaining = manager->vivadoEnvironments();
    // Runs after the write and the notification, so the list is requested once the removal is in
    // the settings. If "A" was active and only "B" remains, "B" is handed to the manager.
    if (was_active && !remaining.isEmpty())
        manager->setActiveVivadoEnvironmentName(remaining.first(), false);
}

} // namespace Plugins
