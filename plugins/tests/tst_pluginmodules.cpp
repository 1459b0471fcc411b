#include <extensionsystem/extensionsystemconfig.h>
#include <extensionsystem/extensionsystemcore.h>
#include <extensionsystem/iplugin.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>
#include <testsupport/testmain.h>

// Every plug-in deliverable is a module the plug-in manager can load: it
// resolves its libraries, carries its metadata and yields one IPlugin object,
// and it shows its name, version and description in the plug-in list.
class tst_PluginModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listed_data();
    void listed();
    void loads_data();
    void loads();

private:
    TestSupport::TemporaryFolder m_session;
    QTableWidget* m_list = nullptr;
    QTextEdit* m_details = nullptr;
};

// The workbench's start: its name, then every plug-in through the manager.
void tst_PluginModules::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    ExtensionSystem::ExtensionSystemCore* manager = ExtensionSystem::ExtensionSystemCore::instance();
    manager->setPluginPaths({QStringLiteral(TRV_PLUGIN_OUTPUT_DIR)});
    manager->enablePluginActivityControl();
    manager->setCorePlugins({QStringLiteral("Standard Design Parsers Plugin")});
    QVERIFY(manager->initialize());
    QWidget* list = manager->configWidget();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    m_list = list->findChild<QTableWidget*>(QStringLiteral("tablePlugins"));
    m_details = list->findChild<QTextEdit*>();
    QVERIFY(m_list && m_details);
    QCOMPARE(m_list->rowCount(), 16);
}

void tst_PluginModules::loads_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("dependencies");
    // Name, version, description and category, where "%1" stands for the
    // running program's name.
    QTest::addColumn<QStringList>("shown");
    // Web site, contact and copyright.
    QTest::addColumn<QStringList>("publisher");

    const QStringList none;
    const QStringList firmware{QStringLiteral("Firmware Base Plugin")};
    const QStringList example{QStringLiteral("https://www.ostrel.example"),
                              QStringLiteral("support@ostrel.example")};
    const QStringList org{QStringLiteral("http://www.ostrel.org"), QStringLiteral("support@ostrel.org")};
    const QStringList unstated{QString(), QString()};
    const QString management = QStringLiteral("Firmware Management");
    const QString program = QStringLiteral("%1");
    auto shown = [](const char* name, const char* description, const QString& category) {
        return QStringList{QString::fromUtf8(name), QStringLiteral("2.2.0"), QString::fromUtf8(description),
                           category};
    };
    auto copyright = [](const QStringList& contact, const char* text) {
        return contact + QStringList{QString::fromUtf8(text)};
    };
    QTest::newRow("parsers")
        << "CommonParsers" << none
        << shown("Standard Design Parsers Plugin",
                 "Provides standard parsing functionality for %1 designs. At present, this includes parsing for "
                 "the .design project file format and parsing of design archives.",
                 program)
        << copyright(org, "Copyright (C) Ostrel. All rights reserved.");
    QTest::newRow("firmware") << "FirmwareBase" << none
                              << shown("Firmware Base Plugin",
                                       "Adds the core firmware management capabilities to the application.",
                                       management)
                              << copyright(example, "Copyright 2010-2026 Ostrel");
    QTest::newRow("xilinx") << "XilinxAddin" << firmware
                            << shown("Xilinx Addin", "Provides interfacing with the Xilinx design tools.",
                                     management)
                            << copyright(unstated, "");
    QTest::newRow("plunify") << "PlunifyAddin"
                             << QStringList{"Firmware Base Plugin", "Xilinx Addin", "Altera Quartus Addin"}
                             << shown("Plunify Addin",
                                      "Provides intergation with the Plunify Cloud service. For more "
                                      "information see https://www.plunify.com",
                                      management)
                             << copyright(example, "Copyright 2013-2026 Ostrel");
    QTest::newRow("quartus") << "AlteraQuartusAddin" << firmware
                             << shown("Altera Quartus Addin",
                                      "Provides interfacing with the Altera Quartus design tools.", management)
                             << copyright(example, "Copyright 2010-2026 Ostrel");
    QTest::newRow("builds") << "BuildBase" << none
                            << shown("Build System Plugin", "Provides the build system for building designs.",
                                     program)
                            << copyright(unstated, "");
    QTest::newRow("subversion") << "SubversionAddin" << none
                                << shown("Subversion Integration", "Provides integration with Subversion.",
                                         QStringLiteral("Version Control"))
                                << copyright(unstated, "");
    QTest::newRow("text editor") << "TextEditorAddin" << none
                                 << shown("Text Editor Addin",
                                          "Adds capabilities to edit and manipulate text files.", program)
                                 << copyright(unstated, "");
    QTest::newRow("binary editor") << "BinaryEditorAddin" << none
                                   << shown("Binary Editor Addin",
                                            "Adds capabilities to view binary files within %1", program)
                                   << copyright(unstated, "");
    QTest::newRow("jenkins") << "JenkinsAddin" << none
                             << shown("Jenkins Addin",
                                      "Provides intergation with the Jenkins continuos integration system.",
                                      QStringLiteral("Continious Integration"))
                             << copyright(example, "Copyright 2012-2026 Ostrel");
    QTest::newRow("sigasi") << "SigasiAddin" << firmware
                            << shown("Sigasi Addin", "Provides interfacing with the Sigasi design tools.",
                                     management)
                            << copyright(example, "");
    QTest::newRow("hdl author") << "HdlAuthorReader" << firmware
                                << shown("Mentor Graphics HDL Author Plugin",
                                         "Provides functionality to interface with Mentor Graphics HDL Author.",
                                         management)
                                << copyright(example, "");
    QTest::newRow("documentation")
        << "DocumentationAddin" << none
        << shown("Documentation Addin", "Provides design documentation generation functionality using Doxygen.",
                 program)
        << copyright(example, "Copyright 2009-2026 Ostrel");
    QTest::newRow("latex") << "LatexAddin" << none
                           << shown("Latex Addin", "Adds the core latex management capabilities to the application.",
                                    program)
                           << copyright(example, "Copyright 2010-2026 Ostrel");
    QTest::newRow("welcome") << "WelcomeAddin" << none
                             << shown("Welcome Addin", "Add a welcome mode to the application.", program)
                             << copyright(org, "Copyright 2009-2026 Ostrel");
    QTest::newRow("site") << "OstrelAddin" << none
                          << shown("Ostrel Harl Plugin",
                                   "Provides custom design archiving functionality in order to prepare "
                                   "configuration packages for the Orlo Config Management system.",
                                   QStringLiteral("Ostrel"))
                          << copyright(example, "Copyright 2010-2026 Ostrel");
}

