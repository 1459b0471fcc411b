#include <appcore/configpageenvironment.h>
#include <appcore/configpagesidewidgets.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/isideviewerwidget.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

class FakeSideWidget : public QObject, public CoreGui::Interfaces::ISideViewerWidget
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::ISideViewerWidget)

public:
    FakeSideWidget(const QString& label, const QString& origin)
        : m_label(label)
    {
        setProperty("cvx.core.ObjectOrigin", origin);
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* produceWidget() override { return nullptr; }
    QString widgetLabel() const override { return m_label; }
    QList<int> destinationModes() const override { return {101}; }
    QList<int> startupModes() const override { return {}; }

private:
    QString m_label;
};

// Pages whose folder chooser answers from a queue; an empty answer cancels.
class ScriptedEnvironmentPage : public ConfigPageEnvironment
{
public:
    using ConfigPageEnvironment::ConfigPageEnvironment;
    QStringList answers;
    QStringList captions;

protected:
    QString chooseFolder(const QString& caption, const QString&) override
    {
        captions.append(caption);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

class ScriptedSideWidgetsPage : public ConfigPageSideWidgets
{
public:
    using ConfigPageSideWidgets::ConfigPageSideWidgets;
    QStringList answers;

protected:
    QString chooseFolder(const QString&) override
    {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

using TestSupport::child;

QString restartText(QWidget* page)
{
    return child<QLabel>(page, "lblRestart")->text();
}

} // namespace

class tst_EnvironmentPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { QObject::disconnect(m_logConnection); }

    void environmentDefaults();
    void environmentRefusesBadPaths_data();
    void environmentRefusesBadPaths();
    void environmentCreatesMissingFolder();
    void environmentIgnoresCaseOnlyChange();
    void environmentFollowsExternalChanges();
    void environmentBrowseAndRestore();
    void foldersAreAskedThroughQuestions();

    void sideWidgetsDefaults();
    void sideWidgetsAddRemoveAndApply();
    void sideWidgetsRenameAndIncompleteRows();
    void sideWidgetsPluginTable();

private:
    QString designsKey() const { return QStringLiteral("Designs/Environment/path_designs"); }
    QVariant stored(const QString& key) const { return QSettings(m_file, QSettings::IniFormat).value(key); }

    TestSupport::TemporaryFolder m_session;
    QString m_file;
    QStringList m_warnings;
    QStringList m_priority;
    QMetaObject::Connection m_logConnection;
};

void tst_EnvironmentPages::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_EnvironmentPages::init()
{
    m_file = m_session.filePath(QStringLiteral("local_settings.ini"));
    QFile::remove(m_file);
    m_warnings.clear();
    m_priority.clear();
    m_logConnection = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
        [this](const QString&, Logging::Logger::MessageType type, const QString& message, bool priority) {
            if (type == Logging::Logger::Warning)
                m_warnings.append(message);
            if (priority)
                m_priority.append(message);
        });
}

void tst_EnvironmentPages::environmentDefaults()
{
    ConfigPageEnvironment page(m_file);
    QCOMPARE(page.configPageTitle(), QStringLiteral("General"));
    QCOMPARE(page.configPageCategory().levels(), QStringList{QStringLiteral("Environment")});
    page.configPageInitialize();
    QVERIFY(child<QLineEdit>(&page, "txtAuthor")->text().isEmpty());
    QCOMPARE(child<QLineEdit>(&page, "txtPathDesigns")->text(),
             QDir::toNativeSeparators(m_session.filePath(QStringLiteral("designs"))));
    QCOMPARE(child<QLineEdit>(&page, "txtPathBackups")->text(),
             QDir::toNativeSeparators(m_session.filePath(QStringLiteral("backups"))));
    QCOMPARE(child<QLabel>(&page, "lblDesignsPathMessageText")->text(),
             QStringLiteral("Your designs path does not exist. It will be created as soon as you Apply."));
    QCOMPARE(child<QLabel>(&page, "lblBackupsPathMessageText")->text(),
             QStringLiteral("Your backups path does not exist. It will be created as soon as you Apply."));
    QCOMPARE(child<QLineEdit>(&page, "txtPathDesigns")->styleSheet(), QStringLiteral("color: black"));
    QVERIFY(restartText(&page).isEmpty());

    child<QLineEdit>(&page, "txtAuthor")->setText(QStringLiteral("Ada"));
    child<QLineEdit>(&page, "txtOrganisation")->setText(QStringLiteral("Ostrel"));
    page.configPageApply();
    QCOMPARE(stored(QStringLiteral("Designs/Environment/default_author")).toString(), QStringLiteral("Ada"));
    QCOMPARE(stored(QStringLiteral("Designs/Environment/organization_name")).toString(),
             QStringLiteral("Ostrel"));
    QVERIFY(QDir(m_session.filePath(QStringLiteral("designs"))).exists());
    QVERIFY(QDir(m_session.filePath(QStringLiteral("backups"))).exists());
}

void tst_EnvironmentPages::environmentRefusesBadPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    const QString blocker = m_session.writeFile(QStringLiteral("blocker"), "a file");
    QTest::newRow("empty") << QString() << QStringLiteral("Your designs path cannot be empty.");
    QTest::newRow("asterisk") << m_session.filePath(QStringLiteral("a*b"))
                              << QStringLiteral("Your path contains invalid characters: : * ? \" < > |");
    QTest::newRow("pipe") << m_session.filePath(QStringLiteral("a|b"))
                          << QStringLiteral("Your path contains invalid characters: : * ? \" < > |");
    QTest::newRow("cannot be created") << blocker + QStringLiteral("/designs")
                                       << QStringLiteral("Your designs path could not be created.");
}

