/*
 * Shows the Quartus environments held in memory as a table and carries edits back to storage.
 * Reading fills the name-to-folder map in the private data, and the table is then rebuilt from
 * that map, so the map is the source and the cells are a view. An edit, an addition or a removal
 * changes the map first, is written to the settings and is then announced through the manager.
 * Cell pointers kept beside the map last until the next rebuild. Code that changes cells itself
 * blocks or disconnects the table's signals, as such a change would otherwise be handled as a
 * user's edit.
 */
#include "configpagealteraquartus.h"
#include "ui_configpagealteraquartus.h"

#include "altera_quartus_manager.h"
#include "alteradeviceselectionwidget.h"

#include <FirmwareBase/toolenvironments.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexagui/holderlayout.h>

#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>

namespace Plugins {

namespace {

const int kRowHeight = 17;
// The name an environment is stored under, kept on its row's name cell: a
// rename or a check touches that entry only, whatever other rows hold.
const int kStoredNameRole = Qt::UserRole + 1;

// The reserved environment name: its row cannot be edited or removed, and no other environment can
// be renamed to it.
QString inPath() { return Altera_Quartus_Manager::inPathEnvironmentName(); }

// Sets text and colour together: green for a path that exists at this moment, red for one that
// does not or is empty. On a cell already in the table both calls emit itemChanged, so the caller
// must block the table's signals.
void showPath(QTableWidgetItem* item, const QString& path)
{
    if (path.isEmpty()) {
        item->setText(ConfigPageAlteraQuartus::tr("None specified"));
        item->setForeground(QColor(Qt::red));
        return;
    }
    item->setText(path);
    item->setForeground(QFileInfo::exists(path) ? QColor(QStringLiteral("#00aa00")) : QColor(Qt::red));
}

} // namespace

// Besides the folders and the active name, tools holds two pointers to name cells. The table owns
// those cells, so the pointers must be reset whenever it is cleared. The device widget stays null
// until setUpPage has run.
struct ConfigPageAlteraQuartus::Data
{
    FirmwareBase::ToolEnvironments tools;
    AlteraDeviceSelectionWidget* devices = nullptr;
};

// The base class is given the description before this object exists, which works because
// description() is static. Connections and the device widget wait for setUpPage.
ConfigPageAlteraQuartus::ConfigPageAlteraQuartus(QWidget* parent)
    : ConfigPage(description(), parent)
    , ui(new Ui::ConfigPageAlteraQuartus)
    , d(new Data)
{
    ui->setupUi(this);
}

ConfigPageAlteraQuartus::~ConfigPageAlteraQuartus()
{
    delete ui;
    delete d;
}

CoreGui::DeferredConfigPage::Description ConfigPageAlteraQuartus::description()
{
    return {tr("Altera Integration"), Core::CorvexaCategory(QString()),
            QStringLiteral(":/icons/quartus_icon_16x16.png")};
}

void ConfigPageAlteraQuartus::configPageApply() { writeSettings(); }
AlteraDeviceSelectionWidget* ConfigPageAlteraQuartus::deviceWidget() const { return d->devices; }

void ConfigPageAlteraQuartus::setUpPage()
{
    ui->tableEnvironments->setShowGrid(false);
    // No row is current yet; handleCurrentItemChanged enables the button once a removable row is.
    ui->btnRemoveEnvironment->setEnabled(false);
    connect(ui->tableEnvironments, &QTableWidget::currentItemChanged, this,
            &ConfigPageAlteraQuartus::handleCurrentItemChanged);
    d->devices = new AlteraDeviceSelectionWidget(true, nullptr);
    CoreGui::placeInHolder(ui->widgetDevicesHolder, d->devices);
    d->devices->show();
    // When the active environment changes through the manager, the page reads everything again and
    // rebuilds its table.
    connect(Altera_Quartus_Manager::instance(), &Altera_Quartus_Manager::activeEnvironmentChanged, this,
            &ConfigPageAlteraQuartus::readSettings);
}

void ConfigPageAlteraQuartus::readSettings()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    d->tools.read(Altera_Quartus_Manager::settingsGroup(), manager->activeEnvironmentName(), inPath(),
                  manager->pathQuartusSession());
    refreshEnvironmentTable();
}

// A failed write is shown as a warning but not returned, so callers carry on and the map keeps the
// change.
void ConfigPageAlteraQuartus::writeSettings()
{
    QString error;
    if (!d->tools.write(Altera_Quartus_Manager::settingsGroup(), &error))
        Core::Questions::warning(this, tr("Altera Integration"), error);
}

