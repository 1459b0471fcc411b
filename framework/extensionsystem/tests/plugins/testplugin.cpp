/*
 * Logs each life-cycle call in a property of the application object, which outlives single calls
 * and is shared by all test plug-ins, so their relative order shows.
 */
#include "testplugin.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QCoreApplication>

bool TestPlugin::initialize(QString* errorString)
{
    // Recorded before the failure check, so a refused initialisation is listed too.
    record("initialize");
    if (qApp->property("failingPlugin").toString() == pluginName()) {
        *errorString = QStringLiteral("refused by the test");
        return false;
    }
    auto service = new QObject;
    service->setObjectName(pluginName() + QStringLiteral(" Service"));
    Core::CorvexaCoreApplication::objectManager()->registerObject(service);
    return true;
}

bool TestPlugin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    record("dependencies");
    return true;
}

void TestPlugin::finalize()
{
    record("finalize");
}

void TestPlugin::record(const char* operation) const
{
    // property() returns a copy, empty at first, hence the write back below.
    QStringList calls = qApp->property("pluginCalls").toStringList();
    calls << pluginName() + QLatin1Char(':') + QLatin1String(operation);
    qApp->setProperty("pluginCalls", calls);
}
