#include "extensionsystemcore.h"

#include "extensionsystemconfig.h"
#include "iplugin.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLibrary>
#include <QMutex>
#include <QPluginLoader>
#include <QSettings>

namespace ExtensionSystem {

namespace {

const char* const s_configGroup = "PluginActivity";
const char* const s_activeKey = "active_plugins";
const char* const s_inactiveKey = "inactive_plugins";
const char* const s_originProperty = "cvx.core.ObjectOrigin";

ExtensionSystemCore* s_extensionSystemCore = nullptr;

QStringList jsonStrings(const QJsonValue& value)
{
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings << item.toString();
    return strings;
}

} // namespace

struct ExtensionSystemCore::Entry
{
    PluginInfo info;
    QJsonObject metaData;
    QPluginLoader* loader = nullptr;
};

ExtensionSystemCore::ExtensionSystemCore(QObject* parent)
    : QObject(parent)
    , m_pluginPaths{defaultPluginPath()}
{
    setObjectName(QStringLiteral("Extension System"));
}

ExtensionSystemCore::~ExtensionSystemCore()
{
    // The loaders are not unloaded: plug-in objects and the objects they
    // placed in the pool must stay valid until the process ends.
    qDeleteAll(m_entries);
    delete m_configWidget;
}

ExtensionSystemCore* ExtensionSystemCore::instance()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_extensionSystemCore)
        s_extensionSystemCore = new ExtensionSystemCore;
    return s_extensionSystemCore;
}

QStringList ExtensionSystemCore::pluginPaths() const
{
    return m_pluginPaths;
}

void ExtensionSystemCore::setPluginPaths(const QStringList& paths)
{
    m_pluginPaths = paths;
}

void ExtensionSystemCore::addPluginPath(const QString& path)
{
    if (!m_pluginPaths.contains(path))
        m_pluginPaths << path;
}

QString ExtensionSystemCore::defaultPluginPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../lib/tervalon/plugins"));
}

void ExtensionSystemCore::enablePluginActivityControl(bool enabled)
{
    m_activityControl = enabled;
}

bool ExtensionSystemCore::isPluginActivityControlEnabled() const
{
    return m_activityControl;
}

QString ExtensionSystemCore::activePluginConfigurationFile() const
{
    return m_configurationFile.isEmpty() ? defaultPluginConfigurationFile() : m_configurationFile;
}

void ExtensionSystemCore::setActivePluginConfigurationFile(const QString& path)
{
    m_configurationFile = path;
}

QString ExtensionSystemCore::defaultPluginConfigurationFile()
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/plugins.pconfig");
}

void ExtensionSystemCore::setCorePlugins(const QStringList& names)
{
    m_corePlugins = names;
}

QStringList ExtensionSystemCore::corePlugins() const
{
    return m_corePlugins;
}

bool ExtensionSystemCore::isInitialized() const
{
    return m_initialized;
}

bool ExtensionSystemCore::initialize()
{
    if (m_initialized)
        return failedPlugins().isEmpty();
    m_initialized = true;

    emit newProgressMessage(tr("Searching for plugins..."));
    if (m_activityControl)
        readPluginConfiguration();
    findPlugins();

    const QList<int> order = dependencyOrder();
    for (int index : order) {
        if (!checkDependencies(index) || !loadPlugin(index) || !initializePlugin(index))
            continue;
        m_initializationOrder << index;
    }
    for (int index : std::as_const(m_initializationOrder)) {
        emit newProgressMessage(
            tr("Initializing dependencies of %1...").arg(m_entries.at(index)->info.name));
        initializePluginDependencies(index);
    }
    reportMissingCorePlugins();
    emit newProgressMessage(tr("Finished loading plugins."));
    return failedPlugins().isEmpty();
}

void ExtensionSystemCore::readPluginConfiguration()
{
    const QString path = activePluginConfigurationFile();
    if (!QFileInfo::exists(path))
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(s_configGroup));
    m_configuredActive = settings.value(QLatin1String(s_activeKey)).toStringList();
    m_configuredInactive = settings.value(QLatin1String(s_inactiveKey)).toStringList();
    settings.endGroup();
    if (settings.status() != QSettings::NoError)
        log(tr("The plugin configuration file %1 could not be read; all plugins are active.")
                .arg(QDir::toNativeSeparators(path)),
            true);
}

