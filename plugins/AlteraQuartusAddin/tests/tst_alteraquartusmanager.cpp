// The Quartus manager: environments with QUARTUS_ROOTDIR set and unset, the
// version from the stand-in's banner and its cache, family and device lists
// and their reuse, and a design's target device.
#include "quartustestsession.h"

#include <AlteraQuartusAddin/altera_quartus_manager.h>
#include <FirmwareBase/firmwaredesign.h>

#include <items/designproperty.h>

#include <testsupport/loggedmessages.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Altera_Quartus_Manager;

// The slots share one manager, one settings store and the process environment, and Qt Test runs
// them in the order declared here. Each relies on init() to undo what the one before it stored,
// and counts program runs as differences, not as totals.
class tst_AlteraQuartusManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void environments_data();
    void environments();
    void exePath();
    void sessionEnvironmentWithoutFolderIsNotProbed();
    void versionAndCache();
    void namesStayInTheirFolder();
    void familiesAndDevices();
    void targetDevice();
    void propertyTypes();

private:
    // Replaces both stored settings at once: the map of environment name to folder, and the active
    // name. An empty map or name is stored as an invalid QVariant, not as an empty value.
    void setEnvironments(const QVariantMap& map, const QString& active);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_tools;
    FirmwareBase::FirmwarePlugin m_firmware;
    // The folder of the installation made once in initTestCase(). A test takes it as
    // QUARTUS_ROOTDIR or stores it under an environment name.
    QString m_install;
    // The manager's single instance, borrowed: nothing here deletes it, and what it caches lasts
    // from one slot to the next.
    Altera_Quartus_Manager* m = nullptr;
};

void tst_AlteraQuartusManager::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    m_install = QuartusTest::installStandIn(m_tools);
    m = Altera_Quartus_Manager::instance();
}

// Runs before each slot and before each row of environments(), so a row that gives no
// QUARTUS_ROOTDIR really finds it unset.
void tst_AlteraQuartusManager::init()
{
    qunsetenv("QUARTUS_ROOTDIR");
    qunsetenv("QUARTUS_STANDIN_FAIL");
    setEnvironments(QVariantMap(), QString());
    // A version kept from an earlier slot under the same environment name would be answered
    // without a run, and the run counts in versionAndCache() would come out lower.
    m->clearEnvironmentVersionHistory();
}

void tst_AlteraQuartusManager::setEnvironments(const QVariantMap& map, const QString& active)
{
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/environments"),
                                 map.isEmpty() ? QVariant() : QVariant(map));
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/active_environment"),
                                 active.isEmpty() ? QVariant() : QVariant(active));
}

// Each row gives the environment variable and the two stored settings, then the answers: the list
// with and without the session's own environment, the active name and path, and the folder for the
// session's name.
void tst_AlteraQuartusManager::environments_data()
{
    QTest::addColumn<QString>("rootdir");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("withSession");
    QTest::addColumn<QStringList>("withoutSession");
    QTest::addColumn<QString>("activeName");
    QTest::addColumn<QString>("activePath");
    QTest::addColumn<QString>("inPathPath");

    const QString in_path = Altera_Quartus_Manager::inPathEnvironmentName();
    // The stored active name "other" matches nothing, yet the only environment there is, the
    // session's, is answered as the active one.
    QTest::newRow("rootdir only") << "/opt/q" << QVariantMap() << "other" << QStringList{in_path} << QStringList()
                                  << in_path << "/opt/q" << "/opt/q";
    QTest::newRow("nothing") << QString() << QVariantMap() << QString() << QStringList() << QStringList() << QString()
                             << "Invalid Active Environment" << QString();
    QTest::newRow("one stored, another active") << QString() << QVariantMap{{"A", "/a"}} << "B" << QStringList{"A"}
                                                << QStringList{"A"} << "A" << "/a" << QString();
    // With two stored environments neither takes the place of "Gone": the name is answered as
    // stored, and the path says that it is invalid. With a single one, as in the row above, "B"
    // gives way to "A".
    QTest::newRow("stale active") << QString() << QVariantMap{{"A", "/a"}, {"B", "/b"}} << "Gone"
                                  << QStringList{"A", "B"} << QStringList{"A", "B"} << "Gone"
                                  << "Invalid Active Environment" << QString();
    QTest::newRow("stored and rootdir") << "/opt/q" << QVariantMap{{"Z", "/z"}} << "Z"
                                        << QStringList{in_path, "Z"} << QStringList{"Z"} << "Z" << "/z" << "/opt/q";
}

