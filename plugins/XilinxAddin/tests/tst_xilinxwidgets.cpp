#include "xilinxtestsession.h"

#include <XilinxAddin/configpagexilinx.h>
#include <XilinxAddin/xilinxaddinplugin.h>
#include <XilinxAddin/xilinxdeviceselectionwidget.h>
#include <XilinxAddin/xilinxmanager.h>

#include <FirmwareBase/firmwaredesignmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/deferredconfigpage.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>
#include <extensionsystem/extensionsystemcore.h>
#include <testsupport/scriptedanswers.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::ConfigPageXilinx;
using Plugins::XilinxDeviceSelectionWidget;
using Plugins::XilinxManager;

// The device selection widget, the "Xilinx Integration" settings page and the
// plug-in object, driven offscreen through clicks, keys and check boxes, on
// installations with stand-in tools.
class tst_XilinxWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chainFollowsTheEnvironment();
    void environmentChoiceActivates();
    void activeIseWithoutVivado();
    void setCurrentPart_data();
    void setCurrentPart();
    void unknownEnvironmentsFromOutside();
    void savedParts();
    void savedPartNameWithSeparatorIsRefused();
    void teamSettingsPathChangeReloads();

    void pageRows();
    void pageCheckRenameAndPath();
    void pageAddKeepsEveryEnvironment();
    void pageRemovals();

    void pluginIdentityAndDependency();

private:
    XilinxManager* manager() const { return XilinxManager::instance(); }
    // Finds a descendant by its object name and gives nullptr if there is none. The object names
    // in the widgets are therefore part of what these tests depend on; renaming one means changing
    // the strings here too.
    QComboBox* combo(QWidget* w, const char* name) const { return w->findChild<QComboBox*>(name); }
    QPushButton* button(QWidget* w, const char* name) const { return w->findChild<QPushButton*>(name); }
    void selectWithKeys(QComboBox* box, const QString& text);
    void editCell(QTableWidget* table, int row, int column, const QString& text);
    int rowOf(QTableWidget* table, const QString& name) const;
    void setTeamSettings(const QString& path);

    TestSupport::TemporaryFolder m_session;
    // Holds the installations and the team ini files, so its contents carry over from one test to
    // the next unless init() removes them.
    TestSupport::TemporaryFolder m_work;
    QString m_ise;
    QString m_ise2;
    QString m_vivado;
};

void tst_XilinxWidgets::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip all test functions, so none of them runs
    // against a half-built session.
    QVERIFY(XilinxTest::startSession(m_session));
    m_ise = XilinxTest::makeIseInstallation(m_work.filePath("ise"), "14.7");
    m_ise2 = XilinxTest::makeIseInstallation(m_work.filePath("ise2"), "14.4");
    m_vivado = XilinxTest::makeVivadoInstallation(m_work.filePath("vivado"), "2013.2");
    // Settings scripts that do nothing, so activation runs them quickly.
    for (const QString& script : {m_work.filePath("ise/settings64.sh"), m_work.filePath("ise2/settings64.sh"),
                                  m_vivado + "/settings64.sh"})
        XilinxTest::writeExecutable(script, "true\n");
}

void tst_XilinxWidgets::init()
{
    // pageRemovals() sets this variable for the whole process. pageRows() expects the "ISE In
    // Path" row to have no path, so it has to be cleared before each test.
    qunsetenv("XILINX");
    // The arguments are the ISE map, the Vivado map, the active ISE name and the active Vivado
    // name. Tests that need other environments call this again before they create their widget, or
    // notify the manager afterwards.
    XilinxTest::setEnvironments({{"ise", m_ise}}, {{"viv", m_vivado}}, "ise", "viv");
    // teamSettingsPathChangeReloads() leaves the path on another file and savedParts() leaves
    // entries behind. Resetting the path and deleting the file gives every test an empty list of
    // saved parts; a file that is already missing is no problem.
    setTeamSettings(m_work.filePath("team.ini"));
    QFile::remove(m_work.filePath("team.ini"));
}

void tst_XilinxWidgets::setTeamSettings(const QString& path)
{
    FirmwareBase::FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(path);
}

