#pragma once

#include "tervaloncore_global.h"

#include <QWizard>

namespace TervalonCore {

class DesignDiff;
class VersionStepBackupPage;
class VersionStepDetailsPage;
class VersionStepRepositoriesPage;
namespace Interfaces {
class IDesign;
}

// The wizard that steps a design's version: descriptions and next version,
// an optional restore point, the linked repositories; Finish records the step
// in the design's history.
class TERVALONCORE_EXPORT VersionStepWizard : public QWizard
{
    Q_OBJECT

public:
    VersionStepWizard(Interfaces::IDesign* design, DesignDiff* diff, QWidget* parent = nullptr);
    ~VersionStepWizard() override;

    // Creates the pages; call before showing the wizard.
    void initialize();
    void setCurrentVersionDescriptionText(const QString& text);

    VersionStepDetailsPage* detailsPage() const { return m_details; }
    VersionStepBackupPage* backupPage() const { return m_backup; }
    VersionStepRepositoriesPage* repositoriesPage() const { return m_repositories; }

public slots:
    void accept() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitSubTitle();

    VersionStepDetailsPage* m_details = nullptr;
    VersionStepRepositoriesPage* m_repositories = nullptr;
    VersionStepBackupPage* m_backup = nullptr;
    Interfaces::IDesign* m_design;
    DesignDiff* m_diff;
    // The width the window had before a page's header made it grow, which
    // it gets back; 0 when it did not grow.
    int m_widthBeforeGrowth = 0;
};

} // namespace TervalonCore
