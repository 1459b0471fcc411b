// A working folder change: examining the target, refusals, putting the folder
// in place and committing the new path.
#include "design_workingfolderchange.h"

#include "design.h"
#include "designdata.h"
#include "designtemporaryfolder.h"

#include <archiving/zipper.h>
#include <interfaces/designpropertynames.h>
#include <items/designfolder.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace TervalonCore {

namespace {

QString parentOf(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).absolutePath();
}

// A folder that holds nothing but the lock this process took on the design's
// file: an import made it to reserve the name before the design was built,
// so it counts as new, and no existing-folder handling (emptying it among
// them) applies to it.
bool holdsOnlyOwnDesignLock(const QString& folder, const QString& design_name)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString design_file = design_name + QLatin1Char('.') + QLatin1String(Constants::DESIGN_FILE_SUFFIX);
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    return entries.size() == 1 && entries.first() == QFileInfo(locker.lockFilePath(design_file)).fileName()
           && locker.isLockedByThisProcess(folder + QLatin1Char('/') + design_file);
}

} // namespace

WorkingFolderChange::WorkingFolderChange(Design* design, DesignData* data, const QString& path,
                                         bool physical_folder, Handling handling, bool notify_information_change,
                                         bool save_after_change, Core::Interfaces::ITask* task)
    : m_design(design)
    , d(data)
    , m_path(QDir::toNativeSeparators(QDir::cleanPath(path)))
    , m_physical(physical_folder)
    , m_handling(handling)
    , m_notify(notify_information_change)
    , m_save(save_after_change)
    , m_task(task)
{
}

bool WorkingFolderChange::run()
{
    m_wasEmpty = m_design->workingFolderPath().isEmpty();
    return m_physical ? setUpPhysicalFolder() : repoint();
}

QString WorkingFolderChange::resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return missing.isEmpty() ? base : QDir::cleanPath(base + QLatin1Char('/') + missing.join(QLatin1Char('/')));
}

QStringList WorkingFolderChange::designFilesIn(const QString& folder)
{
    QStringList files;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QStringList(QStringLiteral("*.") + QLatin1String(Constants::DESIGN_FILE_SUFFIX)),
        QDir::Files, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        files.append(QDir::toNativeSeparators(entry.absoluteFilePath()));
    return files;
}

// Only the path changes: nothing is created and no item path is re-based.
bool WorkingFolderChange::repoint()
{
    if (Core::FileUtils::comparePaths(m_path, m_design->workingFolderPath()))
        return true;
    d->workingFolderItem->setFileForce(m_path, QString(), true);
    if (m_notify)
        emit m_design->designInformationChanged();
    saveIfAsked();
    m_pathChanged = true;
    return true;
}

bool WorkingFolderChange::setUpPhysicalFolder()
{
    if (!settleHandling())
        return setupFailed();
    const QString old_path = m_design->workingFolderPath();
    if (refusedAgainstCurrentFolder(old_path) || refusedWhileUnsaveable(old_path) || !applyHandling())
        return setupFailed();
    return putFolderInPlace(old_path);
}

// The design file moves with the folder and the design is saved in its new
// place: not while that save cannot happen (another program holds the
// design file, it is read only), or the file would be taken from under the
// program that holds it, or go on naming the design's files where they were.
bool WorkingFolderChange::refusedWhileUnsaveable(const QString& old_path) const
{
    if (!m_save || m_samePath || m_wasEmpty || !QFileInfo(old_path).isDir() || !m_design->designFileExists())
        return false;
    const QString refusal = m_design->saveRefusal();
    if (refusal.isEmpty())
        return false;
    logPriority(QStringLiteral("The working folder of design %1 was not moved to \"%2\": the design must be saved "
                               "in its new place, and it cannot be saved now. Nothing was moved. %3")
                    .arg(quotedName(), m_path, refusal),
                Logging::Logger::Error);
    return true;
}

void WorkingFolderChange::examineTarget()
{
    m_targetExisted = QFileInfo(m_path).isDir() && !holdsOnlyOwnDesignLock(m_path, m_design->designName());
    m_samePath = Core::FileUtils::comparePaths(m_path, m_design->workingFolderPath());
    m_mayRename = !m_targetExisted;
    m_removeOld = false;
    m_designFiles.clear();
}

// Examines the target until the handling is settled; a folder chosen in the
// prompt is examined in its turn. False when the user left the change.
bool WorkingFolderChange::settleHandling()
{
    for (;;) {
        examineTarget();
        if (!m_targetExisted)
            return true;
        m_designFiles = designFilesIn(m_path);
        if (m_handling != Interfaces::IDesign::PromptForFolderHandling)
            return true;
        switch (prompt()) {
        case PromptDecided:
            return true;
        case PromptChoseFolder:
            continue;
        case PromptCancelled:
            return false;
        }
    }
}

