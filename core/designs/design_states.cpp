// Busy, read-only, processing-cycle, active-task and modification states.
#include "design.h"
#include <interfaces/settingslocation.h>

#include "designdata.h"

#include <utility>

#include <versioning/designdiff.h>
#include <interfaces/idesignmanager.h>
#include <items/designfolder.h>
#include <operations/locker.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <projectmanagement/projectmanager.h>

#include <memory>
#include <QDebug>
#include <QSettings>

namespace TervalonCore {

namespace {

// Does nothing when no ProjectManager instance exists, so a design can still become busy without
// one.
void setActiveProjectBusy(bool busy)
{
    if (ProjectManagement::ProjectManager* manager = ProjectManagement::ProjectManager::instance())
        manager->setActiveProjectBusy(busy);
}

} // namespace

// Busy calls nest through busyCount, and only the outermost pair has an effect. Two calls with
// true and one with false leave the count at 1 and the design busy. Text and project_busy of the
// inner calls are ignored, so the first and the last call must pass the same project_busy, or the
// project's flag gets out of step with the design.
void Design::setBusy(bool busy, const QString& busy_string, bool project_busy)
{
    if (busy) {
        if (++d->busyCount != 1)
            return;
        // Receivers of the signal read the text through busyString().
        d->busyText = busy_string;
        emit readOnlyStateChanged(true, busy_string);
        if (project_busy)
            setActiveProjectBusy(true);
        return;
    }
    // An extra release would otherwise take the count to -1, and the next setBusy(true) would
    // reach 0 instead of 1 and announce nothing.
    if (d->busyCount <= 0) {
        qWarning() << "setReadOnly(false) called too many times on design:" << designName();
        return;
    }
    if (--d->busyCount != 0)
        return;
    d->busyText.clear();
    if (project_busy)
        setActiveProjectBusy(false);
    emit readOnlyStateChanged(false, QString());
}

bool Design::isBusy() const
{
    return d->previousVersionDesign || d->busyCount > 0;
}

// "Busy" is the fallback for an empty text, which setDesignStructureID() passes, and also for a
// design that is not busy at all, so ask isBusy() first.
QString Design::busyString() const
{
    if (d->previousVersionDesign)
        return tr("Previous Version");
    if (d->busyCount > 0 && !d->busyText.isEmpty())
        return d->busyText;
    return tr("Busy");
}

// A plain flag, not a count as in setBusy(): one call with false undoes any number of calls with
// true.
void Design::setForcedReadOnly(bool forced_read_only)
{
    if (forced_read_only == d->forcedReadOnly)
        return;
    d->forcedReadOnly = forced_read_only;
    emit readOnlyStateChanged(forced_read_only, QString());
}

bool Design::isForcedReadOnly() const
{
    return d->forcedReadOnly;
}

// Being busy does not count here: a design with busyCount above 0 can still return false.
bool Design::isReadOnly() const
{
    if (d->forcedReadOnly)
        return true;
    // With design locking through version control, a managed design may only
    // change while the current user holds its lock.
    return d->locker && d->locker->isDesignLockedAgainstChanges();
}

void Design::handleVcsLockStateChanged(bool has_lock)
{
    // The second signal carries isReadOnly() and not the negated has_lock, because a design that
    // is forced read-only stays so even when the lock arrives.
    emit vcsLockStateChanged(has_lock);
    emit readOnlyStateChanged(isReadOnly(), QString());
}

void Design::setBeingImported(bool being_imported)
{
    d->beingImported = being_imported;
}

bool Design::isBeingImported() const
{
    return d->beingImported;
}

// Cycles nest, and the observers hear only of the first start. While the cycle is active,
// setModificationState() holds back designChanged and setDesignStructureID() stores the identifier
// without rebuilding the file tree.
void Design::startProcessingCycle()
{
    if (++d->processingCycleDepth != 1)
        return;
    for (CoreGui::TreeNode* observer : {d->filesObserver, d->foldersObserver, d->versionHistoryObserver,
                                        d->propertiesObserver}) {
        if (observer)
            observer->startProcessingCycle();
    }
    d->processingCycleActive = true;
}

void Design::endProcessingCycle(bool broadcast)
{
    if (d->processingCycleDepth <= 0) {
        qWarning() << "endProcessingCycle() called too many times on design:" << designName();
        return;
    }
    if (--d->processingCycleDepth != 0)
        return;
    // The nodes announce what the cycle added to them as they would have for
    // each file, once.
    const QList<QPointer<CoreGui::TreeNode>> held = std::exchange(d->nodesHeldForCycle, {});
    // The member list was emptied before this loop, so a node held anew during these calls does
    // not alter the list being walked. Nodes deleted in the meantime read as null.
    for (const QPointer<CoreGui::TreeNode>& node : held) {
        if (node)
            node->endProcessingCycle(true);
    }
    // The files observer gets false whatever the caller asked for; broadcast reaches the other
    // three observers.
    if (d->filesObserver)
        d->filesObserver->endProcessingCycle(false);
    for (CoreGui::TreeNode* observer : {d->foldersObserver, d->versionHistoryObserver, d->propertiesObserver}) {
        if (observer)
            observer->endProcessingCycle(broadcast);
    }
    // Cleared after the nodes and observers have ended, so a modification they report on the way
    // still counts as part of the cycle.
    d->processingCycleActive = false;
    deliverHeldCountChange();
}

void Design::clearActiveTask()
{
    d->activeTask = nullptr;
    d->activeTaskObject.clear();
    emit activeTaskChanged(nullptr);
}

// Listeners receive nullptr first and then the new task, so passing a null task announces nullptr
// twice.
void Design::setActiveTask(Core::Interfaces::ITask* task)
{
    clearActiveTask();
    d->activeTask = task;
    d->activeTaskObject = task ? task->objectBase() : nullptr;
    emit activeTaskChanged(task);
}

Core::Interfaces::ITask* Design::activeTask() const
{
    return d->activeTaskObject ? d->activeTask : nullptr;
}

// Asks the design's own flag, then the containers, then the working folder, and stops at the first
// that is modified. Clearing d->modified alone therefore does not make this return false.
bool Design::isModified() const
{
    if (!d || d->beingDestroyed)
        return false;
    if (d->modified)
        return true;
    for (Core::Observer* container : modificationContainers()) {
        if (container->isModified())
            return true;
    }
    return d->workingFolderItem && d->workingFolderItem->isModified();
}

void Design::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    if (!d || d->beingDestroyed)
        return;
    d->modified = new_state;
    if (new_state
        && Core::ObjectManager::getSharedProperty(this, QStringLiteral("Changed On Load Check Done")).value().toBool()) {
        for (const char* name : {"Changed On Load", "Changed On Load Check Done", "Changed On Load Details"})
            setProperty(name, QVariant());
    }
    // Only the unmodified state is handed down to the containers; setting the design modified
    // leaves them as they are.
    if ((notification_targets & NotifySubjects) && !new_state) {
        // The containers report back through modificationStateChanged; the
        // design's own notices below already say it all.
        d->clearingSubjects = true;
        for (Core::Observer* container : modificationContainers())
            container->setModificationState(false, notification_targets, false);
        d->workingFolderItem->setModificationState(false, notification_targets, false);
        d->clearingSubjects = false;
    }
    if (!(notification_targets & NotifyListeners))
        return;
    if (new_state)
        setDateModified(QDateTime::currentDateTime());
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    const bool automatic_diffs = settings.value(QStringLiteral("Designs/General/versioning_automatic_diffs"), false).toBool();
    // During a processing cycle designChanged is skipped and no diff is computed, while
    // modificationStateChanged below still goes out.
    if (!d->processingCycleActive) {
        // Receivers read the diff while the signal is delivered; it is the design's.
        std::unique_ptr<DesignDiff> diff(automatic_diffs ? previousVersionDiff(AllDesignItems) : nullptr);
        emit designChanged(new_state, diff.get());
    }
    emit modificationStateChanged(new_state);
}

Marrowkit::InfoBar* Design::infoBar() const
{
    return &d->infoBar;
}

QString Design::generateDesignInfoBarEntryId()
{
    return QStringLiteral("id_%1").arg(d->infoBarEntryCounter++);
}

Locker* Design::designLocker() const
{
    return d->locker;
}

void Design::setIsPreviousVersionDesign()
{
    d->previousVersionDesign = true;
}

bool Design::isPreviousVersionDesign() const
{
    return d->previousVersionDesign;
}

// An indent of 2 on a design named A gives '---- Design "A": ' before the message; an indent of 0
// leaves out dashes and space.
void Design::log(const QString& message, int indent, int type) const
{
    Q_UNUSED(type)
    QString line = QStringLiteral("--").repeated(indent);
    if (indent > 0)
        line += QLatin1Char(' ');
    line += QStringLiteral("Design \"") + designName() + QStringLiteral("\": ") + message;
    qDebug() << line;
}

} // namespace TervalonCore
