#pragma once

#include "plunifyaddin_global.h"
#include "plunifystepframe.h"

#include <builds/describedbuildstep.h>

namespace Plugins {

// The build step "Plunify Operation (<vendor tool>)": writes the design's
// vendor project into the build target folder and runs the Plunify client's
// cloudcompile.tcl on it to submit a compile or closure job or to download a
// job's results. One class serves the three vendor tools; the tool chooses
// the step's descriptor and its frame's behaviour.
class PLUNIFYADDIN_EXPORT BuildStepPlunifyOperation : public TervalonCore::DescribedBuildStep
{
    Q_OBJECT

public:
    explicit BuildStepPlunifyOperation(PlunifyStepFrame::Tool tool, QObject* parent = nullptr);
    ~BuildStepPlunifyOperation() override;

    static TervalonCore::BuildStepDescriptor staticDescriptor(PlunifyStepFrame::Tool tool);

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    Core::Interfaces::ITask* stepTask() const override;

    // What the runs share with the other Plunify steps.
    PlunifyStepFrame* frame() const { return m_frame; }

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                   TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();
    // Connected by name from the frame's client process.
    void logProgressOutput(const QString& line);

private:
    PlunifyStepFrame* m_frame;
};

} // namespace Plugins
