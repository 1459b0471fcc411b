#include "xilinxtestsession.h"

#include <XilinxAddin/xilinxmanager.h>

#include <designs/design.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/questions.h>
#include <testsupport/scriptedanswers.h>

#include <QProcess>
#include <QTimer>

#include <ctime>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::XilinxManager;

// The Xilinx manager: environments from the local settings and XILINX,
// versions from fileset.txt, activation through the installation's settings
// script run by the real sh, the device catalogue on stand-in tools, and the
// target part kept on designs.
class tst_XilinxManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name and runs them in the order declared here. This one runs
    // once at the start; if it fails, the tests are not run.
    void initTestCase();
    // Runs again before each data row, not just before each test function, so rows do not inherit
    // environments or versions from one another.
    void init();

    void environments_data();
    void environments();
    void namesSortedAndIseWinsTheScope();
    void toolFolders_data();
    void toolFolders();

    void versions_data();
    void versions();
    void versionCachedUntilCleared();
    void unreadableVersionFileSaysSo();
    void projectFileVersionMatch();

    void activationAppliesTheSettingsScript();
    void failingSettingsScriptKeepsTheEnvironment();
    void missingSettingsScript();
    void activationOfUnknownNameIsRefused();

    void iseArchitectureList_data();
    void iseArchitectureList();
    void iseArchitectureInformation_data();
    void iseArchitectureInformation();
    void vivadoDeviceData_data();
    void vivadoDeviceData();
    // Needs to stay ahead of partOffer(): both use version 14.7 and an environment called "Ise",
    // so they share cache files, and this test counts tool runs from an empty cache.
    void catalogueRunsEachToolOnce();
    void partOffer_data();
    void partOffer();
    void failedToolRunLeavesNoCache_data();
    void failedToolRunLeavesNoCache();
    void hostileNamesStayInTheCacheFolder();
    void queryDuringFetchIsRefused();
    void unknownVersionsShareNoCache();
    void unconfiguredScopes();

    void formatPartName_data();
    void formatPartName();
    void defaultPart();
    void cpldAndFpga_data();
    void cpldAndFpga();
    void targetPartOnDesign();
    void implementationOptions();
    void constraintFilesByScope();

private:
    XilinxManager* manager() const { return XilinxManager::instance(); }
    // Returns a path only and creates nothing. The number keeps two calls with the same prefix
    // apart, which matters for data rows: "ver" gives, say, ver1 and then ver2.
    QString newRoot(const QString& name) const { return m_work.filePath(name + QString::number(++m_counter)); }

    // Holds what the manager writes during the run; the catalogue cache is looked for below
    // session/xilinx in here.
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    // Mutable because newRoot() is const yet must count. One counter serves all prefixes, and
    // failedToolRunLeavesNoCache() also builds its version number from it.
    mutable int m_counter = 0;
};

void tst_XilinxManager::initTestCase()
{
    // Qt Test calls init() after this function, so the session is in place by the time init() asks
    // for the manager.
    QVERIFY(XilinxTest::startSession(m_session));
    QVERIFY(TestSupport::loadDesignParsers());
}

void tst_XilinxManager::init()
{
    // XILINX alone adds the environment "ISE In Path". environments() and unconfiguredScopes()
    // leave it set, and a leftover would change the lists and the active environment in later
    // tests.
    qunsetenv("XILINX");
    qunsetenv("TRV_XILINX_MODE");
    XilinxTest::setEnvironments(QVariantMap());
    // Versions are remembered until cleared. Many tests reuse names such as "i" for different
    // installations, so a version kept from one row could answer for the next.
    manager()->clearIseEnvironmentVersionHistory();
    manager()->clearVivadoEnvironmentVersionHistory();
}

void tst_XilinxManager::environments_data()
{
    // Two names are kept apart here: stored_active is what the settings hold, active is what the
    // manager reports. The column with_in_path is the list including "ISE In Path", which comes
    // first.
    QTest::addColumn<bool>("xilinx_set");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("stored_active");
    QTest::addColumn<QStringList>("with_in_path");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("active_path");

    // The path reported when no usable environment is active. It differs from
    // unknownEnvironment(), which answers a lookup by name.
    const QString invalid = XilinxManager::invalidActiveEnvironment();
    QTest::newRow("nothing") << false << QStringList() << QString() << QStringList() << false << QString()
                             << invalid;
    // A sole environment becomes active without having been chosen, and the one from XILINX counts
    // for this. The text <xilinx> is a placeholder, replaced in environments(), where the folder
    // is known.
    QTest::newRow("XILINX only") << true << QStringList() << QString() << QStringList{"ISE In Path"} << true
                                 << "ISE In Path" << "<xilinx>";
    QTest::newRow("one stored") << false << QStringList{"a"} << QString() << QStringList{"a"} << true << "a"
                                << "<a>";
    // With more than one candidate the manager does not pick: the active name stays empty and the
    // path is the invalid one.
    QTest::newRow("two stored, none active") << false << QStringList{"a", "b"} << QString()
                                             << QStringList{"a", "b"} << true << QString() << invalid;
    // "ISE In Path" counts as a second candidate beside "a", so again nothing is active by
    // default.
    QTest::newRow("stored and XILINX") << true << QStringList{"a"} << QString()
                                       << QStringList{"ISE In Path", "a"} << true << QString() << invalid;
    // The stored name is reported unchanged even though it matches nothing; only the path reveals
    // that it cannot be used. A caller that looks at the name alone would miss this.
    QTest::newRow("active names no environment") << false << QStringList{"a"} << "gone" << QStringList{"a"}
                                                 << true << "gone" << invalid;
    QTest::newRow("active is ISE In Path") << true << QStringList{"a"} << "ISE In Path"
                                           << QStringList{"ISE In Path", "a"} << true << "ISE In Path"
                                           << "<xilinx>";
    // An existing environment without a path gives an empty active path, not the invalid marker,
    // while the lookup by name in environments() gives unknownEnvironment() for the same entry.
    QTest::newRow("active with empty path") << false << QStringList{"a", "empty"} << "empty"
                                            << QStringList{"a", "empty"} << true << "empty" << "";
}

void tst_XilinxManager::environments()
{
    QFETCH(bool, xilinx_set);
    QFETCH(QStringList, stored);
    QFETCH(QString, stored_active);
    QFETCH(QStringList, with_in_path);
    QFETCH(bool, configured);
    QFETCH(QString, active);
    QFETCH(QString, active_path);

    const QString xilinx = m_work.filePath("xilinx/ISE");
    QDir().mkpath(xilinx);
    if (xilinx_set)
        qputenv("XILINX", xilinx.toUtf8());
    // Each stored name gets the path /opt/name, except "empty", which is stored with no path at
    // all. None of the /opt folders needs to exist for these questions.
    QVariantMap map;
    for (const QString& name : stored)
        map.insert(name, name == "empty" ? QString() : "/opt/" + name);
    XilinxTest::setEnvironments(map, QVariantMap(), stored_active);

    QCOMPARE(manager()->iseEnvironments(true), with_in_path);
    QCOMPARE(manager()->iseEnvironments(false), stored);
    QCOMPARE(manager()->isIseConfigured(), configured);
    QCOMPARE(manager()->activeIseEnvironmentName(), active);
    // QFETCH made a local copy, so the replacement does not touch the data table. Rows without a
    // placeholder pass through unchanged.
    active_path.replace("<xilinx>", xilinx).replace("<a>", "/opt/a");
    QCOMPARE(manager()->activeIseEnvironmentPath(), active_path);
    // "ISE In Path" can be looked up by name like a stored environment, but only while XILINX is
    // set.
    QCOMPARE(manager()->pathForIseEnvironment("ISE In Path"),
             xilinx_set ? xilinx : XilinxManager::unknownEnvironment());
    if (stored.contains("empty"))
        QCOMPARE(manager()->pathForIseEnvironment("empty"), XilinxManager::unknownEnvironment());
    // No Vivado environment is stored here, so the list over both scopes must equal the ISE list,
    // with "ISE In Path" included.
    QCOMPARE(manager()->allEnvironmentNames(), with_in_path);
}

