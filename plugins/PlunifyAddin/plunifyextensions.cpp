/*
 * Answers the build system's questions about Plunify steps and flow templates by searching the
 * table in PlunifyFlows. Two methods list names for a design type or a flow, and the others turn
 * such a name into a new template, a new step, an icon or a category. The object keeps no state of
 * its own, so the answers depend on the arguments and that table.
 */
#include "plunifyextensions.h"

#include "buildstepplunifyoperation.h"
#include "plunifyflows.h"

#include <builds/buildconfiguration.h>

#include <QIcon>

namespace Plugins {

using TervalonCore::Interfaces::BuildStep;

struct PlunifyExtensions::Data
{
};

PlunifyExtensions::PlunifyExtensions(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("PlunifyExtensions"));
}

PlunifyExtensions::~PlunifyExtensions()
{
    delete d;
}

QStringList PlunifyExtensions::providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const
{
    const QString type = parameters.designTypeName;
    // An empty type passes, so a caller that names no design type is offered the templates too.
    if (!type.isEmpty() && type != QLatin1String("Firmware Design"))
        return QStringList();
    QStringList names;
    for (const PlunifyFlow& flow : PlunifyFlows::all())
        names << flow.templateName;
    return names;
}

TervalonCore::BuildConfiguration* PlunifyExtensions::buildConfiguration(const QString& name) const
{
    const PlunifyFlow* flow = PlunifyFlows::byTemplateName(name);
    // An unknown name gives null; a known one gives a new object at each call, already in its
    // default state.
    return flow ? flow->createTemplate() : nullptr;
}

BuildStep* PlunifyExtensions::buildStep(const QString& name) const
{
    const PlunifyFlow* flow = PlunifyFlows::byStepName(name);
    return flow ? new BuildStepPlunifyOperation(flow->tool) : nullptr;
}

QStringList PlunifyExtensions::providedBuildSteps(BuildStep::StepTypeFlags types,
                                                  const QString& configuration_id) const
{
    if (!types.testFlag(BuildStep::StepBuild))
        return QStringList();
    QStringList names;
    for (const PlunifyFlow& flow : PlunifyFlows::all()) {
        // With no flow named, the Quartus and ISE steps are listed and the Vivado step is not;
        // "Xilinx Vivado Flow" lists the Vivado step alone.
        if (configuration_id.isEmpty() ? flow.offeredWithoutFlow : configuration_id == flow.vendorFlow)
            names << flow.step().name;
    }
    return names;
}

QIcon PlunifyExtensions::buildStepIcon(const QString& name) const
{
    const PlunifyFlow* flow = PlunifyFlows::byStepName(name);
    return flow ? flow->step().icon() : QIcon();
}

Core::CorvexaCategory PlunifyExtensions::buildStepCategory(const QString& name) const
{
    const PlunifyFlow* flow = PlunifyFlows::byStepName(name);
    return flow ? flow->step().stepCategory() : Core::CorvexaCategory(QString());
}

} // namespace Plugins
