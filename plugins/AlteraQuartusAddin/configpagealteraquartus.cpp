#include "configpagealteraquartus.h"
#include "ui_configpagealteraquartus.h"

#include "altera_quartus_manager.h"
#include "alteradeviceselectionwidget.h"

#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QSettings>

namespace Plugins {

namespace {

const int kRowHeight = 17;
// The name an environment is stored under, kept on its row's name cell: a
// rename or a check touches that entry only, whatever other rows hold.
const int kStoredNameRole = Qt::UserRole + 1;

QString inPath() { return Altera_Quartus_Manager::inPathEnvironmentName(); }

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

struct ConfigPageAlteraQuartus::Data
{
    bool setUp = false;
    QVariantMap environments;
    QString activeName;
    QTableWidgetItem* activeItem = nullptr;
    QTableWidgetItem* inPathItem = nullptr;
    QString inPathFolder;
    AlteraDeviceSelectionWidget* devices = nullptr;
};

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
    CoreGui::DeferredConfigPage::Description page;
    page.title = tr("Altera Integration");
    page.category = Core::CorvexaCategory(QString());
    page.iconPath = QStringLiteral(":/icons/quartus_icon_16x16.png");
    return page;
}

void ConfigPageAlteraQuartus::configPageApply() { writeSettings(); }
AlteraDeviceSelectionWidget* ConfigPageAlteraQuartus::deviceWidget() const { return d->devices; }

void ConfigPageAlteraQuartus::configPageInitialize()
{
    // The settings window initialises a page again to drop the edits that
    // were not applied: the set-up is made once, the settings read each time.
    if (d->setUp) {
        readSettings();
        return;
    }
    d->setUp = true;
    ui->tableEnvironments->setShowGrid(false);
    ui->btnRemoveEnvironment->setEnabled(false);
    readSettings();
    connect(ui->tableEnvironments, &QTableWidget::currentItemChanged, this,
            &ConfigPageAlteraQuartus::handleCurrentItemChanged);
    delete ui->widgetDevicesHolder->layout();
    auto* layout = new QHBoxLayout(ui->widgetDevicesHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    d->devices = new AlteraDeviceSelectionWidget(true, nullptr);
    layout->addWidget(d->devices);
    d->devices->show();
    connect(Altera_Quartus_Manager::instance(), &Altera_Quartus_Manager::activeEnvironmentChanged, this,
            &ConfigPageAlteraQuartus::readSettings);
}

void ConfigPageAlteraQuartus::readSettings()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    {
        QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(Altera_Quartus_Manager::settingsGroup());
        d->environments = settings.value(QStringLiteral("environments"), QVariantMap()).toMap();
        settings.endGroup();
    }
    d->activeName = manager->activeEnvironmentName();
    d->inPathFolder = manager->pathQuartusSession();
    d->environments.insert(inPath(), d->inPathFolder);
    refreshEnvironmentTable();
}

void ConfigPageAlteraQuartus::writeSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(Altera_Quartus_Manager::settingsGroup());
    QVariantMap stored = d->environments;
    stored.remove(inPath());
    settings.setValue(QStringLiteral("environments"), stored);
    settings.setValue(QStringLiteral("active_environment"), d->activeName);
    settings.endGroup();
    settings.sync();
}

