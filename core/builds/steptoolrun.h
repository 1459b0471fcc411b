#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace Core {
class Task;
}

namespace TervalonCore {

class TervalonProcess;
namespace Interfaces {
class BuildStep;
}

// How a program that a build step ran under its task ended. Each step says
// in its own words what an end means to its user.
struct StepToolEnd
{
    enum Kind { NotStarted, Stopped, Crashed, Exited };
    Kind kind = NotStarted;
    int exitCode = 0;
    // The process task judged the run failed (an error line in its output).
    bool processFailed = false;
    // Why a run that did not start could not, when it is not the program:
    // "Cannot enter the working folder <folder>: <reason>".
    QString startFailure;
    // The step's message for a run that did not start: startFailure, or
    // programFailure when the program itself is the cause.
    QString notStartedText(const QString& programFailure) const
    {
        return startFailure.isEmpty() ? programFailure : startFailure;
    }
};

// The process a build step runs its programs with, made once per step: a
// stop request on the step's task stops the program and marks the build
// terminated, and the program ends with this one, also when this one is
// killed.
TERVALONCORE_EXPORT TervalonProcess* createStepProcess(const QString& name, Core::Task* task,
                                                       Interfaces::BuildStep* step);

// Starts `program` with `arguments` (a list, no shell) in `folder` under the
// step's task, lets the user stop it and sleeps on the event loop until it
// has ended; the workbench's input is served meanwhile. With `closeInput` the
// program reads the end of its input at once instead of waiting on a prompt
// nobody can answer.
TERVALONCORE_EXPORT StepToolEnd runStepTool(TervalonProcess* process, Core::Task* task,
                                            const Interfaces::BuildStep* step, const QString& program,
                                            const QStringList& arguments, const QString& folder,
                                            bool closeInput = false);

} // namespace TervalonCore
