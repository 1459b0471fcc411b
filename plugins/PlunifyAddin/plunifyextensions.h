#pragma once

#include "plunifyaddin_global.h"

#include <builds/ibuildstepprovider.h>
#include <interfaces/ibuildconfigurationprovider.h>

#include <QObject>

namespace Plugins {

// How the build system finds the Plunify steps and flow templates: the
// templates for firmware designs, and each vendor's Plunify step in the
// build list of that vendor's flow (Plunify configurations report their
// vendor flow's identity, so they are served the same).
class PLUNIFYADDIN_EXPORT PlunifyExtensions : public QObject,
                                              public TervalonCore::Interfaces::IBuildStepProvider,
                                              public TervalonCore::Interfaces::IBuildConfigurationProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IBuildStepProvider TervalonCore::Interfaces::IBuildConfigurationProvider)

public:
    explicit PlunifyExtensions(QObject* parent = nullptr);
    ~PlunifyExtensions() override;

    QStringList providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const override;
    TervalonCore::BuildConfiguration* buildConfiguration(const QString& name) const override;
    QObject* objectBase() override { return nullptr; }
    const QObject* objectBase() const override { return nullptr; }
    TervalonCore::Interfaces::BuildStep* buildStep(const QString& name) const override;
    QStringList providedBuildSteps(TervalonCore::Interfaces::BuildStep::StepTypeFlags types,
                                   const QString& configuration_id) const override;
    QIcon buildStepIcon(const QString& name) const override;
    Core::CorvexaCategory buildStepCategory(const QString& name) const override;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