void tst_EnvironmentPages::environmentRefusesBadPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    const QString previous = m_session.filePath(QStringLiteral("kept"));
    QSettings(m_file, QSettings::IniFormat).setValue(designsKey(), previous);

    ConfigPageEnvironment page(m_file);
    page.configPageInitialize();
    QSignalSpy changed(&page, &ConfigPageEnvironment::standardPathChanged);
    QLineEdit* edit = child<QLineEdit>(&page, "txtPathDesigns");
    edit->setText(path);
    if (!message.contains(QStringLiteral("created"))) {
        QCOMPARE(child<QLabel>(&page, "lblDesignsPathMessageText")->text(), message);
        QCOMPARE(edit->styleSheet(), QStringLiteral("color: red"));
    }

    page.configPageApply();
    QCOMPARE(child<QLabel>(&page, "lblDesignsPathMessageText")->text(), message);
    QCOMPARE(edit->styleSheet(), QStringLiteral("color: red"));
    QCOMPARE(stored(designsKey()).toString(), previous);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!path.isEmpty() ? !QFileInfo::exists(path) : true);
    QCOMPARE(m_warnings.filter(QStringLiteral("The designs path was not applied")).count(), 1);
}

void tst_EnvironmentPages::environmentCreatesMissingFolder()
{
    ConfigPageEnvironment page(m_file);
    page.configPageInitialize();
    QSignalSpy changed(&page, &ConfigPageEnvironment::standardPathChanged);
    const QString path = m_session.filePath(QStringLiteral("deep/new/designs"));
    child<QLineEdit>(&page, "txtPathDesigns")->setText(path);
    page.configPageApply();
    QVERIFY(QDir(path).exists());
    QVERIFY(m_priority.contains(QStringLiteral("Successfully created designs path at: ") + path));
    QCOMPARE(child<QLabel>(&page, "lblDesignsPathMessageText")->text(),
             QStringLiteral("Your designs path exists and is correct."));
    QCOMPARE(stored(designsKey()).toString(), path);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().value(0).toInt(), int(ConfigPageEnvironment::DesignsPath));
    QCOMPARE(changed.first().value(1).toString(), path);

    m_priority.clear();
    page.configPageApply();
    QVERIFY(m_priority.isEmpty());
    QCOMPARE(changed.count(), 1);
}

