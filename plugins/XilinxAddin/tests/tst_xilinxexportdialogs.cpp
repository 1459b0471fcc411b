#include "isestandin.h"
#include "xilinxexportsession.h"
#include "xilinxtestsession.h"

#include <XilinxAddin/xilinxdiffparseroptionsdialog.h>
#include <XilinxAddin/xilinxexportcontext.h>
#include <XilinxAddin/xilinxoutputparseroptionsdialog.h>
#include <XilinxAddin/xilinxparser.h>

#include <manager/designmanager.h>
#include <corvexacore/filelocker.h>
#include <testsupport/loggedmessages.h>

#include <structures/designstructure.h>
#include <structures/designtarget.h>
#include <testsupport/scriptedanswers.h>
#include <widgets/designitemflagswidget.h>

#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QToolButton>
#include <QWizard>
#include <QtTest>
#include <testsupport/testmain.h>
#include <testsupport/whenmodal.h>

using namespace Plugins;

namespace {

// Looks through the whole widget tree below dialog, so nested panels need no special care. The
// object name and the type must both match; otherwise the result is null, and the warning names
// the widget that the caller was about to use.
template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning() << "no widget" << name;
    return widget;
}

// Relies on the dialog naming its button box "buttonBox" and giving it a standard Ok button. The
// tests use the result both to read the enabled state and to click it.
QPushButton* okButton(QWidget* dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// On the indicator of a check box or radio button (their text may end
// before the middle of a stretched box), else in the middle.
void click(QAbstractButton* button)
{
    // qobject_cast gives null for other classes, so push buttons and tool buttons fail both casts
    // and are hit in their middle.
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // The point is in the button's own coordinates: a check box 20 pixels high is hit at (6, 10),
    // near its left edge, however wide the layout has stretched it.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      indicator ? QPoint(6, button->height() / 2) : button->rect().center());
}

// Stands in for the desktop's opener of folders and files.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Local paths in the order in which they were opened. exportActionTakesTheDialogsChoices()
    // compares the whole list, so the order counts as well as the content.
    QStringList opened;
public slots:
    // QDesktopServices calls the handler by its name with one QUrl, so this must stay a slot
    // called "open" with this signature as long as setUrlHandler() is given "open".
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// Reads the ini file that the dialogs store their choices in. A key that is not there gives an
// invalid QVariant, which diffDialogItemsAndSettings() uses to show that the destination is not
// stored.
QVariant setting(const QString& key)
{
    const QSettings settings(XilinxExportTest::localSettingsPath(), QSettings::IniFormat);
    return settings.value(key);
}

// Clicks the box when it does not show the wanted state, as a user does.
void tick(QCheckBox* box, bool wanted)
{
    // QVERIFY and QCOMPARE leave with a plain return, so a helper that uses them has to return
    // void. A failure here marks the test as failed and ends tick(), but the caller goes on with
    // its next statement.
    QVERIFY(box);
    if (box->isChecked() != wanted)
        click(box);
    // Checks that the click took effect. A disabled box ignores the mouse and would keep its old
    // state, which would otherwise show up only much later as a wrong export.
    QCOMPARE(box->isChecked(), wanted);
}

// The check box in the summary row of the panel headed text.
QCheckBox* panelBox(QWidget* dialog, const QString& text)
{
    // findChildren() also lists the boxes in a panel's body, so the panel's summary and the box's
    // own text both have to equal text. The result is null when no panel has such a box.
    for (Marrowkit::DetailsWidget* panel : dialog->findChildren<Marrowkit::DetailsWidget*>())
        for (QCheckBox* box : panel->findChildren<QCheckBox*>())
            if (panel->summaryText() == text && box->text() == text)
                return box;
    return nullptr;
}

// As a user asks for the design files to go to out: ticks "Design Files",
// types the destination over the proposed one, and opens nothing after.
void chooseFilesTo(QWidget* dialog, const QString& out)
{
    // A click toggles, so "Design Files" must be off when this helper is called; if it were on,
    // the click would take the design files out of the export. A test that opens the dialog a
    // second time with stored choices has to untick the panel first.
    click(panelBox(dialog, QStringLiteral("Design Files")));
    auto* destination = child<QLineEdit>(dialog, "txtDestinationFile");
    // The key events below go to the line edit as a user's would: Ctrl+A selects the proposed
    // path, and the first typed character replaces it. Without the selection the new path would be
    // mixed into the proposed one.
    destination->setFocus();
    QTest::keyClick(destination, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(destination, out);
    // Both openers are set to off whatever an earlier dialog stored, so an export does not hand
    // its folder or file to the desktop while the tests run.
    tick(child<QCheckBox>(dialog, "chkOpenOutputPath"), false);
    tick(child<QCheckBox>(dialog, "chkOpenOutputFile"), false);
}

// Export Design > format, as a user asks for it: the dialog offers format,
// and the design files go to out. False when no dialog came.
bool exportFromTheMenu(QObject* test, XilinxParser* parser, const QString& format, const QString& out)
{
    // The returned list is not used here. The call comes before action() below, which looks up the
    // single entry by its category and its format name.
    parser->actions(Core::CorvexaCategory(), TervalonCore::DesignIdParameters());
    // The last callback starts the export and the one before it receives the dialog that this
    // opens. Clicking OK ends the dialog, and the export then runs on inside trigger(), so
    // questions and messages have been dealt with by the time this returns.
    return TestSupport::whenModal<OutputParserOptionsDialog>(
        test,
        [&](OutputParserOptionsDialog* dialog) {
            QCOMPARE(dialog->getOutputFileDescription(), format);
            chooseFilesTo(dialog, out);
            click(okButton(dialog));
        },
        [&] { parser->action(Core::CorvexaCategory(QStringLiteral("Output Parsers")), format)->trigger(); });
}

} // namespace

// The export and diff options dialogs, driven offscreen as a user drives them.
class tst_XilinxExportDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds the private slots by name: initTestCase() runs once before the tests, while
    // init() and cleanup() run around each test function and, for tests with data, around each
    // row.
    void initTestCase();
    void init();
    void cleanup();

    void firstUse();
    // A slot ending in _data builds the table for the test of the same name. The test then runs
    // once per row and reads the columns with QFETCH, so a column's name and type must agree in
    // both.
    void outputTypeRules_data();
    void outputTypeRules();
    void okStoresTheChoicesForTheNextDialog();
    void defaultDestinationLowerCasesOnlyWhatMacrosMade();
    void exportTargetsSortedAndPreselected();
    void invalidDestinationDisablesOk();
    void environmentChoiceSwapsVersionAndActivatesOnOk();
    void exportActionWithoutActiveDesign();
    void exportActionTakesTheDialogsChoices();
    void exportDialogAsTheUserDrivesIt_data();
    void exportDialogAsTheUserDrivesIt();
    void targetDeviceChoiceOutlivesADesignWithoutAPart();
    void menuExportNamesWhatItLeavesOut_data();
    void menuExportNamesWhatItLeavesOut();
    void menuExportNamesTheLinksItReplaces_data();
    void menuExportNamesTheLinksItReplaces();
    void failedProjectExportFromTheMenuSaysSo_data();
    void failedProjectExportFromTheMenuSaysSo();
    void menuExportSaysWhatItPutBack_data();
    void menuExportSaysWhatItPutBack();
    void cancelledIseImportSaysWhatItPutBack();
    void toolThatFailsOrCannotStartFromTheMenu_data();
    void toolThatFailsOrCannotStartFromTheMenu();
    void designWithoutTopLevel();

    void diffDialogFirstUse();
    void diffDialogItemsAndSettings();
    void diffDialogWithoutStructure();

private:
    // Makes a design that the caller owns and that is not yet open in the design manager. The
    // result can be null, so callers check it first. with_part adds a target device, which decides
    // whether the export dialog offers "Target Device".
    std::unique_ptr<FirmwareBase::FirmwareDesign> design(const QString& name, bool with_part = false);
    // A design open and active, as the export actions take it; cleanup() closes it.
    TervalonCore::Interfaces::IDesign* activeDesign(const QString& name);

    // Folder handed to startSession() in initTestCase(), kept apart from m_work so that session
    // files do not mix with the designs and outputs of the tests.
    TestSupport::TemporaryFolder m_session;
    // Work folder for the whole run. It is not emptied between tests, so what one test writes is
    // still there for the next, and paths that are used repeatedly need a number from m_counter.
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
    // Number of the latest folder made for a design or a tool installation. It only goes up during
    // a run, so two rows of one test get different folders even though the design name is the
    // same.
    int m_counter = 0;
};

// When a check fails here, QtTest runs none of the test functions, so the tests below can take the
// session and the design parsers for granted.
void tst_XilinxExportDialogs::initTestCase()
{
    QVERIFY(XilinxExportTest::startSession(m_session, &m_plugin));
    QVERIFY(TestSupport::loadDesignParsers());
}

// Dialogs accepted with OK store their choices under "Plugins", and the next dialog starts from
// them. Resetting the group here keeps the tests independent of their order: firstUse() and the
// export tests count on both panels starting off. Settings outside these two keys are not reset
// and have to be restored by the test that changes them.
void tst_XilinxExportDialogs::init()
{
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins"), QVariant());
    XilinxExportTest::setLocalSetting(QStringLiteral("Designs/General/create_lower_case_working_paths"), QVariant());
}

// QtTest also calls this after a test that failed halfway, so designs that activeDesign() opened
// do not stay behind. exportActionWithoutActiveDesign() depends on that, since it starts by
// checking that no design is active.
void tst_XilinxExportDialogs::cleanup()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    for (const QString& id : designs->openDesignIds())
        designs->closeOpenDesign(id);
}

// Makes the design, opens it in the manager and activates it, in that order. The pointer returned
// is not the caller's to delete; it is good until cleanup() closes the design. Null means that one
// of the three steps failed, which the tests check before they use it.
TervalonCore::Interfaces::IDesign* tst_XilinxExportDialogs::activeDesign(const QString& name)
{
    std::unique_ptr<FirmwareBase::FirmwareDesign> owned = design(name);
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // While adding has not succeeded the unique_ptr still owns the design and deletes it on this
    // return.
    if (!owned || !designs->addDesign(owned.get(), true))
        return nullptr;
    // Only now does the unique_ptr let go, because the open design is closed through the manager
    // from here on. Keeping ownership would delete the design at the end of this function while
    // the manager still listed it.
    TervalonCore::Interfaces::IDesign* opened = owned.release();
    return designs->setActiveDesign(opened->designId()) ? opened : nullptr;
}

// Builds a design with one source, src/top.vhd, which is also its top level. The tests that look
// for "top.vhd" in an output, or for the top level "top" in a message, refer to this file.
std::unique_ptr<FirmwareBase::FirmwareDesign> tst_XilinxExportDialogs::design(const QString& name, bool with_part)
{
    // The counter is raised before it is used, so a design called "rules" might get "Work
    // Folders/rules7". Tests that read m_counter afterwards see the same 7. The space in "Work
    // Folders" means that paths written to Tcl scripts need quoting, which the tests match through
    // tclWord().
    auto design = XilinxExportTest::firmwareDesign(name, m_work.filePath(QStringLiteral("Work Folders/") + name
                                                                         + QString::number(++m_counter)),
                                                   {{QStringLiteral("src/top.vhd"), "--"}}, QStringLiteral("src/top.vhd"));
    // Device, package and speed are joined without a separator before the package where the part
    // is shown: xc6vcx130t, ff1156 and -1 become "xc6vcx130tff1156-1" in the dialog and in the
    // export's messages.
    if (design && with_part)
        XilinxManager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("virtex6"),
                                                           QStringLiteral("xc6vcx130t"), QStringLiteral("ff1156"),
                                                           QStringLiteral("-1"), QString());
    return design;
}

