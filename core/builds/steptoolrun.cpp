#include "steptoolrun.h"

#include "buildstep.h"
#include "tervalonprocess.h"

#include <corvexacore/task.h>

#include <QProcess>

namespace TervalonCore {

using Core::Interfaces::ITask;

TervalonProcess* createStepProcess(const QString& name, Core::Task* task, Interfaces::BuildStep* step)
{
    auto* process = new TervalonProcess(name, true, true, nullptr);
    QObject::connect(task, &Core::Task::stopTaskRequest, process, &TervalonProcess::stopProcess);
    QObject::connect(task, &Core::Task::stopTaskRequest, step, [step]() { step->setBuildTerminated(true); });
    process->setTaskType(ITask::TaskLocal);
    // A tool left running after the workbench was killed would go on writing
    // into the build folder that the next run builds in again.
    process->setEndsWithThisProgram(true);
    return process;
}

StepToolEnd runStepTool(TervalonProcess* process, Core::Task* task, const Interfaces::BuildStep* step,
                        const QString& program, const QStringList& arguments, const QString& folder,
                        bool closeInput)
{
    StepToolEnd end;
    process->setParentTask(task);
    process->process()->setWorkingDirectory(folder);
    // Input read from the null device ends at once, as a closed pipe would,
    // without a pipe and its notifier made and torn down for every run.
    if (closeInput)
        process->process()->setStandardInputFile(QProcess::nullDevice());
    task->setCanStop(true);
    const bool started =
        !program.isEmpty() && process->startProcess(program, arguments, QIODevice::ReadWrite, 30000);
    if (started)
        process->waitForDone(-1, QEventLoop::AllEvents);
    if (closeInput)
        process->process()->setStandardInputFile(QString());
    if (!started) {
        task->setCanStop(false);
        process->removeParentTask();
        return end;
    }
    task->setCanStop(false);
    const QProcess* child = process->process();
    end.processFailed = process->result() == ITask::TaskFailed;
    if (step->buildTerminated() || process->state() == ITask::TaskStopped)
        end.kind = StepToolEnd::Stopped;
    else if (child->exitStatus() == QProcess::CrashExit)
        end.kind = StepToolEnd::Crashed;
    else
        end.kind = StepToolEnd::Exited;
    end.exitCode = child->exitCode();
    process->removeParentTask();
    return end;
}

} // namespace TervalonCore
