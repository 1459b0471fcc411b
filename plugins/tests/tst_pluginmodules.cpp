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
    QTest::addColumn<QStringList>("dependencies");
    // What the plug-in list and the plug-in object show: name, version,
    // description, web site, contact, copyright.
    QTest::addColumn<QStringList>("shown");

    const QStringList none;
    const QStringList firmware{QStringLiteral("Firmware Base Plugin")};
    const QString example = QStringLiteral("https://www.ostrel.example");
    const QString exampleContact = QStringLiteral("support@ostrel.example");
    const QString org = QStringLiteral("http://www.ostrel.org");
    const QString orgContact = QStringLiteral("support@ostrel.org");
    auto shown = [](const char* name, const char* version, const char* description,
                     const QString& url, const QString& contact, const char* copyright) {
        return QStringList { QString::fromUtf8(name), QString::fromUtf8(version),
            QString::fromUtf8(description), url, contact, QString::fromUtf8(copyright) };
    };
    QTest::newRow("parsers") << "CommonParsers" << none
                             << shown("Standard Design Parsers Plugin", "2.2.0",
                                    "Reads and writes design files and design archives.", org,
                                    orgContact, "Copyright (C) Ostrel. All rights reserved.");
    QTest::newRow("firmware")
        << "FirmwareBase" << none
        << shown("Firmware Base Plugin", "2.2.0",
               "Adds the core firmware management capabilities to the application.", example,
               exampleContact, "Copyright 2010-2026 Ostrel");
    QTest::newRow("xilinx") << "XilinxAddin" << firmware
                            << shown("Xilinx Addin", "2.2.0",
                                   "Xilinx ISE and Vivado environments, devices and target parts.",
                                   QString(), QString(), "");
    QTest::newRow("plunify") << "PlunifyAddin"
                             << QStringList { "Firmware Base Plugin", "Xilinx Addin",
                                    "Altera Quartus Addin" }
                             << shown("Plunify Addin", "2.2.0",
                                    "Cloud builds through the Plunify client.", example,
                                    exampleContact, "Copyright 2013-2026 Ostrel");
    QTest::newRow("quartus") << "AlteraQuartusAddin" << firmware
                             << shown("Altera Quartus Addin", "2.2.0",
                                    "Provides interfacing with the Altera Quartus design tools.",
                                    example, exampleContact, "Copyright 2010-2026 Ostrel");
    QTest::newRow("builds") << "BuildBase" << none
                            << shown("Build System Plugin", "1.0.0",
                                   "Edits, compares and runs build configurations.", QString(),
                                   QString(), "");
    QTest::newRow("subversion") << "SubversionAddin" << none
                                << shown("Subversion Integration", "2.2.0",
                                       "Provides integration with Subversion.", QString(),
                                       QString(), "");
    QTest::newRow("text editor") << "TextEditorAddin" << none
                                 << shown("Text Editor Plugin", "1.0.0", "The code editor.",
                                        QString(), QString(), "");
    QTest::newRow("binary editor")
        << "BinaryEditorAddin" << none
        << shown("Binary Editor Plugin", "1.0.0", "The hex editor.", QString(), QString(), "");
    QTest::newRow("jenkins")
        << "JenkinsAddin" << none
        << shown("Jenkins Addin", "2.2.0",
               "Provides intergation with the Jenkins continuos integration system.", example,
               exampleContact, "Copyright 2012-2026 Ostrel");
    QTest::newRow("sigasi") << "SigasiAddin" << firmware
                            << shown("Sigasi Addin", "2.2.0",
                                   "Provides interfacing with the Sigasi design tools.", example,
                                   exampleContact, "");
    QTest::newRow("hdl author") << "HdlAuthorReader" << firmware
                                << shown("Mentor Graphics HDL Author Plugin", "1.0.0",
                                       "Imports design units handed over by HDL Author.", example,
                                       exampleContact, "");
    QTest::newRow("documentation")
        << "DocumentationAddin" << none
        << shown("Documentation Addin", "2.2.0",
               "Provides design documentation generation functionality using Doxygen.", example,
               exampleContact, "Copyright 2009-2026 Ostrel");
    QTest::newRow("latex") << "LatexAddin" << none
                           << shown("Latex Addin", "2.2.0",
                                  "Adds the core latex management capabilities to the application.",
                                  example, exampleContact, "Copyright 2010-2026 Ostrel");
    QTest::newRow("welcome") << "WelcomeAddin" << none
                             << shown("Welcome Addin", "2.2.0",
                                    "Add a welcome mode to the application.", org, orgContact,
                                    "Copyright 2009-2026 Ostrel");
    QTest::newRow("site") << "OstrelAddin" << none
                          << shown("Ostrel Harl Plugin", "2.2.0",
                                 "Provides custom design archiving functionality in order to "
                                 "prepare configuration packages "
                                 "for the Orlo Config Management system.",
                                 example, exampleContact, "Copyright 2010-2026 Ostrel");
}

void tst_PluginModules::loads()
{
    QFETCH(QString, module);
    QFETCH(QStringList, dependencies);
    QFETCH(QStringList, shown);

    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/lib") + module
                         + QStringLiteral(".so"));
    const QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(),
             QStringLiteral(IPlugin_iid));
    // The plug-in list reads these keys from the module as the manager does.
    const QStringList listed { meta.value(QStringLiteral("Name")).toString(),
        meta.value(QStringLiteral("Version")).toString(),
        meta.value(QStringLiteral("Description")).toString() };
    QCOMPARE(listed, shown.mid(0, 3));
    QCOMPARE(meta.value(QStringLiteral("Vendor")).toString(), QStringLiteral("Ostrel"));
    QStringList actual;
    for (const QJsonValue& value : meta.value(QStringLiteral("Dependencies")).toArray())
        actual << value.toString();
    QCOMPARE(actual, dependencies);

    QObject* instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    auto plugin = qobject_cast<ExtensionSystem::IPlugin*>(instance);
    QVERIFY(plugin);
    // The object answers from the same JSON, though no manager handed it over.
    const QStringList answered { plugin->pluginName(), plugin->pluginVersion(),
        plugin->pluginDescription(), plugin->pluginPublisherWebsite(),
        plugin->pluginPublisherContact(), plugin->pluginCopyright() };
    QCOMPARE(answered, shown);
    QCOMPARE(plugin->pluginPublisher(), QStringLiteral("Ostrel"));
    QCOMPARE(plugin->pluginDependencies(), dependencies);
}

// Plug-ins create their actions when they are loaded, as in the programs, which needs a GUI application.
TRV_TEST_MAIN(tst_PluginModules)
#include "tst_pluginmodules.moc"