// init() has just cleared the stored choices, so the values checked here are the dialog's built-in
// defaults. Other tests build on them, for example when a single click is meant to turn relative
// paths off.
void tst_XilinxExportDialogs::firstUse()
{
    auto design = this->design(QStringLiteral("first"));
    QVERIFY(design);
    OutputParserOptionsDialog dialog(design.get(), QString());
    // Both panels start off: the export would write nothing, so OK stays off
    // and the dialog says why, also once the valid first destination is in.
    QCOMPARE(dialog.designItemFlags(), TervalonCore::DesignItems());
    QVERIFY(!child<QLineEdit>(&dialog, "txtDestinationFile")->text().isEmpty());
    QVERIFY(!okButton(&dialog)->isEnabled());
    QCOMPARE(child<QLabel>(&dialog, "lblMessageText")->text(),
             QStringLiteral("Nothing would be exported: tick \"Design Files\" or \"Implementation Options\"."));
    QCOMPARE(dialog.getOutputFileDescription(), QStringLiteral("Xilinx ISE Tcl Script"));
    QCOMPARE(dialog.fileParseOption(), OutputParserOptionsDialog::DesignFilesActive);
    QVERIFY(dialog.makeFilesRelativeToOutput());
    QVERIFY(!dialog.useCustomRepositoryPath());
    QVERIFY(dialog.architectureMatchString().isEmpty());
    // The design was made without a part, so the box is both disabled and unticked, and its text
    // gives the reason.
    QCheckBox* device = child<QCheckBox>(&dialog, "chkDeviceSettings");
    QVERIFY(!device->isEnabled());
    QVERIFY(!device->isChecked());
    QCOMPARE(device->text(), QStringLiteral("Target Device (No device specified in your design at present)"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export To: Xilinx ISE Tcl Script"));
    // Even with the property types set to none, the project settings box is expected to stay
    // ticked.
    dialog.setPropertyTypeFlags(XilinxManager::PropertiesNone);
    QVERIFY(child<QCheckBox>(&dialog, "chkProjectSettings")->isChecked());

    // Ticking "Design Files" gives the export something to write.
    dialog.show();
    // The mouse click needs a window on the screen, even an offscreen one. The isVisible() check
    // at the end needs it too, because a child of a hidden dialog is not visible whatever its own
    // state.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCheckBox* files = nullptr;
    for (Marrowkit::DetailsWidget* panel : dialog.findChildren<Marrowkit::DetailsWidget*>())
        for (QCheckBox* box : panel->findChildren<QCheckBox*>())
            if (panel->summaryText() == QLatin1String("Design Files") && box->text() == panel->summaryText())
                files = box;
    QVERIFY(files);
    click(files);
    // One click on the panel's box is enough to change the items from none to files, and the same
    // change enables OK and hides the message, with no further call to the dialog.
    QCOMPARE(dialog.designItemFlags(), TervalonCore::DesignItems(TervalonCore::ItemFiles));
    QVERIFY(okButton(&dialog)->isEnabled());
    QVERIFY(!child<QLabel>(&dialog, "lblMessageText")->isVisible());
}

// One row per output type. The columns say which parts of the dialog the type shows, with
// "environment" naming the tool whose environment list is offered, or empty for neither list.
void tst_XilinxExportDialogs::outputTypeRules_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("environment");
    // True requires the implementation options to be visible. False requires nothing, since the
    // test accepts either state then.
    QTest::addColumn<bool>("implementation");
    // Text of the message line once there is something to export; empty means that the line has to
    // be hidden.
    QTest::addColumn<QString>("message");
    QTest::newRow("ISE Tcl") << "Xilinx ISE Tcl Script" << true << true << true << "" << true << "";
    QTest::newRow("ISE project") << "Xilinx ISE Project" << true << false << false << "ise" << true << "";
    QTest::newRow("project script") << "Xilinx Project Script" << false << false << false << "" << false
                                    << "Constraint files are not part of Xilinx Project Script exports";
    QTest::newRow("PlanAhead Tcl") << "Xilinx PlanAhead Tcl Script" << true << true << true << "" << false << "";
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << true << false << false << "ise" << true << "";
    QTest::newRow("Vivado Tcl") << "Xilinx Vivado Tcl Script" << true << true << true << "" << false << "";
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << true << false << false << "vivado" << true << "";
}

// Opens the dialog for a given type without showing it. The checks use isVisibleTo(&dialog), which
// tells whether a widget would be visible if the dialog were, where isVisible() would be false
// throughout.
void tst_XilinxExportDialogs::outputTypeRules()
{
    QFETCH(QString, type);
    QFETCH(bool, relative);
    QFETCH(bool, custom);
    QFETCH(bool, copy);
    QFETCH(QString, environment);
    QFETCH(bool, implementation);
    QFETCH(QString, message);
    auto design = this->design(QStringLiteral("rules"));
    QVERIFY(design);
    OutputParserOptionsDialog dialog(design.get(), type);
    QCOMPARE(dialog.getOutputFileDescription(), type);
    // With something to export, the message line is the output type's own.
    dialog.setDesignItemFlags(TervalonCore::ItemFiles);
    // The type was passed in, so the list for choosing one is hidden.
    // okStoresTheChoicesForTheNextDialog() covers a dialog opened without a type, where that list
    // is used.
    QVERIFY(!child<QWidget>(&dialog, "widgetComboSelectionHolder")->isVisibleTo(&dialog));
    QCOMPARE(child<QWidget>(&dialog, "chkMakePathsRelativeToOutputFile")->isVisibleTo(&dialog), relative);
    QCOMPARE(child<QWidget>(&dialog, "widgetCustomRepositoryHolder")->isVisibleTo(&dialog), custom);
    QCOMPARE(child<QWidget>(&dialog, "chkCopyToClipboard")->isVisibleTo(&dialog), copy);
    QCOMPARE(child<QWidget>(&dialog, "widgetIseEnvironmentSettings")->isVisibleTo(&dialog), environment == "ise");
    QCOMPARE(child<QWidget>(&dialog, "widgetVivadoEnvironmentSettings")->isVisibleTo(&dialog), environment == "vivado");
    // The options widget sits two levels inside the widget whose visibility is tested. For "ISE
    // Tcl" implementation is true, so that widget must be visible; for "PlanAhead Tcl" it is
    // false, so !implementation is true and the comparison holds either way.
    QCOMPARE(child<QWidget>(&dialog, "widgetImplementationOptions")->parentWidget()->parentWidget()->isVisibleTo(&dialog)
                 || !implementation,
             true);
    QLabel* text = child<QLabel>(&dialog, "lblMessageText");
    QCOMPARE(text->isVisibleTo(&dialog), !message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(text->text(), message);
    // The custom repository path is for the Tcl scripts, and only without
    // relative paths.
    QCheckBox* relative_box = child<QCheckBox>(&dialog, "chkMakePathsRelativeToOutputFile");
    QCheckBox* custom_box = child<QCheckBox>(&dialog, "chkCustomRepositoryPath");
    // The box is ticked even for types that hide it. For "ISE project" custom is false, so
    // useCustomRepositoryPath() must answer false although the hidden box is ticked; a choice left
    // over from another type must not leak into the export.
    custom_box->setChecked(true);
    relative_box->setChecked(false);
    QCOMPARE(dialog.useCustomRepositoryPath(), custom);
    // Relative paths win over the custom repository: with both boxes ticked the answer is false
    // for all types.
    relative_box->setChecked(true);
    QVERIFY(!dialog.useCustomRepositoryPath());
}

// Accepts a dialog with many choices changed, compares the ini file, then opens a second dialog to
// see the choices come back. The first dialog lives in its own block, so it is gone before the
// settings are read.
void tst_XilinxExportDialogs::okStoresTheChoicesForTheNextDialog()
{
    auto design = this->design(QStringLiteral("store"), true);
    QVERIFY(design);
    {
        OutputParserOptionsDialog dialog(design.get(), QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* types = child<QComboBox>(&dialog, "cmbOutputType");
        // Chosen by its text, so the test does not depend on the order of the list. Had the text
        // been missing, findText() would give -1 and the later check of the second dialog's type
        // would fail.
        types->setCurrentIndex(types->findText(QStringLiteral("Xilinx Vivado Tcl Script")));
        const QList<Marrowkit::DetailsWidget*> panels = dialog.findChildren<Marrowkit::DetailsWidget*>();
        for (Marrowkit::DetailsWidget* panel : panels) {
            // Only panels with a box in their summary row can be switched. Ticking them gives
            // ItemFiles and ItemProperties together, as compared further down.
            if (panel->useCheckBox())
                panel->setChecked(true);
        }
        click(child<QRadioButton>(&dialog, "radioDesignFilesSpecificArchitecture"));
        child<QComboBox>(&dialog, "cmbArchitectures")->setCurrentText(QStringLiteral("Simulation"));
        // Relative paths start on and the custom repository starts off, as firstUse() shows, so
        // one click on each reverses them. Both clicks are needed, because the custom path counts
        // only while relative paths are off.
        click(child<QCheckBox>(&dialog, "chkMakePathsRelativeToOutputFile"));
        click(child<QCheckBox>(&dialog, "chkCustomRepositoryPath"));
        // The path is untidy on purpose of the two checks that follow: customRepositoryPath()
        // returns it cleaned as "/repo/fw/x", while the settings keep "/repo//fw/./x" as it was
        // entered.
        child<QLineEdit>(&dialog, "txtCustomRepositoryPath")->setText(QStringLiteral("/repo//fw/./x"));
        QCheckBox* device = child<QCheckBox>(&dialog, "chkDeviceSettings");
        QVERIFY(device->isEnabled());
        QCOMPARE(device->text(), QStringLiteral("Target Device (Current: xc6vcx130tff1156-1)"));
        // The list shows the architecture as "Simulation", whereas the export matches on the text
        // "_SIM". The second dialog below is asked for the name, not for this match string.
        QCOMPARE(dialog.architectureMatchString(), QStringLiteral("_SIM"));
        QCOMPARE(dialog.customRepositoryPath(), QStringLiteral("/repo/fw/x"));
        QVERIFY(dialog.useCustomRepositoryPath());
        QCOMPARE(dialog.designItemFlags(), TervalonCore::ItemFiles | TervalonCore::ItemProperties);
        QVERIFY(okButton(&dialog)->isEnabled());
        click(okButton(&dialog));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const QString group = QStringLiteral("Plugins/Xilinx ISE Integration/Output Dialog/");
    QCOMPARE(setting(group + "configuration").toInt(), 5);
    // The flags are stored as one number: files are 1 and properties are 2, as
    // diffDialogItemsAndSettings() shows for the diff dialog, so both together give 1 | 2 = 3.
    QCOMPARE(setting(group + "design_items").toString(), QStringLiteral("3"));
    QCOMPARE(setting(group + "property_types").toInt(), 3);
    QCOMPARE(setting(group + "design_files_option").toInt(), 2);
    QCOMPARE(setting(group + "custom_repo_path").toString(), QStringLiteral("/repo//fw/./x"));
    QCOMPARE(setting(group + "make_files_relative_to_output_file").toBool(), false);

    // No type is passed, so the dialog falls back on the stored one. After init() alone the same
    // call gives the ISE Tcl script, as in firstUse().
    OutputParserOptionsDialog next(design.get(), QString());
    QCOMPARE(next.getOutputFileDescription(), QStringLiteral("Xilinx Vivado Tcl Script"));
    QCOMPARE(next.fileParseOption(), OutputParserOptionsDialog::DesignFilesSpecificArchitecture);
    QCOMPARE(next.architectureName(), QStringLiteral("Simulation"));
    QVERIFY(next.useCustomRepositoryPath());
    QCOMPARE(next.propertyTypeFlags(), XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesDefaultExport));

    // Cancel writes nothing.
    OutputParserOptionsDialog cancelled(design.get(), QStringLiteral("Xilinx ISE Project"));
    // This dialog was opened for a type other than the stored one, so if Cancel did store, the
    // number compared next would no longer be the one from the accepted dialog.
    click(child<QDialogButtonBox>(&cancelled, "buttonBox")->button(QDialogButtonBox::Cancel));
    QCOMPARE(setting(group + "configuration").toInt(), 5);
}

// The design's name and the folder "Work Folders" both hold capitals, which makes it visible
// whether lower-casing touches the file name, the folders or both. The setting was cleared in
// init(), so the first checks show its default, which is on.
void tst_XilinxExportDialogs::defaultDestinationLowerCasesOnlyWhatMacrosMade()
{
    auto design = this->design(QStringLiteral("MyDesign"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    QVERIFY(wf.contains(QLatin1String("Work Folders/MyDesign")));
    // Asks the structure where it would put a Tcl file. The answer may be empty, and the expected
    // path below allows for that.
    const QString tcl_folder =
        design->designStructure()->mapFileNameToWorkingFolderPath(QStringLiteral("*.tcl"), QString(), QString());
    OutputParserOptionsDialog dialog(design.get(), QStringLiteral("Xilinx ISE Tcl Script"));
    // The structure's "Export" target comes first by its priority.
    QComboBox* targets = child<QComboBox>(&dialog, "cmbExportTargets");
    QCOMPARE(targets->currentText(), QStringLiteral("Export"));
    // The line edit shows "MyDesign_ise.tcl", but getDestinationFilePath() returns
    // "mydesign_ise.tcl" in the same folder. The tests must therefore not use the shown text to
    // find the written file.
    QCOMPARE(child<QLineEdit>(&dialog, "txtDestinationFile")->text(), wf + QStringLiteral("/export/MyDesign_ise.tcl"));
    QCOMPARE(dialog.getDestinationFilePath(), wf + QStringLiteral("/export/mydesign_ise.tcl"));
    targets->setCurrentText(QStringLiteral("Default Export Target"));
    const QString shown = child<QLineEdit>(&dialog, "txtDestinationFile")->text();
    // When the structure has no place for Tcl files the dialog uses a folder named
    // INVALID_EXPORT_FILE_PATH, so that name is expected in the path. cleanPath() removes doubled
    // slashes and dots before the comparison.
    const QString folder = QDir::cleanPath(wf + QLatin1Char('/') + (tcl_folder.isEmpty() ? QStringLiteral("INVALID_EXPORT_FILE_PATH") : tcl_folder));
    QCOMPARE(shown, folder + QStringLiteral("/MyDesign_ise.tcl"));
    // The user's folders keep their letters; the file name the dialog made
    // follows the lower-case setting.
    QCOMPARE(dialog.getDestinationFilePath(), folder + QStringLiteral("/mydesign_ise.tcl"));
    // The setting is read when the path is asked for, not when the dialog is built: the same open
    // dialog now returns the path exactly as shown.
    XilinxExportTest::setLocalSetting(QStringLiteral("Designs/General/create_lower_case_working_paths"), false);
    QCOMPARE(dialog.getDestinationFilePath(), shown);
    // Switched on again so that the last check means something: "Mine/Out.tcl" keeps its capitals
    // although lower-casing is in force.
    XilinxExportTest::setLocalSetting(QStringLiteral("Designs/General/create_lower_case_working_paths"), true);
    // A path the user typed is taken as typed.
    QLineEdit* line = child<QLineEdit>(&dialog, "txtDestinationFile");
    // Entered with key events rather than setText(), since the rule is about what a user types.
    // The selection makes the typed text replace the whole proposed path.
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, m_work.filePath(QStringLiteral("Mine/Out.tcl")));
    QCOMPARE(dialog.getDestinationFilePath(), m_work.filePath(QStringLiteral("Mine/Out.tcl")));
}

// Checks the order of the target list, the target chosen at first and how the path follows the
// choice. The structure has to be complete before the design is opened on it.
void tst_XilinxExportDialogs::exportTargetsSortedAndPreselected()
{
    TervalonCore::DesignStructure* structure = TestSupport::registerStructure(
        QStringLiteral("export-targets"), {{QStringLiteral("Other")}}, {});
    QVERIFY(structure);
    // Given in neither the expected order nor by priority: "b" comes first but has 2, while "A"
    // and "a" share 5. The list must become A, a, b after the default entry, and "A" must be
    // preselected, so the higher number wins over being added first.
    const QList<QPair<QString, int>> targets{{QStringLiteral("b"), 2}, {QStringLiteral("A"), 5}, {QStringLiteral("a"), 5}};
    for (const auto& entry : targets) {
        TervalonCore::DesignTarget* target = structure->addDesignTarget(entry.first);
        QVERIFY(target);
        target->setTargetType(TervalonCore::DesignTarget::TargetExport);
        target->setPriority(entry.second);
        // The macros are filled in when the path is shown: the design path becomes the working
        // folder and the vendor name becomes "xilinx", so target "A" gives <working
        // folder>/out/xilinx/A/Targeted.xpr.
        target->setTargetPathSpecification(QStringLiteral("%{DESIGN_PATH}/out/%{BACKEND_VENDOR_NAME}/") + entry.first);
    }
    auto design = TestSupport::openDesign(QStringLiteral("Targeted"), QStringLiteral("export-targets"),
                                          m_work.filePath(QStringLiteral("Targets/Targeted")));
    QVERIFY(design);
    OutputParserOptionsDialog dialog(design.get(), QStringLiteral("Xilinx Vivado Project"));
    QComboBox* combo = child<QComboBox>(&dialog, "cmbExportTargets");
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    QCOMPARE(names, (QStringList{"Default Export Target", "A", "a", "b"}));
    QCOMPARE(combo->currentText(), QStringLiteral("A"));
    QLineEdit* line = child<QLineEdit>(&dialog, "txtDestinationFile");
    QCOMPARE(line->text(), design->workingFolderPath() + QStringLiteral("/out/xilinx/A/Targeted.xpr"));
    combo->setCurrentText(QStringLiteral("b"));
    QCOMPARE(line->text(), design->workingFolderPath() + QStringLiteral("/out/xilinx/b/Targeted.xpr"));
    // The structure offers no folder that the default target could use for the project file, so
    // the placeholder folder appears in the path instead of an empty part.
    combo->setCurrentText(QStringLiteral("Default Export Target"));
    QCOMPARE(line->text(), design->workingFolderPath() + QStringLiteral("/INVALID_EXPORT_FILE_PATH/Targeted.xpr"));
}

// With the design files ticked, OK depends on the destination alone, and the test can switch it
// off and on by changing the path.
void tst_XilinxExportDialogs::invalidDestinationDisablesOk()
{
    auto design = this->design(QStringLiteral("valid"));
    QVERIFY(design);
    OutputParserOptionsDialog dialog(design.get(), QStringLiteral("Xilinx ISE Tcl Script"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setDesignItemFlags(TervalonCore::ItemFiles);
    QLineEdit* line = child<QLineEdit>(&dialog, "txtDestinationFile");
    // The '|' is the character that is refused. Setting the text is enough to run the check again;
    // no key press or loss of focus is needed.
    line->setText(QStringLiteral("/tmp/a|b.tcl"));
    QVERIFY(!okButton(&dialog)->isEnabled());
    // The colour is compared as the full style sheet text, so a change of spacing in the dialog's
    // style would also make this fail.
    QCOMPARE(line->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QVERIFY(line->toolTip().startsWith(QLatin1String("Your path contains invalid characters:\n\n:")));
    line->setText(QStringLiteral("/tmp/ab.tcl"));
    QVERIFY(okButton(&dialog)->isEnabled());
    QCOMPARE(line->styleSheet(), QStringLiteral("QLineEdit{color: black}"));
    // A cancelled file chooser keeps the path.
    TestSupport::ScriptedAnswers answers;
    // The answer has to be queued before the click, because the file chooser is asked for inside
    // click() and is answered there at once.
    answers.answerCancel();
    click(child<QPushButton>(&dialog, "btnDestinationFolder"));
    QCOMPARE(line->text(), QStringLiteral("/tmp/ab.tcl"));
    // value(0) gives an empty record when nothing was asked, so a chooser that does not come ends
    // in a failed comparison instead of an index out of range.
    QCOMPARE(answers.records().value(0).question.filter, QStringLiteral("Xilinx ISE Tcl Script (*.tcl)"));
}

// Two ISE installations with different versions show when the choice in the dialog takes effect:
// the proposed path follows it at once, the active environment only on OK.
void tst_XilinxExportDialogs::environmentChoiceSwapsVersionAndActivatesOnOk()
{
    const QString old_root = m_work.filePath(QStringLiteral("ise13"));
    const QString new_root = m_work.filePath(QStringLiteral("ise14"));
    const QString old_ise = XilinxTest::makeIseInstallation(old_root, QStringLiteral("13.4"));
    const QString new_ise = XilinxTest::makeIseInstallation(new_root, QStringLiteral("14.7"));
    for (const QString& root : {old_root, new_root})
        XilinxTest::writeExecutable(root + QStringLiteral("/settings64.sh"), "true\n");
    // "old" is the active environment at the start, so a later "new" can only come from the
    // dialog.
    XilinxTest::setEnvironments({{QStringLiteral("old"), old_ise}, {QStringLiteral("new"), new_ise}}, QVariantMap(),
                                QStringLiteral("old"));
    // The version macro stands twice in the path, so both places have to be filled in: with 13.4
    // the folder is ise_13.4/v13.4, and after the choice of "new" it is ise_14.7/v14.7.
    XilinxExportTest::setLocalSetting(QStringLiteral("Designs/Environment/default_export_target_path"),
                                      QStringLiteral("%{DESIGN_PATH}/ise_%{BACKEND_TOOLCHAIN_VERSION}/v%{BACKEND_TOOLCHAIN_VERSION}"));
    auto design = this->design(QStringLiteral("versions"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    {
        OutputParserOptionsDialog dialog(design.get(), QStringLiteral("Xilinx ISE Project"));
        child<QComboBox>(&dialog, "cmbExportTargets")->setCurrentText(QStringLiteral("Default Export Target"));
        QLineEdit* line = child<QLineEdit>(&dialog, "txtDestinationFile");
        QCOMPARE(line->text(), wf + QStringLiteral("/ise_13.4/v13.4/versions.xise"));
        QComboBox* environments = child<QComboBox>(&dialog, "cmbIseEnvironments");
        QCOMPARE(environments->currentText(), QStringLiteral("old"));
        environments->setCurrentText(QStringLiteral("new"));
        QCOMPARE(line->text(), wf + QStringLiteral("/ise_14.7/v14.7/versions.xise"));
        // Checked while the dialog is still open: choosing an entry has changed the path but not
        // the manager's active environment, which is what lets Cancel leave things as they were.
        QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("old"));
        click(child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Cancel));
    }
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("old"));
    {
        OutputParserOptionsDialog dialog(design.get(), QStringLiteral("Xilinx ISE Project"));
        child<QComboBox>(&dialog, "cmbIseEnvironments")->setCurrentText(QStringLiteral("new"));
        // Without something to export OK would be disabled and the click below would do nothing.
        dialog.setDesignItemFlags(TervalonCore::ItemFiles);
        QVERIFY(okButton(&dialog)->isEnabled());
        click(okButton(&dialog));
    }
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("new"));
    // init() resets neither this path nor the environments, so the test puts both back itself. A
    // later test would otherwise find its default target in a folder named after an ISE version.
    XilinxExportTest::setLocalSetting(QStringLiteral("Designs/Environment/default_export_target_path"), QVariant());
    XilinxTest::setEnvironments(QVariantMap());
}

// The export action says there is nothing to export: in a message box in
// the graphical style, in the log from the shell.
void tst_XilinxExportDialogs::exportActionWithoutActiveDesign()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // A precondition for both halves of the test: cleanup() has closed the designs of the tests
    // before this one.
    QVERIFY(designs->activeDesigns().isEmpty());
    XilinxParser parser;
    const QString text = QStringLiteral(
        "No active designs are present to export. Select a design in the design list to export it.");
    {
        // The block ends the scripted answers before the second half, which expects its text in
        // the log and not in a message box.
        TestSupport::ScriptedAnswers answers;
        parser.handle_actionCreateXilinxTclScript();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Xilinx Addin")});
        QCOMPARE(answers.records().first().question.text, text);
    }
    designs->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    parser.handle_actionCreateXilinxVivadoScript();
    // The style belongs to the shared design manager, so it is set back before the comparison.
    // QCOMPARE returns on failure, and the tests after this one would then run in command line
    // style.
    designs->setExecutionStyle(TervalonCore::DesignManager::GraphicalExecution);
    QCOMPARE(errors.messages(), QStringList{text});
}

// Without a screen the action exports with the choices the user last
// accepted in its dialog: nothing ticked says so and writes nothing; the
// design files, absolute paths, opening the folder and the file, and the
// clipboard's "source" command as ticked.
void tst_XilinxExportDialogs::exportActionTakesTheDialogsChoices()
{
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("act"));
    QVERIFY(design);
    XilinxParser parser;
    // A dialog that is built, asked and thrown away: it is used only to learn which path the
    // action will write to when no path is typed.
    const QString destination =
        OutputParserOptionsDialog(design, QStringLiteral("Xilinx ISE Tcl Script")).getDestinationFilePath();
    QVERIFY(!destination.isEmpty());
    {
        // At this point no choice has been accepted since init(), so neither panel counts as
        // ticked. The action reports that as an error and must leave the destination unwritten.
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        parser.handle_actionCreateXilinxTclScript();
        QVERIFY2(errors.messages().join('\n').startsWith(QLatin1String("Nothing was exported")),
                 qPrintable(errors.messages().join('\n')));
        QVERIFY(!QFileInfo::exists(destination));
    }
    {
        OutputParserOptionsDialog dialog(design, QStringLiteral("Xilinx ISE Tcl Script"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setDesignItemFlags(TervalonCore::ItemFiles);
        // One click on each: relative paths start on and go off, the two openers start off and go
        // on. The expectations below rest on those starting states.
        for (const char* name : {"chkMakePathsRelativeToOutputFile", "chkOpenOutputPath", "chkOpenOutputFile"})
            click(child<QCheckBox>(&dialog, name));
        QVERIFY(child<QCheckBox>(&dialog, "chkCopyToClipboard")->isChecked());
        click(okButton(&dialog));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    UrlRecorder desktop;
    // Takes over "file" URLs for the whole process. The guard is declared after desktop, so it
    // runs first when the test ends and the handler is gone before the recorder is destroyed, also
    // when a check returns early.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const auto unhandle = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    // Emptied so that the "source" command found later must come from this export.
    QApplication::clipboard()->clear();
    parser.handle_actionCreateXilinxTclScript();
    const QString text = XilinxExportTest::readText(destination);
    QVERIFY2(text.contains(QStringLiteral("xfile add ") + XilinxScriptText::tclWord(design->workingFolderPath()
                                                                                  + QStringLiteral("/src/top.vhd"))),
             qPrintable(text));
    // Lines beginning with "project set" carry the implementation options, which were not ticked
    // in the accepted dialog.
    QVERIFY(!text.contains(QLatin1String("project set")));
    // The folder is opened before the file, and both exactly once.
    QCOMPARE(desktop.opened, (QStringList{QFileInfo(destination).absolutePath(), destination}));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("source ") + XilinxScriptText::tclWord(destination));
    // The written script has also been added to the design, which exportDialogAsTheUserDrivesIt()
    // shows to be a choice that can be switched off.
    QVERIFY(design->hasFileAtPath(destination));
}

// "ok" decides which button ends the dialog. The Cancel row sets the same options as the first
// row, so that any trace of them afterwards would have to come from a cancelled dialog.
void tst_XilinxExportDialogs::exportDialogAsTheUserDrivesIt_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("addFile");
    QTest::addColumn<bool>("ok");

    QTest::newRow("ISE Tcl script: relative paths, added, command copied")
        << "Xilinx ISE Tcl Script" << true << true << true;
    QTest::newRow("Vivado Tcl script: absolute paths, not added") << "Xilinx Vivado Tcl Script" << false << false
                                                                    << true;
    QTest::newRow("Cancel writes nothing") << "Xilinx ISE Tcl Script" << true << true << false;
}

// Export Design > Xilinx ...: the dialog shows, the user ticks "Design
// Files", types the destination and sets the options with clicks and keys;
// OK writes the file as chosen (paths, the file added to the design, the
// "source" command on the clipboard for an ISE script), Cancel writes
// nothing and changes nothing.
void tst_XilinxExportDialogs::exportDialogAsTheUserDrivesIt()
{
    QFETCH(QString, format);
    QFETCH(bool, relative);
    QFETCH(bool, addFile);
    QFETCH(bool, ok);
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("driven"));
    QVERIFY(design);
    // activeDesign() has just raised the counter, so each row writes into a folder of its own,
    // such as driven12. The folder is not made here; the export has to create it.
    const QString out = m_work.filePath(QStringLiteral("driven%1/out.tcl").arg(m_counter));
    // A known text, so that an untouched clipboard can be told from one that was emptied or
    // overwritten.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Answers the questions, and so lets the dialog show without a screen.
    TestSupport::ScriptedAnswers answers;
    XilinxParser parser;
    const bool shown = TestSupport::whenModal<OutputParserOptionsDialog>(
        this,
        [&](OutputParserOptionsDialog* dialog) {
            QCOMPARE(dialog->getOutputFileDescription(), format);
            // Off before anything is ticked and on again further down, once the files and the
            // destination are in.
            QVERIFY(!okButton(dialog)->isEnabled());
            chooseFilesTo(dialog, out);
            tick(child<QCheckBox>(dialog, "chkMakePathsRelativeToOutputFile"), relative);
            tick(child<QCheckBox>(dialog, "chkAddParsingFileToDesign"), addFile);
            QVERIFY(okButton(dialog)->isEnabled());
            click(ok ? okButton(dialog)
                     : child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel));
        },
        [&] {
            if (format == QLatin1String("Xilinx Vivado Tcl Script"))
                parser.handle_actionCreateXilinxVivadoScript();
            else
                parser.handle_actionCreateXilinxTclScript();
        });
    QVERIFY(shown);
    QCOMPARE(QFileInfo::exists(out), ok);
    // Without OK the file must be missing from the design even in the row that ticked the box for
    // adding it.
    QCOMPARE(bool(design->hasFileAtPath(out)), ok && addFile);
    const bool copies = ok && format == QLatin1String("Xilinx ISE Tcl Script");
    QCOMPARE(QApplication::clipboard()->text(),
             copies ? QStringLiteral("source ") + XilinxScriptText::tclWord(out) : QStringLiteral("before"));
    if (!ok)
        return;
    const QString top = design->workingFolderPath() + QStringLiteral("/src/top.vhd");
    // Relative paths start at the script's own folder. With number 12 the script is in driven12
    // and the source in "Work Folders/driven12/src", so the expected path is "../Work
    // Folders/driven12/src/top.vhd". tclWord() then quotes it as the script must, because of the
    // space.
    const QString written = relative ? QFileInfo(out).absoluteDir().relativeFilePath(top) : top;
    const QString text = XilinxExportTest::readText(out);
    QVERIFY2(text.contains(XilinxScriptText::tclWord(written)), qPrintable(text));
    // Finding the relative path is not enough: the absolute one must not stand anywhere else in
    // the script.
    if (relative)
        QVERIFY2(!text.contains(top), qPrintable(text));
}

// Export Design > Xilinx ISE Tcl Script of a design without a part shows
// "Target Device" off and out of reach; the user's choice from before stays:
// the next design, which has a part, gets the box ticked and its script
// holds the part.
void tst_XilinxExportDialogs::targetDeviceChoiceOutlivesADesignWithoutAPart()
{
    TestSupport::ScriptedAnswers answers;
    XilinxParser parser;
    // Does one export through the dialog and checks the device box against has_part. A failed
    // check inside returns from this lambda only; the test is marked as failed but its next
    // statement still runs.
    const auto exportTcl = [&](TervalonCore::Interfaces::IDesign* design, const QString& out, bool has_part) {
        QVERIFY(design);
        // Both designs are open at the same time, so the one to export has to be made active
        // before each run.
        QVERIFY(TervalonCore::DesignManager::instance()->setActiveDesign(design->designId()));
        const bool shown = TestSupport::whenModal<OutputParserOptionsDialog>(
            this,
            [&](OutputParserOptionsDialog* dialog) {
                // The panels as the user left them: ticked from the second time on.
                if (panelBox(dialog, QStringLiteral("Design Files"))->isChecked())
                    click(panelBox(dialog, QStringLiteral("Design Files")));
                chooseFilesTo(dialog, out);
                // The device box belongs to the implementation options, so without this panel the
                // script would hold no "project set" lines at all and the check for the missing
                // part would prove nothing.
                tick(panelBox(dialog, QStringLiteral("Implementation Options")), true);
                QCheckBox* device = child<QCheckBox>(dialog, "chkDeviceSettings");
                QCOMPARE(device->isEnabled(), has_part);
                QCOMPARE(device->isChecked(), has_part);
                click(okButton(dialog));
            },
            [&] { parser.handle_actionCreateXilinxTclScript(); });
        QVERIFY(shown);
        QVERIFY(QFileInfo::exists(out));
    };
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // The designs are opened by hand because activeDesign() has no way to ask for a part. As
    // there, the pointer is released only after addDesign() has succeeded.
    std::unique_ptr<FirmwareBase::FirmwareDesign> without = design(QStringLiteral("partless"));
    QVERIFY(without && designs->addDesign(without.get(), true));
    TervalonCore::Interfaces::IDesign* first = without.release();
    std::unique_ptr<FirmwareBase::FirmwareDesign> with = design(QStringLiteral("withpart"), true);
    QVERIFY(with && designs->addDesign(with.get(), true));
    TervalonCore::Interfaces::IDesign* second = with.release();

    const QString partless = m_work.filePath(QStringLiteral("partless.tcl"));
    exportTcl(first, partless, false);
    QVERIFY(!XilinxExportTest::readText(partless).contains(QLatin1String("project set device")));
    // Shows that the implementation options were written for the first design, so the missing
    // device line is due to the missing part and not to a panel left off.
    QVERIFY(XilinxExportTest::readText(partless).contains(QLatin1String("project set top \"top\"")));
    const QString out = m_work.filePath(QStringLiteral("withpart.tcl"));
    exportTcl(second, out, true);
    const QString text = XilinxExportTest::readText(out);
    // The four values are those that design() gave to addTargetDeviceToDesign(). The box came up
    // ticked by itself in the second dialog, so the first export did not store its unticked state
    // as the user's choice.
    for (const char* line : {"project set family \"virtex6\"", "project set device \"xc6vcx130t\"",
                             "project set package \"ff1156\"", "project set speed \"-1\""})
        QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
}

// The rows pair a format with the wording that its notes use, because the same omission has a
// different reason per output: implementation options left off, a script that adds files only, or
// a file that lists HDL sources only.
void tst_XilinxExportDialogs::menuExportNamesWhatItLeavesOut_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    // How the notes name the output, and why it leaves the XDC file out.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("xdcReason");
    // The written file that lists the design's files.
    QTest::addColumn<QString>("list");
    // A script of the user's stands at the output: the user answers Yes to
    // writing over it.
    QTest::addColumn<bool>("usersScript");
    // The design holds an ISE synthesis setting, which no export dialog
    // offers to write.
    QTest::addColumn<bool>("synthesisSetting");
    // Why the part and the top level are left out.
    QTest::addColumn<QString>("because");
    const QString options = "the export's implementation options leave it out";
    const QString ise = "ISE reads UCF constraints, not XDC";
    const QString planAhead = "PlanAhead reads UCF constraints, not XDC";
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "ise/fw.xise" << "ISE project" << ise
                                 << "ise/add_files.tcl" << false << false << options;
    QTest::newRow("ISE project of a design with a synthesis setting")
        << "Xilinx ISE Project" << "ise/fw.xise" << "ISE project" << ise << "ise/add_files.tcl" << false << true
        << options;
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "pa/fw.ppr" << "PlanAhead project"
                                       << planAhead << "pa/add_planahead_files.tcl" << false << true << options;
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "out/fw.tcl" << "ISE Tcl script" << ise
                                    << "out/fw.tcl" << false << false << options;
    QTest::newRow("ISE Tcl script over the user's script")
        << "Xilinx ISE Tcl Script" << "out/fw.tcl" << "ISE Tcl script" << ise << "out/fw.tcl" << true << false
        << options;
    // Outputs that never hold the part or the top level name them too.
    QTest::newRow("PlanAhead Tcl script") << "Xilinx PlanAhead Tcl Script" << "out/fw.tcl" << "PlanAhead Tcl script"
                                          << planAhead << "out/fw.tcl" << false << true
                                          << "the script adds files only";
    QTest::newRow(".prj file") << "Xilinx Project Script" << "out/fw.prj" << ".prj file"
                               << "the file lists HDL sources only" << "out/fw.prj" << false << false
                               << "the file lists HDL sources only";
}

// Export Design > Xilinx ISE Project, PlanAhead Project or ISE Tcl Script of
// a design with an XDC constraint file and a part, with only "Design Files"
// ticked as the dialog first offers: the output holds neither, and the
// message and the session log name both (and the top level, an ISE setting
// of the design, and the copy kept of a script of the user's written over) as
// the shell's answer does.
void tst_XilinxExportDialogs::menuExportNamesWhatItLeavesOut()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, output);
    QFETCH(QString, xdcReason);
    QFETCH(QString, list);
    QFETCH(bool, usersScript);
    QFETCH(bool, synthesisSetting);
    QFETCH(QString, because);
    const QString root = m_work.filePath(QStringLiteral("xilinx"));
    // An installation whose xtclsh runs, since the ISE project rows need a tool that really
    // produces files. PlanAhead is added next to it by hand.
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root);
    XilinxTest::writeExecutable(root + QStringLiteral("/PlanAhead/bin/planAhead"),
                                "#!/bin/sh\nexec tclsh8.6 '"
                                    + TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8()
                                    + "' planahead \"$@\"\n");
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), ise}}, {}, QStringLiteral("ISE 14.7"));
    qputenv("TRV_TOOL_LOG", m_work.filePath(QStringLiteral("tool.log")).toUtf8());
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("left"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    // writeFile() is given paths relative to m_work, while the design knows absolute ones. For a
    // design in "Work Folders/left9" this gives that text, and the constraint file ends up in its
    // constraints folder.
    const QString folder = QDir(m_work.path()).relativeFilePath(wf);
    const QString xdc = m_work.writeFile(folder + QStringLiteral("/constraints/top.xdc"), "# Vivado's\n");
    QVERIFY(design->addDesignFile(xdc));
    XilinxManager::instance()->addTargetDeviceToDesign(design, QStringLiteral("virtex6"), QStringLiteral("xc6vcx130t"),
                                                       QStringLiteral("ff1156"), QStringLiteral("-1"), QString());
    // This category is what makes the property an ISE synthesis setting; the note calls it by the
    // heading "Synthesize - XST".
    if (synthesisSetting)
        QVERIFY(design->addDesignProperty(QStringLiteral("Optimization Goal"), QStringLiteral("Area"), nullptr, true,
                                          Core::CorvexaCategory(QStringLiteral("ISE::Synthesize (XST)"))));
    const QString out = wf + QLatin1Char('/') + file;
    if (usersScript)
        m_work.writeFile(folder + QLatin1Char('/') + file, "# the user's own\n");

    TestSupport::ScriptedAnswers answers;
    // The Yes is queued only for the row where a script already stands at the output, as the other
    // rows are not asked about writing over a file.
    if (usersScript)
        answers.answerButton(QMessageBox::Yes);
    TestSupport::LogRecorder log;
    XilinxParser parser;
    // The helper ticks "Design Files" and leaves the implementation options off, which is why the
    // part and the top level are among the notes.
    QVERIFY(exportFromTheMenu(this, &parser, format, out));

    // The message's detail text is split into lines and compared with this list as a whole, so the
    // order of the notes matters here: file, part, top level, settings, kept copy.
    QStringList said{
        QStringLiteral("The file %1 is left out of the %2: %3.").arg(xdc, output, xdcReason),
        QStringLiteral("The design's part xc6vcx130tff1156-1 is left out of the %1: %2.").arg(output, because),
        QStringLiteral("The design's top level top is left out of the %1: %2.").arg(output, because)};
    // A PlanAhead project takes no ISE settings: there is nothing to name.
    if (synthesisSetting && output.startsWith(QLatin1String("ISE")))
        said << QStringLiteral("The design's Synthesize - XST settings \"Optimization Goal\" are left out of the %1: the "
                               "export's implementation options leave them out.")
                    .arg(output);
    if (usersScript)
        said << QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(out);
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        // The question about writing over the user's script is recorded as well. It is skipped
        // here, so what remains must be the single closing message.
        if (record.question.icon != QMessageBox::Question)
            messages << record.question;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().icon, QMessageBox::Information);
    QCOMPARE(messages.first().title, QStringLiteral("Xilinx Addin"));
    QCOMPARE(messages.first().text, QStringLiteral("The design was exported to %1.").arg(out));
    QCOMPARE(messages.first().informativeText.split(QLatin1Char('\n')), said);
    const QStringList logged = log.messages();
    QVERIFY2(logged.contains(QStringLiteral("Successfully exported design to output file: ") + out),
             qPrintable(logged.join('\n')));
    // The log may hold other lines between the notes, so each note is looked for on its own and
    // without regard to order.
    for (const QString& line : std::as_const(said))
        QVERIFY2(logged.contains(line), qPrintable(line + QStringLiteral("\nnot in:\n") + logged.join('\n')));

    // The output lists the source and names neither the XDC file nor the part.
    const QString listed = XilinxExportTest::readText(wf + QLatin1Char('/') + list);
    QVERIFY2(listed.contains(QLatin1String("top.vhd")) && !listed.contains(QLatin1String("top.xdc")), qPrintable(listed));
    // Goes through the files directly in the output's folder, so the part may not appear in a
    // helper script or a project file beside the output either.
    for (const QFileInfo& entry : QDir(QFileInfo(out).path()).entryInfoList(QDir::Files))
        QVERIFY2(!XilinxExportTest::readText(entry.filePath()).contains(QLatin1String("xc6vcx130t")),
                 qPrintable(entry.filePath()));
    QVERIFY(QFileInfo::exists(out));
    if (usersScript)
        QCOMPARE(XilinxExportTest::readText(out + QStringLiteral(".bak")), QStringLiteral("# the user's own\n"));
}

