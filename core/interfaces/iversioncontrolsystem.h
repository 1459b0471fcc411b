#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iobjectbase.h>

#include <QObject>
#include <QString>

namespace TervalonCore {
namespace Interfaces {

// A version-control back-end that a plug-in places in the object pool. These
// are the synchronous queries the core asks on the caller's thread.
class TERVALONCORE_EXPORT IVersionControlSystem : public Core::Interfaces::IObjectBase
{
public:
    ~IVersionControlSystem() override = default;

    // The system's display name, also the key to find it by name.
    virtual QString name() const = 0;
    virtual bool managesPath(QString path) const = 0;
    // The revision of the path as text; the back-end's own text for a path
    // outside version control (Subversion: "Unversioned").
    virtual QString revision(QString path) const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IVersionControlSystem, "com.Core.Interfaces.IVersionControlSystem/1.0")
