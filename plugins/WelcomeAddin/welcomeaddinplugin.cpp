#include "welcomeaddinplugin.h"

#include "welcomemode.h"

#include <appcore/tervalonmanager.h>
#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

namespace Plugins {
namespace Welcome {

WelcomeAddin::WelcomeAddin()
{
    setObjectName(pluginName());
}

WelcomeAddin::~WelcomeAddin() = default;

bool WelcomeAddin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    // Without a window there is no one to welcome: the command-line shell
    // builds no page and reads no example folders.
    if (TervalonCore::TervalonManager::instance()->commandLineExecutionActive())
        return true;
    // The mode lives in the object pool until the process ends.
    m_mode = new WelcomeMode;
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        m_mode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)")));
    Core::CorvexaCoreApplication::contextManager()->registerContext(m_mode->contextString(), QString());
    return true;
}

bool WelcomeAddin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

void WelcomeAddin::finalize() { }

} // namespace Welcome
} // namespace Plugins
