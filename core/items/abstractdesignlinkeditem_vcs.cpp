#include "abstractdesignlinkeditem.h"

#include <interfaces/iversioncontrolsystem.h>
#include <versioncontrol/vcsmanager.h>

namespace TervalonCore {

namespace {

// The folder a system is asked about: a file's folder, or the folder itself.
QString vcsPath(const AbstractDesignLinkedItem& item)
{
    switch (item.itemType()) {
    case AbstractDesignLinkedItem::TypeDesignFile: return item.actualPath();
    case AbstractDesignLinkedItem::TypeDesignFolder: return item.actualFilePath();
    }
    return QString();
}

} // namespace

Interfaces::IVersionControlSystem* AbstractDesignLinkedItem::versionControlSystem() const
{
    const QString path = vcsPath(*this);
    return path.isEmpty() ? nullptr : VcsManager::instance()->versionControlSystemForPath(path);
}

QString AbstractDesignLinkedItem::versionControlSystemName() const
{
    Interfaces::IVersionControlSystem* system = versionControlSystem();
    return system ? system->name() : QStringLiteral("Unversioned");
}

QString AbstractDesignLinkedItem::versionControlRevision() const
{
    Interfaces::IVersionControlSystem* system = versionControlSystem();
    return system ? system->revision(vcsPath(*this)) : QStringLiteral("Unversioned");
}

} // namespace TervalonCore