void tst_PluginModules::listed_data()
{
    loads_data();
}

// The plug-in list of the workbench: name and version in the table, the
// description below it once the user clicks the plug-in's row.
void tst_PluginModules::listed()
{
    QFETCH(QStringList, shown);
    const QString program = QStringLiteral("Tervalon Workspace");
    QTableWidgetItem* name = nullptr;
    for (int row = 0; row < m_list->rowCount() && !name; ++row) {
        if (m_list->item(row, 1)->text() == shown.at(0))
            name = m_list->item(row, 1);
    }
    QVERIFY2(name, qPrintable(shown.at(0)));
    QCOMPARE(m_list->item(name->row(), 2)->text(), shown.at(1));
    QCOMPARE(m_list->item(name->row(), 4)->text(), QStringLiteral("Active"));
    m_list->scrollToItem(name);
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, m_list->visualItemRect(name).center());
    QCOMPARE(m_list->currentRow(), name->row());
    const QStringList details = m_details->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(details.value(0), shown.at(0));
    QCOMPARE(details.value(1), QString(shown.at(2)).replace(QLatin1String("%1"), program));
}

// The object answers from the same JSON, though no manager handed it over,
// and builds what names the program when it is asked: here in the shell.
void tst_PluginModules::loads()
{
    QFETCH(QString, module);
    QFETCH(QStringList, dependencies);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, publisher);
    const QString program = QStringLiteral("Tervalon Tcl Shell");
    QCoreApplication::setApplicationName(program);

    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/lib") + module + QStringLiteral(".so"));
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(IPlugin_iid));
    auto plugin = qobject_cast<ExtensionSystem::IPlugin*>(loader.instance());
    QVERIFY2(plugin, qPrintable(loader.errorString()));
    const QStringList answered{plugin->pluginName(), plugin->pluginVersion(), plugin->pluginDescription(),
                               plugin->pluginCategory().toString()};
    for (QString& text : shown)
        text.replace(QLatin1String("%1"), program);
    QCOMPARE(answered, shown);
    QCOMPARE(plugin->objectName(), shown.at(0));
    const Core::VersionInformation version = plugin->pluginVersionInformation();
    QCOMPARE(version.versionString(), QStringLiteral("2.2.0"));
    QCOMPARE(version.supportedVersions(), QList<Core::VersionNumber>{version.version()});
    QCOMPARE(plugin->pluginPublisher(), QStringLiteral("Ostrel"));
    QCOMPARE((QStringList{plugin->pluginPublisherWebsite(), plugin->pluginPublisherContact(),
                          plugin->pluginCopyright()}),
             publisher);
    QCOMPARE(plugin->pluginDependencies(), dependencies);
    // Its texts are translated as the plug-in class's own would be.
    const QJsonObject meta = plugin->pluginMetaData();
    if (meta.contains(QStringLiteral("Translatable")))
        QCOMPARE(meta.value(QStringLiteral("TranslationContext")).toString(),
                 QString::fromLatin1(plugin->metaObject()->className()));
}

// Plug-ins create their actions when they are loaded, as in the programs, which needs a GUI application.
TRV_TEST_MAIN(tst_PluginModules)
#include "tst_pluginmodules.moc"
