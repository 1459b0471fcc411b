#include <appcore/configpagedesignsdisplayoptions.h>
#include <appcore/configpagedesignsgeneral.h>

#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// A display-options page whose colour dialog answers from the test.
class ScriptedColorPage : public ConfigPageDesignsDisplayOptions
{
public:
    using ConfigPageDesignsDisplayOptions::ConfigPageDesignsDisplayOptions;
    QColor answer;
    int asked = 0;

protected:
    bool chooseColor(const QColor&, QColor* chosen) override
    {
        ++asked;
        if (!answer.isValid())
            return false;
        *chosen = answer;
        return true;
    }
};

using TestSupport::child;

QVariant stored(const QString& file, const QString& key)
{
    return QSettings(file, QSettings::IniFormat).value(key);
}

} // namespace

class tst_DesignsPages : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_file = m_folder.filePath(QStringLiteral("local_settings.ini")); QFile::remove(m_file); }

    void generalDefaultsAreShownAndWritten();
    void generalStoredValues_data();
    void generalStoredValues();
    void generalKeepsHiddenValue();
    void displayDefaults();
    void displayStoredValues_data();
    void displayStoredValues();
    void displayColorDialog();
    void displayKeepsForeignKeys();

private:
    TestSupport::TemporaryFolder m_folder;
    QString m_file;
};

void tst_DesignsPages::generalDefaultsAreShownAndWritten()
{
    ConfigPageDesignsGeneral page(m_file);
    QCOMPARE(page.configPageTitle(), QStringLiteral("General"));
    QCOMPARE(page.configPageCategory().levels(), QStringList{QStringLiteral("Designs")});
    page.configPageInitialize();
    QCOMPARE(child<QSpinBox>(&page, "spinBoxBackupVersionCycle")->value(), 10);
    QVERIFY(child<QCheckBox>(&page, "chkEnableAutomaticProjectSaves")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "chkSaveDatabaseUpdate")->isChecked());
    QVERIFY(!child<QCheckBox>(&page, "chkAutomaticDiffs")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "chkAutomaticDiffScriptGeneration")->isHidden());

    page.configPageApply();
    const QMap<QString, QVariant> expected{
        {QStringLiteral("versioning_automatic_diffs"), false},
        {QStringLiteral("enable_auto_backups"), true},
        {QStringLiteral("auto_backups_cycle"), 10},
        {QStringLiteral("enable_auto_project_saves"), true},
        {QStringLiteral("auto_save_add_remove_designs"), true},
        {QStringLiteral("auto_save_add_remove_files_folders"), true},
        {QStringLiteral("auto_save_version_step"), true},
        {QStringLiteral("auto_save_structure_update"), true},
        {QStringLiteral("auto_diff_script_generation"), false},
        {QStringLiteral("minimum_structure_notifications"), true},
        {QStringLiteral("automatic_version_step_diffs"), false},
        {QStringLiteral("create_lower_case_working_paths"), true}};
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs/General"));
    QCOMPARE(settings.childKeys().count(), expected.count());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(settings.value(it.key()).toString(), it.value().toString());
}

void tst_DesignsPages::generalStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("shownCycle");
    QTest::addColumn<bool>("spinEnabled");
    QTest::addColumn<bool>("savesEnabled");
    QTest::newRow("cycle 25") << "auto_backups_cycle" << QVariant(25) << 25 << true << true;
    QTest::newRow("cycle below range") << "auto_backups_cycle" << QVariant(5) << 10 << true << true;
    QTest::newRow("cycle above range") << "auto_backups_cycle" << QVariant(250) << 100 << true << true;
    QTest::newRow("backups off") << "enable_auto_backups" << QVariant(false) << 10 << false << true;
    QTest::newRow("saves off") << "enable_auto_project_saves" << QVariant(false) << 10 << true << false;
}

void tst_DesignsPages::generalStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, shownCycle);
    QFETCH(bool, spinEnabled);
    QFETCH(bool, savesEnabled);
    QSettings(m_file, QSettings::IniFormat).setValue(QStringLiteral("Designs/General/") + key, value);

    ConfigPageDesignsGeneral page(m_file);
    page.configPageInitialize();
    QCOMPARE(child<QSpinBox>(&page, "spinBoxBackupVersionCycle")->value(), shownCycle);
    QCOMPARE(child<QSpinBox>(&page, "spinBoxBackupVersionCycle")->isEnabled(), spinEnabled);
    for (const char* name : {"chkSaveAddRemoveDesigns", "chkSaveVersionStep", "chkSaveAddRemoveFilesFolders"}) {
        QCOMPARE(child<QCheckBox>(&page, name)->isEnabled(), savesEnabled);
        // A disabled box keeps its state.
        QVERIFY(child<QCheckBox>(&page, name)->isChecked());
    }
    QVERIFY(child<QCheckBox>(&page, "chkSaveDatabaseUpdate")->isEnabled());

    if (!spinEnabled) {
        child<QCheckBox>(&page, "chkEnableAutomaticBackups")->setChecked(true);
        QVERIFY(child<QSpinBox>(&page, "spinBoxBackupVersionCycle")->isEnabled());
    }
    page.configPageApply();
    QCOMPARE(stored(m_file, QStringLiteral("Designs/General/auto_backups_cycle")).toInt(), shownCycle);
}

