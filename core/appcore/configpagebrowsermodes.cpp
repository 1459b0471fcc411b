#include "configpagebrowsermodes.h"
#include "ui_configpagebrowsermodes.h"

#include <corvexacore/questions.h>

#include <QEvent>
#include <QHeaderView>
#include <QTimer>

namespace TervalonCore {

namespace {

const QString s_emptyUrl = QStringLiteral("<Empty Url>");
const QString s_noneSpecified = QStringLiteral("None specified");
const QColor s_validColor(QStringLiteral("#00aa00"));

// The name a row's mode is stored under, and the URL it stores; the cell
// texts are what the user sees and may differ (placeholders, edits).
const int StoredRole = Qt::UserRole;

bool isPlaceholderText(const QString& text)
{
    return text == s_emptyUrl || text == s_noneSpecified;
}

} // namespace

ConfigPageBrowserModes::ConfigPageBrowserModes(const QString& settingsPath, QWidget* parent)
    : ConfigPage(tr("Browser Modes"),
          Core::CorvexaCategory(QStringList{QStringLiteral("General")}),
          QIcon(), parent)
    , m_ui(new Ui::ConfigPageBrowserModes)
    , m_settingsPath(settingsPath)
{
    m_ui->setupUi(this);
}

ConfigPageBrowserModes::~ConfigPageBrowserModes()
{
    delete m_ui;
}

void ConfigPageBrowserModes::readSettings()
{
    m_modes = BrowserModeSettings::read(m_settingsPath);
}

void ConfigPageBrowserModes::writeSettings()
{
    m_modes.write(m_settingsPath);
}

void ConfigPageBrowserModes::configPageInitialize()
{
    m_ui->tableModes->setShowGrid(false);
    readSettings();
    refreshModesTable();
    m_ui->lblRestartRequired->setText(QString());
    connect(m_ui->tableModes, &QTableWidget::itemChanged, this,
            &ConfigPageBrowserModes::handleModeChanged, Qt::UniqueConnection);
    connect(m_ui->tableModes, &QTableWidget::currentItemChanged, this,
            &ConfigPageBrowserModes::handleCurrentItemChanged, Qt::UniqueConnection);
}

void ConfigPageBrowserModes::refreshModesTable()
{
    m_refreshPending = false;
    QTableWidget* table = m_ui->tableModes;
    const QSignalBlocker blocker(table);
    table->clear();
    table->setRowCount(m_modes.customModes.count());
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("Name"), tr("URL")});
    table->verticalHeader()->hide();

    int row = 0;
    for (auto it = m_modes.customModes.cbegin(); it != m_modes.customModes.cend(); ++it, ++row) {
        auto* name = new QTableWidgetItem(it.key());
        name->setData(StoredRole, it.key());
        name->setCheckState(m_modes.activeModes.contains(it.key()) ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 0, name);

        const QString urlText = it.value().toString();
        auto* url = new QTableWidgetItem(urlText.isEmpty() ? s_emptyUrl : urlText);
        url->setData(StoredRole, urlText);
        const bool valid = !urlText.isEmpty() && QUrl::fromUserInput(urlText).isValid();
        url->setForeground(valid ? QBrush(s_validColor) : QBrush(Qt::red));
        table->setItem(row, 1, url);
        table->setRowHeight(row, 17);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

void ConfigPageBrowserModes::on_btnAddMode_clicked()
{
    m_modes.customModes.insert(QStringLiteral("<New Mode>"), QStringLiteral("<Mode URL>"));
    refreshModesTable();
    writeSettings();
    showRestartRequired();
}

void ConfigPageBrowserModes::on_btnRemoveMode_clicked()
{
    QTableWidget* table = m_ui->tableModes;
    const int row = table->currentRow();
    QTableWidgetItem* name = row >= 0 ? table->item(row, 0) : nullptr;
    if (!name)
        return;
    const QString stored = name->data(StoredRole).toString();
    m_modes.customModes.remove(stored);
    m_modes.activeModes.removeAll(stored);
    table->removeRow(row);
    showRestartRequired();
}

void ConfigPageBrowserModes::handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    m_ui->btnRemoveMode->setEnabled(current != nullptr);
}

void ConfigPageBrowserModes::handleModeChanged(QTableWidgetItem* item)
{
    if (!item || m_refreshPending)
        return;
    if (item->column() == 1)
        urlChanged(item);
    else if (item->column() == 0)
        nameChanged(item);
    writeSettings();
    showRestartRequired();
}

void ConfigPageBrowserModes::urlChanged(QTableWidgetItem* urlItem)
{
    const QTableWidgetItem* name = m_ui->tableModes->item(urlItem->row(), 0);
    if (!name)
        return;
    QString text = urlItem->text();
    // An emptied cell shows a placeholder; the mode keeps no URL.
    if (text.isEmpty()
        || (isPlaceholderText(text) && urlItem->data(StoredRole).toString().isEmpty())) {
        text.clear();
        urlItem->setData(StoredRole, QString());
        urlItem->setText(s_noneSpecified);
        urlItem->setForeground(QBrush(Qt::red));
    } else {
        urlItem->setData(StoredRole, text);
        urlItem->setForeground(QUrl(text).isValid() ? QBrush(s_validColor) : QBrush(Qt::red));
    }
    m_modes.customModes.insert(name->data(StoredRole).toString(), text);
}

void ConfigPageBrowserModes::nameChanged(QTableWidgetItem* nameItem)
{
    const QString stored = nameItem->data(StoredRole).toString();
    const QString name = nameItem->text();
    const bool checked = nameItem->checkState() == Qt::Checked;
    if (name.isEmpty()) {
        // A mode needs a name: the row keeps its former one.
        nameItem->setText(stored);
        return;
    }
    if (name != stored) {
        const QVariant url = m_modes.customModes.take(stored);
        const bool replacesOther = m_modes.customModes.contains(name);
        m_modes.customModes.insert(name, url);
        m_modes.activeModes.removeAll(stored);
        nameItem->setData(StoredRole, name);
        if (replacesOther) {
            // Names are keys: the other mode's row goes once the edit is over.
            m_refreshPending = true;
            QTimer::singleShot(0, this, &ConfigPageBrowserModes::refreshModesTable);
        }
    }
    setActive(name, checked);
}

void ConfigPageBrowserModes::setActive(const QString& name, bool active)
{
    if (!active)
        m_modes.activeModes.removeAll(name);
    else if (!m_modes.activeModes.contains(name))
        m_modes.activeModes.append(name);
}

void ConfigPageBrowserModes::configPageApply()
{
    for (const QVariant& url : std::as_const(m_modes.customModes)) {
        if (QUrl(url.toString()).isValid())
            continue;
        if (!confirmInvalidUrls())
            return;
        break;
    }
    writeSettings();
}

bool ConfigPageBrowserModes::confirmInvalidUrls()
{
    return Core::Questions::question(nullptr, tr("Incorrect Browser Mode Url(s) Detected"),
                                     tr("All your checked browser modes mode urls are not valid."),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                     tr("Do you still want to apply your settings?"))
        == QMessageBox::Yes;
}

void ConfigPageBrowserModes::showRestartRequired()
{
    m_ui->lblRestartRequired->setText(
        QStringLiteral("<font color=\"red\">%1</font>").arg(tr("Application Restart Required")));
}

void ConfigPageBrowserModes::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        m_ui->lblRestartRequired->setText(QString());
    }
}

} // namespace TervalonCore
