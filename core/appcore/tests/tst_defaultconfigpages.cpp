#include <appcore/defaultconfigpages.h>
#include <appcore/groupedconfigpagesinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

class TitledPage : public QObject, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit TitledPage(const QString& title)
        : m_title(title)
    {
        setConfigPageCategory(Core::CorvexaCategory(QStringList{QStringLiteral("Framework")}));
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* configPageWidget() override { return nullptr; }
    QString configPageTitle() const override { return m_title; }

private:
    QString m_title;
};

Core::CorvexaCategory category(const QString& text)
{
    return Core::CorvexaCategory(text, QStringLiteral("::"));
}

} // namespace

class tst_DefaultConfigPages : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void titleRules();
    void registersPagesInOrder();
};

void tst_DefaultConfigPages::groups_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("provided");
    for (const char* name : {"General", "Scripting", "Designs", "Builds", "Version Control", "Environment"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("editing") << "Editing" << false;
    QTest::newRow("two levels") << "Environment::Paths" << false;
    QTest::newRow("lower case") << "environment" << false;
}

void tst_DefaultConfigPages::groups()
{
    QFETCH(QString, category);
    QFETCH(bool, provided);
    GroupedConfigPagesInfo info;
    QCOMPARE(info.isProviderForCategory(::category(category)), provided);
    if (!provided)
        QVERIFY(info.groupedConfigPageIcon(::category(category)).isNull());
    QVERIFY(qobject_cast<CoreGui::Interfaces::IGroupedConfigPageInfoProvider*>(&info));
}

void tst_DefaultConfigPages::titleRules()
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    TitledPage plugins(QStringLiteral("Plugins"));
    TitledPage editor(QStringLiteral("Editor Options"));
    TitledPage shortcuts(QStringLiteral("Shortcuts"));
    TitledPage other(QStringLiteral("plugins"));
    for (QObject* page : QList<QObject*>{&plugins, &editor, &shortcuts, &other})
        pool->registerObject(page);
    TitledPage later(QStringLiteral("Plugins"));

    GroupedConfigPagesInfo info;
    pool->registerObject(&later);
    QCOMPARE(plugins.configPageCategory(), category(QStringLiteral("Environment")));
    QCOMPARE(plugins.configPageHelpID(),
             QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_extensions_managing.html"));
    QCOMPARE(editor.configPageCategory(), category(QStringLiteral("Editing")));
    QCOMPARE(shortcuts.configPageCategory(), category(QStringLiteral("Framework")));
    QCOMPARE(shortcuts.configPageHelpID(),
             QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_shortcuts.html"));
    QCOMPARE(other.configPageCategory(), category(QStringLiteral("Framework")));
    QVERIFY(other.configPageHelpID().isEmpty());
    QCOMPARE(later.configPageCategory(), category(QStringLiteral("Framework")));
    for (QObject* page : QList<QObject*>{&plugins, &editor, &shortcuts, &other, &later})
        pool->removeObject(page);
}

void tst_DefaultConfigPages::registersPagesInOrder()
{
    TestSupport::TemporaryFolder folder;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    DefaultConfigPages::Pages external;
    auto* projects = new TitledPage(QStringLiteral("Projects"));
    auto* shortcuts = new TitledPage(QStringLiteral("Shortcuts"));
    external.projectPage = projects;
    external.shortcutPage = shortcuts;
    const QList<QObject*> registered
        = DefaultConfigPages::registerAll(folder.filePath(QStringLiteral("local_settings.ini")), external);

    QStringList titles;
    for (QObject* object : registered) {
        auto* page = qobject_cast<CoreGui::Interfaces::IConfigPage*>(object);
        titles.append(page ? page->configPageCategory().toString() + QLatin1Char('/') + page->configPageTitle()
                           : QStringLiteral("provider"));
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("provider"), QStringLiteral("Framework/Projects"),
                                  QStringLiteral("Environment/General"), QStringLiteral("Environment/Side Widgets"),
                                  QStringLiteral("General/Browser Modes"), QStringLiteral("Designs/Display Options"),
                                  QStringLiteral("Designs/General"), QStringLiteral("Framework/Shortcuts")}));
    const Core::CorvexaCategory pages = category(DefaultConfigPages::pageCategory());
    QVERIFY(pool->objectCategory(registered.first()).isEmpty());
    QVERIFY(pool->objectCategory(projects).isEmpty());
    for (QObject* object : registered.mid(2))
        QCOMPARE(pool->objectCategory(object), pages);
    // Pages registered after the provider get their help ids all the same.
    QCOMPARE(projects->configPageHelpID(),
             QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_projects.html"));
    QCOMPARE(shortcuts->configPageHelpID(),
             QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_shortcuts.html"));
    for (QObject* object : registered) {
        pool->removeObject(object);
        delete object;
    }
}

// The web engine wants shared OpenGL contexts before the application exists.
static int runDefaultConfigPagesTest(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_DefaultConfigPages test;
    return QTest::qExec(&test, argc, argv);
}
TRV_TEST_RUNNER(runDefaultConfigPagesTest)

#include "tst_defaultconfigpages.moc"
