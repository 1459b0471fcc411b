/*
 * Clears earlier generated pages from the html folder before a run and records what the run wrote
 * afterwards. The two halves meet in a list file: recordGenerated writes it, and the next
 * clearEarlier reads it to tell generated files from the user's. Files it keeps are remembered,
 * and the caller hands them back to recordGenerated when the run ends.
 */
#include "documentationoutput.h"

#include <emptying/folderemptying.h>

#include <corvexacore/writtenfilesrecord.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace Plugins {

using Logging::Logger;

namespace {

// The default of -1 tells Qt that there is no count. A count of 0 or more selects the plural form
// and replaces %n.
QString outputTr(const char* text, int n = -1)
{
    return QCoreApplication::translate("Plugins::DocumentationOutput", text, nullptr, n);
}

// The list is this program's own: one path below the folder a line.
const char kRecordName[] = ".generated_html_files";

void outputLog(Logger::MessageType type, const QString& message)
{
    Logger::instance()->logMessage(QString(), type, message);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The list must not be empty, as first() needs an element; callers check this beforehand.
QString firstFileOf(const QString& folder, const QStringList& files)
{
    return nativePath(folder + QLatin1Char('/') + files.first());
}

} // namespace

DocumentationOutput::DocumentationOutput(const QString& docs_path)
    : m_docs(docs_path)
{
}

QString DocumentationOutput::htmlPath() const
{
    return m_docs + QStringLiteral("/html");
}

// The list lies beside the html folder, not in it, so it is never among the files found below
// html.
QString DocumentationOutput::recordPath() const
{
    return m_docs + QLatin1Char('/') + QLatin1String(kRecordName);
}

// Returns false when the run must not go ahead, with the reason in error if one was passed. An
// html folder without files skips straight to creating the folder.
bool DocumentationOutput::clearEarlier(const TervalonCore::Interfaces::IDesign* design, QString* error)
{
    m_kept.clear();
    const QString html = htmlPath();
    const Core::WrittenFilesRecord record(html, recordPath());
    const QStringList files = record.filesBelow();
    QSet<QString> made;
    QString untrusted;
    const bool listed = !files.isEmpty() && record.read(&made, &untrusted);
    if (!untrusted.isEmpty())
        outputLog(Logger::Warning, outputTr("The list of what earlier documentation runs wrote is not used: %1").arg(untrusted));
    if (!files.isEmpty() && !listed) {
        // Nothing says which of these an earlier run wrote: all of them go,
        // or none.
        TervalonCore::FolderEmptying::Request request;
        request.folder = html;
        request.requester = design;
        request.failure = outputTr("Failed to remove the earlier documentation at: %1.").arg(nativePath(html));
        QString reason;
        if (!TervalonCore::FolderEmptying::emptyFirst(request, &reason)) {
            if (error)
                *error = outputTr("The documentation was not generated: %1").arg(reason);
            return false;
        }
    } else if (!files.isEmpty()) {
        QStringList going;
        // With a.html and notes.html on disk and only a.html in the list, a.html is removed and
        // notes.html is kept.
        for (const QString& file : files)
            (made.contains(file) ? going : m_kept) << file;
        const Core::WrittenFilesRecord::Removal removal = record.remove(going);
        if (!removal.removed.isEmpty())
            outputLog(Logger::Info, outputTr("Removed the earlier documentation from %1: %n file(s), the first of them %2.",
                                       int(removal.removed.size()))
                                  .arg(nativePath(html), firstFileOf(html, removal.removed)));
        if (!m_kept.isEmpty())
            outputLog(Logger::Warning,
                outputTr("Kept %n file(s) in %1 that no documentation run wrote, the first of them %2.",
                         int(m_kept.size()))
                    .arg(nativePath(html), firstFileOf(html, m_kept)));
        // One file that can't be removed is enough to refuse the run; those already removed stay
        // removed.
        if (!removal.failed.isEmpty()) {
            if (error)
                *error = outputTr("The documentation was not generated: the earlier documentation could not be "
                                  "removed: %1")
                             .arg(removal.failed.join(QLatin1Char(' ')));
            return false;
        }
    }
    // mkpath also succeeds when the folder already exists, so this serves both a first run and a
    // later one.
    if (!QDir().mkpath(html)) {
        if (error)
            *error = outputTr("The documentation was not generated: cannot create the folder %1.").arg(nativePath(html));
        return false;
    }
    return true;
}

// Builds its paths the same way as clearEarlier, so the next run finds the list.
bool DocumentationOutput::recordGenerated(const QString& docs_path, const QStringList& kept, QString* error)
{
    const DocumentationOutput output(docs_path);
    return Core::WrittenFilesRecord(output.htmlPath(), output.recordPath()).write(kept, error);
}

} // namespace Plugins
