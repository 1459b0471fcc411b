#pragma once

#include "alteraquartusaddin_global.h"

#include <QWidget>

class QModelIndex;
namespace Ui {
class AlteraDeviceSelectionWidget;
}

namespace Plugins {

// Picks an Altera part: a Quartus environment, a family and a device, each
// reloading the next from the Quartus manager, beside the team's frequently
// used parts kept in the firmware team settings file ("Saved_Parts" /
// "Altera"). Every change of the shown part is announced with
// selectionChanged(family, device).
class ALTERAQUARTUSADDIN_EXPORT AlteraDeviceSelectionWidget : public QWidget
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
    void setDefaultPart();
    bool currentPartValid() const;
    void refreshFrequentDevicesList();
    void blockComboSignals();
    void unblockComboSignals();
    void disableControls();
    void enableControls();

public slots:
    void setEnvironment(const QString& environment_name);
    void handleTeamSettingsFileChanged();

signals:
    void selectionChanged(const QString& family, const QString& device);

private slots:
    void on_cmbEnvironment_currentTextChanged(const QString& new_text);
    void on_cmbFamily_currentTextChanged(const QString& new_text);
    void on_cmbDevice_currentTextChanged(const QString& new_text);
    void on_listParts_currentTextChanged(const QString& current_text);
    void on_listParts_clicked(const QModelIndex& index);
    void on_btnUpdateSelected_clicked();
    void on_btnRemoveSelected_clicked();
    void on_btnSaveCurrentPart_clicked();
    void on_btnSetCurrentPartDefault_clicked();
    void handleSelectionChanged();
    void refreshEnvironments();

private:
    QStringList savedPartNames() const;
    void writeSavedPart(const QString& name);
    void announce();

    Ui::AlteraDeviceSelectionWidget* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