void ConfigPageAlteraQuartus::refreshEnvironmentTable()
{
    QTableWidget* table = ui->tableEnvironments;
    // Filling the table must not run the edit handler, which writes settings and notifies. Paired
    // with the connect at the end, this also leaves exactly one connection however often the table
    // is rebuilt; on the first call there is nothing to disconnect.
    disconnect(table, &QTableWidget::itemChanged, this, &ConfigPageAlteraQuartus::handleActiveEnvironmentChanged);
    table->clear();
    table->setRowCount(int(d->tools.folders.size()));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Name"), tr("Path"), tr("Quartus Version")});
    table->verticalHeader()->setVisible(false);
    // clear() has deleted the old cells, so both pointers would dangle; the loop sets them again
    // if the rows are there.
    d->tools.activeCell = nullptr;
    d->tools.inPathCell = nullptr;
    int row = 0;
    for (auto it = d->tools.folders.cbegin(); it != d->tools.folders.cend(); ++it, ++row) {
        const QString name = it.key();
        auto* name_item = new QTableWidgetItem(name);
        name_item->setData(kStoredNameRole, name);
        name_item->setCheckState(name == d->tools.activeName ? Qt::Checked : Qt::Unchecked);
        if (name == d->tools.activeName)
            d->tools.activeCell = name_item;
        auto* path_item = new QTableWidgetItem;
        showPath(path_item, it.value().toString());
        if (name == inPath()) {
            name_item->setFlags(name_item->flags() & ~Qt::ItemIsEditable);
            name_item->setToolTip(tr("Specified by the QUARTUS_ROOTDIR environment variable."));
            path_item->setToolTip(name_item->toolTip());
            d->tools.inPathCell = name_item;
        }
        // Copied after the reserved row lost its editable flag, so that row's path is read-only
        // too. The check box belongs to the name cell alone.
        path_item->setFlags(name_item->flags() & ~Qt::ItemIsUserCheckable);
        auto* version_item = new QTableWidgetItem(Altera_Quartus_Manager::instance()->versionForEnvironment(name));
        version_item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, 0, name_item);
        table->setItem(row, 1, path_item);
        table->setRowHeight(row, kRowHeight);
        table->setItem(row, 2, version_item);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    connect(table, &QTableWidget::itemChanged, this, &ConfigPageAlteraQuartus::handleActiveEnvironmentChanged);
}

// Answers whether the typed name can become a key of the map; if not, it says why and puts the old
// text back. Call it only when the text differs from the stored name, since an unchanged name is
// in the map and would be refused as in use.
bool ConfigPageAlteraQuartus::acceptRename(QTableWidgetItem* item, const QString& old_name) const
{
    const QString name = item->text();
    QString reason;
    if (name.trimmed().isEmpty())
        reason = tr("An environment needs a name.");
    else if (name == inPath() || d->tools.folders.contains(name))
        reason = tr("The environment name \"%1\" is already in use. Quartus environments must have unique names, "
                    "please choose a different name.")
                     .arg(name);
    if (reason.isEmpty())
        return true;
    Core::Questions::information(nullptr, tr("Environment Name Not Accepted"), reason);
    // Putting the old name back would otherwise emit itemChanged and enter the edit handler again.
    const QSignalBlocker blocker(ui->tableEnvironments);
    item->setText(old_name);
    return false;
}

