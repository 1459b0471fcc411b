#pragma once

#include "xilinxbuildconfigurationtemplate.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Xilinx ISE Flow": the default steps of an
// ISE build from core generation to the bit file, the binding of the
// configuration to one of the ISE installations (at creation, on load, on a
// switch and before each run), and the report viewer xreport as its results.
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplateIse
    : public XilinxBuildConfigurationTemplate
{
    Q_OBJECT

public:
    // An empty version takes the active ISE installation's version.
    explicit XilinxBuildConfigurationTemplateIse(
        const QString& version = QString(), QObject* parent = nullptr);
    ~XilinxBuildConfigurationTemplateIse() override;

    static Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateIse> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QString configurationID() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    void restoreDefaultState() override;
    TervalonCore::RefreshMessages refresh(
        TervalonCore::RefreshMessages messages = TervalonCore::RefreshMessages(),
        bool clear_macros = true, bool notify = true) override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
        QList<QPointer<QObject>>& import_list) override;
    bool aboutToRun() override;
    bool canShowResults(QString* text, QIcon* icon) const override;
    bool showResults() override;
    // The environment and target part panel of the build configuration
    // editor, made on the first call.
    QWidget* generalSettingsWidget() override;
    void refreshDesignInformation() override;

public slots:
    // Binds the configuration to another ISE installation and reloads the
    // steps' properties for its version.
    void handleEnvironmentChanged(const QString& new_environment_name);

private slots:
    void handleDeviceChangedFromWidgetSide();

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
