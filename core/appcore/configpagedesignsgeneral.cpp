#include "configpagedesignsgeneral.h"
#include "ui_configpagedesignsgeneral.h"

#include <QEvent>
#include <QSettings>

namespace TervalonCore {

namespace {

struct BoolKey
{
    const char* key;
    bool defaultValue;
    QCheckBox* Ui::ConfigPageDesignsGeneral::*box;
};

// In the order the keys are read and written; the backup cycle sits between
// enable_auto_backups and enable_auto_project_saves.
const BoolKey s_keysBeforeCycle[] = {
    {"versioning_automatic_diffs", false, &Ui::ConfigPageDesignsGeneral::chkAutomaticDiffs},
    {"enable_auto_backups", true, &Ui::ConfigPageDesignsGeneral::chkEnableAutomaticBackups},
};

const BoolKey s_keysAfterCycle[] = {
    {"enable_auto_project_saves", true, &Ui::ConfigPageDesignsGeneral::chkEnableAutomaticProjectSaves},
    {"auto_save_add_remove_designs", true, &Ui::ConfigPageDesignsGeneral::chkSaveAddRemoveDesigns},
    {"auto_save_add_remove_files_folders", true,
     &Ui::ConfigPageDesignsGeneral::chkSaveAddRemoveFilesFolders},
    {"auto_save_version_step", true, &Ui::ConfigPageDesignsGeneral::chkSaveVersionStep},
    {"auto_save_structure_update", true, &Ui::ConfigPageDesignsGeneral::chkSaveDatabaseUpdate},
    {"auto_diff_script_generation", false,
     &Ui::ConfigPageDesignsGeneral::chkAutomaticDiffScriptGeneration},
    {"minimum_structure_notifications", true,
     &Ui::ConfigPageDesignsGeneral::chkMinimumDatabaseNotifications},
    {"automatic_version_step_diffs", false,
     &Ui::ConfigPageDesignsGeneral::chkAutomaticVersionStepDiffs},
    {"create_lower_case_working_paths", true,
     &Ui::ConfigPageDesignsGeneral::chkCreateLowerCaseWorkingFolderPaths},
};

const char s_cycleKey[] = "auto_backups_cycle";
const int s_cycleDefault = 10;

} // namespace

ConfigPageDesignsGeneral::ConfigPageDesignsGeneral(const QString& settingsPath, QWidget* parent)
    : ConfigPage(tr("General"),
          Core::CorvexaCategory(QStringList{QStringLiteral("Designs")}),
          QIcon(QStringLiteral(":/icons/mode_designs_64x64.png")), parent)
    , m_ui(new Ui::ConfigPageDesignsGeneral)
    , m_settingsPath(settingsPath)
{
    m_ui->setupUi(this);
    m_ui->chkAutomaticDiffScriptGeneration->hide();
}

ConfigPageDesignsGeneral::~ConfigPageDesignsGeneral()
{
    delete m_ui;
}

void ConfigPageDesignsGeneral::readSettings()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("General"));
    for (const BoolKey& key : s_keysBeforeCycle)
        (m_ui->*key.box)->setChecked(settings.value(QLatin1String(key.key), key.defaultValue).toBool());
    // The spin box clamps a stored cycle to its range.
    m_ui->spinBoxBackupVersionCycle->setValue(
        settings.value(QLatin1String(s_cycleKey), s_cycleDefault).toInt());
    for (const BoolKey& key : s_keysAfterCycle)
        (m_ui->*key.box)->setChecked(settings.value(QLatin1String(key.key), key.defaultValue).toBool());
    settings.endGroup();
    settings.endGroup();

    // The form ties the dependent controls only to changes of their master boxes.
    m_ui->spinBoxBackupVersionCycle->setEnabled(m_ui->chkEnableAutomaticBackups->isChecked());
    const bool saves = m_ui->chkEnableAutomaticProjectSaves->isChecked();
    m_ui->chkSaveAddRemoveDesigns->setEnabled(saves);
    m_ui->chkSaveVersionStep->setEnabled(saves);
    m_ui->chkSaveAddRemoveFilesFolders->setEnabled(saves);
}

void ConfigPageDesignsGeneral::writeSettings()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("General"));
    for (const BoolKey& key : s_keysBeforeCycle)
        settings.setValue(QLatin1String(key.key), (m_ui->*key.box)->isChecked());
    settings.setValue(QLatin1String(s_cycleKey), m_ui->spinBoxBackupVersionCycle->value());
    for (const BoolKey& key : s_keysAfterCycle)
        settings.setValue(QLatin1String(key.key), (m_ui->*key.box)->isChecked());
    settings.endGroup();
    settings.endGroup();
}

void ConfigPageDesignsGeneral::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

} // namespace TervalonCore
