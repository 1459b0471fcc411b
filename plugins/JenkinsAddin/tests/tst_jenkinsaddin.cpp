#include "buildstepjunitreporter.h"
#include "configpagejenkins.h"
#include "jenkinsaddin.h"
#include "jenkinsdeployer.h"
#include "jenkinsextensions.h"
#include "jenkinsmanager.h"
#include "jenkinsmode.h"
#include "jenkinsworker.h"

#include <interfaces/ibuildconfigurationdeployer.h>
#include <builds/ibuildstepprovider.h>
#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/iavailablepropertyprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/iconfigpage.h>
#include <corvexagui/imode.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QDir>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;
using TervalonCore::Interfaces::BuildStep;
using TervalonCore::Interfaces::IBuildStepProvider;

// The plug-in entry publishes the settings page, the mode, the extensions
// object and the deployer,
// registers the JUnit reporter's factory and starts the Jenkins manager.
class tst_JenkinsAddin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void describesItself();
    void initializePublishesTheServices();
    void extensionsOfferTheStepAndTheProperty();
    void finalizeStopsTheManagerOnly();
    void shellStartsNeitherModeNorThread();

private:
    template<typename Interface>
    QList<QObject*> pooled() const
    {
        return Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QString::fromLatin1(qobject_interface_iid<Interface*>()));
    }

    TestSupport::TemporaryFolder m_session;
    JenkinsAddin m_plugin;
};

void tst_JenkinsAddin::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_JenkinsAddin::describesItself()
{
    QCOMPARE(m_plugin.objectName(), QStringLiteral("Jenkins Addin"));
    QCOMPARE(m_plugin.pluginName(), QStringLiteral("Jenkins Addin"));
    QCOMPARE(m_plugin.pluginCategory().toString(), QStringLiteral("Continious Integration"));
    QCOMPARE(m_plugin.pluginVersionInformation().versionString(), QStringLiteral("2.2.0"));
    QCOMPARE(m_plugin.pluginVersionInformation().supportedVersions().size(), 1);
    QCOMPARE(m_plugin.pluginPublisher(), QStringLiteral("Ostrel"));
    QCOMPARE(m_plugin.pluginDescription(),
             QStringLiteral("Provides intergation with the Jenkins continuos integration system."));
    QString error;
    QVERIFY(m_plugin.initializeDependencies(&error));
    QVERIFY(error.isEmpty());
}

void tst_JenkinsAddin::initializePublishesTheServices()
{
    const Core::InstanceFactoryInfo reporter = BuildStepJUnitReporter::staticInstanceFactoryInfo();
    QCOMPARE(reporter.factoryTag(), QStringLiteral("trv.def.FactoryTag.BuildStep.JUnitReporter"));
    QCOMPARE(reporter.factoryName(), QStringLiteral("Design Factory"));
    QVERIFY(!TervalonCore::DesignManager::instance()->createInstance(reporter));

    QString error;
    QVERIFY(m_plugin.initialize(&error));
    QVERIFY(error.isEmpty());
    QVERIFY(JenkinsManager::instance()->isInitialized());
    QVERIFY(JenkinsManager::instance()->worker());

    QList<QObject*> pages;
    for (QObject* object : pooled<CoreGui::Interfaces::IConfigPage>()) {
        if (qobject_cast<CoreGui::Interfaces::IConfigPage*>(object)->configPageTitle() == "Jenkins")
            pages.append(object);
    }
    QCOMPARE(pages, QList<QObject*>{m_plugin.settingsPage()});
    auto* page = qobject_cast<CoreGui::Interfaces::IConfigPage*>(m_plugin.settingsPage());
    QCOMPARE(page->configPageCategory().toString(), QStringLiteral("Continuous Integration"));
    QVERIFY(!page->configPageIcon().isNull());
    // The page built on demand reaches the plug-in's signal.
    QSignalSpy updated(&m_plugin, &JenkinsAddin::settingsUpdated);
    QVERIFY(page->configPageWidget());
    page->configPageInitialize();
    page->configPageApply();
    QCOMPARE(updated.size(), 1);

    QCOMPARE(pooled<IBuildStepProvider>().count(m_plugin.extensions()), 1);
    QVERIFY(pooled<Core::Interfaces::IAvailablePropertyProvider>().contains(m_plugin.extensions()));
    // The mode and the deployer, found by the interfaces the workbench and
    // the build panel ask for.
    QCOMPARE(pooled<CoreGui::Interfaces::IMode>().count(m_plugin.mode()), 1);
    QCOMPARE(qobject_cast<JenkinsMode*>(m_plugin.mode())->modeID(), 113);
    QCOMPARE(pooled<TervalonCore::Interfaces::IBuildConfigurationDeployer>().count(m_plugin.deployer()), 1);
    QCOMPARE(qobject_cast<JenkinsDeployer*>(m_plugin.deployer())->deploymentActions().value(0)->text(),
             QStringLiteral("Jenkins CI Server"));

    std::unique_ptr<QObject> step(TervalonCore::DesignManager::instance()->createInstance(reporter));
    QVERIFY(qobject_cast<BuildStepJUnitReporter*>(step.get()));
    QVERIFY(!step->parent());
}