void tst_DesignsPages::generalKeepsHiddenValue()
{
    QSettings(m_file, QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/auto_diff_script_generation"), true);
    for (int i = 0; i < 2; ++i) {
        ConfigPageDesignsGeneral page(m_file);
        page.configPageInitialize();
        page.configPageApply();
    }
    QVERIFY(stored(m_file, QStringLiteral("Designs/General/auto_diff_script_generation")).toBool());
}

void tst_DesignsPages::displayDefaults()
{
    ConfigPageDesignsDisplayOptions page(m_file);
    QCOMPARE(page.configPageTitle(), QStringLiteral("Display Options"));
    page.configPageInitialize();
    QCOMPARE(child<QComboBox>(&page, "cmbFilePathDisplay")->currentText(), QStringLiteral("Names Only"));
    QCOMPARE(child<QToolButton>(&page, "btnColorFileExisting")->text(), QStringLiteral("#00aa00"));
    QCOMPARE(child<QToolButton>(&page, "btnColorFileNotExisting")->text(), QStringLiteral("#ff0000"));
    QCOMPARE(child<QToolButton>(&page, "btnColorFileExisting")->styleSheet(),
             QStringLiteral("color: #00aa00;background-color: white"));
    QCOMPARE(child<QComboBox>(&page, "cmbDisplayModeItems")->currentText(),
             QStringLiteral("Table View When Big"));
    QCOMPARE(child<QSpinBox>(&page, "spinBoxNumFiles")->value(), 1000);
    QVERIFY(child<QSpinBox>(&page, "spinBoxNumFiles")->isEnabled());
    QVERIFY(child<QLabel>(&page, "lblFiles1")->isEnabled());

    page.configPageApply();
    QSettings settings(m_file, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Designs/DisplayOptions/file_path_display")).toString(),
             QStringLiteral("Names Only"));
    QCOMPARE(settings.value(QStringLiteral("Designs/ColorConventions/file_color_existing")).value<QColor>(),
             QColor(QStringLiteral("#00aa00")));
    QCOMPARE(settings.value(QStringLiteral("Designs/DisplayModes/default_mode_items")).toString(),
             QStringLiteral("Table View When Big"));
    QCOMPARE(settings.value(QStringLiteral("Designs/DisplayModes/big_num_items")).toInt(), 1000);
}

void tst_DesignsPages::displayStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pathDisplay");
    QTest::addColumn<bool>("thresholdEnabled");
    QTest::addColumn<int>("threshold");
    QTest::newRow("tree view") << "DisplayModes/default_mode_items" << QVariant("Tree View")
                               << "Names Only" << false << 1000;
    QTest::newRow("table view") << "DisplayModes/default_mode_items" << QVariant("Table View")
                                << "Names Only" << false << 1000;
    QTest::newRow("unknown path display") << "DisplayOptions/file_path_display" << QVariant("full paths")
                                          << "" << true << 1000;
    QTest::newRow("threshold too small") << "DisplayModes/big_num_items" << QVariant(3)
                                         << "Names Only" << true << 50;
    QTest::newRow("threshold too big") << "DisplayModes/big_num_items" << QVariant(5000)
                                       << "Names Only" << true << 1000;
}

void tst_DesignsPages::displayStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, pathDisplay);
    QFETCH(bool, thresholdEnabled);
    QFETCH(int, threshold);
    QSettings(m_file, QSettings::IniFormat).setValue(QStringLiteral("Designs/") + key, value);

    ConfigPageDesignsDisplayOptions page(m_file);
    page.configPageInitialize();
    QCOMPARE(child<QComboBox>(&page, "cmbFilePathDisplay")->currentText(), pathDisplay);
    QCOMPARE(child<QSpinBox>(&page, "spinBoxNumFiles")->isEnabled(), thresholdEnabled);
    QCOMPARE(child<QLabel>(&page, "lblFiles2")->isEnabled(), thresholdEnabled);
    QCOMPARE(child<QSpinBox>(&page, "spinBoxNumFiles")->value(), threshold);

    child<QComboBox>(&page, "cmbDisplayModeItems")->setCurrentText(QStringLiteral("Table View When Big"));
    QVERIFY(child<QSpinBox>(&page, "spinBoxNumFiles")->isEnabled());
    page.configPageApply();
    QCOMPARE(stored(m_file, QStringLiteral("Designs/DisplayOptions/file_path_display")).toString(),
             pathDisplay);
    QCOMPARE(stored(m_file, QStringLiteral("Designs/DisplayModes/big_num_items")).toInt(), threshold);
}

void tst_DesignsPages::displayColorDialog()
{
    // A colour stored as text is read as that colour.
    QSettings(m_file, QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/ColorConventions/file_color_existing"), QStringLiteral("#ff0000"));
    ScriptedColorPage page(m_file);
    page.configPageInitialize();
    QCOMPARE(page.colorFileExisting(), QColor(Qt::red));

    QToolButton* button = child<QToolButton>(&page, "btnColorFileExisting");
    button->click(); // cancelled
    QCOMPARE(page.asked, 1);
    QCOMPARE(button->text(), QStringLiteral("#ff0000"));

    page.answer = QColor(QStringLiteral("#123456"));
    button->click();
    QCOMPARE(button->text(), QStringLiteral("#123456"));
    QCOMPARE(stored(m_file, QStringLiteral("Designs/ColorConventions/file_color_existing")).toString(),
             QStringLiteral("#ff0000"));
    page.configPageApply();
    const QVariant value = stored(m_file, QStringLiteral("Designs/ColorConventions/file_color_existing"));
    QCOMPARE(value.metaType().id(), int(QMetaType::QColor));
    QCOMPARE(value.value<QColor>(), QColor(QStringLiteral("#123456")));
}

void tst_DesignsPages::displayKeepsForeignKeys()
{
    QSettings(m_file, QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/DisplayOptions/display_detail"), 3);
    ConfigPageDesignsDisplayOptions page(m_file);
    page.configPageInitialize();
    page.configPageApply();
    QCOMPARE(stored(m_file, QStringLiteral("Designs/DisplayOptions/display_detail")).toInt(), 3);
}

TRV_TEST_MAIN(tst_DesignsPages)
#include "tst_designspages.moc"
