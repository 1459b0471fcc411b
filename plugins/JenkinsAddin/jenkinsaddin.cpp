#include "jenkinsaddin.h"

#include "buildstepjunitreporter.h"
#include "configpagejenkins.h"
#include "jenkinsdeployer.h"
#include "jenkinsextensions.h"
#include "jenkinsmanager.h"
#include "jenkinsmode.h"

#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/deferredconfigpage.h>

#include <QPointer>

static void initJenkinsResources()
{
    Q_INIT_RESOURCE(jenkinsaddin);
}

namespace Plugins {
namespace Jenkins {

// The service objects live in the object pool until the process ends: the
// plug-in never deletes them.
struct JenkinsAddin::Data
{
    QPointer<QObject> settingsPage;
    QPointer<QObject> mode;
    QPointer<QObject> extensions;
    QPointer<QObject> deployer;
};

JenkinsAddin::JenkinsAddin()
    : d(new Data)
{
    setObjectName(pluginName());
}

JenkinsAddin::~JenkinsAddin()
{
    delete d;
}

void JenkinsAddin::publish(QObject* object)
{
    Core::CorvexaCoreApplication::objectManager()->registerObject(object, Core::CorvexaCategory(QString()));
}

bool JenkinsAddin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    initJenkinsResources();
    // The settings page is built when the settings window first shows it.
    d->settingsPage = new CoreGui::DeferredConfigPage(ConfigPageJenkins::description(), [this] {
        auto* page = new ConfigPageJenkins;
        connect(page, &ConfigPageJenkins::settingsUpdated, this, &JenkinsAddin::settingsUpdated);
        return page;
    });
    publish(d->settingsPage);
    // A program without a window (the Tcl shell) shows no mode: building
    // one would only cost its start.
    if (!TervalonCore::TervalonManager::instance()->commandLineExecutionActive()) {
        auto* mode = new JenkinsMode;
        d->mode = mode;
        connect(this, &JenkinsAddin::settingsUpdated, mode, &JenkinsMode::refreshJenkinsHostAddress);
        publish(d->mode);
    }
    d->extensions = new JenkinsExtensions;
    publish(d->extensions);
    d->deployer = new JenkinsDeployer;
    publish(d->deployer);
    TervalonCore::DesignManager::instance()->registerFactoryInterface(
        &BuildStepJUnitReporter::factory,
        Core::FactoryItemID(BuildStepJUnitReporter::staticInstanceFactoryInfo().factoryTag(),
                            Core::CorvexaCategory(QString())));
    JenkinsManager::instance()->initialize();
    return true;
}

bool JenkinsAddin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

void JenkinsAddin::finalize()
{
    JenkinsManager::instance()->finalize();
}

QObject* JenkinsAddin::settingsPage() const { return d->settingsPage; }
QObject* JenkinsAddin::extensions() const { return d->extensions; }
QObject* JenkinsAddin::mode() const { return d->mode; }
QObject* JenkinsAddin::deployer() const { return d->deployer; }

} // namespace Jenkins
} // namespace Plugins
