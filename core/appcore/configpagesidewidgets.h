#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QMap>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

namespace Ui {
class ConfigPageSideWidgets;
}

namespace TervalonCore {

// The "Side Widgets" page of the "Environment" settings: which built-in,
// plug-in and custom folder side widgets the Designs mode offers and shows at
// start-up. Choices take effect at the next start.
class TERVALONCORE_EXPORT ConfigPageSideWidgets : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageSideWidgets(const QString& settingsPath, QWidget* parent = nullptr);
    ~ConfigPageSideWidgets() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

protected:
    void changeEvent(QEvent* event) override;
    // Asks the user for a folder; empty when cancelled.
    virtual QString chooseFolder(const QString& caption);

private slots:
    void on_btnSideWidgetAdd_clicked();
    void on_btnSideWidgetRemove_clicked();
    void on_tableSideWidgetsCustom_itemSelectionChanged();
    void on_chkSideWidgetActiveDesignFolder_stateChanged(int state);
    void on_chkSideWidgetDesignRepoViewer_stateChanged(int state);
    void handlePluginSideWidgetChanged(int row, int column);
    void handleCustomSideWidgetChanged(int row, int column);

private:
    // Side-widget label to the name of the plug-in that registered it.
    QMap<QString, QString> findSideWidgetsFromPlugins() const;
    QStringList getSideWidgetCustomListNames() const;
    QStringList getSideWidgetCustomListPaths() const;
    QStringList getSideWidgetCustomListActivity() const;
    // Rows whose name or path cannot be stored in the comma-joined lists.
    QList<int> incompleteCustomRows() const;
    void showCustomProblems();
    void setRestartRequired(bool required);
    void resizeSideWidgetFromPluginsTable();
    void resizeSideWidgetCustomListTable();
    static void resizeTable(QTableWidget* table);
    static QTableWidgetItem* activityItem(const QString& activity);
    static QString activityText(const QTableWidgetItem* item);
    QStringList customColumn(int column) const;
    void readSettings();
    void writeSettings();

    Ui::ConfigPageSideWidgets* m_ui;
    QString m_refusedPath;
    QString m_settingsPath;
};

} // namespace TervalonCore
