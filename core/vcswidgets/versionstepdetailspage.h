#pragma once

#include "tervaloncore_global.h"

#include <QStringList>
#include <QWizardPage>

class QToolBar;

namespace Ui {
class VersionStepDetailsPage;
}

namespace TervalonCore {

class DesignDiff;
namespace Interfaces {
class IDesign;
}

// First page of the version-step wizard: the brief and detailed description,
// the next version number and the difference to the previous version.
class TERVALONCORE_EXPORT VersionStepDetailsPage : public QWizardPage
{
    Q_OBJECT

public:
    VersionStepDetailsPage(Interfaces::IDesign* design, DesignDiff* diff, QWidget* parent = nullptr);
    ~VersionStepDetailsPage() override;

    int versionMajorStep() const;
    int versionMinorStep() const;
    // Shows the current version and proposes the next one: the next minor
    // version, or the next major version after minor 999.
    void setVersionSpinBoxes(int major, int minor);
    bool isUpdatedVersionValid() const;

    QString descriptionBrief() const;
    QString descriptionDetailed() const;
    void setDescriptionDetailed(const QString& text);
    QString diffString() const;
    QString diffStringHtml() const;
    QStringList previousMessages() const { return m_previousMessages; }

    bool isComplete() const override;
    void initializePage() override { }

protected:
    // The choice among the previous messages; false when cancelled.
    virtual bool choosePreviousMessage(const QStringList& messages, QString* chosen);

private slots:
    void on_btnPreviousMessages_clicked();
    void on_btnDiff_clicked();
    void on_chkAutomaticVersionStepDiffs_toggled(bool checked);

private:
    void showDiff();

    Ui::VersionStepDetailsPage* m_ui;
    Interfaces::IDesign* m_design;
    DesignDiff* m_diff;
    DesignDiff* m_obtainedDiff = nullptr; // from "Add Diff", owned
    QToolBar* m_toolBar;
    QStringList m_previousMessages;
};

} // namespace TervalonCore
