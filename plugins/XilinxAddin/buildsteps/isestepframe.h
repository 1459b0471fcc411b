#pragma once

#include "../xilinxaddin_global.h"

#include <builds/buildstep.h>

#include <functional>

namespace Core {
class Task;
}
namespace TervalonCore {
class BuildStepProperty;
class TervalonProcess;
} // namespace TervalonCore

namespace Plugins {

// What the seven ISE build steps share: their task and tool process, the
// dependencies-ready guard, loading their property definitions, the check of
// the configuration's target architecture, turning properties into
// command-line arguments, and a tool run that waits on the event loop for the
// program's end. Each step owns one frame; the frame never outlives it.
class XILINXADDIN_EXPORT IseStepFrame
{
public:
    // stoppable: whether the task can be stopped while no run is under way.
    // build_member: "Continue With Preperation Steps On Fail" is hidden and
    // the three continue-on-fail values are false, false, true (else all true).
    IseStepFrame(TervalonCore::Interfaces::BuildStep* step, bool stoppable, bool build_member);
    ~IseStepFrame();

    Core::Task* task() const { return m_task; }
    TervalonCore::Interfaces::BuildStep* step() const { return m_step; }
    TervalonCore::BuildConfiguration* configuration() const;

    bool dependenciesReady = true;

    // Loads (or reloads, keeping the user's values) the definitions of the
    // tool's property file that the configuration chooses.
    void initialize(Core::Interfaces::ITask* task, const QString& tool_name);
    // The own-property reaction of the frame: re-evaluates the step's
    // dependencies when the changed property is its own and no evaluation
    // is under way.
    void stepPropertyChanged(TervalonCore::Interfaces::BuildStep* step);

    // The note of a property that depends on the target architecture while
    // none is chosen.
    static inline const QString kArchitectureUnsetNote
        = QStringLiteral("Architecture dependent. Will become editable when applicable "
                         "architecture(s) is selected.");

    // Whether the value contains one of the family names, ignoring case.
    static bool containsAny(const QString& value, const QStringList& families);
    // The refresh frame of the steps that check the target architecture.
    QMap<QString, int> checkArchitecture(
        QMap<QString, int> messages, const QStringList& families) const;
    void configurationPropertyChanged(
        TervalonCore::BuildStepProperty* property, const QStringList& families) const;
    // Warns of each core search path of the step's design that does not
    // exist, naming the step.
    void warnMissingCoreSearchPaths(QMap<QString, int>* messages) const;
    // The files target/<top level><suffix> that exist, in the suffixes' order.
    QStringList existingTargetFiles(const QStringList& suffixes) const;
    QString topLevelName() const;
    // The version generics of the design's top level as the coding
    // conventions name them: "<major name>=<major> <minor name>=<minor>",
    // each part only when it is switched on and named.
    static QString versionGenerics(const TervalonCore::Interfaces::IDesign* design);

    // How a step turns its properties into arguments.
    struct ArgumentRules
    {
        bool enums = true;
        bool strings = true;
        bool integers = true;
        bool files = false;
        bool paths = false;
        bool lists = false;
        // "Additional Arguments" split at every blank with empty pieces kept.
        bool keepEmptyPieces = false;
        // Renders a property itself when it answers true.
        std::function<bool(const TervalonCore::BuildStepProperty*, QStringList*)> special;
    };
    // The editable properties away from their default, without the category
    // "Internal" and those without a switch (but "Additional Arguments").
    QStringList propertyArguments(const ArgumentRules& rules) const;
    static bool isInternal(const TervalonCore::BuildStepProperty* property);
    static QStringList splitWords(const QString& text, bool keep_empty);

    // A run: starts the task and fails it when the step has no design or no
    // configuration (false).
    bool beginRun();
    // Fails the run with an error message.
    void fail(const QString& message);
    // The design's top level names the tool's input (or top module); without
    // a top-level file the name would fall back to the design's own name and
    // the tool would run on nothing. Fails the run, naming what is missing,
    // and answers false when the design has none.
    bool requireTopLevel();
    static QString missingTopLevelMessage(
        const TervalonCore::Interfaces::IDesign* design, const QString& step_name);

    enum ToolOutcome { ToolSucceeded, ToolFailed, ToolNotStarted, ToolStopped };
    // Runs one program of the configuration's ISE environment in the target
    // folder and waits for its end with the event loop running. A program
    // that does not start completes the task as failed with the launch
    // message and the program path; a non-zero exit is logged naming the
    // program and its exit code.
    ToolOutcome runTool(const QString& label, const QString& program_name,
        const QStringList& arguments, const QString& launch_failure);
    // runTool() for a program given by its full path. The tool process is
    // created on the first run, named process_name; ise_output sets the ISE
    // message parsing on it.
    ToolOutcome runProgram(const QString& process_name, const QString& program,
        const QString& program_name, const QStringList& arguments, const QString& launch_failure,
        bool ise_output = true);
    // Completes the run after the last tool: successful (from the log),
    // failed or stopped.
    void finishRun(ToolOutcome outcome);
    // runTool() then finishRun(), for the steps that run one program.
    void runSingleTool(const QString& label, const QString& program_name,
        const QStringList& arguments, const QString& launch_failure);
    // The path runTool() starts for the program.
    QString programPath(const QString& program_name) const;
    QString lastProgram() const { return m_lastProgram; }
    int lastExitCode() const { return m_lastExitCode; }
    bool running() const { return m_running; }
    // Refuses a start while a run is under way; true when the run may start.
    bool acceptStart();

    TervalonCore::TervalonProcess* process() const { return m_process; }

private:
    TervalonCore::Interfaces::BuildStep* m_step;
    Core::Task* m_task;
    TervalonCore::TervalonProcess* m_process = nullptr;
    QString m_lastProgram;
    int m_lastExitCode = 0;
    bool m_running = false;
};

} // namespace Plugins
