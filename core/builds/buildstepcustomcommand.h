#pragma once

#include "buildstep.h"

#include <corvexacore/factoryitem.h>

#include <QPointer>

class QProcess;

namespace Core {
class Task;
}

namespace TervalonCore {

class TervalonProcess;

// Runs any program as a step: "Command", "Additional Arguments" and
// "Working Directory", all with macros. The program runs as a child process
// with its arguments as a list (no shell); a non-zero exit, a crash or a stop
// fails the step.
class TERVALONCORE_EXPORT BuildStepCustomCommand : public Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepCustomCommand(QObject* parent = nullptr);
    ~BuildStepCustomCommand() override;

    static Core::FactoryItem<QObject, BuildStepCustomCommand> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    QStringList getDependentFiles() const override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

    // The program and arguments a run would start, after macro expansion: the
    // words of "Command" after its first one come before "Additional
    // Arguments".
    QString program() const;
    QStringList arguments() const;
    // The folder a run starts in: "Working Directory", or the build's target
    // folder when that is empty.
    QString workingDirectory() const;

protected:
    // For steps that know their program: whether a run has nothing to do and
    // ends at once as a success without starting it (reason is logged).
    virtual bool runIsNeedless(QString* reason) const;
    // Settles what the program starts with beyond its working folder (its
    // environment) just before it is started.
    virtual void prepareProcess(QProcess* process) const;

private slots:
    void handleStartTaskRequest();
    void handlePropertyValueChanged(TervalonCore::BuildStepProperty* property);

private:
    void commandLine(QString* program, QStringList* arguments) const;

    Core::Task* m_task;
    QPointer<TervalonProcess> m_process;
};

} // namespace TervalonCore