void ExtensionSystemCore::findPlugins()
{
    for (const QString& path : std::as_const(m_pluginPaths)) {
        const QDir dir(path);
        if (!dir.exists()) {
            log(tr("The plugin folder %1 does not exist.").arg(QDir::toNativeSeparators(path)),
                true);
            continue;
        }
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        for (const QString& file : files) {
            if (QLibrary::isLibrary(file))
                readPluginFile(dir.absoluteFilePath(file));
        }
    }
}

void ExtensionSystemCore::readPluginFile(const QString& filePath)
{
    auto loader = new QPluginLoader(filePath, this);
    const QJsonObject raw = loader->metaData();
    if (raw.value(QLatin1String("IID")).toString() != QLatin1String(IPlugin_iid)) {
        // Shared libraries beside the plug-ins (and modules of other kinds) are
        // not plug-ins of this application.
        delete loader;
        return;
    }

    auto entry = new Entry;
    entry->loader = loader;
    entry->metaData = raw.value(QLatin1String("MetaData")).toObject();
    PluginInfo& info = entry->info;
    info.fileName = filePath;
    info.name = entry->metaData.value(QLatin1String("Name")).toString();
    info.version = entry->metaData.value(QLatin1String("Version")).toString();
    info.vendor = entry->metaData.value(QLatin1String("Vendor")).toString();
    info.shownName = IPlugin::metaDataText(entry->metaData, QStringLiteral("Name"));
    info.description = IPlugin::metaDataText(entry->metaData, QStringLiteral("Description"));
    info.dependencies = jsonStrings(entry->metaData.value(QLatin1String("Dependencies")));
    info.isCore = m_corePlugins.contains(info.name);
    m_entries << entry;

    const int index = m_entries.size() - 1;
    if (info.name.isEmpty()) {
        info.name = info.shownName = QFileInfo(filePath).fileName();
        setFailed(index, PluginInfo::Failed, tr("The plugin's metadata has no name."));
    } else if (indexOf(info.name) != index) {
        setFailed(index, PluginInfo::Failed,
                  tr("A plugin with the same name was already found in %1.")
                      .arg(QDir::toNativeSeparators(m_entries.at(indexOf(info.name))->info.fileName)));
    } else if (m_activityControl && m_configuredInactive.contains(info.name)) {
        info.state = PluginInfo::Inactive;
        log(tr("Plugin %1 is switched off in the plugin configuration.").arg(info.name), false);
    }
}

QList<int> ExtensionSystemCore::dependencyOrder()
{
    // Depth first over the plug-ins sorted by name, dependencies before their
    // dependents, so that the order does not depend on the file system.
    QList<int> byName;
    for (int i = 0; i < m_entries.size(); ++i)
        byName << i;
    std::sort(byName.begin(), byName.end(), [this](int a, int b) {
        return m_entries.at(a)->info.name < m_entries.at(b)->info.name;
    });
    QList<int> order;
    QList<int> visiting;
    for (int index : std::as_const(byName))
        visitForOrder(index, order, visiting);
    return order;
}

void ExtensionSystemCore::visitForOrder(int index, QList<int>& order, QList<int>& visiting)
{
    if (order.contains(index))
        return;
    if (visiting.contains(index)) {
        // A cycle: every plug-in on it is refused.
        for (int i = visiting.indexOf(index); i < visiting.size(); ++i) {
            PluginInfo& info = m_entries.at(visiting.at(i))->info;
            if (info.state == PluginInfo::Found)
                setFailed(visiting.at(i), PluginInfo::Refused,
                          tr("The plugin is part of a circular dependency."));
        }
        return;
    }
    visiting << index;
    for (const QString& dependency : std::as_const(m_entries.at(index)->info.dependencies)) {
        const int dependencyIndex = indexOf(dependency);
        if (dependencyIndex >= 0)
            visitForOrder(dependencyIndex, order, visiting);
    }
    visiting.removeLast();
    order << index;
}

