#include "plunify_plugin.h"

#include "configpageplunify.h"
#include "plunifyflows.h"
#include "plunify_parsers.h"
#include "plunifyextensions.h"

#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/imode.h>
#include <extensionsystem/extensionsystemcore.h>

#include <QFile>
#include <QIcon>
#include <QMetaType>
#include <QUrl>
#include <QWidget>

static void initPlunifyAddinResources()
{
    Q_INIT_RESOURCE(plunifyaddin);
}

namespace Plugins {

struct Plunify_Plugin::Data
{
    // Pooled for the life of the process, so never deleted by the plug-in.
    CoreGui::DeferredConfigPage* page = nullptr;
    PlunifyExtensions* extensions = nullptr;
    Plunify_Parsers* parsers = nullptr;
    QWidget* mode = nullptr;
};

Plunify_Plugin::Plunify_Plugin(QObject* parent)
    : d(new Data)
{
    setParent(parent);
    setObjectName(pluginName());
}

Plunify_Plugin::~Plunify_Plugin()
{
    delete d;
}

bool Plunify_Plugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    initPlunifyAddinResources();
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // Built when the settings window first shows it: the shell never does.
    d->page = new CoreGui::DeferredConfigPage(ConfigPagePlunify::description(),
                                              [] { return new ConfigPagePlunify; });
    pool->registerObject(d->page, Core::CorvexaCategory(QString()));
    d->extensions = new PlunifyExtensions;
    pool->registerObject(d->extensions, Core::CorvexaCategory(QString()));
    registerFactories();
    createMode();
    // The job download, offered in Add Design.
    d->parsers = new Plunify_Parsers;
    pool->registerObject(d->parsers, Core::CorvexaCategory(QString()));
    return true;
}

bool Plunify_Plugin::initializeDependencies(QString* errorString)
{
    // The program opens the help collection once every plug-in is loaded.
    if (QFile::exists(helpCollection()))
        CoreGui::CorvexaApplication::helpManager()->registerFile(helpCollection(), false);
    ExtensionSystem::ExtensionSystemCore* core = ExtensionSystem::ExtensionSystemCore::instance();
    const QStringList active = core ? core->activePlugins() : QStringList();
    for (const char* name : {"Firmware Base Plugin", "Altera Quartus Addin", "Xilinx Addin"}) {
        const QString dependency = QLatin1String(name);
        if (active.contains(dependency, Qt::CaseSensitive))
            continue;
        const QString message = tr("Failed to find \"%1\" plugin dependency.").arg(dependency);
        if (errorString)
            *errorString += (errorString->isEmpty() ? QString() : QStringLiteral("\n")) + message;
        return false;
    }
    return true;
}

void Plunify_Plugin::finalize() {}

// Saved steps and build configurations are created again by these tags.
void Plunify_Plugin::registerFactories()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    for (const PlunifyFlow& flow : PlunifyFlows::all()) {
        designs->registerFactoryInterface(flow.stepFactory, Core::FactoryItemID(flow.step().factoryTag));
        designs->registerFactoryInterface(flow.templateFactory, Core::FactoryItemID(flow.templateTag));
    }
}

// The web viewer lives in a library of the program's own (the web engine);
// the plug-in reaches the mode class by its registered name. Programs
// without a window (the Tcl shell) get no mode.
void Plunify_Plugin::createMode()
{
    if (TervalonCore::TervalonManager::instance()->commandLineExecutionActive())
        return;
    const QMetaType type = QMetaType::fromName("TervalonCore::BrowserMode*");
    const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
    if (!meta)
        return;
    QObject* object = meta->newInstance(Q_ARG(QString, modeName()), Q_ARG(QUrl, QUrl(serviceUrl())),
                                        Q_ARG(QWidget*, nullptr));
    auto* mode = qobject_cast<CoreGui::Interfaces::IMode*>(object);
    if (!mode) {
        delete object;
        return;
    }
    mode->setModeIcon(QIcon(QStringLiteral(":/icons/plunify_logo_72x72.png")));
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        object, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)"), QStringLiteral("::")));
    d->mode = qobject_cast<QWidget*>(object);
}

// Stated in the plug-in's metadata, whose description ends with it.
QString Plunify_Plugin::serviceUrl() const
{
    return pluginMetaData().value(QLatin1String("ServiceUrl")).toString();
}

QString Plunify_Plugin::helpCollection()
{
    return QStringLiteral(":/docs/PlunifyAddin.qch");
}

QString Plunify_Plugin::modeName()
{
    return QStringLiteral("Plunify");
}

CoreGui::DeferredConfigPage* Plunify_Plugin::settingsPage() const
{
    return d->page;
}

PlunifyExtensions* Plunify_Plugin::extensions() const
{
    return d->extensions;
}

Plunify_Parsers* Plunify_Plugin::jobDownload() const
{
    return d->parsers;
}

QWidget* Plunify_Plugin::mode() const
{
    return d->mode;
}

} // namespace Plugins
