#pragma once

#include "plunifyaddin_global.h"

#include <corvexagui/configpage.h>

#include <QMap>
#include <QVariantMap>
#include <QWidget>

class QTableWidgetItem;
namespace CoreGui {
class CodeEditorWidget;
}
namespace Ui {
class ConfigPagePlunify;
}

namespace Plugins {

// The settings page "Plunify Integration": the user's Plunify client
// installations (add by folder, rename, re-point, remove, tick the active
// one) and the client configuration file plunify.ini of the selected one.
// Changes are kept on the page and written, settings and plunify.ini files
// alike, when the user applies them.
class PLUNIFYADDIN_EXPORT ConfigPagePlunify : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPagePlunify(QWidget* parent = nullptr);
    ~ConfigPagePlunify() override;

    void configPageApply() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    void readSettings() override;
    // Stores the environments and the active one, and writes every edited
    // plunify.ini; false when something could not be written (the user is told).
    bool writeSettings();
    void refreshEnvironmentTable();

    CoreGui::CodeEditorWidget* configEditor() const;
    // The page's working copy: name to folder, "Plunify In Path" included.
    QVariantMap environments() const;
    QString activeEnvironment() const;

protected:
    void setUpPage() override;

private slots:
    void on_btnAddEnvironment_clicked();
    void on_btnRemoveEnvironment_clicked();
    void handleActiveEnvironmentChanged(QTableWidgetItem* item);
    void handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);

private:
    void renameEnvironment(QTableWidgetItem* name_item);
    void changePath(QTableWidgetItem* path_item);
    void tick(QTableWidgetItem* name_item);
    void showConfiguration(int row);
    void keepEditedConfiguration();
    void selectRow(int row);
    QString nameOfRow(int row) const;

    Ui::ConfigPagePlunify* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
