// The Quartus option widgets offscreen: the import options and their INI
// keys, the export options dialog's stored choices, its OK rule, the export
// target chosen by priority and the version swapped on an environment change.
#include "quartustestsession.h"

#include <AlteraQuartusAddin/altera_quartus_inputparseroptionsdialog.h>
#include <AlteraQuartusAddin/altera_quartus_outputparseroptionsdialog.h>
#include <FirmwareBase/firmwaredesign.h>

#include <structures/designstructure.h>
#include <structures/designtarget.h>

#include <corvexacore/safefilewriter.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Altera_Quartus_InputParserOptionsDialog;
using Plugins::Altera_Quartus_Manager;
using Plugins::Altera_Quartus_OutputParserOptionsDialog;

// The slots share one session, one design and one INI file, and QtTest runs them in the order
// declared here. Because init() clears the plugin's stored group before each slot and each data
// row, a slot may store plugin settings freely. What it changes on the design or elsewhere in the
// settings stays for the slots after it.
class tst_AlteraQuartusDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void importOptions_data();
    void importOptions();
    void importOptionsOnlyTick();
    void exportDefaultsAndOk();
    void exportStoresOnOk();
    void exportTargetByPriority();
    void versionSwapOnEnvironmentChange();

private:
    QVariant setting(const QString& key) const;

    // Members are destroyed in reverse order, so the design goes first, then the firmware plugin,
    // and the two folders that hold the design's files and the session go last. Keep m_design at
    // the end.
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    std::unique_ptr<FirmwareBase::FirmwareDesign> m_design;
};

void tst_AlteraQuartusDialogs::initTestCase()
{
    // A check that fails here makes QtTest skip the test slots, so they may use m_design without
    // testing it for null.
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    m_design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("Dial"), QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf")),
        {{QStringLiteral("src/top.vhd"), "--"}});
    QVERIFY(m_design);
    // The design has exactly one file, so first() is src/top.vhd. The design's name, Dial, comes
    // back in lower case in the generated file name dial_quartus.tcl.
    m_design->setIsTopLevelFile(m_design->designFiles().first(), true);
    QDir().mkpath(Altera_Quartus_Manager::alteraSessionFolder());
}

void tst_AlteraQuartusDialogs::init()
{
    // Removing a group name takes the keys below it as well. The temporary QSettings ends with
    // this statement and writes the change out before the slot reads or builds a dialog.
    QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Plugins/Altera Quartus Integration"));
    // Drops an installation inherited from the shell that runs the tests. The slot that needs
    // installations names them through the settings instead.
    qunsetenv("QUARTUS_ROOTDIR");
}

QVariant tst_AlteraQuartusDialogs::setting(const QString& key) const
{
    // A new QSettings on each call reads what is in the file at that moment. A key that is absent
    // gives an invalid QVariant, which exportStoresOnOk() uses to tell "not stored" from a stored
    // value.
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Plugins/Altera Quartus Integration/") + key);
}

void tst_AlteraQuartusDialogs::importOptions_data()
{
    // The first two columns are the raw strings put in the INI file, and the last two are the
    // flags the widget should make of them.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("types");
    QTest::addColumn<int>("itemsRead");
    QTest::addColumn<int>("typesRead");
    QTest::newRow("nothing stored") << QString() << QString() << 0 << 0;
    // 3 is files (1) plus settings (2), and 7 is the three property kinds 1, 2 and 4 together.
    QTest::newRow("all stored") << "3" << "7" << 3 << 7;
    // Without the 2 bit the settings section is off, so the widget reports no property kinds
    // although 7 is stored for them.
    QTest::newRow("kinds without settings") << "1" << "7" << 1 << 0;
    QTest::newRow("not numbers") << "x" << "y" << 0 << 0;
    // 4 and 8 are the first bits above the known masks 3 and 7, so nothing is left of them after
    // reading.
    QTest::newRow("foreign bits") << "4" << "8" << 0 << 0;
}

