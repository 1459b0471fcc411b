/*
 * Tests that copy plug-in libraries into a temporary folder, load them through an extension system
 * core, and check load order, refused plug-ins, the activity configuration, the settings widget
 * and translated texts. The test and the plug-ins communicate through two dynamic properties of
 * the application object: one collects the calls the plug-ins receive, the other names a plug-in
 * that is to fail. Both outlast a single test, so they are reset before each one. The paths,
 * configuration file and activity control are set on a core before initialize().
 */
#include <extensionsystem/extensionsystemconfig.h>
#include <extensionsystem/extensionsystemcore.h>
#include <extensionsystem/iplugin.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <testsupport/testsupport.h>

#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>
#include <testsupport/testmain.h>

using ExtensionSystem::ExtensionSystemCore;

namespace {

// The names the plug-ins are known by in dependencies, configuration and calls. The module names
// given to pluginFolder() are file names and differ from them.
const QString s_base = QStringLiteral("Test Base Plugin");
const QString s_addon = QStringLiteral("Test Addon Plugin");

// Copies the named test modules into a fresh folder; each copy is a library
// of its own, so every test gets plug-in objects that were never initialised.
QString pluginFolder(const TestSupport::TemporaryFolder& folder, const QStringList& modules)
{
    const QString dir = folder.filePath(QStringLiteral("plugins"));
    QDir().mkpath(dir);
    for (const QString& module : modules) {
        // TRV_TEST_PLUGIN_DIR has to be a string literal, as it is joined to the rest at compile
        // time. The module "testbaseplugin" gives the file "libtestbaseplugin.so" in that folder.
        const QString source = QStringLiteral(TRV_TEST_PLUGIN_DIR "/lib%1.so").arg(module);
        const QString target = dir + QStringLiteral("/lib%1.so").arg(module);
        if (!QFile::exists(target))
            QFile::copy(source, target);
    }
    return dir;
}

// Reading also empties the list, so a caller sees just the calls made since the last take.
// loadsInDependencyOrder() relies on this: its second take holds the finalize calls alone.
QStringList takeCalls()
{
    const QStringList calls = qApp->property("pluginCalls").toStringList();
    qApp->setProperty("pluginCalls", QStringList());
    return calls;
}

// Translates every text of one context by putting it in brackets.
class BracketTranslator : public QTranslator
{
public:
    // The context is kept as a QByteArray, so translate() compares the text of the two names and
    // not their addresses.
    explicit BracketTranslator(const char* context)
        : m_context(context)
    {
    }
    // A QTranslator with no file loaded counts as empty, and installing an empty one sends no
    // LanguageChange event.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string tells Qt that this translator has no translation, so texts of other
        // contexts stay as they are.
        return m_context == context ? QStringLiteral("[%1]").arg(QString::fromUtf8(source)) : QString();
    }

private:
    QByteArray m_context;
};

// The settings are written to disk when the local QSettings object is destroyed, so the file is
// complete once this function returns.
void writeConfiguration(const QString& path, const QStringList& inactive)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("PluginActivity/inactive_plugins"), inactive);
}

} // namespace

// Qt Test runs each slot as a test, apart from init(), which it calls before every test and every
// data row, and refusesPlugins_data(), which supplies the rows for refusesPlugins().
class tst_ExtensionSystemCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadsInDependencyOrder();
    void refusesPlugins_data();
    void refusesPlugins();
    void configurationNeedsActivityControl();
    void configWidgetSwitchesPluginOff();
    void textsAreTranslatedAndNameTheProgram();
};

// Without this reset, calls recorded by an earlier test would appear in the next comparison, and a
// name left in failingPlugin could make a later test's plug-in fail.
void tst_ExtensionSystemCore::init()
{
    takeCalls();
    qApp->setProperty("failingPlugin", QString());
}

