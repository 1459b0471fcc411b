#include "sigasiaddin.h"

#include "sigasiparser.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <extensionsystem/extensionsystemcore.h>

namespace Plugins {

SigasiAddin::SigasiAddin()
{
    setObjectName(pluginName());
}

SigasiAddin::~SigasiAddin() = default;

bool SigasiAddin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    // The parser stays in the object pool until the process ends.
    m_parser = new SigasiParser;
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser, Core::CorvexaCategory(QString()));
    return true;
}

bool SigasiAddin::initializeDependencies(QString* errorString)
{
    const QString firmware = QStringLiteral("Firmware Base Plugin");
    if (ExtensionSystem::ExtensionSystemCore::instance()->activePlugins().contains(firmware, Qt::CaseSensitive))
        return true;
    if (errorString)
        *errorString += tr("Failed to find \"%1\" plugin dependency.").arg(firmware);
    return false;
}

void SigasiAddin::finalize()
{
}

} // namespace Plugins
