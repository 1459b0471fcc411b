#include "jenkinsmanager.h"

#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Jenkins::JenkinsManager;
using TervalonCore::BuildConfiguration;

// The profile store of the Jenkins manager on a scratch session: the list in
// the local settings, one INI file per profile.
class tst_JenkinsProfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartKnowsOnlyTheDefaultProfile();
    void storedListIsReadWithTheDefaultPointingHome();
    void valuesRoundTripThroughTheProfileFile();
    void profileFilesAreReadableByTheirOwnerOnly();
    void serverTypes_data();
    void serverTypes();
    void addRefusesTakenNamesAndFiles();
    void importReadsAnExistingFile();
    void removeDeletesOnlyTheProfileFile();
    void removeChoosesTheNextActiveProfile();
    void renameMovesTheFile();
    void renameRefuses_data();
    void renameRefuses();
    void repositoryEntriesAreKeptPerRepository();
    void svnSshLookUp_data();
    void svnSshLookUp();
    void serverPaths();

private:
    JenkinsManager* manager() const { return JenkinsManager::instance(); }
    QString settingsPath() const { return TervalonCore::DesignManager::instance()->localSettingsPath(); }
    // A profile "name" whose file lies in the scratch folder.
    QString addProfile(const QString& name);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
};

void tst_JenkinsProfiles::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

// Every case starts from a session without Jenkins settings.
void tst_JenkinsProfiles::init()
{
    QFile::remove(settingsPath());
    QFile::remove(manager()->profilePathDefault());
    manager()->loadProfiles();
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
}

QString tst_JenkinsProfiles::addProfile(const QString& name)
{
    const QString path = m_files->filePath(name + QStringLiteral(".jenkins_profile"));
    QString error;
    if (!manager()->addProfile(name, path, &error))
        qWarning() << error;
    return path;
}

void tst_JenkinsProfiles::firstStartKnowsOnlyTheDefaultProfile()
{
    QCOMPARE(manager()->profileNames(), QStringList{"Default"});
    QCOMPARE(manager()->activeProfile(), QStringLiteral("Default"));
    QCOMPARE(manager()->profilePath("Default"), m_session.filePath("jenkins_default.jenkins_profile"));
    QCOMPARE(manager()->jenkinsUrlString(), QString());
    QCOMPARE(int(manager()->profileServerType()), 0);
    QVERIFY(manager()->profileRemoteCheckoutLocations().isEmpty());
    QVERIFY(!QFileInfo::exists(manager()->profilePathDefault()));
}

// A stale stored path of "Default" is replaced by the session's file; the
// active name is taken as stored.
void tst_JenkinsProfiles::storedListIsReadWithTheDefaultPointingHome()
{
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue("Plugins/Jenkins/profiles",
                          QMap<QString, QVariant>{{"Default", "/elsewhere/old.jenkins_profile"},
                                                  {"Lab", m_files->filePath("lab.jenkins_profile")}});
        settings.setValue("Plugins/Jenkins/active_profile", "Gone");
    }
    manager()->loadProfiles();
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "Lab"}));
    QCOMPARE(manager()->profilePath("Default"), m_session.filePath("jenkins_default.jenkins_profile"));
    QCOMPARE(manager()->profilePath("Lab"), m_files->filePath("lab.jenkins_profile"));
    QCOMPARE(manager()->activeProfile(), QStringLiteral("Gone"));
    QCOMPARE(manager()->jenkinsUrlString(), QString());
}

