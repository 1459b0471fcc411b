#include "folderemptying.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace TervalonCore {

namespace {

QString emptyingTr(const char* text)
{
    return QCoreApplication::translate("TervalonCore::FolderEmptying", text);
}

const QString& designSuffix()
{
    static const QString suffix = QLatin1Char('.') + QLatin1String(Constants::DESIGN_FILE_SUFFIX);
    return suffix;
}

const QString& lockSuffix()
{
    static const QString suffix = QLatin1Char('.') + QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX);
    return suffix;
}

const Core::FileLocker& designLocker()
{
    static const Core::FileLocker locker{QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX)};
    return locker;
}

QString designNameOf(const QString& design_file)
{
    const QString name = QFileInfo(design_file).fileName();
    return name.left(name.size() - designSuffix().size());
}

// The design files below the folder, as physical paths: the files named like
// one, and those that a lock file names (a design whose name a program has
// taken before its first save). Links are neither followed nor listed: their
// removal leaves what they point at alone.
QStringList designFilesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString design_file;
        if (path.endsWith(designSuffix(), Qt::CaseInsensitive))
            design_file = path;
        else if (path.endsWith(lockSuffix(), Qt::CaseInsensitive))
            design_file = path.chopped(lockSuffix().size() - designSuffix().size());
        if (!design_file.isEmpty() && !files.contains(design_file))
            files.append(design_file);
    }
    files.sort();
    return files;
}

QString physical(const QString& path)
{
    return path.isEmpty() ? QString() : Core::GuardedRemoval::physicalPath(path);
}

// Why the design file holds the folder, or an empty text when nobody holds it.
QString holderOf(const QString& design_file, const QList<Interfaces::IDesign*>& open,
                 const Interfaces::IDesign* requester, const QString& root)
{
    for (const Interfaces::IDesign* design : open) {
        if (physical(design->designFilePath()) == design_file)
            return emptyingTr("%1 is the design file of the design \"%2\", which is open in this program")
                .arg(QDir::toNativeSeparators(design_file), design->designName());
    }
    const QString name = designNameOf(design_file);
    if (designLocker().isLockedByThisProcess(design_file)) {
        const bool requesters_own = requester
                                    && design_file
                                           == root + QLatin1Char('/') + requester->designName() + designSuffix();
        if (requesters_own)
            return QString();
        return emptyingTr("%1 is the design file of the design \"%2\", which this program holds")
            .arg(QDir::toNativeSeparators(design_file), name);
    }
    return FolderEmptying::heldByAnotherProgram(design_file);
}

QString fileList(const QStringList& files, const QString& separator)
{
    QStringList shown;
    for (const QString& file : files)
        shown << QDir::toNativeSeparators(file);
    return shown.join(separator);
}

void log(const FolderEmptying::Request& request, const QString& message, Logging::Logger::MessageType type)
{
    Core::Interfaces::ITask::logMessageToTask(message, request.task, type);
}

// The folder stays: why is logged and handed to the caller.
bool kept(const FolderEmptying::Request& request, const QString& why, Logging::Logger::MessageType type,
          QString* reason)
{
    log(request, why, type);
    if (reason)
        *reason = why;
    return false;
}

bool refuseHeld(const FolderEmptying::Request& request, const QStringList& held, QString* reason)
{
    const QString why = emptyingTr("The folder %1 was not emptied, and nothing in it was deleted: %2. Close the "
                                   "design there first, or choose another folder.")
                            .arg(QDir::toNativeSeparators(request.folder), held.join(QStringLiteral("; ")));
    kept(request, why, Logging::Logger::Error, reason);
    if (request.mayAsk)
        Core::Questions::warning(nullptr, emptyingTr("Folder Not Emptied"), why);
    return false;
}

