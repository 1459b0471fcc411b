#pragma once

#include "iobjectbase.h"

namespace Core {
namespace Interfaces {

// Something that can be modified and tells about it. Listeners hear of a change
// through modificationStateChanged(); subjects are contained objects whose own
// state follows when the notifier is cleared.
class CORVEXA_EXPORT IModificationNotifier : virtual public IObjectBase
{
public:
    enum NotificationTarget {
        NotifyNone = 0x00,
        NotifyListeners = 0x01,
        NotifySubjects = 0x02
    };
    // Callers pass the plain values as well as the enumerators.
    using NotificationTargets = int;

    virtual bool isModified() const = 0;
    virtual void setModificationState(bool new_state,
                                      NotificationTargets notification_targets = NotifyListeners,
                                      bool force_notifications = false)
        = 0;

    // Implemented as a Qt signal by the implementing QObject.
    virtual void modificationStateChanged(bool is_modified) = 0;
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IModificationNotifier,
                    "com.Corvexa.Core.IModificationNotifier/1.0")
