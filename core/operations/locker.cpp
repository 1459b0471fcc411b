#include "locker.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/taskmanagergui.h>
#include <logging/logger.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace TervalonCore {

using Core::Interfaces::ITask;
using Interfaces::IVersionControlSystem;

namespace {

const char kOwnLock[] = "You";
const qint64 kNoVcsAnswerLifetime = 3000; // ms

} // namespace

struct LockerData
{
    enum LockState { NotQueried, Known, QueryFailed };

    explicit LockerData(Interfaces::IDesign* design)
        : fileLocker(QStringLiteral("tvd.xml.lck"))
        , design(design)
        , designObject(design ? design->objectBase() : nullptr)
    {
    }

    Core::FileLocker fileLocker;
    Interfaces::IDesign* design;
    QPointer<QObject> designObject;
    mutable IVersionControlSystem* vcs = nullptr;
    // When a look-up last found no system: asking spawns a process, and the
    // read-only state is asked for many times in a row.
    mutable QElapsedTimer noVcsSince;
    bool lockOverride = false;
    LockState lockState = NotQueried;
    bool locked = false;
    bool lockedByUs = false;
    QString lockOwner;
    QString lockDate;
    // Lives in the object pool until the program ends.
    Core::Task* lockTask = nullptr;
};

Locker::Locker(Interfaces::IDesign* design, QObject* parent)
    : QObject(parent)
    , d(new LockerData(design))
{
    connect(VcsManager::instance(), &VcsManager::doVcsBasedDesignLockingChanged, this,
            &Locker::refreshVcsInformation);
}

Locker::~Locker()
{
    delete d;
}

Core::FileLocker Locker::designOpenLocker() const
{
    return d->fileLocker;
}

void Locker::setLockOverride(bool override_lock)
{
    d->lockOverride = override_lock;
}

bool Locker::lockOverride() const
{
    return d->lockOverride;
}

IVersionControlSystem* Locker::currentVcs() const
{
    return d->vcs;
}

bool Locker::hasDesign() const
{
    return d->design && d->designObject;
}

// A design outside version control is asked about again a little later or
// after a refresh: it may have been added to a repository since.
IVersionControlSystem* Locker::lookUpVcs() const
{
    if (d->vcs || (d->noVcsSince.isValid() && d->noVcsSince.elapsed() < kNoVcsAnswerLifetime))
        return d->vcs;
    d->vcs = VcsManager::instance()->versionControlSystemForPath(d->design->workingFolderPath());
    if (d->vcs)
        d->noVcsSince.invalidate();
    else
        d->noVcsSince.start();
    return d->vcs;
}

bool Locker::isDesignVcsManaged() const
{
    return hasDesign() && lookUpVcs();
}

bool Locker::isDesignVcsLockingSupported() const
{
    if (!hasDesign())
        return false;
    IVersionControlSystem* vcs = lookUpVcs();
    return vcs && vcs->supportsOperation(IVersionControlSystem::OperationIsLocked)
           && vcs->supportsOperation(IVersionControlSystem::OperationLock)
           && vcs->supportsOperation(IVersionControlSystem::OperationUnlock);
}

bool Locker::validateOperation(IVersionControlSystem::Operation operation, QString* errorMessage) const
{
    QString error;
    if (!hasDesign())
        error = tr("Design not set on design locker.");
    else if (!VcsManager::instance()->doVcsBasedDesignLocking())
        error = tr("Version control based design locking is disabled.");
    else if (d->design->designFilePath().isEmpty())
        error = tr("Design's design file is not set, cannot determine its locked state yet.");
    else if (!d->vcs)
        error = tr("Cannot lock design, this design is not managed by any known version control systems.");
    else if (!d->vcs->supportsOperation(operation))
        error = tr("Cannot lock design, %1 implementation does not support operation \"%2\" at present.")
                    .arg(d->vcs->name())
                    .arg(int(operation));
    if (error.isEmpty())
        return true;
    if (errorMessage)
        *errorMessage = error;
    return false;
}

bool Locker::isDesignLockedAgainstChanges()
{
    if (!hasDesign() || d->lockOverride || !VcsManager::instance()->doVcsBasedDesignLocking())
        return false;
    if (!isDesignVcsLockingSupported() || !validateOperation(IVersionControlSystem::OperationIsLocked))
        return false;
    bool ok = false;
    const bool ours = vcsHasDesignLock(&ok);
    return !ok || !ours;
}

ITask* Locker::lockTask(const QString& name_format)
{
    if (!d->lockTask) {
        d->lockTask = new Core::Task(tr("Version Control Lock Operation"), true, nullptr);
        d->lockTask->setObjectName(tr("Vcs Locks On %1").arg(d->design->designName()));
        Core::CorvexaCoreApplication::objectManager()->registerObject(d->lockTask);
        if (CoreGui::TaskManagerGui* tasks = CoreGui::TaskManagerGui::instance())
            tasks->assignLoggerEngineToTask(d->lockTask, 0);
    }
    d->lockTask->setObjectName(name_format.arg(d->design->designName()));
    return d->lockTask;
}