void tst_JenkinsProfiles::valuesRoundTripThroughTheProfileFile()
{
    const QString path = addProfile("Lab");
    JenkinsManager* jenkins = manager();
    const QString odd = QStringLiteral("  spaces, \"quotes\", ; and = ");
    jenkins->setJenkinsUrlString("http://jenkins.example:8080", "Lab");
    jenkins->setProfileRemoteDesignsPath(odd, "Lab");
    jenkins->setProfileRemoteTrvtclshPath("/opt/trv/bin/trvtclsh", "Lab");
    jenkins->setProfileRemoteTrvtclshSessionPath("/srv/session", "Lab");
    jenkins->setProfileSubversionPluginName("subversion@1.39", "Lab");
    jenkins->setProfileGitPluginName("git@1.3.0", "Lab");
    jenkins->setProfileXvfbPluginName("xvfb@1.0.7", "Lab");
    jenkins->setProfileXvfbInstallationName("Default", "Lab");
    const QMap<QString, QVariant> aliases{{"file:///repo/a", "https://svn/a"}, {"file:///repo/b", ""}};
    jenkins->setProfileRemoteRepositoryAliases(aliases, "Lab");

    QCOMPARE(jenkins->jenkinsUrlString("Lab"), QStringLiteral("http://jenkins.example:8080"));
    QCOMPARE(jenkins->profileRemoteDesignsPath("Lab"), odd);
    QCOMPARE(jenkins->profileRemoteTrvtclshPath("Lab"), QStringLiteral("/opt/trv/bin/trvtclsh"));
    QCOMPARE(jenkins->profileRemoteTrvtclshSessionPath("Lab"), QStringLiteral("/srv/session"));
    QCOMPARE(jenkins->profileSubversionPluginName("Lab"), QStringLiteral("subversion@1.39"));
    QCOMPARE(jenkins->profileGitPluginName("Lab"), QStringLiteral("git@1.3.0"));
    QCOMPARE(jenkins->profileXvfbPluginName("Lab"), QStringLiteral("xvfb@1.0.7"));
    QCOMPARE(jenkins->profileXvfbInstallationName("Lab"), QStringLiteral("Default"));
    QCOMPARE(jenkins->profileRemoteRepositoryAliases("Lab"), aliases);
    // The file holds the keys outside any group; another reader sees them.
    const QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.value("host_name").toString(), QStringLiteral("http://jenkins.example:8080"));
    QCOMPARE(file.value("remote_tervalon_session_path").toString(), QStringLiteral("/srv/session"));
    QVERIFY(file.childGroups().isEmpty());

    // An empty name is the active profile; the Default profile kept nothing.
    QCOMPARE(jenkins->jenkinsUrlString(), QString());
    QVERIFY(jenkins->setActiveProfile("Lab"));
    QCOMPARE(jenkins->jenkinsUrlString(), QStringLiteral("http://jenkins.example:8080"));
    jenkins->setProfileGitPluginName("git@2.0");
    QCOMPARE(jenkins->profileGitPluginName("Lab"), QStringLiteral("git@2.0"));
    QString error;
    QVERIFY(!jenkins->setActiveProfile("Nowhere", &error));
    QCOMPARE(error, QStringLiteral("Jenkins profile with name (Nowhere) does not exist, can't set it as the active "
                                   "profile."));

    // A profile not in the table gives empty values and keeps nothing.
    jenkins->setJenkinsUrlString("http://x", "Nowhere");
    QCOMPARE(jenkins->jenkinsUrlString("Nowhere"), QString());
    QVERIFY(!QFileInfo::exists(m_files->filePath("Nowhere.jenkins_profile")));

    // The list and the active name reached the local settings.
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Plugins/Jenkins/active_profile").toString(), QStringLiteral("Lab"));
    QCOMPARE(settings.value("Plugins/Jenkins/profiles").toMap().value("Lab").toString(), path);
}

// A server address may carry credentials: no one else may read the file,
// also when it existed before with wider permissions.
void tst_JenkinsProfiles::profileFilesAreReadableByTheirOwnerOnly()
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    manager()->setJenkinsUrlString("http://builder:token@127.0.0.1:1");
    QCOMPARE(QFile::permissions(manager()->profilePathDefault()), ownerOnly);

    const QString path = m_files->writeFile("Wide.jenkins_profile", "[General]\nhost_name=http://x\n");
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup));
    QVERIFY(manager()->addProfile("Wide", path));
    manager()->setProfileGitPluginName("git@1", "Wide");
    QCOMPARE(QFile::permissions(path), ownerOnly);
    QCOMPARE(manager()->jenkinsUrlString("Wide"), QStringLiteral("http://x"));
    // Nothing of the address reached the local settings.
    QVERIFY(!TestSupport::readFile(settingsPath()).contains("token"));
}

void tst_JenkinsProfiles::serverTypes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("Windows") << "Windows" << 2;
    QTest::newRow("Linux") << "Linux" << 8;
    QTest::newRow("lower case") << "windows" << 0;
    QTest::newRow("absent") << QString() << 0;
}

void tst_JenkinsProfiles::serverTypes()
{
    QFETCH(QString, stored);
    QFETCH(int, read);
    const QString path = addProfile("Typed");
    if (!stored.isEmpty()) {
        QSettings file(path, QSettings::IniFormat);
        file.setValue("server_type", stored);
    }
    QCOMPARE(int(manager()->profileServerType("Typed")), read);

    const QList<QPair<int, QString>> writes{{1, "Windows"}, {2, "Windows"}, {4, "Linux"}, {8, "Linux"}};
    for (const auto& write : writes) {
        manager()->setProfileServerType(BuildConfiguration::SystemType(write.first), "Typed");
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("server_type").toString(), write.second);
        QCOMPARE(int(manager()->profileServerType("Typed")), write.second == "Windows" ? 2 : 8);
    }
    manager()->setProfileServerType(BuildConfiguration::SystemType(3), "Typed");
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("server_type").toString(), QStringLiteral("Linux"));
}