// The link stands either at the project file or at one of the scripts that the export writes next
// to it, as both are written to a folder that the user may have prepared.
void tst_XilinxExportDialogs::menuExportNamesTheLinksItReplaces_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    // The name in the output's folder where a link to a free name stands.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("fails");
    QTest::newRow("ISE project, link at the project") << "Xilinx ISE Project" << "ise/fw.xise" << "fw.xise" << false;
    QTest::newRow("ISE project, link at a script") << "Xilinx ISE Project" << "ise/fw.xise" << "add_files.tcl" << false;
    QTest::newRow("PlanAhead project, link at the project")
        << "Xilinx PlanAhead Project" << "pa/fw.ppr" << "fw.ppr" << false;
    QTest::newRow("PlanAhead project, link at a script")
        << "Xilinx PlanAhead Project" << "pa/fw.ppr" << "create_planahead_project.tcl" << false;
    QTest::newRow("Vivado project, link at the project") << "Xilinx Vivado Project" << "viv/fw.xpr" << "fw.xpr" << false;
    QTest::newRow("Vivado project, link at a script")
        << "Xilinx Vivado Project" << "viv/fw.xpr" << "add_vivado_files.tcl" << false;
    QTest::newRow("Vivado project that fails, link at the project")
        << "Xilinx Vivado Project" << "viv/fw.xpr" << "fw.xpr" << true;
}