// Moves to an entry with arrow keys, as a user would, because setCurrentIndex() does not emit the
// combo box's activated signal. Entries on the way are selected too: from index 0 to 2 takes two
// Key_Down presses and passes index 1. If the entry is already current, no key is sent and nothing
// is activated.
void tst_XilinxWidgets::selectWithKeys(QComboBox* box, const QString& text)
{
    box->setFocus();
    const int target = box->findText(text);
    // Guards the loop below: with a target of -1 it would press Key_Up at index 0 forever. A
    // failed check leaves this helper only; the calling test is marked as failed but carries on.
    QVERIFY2(target >= 0, qPrintable(text));
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Edits a cell the way a user does: a click makes it current, F2 opens the editor, and Return
// commits the text. The cell must exist and be editable, or no editor is found and the check below
// fails.
void tst_XilinxWidgets::editCell(QTableWidget* table, int row, int column, const QString& text)
{
    const QRect rect = table->visualItemRect(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::keyClick(table, Qt::Key_F2);
    // A closed editor may still wait for its deletion.
    QLineEdit* editor = nullptr;
    // Item views parent their editors to the viewport, so an earlier one can still be among the
    // children. Being visible and covering the centre of the cell identifies the right one.
    for (QLineEdit* candidate : table->viewport()->findChildren<QLineEdit*>()) {
        if (candidate->isVisible() && candidate->geometry().contains(rect.center()))
            editor = candidate;
    }
    QVERIFY(editor);
    // Selecting the old text makes the typed text replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over from the event loop.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

int tst_XilinxWidgets::rowOf(QTableWidget* table, const QString& name) const
{
    // Compares the name column exactly, including case. The tests that change a table ask for the
    // row again after each change instead of keeping a number, since an edit may refill or reorder
    // the table.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// With both scopes the active Vivado environment is chosen; each choice
// reloads the ones after it, and the part name follows.
void tst_XilinxWidgets::chainFollowsTheEnvironment()
{
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse | XilinxManager::ScopeVivado, QString(), true, true);
    widget.show();
    QCOMPARE(widget.currentEnvironment(), QString("viv"));
    QCOMPARE(combo(&widget, "cmbEnvironments")->count(), 2);
    // The default part (virtex6) is not a Vivado family: the first one stays.
    QCOMPARE(widget.currentArchitecture(), QString("artix7"));
    QCOMPARE(widget.currentDevice(), QString("xc7a100t"));
    // The name is built as device, speed, dash, package, and the speed brings its own leading
    // dash: "xc7a100t", "-1" and "csg324" give "xc7a100t-1-csg324".
    QCOMPARE(widget.currentPartName(), QString("xc7a100t-1-csg324"));
    QVERIFY(combo(&widget, "cmbFamily")->isEnabled());

    // Created after the constructor, so the spy records just the changes caused by the choices
    // below.
    QSignalSpy selection(&widget, &XilinxDeviceSelectionWidget::selectionChanged);
    selectWithKeys(combo(&widget, "cmbEnvironments"), "ise");
    // The previous family, artix7, does not exist here. The widget does not go back to the default
    // part's virtex6 on a change of environment, which is why virtex6 is chosen by hand next.
    QCOMPARE(widget.currentArchitecture(), QString("aspartan3"));
    selectWithKeys(combo(&widget, "cmbFamily"), "virtex6");
    QCOMPARE(widget.currentDevice(), QString("xc6vlx240t"));
    selectWithKeys(combo(&widget, "cmbDevice"), "xc6vlx75t");
    QCOMPARE(combo(&widget, "cmbPackage")->count(), 2);
    QCOMPARE(widget.currentSpeed(), QString("-1"));
    QCOMPARE(widget.currentPartName(), QString("xc6vlx75t-1-ff484"));
    QVERIFY(!selection.isEmpty());
    // Stepping with arrow keys can emit for parts passed on the way, so just the last signal is
    // compared; its argument is the full part name.
    QCOMPARE(selection.last().first().toString(), widget.currentPartName());
    // This format leaves out the speed and the dash: "xc6vlx75t" and "ff484" are joined directly.
    QCOMPARE(widget.currentPart(XilinxManager::DevicePackage), QString("xc6vlx75tff484"));

    // Another environment that offers the part keeps it.
    XilinxTest::setEnvironments({{"ise", m_ise}, {"ise2", m_ise2}}, {{"viv", m_vivado}}, "ise", "viv");
    // The widget is already open, so its list has to take in "ise2" before the keys below can
    // reach it.
    manager()->notifyIseEnvironmentsChanged();
    selectWithKeys(combo(&widget, "cmbEnvironments"), "ise2");
    QCOMPARE(widget.currentPartName(), QString("xc6vlx75t-1-ff484"));
}

void tst_XilinxWidgets::environmentChoiceActivates()
{
    XilinxTest::setEnvironments({{"ise", m_ise}, {"ise2", m_ise2}}, {{"viv", m_vivado}}, "ise", "viv");
    QSignalSpy activated(manager(), &XilinxManager::activeIseEnvironmentChanged);
    // Naming an environment in the constructor shows it without activating it: the widget is on
    // "ise2" while the manager stays on "ise". Activation takes a choice by the user.
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse, "ise2", false, false);
    QCOMPARE(widget.currentEnvironment(), QString("ise2"));
    QCOMPARE(activated.size(), 0);
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("ise"));
    widget.show();
    // The detour through "ise" is needed because the widget already shows "ise2"; selecting that
    // directly would send no key.
    selectWithKeys(combo(&widget, "cmbEnvironments"), "ise");
    selectWithKeys(combo(&widget, "cmbEnvironments"), "ise2");
    QVERIFY(!activated.isEmpty());
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("ise2"));
}

