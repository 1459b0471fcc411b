#include "design.h"
#include "designdata.h"
#include "designreadingstop.h"
#include "designsavesunderway.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesignparser.h>
#include <interfaces/idesignmanager.h>
#include <operations/locker.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

// Saving a design into its design file and closing it.

namespace TervalonCore {

namespace {

// What stands at a path that is not a regular file, for a message.
QString notAFileKind(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("something that is not a file");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device file");
}

} // namespace

// Where a save writes the design file, or why it cannot: the checks a save
// makes before it touches anything. With report, the warnings a save gives
// on the way go to the log.
bool Design::resolveSaveTarget(QString* target, QString* refusal, bool report) const
{
    const QString name = designName();
    const auto refuse = [refusal](const QString& message) {
        *refusal = message;
        return false;
    };
    // A previous-version copy shares the live design's working folder and
    // file name; it lives in memory and in its design's file only.
    if (isPreviousVersionDesign())
        return refuse(QStringLiteral("Not saving design ") + name
                      + QStringLiteral(". It is a copy of a previous version of a design."));
    if (isForcedReadOnly())
        return refuse(QStringLiteral("Not saving design ") + name + QStringLiteral(". It is in forced read only state."));
    if (!d->workingFolderSet)
        return refuse(QStringLiteral("Cannot save design ") + name
                      + QStringLiteral(". It has not been assigned to a physical design folder."));
    if (isReadOnly())
        return refuse(QStringLiteral("Cannot save design ") + name + QStringLiteral(". It is read only."));
    *target = designFilePath();
    const QFileInfo own(*target);
    // Something else where the design file was (a FIFO, a folder) is not
    // the design's to write into or to wait on; nor is the design saved
    // elsewhere in its place.
    if (!target->isEmpty() && own.exists() && !own.isFile())
        return refuse(tr("Cannot save design %1. Its design file %2 is no longer a file: another program put %3 "
                         "there. Nothing was written; remove it to save the design there again, or save the design "
                         "to another file.")
                          .arg(name, *target, notAFileKind(*target)));
    // The design file another program deleted while the design still holds
    // its lock is the design's own all the same: the save writes it back.
    const bool own_file_gone = !target->isEmpty() && !own.exists()
        && d->locker->designOpenLocker().isLockedByThisProcess(*target);
    if (own_file_gone && report)
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            tr("The design file %1 of design \"%2\" is no longer there (another program deleted or moved it); the "
               "save writes it again.")
                .arg(*target, name));
    if (!own_file_gone && (target->isEmpty() || !own.isFile())) {
        if (!workingFolderPathExists()) {
            const QString message = QStringLiteral("Cannot save design ") + name
                                    + QStringLiteral(". It does not have a valid working folder to use.");
            if (report) {
                qDebug() << message;
                Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, message);
            }
            return refuse(message);
        }
        *target = workingFolderPath() + QDir::separator() + name + QLatin1Char('.')
            + QLatin1String(Constants::DESIGN_FILE_SUFFIX);
    }
    return true;
}

QString Design::saveRefusal() const
{
    QString target;
    QString refusal;
    if (!resolveSaveTarget(&target, &refusal, false))
        return refusal;
    const Core::FileLocker locker = d->locker->designOpenLocker();
    if (!locker.isLockedByThisProcess(target)) {
        const QString holder = locker.otherHolder(target);
        if (!holder.isEmpty())
            return heldFileRefusal(target, holder);
    }
    // The new content goes to a file beside the old one, which then takes
    // its place: the folder must take new files, and an existing design
    // file must be one this user may write.
    const QFileInfo file(target);
    const QString folder = file.absolutePath();
    const QString folder_refusal = Core::FileUtils::writeRefusal(folder);
    if (!folder_refusal.isEmpty())
        return tr("Cannot save design \"%1\": this user cannot write the folder %2 of its design file (%3).")
            .arg(designName(), folder, folder_refusal);
    const QString file_refusal = file.exists() ? Core::FileUtils::writeRefusal(target) : QString();
    if (!file_refusal.isEmpty())
        return tr("Cannot save design \"%1\": this user cannot write its design file %2 (%3).")
            .arg(designName(), target, file_refusal);
    return QString();
}

