/*
 * Builds the repository page on its first display and records, per repository root, the tag it was
 * committed with. An embedded status widget does the committing; its two signals feed one map,
 * which the wizard's accept() reads: the keys go to stepVersion(), and tags that aren't empty
 * become properties of the step. Commit message and tag are offered anew on each visit, so changed
 * descriptions carry over.
 */
#include "versionsteprepositoriespage.h"
#include "ui_versionsteprepositoriespage.h"

#include "vcsstatuswidget.h"

#include <interfaces/idesign.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>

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

QString VersionStepRepositoriesPage::key(const QString& path)
{
    // Both signals must reach the same map entry for a repository, so spellings are unified first:
    // "/wc/a/../b/" becomes "/wc/b", with backslashes on Windows.
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

void VersionStepRepositoriesPage::initializePage()
{
    // QWizard calls this again when the user goes back and then forward; the flag keeps one status
    // widget and one pair of connections.
    if (!m_initialized && m_design) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_paths = m_design->versionControlledPaths();
        if (!m_paths.isEmpty()) {
            // A widget takes a new layout only while it has none. Deleting null does nothing.
            delete m_ui->widgetVcsStatusWidgetHolder->layout();
            auto* layout = new QHBoxLayout(m_ui->widgetVcsStatusWidgetHolder);
            layout->setContentsMargins(0, 0, 0, 0);
            m_statusWidget = new VcsStatusWidget(VcsStatusWidget::ModeEmbedded);
            m_statusWidget->initForDesign(m_design, false);
            m_statusWidget->layout()->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_statusWidget);
            connect(m_statusWidget, &VcsStatusWidget::commitCompleted, this,
                    &VersionStepRepositoriesPage::handleCommitCompleted);
            connect(m_statusWidget, &VcsStatusWidget::repositoryAnalyzed, this,
                    &VersionStepRepositoriesPage::handleRepositoryAnalyzed);
        }
        QApplication::restoreOverrideCursor();
        m_initialized = true;
    }
    m_ui->widgetNoVersionControlledPaths->setVisible(m_paths.isEmpty());
    m_ui->widgetVcsStatusWidgetHolder->setVisible(!m_paths.isEmpty());
    if (m_statusWidget) {
        const QString message = proposedCommitMessage();
        // An empty proposal leaves the message in the widget as it is.
        if (!message.isEmpty())
            m_statusWidget->setCommitMessage(message);
        // The widget is created only for a non-null design, so m_design can be used here.
        m_statusWidget->setCommitTag(m_design->designId(QStringLiteral(".")));
    }
}

QString VersionStepRepositoriesPage::proposedCommitMessage() const
{
    const QString brief = field(QStringLiteral("Field_Description_Brief")).toString();
    const QString detailed = field(QStringLiteral("Field_Description_Detailed")).toString();
    // "Fix pins" and "Moved J1" give a subject, a blank line and a body; a single text is used
    // alone.
    if (!brief.isEmpty() && !detailed.isEmpty())
        return brief + QStringLiteral("\n\n") + detailed;
    return brief.isEmpty() ? detailed : brief;
}

void VersionStepRepositoriesPage::handleCommitCompleted(const QString& repository_root_path,
                                                        Core::Interfaces::ITask::TaskResult result,
                                                        const QString& tag_name)
{
    // After any other result the map keeps what it had for this repository.
    if (result == Core::Interfaces::ITask::TaskSuccessful || result == Core::Interfaces::ITask::TaskSuccessfulWithWarnings)
        m_commitedTags.insert(key(repository_root_path), tag_name);
}

void VersionStepRepositoriesPage::handleRepositoryAnalyzed(const QString& repository_root_path,
                                                           int number_of_changed_items)
{
    // An entry means that nothing is left to commit: any changed item withdraws it, while zero
    // enters the repository without a tag.
    if (number_of_changed_items != 0)
        m_commitedTags.remove(key(repository_root_path));
    else
        m_commitedTags.insert(key(repository_root_path), QString());
}

} // namespace TervalonCore
