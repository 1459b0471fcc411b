#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QObject>
#include <QString>

namespace TervalonCore {

namespace Interfaces {
class IVersionControlSystem;
}

// Knows the version-control back-ends of the session: the objects of the
// pool that implement the version-control interface, collected once the
// plug-ins are loaded, and answers which of them manages a path.
class TERVALONCORE_EXPORT VcsManager : public QObject
{
    Q_OBJECT

public:
    static VcsManager* instance();

    // Collects the back-ends from the object pool (again on a second call).
    void initialize();
    QList<Interfaces::IVersionControlSystem*> versionControlSystems() const;
    Interfaces::IVersionControlSystem* versionControlSystem(const QString& name) const;
    // The first back-end that manages the path, or null; asked synchronously.
    Interfaces::IVersionControlSystem* versionControlSystemForPath(const QString& path) const;

private:
    VcsManager() = default;

    QList<Interfaces::IVersionControlSystem*> m_systems;
};

} // namespace TervalonCore