// Export Design > a Xilinx project into a folder where a link to a name with
// no file stands at the project's or a script's name: the link is replaced,
// nothing is made where it pointed, and the message and the log name it.
// When the tool fails, the link is there again as it was, and the message
// says so.
void tst_XilinxExportDialogs::menuExportNamesTheLinksItReplaces()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, link);
    QFETCH(bool, fails);
    // The counter is raised here for the installation and once more by activeDesign(), so each row
    // has a fresh "elsewhere" folder, which must still be empty at the end.
    const QString root = m_work.filePath(QStringLiteral("links%1").arg(++m_counter));
    const QByteArray standin = TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8();
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root);
    XilinxTest::writeExecutable(root + QStringLiteral("/PlanAhead/bin/planAhead"),
                                "#!/bin/sh\nexec tclsh8.6 '" + standin + "' planahead \"$@\"\n");
    XilinxTest::writeExecutable(root + QStringLiteral("/vivado/bin/vivado"),
                                "#!/bin/sh\nexec tclsh8.6 '" + standin + "' vivado \"$@\"\n");
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), ise}},
                                {{QStringLiteral("Vivado 2013"), root + QStringLiteral("/vivado")}},
                                QStringLiteral("ISE 14.7"), QStringLiteral("Vivado 2013"));
    qputenv("TRV_TOOL_LOG", m_work.filePath(QStringLiteral("tool.log")).toUtf8());
    if (fails)
        qputenv("TRV_XILINX_MODE", "fail");
    // Unset on any way out of the test, including a failed check. If the variable stayed, the
    // tools of later tests would be asked to fail too. Unsetting it when it was not set does no
    // harm.
    const auto restore = qScopeGuard([] { qunsetenv("TRV_XILINX_MODE"); });
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("fw"));
    QVERIFY(design);
    const QString out = design->workingFolderPath() + QLatin1Char('/') + file;
    const QString folder = QFileInfo(out).path();
    // The export could make its folder itself, but the link has to be in place before the export
    // starts.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/elsewhere")));
    // The name in "elsewhere" is not created, which leaves the link dangling. In the row with
    // add_files.tcl, for instance, the link points to elsewhere/add_files.tcl, where no file
    // exists.
    const QString target = root + QStringLiteral("/elsewhere/") + link;
    const QString path = folder + QLatin1Char('/') + link;
    QVERIFY(QFile::link(target, path));

    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // " Overwrite Project ", when asked
    TestSupport::LogRecorder log;
    XilinxParser parser;
    QVERIFY(exportFromTheMenu(this, &parser, format, out));
    // Writing through the link would create the file it points to, so an empty folder shows that
    // the link itself was dealt with.
    QVERIFY2(QDir(root + QStringLiteral("/elsewhere")).isEmpty(), qPrintable(target));
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.icon != QMessageBox::Question)
            messages << record.question;
    }
    QCOMPARE(messages.size(), 1);
    const Core::Question& message = messages.first();
    if (fails) {
        QCOMPARE(message.text, QStringLiteral("The design was not exported to %1.").arg(out));
        // The tool's own failure comes first in the text, hence endsWith(). The link counts as a
        // former file here and is named by its path, not by what it points to.
        QVERIFY2(message.informativeText.endsWith(QStringLiteral("The former %1 is back in place.").arg(path)),
                 qPrintable(message.informativeText));
        // It is not enough that something stands at the path again: it has to be a link with the
        // same target as before.
        QCOMPARE(QFile::symLinkTarget(path), target);
        return;
    }
    const QString note =
        QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.").arg(path, target);
    QCOMPARE(message.text, QStringLiteral("The design was exported to %1.").arg(out));
    QVERIFY2(message.informativeText.split(QLatin1Char('\n')).contains(note), qPrintable(message.informativeText));
    QVERIFY2(log.messages().contains(note), qPrintable(log.messages().join('\n')));
    // After success a regular file has taken the link's place; isFile() alone would also accept a
    // link to a file, so both are checked.
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(path).isFile());
}