void tst_XilinxWidgets::activeIseWithoutVivado()
{
    // With no Vivado environment at all, the widget has to fall back to the active ISE one,
    // although both scopes are requested.
    XilinxTest::setEnvironments({{"ise", m_ise}}, QVariantMap(), "ise");
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse | XilinxManager::ScopeVivado, QString(), true, false);
    QCOMPARE(widget.currentEnvironment(), QString("ise"));
    // The default part's family is offered, its device is not.
    QCOMPARE(widget.currentArchitecture(), QString("virtex6"));
    QVERIFY(combo(&widget, "cmbDevice")->isEnabled());
}

void tst_XilinxWidgets::setCurrentPart_data()
{
    // The four texts are architecture, device, package and speed, in the order setCurrentPart()
    // takes them. The expected name puts the speed before the package.
    QTest::addColumn<QStringList>("part");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("emits");

    QTest::newRow("exact") << QStringList{"virtex6", "xc6vlx75t", "ff784", "-2"} << true << "xc6vlx75t-2-ff784"
                           << true;
    // Family, device and package match regardless of case, and the name comes back in the spelling
    // the lists use.
    QTest::newRow("family in other case") << QStringList{"VIRTEX6", "XC6VLX75T", "FF784", "-2"} << true
                                          << "xc6vlx75t-2-ff784" << true;
    QTest::newRow("unknown speed takes the first") << QStringList{"virtex6", "xc6vlx75t", "ff784", "-9"} << true
                                                   << "xc6vlx75t-1-ff784" << true;
    // Unlike the other three texts, the speed has to match in case as well. "-1l" matches nothing,
    // so the first speed, "-1", is taken and the call still succeeds.
    QTest::newRow("speed compared exactly") << QStringList{"virtex6", "xc6vlx75t", "ff784", "-1l"} << true
                                            << "xc6vlx75t-1-ff784" << true;
    // Empty texts mean no preference and count as success. The signal is emitted even though the
    // resulting name equals the starting one.
    QTest::newRow("empty device and package") << QStringList{"virtex6", "", "", ""} << true
                                              << "xc6vlx240t-1-ff1156" << true;
    // With an empty architecture the other three texts are not looked up: "x", "y" and "z" would
    // be refused otherwise. The part stays as it was.
    QTest::newRow("empty architecture") << QStringList{"", "x", "y", "z"} << true << "xc6vlx240t-1-ff1156" << true;
    // The family is checked first, so a refusal at this point leaves the whole selection
    // untouched.
    QTest::newRow("unknown family") << QStringList{"kintex7", "", "", ""} << false << "xc6vlx240t-1-ff1156"
                                    << false;
    // A false result does not mean that nothing changed. The device is not found, and the widget
    // is left without a valid part.
    QTest::newRow("unknown device") << QStringList{"virtex6", "xc6vlx76t", "", ""} << false
                                    << "Invalid Part Selection" << false;
    // Here the device has already moved to xc6vlx75t when the package is refused, so the name
    // shows that device with its first package and speed. No signal reports this.
    QTest::newRow("unknown package") << QStringList{"virtex6", "xc6vlx75t", "ff1", ""} << false
                                     << "xc6vlx75t-1-ff484" << false;
}