bool ExtensionSystemCore::checkDependencies(int index)
{
    PluginInfo& info = m_entries.at(index)->info;
    if (info.state != PluginInfo::Found)
        return false;
    for (const QString& dependency : std::as_const(info.dependencies)) {
        const int dependencyIndex = indexOf(dependency);
        QString problem;
        if (dependencyIndex < 0)
            problem = tr("the plugin \"%1\" it depends on was not found").arg(dependency);
        else if (m_entries.at(dependencyIndex)->info.state == PluginInfo::Inactive)
            problem = tr("the plugin \"%1\" it depends on is switched off").arg(dependency);
        else if (m_entries.at(dependencyIndex)->info.state != PluginInfo::Initialized)
            problem = tr("the plugin \"%1\" it depends on could not be loaded").arg(dependency);
        if (!problem.isEmpty()) {
            setFailed(index, PluginInfo::Refused,
                      tr("Plugin %1 was not loaded: %2.").arg(info.name, problem));
            return false;
        }
    }
    return true;
}

bool ExtensionSystemCore::loadPlugin(int index)
{
    Entry* entry = m_entries.at(index);
    emit newProgressMessage(tr("Loading plugin: %1").arg(entry->info.name));
    QObject* object = entry->loader->instance();
    auto plugin = qobject_cast<IPlugin*>(object);
    if (!plugin) {
        const QString reason = object ? tr("the module holds no plugin object")
                                      : entry->loader->errorString();
        setFailed(index, PluginInfo::Failed,
                  tr("Plugin %1 could not be loaded: %2").arg(entry->info.name, reason));
        return false;
    }
    plugin->setPluginMetaData(entry->metaData);
    if (plugin->objectName().isEmpty())
        plugin->setObjectName(entry->info.name);
    entry->info.plugin = plugin;
    plugin->setProperty(s_originProperty, entry->info.name);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        plugin, Core::CorvexaCategory(QStringLiteral("Plugins")));
    return true;
}

bool ExtensionSystemCore::initializePlugin(int index)
{
    Entry* entry = m_entries.at(index);
    emit newProgressMessage(tr("Initializing plugin: %1").arg(entry->info.name));
    QString error;
    if (!runInPlugin(index, &IPlugin::initialize, &error)) {
        if (error.isEmpty())
            error = tr("no reason given");
        setFailed(index, PluginInfo::Failed,
                  tr("Plugin %1 failed to initialize: %2").arg(entry->info.name, error));
        return false;
    }
    entry->info.state = PluginInfo::Initialized;
    log(tr("Plugin %1 initialized.").arg(entry->info.name), false);
    return true;
}

bool ExtensionSystemCore::runInPlugin(int index, bool (IPlugin::*operation)(QString*),
                                      QString* error)
{
    // Objects the plug-in registers meanwhile are marked with its name.
    const QString name = m_entries.at(index)->info.name;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const QMetaObject::Connection marker
        = connect(pool, &Core::ObjectManager::newObjectAdded, this, [name](QObject* object) {
              if (!object->property(s_originProperty).isValid())
                  object->setProperty(s_originProperty, name);
          });
    m_currentPlugin = name;
    const bool ok = (m_entries.at(index)->info.plugin->*operation)(error);
    m_currentPlugin.clear();
    disconnect(marker);
    return ok;
}

void ExtensionSystemCore::initializePluginDependencies(int index)
{
    Entry* entry = m_entries.at(index);
    QString error;
    if (!runInPlugin(index, &IPlugin::initializeDependencies, &error)) {
        // The plug-in's objects are already in the pool; it stays loaded but
        // no longer counts as active.
        if (error.isEmpty())
            error = tr("no reason given");
        setFailed(index, PluginInfo::Failed,
                  tr("Plugin %1 failed to initialize its dependencies: %2")
                      .arg(entry->info.name, error));
    }
}

void ExtensionSystemCore::reportMissingCorePlugins()
{
    const QStringList missing = missingCorePlugins();
    if (!missing.isEmpty())
        log(tr("The following core plugins are not active: %1").arg(missing.join(QLatin1String(", "))),
            true);
}