void tst_XilinxManager::namesSortedAndIseWinsTheScope()
{
    // The name "both" is stored for ISE and for Vivado with different paths, to show what happens
    // when the two scopes collide.
    XilinxTest::setEnvironments({{"b", "/b"}, {"A", "/A"}, {"a", "/a"}, {"both", "/i"}}, {{"both", "/v"}, {"v", "/v2"}});
    QCOMPARE(manager()->iseEnvironments(), QStringList({"A", "a", "b", "both"}));
    // Names are not merged across the scopes: "both" is listed twice, once for each tool.
    QCOMPARE(manager()->allEnvironmentNames(), QStringList({"A", "a", "b", "both", "both", "v"}));
    // A name found in both scopes resolves to ISE, so a query by name alone cannot reach the
    // Vivado environment called "both".
    QCOMPARE(manager()->scopeForEnvironmentName("both"), XilinxManager::ScopeIse);
    QCOMPARE(manager()->scopeForEnvironmentName("v"), XilinxManager::ScopeVivado);
    QCOMPARE(manager()->scopeForEnvironmentName("none"), XilinxManager::ScopeNone);
    // The stored path is /v2, so a trailing slash must not prevent the match. A path that belongs
    // to no environment gives an empty name.
    QCOMPARE(manager()->findVivadoEnvironmentForPath("/v2/"), QString("v"));
    QCOMPARE(manager()->findIseEnvironmentForPath("/x"), QString());
    QVERIFY(manager()->isVivadoConfigured());
}

void tst_XilinxManager::toolFolders_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    // Passed on as a plain number. In these rows 0 resolves to lin64, 1 to nt, 2 to nt64 and 4 to
    // lin, while 16 gives the base folder without any bin part.
    QTest::addColumn<int>("system_type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ise tools, default") << "ise" << "i" << 0 << "/opt/x/ISE/bin/lin64/";
    QTest::newRow("ise tools, nt") << "ise" << "i" << 1 << "/opt/x/ISE/bin/nt/";
    QTest::newRow("ise tools, nt64") << "ise" << "i" << 2 << "/opt/x/ISE/bin/nt64/";
    QTest::newRow("ise tools, 16") << "ise" << "i" << 16 << "/opt/x/ISE";
    // Common, PlanAhead and the settings script lie beside the ISE folder, not in it. The stored
    // path /opt/x/ISE therefore leads to /opt/x/Common/bin/lin/, one level up.
    QTest::newRow("common, lin") << "common" << "i" << 4 << "/opt/x/Common/bin/lin/";
    QTest::newRow("common, 16") << "common" << "i" << 16 << "/opt/x";
    QTest::newRow("planahead") << "planahead" << "i" << 0 << "/opt/x/PlanAhead/bin/";
    QTest::newRow("ise settings, default") << "isesettings" << "i" << 0 << "/opt/x/settings64.sh";
    // The system type selects both the width and the script kind: nt gives settings32.bat, whereas
    // lin for Vivado gives settings32.sh.
    QTest::newRow("ise settings, nt") << "isesettings" << "i" << 1 << "/opt/x/settings32.bat";
    // Vivado keeps its tools straight in bin, without a platform folder, and its settings script
    // inside the stored path instead of beside it.
    QTest::newRow("vivado tools") << "vivado" << "v" << 0 << "/opt/v/bin/";
    QTest::newRow("vivado tools, 16") << "vivado" << "v" << 16 << "/opt/v";
    QTest::newRow("vivado settings") << "vivadosettings" << "v" << 0 << "/opt/v/settings64.sh";
    QTest::newRow("vivado settings, lin") << "vivadosettings" << "v" << 4 << "/opt/v/settings32.sh";
    QTest::newRow("ise examples") << "iseexamples" << "i" << 0 << "/opt/x/ISE/ISEexamples";
    // An unknown name yields this text in place of a path and not an empty string, so callers have
    // to compare against it.
    QTest::newRow("unknown ise tools") << "ise" << "nope" << 0 << "Unknown Environment";
    QTest::newRow("unknown vivado settings") << "vivadosettings" << "nope" << 0 << "Unknown Environment";
    QTest::newRow("unknown examples") << "vivadoexamples" << "nope" << 0 << "Unknown Environment/examples";
}

void tst_XilinxManager::toolFolders()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(int, system_type);
    QFETCH(QString, expected);

    XilinxTest::setEnvironments({{"i", "/opt/x/ISE"}}, {{"v", "/opt/v"}});
    XilinxManager* m = manager();
    // Maps the operation column to a call. The lambdas hold references to the fetched locals,
    // which is fine because they are called before this function returns.
    const QMap<QString, std::function<QString()>> operations{
        {"ise", [&] { return m->findIseExePathForEnvironment(name, system_type); }},
        {"common", [&] { return m->findCommonExePathForEnvironment(name, system_type); }},
        {"planahead", [&] { return m->findPlanAheadExePathForEnvironment(name, system_type); }},
        {"isesettings", [&] { return m->findIseSettingsBatFileForEnvironment(name, system_type); }},
        {"vivado", [&] { return m->findVivadoExePathForEnvironment(name, system_type); }},
        {"vivadosettings", [&] { return m->findVivadoSettingsBatFileForEnvironment(name, system_type); }},
        {"iseexamples", [&] { return m->findExamplesPathForIseEnvironment(name); }},
        {"vivadoexamples", [&] { return m->findExamplesPathForVivadoEnvironment(name); }},
    };
    // A misspelt operation would give an empty std::function, and calling that throws. A new row
    // therefore needs its operation listed in the map above.
    QCOMPARE(operations.value(operation)(), expected);
}

void tst_XilinxManager::versions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("error");

    const QString format = "The contents of the ISE fileset.txt file is in an unknown format.";
    QTest::newRow("plain") << QByteArray("version=14.7\n") << "14.7" << QString();
    // Blanks around the key and the value are dropped, and the first version line wins: the later
    // version=1 is not looked at.
    QTest::newRow("spaces") << QByteArray("name=ISE\n  version =  14.7  \nversion=1\n") << "14.7" << QString();
    // A malformed line ends the search with an error. The correct line after it is not used, so
    // the result is unknown and not 14.7.
    QTest::newRow("two equals") << QByteArray("version=14=7\nversion=14.7\n") << "Unknown Version" << format;
    // Here too the first line settles the outcome, although the second would parse on its own.
    QTest::newRow("no equals first") << QByteArray("productversion 14.7\nversion=14.7\n") << "Unknown Version"
                                     << format;
    // A readable file that has no version line is unknown without an error, unlike the malformed
    // ones.
    QTest::newRow("no version line") << QByteArray("name=ISE\n") << "Unknown Version" << QString();
    // Empty content tells versions() to write no file. The expected text stops before the path,
    // which changes from row to row, and is compared as a beginning only.
    QTest::newRow("no file") << QByteArray() << "Unknown Version"
                             << "Cannot find the \"fileset.txt\" file needed to determine the version for ISE "
                                "environment \"i\". This file does not exist where its expected at: ";
}

