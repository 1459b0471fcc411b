#pragma once

#include "plunifyaddin_global.h"

#include <builds/buildstep.h>

#include <QStringList>

namespace Core {
class Task;
}
namespace TervalonCore {
class BuildStepProperty;
class TervalonProcess;
} // namespace TervalonCore

namespace Plugins {

// What the three Plunify operation steps (Quartus, ISE, Vivado) share: their
// task and client process, the property dependencies, the design checks, the
// run that writes the vendor project and starts the Plunify client's
// cloudcompile.tcl in the vendor's Tcl shell, and the capture of the job id
// the client prints. Each step owns one frame; the frame never outlives it.
class PLUNIFYADDIN_EXPORT PlunifyStepFrame
{
public:
    enum Tool { Quartus, Ise, Vivado };

    PlunifyStepFrame(TervalonCore::Interfaces::BuildStep* step, Tool tool);
    ~PlunifyStepFrame();

    Core::Task* task() const { return m_task; }
    TervalonCore::TervalonProcess* process() const { return m_process; }
    Tool tool() const { return m_tool; }
    bool running() const { return m_running; }

    // "Altera", "Xilinx ISE" or "Xilinx Vivado": the words in display names.
    QString vendorLabel() const;
    // The property definition file below the session path.
    QString propertyFilePath() const;
    // The folder below the client's "tcl" folder with this tool's scripts.
    QString clientFolderName() const;
    QString projectSuffix() const;

    void initialize(Core::Interfaces::ITask* task);
    void initializeDependencies();
    void stepPropertyChanged(TervalonCore::Interfaces::BuildStep* step);
    QMap<QString, int> refresh(QMap<QString, int> messages) const;
    QStringList dependentFiles() const;

    // The run, on the task's start request.
    void run();
    // One line of the client's standard output.
    void captureJobId(const QString& line);

    TervalonCore::BuildStepProperty* property(const char* name) const;
    QString propertyValue(const char* name) const;

    // The client's command line for a run whose project file and client
    // script are given: program arguments in order.
    QStringList clientArguments(const QString& script, const QString& project);

private:
    struct Target;
    bool readTarget(Target* target);
    bool resolvePrograms(Target* target);
    void registerOutputs(const Target& target);
    bool writeProject(const Target& target);
    void runClient(const Target& target);
    void switchModeOnSuccess(const QString& operation);
    void createProcess(const QString& operation);
    void fail(const QString& message);
    QString jobIdentity();
    bool uploadOperation(const QString& operation, bool present) const;

    TervalonCore::Interfaces::BuildStep* m_step;
    Tool m_tool;
    Core::Task* m_task;
    TervalonCore::TervalonProcess* m_process = nullptr;
    bool m_dependenciesReady = true;
    bool m_uploadRunning = false;
    bool m_running = false;
};

} // namespace Plugins
