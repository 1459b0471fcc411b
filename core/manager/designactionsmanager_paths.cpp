#include "designactionsmanager.h"

#include "ui_pathreplacementwizard.h"

#include <interfaces/idesign.h>
#include "designmanager.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QSettings>

namespace TervalonCore {

namespace {

// The last paths of an accepted run; every design starts from them.
const char kLastSearchKey[] = "Designs/Environment/last_replacement_search";
const char kLastReplaceKey[] = "Designs/Environment/last_replacement_replace";

} // namespace

void DesignActionsManager::handleActionPathReplacement()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* design = m_activeDesign;
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const QString folder = design->workingFolderPath();

    QWizard wizard;
    Ui::PathReplacementWizard ui;
    ui.setupUi(&wizard);
    wizard.setWindowTitle(tr("Path Replacement: ") + design->designName());
    m_replacementPathEdit1 = ui.replacementPathEdit1;
    m_replacementPathEdit2 = ui.replacementPathEdit2;
    ui.replacementPathEdit1->setText(settings.value(QLatin1String(kLastSearchKey), folder).toString());
    ui.replacementPathEdit2->setText(settings.value(QLatin1String(kLastReplaceKey), folder).toString());
    connect(ui.btnBrowseSearchPath, &QToolButton::clicked, this, &DesignActionsManager::handleBrowseReplacementPath1);
    connect(ui.btnBrowseReplacementPath, &QToolButton::clicked, this,
            &DesignActionsManager::handleBrowseReplacementPath2);

    if (wizard.exec() != QDialog::Accepted)
        return;
    // The wizard's event loop may have outlived the design.
    if (!hasLiveDesign() || m_activeDesign != design)
        return;
    const QString search = ui.replacementPathEdit1->text();
    const QString replace = ui.replacementPathEdit2->text();
    auto* task = new Core::Task(QStringLiteral("Path Replacement"), true);
    Core::CorvexaCoreApplication::objectManager()->registerObject(task, Core::CorvexaCategory());
    task->startTask(-1, QString(), Logging::Logger::Info);
    design->updatePathStarts(search, replace, task);
    task->completeTask(Core::Interfaces::ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
    settings.setValue(QLatin1String(kLastSearchKey), search);
    settings.setValue(QLatin1String(kLastReplaceKey), replace);
}

void DesignActionsManager::handleBrowseReplacementPath1()
{
    if (!m_replacementPathEdit1)
        return;
    const QString chosen = Core::Questions::getExistingDirectory(nullptr, tr("Select Path To Replace"),
                                                                 m_replacementPathEdit1->text());
    if (!chosen.isEmpty())
        m_replacementPathEdit1->setText(chosen);
}

void DesignActionsManager::handleBrowseReplacementPath2()
{
    if (!m_replacementPathEdit2)
        return;
    const QString chosen = Core::Questions::getExistingDirectory(nullptr, tr("Select Path To Replace With"),
                                                                 m_replacementPathEdit2->text());
    if (!chosen.isEmpty())
        m_replacementPathEdit2->setText(chosen);
}

} // namespace TervalonCore