void tst_JenkinsProfiles::addRefusesTakenNamesAndFiles()
{
    const QString path = addProfile("Lab");
    QString error;
    QVERIFY(!manager()->addProfile("Lab", m_files->filePath("other.jenkins_profile"), &error));
    QCOMPARE(error, QStringLiteral("Jenkins profile with the same name (Lab) already exists, can't add new profile "
                                   "with the same name."));
    // The same file written another way is the same file; in another letter
    // case it is the same file where the platform ignores case in paths.
    const QString sameFile = QFileInfo(path).absolutePath() + "/./Lab.jenkins_profile";
    QVERIFY(!manager()->addProfile("Other", sameFile, &error));
    QCOMPARE(error, QStringLiteral("Profile <b>Lab</b> is already linked to this configuration file %1.").arg(sameFile));
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "Lab"}));
    QString owner;
    QVERIFY(manager()->profileExistsForPath(sameFile, &owner));
    QCOMPARE(owner, QStringLiteral("Lab"));
    QString upper = path;
    upper.replace("Lab.jenkins", "LAB.JENKINS");
    const bool caseBlind = Core::FileUtils::platformCaseSensitivity() == Qt::CaseInsensitive;
    QCOMPARE(manager()->profileExistsForPath(upper), caseBlind);
}

// Importing is adding a profile for a file that already holds values.
void tst_JenkinsProfiles::importReadsAnExistingFile()
{
    const QString path = m_files->writeFile("shared/team.jenkins_profile",
                                            "[General]\nhost_name=http://ci.team:8080\nserver_type=Linux\n"
                                            "git_plugin_name=git@3.1\n");
    QVERIFY(manager()->addProfile("team", path));
    QCOMPARE(manager()->jenkinsUrlString("team"), QStringLiteral("http://ci.team:8080"));
    QCOMPARE(int(manager()->profileServerType("team")), 8);
    QCOMPARE(manager()->profileGitPluginName("team"), QStringLiteral("git@3.1"));
}

void tst_JenkinsProfiles::removeDeletesOnlyTheProfileFile()
{
    const QString path = addProfile("Lab");
    manager()->setJenkinsUrlString("http://x", "Lab");
    const QString unrelated = m_files->writeFile("notes.txt", "mine");
    const QString kept = addProfile("Kept");
    manager()->setJenkinsUrlString("http://kept", "Kept");

    QVERIFY(manager()->removeProfile("Kept", false));
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(manager()->removeProfile("Lab", true));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(unrelated));
    QCOMPARE(manager()->profileNames(), QStringList{"Default"});

    QString error;
    QVERIFY(!manager()->removeProfile("Lab", true, &error));
    QCOMPARE(error, QStringLiteral("Jenkins profile with name (Lab) does not exist, can't remove non-existing "
                                   "profile."));
}

void tst_JenkinsProfiles::removeChoosesTheNextActiveProfile()
{
    addProfile("Beta");
    addProfile("Alpha");
    QVERIFY(manager()->setActiveProfile("Beta"));
    QVERIFY(manager()->removeProfile("Beta", false));
    QCOMPARE(manager()->activeProfile(), QStringLiteral("Alpha"));
    QVERIFY(manager()->removeProfile("Alpha", false));
    QCOMPARE(manager()->activeProfile(), QStringLiteral("Default"));
    QVERIFY(manager()->removeProfile("Default", false));
    QCOMPARE(manager()->activeProfile(), QString());
    // The reserved profile is back at the next start.
    manager()->loadProfiles();
    QCOMPARE(manager()->profileNames(), QStringList{"Default"});
}

