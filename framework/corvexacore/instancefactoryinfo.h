#pragma once

#include "corvexa_global.h"

#include <QMetaType>
#include <QString>

class QDomDocument;
class QDomElement;

namespace Core {

// Names the factory, the tag within it and the instance to create: enough to
// re-create an object through the object pool (see ObjectManager::createInstance).
class CORVEXA_EXPORT InstanceFactoryInfo
{
public:
    InstanceFactoryInfo() = default;
    InstanceFactoryInfo(const QString& factory_name, const QString& factory_tag,
                        const QString& instance_name = QString(),
                        const QString& description = QString(),
                        const QString& icon_path = QString());

    // Reads a record that exportXml wrote on element; an element without one
    // gives an invalid record.
    InstanceFactoryInfo(const QDomDocument* doc, const QDomElement* element, int export_version = 2);

    // Writes the record as attributes of element.
    void exportXml(QDomDocument* doc, QDomElement* element, int export_version = 2) const;

    QString factoryName() const { return m_factoryName; }
    void setFactoryName(const QString& name) { m_factoryName = name; }
    QString factoryTag() const { return m_factoryTag; }
    void setFactoryTag(const QString& tag) { m_factoryTag = tag; }
    QString instanceName() const { return m_instanceName; }
    void setInstanceName(const QString& name) { m_instanceName = name; }
    QString description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    QString iconPath() const { return m_iconPath; }
    void setIconPath(const QString& path) { m_iconPath = path; }

    // A record can create something only when it names a factory and a tag.
    bool isValid() const { return !m_factoryName.isEmpty() && !m_factoryTag.isEmpty(); }

    bool operator==(const InstanceFactoryInfo& other) const;
    bool operator!=(const InstanceFactoryInfo& other) const { return !(*this == other); }

private:
    QString m_factoryName;
    QString m_factoryTag;
    QString m_instanceName;
    QString m_description;
    QString m_iconPath;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::InstanceFactoryInfo)
