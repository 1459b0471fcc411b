#include "steptoolrun.h"

#include "buildstep.h"
#include "tervalonprocess.h"

#include <corvexacore/task.h>

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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
    // A folder the tool cannot be started in (a link that points nowhere, a
    // folder without access) is said as such, not as a missing program.
    if (!folder.isEmpty()) {
        const QByteArray path = QFile::encodeName(folder);
        struct stat info;
        QString why;
        if (::stat(path.constData(), &info) != 0)
            why = qt_error_string(errno);
        else if (!S_ISDIR(info.st_mode))
            why = QStringLiteral("it is no folder");
        else if (::access(path.constData(), X_OK) != 0)
            why = qt_error_string(errno);
        if (!why.isEmpty()) {
            end.startFailure = QStringLiteral("Cannot enter the working folder %1: %2").arg(folder, why);
            return end;
        }
    }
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
