#include "vcsmanager.h"

#include <interfaces/iversioncontrolsystem.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>

namespace TervalonCore {

namespace {

const char kInterfaceId[] = "com.Core.Interfaces.IVersionControlSystem/1.0";

} // namespace

VcsManager* VcsManager::instance()
{
    static VcsManager* manager = new VcsManager;
    return manager;
}

void VcsManager::initialize()
{
    m_systems.clear();
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QLatin1String(kInterfaceId))) {
        if (auto* system = qobject_cast<Interfaces::IVersionControlSystem*>(object))
            m_systems.append(system);
    }
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Info,
        QStringLiteral("Found ") + QString::number(m_systems.size())
            + QStringLiteral(" version control system(s) for this session."));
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
