#include "commandeditor.h"
#include "ui_commandeditor.h"

#include "actionmanager.h"
#include "command.h"

#include <QHash>

namespace CoreGui {
namespace {

enum Column { ColumnId = 0, ColumnLabel, ColumnCategory, ColumnShortcut };

QString plainText(const QString& text)
{
    QString result = text;
    return result.remove(QLatin1Char('&'));
}

} // namespace

CommandEditor::CommandEditor(ActionManager* manager, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CommandEditor)
    , m_manager(manager)
{
    m_ui->setupUi(this);
    connect(m_ui->txtFilter, &QLineEdit::textChanged, this, &CommandEditor::applyFilter);
    connect(m_ui->tableCommands, &QTableWidget::itemSelectionChanged, this,
            &CommandEditor::handleSelectionChanged);
    connect(m_ui->keySequenceEdit, &QKeySequenceEdit::editingFinished, this,
            [this] { setSelectedKeySequence(m_ui->keySequenceEdit->keySequence()); });
    connect(m_ui->btnClear, &QPushButton::clicked, this, [this] { setSelectedKeySequence(QKeySequence()); });
    connect(m_ui->btnReset, &QPushButton::clicked, this, [this] {
        if (Command* command = selectedCommand())
            setSelectedKeySequence(command->defaultKeySequence());
    });
    connect(m_manager, &ActionManager::commandRegistered, this, &CommandEditor::refresh);
}

CommandEditor::~CommandEditor()
{
    delete m_ui;
}

QIcon CommandEditor::configPageIcon() const
{
    return IConfigPage::configPageIcon();
}

Core::CorvexaCategory CommandEditor::configPageCategory() const
{
    const Core::CorvexaCategory own = IConfigPage::configPageCategory();
    return own.isEmpty() ? Core::CorvexaCategory(tr("General")) : own;
}

QString CommandEditor::configPageTitle() const
{
    return tr("Shortcuts");
}

void CommandEditor::configPageRestoreDefaults()
{
    m_manager->restoreDefaultShortcuts();
    refresh();
}

QTableWidget* CommandEditor::commandWidget() const
{
    return m_ui->tableCommands;
}

Command* CommandEditor::selectedCommand() const
{
    const QList<QTableWidgetItem*> selected = m_ui->tableCommands->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const QString id = m_ui->tableCommands->item(selected.first()->row(), ColumnId)->text();
    return m_manager->command(id);
}

void CommandEditor::setSelectedKeySequence(const QKeySequence& keySequence)
{
    Command* command = selectedCommand();
    if (!command)
        return;
    command->setKeySequence(keySequence);
    m_ui->keySequenceEdit->setKeySequence(keySequence);
    updateRow(m_ui->tableCommands->currentRow());
    updateConflicts();
}

void CommandEditor::refresh()
{
    const QString selectedId = selectedCommand() ? selectedCommand()->id() : QString();
    QTableWidget* table = m_ui->tableCommands;
    table->setRowCount(0);
    const QList<Command*> commands = m_manager->commands();
    table->setRowCount(commands.size());
    for (int row = 0; row < commands.size(); ++row) {
        table->setItem(row, ColumnId, new QTableWidgetItem(commands.at(row)->id()));
        table->setItem(row, ColumnLabel, new QTableWidgetItem);
        table->setItem(row, ColumnCategory, new QTableWidgetItem);
        table->setItem(row, ColumnShortcut, new QTableWidgetItem);
        updateRow(row);
        if (commands.at(row)->id() == selectedId)
            table->selectRow(row);
    }
    table->sortItems(ColumnId);
    table->resizeColumnsToContents();
    updateConflicts();
    applyFilter();
}

void CommandEditor::updateRow(int row)
{
    QTableWidget* table = m_ui->tableCommands;
    if (row < 0 || row >= table->rowCount())
        return;
    Command* command = m_manager->command(table->item(row, ColumnId)->text());
    if (!command)
        return;
    table->item(row, ColumnLabel)->setText(plainText(command->action()->text()));
    table->item(row, ColumnCategory)->setText(command->category().toString(QStringLiteral(" / ")));
    table->item(row, ColumnShortcut)->setText(command->keySequence().toString(QKeySequence::NativeText));
}

void CommandEditor::updateConflicts()
{
    QTableWidget* table = m_ui->tableCommands;
    QHash<QString, int> uses;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString key = table->item(row, ColumnShortcut)->text();
        if (!key.isEmpty())
            ++uses[key];
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, ColumnShortcut);
        const bool conflict = uses.value(item->text()) > 1;
        item->setForeground(conflict ? QBrush(Qt::red) : QBrush());
        item->setToolTip(conflict ? tr("Another command uses this shortcut too.") : QString());
    }
}

void CommandEditor::applyFilter()
{
    const QString filter = m_ui->txtFilter->text();
    QTableWidget* table = m_ui->tableCommands;
    for (int row = 0; row < table->rowCount(); ++row) {
        bool match = filter.isEmpty();
        for (int column = 0; column < table->columnCount() && !match; ++column)
            match = table->item(row, column)->text().contains(filter, Qt::CaseInsensitive);
        table->setRowHidden(row, !match);
    }
}

void CommandEditor::handleSelectionChanged()
{
    Command* command = selectedCommand();
    m_ui->keySequenceEdit->setEnabled(command);
    m_ui->btnClear->setEnabled(command);
    m_ui->btnReset->setEnabled(command);
    m_ui->keySequenceEdit->setKeySequence(command ? command->keySequence() : QKeySequence());
}

} // namespace CoreGui
