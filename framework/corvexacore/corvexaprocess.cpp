#include "corvexaprocess.h"

#include "processtree.h"
#include "programend.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <csignal>

namespace Core {

using Logging::Logger;

namespace {

// The process of a task, which also says why its program did not start when
// its run ended before it began (the process library saw its run's root
// start): a caller that reads the process's error reads the reason.
class TaskProcess : public QProcess
{
public:
    using QProcess::QProcess;
    void setStartProblem(const QString& problem) { setErrorString(problem); }
};

} // namespace

CorvexaProcess::CorvexaProcess(const QString& taskName, bool enableLogging,
                               bool readProcessBuffers, QObject* parent)
    : Task(taskName, enableLogging, parent)
    , m_process(new TaskProcess(this))
    , m_killTimer(new QTimer(this))
    , m_readBuffers(readProcessBuffers)
{
    setCanStop(true);
    m_killTimer->setSingleShot(true);
    m_killTimer->setInterval(DefaultStopTimeoutMs);
    connect(m_killTimer, &QTimer::timeout, this, [this]() { signalProgram(SIGKILL); });
    connect(this, &Task::stopTaskRequest, this, &CorvexaProcess::stopProcess);
    if (m_readBuffers) {
        connect(m_process, &QProcess::readyReadStandardOutput, this,
                &CorvexaProcess::handleReadyReadStandardOutput);
        connect(m_process, &QProcess::readyReadStandardError, this,
                &CorvexaProcess::handleReadyReadStandardError);
    }
    connect(m_process, &QProcess::finished, this, &CorvexaProcess::handleFinished);
    connect(m_process, &QProcess::errorOccurred, this, &CorvexaProcess::handleErrorOccurred);
    ProcessTree::bindToThisProgram(m_process);
}

CorvexaProcess::~CorvexaProcess()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        signalProgram(SIGKILL);
        m_process->waitForFinished(1000);
    }
}

void CorvexaProcess::setLineBreakStrings(const QStringList& strings)
{
    QStringList breaks;
    for (const QString& s : strings) {
        if (!s.isEmpty())
            breaks.append(s);
    }
    m_lineBreaks = breaks.isEmpty() ? QStringList{QStringLiteral("\n")} : breaks;
    m_stdoutLines.setBreakStrings(m_lineBreaks);
    m_stderrLines.setBreakStrings(m_lineBreaks);
}

void CorvexaProcess::setStopTimeout(int msecs)
{
    m_killTimer->setInterval(qMax(0, msecs));
}

int CorvexaProcess::stopTimeout() const
{
    return m_killTimer->interval();
}

int CorvexaProcess::defaultStopTimeout()
{
    return DefaultStopTimeoutMs;
}

void CorvexaProcess::setEndsWithThisProgram(bool ends)
{
    m_endsWithProgram = ends;
    if (ends)
        ProcessTree::bindToThisProgram(m_process);
    else
        ProcessTree::release(m_process);
}

// The program's whole tree when it ends with this program (it leads a group
// of its own), else the program alone.
void CorvexaProcess::signalProgram(int signal)
{
    if (m_endsWithProgram && ProcessTree::signalTree(m_pid, signal))
        return;
    if (m_process->state() != QProcess::NotRunning)
        ::kill(pid_t(m_process->processId()), signal);
}

bool CorvexaProcess::startProcess(const QString& program, const QStringList& arguments,
                                  QIODevice::OpenMode mode, int timeout)
{
    if (m_running || m_process->state() != QProcess::NotRunning) {
        logError(tr("Cannot start %1: the previous run has not ended.").arg(program));
        return false;
    }
    m_program = program;
    m_stopRequested = false;
    m_pid = 0;
    m_stdoutLines.reset();
    m_stderrLines.reset();
    startTask(-1, tr("Starting: %1 %2").arg(QDir::toNativeSeparators(program), arguments.join(QLatin1Char(' '))));
    // A program that is ending starts nothing that would keep it from ending.
    if (ProgramEnd::isRequested()) {
        completeTask(TaskFailed, tr("Cannot start %1: the program is ending.").arg(program), Logger::Error);
        return false;
    }
    m_running = true;
    ProcessTree::start(m_process, program, arguments, mode);
    const QString problem = ProcessTree::startProblem(m_process);
    if (!problem.isEmpty()) {
        // Its run ended before it began: what started of it is gone.
        m_running = false;
        m_process->waitForFinished(1000);
        static_cast<TaskProcess*>(m_process)->setStartProblem(problem);
        completeTask(TaskFailed, tr("Failed to start %1: %2.").arg(program, problem), Logger::Error);
        return false;
    }
    if (m_process->waitForStarted(timeout)) {
        m_pid = m_process->processId();
        return true;
    }
    const QString reason = m_process->errorString();
    if (m_process->state() != QProcess::NotRunning) {
        m_pid = m_process->processId();
        signalProgram(SIGKILL); // did not start within the time allowed
        m_process->waitForFinished(1000);
    }
    if (m_running) {
        m_running = false;
        completeTask(TaskFailed, tr("Failed to start %1: %2").arg(program, reason), Logger::Error);
    }
    return false;
}

