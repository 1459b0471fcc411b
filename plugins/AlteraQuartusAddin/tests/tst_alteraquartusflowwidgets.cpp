// The Quartus flow's widgets offscreen: the device selection widget with the
// team's saved parts, the flow's general settings widget, the "Assign
// Default Altera Device" window and the "Altera Integration" settings page.
#include "quartustestsession.h"

#include <AlteraQuartusAddin/altera_quartus_manager.h>
#include <AlteraQuartusAddin/alterabuildconfigurationgeneralwidget.h>
#include <AlteraQuartusAddin/alterabuildconfigurationtemplate.h>
#include <AlteraQuartusAddin/alteradeviceselectionwidget.h>
#include <AlteraQuartusAddin/alteraextensions.h>
#include <AlteraQuartusAddin/configpagealteraquartus.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>

#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Altera_Quartus_Manager;
using Plugins::AlteraDeviceSelectionWidget;

namespace {

// Ends in a slash so that a key name can be appended directly: kGroup + "environments" gives
// "Plugins/Altera Quartus Integration/environments".
const QString kGroup = QStringLiteral("Plugins/Altera Quartus Integration/");

// Searches the whole tree of children by object name and yields null when no combo box has it.
// Most callers use the result unchecked, so these tests depend on the object names staying as they
// are.
QComboBox* combo(QWidget* widget, const char* name)
{
    return widget->findChild<QComboBox*>(QLatin1String(name));
}

QPushButton* button(QWidget* widget, const char* name)
{
    return widget->findChild<QPushButton*>(QLatin1String(name));
}

// Keeps the order of the box and any repeated texts; the checks that count "Unknown Environment"
// rely on the repeats.
QStringList items(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Reads the stored value through a settings object of its own, so a check sees what was saved and
// not what a widget holds. A missing key gives an invalid QVariant, which turns into an empty map
// or string.
QVariant localSetting(const QString& key)
{
    return QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat).value(key);
}

} // namespace

// QtTest runs the private slots in the order they are declared, with init() before each test. The
// folders, the plugin and the manager singletons live on from test to test, so whatever a test
// changes in them has to be reset in init() or by the test itself.
class tst_AlteraQuartusFlowWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void deviceSelectionShowsTheDefaultPart();
    void savedParts();
    void malformedSavedParts();
    void unknownEnvironment();
    void generalWidget();
    void generalWidgetPartMarksTheDesign();
    void assignDefaultDevice();
    void settingsPageFirstUse();
    void settingsPageEdits();

private:
    // Asks the manager each time, so the answer is the test's own file only after initTestCase()
    // has set the path.
    QString teamFile() const { return FirmwareBase::FirmwareDesignManager::instance()->sharedFirmwareSettingsPath(); }

    // Members are destroyed in reverse order, so m_firmware goes before both folders.
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    // Set once in initTestCase(). It serves both as the value of QUARTUS_ROOTDIR and as the path
    // of a named environment.
    QString m_install;
};

// Runs once before the tests. If the session does not start, QVERIFY returns from here and QtTest
// runs none of the test functions.
void tst_AlteraQuartusFlowWidgets::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    m_install = QuartusTest::installStandIn(m_work);
    // Points the saved parts at a file in the work folder, which lets init() delete it before each
    // test.
    FirmwareBase::FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(
        m_work.filePath(QStringLiteral("team/firmware_team_settings.ini")));
}

// Puts back the starting point the tests count on: the variable names the installation, the four
// local keys are given an empty value and the saved parts file is gone. Setting the variable here
// also repairs it when settingsPageFirstUse() stops between unsetting and restoring it.
void tst_AlteraQuartusFlowWidgets::init()
{
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    QuartusTest::setLocalSetting(kGroup + QStringLiteral("environments"), QVariant());
    QuartusTest::setLocalSetting(kGroup + QStringLiteral("active_environment"), QVariant());
    QuartusTest::setLocalSetting(kGroup + QStringLiteral("default_architecture_name"), QVariant());
    QuartusTest::setLocalSetting(kGroup + QStringLiteral("default_device_name"), QVariant());
    // The result is ignored on purpose: remove() simply returns false when no test has written the
    // file yet.
    QFile::remove(teamFile());
    // The manager is a singleton, so its version history would otherwise carry over from the test
    // before.
    Altera_Quartus_Manager::instance()->clearEnvironmentVersionHistory();
}

