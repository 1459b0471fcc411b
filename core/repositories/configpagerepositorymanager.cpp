#include "configpagerepositorymanager.h"
#include "ui_configpagerepositorymanager.h"

#include "repositorymanager.h"

#include <interfaces/iversioncontrolsystem.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QHeaderView>

namespace TervalonCore {

ConfigPageRepositoryManager::ConfigPageRepositoryManager(QWidget* parent)
    : ConfigPage(tr("Repositories"),
          Core::CorvexaCategory(QStringLiteral("Environment")),
          QIcon(QStringLiteral(":/icons/repository_48x48.png")), parent)
    , m_ui(new Ui::ConfigPageRepositoryManager)
{
    m_ui->setupUi(this);
}

ConfigPageRepositoryManager::~ConfigPageRepositoryManager()
{
    delete m_ui;
}

void ConfigPageRepositoryManager::connectTable(bool connect_it)
{
    QTableWidget* table = m_ui->tableRepositories;
    if (connect_it) {
        connect(table, &QTableWidget::itemChanged, this, &ConfigPageRepositoryManager::handleActiveItemChanged,
                Qt::UniqueConnection);
        connect(table, &QTableWidget::currentItemChanged, this,
                &ConfigPageRepositoryManager::handleCurrentItemChanged, Qt::UniqueConnection);
    } else {
        disconnect(table, &QTableWidget::itemChanged, this, &ConfigPageRepositoryManager::handleActiveItemChanged);
        disconnect(table, &QTableWidget::currentItemChanged, this,
                   &ConfigPageRepositoryManager::handleCurrentItemChanged);
    }
}

void ConfigPageRepositoryManager::configPageInitialize()
{
    m_ui->tableRepositories->setShowGrid(false);
    m_ui->btnRemove->setEnabled(false);
    connectTable(true);
    refreshTable();
    connect(RepositoryManager::instance(), &RepositoryManager::repositoriesChanged, this,
            &ConfigPageRepositoryManager::refreshTable, Qt::UniqueConnection);
}

void ConfigPageRepositoryManager::refreshTable()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    RepositoryManager* manager = RepositoryManager::instance();
    m_shownActivePaths = manager->repositoryPaths(true);
    QTableWidget* table = m_ui->tableRepositories;
    connectTable(false);
    table->clear();
    table->verticalHeader()->hide();
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("Repository Path"), tr("Version Control System")});
    const QStringList paths = manager->repositoryPaths(false);
    table->setRowCount(int(paths.size()));
    for (int row = 0; row < paths.size(); ++row) {
        const QString& path = paths.at(row);
        auto* path_item = new QTableWidgetItem(path);
        path_item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        path_item->setCheckState(manager->repositoryActive(path) ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 0, path_item);
        Interfaces::IVersionControlSystem* vcs = VcsManager::instance()->versionControlSystemForPath(path);
        auto* vcs_item = new QTableWidgetItem(vcs ? vcs->name() : tr("Unversioned"));
        vcs_item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, 1, vcs_item);
        table->setRowHeight(row, 17);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    connectTable(true);
    m_ui->btnRemove->setEnabled(table->currentItem() != nullptr);
    m_ui->chkScanOnStartup->setChecked(manager->scanOnStartup());
    m_refreshing = false;
}

void ConfigPageRepositoryManager::handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    m_ui->btnRemove->setEnabled(current != nullptr);
}

void ConfigPageRepositoryManager::handleActiveItemChanged(QTableWidgetItem* item)
{
    if (!item)
        return;
    QTableWidgetItem* path_item = m_ui->tableRepositories->item(item->row(), 0);
    if (!path_item)
        return;
    RepositoryManager::instance()->setRepositoryActive(path_item->text(), path_item->checkState() == Qt::Checked);
}

void ConfigPageRepositoryManager::on_btnAdd_clicked()
{
    const QString folder = Core::Questions::getExistingDirectory(this, tr("Specify Repository Path"),
                                                                 CoreGui::CorvexaApplication::applicationSessionPath());
    if (folder.isEmpty())
        return;
    RepositoryManager::instance()->addRepository(folder, true);
    refreshTable();
}

void ConfigPageRepositoryManager::on_btnRemove_clicked()
{
    QTableWidget* table = m_ui->tableRepositories;
    if (table->currentRow() < 0)
        return;
    QTableWidgetItem* path_item = table->item(table->currentRow(), 0);
    if (!path_item)
        return;
    RepositoryManager::instance()->removeRepository(path_item->text());
    refreshTable();
}

void ConfigPageRepositoryManager::writeSettings()
{
    RepositoryManager* manager = RepositoryManager::instance();
    disconnect(manager, &RepositoryManager::repositoriesChanged, this, &ConfigPageRepositoryManager::refreshTable);
    manager->setScanOnStartup(m_ui->chkScanOnStartup->isChecked());
    const QStringList active = manager->repositoryPaths(true);
    if (active != m_shownActivePaths) {
        manager->removeAllRepositories();
        QTableWidget* table = m_ui->tableRepositories;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (QTableWidgetItem* path_item = table->item(row, 0))
                manager->addRepository(path_item->text(), path_item->checkState() == Qt::Checked);
        }
        manager->writeSettings(true);
        m_shownActivePaths = active;
    }
    connect(manager, &RepositoryManager::repositoriesChanged, this, &ConfigPageRepositoryManager::refreshTable,
            Qt::UniqueConnection);
}

} // namespace TervalonCore
