#include "documentationoutput.h"

#include <emptying/folderemptying.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace Plugins {

using Logging::Logger;

namespace {

QString outputTr(const char* text, int n = -1)
{
    return QCoreApplication::translate("Plugins::DocumentationOutput", text, nullptr, n);
}

// The list is this program's own: one path below the folder a line.
const char kRecordName[] = ".generated_html_files";
constexpr qint64 kRecordAtMost = qint64(16) * 1024 * 1024;

void outputLog(Logger::MessageType type, const QString& message)
{
    Logger::instance()->logMessage(QString(), type, message);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The files and links below the folder as they lie, relative to it.
QStringList htmlFilesBelow(const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QDir base(root);
    QStringList files;
    for (const QString& file : Core::GuardedRemoval::entriesBelow(root))
        files << base.relativeFilePath(file);
    return files;
}

// What the earlier generations wrote, or false when this program keeps no
// list it can trust (none, another user's, a link, unreadable).
bool readGeneratedList(const QString& path, QSet<QString>* made)
{
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return false;
    QByteArray bytes;
    QString error;
    if (!Core::RegularFileReader::readOwn(path, &bytes, &error, kRecordAtMost)) {
        outputLog(Logger::Warning, outputTr("The list of what earlier documentation runs wrote is not used: %1").arg(error));
        return false;
    }
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty())
            made->insert(QString::fromUtf8(line));
    }
    return true;
}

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

QString DocumentationOutput::recordPath() const
{
    return m_docs + QLatin1Char('/') + QLatin1String(kRecordName);
}

bool DocumentationOutput::clearEarlier(const TervalonCore::Interfaces::IDesign* design, QString* error)
{
    m_kept.clear();
    const QString html = htmlPath();
    const QStringList files = htmlFilesBelow(html);
    QSet<QString> made;
    if (!files.isEmpty() && !readGeneratedList(recordPath(), &made)) {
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
        const QString root = QFileInfo(html).canonicalFilePath();
        QStringList removed;
        QStringList failed;
        QSet<QString> emptied;
        for (const QString& file : files) {
            if (!made.contains(file)) {
                m_kept << file;
                continue;
            }
            const Core::GuardedRemoval::Result result = Core::GuardedRemoval::remove(root + QLatin1Char('/') + file, root);
            if (!result.success) {
                failed << result.summary();
                continue;
            }
            removed << file;
            for (QString parent = QFileInfo(file).path(); parent != QLatin1String("."); parent = QFileInfo(parent).path())
                emptied.insert(parent);
        }
        // The folders Doxygen made go once nothing is left in them.
        QStringList folders(emptied.cbegin(), emptied.cend());
        std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& folder : std::as_const(folders)) {
            const QString path = root + QLatin1Char('/') + folder;
            if (QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                Core::GuardedRemoval::remove(path, root);
        }
        if (!removed.isEmpty())
            outputLog(Logger::Info, outputTr("Removed the earlier documentation from %1: %n file(s), the first of them %2.",
                                       int(removed.size()))
                                  .arg(nativePath(html), firstFileOf(html, removed)));
        if (!m_kept.isEmpty())
            outputLog(Logger::Warning,
                outputTr("Kept %n file(s) in %1 that no documentation run wrote, the first of them %2.",
                         int(m_kept.size()))
                    .arg(nativePath(html), firstFileOf(html, m_kept)));
        if (!failed.isEmpty()) {
            if (error)
                *error = outputTr("The documentation was not generated: the earlier documentation could not be "
                                  "removed: %1")
                             .arg(failed.join(QLatin1Char(' ')));
            return false;
        }
    }
    if (!QDir().mkpath(html)) {
        if (error)
            *error = outputTr("The documentation was not generated: cannot create the folder %1.").arg(nativePath(html));
        return false;
    }
    return true;
}

bool DocumentationOutput::recordGenerated(const QString& docs_path, const QStringList& kept, QString* error)
{
    const DocumentationOutput output(docs_path);
    const QSet<QString> users(kept.cbegin(), kept.cend());
    QByteArray text;
    for (const QString& file : htmlFilesBelow(output.htmlPath())) {
        if (!users.contains(file) && !file.contains(QLatin1Char('\n')))
            text += file.toUtf8() + '\n';
    }
    return Core::SafeFileWriter::writePrivateFile(output.recordPath(), text, error);
}

} // namespace Plugins
