#pragma once

#include "xilinxaddin_global.h"
#include "xilinxmanager.h"

#include <FirmwareBase/ipartcatalogue.h>

#include <QWidget>

namespace Ui {
class XilinxDeviceSelectionWidget;
}

namespace Plugins {

// Picks a Xilinx target part as a chain of choices (environment, family,
// device, package, speed), each reloading the ones after it from the Xilinx
// manager, beside the team's frequently used parts kept in the firmware team
// settings file (the frame FirmwareBase::PartSelectionWidget, which this
// widget feeds as the Xilinx catalogue). Every change of the selection is
// announced with the part name in the automatic format.
class XILINXADDIN_EXPORT XilinxDeviceSelectionWidget : public QWidget, public FirmwareBase::IPartCatalogue
{
    Q_OBJECT

public:
    XilinxDeviceSelectionWidget(XilinxManager::EnvironmentScopes environment_scopes,
                                const QString& selected_environment = QString(), bool expand_frequent_parts = true,
                                bool activate_selected_environment = true, QWidget* parent = nullptr);
    ~XilinxDeviceSelectionWidget() override;

    QString currentEnvironment() const;
    QString currentArchitecture() const;
    QString currentDevice() const;
    QString currentPackage() const;
    QString currentSpeed() const;
    bool currentPartValid() const;
    // Whether the environment shown lists any family (its catalogue could be read).
    bool offersParts() const;
    QString currentPartName() const;
    QString currentPart(XilinxManager::DeviceNameFormat format) const;

    bool setCurrentPart(const QString& architecture, const QString& device, const QString& package,
                        const QString& speed);
    // Shows the part in an environment of the list that offers it: the one
    // shown when it does, else the first that does (shown without making it
    // active). When none does, no part is shown and false is answered.
    bool showOfferedPart(const QString& architecture, const QString& device, const QString& package,
                         const QString& speed);
    // Shows no part: no family chosen, no devices, packages or speeds listed.
    void clearPart();
    void setEnvironmentSelectionVisible(bool visible);
    void setDefaultPart();

    static QString invalidPartName();

    QString partVendor() const override;
    int partFieldCount() const override { return 4; }
    QStringList currentPartFields() const override;
    bool showPart(const QStringList& fields) override;
    void makeDefaultPart(const QStringList& fields) override;

public slots:
    void setActiveEnvironment(const QString& environment_name);
    void handleTeamSettingsFileChanged();

signals:
    void selectionChanged(const QString& part_name);
    // The user chose the part: a family, device, package or speed grade
    // picked in its box, or a saved part. Never sent for what the program
    // shows (a part set from outside, another environment followed, a list
    // reloaded).
    void partChosen(const QString& part_name);

private slots:
    void refreshEnvironments(const QString& selected_environment);
    void refreshEnvironments();
    void handleSelectionChanged(const QString& part_name);
    void on_cmbEnvironments_currentTextChanged(const QString& new_text);
    void on_cmbEnvironments_activated(int index);
    void on_cmbFamily_currentTextChanged(const QString& new_text);
    void on_cmbDevice_currentTextChanged(const QString& new_text);
    void on_cmbPackage_currentTextChanged(const QString& new_text);
    void on_cmbSpeed_currentTextChanged(const QString& new_text);
    void on_cmbFamily_activated(int index);
    void on_cmbDevice_activated(int index);
    void on_cmbPackage_activated(int index);
    void on_cmbSpeed_activated(int index);

private:
    void announceChosenPart();
    void activate(const QString& environment);
    void disableControls();
    void enableControls();
    void blockComboSignals();
    void unblockComboSignals();

    Ui::XilinxDeviceSelectionWidget* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
