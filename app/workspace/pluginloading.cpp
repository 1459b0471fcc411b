#include "pluginloading.h"

#include "programsetup.h"
#include "splashwindow.h"

#include <corvexacore/questions.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/logger.h>

#include <QCoreApplication>

namespace Programs {

void loadPlugins(SplashWindow* splash)
{
    Logging::Logger::instance()->toggleQtMsgEngine(true);
    ExtensionSystem::ExtensionSystemCore* plugins = ExtensionSystem::ExtensionSystemCore::instance();
    if (splash)
        QObject::connect(plugins, &ExtensionSystem::ExtensionSystemCore::newProgressMessage, splash,
                         &SplashWindow::showMessage);
    plugins->enablePluginActivityControl();
    plugins->setCorePlugins(ProgramSetup::corePlugins());
    plugins->initialize();

    const QStringList active = plugins->activePlugins();
    QStringList missing;
    for (const QString& name : ProgramSetup::corePlugins()) {
        if (!active.contains(name))
            missing.append(name);
    }
    if (!missing.isEmpty()) {
        if (splash)
            splash->hide();
        Core::Questions::critical(nullptr,
                                  QCoreApplication::translate("loadPlugins", "All Core Plugins Not Found"),
                                  ProgramSetup::missingCorePluginsText(missing, active));
        if (splash)
            splash->show();
    }
    if (splash)
        splash->showMessage(QCoreApplication::translate("loadPlugins", "Performing final launch preparations..."));
    Logging::Logger::instance()->toggleQtMsgEngine(false);
}

} // namespace Programs
