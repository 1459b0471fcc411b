// The Plunify plug-in: its identity, the dependency check and the help it
// registers, and what its initialisation puts into the object pool and the
// design manager's factory.
#include "plunifytestsession.h"

#include <PlunifyAddin/plunify_plugin.h>

#include <browser/browsermode.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/helpmanager.h>
#include <extensionsystem/extensionsystemcore.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Plunify_Plugin;

class tst_PlunifyPlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void dependencies();
    void initialization();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_plugins;
    Plunify_Plugin* m_plugin = nullptr;
};

void tst_PlunifyPlugin::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_plugin = new Plunify_Plugin;
}

void tst_PlunifyPlugin::identity()
{
    QCOMPARE(m_plugin->objectName(), QStringLiteral("Plunify Addin"));
    QCOMPARE(m_plugin->pluginName(), QStringLiteral("Plunify Addin"));
    QCOMPARE(m_plugin->pluginVersionInformation().versionString(), QStringLiteral("2.2.0"));
    QCOMPARE(m_plugin->pluginCategory().levels(), QStringList{"Firmware Management"});
    // The description ends with the mode's start page.
    QCOMPARE(m_plugin->pluginDescription(),
             QStringLiteral("Provides intergation with the Plunify Cloud service. For more information see "
                            "https://www.plunify.com"));
    // The manifest that the plug-in manager reads names the plug-in the same way.
    QCOMPARE(m_plugin->pluginMetaData().value("Name").toString(), QStringLiteral("Plunify Addin"));
}

// With only the firmware plug-in active, the one message names the Quartus
// plug-in (the Xilinx one is not looked at), and the help is registered all
// the same.
void tst_PlunifyPlugin::dependencies()
{
    QVERIFY(QFile::link(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libFirmwareBase.so"),
                        m_plugins.filePath(QStringLiteral("libFirmwareBase.so"))));
    ExtensionSystem::ExtensionSystemCore* core = ExtensionSystem::ExtensionSystemCore::instance();
    core->setPluginPaths({m_plugins.path()});
    core->initialize();
    QCOMPARE(core->activePlugins(), QStringList{"Firmware Base Plugin"});

    QString errors = QStringLiteral("earlier");
    QVERIFY(!m_plugin->initializeDependencies(&errors));
    QCOMPARE(errors, QStringLiteral("earlier\nFailed to find \"Altera Quartus Addin\" plugin dependency."));
    CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager();
    QVERIFY(help->registeredFiles().contains(Plunify_Plugin::helpCollection()));
    QVERIFY2(help->initialize(&errors), qPrintable(errors));
    QVERIFY(help->registeredNamespaces().contains(QStringLiteral("plunifyaddin")));
}

void tst_PlunifyPlugin::initialization()
{
    QString errors;
    QVERIFY(m_plugin->initialize(&errors));
    QVERIFY(errors.isEmpty());
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();

    auto* mode = qobject_cast<TervalonCore::BrowserMode*>(m_plugin->mode());
    QVERIFY(mode);
    QCOMPARE(mode->modeName(), QStringLiteral("Plunify"));
    QCOMPARE(mode->url(), QUrl(QStringLiteral("https://www.plunify.com")));
    QCOMPARE(pool->objectCategory(mode).levels(), (QStringList{"GUI", "Application Modes (IMode)"}));
    QCOMPARE(mode->modeIcon().availableSizes(), QList<QSize>{QSize(72, 72)});
}

TRV_TEST_MAIN(tst_PlunifyPlugin)
#include "tst_plunifyplugin.moc"
