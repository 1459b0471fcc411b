#pragma once

#include "corvexa_global.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/versioninformation.h>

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
// The descriptive operations answer from the module's JSON metadata only
// ("Name", "Version", "Vendor", "Url", "Contact", "Category", "Description",
// "Copyright", "Dependencies"): a plug-in states them in its JSON file, never
// in code. How a text is shown is metaDataText's.
class CORVEXA_EXPORT IPlugin : public QObject
{
    Q_OBJECT

public:
    explicit IPlugin(QObject* parent = nullptr);
    ~IPlugin() override;

    virtual bool initialize(QString* errorString) = 0;
    virtual bool initializeDependencies(QString* errorString);
    virtual void finalize();

    QString pluginName() const;
    QString pluginVersion() const;
    // The version, whose one supported version is itself.
    Core::VersionInformation pluginVersionInformation() const;
    Core::CorvexaCategory pluginCategory() const;
    QString pluginPublisher() const;
    QString pluginPublisherWebsite() const;
    QString pluginPublisherContact() const;
    QString pluginDescription() const;
    QString pluginCopyright() const;
    QStringList pluginDependencies() const;

    // The "MetaData" object of the module's JSON file. An object the plug-in
    // manager did not load (a program or test that links or compiles the
    // plug-in) reads it from the binary that holds its class.
    QJsonObject pluginMetaData() const;

    // The text of a key of a plug-in's metadata as users see it. A key listed
    // in "Translatable" is translated in the context "TranslationContext"
    // (the plug-in class's, as its own tr() would). Then "%{ApplicationName}"
    // becomes the running program's name, so that one plug-in describes
    // itself in each program it runs in, and "%{Key}" the text of another
    // key of the same metadata (an address stated once).
    static QString metaDataText(const QJsonObject& metaData, const QString& key);

private:
    friend class ExtensionSystemCore;
    void setPluginMetaData(const QJsonObject& metaData);

    mutable QJsonObject m_metaData;
    mutable bool m_metaDataKnown = false;
};

} // namespace ExtensionSystem

#define IPlugin_iid "com.Corvexa.ExtensionSystem.IPlugin/1.0"
