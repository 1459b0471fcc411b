/*
 * Wizard page that lists the version-controlled paths linked to a design and keeps a record of
 * which repositories are committed or clean. The paths are fetched when the page is first shown,
 * not in the constructor. The two handlers update the record from commit and analysis results, and
 * both go through key() so that different spellings of one root path meet in the same entry.
 */
#include "versionsteprepositoriespage.h"
#include "ui_versionsteprepositoriespage.h"

#include <interfaces/idesign.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>

namespace TervalonCore {

VersionStepRepositoriesPage::VersionStepRepositoriesPage(Interfaces::IDesign* design, QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::VersionStepRepositoriesPage)
    , m_design(design)
{
    m_ui->setupUi(this);
    setTitle(tr("Linked Version Controlled Repositories"));
    setSubTitle(tr("This page allows you to commit and tag version controlled repositories which are linked to your "
                   "design. Committing and tagging when during version steps allow detailed diffs accross multiple "
                   "repositories at each milestone of your design."));
}

VersionStepRepositoriesPage::~VersionStepRepositoriesPage()
{
    delete m_ui;
}

// Cleaning comes before the separator conversion because QDir::cleanPath() works on forward
// slashes. For example, "/work/lib/../ip/" becomes "/work/ip" on a platform with forward slashes.
QString VersionStepRepositoriesPage::key(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// QWizard calls this whenever the user arrives by Next, so m_initialized keeps the paths from
// being queried and the label from being added twice. With a null design the list stays empty and
// the page shows the "no paths" widget.
void VersionStepRepositoriesPage::initializePage()
{
    if (!m_initialized && m_design) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_paths = m_design->versionControlledPaths();
        if (!m_paths.isEmpty()) {
            // Committing from here needs the status dialog; until the
            // workbench has it, the page says so rather than offering nothing.
            delete m_ui->widgetVcsStatusWidgetHolder->layout();
            // A widget accepts a new layout only once its old one is gone, hence the delete just
            // before. The holder owns the new layout and, through it, the label.
            auto* layout = new QHBoxLayout(m_ui->widgetVcsStatusWidgetHolder);
            layout->setContentsMargins(0, 0, 0, 0);
            QStringList lines;
            for (const VersionControlledPath& path : std::as_const(m_paths))
                lines << QDir::toNativeSeparators(path.path);
            auto* message = new QLabel(
                tr("Committing and tagging from this wizard is not available yet. Commit and tag these "
                   "repositories with your version control client before you step the version:<br><br>%1")
                    .arg(lines.join(QStringLiteral("<br>"))));
            message->setObjectName(QStringLiteral("lblStatusDialogUnavailable"));
            message->setWordWrap(true);
            message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            layout->addWidget(message);
        }
        QApplication::restoreOverrideCursor();
        m_initialized = true;
    }
    // Exactly one of the two widgets is visible, also on a repeated visit that skipped the block
    // above.
    m_ui->widgetNoVersionControlledPaths->setVisible(m_paths.isEmpty());
    m_ui->widgetVcsStatusWidgetHolder->setVisible(!m_paths.isEmpty());
}

// Joins the brief and the detailed description with a blank line between them. If one is empty the
// other stands alone without the separator, and if both are empty the result is empty.
QString VersionStepRepositoriesPage::proposedCommitMessage() const
{
    const QString brief = field(QStringLiteral("Field_Description_Brief")).toString();
    const QString detailed = field(QStringLiteral("Field_Description_Detailed")).toString();
    if (!brief.isEmpty() && !detailed.isEmpty())
        return brief + QStringLiteral("\n\n") + detailed;
    return brief.isEmpty() ? detailed : brief;
}

// A failed or cancelled commit leaves the record as it was; success with warnings counts as
// success.
void VersionStepRepositoriesPage::handleCommitCompleted(const QString& repository_root_path,
                                                        Core::Interfaces::ITask::TaskResult result,
                                                        const QString& tag_name)
{
    if (result == Core::Interfaces::ITask::TaskSuccessful || result == Core::Interfaces::ITask::TaskSuccessfulWithWarnings)
        m_commitedTags.insert(key(repository_root_path), tag_name);
}

// A repository without changes is recorded with an empty tag name, so the presence of an entry,
// not its text, marks it as done. Changed items take the entry away again, even after an earlier
// commit.
void VersionStepRepositoriesPage::handleRepositoryAnalyzed(const QString& repository_root_path,
                                                           int number_of_changed_items)
{
    if (number_of_changed_items != 0)
        m_commitedTags.remove(key(repository_root_path));
    else
        m_commitedTags.insert(key(repository_root_path), QString());
}

} // namespace TervalonCore
