#pragma once

#include "corvexa_global.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QPluginLoader;
class QWidget;

namespace ExtensionSystem {

class IPlugin;

// What the plug-in manager knows of one plug-in module it found.
struct CORVEXA_EXPORT PluginInfo
{
    enum State {
        Found,       // metadata read, not loaded yet
        Inactive,    // switched off in the plug-in configuration
        Refused,     // not loaded: a dependency is missing, off, failed or circular
        Failed,      // loading or initialisation failed
        Initialized, // loaded and initialised: active
        Finalized    // finalised at shut-down
    };

    // The name as written in the metadata: it identifies the plug-in
    // (dependencies, the configuration file, activePlugins()).
    QString name;
    // The name and description as users see them (IPlugin::metaDataText).
    QString shownName;
    QString version;
    QString vendor;
    QString description;
    QStringList dependencies;
    QString fileName;
    State state = Found;
    QString errorString;
    bool isCore = false;
    IPlugin* plugin = nullptr;
};

// The plug-in manager: finds plug-in modules in the plug-in folders, loads
// the active ones and initialises them in dependency order, keeps the list of
// active and inactive plug-ins in a configuration file and finalises the
// plug-ins at shut-down. Plug-in objects and the libraries they live in are
// never freed: the object pool keeps the plug-ins' service objects for the
// life of the process.
class CORVEXA_EXPORT ExtensionSystemCore : public QObject
{
    Q_OBJECT

public:
    explicit ExtensionSystemCore(QObject* parent = nullptr);
    ~ExtensionSystemCore() override;

    static ExtensionSystemCore* instance();

    // The folders searched for plug-in modules; by default the folder
    // "../lib/tervalon/plugins" beside the program's folder.
    QStringList pluginPaths() const;
    void setPluginPaths(const QStringList& paths);
    void addPluginPath(const QString& path);
    static QString defaultPluginPath();

    // With activity control on, plug-ins listed as inactive in the plug-in
    // configuration file are not loaded, and the configuration widget lets the
    // user switch plug-ins on and off for the next start. The file is
    // "plugins.pconfig" in the session folder unless another one is set.
    void enablePluginActivityControl(bool enabled = true);
    bool isPluginActivityControlEnabled() const;
    QString activePluginConfigurationFile() const;
    void setActivePluginConfigurationFile(const QString& path);
    static QString defaultPluginConfigurationFile();

    // Plug-ins the application cannot do without: their absence is warned
    // about after loading.
    void setCorePlugins(const QStringList& names);
    QStringList corePlugins() const;

    // Loads and initialises the plug-ins; runs once. Returns false when any
    // plug-in could not be loaded or initialised (the others still are).
    bool initialize();
    bool isInitialized() const;
    // Finalises the initialised plug-ins in reverse order; runs once.
    void finalize();

    // Names of the loaded, initialised plug-ins in initialisation order.
    QStringList activePlugins() const;
    // Names of the plug-ins switched off in the configuration.
    QStringList inactivePlugins() const;
    // Names of the plug-ins that were refused or failed.
    QStringList failedPlugins() const;
    // Core plug-ins that are not active, in the order of the core list.
    QStringList missingCorePlugins() const;
    QString pluginError(const QString& name) const;
    IPlugin* plugin(const QString& name) const;
    QList<PluginInfo> pluginInfos() const;
    // The plug-in whose initialisation runs now (empty outside of it).
    QString currentlyInitializingPlugin() const;
    // The name of the plug-in that registered the object in the object pool
    // (the plug-in's own name for a plug-in object); empty for objects the
    // application registered itself.
    static QString objectOrigin(const QObject* object);

    // Switches a plug-in on or off for the next start; the configuration file
    // is written at once when one is set.
    bool setPluginActive(const QString& name, bool active, QString* errorString = nullptr);
    bool isPluginActiveInConfiguration(const QString& name) const;
    bool savePluginConfiguration(QString* errorString = nullptr) const;

    // The widget that lists the plug-ins and switches them on and off.
    QWidget* configWidget();

signals:
    void newProgressMessage(const QString& message);
    void pluginActivityChanged(const QString& name, bool active);

private:
    struct Entry;

    void readPluginConfiguration();
    void findPlugins();
    void readPluginFile(const QString& filePath);
    QList<int> dependencyOrder();
    void visitForOrder(int index, QList<int>& order, QList<int>& visiting);
    bool checkDependencies(int index);
    bool loadPlugin(int index);
    bool initializePlugin(int index);
    bool runInPlugin(int index, bool (IPlugin::*operation)(QString*), QString* error);
    void initializePluginDependencies(int index);
    void reportMissingCorePlugins();
    void setFailed(int index, PluginInfo::State state, const QString& error);
    int indexOf(const QString& name) const;
    void log(const QString& message, bool isError) const;

    QStringList m_pluginPaths;
    QStringList m_corePlugins;
    QStringList m_configuredInactive;
    QStringList m_configuredActive;
    QString m_configurationFile;
    bool m_activityControl = false;
    bool m_initialized = false;
    bool m_finalized = false;
    QList<Entry*> m_entries;
    QList<int> m_initializationOrder;
    QString m_currentPlugin;
    QPointer<QWidget> m_configWidget;
};

} // namespace ExtensionSystem