void tst_EnvironmentPages::environmentIgnoresCaseOnlyChange()
{
    const QString path = m_session.filePath(QStringLiteral("Designs"));
    QVERIFY(QDir().mkpath(path));
    QSettings(m_file, QSettings::IniFormat).setValue(designsKey(), path);
    ConfigPageEnvironment page(m_file);
    page.configPageInitialize();
    QSignalSpy changed(&page, &ConfigPageEnvironment::standardPathChanged);
    child<QLineEdit>(&page, "txtPathDesigns")->setText(path.toUpper());
    QVERIFY(!ConfigPageEnvironment::storeStandardPath(m_file, ConfigPageEnvironment::DesignsPath,
                                                      path.toUpper()));
    QCOMPARE(stored(designsKey()).toString(), path);
    QCOMPARE(changed.count(), 0);
}

void tst_EnvironmentPages::environmentFollowsExternalChanges()
{
    ConfigPageEnvironment page(m_file);
    page.configPageInitialize();
    const QString backups = m_session.path();
    page.handleStandardPathChangedExternally(ConfigPageEnvironment::BackupsPath, backups);
    QCOMPARE(child<QLineEdit>(&page, "txtPathBackups")->text(), backups);
    QCOMPARE(child<QLabel>(&page, "lblBackupsPathMessageText")->text(),
             QStringLiteral("Your backups path exists and is correct."));
    const QString designs = child<QLineEdit>(&page, "txtPathDesigns")->text();
    page.handleStandardPathChangedExternally(2, QStringLiteral("/elsewhere"));
    page.handleStandardPathChangedExternally(3, QStringLiteral("/elsewhere"));
    QCOMPARE(child<QLineEdit>(&page, "txtPathDesigns")->text(), designs);
    QCOMPARE(child<QLineEdit>(&page, "txtPathBackups")->text(), backups);
}

void tst_EnvironmentPages::environmentBrowseAndRestore()
{
    ScriptedEnvironmentPage page(m_file);
    page.configPageInitialize();
    QLineEdit* edit = child<QLineEdit>(&page, "txtPathDesigns");
    page.answers = QStringList{m_session.path()};
    child<QToolButton>(&page, "btnPathDesigns")->click();
    QCOMPARE(page.captions, QStringList{QStringLiteral("Select Generated Output Files Path:")});
    QCOMPARE(edit->text(), QDir::toNativeSeparators(m_session.path()));

    child<QToolButton>(&page, "btnPathDesigns")->click();
    QCOMPARE(edit->text(), QDir::toNativeSeparators(m_session.path()));

    child<QToolButton>(&page, "btnRestoreDefaultDesignsPath")->click();
    QCOMPARE(edit->text(), m_session.path() + QDir::separator() + QStringLiteral("designs"));
    QVERIFY(!stored(designsKey()).isValid());
}

void tst_EnvironmentPages::sideWidgetsDefaults()
{
    ConfigPageSideWidgets page(m_file);
    QCOMPARE(page.configPageTitle(), QStringLiteral("Side Widgets"));
    page.configPageInitialize();
    QVERIFY(child<QCheckBox>(&page, "chkSideWidgetOpenDesignList")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "chkSideWidgetDesignRepoViewer")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "chkSideWidgetActiveDesignFolder")->isChecked());
    QCOMPARE(child<QTableWidget>(&page, "tableSideWidgetsCustom")->rowCount(), 0);
    QVERIFY(!child<QPushButton>(&page, "btnSideWidgetRemove")->isEnabled());
    QVERIFY(restartText(&page).isEmpty());

    // An unknown stored value leaves the form's state, which apply then stores.
    QSettings(m_file, QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/Environment/SideWidgets/active_design_folder"),
                  QStringLiteral("Maybe"));
    ConfigPageSideWidgets second(m_file);
    second.configPageInitialize();
    QVERIFY(!child<QCheckBox>(&second, "chkSideWidgetActiveDesignFolder")->isChecked());
    QVERIFY(restartText(&second).isEmpty());
    second.configPageApply();
    QCOMPARE(stored(QStringLiteral("Designs/Environment/SideWidgets/active_design_folder")).toString(),
             QStringLiteral("Unchecked"));
    QCOMPARE(stored(QStringLiteral("Designs/Environment/SideWidgets/open_design_list")).toString(),
             QStringLiteral("Checked"));
}

