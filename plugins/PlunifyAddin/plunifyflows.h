#pragma once

#include "plunifyaddin_global.h"
#include "plunifystepframe.h"

#include <builds/describedbuildstep.h>

#include <corvexacore/factoryinterface.h>

#include <QCoreApplication>

namespace TervalonCore {
class BuildConfiguration;
}

namespace Plugins {

// One Plunify flow, per vendor tool: the operation step and the build
// configuration template ("Plunify <vendor flow>") whose default state is
// that one step. The template is the vendor's own flow template with the
// template's name, description and factory tag. Names and tags are stored
// in build configurations.
struct PLUNIFYADDIN_EXPORT PlunifyFlow
{
    PlunifyStepFrame::Tool tool;
    // The configuration id of the vendor flow whose editor offers the step.
    QString vendorFlow;
    // Whether the step is offered where no flow is named.
    bool offeredWithoutFlow;
    QString templateName;
    QString templateDescription;
    QString templateTag;
    Core::FactoryInterface<QObject>* stepFactory;
    Core::FactoryInterface<QObject>* templateFactory;

    TervalonCore::BuildStepDescriptor step() const;
    // A new template in its default state.
    TervalonCore::BuildConfiguration* createTemplate() const;
};

class PLUNIFYADDIN_EXPORT PlunifyFlows
{
    Q_DECLARE_TR_FUNCTIONS(Plugins::PlunifyFlows)

public:
    // Altera Quartus, Xilinx ISE, Xilinx Vivado: the order they are offered in.
    static const QList<PlunifyFlow>& all();
    static const PlunifyFlow* byTool(PlunifyStepFrame::Tool tool);
    static const PlunifyFlow* byStepName(const QString& name);
    static const PlunifyFlow* byTemplateName(const QString& name);
};

} // namespace Plugins
