#include "instancefactoryinfo.h"

namespace Core {

InstanceFactoryInfo::InstanceFactoryInfo(const QString& factory_name, const QString& factory_tag,
                                         const QString& instance_name,
                                         const QString& description, const QString& icon_path)
    : m_factoryName(factory_name)
    , m_factoryTag(factory_tag)
    , m_instanceName(instance_name)
    , m_description(description)
    , m_iconPath(icon_path)
{
}

bool InstanceFactoryInfo::operator==(const InstanceFactoryInfo& other) const
{
    return m_factoryName == other.m_factoryName && m_factoryTag == other.m_factoryTag
        && m_instanceName == other.m_instanceName && m_description == other.m_description
        && m_iconPath == other.m_iconPath;
}

} // namespace Core