// With no environment and no default stored, the widget starts on "Quartus In Path" with a valid
// part. The later steps move away from that part and back to it.
void tst_AlteraQuartusFlowWidgets::deviceSelectionShowsTheDefaultPart()
{
    AlteraDeviceSelectionWidget widget;
    QCOMPARE(widget.currentEnvironment(), QStringLiteral("Quartus In Path"));
    QCOMPARE(widget.currentArchitecture(), QStringLiteral("Cyclone II"));
    QCOMPARE(widget.currentDevice(), QStringLiteral("EP2C5F256C6"));
    QVERIFY(widget.currentPartValid());
    QStringList families = items(combo(&widget, "cmbFamily"));
    // Sorted first, because only the set of families matters here and not their order in the box.
    families.sort();
    QCOMPARE(families, (QStringList{"Cyclone II", "Stratix"}));
    QSignalSpy changed(&widget, &AlteraDeviceSelectionWidget::selectionChanged);
    // The match ignores letter case; an empty part keeps the shown one.
    QVERIFY(widget.setCurrentPart(QStringLiteral("cyclone ii"), QStringLiteral("ep2c8f256c6")));
    QCOMPARE(widget.currentDevice(), QStringLiteral("EP2C8F256C6"));
    QVERIFY(widget.setCurrentPart(QString(), QString()));
    // The signal carries the names as the installation lists them, not the lower-case "cyclone ii"
    // and "ep2c8f256c6" that were passed in.
    QCOMPARE(changed.last(), (QVariantList{"Cyclone II", "EP2C8F256C6"}));
    // The count is taken before the refused call, since a part that is not listed must return
    // false and also send no signal.
    const int before = int(changed.count());
    QVERIFY(!widget.setCurrentPart(QStringLiteral("MAX II"), QString()));
    QCOMPARE(changed.count(), before);
    QVERIFY(combo(&widget, "cmbFamily")->isEnabled());
    // The user's pick of another device goes out as a change.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    combo(&widget, "cmbDevice")->setFocus();
    // QComboBox treats a key press as the user's own choice and emits activated for it, which
    // setCurrentIndex() does not. Up goes from EP2C8F256C6 to EP2C5F256C6, so the smaller device
    // stands directly above the larger one.
    QTest::keyClick(combo(&widget, "cmbDevice"), Qt::Key_Up);
    QCOMPARE(widget.currentDevice(), QStringLiteral("EP2C5F256C6"));
    QCOMPARE(changed.last(), (QVariantList{"Cyclone II", "EP2C5F256C6"}));
    // "Set Current Part As Default" makes the shown part the default one.
    QTest::mouseClick(button(&widget, "btnSetCurrentPartDefault"), Qt::LeftButton);
    // Asked of the manager and not of the widget, to show that the click reached the shared
    // default.
    QCOMPARE(Altera_Quartus_Manager::instance()->defaultDevice(), widget.currentDevice());
}

// The steps build on one another: a single entry, "lab board", is saved, met again as a duplicate,
// chosen and finally removed. Changing the order of the blocks changes what the later ones find in
// the file.
void tst_AlteraQuartusFlowWidgets::savedParts()
{
    AlteraDeviceSelectionWidget widget;
    auto* list = widget.findChild<QListWidget*>(QStringLiteral("listParts"));
    // EP2C8F256C6 is listed under Stratix as well as under Cyclone II, so the family has to be
    // saved with the device to tell the two parts apart.
    QVERIFY(widget.setCurrentPart(QStringLiteral("Stratix"), QStringLiteral("EP2C8F256C6")));
    {
        TestSupport::ScriptedAnswers answers;
        // The answer must be queued before the click, because the question is asked while
        // mouseClick() is still running.
        answers.answerText(QStringLiteral("lab board"));
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
        QCOMPARE(answers.records().first().question.title, QStringLiteral("Save Part Information"));
    }
    QSettings team(teamFile(), QSettings::IniFormat);
    // The name typed becomes a settings group, and its part_name key holds a list of two: the
    // family first, then the device.
    QCOMPARE(team.value(QStringLiteral("Saved_Parts/Altera/lab board/part_name")).toStringList(),
             (QStringList{"Stratix", "EP2C8F256C6"}));
    QCOMPARE(list->count(), 1);
    // The same name again: No writes nothing, Yes updates; one entry stays.
    QVERIFY(widget.setCurrentPart(QStringLiteral("Cyclone II"), QStringLiteral("EP2C5F256C6")));
    // The order of the answers matters. After No the file must still say Stratix, which shows that
    // nothing was written; after Yes it must say Cyclone II. Were Yes first, the No round would
    // have no old value to find.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("lab board")).answerButton(answer);
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles().last(), QStringLiteral("Duplicate Parts Found"));
        // Rereads the file, so that the value checked next is the one the widget wrote through its
        // own settings object.
        team.sync();
        QCOMPARE(team.value(QStringLiteral("Saved_Parts/Altera/lab board/part_name")).toStringList().first(),
                 answer == QMessageBox::No ? QStringLiteral("Stratix") : QStringLiteral("Cyclone II"));
        QCOMPARE(list->count(), 1);
    }
    // A name that would nest groups is refused.
    {
        TestSupport::ScriptedAnswers answers;
        // QSettings takes a slash as a group separator: "lab/board" would be stored as a group
        // "lab" with a group "board" inside it, and no entry would bear the name that was typed.
        answers.answerText(QStringLiteral("lab/board"));
        QTest::mouseClick(button(&widget, "btnSaveCurrentPart"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles().last(), QStringLiteral("Invalid Part Name"));
        team.sync();
        // Shows that the file was read and has content, so that the next check does not pass
        // merely because nothing was loaded.
        QVERIFY(!team.childGroups().isEmpty());
        QVERIFY(!team.contains(QStringLiteral("Saved_Parts/Altera/lab/board/part_name")));
        QCOMPARE(list->count(), 1);
    }
    // Choosing the entry applies it; removing it asks first and takes the whole group.
    QVERIFY(widget.setCurrentPart(QStringLiteral("Stratix"), QStringLiteral("EP2C8F256C6")));
    list->setCurrentRow(0);
    // Stratix was shown just before, so Cyclone II can only have come from the entry, which the
    // Yes answer above had rewritten.
    QCOMPARE(widget.currentArchitecture(), QStringLiteral("Cyclone II"));
    QVERIFY(button(&widget, "btnRemoveSelected")->isEnabled());
    // A second key in the same group. Removing only part_name would leave it behind, and with it
    // the group.
    team.setValue(QStringLiteral("Saved_Parts/Altera/lab board/note"), QStringLiteral("bench 3"));
    team.sync();
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        QTest::mouseClick(button(&widget, "btnRemoveSelected"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles().last(), QStringLiteral("Remove Saved Part"));
    }
    team.sync();
    // Answering No must leave the entry in the file, not just in the list.
    QVERIFY(team.contains(QStringLiteral("Saved_Parts/Altera/lab board/part_name")));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        QTest::mouseClick(button(&widget, "btnRemoveSelected"), Qt::LeftButton);
    }
    team.sync();
    QVERIFY(!team.contains(QStringLiteral("Saved_Parts/Altera/lab board/part_name")));
    QVERIFY(!team.contains(QStringLiteral("Saved_Parts/Altera/lab board/note")));
    QCOMPARE(list->count(), 0);
}

