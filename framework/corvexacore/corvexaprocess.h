#pragma once

#include "corvexa_global.h"
#include "corvexacore/outputlinesplitter.h"
#include "corvexacore/task.h"

#include <QEventLoop>
#include <QProcess>
#include <QStringList>

class QTimer;

namespace Core {

// A task that runs one child process at a time: the program gets its
// arguments as a list (never through a shell), every output line goes to the
// task's log (standard output as information, standard error as warnings),
// and the run ends with a result from the exit: failed on a non-zero exit
// code, a crash or a stop, else successful (with warnings when it wrote to
// standard error). The task stays busy while the process runs.
//
// Waiting: waitForDone() runs an event loop that sleeps until the run ends,
// so a caller that waits uses no CPU; prefer it to a loop around
// processEvents(). A caller whose user may stop the run while it waits (a
// build step with a Stop button) waits with all events, so that the click
// arrives.
class CORVEXA_EXPORT CorvexaProcess : public Task
{
    Q_OBJECT

public:
    // readProcessBuffers false: the output stays unread in process() for the
    // caller to read at the end.
    explicit CorvexaProcess(const QString& taskName, bool enableLogging = true,
                            bool readProcessBuffers = true, QObject* parent = nullptr);
    ~CorvexaProcess() override;

    QProcess* process() { return m_process; }

    // Starts the program and waits at most timeout ms (-1: no limit) for it
    // to start. A failed start logs the reason, completes the task as failed
    // and returns false.
    bool startProcess(const QString& program, const QStringList& arguments,
                      QIODevice::OpenMode mode = QIODevice::ReadWrite, int timeout = 30000);

    // The strings at which output is split into lines ("\n" by default). A
    // line longer than OutputLineSplitter::DefaultLineBound bytes (8 KiB) is
    // cut in the log, which says how much was left out of it.
    void setLineBreakStrings(const QStringList& strings);
    QStringList lineBreakStrings() const { return m_lineBreaks; }
    // While a line is announced (newStandardOutputMessage,
    // newStandardErrorMessage): the line-break string it followed in the
    // output, which is not part of the line; empty for the output's first
    // line, a line end for a piece of a long message. A tool whose messages
    // start with markers ("ERROR:") split at them tells the kind of each
    // line by it.
    QString lineMarker() const { return m_lineMarker; }
    bool readProcessBuffers() const { return m_readBuffers; }
    // How long stopProcess() waits for the program to end before killing it.
    void setStopTimeout(int msecs);
    int stopTimeout() const;
    // The wait of a run whose timeout was not set.
    static int defaultStopTimeout();
    // The same, for a program that stops what it started without this
    // library (the shell's program, before its session is loaded).
    static constexpr int DefaultStopTimeoutMs = 3000;
    // The program, with every program it starts, ends when its run is
    // stopped and when this program ends, also when this program is killed
    // and can end nothing itself (see ProcessTree). On by default: a tool
    // works only for this program. An editor or viewer the user opened is
    // set to outlive it.
    void setEndsWithThisProgram(bool ends);
    bool endsWithThisProgram() const { return m_endsWithProgram; }

    // Waits, with the event loop turning but the thread asleep, until the
    // current run has ended or msecs have passed (-1: no limit). True when
    // no run is going on any more. By default the user's input waits too.
    bool waitForDone(int msecs = -1,
                     QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

public slots:
    // Asks the program (with the programs it started) to end, and kills
    // them when they have not ended within a few seconds; the run then ends
    // as stopped. Asking again while they end changes nothing.
    virtual void stopProcess();

signals:
    void newStandardOutputMessage(const QString& message);
    void newStandardErrorMessage(const QString& message);

private:
    void handleReadyReadStandardOutput();
    void handleReadyReadStandardError();
    void handleFinished(int exitCode, QProcess::ExitStatus status);
    void handleErrorOccurred(QProcess::ProcessError error);
    void emitLines(QProcess::ProcessChannel channel, bool all);
    void signalProgram(int signal);

    QProcess* m_process = nullptr;
    QTimer* m_killTimer = nullptr;
    QStringList m_lineBreaks{QStringLiteral("\n")};
    OutputLineSplitter m_stdoutLines;
    OutputLineSplitter m_stderrLines;
    QString m_lineMarker;
    QString m_program;
    // The program's process id as started: the id of its group once it has ended.
    qint64 m_pid = 0;
    bool m_readBuffers = true;
    bool m_endsWithProgram = true;
    bool m_stopRequested = false;
    bool m_running = false;
};

} // namespace Core