void tst_XilinxWidgets::setCurrentPart()
{
    QFETCH(QStringList, part);
    QFETCH(bool, result);
    QFETCH(QString, name);
    QFETCH(bool, emits);

    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse, "ise", true, false);
    // Every data row starts from this known part. It is set before the spy exists, so its own
    // signal is not counted.
    QVERIFY(widget.setCurrentPart("virtex6", "xc6vlx240t", "ff1156", "-1"));
    QSignalSpy selection(&widget, &XilinxDeviceSelectionWidget::selectionChanged);
    QCOMPARE(widget.setCurrentPart(part.at(0), part.at(1), part.at(2), part.at(3)), result);
    QCOMPARE(widget.currentPartName(), name);
    QCOMPARE(!selection.isEmpty(), emits);
    QCOMPARE(combo(&widget, "cmbFamily")->isEnabled(), true);
}

void tst_XilinxWidgets::unknownEnvironmentsFromOutside()
{
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse | XilinxManager::ScopeVivado, QString(), true, true);
    QComboBox* environments = combo(&widget, "cmbEnvironments");
    widget.setActiveEnvironment("elsewhere");
    widget.setActiveEnvironment("nowhere");
    // Index 2 is the first place after the known "ise" and "viv".
    QCOMPARE(environments->findText("Unknown Environment"), 2);
    // Each unknown name adds an entry of its own with the same text: 2 known and 2 unknown make 4.
    // Returning to a known environment below takes one of them away, which leaves 3.
    QCOMPARE(environments->count(), 4);
    QCOMPARE(widget.currentEnvironment(), QString("Unknown Environment"));
    QVERIFY(!combo(&widget, "cmbFamily")->isEnabled());
    widget.setActiveEnvironment("ise");
    QCOMPARE(environments->count(), 3);
    QVERIFY(combo(&widget, "cmbFamily")->isEnabled());
    QCOMPARE(widget.currentEnvironment(), QString("ise"));
}