void ConfigPageAlteraQuartus::handleActiveEnvironmentChanged(QTableWidgetItem* item)
{
    QTableWidget* table = ui->tableEnvironments;
    if (!item || item->tableWidget() != table)
        return;
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    QTableWidgetItem* name_item = table->item(item->row(), 0);
    if (!name_item)
        return;
    // After a rename the cell already shows the new text, so the map key has to come from the
    // stored role.
    const QString stored_name = name_item->data(kStoredNameRole).toString();
    bool active_changed = false;
    if (item->column() == 1) {
        // An emptied path stays empty; the cell only shows that none is given.
        const QString path = item->text().trimmed();
        {
            const QSignalBlocker blocker(table);
            showPath(item, path);
        }
        d->tools.folders.insert(stored_name, path);
        writeSettings();
        manager->clearEnvironmentVersionHistory();
        if (QTableWidgetItem* version_item = table->item(item->row(), 2)) {
            const QSignalBlocker blocker(table);
            version_item->setText(manager->versionForEnvironment(stored_name));
        }
    } else if (item->column() == 0) {
        QString name = stored_name;
        if (item->text() != stored_name && acceptRename(item, stored_name)) {
            name = item->text();
            // Moves the folder to the new key. Renaming the active "A" to "B" takes the folder
            // from "A", stores it under "B" and makes "B" the active name, so the check below sees
            // no change of active environment.
            d->tools.folders.insert(name, d->tools.folders.take(stored_name));
            {
                const QSignalBlocker blocker(table);
                name_item->setData(kStoredNameRole, name);
            }
            if (d->tools.activeName == stored_name)
                d->tools.activeName = name;
            manager->clearEnvironmentVersionHistory();
        }
        if (item->checkState() == Qt::Checked && name != d->tools.activeName) {
            // One environment is active at a time, so the former row is unchecked, with signals
            // blocked to keep this handler from running for that row.
            if (d->tools.activeCell && d->tools.activeCell != item) {
                const QSignalBlocker blocker(table);
                d->tools.activeCell->setCheckState(Qt::Unchecked);
            }
            d->tools.activeCell = item;
            d->tools.activeName = name;
            active_changed = true;
        }
    }
    writeSettings();
    if (active_changed) {
        manager->clearEnvironmentVersionHistory();
        // The rebuild deletes the cell that was passed in, so neither item nor name_item may be
        // used after this.
        refreshEnvironmentTable();
    }
    manager->notifyEnvironmentsChanged();
}

void ConfigPageAlteraQuartus::handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    QTableWidgetItem* name_item = current ? ui->tableEnvironments->item(current->row(), 0) : nullptr;
    ui->btnRemoveEnvironment->setEnabled(name_item && name_item->text() != inPath());
}

// Gives the first name the map does not hold: with "New Environment" and "New Environment 2"
// taken, the result is "New Environment 3".
QString ConfigPageAlteraQuartus::freeEnvironmentName() const
{
    const QString base = QStringLiteral("New Environment");
    QString name = base;
    for (int number = 2; d->tools.folders.contains(name); ++number)
        name = base + QLatin1Char(' ') + QString::number(number);
    return name;
}

void ConfigPageAlteraQuartus::on_btnAddEnvironment_clicked()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    const QString folder =
        Core::Questions::getExistingDirectory(this, tr("Specify Altera Quartus Path"), d->tools.inPathFolder);
    // An empty answer means no folder was chosen, and nothing changes.
    if (folder.isEmpty())
        return;
    for (const QString& path : manager->allEnvironmentPaths(false)) {
        // Letter case is ignored, so a folder that differs from a listed one only in case counts
        // as already mapped.
        if (!Core::FileUtils::comparePaths(path, folder, Qt::CaseInsensitive))
            continue;
        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = tr("Environment Already Mapped");
        question.text = tr("This path is already mapped to an existing environment with name \"%1\". It will not be "
                           "added again.")
                            .arg(manager->findEnvironmentForPath(folder, false));
        question.informativeText = tr("Environment path: ") + folder;
        Core::Questions::ask(question);
        return;
    }
    // A second folder added before the first is renamed gets a name of its own.
    d->tools.folders.insert(freeEnvironmentName(), folder);
    writeSettings();
    refreshEnvironmentTable();
    manager->notifyEnvironmentsChanged();
}

void ConfigPageAlteraQuartus::on_btnRemoveEnvironment_clicked()
{
    QTableWidget* table = ui->tableEnvironments;
    QTableWidgetItem* current = table->currentItem();
    QTableWidgetItem* name_item = current ? table->item(current->row(), 0) : nullptr;
    if (!name_item)
        return;
    // Copied out of the cell, because the rebuild below deletes the cell while the name is still
    // needed to remove the map entry.
    const QString name = name_item->data(kStoredNameRole).toString();
    if (name == inPath())
        return;
    // Removing the active environment hands that role to the reserved one first, so the settings
    // are not written with an active name that was just removed. The name is set even when the
    // reserved environment has no row to check.
    if (name == d->tools.activeName) {
        d->tools.activeName = inPath();
        d->tools.activeCell = d->tools.inPathCell;
        if (d->tools.inPathCell) {
            const QSignalBlocker blocker(table);
            d->tools.inPathCell->setCheckState(Qt::Checked);
        }
    }
    d->tools.folders.remove(name);
    writeSettings();
    refreshEnvironmentTable();
    Altera_Quartus_Manager::instance()->notifyEnvironmentsChanged();
}

} // namespace Plugins
