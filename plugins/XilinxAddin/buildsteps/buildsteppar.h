#pragma once

#include "isestepframe.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs par: places and routes the mapped design into the final design (.ncd).
class XILINXADDIN_EXPORT BuildStepPar : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepPar(QObject* parent = nullptr);
    ~BuildStepPar() override;

    static Core::FactoryItem<QObject, BuildStepPar> factory;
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
