#include "iplugin.h"

#include <QJsonArray>

namespace ExtensionSystem {

namespace {

QString metaText(const QJsonObject& metaData, const char* key)
{
    return metaData.value(QLatin1String(key)).toString();
}

} // namespace

IPlugin::IPlugin(QObject* parent)
    : QObject(parent)
{
}

IPlugin::~IPlugin() = default;

bool IPlugin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

void IPlugin::finalize()
{
}

QString IPlugin::pluginName() const
{
    const QString name = metaText(m_metaData, "Name");
    return name.isEmpty() ? objectName() : name;
}

QString IPlugin::pluginVersion() const
{
    return metaText(m_metaData, "Version");
}

QString IPlugin::pluginPublisher() const
{
    return metaText(m_metaData, "Vendor");
}

QString IPlugin::pluginPublisherWebsite() const
{
    return metaText(m_metaData, "Url");
}

QString IPlugin::pluginPublisherContact() const
{
    return metaText(m_metaData, "Contact");
}

QString IPlugin::pluginDescription() const
{
    return metaText(m_metaData, "Description");
}

QString IPlugin::pluginCopyright() const
{
    return metaText(m_metaData, "Copyright");
}

QStringList IPlugin::pluginDependencies() const
{
    QStringList names;
    for (const QJsonValue& value : m_metaData.value(QLatin1String("Dependencies")).toArray())
        names << value.toString();
    return names;
}

QJsonObject IPlugin::pluginMetaData() const
{
    return m_metaData;
}

void IPlugin::setPluginMetaData(const QJsonObject& metaData)
{
    m_metaData = metaData;
}

} // namespace ExtensionSystem