// Export Design > Xilinx Vivado Project; when Vivado then fails, the user
// learns it from a message and the log, not from silence: the project, the
// exit status, Vivado's last error line and what the run left in the folder.
// A former project and creation script of the user's, replaced once the user
// agreed, are put back and are not named as the run's.
void tst_XilinxExportDialogs::failedProjectExportFromTheMenuSaysSo_data()
{
    QTest::addColumn<bool>("former");
    QTest::addColumn<QString>("left");
    QTest::newRow("no project yet") << false
                                    << "add_vivado_files.tcl, create_vivado_project.tcl, menufail.xpr (empty)";
    QTest::newRow("former project") << true << "add_vivado_files.tcl";
}

// Runs once into a folder with only notes.txt and once over a former project, and compares the
// message word for word with what the folder holds afterwards.
void tst_XilinxExportDialogs::failedProjectExportFromTheMenuSaysSo()
{
    QFETCH(bool, former);
    QFETCH(QString, left);
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("menufail"));
    QVERIFY(design);
    const QString vivado = m_work.filePath(QStringLiteral("vivado"));
    // Vivado's stand-in makes an empty project file, then fails; its error
    // line comes after an unrelated line on standard error.
    XilinxTest::writeExecutable(vivado + QStringLiteral("/bin/vivado"),
                                "#!/bin/sh\ntclsh8.6 '"
                                    + TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8()
                                    + "' vivado \"$@\"\ncode=$?\n"
                                      "echo \"ERROR: [Common 17-39] 'create_project' failed due to earlier errors.\"\n"
                                      "echo 'INFO: [Common 17-206] Exiting Vivado'\n"
                                      "echo 'some trace' >&2\nexit $code\n");
    XilinxTest::setEnvironments({}, {{QStringLiteral("Vivado 2013"), vivado}}, QString(), QStringLiteral("Vivado 2013"));
    qputenv("TRV_TOOL_LOG", m_work.filePath(QStringLiteral("vivado.log")).toUtf8());
    qputenv("TRV_XILINX_MODE", "fail");
    const auto restore = qScopeGuard([] { qunsetenv("TRV_XILINX_MODE"); });
    // The folder is there, with a file of the user's.
    const QString out = m_work.filePath(QStringLiteral("menufail%1/viv/menufail.xpr").arg(m_counter));
    const QString folder = QFileInfo(out).path();
    // The output path is absolute, while writeFile() takes paths below m_work, so the folder is
    // turned into a relative one for the files prepared here.
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    m_work.writeFile(relative + QStringLiteral("/notes.txt"), "mine");
    // These files cover the kinds that the export must put back: the project, a script with a name
    // the export uses, a folder of the tool's with content, and the tool's journal.
    if (former) {
        m_work.writeFile(relative + QStringLiteral("/menufail.xpr"), "former project");
        m_work.writeFile(relative + QStringLiteral("/create_vivado_project.tcl"), "# my own\n");
        // Vivado's own work of the former project.
        m_work.writeFile(relative + QStringLiteral("/menufail.runs/impl_1/menufail.bit"), "implemented");
        m_work.writeFile(relative + QStringLiteral("/vivado.jou"), "journal");
    }
    TestSupport::ScriptedAnswers answers;
    if (former)
        answers.answerCustomButton(0);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    XilinxParser parser;
    const bool shown = TestSupport::whenModal<OutputParserOptionsDialog>(
        this,
        [&](OutputParserOptionsDialog* dialog) {
            chooseFilesTo(dialog, out);
            click(okButton(dialog));
        },
        [&] { parser.handle_actionCreateXilinxVivadoProject(); });
    QVERIFY(shown);
    const QList<TestSupport::ScriptedAnswers::Record> asked = answers.records();
    // With a former project the first record is the question about overwriting and the second the
    // failure message; otherwise the message is the only one. asked.last() is the message in both
    // cases.
    QCOMPARE(asked.size(), former ? 2 : 1);
    // Asked before, the user learns what of Vivado's work goes.
    if (former)
        QCOMPARE(asked.first().question.informativeText,
                 QStringLiteral("The tool's own work of the former project goes with it: menufail.runs, vivado.jou. It "
                                "is put back if the export fails."));
    const Core::Question& message = asked.last().question;
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.text, QStringLiteral("The design was not exported to %1.").arg(out));
    // arg() with several strings fills in all of them in one pass, so a '%' in a path would not be
    // taken for a marker.
    QString why =
        QStringLiteral("Failed to create new Vivado project at: %1. %2 ended with exit code 1. "
                       "Vivado's last error: ERROR: [Common 17-39] 'create_project' failed due to earlier errors. "
                       "Left in %3: %4.")
            .arg(out, vivado + QStringLiteral("/bin/vivado"), folder, left);
    // create_vivado_project.tcl is named here and not under "Left in", as the user's own is back
    // at that name. add_vivado_files.tcl did not exist before, so it remains as the run's file in
    // both rows.
    if (former)
        why += QStringLiteral(" The former files are back in place: %1/create_vivado_project.tcl, %1/menufail.runs, "
                              "%1/menufail.xpr, %1/vivado.jou.")
                   .arg(folder);
    QCOMPARE(message.informativeText, why);
    QVERIFY2(errors.messages().join('\n').contains(QStringLiteral("Failed to export design to output file: %1 %2")
                                                       .arg(out, why)),
             qPrintable(errors.messages().join('\n')));
    // What the message names is what the folder holds, beside the user's files.
    QStringList files{"add_vivado_files.tcl", "create_vivado_project.tcl", "menufail.xpr", "notes.txt"};
    if (former)
        files << QStringLiteral("vivado.jou");
    // entryList() sorts by name, so the expected names are written in that order. Hidden files are
    // included to catch anything left under a dotted name; folders such as menufail.runs are not
    // listed and are checked through their content below.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    if (former) {
        QCOMPARE(XilinxExportTest::readText(folder + QStringLiteral("/menufail.runs/impl_1/menufail.bit")),
                 QStringLiteral("implemented"));
        QCOMPARE(XilinxExportTest::readText(folder + QStringLiteral("/vivado.jou")), QStringLiteral("journal"));
    }
    QCOMPARE(XilinxExportTest::readText(out), former ? QStringLiteral("former project") : QString());
    QCOMPARE(XilinxExportTest::readText(folder + QStringLiteral("/create_vivado_project.tcl")).startsWith("# my own"),
             former);
    QCOMPARE(XilinxExportTest::readText(folder + QStringLiteral("/notes.txt")), QStringLiteral("mine"));
}