bool CorvexaProcess::waitForDone(int msecs, QEventLoop::ProcessEventsFlags flags)
{
    if (!m_running)
        return true;
    QEventLoop loop;
    connect(this, &Task::taskCompleted, &loop, &QEventLoop::quit);
    if (msecs >= 0)
        QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec(flags);
    return !m_running;
}

void CorvexaProcess::stopProcess()
{
    if (m_process->state() == QProcess::NotRunning) {
        if (m_running) { // between the start and the first event
            m_running = false;
            stopTask(tr("Stopped: %1").arg(m_program));
        }
        return;
    }
    if (m_stopRequested)
        return; // ending already; the kill comes when it is due
    m_stopRequested = true;
    logWarning(ProgramEnd::isRequested() ? tr("Stopping: %1: the program is ending.").arg(m_program)
                                         : tr("Stopping: %1").arg(m_program));
    signalProgram(SIGTERM);
    m_killTimer->start();
}

void CorvexaProcess::emitLines(QProcess::ProcessChannel channel, bool all)
{
    const bool isOut = channel == QProcess::StandardOutput;
    // Merged channels have nothing to read on standard error.
    if (!isOut && m_process->processChannelMode() == QProcess::MergedChannels)
        return;
    OutputLineSplitter& splitter = isOut ? m_stdoutLines : m_stderrLines;
    // Reading an empty channel still allocates a read-sized block; a program
    // that wrote nothing (most of them, on standard error) costs nothing.
    const QProcess::ProcessChannel current = m_process->readChannel();
    m_process->setReadChannel(channel);
    QList<OutputLineSplitter::Line> lines;
    if (m_process->bytesAvailable() > 0)
        lines = splitter.take(m_process->readAll());
    m_process->setReadChannel(current);
    if (all)
        lines += splitter.finish();
    for (const OutputLineSplitter::Line& line : std::as_const(lines)) {
        const QString text = line.logText();
        if (text.trimmed().isEmpty())
            continue;
        logMessage(text, isOut ? Logger::Info : Logger::Warning);
        m_lineMarker = line.marker;
        if (isOut)
            emit newStandardOutputMessage(text);
        else
            emit newStandardErrorMessage(text);
    }
    m_lineMarker.clear();
}

void CorvexaProcess::handleReadyReadStandardOutput()
{
    emitLines(QProcess::StandardOutput, false);
}

void CorvexaProcess::handleReadyReadStandardError()
{
    emitLines(QProcess::StandardError, false);
}

void CorvexaProcess::handleFinished(int exitCode, QProcess::ExitStatus status)
{
    m_killTimer->stop();
    // What a stopped program started and left goes with it.
    if (m_stopRequested && m_endsWithProgram)
        ProcessTree::signalTree(m_pid, SIGKILL);
    if (m_readBuffers) {
        emitLines(QProcess::StandardOutput, true);
        emitLines(QProcess::StandardError, true);
    }
    // A server one step starts for the next does not outlive its step: the
    // log says what went with the run.
    const QStringList ended = ProcessTree::takeEndedPrograms(m_process);
    if (!ended.isEmpty())
        logMessage(tr("%1 ended and left programs running, which were ended with its run: %2")
                       .arg(m_program, ended.join(QStringLiteral("; "))));
    if (!m_running)
        return;
    m_running = false;
    if (m_stopRequested) {
        stopTask(tr("Stopped: %1").arg(m_program));
    } else if (status == QProcess::CrashExit) {
        completeTask(TaskFailed, tr("%1 crashed.").arg(m_program), Logger::Error);
    } else if (exitCode != 0) {
        completeTask(TaskFailed, tr("%1 exited with code %2.").arg(m_program).arg(exitCode),
                     Logger::Error);
    } else {
        completeTask(TaskResultDependantOnLog,
                     tr("%1 completed successfully.").arg(m_program), Logger::Info);
    }
}

void CorvexaProcess::handleErrorOccurred(QProcess::ProcessError error)
{
    // A start that fails later than waitForStarted() saw it.
    if (error == QProcess::FailedToStart && m_running && m_process->state() == QProcess::NotRunning) {
        m_running = false;
        completeTask(TaskFailed, tr("Failed to start %1: %2").arg(m_program, m_process->errorString()),
                     Logger::Error);
    }
}

} // namespace Core
