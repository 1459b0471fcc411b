#pragma once

#include "tervaloncore_global.h"

#include "browsermodesettings.h"

#include <corvexagui/configpage.h>

#include <QWidget>

class QTableWidgetItem;

namespace Ui {
class ConfigPageBrowserModes;
}

namespace TervalonCore {

// The "Browser Modes" settings page: the user's browser modes as a table of
// names, URLs and activity check boxes. Each row knows the name its mode is
// stored under, so renaming or checking a row always reaches its own entry.
// Changes take effect at the next start.
class TERVALONCORE_EXPORT ConfigPageBrowserModes : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageBrowserModes(const QString& settingsPath, QWidget* parent = nullptr);
    ~ConfigPageBrowserModes() override;

    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    // The page's working copy of the stored modes.
    BrowserModeSettings modes() const { return m_modes; }

protected:
    void changeEvent(QEvent* event) override;
    // Asks whether to apply although some URLs are not valid.
    virtual bool confirmInvalidUrls();

private slots:
    void on_btnRemoveMode_clicked();
    void on_btnAddMode_clicked();
    void handleModeChanged(QTableWidgetItem* item);
    void handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);

private:
    void readSettings();
    void writeSettings();
    void refreshModesTable();
    void nameChanged(QTableWidgetItem* nameItem);
    void urlChanged(QTableWidgetItem* urlItem);
    void setActive(const QString& name, bool active);
    void showRestartRequired();

    Ui::ConfigPageBrowserModes* m_ui;
    QString m_settingsPath;
    BrowserModeSettings m_modes;
    bool m_refreshPending = false;
};

} // namespace TervalonCore
