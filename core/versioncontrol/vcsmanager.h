#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QThread;

namespace TervalonCore {

namespace Interfaces {
class IVersionControlSystem;
}

// Knows the version-control back-ends of the session: the objects of the
// pool that implement the version-control interface, collected once the
// plug-ins are loaded and moved to one worker thread on which their
// asynchronous requests run. Also holds the general version-control settings.
class TERVALONCORE_EXPORT VcsManager : public QObject
{
    Q_OBJECT

public:
    static VcsManager* instance();
    ~VcsManager() override;

    // Starts the worker thread (once), collects the back-ends from the object
    // pool (again on a second call) and reads the settings.
    void initialize();
    QList<Interfaces::IVersionControlSystem*> versionControlSystems() const;
    Interfaces::IVersionControlSystem* versionControlSystem(const QString& name) const;
    // The first back-end that manages the path, or null; asked synchronously.
    Interfaces::IVersionControlSystem* versionControlSystemForPath(const QString& path) const;

    bool doVcsBasedDesignLocking() const { return m_doVcsBasedDesignLocking; }
    void setDoVcsBasedDesignLocking(bool enabled);
    bool enableRepositoryVcsInfo() const { return m_enableRepositoryVcsInfo; }
    void setEnableRepositoryVcsInfo(bool enabled);

    // The thread the back-ends live on; null before initialize().
    QThread* workerThread() const { return m_workerThread; }
    // Lets the request in progress finish, moves the back-ends back to the
    // application's thread and ends the worker, so that the process can
    // leave without a thread running into its static destruction. A later
    // initialize() starts a new worker.
    void stopWorkerThread();

public slots:
    // Writes the settings; the worker thread keeps running.
    void finalize();

signals:
    void doVcsBasedDesignLockingChanged(bool is_enabled);
    void enableRepositoryVcsInfoChanged(bool is_enabled);

private:
    VcsManager() = default;
    QString settingsPath() const;

    QList<Interfaces::IVersionControlSystem*> m_systems;
    bool m_doVcsBasedDesignLocking = true;
    bool m_enableRepositoryVcsInfo = true;
    QThread* m_workerThread = nullptr;
    // What initialize() moved onto the worker; guarded, since a plug-in may
    // delete its back-end first.
    QList<QPointer<QObject>> m_movedToWorker;
};

} // namespace TervalonCore