void tst_AlteraQuartusManager::environments()
{
    QFETCH(QString, rootdir);
    QFETCH(QVariantMap, stored);
    QFETCH(QString, active);
    // Set only for rows that name a folder, since a variable holding an empty text is still a
    // variable that is set.
    if (!rootdir.isEmpty())
        qputenv("QUARTUS_ROOTDIR", rootdir.toUtf8());
    setEnvironments(stored, active);
    QTEST(m->environments(true), "withSession");
    QTEST(m->environments(false), "withoutSession");
    QTEST(m->activeEnvironmentName(), "activeName");
    QTEST(m->activeEnvironmentPath(), "activePath");
    // Unset, "Quartus In Path" is not listed yet its folder is found (empty).
    QTEST(m->pathForEnvironment(Altera_Quartus_Manager::inPathEnvironmentName()), "inPathPath");
    QCOMPARE(m->pathForEnvironment(QStringLiteral("Nope")), QStringLiteral("Unknown Environment"));
    // The session's environment counts as configuration too: with QUARTUS_ROOTDIR alone and
    // nothing stored, the answer is true.
    QCOMPARE(m->isConfigured(), !m->environments(true).isEmpty());
}

void tst_AlteraQuartusManager::exePath()
{
    setEnvironments(QVariantMap{{"A", "/opt/q"}, {"B", "/opt/r"}}, QStringLiteral("A"));
    // These types lead to the same bin folder. Type 3 is none of them and gets the error text,
    // although environment A exists.
    for (int type : {0, 1, 2, 4, 8})
        QCOMPARE(m->findExePathForEnvironment(QStringLiteral("A"), type), QStringLiteral("/opt/q/bin/"));
    QCOMPARE(m->findExePathForEnvironment(QStringLiteral("A"), 3), QStringLiteral("Unknown Environment"));
    QCOMPARE(m->findExePathForEnvironment(QStringLiteral("C"), 0), QStringLiteral("Unknown Environment"));
    // Stored as "/opt/r" and asked for with a slash at its end, the folder is still found. A
    // folder that no environment has gives a null name, not an error text.
    QCOMPARE(m->findEnvironmentForPath(QStringLiteral("/opt/r/")), QStringLiteral("B"));
    QVERIFY(m->findEnvironmentForPath(QStringLiteral("/opt/s")).isNull());
    // Names are case-sensitive: nothing changes.
    QSignalSpy changed(m, &Altera_Quartus_Manager::activeEnvironmentChanged);
    m->setActiveEnvironmentName(QStringLiteral("b"));
    QCOMPARE(changed.count(), 0);
    m->setActiveEnvironmentName(QStringLiteral("B"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m->activeEnvironmentName(), QStringLiteral("B"));
}

// The session's own environment when QUARTUS_ROOTDIR is not set, left as
// the active one from an earlier session: asking for its version, families
// or devices starts no program (it would be "/bin/quartus_sh") and logs no
// failure to start one.
void tst_AlteraQuartusManager::sessionEnvironmentWithoutFolderIsNotProbed()
{
    const QString session = Altera_Quartus_Manager::inPathEnvironmentName();
    // A is a working installation, so falling back to it would show as a run of its quartus_sh in
    // the count taken next.
    setEnvironments(QVariantMap{{"A", m_install}}, session);
    const int calls = QuartusTest::standInCalls(m_install);
    TestSupport::LogRecorder log;
    QCOMPARE(m->findExePathForEnvironment(session), QStringLiteral("Unknown Environment"));
    QCOMPARE(m->versionForEnvironment(session), QStringLiteral("Unknown Version"));
    QVERIFY(m->allArchitectures(session).isEmpty());
    QVERIFY(m->allDevices(QStringLiteral("Cyclone II"), session).isEmpty());
    QVERIFY2(!log.contains(QStringLiteral("quartus_sh")), qPrintable(log.messages().join(QLatin1Char('\n'))));
    QCOMPARE(QuartusTest::standInCalls(m_install), calls);
}

void tst_AlteraQuartusManager::versionAndCache()
{
    QDir().mkpath(Altera_Quartus_Manager::alteraSessionFolder());
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    const QString env = Altera_Quartus_Manager::inPathEnvironmentName();
    // Other slots may have run the same program before, so the counts below are measured from
    // here.
    const int before = QuartusTest::standInCalls(m_install);
    // "Quartus II Version 9.1 Build 222": the word after "Version".
    QCOMPARE(m->versionForEnvironment(env), QStringLiteral("9.1"));
    QVERIFY(QFileInfo::exists(Altera_Quartus_Manager::alteraSessionFolder()
                              + QStringLiteral("/version_dump_Quartus In Path.txt")));
    // Answered from the cache: two questions have raised the count by one.
    QCOMPARE(m->versionForEnvironment(env), QStringLiteral("9.1"));
    QCOMPARE(QuartusTest::standInCalls(m_install), before + 1);
    bool found = false;
    QCOMPARE(m->findEnvironmentForQuartusVersion(QStringLiteral("9.1"), &found), env);
    QVERIFY(found);
    // With the cache emptied, the same question needs a second run, this time asked through the
    // active environment.
    m->clearEnvironmentVersionHistory();
    QCOMPARE(m->activeEnvironmentVersion(), QStringLiteral("9.1"));
    QCOMPARE(QuartusTest::standInCalls(m_install), before + 2);

    // A failed query is not cached; an unknown environment runs nothing.
    m->clearEnvironmentVersionHistory();
    qputenv("QUARTUS_STANDIN_FAIL", "1");
    QCOMPARE(m->versionForEnvironment(env), QStringLiteral("Unknown Version"));
    qunsetenv("QUARTUS_STANDIN_FAIL");
    QCOMPARE(m->versionForEnvironment(env), QStringLiteral("9.1"));
    QCOMPARE(m->versionForEnvironment(QStringLiteral("Nope")), QStringLiteral("Unknown Version"));
    // The folder does not exist, so no program can start. The answer is the same text as for a run
    // that failed.
    setEnvironments(QVariantMap{{"Broken", m_tools.filePath(QStringLiteral("missing"))}}, QString());
    QCOMPARE(m->versionForEnvironment(QStringLiteral("Broken")), QStringLiteral("Unknown Version"));
}

void tst_AlteraQuartusManager::namesStayInTheirFolder()
{
    QDir().mkpath(Altera_Quartus_Manager::alteraSessionFolder());
    // The dump's file name is made from the environment's name. Each "/" becomes "_" and a leading
    // dot gets a "_" in front, so "../../escape" turns into "_.._.._escape"; after "version_dump_"
    // that gives the two underscores looked for below.
    setEnvironments(QVariantMap{{"../../escape", m_install}}, QString());
    QCOMPARE(m->versionForEnvironment(QStringLiteral("../../escape")), QStringLiteral("9.1"));
    QVERIFY(QFileInfo::exists(Altera_Quartus_Manager::alteraSessionFolder()
                              + QStringLiteral("/version_dump__.._.._escape.txt")));
    QVERIFY(!QFileInfo::exists(m_session.filePath(QStringLiteral("escape.txt"))));
    QCOMPARE(Altera_Quartus_Manager::fileNamePart(QStringLiteral("..")), QStringLiteral("_.."));
    QCOMPARE(Altera_Quartus_Manager::fileNamePart(QStringLiteral("9.1")), QStringLiteral("9.1"));
    // A family that is no file-name part lists nothing and runs nothing.
    const int before = QuartusTest::standInCalls(m_install);
    QVERIFY(m->allDevices(QStringLiteral("../x"), QStringLiteral("../../escape")).isEmpty());
    QCOMPARE(QuartusTest::standInCalls(m_install), before);
}

void tst_AlteraQuartusManager::familiesAndDevices()
{
    // init() left no environment. That is answered with one line of text in the list, whereas an
    // empty family, asked for once an environment is there, gives an empty list.
    QCOMPARE(m->allDevices(QStringLiteral("Cyclone II")), QStringList{QStringLiteral("Not Configured")});
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    QVERIFY(m->allDevices(QString()).isEmpty());
    const QString parts = Altera_Quartus_Manager::alteraSessionFolder() + QStringLiteral("/parts/9.1");
    // A family list left by an earlier slot would be reused, and the first question below would
    // then not need its run.
    QFile::remove(parts + QStringLiteral("/families.txt"));
    const int before = QuartusTest::standInCalls(m_install);
    // Lines "Stratix", "", "  Cyclone  II ": simplified and sorted.
    QCOMPARE(m->allArchitectures(), (QStringList{QStringLiteral("Cyclone II"), QStringLiteral("Stratix")}));
    const int after_families = QuartusTest::standInCalls(m_install);
    // Only an increase is asked for: the version, forgotten in init(), has to be found as well
    // before the folder parts/9.1 is known.
    QVERIFY(after_families > before);
    QCOMPARE(m->allArchitectures(), (QStringList{QStringLiteral("Cyclone II"), QStringLiteral("Stratix")}));
    QCOMPARE(QuartusTest::standInCalls(m_install), after_families);

    const QStringList devices{QStringLiteral("EP2C5F256C6"), QStringLiteral("EP2C8F256C6")};
    QCOMPARE(m->allDevices(QStringLiteral("Cyclone II")), devices);
    QVERIFY(QFileInfo::exists(parts + QStringLiteral("/devices Cyclone II.txt")));
    const int after_devices = QuartusTest::standInCalls(m_install);
    // The list file is reused; an emptied one is made again.
    QCOMPARE(m->allDevices(QStringLiteral("Cyclone II")), devices);
    QCOMPARE(QuartusTest::standInCalls(m_install), after_devices);
    // The temporary QFile closes at the end of this statement, so the list is empty on disk before
    // the next question. One run makes it again, as the version is cached by now.
    QFile(parts + QStringLiteral("/devices Cyclone II.txt")).open(QIODevice::WriteOnly | QIODevice::Truncate);
    QCOMPARE(m->allDevices(QStringLiteral("Cyclone II")), devices);
    QCOMPARE(QuartusTest::standInCalls(m_install), after_devices + 1);

    // Until a default part is set, the first family of the sorted list and its first device are
    // the defaults. setDefaultPart() then replaces both together.
    QCOMPARE(m->defaultArchitecture(), QStringLiteral("Cyclone II"));
    QCOMPARE(m->defaultDevice(), QStringLiteral("EP2C5F256C6"));
    m->setDefaultPart(QStringLiteral("Stratix"), QStringLiteral("EP1S10"));
    QCOMPARE(m->defaultArchitecture(), QStringLiteral("Stratix"));
    QCOMPARE(m->defaultDevice(), QStringLiteral("EP1S10"));
}

void tst_AlteraQuartusManager::targetDevice()
{
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("T"), QStringLiteral("HDL Design"), m_tools.filePath(QStringLiteral("wf")));
    QVERIFY(design);
    // Without a device only the family is added, and such a design does not count as having its
    // part set. The last argument is empty too, and the category checked below ends in "Default".
    m->addTargetDeviceToDesign(design.get(), QStringLiteral("Cyclone II"), QString(), QString());
    TervalonCore::DesignProperty* family = design->containsDesignProperty(QStringLiteral("Altera.Family"));
    QVERIFY(family);
    QCOMPARE(family->getCategory().levels(),
             (QStringList{QStringLiteral("Target Devices"), QStringLiteral("Altera"), QStringLiteral("Default")}));
    QVERIFY(family->propertyData().isReadOnly());
    QCOMPARE(family->vendor(), QStringLiteral("Altera"));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("Altera.Device")));
    QVERIFY(!m->partSetOnDesign(design.get()));
    // The family is on the design already. The second call adds the device, and only now is the
    // part set.
    m->addTargetDeviceToDesign(design.get(), QStringLiteral("Cyclone II"), QStringLiteral("EP2C5F256C6"), QString());
    QVERIFY(m->partSetOnDesign(design.get()));
    QCOMPARE(m->getAlteraDevice(design.get()), QStringLiteral("EP2C5F256C6"));
    // A property of that name outside an "Altera" category is not the target.
    design->removeDesignProperty(QStringLiteral("Altera.Device"));
    design->addDesignProperty(QStringLiteral("Altera.Device"), QStringLiteral("X"), nullptr, true,
                              Core::CorvexaCategory(QStringLiteral("Other")));
    QVERIFY(m->getAlteraDevice(design.get()).isNull());
    // No design gives a null string.
    QVERIFY(m->getAlteraArchitecture(nullptr).isNull());
    QVERIFY(!m->isValidTopLevelType(design.get()));
}