void tst_XilinxExportDialogs::menuExportSaysWhatItPutBack_data()
{
    // How the export from the menu goes on: "succeeds", "fails" (its tool)
    // or "declined" (the user answers No to Overwrite Project).
    QTest::addColumn<QString>("how");
    // The value serves as the row's name too. newRow() takes a const char*, which is why the list
    // holds plain strings.
    for (const char* how : {"succeeds", "fails", "declined"})
        QTest::newRow(how) << how;
}

// The workbench was killed while it exported a Vivado project over the
// user's: the user's project waits in its copy, the tool's new one stands at
// its place, and the record and lock of the dead export are beside them. The
// next export from the menu puts the user's project back first and says so
// in its message, whatever becomes of the export, and in the log as
// information, never as a warning or an error; nothing of the dead export
// stays.
void tst_XilinxExportDialogs::menuExportSaysWhatItPutBack()
{
    // Builds the state of an interrupted export by hand, runs a new export over it and checks the
    // message, the log and the folder in the three ways it can end.
    QFETCH(QString, how);
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("menuback"));
    QVERIFY(design);
    const QString vivado = m_work.filePath(QStringLiteral("vivado"));
    XilinxTest::writeExecutable(vivado + QStringLiteral("/bin/vivado"),
                                "#!/bin/sh\nexec tclsh8.6 '"
                                    + TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8()
                                    + "' vivado \"$@\"\n");
    XilinxTest::setEnvironments({}, {{QStringLiteral("Vivado 2013"), vivado}}, QString(), QStringLiteral("Vivado 2013"));
    qputenv("TRV_TOOL_LOG", m_work.filePath(QStringLiteral("vivado.log")).toUtf8());
    if (how == QLatin1String("fails"))
        qputenv("TRV_XILINX_MODE", "fail");
    const auto restore = qScopeGuard([] { qunsetenv("TRV_XILINX_MODE"); });
    const QString out = m_work.filePath(QStringLiteral("menuback%1/viv/menuback.xpr").arg(m_counter));
    const QString relative = QDir(m_work.path()).relativeFilePath(QFileInfo(out).path());
    // What the killed workbench left.
    m_work.writeFile(relative + QStringLiteral("/menuback.xpr.bak"), "the user's project");
    // The empty file plays the new project of the interrupted run. Its content differs from the
    // copy's, so the final check can tell which of the two is in place.
    m_work.writeFile(relative + QStringLiteral("/menuback.xpr"), "");
    // The record pairs a file with the copy it was moved to. %1 appears twice and one arg() fills
    // both, so the copy is the project's path with ".bak" added.
    const QString record = m_work.writeFile(
        relative + QStringLiteral("/menuback.xpr.export.kept"),
        QStringLiteral("{\"set_aside\": [{\"file\": \"%1\", \"copy\": \"%1.bak\"}]}").arg(out).toUtf8());
    QVERIFY(QFile::setPermissions(record, QFile::ReadOwner | QFile::WriteOwner));
    // The killed workbench: a process that has ended.
    QProcess dead;
    dead.start(QStringLiteral("true"), QStringList());
    QVERIFY(dead.waitForStarted());
    // The number has to be taken while the process is still running, because QProcess reports 0
    // after it has ended. Waiting for the end then makes it the number of a process that is gone.
    const qint64 pid = dead.processId();
    QVERIFY(dead.waitForFinished());
    // The lock names this machine and this user, so the only thing that marks its owner as gone is
    // the process number. The chained arg() calls use up the markers from the lowest on: host and
    // user take %1 and %2, the number takes %3, program and time take %4 and %5.
    m_work.writeFile(relative + QStringLiteral("/menuback.xpr.export.lck"),
                     QStringLiteral("host=%1\nuser=%2\npid=%3\nprogram=%4\ntime=%5\n")
                         .arg(Core::FileLocker::currentHost(), Core::FileLocker::currentUser())
                         .arg(pid)
                         .arg(QCoreApplication::applicationFilePath(),
                              QDateTime::currentDateTime().toString(Qt::ISODate))
                         .toUtf8());
    // Only the start of the sentence, up to the space after the process number. The comparisons
    // below use contains() and startsWith(), so the rest of the wording is left open.
    const QString putBack = QStringLiteral("Put the former %1 back from its copy %1.bak: an export to %1 by process %2 ")
                                .arg(out)
                                .arg(pid);

    TestSupport::ScriptedAnswers answers;
    // Button 0 agrees to overwrite the project and button 1 declines. The question comes in all
    // three rows, because the user's project is back in place by then and there is something to
    // overwrite.
    answers.answerCustomButton(how == QLatin1String("declined") ? 1 : 0);
    TestSupport::LogRecorder logged;
    XilinxParser parser;
    QVERIFY(TestSupport::whenModal<OutputParserOptionsDialog>(
        this,
        [&](OutputParserOptionsDialog* dialog) {
            chooseFilesTo(dialog, out);
            click(okButton(dialog));
        },
        [&] { parser.handle_actionCreateXilinxVivadoProject(); }));
    // The Overwrite Project question, then the export's message.
    const QList<TestSupport::ScriptedAnswers::Record> asked = answers.records();
    QVERIFY2(asked.size() == 2, qPrintable(answers.askedTitles().join('\n') + '\n' + asked.last().question.text + '\n'
                                           + asked.last().question.informativeText));
    const Core::Question& message = asked.last().question;
    // Declining ends in a warning like a failed tool does, since in neither case was the design
    // exported.
    QCOMPARE(message.icon, how == QLatin1String("succeeds") ? QMessageBox::Information : QMessageBox::Warning);
    QVERIFY2(message.informativeText.contains(putBack), qPrintable(message.informativeText));
    // Its line in the log (the message shows it besides).
    int lines = 0;
    for (const auto& entry : logged.entries()) {
        // Other log lines are passed over, and lines counts the matching ones: without the check
        // after the loop, a log that lacks the line would pass.
        if (!entry.message.startsWith(putBack))
            continue;
        ++lines;
        QVERIFY2(entry.type == Logging::Logger::Info, qPrintable(entry.message));
    }
    QVERIFY2(lines > 0, qPrintable(logged.messages().join('\n')));
    const QString folder = QFileInfo(out).path();
    // Looks for copies, locks and records in any form, hidden ones included. Only a successful
    // export leaves one, the copy of the user's project that it replaced; after a failure or a No
    // the project itself is in place and no copy is needed.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.bak*"), QStringLiteral("*.lck"), QStringLiteral("*.kept")},
                                    QDir::AllEntries | QDir::Hidden),
             how == QLatin1String("succeeds") ? QStringList{"menuback.xpr.bak"} : QStringList());
    // The user's project is back, or kept as the copy of the one replacing it.
    QCOMPARE(XilinxExportTest::readText(how == QLatin1String("succeeds") ? out + QStringLiteral(".bak") : out),
             QStringLiteral("the user's project"));
}