void tst_EnvironmentPages::sideWidgetsAddRemoveAndApply()
{
    ScriptedSideWidgetsPage page(m_file);
    page.configPageInitialize();
    QTableWidget* table = child<QTableWidget>(&page, "tableSideWidgetsCustom");
    QPushButton* add = child<QPushButton>(&page, "btnSideWidgetAdd");
    const QString first = m_session.filePath(QStringLiteral("first"));
    const QString second = m_session.filePath(QStringLiteral("second"));

    page.answers = QStringList{first, first, QString(), second, m_session.filePath(QStringLiteral("with,comma"))};
    for (int i = 0; i < 5; ++i)
        add->click();
    QCOMPARE(table->rowCount(), 2); // a duplicate, a cancel and a comma add nothing
    QVERIFY(child<QLabel>(&page, "lblCustomProblems")->text().contains(QStringLiteral("with,comma")));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Custom Side Widget Path"));
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);
    QVERIFY(restartText(&page).contains(QStringLiteral("Application Restart Required")));

    table->item(1, 0)->setCheckState(Qt::Unchecked);
    page.configPageApply();
    const QString group = QStringLiteral("Designs/Environment/SideWidgets/Custom/");
    QCOMPARE(stored(group + QStringLiteral("names")).toString(),
             QStringLiteral("Custom Side Widget Path,Custom Side Widget Path"));
    QCOMPARE(stored(group + QStringLiteral("paths")).toString(), first + QLatin1Char(',') + second);
    QCOMPARE(stored(group + QStringLiteral("activity")).toString(), QStringLiteral("Checked,Unchecked"));

    table->setCurrentCell(0, 1);
    child<QPushButton>(&page, "btnSideWidgetRemove")->click();
    QCOMPARE(table->rowCount(), 1);
    page.configPageApply();
    QCOMPARE(stored(group + QStringLiteral("paths")).toString(), second);

    ConfigPageSideWidgets reloaded(m_file);
    reloaded.configPageInitialize();
    QTableWidget* again = child<QTableWidget>(&reloaded, "tableSideWidgetsCustom");
    QCOMPARE(again->rowCount(), 1);
    QCOMPARE(again->item(0, 2)->text(), second);
    QCOMPARE(again->item(0, 0)->checkState(), Qt::Unchecked);
}

void tst_EnvironmentPages::sideWidgetsRenameAndIncompleteRows()
{
    const QString group = QStringLiteral("Designs/Environment/SideWidgets/Custom/");
    {
        QSettings settings(m_file, QSettings::IniFormat);
        settings.setValue(group + QStringLiteral("names"), QStringLiteral("One,Two"));
        settings.setValue(group + QStringLiteral("paths"), QStringLiteral("/one"));
        settings.setValue(group + QStringLiteral("activity"), QStringLiteral("Checked"));
    }
    ConfigPageSideWidgets page(m_file);
    page.configPageInitialize();
    QTableWidget* table = child<QTableWidget>(&page, "tableSideWidgetsCustom");
    QCOMPARE(table->rowCount(), 2);
    QLabel* problems = child<QLabel>(&page, "lblCustomProblems");
    QVERIFY(problems->text().contains(QStringLiteral("Two")));

    table->item(0, 1)->setText(QStringLiteral("Renamed"));
    QVERIFY(restartText(&page).isEmpty());
    page.configPageApply();
    QCOMPARE(stored(group + QStringLiteral("names")).toString(), QStringLiteral("Renamed"));
    QCOMPARE(stored(group + QStringLiteral("paths")).toString(), QStringLiteral("/one"));
    QCOMPARE(stored(group + QStringLiteral("activity")).toString(), QStringLiteral("Checked"));

    table->item(0, 1)->setText(QStringLiteral("a,b"));
    page.configPageApply();
    QVERIFY(problems->text().contains(QStringLiteral("a,b")));
    QCOMPARE(stored(group + QStringLiteral("names")).toString(), QString());
}