void tst_AlteraQuartusManager::propertyTypes()
{
    QCOMPARE(m->categoryForImplementationPropertyType(Altera_Quartus_Manager::PropertiesDevice),
             QStringLiteral("Device Settings"));
    QVERIFY(m->categoryForImplementationPropertyType(Altera_Quartus_Manager::PropertiesDefaultExport).isEmpty());
    // The look-up goes by exact case: "Implementation" gives 4, "implementation" gives 0.
    QCOMPARE(int(m->implementationPropertyTypeForCategory(QStringLiteral("Implementation"))), 4);
    QCOMPARE(int(m->implementationPropertyTypeForCategory(QStringLiteral("implementation"))), 0);
    TervalonCore::DesignProperty exact(QStringLiteral("A"), 1);
    exact.setCategory(Core::CorvexaCategory(QStringList{QStringLiteral("S"), QStringLiteral("Implementation")}));
    TervalonCore::DesignProperty lower(QStringLiteral("B"), 1);
    lower.setCategory(Core::CorvexaCategory(QStringList{QStringLiteral("S"), QStringLiteral("implementation")}));
    TervalonCore::DesignProperty device(QStringLiteral("C"), 1);
    device.setCategory(Core::CorvexaCategory(QStringList{QStringLiteral("Device Settings")}));
    // The last level of a property's category decides, whatever its case, so exact and lower are
    // taken and device is not. The number comes from the case-sensitive look-up above: 4 for one,
    // 0 for the other. QMap::value() also gives 0 for a key that is not there, so the size check
    // is what shows that lower is in the map.
    const QMap<TervalonCore::DesignProperty*, int> result =
        m->implementationOptions({&exact, &lower, &device}, Altera_Quartus_Manager::PropertiesImplementation);
    QCOMPARE(result.size(), 2);
    QCOMPARE(result.value(&exact), 4);
    QCOMPARE(result.value(&lower), 0);
}

// A class with Q_OBJECT in a .cpp file needs its moc output included in that file, after the
// class.
TRV_TEST_MAIN(tst_AlteraQuartusManager)
#include "tst_alteraquartusmanager.moc"
