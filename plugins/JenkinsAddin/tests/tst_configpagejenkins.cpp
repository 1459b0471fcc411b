#include "configpagejenkins.h"
#include "jenkinsmanager.h"

#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using Plugins::ConfigPageJenkins;
using Plugins::Jenkins::JenkinsManager;

// The Jenkins settings page, driven as a user drives it, on a scratch session.
class tst_ConfigPageJenkins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheActiveProfile();
    void applyWritesTheFields();
    void windowsHidesTheDisplayFields();
    void saveToANewProfileAndSwitchBack();
    void importAProfile();
    void renameAProfile();
    void removeAProfile();
    void makeAProfileActive();
    void checkoutLocations();
    void locationsAndAliasesArePairedByRepository();
    void addressCredentialsAreNeverShown();

private:
    template<typename T>
    T* child(const char* name) const
    {
        T* found = m_page->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning() << "no widget" << name;
        return found;
    }
    void click(const char* button) const;
    void type(const char* line_edit, const QString& text) const;
    void choose(const char* combo, const QString& text) const;
    QComboBox* profiles() const { return child<QComboBox>("comboJenkinsProfiles"); }
    QTableWidget* table() const { return child<QTableWidget>("tableRemoteRepositoryCheckoutLocations"); }
    void editCell(int row, int column, const QString& text) const;
    QString profileFile(const QString& name) const { return m_files->filePath(name + ".jenkins_profile"); }
    JenkinsManager* manager() const { return JenkinsManager::instance(); }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<ConfigPageJenkins> m_page;
};

void tst_ConfigPageJenkins::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_ConfigPageJenkins::init()
{
    QFile::remove(TervalonCore::DesignManager::instance()->localSettingsPath());
    QFile::remove(manager()->profilePathDefault());
    manager()->loadProfiles();
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_page = std::make_unique<ConfigPageJenkins>();
    m_page->resize(520, 700);
    m_page->show();
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    m_page->configPageInitialize();
}

void tst_ConfigPageJenkins::cleanup()
{
    m_page.reset();
    m_files.reset();
}

void tst_ConfigPageJenkins::click(const char* button) const
{
    auto* widget = child<QAbstractButton>(button);
    QVERIFY(widget && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton);
}