bool Design::saveDesign(QString* error_msg)
{
    // This save takes the place of a waiting automatic one.
    d->autoSavePending = false;
    if (d->autoSaveTimer)
        d->autoSaveTimer->stop();
    const QString name = designName();
    const auto refuse = [error_msg](const QString& message) {
        if (error_msg)
            *error_msg = message;
        return false;
    };
    QString target;
    QString refusal;
    if (!resolveSaveTarget(&target, &refusal, true))
        return refuse(refusal);
    // An import's first save is given up for the program's end, with the
    // import: it is no save the ending waits for.
    const auto given_up = [this, &refuse, &name] {
        return refuse(Core::ProgramEnd::givenUpText(tr("The save of design \"%1\"").arg(name)));
    };
    if (DesignReadingStop::saveToBeGivenUp(this))
        return given_up();
    std::optional<DesignSavesUnderway::Scope> saving;
    if (!DesignReadingStop::isImportSave(this))
        saving.emplace(name, target);
    // A design of many files takes a while to save: the window is kept
    // painted, and nothing the user does can change the design meanwhile.
    Core::LongOperation saving_operation(tr("Saving design \"%1\"").arg(name));
    if (!confirmSaveOverChangedFile(target, error_msg))
        return false;
    bool lock_taken = false;
    if (!holdDesignFileLock(target, &lock_taken, error_msg))
        return false;
    const QString previous_file = designFilePath();
    noteOwnDesignFilePath(previous_file);
    cleanUpStaleDesignFiles(target);
    if (DesignReadingStop::saveToBeGivenUp(this)) {
        if (lock_taken)
            d->locker->designOpenLocker().unlockFile(target);
        return given_up();
    }

    const bool monitoring = d->designFileChangeMonitoring;
    d->designFileChangeMonitoring = false;
    // Our own write is not an external change: the file is not watched while
    // it is written, and the watch taken afresh after it (which also follows
    // a file the writer replaced) never hears of the write.
    unwatchDesignFile();
    const bool written = Interfaces::IDesignManager::instance()->parseDesignToFile(this, target,
        QString(), AllDesignItems, Interfaces::IDesignParser::DefaultExportOptions, nullptr);
    watchDesignFile(designFilePath());
    d->designFileChangeMonitoring = monitoring;
    if (!written) {
        if (lock_taken)
            d->locker->designOpenLocker().unlockFile(target);
        // The writer's reason ("No space left on device") travels with the
        // answer, not only in the log.
        const QString reason = Interfaces::IDesignManager::instance()->lastParseError();
        return refuse(tr("Failed to save design \"") + name + tr("\" to design file: ") + target
                      + (reason.isEmpty() ? QString() : QStringLiteral(". ") + reason));
    }
    noteOwnDesignFilePath(target);
    releaseMovedDesignFileLock(previous_file, target);
    removeTakenRecoveryCopy();
    setModificationState(false, NotifyListeners | NotifySubjects, true);
    return true;
}

namespace {

// BLAKE2b tells changed content apart as surely as SHA-256 and takes a
// fraction of its time: the whole design file passes through it on every
// open and save.
constexpr QCryptographicHash::Algorithm kFingerprintAlgorithm = QCryptographicHash::Blake2b_256;
// A large design file is fingerprinted in slices, between which the window is
// kept painted.
constexpr qsizetype kFingerprintSlice = 4 * 1024 * 1024;

} // namespace

QByteArray Design::designFileFingerprint(const QByteArray& bytes)
{
    return designFileFingerprint(bytes, {});
}

QByteArray Design::designFileFingerprint(const QByteArray& bytes, const std::function<bool()>& stopped)
{
    QCryptographicHash hash(kFingerprintAlgorithm);
    for (qsizetype at = 0; at < bytes.size(); at += kFingerprintSlice) {
        if (stopped && stopped())
            return QByteArray();
        hash.addData(QByteArrayView(bytes).sliced(at, qMin(kFingerprintSlice, bytes.size() - at)));
        Core::LongOperation::keepAlive();
    }
    return hash.result();
}

