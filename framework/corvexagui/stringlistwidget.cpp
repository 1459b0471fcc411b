#include "stringlistwidget.h"
#include "ui_stringlistwidget.h"

#include <corvexacore/questions.h>

namespace CoreGui {

StringListWidget::StringListWidget(const QStringList& strings, Qt::ToolBarArea toolBarArea, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::StringListWidget)
{
    m_ui->setupUi(this);
    m_add = m_ui->toolBar->addAction(tr("Add"));
    m_remove = m_ui->toolBar->addAction(tr("Remove"));
    m_add->setObjectName(QStringLiteral("actionAdd"));
    m_remove->setObjectName(QStringLiteral("actionRemove"));
    const bool vertical = toolBarArea == Qt::LeftToolBarArea || toolBarArea == Qt::RightToolBarArea;
    m_ui->toolBar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    switch (toolBarArea) {
    case Qt::LeftToolBarArea:
        m_ui->mainLayout->setDirection(QBoxLayout::LeftToRight);
        break;
    case Qt::RightToolBarArea:
        m_ui->mainLayout->setDirection(QBoxLayout::RightToLeft);
        break;
    case Qt::BottomToolBarArea:
        m_ui->mainLayout->setDirection(QBoxLayout::BottomToTop);
        break;
    default:
        break;
    }
    connect(m_add, &QAction::triggered, this, &StringListWidget::handleAdd);
    connect(m_remove, &QAction::triggered, this, &StringListWidget::handleRemove);
    connect(m_ui->listStrings, &QListWidget::itemSelectionChanged, this, &StringListWidget::updateActions);
    connect(m_ui->listStrings, &QListWidget::itemChanged, this,
            [this] { emit stringListChanged(stringList()); });
    setStringList(strings);
}

StringListWidget::~StringListWidget()
{
    delete m_ui;
}

QStringList StringListWidget::stringList() const
{
    QStringList strings;
    for (int row = 0; row < m_ui->listStrings->count(); ++row) {
        const QString text = m_ui->listStrings->item(row)->text();
        if (!text.isEmpty())
            strings << text;
    }
    return strings;
}

void StringListWidget::setStringList(const QStringList& strings)
{
    m_ui->listStrings->blockSignals(true);
    m_ui->listStrings->clear();
    for (const QString& text : strings)
        appendItem(text);
    m_ui->listStrings->blockSignals(false);
    updateActions();
}

void StringListWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (int row = 0; row < m_ui->listStrings->count(); ++row) {
        QListWidgetItem* item = m_ui->listStrings->item(row);
        item->setFlags(readOnly ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
    }
    updateActions();
}

void StringListWidget::addStrings(const QStringList& strings)
{
    const QStringList existing = stringList();
    bool changed = false;
    m_ui->listStrings->blockSignals(true);
    for (const QString& text : strings) {
        if (!text.isEmpty() && !existing.contains(text)) {
            appendItem(text);
            changed = true;
        }
    }
    m_ui->listStrings->blockSignals(false);
    if (changed)
        emit stringListChanged(stringList());
}

void StringListWidget::handleAdd()
{
    if (m_readOnly)
        return;
    if (m_type == FilePaths) {
        addStrings(Core::Questions::getOpenFileNames(this, tr("Select Files"), m_dialogPath, m_filter));
    } else if (m_type == Directories) {
        addStrings({ Core::Questions::getExistingDirectory(this, tr("Select Folder"), m_dialogPath) });
    } else {
        // A new entry is typed in place; an entry left empty is dropped.
        QListWidgetItem* item = appendItem(QString());
        m_ui->listStrings->setCurrentItem(item);
        m_ui->listStrings->editItem(item);
    }
}

void StringListWidget::handleRemove()
{
    if (m_readOnly)
        return;
    const QList<QListWidgetItem*> selected = m_ui->listStrings->selectedItems();
    if (selected.isEmpty())
        return;
    qDeleteAll(selected);
    updateActions();
    emit stringListChanged(stringList());
}

void StringListWidget::updateActions()
{
    m_add->setEnabled(!m_readOnly);
    m_remove->setEnabled(!m_readOnly && !m_ui->listStrings->selectedItems().isEmpty());
}

QListWidgetItem* StringListWidget::appendItem(const QString& text)
{
    auto* item = new QListWidgetItem(text, m_ui->listStrings);
    if (!m_readOnly)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

} // namespace CoreGui
