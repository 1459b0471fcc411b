#include "configpagesidewidgets.h"
#include "ui_configpagesidewidgets.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/isideviewerwidget.h>
#include <extensionsystem/extensionsystemcore.h>

#include <QEvent>
#include <QHeaderView>
#include <QSettings>

namespace TervalonCore {

namespace {

const QString s_checked = QStringLiteral("Checked");
const QString s_unchecked = QStringLiteral("Unchecked");
const QString s_separator = QStringLiteral(",");

void enterSideWidgets(QSettings* settings)
{
    settings->beginGroup(QStringLiteral("Designs"));
    settings->beginGroup(QStringLiteral("Environment"));
    settings->beginGroup(QStringLiteral("SideWidgets"));
}

// A name or path can be stored when the comma-joined lists give it back.
bool storable(const QString& text)
{
    return !text.isEmpty() && !text.contains(s_separator);
}

} // namespace

ConfigPageSideWidgets::ConfigPageSideWidgets(const QString& settingsPath, QWidget* parent)
    : ConfigPage(tr("Side Widgets"),
          Core::CorvexaCategory(QStringList{QStringLiteral("Environment")}),
          QIcon(), parent)
    , m_ui(new Ui::ConfigPageSideWidgets)
    , m_settingsPath(settingsPath)
{
    m_ui->setupUi(this);
}

ConfigPageSideWidgets::~ConfigPageSideWidgets()
{
    delete m_ui;
}

QMap<QString, QString> ConfigPageSideWidgets::findSideWidgetsFromPlugins() const
{
    QMap<QString, QString> widgets;
    const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral(SIDE_VIEWER_WIDGET_IID));
    for (QObject* object : objects) {
        auto* side = qobject_cast<CoreGui::Interfaces::ISideViewerWidget*>(object);
        if (!side)
            continue;
        const QString origin = ExtensionSystem::ExtensionSystemCore::objectOrigin(object);
        if (origin == QLatin1String("Help Plugin") || origin == QLatin1String("IgnoredSideWidget"))
            continue;
        widgets.insert(side->widgetLabel(), origin);
    }
    return widgets;
}

QTableWidgetItem* ConfigPageSideWidgets::activityItem(const QString& activity)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    if (activity == s_unchecked)
        item->setCheckState(Qt::Unchecked);
    else if (activity == s_checked)
        item->setCheckState(Qt::Checked);
    return item;
}

QString ConfigPageSideWidgets::activityText(const QTableWidgetItem* item)
{
    return item && item->checkState() == Qt::Checked ? s_checked : s_unchecked;
}

void ConfigPageSideWidgets::configPageInitialize()
{
    readSettings();

    QTableWidget* custom = m_ui->tableSideWidgetsCustom;
    custom->horizontalHeader()->setStretchLastSection(true);
    custom->verticalHeader()->hide();
    custom->setShowGrid(false);
    custom->setHorizontalHeaderLabels({QStringLiteral("Activity"), QStringLiteral("Widget Name"),
                                       QStringLiteral("Path")});
    m_ui->btnSideWidgetRemove->setEnabled(false);
    resizeSideWidgetCustomListTable();

    QTableWidget* plugins = m_ui->tableSideWidgetsFromPlugins;
    plugins->setRowCount(0);
    plugins->setShowGrid(false);
    plugins->verticalHeader()->hide();
    plugins->horizontalHeader()->setStretchLastSection(true);
    plugins->setHorizontalHeaderLabels(
        {QStringLiteral("Activity"), QStringLiteral("Widget Name"), QStringLiteral("Plugin")});

    QSettings settings(m_settingsPath, QSettings::IniFormat);
    enterSideWidgets(&settings);
    settings.beginGroup(QStringLiteral("Plugins"));
    // Sorting would move rows while they are filled.
    plugins->setSortingEnabled(false);
    const QMap<QString, QString> widgets = findSideWidgetsFromPlugins();
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it) {
        const int row = plugins->rowCount();
        plugins->insertRow(row);
        const QString activity
            = settings.value(it.value() + QLatin1Char('.') + it.key(), s_unchecked).toString();
        plugins->setItem(row, 0, activityItem(activity));
        plugins->setItem(row, 1, new QTableWidgetItem(it.key()));
        plugins->setItem(row, 2, new QTableWidgetItem(it.value()));
    }
    plugins->setSortingEnabled(true);
    resizeSideWidgetFromPluginsTable();

    connect(plugins, &QTableWidget::cellChanged, this,
            &ConfigPageSideWidgets::handlePluginSideWidgetChanged, Qt::UniqueConnection);
    connect(custom, &QTableWidget::cellChanged, this,
            &ConfigPageSideWidgets::handleCustomSideWidgetChanged, Qt::UniqueConnection);
}

