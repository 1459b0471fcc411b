#include "iplugin.h"

namespace ExtensionSystem {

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

} // namespace ExtensionSystem
