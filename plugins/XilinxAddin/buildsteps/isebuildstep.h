#pragma once

#include "isestepframe.h"

#include <builds/describedbuildstep.h>

#include <corvexacore/factoryitem.h>

namespace Plugins {

class IseBuildStep;

// What sets one Xilinx tool step apart from the others: its identity, the
// frame's settings and, for a step that runs one program, that program's
// command line. A new tool step fills one in; only a run that does more than
// one program adds code of its own.
struct XILINXADDIN_EXPORT IseStepDescriptor : TervalonCore::BuildStepDescriptor
{
    // The tool's property definition file ("MAP" reads MAP.csv).
    QString toolName;
    // Whether the task can be stopped while no run is under way.
    bool stoppable = false;
    // See IseStepFrame: the continue-on-fail defaults of a build-list member.
    bool buildMember = true;
    // Whether setting a design re-reads the design information the step's
    // properties show.
    bool readsDesign = false;
    // The architectures the tool supports: a refresh and a change of the
    // configuration's architecture check against them. Empty: not checked.
    QStringList families;
    // The suffixes of target/<top level> the step depends on. Empty: the
    // step answers its dependent files itself.
    QStringList outputs;

    // The neighbours the step prefers to stand before and after, asked for
    // when a step is made: the neighbours name this step in turn, so their
    // names cannot be read while this descriptor is.
    using StepName = QString (*)();
    StepName before = nullptr;
    StepName after = nullptr;

    // The one program of IseBuildStep::run(): the label of "Running %1", the
    // program of the ISE environment and the name its launch failure gives it.
    QString processLabel;
    QString program;
    QString launchName;
    // Its command line: the step's properties by these rules, "-intstyle
    // xflow", then the files (and options) that follow.
    IseStepFrame::ArgumentRules argumentRules;
    std::function<QStringList(const IseStepFrame&)> trailingArguments;
    // The patterns of its outputs that the design shows under
    // "Implementation".
    QStringList implementationOutputs;

    // Makes the step's options editable or read-only by the configuration's
    // "targetXilinxArchitecture" property (null when there is none), while
    // the step follows no property change of its own. Null: every option
    // stays as it is.
    std::function<void(IseBuildStep&, const TervalonCore::BuildStepProperty*)> followArchitecture;

    // An ISE flow step: the ISE icon and the category "Xilinx ISE Flow".
    static IseStepDescriptor iseFlow(const QString& name, const QString& description,
        const QString& factory_tag, const QString& tool_name);
    // This descriptor with the neighbours' names filled in.
    IseStepDescriptor withNeighbours() const;
};

// The base of the Xilinx tool steps: owns the step's IseStepFrame, answers the
// step's identity from its descriptor and forwards the task's start request,
// the property reactions, the architecture check and the dependent files to
// the frame. A subclass whose run is more than one program overrides run().
class XILINXADDIN_EXPORT IseBuildStep : public TervalonCore::DescribedBuildStep
{
    Q_OBJECT

public:
    explicit IseBuildStep(const IseStepDescriptor& descriptor, QObject* parent = nullptr);
    ~IseBuildStep() override;

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    QStringList getDependentFiles() const override;
    Core::Interfaces::ITask* stepTask() const override;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

protected:
    IseStepFrame& frame() { return m_frame; }
    const IseStepFrame& frame() const { return m_frame; }
    const QStringList& families() const { return m_ise.families; }
    // Runs the tool once the frame accepted the start: by default the
    // descriptor's one program, on the design's top level.
    virtual void run();

private slots:
    void handleStartTaskRequest();

private:
    const IseStepDescriptor m_ise;
    IseStepFrame m_frame;
};

// What every registered Xilinx tool step has beside its descriptor: the
// factory that re-creates it from a stored configuration, and its name before
// it exists. Step derives from IseToolStep<Step> and answers
// staticDescriptor().
template <class Step>
class XILINXADDIN_EXPORT IseToolStep : public IseBuildStep
{
public:
    explicit IseToolStep(QObject* parent = nullptr)
        : IseBuildStep(Step::staticDescriptor(), parent)
    {
    }

    static inline Core::FactoryItem<QObject, Step> factory;
    // Translated in the step's own context, as its descriptor names it.
    static QString staticStepName() { return Step::staticDescriptor().name; }
};

} // namespace Plugins
