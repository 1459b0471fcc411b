#pragma once

// Running real command-line tools (svn, svnadmin, ...) from tests.

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

// Runs program with its arguments in folder and waits for it; true when it
// ended with exit code 0. A failure is printed with the tool's error output.
// output, when given, receives the standard output.
inline bool runTool(const QString& folder, const QString& program, const QStringList& arguments,
                    QString* output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (!ok)
        qWarning() << program << arguments << process.readAllStandardError();
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return ok;
}

// svn without prompts: "--non-interactive" goes after the sub-command.
inline bool runSvn(const QString& folder, const QStringList& arguments, QString* output = nullptr)
{
    QStringList all = arguments;
    all.insert(1, QStringLiteral("--non-interactive"));
    return runTool(folder, QStringLiteral("svn"), all, output);
}

// Writes content to path, making its folder first.
inline bool writeFileAt(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace TestSupport