void tst_JenkinsAddin::extensionsOfferTheStepAndTheProperty()
{
    auto* extensions = qobject_cast<JenkinsExtensions*>(m_plugin.extensions());
    QVERIFY(extensions);
    const QString name = QStringLiteral("JUnit Reporter");
    QCOMPARE(extensions->providedBuildSteps(BuildStep::StepFinalization, QString()), QStringList{name});
    QCOMPARE(extensions->providedBuildSteps(BuildStep::StepsAll, QString()), QStringList{name});
    QVERIFY(extensions->providedBuildSteps(BuildStep::StepPreperation | BuildStep::StepBuild, "x").isEmpty());
    std::unique_ptr<BuildStep> step(extensions->buildStep(name));
    QVERIFY(qobject_cast<BuildStepJUnitReporter*>(step.get()));
    QVERIFY(!extensions->buildStep("junit reporter"));
    QVERIFY(!extensions->buildStepIcon(name).isNull());
    QVERIFY(extensions->buildStepIcon("other").isNull());
    QCOMPARE(extensions->buildStepCategory(name).toString(), QStringLiteral("Continuous Integration"));
    QVERIFY(extensions->buildStepCategory("other").isEmpty());
    QVERIFY(extensions->designTypeNames().isEmpty());

    const QList<Core::PropertySpecification> properties = extensions->availableProperties();
    QCOMPARE(properties.size(), 1);
    const Core::PropertySpecification urls = properties.first();
    QCOMPARE(urls.propertyName(), QStringLiteral("Jenkins Urls"));
    QCOMPARE(urls.type(), int(QMetaType::QString));
    QCOMPARE(urls.defaultValue().toString(), QStringLiteral("%{Default}/job/DESIGN_ID"));
    QCOMPARE(urls.className(), QStringLiteral("TervalonCore::Design"));
    QVERIFY(urls.description().contains("The %{Default} macro can be replaced"));
    QVERIFY(urls.description().contains("with the \";\" character."));
    QVERIFY(extensions->prohibitedCustomPropertiesClasses().isEmpty());
}

void tst_JenkinsAddin::finalizeStopsTheManagerOnly()
{
    QPointer<JenkinsWorker> worker = JenkinsManager::instance()->worker();
    m_plugin.finalize();
    QVERIFY(!worker);
    QVERIFY(!JenkinsManager::instance()->isInitialized());
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->isRegistered(m_plugin.settingsPage()));
    QVERIFY(pool->isRegistered(m_plugin.extensions()));
}

// The Tcl shell shows no mode and starts the worker thread only when the
// health flow first needs it.
void tst_JenkinsAddin::shellStartsNeitherModeNorThread()
{
    // The threads that are there now and were not before: a thread an
    // earlier test left may still be ending meanwhile, so counts would not do.
    const auto threads = [] {
        const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return QSet<QString>(ids.cbegin(), ids.cend());
    };
    TervalonCore::TervalonManager* core = TervalonCore::TervalonManager::instance();
    const bool was = core->commandLineExecutionActive();
    core->setCommandLineExecutionActive(true);
    JenkinsAddin shell;
    const QSet<QString> before = threads();
    QString error;
    QVERIFY(shell.initialize(&error));
    core->setCommandLineExecutionActive(was);
    QVERIFY(!shell.mode());
    QVERIFY(shell.settingsPage() && shell.extensions() && shell.deployer());
    QVERIFY(JenkinsManager::instance()->isInitialized());
    QCOMPARE(threads() - before, QSet<QString>());
    QPointer<JenkinsWorker> worker = JenkinsManager::instance()->worker();
    QVERIFY(worker);
    QCOMPARE((threads() - before).size(), 1);
    QCOMPARE(JenkinsManager::instance()->worker(), worker.data());
    shell.finalize();
    QVERIFY(!worker);
}

TRV_TEST_MAIN(tst_JenkinsAddin)
#include "tst_jenkinsaddin.moc"
