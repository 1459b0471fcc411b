#pragma once

#include <builds/ibuildstepprovider.h>

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace Plugins {
namespace Jenkins {

// The plug-in's provider object: offers the JUnit reporter step for the
// finalization steps of every build configuration, and declares the design
// property "Jenkins Urls" (the addresses of a design's Jenkins jobs, each
// "%{<profile>}/job/<name>", separated by ";").
class JenkinsExtensions : public QObject,
                          public Core::Interfaces::IAvailablePropertyProvider,
                          public TervalonCore::Interfaces::IBuildStepProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider TervalonCore::Interfaces::IBuildStepProvider)

public:
    explicit JenkinsExtensions(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QList<Core::PropertySpecification> availableProperties() const override;
    QStringList prohibitedCustomPropertiesClasses() const override { return QStringList(); }

    QStringList providedBuildSteps(TervalonCore::Interfaces::BuildStep::StepTypeFlags types,
                                   const QString& filter) const override;
    TervalonCore::Interfaces::BuildStep* buildStep(const QString& name) const override;
    QIcon buildStepIcon(const QString& name) const override;
    Core::CorvexaCategory buildStepCategory(const QString& name) const override;
};

} // namespace Jenkins
} // namespace Plugins