// The workbench was killed while it exported an ISE project over the
// user's; the user then opens that project from the menu and cancels the
// import's wizard. The user's project is back and said to be, as
// information; nothing of it is logged as a failure, and nothing of the dead
// export stays.
void tst_XilinxExportDialogs::cancelledIseImportSaysWhatItPutBack()
{
    // The test has no data rows and uses this folder once, so the name needs no number from the
    // counter.
    const QString out = m_work.filePath(QStringLiteral("cancelled/top.xise"));
    // A small but well-formed ISE project, as the import has to read it before its wizard comes
    // up. The comment inside it sets it apart, and the file is compared byte for byte at the end.
    const QByteArray users = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- the user's project -->\n<project "
                             "xmlns:xil_pn=\"http://www.xilinx.com/XMLSchema\"><version xil_pn:ise_version=\"14.7\" "
                             "xil_pn:schema_version=\"2\"/></project>\n";
    m_work.writeFile(QStringLiteral("cancelled/top.xise.bak"), users);
    m_work.writeFile(QStringLiteral("cancelled/top.xise"), "the killed export's project\n");
    const QString record = m_work.writeFile(
        QStringLiteral("cancelled/top.xise.export.kept"),
        QStringLiteral("{\"set_aside\": [{\"file\": \"%1\", \"copy\": \"%1.bak\"}]}").arg(out).toUtf8());
    QVERIFY(QFile::setPermissions(record, QFile::ReadOwner | QFile::WriteOwner));
    QProcess dead;
    dead.start(QStringLiteral("true"), QStringList());
    QVERIFY(dead.waitForStarted());
    // Taken between start and end, as processId() is 0 once the process has finished.
    const qint64 pid = dead.processId();
    QVERIFY(dead.waitForFinished());
    const QByteArray lock = QStringLiteral("host=%1\nuser=%2\npid=%3\nprogram=%4\ntime=%5\n")
                                .arg(Core::FileLocker::currentHost(), Core::FileLocker::currentUser())
                                .arg(pid)
                                .arg(QCoreApplication::applicationFilePath(),
                                     QDateTime::currentDateTime().toString(Qt::ISODate))
                                .toUtf8();
    // The interrupted ISE export held a lock for the project and for both scripts it writes, so
    // three lock files have to disappear, not just the project's.
    for (const char* name : {"top.xise", "create_ise_project.tcl", "add_files.tcl"})
        m_work.writeFile(QStringLiteral("cancelled/%1.export.lck").arg(QLatin1String(name)), lock);
    const QString putBack = QStringLiteral("Put the former %1 back from its copy %1.bak: an export to %1 by process %2 ")
                                .arg(out)
                                .arg(pid);

    TestSupport::ScriptedAnswers answers;
    // Queued before the action starts: the file chooser that the import opens returns this path.
    answers.answerFiles({out});
    TestSupport::LogRecorder logged;
    XilinxParser parser;
    // The import's wizard is ended with its Cancel button as soon as it shows. The former project
    // has to be put back all the same.
    QVERIFY(TestSupport::whenModal<QWizard>(
        this, [](QWizard* wizard) { QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton); },
        [&] { parser.handle_actionReadXilinxIseProject(); }));
    int lines = 0;
    for (const auto& entry : logged.entries()) {
        // A cancel is no failure.
        QVERIFY2(entry.type != Logging::Logger::Error, qPrintable(entry.message));
        // Tests with contains() first and startsWith() afterwards, so that a line which wraps the
        // sentence in some other message is caught and fails instead of being passed over.
        if (!entry.message.contains(putBack))
            continue;
        QVERIFY2(entry.message.startsWith(putBack) && entry.type == Logging::Logger::Info, qPrintable(entry.message));
        ++lines;
    }
    QVERIFY2(lines > 0, qPrintable(logged.messages().join('\n')));
    QVERIFY2(logged.messages().contains(
                 QStringLiteral("The import of %1 was cancelled; no design was imported.").arg(out)),
             qPrintable(logged.messages().join('\n')));
    QCOMPARE(TestSupport::readFile(out), users);
    // Nothing may match here, not even a ".bak": the copy has gone back to the project's own name,
    // and a cancelled import replaces no file.
    QCOMPARE(QDir(QFileInfo(out).path())
                 .entryList({QStringLiteral("*.bak*"), QStringLiteral("*.lck"), QStringLiteral("*.kept")},
                            QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void tst_XilinxExportDialogs::toolThatFailsOrCannotStartFromTheMenu_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    // How the tool stands: "missing", "not executable" or, for xtclsh,
    // "fails" (the stand-in's "ERROR:xtclsh - ..." line, and exit code 2),
    // "killed" (an error line, then ended by SIGTERM),
    // "removed once it made the project" or "not executable once it made the
    // project" (the steps that fill the project cannot start it), or "fails
    // to add a file" (the step that adds the design's files fails).
    QTest::addColumn<QString>("tool");
    // What the message says after the first sentence: %1 the output, %2
    // the program, %3 the output's folder.
    QTest::addColumn<QString>("why");
    // Only %4, the cause, is filled in per row. %1 to %3 stay as markers, because the paths are
    // not known until the test has made its folders. replace() changes the string in place, so
    // each row works on a copy of this one.
    const QString vivado = "Failed to launch Vivado in the specified Vivado environment: %2. %4 Left in %3: "
                           "add_vivado_files.tcl, create_vivado_project.tcl.";
    QTest::newRow("Vivado is missing") << "Xilinx Vivado Project" << "viv/tool.xpr" << "missing"
                                       << QString(vivado).replace("%4", "There is no such file.");
    QTest::newRow("Vivado is not executable") << "Xilinx Vivado Project" << "viv/tool.xpr" << "not executable"
                                              << QString(vivado).replace("%4", "The file is not executable.");
    QTest::newRow("PlanAhead is missing")
        << "Xilinx PlanAhead Project" << "pa/tool.ppr" << "missing"
        << "Failed to launch PlanAhead in the specified ISE environment: %2. There is no such file. Left in %3: "
           "add_planahead_files.tcl, create_planahead_project.tcl.";
    QTest::newRow("xtclsh is missing") << "Xilinx ISE Project" << "ise/tool.xise" << "missing"
                                       << "Failed to launch xtclsh in the specified ISE environment: %2. There is "
                                          "no such file. Left in %3: create_ise_project.tcl.";
    QTest::newRow("xtclsh fails") << "Xilinx ISE Project" << "ise/tool.xise" << "fails"
                                  << "Failed to create new ISE project through xtclsh at: %1. The project file was "
                                     "not created. %2 ended with exit code 2. xtclsh's last error: ERROR:xtclsh - "
                                     "the stand-in was asked to fail. Left in %3: create_ise_project.tcl.";
    // A signal's number is no exit code of the tool's.
    QTest::newRow("xtclsh is ended by a signal")
        << "Xilinx ISE Project" << "ise/tool.xise" << "killed"
        << "Failed to create new ISE project through xtclsh at: %1. The project file was not created. %2 ended by "
           "signal 15. xtclsh's last error: ERROR:xtclsh - the stand-in is being ended. Left in %3: "
           "create_ise_project.tcl.";
    // The project exists by the time the tool goes missing, so the message has two lines and "Left
    // in" also names the project and its state file.
    const QString steps = "Failed to launch xtclsh in the specified ISE environment: %2. %4\nFailed to add design "
                          "files to ISE project at: %1. Left in %3: add_files.tcl, create_ise_project.tcl, tool.xise, "
                          "tool.xise.state.";
    QTest::newRow("xtclsh is removed once it made the project")
        << "Xilinx ISE Project" << "ise/tool.xise" << "removed once it made the project"
        << QString(steps).replace("%4", "There is no such file.");
    QTest::newRow("xtclsh is not executable once it made the project")
        << "Xilinx ISE Project" << "ise/tool.xise" << "not executable once it made the project"
        << QString(steps).replace("%4", "The file is not executable.");
    QTest::newRow("xtclsh fails to add a file")
        << "Xilinx ISE Project" << "ise/tool.xise" << "fails to add a file"
        << "Failed to add design files to ISE project through xtclsh at: %2. %2 ended with exit code 2. xtclsh's "
           "last error: ERROR:xtclsh - cannot add \"../src/top.vhd\".\nFailed to add design files to ISE project "
           "at: %1. Left in %3: add_files.tcl, create_ise_project.tcl, tool.xise, tool.xise.state.";
}

// Export Design > a Xilinx project whose tool cannot be started, or fails:
// the message and the log say why (no such file, not executable, the error
// line the tool wrote) and name the scripts the export left in the folder,
// which is what the folder then holds beside the user's own file.
void tst_XilinxExportDialogs::toolThatFailsOrCannotStartFromTheMenu()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, tool);
    QFETCH(QString, why);
    const QString root = m_work.filePath(QStringLiteral("tools%1").arg(++m_counter));
    // The format's text selects the tool: "Xilinx Vivado Project" sets vivado, "Xilinx ISE
    // Project" sets ise, and PlanAhead is what remains when both are false.
    const bool vivado = format.contains(QLatin1String("Vivado"));
    const bool ise = format.contains(QLatin1String("ISE"));
    QString program;
    if (vivado) {
        // The environment's folder exists but has no bin/vivado in it, so the "missing" row needs
        // no further preparation.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/vivado")));
        XilinxTest::setEnvironments({}, {{QStringLiteral("Vivado 2013"), root + QStringLiteral("/vivado")}}, QString(),
                                    QStringLiteral("Vivado 2013"));
        program = root + QStringLiteral("/vivado/bin/vivado");
    } else {
        // True for the rows in which xtclsh has to start at least once, including both kinds that
        // begin with "fails". The rows "missing" and "not executable" get an installation without
        // a working xtclsh.
        const bool runs = tool.startsWith(QLatin1String("fails")) || tool == QLatin1String("killed")
            || tool.endsWith(QLatin1String("once it made the project"));
        const QString environment = runs ? XilinxTest::makeIseInstallationWithXtclsh(root)
                                         : XilinxTest::makeIseInstallation(root);
        XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), environment}}, {}, QStringLiteral("ISE 14.7"));
        program = ise ? XilinxTest::xtclshPath(environment) : root + QStringLiteral("/PlanAhead/bin/planAhead");
    }
    if (tool.endsWith(QLatin1String("once it made the project"))) {
        // The stand-in runs behind a wrapper that, once the project is
        // made, takes itself away or its execute permission.
        const QString real = program + QStringLiteral(".real");
        QVERIFY(QFile::rename(program, real));
        const QByteArray gone = tool.startsWith(QLatin1String("removed")) ? "rm -f \"$0\"" : "chmod a-x \"$0\"";
        XilinxTest::writeExecutable(program, "#!/bin/sh\ncase \"$1\" in\n*create_ise_project.tcl)\n  '"
                                                 + real.toUtf8() + "' \"$@\"; status=$?; " + gone
                                                 + "; exit $status ;;\nesac\nexec '" + real.toUtf8() + "' \"$@\"\n");
    }
    // Compared as a whole, because "not executable once it made the project" begins with the same
    // words but needs a program that can run the first time.
    if (tool == QLatin1String("not executable")) {
        XilinxTest::writeExecutable(program, "#!/bin/sh\nexit 0\n");
        // setPermissions() replaces all permissions, so the file stays readable but loses its
        // execute bit. That separates "The file is not executable." from "There is no such file."
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    }
    if (tool == QLatin1String("fails"))
        qputenv("TRV_XTCLSH_MODE", "fail");
    if (tool == QLatin1String("fails to add a file"))
        qputenv("TRV_XTCLSH_MODE", "failfiles");
    if (tool == QLatin1String("killed"))
        qputenv("TRV_XTCLSH_MODE", "killed");
    const auto restore = qScopeGuard([] { qunsetenv("TRV_XTCLSH_MODE"); });
    TervalonCore::Interfaces::IDesign* design = activeDesign(QStringLiteral("tool"));
    QVERIFY(design);
    const QString out = design->workingFolderPath() + QLatin1Char('/') + file;
    const QString folder = QFileInfo(out).path();
    // A file of the user's that the export must neither remove nor name. Writing it also creates
    // the output's folder.
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(folder) + QStringLiteral("/notes.txt"), "mine");

    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    XilinxParser parser;
    QVERIFY(exportFromTheMenu(this, &parser, format, out));
    // The markers are replaced by their number, since the rows do not all use the same ones. arg()
    // fills the lowest marker first: in the Vivado text, which has only %2 and %3 left, it would
    // put the output's path where the program belongs.
    why.replace(QLatin1String("%1"), out).replace(QLatin1String("%2"), program).replace(QLatin1String("%3"), folder);
    const QList<TestSupport::ScriptedAnswers::Record> asked = answers.records();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().question.icon, QMessageBox::Warning);
    QCOMPARE(asked.first().question.text, QStringLiteral("The design was not exported to %1.").arg(out));
    QCOMPARE(asked.first().question.informativeText, why);
    // The log has the message's lines on one.
    QVERIFY2(errors.messages().contains(
                 QStringLiteral("Failed to export design to output file: %1 %2").arg(out, QString(why).replace('\n', ' '))),
             qPrintable(errors.messages().join('\n')));
    // What the message names is what the folder holds, beside the user's file.
    QStringList left = why.section(QStringLiteral("Left in %1: ").arg(folder), 1).chopped(1).split(QStringLiteral(", "));
    // The expected files come from the message itself: the text after "Left in", without its final
    // dot and cut at the commas. "create_ise_project.tcl." gives one name, and with notes.txt
    // added the list must equal the folder's content, so a file that the message fails to name is
    // noticed.
    left << QStringLiteral("notes.txt");
    // Brings notes.txt into its place, as entryList() returns the names sorted.
    left.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), left);
}

