#pragma once

#include "xilinxaddin_global.h"
#include "xilinxmanager.h"

#include <builds/buildstepconfigwidget.h>

class QComboBox;

namespace TervalonCore {
class BuildConfiguration;
}

namespace Plugins {

// What the general settings of the ISE and Vivado flows share: the family's
// installations in a combo box above the part chooser, folded into a panel
// that names the target device. The widget shows the configuration's
// environment and part; it writes nothing into the configuration but reports
// the user's choices through environmentChanged() and deviceChanged(), which
// the template turns into property values. The user's choice of a configured
// environment makes it the system's active one of its family; showing one,
// the configuration's or the active one, writes no setting.
class XILINXADDIN_EXPORT XilinxBuildConfigurationGeneralWidget
    : public TervalonCore::BuildStepConfigWidget
{
    Q_OBJECT

public:
    ~XilinxBuildConfigurationGeneralWidget() override;

    QString summaryText() const override { return QString(); }
    QString displayName() const override { return QString(); }
    bool setReadOnly(bool read_only) override;

    // Shows the configuration's part in the chooser.
    void refreshCurrentPart();
    QString currentPart(XilinxManager::DeviceNameFormat format) const;
    QString currentEnvironment() const;
    XilinxManager::EnvironmentScope environmentScope() const;

signals:
    void environmentChanged(const QString& new_environment_name);
    void deviceChanged();

protected:
    XilinxBuildConfigurationGeneralWidget(TervalonCore::BuildConfiguration* configuration,
        XilinxManager::EnvironmentScope scope, const char* function_name, QWidget* parent);
    // Called by the flow's widget once its form is set up.
    void setUpForm(QComboBox* environments, QWidget* holder);

private slots:
    void handleDeviceSelectionChanged(const QString& part_name);
    void handleEnvironmentSelectionChanged(const QString& new_text);
    void setIseEnvironment(const QString& environment_name);
    void setCurrentPart(const QString& architecture_name, const QString& device_name,
        const QString& package, const QString& speed);
    void refreshEnvironments();

private:
    QString configuredPart() const;
    static bool isSamePart(const QStringList& shown, const QStringList& wanted);
    QStringList environments() const;
    QString activeEnvironment() const;
    void makeActive(const QString& environment_name) const;

    struct Data;
    Data* d;
};

} // namespace Plugins
