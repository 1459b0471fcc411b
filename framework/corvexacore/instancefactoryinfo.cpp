#include "instancefactoryinfo.h"

#include <QDomElement>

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

InstanceFactoryInfo::InstanceFactoryInfo(const QDomDocument*, const QDomElement* element, int)
{
    if (!element)
        return;
    m_factoryName = element->attribute(QStringLiteral("FactoryName"));
    m_factoryTag = element->attribute(QStringLiteral("FactoryTag"));
    m_instanceName = element->attribute(QStringLiteral("InstanceName"));
    m_description = element->attribute(QStringLiteral("FactoryDescription"));
    m_iconPath = element->attribute(QStringLiteral("FactoryIcon"));
}

void InstanceFactoryInfo::exportXml(QDomDocument*, QDomElement* element, int) const
{
    if (!element)
        return;
    element->setAttribute(QStringLiteral("FactoryName"), m_factoryName);
    element->setAttribute(QStringLiteral("FactoryTag"), m_factoryTag);
    element->setAttribute(QStringLiteral("InstanceName"), m_instanceName);
    if (!m_description.isEmpty())
        element->setAttribute(QStringLiteral("FactoryDescription"), m_description);
    if (!m_iconPath.isEmpty())
        element->setAttribute(QStringLiteral("FactoryIcon"), m_iconPath);
}

bool InstanceFactoryInfo::operator==(const InstanceFactoryInfo& other) const
{
    return m_factoryName == other.m_factoryName && m_factoryTag == other.m_factoryTag
        && m_instanceName == other.m_instanceName && m_description == other.m_description
        && m_iconPath == other.m_iconPath;
}

} // namespace Core