// Entries whose list does not have exactly two parts still get a row, but choosing one changes
// nothing and offers neither removal nor update.
void tst_AlteraQuartusFlowWidgets::malformedSavedParts()
{
    {
        // The block ends the life of the settings object, which writes the file out before the
        // widget is built and reads it.
        QSettings team(teamFile(), QSettings::IniFormat);
        team.setValue(QStringLiteral("Saved_Parts/Altera/one/part_name"), QStringList{"Stratix"});
        team.setValue(QStringLiteral("Saved_Parts/Altera/three/part_name"), QStringList{"Stratix", "EP1", "x"});
        team.setValue(QStringLiteral("Saved_Parts/Xilinx/theirs/part_name"), QStringList{"a", "b", "c", "d"});
    }
    AlteraDeviceSelectionWidget widget;
    auto* list = widget.findChild<QListWidget*>(QStringLiteral("listParts"));
    // Two of the three entries count: "one" and "three" stand under Altera, while "theirs" belongs
    // to another vendor's group and is left out.
    QCOMPARE(list->count(), 2);
    const QString device = widget.currentDevice();
    for (int row : {0, 1}) {
        list->setCurrentRow(row);
        QVERIFY(!button(&widget, "btnRemoveSelected")->isEnabled());
        QVERIFY(!button(&widget, "btnUpdateSelected")->isEnabled());
        // The device noted before the loop must survive both rows: a list with one item has no
        // device to apply, and one with three is not applied in part either.
        QCOMPARE(widget.currentDevice(), device);
    }
}

// A name the manager does not know is not ignored: the widget shows a placeholder in its stead and
// disables the family and device boxes until a known environment is set.
void tst_AlteraQuartusFlowWidgets::unknownEnvironment()
{
    AlteraDeviceSelectionWidget widget;
    widget.setEnvironment(QStringLiteral("Lab 13.0"));
    QCOMPARE(widget.currentEnvironment(), QStringLiteral("Unknown Environment"));
    QVERIFY(!combo(&widget, "cmbFamily")->isEnabled());
    QVERIFY(!combo(&widget, "cmbDevice")->isEnabled());
    widget.setEnvironment(QStringLiteral("Lab 14.0"));
    QCOMPARE(items(combo(&widget, "cmbEnvironment")).count(QStringLiteral("Unknown Environment")), 2);
    QCOMPARE(combo(&widget, "cmbEnvironment")->currentIndex(), 1);
    // Back to a known one: the placeholder goes.
    widget.setEnvironment(QStringLiteral("Quartus In Path"));
    QVERIFY(combo(&widget, "cmbFamily")->isEnabled());
    QCOMPARE(items(combo(&widget, "cmbEnvironment")).count(QStringLiteral("Unknown Environment")), 1);
}

