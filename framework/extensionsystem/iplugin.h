#pragma once

#include "corvexa_global.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

namespace ExtensionSystem {

class ExtensionSystemCore;

// The one object of every plug-in. The plug-in manager creates it when it
// loads the module, places it in the object pool, then calls initialize() in
// dependency order; initialize() creates the plug-in's service objects and
// adds them to the object pool. initializeDependencies() runs once every
// plug-in is initialised, again in dependency order. finalize() runs at
// shut-down in reverse order and must free nothing the object pool holds.
//
// The descriptive operations answer from the module's metadata ("Name",
// "Version", "Vendor", "Description", "Dependencies") unless overridden.
class CORVEXA_EXPORT IPlugin : public QObject
{
    Q_OBJECT

public:
    explicit IPlugin(QObject* parent = nullptr);
    ~IPlugin() override;

    virtual bool initialize(QString* errorString) = 0;
    virtual bool initializeDependencies(QString* errorString);
    virtual void finalize();

    virtual QString pluginName() const;
    virtual QString pluginVersion() const;
    virtual QString pluginPublisher() const;
    virtual QString pluginPublisherWebsite() const;
    virtual QString pluginPublisherContact() const;
    virtual QString pluginDescription() const;
    virtual QString pluginCopyright() const;
    virtual QStringList pluginDependencies() const;

    // The "MetaData" object of the module's JSON file.
    QJsonObject pluginMetaData() const;

private:
    friend class ExtensionSystemCore;
    void setPluginMetaData(const QJsonObject& metaData);

    QJsonObject m_metaData;
};

} // namespace ExtensionSystem

#define IPlugin_iid "com.Corvexa.ExtensionSystem.IPlugin/1.0"