void tst_XilinxManager::versions()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, version);
    QFETCH(QString, error);

    const QString root = newRoot("ver");
    // The version file is searched for in the common folder next to ISE, so both folders are made
    // below the same root.
    QDir().mkpath(root + "/ISE");
    if (!content.isEmpty()) {
        QDir().mkpath(root + "/common");
        // The file object lives in this block so that its destructor writes out and closes the
        // file before the manager reads it.
        QFile file(root + "/common/fileset.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    XilinxTest::setEnvironments({{"i", root + "/ISE"}});
    // Starts recording after the environment is stored, so the count below covers just the version
    // lookup.
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QCOMPARE(manager()->versionForIseEnvironment("i"), version);
    // Takes the messages before the lookup of "not there" at the end, so whatever that may log
    // does not enter the count.
    const QStringList logged = errors.messages();
    if (error.isEmpty()) {
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join('\n')));
    } else {
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().startsWith(error), qPrintable(logged.first()));
    }
    QCOMPARE(manager()->versionForIseEnvironment("not there"), QString("Unknown Version"));
}

void tst_XilinxManager::versionCachedUntilCleared()
{
    const QString ise = XilinxTest::makeIseInstallation(newRoot("cache"), "14.7");
    const QString vivado = XilinxTest::makeVivadoInstallation(newRoot("vcache"), "2013.2");
    XilinxTest::setEnvironments({{"i", ise}}, {{"v", vivado}});
    QCOMPARE(manager()->versionForIseEnvironment("i"), QString("14.7"));
    QCOMPARE(manager()->versionForVivadoEnvironment("v"), QString("2013.2"));
    // The file is removed and written again with another version under the same root, so the
    // environment keeps its name and path and only the content on disk differs.
    QFile::remove(QFileInfo(ise).path() + "/common/fileset.txt");
    XilinxTest::makeIseInstallation(QFileInfo(ise).path(), "14.4");
    XilinxTest::makeVivadoInstallation(vivado, "2014.1");
    // The old answers must still come back, in the single query as well as in the list of all
    // Vivado versions, because neither cache has been cleared.
    QCOMPARE(manager()->versionForIseEnvironment("i"), QString("14.7"));
    QCOMPARE(manager()->allVivadoEnvironmentVersions(), QStringList{"2013.2"});
    manager()->clearIseEnvironmentVersionHistory();
    QCOMPARE(manager()->versionForIseEnvironment("i"), QString("14.4"));
    // The two caches are cleared separately: after the ISE one is emptied, Vivado still reports
    // 2013.2 although its installation now says 2014.1.
    QCOMPARE(manager()->versionForVivadoEnvironment("v"), QString("2013.2"));
    manager()->clearVivadoEnvironmentVersionHistory();
    QCOMPARE(manager()->versionForVivadoEnvironment("v"), QString("2014.1"));
}

void tst_XilinxManager::unreadableVersionFileSaysSo()
{
    const QString ise = XilinxTest::makeIseInstallation(newRoot("perm"), "14.7");
    const QString file = QFileInfo(ise).path() + "/common/fileset.txt";
    // Leaves write permission only, so the file exists but cannot be read, which has to be
    // reported differently from a missing file.
    QFile::setPermissions(file, QFile::WriteOwner);
    // A superuser reads the file regardless of its permissions. The error could not occur then, so
    // the test is skipped instead of failing.
    if (QFile(file).open(QIODevice::ReadOnly))
        QSKIP("This user reads files without read permission");
    XilinxTest::setEnvironments({{"i", ise}});
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QCOMPARE(manager()->versionForIseEnvironment("i"), QString("Unknown Version"));
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY(errors.messages().first().endsWith("You don't have permissions to access it, please set your ISE "
                                               "environment versions manually."));
}

void tst_XilinxManager::projectFileVersionMatch()
{
    const QString a = XilinxTest::makeIseInstallation(newRoot("pa"), "14.4");
    const QString b = XilinxTest::makeIseInstallation(newRoot("pb"), "14.7");
    // "a" is made active so that the fallback can be told from a match: 14.7 must find "b"
    // although "a" is the active one.
    XilinxTest::setEnvironments({{"a", a}, {"b", b}}, QVariantMap(), "a");
    bool found = false;
    QCOMPARE(manager()->findEnvironmentForIseProjectFileVersion("14.7", &found), QString("b"));
    QVERIFY(found);
    // No environment has version 13.1, so the active one is returned and found is false. The name
    // alone does not tell a match from a fallback.
    QCOMPARE(manager()->findEnvironmentForIseProjectFileVersion("13.1", &found), QString("a"));
    QVERIFY(!found);
    // The flag is optional; leaving it out gives the same fallback.
    QCOMPARE(manager()->findEnvironmentForIseProjectFileVersion("13.1"), QString("a"));
    // There is no Vivado environment to fall back on, so here the name is empty.
    QCOMPARE(manager()->findEnvironmentForVivadoProjectFileVersion("2013.2", &found), QString());
    QVERIFY(!found);
}

// The settings script is sourced by sh; what it exports reaches the tools
// started afterwards. A second activation without force runs nothing.
void tst_XilinxManager::activationAppliesTheSettingsScript()
{
    const QString root = newRoot("act");
    const QString ise = XilinxTest::makeIseInstallation(root, "14.7");
    const QString runs = root + "/settings.runs";
    // The script leaves a line in the runs file at each start, which makes its runs countable. It
    // also prints text of its own and exports a value with blanks, which must arrive whole; $(pwd)
    // shows which folder it ran in.
    XilinxTest::writeExecutable(root + "/settings64.sh",
                                "echo run >> '" + runs.toUtf8()
                                    + "'\necho 'settings say hello'\nexport TRV_XILINX_PROBE=\"from $(pwd) with space\"\n");
    // The second environment keeps "i" from being active merely as the only one, so the first
    // activation is a real change. "other" is never activated.
    XilinxTest::setEnvironments({{"i", ise}, {"other", "/opt/other"}});
    qunsetenv("TRV_XILINX_PROBE");
    QSignalSpy changed(manager(), &XilinxManager::activeIseEnvironmentChanged);

    QVERIFY(manager()->setActiveIseEnvironmentName("i", false));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), QString("i"));
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("i"));
    QCOMPARE(XilinxTest::toolRuns(runs).size(), 1);
    // A child process inherits the environment of this one. Reading the variable there proves that
    // the export reached the process itself and thus tools started later.
    QProcess child;
    child.start("sh", {"-c", "printf %s \"$TRV_XILINX_PROBE\""});
    QVERIFY(child.waitForFinished());
    // The expected text contains the installation's root, so the script must have been run from
    // its own folder.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), "from " + root + " with space");

    // The name is already active and force is false: the call succeeds, but neither runs the
    // script nor sends the signal.
    QVERIFY(manager()->setActiveIseEnvironmentName("i", false));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(XilinxTest::toolRuns(runs).size(), 1);

    // With force the script runs again and the signal is sent again, even though the active name
    // does not change.
    QVERIFY(manager()->setActiveIseEnvironmentName("i", true));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(XilinxTest::toolRuns(runs).size(), 2);
}

