#pragma once

// The command-line shell of the build, run on a script in a session folder
// of a test's own.

#include <QProcess>
#include <QString>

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

} // namespace XilinxShellTest
