#include "configpageplunify.h"
#include "ui_configpageplunify.h"

#include "plunify_manager.h"

#include <FirmwareBase/toolenvironments.h>


#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/holderlayout.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>

namespace Plugins {

namespace {

enum Column { NameColumn = 0, PathColumn = 1, VersionColumn = 2 };
// The name cell keeps the name of its entry here, so that an edit of the
// name finds the entry it renames.
const int kEntryRole = Qt::UserRole + 1;
const int kRowHeight = 17;

QString configurationFileName()
{
    return QStringLiteral("plunify.ini");
}

void showPath(QTableWidgetItem* item, const QString& path)
{
    item->setText(path.isEmpty() ? ConfigPagePlunify::tr("None specified") : path);
    const bool exists = !path.isEmpty() && QFileInfo(path).isDir();
    item->setForeground(exists ? QColor(QStringLiteral("#00aa00")) : QColor(Qt::red));
}

} // namespace

struct ConfigPagePlunify::Data
{
    FirmwareBase::ToolEnvironments tools;
    CoreGui::CodeEditorWidget* configEditor = nullptr;
    // The plunify.ini shown in the editor; empty while none is.
    QString shownConfigurationFile;
    // Edited plunify.ini texts by file, written on Apply.
    QMap<QString, QString> editedConfigurations;
    // True while the page itself changes cells.
    bool updating = false;
};

ConfigPagePlunify::ConfigPagePlunify(QWidget* parent)
    : ConfigPage(description(), parent)
    , ui(new Ui::ConfigPagePlunify)
    , d(new Data)
{
    ui->setupUi(this);
}

ConfigPagePlunify::~ConfigPagePlunify()
{
    // An open cell editor commits while the widgets go: nothing is left to take it.
    disconnect(ui->tableEnvironments, nullptr, this, nullptr);
    delete ui;
    delete d;
}

CoreGui::DeferredConfigPage::Description ConfigPagePlunify::description()
{
    return {tr("Plunify Integration"), Core::CorvexaCategory(QString()),
            QStringLiteral(":/icons/plunify_logo_32x32.png"),
            QStringLiteral("qthelp://plunifyaddin/Plunify Addin Documentation/page_plunify_settings.html")};
}

void ConfigPagePlunify::configPageApply()
{
    writeSettings();
}

CoreGui::CodeEditorWidget* ConfigPagePlunify::configEditor() const
{
    return d->configEditor;
}

QVariantMap ConfigPagePlunify::environments() const
{
    return d->tools.folders;
}

QString ConfigPagePlunify::activeEnvironment() const
{
    return d->tools.activeName;
}

void ConfigPagePlunify::setUpPage()
{
    ui->tableEnvironments->setShowGrid(false);
    ui->btnRemoveEnvironment->setEnabled(false);
    ui->tabWidgetSelectedEnvironment->hide();
    connect(ui->tableEnvironments, &QTableWidget::itemChanged, this,
            &ConfigPagePlunify::handleActiveEnvironmentChanged);
    connect(ui->tableEnvironments, &QTableWidget::currentItemChanged, this,
            &ConfigPagePlunify::handleCurrentItemChanged);
    d->configEditor = new CoreGui::CodeEditorWidget(
        CoreGui::CodeEditorWidget::AllActions,
        CoreGui::CodeEditorWidget::DisplaySearchBox | CoreGui::CodeEditorWidget::DisplayFixedWidthFont
            | CoreGui::CodeEditorWidget::DisplayCurrentLineHighlight);
    d->configEditor->setObjectName(QStringLiteral("configEditor"));
    CoreGui::placeInHolder(ui->widgetConfigEditor, d->configEditor);
}

void ConfigPagePlunify::readSettings()
{
    Plunify_Manager* manager = Plunify_Manager::instance();
    d->tools.read(Plunify_Manager::settingsGroup(), manager->activeEnvironmentName(),
                  Plunify_Manager::inPathEnvironmentName(), manager->pathPlunifySession());
    d->editedConfigurations.clear();
    refreshEnvironmentTable();
}

bool ConfigPagePlunify::writeSettings()
{
    keepEditedConfiguration();
    QStringList failures;
    QString error;
    if (!d->tools.write(Plunify_Manager::settingsGroup(), &error))
        failures << error;
    for (auto it = d->editedConfigurations.begin(); it != d->editedConfigurations.end();) {
        QString error;
        if (Core::SafeFileWriter::writeFile(it.key(), it.value().toUtf8(), &error)) {
            it = d->editedConfigurations.erase(it);
        } else {
            failures << error;
            ++it;
        }
    }
    if (d->configEditor && !d->editedConfigurations.contains(d->shownConfigurationFile))
        d->configEditor->setModified(false);
    if (failures.isEmpty())
        return true;
    Core::Questions::warning(this, tr("Plunify Settings Not Saved"), tr("Some Plunify settings could not be saved."),
                             failures.join(QLatin1Char('\n')));
    return false;
}

void ConfigPagePlunify::refreshEnvironmentTable()
{
    QTableWidget* table = ui->tableEnvironments;
    Plunify_Manager* manager = Plunify_Manager::instance();
    d->updating = true;
    d->tools.activeCell = nullptr;
    d->tools.inPathCell = nullptr;
    table->clear();
    table->setRowCount(d->tools.folders.size());
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Name"), tr("Path"), tr("Plunify Version")});
    table->verticalHeader()->setVisible(false);
    const QString in_path = Plunify_Manager::inPathEnvironmentName();
    const QString in_path_tip = tr("The path of this environment is specified by the PLUNIFY_HOME environment "
                                   "variable.");
    int row = 0;
    for (auto it = d->tools.folders.cbegin(); it != d->tools.folders.cend(); ++it, ++row) {
        const QString name = it.key();
        const bool fixed = name == in_path;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (!fixed)
            flags |= Qt::ItemIsEditable;
        auto* name_item = new QTableWidgetItem(name);
        name_item->setData(kEntryRole, name);
        name_item->setFlags(flags | Qt::ItemIsUserCheckable);
        name_item->setCheckState(name == d->tools.activeName ? Qt::Checked : Qt::Unchecked);
        if (name == d->tools.activeName)
            d->tools.activeCell = name_item;
        auto* path_item = new QTableWidgetItem;
        showPath(path_item, it.value().toString());
        path_item->setFlags(flags);
        if (fixed) {
            d->tools.inPathCell = name_item;
            name_item->setToolTip(in_path_tip);
            path_item->setToolTip(in_path_tip);
        }
        auto* version_item = new QTableWidgetItem(manager->versionForEnvironment(name));
        version_item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, NameColumn, name_item);
        table->setItem(row, PathColumn, path_item);
        table->setItem(row, VersionColumn, version_item);
        table->setRowHeight(row, kRowHeight);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    d->updating = false;
    selectRow(0);
}

void ConfigPagePlunify::selectRow(int row)
{
    QTableWidget* table = ui->tableEnvironments;
    if (row < 0 || row >= table->rowCount())
        return;
    if (table->currentRow() == row)
        showConfiguration(row);
    table->setCurrentCell(row, NameColumn);
}

QString ConfigPagePlunify::nameOfRow(int row) const
{
    QTableWidgetItem* item = ui->tableEnvironments->item(row, NameColumn);
    return item ? item->data(kEntryRole).toString() : QString();
}

void ConfigPagePlunify::on_btnAddEnvironment_clicked()
{
    const QString folder =
        Core::Questions::getExistingDirectory(this, tr("Specify Plunify Path"), d->tools.inPathFolder);
    if (folder.isEmpty())
        return;
    const QString name = QStringLiteral("New Environment");
    d->tools.folders.insert(name, QDir::cleanPath(folder));
    refreshEnvironmentTable();
    selectRow(int(std::distance(d->tools.folders.cbegin(), d->tools.folders.constFind(name))));
}

void ConfigPagePlunify::on_btnRemoveEnvironment_clicked()
{
    QTableWidget* table = ui->tableEnvironments;
    const int row = table->currentRow();
    const QString name = nameOfRow(row);
    if (name.isEmpty() || name == Plunify_Manager::inPathEnvironmentName())
        return;
    if (name == d->tools.activeName && d->tools.inPathCell)
        d->tools.inPathCell->setCheckState(Qt::Checked); // the cell handler makes it the active one
    const QString path = d->tools.folders.take(name).toString();
    // Edits of its plunify.ini go with it, unless another environment shares the folder.
    if (!path.isEmpty() && !d->tools.folders.values().contains(path)) {
        const QString file = QDir(path).filePath(configurationFileName());
        d->editedConfigurations.remove(file);
        if (d->shownConfigurationFile == file)
            d->shownConfigurationFile.clear();
    }
    table->removeRow(row);
}

void ConfigPagePlunify::handleActiveEnvironmentChanged(QTableWidgetItem* item)
{
    if (!item || d->updating)
        return;
    if (item->column() == NameColumn) {
        if (item->text() != item->data(kEntryRole).toString())
            renameEnvironment(item);
        tick(item);
    } else if (item->column() == PathColumn) {
        changePath(item);
    }
}

void ConfigPagePlunify::renameEnvironment(QTableWidgetItem* name_item)
{
    const QString old_name = name_item->data(kEntryRole).toString();
    const QString new_name = name_item->text().trimmed();
    const auto restore = [this, name_item, old_name] {
        d->updating = true;
        name_item->setText(old_name);
        d->updating = false;
    };
    if (new_name.isEmpty() || new_name == old_name) {
        restore();
        return;
    }
    if (d->tools.folders.contains(new_name)) {
        restore();
        Core::Questions::information(
            this, tr("Environment Name Already In Use"),
            tr("The environment name \"%1\" is already in use.").arg(new_name),
            tr("Plunify environments must have unique names, please choose a different name."));
        return;
    }
    d->tools.folders.insert(new_name, d->tools.folders.take(old_name));
    if (d->tools.activeName == old_name)
        d->tools.activeName = new_name;
    d->updating = true;
    name_item->setText(new_name);
    name_item->setData(kEntryRole, new_name);
    d->updating = false;
}

void ConfigPagePlunify::changePath(QTableWidgetItem* path_item)
{
    const int row = path_item->row();
    const QString name = nameOfRow(row);
    if (name.isEmpty() || name == Plunify_Manager::inPathEnvironmentName())
        return;
    // An emptied cell, or one left at the placeholder, means no folder.
    QString path = path_item->text().trimmed();
    if (path == tr("None specified"))
        path.clear();
    if (!path.isEmpty())
        path = QDir::cleanPath(path);
    keepEditedConfiguration();
    d->tools.folders.insert(name, path);
    d->updating = true;
    showPath(path_item, path);
    if (QTableWidgetItem* version = ui->tableEnvironments->item(row, VersionColumn))
        version->setText(Plunify_Manager::instance()->versionForEnvironment(name));
    d->updating = false;
    if (ui->tableEnvironments->currentRow() == row)
        showConfiguration(row);
}

// Ticking a name makes it the active environment; the active one cannot be
// unticked, another one is ticked instead.
void ConfigPagePlunify::tick(QTableWidgetItem* name_item)
{
    const QString name = name_item->data(kEntryRole).toString();
    d->updating = true;
    if (name_item->checkState() == Qt::Checked && name != d->tools.activeName) {
        if (d->tools.activeCell && d->tools.activeCell != name_item)
            d->tools.activeCell->setCheckState(Qt::Unchecked);
        d->tools.activeCell = name_item;
        d->tools.activeName = name;
    } else if (name_item->checkState() != Qt::Checked && name == d->tools.activeName) {
        name_item->setCheckState(Qt::Checked);
    }
    d->updating = false;
}

void ConfigPagePlunify::handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous)
{
    Q_UNUSED(previous)
    if (!current) {
        keepEditedConfiguration();
        d->configEditor->closeFile();
        d->shownConfigurationFile.clear();
        ui->tabWidgetSelectedEnvironment->hide();
        ui->btnRemoveEnvironment->setEnabled(false);
        return;
    }
    const QString name = nameOfRow(current->row());
    ui->btnRemoveEnvironment->setEnabled(!name.isEmpty() && name != Plunify_Manager::inPathEnvironmentName());
    if (d->shownConfigurationFile.isEmpty()
        || d->shownConfigurationFile
               != QDir(d->tools.folders.value(name).toString()).filePath(configurationFileName()))
        showConfiguration(current->row());
    ui->tabWidgetSelectedEnvironment->show();
}

