#pragma once

#include "xilinxaddin_global.h"

#include <corvexagui/configpage.h>

#include <QVariantMap>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;
namespace Ui {
class ConfigPageXilinx;
}

namespace Plugins {

class XilinxDeviceSelectionWidget;

// The settings page "Xilinx Integration": the user's ISE and Vivado
// installations (add, rename, re-point, remove, check the active one),
// written to the local settings at every change, and the device selection
// widget with the team's frequently used parts.
class XILINXADDIN_EXPORT ConfigPageXilinx : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageXilinx(QWidget* parent = nullptr);
    ~ConfigPageXilinx() override;

    void configPageApply() override;

    XilinxDeviceSelectionWidget* deviceWidget() const;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

protected:
    void setUpPage() override;
    void readSettings() override;

private slots:
    void refreshIseEnvironmentTable();
    void refreshVivadoEnvironmentTable();
    void handleItemChanged(QTableWidgetItem* item);
    void handleActiveVivadoEnvironmentChanged(QTableWidgetItem* item);
    void handleCurrentIseItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void handleCurrentVivadoItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void on_btnAddIseEnvironment_clicked();
    void on_btnRemoveIseEnvironment_clicked();
    void on_btnAddVivadoEnvironment_clicked();
    void on_btnRemoveVivadoEnvironment_clicked();

private:
    struct Family;
    Family family(bool ise);
    void writeSettings();
    bool validateEnvironmentRenameOperation(QTableWidgetItem* item) const;
    void refreshTable(bool ise);
    void handleCellChanged(bool ise, QTableWidgetItem* item);
    void addEnvironment(bool ise);
    QString freeEnvironmentName() const;

    Ui::ConfigPageXilinx* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
