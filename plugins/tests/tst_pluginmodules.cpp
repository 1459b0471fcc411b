#include <extensionsystem/iplugin.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QtTest>
#include <testsupport/testmain.h>

// Every plug-in deliverable is a module the plug-in manager can load: it
// resolves its libraries, carries its metadata and yields one IPlugin object.
class tst_PluginModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loads_data();
    void loads();
};

void tst_PluginModules::loads_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("dependencies");

    const QStringList firmware{QStringLiteral("Firmware Base Plugin")};
    QTest::newRow("parsers") << "CommonParsers" << "Standard Design Parsers Plugin" << QStringList();
    QTest::newRow("firmware") << "FirmwareBase" << "Firmware Base Plugin" << QStringList();
    QTest::newRow("xilinx") << "XilinxAddin" << "Xilinx Addin" << firmware;
    QTest::newRow("plunify") << "PlunifyAddin" << "Plunify Addin"
                             << QStringList{"Firmware Base Plugin", "Xilinx Addin",
                                            "Altera Quartus Addin"};
    QTest::newRow("quartus") << "AlteraQuartusAddin" << "Altera Quartus Addin" << firmware;
    for (const char* module : {"BuildBase", "SubversionAddin",
                               "TextEditorAddin", "BinaryEditorAddin", "JenkinsAddin",
                               "SigasiAddin", "HdlAuthorReader", "DocumentationAddin",
                               "LatexAddin", "WelcomeAddin", "OstrelAddin"})
        QTest::newRow(module) << QString::fromLatin1(module) << QString() << QStringList();
}

void tst_PluginModules::loads()
{
    QFETCH(QString, module);
    QFETCH(QString, name);
    QFETCH(QStringList, dependencies);

    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/lib") + module
                         + QStringLiteral(".so"));
    const QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(),
             QStringLiteral(IPlugin_iid));
    QVERIFY(!meta.value(QStringLiteral("Name")).toString().isEmpty());
    if (!name.isEmpty()) {
        QCOMPARE(meta.value(QStringLiteral("Name")).toString(), name);
        QStringList actual;
        for (const QJsonValue& value : meta.value(QStringLiteral("Dependencies")).toArray())
            actual << value.toString();
        QCOMPARE(actual, dependencies);
    }

    QObject* instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    auto plugin = qobject_cast<ExtensionSystem::IPlugin*>(instance);
    QVERIFY(plugin);
}

// Plug-ins create their actions when they are loaded, as in the programs, which needs a GUI application.
TRV_TEST_MAIN(tst_PluginModules)
#include "tst_pluginmodules.moc"