void tst_ConfigPageJenkins::type(const char* line_edit, const QString& text) const
{
    QLineEdit* edit = child<QLineEdit>(line_edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Picks an item with the keyboard, as a user does in a closed combo box.
void tst_ConfigPageJenkins::choose(const char* combo, const QString& text) const
{
    auto* box = child<QComboBox>(combo);
    box->setFocus();
    const int target = box->findText(text);
    QVERIFY(target >= 0);
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

void tst_ConfigPageJenkins::editCell(int row, int column, const QString& text) const
{
    QTableWidget* cells = table();
    const QRect rect = cells->visualItemRect(cells->item(row, column));
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    static_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

void tst_ConfigPageJenkins::showsTheActiveProfile()
{
    QCOMPARE(profiles()->count(), 1);
    QCOMPARE(m_page->currentProfile(), QStringLiteral("Default"));
    QCOMPARE(m_page->shownProfile(), QStringLiteral("Default"));
    QVERIFY(!child<QToolButton>("btnRemoveProfile")->isEnabled());
    QVERIFY(!child<QToolButton>("btnRenameProfile")->isEnabled());
    QVERIFY(!child<QPushButton>("btnSetProfileActive")->isEnabled());
    QCOMPARE(child<QPushButton>("btnSetProfileActive")->text(), QStringLiteral("Active Profile"));
    QCOMPARE(child<QLineEdit>("txtProfileSettingsFile")->text(),
             "File does not exist. Expect at: " + manager()->profilePathDefault());
    QCOMPARE(m_page->configPageTitle(), QStringLiteral("Jenkins"));
    QCOMPARE(m_page->configPageCategory().toString(), QStringLiteral("Continuous Integration"));
    QCOMPARE(table()->columnCount(), 3);
    QCOMPARE(table()->horizontalHeaderItem(2)->text(), QStringLiteral("Remote Checkout Location"));
}

void tst_ConfigPageJenkins::applyWritesTheFields()
{
    QSignalSpy updated(m_page.get(), &ConfigPageJenkins::settingsUpdated);
    type("txtJenkinsAddress", "http://jenkins.lab:8080");
    type("txtRemoteDesignsPath", "/srv/designs");
    type("txtRemoteTrvtclshPath", "/opt/trv/bin/trvtclsh");
    type("txtRemoteTrvtclshSessionPath", "/srv/session");
    type("txtPluginNameSvn", "subversion@1.39");
    type("txtPluginNameGit", "git@1.3.0");
    choose("comboOperatingSystem", "Linux");
    type("txtPluginNameXvfb", "xvfb@1.0.7");
    type("txtXvfbInstallationName", "Xvfb");
    m_page->configPageApply();
    QCOMPARE(updated.size(), 1);
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://jenkins.lab:8080"));
    QCOMPARE(manager()->profileRemoteDesignsPath(), QStringLiteral("/srv/designs"));
    QCOMPARE(manager()->profileRemoteTrvtclshPath(), QStringLiteral("/opt/trv/bin/trvtclsh"));
    QCOMPARE(manager()->profileRemoteTrvtclshSessionPath(), QStringLiteral("/srv/session"));
    QCOMPARE(manager()->profileSubversionPluginName(), QStringLiteral("subversion@1.39"));
    QCOMPARE(manager()->profileGitPluginName(), QStringLiteral("git@1.3.0"));
    QCOMPARE(int(manager()->profileServerType()), 8);
    QCOMPARE(manager()->profileXvfbPluginName(), QStringLiteral("xvfb@1.0.7"));
    QCOMPARE(manager()->profileXvfbInstallationName(), QStringLiteral("Xvfb"));
    QCOMPARE(child<QLineEdit>("txtProfileSettingsFile")->text(), manager()->profilePathDefault());
}

void tst_ConfigPageJenkins::windowsHidesTheDisplayFields()
{
    QWidget* display = child<QWidget>("widgetUnixSpecificServerOptions");
    choose("comboOperatingSystem", "Linux");
    QVERIFY(display->isVisible());
    type("txtXvfbInstallationName", "Display");
    choose("comboOperatingSystem", "Windows");
    QVERIFY(display->isHidden());
    m_page->configPageApply();
    QCOMPARE(int(manager()->profileServerType()), 2);
    QCOMPARE(manager()->profileXvfbInstallationName(), QStringLiteral("Display"));
    // A profile of neither system keeps the selection shown, which the next save writes.
    manager()->addProfile("Plain", profileFile("Plain"));
    m_page->refreshProfiles("Plain");
    QCOMPARE(child<QComboBox>("comboOperatingSystem")->currentText(), QStringLiteral("Windows"));
}

void tst_ConfigPageJenkins::saveToANewProfileAndSwitchBack()
{
    type("txtJenkinsAddress", "http://shared");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(profileFile("lab"));
    click("btnSaveToNewProfile");
    QCOMPARE(answers.askedTitles(), QStringList{"Save Profile To New File"});
    QCOMPARE(answers.records().first().question.filter, QStringLiteral("Jenkins Profiles (*.jenkins_profile)"));
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "lab"}));
    QCOMPARE(m_page->currentProfile(), QStringLiteral("lab"));
    QCOMPARE(manager()->jenkinsUrlString("lab"), QStringLiteral("http://shared"));
    // The values shown before went into the profile shown before.
    QCOMPARE(manager()->jenkinsUrlString("Default"), QStringLiteral("http://shared"));
    QVERIFY(child<QToolButton>("btnRemoveProfile")->isEnabled());
    QCOMPARE(child<QPushButton>("btnSetProfileActive")->text(), QStringLiteral("Make Active Profile"));

    type("txtJenkinsAddress", "http://lab");
    choose("comboJenkinsProfiles", "Default");
    QCOMPARE(manager()->jenkinsUrlString("lab"), QStringLiteral("http://lab"));
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://shared"));
    QCOMPARE(manager()->activeProfile(), QStringLiteral("Default"));

    // A file name from which no profile name can be made is refused.
    answers.answerText(m_files->filePath(".jenkins_profile"));
    click("btnSaveToNewProfile");
    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Cannot Add New Profile"));
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "lab"}));
}

