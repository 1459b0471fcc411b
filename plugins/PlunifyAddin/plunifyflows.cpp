/*
 * Holds the one table of Plunify flows and the classes that create their steps and templates.
 * PlunifyFlows::all() builds the table on first use, and the lookups by tool, step name and
 * template name search it. A row points to a step factory and a template factory, which know just
 * the tool; a template looks its row up again for its name, description and tag.
 */
#include "plunifyflows.h"

#include "buildstepplunifyoperation.h"

#include <AlteraQuartusAddin/alterabuildconfigurationtemplate.h>
#include <XilinxAddin/xilinxbuildconfigurationtemplateise.h>
#include <XilinxAddin/xilinxbuildconfigurationtemplatevivado.h>

#include <builds/buildsteplist.h>

namespace Plugins {

namespace {

class PlunifyOperationFactory : public Core::FactoryInterface<QObject>
{
public:
    explicit PlunifyOperationFactory(PlunifyStepFrame::Tool tool)
        : m_tool(tool)
    {
    }
    QObject* createInstance() const override { return new BuildStepPlunifyOperation(m_tool); }

private:
    PlunifyStepFrame::Tool m_tool;
};

// Everything of the vendor template (installation, device, top level,
// configuration identity), with the flow's step as its default state. The
// vendor template takes a tool version, not a name: the version of the
// active installation is used, and the object is named after the template.
template<class VendorTemplate>
class PlunifyBackendTemplate : public VendorTemplate
{
public:
    explicit PlunifyBackendTemplate(PlunifyStepFrame::Tool tool)
        : VendorTemplate(QString(), nullptr)
        , m_tool(tool)
    {
        // This goes back into PlunifyFlows::all(), so no template may be created while the table
        // is still being built. The factories keep to that: their constructors store the tool and
        // create nothing.
        const PlunifyFlow* flow = PlunifyFlows::byTool(tool);
        // The base class is a template parameter, so its members are found only through this->.
        this->setObjectName(flow->templateName);
        this->setDefaultDescription(flow->templateDescription);
        this->setConfigurationDescription(QString());
    }

    void restoreDefaultState() override
    {
        // Clearing comes before the insertion so that the Plunify step goes into an emptied
        // configuration, also when the defaults are restored again later.
        this->clear();
        if (TervalonCore::BuildStepList* list = this->buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild))
            list->insertStep(0, new BuildStepPlunifyOperation(m_tool), false);
        this->setRunState(TervalonCore::BuildConfiguration::StateNeverRun, false);
    }

    Core::InstanceFactoryInfo instanceFactoryInfo() const override
    {
        // The tag is the one registerFactories() registers the template factory under, so a saved
        // configuration comes back as the Plunify template and not as the vendor's.
        return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), PlunifyFlows::byTool(m_tool)->templateTag,
                                         this->objectName());
    }

private:
    PlunifyStepFrame::Tool m_tool;
};

template<class VendorTemplate>
class PlunifyTemplateFactory : public Core::FactoryInterface<QObject>
{
public:
    explicit PlunifyTemplateFactory(PlunifyStepFrame::Tool tool)
        : m_tool(tool)
    {
    }
    QObject* createInstance() const override { return new PlunifyBackendTemplate<VendorTemplate>(m_tool); }

private:
    PlunifyStepFrame::Tool m_tool;
};

} // namespace

TervalonCore::BuildStepDescriptor PlunifyFlow::step() const
{
    return BuildStepPlunifyOperation::staticDescriptor(tool);
}

TervalonCore::BuildConfiguration* PlunifyFlow::createTemplate() const
{
    // The cast is not checked at run time, so templateFactory must be one that creates build
    // configurations. The constructor does not insert the Plunify step, hence the explicit call
    // that restores the default state.
    auto* configuration = static_cast<TervalonCore::BuildConfiguration*>(templateFactory->createInstance());
    configuration->restoreDefaultState();
    return configuration;
}

const QList<PlunifyFlow>& PlunifyFlows::all()
{
    // The factories are static because the rows below keep plain pointers to them; they last as
    // long as the table and are not deleted by its users.
    static PlunifyOperationFactory quartus_step(PlunifyStepFrame::Quartus);
    static PlunifyOperationFactory ise_step(PlunifyStepFrame::Ise);
    static PlunifyOperationFactory vivado_step(PlunifyStepFrame::Vivado);
    static PlunifyTemplateFactory<AlteraBuildConfigurationTemplate> quartus_template(PlunifyStepFrame::Quartus);
    static PlunifyTemplateFactory<XilinxBuildConfigurationTemplateIse> ise_template(PlunifyStepFrame::Ise);
    static PlunifyTemplateFactory<XilinxBuildConfigurationTemplateVivado> vivado_template(PlunifyStepFrame::Vivado);
    // Each row follows the field order of PlunifyFlow. The lookups return the first match, so
    // tools, step names and template names must stay distinct.
    static const QList<PlunifyFlow> flows{
        {PlunifyStepFrame::Quartus, QStringLiteral("Altera Quartus Flow"), true,
         QStringLiteral("Plunify Altera Quartus Flow"), tr("Template configuration for the Altera Plunify design flow."),
         QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Plunify.Altera"), &quartus_step, &quartus_template},
        {PlunifyStepFrame::Ise, QStringLiteral("Xilinx ISE Flow"), true, QStringLiteral("Plunify Xilinx ISE Flow"),
         tr("Template configuration for the Xilinx ISE Plunify design flow."),
         QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx"), &ise_step, &ise_template},
        {PlunifyStepFrame::Vivado, QStringLiteral("Xilinx Vivado Flow"), false,
         QStringLiteral("Plunify Xilinx Vivado Flow"),
         tr("Template configuration for the Xilinx Vivado Plunify design flow."),
         QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx.Vivado"), &vivado_step,
         &vivado_template}};
    return flows;
}

const PlunifyFlow* PlunifyFlows::byTool(PlunifyStepFrame::Tool tool)
{
    // The result points into the static table, so it stays valid after the call and must not be
    // deleted.
    for (const PlunifyFlow& flow : all()) {
        if (flow.tool == tool)
            return &flow;
    }
    return nullptr;
}

const PlunifyFlow* PlunifyFlows::byStepName(const QString& name)
{
    for (const PlunifyFlow& flow : all()) {
        if (flow.step().name == name)
            return &flow;
    }
    return nullptr;
}

const PlunifyFlow* PlunifyFlows::byTemplateName(const QString& name)
{
    for (const PlunifyFlow& flow : all()) {
        // The whole name must match, including case: "Plunify Xilinx ISE Flow" finds a row, the
        // vendor's "Xilinx ISE Flow" gives null.
        if (flow.templateName == name)
            return &flow;
    }
    return nullptr;
}

} // namespace Plugins
