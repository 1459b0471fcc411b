// The settings page "Plunify Integration" driven as a user drives it: adding
// a client folder, renaming, re-pointing, ticking and removing environments
// and editing plunify.ini, with nothing written before Apply.
#include "plunifytestsession.h"

#include <PlunifyAddin/configpageplunify.h>
#include <PlunifyAddin/plunify_plugin.h>

#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <testsupport/scriptedanswers.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::ConfigPagePlunify;
using Plugins::Plunify_Manager;

class tst_ConfigPagePlunify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void inPathOnly();
    void addRenameTickApply();
    void renameFindsEntryByName();
    void renameToTakenNameRefused();
    void clearedPathStoredEmpty();
    void removeActive();
    void configurationWrittenOnApply();
    void helpShowsThePluginsSettingsPage();

private:
    void store(const QVariantMap& environments, const QString& active);
    QVariantMap storedEnvironments() const;
    QString storedActive() const;
    int rowOf(const QString& name) const;
    void clickCell(int row, int column);
    void editCell(int row, int column, const QString& text);
    QTableWidget* table() const;
    QPushButton* button(const char* name) const;

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_clients;
    QString m_clientA;
    QString m_clientB;
    ConfigPagePlunify* m_page = nullptr;
};

void tst_ConfigPagePlunify::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_clientA = PlunifyTest::makeClient(m_clients, QStringLiteral("client a"));
    m_clientB = PlunifyTest::makeClient(m_clients, QStringLiteral("client b"));
}

void tst_ConfigPagePlunify::init()
{
    QVERIFY(PlunifyTest::useSettingsFixture(QString()));
    PlunifyTest::setPlunifyHome(QString());
}

void tst_ConfigPagePlunify::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

