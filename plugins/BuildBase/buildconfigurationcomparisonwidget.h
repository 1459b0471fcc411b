#pragma once

#include "buildbase_global.h"

#include <QDialog>

namespace Ui {
class BuildConfigurationComparisonWidget;
}

namespace TervalonCore {
class BuildConfiguration;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace BuildBase {

// Picks a baseline and a comparison configuration, of a design or of the
// user's templates, and shows how they differ.
class BUILDBASE_EXPORT BuildConfigurationComparisonWidget : public QDialog
{
    Q_OBJECT

public:
    explicit BuildConfigurationComparisonWidget(TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~BuildConfigurationComparisonWidget() override;

    void refreshComparisonResult();

private slots:
    void on_btnSwap_clicked();

private:
    // Qt 6 combo boxes announce a choice's text through currentTextChanged,
    // which the constructor connects to these.
    void on_cmbConfiguration1_currentIndexChanged(const QString& text);
    void on_cmbConfiguration2_currentIndexChanged(const QString& text);
    TervalonCore::BuildConfiguration* configuration(const QString& name) const;

    TervalonCore::Interfaces::IDesign* m_design;
    Ui::BuildConfigurationComparisonWidget* m_ui;
};

} // namespace BuildBase
