#pragma once

#include "buildstep.h"

#include <corvexacore/factoryitem.h>

#include <memory>

namespace Core {
class Task;
}

namespace TervalonCore {

class Cleaner;

// Deletes the design's generated items of the chosen versions, inside a
// folder when one is named, through the design cleaner without questions;
// files other steps protect ("cleanupIgnoreFiles") and the top-level file stay.
class TERVALONCORE_EXPORT BuildStepCleanDesign : public Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepCleanDesign(QObject* parent = nullptr);
    ~BuildStepCleanDesign() override;

    static Core::FactoryItem<QObject, BuildStepCleanDesign> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    QMap<QString, int> refresh() override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

private slots:
    void handleStartTaskRequest();

private:
    std::unique_ptr<Cleaner> m_cleaner;
    Core::Task* m_task;
};

} // namespace TervalonCore
