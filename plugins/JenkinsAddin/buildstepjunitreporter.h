#pragma once

#include <builds/buildstep.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>

namespace Core {
class Task;
}

namespace Plugins {
namespace Jenkins {

// A build step that writes a JUnit XML report of its configuration's last
// run (one test case per step that ran or was skipped, an error per failed
// step with its error messages), so that a CI server shows the build of a
// design like a test run. It belongs among the finalization steps.
class BuildStepJUnitReporter : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepJUnitReporter(QObject* parent = nullptr);
    ~BuildStepJUnitReporter() override;

    static Core::FactoryItem<QObject, BuildStepJUnitReporter> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    // The report of the configuration's steps as they stand: the XML
    // declaration line and the "testsuites" document. Times are written in
    // total seconds with milliseconds ("75.120"), never wrapping at a minute.
    static QString reportText(const TervalonCore::BuildConfiguration* configuration);
    static QString secondsText(int msec);

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    QMap<QString, int> refresh() override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    TervalonCore::BuildStepConfigWidget* stepConfigWidget() override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

private slots:
    void handleStartTaskRequest();

private:
    QString reportPath() const;

    Core::Task* m_task;
};

} // namespace Jenkins
} // namespace Plugins
