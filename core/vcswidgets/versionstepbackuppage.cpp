/*
 * Works out where a restore point archive should go and whether to suggest one, and leaves writing
 * the archive to others. initializePage builds the path from the design's name and the next
 * version, which it reads from wizard fields that the details page registers, so both pages must
 * belong to the same wizard. The result is kept in the widgets themselves, from where the wizard
 * fields and the two getters read it.
 */
#include "versionstepbackuppage.h"
#include <interfaces/settingslocation.h>
#include "ui_versionstepbackuppage.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>

namespace TervalonCore {

VersionStepBackupPage::VersionStepBackupPage(Interfaces::IDesign* design, QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::VersionStepBackupPage)
    , m_design(design)
{
    m_ui->setupUi(this);
    m_ui->lblAutoBackupDue->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    setTitle(tr("Backups and Restore Points"));
    setSubTitle(tr("This page allows you to make local backups of your design whenever you step the version. If "
                   "automatic backups are due, you will also be notified."));
    registerField(QStringLiteral("Field_Restore_Point_Enabled"), m_ui->chkCreateRestorePoint);
    registerField(QStringLiteral("Field_Restore_Point_Archive_Path"), m_ui->txtCustomBackupPath);
}

VersionStepBackupPage::~VersionStepBackupPage()
{
    delete m_ui;
}

QString VersionStepBackupPage::fileNameSafe(const QString& name)
{
    // Separators, characters that file systems refuse and control characters
    // become underscores; "." and ".." would name folders.
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    // Trimming follows the replacement, so outer spaces go but a leading tab has already become an
    // underscore. "Pump/Valve: A" gives "Pump_Valve_ A", while a name of spaces alone ends up as
    // "design".
    safe = safe.trimmed();
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("design");
    return safe;
}

// Sets path and check box afresh on each run with a design, so an earlier choice on this page is
// overwritten. Without a design it leaves before m_initialized is set.
void VersionStepBackupPage::initializePage()
{
    if (!m_design)
        return;
    const QString major = field(QStringLiteral("Field_Next_Version_Major")).toString();
    const QString minor = field(QStringLiteral("Field_Next_Version_Minor")).toString();
    const QString name = fileNameSafe(m_design->designName());
    DesignStructure* structure = m_design->designStructure();
    const QString folder = structure ? structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.zip"), QString(),
                                                                                 QString())
                                     : QString();
    m_ui->txtCustomBackupPath->setEnabled(false);
    // For a design named Pump going to version 2.5 the file is Pump_v2_5.zip, in the folder the
    // structure maps zip files to, or directly in the working folder if there is none. The values
    // go into one arg() call, so a "%1" inside the design's name is not replaced in turn.
    const QString proposal
        = folder.isEmpty()
              ? QStringLiteral("%1/%2_v%3_%4.zip").arg(m_design->workingFolderPath(), name, major, minor)
              : QStringLiteral("%1/%2/%3_v%4_%5.zip").arg(m_design->workingFolderPath(), folder, name, major, minor);
    m_ui->txtCustomBackupPath->setText(QDir::toNativeSeparators(proposal));
    m_ui->txtCustomBackupPath->setToolTip(QDir::toNativeSeparators(proposal));

    const bool autoBackups = QSettings(SettingsLocation::localSettingsPath(),
                                       QSettings::IniFormat)
                                 .value(QStringLiteral("Designs/General/enable_auto_backups"), true)
                                 .toBool();
    m_ui->lblBackupMessage->setVisible(autoBackups);
    m_ui->lblAutoBackupDue->setVisible(autoBackups);
    // A due backup goes to the standard backup folder instead of the proposed place and is ticked
    // beforehand. Otherwise the restore point stays optional and unticked.
    if (autoBackups && m_design->isBackupDue()) {
        m_ui->lblBackupMessage->setText(tr("Automatic backup is due for this design"));
        m_ui->chkCreateRestorePoint->setChecked(true);
        m_ui->txtCustomBackupPath->setText(
            QStringLiteral("%1/%2_v%3_%4.zip")
                .arg(Interfaces::IDesignManager::instance()->standardPath(
                         Interfaces::IDesignManager::StandardPathBackups),
                     name, major, minor));
    } else {
        if (autoBackups)
            m_ui->lblBackupMessage->setText(
                tr("Automatic backup is due in %1 version step(s)").arg(m_design->backupDueIn()));
        m_ui->chkCreateRestorePoint->setChecked(false);
    }
    m_initialized = true;
}

QString VersionStepBackupPage::restorePointPath() const
{
    return m_ui->txtCustomBackupPath->text();
}

bool VersionStepBackupPage::restorePointEnabled() const
{
    return m_ui->chkCreateRestorePoint->isChecked();
}

} // namespace TervalonCore
