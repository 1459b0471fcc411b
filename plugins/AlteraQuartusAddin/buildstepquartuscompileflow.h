#pragma once

#include "alteraquartusaddin_global.h"

#include <builds/buildstep.h>

#include <corvexacore/factoryitem.h>

namespace Core {
class Task;
}

namespace Plugins {

// The build step "Quartus Compile": writes the design's Quartus project into
// the build target folder through the project writer, with the
// configuration's environment and part, then runs the environment's
// quartus_sh --flow compile on it there. A tool that exits non-zero, crashes
// or is stopped fails the step.
class ALTERAQUARTUSADDIN_EXPORT BuildStepQuartusCompileFlow : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepQuartusCompileFlow(QObject* parent = nullptr);
    ~BuildStepQuartusCompileFlow() override;

    static Core::FactoryItem<QObject, BuildStepQuartusCompileFlow> factory;
    static QString staticStepName();
    static Core::CorvexaCategory staticStepCategory();
    static QIcon staticStepIcon();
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
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    TervalonCore::BuildStepConfigWidget* stepConfigWidget() override;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                   TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();

private:
    bool writeProject(const QString& project_path, const QString& environment, const QString& family,
                      const QString& device);
    void runQuartus(const QString& program, const QStringList& arguments, const QString& folder);

    struct Data;
    Data* d;
};

} // namespace Plugins
