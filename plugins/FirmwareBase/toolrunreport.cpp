/*
 * Turns one run of an external tool into the sentences of a failure message. The constructor lists
 * the project folder, watch() feeds output lines to takeLine(), which keeps the newest of each
 * kind, and takeEnd() fixes the wording of the ending; details(), ending() and notStarted() then
 * join these parts. The folder is listed again whenever the leftovers are asked for, so those
 * texts belong after the run and after any files were put back. A failed start is explained by
 * startRefusal() and whyNotStarted(), which use none of the collected lines.
 */
#include "toolrunreport.h"

#include "exportlock.h"

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/itask.h>
#include <corvexacore/programend.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace FirmwareBase {

namespace {

// The export's own lock and record beside the project are no run's leftovers.
QSet<QString> folderEntries(const QString& folder)
{
    // Hidden and System bring in dot files and dangling links, which a tool can leave as well. The
    // listing is one level deep: a change inside a subfolder that was already there does not show.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return ExportLock::isLockFile(name); });
    return QSet<QString>(names.cbegin(), names.cend());
}

// As a sentence of a message: ending with a full stop.
QString sentence(const QString& text)
{
    return text.isEmpty() || text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

} // namespace

ToolRunReport::ToolRunReport(const QString& folder)
    : m_folder(folder)
    , m_before(folderEntries(folder))
{
}

// The lambdas hold the address of this report, and the connections last as long as the process,
// their context object. The report must therefore stay at its address while the process can still
// emit.
void ToolRunReport::watch(Core::CorvexaProcess* process)
{
    QObject::connect(process, &Core::CorvexaProcess::newStandardOutputMessage, process,
                     [this, process](const QString& line) { takeLine(line, false, process->lineMarker()); });
    QObject::connect(process, &Core::CorvexaProcess::newStandardErrorMessage, process,
                     [this, process](const QString& line) { takeLine(line, true, process->lineMarker()); });
}

void ToolRunReport::takeLine(const QString& line, bool standard_error, const QString& marker)
{
    // A line end between the lines is no marker of the tool's.
    QString pending = marker.trimmed().isEmpty() ? QString() : marker;
    for (const QString& part : line.split(QLatin1Char('\n'))) {
        // Only the first part gets the marker. With marker "ERROR:" and line " no license\nsee
        // log" the parts read "ERROR: no license" and "see log"; the first becomes m_error, the
        // second m_last.
        const QString text = (pending + part).trimmed();
        pending.clear();
        if (text.isEmpty())
            continue;
        // Set for every kind of line, while the two fields below are overwritten only by their own
        // kind, so a later ordinary line does not displace an error.
        m_last = text;
        if (text.startsWith(QLatin1String("ERROR:"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("ERROR ("), Qt::CaseInsensitive))
            m_error = text;
        else if (standard_error)
            m_standardError = text;
    }
}

void ToolRunReport::takeEnd(Core::CorvexaProcess* process)
{
    // Tested before the exit status, so that a run stopped from here reads as stopped even if its
    // process also counts as crashed.
    if (process->state() == Core::Interfaces::ITask::TaskStopped)
        m_end = Core::ProgramEnd::isRequested() ? QStringLiteral("was stopped: the program is ending")
                                                : QStringLiteral("was stopped");
    else if (process->process()->exitStatus() == QProcess::CrashExit)
        // A signal ended it (the process gives its number as the code): a
        // kill by another program or the system reads as such, not as an
        // exit code the tool chose.
        m_end = QStringLiteral("ended by signal %1").arg(process->process()->exitCode());
    else
        m_end = QStringLiteral("ended with exit code %1").arg(process->process()->exitCode());
}

QString ToolRunReport::errorLine() const
{
    return sentence(m_error.isEmpty() ? m_standardError : m_error);
}

QStringList ToolRunReport::left(const QStringList& written, const QStringList& restored) const
{
    QSet<QString> gone;
    for (const QString& path : restored)
        gone.insert(QFileInfo(path).fileName());
    QStringList names;
    // An entry counts if it is new or was written by the export, and was not put back. With a and
    // b there before, a, b and c there now and b written, the result is b, c; with b restored it
    // is c.
    for (const QString& name : folderEntries(m_folder)) {
        if (!gone.contains(name) && (!m_before.contains(name) || written.contains(name)))
            names << name;
    }
    names.sort();
    // The mark is added after sorting and after the size was read, since the changed name no
    // longer matches a file.
    for (QString& name : names) {
        const QFileInfo entry(m_folder + QLatin1Char('/') + name);
        if (entry.isFile() && entry.size() == 0)
            name += QStringLiteral(" (empty)");
    }
    return names;
}

QString ToolRunReport::details(const QString& tool, const QString& program, const QStringList& written,
                               const QStringList& restored) const
{
    // leftSentence() begins with a space and ending() ends with a full stop, so the two join
    // without a separator.
    return ending(tool, program) + leftSentence(written, restored);
}

QString ToolRunReport::ending(const QString& tool, const QString& program) const
{
    QString text;
    // Without a takeEnd() call m_end is empty and the text starts with the tool's message.
    if (!m_end.isEmpty())
        text += QStringLiteral("%1 %2. ").arg(program, m_end);
    const QString error = errorLine();
    if (!error.isEmpty())
        text += QStringLiteral("%1's last error: %2").arg(tool, error);
    else if (!m_last.isEmpty())
        text += QStringLiteral("%1 wrote no error line; its last message: %2").arg(tool, sentence(m_last));
    else
        text += QStringLiteral("%1 wrote nothing.").arg(tool);
    return text;
}

QString ToolRunReport::leftSentence(const QStringList& written, const QStringList& restored) const
{
    const QStringList names = left(written, restored);
    QString text = names.isEmpty()
        ? QStringLiteral(" Nothing was left in %1.").arg(m_folder)
        : QStringLiteral(" Left in %1: %2.").arg(m_folder, names.join(QStringLiteral(", ")));
    QStringList back = restored;
    back.sort();
    if (back.size() == 1)
        text += QStringLiteral(" The former %1 is back in place.").arg(back.first());
    else if (!back.isEmpty())
        text += QStringLiteral(" The former files are back in place: %1.").arg(back.join(QStringLiteral(", ")));
    return text;
}

QString ToolRunReport::startRefusal(const QString& program)
{
    // Told from the file, which the process's reason ("execve: Permission
    // denied") names only in the system's words.
    const QFileInfo file(program);
    if (!file.exists())
        return QStringLiteral("There is no such file.");
    // Has to come before the access test: on a folder the execute permission means that it may be
    // entered, so most folders would pass as programs.
    if (file.isDir())
        return QStringLiteral("It is a folder, not a program.");
    if (::access(QFile::encodeName(program).constData(), X_OK) != 0)
        return QStringLiteral("The file is not executable.");
    return QString();
}

QString ToolRunReport::whyNotStarted(const QString& program, const QString& error)
{
    // The file is looked at again after the failed start; the process's own reason is used only
    // when the file itself shows no obstacle.
    const QString refusal = startRefusal(program);
    if (!refusal.isEmpty())
        return refusal;
    return error.isEmpty() ? QStringLiteral("It could not be started.")
                           : QStringLiteral("It could not be started: %1").arg(sentence(error));
}

QString ToolRunReport::notStarted(const QString& program, const QString& error, const QStringList& written,
                                  const QStringList& restored) const
{
    return whyNotStarted(program, error) + leftSentence(written, restored);
}

} // namespace FirmwareBase
