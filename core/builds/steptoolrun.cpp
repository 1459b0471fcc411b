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
    return process;
}

StepToolEnd runStepTool(TervalonProcess* process, Core::Task* task, const Interfaces::BuildStep* step,
                        const QString& program, const QStringList& arguments, const QString& folder,
                        bool closeInput)
{
    StepToolEnd end;
    process->setParentTask(task);
    process->process()->setWorkingDirectory(folder);
    task->setCanStop(true);
    if (program.isEmpty() || !process->startProcess(program, arguments, QIODevice::ReadWrite, 30000)) {
        task->setCanStop(false);
        process->removeParentTask();
        return end;
    }
    if (closeInput)
        process->process()->closeWriteChannel();
    process->waitForDone(-1, QEventLoop::AllEvents);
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
