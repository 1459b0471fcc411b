#pragma once

#include "tervaloncore_global.h"

#include <interfaces/versioncontrolledpath.h>

#include <corvexacore/itask.h>

#include <QMap>
#include <QWizardPage>

namespace Ui {
class VersionStepRepositoriesPage;
}

namespace TervalonCore {

class VcsStatusWidget;
namespace Interfaces {
class IDesign;
}

// Third page of the version-step wizard: the repositories linked to the
// design, where the user commits and tags them before the step. It remembers
// which repository was committed with which tag (an empty tag for one that
// had nothing to commit).
class TERVALONCORE_EXPORT VersionStepRepositoriesPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit VersionStepRepositoriesPage(Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~VersionStepRepositoriesPage() override;

    void initializePage() override;
    QMap<QString, QString> commitedTags() const { return m_commitedTags; }
    QList<VersionControlledPath> versionControlledPaths() const { return m_paths; }
    // The embedded status dialog; null while the design has no version-controlled paths.
    VcsStatusWidget* statusWidget() const { return m_statusWidget; }
    // The commit message the page proposes from the descriptions, or empty
    // when both are empty.
    QString proposedCommitMessage() const;

public slots:
    void handleCommitCompleted(const QString& repository_root_path, Core::Interfaces::ITask::TaskResult result,
                               const QString& tag_name);
    void handleRepositoryAnalyzed(const QString& repository_root_path, int number_of_changed_items);

private:
    static QString key(const QString& path);

    Ui::VersionStepRepositoriesPage* m_ui;
    Interfaces::IDesign* m_design;
    QList<VersionControlledPath> m_paths;
    bool m_initialized = false;
    VcsStatusWidget* m_statusWidget = nullptr;
    QMap<QString, QString> m_commitedTags;
};

} // namespace TervalonCore
