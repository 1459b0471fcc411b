#pragma once

#include "plunifyaddin_global.h"

#include <builds/buildstep.h>

#include <corvexacore/factoryitem.h>

namespace Plugins {

class PlunifyStepFrame;

// The build step "Plunify Operation (Altera)": writes the design's Quartus project into
// the build target folder and runs the Plunify client's cloudcompile.tcl on
// it to submit a compile or closure job or to download a job's results.
class PLUNIFYADDIN_EXPORT BuildStepPlunifyOperationAltera : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepPlunifyOperationAltera(QObject* parent = nullptr);
    ~BuildStepPlunifyOperationAltera() override;

    static Core::FactoryItem<QObject, BuildStepPlunifyOperationAltera> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    QStringList getDependentFiles() const override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    QString stepHelpID() const override;
    TervalonCore::BuildStepConfigWidget* stepConfigWidget() override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

    // What the runs share with the other Plunify steps.
    PlunifyStepFrame* frame() const { return m_frame; }

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                   TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();
    void logProgressOutput(const QString& line);

private:
    PlunifyStepFrame* m_frame;
};

} // namespace Plugins
