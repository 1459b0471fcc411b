#include <browser/browsermode.h>
#include <appcore/browsermodesettings.h>
#include <appcore/configpagebrowsermodes.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// A page whose question about invalid URLs is answered by the test.
class ScriptedModesPage : public ConfigPageBrowserModes
{
public:
    using ConfigPageBrowserModes::ConfigPageBrowserModes;
    bool answer = false;
    int asked = 0;

protected:
    bool confirmInvalidUrls() override
    {
        ++asked;
        return answer;
    }
};

struct Row
{
    QString name;
    bool checked;
    QString url;
};

} // namespace

class tst_BrowserModes : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void emptySettingsGiveNoRows();
    void tableShowsModesInNameOrder();
    void addStoresNewModeAtOnce();
    void checkingStoresActiveMode();
    void renameFindsRowByIdentity_data();
    void renameFindsRowByIdentity();
    void renameToOtherModesNameReplacesIt();
    void clearedUrlIsNeverStoredAsText();
    void removeReachesFileWithNextWrite();
    void applyAsksAboutInvalidUrls();
    void activeModesAreCreatedAtStartup();
    void invalidUrlQuestionGoesThroughQuestions();

private:
    void store(const QVariantMap& modes, const QStringList& active);
    BrowserModeSettings storedModes() const { return BrowserModeSettings::read(m_file); }
    QTableWidget* table() { return m_page->findChild<QTableWidget*>(QStringLiteral("tableModes")); }
    QList<Row> rows();
    QString restartText() { return m_page->findChild<QLabel*>(QStringLiteral("lblRestartRequired"))->text(); }
    void openPage();

    TestSupport::TemporaryFolder m_folder;
    QString m_file;
    std::unique_ptr<ScriptedModesPage> m_page;
};

void tst_BrowserModes::init()
{
    m_file = m_folder.filePath(QStringLiteral("local_settings.ini"));
    QFile::remove(m_file);
    m_page.reset();
}

void tst_BrowserModes::store(const QVariantMap& modes, const QStringList& active)
{
    BrowserModeSettings settings;
    settings.customModes = modes;
    settings.activeModes = active;
    settings.write(m_file);
}

void tst_BrowserModes::openPage()
{
    m_page = std::make_unique<ScriptedModesPage>(m_file);
    m_page->configPageInitialize();
}

QList<Row> tst_BrowserModes::rows()
{
    QList<Row> result;
    for (int row = 0; row < table()->rowCount(); ++row) {
        result.append({table()->item(row, 0)->text(), table()->item(row, 0)->checkState() == Qt::Checked,
                       table()->item(row, 1)->text()});
    }
    return result;
}

void tst_BrowserModes::emptySettingsGiveNoRows()
{
    openPage();
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(m_page->configPageTitle(), QStringLiteral("Browser Modes"));
    QCOMPARE(m_page->configPageCategory().levels(), QStringList{QStringLiteral("General")});
    QVERIFY(restartText().isEmpty());
}

