#include <appcore/extensionwidgetholder.h>
#include <appcore/instancemessenger.h>
#include <appcore/sessiondatainstaller.h>
#include <appcore/tervalonmanager.h>
#include <archiving/zipper.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QNetworkAccessManager>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

QString settingsPath()
{
    return DesignManager::instance()->localSettingsPath();
}

QVariant setting(const QString& key)
{
    return QSettings(settingsPath(), QSettings::IniFormat).value(key);
}

void setSetting(const QString& key, const QVariant& value)
{
    QSettings(settingsPath(), QSettings::IniFormat).setValue(key, value);
}

} // namespace

class tst_TervalonManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstRunPreparesTheFolder();
    void secondInitializeChangesNothing();
    void sessionFolderValidity_data();
    void sessionFolderValidity();
    void failedSetUpLeavesRunDataAndAsks();
    void runCountPerProgram();
    void upgradeKeepsEditedFiles();
    void missingStructuresReturn_data();
    void missingStructuresReturn();
    void finalizeTidiesThePortRegistry();
    void sharedNetworkAccessManager();
    void commandLineExecutionRegistersNoWidgets();

private:
    TestSupport::TemporaryFolder m_folder;
};

void tst_TervalonManager::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0.1.0"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_folder.filePath("session folder"));
    m_folder.writeFile("shipped/Scripts/startup.tcl", "# shipped\n");
    m_folder.writeFile("shipped/templates/a.txt", "a");
    TervalonManager::setInitialDataPath(m_folder.filePath("shipped"));
}

void tst_TervalonManager::firstRunPreparesTheFolder()
{
    qputenv("HOST", "buildhost");
    qputenv("USER", "alice");
    // Another instance's archive and one this process left behind.
    const QString others = m_folder.writeFile("session folder/tmp.zip", "another instance");
    const QString own = Zipper::newTemporaryArchivePath();
    QFile(own).open(QIODevice::WriteOnly);

    TervalonManager::instance()->initialize();

    QVERIFY(TervalonManager::instance()->isInitialized());
    QCOMPARE(setting("General/RunCount").toInt(), 1);
    QCOMPARE(setting("General/AppVersion").toString(), QStringLiteral("2.2.0.1.0"));
    // The author is the user, never the machine.
    QCOMPARE(setting("Designs/Environment/default_author").toString(), QStringLiteral("alice"));
    QVERIFY(QFileInfo::exists(m_folder.filePath("session folder/Scripts/startup.tcl")));
    QVERIFY(QFileInfo::exists(m_folder.filePath("session folder/templates/a.txt")));
    QVERIFY(QFileInfo::exists(others));
    QVERIFY(!QFileInfo::exists(own));
}

void tst_TervalonManager::secondInitializeChangesNothing()
{
    setSetting("Designs/Environment/default_author", "Alice A.");
    const QString own = Zipper::newTemporaryArchivePath();
    QFile(own).open(QIODevice::WriteOnly);
    TervalonManager::instance()->initialize();
    QCOMPARE(setting("General/RunCount").toInt(), 1);
    QCOMPARE(setting("Designs/Environment/default_author").toString(), QStringLiteral("Alice A."));
    QVERIFY(QFileInfo::exists(own));
    QFile::remove(own);
}

void tst_TervalonManager::sessionFolderValidity_data()
{
    QTest::addColumn<int>("runCount");
    QTest::addColumn<QString>("storedVersion");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("valid");

    const QStringList prepared{"Scripts/startup.tcl"};
    QTest::newRow("current") << 3 << "2.2.0.1.0" << prepared << true;
    QTest::newRow("never counted") << 0 << "2.2.0.1.0" << prepared << false;
    QTest::newRow("older version") << 3 << "2.1.0" << prepared << false;
    QTest::newRow("newer version") << 3 << "2.3.0" << prepared << true;
}