bool Locker::vcsHasDesignLock(bool* ok, QString* errorMessage, QString* lockOwner, QString* lockDate)
{
    auto report = [&](bool result, bool read) {
        if (ok)
            *ok = read;
        return result;
    };
    if (!validateOperation(IVersionControlSystem::OperationIsLocked, errorMessage))
        return report(false, false);
    if (d->lockState == LockerData::QueryFailed) {
        if (errorMessage)
            *errorMessage = tr("Failed to execute svn command needed to obtain lock information.");
        return report(false, false);
    }
    if (d->lockState == LockerData::Known) {
        // The owner comes from the cache too: the lock button tells a
        // foreign lock (to be stolen) from a free one by it.
        if (lockOwner)
            *lockOwner = d->lockOwner;
        if (lockDate)
            *lockDate = d->lockDate;
        return report(d->locked && d->lockedByUs, true);
    }

    ITask* task = lockTask(tr("%1: Verifying Lock State"));
    const bool started = task->state() != ITask::TaskBusy;
    if (started)
        task->startTask(-1, QString(), Logging::Logger::Info);
    QString owner;
    QString date;
    const bool read = d->vcs->vcsIsLocked(d->design->designFilePath(), &owner, &date);
    d->locked = read && !owner.isEmpty();
    d->lockedByUs = d->locked && owner == QLatin1String(kOwnLock);
    d->lockOwner = d->locked ? owner : QString();
    d->lockDate = d->locked ? date : QString();
    // A failed read says nothing about the lock: it stays unknown rather
    // than counting as free.
    d->lockState = read ? LockerData::Known : LockerData::QueryFailed;
    if (d->locked) {
        if (lockOwner)
            *lockOwner = owner;
        if (lockDate)
            *lockDate = date;
    }
    if (!read) {
        const QString error = tr("Failed to execute svn command needed to obtain lock information.");
        if (errorMessage)
            *errorMessage = error;
        if (started) {
            task->logError(error);
            task->completeTask(ITask::TaskFailed, QString(), Logging::Logger::Info);
        }
    } else if (started) {
        task->completeTask(ITask::TaskSuccessful, QString(), Logging::Logger::Info);
    }
    QGuiApplication::restoreOverrideCursor();
    return report(d->lockedByUs, read);
}

QString Locker::vcsDesignLockDetailedMessage()
{
    if (!hasDesign())
        return tr("Design not set on design locker.");
    if (!isDesignVcsManaged())
        return tr("Not Version Controlled");
    bool ok = false;
    const bool ours = vcsHasDesignLock(&ok);
    if (!ok)
        return tr("%1 Error").arg(d->vcs->name());
    if (ours)
        return tr("Locked By You");
    if (d->locked)
        return tr("Locked By %1").arg(d->lockOwner) + QStringLiteral("<br>") + tr("Lock Date: ") + d->lockDate;
    return tr("Not Locked By Anyone");
}

QString Locker::vcsDesignLockActionMessage()
{
    if (!hasDesign())
        return tr("Design not set on design locker.");
    if (!isDesignVcsManaged())
        return tr("Not Version Controlled");
    bool ok = false;
    const bool ours = vcsHasDesignLock(&ok);
    if (!ok)
        return tr("%1 Error").arg(d->vcs->name());
    if (ours)
        return tr("Release Lock");
    if (d->locked)
        return tr("Locked By \"%1\" (Steal Lock)").arg(d->lockOwner);
    return tr("Get Lock");
}

bool Locker::vcsGetDesignLock(QString* errorMessage, bool stealLock)
{
    if (!validateOperation(IVersionControlSystem::OperationLock, errorMessage))
        return false;
    ITask* task = lockTask(tr("%1: Getting Lock"));
    const bool started = task->state() != ITask::TaskBusy;
    if (started)
        task->startTask(2, QString(), Logging::Logger::Info);
    const QString message = tr("Design lock request by %1 from user %2")
                                .arg(QCoreApplication::applicationName(),
                                     Interfaces::IDesignManager::instance()->defaultAuthor());
    const QStringList arguments = stealLock ? QStringList{QStringLiteral("--force")} : QStringList();
    QString output;
    if (!d->vcs->vcsLock(d->design->designFilePath(), message, arguments, task, &output)) {
        if (errorMessage)
            *errorMessage = output;
        task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
        return false;
    }
    if (started)
        task->addCompletedSubTasks(1);
    refreshVcsInformation();
    task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
    return vcsHasDesignLock(nullptr, errorMessage);
}

bool Locker::vcsReleaseDesignLock(QString* errorMessage)
{
    if (!validateOperation(IVersionControlSystem::OperationUnlock, errorMessage))
        return false;
    ITask* task = lockTask(tr("%1: Releasing Lock"));
    const bool started = task->state() != ITask::TaskBusy;
    if (started)
        task->startTask(-1, QString(), Logging::Logger::Info);
    QString output;
    if (!d->vcs->vcsUnlock(d->design->designFilePath(), QStringList(), task, &output)) {
        if (errorMessage)
            *errorMessage = output;
        if (started)
            task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
        return false;
    }
    if (started)
        task->addCompletedSubTasks(1);
    refreshVcsInformation();
    if (started)
        task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
    bool ok = false;
    const bool ours = vcsHasDesignLock(&ok, errorMessage);
    return ok && !ours;
}

void Locker::refreshVcsInformation()
{
    d->lockState = LockerData::NotQueried;
    d->locked = false;
    d->lockedByUs = false;
    d->lockOwner.clear();
    d->lockDate.clear();
    d->vcs = nullptr;
    d->noVcsSince.invalidate();
    if (!hasDesign())
        return;
    QObject* object = d->designObject;
    connect(object, SIGNAL(workingFolderPathChanged(QString)), this, SLOT(refreshVcsInformation()),
            Qt::UniqueConnection);
    connect(object, SIGNAL(designPropertyValueChanged(QString, QVariant, QVariant)), this,
            SLOT(handleDesignPropertyValueChanged(QString)), Qt::UniqueConnection);
    if (!d->design->workingFolderPathExists())
        return;
    lookUpVcs();
    bool ok = false;
    const bool ours = vcsHasDesignLock(&ok);
    emit vcsLockStateChanged(ok && ours);
}

void Locker::handleDesignPropertyValueChanged(const QString& name)
{
    if (name == QLatin1String(Constants::DESIGN_FILE_PATH))
        refreshVcsInformation();
}

} // namespace TervalonCore