// Whether the design file no longer holds the bytes this design last read
// from it or wrote to it: another program (a second workbench that broke the
// lock, a version-control update, an editor) changed it meanwhile.
bool Design::designFileChangedOnDisk(const QString& target) const
{
    const QByteArray known = property(Interfaces::DesignFileFingerprintProperty).toByteArray();
    if (known.isEmpty() || !Core::FileUtils::isSameFile(target, designFilePath()))
        return false;
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists(); // gone is no change of content; unreadable is
    QCryptographicHash hash(kFingerprintAlgorithm);
    QByteArray slice(kFingerprintSlice, Qt::Uninitialized);
    for (qint64 read = file.read(slice.data(), slice.size()); read != 0;
         read = file.read(slice.data(), slice.size())) {
        if (read < 0)
            return true;
        hash.addData(QByteArrayView(slice.constData(), read));
        Core::LongOperation::keepAlive();
    }
    return hash.result() != known;
}

// A change another program made to the design file is overwritten only when
// the user says so; in the command-line style the save is refused.
bool Design::confirmSaveOverChangedFile(const QString& target, QString* error_msg)
{
    if (!designFileChangedOnDisk(target))
        return true;
    const QString name = designName();
    // The program that changed the file may hold it now (a second workbench
    // that broke this design's lock): nothing can be saved there, so no save
    // is offered, and the user is told why.
    const QString holder = d->locker->designOpenLocker().otherHolder(target);
    if (!holder.isEmpty()) {
        const QString held = tr("Not saving design \"%1\": its design file %2 was changed by another program since "
                                "the design was opened or last saved, and that program holds the file now (%3). "
                                "Close the design in that program first, or save your version to another file.")
                                 .arg(name, target, holder);
        refuseHeldFile(held, error_msg);
        return false;
    }
    if (Core::Questions::isCommandLine()) {
        if (error_msg)
            *error_msg = tr("Not saving design \"%1\": its design file %2 was changed by another program since "
                            "the design was opened or last saved, and saving would overwrite that change. Close "
                            "the design without saving and open it again to see the change, or save your version "
                            "to another file.")
                             .arg(name, target);
        return false;
    }
    // The other program's version is kept beside the file before the save
    // writes over it; the question names the copy it will be.
    const QString kept_at = keptCopyPath(target);
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, tr("Design File Changed On Disk"),
        tr("The design file of design \"%1\" was changed by another program since the design was opened or last "
           "saved:<br><br>%2")
            .arg(name, target),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel,
        tr("Save overwrites that change with your version of the design; a copy of the other program's version is "
           "kept at %1. Do you want to save?")
            .arg(kept_at));
    if (answer == QMessageBox::Save)
        return keepChangedFile(target, error_msg);
    if (error_msg)
        *error_msg = tr("Not saving design \"%1\": its design file %2 was changed by another program, and that "
                        "change was kept.")
                         .arg(name, target);
    return false;
}

// Where the copy of the file at target is kept before it is written over:
// the copy beside it that already holds its content, or the next free name.
QString Design::keptCopyPath(const QString& target)
{
    const QString same = Core::FileBackup::copyHoldingSame(target);
    return same.isEmpty() ? Core::FileBackup::freePath(target) : same;
}

// Keeps what another program saved in the design file before this save
// writes over it, and names the copy; without a copy nothing is written.
bool Design::keepChangedFile(const QString& target, QString* error_msg)
{
    QString kept;
    QString error;
    if (!Core::FileBackup::keepCopy(target, &kept, &error)) {
        const QString refusal = tr("Not saving design \"%1\": the version of its design file %2 that another "
                                   "program saved could not be kept (%3), and the save would have written over it.")
                                    .arg(designName(), target, error);
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, refusal);
        if (!Core::Questions::isCommandLine())
            Core::Questions::warning(nullptr, tr("Design File Changed On Disk"), refusal);
        if (error_msg)
            *error_msg = refusal;
        return false;
    }
    if (!kept.isEmpty())
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Info, Core::FileBackup::keptCopyNote(target, kept) + QLatin1Char('.'));
    return true;
}

