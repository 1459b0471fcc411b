#include "folderemptying.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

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

QString fileList(const QStringList& files, const QString& separator, bool html = false)
{
    QStringList shown;
    for (const QString& file : files)
        shown << (html ? QDir::toNativeSeparators(file).toHtmlEscaped() : QDir::toNativeSeparators(file));
    return shown.join(separator);
}

void log(const FolderEmptying::Request& request, const QString& message, Logging::Logger::MessageType type)
{
    Core::Interfaces::ITask::logMessageToTask(message, request.task, type);
}

// What went, or that the user kept everything, is also told in the session's
// log when the task that asked for the emptying keeps its messages to itself.
void logForUser(const FolderEmptying::Request& request, const QString& message, Logging::Logger::MessageType type)
{
    log(request, message, type);
    const auto* task = request.task ? qobject_cast<const Core::Task*>(request.task->objectBase()) : nullptr;
    if (request.task && !(task && (task->logContext() & Core::Interfaces::ITask::TaskLogContextApplication)))
        Logging::Logger::instance()->logMessage(QString(), type, message);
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

// At most this many names in a question's details or a log line.
constexpr int kNamedAtMost = 200;

QString namedList(const QStringList& entries, const QString& separator)
{
    QString list = fileList(entries.mid(0, kNamedAtMost), separator);
    if (entries.size() > kNamedAtMost)
        list += separator + emptyingTr("… and %1 more").arg(entries.size() - kNamedAtMost);
    return list;
}

Core::Question emptyingQuestion(const FolderEmptying::Request& request, const FolderEmptying::Survey& found)
{
    Core::Question question;
    question.icon = QMessageBox::Warning;
    const bool designs = !found.designFiles.isEmpty();
    question.title = designs ? emptyingTr("Delete Design Files?")
                             : (request.title.isEmpty() ? emptyingTr("Delete Files?") : request.title);
    QString text = emptyingTr("Emptying the folder %1 deletes everything in it: %2.")
                       .arg(QDir::toNativeSeparators(request.folder).toHtmlEscaped(),
                            found.contentText(true));
    if (designs)
        text += emptyingTr("<br><br>With these design files:<br><br>%1")
                    .arg(fileList(found.designFiles, QStringLiteral("<br>"), true));
    question.text = text + emptyingTr("<br><br>Do you want to empty it?");
    question.informativeText = emptyingTr("With No, nothing in it is deleted.");
    question.detailedText = namedList(found.files + found.emptyFolders, QStringLiteral("\n"));
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    return question;
}

// The folders whose emptying the user agreed to, with what the question
// named, while the agreement lives.
QHash<QString, QStringList>& agreements()
{
    static QHash<QString, QStringList> agreed;
    return agreed;
}

QStringList agreedContent(const FolderEmptying::Survey& found)
{
    return found.files + found.emptyFolders;
}

// Whether the user agreed to lose what was found: asked now, or earlier by
// a dialog for exactly this content.
bool userAgrees(const FolderEmptying::Request& request, const FolderEmptying::Survey& found)
{
    const auto agreed = agreements().constFind(physical(request.folder));
    if (agreed != agreements().cend() && agreed.value() == agreedContent(found))
        return true;
    return Core::Questions::ask(emptyingQuestion(request, found)).button == QMessageBox::Yes;
}

// The removal failed or was refused: the caller's failure text and why.
bool failed(const FolderEmptying::Request& request, const QString& why, QString* reason)
{
    const QString failure = request.failure.isEmpty()
                                ? emptyingTr("Failed to remove the folder %1.").arg(QDir::toNativeSeparators(request.folder))
                                : request.failure;
    log(request, failure + QLatin1Char(' ') + why, Logging::Logger::Error);
    if (reason)
        *reason = why;
    // What stopped the work is said where the user is, not only in a log.
    if (request.mayAsk)
        Core::Questions::warning(nullptr, emptyingTr("Folder Not Emptied"), failure + QLatin1Char(' ') + why);
    return false;
}

// Names what went, also when the removal stopped halfway.
void logRemoved(const FolderEmptying::Request& request, const FolderEmptying::Survey& found,
                const Core::GuardedRemoval::Result& removal)
{
    const QSet<QString> removed(removal.removed.cbegin(), removal.removed.cend());
    const auto goneOf = [&removed](const QStringList& entries) {
        QStringList gone;
        for (const QString& entry : entries) {
            if (removed.contains(entry))
                gone << entry;
        }
        return gone;
    };
    FolderEmptying::Survey gone;
    gone.files = goneOf(found.files);
    gone.emptyFolders = goneOf(found.emptyFolders);
    if (!gone.holdsAnything())
        return;
    logForUser(request,
        emptyingTr("Emptied the folder %1: deleted %2: %3")
            .arg(QDir::toNativeSeparators(request.folder), gone.contentText(),
                 namedList(gone.files + gone.emptyFolders, QStringLiteral(", "))),
        Logging::Logger::Warning);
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

QString FolderEmptying::Survey::contentText(bool html) const
{
    const QStringList& counted = files.isEmpty() ? emptyFolders : files;
    const QString first = QDir::toNativeSeparators(counted.value(0));
    const QString shown = html ? first.toHtmlEscaped() : first;
    if (counted.size() == 1)
        return files.isEmpty() ? emptyingTr("1 empty folder, %1").arg(shown) : emptyingTr("1 file, %1").arg(shown);
    return (files.isEmpty() ? emptyingTr("%1 empty folders, the first of them %2")
                            : emptyingTr("%1 files, the first of them %2"))
        .arg(counted.size())
        .arg(shown);
}

FolderEmptying::Survey FolderEmptying::survey(const QString& folder, const Interfaces::IDesign* requester)
{
    Survey survey;
    const QString root = physical(folder);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return survey;
    survey.files = Core::GuardedRemoval::entriesBelow(root, &survey.emptyFolders);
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

FolderEmptying::Agreement::Agreement(const Request& request)
    : m_folder(physical(request.folder))
{
    const Survey found = survey(request.folder, request.requester);
    if (!found.holdsAnything() || !found.held.isEmpty()) {
        // Nothing to lose, or nothing that may go: emptying says which.
        m_given = true;
        return;
    }
    m_given = Core::Questions::ask(emptyingQuestion(request, found)).button == QMessageBox::Yes;
    if (m_given)
        agreements().insert(m_folder, agreedContent(found));
}

FolderEmptying::Agreement::~Agreement()
{
    agreements().remove(m_folder);
}

bool FolderEmptying::emptyFirst(const Request& request, QString* reason)
{
    const QString folder = QDir::toNativeSeparators(request.folder);
    if (!QFileInfo::exists(request.folder) && !QFileInfo(request.folder).isSymLink())
        return true;
    Survey found = survey(request.folder, request.requester);
    if (!found.held.isEmpty())
        return refuseHeld(request, found.held, reason);
    // A folder that is never emptied ("/", the home folder, also through a
    // link) is not asked about.
    const QString root = physical(request.folder);
    const QString refusal = Core::GuardedRemoval::refusalReason(root, root);
    if (!refusal.isEmpty())
        return failed(request, refusal, reason);
    if (found.holdsAnything() && request.mayAsk) {
        if (!userAgrees(request, found)) {
            const QString why = emptyingTr("The folder %1 was not emptied, and nothing in it was deleted: you kept "
                                           "its %2.")
                                    .arg(folder, found.contentText());
            logForUser(request, why, Logging::Logger::Warning);
            if (reason)
                *reason = why;
            return false;
        }
        // While the question was up another program may have opened a
        // design there: it holds the folder now, whatever the user answered.
        found = survey(request.folder, request.requester);
        if (!found.held.isEmpty())
            return refuseHeld(request, found.held, reason);
    }
    if (!found.designFiles.isEmpty())
        log(request,
            emptyingTr("Emptying the folder %1 deletes the design files %2.")
                .arg(folder, fileList(found.designFiles, QStringLiteral(", "))),
            Logging::Logger::Warning);
    // The folder stays, and a link naming it stays a link: what it holds goes.
    const Core::GuardedRemoval::Result removal = Core::GuardedRemoval::emptyFolder(request.folder);
    logRemoved(request, found, removal);
    if (removal.success && QFileInfo(request.folder).isSymLink())
        logForUser(request,
                   emptyingTr("The folder %1 is a symbolic link to %2: the link stays, and the folder it points to "
                              "was emptied.")
                       .arg(folder, QDir::toNativeSeparators(root)),
                   Logging::Logger::Info);
    if (removal.success)
        return true;
    return failed(request, removal.reason.isEmpty() ? removal.summary() : removal.reason, reason);
}

} // namespace TervalonCore
