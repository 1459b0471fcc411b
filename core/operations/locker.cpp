#include "locker.h"

namespace TervalonCore {

Locker::Locker(Interfaces::IDesign* design, QObject* parent)
    : QObject(parent)
    , m_design(design)
    , m_designOpenLocker(QStringLiteral("tvd.xml.lck"))
{
}

bool Locker::vcsHasDesignLock(bool* ok, QString* owner, QString* comment, QString* date) const
{
    // Nothing can be asked without a version-control system.
    if (ok)
        *ok = false;
    for (QString* text : {owner, comment, date}) {
        if (text)
            text->clear();
    }
    return false;
}

} // namespace TervalonCore