// The edited text of the shown plunify.ini waits for Apply.
void ConfigPagePlunify::keepEditedConfiguration()
{
    if (!d->configEditor || d->shownConfigurationFile.isEmpty() || !d->configEditor->isModified())
        return;
    d->editedConfigurations.insert(d->shownConfigurationFile, d->configEditor->toPlainText());
}

void ConfigPagePlunify::showConfiguration(int row)
{
    keepEditedConfiguration();
    CoreGui::CodeEditorWidget* editor = d->configEditor;
    editor->closeFile();
    d->shownConfigurationFile.clear();
    const QString path = d->tools.folders.value(nameOfRow(row)).toString();
    if (path.isEmpty()) {
        editor->setPlainText(tr("Configuration file not found: no folder is specified for this environment."));
        editor->setReadOnly(true);
        editor->setModified(false);
        return;
    }
    const QString file = QDir(path).filePath(configurationFileName());
    QString error;
    if (d->editedConfigurations.contains(file)) {
        editor->setPlainText(d->editedConfigurations.value(file));
        editor->setModified(true);
    } else if (!QFileInfo(file).isFile()) {
        editor->setPlainText(tr("Configuration file not found. Expected at: ") + QDir::toNativeSeparators(file));
        editor->setReadOnly(true);
        editor->setModified(false);
        return;
    } else if (!editor->loadFile(file, &error)) {
        editor->setPlainText(error);
        editor->setReadOnly(true);
        editor->setModified(false);
        return;
    }
    editor->setReadOnly(false);
    d->shownConfigurationFile = file;
}

} // namespace Plugins
