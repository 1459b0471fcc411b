/*
 * Shows a one-page wizard with three check boxes and turns them into export flags. chooseFlags
 * runs it modally and reports through accepted whether the user agreed; callers have to look at
 * that before they use the flags.
 */
#include "saveconfigurationwizard.h"

#include "ui_saveconfigurationwizard.h"

#include <corvexacore/questions.h>
#include <logging/logger.h>

namespace TervalonCore {

SaveConfigurationWizard::SaveConfigurationWizard(const QString& configuration_name, QWidget* parent)
    : QWizard(parent)
    , m_page(new QWizardPage(this))
    , m_ui(new Ui::SaveConfigurationPage)
{
    m_ui->setupUi(m_page);
    const QString title = tr("Saving Build Configuration: ") + configuration_name;
    setWindowTitle(title);
    m_page->setTitle(title);
    addPage(m_page);
    setButtonText(QWizard::FinishButton, tr("&Save"));
}

SaveConfigurationWizard::~SaveConfigurationWizard()
{
    delete m_ui;
}

BuildConfiguration::ConfigurationExportItemFlags SaveConfigurationWizard::flags() const
{
    // The boxes combine freely: the first and third together give non-default properties plus
    // state information. With none checked the result is empty, even if the user pressed Save.
    BuildConfiguration::ConfigurationExportItemFlags flags;
    if (m_ui->nonDefaultCheck->isChecked())
        flags |= BuildConfiguration::ExportNonDefaultProperties;
    if (m_ui->defaultCheck->isChecked())
        flags |= BuildConfiguration::ExportDefaultProperties;
    if (m_ui->stateCheck->isChecked())
        flags |= BuildConfiguration::ExportStateInformation;
    return flags;
}

BuildConfiguration::ConfigurationExportItemFlags SaveConfigurationWizard::chooseFlags(
    const QString& configuration_name, bool* accepted)
{
    // exec() would wait for an answer that nobody can give here, so the call logs a warning and
    // counts as cancelled. accepted must not be null, as both paths write to it.
    if (Core::Questions::isCommandLine() || Core::Questions::isHeadless()) {
        if (Logging::Logger* logger = Logging::Logger::instance())
            logger->logMessage(QString(), Logging::Logger::Warning,
                               tr("Saving build configuration \"%1\" needs a choice of what to save; no dialog can "
                                  "be shown here, so nothing was saved.")
                                   .arg(configuration_name));
        *accepted = false;
        return BuildConfiguration::ExportNoItems;
    }
    SaveConfigurationWizard wizard(configuration_name);
    *accepted = wizard.exec() == QDialog::Accepted;
    // The boxes are read after a cancel too, so the flags alone do not show whether the user
    // agreed.
    return wizard.flags();
}

} // namespace TervalonCore