void tst_JenkinsProfiles::renameMovesTheFile()
{
    const QString path = addProfile("Lab");
    manager()->setJenkinsUrlString("http://lab", "Lab");
    const QString unrelated = m_files->writeFile("notes.txt", "mine");
    QVERIFY(manager()->setActiveProfile("Lab"));

    QVERIFY(manager()->profileRename("Lab", "Build Farm"));
    const QString moved = m_files->filePath("Build Farm.jenkins_profile");
    QCOMPARE(manager()->profileNames(), (QStringList{"Build Farm", "Default"}));
    QCOMPARE(manager()->profilePath("Build Farm"), moved);
    QCOMPARE(manager()->activeProfile(), QStringLiteral("Build Farm"));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(manager()->jenkinsUrlString("Build Farm"), QStringLiteral("http://lab"));
    QVERIFY(QFileInfo::exists(unrelated));
    // The list in the local settings follows at once.
    manager()->loadProfiles();
    QCOMPARE(manager()->profilePath("Build Farm"), moved);

    // A profile that never wrote its file simply gets the new name's file.
    addProfile("Empty");
    QVERIFY(manager()->profileRename("Empty", "Fresh"));
    QCOMPARE(manager()->profilePath("Fresh"), m_files->filePath("Fresh.jenkins_profile"));

    // A file in the way is replaced only when the user agrees.
    const QString blocking = m_files->writeFile("Later.jenkins_profile", "[General]\nhost_name=http://blocking\n");
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    TestSupport::LogRecorder log(Logging::Logger::Error);
    QVERIFY(manager()->profileRename("Build Farm", "Later"));
    QCOMPARE(answers.askedTitles(), QStringList{"Overwrite Existing File?"});
    QVERIFY(log.contains("Failed to rename settings file for profile Build Farm"));
    QCOMPARE(manager()->profilePath("Later"), moved);
    QCOMPARE(manager()->jenkinsUrlString("Later"), QStringLiteral("http://lab"));
    QCOMPARE(QSettings(blocking, QSettings::IniFormat).value("host_name").toString(), QStringLiteral("http://blocking"));
}

void tst_JenkinsProfiles::renameRefuses_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << "Nowhere" << "X" << "Jenkins profile with name (Nowhere) does not exist, cannot rename it.";
    QTest::newRow("from default") << "Default" << "X" << "Jenkins profile name is reserved. Cannot complete rename operation.";
    QTest::newRow("to default") << "Lab" << "Default" << "Jenkins profile name is reserved. Cannot complete rename operation.";
    QTest::newRow("taken") << "Lab" << "Other" << "Jenkins profile with new name (Other) already exists, cannot rename profile Lab.";
    QTest::newRow("empty") << "Lab" << "" << "A Jenkins profile needs a name.";
    QTest::newRow("blank") << "Lab" << "  " << "A Jenkins profile needs a name.";
    const QString separators = "Jenkins profile name (%1) cannot contain \"/\", \"\\\" or \"..\": it names the profile's file.";
    QTest::newRow("slash") << "Lab" << "../../outside" << separators.arg("../../outside");
    QTest::newRow("backslash") << "Lab" << "a\\b" << separators.arg("a\\b");
    QTest::newRow("dots") << "Lab" << ".." << separators.arg("..");
}

void tst_JenkinsProfiles::renameRefuses()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, error);
    const QString path = addProfile("Lab");
    addProfile("Other");
    manager()->setJenkinsUrlString("http://lab", "Lab");
    QString message;
    QVERIFY(!manager()->profileRename(from, to, &message));
    QCOMPARE(message, error);
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "Lab", "Other"}));
    QCOMPARE(manager()->profilePath("Lab"), path);
    QVERIFY(QFileInfo::exists(path));
}

