// Copying and moving a design file's file on disk.

#include "designfile.h"

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/pathhelpers.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using Core::FileUtils;
using Core::Interfaces::ITask;

namespace TervalonCore {

namespace {

QString pathsText(const QString& text, const QString& source, const QString& destination)
{
    return text.arg(source, destination);
}

void logToTask(ITask* task, Logging::Logger::MessageType type, const QString& message)
{
    ITask::logMessageToTask(message, task, type);
}

void logToLogger(Logging::Logger::MessageType type, const QString& message)
{
    Logging::Logger::instance()->logMessage(QString(), type, message);
}

using Core::sameFileOnDisk;

QString unusedNameBeside(const QString& path)
{
    const QFileInfo info(path);
    for (int i = 0;; ++i) {
        const QString candidate = info.dir().filePath(QStringLiteral(".%1.rename-%2").arg(info.fileName()).arg(i));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// Copies a file to a new file, which must not exist yet, keeping its
// permissions. Unlike QFile::copy it does not flush each copy to the disk
// through a temporary file, which makes copying thousands of files slow; a
// copy that fails halfway is removed, as only this call created it.
bool copyToNewFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    bool copied = true;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0 || (read > 0 && out.write(buffer.constData(), read) != read)) {
            copied = false;
            break;
        }
        if (read == 0)
            break;
    }
    copied = copied && out.flush();
    out.setPermissions(in.permissions());
    out.close();
    if (!copied)
        Core::GuardedRemoval::removeFile(target, QFileInfo(target).absolutePath(), nullptr);
    return copied;
}

} // namespace

void DesignFile::repoint(const QString& destination, const QString& source)
{
    repointTo(destination);
    setCopiedFromPath(source);
}

bool DesignFile::copy(const QString& destination, bool repoint_item, ITask* task)
{
    const QString source = actualFilePath();
    const QString target = Core::cleanNativePath(destination);
    if (!QFileInfo::exists(source)) {
        logToTask(task, Logging::Logger::Error,
                  pathsText(QStringLiteral("Source file does not exist. Will not be copied. Source path: %1, "
                                           "Destination path: %3."),
                            source, target));
        return false;
    }
    QDir().mkpath(QFileInfo(target).path());
    if (!copyToNewFile(source, target)) {
        logToTask(task, Logging::Logger::Error,
                  pathsText(QStringLiteral("File copy failed. Source path: %1, Destination path: %3."), source,
                            target));
        return false;
    }
    logToTask(task, Logging::Logger::Info,
              pathsText(QStringLiteral("File copy successful. Source path: %1, Destination path: %3."), source,
                        target));
    if (repoint_item)
        repoint(target, source);
    return true;
}

// A name that differs only in letter case can reach the very same file; a
// copy over it followed by removing the source would lose the file, so the
// file is renamed in two steps through a free name instead.
bool DesignFile::renameLetterCase(const QString& source, const QString& destination, bool repoint_item,
                                  bool* copied, ITask* task)
{
    const QString between = unusedNameBeside(source);
    QString reason;
    if (!QFile::rename(source, between)) {
        reason = QStringLiteral("the file cannot be renamed");
    } else if (!QFile::rename(between, destination)) {
        QFile::rename(between, source);
        reason = QStringLiteral("another file already has the new name");
    } else if (!QFileInfo(destination).dir().entryList().contains(QFileInfo(destination).fileName(),
                                                                    Qt::CaseSensitive)) {
        reason = QStringLiteral("the file system keeps the old letter case");
    }
    if (!reason.isEmpty()) {
        logToTask(task, Logging::Logger::Error,
                  pathsText(QStringLiteral("File was not renamed (") + reason
                                + QStringLiteral("). Source path: %1, Destination path: %3."),
                            source, destination));
        return false;
    }
    if (copied)
        *copied = true;
    if (repoint_item)
        repoint(destination, source);
    logToLogger(Logging::Logger::Info,
                pathsText(QStringLiteral("File renamed. Source path: %1, Destination path: %3."), source,
                          destination));
    return true;
}

bool DesignFile::move(const QString& destination, bool repoint_item, bool* copied, bool silent, ITask* task)
{
    if (FileUtils::comparePaths(actualFilePath(), destination, Qt::CaseInsensitive))
        return true;
    if (!silent
        && !confirmFirmwareRepositoryChange(
            QStringLiteral("You are attempting to move a file from your firmware repository path.")))
        return false;
    const QString source = actualFilePath();
    const QString target = Core::cleanNativePath(destination);
    if (!QFileInfo::exists(source)) {
        logToTask(task, Logging::Logger::Error,
                  pathsText(QStringLiteral("File does not exist. Will not be moved. Source path: %1, "
                                           "Destination path: %3."),
                            source, target));
        return false;
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (source.compare(target, Qt::CaseInsensitive) == 0 && sameFileOnDisk(source, target))
            return renameLetterCase(source, target, repoint_item, copied, task);
        if (silent) {
            logToTask(task, Logging::Logger::Error,
                      pathsText(QStringLiteral("Destination file already exists. Will not be moved. Source path: "
                                               "%1, Destination path: %3."),
                                source, target));
            return false;
        }
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Overwrite Existing File?");
        question.text = QStringLiteral("A file with the name you specified already exists at path:\n\n") + target;
        question.informativeText = QStringLiteral("Do you want to overwrite this file?");
        question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Cancel;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return false;
        // What the file there held is kept beside it, unless it is the same.
        QString kept;
        QString reason;
        const bool keeping = Core::FileBackup::keepCopy(target, &kept, &reason, source);
        if (!kept.isEmpty()) {
            const QString note = Core::FileBackup::keptCopyNote(target, kept) + QLatin1Char('.');
            if (task)
                logToTask(task, Logging::Logger::Info, note);
            else
                Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info, note);
        }
        if (!keeping || !Core::GuardedRemoval::removeFile(target, QFileInfo(target).absolutePath(), nullptr)) {
            const QString message = QStringLiteral("Failed to remove existing file. Your file will not be move to: ")
                + target + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
            if (task)
                logToTask(task, Logging::Logger::Error, message);
            else
                Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, message);
            return false;
        }
    }
    QDir().mkpath(QFileInfo(target).path());
    if (!copyToNewFile(source, target)) {
        if (copied)
            *copied = false;
        logToLogger(Logging::Logger::Error,
                    pathsText(QStringLiteral("File move failed. Source path: %1, Destination path: %3."), source,
                              target));
        return false;
    }
    if (copied)
        *copied = true;
    if (repoint_item)
        repoint(target, source);
    logToLogger(Logging::Logger::Info,
                pathsText(QStringLiteral("File copy successful during file move. Source path: %1, Destination "
                                         "path: %3."),
                          source, target));
    return Core::GuardedRemoval::removeFile(source, QFileInfo(source).absolutePath(), nullptr);
}

} // namespace TervalonCore
