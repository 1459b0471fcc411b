#pragma once

#include "isestepframe.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The one step of a Vivado build: writes a non-project Vivado Tcl script
// for the design (sources, constraints, synthesis, optimisation, placement,
// routing, bitstream) into the target folder and runs it with the vivado
// program of the configuration's Vivado installation.
class XILINXADDIN_EXPORT BuildStepVivado : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepVivado(QObject* parent = nullptr);
    ~BuildStepVivado() override;

    static Core::FactoryItem<QObject, BuildStepVivado> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    QStringList getDependentFiles() const override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    TervalonCore::BuildStepConfigWidget* stepConfigWidget() override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

    // The argument text of one Vivado command made from the properties.
    // Every value is one Tcl word, so that it reaches the command whole.
    QString commandLineArguments(const QList<TervalonCore::BuildStepProperty*>& properties) const;
    // The lines of the flow script for the step's design and configuration;
    // empty without either.
    QStringList scriptLines() const;
    // Where the run writes the script: <target>/<top level>_vivado.tcl.
    QString scriptPath() const;
    // The configuration's part in Vivado's own form.
    QString vivadoPart() const;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();

private:
    void run();
    QString stageArguments(const QString& category) const;
    bool switchOn(const QString& name) const;

    IseStepFrame m_frame;
};

} // namespace Plugins
