#pragma once

#include "isestepframe.h"

#include <builds/describedbuildstep.h>

namespace Plugins {

// What sets one Xilinx tool step apart from the others: its identity and the
// frame's settings. A new tool step fills one in and adds its run.
struct XILINXADDIN_EXPORT IseStepDescriptor : TervalonCore::BuildStepDescriptor
{
    // The tool's property definition file ("MAP" reads MAP.csv).
    QString toolName;
    // Whether the task can be stopped while no run is under way.
    bool stoppable = false;
    // See IseStepFrame: the continue-on-fail defaults of a build-list member.
    bool buildMember = true;
    // The architectures the tool supports: a refresh and a change of the
    // configuration's architecture check against them. Empty: not checked.
    QStringList families;
    // The suffixes of target/<top level> the step depends on. Empty: the
    // step answers its dependent files itself.
    QStringList outputs;

    // An ISE flow step: the ISE icon and the category "Xilinx ISE Flow".
    static IseStepDescriptor iseFlow(const QString& name, const QString& description,
        const QString& factory_tag, const QString& tool_name);
};

// The base of the Xilinx tool steps: owns the step's IseStepFrame, answers the
// step's identity from its descriptor and forwards the task's start request,
// the property reactions, the architecture check and the dependent files to
// the frame. A subclass adds its run and whatever its tool does beyond that.
class XILINXADDIN_EXPORT IseBuildStep : public TervalonCore::DescribedBuildStep
{
    Q_OBJECT

public:
    explicit IseBuildStep(const IseStepDescriptor& descriptor, QObject* parent = nullptr);
    ~IseBuildStep() override;

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    Core::Interfaces::ITask* stepTask() const override;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

protected:
    IseStepFrame& frame() { return m_frame; }
    const IseStepFrame& frame() const { return m_frame; }
    const QStringList& families() const { return m_families; }
    // Runs the tool once the frame accepted the start.
    virtual void run() = 0;

private slots:
    void handleStartTaskRequest();

private:
    const QString m_toolName;
    const QStringList m_families;
    const QStringList m_outputs;
    IseStepFrame m_frame;
};

} // namespace Plugins