void tst_ExtensionSystemCore::loadsInDependencyOrder()
{
    TestSupport::TemporaryFolder folder;
    ExtensionSystemCore core;
    // The addon is named first here and also sorts first by file name, so the expected order, base
    // before addon, follows from the dependency and not from either listing.
    core.setPluginPaths({pluginFolder(folder, {"testaddonplugin", "testbaseplugin"})});
    // The second name belongs to no plug-in in the folder. It must turn up in
    // missingCorePlugins(), yet initialize() still has to return true.
    core.setCorePlugins({s_base, QStringLiteral("Standard Design Parsers Plugin")});
    // The spy has to be connected before initialize(), because the messages are emitted while the
    // plug-ins load.
    QSignalSpy progress(&core, &ExtensionSystemCore::newProgressMessage);

    QVERIFY(core.initialize());

    QCOMPARE(core.activePlugins(), QStringList({s_base, s_addon}));
    // Start-up runs in two passes: every plug-in is initialised before the first one has its
    // dependencies call, and both passes go from base to addon.
    QCOMPARE(takeCalls(), QStringList({s_base + ":initialize", s_addon + ":initialize",
                                       s_base + ":dependencies", s_addon + ":dependencies"}));
    QCOMPARE(core.missingCorePlugins(), QStringList({"Standard Design Parsers Plugin"}));
    QVERIFY(!progress.isEmpty());
    QVERIFY(progress.contains(QVariantList{QStringLiteral("Loading plugin: Test Addon Plugin")}));

    ExtensionSystem::IPlugin* addon = core.plugin(s_addon);
    QVERIFY(addon);
    QCOMPARE(addon->pluginVersion(), QStringLiteral("0.9.0"));
    QCOMPARE(addon->pluginDependencies(), QStringList({s_base}));
    QCOMPARE(addon->objectName(), s_addon);

    // Plug-in objects are in the pool; objects a plug-in registers carry its name.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->isRegistered(addon));
    QCOMPARE(ExtensionSystemCore::objectOrigin(addon), s_addon);
    QObject* service = nullptr;
    for (QObject* object : pool->registeredObjects()) {
        if (object->objectName() == s_base + QStringLiteral(" Service"))
            service = object;
    }
    QVERIFY(service);
    QCOMPARE(ExtensionSystemCore::objectOrigin(service), s_base);

    // The second call must have no effect: the list below holds one finalize entry for each
    // plug-in, the addon before the base it depends on, which reverses the start order.
    core.finalize();
    core.finalize();
    QCOMPARE(takeCalls(), QStringList({s_addon + ":finalize", s_base + ":finalize"}));
    // Finalising frees nothing: the plug-in objects stay for the pool.
    QPointer<ExtensionSystem::IPlugin> guard(addon);
    QVERIFY(guard);
}

// The columns modules, failing and inactive set up a run; active, initialized and addonError are
// what it must give. An empty addonError means the addon is not expected to report a problem.
void tst_ExtensionSystemCore::refusesPlugins_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("inactive");
    QTest::addColumn<QStringList>("active");
    QTest::addColumn<QStringList>("initialized");
    QTest::addColumn<QString>("addonError");

    const QStringList both{"testaddonplugin", "testbaseplugin"};
    QTest::newRow("dependency missing")
        << QStringList{"testaddonplugin"} << QString() << QStringList() << QStringList()
        << QStringList() << "\"Test Base Plugin\" it depends on was not found";
    // The failing base plug-in does get its initialize call but never becomes active, so it is
    // listed as initialized while the active list stays empty. The addon is not called at all.
    QTest::newRow("dependency failed")
        << both << s_base << QStringList() << QStringList() << QStringList{s_base}
        << "\"Test Base Plugin\" it depends on could not be loaded";
    // The one row in which initialize() succeeds: switching off a plug-in that no other one needs
    // is not an error.
    QTest::newRow("plug-in switched off")
        << both << QString() << QStringList{s_addon} << QStringList{s_base}
        << QStringList{s_base} << QString();
    // Only the base plug-in is listed as inactive. The addon is not switched off itself but is
    // refused because of its dependency, so neither is initialised.
    QTest::newRow("dependency switched off")
        << both << QString() << QStringList{s_base} << QStringList() << QStringList()
        << "\"Test Base Plugin\" it depends on is switched off";
}