// Emptying the target or moving the design's folder must never reach the
// folder the design lives in: the target may not be that folder (also not
// through a symbolic link), hold it, or lie inside it.
bool WorkingFolderChange::refusedAgainstCurrentFolder(const QString& old_path)
{
    const bool emptying = m_targetExisted && m_handling == Interfaces::IDesign::EmptyFolderFirst;
    if (old_path.isEmpty() || !QFileInfo(old_path).isDir())
        return false;
    if (m_samePath && !emptying)
        return false;
    const QString current = resolvedPath(old_path);
    const QString target = resolvedPath(m_path);
    QString reason;
    if (current == target)
        reason = QStringLiteral("it is the current working folder");
    else if (Core::PathSafety::isInside(target, current))
        reason = QStringLiteral("it holds the current working folder");
    else if (Core::PathSafety::isInside(current, target))
        reason = QStringLiteral("it lies inside the current working folder");
    else
        return false;
    log(QStringLiteral("Refused to %1 for the working folder of design %2 the path \"%3\": %4 at \"%5\".")
            .arg(emptying ? QStringLiteral("empty") : QStringLiteral("move"), quotedName(), m_path, reason,
                 old_path),
        Logging::Logger::Error);
    return true;
}

bool WorkingFolderChange::applyHandling()
{
    if (!m_targetExisted)
        return true;
    switch (m_handling) {
    case Interfaces::IDesign::AutomaticMerge:
    case Interfaces::IDesign::ManualMerge:
        m_mayRename = false;
        return mergeWithTarget();
    case Interfaces::IDesign::EmptyFolderFirst:
        return emptyTarget();
    case Interfaces::IDesign::UseFolderAsIs:
        m_mayRename = false;
        return true;
    case Interfaces::IDesign::RefuseNonEmptyFolder:
        // Left alone as the handling says: the design's files are not moved
        // into a folder that already holds others.
        if (!m_samePath
            && !QDir(m_path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            log(QStringLiteral("The target working folder directory for design %1 is not empty at path \"%2\". "
                               "It is left as it is.")
                    .arg(quotedName(), m_path),
                Logging::Logger::Error);
            return false;
        }
        return true;
    default:
        return true;
    }
}

bool WorkingFolderChange::putFolderInPlace(const QString& old_path)
{
    if (m_samePath) {
        if (!QFileInfo(m_path).isDir() && !createFolder())
            return setupFailed();
        d->workingFolderSet = true;
        saveIfAsked();
        return true;
    }
    if (m_wasEmpty || !QFileInfo(old_path).isDir()) {
        if (!QFileInfo(m_path).isDir() && !createFolder())
            return setupFailed();
        return commit(old_path);
    }
    if (m_mayRename && Core::FileUtils::comparePaths(parentOf(old_path), parentOf(m_path)))
        return renameFolder(old_path) ? commit(old_path) : setupFailed();
    return moveFolderContents(old_path) ? commit(old_path) : setupFailed();
}

bool WorkingFolderChange::createFolder()
{
    if (QDir().mkpath(m_path))
        return true;
    log(QStringLiteral("Failed to create new working folder for design ") + m_design->designName()
            + QStringLiteral(" at path: ") + m_path,
        Logging::Logger::Error);
    return false;
}

// A failed rename is offered again in the GUI; leaving the box in any other
// way than "Try Again" keeps the design on its folder.
bool WorkingFolderChange::renameFolder(const QString& old_path)
{
    const QString details = QStringLiteral(". Current: ") + old_path + QStringLiteral(", Requested: ") + m_path;
    emit m_design->freeDesignResources();
    for (;;) {
        if (QDir().rename(old_path, m_path)) {
            logPriority(QStringLiteral("Successfully renamed working folder for design ") + quotedName() + details,
                        Logging::Logger::Info);
            return true;
        }
        if (isCommandLine())
            break;
        Core::Question question;
        question.icon = QMessageBox::Warning;
        question.title = Design::tr("Working Folder");
        question.text = Design::tr("Could not rename working folder path of design ") + quotedName()
                        + Design::tr(". Do you have it open somewhere?");
        question.informativeText = QStringLiteral("What would you like to do?");
        question.detailedText = QStringLiteral("Current: ") + old_path + QLatin1Char('\n')
                                + QStringLiteral("Requested: ") + m_path;
        question.buttons = QMessageBox::NoButton;
        question.customButtons = QStringList{Design::tr("Try Again"), Design::tr("Continue")};
        question.defaultCustomButton = 1;
        if (Core::Questions::ask(question).customButton != 0)
            break;
    }
    logPriority(QStringLiteral("Failed to rename working folder for design ") + quotedName() + details,
                Logging::Logger::Error);
    return false;
}

// Whether two regular files hold the same bytes.
static bool sameContent(const QFileInfo& a, const QFileInfo& b)
{
    return !a.isSymLink() && !b.isSymLink() && a.isFile() && b.isFile()
        && Core::FileBackup::sameContent(a.filePath(), b.filePath());
}

// The entries of from that the same relative path in into already holds with
// other content (folders meeting folders and identical files do not count):
// moving from into into would replace them.
static QStringList clashingEntries(const QString& from, const QString& into)
{
    QStringList clashes;
    const QDir source(from);
    // A working folder of many thousand files: the window lives on at each.
    Core::LongOperation comparing(QStringLiteral("Comparing %1 with %2")
                                      .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(into)));
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        comparing.step();
        const QFileInfo entry(it.next());
        const QString relative = source.relativeFilePath(entry.filePath());
        const QFileInfo there(into + QLatin1Char('/') + relative);
        if (!there.exists() && !there.isSymLink())
            continue;
        const bool both_folders = entry.isDir() && !entry.isSymLink() && there.isDir() && !there.isSymLink();
        if (!both_folders && !sameContent(entry, there))
            clashes << relative;
    }
    return clashes;
}