void tst_AlteraQuartusFlowWidgets::generalWidget()
{
    // Stored as a map from the environment's name to its installation folder; the same folder is
    // used here under a second name.
    QuartusTest::setLocalSetting(kGroup + QStringLiteral("environments"),
                                 QVariantMap{{QStringLiteral("Lab"), m_install}});
    QuartusTest::setLocalSetting(kGroup + QStringLiteral("active_environment"), QStringLiteral("Lab"));
    Plugins::AlteraBuildConfigurationTemplate configuration;
    // Set before the widget is built, because the box is checked straight after construction.
    // "Gone" is not in the map, so the configuration's own environment is unknown although the
    // manager's active one, "Lab", exists.
    configuration.setPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"), QStringLiteral("Gone"));
    Plugins::AlteraBuildConfigurationGeneralWidget widget(&configuration);
    QComboBox* environments = combo(&widget, "cmbEnvironment");
    QCOMPARE(environments->currentText(), QStringLiteral("Unknown Environment"));
    AlteraDeviceSelectionWidget* devices = widget.deviceSelectionWidget();
    QVERIFY(!combo(devices, "cmbFamily")->isEnabled());
    QVERIFY(!combo(devices, "cmbDevice")->isEnabled());
    // isVisibleTo() is used because the widget has not been shown: isVisible() would be false for
    // any child and would prove nothing.
    QVERIFY(!devices->findChild<QWidget*>(QStringLiteral("widgetEnvironmentHolder"))->isVisibleTo(devices));
    QSignalSpy changed(&widget, &Plugins::AlteraBuildConfigurationGeneralWidget::environmentChanged);
    // Picking the placeholder itself says so and leaves the manager alone.
    environments->setCurrentIndex(environments->findText(QStringLiteral("Quartus In Path")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().toString(), QStringLiteral("Quartus In Path"));
    // The pick is not confined to this widget: it also moves the manager's active environment from
    // "Lab" to "Quartus In Path".
    QCOMPARE(Altera_Quartus_Manager::instance()->activeEnvironmentName(), QStringLiteral("Quartus In Path"));
    QCOMPARE(items(environments).count(QStringLiteral("Unknown Environment")), 0);
    QVERIFY(combo(devices, "cmbFamily")->isEnabled());

    Plugins::AlteraBuildConfigurationGeneralWidget other(&configuration);
    QSignalSpy other_changed(&other, &Plugins::AlteraBuildConfigurationGeneralWidget::environmentChanged);
    QComboBox* other_environments = combo(&other, "cmbEnvironment");
    other_environments->setCurrentIndex(other_environments->findText(QStringLiteral("Lab")));
    QCOMPARE(Altera_Quartus_Manager::instance()->activeEnvironmentName(), QStringLiteral("Lab"));
    // Adds the placeholder by hand so that it can be picked. The signal then names "Unknown
    // Environment", while the manager stays on "Lab", the last real choice.
    other_environments->addItem(QStringLiteral("Unknown Environment"));
    other_environments->setCurrentIndex(other_environments->count() - 1);
    QCOMPARE(other_changed.last().first().toString(), QStringLiteral("Unknown Environment"));
    QCOMPARE(Altera_Quartus_Manager::instance()->activeEnvironmentName(), QStringLiteral("Lab"));

    QSignalSpy read_only(&widget, &TervalonCore::BuildStepConfigWidget::readOnlyStateChanged);
    QVERIFY(widget.setReadOnly(true));
    // setReadOnly() returns whether the state changed, so the repeated call gives false and the
    // signal count stays at one.
    QVERIFY(!widget.setReadOnly(true));
    QCOMPARE(read_only.count(), 1);
    QVERIFY(!environments->isEnabled());
    QVERIFY(!devices->isEnabled());
    QVERIFY(widget.summaryText().isEmpty());
}

// A device the user picks in a configuration's general settings is a change
// of the design: it is marked at once and its header hears of it.
void tst_AlteraQuartusFlowWidgets::generalWidgetPartMarksTheDesign()
{
    const QString folder = m_work.filePath(QStringLiteral("configured"));
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("configured"), QStringLiteral("HDL Design"), folder,
        {{QStringLiteral("src/top.vhd"), "entity top is end;\n"}});
    QVERIFY(design);
    Plugins::AlteraExtensions extensions;
    auto* configuration = qobject_cast<Plugins::AlteraBuildConfigurationTemplate*>(
        extensions.buildConfiguration(QStringLiteral("Altera Quartus Flow")));
    QVERIFY(configuration);
    // The configuration has to belong to the design, since the test is about a change in the one
    // marking the other.
    QVERIFY(design->addBuildConfiguration(configuration));
    QWidget* widget = configuration->generalSettingsWidget();
    QVERIFY(widget);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // Clears whatever the setup has marked. Without this the design could be modified already, and
    // the checks after the key press would pass for the wrong reason.
    design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                            | Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(!design->isModified());
    // Created after the state was cleared, so it holds only what the pick sends.
    QSignalSpy marked(design.get(), &TervalonCore::Design::modificationStateChanged);
    QComboBox* devices = combo(widget, "cmbDevice");
    QVERIFY(devices && devices->isEnabled());
    const QString before = devices->currentText();
    devices->setFocus();
    // Moves to a neighbour that exists. With two devices, index 0 goes down (1 < 2) and index 1
    // goes up (2 < 2 is false); a key pressed towards the end of the list would change nothing.
    QTest::keyClick(devices, devices->currentIndex() + 1 < devices->count() ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(devices->currentText() != before);
    // The new device must be in the configuration's property at once, with no separate apply step.
    QCOMPARE(configuration->getPropertyValueString(QStringLiteral("targetAlteraDevice")), devices->currentText());
    QVERIFY(configuration->isModified());
    QVERIFY(design->isModified());
    QVERIFY(!marked.isEmpty());
    QCOMPARE(marked.last().first().toBool(), true);
    // Deleted here, while the design is still there; the design itself goes only when the function
    // returns.
    delete widget;
}

// The window names the design shown and shows its part (empty boxes for a
// design without one) without writing it; only a part the user then picks
// goes into that design, and never into a read-only one. When another design
// is shown the window follows it; when that design closes, the window closes.
void tst_AlteraQuartusFlowWidgets::assignDefaultDevice()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // Makes a design, sets it up in a folder of its own and hands it to the manager. On failure
    // the design is deleted and null is returned. After success the test does not delete it but
    // ends it with closeOpenDesign().
    const auto addDesign = [this, designs](const QString& name) -> FirmwareBase::FirmwareDesign* {
        auto* made = new FirmwareBase::FirmwareDesign(name, QStringLiteral("HDL Design"));
        // If the setup fails, || skips addDesign(), so the design deleted below was never given to
        // the manager.
        if (!TestSupport::setUpDesign(made, QStringLiteral("HDL Design"), m_work.filePath(name))
            || !designs->addDesign(made, true)) {
            delete made;
            return nullptr;
        }
        return made;
    };
    FirmwareBase::FirmwareDesign* design = addDesign(QStringLiteral("board"));
    FirmwareBase::FirmwareDesign* other = addDesign(QStringLiteral("other"));
    QVERIFY(design && other);
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    // Only "other" gets a part; "board" stays without one so that the empty boxes can be checked.
    manager->addTargetDeviceToDesign(other, QStringLiteral("Cyclone II"), QStringLiteral("EP2C5F256C6"), QString());
    // The window shows the other design's part first, so that the first
    // design's empty boxes are its own.
    QVERIFY(designs->setActiveDesign(other->designId()));
    Plugins::AlteraExtensions extensions;
    QString group;
    const QList<QAction*> actions = extensions.toolBarActions(
        QStringLiteral("Parameters"), &group, TervalonCore::DesignIdParameters(QStringLiteral("Firmware Design")), QString());
    // The same action is triggered throughout the test, so exactly one is expected.
    QCOMPARE(actions.size(), 1);
    actions.first()->trigger();
    AlteraDeviceSelectionWidget* window = extensions.assignWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Altera Device Selection: other"));
    QCOMPARE(window->currentPartFields(), (QStringList{"Cyclone II", "EP2C5F256C6"}));
    // Closing only hides the window. The pointer taken above stays good, and the next trigger
    // shows the same window again.
    window->close();
    QVERIFY(designs->setActiveDesign(design->designId()));
    actions.first()->trigger();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Altera Device Selection: board"));
    // Closing this window as the last one open must not end the application.
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(window->currentPartFields(), (QStringList{QString(), QString()}));
    QCOMPARE(combo(window, "cmbDevice")->count(), 0);
    // Read from the design through the manager: showing the window must not have written a part
    // into it.
    QVERIFY(manager->getAlteraArchitecture(design).isEmpty());
    QVERIFY(manager->getAlteraDevice(design).isEmpty());
    QVERIFY(window->setCurrentPart(QStringLiteral("Stratix"), QStringLiteral("EP2C8F256C6")));
    // The part set in the window is in the design at once, without closing the window or
    // confirming anything.
    QCOMPARE(manager->getAlteraArchitecture(design), QStringLiteral("Stratix"));
    QCOMPARE(manager->getAlteraDevice(design), QStringLiteral("EP2C8F256C6"));
    // Opening again shows the design's part and writes nothing.
    window->close();
    actions.first()->trigger();
    QCOMPARE(window->currentDevice(), QStringLiteral("EP2C8F256C6"));
    // A device picked for a design that cannot take it (read-only, busy) is
    // refused in a message over the window, which shows the design's own
    // device again.
    for (const bool busy : {false, true}) {
        if (busy)
            design->setBusy(true, QStringLiteral("Building"), true);
        else
            design->setForcedReadOnly(true);
        TestSupport::ScriptedAnswers answers;
        QComboBox* devices = combo(window, "cmbDevice");
        devices->setFocus();
        QTest::keyClick(devices, devices->currentIndex() + 1 < devices->count() ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Part Not Assigned")});
        const Core::Question said = answers.records().first().question;
        // The message belongs to the window in which the pick was made.
        QCOMPARE(said.parent, window);
        QCOMPARE(said.text, QStringLiteral("The part was not assigned: the design \"board\" is %1.")
                                .arg(busy ? QStringLiteral("busy") : QStringLiteral("read-only")));
        // The key press had already moved the box, so the window must go back to the design's own
        // device after refusing.
        QCOMPARE(window->currentPartFields(), (QStringList{"Stratix", "EP2C8F256C6"}));
        QCOMPARE(manager->getAlteraDevice(design), QStringLiteral("EP2C8F256C6"));
        // Lifted before the next round, so that each round has a single cause and the message can
        // be checked for that one word.
        if (busy)
            design->setBusy(false, QString(), true);
        else
            design->setForcedReadOnly(false);
    }

    // The other design shown: the window names it and shows its part, and a
    // device picked goes there alone.
    QVERIFY(designs->setActiveDesign(other->designId()));
    // The action is not triggered again here: the change of active design alone makes the open
    // window follow.
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Altera Device Selection: other"));
    QCOMPARE(window->currentPartFields(), (QStringList{"Cyclone II", "EP2C5F256C6"}));
    QComboBox* devices = combo(window, "cmbDevice");
    // Giving this design its part earlier may have marked it, so the state is cleared before the
    // pick under test.
    other->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                           | Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(!other->isModified());
    QSignalSpy other_marked(other, &TervalonCore::Design::modificationStateChanged);
    devices->setFocus();
    // Down is certain to move here: under Cyclone II, EP2C8F256C6 comes right after the
    // EP2C5F256C6 now shown.
    QTest::keyClick(devices, Qt::Key_Down);
    QCOMPARE(devices->currentText(), QStringLiteral("EP2C8F256C6"));
    QCOMPARE(manager->getAlteraDevice(other), QStringLiteral("EP2C8F256C6"));
    // The pick marks that design at once, and its header hears of it.
    QVERIFY(other->isModified());
    QVERIFY(!other_marked.isEmpty());
    QCOMPARE(other_marked.last().first().toBool(), true);
    // "board" must keep its Stratix part although the same window wrote to it a moment ago.
    QCOMPARE(manager->getAlteraArchitecture(design), QStringLiteral("Stratix"));

    // A design whose part the installation does not list (its family, or
    // its device) shows empty boxes, not the part shown before, says why,
    // and keeps its part until the user picks one.
    FirmwareBase::FirmwareDesign* foreign = addDesign(QStringLiteral("foreign"));
    QVERIFY(foreign);
    QSignalSpy logged(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    // Two ways to be unlisted: "MAX II" fails on the family, while "Stratix" is a known family and
    // fails only on the device.
    for (const QStringList& part : {QStringList{"MAX II", "EPM240T100C5"}, QStringList{"Stratix", "EP9BOGUS"}}) {
        // Each round goes back to "other" first. That fills the boxes, so that the empty ones
        // afterwards are a real change, and it makes showing "foreign" a switch again in the
        // second round.
        QVERIFY(designs->setActiveDesign(other->designId()));
        QCOMPARE(window->currentPartFields(), (QStringList{"Cyclone II", "EP2C8F256C6"}));
        manager->addTargetDeviceToDesign(foreign, part[0], part[1], QString());
        // Drops messages logged by the preparation, so that the count of one below belongs to the
        // switch alone.
        logged.clear();
        QVERIFY(designs->setActiveDesign(foreign->designId()));
        QCOMPARE(window->windowTitle(), QStringLiteral("Altera Device Selection: foreign"));
        QCOMPARE(window->currentPartFields(), (QStringList{QString(), QString()}));
        QCOMPARE(combo(window, "cmbDevice")->count(), 0);
        QCOMPARE(logged.count(), 1);
        // The second argument of the signal is the text. The part is joined with a space, for
        // example "MAX II EPM240T100C5".
        QCOMPARE(logged.first().at(1).toString(),
                 QStringLiteral("The part %1 of design \"foreign\" is not listed by the Quartus installation "
                                "shown: the window shows no part. Choosing one there replaces the design's part.")
                     .arg(part.join(QLatin1Char(' '))));
        // The boxes are empty but the design is not: its unlisted part must still be stored word
        // for word.
        QCOMPARE((QStringList{manager->getAlteraArchitecture(foreign), manager->getAlteraDevice(foreign)}), part);
    }
    // The family picked brings its first device, and the two go to the
    // shown design whole.
    QComboBox* families = combo(window, "cmbFamily");
    families->setFocus();
    QTest::keyClick(families, Qt::Key_Down);
    // Only asks for some family, as the test does not fix which one stands first in the box.
    QVERIFY(!families->currentText().isEmpty());
    // Compares both fields together, so a new family stored beside the old "EP9BOGUS" would fail
    // here.
    QCOMPARE((QStringList{manager->getAlteraArchitecture(foreign), manager->getAlteraDevice(foreign)}),
             window->currentPartFields());
    QCOMPARE(manager->getAlteraDevice(other), QStringLiteral("EP2C8F256C6"));
    QVERIFY(designs->closeOpenDesign(foreign->designId()));
    QVERIFY(designs->closeOpenDesign(other->designId()));
    // "board" is still open at this point, so the window hides because the design it followed was
    // closed and not because none is left.
    QVERIFY(!window->isVisible());

    // No active design: the action does nothing.
    QVERIFY(designs->setActiveDesign(QString()));
    actions.first()->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(designs->closeOpenDesign(design->designId()));
}

void tst_AlteraQuartusFlowWidgets::settingsPageFirstUse()
{
    // Unset before the page is built, so that the first page meets a machine without the variable.
    qunsetenv("QUARTUS_ROOTDIR");
    Plugins::ConfigPageAlteraQuartus page;
    QCOMPARE(page.configPageTitle(), QStringLiteral("Altera Integration"));
    QVERIFY(page.configPageCategory().isEmpty());
    page.configPageInitialize();
    auto* table = page.findChild<QTableWidget*>(QStringLiteral("tableEnvironments"));
    // The "Quartus In Path" row is there even with no environment stored and no variable set.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Quartus In Path"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("None specified"));
    QCOMPARE(table->item(0, 1)->foreground().color(), QColor(Qt::red));
    // The name of this row is fixed, unlike those of added environments, which settingsPageEdits()
    // renames.
    QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
    // A second page is built to pick up the variable, as the first was filled while it was unset.
    Plugins::ConfigPageAlteraQuartus set;
    set.configPageInitialize();
    table = set.findChild<QTableWidget*>(QStringLiteral("tableEnvironments"));
    QCOMPARE(table->item(0, 1)->text(), m_install);
    QCOMPARE(table->item(0, 1)->foreground().color(), QColor(QStringLiteral("#00aa00")));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("9.1"));
    set.configPageApply();
    // Applying must not store the "Quartus In Path" row: with nothing added, the map stays empty.
    QVERIFY(localSetting(kGroup + QStringLiteral("environments")).toMap().isEmpty());
}

// Edits in the table take effect at once: configPageApply() is not called here, and the settings
// are read right after each edit. The steps share one page, so each starts from the names and
// paths the one before left.
void tst_AlteraQuartusFlowWidgets::settingsPageEdits()
{
    const QString lab = m_work.filePath(QStringLiteral("lab"));
    const QString home = m_work.filePath(QStringLiteral("home"));
    QDir().mkpath(lab);
    QDir().mkpath(home);
    Plugins::ConfigPageAlteraQuartus page;
    page.configPageInitialize();
    auto* table = page.findChild<QTableWidget*>(QStringLiteral("tableEnvironments"));
    QSignalSpy announced(Altera_Quartus_Manager::instance(), &Altera_Quartus_Manager::environmentsChanged);
    const auto environments = [] { return localSetting(kGroup + QStringLiteral("environments")).toMap(); };
    // Finds a row by its name at the moment of use, so that no step relies on a position noted
    // earlier. It gives -1 for a name that is not there, for which table->item() would return
    // null.
    const auto row = [table](const QString& name) {
        for (int i = 0; i < table->rowCount(); ++i) {
            if (table->item(i, 0)->text() == name)
                return i;
        }
        return -1;
    };
    // Two folders added one after the other keep both, under names of their own.
    for (const QString& folder : {lab, home}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(folder);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("btnAddEnvironment")), Qt::LeftButton);
    }
    // The first folder takes "New Environment"; the second finds that name in use and gets "New
    // Environment 2", so neither entry overwrites the other in the map.
    QCOMPARE(environments(), (QVariantMap{{"New Environment", lab}, {"New Environment 2", home}}));
    // One announcement for each folder added.
    QCOMPARE(announced.count(), 2);
    // The same folder spelled another way is mapped already (letter case
    // counts only where the platform's paths ignore it).
    {
        TestSupport::ScriptedAnswers answers;
        // The trailing slash makes the text differ while the folder stays the same, so a plain
        // comparison of strings would not catch it.
        answers.answerText(lab + QStringLiteral("/"));
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("btnAddEnvironment")), Qt::LeftButton);
        QCOMPARE(answers.askedTitles().last(), QStringLiteral("Environment Already Mapped"));
    }
    QCOMPARE(environments().size(), 2);
    // A rename touches its own row; a name in use is refused.
    table->item(row(QStringLiteral("New Environment")), 0)->setText(QStringLiteral("Lab"));
    QCOMPARE(environments(), (QVariantMap{{"Lab", lab}, {"New Environment 2", home}}));
    // Covers both kinds of taken name: one that is stored in the map, and "Quartus In Path", which
    // is not stored there.
    for (const QString& taken : {QStringLiteral("Lab"), QStringLiteral("Quartus In Path")}) {
        TestSupport::ScriptedAnswers answers;
        table->item(row(QStringLiteral("New Environment 2")), 0)->setText(taken);
        QCOMPARE(answers.askedTitles(), QStringList{"Environment Name Not Accepted"});
        QCOMPARE(environments(), (QVariantMap{{"Lab", lab}, {"New Environment 2", home}}));
    }
    // The refused text must not stay in the table either: the row has its old name again.
    QCOMPARE(row(QStringLiteral("New Environment 2")) >= 0, true);
    // Checking another row makes it active before the change is announced.
    QString active_when_announced;
    // Reads the setting from inside the signal, which is the only moment that shows the order of
    // the two steps. Were the change announced first, the value read here would not yet be "Lab".
    auto connection = connect(Altera_Quartus_Manager::instance(), &Altera_Quartus_Manager::environmentsChanged, this,
                              [&] { active_when_announced = localSetting(kGroup + "active_environment").toString(); });
    table->item(row(QStringLiteral("Lab")), 0)->setCheckState(Qt::Checked);
    // The slot writes to a local variable and the connection would outlive this function, so it is
    // cut here. It would also run again on the renames that follow.
    disconnect(connection);
    QCOMPARE(active_when_announced, QStringLiteral("Lab"));
    int checked = 0;
    for (int i = 0; i < table->rowCount(); ++i)
        checked += table->item(i, 0)->checkState() == Qt::Checked ? 1 : 0;
    // The check boxes act as a single choice: checking "Lab" has to clear the row that was active
    // before.
    QCOMPARE(checked, 1);
    QCOMPARE(table->item(row(QStringLiteral("Lab")), 0)->checkState(), Qt::Checked);
    // Renaming the active environment keeps it active, with its path.
    table->item(row(QStringLiteral("Lab")), 0)->setText(QStringLiteral("Lab 9.1"));
    // A rename of the active environment has to change two stored values together: the key in the
    // map and the active name that refers to it.
    QCOMPARE(localSetting(kGroup + QStringLiteral("active_environment")).toString(), QStringLiteral("Lab 9.1"));
    QCOMPARE(environments().value(QStringLiteral("Lab 9.1")).toString(), lab);
    // An emptied path stays empty.
    table->item(row(QStringLiteral("New Environment 2")), 1)->setText(QString());
    QCOMPARE(table->item(row(QStringLiteral("New Environment 2")), 1)->text(), QStringLiteral("None specified"));
    // "None specified" is only what the table shows; the stored path is an empty string.
    QCOMPARE(environments().value(QStringLiteral("New Environment 2")).toString(), QString());
    table->item(row(QStringLiteral("New Environment 2")), 0)->setText(QStringLiteral("Spare"));
    // The rename must not take the shown "None specified" for a path: "Spare" still maps to an
    // empty string.
    QCOMPARE(environments(), (QVariantMap{{"Lab 9.1", lab}, {"Spare", QString()}}));
    // Remove: not for the in-path row; the active one hands over to "Quartus In Path".
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("btnRemoveEnvironment"));
    table->setCurrentCell(row(QStringLiteral("Quartus In Path")), 0);
    QVERIFY(!remove->isEnabled());
    // Selects the path column this time, to show that removal goes by the row and not by the name
    // cell.
    table->setCurrentCell(row(QStringLiteral("Lab 9.1")), 1);
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(environments(), (QVariantMap{{"Spare", QString()}}));
    // The removed environment was the active one, so the setting must not go on naming it.
    QCOMPARE(localSetting(kGroup + QStringLiteral("active_environment")).toString(), QStringLiteral("Quartus In Path"));
    QVERIFY(!environments().contains(QStringLiteral("Quartus In Path")));
}

// The class with Q_OBJECT is declared in this source file, so the moc file has to be included
// here, after the declaration.
TRV_TEST_MAIN(tst_AlteraQuartusFlowWidgets)
#include "tst_alteraquartusflowwidgets.moc"