void tst_XilinxManager::failingSettingsScriptKeepsTheEnvironment()
{
    const QString root = newRoot("vfail");
    const QString vivado = XilinxTest::makeVivadoInstallation(root);
    // The export comes before the failing exit, so a half-finished script has something to leave
    // behind if its changes were applied too early.
    XilinxTest::writeExecutable(root + "/settings64.sh", "export TRV_XILINX_PROBE=changed\nexit 1\n");
    XilinxTest::setEnvironments(QVariantMap(), {{"v", vivado}});
    qputenv("TRV_XILINX_PROBE", "kept");
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QSignalSpy changed(manager(), &XilinxManager::activeVivadoEnvironmentChanged);
    // A failing script does not refuse the activation: the call returns true and the signal is
    // sent. The failure shows in the error log and in the variable keeping its old value.
    QVERIFY(manager()->setActiveVivadoEnvironmentName("v", true));
    QCOMPARE(qgetenv("TRV_XILINX_PROBE"), QByteArray("kept"));
    QCOMPARE(changed.size(), 1);
    QVERIFY2(errors.messages().join('\n').contains("Failed to execute the Vivado settings file"),
             qPrintable(errors.messages().join('\n')));
}

void tst_XilinxManager::missingSettingsScript()
{
    const QString ise = XilinxTest::makeIseInstallation(newRoot("miss"));
    // The other two paths are siblings of the first, ISE2 and ISE3 below the same root, so all
    // three share one parent folder, which is where the settings script is expected.
    XilinxTest::setEnvironments({{"i", ise}, {"j", ise + "2"}, {"k", ise + "3"}});
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // Counts over the whole test: none after Cancel, six from the turns and one from the command
    // line make the seven expected at the end.
    QSignalSpy changed(manager(), &XilinxManager::activeIseEnvironmentChanged);
    {
        // Graphical: the user is asked, and Cancel keeps the old choice.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        // Cancel makes the call return false without a signal, and even force does not override
        // it.
        QVERIFY(!manager()->setActiveIseEnvironmentName("i", true));
        QCOMPARE(answers.askedTitles().size(), 1);
        QCOMPARE(answers.records().first().question.detailedText,
                 "Expected path: " + QFileInfo(ise).path() + "/settings64.sh");
        QCOMPARE(changed.size(), 0);
    }
    {
        // Asked once per environment: the user's Yes stands for the session,
        // however often the environments take turns afterwards.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        // Each call switches to the other environment, so none is skipped as already active. That
        // makes six activations, of which only the first for "i" and the first for "k" may ask.
        for (int turn = 0; turn < 3; ++turn) {
            QVERIFY(manager()->setActiveIseEnvironmentName("i", false));
            QVERIFY(manager()->setActiveIseEnvironmentName("k", false));
        }
        // "i" is asked about again here although it was cancelled above, so a Cancel is not
        // remembered, while a Yes is.
        QCOMPARE(answers.askedTitles().size(), 2);
        QCOMPARE(manager()->activeIseEnvironmentName(), QString("k"));
    }
    // In command line style nobody can be asked: the missing script is logged as an error and the
    // activation goes ahead.
    designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    // The result is kept and checked later. A failing QVERIFY here would return before the style
    // is set back and leave the following tests in command line style.
    const bool activated = manager()->setActiveIseEnvironmentName("j", true);
    designs->setExecutionStyle(TervalonCore::DesignManager::GraphicalExecution);
    QVERIFY(activated);
    QCOMPARE(changed.size(), 7);
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("j"));
    QVERIFY(errors.messages().join('\n').contains("Failed to locate the ISE settings.bat file"));
}

void tst_XilinxManager::activationOfUnknownNameIsRefused()
{
    XilinxTest::setEnvironments({{"i", "/opt/i"}}, {{"v", "/opt/v"}});
    QSignalSpy changed(manager(), &XilinxManager::activeIseEnvironmentChanged);
    // Each setter looks in its own scope only. "v" exists, but as a Vivado environment, so the ISE
    // setter refuses it, and the other way round; force makes no difference.
    QVERIFY(!manager()->setActiveIseEnvironmentName("v", true));
    QVERIFY(!manager()->setActiveVivadoEnvironmentName("i", true));
    QCOMPARE(changed.size(), 0);
    // Nobody activated "v"; it is active as the only Vivado environment, and the refused call has
    // not disturbed that.
    QCOMPARE(manager()->activeVivadoEnvironmentName(), QString("v"));
}

void tst_XilinxManager::iseArchitectureList_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("fixture") << TestSupport::readFile(XilinxTest::fixture("partgen_list.txt"))
                             << QStringList{"aspartan3", "spartan6", "virtex6"};
    // Without the marker line the whole output is searched. Tagged, PMSPEC and blank lines and the
    // line with inner blanks drop out, the rest is trimmed and sorted, and the word "noise"
    // therefore stays in.
    QTest::newRow("no marker") << QByteArray("noise\n<x>\nPMSPEC\nvirtex5\n\n  spartan3e  \nnot one\n")
                               << QStringList{"noise", "spartan3e", "virtex5"};
    // The marker is recognised in any case, and what stands above it is dropped, so "above" does
    // not appear.
    QTest::newRow("marker in other case") << QByteArray("above\npartgen: VALID architectures are:\nbelow\n")
                                          << QStringList{"below"};
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void tst_XilinxManager::iseArchitectureList()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, names);
    // The parser is static and works on the bytes alone, so no installation or cache is involved.
    QCOMPARE(XilinxManager::parseIseArchitectureList(output), names);
}

void tst_XilinxManager::iseArchitectureInformation_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("expected");

    // The device column plays no part when devices are asked for, so it is left empty.
    QTest::newRow("devices") << int(XilinxManager::IseDevices) << QString()
                             << QStringList{"xc6vlx240t", "xc6vlx75", "xc6vlx75t"};
    QTest::newRow("speeds sorted") << int(XilinxManager::IseSpeeds) << "xc6vlx75t"
                                   << QStringList{"-1", "-1L", "-2", "-3"};
    QTest::newRow("speeds across tabs") << int(XilinxManager::IseSpeeds) << "xc6vlx75" << QStringList{"-1", "-2"};
    // xc6vlx7 is the beginning of real device names. A comparison by prefix would return the
    // speeds of xc6vlx75; the name has to match whole.
    QTest::newRow("speeds of unknown device") << int(XilinxManager::IseSpeeds) << "xc6vlx7" << QStringList();
    QTest::newRow("packages") << int(XilinxManager::IsePackages) << "xc6vlx75t" << QStringList{"ff484", "ff784"};
    // Covers the device whose block is closed by the end of the input and not by a following
    // device.
    QTest::newRow("packages of last device") << int(XilinxManager::IsePackages) << "xc6vlx240t"
                                             << QStringList{"ff1156", "ff1759"};
}

void tst_XilinxManager::iseArchitectureInformation()
{
    QFETCH(int, what);
    QFETCH(QString, device);
    QFETCH(QStringList, expected);

    QFile file(XilinxTest::fixture("partgen_arch_virtex6.txt"));
    // The parser reads from a device that the caller has opened; it is handed the file already
    // open for reading.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(XilinxManager::parseIseArchitectureInformation(&file, XilinxManager::IseInformation(what), device),
             expected);
}