void tst_ConfigPageJenkins::importAProfile()
{
    const QString path = m_files->writeFile("a.b.jenkins_profile", "[General]\nhost_name=http://imported\n"
                                                                    "server_type=Linux\n");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(path);
    click("btnImportExistingProfile");
    QCOMPARE(m_page->currentProfile(), QStringLiteral("a"));
    QCOMPARE(manager()->profilePath("a"), path);
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://imported"));
    QCOMPARE(child<QComboBox>("comboOperatingSystem")->currentText(), QStringLiteral("Linux"));
    QCOMPARE(child<QLineEdit>("txtProfileSettingsFile")->text(), path);

    answers.answerText(path);
    click("btnImportExistingProfile");
    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Cannot Import Existing Profile"));
    QCOMPARE(answers.records().last().question.text,
             QStringLiteral("Jenkins profile with the same name (a) already exists, can't add new profile with the "
                            "same name."));
    answers.answerCancel();
    click("btnImportExistingProfile");
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "a"}));
}

void tst_ConfigPageJenkins::renameAProfile()
{
    manager()->addProfile("lab", profileFile("lab"));
    manager()->setJenkinsUrlString("http://lab", "lab");
    m_page->refreshProfiles("lab");
    type("txtRemoteDesignsPath", "/srv/edited");
    TestSupport::ScriptedAnswers answers;
    answers.answerText("Farm");
    click("btnRenameProfile");
    QCOMPARE(answers.records().first().question.title, QStringLiteral("Rename lab"));
    QCOMPARE(answers.records().first().question.defaultText, QStringLiteral("lab"));
    QCOMPARE(m_page->currentProfile(), QStringLiteral("Farm"));
    QCOMPARE(manager()->profilePath("Farm"), profileFile("Farm"));
    QVERIFY(!QFileInfo::exists(profileFile("lab")));
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://lab"));
    QCOMPARE(manager()->profileRemoteDesignsPath("Farm"), QStringLiteral("/srv/edited"));

    answers.answerText("../outside");
    click("btnRenameProfile");
    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Cannot Rename Profile"));
    QCOMPARE(m_page->currentProfile(), QStringLiteral("Farm"));
    answers.answerCancel();
    click("btnRenameProfile");
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "Farm"}));
}

void tst_ConfigPageJenkins::removeAProfile()
{
    for (const char* name : {"keep", "lab"}) {
        manager()->addProfile(name, profileFile(name));
        manager()->setJenkinsUrlString("http://x", name);
    }
    const QString unrelated = m_files->writeFile("notes.txt", "mine");
    m_page->refreshProfiles("lab");
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(2);
    click("btnRemoveProfile");
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.title, QStringLiteral("Confirm Removal"));
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to remove profile <b>lab</b>?"));
    QCOMPARE(asked.customButtons, (QStringList{" Just Unlink Profile File ", " Unlink and Delete Profile File ",
                                               " Cancel "}));
    QCOMPARE(asked.defaultCustomButton, 2);
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "keep", "lab"}));

    answers.answerCustomButton(1);
    click("btnRemoveProfile");
    QVERIFY(!QFileInfo::exists(profileFile("lab")));
    QVERIFY(QFileInfo::exists(unrelated));
    QCOMPARE(m_page->currentProfile(), QStringLiteral("Default"));
    QCOMPARE(manager()->profileNames(), (QStringList{"Default", "keep"}));

    choose("comboJenkinsProfiles", "keep");
    answers.answerCustomButton(0);
    click("btnRemoveProfile");
    QVERIFY(QFileInfo::exists(profileFile("keep")));
    QCOMPARE(manager()->profileNames(), QStringList{"Default"});
    QCOMPARE(profiles()->count(), 1);
}

