#pragma once

#include "corvexa_global.h"

#include <QObject>

namespace ExtensionSystem {

// The one object of every plug-in. The plug-in manager creates it when it
// loads the module; initialize() creates the plug-in's service objects and
// adds them to the object pool, initializeDependencies() runs once every
// plug-in is initialised, in dependency order.
class CORVEXA_EXPORT IPlugin : public QObject
{
    Q_OBJECT

public:
    explicit IPlugin(QObject* parent = nullptr);
    ~IPlugin() override;

    virtual bool initialize(QString* errorString) = 0;
    virtual bool initializeDependencies(QString* errorString);
    virtual void finalize();
};

} // namespace ExtensionSystem

#define IPlugin_iid "com.Corvexa.ExtensionSystem.IPlugin/1.0"
