/*
 * Lists the extendible design structures with their active repository paths in a table and stores
 * the paths a user edits. The manager holds the real state and the table is a view of it, rebuilt
 * whenever the manager reports a change. An edit raises itemChanged, which saves the whole table
 * and then rebuilds it from the manager. Filling and saving would each set off the other's
 * signals, so each cuts the connection concerned while it works and restores it at the end.
 */
#include "configpagedesignstructuresettings.h"
#include "ui_configpagedesignstructuresettings.h"

#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>

#include <QApplication>
#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace TervalonCore {

namespace {

// A path a user may keep as a repository folder: not blank, nothing the file
// systems refuse.
bool isAcceptablePath(const QString& path)
{
    // Tests the trimmed text because that is the form that gets stored; a path of three blanks
    // becomes empty and is refused.
    return !path.trimmed().isEmpty() && Core::CorvexaFileInfo::isValidFilePath(path.trimmed());
}

} // namespace

ConfigPageDesignStructureSettings::ConfigPageDesignStructureSettings(QWidget* parent)
    : ConfigPage(tr("Design Structure Settings"),
          Core::CorvexaCategory(QStringList{QStringLiteral("Design Structures")}),
          QIcon(QStringLiteral(":/icons/file_associations_48x48.png")), parent)
    , m_ui(new Ui::ConfigPageDesignStructureSettings)
{
    m_ui->setupUi(this);
}

ConfigPageDesignStructureSettings::~ConfigPageDesignStructureSettings()
{
    delete m_ui;
}

// Can run more than once: the unique connections keep a repeated call from making a slot run twice
// per signal. The itemChanged connection already exists after the first refresh, so connecting it
// again has no effect.
void ConfigPageDesignStructureSettings::configPageInitialize()
{
    refreshTableContents();
    DesignStructureManager* registry = DesignStructureManager::instance();
    connect(registry, &DesignStructureManager::designRepositoryPathsChanged, this,
            &ConfigPageDesignStructureSettings::refreshTableContents, Qt::UniqueConnection);
    connect(registry, &DesignStructureManager::designStructuresChanged, this,
            &ConfigPageDesignStructureSettings::refreshTableContents, Qt::UniqueConnection);
    connect(m_ui->tableDatabaseSettings, &QTableWidget::itemChanged, this,
            &ConfigPageDesignStructureSettings::handleCurrentItemChanged, Qt::UniqueConnection);
}

void ConfigPageDesignStructureSettings::refreshTableContents()
{
    QTableWidget* table = m_ui->tableDatabaseSettings;
    // Putting items into the table raises itemChanged as well; left connected, it would start a
    // save in the middle of the rebuild.
    disconnect(table, &QTableWidget::itemChanged, this, &ConfigPageDesignStructureSettings::handleCurrentItemChanged);
    // Deletes the items and the header texts but keeps the row and column counts, which is why
    // counts and labels are set again below. Item pointers obtained earlier are invalid from here
    // on.
    table->clear();

    DesignStructureManager* registry = DesignStructureManager::instance();
    QStringList names;
    for (const DesignStructure* structure : registry->designStructures()) {
        if (structure->extensibility() == DesignStructure::Extendible)
            names.append(structure->structureName());
    }

    table->verticalHeader()->hide();
    table->setRowCount(names.size());
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("Structure Name"), tr("Design Repository Path")});

    for (int row = 0; row < names.size(); ++row) {
        const DesignStructure* structure = registry->designStructureWithName(names.at(row));
        // A row skipped here has no items, and saveTableContents() passes over such rows.
        if (!structure)
            continue;
        auto* name_item = new QTableWidgetItem(names.at(row));
        // The name is the key by which saving finds the structure again, so the user must not edit
        // it.
        name_item->setFlags(name_item->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, 0, name_item);

        const QString identifier = structure->structureIdentifier();
        const QString active = registry->activeDesignRepositoryPathForStructure(identifier, false);
        const QString default_path = registry->defaultDesignRepositoryPathForStructure(identifier);
        auto* path_item = new QTableWidgetItem(active);
        // Grey marks a path that equals the structure's default, with letter case ignored.
        if (Core::FileUtils::comparePaths(active, default_path, Qt::CaseInsensitive))
            path_item->setForeground(QBrush(Qt::gray));
        table->setItem(row, 1, path_item);
        table->setRowHeight(row, 17);
    }

    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // Reconnected only once the table is complete, so that from here on itemChanged stands for an
    // edit.
    connect(table, &QTableWidget::itemChanged, this, &ConfigPageDesignStructureSettings::handleCurrentItemChanged,
            Qt::UniqueConnection);
}

void ConfigPageDesignStructureSettings::saveTableContents()
{
    // Storing notifies; the table must not be rebuilt under this loop.
    DesignStructureManager* registry = DesignStructureManager::instance();
    disconnect(registry, &DesignStructureManager::designRepositoryPathsChanged, this,
               &ConfigPageDesignStructureSettings::refreshTableContents);

    // A refused path does not stop the loop: the other rows are still stored, and all refusals are
    // reported in one message afterwards.
    QStringList refused;
    const QTableWidget* table = m_ui->tableDatabaseSettings;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name_item = table->item(row, 0);
        const QTableWidgetItem* path_item = table->item(row, 1);
        if (!name_item || !path_item)
            continue;
        const DesignStructure* structure = registry->designStructureWithName(name_item->text());
        if (!structure)
            continue;
        const QString path = path_item->text();
        if (!isAcceptablePath(path)) {
            refused.append(QStringLiteral("%1: \"%2\"").arg(name_item->text(), path));
            continue;
        }
        const QString identifier = structure->structureIdentifier();
        // Only what the user changed is stored, so untouched rows send no notices.
        if (path.trimmed() != registry->activeDesignRepositoryPathForStructure(identifier, false))
            registry->setActiveDesignRepositoryPathForStructure(identifier, path.trimmed());
    }

    // Has to be restored on the way out, or later path changes made elsewhere would no longer show
    // in the table.
    connect(registry, &DesignStructureManager::designRepositoryPathsChanged, this,
            &ConfigPageDesignStructureSettings::refreshTableContents, Qt::UniqueConnection);

    if (!refused.isEmpty()) {
        Core::Questions::warning(this, tr("Invalid Design Repository Path"),
                                 tr("These paths are empty or contain characters that folder paths cannot hold, "
                                    "so they were not stored. The previous paths stay in use."),
                                 refused.join(QLatin1Char('\n')));
    }
}

// Saves every row, not just the edited one; the comparison with the active path keeps unchanged
// rows from being stored. The item must not be used after the refresh, which deletes it.
void ConfigPageDesignStructureSettings::handleCurrentItemChanged(QTableWidgetItem* item)
{
    Q_UNUSED(item)
    QApplication::setOverrideCursor(Qt::WaitCursor);
    saveTableContents();
    // Needed because saving had cut off the path notice. The rebuild shows the trimmed path,
    // updates the grey marking and puts the previous path back where the new one was refused.
    refreshTableContents();
    // Override cursors are stacked, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
}

void ConfigPageDesignStructureSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event when the application's translators change; the form's texts are then set
    // again in the new language.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ConfigPageDesignStructureSettings::retranslate()
{
    m_ui->retranslateUi(this);
}

} // namespace TervalonCore