void tst_EnvironmentPages::sideWidgetsPluginTable()
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    FakeSideWidget firmware(QStringLiteral("Firmware Repository"), QStringLiteral("Firmware Base Plugin"));
    FakeSideWidget help(QStringLiteral("Help Index"), QStringLiteral("Help Plugin"));
    FakeSideWidget ignored(QStringLiteral("Hidden"), QStringLiteral("IgnoredSideWidget"));
    FakeSideWidget early(QStringLiteral("Same Label"), QStringLiteral("Early Plugin"));
    FakeSideWidget late(QStringLiteral("Same Label"), QStringLiteral("Late Plugin"));
    for (QObject* object : QList<QObject*>{&firmware, &help, &ignored, &early, &late})
        pool->registerObject(object);
    QSettings(m_file, QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/Environment/SideWidgets/Plugins/Late Plugin.Same Label"),
                  QStringLiteral("Checked"));

    ConfigPageSideWidgets page(m_file);
    page.configPageInitialize();
    QTableWidget* table = child<QTableWidget>(&page, "tableSideWidgetsFromPlugins");
    QCOMPARE(table->rowCount(), 2);
    QMap<QString, QPair<QString, Qt::CheckState>> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.insert(table->item(row, 1)->text(), {table->item(row, 2)->text(), table->item(row, 0)->checkState()});
    QCOMPARE(rows.value(QStringLiteral("Firmware Repository")).first, QStringLiteral("Firmware Base Plugin"));
    QCOMPARE(rows.value(QStringLiteral("Firmware Repository")).second, Qt::Unchecked);
    QCOMPARE(rows.value(QStringLiteral("Same Label")).first, QStringLiteral("Late Plugin"));
    QCOMPARE(rows.value(QStringLiteral("Same Label")).second, Qt::Checked);

    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 1)->text() == QLatin1String("Firmware Repository"))
            table->item(row, 0)->setCheckState(Qt::Checked);
    }
    QVERIFY(restartText(&page).contains(QStringLiteral("Application Restart Required")));
    page.configPageApply();
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs/Environment/SideWidgets/Plugins"));
    QCOMPARE(settings.value(QStringLiteral("Firmware Base Plugin.Firmware Repository")).toString(),
             QStringLiteral("Checked"));
    QStringList keys = settings.childKeys();
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("Firmware Base Plugin.Firmware Repository"),
                                QStringLiteral("Late Plugin.Same Label")}));
    for (QObject* object : QList<QObject*>{&firmware, &help, &ignored, &early, &late})
        pool->removeObject(object);
}

void tst_EnvironmentPages::foldersAreAskedThroughQuestions()
{
    TestSupport::ScriptedAnswers answers;
    answers.answerText(m_session.path()).answerText(m_session.filePath(QStringLiteral("side")));
    ConfigPageEnvironment environment(m_file);
    environment.configPageInitialize();
    child<QToolButton>(&environment, "btnPathBackups")->click();
    QCOMPARE(child<QLineEdit>(&environment, "txtPathBackups")->text(), QDir::toNativeSeparators(m_session.path()));
    ConfigPageSideWidgets sideWidgets(m_file);
    sideWidgets.configPageInitialize();
    child<QPushButton>(&sideWidgets, "btnSideWidgetAdd")->click();
    QCOMPARE(child<QTableWidget>(&sideWidgets, "tableSideWidgetsCustom")->rowCount(), 1);
    QCOMPARE(answers.askedTitles(), (QStringList{QStringLiteral("Select Backups Path:"),
                                                 QStringLiteral("Select Path For Custom Side Widget:")}));
}

TRV_TEST_MAIN(tst_EnvironmentPages)
#include "tst_environmentpages.moc"