bool WorkingFolderChange::moveFolderContents(const QString& old_path)
{
    // Moving into a folder that is used as it is never replaces what the user
    // keeps there: a clash refuses the move and leaves both folders alone.
    const QStringList clashes = clashingEntries(old_path, m_path);
    if (!clashes.isEmpty()) {
        log(QStringLiteral("The working folder of design %1 was not moved into \"%2\": it already holds %3, "
                           "which the move would replace.")
                .arg(quotedName(), m_path, clashes.mid(0, 10).join(QStringLiteral(", "))),
            Logging::Logger::Error);
        return false;
    }
    const bool created = !QFileInfo(m_path).exists();
    if (created && !createFolder())
        return false;
    Zipper zipper;
    if (zipper.moveFolderContents(old_path, m_path))
        return true;
    // Only the empty folder made here goes again.
    if (created && QDir(m_path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        Core::GuardedRemoval::remove(m_path, m_path, nullptr);
    log(QStringLiteral("Failed to move working folder contents of ") + quotedName()
            + QStringLiteral(" from working folder path to new working folder path. Current: ") + old_path
            + QStringLiteral(", New: ") + m_path,
        Logging::Logger::Error);
    return false;
}

bool WorkingFolderChange::commit(const QString& old_path)
{
    d->workingFolderSet = true;
    d->workingFolderItem->setFileForce(m_path, QString(), true);
    if (!old_path.isEmpty()) {
        m_design->updatePathStarts(old_path, m_path, nullptr);
        DesignTemporaryFolder::followMove(old_path, m_path);
    }
    saveIfAsked();
    bool result = true;
    if (m_removeOld && m_design->workingFolderPath() != old_path && !old_path.isEmpty()
        && QFileInfo(old_path).isDir()) {
        emit m_design->freeDesignResources();
        QString error;
        if (Core::GuardedRemoval::remove(old_path, old_path, &error)) {
            log(QStringLiteral("Successfully removed old working folder at: ") + old_path, Logging::Logger::Info);
        } else {
            log(QStringLiteral("Failed to remove old working folder at: ") + old_path + QStringLiteral(". ")
                    + error,
                Logging::Logger::Error);
            result = false;
        }
    }
    if (m_notify)
        emit m_design->designInformationChanged();
    m_pathChanged = true;
    return result;
}

bool WorkingFolderChange::setupFailed()
{
    log(QStringLiteral("Setup of new working folder for design ") + quotedName()
            + QStringLiteral(" failed. Design will not be updated to use the new working folder path."),
        Logging::Logger::Warning);
    return false;
}

void WorkingFolderChange::saveIfAsked()
{
    if (!m_save)
        return;
    QString error;
    if (!m_design->saveDesign(&error))
        log(error, Logging::Logger::Error);
}

void WorkingFolderChange::log(const QString& message, Logging::Logger::MessageType type) const
{
    Core::Interfaces::ITask::logMessageToTask(message, m_task, type);
}

void WorkingFolderChange::logPriority(const QString& message, Logging::Logger::MessageType type) const
{
    if (m_task)
        Core::Interfaces::ITask::logMessageToTask(message, m_task, type);
    else
        Logging::Logger::instance()->logPriorityMessage(QString(), type, message);
}

bool WorkingFolderChange::isCommandLine() const
{
    return Core::Questions::isCommandLine();
}

QString WorkingFolderChange::quotedName() const
{
    return QLatin1Char('"') + m_design->designName() + QLatin1Char('"');
}

} // namespace TervalonCore
