#include "extensionsystemconfig.h"
#include "ui_extensionsystemconfig.h"

#include "extensionsystemcore.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace ExtensionSystem {

namespace {

enum Column { ColumnActive, ColumnName, ColumnVersion, ColumnVendor, ColumnState };

} // namespace

ExtensionSystemConfig::ExtensionSystemConfig(ExtensionSystemCore* core, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ExtensionSystemConfig)
    , m_core(core)
{
    m_ui->setupUi(this);
    connect(m_ui->tablePlugins, &QTableWidget::itemChanged, this,
            &ExtensionSystemConfig::handleItemChanged);
    connect(m_ui->tablePlugins, &QTableWidget::itemSelectionChanged, this,
            &ExtensionSystemConfig::handleCurrentRowChanged);
    refresh();
}

ExtensionSystemConfig::~ExtensionSystemConfig()
{
    delete m_ui;
}

void ExtensionSystemConfig::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void ExtensionSystemConfig::refresh()
{
    const QSignalBlocker blocker(m_ui->tablePlugins);
    const QList<PluginInfo> infos = m_core->pluginInfos();
    QTableWidget* table = m_ui->tablePlugins;
    table->setSortingEnabled(false);
    table->setRowCount(infos.size());
    for (int row = 0; row < infos.size(); ++row) {
        const PluginInfo& info = infos.at(row);
        auto active = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Core plug-ins cannot be switched off here: the application warns
        // when one is missing.
        if (m_core->isPluginActivityControlEnabled() && !info.isCore)
            flags |= Qt::ItemIsUserCheckable;
        active->setFlags(flags);
        active->setCheckState(m_core->isPluginActiveInConfiguration(info.name) ? Qt::Checked
                                                                             : Qt::Unchecked);
        active->setData(Qt::UserRole, info.name);
        table->setItem(row, ColumnActive, active);
        table->setItem(row, ColumnName, new QTableWidgetItem(info.shownName));
        table->setItem(row, ColumnVersion, new QTableWidgetItem(info.version));
        table->setItem(row, ColumnVendor, new QTableWidgetItem(info.vendor));
        auto state = new QTableWidgetItem(stateText(info.state));
        state->setToolTip(info.errorString);
        table->setItem(row, ColumnState, state);
        for (int column = ColumnName; column <= ColumnState; ++column)
            table->item(row, column)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    handleCurrentRowChanged();
}

void ExtensionSystemConfig::handleItemChanged(QTableWidgetItem* item)
{
    if (item->column() != ColumnActive)
        return;
    const QString name = item->data(Qt::UserRole).toString();
    QString error;
    if (!m_core->setPluginActive(name, item->checkState() == Qt::Checked, &error)) {
        m_ui->lblRestart->setText(QStringLiteral("<font color='red'>%1</font>").arg(error.toHtmlEscaped()));
        return;
    }
    setRestartRequired(true);
}

void ExtensionSystemConfig::handleCurrentRowChanged()
{
    const int row = m_ui->tablePlugins->currentRow();
    QTableWidgetItem* activeItem = row < 0 ? nullptr : m_ui->tablePlugins->item(row, ColumnActive);
    if (!activeItem) {
        m_ui->txtDetails->clear();
        return;
    }
    for (const PluginInfo& info : m_core->pluginInfos()) {
        if (info.name != activeItem->data(Qt::UserRole).toString())
            continue;
        QString html = QStringLiteral("<b>%1</b><br>%2").arg(info.shownName.toHtmlEscaped(),
                                                              info.description.toHtmlEscaped());
        if (!info.dependencies.isEmpty())
            html += QStringLiteral("<br>") + tr("Depends on: %1")
                        .arg(info.dependencies.join(QLatin1String(", ")).toHtmlEscaped());
        html += QStringLiteral("<br>") + tr("File: %1").arg(info.fileName.toHtmlEscaped());
        if (!info.errorString.isEmpty())
            html += QStringLiteral("<br><font color='red'>%1</font>").arg(info.errorString.toHtmlEscaped());
        m_ui->txtDetails->setHtml(html);
        return;
    }
}

void ExtensionSystemConfig::setRestartRequired(bool required)
{
    m_ui->lblRestart->setText(required ? QStringLiteral("<font color='red'>%1</font>")
                                             .arg(tr("Application Restart Required"))
                                       : QString());
}

QString ExtensionSystemConfig::stateText(int state)
{
    switch (state) {
    case PluginInfo::Found:
        return tr("Not loaded");
    case PluginInfo::Inactive:
        return tr("Switched off");
    case PluginInfo::Refused:
        return tr("Refused");
    case PluginInfo::Failed:
        return tr("Failed");
    case PluginInfo::Initialized:
        return tr("Active");
    case PluginInfo::Finalized:
        return tr("Finalized");
    }
    return QString();
}

} // namespace ExtensionSystem
