#pragma once

#include "tervaloncore_global.h"

#include <QWizardPage>

namespace Ui {
class VersionStepBackupPage;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// Second page of the version-step wizard: proposes a restore point, an
// archive of the design taken before the step, and says when an automatic
// backup is due.
class TERVALONCORE_EXPORT VersionStepBackupPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit VersionStepBackupPage(Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~VersionStepBackupPage() override;

    void initializePage() override;
    bool isComplete() const override { return true; }
    bool pageInitialized() const { return m_initialized; }
    QString restorePointPath() const;
    bool restorePointEnabled() const;

    // The design's name as it may stand in a file name.
    static QString fileNameSafe(const QString& name);

private:
    Ui::VersionStepBackupPage* m_ui;
    Interfaces::IDesign* m_design;
    bool m_initialized = false;
};

} // namespace TervalonCore
