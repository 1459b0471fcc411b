#pragma once

#include "buildstep.h"

#include <corvexacore/factoryitem.h>

namespace Core {
class Task;
}

namespace TervalonCore {

// Hands a file (usually a product of the build) to the desktop to open
// with the application the desktop associates with its type.
class TERVALONCORE_EXPORT BuildStepOpenFile : public Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepOpenFile(QObject* parent = nullptr);
    ~BuildStepOpenFile() override;

    static Core::FactoryItem<QObject, BuildStepOpenFile> factory;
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
    void handlePropertyValueChanged(TervalonCore::BuildStepProperty* property);

private:
    Core::Task* m_task;
};

} // namespace TervalonCore
