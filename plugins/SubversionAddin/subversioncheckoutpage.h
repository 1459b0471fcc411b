#pragma once

#include "subversionaddin_global.h"

#include <QStringList>
#include <QWizardPage>

namespace Ui {
class SubversionCheckoutPage;
}

namespace TervalonCore {
namespace Interfaces {
class IVersionControlSystem;
}
} // namespace TervalonCore

namespace Plugins {

// The page of the checkout wizard: a repository URL and a new or empty local
// folder. Finishing the wizard checks the repository out there and, when
// asked, opens the design files found at the top of the folder; a failed
// checkout keeps the wizard open with Subversion's reason.
class SUBVERSIONADDIN_EXPORT SubversionCheckoutPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit SubversionCheckoutPage(TervalonCore::Interfaces::IVersionControlSystem* vcs, QWidget* parent = nullptr);
    ~SubversionCheckoutPage() override;

    bool isComplete() const override;
    bool validatePage() override;
    void initializePage() override;

    // The design files opened by the last checkout.
    QStringList openedDesignFiles() const { return m_opened; }

protected:
    virtual QString chooseFolder(const QString& start);

private slots:
    void on_btnBrowseTarget_clicked();

private:
    // Why the target folder cannot take a checkout, or empty.
    QString targetProblem() const;

    Ui::SubversionCheckoutPage* m_ui;
    TervalonCore::Interfaces::IVersionControlSystem* m_vcs;
    QStringList m_opened;
};

} // namespace Plugins