void tst_BrowserModes::tableShowsModesInNameOrder()
{
    store({{QStringLiteral("Wiki"), QStringLiteral("http://127.0.0.1/wiki")},
           {QStringLiteral("Docs"), QStringLiteral("http://127.0.0.1/docs")},
           {QStringLiteral("Blank"), QString()}},
          {QStringLiteral("Wiki"), QStringLiteral("docs")});
    openPage();
    const QList<Row> shown = rows();
    QCOMPARE(shown.count(), 3);
    QCOMPARE(shown[0].name, QStringLiteral("Blank"));
    QCOMPARE(shown[0].url, QStringLiteral("<Empty Url>"));
    QCOMPARE(table()->item(0, 1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(shown[1].name, QStringLiteral("Docs"));
    QVERIFY(!shown[1].checked); // the active name differs in letter case only
    QCOMPARE(table()->item(1, 1)->foreground().color(), QColor(QStringLiteral("#00aa00")));
    QCOMPARE(shown[2].name, QStringLiteral("Wiki"));
    QVERIFY(shown[2].checked);
}

void tst_BrowserModes::addStoresNewModeAtOnce()
{
    openPage();
    QPushButton* add = m_page->findChild<QPushButton*>(QStringLiteral("btnAddMode"));
    add->click();
    add->click();
    QCOMPARE(rows().count(), 1);
    QCOMPARE(rows()[0].name, QStringLiteral("<New Mode>"));
    QCOMPARE(rows()[0].url, QStringLiteral("<Mode URL>"));
    QVERIFY(!rows()[0].checked);
    QCOMPARE(storedModes().customModes.value(QStringLiteral("<New Mode>")).toString(),
             QStringLiteral("<Mode URL>"));
    QVERIFY(restartText().contains(QStringLiteral("Application Restart Required")));
}

void tst_BrowserModes::checkingStoresActiveMode()
{
    store({{QStringLiteral("Docs"), QStringLiteral("http://127.0.0.1/docs")}}, {});
    openPage();
    table()->item(0, 0)->setCheckState(Qt::Checked);
    QCOMPARE(storedModes().activeModes, QStringList{QStringLiteral("Docs")});
    QVERIFY(restartText().contains(QStringLiteral("Application Restart Required")));
    table()->item(0, 0)->setCheckState(Qt::Unchecked);
    QVERIFY(storedModes().activeModes.isEmpty());
    QCOMPARE(storedModes().customModes.value(QStringLiteral("Docs")).toString(),
             QStringLiteral("http://127.0.0.1/docs"));
}

void tst_BrowserModes::renameFindsRowByIdentity_data()
{
    QTest::addColumn<QVariantMap>("modes");
    QTest::addColumn<QStringList>("active");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QStringList>("expectedActive");

    const QString same = QStringLiteral("http://127.0.0.1/same");
    QTest::newRow("checked mode keeps its URL and activity")
        << QVariantMap{{"Alpha", "http://127.0.0.1/a"}} << QStringList{"Alpha"} << 0
        << QVariantMap{{"Renamed", "http://127.0.0.1/a"}} << QStringList{"Renamed"};
    QTest::newRow("two modes share a URL")
        << QVariantMap{{"Alpha", same}, {"Beta", same}} << QStringList{"Beta"} << 1
        << QVariantMap{{"Alpha", same}, {"Renamed", same}} << QStringList{"Renamed"};
    QTest::newRow("first of two with the same URL")
        << QVariantMap{{"Alpha", same}, {"Beta", same}} << QStringList{} << 0
        << QVariantMap{{"Beta", same}, {"Renamed", same}} << QStringList{};
    QTest::newRow("empty URL stays empty")
        << QVariantMap{{"Alpha", ""}} << QStringList{} << 0
        << QVariantMap{{"Renamed", ""}} << QStringList{};
}

void tst_BrowserModes::renameFindsRowByIdentity()
{
    QFETCH(QVariantMap, modes);
    QFETCH(QStringList, active);
    QFETCH(int, row);
    QFETCH(QVariantMap, expected);
    QFETCH(QStringList, expectedActive);
    store(modes, active);
    openPage();
    table()->item(row, 0)->setText(QStringLiteral("Renamed"));
    QCOMPARE(storedModes().customModes, expected);
    QCOMPARE(storedModes().activeModes, expectedActive);

    // Checking the renamed row afterwards still reaches its own entry.
    table()->item(row, 0)->setCheckState(Qt::Checked);
    QCOMPARE(storedModes().customModes, expected);
    QVERIFY(storedModes().activeModes.contains(QStringLiteral("Renamed")));
}

void tst_BrowserModes::renameToOtherModesNameReplacesIt()
{
    store({{QStringLiteral("Alpha"), QStringLiteral("http://127.0.0.1/a")},
           {QStringLiteral("Beta"), QStringLiteral("http://127.0.0.1/b")}},
          {});
    openPage();
    table()->item(0, 0)->setText(QStringLiteral("Beta"));
    const QVariantMap expected{{QStringLiteral("Beta"), QStringLiteral("http://127.0.0.1/a")}};
    QCOMPARE(storedModes().customModes, expected);
    QTRY_COMPARE(table()->rowCount(), 1);

    // An emptied name keeps the mode's name.
    table()->item(0, 0)->setText(QString());
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("Beta"));
    QCOMPARE(storedModes().customModes, expected);
}

void tst_BrowserModes::clearedUrlIsNeverStoredAsText()
{
    store({{QStringLiteral("Docs"), QStringLiteral("http://127.0.0.1/docs")}}, {QStringLiteral("Docs")});
    openPage();
    QTableWidgetItem* url = table()->item(0, 1);
    url->setText(QString());
    QCOMPARE(url->text(), QStringLiteral("None specified"));
    QCOMPARE(url->foreground().color(), QColor(Qt::red));
    QCOMPARE(storedModes().customModes.value(QStringLiteral("Docs")).toString(), QString());

    // Editing the name or the check box keeps the URL empty.
    table()->item(0, 0)->setCheckState(Qt::Unchecked);
    table()->item(0, 0)->setText(QStringLiteral("Manual"));
    const BrowserModeSettings stored = storedModes();
    QCOMPARE(stored.customModes, (QVariantMap{{QStringLiteral("Manual"), QString()}}));

    url->setText(QStringLiteral("http://127.0.0.1/manual"));
    QCOMPARE(url->foreground().color(), QColor(QStringLiteral("#00aa00")));
    QCOMPARE(storedModes().customModes.value(QStringLiteral("Manual")).toString(),
             QStringLiteral("http://127.0.0.1/manual"));
}

void tst_BrowserModes::removeReachesFileWithNextWrite()
{
    store({{QStringLiteral("Alpha"), QStringLiteral("http://127.0.0.1/a")},
           {QStringLiteral("Beta"), QStringLiteral("http://127.0.0.1/b")}},
          {QStringLiteral("Alpha")});
    openPage();
    QPushButton* remove = m_page->findChild<QPushButton*>(QStringLiteral("btnRemoveMode"));
    table()->setCurrentCell(0, 1);
    QVERIFY(remove->isEnabled());
    remove->click();
    QCOMPARE(rows().count(), 1);
    QCOMPARE(rows()[0].name, QStringLiteral("Beta"));
    QCOMPARE(storedModes().customModes.count(), 2); // cancelling the dialog keeps it
    m_page->configPageApply();
    QCOMPARE(storedModes().customModes.keys(), QStringList{QStringLiteral("Beta")});
    QVERIFY(storedModes().activeModes.isEmpty());
}

void tst_BrowserModes::applyAsksAboutInvalidUrls()
{
    store({{QStringLiteral("Alpha"), QStringLiteral("http://127.0.0.1/a")}}, {});
    openPage();
    table()->item(0, 1)->setText(QString()); // stored at once
    m_page->findChild<QPushButton*>(QStringLiteral("btnAddMode"))->click();
    table()->item(0, 0)->setCheckState(Qt::Checked);
    const BrowserModeSettings before = storedModes();
    QSettings(m_file, QSettings::IniFormat).remove(QStringLiteral("Browser Modes"));

    m_page->configPageApply();
    QCOMPARE(m_page->asked, 1);
    QVERIFY(storedModes().customModes.isEmpty());

    m_page->answer = true;
    m_page->configPageApply();
    QCOMPARE(m_page->asked, 2);
    QCOMPARE(storedModes().customModes, before.customModes);
    QCOMPARE(storedModes().activeModes, before.activeModes);
}

void tst_BrowserModes::activeModesAreCreatedAtStartup()
{
    store({{QStringLiteral("Alpha"), QStringLiteral("http://127.0.0.1:1/a")},
           {QStringLiteral("Beta"), QStringLiteral("http://127.0.0.1:1/b")},
           {QStringLiteral("Gamma"), QStringLiteral("http://127.0.0.1:1/g")}},
          {QStringLiteral("Beta"), QStringLiteral("gamma"), QStringLiteral("Missing")});
    const QList<BrowserMode*> modes = BrowserMode::createActiveModes(m_file);
    QCOMPARE(modes.count(), 1);
    BrowserMode* mode = modes.first();
    QCOMPARE(mode->modeName(), QStringLiteral("Beta"));
    QCOMPARE(mode->objectName(), QStringLiteral("Beta"));
    QCOMPARE(mode->url(), QUrl(QStringLiteral("http://127.0.0.1:1/b")));
    QCOMPARE(mode->modeID(), -1);
    QCOMPARE(mode->modeWidget(), mode);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->isRegistered(mode));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->objectCategory(mode).isEmpty());
    Core::CorvexaCoreApplication::objectManager()->removeObject(mode);
    delete mode;
}

void tst_BrowserModes::invalidUrlQuestionGoesThroughQuestions()
{
    store({{QStringLiteral("Alpha"), QString()}}, {});
    ConfigPageBrowserModes page(m_file);
    page.configPageInitialize();
    QSettings(m_file, QSettings::IniFormat).remove(QStringLiteral("Browser Modes"));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No);
    page.configPageApply();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Incorrect Browser Mode Url(s) Detected")});
    QVERIFY(storedModes().customModes.isEmpty());
}

// The web engine wants shared OpenGL contexts before the application exists.
static int runBrowserModesTest(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_BrowserModes test;
    return QTest::qExec(&test, argc, argv);
}
TRV_TEST_RUNNER(runBrowserModesTest)

#include "tst_browsermodes.moc"