void ExtensionSystemCore::setFailed(int index, PluginInfo::State state, const QString& error)
{
    PluginInfo& info = m_entries.at(index)->info;
    info.state = state;
    info.errorString = error;
    log(error, true);
}

void ExtensionSystemCore::finalize()
{
    if (!m_initialized || m_finalized)
        return;
    m_finalized = true;
    for (auto it = m_initializationOrder.crbegin(); it != m_initializationOrder.crend(); ++it) {
        PluginInfo& info = m_entries.at(*it)->info;
        if (info.state != PluginInfo::Initialized)
            continue;
        info.plugin->finalize();
        info.state = PluginInfo::Finalized;
    }
}

QStringList ExtensionSystemCore::activePlugins() const
{
    QStringList names;
    for (int index : m_initializationOrder) {
        const PluginInfo& info = m_entries.at(index)->info;
        if (info.state == PluginInfo::Initialized)
            names << info.name;
    }
    return names;
}

QStringList ExtensionSystemCore::inactivePlugins() const
{
    QStringList names;
    for (const Entry* entry : m_entries) {
        if (entry->info.state == PluginInfo::Inactive)
            names << entry->info.name;
    }
    return names;
}

QStringList ExtensionSystemCore::failedPlugins() const
{
    QStringList names;
    for (const Entry* entry : m_entries) {
        if (entry->info.state == PluginInfo::Failed || entry->info.state == PluginInfo::Refused)
            names << entry->info.name;
    }
    return names;
}

QStringList ExtensionSystemCore::missingCorePlugins() const
{
    const QStringList active = activePlugins();
    QStringList missing;
    for (const QString& name : m_corePlugins) {
        if (!active.contains(name))
            missing << name;
    }
    return missing;
}

QString ExtensionSystemCore::pluginError(const QString& name) const
{
    const int index = indexOf(name);
    return index < 0 ? QString() : m_entries.at(index)->info.errorString;
}

IPlugin* ExtensionSystemCore::plugin(const QString& name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : m_entries.at(index)->info.plugin;
}

QList<PluginInfo> ExtensionSystemCore::pluginInfos() const
{
    QList<PluginInfo> infos;
    for (const Entry* entry : m_entries)
        infos << entry->info;
    return infos;
}

QString ExtensionSystemCore::currentlyInitializingPlugin() const
{
    return m_currentPlugin;
}

QString ExtensionSystemCore::objectOrigin(const QObject* object)
{
    return object ? object->property(s_originProperty).toString() : QString();
}

bool ExtensionSystemCore::setPluginActive(const QString& name, bool active, QString* errorString)
{
    if (isPluginActiveInConfiguration(name) == active)
        return true;
    m_configuredInactive.removeAll(name);
    m_configuredActive.removeAll(name);
    (active ? m_configuredActive : m_configuredInactive) << name;
    emit pluginActivityChanged(name, active);
    return savePluginConfiguration(errorString);
}

bool ExtensionSystemCore::isPluginActiveInConfiguration(const QString& name) const
{
    return !m_configuredInactive.contains(name);
}

bool ExtensionSystemCore::savePluginConfiguration(QString* errorString) const
{
    const QString path = activePluginConfigurationFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList active = m_configuredActive;
    for (const Entry* entry : m_entries) {
        if (!m_configuredInactive.contains(entry->info.name) && !active.contains(entry->info.name))
            active << entry->info.name;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(s_configGroup));
    settings.setValue(QLatin1String(s_activeKey), active);
    settings.setValue(QLatin1String(s_inactiveKey), m_configuredInactive);
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (errorString)
        *errorString = tr("The plugin configuration could not be written to %1.")
                           .arg(QDir::toNativeSeparators(path));
    return false;
}

QWidget* ExtensionSystemCore::configWidget()
{
    if (!m_configWidget)
        m_configWidget = new ExtensionSystemConfig(this);
    return m_configWidget;
}

int ExtensionSystemCore::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i)->info.name == name)
            return i;
    }
    return -1;
}

void ExtensionSystemCore::log(const QString& message, bool isError) const
{
    Logging::Logger::instance()->logMessage(QString(), isError ? Logging::Logger::Error
                                                               : Logging::Logger::Info,
                                            message);
}

} // namespace ExtensionSystem
