// The Plunify manager: the environments of the local settings with the
// built-in "Plunify In Path" from PLUNIFY_HOME, the active environment, the
// client script folders and the checked client script of the active one.
#include "plunifytestsession.h"

#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Plunify_Manager;

class tst_PlunifyManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void environments_data();
    void environments();
    void scriptFolder_data();
    void scriptFolder();
    void setActive();
    void versions();
    void clientScript_data();
    void clientScript();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_clients;
    Plunify_Manager* m = nullptr;
};

void tst_PlunifyManager::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m = Plunify_Manager::instance();
    QCOMPARE(Plunify_Manager::instance(), m);
}

void tst_PlunifyManager::environments_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("activePath");
    QTest::addColumn<QString>("inPathPath");

    const QString in_path = Plunify_Manager::inPathEnvironmentName();
    QTest::newRow("no settings file") << QString() << "/opt/plunify" << QStringList{in_path} << in_path
                                      << "/opt/plunify" << "/opt/plunify";
    // With only the built-in environment it is the active one, whatever is stored.
    QTest::newRow("stored active ignored") << "active_only.ini" << QString() << QStringList{in_path} << in_path
                                           << QString() << QString();
    // Name order is by code unit: upper case before lower case.
    QTest::newRow("Lab and remote, none active") << "lab_and_remote.ini" << "/opt/plunify"
                                                 << QStringList{"Lab", in_path, "remote"} << QString()
                                                 << "Invalid Active Environment" << "/opt/plunify";
    QTest::newRow("active names no environment") << "active_unknown.ini" << "/opt/plunify"
                                                 << QStringList{"Lab", in_path, "remote"} << "Gone"
                                                 << "Invalid Active Environment" << "/opt/plunify";
    QTest::newRow("stored in-path entry overridden") << "stored_in_path.ini" << "/from/home"
                                                     << QStringList{"Lab", in_path} << in_path << "/from/home"
                                                     << "/from/home";
    QTest::newRow("broken file") << "broken.ini" << "/opt/plunify" << QStringList{in_path} << in_path
                                 << "/opt/plunify" << "/opt/plunify";
}

void tst_PlunifyManager::environments()
{
    QFETCH(QString, fixture);
    QFETCH(QString, home);
    QFETCH(QStringList, names);
    QFETCH(QString, active);
    QFETCH(QString, activePath);
    QFETCH(QString, inPathPath);

    QVERIFY(PlunifyTest::useSettingsFixture(fixture));
    PlunifyTest::setPlunifyHome(home);
    QCOMPARE(m->pathPlunifySession(), home);
    QCOMPARE(m->environments(), names);
    QCOMPARE(m->activeEnvironmentName(), active);
    QCOMPARE(m->activeEnvironmentPath(), activePath);
    QCOMPARE(m->pathForEnvironment(Plunify_Manager::inPathEnvironmentName()), inPathPath);
    // Names are case-sensitive.
    QCOMPARE(m->pathForEnvironment(QStringLiteral("plunify in path")), QStringLiteral("Invalid Environment"));
    QVERIFY(!m->isEnvironment(QStringLiteral("plunify in path")));
}

void tst_PlunifyManager::scriptFolder_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");

    const QString in_path = Plunify_Manager::inPathEnvironmentName();
    QTest::newRow("in path") << "/opt/plunify" << in_path << "/opt/plunify/tcl/ise/";
    QTest::newRow("user environment with blank") << QString() << "Lab" << "/srv/plunify lab/tcl/ise/";
    // Neither the root nor a message text is ever handed out as a folder.
    QTest::newRow("PLUNIFY_HOME unset") << QString() << in_path << QString();
    QTest::newRow("PLUNIFY_HOME empty") << "" << in_path << QString();
    QTest::newRow("unknown name") << "/opt/plunify" << "Invalid Environment" << QString();
}

void tst_PlunifyManager::scriptFolder()
{
    QFETCH(QString, home);
    QFETCH(QString, name);
    QFETCH(QString, folder);

    QVERIFY(PlunifyTest::useSettingsFixture(QStringLiteral("lab_and_remote.ini")));
    PlunifyTest::setPlunifyHome(home);
    QCOMPARE(m->findTclScriptPathForEnvironment(name, QStringLiteral("ise")), folder);
}

