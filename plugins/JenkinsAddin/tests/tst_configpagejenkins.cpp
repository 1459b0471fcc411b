#include "configpagejenkins.h"
#include "jenkinsmanager.h"

#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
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
    void addressCredentialsAreKeptNeverShown();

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
    void verifyNothingShows(const QStringList& secrets, const QStringList& logged) const;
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
    // The profile names no server system yet: the page offers the one it runs on.
#ifdef Q_OS_WIN
    QCOMPARE(child<QComboBox>("comboOperatingSystem")->currentText(), QStringLiteral("Windows"));
#else
    QCOMPARE(child<QComboBox>("comboOperatingSystem")->currentText(), QStringLiteral("Linux"));
    QVERIFY(!child<QWidget>("widgetUnixSpecificServerOptions")->isHidden());
#endif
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

// Every text the page shows and every line logged so far, for the secret.
void tst_ConfigPageJenkins::verifyNothingShows(const QStringList& secrets, const QStringList& logged) const
{
    QStringList texts{m_page->windowTitle()};
    for (const QWidget* widget : m_page->findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->windowTitle();
        if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            texts << edit->displayText() << edit->placeholderText();
        else if (auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        }
    }
    for (int row = 0; row < table()->rowCount(); ++row) {
        for (int column = 0; column < table()->columnCount(); ++column) {
            if (const QTableWidgetItem* cell = table()->item(row, column))
                texts << cell->text() << cell->toolTip();
        }
    }
    texts += logged;
    for (const QString& text : std::as_const(texts)) {
        for (const QString& secret : secrets)
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

// The user name and password of an address stay in the profile file, which
// only its owner can read: the address shows without them, the user name in
// its own field, the password never. Editing another part of the address
// or saving to a new profile keeps them; they are replaced or cleared only
// on purpose, in their own fields or typed into the address.
void tst_ConfigPageJenkins::addressCredentialsAreKeptNeverShown()
{
    QStringList logged;
    const QMetaObject::Connection recorder = connect(
        Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
        [&logged](const QString&, Logging::Logger::MessageType, const QString& message, bool) { logged << message; });
    const QStringList secrets{"s3cret", "n3w", "t0ken", "p@ss"};
    manager()->setJenkinsUrlString("http://builder:s3cret@jenkins.lab:8080");
    m_page->refreshProfiles(QString());
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://jenkins.lab:8080"));
    QCOMPARE(child<QLineEdit>("txtJenkinsUser")->text(), QStringLiteral("builder"));
    QCOMPARE(child<QLineEdit>("txtJenkinsPassword")->text(), QString());
    QCOMPARE(child<QLineEdit>("txtJenkinsPassword")->placeholderText(), QStringLiteral("Stored; type to replace it"));
    verifyNothingShows(secrets, logged);
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://builder:s3cret@jenkins.lab:8080"));

    // A new port: the credentials stay.
    type("txtJenkinsAddress", "http://jenkins.lab:9090");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString(), QStringLiteral("http://builder:s3cret@jenkins.lab:9090"));
    verifyNothingShows(secrets, logged);

    // A new profile from the shown values takes them along, in a file only
    // its owner reads.
    TestSupport::ScriptedAnswers answers;
    answers.answerText(profileFile("farm"));
    click("btnSaveToNewProfile");
    QCOMPARE(m_page->currentProfile(), QStringLiteral("farm"));
    QCOMPARE(manager()->jenkinsUrlString("farm"), QStringLiteral("http://builder:s3cret@jenkins.lab:9090"));
    QCOMPARE(manager()->jenkinsUrlString("Default"), QStringLiteral("http://builder:s3cret@jenkins.lab:9090"));
    for (const QString& file : {profileFile("farm"), manager()->profilePathDefault()}) {
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());
    }
    verifyNothingShows(secrets, logged);

    // Replaced on purpose: a new password, then another user who keeps it.
    type("txtJenkinsPassword", "n3w");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString("farm"), QStringLiteral("http://builder:n3w@jenkins.lab:9090"));
    type("txtJenkinsUser", "ana");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString("farm"), QStringLiteral("http://ana:n3w@jenkins.lab:9090"));
    // A password with the address's own delimiters stays one password.
    type("txtJenkinsPassword", "p@ss:w/rd");
    m_page->configPageApply();
    QCOMPARE(QUrl(manager()->jenkinsUrlString("farm")).password(QUrl::FullyDecoded), QStringLiteral("p@ss:w/rd"));
    QCOMPARE(QUrl(manager()->jenkinsUrlString("farm")).host(), QStringLiteral("jenkins.lab"));
    verifyNothingShows(secrets, logged);

    // Cleared on purpose.
    click("btnClearCredentials");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString("farm"), QStringLiteral("http://jenkins.lab:9090"));
    QCOMPARE(child<QLineEdit>("txtJenkinsPassword")->placeholderText(), QString());

    // Typed into the address: stored, then shown without them.
    type("txtJenkinsAddress", "http://ana:t0ken@other.lab");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString("farm"), QStringLiteral("http://ana:t0ken@other.lab"));
    QCOMPARE(child<QLineEdit>("txtJenkinsAddress")->text(), QStringLiteral("http://other.lab"));
    QCOMPARE(child<QLineEdit>("txtJenkinsUser")->text(), QStringLiteral("ana"));
    // Emptying the user name forgets the password with it.
    type("txtJenkinsUser", "");
    m_page->configPageApply();
    QCOMPARE(manager()->jenkinsUrlString("farm"), QStringLiteral("http://other.lab"));
    verifyNothingShows(secrets, logged);

    // As after a restart: a new page shows the stored profile the same way.
    manager()->setJenkinsUrlString("http://builder:s3cret@jenkins.lab:8080", "farm");
    m_page = std::make_unique<ConfigPageJenkins>();
    m_page->show();
    m_page->configPageInitialize();
    m_page->refreshProfiles("farm");
    QCOMPARE(child<QLineEdit>("txtJenkinsUser")->text(), QStringLiteral("builder"));
    verifyNothingShows(secrets, logged);
    disconnect(recorder);
}

TRV_TEST_MAIN(tst_ConfigPageJenkins)
#include "tst_configpagejenkins.moc"