void tst_TervalonManager::sessionFolderValidity()
{
    QFETCH(int, runCount);
    QFETCH(QString, storedVersion);
    QFETCH(QStringList, entries);
    QFETCH(bool, valid);
    TestSupport::TemporaryFolder session;
    const QString previous = CoreGui::CorvexaApplication::applicationSessionPath();
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    for (const QString& entry : entries)
        session.writeFile(entry, "x");
    setSetting("General/RunCount", runCount);
    setSetting("General/AppVersion", storedVersion);
    const bool result = TervalonManager::instance()->validateApplicationSessionPath();
    CoreGui::CorvexaApplication::setApplicationSessionPath(previous);
    QCOMPARE(result, valid);
}

void tst_TervalonManager::failedSetUpLeavesRunDataAndAsks()
{
    TestSupport::TemporaryFolder session;
    const QString previous = CoreGui::CorvexaApplication::applicationSessionPath();
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    TervalonManager::setInitialDataPath(session.filePath("no such folder"));
    TestSupport::ScriptedAnswers answers;

    QVERIFY(!TervalonManager::instance()->initializeApplicationSessionPath());
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Failed To Initialize Application Environment")});
    QVERIFY(!QFileInfo::exists(settingsPath()));

    CoreGui::CorvexaApplication::setApplicationSessionPath(previous);
    TervalonManager::setInitialDataPath(m_folder.filePath("shipped"));
}

void tst_TervalonManager::runCountPerProgram()
{
    TervalonManager* manager = TervalonManager::instance();
    QCOMPARE(manager->updateRunCount("Program A"), 0);
    QCOMPARE(manager->updateRunCount("Program A"), 1);
    QCOMPARE(manager->updateRunCount("Program B"), 0);
    QCOMPARE(setting("General/Program A/RunCount").toInt(), 2);
}

