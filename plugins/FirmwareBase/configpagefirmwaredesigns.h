#pragma once

#include "firmwarebase_global.h"

#include <corvexagui/configpage.h>

#include <QColor>
#include <QVariantMap>
#include <QWidget>

class QTableWidgetItem;
class QToolButton;

namespace Ui {
class ConfigPageFirmwareDesigns;
}

namespace FirmwareBase {

class ArchitectureHighlighter;

// The settings page "Firmware Designs": the user's firmware settings in the
// local settings file (repository, colours, coding conventions), the team's
// architectures and ungenerated match strings in the shared team settings
// file, the choice of that file, and a preview of how project scripts are
// coloured.
class FIRMWAREBASE_EXPORT ConfigPageFirmwareDesigns : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageFirmwareDesigns(QWidget* parent = nullptr);
    ~ConfigPageFirmwareDesigns() override;

    void configPageApply() override;

    // The architectures as the page holds them until they are written.
    QVariantMap architectureMap() const;
    ArchitectureHighlighter* previewHighlighter() const;

protected:
    void setUpPage() override;
    // The stored settings, and the preview coloured by them.
    void readSettings() override;
    void changeEvent(QEvent* event) override;
    // Asks the user for a colour; false when the dialog was cancelled.
    virtual bool chooseColor(const QColor& initial, QColor* chosen);

private slots:
    void handle_btnColorArchitecturesRTL();
    void handle_btnColorArchitecturesSIM();
    void handle_btnColorArchitecturesXilinxDevices();
    void handle_btnColorInvalidFileHighlighting();
    void handle_btnUngeneratedColorClicked();
    void handle_btnFirmwareRepository();
    void handle_txtPathFirmwareRepositoryTextChanged(const QString& path = QString());
    void on_btnAddEnvironment_clicked();
    void on_btnRemoveEnvironment_clicked();
    void handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void handleItemChanged(QTableWidgetItem* item);
    void on_btnRestoreDefaultPath_clicked();
    void on_btnBrowseSettingsPath_clicked();
    void on_btnRestoreDefaultPathSettings_clicked();
    void on_txtPathSettings_textChanged(const QString& path);

private:
    void writeSettings();
    void refreshArchitectureTable();
    void refreshPreview();
    // Asks for the colour behind button; true when a new one was chosen.
    bool pickColor(QColor* color, QToolButton* button);
    void showPathMessage(bool team, const QString& icon, const QString& text, bool valid);

    Ui::ConfigPageFirmwareDesigns* ui;
    struct Data;
    Data* d;
};

} // namespace FirmwareBase