// Saved parts live in the team settings file; saving under a taken name asks
// first, and the list picks a part back with a click.
void tst_XilinxWidgets::savedParts()
{
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse, "ise", true, false);
    widget.show();
    auto* list = widget.findChild<QListWidget*>("listParts");
    QVERIFY(widget.setCurrentPart("virtex6", "xc6vlx75t", "ff784", "-2"));
    const QString team = m_work.filePath("team.ini");
    {
        // The scripted answers must exist before the click, because the dialog opens and is
        // answered during it. The block gives each dialog sequence its own answers and its own
        // record of titles.
        TestSupport::ScriptedAnswers answers;
        answers.answerText("fast");
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList{"Save Part Information"});
    }
    // Each saved part is a group named after it, and part_name holds the four texts in the order
    // of setCurrentPart().
    QCOMPARE(QSettings(team, QSettings::IniFormat).value("Saved_Parts/Xilinx/fast/part_name").toStringList(),
             QStringList({"virtex6", "xc6vlx75t", "ff784", "-2"}));
    // A part with a different device, so that the stored value tells whether the entry was
    // overwritten.
    QVERIFY(widget.setCurrentPart("virtex6", "xc6vlx240t", "ff1759", "-3"));
    // No has to come before Yes: it must leave xc6vlx75t in the file, which could not be told
    // apart once Yes has stored xc6vlx240t.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText("fast").answerButton(answer);
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList({"Save Part Information", "Duplicate Parts Found"}));
        QCOMPARE(QSettings(team, QSettings::IniFormat).value("Saved_Parts/Xilinx/fast/part_name").toStringList().at(1),
                 answer == QMessageBox::Yes ? QString("xc6vlx240t") : QString("xc6vlx75t"));
    }
    // Overwriting replaces the entry and adds no second row.
    QCOMPARE(list->count(), 1);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText("another");
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
    }
    // The list is in name order, so "another" comes first although it was saved later, and "fast"
    // moves to row 1.
    QCOMPARE(list->item(0)->text(), QString("another"));

    // Picking "fast" selects its part and enables the buttons.
    QVERIFY(widget.setCurrentPart("virtex6", "xc6vlx75t", "ff484", "-1"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(widget.currentPartName(), QString("xc6vlx240t-3-ff1759"));
    QVERIFY(button(&widget, "btnUpdateSelected")->isEnabled());
    QVERIFY(widget.findChild<Marrowkit::DetailsWidget*>() != nullptr);

    // Changing the part leaves "fast" selected in the list, so the update below stores the new
    // part under that name.
    QVERIFY(widget.setCurrentPart("virtex6", "xc6vlx75", "ff484", "-2"));
    QTest::mouseClick(button(&widget, "btnUpdateSelected"), Qt::LeftButton);
    QCOMPARE(QSettings(team, QSettings::IniFormat).value("Saved_Parts/Xilinx/fast/part_name").toStringList(),
             QStringList({"virtex6", "xc6vlx75", "ff484", "-2"}));
    QTest::mouseClick(button(&widget, "btnRemoveSelected"), Qt::LeftButton);
    // The group is still there because "another" remains in it.
    QCOMPARE(QSettings(team, QSettings::IniFormat).childGroups(), QStringList{"Saved_Parts"});
    QCOMPARE(list->count(), 1);
    QVERIFY(button(&widget, "btnRemoveSelected")->isEnabled());
    // Removing a part leaves no current row, and a further click on the button must not remove
    // "another".
    QVERIFY(!list->currentItem());
    QTest::mouseClick(button(&widget, "btnRemoveSelected"), Qt::LeftButton);
    QCOMPARE(list->count(), 1);

    // A saved part that is not four texts changes nothing.
    QSettings(team, QSettings::IniFormat).setValue("Saved_Parts/Xilinx/broken/part_name", QStringList{"a", "b"});
    // The entry was written to the file directly, so the widget has to be told to read it again.
    // In name order "broken" then follows "another" at row 1.
    widget.handleTeamSettingsFileChanged();
    const QString before = widget.currentPartName();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->currentItem()->text(), QString("broken"));
    QCOMPARE(widget.currentPartName(), before);
    QVERIFY(!button(&widget, "btnUpdateSelected")->isEnabled());

    QTest::mouseClick(button(&widget, "btnSetCurrentPartDefault"), Qt::LeftButton);
    QCOMPARE(manager()->defaultPart(XilinxManager::FormatAutomatic), before);
    // The default part lives in the shared manager and init() does not reset it. Tests that build
    // a widget without a part rely on this virtex6 default.
    manager()->setDefaultPart("virtex6", "xc6vcx130t", "ff1156", "-1");
}

void tst_XilinxWidgets::savedPartNameWithSeparatorIsRefused()
{
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse, "ise", true, false);
    // QSettings uses the slash to separate groups, so "team/fast" would become a group "fast"
    // inside a group "team" instead of one part name. The backslash is refused as well.
    for (const QString& name : {QString("team/fast"), QString("team\\fast")}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(name);
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList({"Save Part Information", "Invalid Part Name"}));
    }
    QCOMPARE(widget.findChild<QListWidget*>("listParts")->count(), 0);
    QVERIFY(QSettings(m_work.filePath("team.ini"), QSettings::IniFormat).allKeys().isEmpty());
}

void tst_XilinxWidgets::teamSettingsPathChangeReloads()
{
    const QString other = m_work.filePath("other-team.ini");
    // Listing goes by the group name alone, so four texts that match no real part are enough here.
    QSettings(other, QSettings::IniFormat).setValue("Saved_Parts/Xilinx/theirs/part_name", QStringList{"a", "b", "c", "d"});
    XilinxDeviceSelectionWidget widget(XilinxManager::ScopeIse, "ise", true, false);
    auto* list = widget.findChild<QListWidget*>("listParts");
    QCOMPARE(list->count(), 0);
    // Nothing else tells the widget to reload: changing the path alone must refresh a list that is
    // already open, before the call returns.
    setTeamSettings(other);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QString("theirs"));
}

