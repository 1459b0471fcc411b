#pragma once

#include "xilinxbuildconfigurationtemplate.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Xilinx Vivado Flow": one Vivado step
// between cleaning and the processing of generated files, and the binding of
// the configuration to one of the Vivado installations (at creation, on
// load, on a switch and before each run).
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplateVivado
    : public XilinxBuildConfigurationTemplate
{
    Q_OBJECT

public:
    // An empty version takes the active Vivado installation's version.
    explicit XilinxBuildConfigurationTemplateVivado(
        const QString& version = QString(), QObject* parent = nullptr);
    ~XilinxBuildConfigurationTemplateVivado() override;

    static Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateVivado> factory;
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

public slots:
    // Binds the configuration to another Vivado installation and reloads the
    // step's properties for its version; the tool chain name stays.
    void handleEnvironmentChanged(const QString& new_environment_name);
};

} // namespace Plugins