void tst_ExtensionSystemCore::refusesPlugins()
{
    QFETCH(QStringList, modules);
    QFETCH(QString, failing);
    QFETCH(QStringList, inactive);
    QFETCH(QStringList, active);
    QFETCH(QStringList, initialized);
    QFETCH(QString, addonError);

    TestSupport::TemporaryFolder folder;
    const QString configuration = folder.filePath(QStringLiteral("test.pconfig"));
    writeConfiguration(configuration, inactive);
    // This has to be set before initialize(), during which the plug-ins are called.
    qApp->setProperty("failingPlugin", failing);

    ExtensionSystemCore core;
    core.setPluginPaths({pluginFolder(folder, modules)});
    core.enablePluginActivityControl();
    core.setActivePluginConfigurationFile(configuration);
    core.setCorePlugins({s_base});
    // Success is expected only if the row names neither an addon error nor a failing plug-in. For
    // "dependency missing" the error text is set, so false is expected.
    QCOMPARE(core.initialize(), addonError.isEmpty() && failing.isEmpty());

    QCOMPARE(core.activePlugins(), active);
    QCOMPARE(core.inactivePlugins(), inactive);
    QStringList initializeCalls;
    for (const QString& call : takeCalls()) {
        // The plug-ins record other calls too, such as ":dependencies", which are skipped here.
        // "Test Base Plugin:initialize" is cut at the colon and leaves "Test Base Plugin".
        if (call.endsWith(QLatin1String(":initialize")))
            initializeCalls << call.section(QLatin1Char(':'), 0, 0);
    }
    QCOMPARE(initializeCalls, initialized);
    QVERIFY2(core.pluginError(s_addon).contains(addonError), qPrintable(core.pluginError(s_addon)));
    // The base plug-in is the only core plug-in named, so the missing list is empty exactly when
    // that plug-in is active.
    QCOMPARE(core.missingCorePlugins().isEmpty(), active.contains(s_base));
}

// The file switches the base plug-in off, but enablePluginActivityControl() is not called, so the
// core must ignore the file and load the plug-in. refusesPlugins() covers the case with the
// control enabled.
void tst_ExtensionSystemCore::configurationNeedsActivityControl()
{
    TestSupport::TemporaryFolder folder;
    const QString configuration = folder.filePath(QStringLiteral("test.pconfig"));
    writeConfiguration(configuration, {s_base});

    ExtensionSystemCore core;
    core.setPluginPaths({pluginFolder(folder, {"testbaseplugin"})});
    core.setActivePluginConfigurationFile(configuration);
    QVERIFY(core.initialize());
    QCOMPARE(core.activePlugins(), QStringList({s_base}));
}