// The design files the user has not seen yet are named before they go; where
// nobody can be asked the log names them. asked tells whether the user was.
bool designFilesMayGo(const FolderEmptying::Request& request, const QStringList& design_files, bool* asked)
{
    *asked = false;
    QStringList unseen;
    for (const QString& file : design_files) {
        bool seen = false;
        for (const QString& shown : request.shownToUser)
            seen = seen || physical(shown) == file;
        if (!seen)
            unseen << file;
    }
    if (!request.mayAsk || unseen.isEmpty())
        return true;
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = emptyingTr("Delete Design Files?");
    question.text = emptyingTr("Emptying the folder %1 deletes everything in it, with these design "
                               "files:<br><br>%2<br><br>Do you want to empty it?")
                        .arg(QDir::toNativeSeparators(request.folder), fileList(unseen, QStringLiteral("<br>")));
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    *asked = true;
    return Core::Questions::ask(question).button == QMessageBox::Yes;
}

} // namespace

QString FolderEmptying::heldByAnotherProgram(const QString& design_file)
{
    const QString holder = designLocker().otherHolder(design_file);
    if (holder.isEmpty())
        return QString();
    return emptyingTr("%1 is the design file of the design \"%2\", which another program holds (%3)")
        .arg(QDir::toNativeSeparators(design_file), designNameOf(design_file), holder);
}

FolderEmptying::Survey FolderEmptying::survey(const QString& folder, const Interfaces::IDesign* requester)
{
    Survey survey;
    const QString root = physical(folder);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return survey;
    const QList<Interfaces::IDesign*> open = Interfaces::IDesignManager::instance()->openDesigns();
    const QStringList found = designFilesBelow(root);
    for (const QString& file : found) {
        const QString holder = holderOf(file, open, requester, root);
        if (!holder.isEmpty())
            survey.held << holder;
        // A lock nobody holds, or the requester's own, is no design file.
        if (QFileInfo(file).isFile())
            survey.designFiles << file;
    }
    // A design of this program keeps its working folder's files there, saved
    // or not; one already named by its design file is not named again.
    for (const Interfaces::IDesign* design : open) {
        const QString working_folder = physical(design->workingFolderPath());
        if (design != requester && !working_folder.isEmpty() && Core::PathSafety::isInside(root, working_folder)
            && !found.contains(physical(design->designFilePath())))
            survey.held << emptyingTr("%1 is the working folder of the design \"%2\", which is open in this program")
                               .arg(QDir::toNativeSeparators(working_folder), design->designName());
    }
    return survey;
}

bool FolderEmptying::emptyFirst(const Request& request, QString* reason)
{
    const QString folder = QDir::toNativeSeparators(request.folder);
    if (!QFileInfo::exists(request.folder) && !QFileInfo(request.folder).isSymLink())
        return true;
    Survey found = survey(request.folder, request.requester);
    if (!found.held.isEmpty())
        return refuseHeld(request, found.held, reason);
    bool asked = false;
    if (!designFilesMayGo(request, found.designFiles, &asked))
        return kept(request,
                    emptyingTr("The folder %1 was not emptied: the design files in it were kept.").arg(folder),
                    Logging::Logger::Warning, reason);
    // While the question was up another program may have opened a design
    // there: it holds the folder now, whatever the user answered.
    if (asked) {
        found = survey(request.folder, request.requester);
        if (!found.held.isEmpty())
            return refuseHeld(request, found.held, reason);
    }
    if (!found.designFiles.isEmpty())
        log(request,
            emptyingTr("Emptying the folder %1 deletes the design files %2.")
                .arg(folder, fileList(found.designFiles, QStringLiteral(", "))),
            Logging::Logger::Warning);
    const Core::GuardedRemoval::Result removal = Core::GuardedRemoval::remove(request.folder, request.folder);
    if (removal.success)
        return true;
    const QString why = removal.reason.isEmpty() ? removal.summary() : removal.reason;
    const QString failure = request.failure.isEmpty()
                                ? emptyingTr("Failed to remove the folder %1.").arg(folder)
                                : request.failure;
    log(request, failure + QLatin1Char(' ') + why, Logging::Logger::Error);
    if (reason)
        *reason = why;
    return false;
}

} // namespace TervalonCore