void tst_XilinxManager::vivadoDeviceData_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");

    const QByteArray fixture = TestSupport::readFile(XilinxTest::fixture("vivado_device_data.txt"));
    QTest::newRow("families") << fixture << int(XilinxManager::VivadoArchitectures) << QString()
                              << QStringList{"artix7", "kintex7"};
    QTest::newRow("devices, odd separators ignored")
        << fixture << int(XilinxManager::VivadoDevices) << "artix7" << QStringList{"xc7a100t", "xc7a200t"};
    QTest::newRow("speeds") << fixture << int(XilinxManager::VivadoSpeeds) << "xc7a100t" << QStringList{"-1", "-2"};
    QTest::newRow("packages") << fixture << int(XilinxManager::VivadoPackages) << "xc7k325t"
                              << QStringList{"ffg900"};
    // The last FAMILY: has no line after it. The parser must not read beyond the end, nor add an
    // empty name: just zynq comes out.
    QTest::newRow("family as last line") << QByteArray("FAMILIES:\nFAMILY:\nzynq\nFAMILY:\n")
                                         << int(XilinxManager::VivadoArchitectures) << QString()
                                         << QStringList{"zynq"};
}

void tst_XilinxManager::vivadoDeviceData()
{
    QFETCH(QByteArray, content);
    QFETCH(int, what);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    QCOMPARE(XilinxManager::parseVivadoDeviceData(content, XilinxManager::VivadoInformation(what), key), expected);
}

// Every question is answered from the stand-ins' output; each tool runs once
// per cache file, and the files are used again on later queries.
void tst_XilinxManager::catalogueRunsEachToolOnce()
{
    const QString iseRoot = newRoot("cat");
    const QString vivadoRoot = newRoot("vcat");
    XilinxTest::setEnvironments({{"Ise", XilinxTest::makeIseInstallation(iseRoot, "14.7")}},
                                {{"viv", XilinxTest::makeVivadoInstallation(vivadoRoot, "2013.2")}});
    XilinxManager* m = manager();
    // Asking for the list starts partgen without arguments, which is the empty first entry in the
    // run log.
    QCOMPARE(m->allArchitectures("Ise"), QStringList({"aspartan3", "spartan6", "virtex6"}));
    // This starts partgen a second time, for one family. The package and speed queries that follow
    // read the same file.
    QCOMPARE(m->allDevices("virtex6", "Ise"), QStringList({"xc6vlx240t", "xc6vlx75", "xc6vlx75t"}));
    QCOMPARE(m->allPackages("virtex6", "xc6vlx75t", "Ise"), QStringList({"ff484", "ff784"}));
    QCOMPARE(m->allSpeeds("virtex6", "xc6vlx75t", "Ise"), QStringList({"-1", "-1L", "-2", "-3"}));
    QCOMPARE(m->allArchitectures("Ise").size(), 3);
    QCOMPARE(XilinxTest::toolRuns(iseRoot + "/partgen.log"), QStringList({"", "-arch virtex6"}));
    // The folder is named after the version and not after the environment. The file name carries
    // the environment's name in lower case, so "Ise" becomes "arch list ise.txt".
    const QString folder = m_session.filePath("session/xilinx/ise_parts/14.7/");
    QVERIFY(QFileInfo(folder + "arch list ise.txt").size() > 0);
    QVERIFY(QFileInfo(folder + "arch info virtex6.txt").size() > 0);
    // A .part file left behind would mean that a finished run was not moved to its final name.
    QVERIFY(!QFileInfo::exists(folder + "arch info virtex6.txt.part"));
    QVERIFY(m->fetchTask()->logText().contains("An existing partgen file already exists"));

    QCOMPARE(m->allArchitectures("viv"), QStringList({"artix7", "kintex7"}));
    QCOMPARE(m->allDevices("artix7", "viv"), QStringList({"xc7a100t", "xc7a200t"}));
    QCOMPARE(m->allSpeeds("artix7", "xc7a100t", "viv"), QStringList({"-1", "-2"}));
    QCOMPARE(m->allPackages("artix7", "xc7a100t", "viv"), QStringList({"csg324", "fgg484"}));
    // One Vivado run answers the questions about families, devices, speeds and packages alike,
    // unlike partgen, which runs per family.
    const QStringList vivadoRuns = XilinxTest::toolRuns(vivadoRoot + "/vivado.log");
    QCOMPARE(vivadoRuns.size(), 1);
    const QString script = m_session.filePath("session/xilinx/vivado_parts/2013.2/vivado_extract_device_data.tcl");
    QCOMPARE(vivadoRuns.first(), "-mode tcl -source " + script);
    // The mask keeps the bits for owner, group and others and leaves out Qt's separate bits for
    // the current user. What remains must be read and write for the owner, with nothing for anyone
    // else.
    QCOMPARE(int(QFile::permissions(script) & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));
    // The line ends are compared too: the script is written with CRLF.
    QVERIFY(TestSupport::readFile(script).contains("\r\nputs \"FAMILIES:\"\r\n"));

    // An empty cache file makes the tool run again.
    QFile empty(folder + "arch info virtex6.txt");
    QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    // The run log now shows a third run, so a cache file of size zero counts as absent rather than
    // as an empty answer.
    QCOMPARE(m->allDevices("virtex6", "Ise").size(), 3);
    QCOMPARE(XilinxTest::toolRuns(iseRoot + "/partgen.log").size(), 3);
}

// A part is matched as the part chooser matches it; one not yet whole is
// offered in part when what it names is listed, and a run that needs the
// whole part is told so rather than that the installation lacks it.
void tst_XilinxManager::partOffer_data()
{
    QTest::addColumn<QStringList>("part"); // family, device, package, speed
    QTest::addColumn<int>("offer");
    QTest::addColumn<QString>("forRun");   // what a run is told; empty: nothing
    QTest::addColumn<QStringList>("spelled"); // the part as the catalogue spells it; empty: as given
    // P is the part name that partOffer() passes in, so the texts can be compared in full.
    const QString notOffered = "The target part P is not offered by the ISE environment \"Ise\". Choose a part "
                               "that it offers in the settings.";
    const QString notWhole = "The target part P is not whole: the ISE environment \"Ise\" offers parts that begin "
                             "so, but the tools need one part. Choose a part that it offers in the settings.";
    QTest::newRow("whole") << QStringList{"virtex6", "xc6vlx75t", "ff484", "-1"}
                          << int(XilinxManager::PartOffered) << QString() << QStringList();
    QTest::newRow("family and device") << QStringList{"virtex6", "xc6vlx75t", "", ""}
                                       << int(XilinxManager::PartOfferedInPart) << notWhole << QStringList();
    QTest::newRow("family alone") << QStringList{"virtex6", "", "", ""} << int(XilinxManager::PartOfferedInPart)
                                  << notWhole << QStringList();
    // ISE takes a part in either case; the catalogue lists it in lower case.
    QTest::newRow("device and package in upper case")
        << QStringList{"virtex6", "XC6VLX240T", "FF1156", "-1"} << int(XilinxManager::PartOffered) << QString()
        << QStringList{"virtex6", "xc6vlx240t", "ff1156", "-1"};
    QTest::newRow("family and device in upper case")
        << QStringList{"Virtex6", "XC6VLX75T", "", ""} << int(XilinxManager::PartOfferedInPart) << notWhole
        << QStringList{"virtex6", "xc6vlx75t", "", ""};
    QTest::newRow("device not listed") << QStringList{"virtex6", "xc9bogus", "", ""}
                                              << int(XilinxManager::PartNotOffered) << notOffered << QStringList();
    // Upper and lower case are interchangeable for family, device and package, but not for the
    // speed grade: the catalogue has -1L, and -1l is refused.
    QTest::newRow("speed grade in another case") << QStringList{"virtex6", "xc6vlx75t", "ff484", "-1l"}
                                                 << int(XilinxManager::PartNotOffered) << notOffered << QStringList();
    // Devices are looked up within a family, so a listed device without its family counts as not
    // offered.
    QTest::newRow("device without its family") << QStringList{"", "xc6vlx75t", "", ""}
                                               << int(XilinxManager::PartNotOffered) << notOffered << QStringList();
}