void tst_ExtensionSystemCore::configWidgetSwitchesPluginOff()
{
    TestSupport::TemporaryFolder folder;
    // The test writes nothing to this path, so the first start finds both plug-ins switched on.
    // The file, in its subfolder, comes from the change made in the widget.
    const QString configuration = folder.filePath(QStringLiteral("sub/test.pconfig"));
    ExtensionSystemCore core;
    core.setPluginPaths({pluginFolder(folder, {"testaddonplugin", "testbaseplugin"})});
    core.enablePluginActivityControl();
    core.setActivePluginConfigurationFile(configuration);
    core.setCorePlugins({s_base});
    QVERIFY(core.initialize());

    QWidget* widget = core.configWidget();
    QCOMPARE(core.configWidget(), widget);
    widget->show();
    auto table = widget->findChild<QTableWidget*>(QStringLiteral("tablePlugins"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 2);
    QTableWidgetItem* addonItem = nullptr;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, 0);
        // The row is identified by the name in the user role rather than by the text shown, which
        // may be translated.
        const QString name = item->data(Qt::UserRole).toString();
        // The core plug-in cannot be switched off here.
        QCOMPARE(bool(item->flags() & Qt::ItemIsUserCheckable), name != s_base);
        if (name == s_addon)
            addonItem = item;
    }
    QVERIFY(addonItem);
    // Clearing the check mark must store the change by itself: no save call follows before the
    // second core reads the file.
    addonItem->setCheckState(Qt::Unchecked);
    QVERIFY(widget->findChild<QLabel*>(QStringLiteral("lblRestart"))
                ->text().contains(QLatin1String("Application Restart Required")));

    // The next start leaves the plug-in out.
    TestSupport::TemporaryFolder next;
    // The first core is still alive here, so the second loads its own copies from another folder.
    // It is given no core plug-ins, which leaves the configuration alone to decide what loads.
    ExtensionSystemCore nextCore;
    nextCore.setPluginPaths({pluginFolder(next, {"testaddonplugin", "testbaseplugin"})});
    nextCore.enablePluginActivityControl();
    nextCore.setActivePluginConfigurationFile(configuration);
    QVERIFY(nextCore.initialize());
    QCOMPARE(nextCore.activePlugins(), QStringList({s_base}));
    QCOMPARE(nextCore.inactivePlugins(), QStringList({s_addon}));
}

// The texts a plug-in's metadata marks are translated in its context, then
// name the running program and the other keys they refer to; the plug-in is
// still known by the name its metadata gives, which other plug-ins and the
// configuration name.
void tst_ExtensionSystemCore::textsAreTranslatedAndNameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Some Program"));
    // Only texts in the addon's context get brackets; the base plug-in's description is compared
    // without them further down.
    BracketTranslator translator("TestAddonPlugin");
    QCoreApplication::installTranslator(&translator);
    TestSupport::TemporaryFolder folder;
    ExtensionSystemCore core;
    core.setPluginPaths({pluginFolder(folder, {"testaddonplugin", "testbaseplugin"})});
    QVERIFY(core.initialize());
    QCOMPARE(core.activePlugins(), QStringList({s_base, s_addon}));
    const QString shownName = QStringLiteral("[Test Addon Plugin]");
    // The brackets show that the text went through the translator, and the program's name that its
    // key was filled in. %{Nothing} refers to no known key and must stay as written.
    const QString description = QStringLiteral(
        "[A plug-in of Some Program that needs the base plug-in; see https://addon.example, not %{Nothing}.]");
    const QList<ExtensionSystem::PluginInfo> infos = core.pluginInfos();
    // The search uses the metadata name, which stays untranslated; shownName holds the bracketed
    // text and would not match s_addon.
    const auto info = std::find_if(infos.cbegin(), infos.cend(),
                                   [](const ExtensionSystem::PluginInfo& info) { return info.name == s_addon; });
    QVERIFY(info != infos.cend());
    QCOMPARE(info->shownName, shownName);
    QCOMPARE(info->description, description);
    ExtensionSystem::IPlugin* addon = core.plugin(s_addon);
    QCOMPARE(addon->pluginName(), shownName);
    QCOMPARE(addon->pluginDescription(), description);
    QCOMPARE(addon->pluginCopyright(), QStringLiteral("Addon Some Program"));
    QCOMPARE(addon->pluginCategory().levels(), (QStringList{"Some Program", "Addons"}));
    QCOMPARE(core.plugin(s_base)->pluginDescription(), QStringLiteral("A plug-in others depend on."));
    QCoreApplication::removeTranslator(&translator);
    // Asked again, the object answers for the program that runs now.
    QCoreApplication::setApplicationName(QStringLiteral("Other Program"));
    QCOMPARE(addon->pluginCopyright(), QStringLiteral("Addon Other Program"));
}

TRV_TEST_MAIN(tst_ExtensionSystemCore)
#include "tst_extensionsystemcore.moc"
