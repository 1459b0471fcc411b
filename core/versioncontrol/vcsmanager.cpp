/*
 * Collects the version-control back-ends registered in the object pool, moves them to one worker
 * thread and answers lookups by name or path. initialize() has to run first: until then the list
 * of back-ends is empty and there is no worker. It also reads the two settings, which the setters
 * then change in memory only; finalize() is what writes them back to the same file.
 * stopWorkerThread() undoes the thread part and must be called from a thread other than the
 * worker.
 */
#include "vcsmanager.h"
#include <interfaces/settingslocation.h>

#include <interfaces/iversioncontrolsystem.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/settingsfile.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QMutex>
#include <QSettings>
#include <QThread>

namespace TervalonCore {

namespace {

const char kInterfaceId[] = "com.Core.Interfaces.IVersionControlSystem/1.0";

} // namespace

// The second test, made under the mutex, keeps two threads that both saw a null pointer from
// creating two managers. Nothing here deletes the instance, so ending the worker takes an explicit
// stopWorkerThread().
VcsManager* VcsManager::instance()
{
    static VcsManager* manager = nullptr;
    static QMutex mutex;
    if (!manager) {
        QMutexLocker locker(&mutex);
        if (!manager)
            manager = new VcsManager;
    }
    return manager;
}

VcsManager::~VcsManager()
{
    stopWorkerThread();
}

void VcsManager::stopWorkerThread()
{
    if (!m_workerThread)
        return;
    QThread* worker = m_workerThread;
    m_workerThread = nullptr;
    if (worker->isRunning()) {
        QThread* home = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
        // Qt lets an object be pushed to another thread only from the thread it lives on, so the
        // move itself runs on the worker while this call blocks. Back-ends that were deleted
        // meanwhile or live elsewhere are skipped.
        for (const QPointer<QObject>& moved : std::as_const(m_movedToWorker)) {
            QObject* base = moved.data();
            if (base && base->thread() == worker)
                QMetaObject::invokeMethod(base, [base, home] { base->moveToThread(home); },
                                          Qt::BlockingQueuedConnection);
        }
        // The event loop has to end before the delete below, because destroying a running QThread
        // aborts the process.
        worker->quit();
        worker->wait();
    }
    m_movedToWorker.clear();
    delete worker;
}

QString VcsManager::settingsPath() const
{
    return SettingsLocation::localSettingsPath();
}

void VcsManager::initialize()
{
    if (!m_workerThread) {
        m_workerThread = new QThread;
        m_workerThread->setObjectName(QStringLiteral("VcsWorkerThread"));
        m_workerThread->start();
    }
    // m_movedToWorker is not cleared along with the list: on a second call the back-ends already
    // on the worker are not moved again, and stopWorkerThread() still has to find them.
    m_systems.clear();
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QLatin1String(kInterfaceId))) {
        auto* system = qobject_cast<Interfaces::IVersionControlSystem*>(object);
        if (!system || m_systems.contains(system))
            continue;
        m_systems.append(system);
        // A back-end with a parent stays with its parent; moving it would fail.
        QObject* base = system->objectBase();
        if (base && !base->parent() && base->thread() != m_workerThread) {
            // moveToThread() does nothing but warn when the object lives on a thread other than
            // the caller's, so the outcome is checked before the object is recorded for the way
            // back.
            base->moveToThread(m_workerThread);
            if (base->thread() == m_workerThread)
                m_movedToWorker.append(base);
        }
    }
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Info,
        QStringLiteral("Found ") + QString::number(m_systems.size())
            + QStringLiteral(" version control system(s) for this session."));

    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("VCS"));
    settings.beginGroup(QStringLiteral("General"));
    // Without a stored value, locking is off and the repository information is on. The members are
    // set directly, so loading emits no change signal.
    m_doVcsBasedDesignLocking = settings.value(QStringLiteral("do_vcs_based_design_locking"), false).toBool();
    m_enableRepositoryVcsInfo = settings.value(QStringLiteral("enable_vcs_info_in_repo_viewer"), true).toBool();
}

void VcsManager::finalize()
{
    QString error;
    const bool written = Core::SettingsFile::change(settingsPath(), [this](QSettings& settings) {
        // The groups and keys must stay the same as in initialize(), or the next session falls
        // back to the defaults.
        settings.beginGroup(QStringLiteral("VCS"));
        settings.beginGroup(QStringLiteral("General"));
        settings.setValue(QStringLiteral("do_vcs_based_design_locking"), m_doVcsBasedDesignLocking);
        settings.setValue(QStringLiteral("enable_vcs_info_in_repo_viewer"), m_enableRepositoryVcsInfo);
    }, &error);
    if (!written)
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("The version control settings were not kept. ") + error);
}

void VcsManager::setDoVcsBasedDesignLocking(bool enabled)
{
    if (m_doVcsBasedDesignLocking == enabled)
        return;
    m_doVcsBasedDesignLocking = enabled;
    emit doVcsBasedDesignLockingChanged(enabled);
}

void VcsManager::setEnableRepositoryVcsInfo(bool enabled)
{
    if (m_enableRepositoryVcsInfo == enabled)
        return;
    m_enableRepositoryVcsInfo = enabled;
    emit enableRepositoryVcsInfoChanged(enabled);
}

QList<Interfaces::IVersionControlSystem*> VcsManager::versionControlSystems() const
{
    return m_systems;
}

Interfaces::IVersionControlSystem* VcsManager::versionControlSystem(const QString& name) const
{
    const QList<Interfaces::IVersionControlSystem*> systems = m_systems;
    for (Interfaces::IVersionControlSystem* system : systems) {
        if (system->name() == name)
            return system;
    }
    return nullptr;
}

// Back-ends are asked in pool order and the first that accepts the path wins, even if a later one
// would accept it too.
Interfaces::IVersionControlSystem* VcsManager::versionControlSystemForPath(const QString& path) const
{
    const QList<Interfaces::IVersionControlSystem*> systems = m_systems;
    for (Interfaces::IVersionControlSystem* system : systems) {
        if (system->managesPath(path))
            return system;
    }
    return nullptr;
}

} // namespace TervalonCore
