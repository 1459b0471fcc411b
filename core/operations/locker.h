#pragma once

#include "tervaloncore_global.h"

#include <interfaces/iversioncontrolsystem.h>

#include <corvexacore/filelocker.h>

#include <QObject>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}
struct LockerData;

// The locks of one design: the design-open file lock on its design file and,
// where version control manages the design and design locking through version
// control is on, the version-control lock on its design file, which the
// current user must hold to change the design.
class TERVALONCORE_EXPORT Locker : public QObject
{
    Q_OBJECT

public:
    explicit Locker(Interfaces::IDesign* design, QObject* parent = nullptr);
    ~Locker() override;

    // The locker of design files; its lock files end in "tvd.xml.lck".
    Core::FileLocker designOpenLocker() const;
    void setLockOverride(bool override_lock);
    bool lockOverride() const;

    // The cached system that manages the design's working folder.
    Interfaces::IVersionControlSystem* currentVcs() const;
    bool isDesignVcsManaged() const;
    bool isDesignVcsLockingSupported() const;
    bool validateOperation(Interfaces::IVersionControlSystem::Operation operation,
                           QString* errorMessage = nullptr) const;
    // Whether version-control locking keeps the design from being changed:
    // locking is on, a system that can lock manages the design, and the
    // current user does not hold the lock, or it could not be read.
    bool isDesignLockedAgainstChanges();

    // True when the current user holds the lock. ok is false when the lock
    // state could not be read; a failed read stays unknown until the next
    // refresh.
    bool vcsHasDesignLock(bool* ok = nullptr, QString* errorMessage = nullptr, QString* lockOwner = nullptr,
                          QString* lockDate = nullptr);
    QString vcsDesignLockDetailedMessage();
    QString vcsDesignLockActionMessage();
    // Steal: break another user's lock ("--force").
    bool vcsGetDesignLock(QString* errorMessage = nullptr, bool stealLock = false);
    bool vcsReleaseDesignLock(QString* errorMessage = nullptr);

public slots:
    void refreshVcsInformation();

signals:
    void vcsLockStateChanged(bool has_lock);

private slots:
    void handleDesignPropertyValueChanged(const QString& name);

private:
    bool hasDesign() const;
    Interfaces::IVersionControlSystem* lookUpVcs() const;
    Core::Interfaces::ITask* lockTask(const QString& name_format);

    LockerData* d;
};

} // namespace TervalonCore