void tst_XilinxManager::partOffer()
{
    QFETCH(QStringList, part);
    QFETCH(int, offer);
    QFETCH(QString, forRun);
    QFETCH(QStringList, spelled);
    // Version 14.7 is shared by all rows, so they can use the same cache files even though each
    // has its own installation.
    XilinxTest::setEnvironments({{"Ise", XilinxTest::makeIseInstallation(newRoot("offer"), "14.7")}});
    QStringList spelling;
    const XilinxManager::PartOffer found =
        manager()->partOffer("Ise", part.at(0), part.at(1), part.at(2), part.at(3), &spelling);
    QCOMPARE(int(found), offer);
    // The spelling comes back in the order family, device, package, speed. Rows with an empty
    // column expect the part as given, which includes the parts that are not offered.
    QCOMPARE(spelling, spelled.isEmpty() ? part : spelled);
    // The second argument says whether a whole part is needed. With true, a part offered in part
    // also gets a text, namely the one about not being whole.
    QCOMPARE(XilinxManager::partOfferText(found, true, "P", "ISE", "Ise", QString(), "in the settings"), forRun);
    // Where no whole part is needed, a part offered in part raises nothing.
    QCOMPARE(XilinxManager::partOfferText(found, false, "P", "ISE", "Ise", QString(), "in the settings").isEmpty(),
             found != XilinxManager::PartNotOffered);
}

void tst_XilinxManager::failedToolRunLeavesNoCache_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("exit 1") << QByteArray("fail");
    QTest::newRow("not executable") << QByteArray("missing");
}

void tst_XilinxManager::failedToolRunLeavesNoCache()
{
    QFETCH(QByteArray, mode);
    const QString root = newRoot("fail");
    // The cache is kept per version, so a number not used before, such as 9.12, makes sure that no
    // earlier output can answer. It relies on newRoot() having just raised the counter.
    const QString ise = XilinxTest::makeIseInstallation(root, "9." + QString::number(m_counter));
    const QString f = QStringLiteral("f") + QString::number(m_counter);
    XilinxTest::setEnvironments({{f, ise}});
    const QString partgen = ise + "/bin/lin64/partgen";
    // For "missing" the tool stays in place but loses its execute permission, so it cannot be
    // launched. For "fail" it starts and reads the mode from the environment it inherits.
    if (mode == "missing")
        QFile::setPermissions(partgen, QFile::ReadOwner);
    else
        qputenv("TRV_XILINX_MODE", mode);
    XilinxManager* m = manager();
    QVERIFY(m->allArchitectures(f).isEmpty());
    QVERIFY(m->allDevices("virtex6", f).isEmpty());
    const QString folder = m->iseCacheFolder(f);
    // Neither an empty cache file nor a partly written one may remain, since a later query could
    // take it for a result.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    const QString log = m->fetchTask()->logText();
    QVERIFY2(log.contains(mode == "missing" ? "Failed to launch partgen in the specified ISE environment: " + partgen
                                            : QString("partgen ended with exit code 1")),
             qPrintable(log));

    // Both causes are removed whichever row is running; undoing the one that was not applied
    // changes nothing that matters.
    qunsetenv("TRV_XILINX_MODE");
    QFile::setPermissions(partgen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The same environment answers now, without any cache being cleared, so a failed run is not
    // remembered.
    QCOMPARE(m->allArchitectures(f).size(), 3);
    QCOMPARE(m->allDevices("virtex6", f).size(), 3);
}

void tst_XilinxManager::hostileNamesStayInTheCacheFolder()
{
    const QString root = newRoot("evil");
    // The version is read from the installation's file and becomes a folder name, so it is given
    // parent steps here, as are the environment and family names.
    const QString ise = XilinxTest::makeIseInstallation(root, "../../../escaped");
    XilinxTest::setEnvironments({{"../../Outside", ise}});
    QCOMPARE(manager()->allArchitectures("../../Outside").size(), 3);
    QCOMPARE(manager()->allDevices("../x/virtex6", "../../Outside").size(), 3);
    const QString parts = m_session.filePath("session/xilinx/ise_parts");
    const QString folder = manager()->iseCacheFolder("../../Outside");
    // The cache folder must be a direct child of ise_parts, so the version has become a single
    // folder name.
    QCOMPARE(QFileInfo(folder).path(), parts);
    // Each dot and slash is replaced by an underscore and capitals are lowered: the six characters
    // of ../../ become six underscores, followed by outside.
    QVERIFY(QFileInfo(folder + "/arch list ______outside.txt").size() > 0);
    QVERIFY(QFileInfo(folder + "/arch info ___x_virtex6.txt").size() > 0);
    // Searches the whole session folder for cache files, because one written elsewhere would not
    // show up in the checks on the expected folder.
    QDirIterator it(m_session.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.contains("arch "))
            QVERIFY2(QFileInfo(QFileInfo(file).path()).path() == parts, qPrintable(file));
    }
    QVERIFY(!QFileInfo::exists(m_work.path() + "/escaped"));
}

// While partgen runs, the event loop serves a second query: it is refused,
// the first run ends undisturbed, and the wait sleeps instead of spinning.
void tst_XilinxManager::queryDuringFetchIsRefused()
{
    const QString root = newRoot("slow");
    // Version 8.1 is used by no other test here, so the query below really has to start the tool.
    XilinxTest::setEnvironments({{"slow", XilinxTest::makeIseInstallation(root, "8.1")}});
    qputenv("TRV_XILINX_MODE", "slow");
    // The starting value shows whether the timer fired at all: if it had not, the list would still
    // hold this text and the comparison with an empty list would fail.
    QStringList during{"not asked"};
    // The list is captured by reference, so the timer has to fire while this function is still
    // waiting for the slow tool, whose run must outlast the 100 milliseconds.
    QTimer::singleShot(100, this, [&during, this] { during = manager()->allDevices("spartan6", "slow"); });
    // std::clock() measures processor time, not elapsed time. Waiting asleep costs next to
    // nothing, while a loop polling for the end would exceed the 0.2 seconds allowed below.
    const std::clock_t cpu = std::clock();
    QCOMPARE(manager()->allDevices("virtex6", "slow").size(), 3);
    const double cpu_seconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    QCOMPARE(during, QStringList());
    // The refused query must not have started the tool for spartan6, neither at once nor after the
    // first run.
    QCOMPARE(XilinxTest::toolRuns(root + "/partgen.log"), QStringList{"-arch virtex6"});
    QVERIFY2(cpu_seconds < 0.2, qPrintable(QString::number(cpu_seconds)));
    qunsetenv("TRV_XILINX_MODE");
    // Once the first run is over the same query succeeds, so the refusal held only for its
    // duration.
    QCOMPARE(manager()->allDevices("spartan6", "slow").size(), 3);
}