void ConfigPageAlteraQuartus::refreshEnvironmentTable()
{
    QTableWidget* table = ui->tableEnvironments;
    disconnect(table, &QTableWidget::itemChanged, this, &ConfigPageAlteraQuartus::handleActiveEnvironmentChanged);
    table->clear();
    table->setRowCount(int(d->environments.size()));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Name"), tr("Path"), tr("Quartus Version")});
    table->verticalHeader()->setVisible(false);
    d->activeItem = nullptr;
    d->inPathItem = nullptr;
    int row = 0;
    for (auto it = d->environments.cbegin(); it != d->environments.cend(); ++it, ++row) {
        const QString name = it.key();
        auto* name_item = new QTableWidgetItem(name);
        name_item->setData(kStoredNameRole, name);
        name_item->setCheckState(name == d->activeName ? Qt::Checked : Qt::Unchecked);
        if (name == d->activeName)
            d->activeItem = name_item;
        auto* path_item = new QTableWidgetItem;
        showPath(path_item, it.value().toString());
        if (name == inPath()) {
            name_item->setFlags(name_item->flags() & ~Qt::ItemIsEditable);
            name_item->setToolTip(tr("Specified by the QUARTUS_ROOTDIR environment variable."));
            path_item->setToolTip(name_item->toolTip());
            d->inPathItem = name_item;
        }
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

bool ConfigPageAlteraQuartus::acceptRename(QTableWidgetItem* item, const QString& old_name) const
{
    const QString name = item->text();
    QString reason;
    if (name.trimmed().isEmpty())
        reason = tr("An environment needs a name.");
    else if (name == inPath() || d->environments.contains(name))
        reason = tr("The environment name \"%1\" is already in use. Quartus environments must have unique names, "
                    "please choose a different name.")
                     .arg(name);
    if (reason.isEmpty())
        return true;
    Core::Questions::information(nullptr, tr("Environment Name Not Accepted"), reason);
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
    const QString stored_name = name_item->data(kStoredNameRole).toString();
    bool active_changed = false;
    if (item->column() == 1) {
        // An emptied path stays empty; the cell only shows that none is given.
        const QString path = item->text().trimmed();
        {
            const QSignalBlocker blocker(table);
            showPath(item, path);
        }
        d->environments.insert(stored_name, path);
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
            d->environments.insert(name, d->environments.take(stored_name));
            {
                const QSignalBlocker blocker(table);
                name_item->setData(kStoredNameRole, name);
            }
            if (d->activeName == stored_name)
                d->activeName = name;
            manager->clearEnvironmentVersionHistory();
        }
        if (item->checkState() == Qt::Checked && name != d->activeName) {
            if (d->activeItem && d->activeItem != item) {
                const QSignalBlocker blocker(table);
                d->activeItem->setCheckState(Qt::Unchecked);
            }
            d->activeItem = item;
            d->activeName = name;
            active_changed = true;
        }
    }
    writeSettings();
    if (active_changed) {
        manager->clearEnvironmentVersionHistory();
        refreshEnvironmentTable();
    }
    manager->notifyEnvironmentsChanged();
}

void ConfigPageAlteraQuartus::handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    QTableWidgetItem* name_item = current ? ui->tableEnvironments->item(current->row(), 0) : nullptr;
    ui->btnRemoveEnvironment->setEnabled(name_item && name_item->text() != inPath());
}

QString ConfigPageAlteraQuartus::freeEnvironmentName() const
{
    const QString base = QStringLiteral("New Environment");
    QString name = base;
    for (int number = 2; d->environments.contains(name); ++number)
        name = base + QLatin1Char(' ') + QString::number(number);
    return name;
}

void ConfigPageAlteraQuartus::on_btnAddEnvironment_clicked()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    const QString folder =
        Core::Questions::getExistingDirectory(this, tr("Specify Altera Quartus Path"), d->inPathFolder);
    if (folder.isEmpty())
        return;
    for (const QString& path : manager->allEnvironmentPaths(false)) {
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
    d->environments.insert(freeEnvironmentName(), folder);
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
    const QString name = name_item->data(kStoredNameRole).toString();
    if (name == inPath())
        return;
    if (name == d->activeName) {
        d->activeName = inPath();
        d->activeItem = d->inPathItem;
        if (d->inPathItem) {
            const QSignalBlocker blocker(table);
            d->inPathItem->setCheckState(Qt::Checked);
        }
    }
    d->environments.remove(name);
    writeSettings();
    refreshEnvironmentTable();
    Altera_Quartus_Manager::instance()->notifyEnvironmentsChanged();
}

} // namespace Plugins
