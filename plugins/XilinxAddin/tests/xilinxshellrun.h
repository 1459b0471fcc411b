#pragma once

// The command-line shell of the build, run on a script in a session folder
// of a test's own.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <csignal>

namespace XilinxShellTest {

inline void startShell(QProcess* shell, const QString& session, const QString& script)
{
    shell->setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    shell->setArguments({QStringLiteral("-session_path"), session, QStringLiteral("-s"), script});
    shell->setProcessChannelMode(QProcess::MergedChannels);
    shell->start();
}

// Runs the script in the shell; its output, "DONE" at its end when it ran
// through, and the exit code when it is not 0.
inline QString runShell(const QString& session, const QString& script)
{
    QProcess shell;
    startShell(&shell, session, script);
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
        return QStringLiteral("TIMED OUT: ") + QString::fromUtf8(shell.readAll());
    }
    const QString output = QString::fromUtf8(shell.readAll());
    return shell.exitCode() == 0 ? output : output + QStringLiteral("\nEXIT CODE %1").arg(shell.exitCode());
}

// How long the shell takes here and now to end on the signal with nothing
// under way, once the script has printed READY (and waits on, as
// "vwait ::forever" does); -1 when it did not run or end as asked.
inline qint64 endingWithNothingUnderWay(const QString& session, const QString& script, int signal,
                                        const QProcessEnvironment& environment)
{
    QProcess shell;
    shell.setProcessEnvironment(environment);
    startShell(&shell, session, script);
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("READY\n") && waited.elapsed() < 60000 && shell.waitForReadyRead(60000))
        output += shell.readAll();
    qint64 took = -1;
    if (output.contains("READY\n")) {
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(shell.processId()), signal);
        if (shell.waitForFinished(30000) && shell.exitStatus() == QProcess::NormalExit
            && shell.exitCode() == 128 + signal)
            took = ending.elapsed();
    }
    if (shell.state() != QProcess::NotRunning) {
        shell.kill();
        shell.waitForFinished();
    }
    return took;
}

} // namespace XilinxShellTest