// Export Design > Xilinx on a design with no top level: the dialog says what
// is missing, not that a type is unsupported, and OK stays off.
void tst_XilinxExportDialogs::designWithoutTopLevel()
{
    // Built directly and not through design(), which names src/top.vhd as the top level. The
    // source file is the same, so the missing top level is the only difference.
    std::unique_ptr<FirmwareBase::FirmwareDesign> owned = XilinxExportTest::firmwareDesign(
        QStringLiteral("topless"), m_work.filePath(QStringLiteral("topless%1").arg(++m_counter)),
        {{QStringLiteral("src/top.vhd"), "--"}});
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    QVERIFY(owned && designs->addDesign(owned.get(), true));
    // Released once the manager has taken the design, so that cleanup() closes it like the others.
    TervalonCore::Interfaces::IDesign* design = owned.release();
    QVERIFY(designs->setActiveDesign(design->designId()));
    QVERIFY(!design->findDesignTopLevel());
    TestSupport::ScriptedAnswers answers;
    XilinxParser parser;
    const bool shown = TestSupport::whenModal<OutputParserOptionsDialog>(
        this,
        [&](OutputParserOptionsDialog* dialog) {
            click(panelBox(dialog, QStringLiteral("Design Files")));
            QLabel* text = child<QLabel>(dialog, "lblMessageText");
            // The files are ticked, so the message can no longer be the one about nothing to
            // export. isVisible() can be used because the dialog is open at this point.
            QVERIFY(text->isVisible());
            QCOMPARE(text->text(), QStringLiteral("The design has no top level: set its top-level file before exporting."));
            QVERIFY(!okButton(dialog)->isEnabled());
            click(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel));
        },
        [&] { parser.handle_actionCreateXilinxVivadoScript(); });
    QVERIFY(shown);
}

void tst_XilinxExportDialogs::diffDialogFirstUse()
{
    FirmwareBase::FirmwareDesignManager::instance();
    // This setting is where the diff dialog gets its first custom repository path from. It lies
    // outside the "Plugins" group, so init() does not clear it for the tests that follow.
    XilinxExportTest::setLocalSetting(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"),
                                      m_work.filePath(QStringLiteral("repo")));
    auto design = this->design(QStringLiteral("cpu"));
    QVERIFY(design);
    DiffParserOptionsDialog dialog(design.get());
    QVERIFY(dialog.useCustomRepositoryPath());
    QCOMPARE(dialog.customRepositoryPath(), m_work.filePath(QStringLiteral("repo")));
    QVERIFY(dialog.checkCopyToClipboard() && dialog.checkOpenOutputPath() && dialog.checkOpenOutputFile());
    QCOMPARE(dialog.designItemFlags(), TervalonCore::DesignItems(TervalonCore::ItemFiles));
    const QString tcl_folder =
        design->designStructure()->mapFileNameToWorkingFolderPath(QStringLiteral("*.tcl"), QString(), QString());
    // The file name is the design's name with "_ise_diff.tcl" added, here cpu_ise_diff.tcl.
    // cleanPath() matters when the structure gives no folder for Tcl files, since the joined path
    // would then hold two slashes in a row.
    QCOMPARE(dialog.destinationPath(),
             QDir::cleanPath(design->workingFolderPath() + QLatin1Char('/') + tcl_folder + QStringLiteral("/cpu_ise_diff.tcl")));
    // The diff dialog starts with the design files ticked, so OK is available at once, unlike in
    // the export dialog.
    QVERIFY(okButton(&dialog)->isEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Xilinx ISE Diff Export Options"));
}

void tst_XilinxExportDialogs::diffDialogItemsAndSettings()
{
    // Both values have to be stored before the dialog is built, as it takes its starting state
    // from them: 2 ticks the properties alone, and false leaves the repository path off.
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/Diff Dialog/diff_exported_design_items"), 2);
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/Diff Dialog/diff_check_use_custom_repo_path"), false);
    auto design = this->design(QStringLiteral("items"));
    QVERIFY(design);
    DiffParserOptionsDialog dialog(design.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.designItemFlags(), TervalonCore::DesignItems(TervalonCore::ItemProperties));
    // The path and its browse button follow the box: both are off while it is unticked, and the
    // click below enables the line again.
    QVERIFY(!child<QLineEdit>(&dialog, "txtCustomRepositoryPath")->isEnabled());
    QVERIFY(!child<QToolButton>(&dialog, "btnCustomRepositoryPath")->isEnabled());
    click(child<QCheckBox>(&dialog, "chkCustomRepositoryPath"));
    QVERIFY(child<QLineEdit>(&dialog, "txtCustomRepositoryPath")->isEnabled());

    // Clearing both items disables OK; ticking one enables it again.
    QCheckBox* properties = nullptr;
    QCheckBox* files = nullptr;
    for (QCheckBox* box : dialog.findChild<TervalonCore::DesignItemFlagsWidget*>()->findChildren<QCheckBox*>()) {
        if (box->text() == QLatin1String("Design Properties"))
            properties = box;
        if (box->text() == QLatin1String("Design Files"))
            files = box;
    }
    // Both boxes must have been found by their texts before they are clicked, as either pointer
    // may still be null after the loop.
    QVERIFY(properties && files);
    // The properties were the only item ticked, so this click leaves nothing to export.
    click(properties);
    QVERIFY(!okButton(&dialog)->isEnabled());
    click(files);
    QVERIFY(okButton(&dialog)->isEnabled());
    QCOMPARE(dialog.designItemFlags(), TervalonCore::DesignItems(TervalonCore::ItemFiles));

    QLineEdit* destination = child<QLineEdit>(&dialog, "txtDestinationFile");
    // The '?' makes the path invalid, which disables OK even though an item is ticked. The valid
    // path set further down is needed before OK can be clicked.
    destination->setText(QStringLiteral("/tmp/x?.tcl"));
    QVERIFY(!okButton(&dialog)->isEnabled());
    QCOMPARE(destination->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    destination->setText(m_work.filePath(QStringLiteral("d.tcl")));
    click(okButton(&dialog));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString group = QStringLiteral("Plugins/Xilinx ISE Integration/Diff Dialog/");
    // Files alone are stored as 1, where the test began with 2 for the properties.
    QCOMPARE(setting(group + "diff_exported_design_items").toInt(), 1);
    QCOMPARE(setting(group + "diff_check_use_custom_repo_path").toBool(), true);
    // The destination is not remembered: after an accepted dialog the key is still absent, so the
    // next dialog proposes a path from its own design again.
    QVERIFY(!setting(group + "destination").isValid());
}

void tst_XilinxExportDialogs::diffDialogWithoutStructure()
{
    // A plain design on the stack that is not given to the manager, so no cleanup is needed. It
    // has no structure to ask for a Tcl folder, and the dialog has to do without one: the script
    // is proposed directly in the working folder, named bare_ise_diff.tcl.
    TervalonCore::Design design(QStringLiteral("bare"), QString());
    design.setWorkingFolderPath(m_work.filePath(QStringLiteral("bare")), false);
    QVERIFY(!design.designStructure());
    DiffParserOptionsDialog dialog(&design);
    QCOMPARE(dialog.destinationPath(), m_work.filePath(QStringLiteral("bare/bare_ise_diff.tcl")));
}

// The .moc file is included below because UrlRecorder and the test class, both with Q_OBJECT, are
// declared in this source file and not in a header. Without it their meta-object code would be
// missing at link time.
TRV_TEST_MAIN(tst_XilinxExportDialogs)
#include "tst_xilinxexportdialogs.moc"
