#include "configpagedesigntargets.h"
#include "ui_configpagedesigntargets.h"

#include <structures/designtarget.h>
#include <interfaces/designmanagersignals.h>
#include <interfaces/idesignmanager.h>

#include <QEvent>

namespace TervalonCore {

using StandardPath = Interfaces::IDesignManager::StandardPath;

ConfigPageDesignTargets::ConfigPageDesignTargets(QWidget* parent)
    : ConfigPage(tr("Design Targets"),
          Core::CorvexaCategory(QStringList{tr("Environment")}),
          QIcon(), parent)
    , m_ui(new Ui::ConfigPageDesignTargets)
{
    m_ui->setupUi(this);
}

ConfigPageDesignTargets::~ConfigPageDesignTargets()
{
    delete m_ui;
}

void ConfigPageDesignTargets::configPageInitialize()
{
    readSettings();
    // A change made elsewhere (another page, a script) shows here at once.
    connect(Interfaces::DesignManagerSignals::instance(), &Interfaces::DesignManagerSignals::standardPathChanged, this,
            &ConfigPageDesignTargets::handleStandardPathChangedExternally, Qt::UniqueConnection);
    m_ui->lblBuildTargetMacros->setText(DesignTarget::macroDescriptionStringForType(DesignTarget::TargetBuild, true));
    m_ui->lblExportTargetMacros->setText(
        DesignTarget::macroDescriptionStringForType(DesignTarget::TargetExport, true));
}

void ConfigPageDesignTargets::readSettings()
{
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    m_ui->txtBuildTargetPath->setText(manager->standardPath(Interfaces::IDesignManager::StandardPathDesignTarget));
    m_ui->txtExportTargetPath->setText(manager->standardPath(Interfaces::IDesignManager::StandardPathExportTarget));
    setRestartRequired(false);
}

void ConfigPageDesignTargets::writeSettings()
{
    // Stored as typed: the design manager writes only what differs.
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    manager->setStandardPath(Interfaces::IDesignManager::StandardPathDesignTarget, m_ui->txtBuildTargetPath->text());
    manager->setStandardPath(Interfaces::IDesignManager::StandardPathExportTarget, m_ui->txtExportTargetPath->text());
}

void ConfigPageDesignTargets::setRestartRequired(bool required)
{
    m_ui->lblRestart->setText(required ? tr("A restart is required for the changes to take effect.") : QString());
}

void ConfigPageDesignTargets::handleStandardPathChangedExternally(StandardPath standard_path,
                                                                  const QString& new_path)
{
    if (standard_path == Interfaces::IDesignManager::StandardPathDesignTarget)
        m_ui->txtBuildTargetPath->setText(new_path);
    else if (standard_path == Interfaces::IDesignManager::StandardPathExportTarget)
        m_ui->txtExportTargetPath->setText(new_path);
}

void ConfigPageDesignTargets::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

} // namespace TervalonCore