void tst_XilinxWidgets::pageRows()
{
    ConfigPageXilinx page;
    page.configPageInitialize();
    page.show();
    auto* ise = page.findChild<QTableWidget*>("tableIseEnvironments");
    // One stored environment plus the built-in "ISE In Path" row, which is listed even when XILINX
    // is not set.
    QCOMPARE(ise->rowCount(), 2);
    const int inPath = rowOf(ise, "ISE In Path");
    QCOMPARE(ise->item(inPath, 1)->text(), QString("None specified"));
    QCOMPARE(ise->item(inPath, 1)->foreground().color(), QColor(Qt::red));
    // The name and path of this row do not come from the stored map, so neither can be edited.
    QVERIFY(!(ise->item(inPath, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(ise->item(inPath, 1)->flags() & Qt::ItemIsEditable));
    const int row = rowOf(ise, "ise");
    QCOMPARE(ise->item(row, 0)->checkState(), Qt::Checked);
    // Green marks a path where an installation was recognized; red marks a missing or unusable
    // one.
    QCOMPARE(ise->item(row, 1)->foreground().color(), QColor("#00aa00"));
    QCOMPARE(ise->item(row, 2)->text(), QString("14.7"));
    auto* vivado = page.findChild<QTableWidget*>("tableVivadoEnvironments");
    QCOMPARE(vivado->item(0, 2)->text(), QString("2013.2"));
    QCOMPARE(page.configPageTitle(), QString("Xilinx Integration"));
    QVERIFY(!page.configPageIcon().isNull());
    QVERIFY(page.deviceWidget());

    // "ISE In Path" cannot be removed.
    QTest::mouseClick(ise->viewport(), Qt::LeftButton, {}, ise->visualItemRect(ise->item(inPath, 0)).center());
    QVERIFY(!button(&page, "btnRemoveIseEnvironment")->isEnabled());
    QTest::mouseClick(ise->viewport(), Qt::LeftButton, {}, ise->visualItemRect(ise->item(row, 1)).center());
    QVERIFY(button(&page, "btnRemoveIseEnvironment")->isEnabled());
    page.configPageApply();
    const QSettings settings(XilinxTest::localSettingsPath(), QSettings::IniFormat);
    // Applying the page must not write the built-in row to the settings as if it were a stored
    // environment.
    QCOMPARE(settings.value("Plugins/Xilinx ISE Integration/environments").toMap().keys(), QStringList{"ise"});
}

// Checking a row makes it active; a rename keeps the entry's path and the
// check; a name in use is refused; a path is trimmed only.
void tst_XilinxWidgets::pageCheckRenameAndPath()
{
    // Both names share one path, so an entry can be told apart by its name only. A rename that
    // searched by path could change the wrong one.
    XilinxTest::setEnvironments({{"ise", m_ise}, {"twin", m_ise}}, {{"viv", m_vivado}}, "ise", "viv");
    ConfigPageXilinx page;
    page.configPageInitialize();
    page.show();
    auto* ise = page.findChild<QTableWidget*>("tableIseEnvironments");
    QSignalSpy changed(manager(), &XilinxManager::iseEnvironmentsChanged);
    QSignalSpy activated(manager(), &XilinxManager::activeIseEnvironmentChanged);

    ise->item(rowOf(ise, "twin"), 0)->setCheckState(Qt::Checked);
    QCOMPARE(ise->item(rowOf(ise, "ise"), 0)->checkState(), Qt::Unchecked);
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("twin"));
    // Checking "twin" also unchecks "ise", yet the page reports a single change. The unchecking
    // must not count as a second edit.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(activated.size(), 0);

    // Renaming "twin" (active, same path as "ise") changes twin's entry only.
    editCell(ise, rowOf(ise, "twin"), 0, "renamed");
    const QVariantMap stored = QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
                                   .value("Plugins/Xilinx ISE Integration/environments")
                                   .toMap();
    QCOMPARE(stored.keys(), QStringList({"ise", "renamed"}));
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("renamed"));
    QCOMPARE(ise->item(rowOf(ise, "renamed"), 0)->checkState(), Qt::Checked);

    {
        TestSupport::ScriptedAnswers answers;
        // "viv" belongs to a Vivado environment: names are unique across both tools, not just
        // within one table. After the refusal the cell shows its old name again.
        editCell(ise, rowOf(ise, "renamed"), 0, "viv");
        QCOMPARE(answers.askedTitles(), QStringList{"Environment Name Already In Use"});
    }
    QVERIFY(rowOf(ise, "renamed") >= 0);
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("renamed"));
    QCOMPARE(manager()->iseEnvironments(false), QStringList({"ise", "renamed"}));

    const QString spaced = m_work.filePath("folder  with   blanks");
    // Blanks at both ends go, while the double and triple blanks inside the folder name stay,
    // since they are part of the path.
    editCell(ise, rowOf(ise, "ise"), 1, "  " + spaced + "  ");
    QCOMPARE(manager()->pathForIseEnvironment("ise"), spaced);
    QCOMPARE(ise->item(rowOf(ise, "ise"), 1)->text(), spaced);
    // No installation was made in that folder, so the new path is kept but shown as unusable and
    // without a version.
    QCOMPARE(ise->item(rowOf(ise, "ise"), 1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(ise->item(rowOf(ise, "ise"), 2)->text(), QString("Unknown Version"));
}

void tst_XilinxWidgets::pageAddKeepsEveryEnvironment()
{
    ConfigPageXilinx page;
    page.configPageInitialize();
    page.show();
    auto* ise = page.findChild<QTableWidget*>("tableIseEnvironments");
    for (const QString& folder : {m_work.filePath("first"), m_work.filePath("second")}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(folder);
        QTest::mouseClick(button(&page, "btnAddIseEnvironment"), Qt::LeftButton);
    }
    // Passing false leaves out "ISE In Path", which is why three names here stand against four
    // table rows below. The second addition gets the number 2 because the plain name is taken.
    QCOMPARE(manager()->iseEnvironments(false), QStringList({"New Environment", "New Environment 2", "ise"}));
    QCOMPARE(manager()->pathForIseEnvironment("New Environment"), m_work.filePath("first"));
    QCOMPARE(ise->rowCount(), 4);
    {
        TestSupport::ScriptedAnswers answers;
        // The trailing slash must not make a known path look new; the comparison has to treat both
        // spellings as the same folder.
        answers.answerText(m_ise + "/");
        QTest::mouseClick(button(&page, "btnAddIseEnvironment"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList({"Specify Xilinx ISE Path", "Environment Already Mapped"}));
        QCOMPARE(answers.records().last().question.text,
                 QString("This path is already mapped to an existing ISE environment with name \"ise\". It will not "
                         "be added again."));
    }
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(m_work.filePath("v2"));
        QTest::mouseClick(button(&page, "btnAddVivadoEnvironment"), Qt::LeftButton);
    }
    // The numbering runs across both tools: the ISE table already uses the plain name and number
    // 2, so the first Vivado addition becomes number 3.
    QCOMPARE(manager()->vivadoEnvironments(), QStringList({"New Environment 3", "viv"}));
    {
        TestSupport::ScriptedAnswers answers;
        // Cancelling the path dialog adds nothing, so the count stays at 2.
        answers.answerCancel();
        QTest::mouseClick(button(&page, "btnAddVivadoEnvironment"), Qt::LeftButton);
    }
    QCOMPARE(manager()->vivadoEnvironments().size(), 2);
}

void tst_XilinxWidgets::pageRemovals()
{
    // Gives "ISE In Path" a real installation to point to. The next init() clears the variable
    // again.
    qputenv("XILINX", m_ise2.toUtf8());
    XilinxTest::setEnvironments({{"ise", m_ise}, {"other", m_ise2 + "x"}}, {{"a", m_vivado}, {"viv", m_vivado}},
                                "ise", "viv");
    ConfigPageXilinx page;
    page.configPageInitialize();
    page.show();
    auto* ise = page.findChild<QTableWidget*>("tableIseEnvironments");
    auto* vivado = page.findChild<QTableWidget*>("tableVivadoEnvironments");

    QTest::mouseClick(ise->viewport(), Qt::LeftButton, {}, ise->visualItemRect(ise->item(rowOf(ise, "ise"), 1)).center());
    QTest::mouseClick(button(&page, "btnRemoveIseEnvironment"), Qt::LeftButton);
    QCOMPARE(manager()->iseEnvironments(false), QStringList{"other"});
    // Removing the active ISE environment falls back to the built-in entry, not to the remaining
    // "other".
    QCOMPARE(manager()->activeIseEnvironmentName(), QString("ISE In Path"));
    QCOMPARE(ise->item(rowOf(ise, "ISE In Path"), 0)->checkState(), Qt::Checked);

    // Removing a Vivado environment that is not active keeps the active one.
    QSignalSpy activated(manager(), &XilinxManager::activeVivadoEnvironmentChanged);
    QTest::mouseClick(vivado->viewport(), Qt::LeftButton, {}, vivado->visualItemRect(vivado->item(rowOf(vivado, "a"), 0)).center());
    QTest::mouseClick(button(&page, "btnRemoveVivadoEnvironment"), Qt::LeftButton);
    QCOMPARE(manager()->vivadoEnvironments(), QStringList{"viv"});
    QCOMPARE(activated.size(), 0);
    QCOMPARE(manager()->activeVivadoEnvironmentName(), QString("viv"));

    // Removing the active one makes the first remaining one active.
    XilinxTest::setEnvironments({{"other", m_ise2 + "x"}}, {{"a", m_vivado}, {"viv", m_vivado}}, "ISE In Path", "viv");
    // A new page reads the environments just stored, while the first page stays alive beside it.
    // From here on the table pointer refers to the second page.
    ConfigPageXilinx second;
    second.configPageInitialize();
    second.show();
    vivado = second.findChild<QTableWidget*>("tableVivadoEnvironments");
    QTest::mouseClick(vivado->viewport(), Qt::LeftButton, {},
                      vivado->visualItemRect(vivado->item(rowOf(vivado, "viv"), 0)).center());
    QTest::mouseClick(button(&second, "btnRemoveVivadoEnvironment"), Qt::LeftButton);
    QCOMPARE(manager()->activeVivadoEnvironmentName(), QString("a"));
    // This is the spy from above, which was still empty at the earlier check, so a signal in it
    // comes from the steps after that.
    QVERIFY(!activated.isEmpty());
    QCOMPARE(vivado->item(rowOf(vivado, "a"), 0)->checkState(), Qt::Checked);
}

void tst_XilinxWidgets::pluginIdentityAndDependency()
{
    auto* plugin = new Plugins::XilinxAddin;
    QCOMPARE(plugin->objectName(), QString("Xilinx Addin"));
    QCOMPARE(plugin->pluginVersionInformation().versionString(), QString("2.2.0"));
    QCOMPARE(plugin->pluginCategory().levels(), QStringList{"Firmware Management"});
    // Text already present shows that a failure adds its message on a new line instead of
    // replacing what was there.
    QStringList errors{"earlier"};
    QString text = errors.join('\n');
    // The dependency is not available in this test process, so the call has to fail; initialize()
    // below succeeds all the same and reports no error.
    QVERIFY(!plugin->initializeDependencies(&text));
    QCOMPARE(text, QString("earlier\nFailed to find \"Firmware Base Plugin\" plugin dependency."));
    QString none;
    QVERIFY(plugin->initialize(&none));
    QVERIFY(none.isEmpty());
    // Listed in the pool, but its tables and device lists wait for the
    // settings window.
    QPointer<CoreGui::DeferredConfigPage> page = plugin->configPage();
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registeredObjects().contains(page.data()));
    // The wrapper supplies title and icon by itself, so listing the page does not require building
    // it. configPageInitialize() creates the real one.
    QVERIFY(!page->page());
    QCOMPARE(page->configPageTitle(), QString("Xilinx Integration"));
    QVERIFY(!page->configPageIcon().isNull());
    page->configPageInitialize();
    auto* built = dynamic_cast<ConfigPageXilinx*>(page->page());
    QVERIFY(built);
    // The wrapper's widget is the Qt parent, so it owns the built page and deletes it along with
    // itself.
    QCOMPARE(built->parentWidget(), page->configPageWidget());
    QVERIFY(built->findChild<QTableWidget*>("tableIseEnvironments"));
    delete plugin;
    // The QPointer would be null if the page had been destroyed, so this shows that deleting the
    // plug-in does not take its page along.
    QVERIFY(page);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below for its meta-object code to be compiled.
TRV_TEST_MAIN(tst_XilinxWidgets)
#include "tst_xilinxwidgets.moc"
