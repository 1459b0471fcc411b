/*
 * Collects the next version number and its descriptions, and shows how the design differs from its
 * previous version. The constructor does most of the work: it fills the version boxes, shows a
 * diff handed in by the caller, gathers earlier messages and registers the wizard fields through
 * which other pages read the input. m_diff points to the diff on display, whoever owns it, while
 * m_obtainedDiff holds one fetched by the page itself, which the page must delete. The diff button
 * replaces both together.
 */
#include "versionstepdetailspage.h"
#include <interfaces/settingslocation.h>
#include "ui_versionstepdetailspage.h"

#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <versioning/designdiff.h>
#include <versioning/designversionstepinfo.h>

#include <QHBoxLayout>
#include <QInputDialog>
#include <QSettings>
#include <QToolBar>

namespace TervalonCore {

namespace {

const char kKeepPreviousVersion[] = "Keep Copy Of Previous Version Design";
const char kAutomaticDiffsKey[] = "Designs/General/automatic_version_step_diffs";

} // namespace

// design and diff may both be null. Without a design the page still builds, but the version boxes
// are not filled, the message button is disabled and isComplete() holds the wizard back. The page
// does not take ownership of diff, so the caller has to keep it alive as long as it is shown.
VersionStepDetailsPage::VersionStepDetailsPage(Interfaces::IDesign* design, DesignDiff* diff, QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::VersionStepDetailsPage)
    , m_design(design)
    , m_diff(diff)
    , m_toolBar(new QToolBar(this))
{
    m_ui->setupUi(this);
    m_ui->versionCurrentMajorSpinBox->setReadOnly(true);
    m_ui->versionCurrentMinorSpinBox->setReadOnly(true);
    m_toolBar->hide();
    if (m_design)
        setVersionSpinBoxes(m_design->versionMajor(), m_design->versionMinor());

    if (m_diff) {
        m_ui->btnDiff->setText(QStringLiteral("Recalucalte Diff"));
        showDiff();
    } else {
        m_ui->btnDiff->setText(tr("Add Diff"));
        m_ui->lblDiffHeading->hide();
        m_ui->txtDiff->hide();
        m_ui->lineNoDiff->show();
    }

    Interfaces::IDesign* previous = m_design ? m_design->previousVersion() : nullptr;
    if (previous) {
        // A widget can hold one layout, and Qt does not install a second one while the first
        // exists, so the layout from the form has to go first.
        delete m_ui->widgetParserToolbarHolder->layout();
        auto* layout = new QHBoxLayout(m_ui->widgetParserToolbarHolder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_toolBar);
        m_toolBar->setObjectName(QStringLiteral("Diff Parsers"));
        m_toolBar->addActions(Interfaces::IDesignManager::instance()->designParsersActions(
            Core::CorvexaCategory(QStringLiteral("Diff Parsers")), m_design->designIdParameters()));
        m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_toolBar->show();
        Interfaces::IDesignManager::instance()->setCurrentVersionStepDesign(m_design);
    }

    if (m_design) {
        const QList<DesignVersionStepInfo*> history = m_design->versionHistory();
        // Looks at no more than the first ten history entries. Blank ones use up a place: with two
        // blanks among the ten, at most eight messages are offered, fewer once duplicates are
        // removed.
        for (int i = 0; i < history.size() && i < 10; ++i) {
            const QString brief = history.at(i)->descriptionBrief();
            if (!brief.trimmed().isEmpty())
                m_previousMessages << brief;
        }
        m_previousMessages.removeDuplicates();
    }
    m_ui->btnPreviousMessages->setEnabled(!m_previousMessages.isEmpty());

    // Diffs need both the property on the design and an existing previous version. With the
    // property alone the message points to the next version step; without it the message names the
    // property to set.
    const bool keepPrevious
        = m_design && m_design->getDesignPropertyValue(QLatin1String(kKeepPreviousVersion)).toBool();
    m_ui->widgetVersionDiffActionHolder->setVisible(keepPrevious && previous);
    m_ui->widgetVersionDiffUnavailableMessage->setVisible(!(keepPrevious && previous));
    if (keepPrevious && previous) {
        // Loading the stored value would otherwise emit toggled and make the slot below write the
        // same value back to the settings.
        const QSignalBlocker blocker(m_ui->chkAutomaticVersionStepDiffs);
        m_ui->chkAutomaticVersionStepDiffs->setChecked(
            QSettings(SettingsLocation::localSettingsPath(), QSettings::IniFormat)
                .value(QLatin1String(kAutomaticDiffsKey), false)
                .toBool());
    } else if (keepPrevious) {
        m_ui->lblVersionDiffMessage->setText(tr("Difference information is not available for your design.<br>If will "
                                                "be available the next time you step your design's version."));
    } else {
        m_ui->lblVersionDiffMessage->setText(tr("Difference information is not available for your design.<br>To "
                                                "enable it, set the \"%1\" property on your design to true.")
                                                 .arg(QLatin1String(kKeepPreviousVersion)));
    }

    setTitle(tr("Version Step Details"));
    setSubTitle(tr("This page allows you to specify the details of the version step you are about to perform."));
    registerField(QStringLiteral("Field_Next_Version_Major"), m_ui->versionUpdatedMajorSpinBox);
    registerField(QStringLiteral("Field_Next_Version_Minor"), m_ui->versionUpdatedMinorSpinBox);
    registerField(QStringLiteral("Field_Description_Brief"), m_ui->txtDescriptionBrief);
    // The property is named because QWizard has no default one for text edits, unlike spin boxes
    // and line edits.
    registerField(QStringLiteral("Field_Description_Detailed"), m_ui->txtDescriptionDetailed, "plainText");
}

VersionStepDetailsPage::~VersionStepDetailsPage()
{
    // m_diff is left alone: it is either this same object or the caller's.
    delete m_obtainedDiff;
    delete m_ui;
}

// An identical design gets a sentence in place of an empty diff. With no diff the text stays as it
// is, but the heading and the text box are still shown.
void VersionStepDetailsPage::showDiff()
{
    if (m_diff && m_diff->isIdentical())
        m_ui->txtDiff->setPlainText(
            tr("The new version of your design is structurally the same as the old version. Note that only changes "
               "to the contents of text based files marked correctly in your design structure were taken into "
               "account."));
    else if (m_diff)
        m_ui->txtDiff->setHtml(m_diff->toRichString());
    m_ui->lblDiffHeading->show();
    m_ui->txtDiff->show();
    m_ui->lineNoDiff->hide();
}

int VersionStepDetailsPage::versionMajorStep() const
{
    return m_ui->versionUpdatedMajorSpinBox->value() - m_ui->versionCurrentMajorSpinBox->value();
}

// Can be negative when the major version rises: from 2.999 to 3.0 the minor step is -999 and the
// major step 1.
int VersionStepDetailsPage::versionMinorStep() const
{
    return m_ui->versionUpdatedMinorSpinBox->value() - m_ui->versionCurrentMinorSpinBox->value();
}

// Proposes the next minor version, and past 999 the next major one: 2.5 gives 2.6, and 2.999 gives
// 3.0. The limits are set before the values because a spin box clamps what it is given to its
// current range. The minimum keeps the user from going below the current major version.
void VersionStepDetailsPage::setVersionSpinBoxes(int major, int minor)
{
    m_ui->versionCurrentMajorSpinBox->setValue(major);
    m_ui->versionCurrentMinorSpinBox->setValue(minor);
    m_ui->versionUpdatedMajorSpinBox->setMinimum(major);
    m_ui->versionUpdatedMinorSpinBox->setMaximum(999);
    if (minor >= 999) {
        m_ui->versionUpdatedMajorSpinBox->setValue(major + 1);
        m_ui->versionUpdatedMinorSpinBox->setValue(0);
    } else {
        m_ui->versionUpdatedMajorSpinBox->setValue(major);
        m_ui->versionUpdatedMinorSpinBox->setValue(minor + 1);
    }
}

// Must be strictly greater, so the unchanged version is not valid. The minor box alone does not
// ensure this, since it can be set lower while the major version stays.
bool VersionStepDetailsPage::isUpdatedVersionValid() const
{
    return Design::versionToDouble(m_ui->versionUpdatedMajorSpinBox->value(),
                                   m_ui->versionUpdatedMinorSpinBox->value())
           > Design::versionToDouble(m_ui->versionCurrentMajorSpinBox->value(),
                                     m_ui->versionCurrentMinorSpinBox->value());
}

QString VersionStepDetailsPage::descriptionBrief() const
{
    return m_ui->txtDescriptionBrief->text();
}

QString VersionStepDetailsPage::descriptionDetailed() const
{
    return m_ui->txtDescriptionDetailed->toPlainText();
}

void VersionStepDetailsPage::setDescriptionDetailed(const QString& text)
{
    m_ui->txtDescriptionDetailed->setPlainText(text);
}

// The text box also carries the failure message, so m_diff decides: after a failed attempt this
// returns an empty string, not that message.
QString VersionStepDetailsPage::diffString() const
{
    return m_diff ? m_ui->txtDiff->toPlainText() : QString();
}

QString VersionStepDetailsPage::diffStringHtml() const
{
    return m_diff ? m_ui->txtDiff->toHtml() : QString();
}

bool VersionStepDetailsPage::isComplete() const
{
    return m_design != nullptr;
}

// Writes to chosen just when the dialog is accepted; on cancel the caller's string is untouched.
bool VersionStepDetailsPage::choosePreviousMessage(const QStringList& messages, QString* chosen)
{
    QInputDialog dialog;
    dialog.setWindowTitle(tr("Previous version step messages for this design:"));
    dialog.setLabelText(tr("Messages:"));
    dialog.setComboBoxItems(messages);
    dialog.setComboBoxEditable(false);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.resize(500, 200);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.textValue();
    return true;
}

void VersionStepDetailsPage::on_btnPreviousMessages_clicked()
{
    QString chosen;
    if (choosePreviousMessage(m_previousMessages, &chosen))
        m_ui->txtDescriptionBrief->setText(chosen);
}

void VersionStepDetailsPage::on_btnDiff_clicked()
{
    if (!m_design)
        return;
    // The new diff is fetched before the old one is deleted, so a failed attempt does not destroy
    // anything. Just a diff the page fetched earlier is deleted here, not the one given to the
    // constructor.
    DesignDiff* obtained = m_design->previousVersionDiff(AllDesignItems);
    if (obtained) {
        delete m_obtainedDiff;
        m_obtainedDiff = obtained;
        m_diff = obtained;
        m_ui->btnDiff->setText(QStringLiteral("Recalucalte Diff"));
        showDiff();
    } else {
        m_ui->btnDiff->setText(tr("Add Diff"));
        // m_obtainedDiff keeps an earlier result, which is deleted at the next success or with the
        // page. Clearing m_diff is what makes diffString and diffStringHtml return nothing.
        m_diff = nullptr;
        m_ui->txtDiff->setPlainText(tr("Failed to obtain diff information."));
        m_ui->lblDiffHeading->show();
        m_ui->txtDiff->show();
        m_ui->lineNoDiff->hide();
    }
}

// Stored at once in the local settings, not when the wizard finishes, so the choice remains even
// if the version step is cancelled.
void VersionStepDetailsPage::on_chkAutomaticVersionStepDiffs_toggled(bool checked)
{
    QSettings(SettingsLocation::localSettingsPath(), QSettings::IniFormat)
        .setValue(QLatin1String(kAutomaticDiffsKey), checked);
}

} // namespace TervalonCore