void tst_TervalonManager::upgradeKeepsEditedFiles()
{
    TestSupport::TemporaryFolder folder;
    folder.writeFile("v1/edited.tcl", "v1 edited");
    folder.writeFile("v1/untouched.tcl", "v1 untouched");
    folder.writeFile("session/unknown.tcl", "the user's own");
    SessionDataInstaller installer;
    QVERIFY(installer.install(folder.filePath("v1"), folder.filePath("session")));

    folder.writeFile("session/edited.tcl", "the user's change");
    folder.writeFile("v2/edited.tcl", "v2 edited");
    folder.writeFile("v2/untouched.tcl", "v2 untouched");
    folder.writeFile("v2/unknown.tcl", "v2 unknown");
    folder.writeFile("v2/sub/new.tcl", "v2 new");
    QVERIFY(installer.install(folder.filePath("v2"), folder.filePath("session")));

    const auto content = [&](const QString& name) {
        QFile file(folder.filePath("session/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QCOMPARE(content("edited.tcl"), QByteArray("the user's change"));
    QCOMPARE(content("unknown.tcl"), QByteArray("the user's own"));
    QCOMPARE(content("untouched.tcl"), QByteArray("v2 untouched"));
    QCOMPARE(content("sub/new.tcl"), QByteArray("v2 new"));
    QStringList kept = installer.keptFiles();
    kept.sort();
    QCOMPARE(kept, (QStringList{"edited.tcl", "unknown.tcl"}));

    // A third release that leaves the edited file as it was still keeps the change.
    folder.writeFile("v3/edited.tcl", "v2 edited");
    QVERIFY(installer.install(folder.filePath("v3"), folder.filePath("session")));
    QCOMPARE(content("edited.tcl"), QByteArray("the user's change"));
}

void tst_TervalonManager::missingStructuresReturn_data()
{
    QTest::addColumn<QString>("storedVersion");
    QTest::addColumn<bool>("userHasDefault");
    QTest::newRow("older session") << "2.1.0" << false;
    QTest::newRow("current session, structures removed") << "2.2.0.1.0" << false;
    QTest::newRow("current session, own Default") << "2.2.0.1.0" << true;
    QTest::newRow("older session, own Default") << "2.1.0" << true;
}

// The user's structure files stay byte for byte whatever the shipped data
// holds; only what is missing is added.
void tst_TervalonManager::missingStructuresReturn()
{
    QFETCH(QString, storedVersion);
    QFETCH(bool, userHasDefault);
    TestSupport::TemporaryFolder folder;
    const QString structures = QStringLiteral("session/design_structures/");
    const QByteArray shippedDefault = "<shipped Default/>";
    folder.writeFile("shipped/" + structures + "Default.tds.xml", shippedDefault);
    folder.writeFile("shipped/" + structures + "Mine.tds.xml", "<shipped Mine/>");
    folder.writeFile("shipped/Scripts/startup.tcl", "# shipped\n");
    const QByteArray mine = "<my own\r\nstructure \xff/>";
    folder.writeFile("session/" + structures + "Mine.tds.xml", mine);
    folder.writeFile("session/Scripts/startup.tcl", "# mine\n");
    if (userHasDefault)
        folder.writeFile("session/" + structures + "Default.tds.xml", "<my Default/>");

    const QString previous = CoreGui::CorvexaApplication::applicationSessionPath();
    CoreGui::CorvexaApplication::setApplicationSessionPath(folder.filePath("session"));
    TervalonManager::setInitialDataPath(folder.filePath("shipped"));
    setSetting("General/RunCount", 4);
    setSetting("General/AppVersion", storedVersion);
    const bool prepared = TervalonManager::instance()->initializeApplicationSessionPath();
    CoreGui::CorvexaApplication::setApplicationSessionPath(previous);
    TervalonManager::setInitialDataPath(m_folder.filePath("shipped"));

    QVERIFY(prepared);
    QCOMPARE(TestSupport::readFile(folder.filePath("session/" + structures + "Mine.tds.xml")), mine);
    QCOMPARE(TestSupport::readFile(folder.filePath("session/" + structures + "Default.tds.xml")),
             userHasDefault ? QByteArray("<my Default/>") : shippedDefault);
    QCOMPARE(TestSupport::readFile(folder.filePath("session/Scripts/startup.tcl")), QByteArray("# mine\n"));
}

void tst_TervalonManager::finalizeTidiesThePortRegistry()
{
    TervalonManager* manager = TervalonManager::instance();
    QVERIFY(manager->bindUdpSocket());
    const QString own = QString::number(manager->getUdpSocketForSession());
    QVERIFY(manager->getUdpSocketForSession() >= 4000);
    setSetting("General/occupied_ports", QStringList{own, "3999", own});
    const QString others = m_folder.writeFile("session folder/tmp.zip", "another instance");

    manager->finalize();

    QCOMPARE(setting("General/occupied_ports").toStringList(), QStringList{"3999"});
    QCOMPARE(setting("General/ExtensionWidgetStates/bottom_collapsed").toBool(), false);
    QVERIFY(QFileInfo::exists(others));

    setSetting("General/occupied_ports", QStringList{own});
    manager->finalize();
    QVERIFY(!QSettings(settingsPath(), QSettings::IniFormat).contains("General/occupied_ports"));
}

void tst_TervalonManager::sharedNetworkAccessManager()
{
    QNetworkAccessManager* first = TervalonManager::instance()->networkAccessManager();
    QVERIFY(first);
    QCOMPARE(TervalonManager::instance()->networkAccessManager(), first);
}

void tst_TervalonManager::commandLineExecutionRegistersNoWidgets()
{
    TervalonManager* manager = TervalonManager::instance();
    manager->setCommandLineExecutionActive(true);
    auto widget = new QWidget;
    widget->setWindowTitle("Log");
    manager->addExtensionWidget(ExtensionWidgetParameters(QString(), widget, ExtensionWidgetParameters::Bottom));
    manager->setCommandLineExecutionActive(false);
    QVERIFY(manager->bottomExtensionWidgetHolder()->registeredWidgets().isEmpty());
    delete widget;
}

TRV_TEST_MAIN(tst_TervalonManager)
#include "tst_tervalonmanager.moc"
