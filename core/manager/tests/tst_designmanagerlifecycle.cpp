#include "managertestutils.h"

#include <appcore/tervalonmanager.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitem.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::DesignManager;
using TervalonCore::DesignStructure;
using TervalonCore::DesignStructureManager;

namespace {

const char kSessionVariable[] = "TRV_MANAGER_RESTART_SESSION";
const char kBoardDesign[] = "Board Design";

// A parser with one action, as plug-ins publish them.
class ActionParser : public QObject, public TervalonCore::Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    ActionParser()
    {
        m_action.setObjectName(QStringLiteral("ImportBoard"));
        setObjectName(QStringLiteral("Board Parser"));
    }
    QList<QAction*> actions(Core::CorvexaCategory, TervalonCore::DesignIdParameters) const override
    {
        return {const_cast<QAction*>(&m_action)};
    }

private:
    QAction m_action;
};

// What every run of the workbench does at start-up for a design type that a
// plug-in brings: its factory, the type, and the link to its structure.
void registerBoardDesignType()
{
    static Core::FactoryItem<QObject, TestSupport::FakeDesign> board_factory;
    DesignManager* manager = DesignManager::instance();
    manager->registerFactoryInterface(&board_factory, Core::FactoryItemID(QLatin1String(kBoardDesign)));
    manager->registerDesignType(Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QLatin1String(kBoardDesign)));
    DesignStructureManager::instance()->registerDesignStructureDesignTypeLink(QLatin1String(kBoardDesign),
                                                                            QStringLiteral("board.id"));
}

} // namespace

class tst_DesignManagerLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designCreatedThroughTheFactoryByTag();
    void commandLineInitializationSetsUpNothingGraphical();
    void settingsSurviveARestart();
    void secondRun();

private:
    QString m_sessionPath;
    std::unique_ptr<TestSupport::TemporaryFolder> m_session;
};

void tst_DesignManagerLifecycle::initTestCase()
{
    // The second run works in the session of the first.
    m_sessionPath = qEnvironmentVariable(kSessionVariable);
    if (m_sessionPath.isEmpty()) {
        m_session = std::make_unique<TestSupport::TemporaryFolder>();
        m_sessionPath = m_session->path();
    }
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_sessionPath);
}