void ConfigPageSideWidgets::readSettings()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    enterSideWidgets(&settings);
    const struct
    {
        const char* key;
        QCheckBox* box;
    } builtIns[] = {{"open_design_list", m_ui->chkSideWidgetOpenDesignList},
                    {"active_design_folder", m_ui->chkSideWidgetActiveDesignFolder},
                    {"design_repo_viewer", m_ui->chkSideWidgetDesignRepoViewer}};
    for (const auto& builtIn : builtIns) {
        const QString value = settings.value(QLatin1String(builtIn.key), s_checked).toString();
        if (value == s_unchecked)
            builtIn.box->setChecked(false);
        else if (value == s_checked)
            builtIn.box->setChecked(true);
    }

    settings.beginGroup(QStringLiteral("Custom"));
    QTableWidget* custom = m_ui->tableSideWidgetsCustom;
    const bool sorting = custom->isSortingEnabled();
    custom->setSortingEnabled(false);
    custom->setRowCount(0);
    const auto list = [&settings](const char* key) {
        return settings.value(QLatin1String(key), QString()).toString().split(s_separator, Qt::SkipEmptyParts);
    };
    const QStringList names = list("names");
    const QStringList paths = list("paths");
    const QStringList activity = list("activity");
    // A missing path or activity (lists that no longer line up) gives an
    // empty path and no check state; such a row is flagged and not stored.
    for (int i = 0; i < names.count(); ++i) {
        custom->insertRow(i);
        custom->setItem(i, 0, activityItem(activity.value(i)));
        custom->setItem(i, 1, new QTableWidgetItem(names.at(i)));
        custom->setItem(i, 2, new QTableWidgetItem(paths.value(i)));
    }
    custom->setSortingEnabled(sorting);
    resizeSideWidgetCustomListTable();
    setRestartRequired(false);
    showCustomProblems();
}

QStringList ConfigPageSideWidgets::customColumn(int column) const
{
    QStringList texts;
    const QList<int> skipped = incompleteCustomRows();
    for (int row = 0; row < m_ui->tableSideWidgetsCustom->rowCount(); ++row) {
        if (skipped.contains(row))
            continue;
        if (const QTableWidgetItem* item = m_ui->tableSideWidgetsCustom->item(row, column))
            texts.append(column == 0 ? activityText(item) : item->text());
    }
    return texts;
}

QStringList ConfigPageSideWidgets::getSideWidgetCustomListNames() const
{
    return customColumn(1);
}

QStringList ConfigPageSideWidgets::getSideWidgetCustomListPaths() const
{
    return customColumn(2);
}

QStringList ConfigPageSideWidgets::getSideWidgetCustomListActivity() const
{
    return customColumn(0);
}

QList<int> ConfigPageSideWidgets::incompleteCustomRows() const
{
    QList<int> rows;
    const QTableWidget* custom = m_ui->tableSideWidgetsCustom;
    for (int row = 0; row < custom->rowCount(); ++row) {
        const QTableWidgetItem* name = custom->item(row, 1);
        const QTableWidgetItem* path = custom->item(row, 2);
        if (!name || !path || !storable(name->text()) || !storable(path->text()))
            rows.append(row);
    }
    return rows;
}

void ConfigPageSideWidgets::showCustomProblems()
{
    QStringList problems;
    const QTableWidget* custom = m_ui->tableSideWidgetsCustom;
    for (int row : incompleteCustomRows()) {
        const QTableWidgetItem* name = custom->item(row, 1);
        problems.append(tr("Row %1 (%2) needs a name and a path without commas; it is not stored.")
                            .arg(row + 1)
                            .arg(name ? name->text() : QString()));
    }
    if (!m_refusedPath.isEmpty()) {
        problems.append(tr("Custom side widget paths cannot contain commas: %1").arg(m_refusedPath));
        m_refusedPath.clear();
    }
    m_ui->lblCustomProblems->setText(problems.join(QLatin1Char('\n')));
    m_ui->lblCustomProblems->setVisible(!problems.isEmpty());
}