// A save that another program's hold on the design file refuses is said
// where the user asked for it, whichever way the save was started (the
// Design menu, a close, an automatic save): the log alone goes unseen.
void Design::refuseHeldFile(const QString& refusal, QString* error_msg)
{
    if (!Core::Questions::isCommandLine())
        Core::Questions::warning(nullptr, tr("Design File Held By Another Program"), refusal);
    if (error_msg)
        *error_msg = refusal;
}

QString Design::heldFileRefusal(const QString& target, const QString& holder) const
{
    return tr("Not saving design \"%1\": its design file %2 is held by another program (%3). Close the design in "
              "that program first, or give this design another name or working folder.")
        .arg(designName(), target, holder);
}

// A design holds the lock of its design file from its first save on, as a
// design opened from its file does: another program then asks before it
// opens the design, and never writes over it. False when another running
// program holds the lock; a lock file that cannot be made at all does not
// keep the user's changes from being saved.
bool Design::holdDesignFileLock(const QString& target, bool* taken, QString* error_msg)
{
    *taken = false;
    const Core::FileLocker locker = d->locker->designOpenLocker();
    if (locker.isLockedByThisProcess(target))
        return true;
    QString lock_error;
    if (locker.lockFile(target, &lock_error)) {
        *taken = true;
        return true;
    }
    const QString holder = locker.otherHolder(target);
    if (!holder.isEmpty()) {
        refuseHeldFile(heldFileRefusal(target, holder), error_msg);
        return false;
    }
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Warning,
        tr("Design \"%1\" is saved without a lock on its design file: %2")
            .arg(designName(), lock_error));
    return true;
}

// A design saved to another file than before takes its lock along: the old
// file is no longer the design's.
void Design::releaseMovedDesignFileLock(const QString& previous_file, const QString& target)
{
    if (previous_file.isEmpty() || Core::FileUtils::isSameFile(previous_file, target))
        return;
    d->locker->designOpenLocker().releaseOwnLock(previous_file);
}

// The recovery copy the design was opened with is saved now: it goes.
void Design::removeTakenRecoveryCopy()
{
    const QString recovery = property(Interfaces::DesignRecoveryCopyProperty).toString();
    if (recovery.isEmpty())
        return;
    setProperty(Interfaces::DesignRecoveryCopyProperty, QVariant());
    QString error;
    if (!Core::GuardedRemoval::removeFile(recovery, QFileInfo(recovery).absolutePath(), &error))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            tr("The recovery copy %1, whose changes are saved now, could not be removed: %2").arg(recovery, error));
}

// Older design files of this design in the folder it is saved into go away:
// only files this design's own file was earlier (opened from or saved to
// under another name). Copies the user saved, files of other designs sharing
// the folder and files whose identity cannot be read are left alone.
void Design::cleanUpStaleDesignFiles(const QString& target_path)
{
    const QDir folder = QFileInfo(target_path).absoluteDir();
    // Name filters match regardless of letter case; hidden files are not listed.
    const QFileInfoList candidates = folder.entryInfoList(
        QStringList(QStringLiteral("*.") + QLatin1String(Constants::DESIGN_FILE_SUFFIX)),
        QDir::Files, QDir::Unsorted);
    const QString name = designName();
    const QChar dq(QLatin1Char('"'));
    for (const QFileInfo& candidate : candidates) {
        const QString path = candidate.filePath();
        if (Core::FileUtils::comparePaths(path, target_path, Qt::CaseInsensitive))
            continue;
        const bool own = std::any_of(d->ownDesignFilePaths.cbegin(), d->ownDesignFilePaths.cend(),
                                     [&candidate](const QString& own_path) {
                                         return Core::FileUtils::comparePaths(candidate.absoluteFilePath(), own_path,
                                                                              Qt::CaseSensitive);
                                     });
        if (!own)
            continue;
        if (!designFileBelongsToDesign(path)) {
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Info,
                QStringLiteral("Left design file ") + dq + path + dq + QStringLiteral(" in working folder of design ")
                    + dq + name + dq + QStringLiteral(" in place: it belongs to another design."));
            continue;
        }
        if (Core::GuardedRemoval::removeFile(path, folder.absolutePath(), nullptr)) {
            removeDesignFile(QDir::toNativeSeparators(path));
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Info,
                (QStringLiteral("Successfully cleaned up existing design file ") + dq + QStringLiteral("%1") + dq
                 + QStringLiteral(" in working folder of design ") + dq + QStringLiteral("%2") + dq
                 + QStringLiteral("."))
                    .arg(path, name));
        } else {
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Error,
                (QStringLiteral("Failed to clean up existing design file ") + dq + QStringLiteral("%1") + dq
                 + QStringLiteral(" in working folder of design ") + dq + QStringLiteral("%2") + dq
                 + QStringLiteral("."))
                    .arg(path, name));
        }
    }
}