void tst_AlteraQuartusDialogs::importOptions()
{
    QFETCH(QString, items);
    QFETCH(QString, types);
    // Every row that stores items also stores types, so this one test decides for both keys. The
    // first row leaves both absent.
    if (!items.isEmpty()) {
        QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/Input Dialog/design_items"), items);
        QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/Input Dialog/property_types"),
                                     types);
    }
    // The widget has to be built after the values are stored, as it is asked for its flags without
    // any further call to read them.
    Altera_Quartus_InputParserOptionsDialog widget;
    QTEST(int(widget.designItemFlags()), "itemsRead");
    QTEST(int(widget.propertyTypeFlags()), "typesRead");
    // What is written back is the effective choice. In the row with items 1 and types 7, the
    // stored 7 therefore becomes 0.
    widget.writeSettings();
    QCOMPARE(setting(QStringLiteral("Input Dialog/design_items")).toString(),
             QString::number(int(widget.designItemFlags())));
    QTEST(setting(QStringLiteral("Input Dialog/property_types")).toInt(), "typesRead");
}

void tst_AlteraQuartusDialogs::importOptionsOnlyTick()
{
    Altera_Quartus_InputParserOptionsDialog widget;
    widget.setDesignItemFlags(TervalonCore::ItemProperties);
    widget.setPropertyTypeFlags(Altera_Quartus_Manager::PropertiesDevice);
    // The setters add ticks and clear none. Passing empty flags after ItemProperties and
    // PropertiesDevice leaves both set, and the device kind still reads as 1.
    widget.setDesignItemFlags({});
    widget.setPropertyTypeFlags(Altera_Quartus_Manager::PropertiesNone);
    QCOMPARE(int(widget.propertyTypeFlags()), 1);
    // Unticking "Settings" hides the kinds without changing them.
    auto* settings = widget.findChild<QCheckBox*>(QStringLiteral("chkImplementationOptions"));
    // click() toggles the box as a user would, so the widget's reaction to the change runs too.
    // The box is found by its object name, and renaming it in the form makes findChild() return
    // null.
    settings->click();
    QCOMPARE(int(widget.propertyTypeFlags()), 0);
    settings->click();
    QCOMPARE(int(widget.propertyTypeFlags()), 1);
}

