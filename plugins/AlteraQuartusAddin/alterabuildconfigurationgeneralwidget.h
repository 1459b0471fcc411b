#pragma once

#include "alteraquartusaddin_global.h"

#include <builds/buildstepconfigwidget.h>

namespace Ui {
class AlteraBuildConfigurationGeneralWidget;
}
namespace TervalonCore {
class BuildConfiguration;
}

namespace Plugins {

class AlteraDeviceSelectionWidget;

// The general settings of an "Altera Quartus Flow" configuration: its
// Quartus environment and target part. It shows the configuration's
// properties and reports the user's choices through environmentChanged()
// and deviceChanged(); the configuration writes them.
class ALTERAQUARTUSADDIN_EXPORT AlteraBuildConfigurationGeneralWidget : public TervalonCore::BuildStepConfigWidget
{
    Q_OBJECT

public:
    explicit AlteraBuildConfigurationGeneralWidget(TervalonCore::BuildConfiguration* configuration,
                                                   QWidget* parent = nullptr);
    ~AlteraBuildConfigurationGeneralWidget() override;

    QString summaryText() const override { return QString(); }
    QString displayName() const override { return QString(); }
    bool setReadOnly(bool read_only) override;

    QString currentEnvironment() const;
    QString currentArchitecture() const;
    QString currentDevice() const;
    AlteraDeviceSelectionWidget* deviceSelectionWidget() const;
    void refreshCurrentPart();

signals:
    void environmentChanged(const QString& environment_name);
    void deviceChanged();

private slots:
    void handleDeviceSelectionChanged(const QString& family, const QString& device);
    void handleEnvironmentSelectionChanged(const QString& text);
    void setIseEnvironment(const QString& environment_name);
    bool setCurrentPart(const QString& family, const QString& device);
    void refreshEnvironments();

private:
    Ui::AlteraBuildConfigurationGeneralWidget* ui;
    struct Data;
    Data* d;
};

} // namespace Plugins
