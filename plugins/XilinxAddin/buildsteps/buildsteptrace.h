#pragma once

#include "isestepframe.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs trce, the static timing analysis of the placed and routed design.
class XILINXADDIN_EXPORT BuildStepTrace : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepTrace(QObject* parent = nullptr);
    ~BuildStepTrace() override;

    static Core::FactoryItem<QObject, BuildStepTrace> factory;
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
    QString preferredBeforeStepName() const override;
    QString preferredAfterStepName() const override;
    QStringList arguments() const;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();

private:
    void run();

    IseStepFrame m_frame;
};

} // namespace Plugins