void tst_PlunifyManager::setActive()
{
    QVERIFY(PlunifyTest::useSettingsFixture(QStringLiteral("lab_and_remote.ini")));
    PlunifyTest::setPlunifyHome(QStringLiteral("/opt/plunify"));
    QTest::ignoreMessage(QtDebugMsg, "Can't set active Plunify environment to  \"lab\" . This environment does not "
                                     "exist in your set of environments.");
    m->setActiveEnvironmentName(QStringLiteral("lab"));
    QCOMPARE(m->activeEnvironmentName(), QString());
    m->setActiveEnvironmentName(QStringLiteral("remote"));
    QCOMPARE(m->activeEnvironmentName(), QStringLiteral("remote"));
    QCOMPARE(m->activeEnvironmentPath(), QStringLiteral("/opt/remote"));
    m->setActiveEnvironmentName(Plunify_Manager::inPathEnvironmentName());
    const QSettings settings(PlunifyTest::localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Plugins/Plunify Integration/active_environment")).toString(),
             Plunify_Manager::inPathEnvironmentName());
    // The built-in environment is never stored among the user's.
    QVERIFY(!settings.value(QStringLiteral("Plugins/Plunify Integration/environments"))
                 .toMap()
                 .contains(Plunify_Manager::inPathEnvironmentName()));
}

void tst_PlunifyManager::versions()
{
    QVERIFY(PlunifyTest::useSettingsFixture(QStringLiteral("active_unknown.ini")));
    QCOMPARE(m->versionForEnvironment(QStringLiteral("nobody")), QStringLiteral("Unknown Version"));
    QCOMPARE(m->activeEnvironmentVersion(), QStringLiteral("Unknown Version"));
    bool found = false;
    QCOMPARE(m->findEnvironmentForPlunifyVersion(QStringLiteral("Unknown Version"), &found), QStringLiteral("Lab"));
    QVERIFY(found);
    QCOMPARE(m->findEnvironmentForPlunifyVersion(QStringLiteral("2.1"), &found), QStringLiteral("Gone"));
    QVERIFY(!found);
    QCOMPARE(m->findEnvironmentForPlunifyVersion(QStringLiteral("2.1"), nullptr), QStringLiteral("Gone"));
}

void tst_PlunifyManager::clientScript_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("home");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("error");

    QTest::newRow("in path") << QString() << true << QString() << "Quartus" << QString();
    QTest::newRow("PLUNIFY_HOME unset")
        << QString() << false << QString() << "Quartus"
        << "The Plunify environment \"Plunify In Path\" has no folder: the environment variable PLUNIFY_HOME is not "
           "set.";
    QTest::newRow("unknown active") << "active_unknown.ini" << true << QString() << "ise"
                                    << "The active Plunify environment \"Gone\" is not one of your Plunify "
                                       "environments. Choose another one on the \"Plunify Integration\" settings "
                                       "page.";
    QTest::newRow("none active") << "lab_and_remote.ini" << true << QString() << "ise"
                                 << "No Plunify environment is active. Choose one on the \"Plunify Integration\" "
                                    "settings page.";
    QTest::newRow("script missing") << "lab_and_remote.ini" << true << "remote" << "vivado"
                                    << "The Plunify client script of environment \"remote\" was not found at: "
                                       "/opt/remote/tcl/vivado/cloudcompile.tcl";
}

void tst_PlunifyManager::clientScript()
{
    QFETCH(QString, fixture);
    QFETCH(bool, home);
    QFETCH(QString, active);
    QFETCH(QString, tool);
    QFETCH(QString, error);

    const QString client = PlunifyTest::makeClient(m_clients, QStringLiteral("client one"));
    QVERIFY(PlunifyTest::useSettingsFixture(fixture));
    PlunifyTest::setPlunifyHome(home ? client : QString());
    if (!active.isEmpty())
        m->setActiveEnvironmentName(active);
    QString message = QStringLiteral("unchanged");
    const QString script = m->activeClientScriptPath(tool, &message);
    if (error.isEmpty()) {
        QCOMPARE(script, client + QStringLiteral("/tcl/") + tool + QStringLiteral("/cloudcompile.tcl"));
        QCOMPARE(message, QStringLiteral("unchanged"));
    } else {
        QCOMPARE(script, QString());
        QCOMPARE(message, error);
    }
}

TRV_TEST_GUILESS_MAIN(tst_PlunifyManager)
#include "tst_plunifymanager.moc"
