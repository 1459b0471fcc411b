#pragma once

#include "corvexa_global.h"

#include <QWidget>

namespace Ui {
class ExtensionSystemConfig;
}

class QTableWidgetItem;

namespace ExtensionSystem {

class ExtensionSystemCore;

// Lists the plug-ins the plug-in manager found with their state and, where
// activity control is on, lets the user switch them on and off for the next
// start. Changes are written to the plug-in configuration at once.
class CORVEXA_EXPORT ExtensionSystemConfig : public QWidget
{
    Q_OBJECT

public:
    explicit ExtensionSystemConfig(ExtensionSystemCore* core, QWidget* parent = nullptr);
    ~ExtensionSystemConfig() override;

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void handleItemChanged(QTableWidgetItem* item);
    void handleCurrentRowChanged();
    void setRestartRequired(bool required);
    static QString stateText(int state);

    Ui::ExtensionSystemConfig* m_ui;
    ExtensionSystemCore* m_core;
};

} // namespace ExtensionSystem