void tst_ConfigPagePlunify::store(const QVariantMap& environments, const QString& active)
{
    QSettings settings(PlunifyTest::localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Plugins/Plunify Integration/environments"), environments);
    settings.setValue(QStringLiteral("Plugins/Plunify Integration/active_environment"), active);
    settings.sync();
    m_page = new ConfigPagePlunify;
    m_page->configPageInitialize();
    m_page->resize(700, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

QVariantMap tst_ConfigPagePlunify::storedEnvironments() const
{
    const QSettings settings(PlunifyTest::localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Plugins/Plunify Integration/environments")).toMap();
}

QString tst_ConfigPagePlunify::storedActive() const
{
    const QSettings settings(PlunifyTest::localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Plugins/Plunify Integration/active_environment")).toString();
}

QTableWidget* tst_ConfigPagePlunify::table() const
{
    return m_page->findChild<QTableWidget*>(QStringLiteral("tableEnvironments"));
}

QPushButton* tst_ConfigPagePlunify::button(const char* name) const
{
    return m_page->findChild<QPushButton*>(QLatin1String(name));
}

int tst_ConfigPagePlunify::rowOf(const QString& name) const
{
    const QList<QTableWidgetItem*> found = table()->findItems(name, Qt::MatchExactly);
    for (QTableWidgetItem* item : found) {
        if (item->column() == 0)
            return item->row();
    }
    return -1;
}

void tst_ConfigPagePlunify::clickCell(int row, int column)
{
    QTableWidget* t = table();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(row, column)).center());
}

// Double-click opens the cell's editor; the text replaces the cell's.
void tst_ConfigPagePlunify::editCell(int row, int column, const QString& text)
{
    QTableWidget* t = table();
    const QPoint at = t->visualItemRect(t->item(row, column)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor's text on its next turn.
    QCoreApplication::processEvents();
}

// With no stored environments: the built-in one alone, ticked, without a
// folder while PLUNIFY_HOME is unset, and nothing is written.
void tst_ConfigPagePlunify::inPathOnly()
{
    store(QVariantMap(), QStringLiteral("Gone"));
    QFile::remove(PlunifyTest::localSettingsPath());
    QTableWidget* t = table();
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(t->item(0, 0)->text(), Plunify_Manager::inPathEnvironmentName());
    QCOMPARE(t->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("None specified"));
    QCOMPARE(t->item(0, 1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(t->item(0, 2)->text(), QStringLiteral("Unknown Version"));
    QVERIFY(!(t->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(t->item(0, 1)->flags() & Qt::ItemIsEditable));
    clickCell(0, 1);
    QVERIFY(!button("btnRemoveEnvironment")->isEnabled());
    QVERIFY(m_page->findChild<QTabWidget*>(QStringLiteral("tabWidgetSelectedEnvironment"))->isVisible());
    QVERIFY(m_page->configEditor()->toPlainText().startsWith(QStringLiteral("Configuration file not found")));
    QVERIFY(m_page->configEditor()->isReadOnly());
    QVERIFY(!QFile::exists(PlunifyTest::localSettingsPath()));
    QCOMPARE(m_page->configPageTitle(), QStringLiteral("Plunify Integration"));
    QCOMPARE(m_page->configPageIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

void tst_ConfigPagePlunify::addRenameTickApply()
{
    PlunifyTest::setPlunifyHome(m_clientB);
    store(QVariantMap(), QString());
    TestSupport::ScriptedAnswers answers;
    answers.answerCancel();
    QTest::mouseClick(button("btnAddEnvironment"), Qt::LeftButton);
    QCOMPARE(table()->rowCount(), 1);
    answers.answerText(m_clientA);
    QTest::mouseClick(button("btnAddEnvironment"), Qt::LeftButton);
    QCOMPARE(answers.records().last().question.directory, m_clientB);
    // Sorted by name: "New Environment" before "Plunify In Path".
    QCOMPARE(rowOf(QStringLiteral("New Environment")), 0);
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(table()->item(0, 1)->text(), m_clientA);
    QCOMPARE(table()->item(0, 1)->foreground().color(), QColor(QStringLiteral("#00aa00")));
    QVERIFY(button("btnRemoveEnvironment")->isEnabled());
    QCOMPARE(m_page->configEditor()->toPlainText(),
             QString::fromUtf8(TestSupport::readFile(m_clientA + QStringLiteral("/plunify.ini"))));

    editCell(0, 0, QStringLiteral("Lab"));
    const int lab = rowOf(QStringLiteral("Lab"));
    QVERIFY(lab >= 0);
    clickCell(lab, 0);
    QTest::keyClick(table(), Qt::Key_Space);
    QCOMPARE(table()->item(lab, 0)->checkState(), Qt::Checked);
    QCOMPARE(table()->item(rowOf(Plunify_Manager::inPathEnvironmentName()), 0)->checkState(), Qt::Unchecked);
    // Unticking the active one leaves it ticked.
    QTest::keyClick(table(), Qt::Key_Space);
    QCOMPARE(table()->item(lab, 0)->checkState(), Qt::Checked);

    QVERIFY(storedEnvironments().isEmpty());
    QCOMPARE(storedActive(), QString());
    m_page->configPageApply();
    QCOMPARE(storedEnvironments(), (QVariantMap{{"Lab", m_clientA}}));
    QCOMPARE(storedActive(), QStringLiteral("Lab"));
    QCOMPARE(Plunify_Manager::instance()->activeClientScriptPath(QStringLiteral("ise")),
             m_clientA + QStringLiteral("/tcl/ise/cloudcompile.tcl"));
}

// Two environments share one folder: renaming the second renames that one.
void tst_ConfigPagePlunify::renameFindsEntryByName()
{
    store({{"Alpha", m_clientA}, {"Beta", m_clientA}}, QStringLiteral("Beta"));
    editCell(rowOf(QStringLiteral("Beta")), 0, QStringLiteral("Gamma"));
    const QVariantMap expected{{"Alpha", m_clientA}, {"Gamma", m_clientA}, {"Plunify In Path", QString()}};
    QCOMPARE(m_page->environments(), expected);
    QCOMPARE(m_page->activeEnvironment(), QStringLiteral("Gamma"));
    QCOMPARE(table()->item(rowOf(QStringLiteral("Gamma")), 0)->checkState(), Qt::Checked);
    m_page->configPageApply();
    QCOMPARE(storedEnvironments(), (QVariantMap{{"Alpha", m_clientA}, {"Gamma", m_clientA}}));
    QCOMPARE(storedActive(), QStringLiteral("Gamma"));
}

void tst_ConfigPagePlunify::renameToTakenNameRefused()
{
    store({{"Alpha", m_clientA}, {"Beta", m_clientB}}, QStringLiteral("Alpha"));
    TestSupport::ScriptedAnswers answers;
    for (const QString& taken : {QStringLiteral("Alpha"), Plunify_Manager::inPathEnvironmentName()}) {
        editCell(rowOf(QStringLiteral("Beta")), 0, taken);
        QCOMPARE(answers.askedTitles().last(), QStringLiteral("Environment Name Already In Use"));
    }
    editCell(rowOf(QStringLiteral("Beta")), 0, QStringLiteral("  "));
    QCOMPARE(table()->rowCount(), 3);
    QCOMPARE(m_page->environments(), (QVariantMap{{"Alpha", m_clientA}, {"Beta", m_clientB}, {"Plunify In Path", QString()}}));
}

void tst_ConfigPagePlunify::clearedPathStoredEmpty()
{
    store({{"Alpha", m_clientA}}, QStringLiteral("Alpha"));
    const int row = rowOf(QStringLiteral("Alpha"));
    editCell(row, 1, QString());
    QCOMPARE(table()->item(row, 1)->text(), QStringLiteral("None specified"));
    QCOMPARE(table()->item(row, 1)->foreground().color(), QColor(Qt::red));
    QVERIFY(m_page->configEditor()->isReadOnly());
    m_page->configPageApply();
    QCOMPARE(storedEnvironments(), (QVariantMap{{"Alpha", QString()}}));
    // A path typed with blanks around it keeps its inner blank.
    editCell(row, 1, QStringLiteral(" ") + m_clientB + QStringLiteral(" "));
    m_page->configPageApply();
    QCOMPARE(storedEnvironments(), (QVariantMap{{"Alpha", m_clientB}}));
    QCOMPARE(table()->item(row, 1)->foreground().color(), QColor(QStringLiteral("#00aa00")));
}

void tst_ConfigPagePlunify::removeActive()
{
    store({{"Alpha", m_clientA}, {"Beta", m_clientB}}, QStringLiteral("Beta"));
    clickCell(rowOf(Plunify_Manager::inPathEnvironmentName()), 0);
    QVERIFY(!button("btnRemoveEnvironment")->isEnabled());
    clickCell(rowOf(QStringLiteral("Beta")), 1);
    QTest::mouseClick(button("btnRemoveEnvironment"), Qt::LeftButton);
    QCOMPARE(rowOf(QStringLiteral("Beta")), -1);
    QCOMPARE(table()->item(rowOf(Plunify_Manager::inPathEnvironmentName()), 0)->checkState(), Qt::Checked);
    QCOMPARE(m_page->activeEnvironment(), Plunify_Manager::inPathEnvironmentName());
    QCOMPARE(storedActive(), QStringLiteral("Beta"));
    m_page->configPageApply();
    QCOMPARE(storedEnvironments(), (QVariantMap{{"Alpha", m_clientA}}));
    QCOMPARE(storedActive(), Plunify_Manager::inPathEnvironmentName());
    // The client folder is the user's: nothing on disk goes.
    QVERIFY(QFile::exists(m_clientB + QStringLiteral("/plunify.ini")));
}

void tst_ConfigPagePlunify::configurationWrittenOnApply()
{
    store({{"Alpha", m_clientA}, {"Beta", m_clientB}}, QStringLiteral("Alpha"));
    const QByteArray original = TestSupport::readFile(m_clientA + QStringLiteral("/plunify.ini"));
    clickCell(rowOf(QStringLiteral("Alpha")), 0);
    QPlainTextEdit* text = m_page->configEditor()->codeEditor();
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("jobs=4"));
    QTest::keyClick(text, Qt::Key_Return);
    clickCell(rowOf(QStringLiteral("Beta")), 0);
    QCOMPARE(m_page->configEditor()->toPlainText(), QString::fromUtf8(original));
    QCOMPARE(TestSupport::readFile(m_clientA + QStringLiteral("/plunify.ini")), original);
    // Back on the edited one, the edit is still there.
    clickCell(rowOf(QStringLiteral("Alpha")), 0);
    QCOMPARE(m_page->configEditor()->toPlainText(), QString::fromUtf8(original) + QStringLiteral("jobs=4\n"));
    QVERIFY(m_page->writeSettings());
    QCOMPARE(TestSupport::readFile(m_clientA + QStringLiteral("/plunify.ini")), original + "jobs=4\n");
    QCOMPARE(TestSupport::readFile(m_clientB + QStringLiteral("/plunify.ini")), original);
}

// "Help" in the settings window shows the plug-in's page about these
// settings, from the help collection the plug-in registers.
void tst_ConfigPagePlunify::helpShowsThePluginsSettingsPage()
{
    QVERIFY(QFile::exists(Plugins::Plunify_Plugin::helpCollection()));
    CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager();
    help->registerFile(Plugins::Plunify_Plugin::helpCollection());
    store({}, QString());
    CoreGui::ConfigurationWidget settings;
    settings.initialize({m_page});
    QVERIFY(settings.setActivePage(QStringLiteral("Plunify Integration")));
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QPushButton* helpButton = settings.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
    QVERIFY(helpButton->isEnabled());
    QTest::mouseClick(helpButton, Qt::LeftButton);
    QTextBrowser* window = help->helpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->source(), QUrl(m_page->configPageHelpID()));
    QVERIFY2(window->toPlainText().contains(QStringLiteral("PLUNIFY_HOME")), qPrintable(window->toPlainText()));
    window->close();
    settings.hide();
    m_page->setParent(nullptr);
}

TRV_TEST_MAIN(tst_ConfigPagePlunify)
#include "tst_configpageplunify.moc"
