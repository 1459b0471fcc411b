#pragma once

#include "isestepframe.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs ngdbuild: turns the synthesized (or given) netlist with the
// design's constraints into the translated design (.ngd).
class XILINXADDIN_EXPORT BuildStepTranslate : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepTranslate(QObject* parent = nullptr);
    ~BuildStepTranslate() override;

    static Core::FactoryItem<QObject, BuildStepTranslate> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    TervalonCore::BuildStepConfigWidget* stepConfigWidget() override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    QString preferredBeforeStepName() const override;
    QString preferredAfterStepName() const override;
    // The arguments of ngdbuild for a run (may add the netlist as an input
    // file); empty, with the run failed, when there is no netlist to read.
    QStringList arguments();

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();

private:
    QString inputNetlist();
    void run();

    IseStepFrame m_frame;
};

} // namespace Plugins