void tst_DesignManagerLifecycle::designCreatedThroughTheFactoryByTag()
{
    if (m_session == nullptr)
        QSKIP("Only in the first run.");
    registerBoardDesignType();
    DesignManager* manager = DesignManager::instance();
    QVERIFY(manager->designTypeNames().contains(QLatin1String(kBoardDesign)));
    const Core::InstanceFactoryInfo info = manager->designFactoryInfo(QLatin1String(kBoardDesign));
    std::unique_ptr<QObject> made(Core::CorvexaCoreApplication::objectManager()->createInstance(info));
    QVERIFY(qobject_cast<TervalonCore::Interfaces::IDesign*>(made.get()));

    // The core's own design type.
    std::unique_ptr<QObject> custom(Core::CorvexaCoreApplication::objectManager()->createInstance(
        manager->designFactoryInfo(QStringLiteral("Custom Design"))));
    QVERIFY(qobject_cast<TervalonCore::Design*>(custom.get()));

    bool ok = false;
    const QStringList tags = manager->providedFactoryTags(QStringLiteral("Design Factory"), Core::CorvexaCategory(), &ok);
    for (const char* tag : {"Custom Design", "Design File", "Design Folder", "Design Node", "Design Property",
                            "Design Target", "File Association", "trv.def.FactoryTag.ItemGrouping"})
        QVERIFY2(tags.contains(QLatin1String(tag)), tag);
    std::unique_ptr<QObject> file(Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design File"))));
    QVERIFY(qobject_cast<TervalonCore::DesignFile*>(file.get()));
    std::unique_ptr<QObject> grouping(Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.ItemGrouping"))));
    QVERIFY(grouping);
}

void tst_DesignManagerLifecycle::commandLineInitializationSetsUpNothingGraphical()
{
    if (m_session == nullptr)
        QSKIP("Only in the first run.");
    ActionParser parser;
    Core::CorvexaCoreApplication::objectManager()->registerObject(&parser);
    DesignManager* manager = DesignManager::instance();
    // What the Tcl shell does before it initialises the manager.
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(true);
    manager->setExecutionStyle(DesignManager::CommandLineExecution);
    manager->initialize(IDM::InitActions | IDM::InitWidgets);
    QVERIFY(manager->isInitialized());
    QVERIFY(manager->designParsers().isEmpty());
    QVERIFY(!CoreGui::CorvexaApplication::actionManager()->command(QStringLiteral("DesignParser.ImportBoard")));

    // Initialisation runs once: a later call changes nothing.
    manager->setExecutionStyle(DesignManager::GraphicalExecution);
    manager->initialize(IDM::InitRecentDesigns);
    QCOMPARE(manager->initFlags(), IDM::InitActions | IDM::InitWidgets);
    QVERIFY(manager->designParsers().isEmpty());
    Core::CorvexaCoreApplication::objectManager()->removeObject(&parser);
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(false);
}

void tst_DesignManagerLifecycle::settingsSurviveARestart()
{
    if (m_session == nullptr)
        QSKIP("Only in the first run.");
    DesignManager* manager = DesignManager::instance();
    DesignStructureManager* registry = DesignStructureManager::instance();
    {
        DesignStructure board(QStringLiteral("Board"));
        board.setIdentifier(QStringLiteral("board.id"));
        board.setLinkedDesignTypes({QLatin1String(kBoardDesign)});
        QVERIFY(board.saveToFile(DesignStructureManager::designStructuresPath() + QStringLiteral("/Board.tds.xml")));
    }
    registry->initialize();
    QVERIFY(registry->hasDesignStructureWithName(QStringLiteral("Board")));
    QVERIFY(registry->setDefaultStructureIdForDesignType(QLatin1String(kBoardDesign), QStringLiteral("board.id")));
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("board.id"), QStringLiteral("/repos/boards"));
    manager->setStandardPath(IDM::StandardPathDesigns, m_session->filePath(QStringLiteral("my_designs")));
    QVERIFY(QFile::exists(manager->localSettingsPath()));

    QProcess second_run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kSessionVariable), m_sessionPath);
    second_run.setProcessEnvironment(environment);
    second_run.start(QCoreApplication::applicationFilePath(),
                     TestSupport::selfArguments({QStringLiteral("secondRun")}));
    QVERIFY(second_run.waitForFinished(20000));
    const QByteArray output = second_run.readAllStandardOutput();
    QVERIFY2(second_run.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : tst_DesignManagerLifecycle::secondRun()"), output.constData());
}

void tst_DesignManagerLifecycle::secondRun()
{
    if (m_session != nullptr)
        QSKIP("Started by settingsSurviveARestart.");
    // The start-up order of the workbench: plug-ins register their types,
    // then the structure registry is initialised.
    registerBoardDesignType();
    DesignStructureManager* registry = DesignStructureManager::instance();
    registry->initialize();
    QCOMPARE(registry->defaultStructureIdForDesignType(QLatin1String(kBoardDesign)), QStringLiteral("board.id"));
    QCOMPARE(registry->defaultStructureNameForDesignType(QLatin1String(kBoardDesign)), QStringLiteral("Board"));
    QCOMPARE(registry->defaultStructureIdForDesignType(QStringLiteral("Custom Design")), QStringLiteral("Default"));
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("board.id"), false),
             QStringLiteral("/repos/boards"));
    QCOMPARE(DesignManager::instance()->standardPath(IDM::StandardPathDesigns),
             QDir::toNativeSeparators(m_sessionPath + QStringLiteral("/my_designs")));
}

TRV_TEST_MAIN(tst_DesignManagerLifecycle)
#include "tst_designmanagerlifecycle.moc"