void tst_XilinxManager::unknownVersionsShareNoCache()
{
    // An installation made with no version text reports "Unknown Version". Two of these may be
    // quite different releases, so they must not share a folder as equal versions do.
    const QString a = XilinxTest::makeIseInstallation(newRoot("ua"), QString());
    const QString b = XilinxTest::makeIseInstallation(newRoot("ub"), QString());
    XilinxTest::setEnvironments({{"ua", a}, {"ub", b}});
    QCOMPARE(manager()->versionForIseEnvironment("ua"), QString("Unknown Version"));
    QVERIFY(manager()->iseCacheFolder("ua").startsWith(m_session.filePath("session/xilinx/ise_parts/Unknown Version/")));
    QVERIFY(manager()->iseCacheFolder("ua") != manager()->iseCacheFolder("ub"));
    QCOMPARE(manager()->allDevices("virtex6", "ua").size(), 3);
    QCOMPARE(manager()->allDevices("virtex6", "ub").size(), 3);
    // "ua" has already fetched the same family, yet the tool of "ub" runs as well: its answer did
    // not come from the other's files.
    QCOMPARE(XilinxTest::toolRuns(QFileInfo(b).path() + "/partgen.log").size(), 1);
}

void tst_XilinxManager::unconfiguredScopes()
{
    // XILINX names a folder that does not exist, so "ISE In Path" is a known environment without
    // any tools behind it.
    qputenv("XILINX", m_work.filePath("no/such/ISE").toUtf8());
    // A complete query against it gives this one text as its list, so a caller showing speeds has
    // to expect an entry that is not a speed.
    QCOMPARE(manager()->allSpeeds("virtex6", "xc6vlx75t", "ISE In Path"), QStringList{"Not Configured"});
    QVERIFY(!manager()->loadArchitectureList("ISE In Path"));
    QVERIFY(manager()->allArchitectures("nowhere").isEmpty());
    // Without a device the question is incomplete and the list is empty; the text above does not
    // appear.
    QVERIFY(manager()->allSpeeds("virtex6", "", "ISE In Path").isEmpty());
    QVERIFY(manager()->allDevices("artix7", "nowhere").isEmpty());
}

void tst_XilinxManager::formatPartName_data()
{
    // The number is cast to DeviceNameFormat in the test, so these rows also pin the order of the
    // enumerators: inserting one in the middle would shift them.
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("part");
    QTest::addColumn<QString>("expected");

    const QStringList full{"virtex6", "xc6vlx240t", "ff1156", "-1"};
    QTest::newRow("architecture") << 0 << full << "virtex6";
    QTest::newRow("device") << 1 << full << "xc6vlx240t";
    QTest::newRow("devicepackage") << 2 << full << "xc6vlx240tff1156";
    QTest::newRow("device_package") << 3 << full << "xc6vlx240t-ff1156";
    // The speed loses its leading dash where it follows the device directly: -1 is written as 1.
    // The formats with a separator put a dash back.
    QTest::newRow("devicespeed_package") << 4 << full << "xc6vlx240t1-ff1156";
    QTest::newRow("devicepackage_speed") << 5 << full << "xc6vlx240tff1156-1";
    QTest::newRow("device_speed_package") << 6 << full << "xc6vlx240t-1-ff1156";
    QTest::newRow("device_speedpackage") << 7 << full << "xc6vlx240t-1ff1156";
    QTest::newRow("automatic") << 8 << full << "xc6vlx240t-1-ff1156";
    QTest::newRow("package") << 9 << full << "ff1156";
    QTest::newRow("speed keeps dash") << 10 << full << "-1";
    // A value beyond the listed formats gives an empty name.
    QTest::newRow("other value") << 11 << full << "";
    // Only one dash is taken off the speed: --2 becomes -2, the separator adds its own dash, and
    // the result reads --2 again.
    QTest::newRow("one dash only") << 7 << QStringList{"", "xc6vlx75t", "ff484", "--2"} << "xc6vlx75t--2ff484";
    // A format that needs a component which is missing gives nothing at all, not a shortened name.
    QTest::newRow("missing package") << 6 << QStringList{"a", "d", "", "-1"} << "";
    // The automatic format adapts to what is present: the device alone gives d, and with a package
    // d-p. A speed without a package gives nothing, and the architecture is used only when it
    // stands alone.
    QTest::newRow("auto, device only") << 8 << QStringList{"a", "d", "", ""} << "d";
    QTest::newRow("auto, no speed") << 8 << QStringList{"a", "d", "p", ""} << "d-p";
    QTest::newRow("auto, device and speed") << 8 << QStringList{"a", "d", "", "-1"} << "";
    QTest::newRow("auto, architecture") << 8 << QStringList{"a", "", "", ""} << "a";
    QTest::newRow("auto, architecture and package") << 8 << QStringList{"a", "", "p", ""} << "";
    QTest::newRow("auto, nothing") << 8 << QStringList{"", "", "", ""} << "";
}

void tst_XilinxManager::formatPartName()
{
    QFETCH(int, format);
    QFETCH(QStringList, part);
    QFETCH(QString, expected);
    QCOMPARE(manager()->formatPartName(XilinxManager::DeviceNameFormat(format), part.at(0), part.at(1), part.at(2),
                                       part.at(3)),
             expected);
}

void tst_XilinxManager::defaultPart()
{
    // Removes any stored part so that the built-in one is returned. The temporary object writes
    // its change to the file when it is destroyed at the end of this statement, before the manager
    // is asked.
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat).remove("Plugins");
    QCOMPARE(manager()->defaultPart(XilinxManager::FormatAutomatic), QString("xc6vcx130t-1-ff1156"));
    QCOMPARE(manager()->defaultPart(XilinxManager::Device_SpeedPackage), QString("xc6vcx130t-1ff1156"));
    manager()->setDefaultPart("artix7", "xc7a100t", "csg324", "-2");
    QCOMPARE(manager()->defaultArchitecture(), QString("artix7"));
    QCOMPARE(manager()->defaultPart(XilinxManager::FormatAutomatic), QString("xc7a100t-2-csg324"));
}

void tst_XilinxManager::cpldAndFpga_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cpld");
    QTest::addColumn<bool>("fpga");
    QTest::newRow("XC9500XL") << "XC9500XL" << true << false;
    QTest::newRow("aspartan3") << "aspartan3" << false << true;
    // The two checks are independent: a name can satisfy both, and the last row satisfies neither,
    // so one result must not be derived from the other.
    QTest::newRow("virtex and xbr") << "virtexXBR" << true << true;
    QTest::newRow("neither") << "xc2c" << false << false;
}

void tst_XilinxManager::cpldAndFpga()
{
    QFETCH(QString, name);
    QFETCH(bool, cpld);
    QFETCH(bool, fpga);
    QCOMPARE(manager()->isCPLD(name), cpld);
    QCOMPARE(manager()->isFPGA(name), fpga);
}