void tst_ConfigPageJenkins::makeAProfileActive()
{
    manager()->addProfile("lab", profileFile("lab"));
    m_page->refreshProfiles("lab");
    QSignalSpy updated(m_page.get(), &ConfigPageJenkins::settingsUpdated);
    click("btnSetProfileActive");
    QCOMPARE(manager()->activeProfile(), QStringLiteral("lab"));
    QVERIFY(!child<QPushButton>("btnSetProfileActive")->isEnabled());
    QCOMPARE(child<QPushButton>("btnSetProfileActive")->text(), QStringLiteral("Active Profile"));
    QCOMPARE(updated.size(), 1);
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Plugins/Jenkins/active_profile").toString(), QStringLiteral("lab"));
}

void tst_ConfigPageJenkins::checkoutLocations()
{
    TestSupport::ScriptedAnswers answers;
    type("txtJenkinsAddress", "http://kept");
    click("btnAddRemoteCheckoutLocation");
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("repository_url"));
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://kept"));
    click("btnAddRemoteCheckoutLocation");
    QCOMPARE(answers.askedTitles(), QStringList{"Cannot Add Entry"});
    QCOMPARE(table()->rowCount(), 1);

    editCell(0, 0, "file:///repos/fw");
    editCell(0, 1, "https://svn.lab/fw");
    editCell(0, 2, "/srv/checkouts/fw");
    click("btnAddRemoteCheckoutLocation");
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("file:///repos/fw"));
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("https://svn.lab/fw"));
    QCOMPARE(table()->item(1, 0)->text(), QStringLiteral("repository_url"));
    QCOMPARE(manager()->profileRemoteCheckoutLocations(),
             (QMap<QString, QVariant>{{"file:///repos/fw", "/srv/checkouts/fw"}, {"repository_url", ""}}));

    // An edit not saved yet cannot be removed by its new URL.
    editCell(1, 0, "file:///repos/ip");
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table()->visualItemRect(table()->item(1, 0)).center());
    click("btnRemoveRemoteCheckoutLocation");
    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Cannot Remove Entry"));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table()->visualItemRect(table()->item(0, 0)).center());
    click("btnRemoveRemoteCheckoutLocation");
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("repository_url"));
    QCOMPARE(manager()->profileRemoteRepositoryAliases(), (QMap<QString, QVariant>{{"repository_url", ""}}));
}

// Each row shows the alias of its own repository, whatever the other map holds.
void tst_ConfigPageJenkins::locationsAndAliasesArePairedByRepository()
{
    manager()->setProfileRemoteRepositoryAliases({{"file:///a", "alias-a"}, {"file:///b", "alias-b"}});
    manager()->setProfileRemoteCheckoutLocations({{"file:///b", "/ws/b"}, {"file:///c", "/ws/c"}});
    m_page->refreshProfiles(QString());
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("file:///b"));
    QCOMPARE(table()->item(0, 0)->toolTip(), QStringLiteral("file:///b"));
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("alias-b"));
    QCOMPARE(table()->item(0, 2)->text(), QStringLiteral("/ws/b"));
    QCOMPARE(table()->item(1, 0)->text(), QStringLiteral("file:///c"));
    QCOMPARE(table()->item(1, 1)->text(), QString());
    QCOMPARE(table()->rowHeight(0), 17);
    QVERIFY(table()->verticalHeader()->isHidden());
}

// The user name and token of an address stay in the profile file: the field
// shows the address without them, and applying it unchanged keeps them.
void tst_ConfigPageJenkins::addressCredentialsAreNeverShown()
{
    manager()->setJenkinsUrlString("http://builder:s3cret@jenkins.lab:8080");
    m_page->refreshProfiles(QString());
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://jenkins.lab:8080"));
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://builder:s3cret@jenkins.lab:8080"));
    type("txtJenkinsAddress", "http://other.lab");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://other.lab"));
    // Typed credentials are kept and leave the field once applied.
    type("txtJenkinsAddress", "http://ana:t0ken@other.lab");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://ana:t0ken@other.lab"));
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://other.lab"));
}

TRV_TEST_MAIN(tst_ConfigPageJenkins)
#include "tst_configpagejenkins.moc"