void tst_AlteraQuartusDialogs::exportDefaultsAndOk()
{
    Altera_Quartus_OutputParserOptionsDialog dialog(m_design.get(), QStringLiteral("Altera Quartus Tcl Script"));
    // The button belongs to the dialog's button box, so the pointer is good for as long as the
    // dialog is, and its state can be read again after each change.
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QCOMPARE(dialog.fileParseOption(), Altera_Quartus_OutputParserOptionsDialog::DesignFilesActive);
    QCOMPARE(int(dialog.designItemFlags()), 0);
    QVERIFY(!ok->isEnabled());
    QVERIFY(dialog.checkCopyToClipboard() && dialog.makeFilesRelativeToOutput() && dialog.addParsingFileToDesign());
    QVERIFY(!dialog.checkOpenOutputFile() && !dialog.checkOpenOutputPath());
    // No device on the design: the device box is off whatever was stored.
    auto* device = dialog.findChild<QCheckBox*>(QStringLiteral("chkDeviceSettings"));
    QVERIFY(!device->isEnabled());
    QCOMPARE(device->text(), QStringLiteral("Device Settings (No device specified in your design at present)"));
    // One chosen section is enough for OK when the path is acceptable, as the proposed default
    // path is here.
    dialog.setDesignItemFlags(TervalonCore::ItemFiles);
    QVERIFY(ok->isEnabled());
    // The path test and the section test hold together, in either order.
    auto* destination = dialog.findChild<QLineEdit*>(QStringLiteral("txtDestinationFile"));
    // The "|" makes the path unacceptable, so OK goes off although a section is chosen.
    destination->setText(QStringLiteral("/tmp/a|b.tcl"));
    QVERIFY(!ok->isEnabled());
    // Choosing a further section runs the OK rule again while the path is still bad. If the
    // section test alone set the button, it would come back on here.
    dialog.setDesignItemFlags(TervalonCore::ItemFiles | TervalonCore::ItemProperties);
    QVERIFY(!ok->isEnabled());
    destination->setText(QStringLiteral("/tmp/Out/Dial_quartus.tcl"));
    QVERIFY(ok->isEnabled());
    // The path shown is the path used.
    QCOMPARE(dialog.getDestinationFilePath(), QStringLiteral("/tmp/Out/Dial_quartus.tcl"));

    // With no design the dialog must still open. Choosing a section does not enable OK, and there
    // is no destination path to offer.
    Altera_Quartus_OutputParserOptionsDialog no_design(nullptr, QStringLiteral("Altera Quartus Project"));
    no_design.setDesignItemFlags(TervalonCore::ItemFiles);
    QVERIFY(!no_design.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(no_design.getDestinationFilePath().isEmpty());
}

void tst_AlteraQuartusDialogs::exportStoresOnOk()
{
    {
        Altera_Quartus_OutputParserOptionsDialog dialog(m_design.get(), QString());
        dialog.setDesignItemFlags(TervalonCore::ItemFiles | TervalonCore::ItemProperties);
        dialog.setFileParseOption(Altera_Quartus_OutputParserOptionsDialog::DesignFilesAll);
        dialog.findChild<QComboBox*>(QStringLiteral("cmbOutputType"))->setCurrentIndex(1);
        // The dialog is not shown, so the same object can be rejected and then accepted. After
        // reject() the key must still be absent, and after accept() the choices must be in the
        // file.
        dialog.reject();
        QVERIFY(!setting(QStringLiteral("Output Dialog/design_items")).isValid());
        dialog.accept();
    }
    QCOMPARE(setting(QStringLiteral("Output Dialog/design_items")).toString(), QStringLiteral("3"));
    QCOMPARE(setting(QStringLiteral("Output Dialog/design_files_option")).toInt(), 0);
    QCOMPARE(setting(QStringLiteral("Output Dialog/configuration")).toInt(), 1);
    // The device box cannot be chosen for a design without a device: the
    // choice stays as it was (ticked, as at first use) for the next design.
    QCOMPARE(setting(QStringLiteral("Output Dialog/property_types")).toInt(), 3);
    // An empty description makes the dialog take the stored configuration. Index 1 was stored
    // above, and it comes back as the Tcl script.
    Altera_Quartus_OutputParserOptionsDialog again(m_design.get(), QString());
    QCOMPARE(again.getOutputFileDescription(), QStringLiteral("Altera Quartus Tcl Script"));
    QCOMPARE(again.fileParseOption(), Altera_Quartus_OutputParserOptionsDialog::DesignFilesAll);
    QCOMPARE(int(again.designItemFlags()), 3);
}

void tst_AlteraQuartusDialogs::exportTargetByPriority()
{
    TervalonCore::DesignStructure* structure = m_design->designStructure();
    QVERIFY(structure);
    // Two names differ only in case and two share the top priority, so the test covers both name
    // matching and ties. "Build" and "Later" both have 5000, and "Build" was added first.
    const QList<QPair<QString, int>> targets{{"build", 2000}, {"Build", 5000}, {"Later", 5000}};
    for (const auto& entry : targets) {
        auto* target = new TervalonCore::DesignTarget(entry.first, structure);
        target->setTargetType(TervalonCore::DesignTarget::TargetExport);
        target->setPriority(entry.second);
        target->setTargetPathSpecification(QStringLiteral("/exports/") + entry.first);
        QVERIFY(structure->addDesignTarget(target));
    }
    {
        Altera_Quartus_OutputParserOptionsDialog dialog(m_design.get(), QStringLiteral("Altera Quartus Tcl Script"));
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cmbExportTargets"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // indexOf() compares case and gives -1 for a missing name. With the currentText() check
        // below, these two comparisons also prove that Build, the default target and build are all
        // listed, in that order.
        QVERIFY(items.indexOf(QStringLiteral("Build")) < items.indexOf(QStringLiteral("Default Export Target")));
        QVERIFY(items.indexOf(QStringLiteral("build")) > items.indexOf(QStringLiteral("Default Export Target")));
        // The first of the highest priority wins.
        QCOMPARE(combo->currentText(), QStringLiteral("Build"));
        // The target's own path keeps its case; the generated file name is lower case.
        QCOMPARE(dialog.getDestinationFilePath(), QStringLiteral("/exports/Build/dial_quartus.tcl"));
    }
}

void tst_AlteraQuartusDialogs::versionSwapOnEnvironmentChange()
{
    TestSupport::TemporaryFolder tools;
    const QString install = QuartusTest::installStandIn(tools);
    // The second installation answers another version.
    const QString other = QuartusTest::installStandIn(tools, QStringLiteral("r"));
    // The second script is a copy of the first with only its version text changed. It is read
    // whole and closed before the same path is written again.
    QFile script(other + QStringLiteral("/bin/quartus_sh"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QByteArray text = script.readAll();
    script.close();
    text.replace("Version 9.1", "Version 13.0");
    QVERIFY(Core::SafeFileWriter::writeFile(other + QStringLiteral("/bin/quartus_sh"), text));
    // The dialog learns a version by running the script, so the rewritten file needs its execute
    // permission.
    QFile::setPermissions(other + QStringLiteral("/bin/quartus_sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A and B are installations that answer 9.1 and 13.0. C points at a folder that is not
    // created, so its version stays unknown.
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/environments"),
                                 QVariantMap{{"A", install}, {"B", other}, {"C", tools.filePath(QStringLiteral("none"))}});
    QuartusTest::setLocalSetting(QStringLiteral("Plugins/Altera Quartus Integration/active_environment"), "A");
    // Versions are remembered by the manager. Clearing them makes the dialog ask the two scripts
    // afresh.
    Altera_Quartus_Manager::instance()->clearEnvironmentVersionHistory();
    // This key lies outside the group that init() clears, so the last line of the slot resets it.
    // With lower-casing off, the capital in "Quartus" survives in the path.
    QuartusTest::setLocalSetting(QStringLiteral("Designs/General/create_lower_case_working_paths"), false);
    Altera_Quartus_OutputParserOptionsDialog dialog(m_design.get(), QStringLiteral("Altera Quartus Project"));
    auto* destination = dialog.findChild<QLineEdit*>(QStringLiteral("txtDestinationFile"));
    destination->setText(QStringLiteral("/exports/Quartus/9.1/top.qpf"));
    auto* environments = dialog.findChild<QComboBox*>(QStringLiteral("cmbEnvironments"));
    // Moving from A to B replaces the old version where it stands in the path:
    // /exports/Quartus/9.1/top.qpf becomes /exports/Quartus/13.0/top.qpf, with the rest of the
    // user's text untouched.
    environments->setCurrentIndex(environments->findText(QStringLiteral("B")));
    QCOMPARE(destination->text(), QStringLiteral("/exports/Quartus/13.0/top.qpf"));
    QCOMPARE(dialog.getEnvironmentName(), QStringLiteral("B"));
    // An environment of unknown version changes nothing.
    environments->setCurrentIndex(environments->findText(QStringLiteral("C")));
    QCOMPARE(destination->text(), QStringLiteral("/exports/Quartus/13.0/top.qpf"));
    QuartusTest::setLocalSetting(QStringLiteral("Designs/General/create_lower_case_working_paths"), QVariant());
}

TRV_TEST_MAIN(tst_AlteraQuartusDialogs)
#include "tst_alteraquartusdialogs.moc"
