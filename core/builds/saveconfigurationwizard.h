#pragma once

#include "buildconfiguration.h"

#include <QWizard>

namespace Ui {
class SaveConfigurationPage;
}

namespace TervalonCore {

// Asks what a saved build-configuration file is to hold: changed
// properties, properties at their defaults, state information.
class TERVALONCORE_EXPORT SaveConfigurationWizard : public QWizard
{
    Q_OBJECT

public:
    explicit SaveConfigurationWizard(const QString& configuration_name, QWidget* parent = nullptr);
    ~SaveConfigurationWizard() override;

    BuildConfiguration::ConfigurationExportItemFlags flags() const;
    QWizardPage* page() const { return m_page; }

    // Shows the wizard; without a screen or in the command-line style it is
    // not shown and counts as cancelled.
    static BuildConfiguration::ConfigurationExportItemFlags chooseFlags(const QString& configuration_name,
                                                                        bool* accepted);

private:
    QWizardPage* m_page;
    Ui::SaveConfigurationPage* m_ui;
};

} // namespace TervalonCore
