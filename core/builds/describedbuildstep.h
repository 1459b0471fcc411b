#pragma once

#include "buildstep.h"

#include <corvexacore/instancefactoryinfo.h>

namespace TervalonCore {

// What a step answers before and after it exists: its display name (also the
// object name a new step takes), description, icon, category, help page,
// factory tag and the steps it prefers to stand between. The name and the
// factory tag are stored in build configurations; they never change.
struct TERVALONCORE_EXPORT BuildStepDescriptor
{
    QString name;
    QString description;
    QString iconPath;
    QString category;
    QString factoryTag;
    QString helpId;
    QString preferredBefore;
    QString preferredAfter;

    QIcon icon() const { return QIcon(iconPath); }
    Core::CorvexaCategory stepCategory() const { return Core::CorvexaCategory(category); }
    // The record the design manager re-creates the step from, without an instance name.
    Core::InstanceFactoryInfo instanceFactoryInfo() const;
};

// The base of a step whose identity is data: a tool step holds its run logic
// (usually in a frame it owns) and hands its descriptor here.
class TERVALONCORE_EXPORT DescribedBuildStep : public Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit DescribedBuildStep(const BuildStepDescriptor& descriptor, QObject* parent = nullptr);
    ~DescribedBuildStep() override;

    const BuildStepDescriptor& descriptor() const { return m_descriptor; }

    QString stepName() const override { return m_descriptor.name; }
    QIcon stepIcon() const override { return m_descriptor.icon(); }
    Core::CorvexaCategory stepCategory() const override { return m_descriptor.stepCategory(); }
    QString stepDescription() const override { return m_descriptor.description; }
    QString stepHelpID() const override { return m_descriptor.helpId; }
    QString preferredBeforeStepName() const override { return m_descriptor.preferredBefore; }
    QString preferredAfterStepName() const override { return m_descriptor.preferredAfter; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

private:
    const BuildStepDescriptor m_descriptor;
};

} // namespace TervalonCore