void tst_JenkinsProfiles::repositoryEntriesAreKeptPerRepository()
{
    JenkinsManager* jenkins = manager();
    QString error;
    QVERIFY(jenkins->addProfileRemoteCheckoutLocation("file:///b", "/ws/b", QString(), &error));
    QVERIFY(jenkins->addProfileRemoteCheckoutLocation("file:///a", "/ws/a", QString(), &error));
    QVERIFY(jenkins->removeProfileRemoteRepositoryAlias("file:///a", QString(), &error));
    QVERIFY(jenkins->addProfileRemoteRepositoryAlias("file:///a", "https://svn/a", QString(), &error));
    QCOMPARE(jenkins->profileRemoteCheckoutLocations(), (QMap<QString, QVariant>{{"file:///a", "/ws/a"},
                                                                                 {"file:///b", "/ws/b"}}));
    QCOMPARE(jenkins->profileRemoteRepositoryAliases(), (QMap<QString, QVariant>{{"file:///a", "https://svn/a"},
                                                                                 {"file:///b", ""}}));

    QVERIFY(!jenkins->addProfileRemoteCheckoutLocation("file:///a", "/x", QString(), &error));
    QCOMPARE(error, QStringLiteral("Remote checkout locations table already contains an entry for repository "
                                   "<b>file:///a</b>, can't add another entry for it."));
    // An alias already there: the location is added, the alias refused.
    QVERIFY(jenkins->addProfileRemoteRepositoryAlias("file:///c", "alias-c", QString(), &error));
    QVERIFY(!jenkins->addProfileRemoteCheckoutLocation("file:///c", "/ws/c", QString(), &error));
    QCOMPARE(error, QStringLiteral("Remote repository aliases table already contains an entry for repository "
                                   "<b>file:///c</b>, can't add another entry for it."));
    QCOMPARE(jenkins->getProfileRemoteCheckoutLocation("file:///c", QString(), true), QStringLiteral("/ws/c"));
    QCOMPARE(jenkins->getProfileRemoteAlias("file:///c", QString(), false), QStringLiteral("alias-c"));
    // No alias: the location goes, the alias removal is refused.
    QVERIFY(jenkins->removeProfileRemoteRepositoryAlias("file:///b", QString(), &error));
    QVERIFY(!jenkins->removeProfileRemoteCheckoutLocation("file:///b", QString(), &error));
    QCOMPARE(error, QStringLiteral("Remote repository aliases table does not contain an entry for repository "
                                   "<b>file:///b</b>, can't remove it if it does not exist."));
    QVERIFY(!jenkins->profileRemoteCheckoutLocations().contains("file:///b"));
    QVERIFY(!jenkins->removeProfileRemoteCheckoutLocation("file:///b", QString(), &error));
    QCOMPARE(error, QStringLiteral("Remote checkout locations table does not contain an entry for repository "
                                   "<b>file:///b</b>, can't remove it if it does not exist."));
}

void tst_JenkinsProfiles::svnSshLookUp_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("alias");
    QTest::newRow("same user") << "svn+ssh://ana@svn.lab/repo/trunk" << false << "remote-trunk";
    QTest::newRow("other user") << "svn+ssh://ben@svn.lab/repo/trunk" << false << "remote-trunk";
    QTest::newRow("other user, path case") << "SVN+SSH://ben@SVN.LAB/repo/TRUNK" << false << "remote-trunk";
    QTest::newRow("other user, exact") << "svn+ssh://ben@svn.lab/repo/trunk" << true << "";
    QTest::newRow("same user, exact") << "svn+ssh://ana@svn.lab/repo/trunk" << true << "remote-trunk";
    QTest::newRow("no user") << "svn+ssh://svn.lab/repo/trunk" << false << "";
    QTest::newRow("no user, stored so") << "svn+ssh://svn.lab/repo/plain" << false << "";
    QTest::newRow("two users") << "svn+ssh://a@b@svn.lab/repo/trunk" << false << "";
    QTest::newRow("file url") << "file:///repos/fw/trunk" << false << "remote-file";
    QTest::newRow("file url, case") << "file:///repos/FW/trunk" << false << "";
}

void tst_JenkinsProfiles::svnSshLookUp()
{
    QFETCH(QString, url);
    QFETCH(bool, exact);
    QFETCH(QString, alias);
    manager()->setProfileRemoteRepositoryAliases({{"svn+ssh://ana@svn.lab/repo/trunk", "remote-trunk"},
                                                  {"svn+ssh://svn.lab/repo/plain", "remote-plain"},
                                                  {"file:///repos/fw/trunk", "remote-file"}});
    manager()->setProfileRemoteCheckoutLocations({{"svn+ssh://ana@svn.lab/repo/trunk", "remote-trunk"},
                                                  {"file:///repos/fw/trunk", "remote-file"}});
    QCOMPARE(manager()->getProfileRemoteAlias(url, QString(), exact), alias);
    QCOMPARE(manager()->getProfileRemoteCheckoutLocation(url, QString(), exact), alias);
}

void tst_JenkinsProfiles::serverPaths()
{
    const QString path = QStringLiteral("C:\\designs/fw\\top");
    QCOMPARE(manager()->profilePathToNativeSeperators(path, QString()), QString());
    manager()->setProfileServerType(BuildConfiguration::SystemLinux64);
    QCOMPARE(manager()->profilePathToNativeSeperators(path, QString()), QStringLiteral("C:/designs/fw/top"));
    manager()->setProfileServerType(BuildConfiguration::SystemWindows32);
    QCOMPARE(manager()->profilePathToNativeSeperators(path, QString()), QStringLiteral("C:\\designs\\fw\\top"));
}

TRV_TEST_MAIN(tst_JenkinsProfiles)
#include "tst_jenkinsprofiles.moc"