void ConfigPageSideWidgets::writeSettings()
{
    showCustomProblems();
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    enterSideWidgets(&settings);
    const auto state = [](const QCheckBox* box) { return box->isChecked() ? s_checked : s_unchecked; };
    settings.setValue(QStringLiteral("open_design_list"), state(m_ui->chkSideWidgetOpenDesignList));
    settings.setValue(QStringLiteral("active_design_folder"),
                      state(m_ui->chkSideWidgetActiveDesignFolder));
    settings.setValue(QStringLiteral("design_repo_viewer"), state(m_ui->chkSideWidgetDesignRepoViewer));

    settings.beginGroup(QStringLiteral("Custom"));
    settings.setValue(QStringLiteral("names"), getSideWidgetCustomListNames().join(s_separator));
    settings.setValue(QStringLiteral("paths"), getSideWidgetCustomListPaths().join(s_separator));
    settings.setValue(QStringLiteral("activity"), getSideWidgetCustomListActivity().join(s_separator));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("Plugins"));
    const QTableWidget* plugins = m_ui->tableSideWidgetsFromPlugins;
    for (int row = 0; row < plugins->rowCount(); ++row) {
        const QTableWidgetItem* label = plugins->item(row, 1);
        const QTableWidgetItem* plugin = plugins->item(row, 2);
        if (!label || !plugin)
            continue;
        settings.setValue(plugin->text() + QLatin1Char('.') + label->text(),
                          activityText(plugins->item(row, 0)));
    }
    settings.endGroup();
}

void ConfigPageSideWidgets::on_btnSideWidgetAdd_clicked()
{
    const QString path = chooseFolder(tr("Select Path For Custom Side Widget:"));
    if (path.isEmpty())
        return;
    if (path.contains(s_separator)) {
        m_refusedPath = path;
        showCustomProblems();
        return;
    }
    QTableWidget* custom = m_ui->tableSideWidgetsCustom;
    for (int row = 0; row < custom->rowCount(); ++row) {
        const QTableWidgetItem* item = custom->item(row, 2);
        if (item && item->text() == path)
            return;
    }
    const bool sorting = custom->isSortingEnabled();
    custom->setSortingEnabled(false);
    const int row = custom->rowCount();
    custom->insertRow(row);
    custom->setItem(row, 0, activityItem(s_checked));
    custom->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Custom Side Widget Path")));
    custom->setItem(row, 2, new QTableWidgetItem(path));
    custom->setSortingEnabled(sorting);
    resizeSideWidgetCustomListTable();
    setRestartRequired(true);
}

QString ConfigPageSideWidgets::chooseFolder(const QString& caption)
{
    return Core::Questions::getExistingDirectory(this, caption);
}

void ConfigPageSideWidgets::on_btnSideWidgetRemove_clicked()
{
    QTableWidget* custom = m_ui->tableSideWidgetsCustom;
    if (custom->currentRow() >= 0)
        custom->removeRow(custom->currentRow());
    m_ui->btnSideWidgetRemove->setEnabled(custom->rowCount() > 0);
    if (custom->rowCount() > 0)
        resizeSideWidgetCustomListTable();
    showCustomProblems();
    setRestartRequired(true);
}

void ConfigPageSideWidgets::on_tableSideWidgetsCustom_itemSelectionChanged()
{
    m_ui->btnSideWidgetRemove->setEnabled(m_ui->tableSideWidgetsCustom->rowCount() > 0);
}

void ConfigPageSideWidgets::on_chkSideWidgetActiveDesignFolder_stateChanged(int)
{
    setRestartRequired(true);
}

void ConfigPageSideWidgets::on_chkSideWidgetDesignRepoViewer_stateChanged(int)
{
    setRestartRequired(true);
}

void ConfigPageSideWidgets::handlePluginSideWidgetChanged(int, int column)
{
    if (column == 0)
        setRestartRequired(true);
}

void ConfigPageSideWidgets::handleCustomSideWidgetChanged(int, int column)
{
    if (column == 0)
        setRestartRequired(true);
    else
        showCustomProblems();
}

void ConfigPageSideWidgets::setRestartRequired(bool required)
{
    m_ui->lblRestart->setText(required
            ? QStringLiteral("<font color=\"red\">%1</font>").arg(tr("Application Restart Required"))
            : QString());
}

void ConfigPageSideWidgets::resizeTable(QTableWidget* table)
{
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHeight(row, 17);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

void ConfigPageSideWidgets::resizeSideWidgetFromPluginsTable()
{
    resizeTable(m_ui->tableSideWidgetsFromPlugins);
}

void ConfigPageSideWidgets::resizeSideWidgetCustomListTable()
{
    resizeTable(m_ui->tableSideWidgetsCustom);
}

void ConfigPageSideWidgets::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        m_ui->tableSideWidgetsCustom->setHorizontalHeaderLabels(
            {tr("Activity"), tr("Widget Name"), tr("Path")});
        m_ui->tableSideWidgetsFromPlugins->setHorizontalHeaderLabels(
            {tr("Activity"), tr("Widget Name"), tr("Plugin")});
    }
}

} // namespace TervalonCore
