#pragma once

#include "alteraquartusaddin_global.h"

#include <corvexagui/configpage.h>

#include <QVariantMap>
#include <QWidget>

class QTableWidgetItem;
namespace Ui {
class ConfigPageAlteraQuartus;
}

namespace Plugins {

class AlteraDeviceSelectionWidget;

// The settings page "Altera Integration": the user's Quartus installations
// (add, rename, re-point, remove, check the active one), written to the
// local settings at every change and announced through the Quartus manager,
// and the device selection widget with the team's frequently used parts.
// "Quartus In Path" (QUARTUS_ROOTDIR) is listed but never stored.
class ALTERAQUARTUSADDIN_EXPORT ConfigPageAlteraQuartus : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageAlteraQuartus(QWidget* parent = nullptr);
    ~ConfigPageAlteraQuartus() override;

    void configPageApply() override;

    AlteraDeviceSelectionWidget* deviceWidget() const;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

protected:
    void setUpPage() override;
    void readSettings() override;

private slots:
    void on_btnRemoveEnvironment_clicked();
    void on_btnAddEnvironment_clicked();
    void handleActiveEnvironmentChanged(QTableWidgetItem* item);
    void handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);

private:
    void refreshEnvironmentTable();
    void writeSettings();
    bool acceptRename(QTableWidgetItem* item, const QString& old_name) const;
    QString freeEnvironmentName() const;

    Ui::ConfigPageAlteraQuartus* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
