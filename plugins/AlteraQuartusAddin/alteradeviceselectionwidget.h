#pragma once

#include "alteraquartusaddin_global.h"

#include <FirmwareBase/ipartcatalogue.h>

#include <QWidget>

namespace Ui {
class AlteraDeviceSelectionWidget;
}

namespace Plugins {

// Picks an Altera part: a Quartus environment, a family and a device, each
// reloading the next from the Quartus manager, beside the team's frequently
// used parts kept in the firmware team settings file ("Saved_Parts" /
// "Altera", in the frame FirmwareBase::PartSelectionWidget, which this
// widget feeds as the Altera catalogue). Every change of the shown part is
// announced with selectionChanged(family, device).
class ALTERAQUARTUSADDIN_EXPORT AlteraDeviceSelectionWidget : public QWidget, public FirmwareBase::IPartCatalogue
{
    Q_OBJECT

public:
    explicit AlteraDeviceSelectionWidget(bool expand_frequent_parts = true, QWidget* parent = nullptr);
    ~AlteraDeviceSelectionWidget() override;

    void setEnvironmentSelectionVisible(bool visible);
    QString currentEnvironment() const;
    QString currentArchitecture() const;
    QString currentDevice() const;
    // False, with nothing announced, when the family or device is not offered.
    bool setCurrentPart(const QString& family, const QString& device);
    // Shows no part: no family chosen, no devices listed.
    void clearPart();
    void setDefaultPart();
    bool currentPartValid() const;
    void refreshFrequentDevicesList();
    void blockComboSignals();
    void unblockComboSignals();
    void disableControls();
    void enableControls();

    QString partVendor() const override;
    int partFieldCount() const override { return 2; }
    QStringList currentPartFields() const override;
    bool showPart(const QStringList& fields) override;
    void makeDefaultPart(const QStringList& fields) override;

public slots:
    void setEnvironment(const QString& environment_name);
    void handleTeamSettingsFileChanged();

signals:
    void selectionChanged(const QString& family, const QString& device);

private slots:
    void on_cmbEnvironment_currentTextChanged(const QString& new_text);
    void on_cmbEnvironment_activated(int index);
    void on_cmbFamily_currentTextChanged(const QString& new_text);
    void on_cmbDevice_currentTextChanged(const QString& new_text);
    void handleSelectionChanged();
    void refreshEnvironments();

private:
    void announce();

    Ui::AlteraDeviceSelectionWidget* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