// A design file is this design's when a design parser reads the same vendor,
// library and name from it.
bool Design::designFileBelongsToDesign(const QString& file_path) const
{
    const QList<QObject*> objects
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QLatin1String(qobject_interface_iid<Interfaces::IDesignParser*>()));
    for (QObject* object : objects) {
        auto* parser = qobject_cast<Interfaces::IDesignParser*>(object);
        if (!parser)
            continue;
        const DesignIdParameters parameters = parser->extractDesignParametersFromFile(file_path, nullptr);
        if (parameters.name.isEmpty())
            continue;
        return parameters.name == designName() && parameters.vendor == designVendor()
               && parameters.library == designLibrary();
    }
    return false;
}

bool Design::closeDesign(bool save_changes, bool silent_save, bool abort_if_not_saved, QString* error_msg)
{
    // Additions an automatic save was waiting for are saved as they would
    // have been had the event loop turned before the close.
    if (!d->markedForDeletion)
        flushPendingAutoSave();
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    projects->setActiveProjectBusy(true);
    if (isModified() && save_changes && !saveBeforeClosing(silent_save, abort_if_not_saved, error_msg)) {
        projects->setActiveProjectBusy(false);
        return false;
    }
    if (!designFilePath().isEmpty())
        d->locker->designOpenLocker().releaseOwnLock(designFilePath());
    unwatchDesignFile();
    // The open designs, and the design's widget with them, let go of it now,
    // before its items go.
    if (Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance()) {
        Core::Observer* open = manager->openDesignsObserver();
        if (open && open->contains(this))
            open->detachSubject(this);
    }
    deleteLater();
    projects->setActiveProjectBusy(false);
    return true;
}

// False when the close is to be aborted. A design without a design file yet
// is saved into its working folder like any other; a save that was tried and
// failed keeps the design open, so that its changes are not lost.
bool Design::saveBeforeClosing(bool silent_save, bool abort_if_not_saved, QString* error_msg)
{
    const QString name = designName();
    const bool had_file = !designFilePath().isEmpty();
    bool saved = false;
    bool save_failed = false;
    if (silent_save || Core::Questions::isCommandLine()) {
        saved = saveDesign(error_msg);
        save_failed = !saved;
    } else {
        const QMessageBox::StandardButton answer = Core::Questions::question(
            nullptr, tr("Save Design?"), tr("Design \"%1\" has been modified.").arg(name),
            QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save,
            tr("Do you want to save the changes you made to it?"));
        if (answer == QMessageBox::Save) {
            saved = saveDesign(error_msg);
            save_failed = !saved;
        } else {
            saved = answer == QMessageBox::Discard;
        }
    }
    if (save_failed && !had_file && abort_if_not_saved && error_msg)
        *error_msg = QStringLiteral("Cannot save design \"") + name
                     + QStringLiteral("\" while closing it. Close operation request indicated that closing should "
                                      "be aborted when saving fails. Thus, design will not be closed.");
    if (save_failed)
        return false;
    return saved || !abort_if_not_saved;
}

} // namespace TervalonCore
