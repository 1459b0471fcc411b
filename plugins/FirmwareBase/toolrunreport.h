#pragma once

#include "firmwarebase_global.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace Core {
class CorvexaProcess;
}

namespace FirmwareBase {

// What a vendor tool's run that was to make a project tells the user when it
// made none: how the tool ended, its last error line and what the run left
// in the project's folder. Made before the export writes anything into the
// folder, so that what is there then stays out of the list.
class FIRMWAREBASE_EXPORT ToolRunReport
{
public:
    explicit ToolRunReport(const QString& folder);

    // Takes the tool's output lines, and how it ended, from its process.
    void watch(Core::CorvexaProcess* process);
    // A line of the tool's output: its last error line ("ERROR: ..." or
    // "Error (12007): ...", else
    // the last line on standard error) says best why it failed; without one
    // its last line is named. marker: the message marker the process cut the
    // output at in front of the text ("ERROR:"), which belongs to the text's
    // first line; the text may hold several lines.
    void takeLine(const QString& line, bool standard_error, const QString& marker = QString());
    // How the run ended, once it has: stopped, the signal that ended it, or
    // its exit code.
    void takeEnd(Core::CorvexaProcess* process);

    // The sentences that follow a failure's first one: "<program> ended
    // with exit code 1. <tool>'s last error: ... Left in <folder>: ..."
    // ("... ended by signal 15.", "<tool>'s last message: ..." without an
    // error line).
    // written: the names of the files the export wrote there for the run
    // (listed while they are there, also where they replaced an earlier
    // file); restored: the paths of the user's files the export put back
    // after the failure, which are no longer the run's and are named as
    // back in place.
    QString details(const QString& tool, const QString& program, const QStringList& written,
                    const QStringList& restored = QStringList()) const;
    // The first of those sentences: how the run ended and the tool's last
    // error line (or its last message), for a run that made no project of
    // its own but failed at a later step.
    QString ending(const QString& tool, const QString& program) const;
    // The sentences that follow a failure to start the tool: why it could not
    // be started and what the export left in the folder ("There is no such
    // file. Left in <folder>: ..."). error: the process's own reason.
    QString notStarted(const QString& program, const QString& error, const QStringList& written,
                       const QStringList& restored = QStringList()) const;
    // Why the program at program cannot be started, told from the file
    // before any start: "There is no such file.", "It is a folder, not a
    // program." or "The file is not executable."; empty for a file that
    // this user may run.
    static QString startRefusal(const QString& program);
    // Why the program did not start, once a start failed: startRefusal, else
    // the process's own reason ("It could not be started: execve: ...").
    static QString whyNotStarted(const QString& program, const QString& error);
    // The names of what the run left in the folder, sorted, an empty file
    // marked " (empty)" (it is no project).
    QStringList left(const QStringList& written, const QStringList& restored) const;
    QString errorLine() const;
    // " Left in <folder>: a, b." or " Nothing was left in <folder>.", then
    // which of the user's files are back at their paths: what follows a
    // failure told in other words.
    QString leftSentence(const QStringList& written, const QStringList& restored = QStringList()) const;

private:

    QString m_folder;
    QSet<QString> m_before;
    QString m_error;
    QString m_standardError;
    QString m_last;
    QString m_end;
};

} // namespace FirmwareBase