// The part is written as read-only design properties that survive the
// design file, and can be moved to another target or cleared per component.
void tst_XilinxManager::targetPartOnDesign()
{
    QVERIFY(TestSupport::registerStructure("xilinx-structure"));
    QString file;
    {
        // The block closes this design before the file is read again, so the later checks can only
        // see what was saved.
        auto design = TestSupport::openDesign("parted", "xilinx-structure", m_work.filePath("parted"));
        QVERIFY(design);
        // An empty target name files the properties under Default, as the category check below
        // shows.
        manager()->addTargetDeviceToDesign(design.get(), "virtex6", "xc6vlx240t", "ff1156", "-1", QString());
        QVERIFY(manager()->partSetOnDesign(design.get()));
        QCOMPARE(design->containsDesignProperty("Xilinx.Device")->getCategoryString("::", -1),
                 QString("Target Devices::Xilinx::Default"));
        // The same part with a target name moves the existing properties to that target's
        // category.
        manager()->addTargetDeviceToDesign(design.get(), "virtex6", "xc6vlx240t", "ff1156", "-1", "Impl");
        QCOMPARE(design->containsDesignProperty("Xilinx.Speed")->getCategoryString("::", -1),
                 QString("Target Devices::Xilinx::Impl"));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        file = design->designFilePath();
    }
    QVERIFY(TestSupport::readFile(file).contains("readonly=\"true\""));
    TervalonCore::Interfaces::IDesign* read = TervalonCore::DesignManager::instance()->parseDesignFromFile(
        file, QString(), TervalonCore::AllDesignItems, TervalonCore::Interfaces::IDesignParser::SilentParsing);
    QVERIFY(read);
    // The parser hands back a bare pointer, so the object behind it is given an owner here;
    // otherwise it would leak, also when a check returns early.
    std::unique_ptr<QObject> owner(read->objectBase());
    // The last argument matches nothing that was written to this design, yet the stored part is
    // still found.
    QCOMPARE(manager()->getXilinxPart(read, XilinxManager::FormatAutomatic, "never written"),
             QString("xc6vlx240t-1-ff1156"));
    QCOMPARE(manager()->getXilinxArchitecture(read), QString("virtex6"));
    QVERIFY(read->containsDesignProperty("Xilinx.Package")->propertyData().isReadOnly());
    QCOMPARE(read->containsDesignProperty("Xilinx.Package")->vendor(), QString("Xilinx"));

    // An empty component removes its property instead of leaving the old value. Without a package
    // the design no longer counts as having a part set.
    manager()->addTargetDeviceToDesign(read, "virtex6", "xc6vlx240t", QString(), "-1", QString());
    QVERIFY(!read->containsDesignProperty("Xilinx.Package"));
    QVERIFY(!manager()->partSetOnDesign(read));

    // A property of the same name outside the Xilinx category is not the part.
    read->removeDesignProperty("Xilinx.Device");
    QVERIFY(read->addDesignProperty("Xilinx.Device", QVariant("xc7"), nullptr, true, Core::CorvexaCategory("Other")));
    QCOMPARE(manager()->getXilinxDevice(read), QString());
    // A null design gives an empty device, and the null item below is simply not a valid top level
    // type.
    QCOMPARE(manager()->getXilinxDevice(nullptr), QString());
    QVERIFY(!manager()->isValidTopLevelType(nullptr));
}

void tst_XilinxManager::implementationOptions()
{
    QVERIFY(TestSupport::registerStructure("xilinx-options"));
    auto design = TestSupport::openDesign("options", "xilinx-options", m_work.filePath("options"));
    QVERIFY(design);
    // The value is the same for all, since the sorting into option types depends on the category
    // alone.
    const auto add = [&design](const QString& name, const QString& category) {
        return design->addDesignProperty(name, QVariant("v"), nullptr, true, Core::CorvexaCategory(category));
    };
    TervalonCore::DesignProperty* timing = add("timing", "ISE::Analyze Timing");
    TervalonCore::DesignProperty* device = add("device", "ISE::Device Settings");
    // The category is written in lower case on purpose: it does not match "Synthesize (XST)", so
    // its type is none, though the property is still listed.
    TervalonCore::DesignProperty* lower = add("lower", "ISE::synthesize (xst)");
    // A property without a category is left out of the result entirely, which differs from being
    // listed with the type none.
    TervalonCore::DesignProperty* none = add("none", QString());
    const QList<TervalonCore::DesignProperty*> all{timing, device, lower, none};

    const auto everything = manager()->iseImplementationOptions(all, XilinxManager::PropertiesAll);
    // The default of -1 is returned for a property that is absent, which keeps a missing entry
    // from passing as one of the types.
    QCOMPARE(everything.value(timing, -1), int(XilinxManager::PropertiesTrace));
    QCOMPARE(everything.value(device, -1), int(XilinxManager::PropertiesDevice));
    QCOMPARE(everything.value(lower, -1), int(XilinxManager::PropertiesNone));
    QVERIFY(!everything.contains(none));
    // The second argument filters the result: for the default export only the device settings
    // remain of the three categorised properties.
    const auto exported = manager()->iseImplementationOptions(all, XilinxManager::PropertiesDefaultExport);
    QCOMPARE(exported.keys(), QList<TervalonCore::DesignProperty*>{device});
    QCOMPARE(manager()->iseCategoryForIseImplementationPropertyType(XilinxManager::PropertiesPAR),
             QString("Place & Route"));
    QCOMPARE(manager()->categoryForIseImplementationPropertyType(XilinxManager::PropertiesSynthesis),
             QString("Synthesize (XST)"));
    QCOMPARE(manager()->iseImplementationPropertyTypeForCategory("ISE Project Settings"),
             XilinxManager::PropertiesProject);
}

void tst_XilinxManager::constraintFilesByScope()
{
    QVERIFY(TestSupport::registerStructure("xilinx-constraints"));
    // One constraint file per scope, plus a VHDL source that must not appear in any of the lists.
    auto design = TestSupport::openDesign(
        "constraints", "xilinx-constraints", m_work.filePath("constraints"),
        {{"top.ucf", "NET clk LOC = A1;"}, {"top.xdc", "set_property PACKAGE_PIN A1 [get_ports clk]"},
         {"top.vhd", "--"}});
    QVERIFY(design);
    // Collects the file names for one or more scopes; the search text is empty, so the filter
    // excludes nothing.
    const auto names = [this, &design](XilinxManager::EnvironmentScopes scope) {
        QStringList found;
        for (TervalonCore::DesignFile* file :
             manager()->constraintFilesInDesign(design.get(), scope, 0, QString(), Qt::MatchContains,
                                                CoreGui::TreeFileItem::DisplayActualFilePath))
            found << file->fileName();
        return found;
    };
    QCOMPARE(names(XilinxManager::ScopeIse), QStringList{"top.ucf"});
    QCOMPARE(names(XilinxManager::ScopeVivado), QStringList{"top.xdc"});
    // Scopes are flags: combined, they return the files of both.
    QCOMPARE(names(XilinxManager::ScopeIse | XilinxManager::ScopeVivado), QStringList({"top.ucf", "top.xdc"}));
    // Without a design the list is empty, and a null file belongs to no scope.
    QVERIFY(manager()->constraintFilesInDesign(nullptr, XilinxManager::ScopeIse, 0, QString(), Qt::MatchContains,
                                               CoreGui::TreeFileItem::DisplayActualFilePath)
                .isEmpty());
    QVERIFY(!XilinxManager::isConstraintsFileInEnvironmentScope(nullptr, XilinxManager::ScopeIse));
}

// The Q_OBJECT class is defined in this source file and not in a header, so the code moc generates
// for it has to be included after the class.
TRV_TEST_MAIN(tst_XilinxManager)
#include "tst_xilinxmanager.moc"
