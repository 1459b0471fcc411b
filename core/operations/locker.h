#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/filelocker.h>

#include <QObject>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// The locks of one design: the design-open file lock on its design file and,
// where version control manages the design, its version-control lock. Until
// version control joins the workbench no design counts as managed.
class TERVALONCORE_EXPORT Locker : public QObject
{
    Q_OBJECT

public:
    explicit Locker(Interfaces::IDesign* design, QObject* parent = nullptr);

    // The locker of design files; its lock files end in "tvd.xml.lck".
    Core::FileLocker designOpenLocker() const { return m_designOpenLocker; }
    bool isDesignVcsManaged() const { return false; }
    bool lockOverride() const { return m_lockOverride; }
    void setLockOverride(bool override_lock) { m_lockOverride = override_lock; }
    // ok is false when the query could not be made.
    bool vcsHasDesignLock(bool* ok, QString* owner = nullptr, QString* comment = nullptr,
                          QString* date = nullptr) const;

signals:
    void vcsLockStateChanged(bool has_lock);

private:
    Interfaces::IDesign* m_design;
    Core::FileLocker m_designOpenLocker;
    bool m_lockOverride = false;
};

} // namespace TervalonCore
