#include "designactionsmanager.h"

#include <corelog.h>
#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>
#include <creation/exportdesigndialog.h>
#include <designcopies/designduplicationwidget.h>
#include <designcopies/designlocalizationwidget.h>
#include <designcopies/designmergewidget.h>
#include <interfaces/idesign.h>
#include "designmanager.h"
#include <views/cleanerwidget.h>
#include <views/syncerwidget.h>
#include <views/designcomparisonwidget.h>
#include <views/designpropertieswidget.h>
#include <views/designvalidationwidget.h>
#include <views/designwidget.h>

#include <corvexacore/questions.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/desktopopener.h>
#include <logging/logger.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

namespace TervalonCore {

void DesignActionsManager::actionDesignProperties()
{
    if (!hasLiveDesign())
        return;
    auto* dialog = new DesignPropertiesWidget(m_activeDesign);
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->exec();
}

void DesignActionsManager::handleActionDuplicate()
{
    if (!hasLiveDesign())
        return;
    auto* dialog = new DesignDuplicationWidget(m_activeDesign, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->exec();
}

// Merges another open design, chosen first, into the current design: the
// dialog shows the merge, and its OK makes the current design the result.
void DesignActionsManager::handleActionMerge()
{
    if (!hasLiveDesign())
        return;
    QStringList ids;
    QList<Interfaces::IDesign*> others;
    for (Interfaces::IDesign* open : DesignManager::instance()->openDesigns()) {
        if (open != m_activeDesign) {
            ids.append(open->designId(QStringLiteral(".")));
            others.append(open);
        }
    }
    if (others.isEmpty()) {
        Core::Questions::information(nullptr, tr("Nothing To Merge"),
                                     tr("Open the design that you want to merge into %1 first.")
                                         .arg(m_activeDesign->designName()));
        return;
    }
    bool chosen = false;
    const QString id = Core::Questions::getItem(nullptr, tr("Merge Design"),
                                                tr("Design to merge into %1:").arg(m_activeDesign->designName()), ids,
                                                0, false, &chosen);
    if (!chosen || !ids.contains(id))
        return;
    Interfaces::IDesign* target = m_activeDesign;
    QPointer<QObject> target_object = target->objectBase();
    auto* dialog = new DesignMergeWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->setDesigns(target, others.at(ids.indexOf(id)));
    dialog->setInitialized();
    connect(dialog, &QDialog::accepted, this, [dialog, target, target_object]() {
        Interfaces::IDesign* merged = dialog->mergedDesign();
        dialog->clearMergedDesignReferences();
        if (!merged)
            return;
        if (target_object)
            target->clone(merged, DesignCloneConfiguration(), false);
        delete merged->objectBase();
    });
    dialog->show();
}

void DesignActionsManager::handleActionLocalizeDesign()
{
    if (!hasLiveDesign())
        return;
    auto* dialog = new DesignLocalizationWidget(m_activeDesign, QString());
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->show();
}

void DesignActionsManager::handleActionCompare()
{
    if (!hasLiveDesign())
        return;
    auto* window = new DesignComparisonWidget(m_activeDesign, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setVisible(true);
}

void DesignActionsManager::handleActionExportDesignDialog()
{
    if (!hasLiveDesign())
        return;
    if (m_exportDialog) {
        m_exportDialog->initialize(m_activeDesign);
    } else {
        m_exportDialog = new ExportDesignDialog(m_activeDesign);
        m_exportDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_exportDialog->exec();
}

void DesignActionsManager::handleActionShowPreviousVersionDesign()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* previous = m_activeDesign->previousVersion();
    if (!previous) {
        Core::Questions::information(nullptr, tr("No Version History Found"),
                                     tr("Your design does not have a version history yet, try again when you've "
                                        "stepped the version."));
        return;
    }
    auto* widget = new DesignWidget(false, nullptr);
    widget->setLoadExtensions(false);
    widget->setDesignWidgetName(QStringLiteral("Previous Design Widget"));
    widget->initialize();
    widget->setDesign(previous);
    widget->setWindowTitle(tr("Previous Version Digest: ") + widget->windowTitle());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        widget->move(screen->availableGeometry().center() - widget->rect().center());
    widget->setVisible(true);
    widget->setAttribute(Qt::WA_QuitOnClose, false);
    // Closed by its close button or Escape, the window goes: a new one is made
    // for every request.
    widget->setAttribute(Qt::WA_DeleteOnClose, true);
    new QShortcut(QKeySequence::Cancel, widget, widget, &QWidget::close);
}

void DesignActionsManager::showDocked(DockedDialogs& map, const std::function<QWidget*()>& create)
{
    const QString id = m_activeDesign->designId(QStringLiteral("."));
    if (DesignManager* manager = DesignManager::instance()) {
        DesignWidget* view = manager->designWidgetForDesign(id);
        if (view && view->activeTabName() == QLatin1String("Builds"))
            view->setActiveTabName(QStringLiteral("Design Items"), true);
    }
    const QObject* key = m_activeDesignAddress;
    if (QWidget* open = map.dialogs.value(key)) {
        Interfaces::IWorkbench::instance()->showExtensionWidget(open->windowTitle());
        return;
    }
    QWidget* dialog = create();
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    map.dialogs.insert(key, dialog);
    // The dialogs of a design go with it, whether or not it is still the
    // one the menu is bound to.
    connect(m_activeDesignObject.data(), &QObject::destroyed, dialog, [this, key] {
        for (DockedDialogs* docked : {&m_cleanerWidgets, &m_vcsStatusWidgets, &m_validationWidgets, &m_syncerWidgets})
            closeDocked(*docked, key);
    });
    ExtensionWidgetParameters parameters(id, dialog, ExtensionWidgetParameters::Right,
                                         Interfaces::IWorkbench::instance()->designBasedExtensionModes());
    Interfaces::IWorkbench::instance()->addExtensionWidget(parameters);
}

void DesignActionsManager::closeDocked(DockedDialogs& map, const QObject* design)
{
    const QPointer<QWidget> dialog = map.dialogs.take(design);
    if (dialog)
        dialog->deleteLater();
}

QWidget* DesignActionsManager::dockedDialog(const QString& command_id, Interfaces::IDesign* design) const
{
    if (!design)
        return nullptr;
    const QObject* key = design->objectBase();
    if (command_id == QLatin1String("Design.Validate"))
        return m_validationWidgets.dialogs.value(key);
    if (command_id == QLatin1String("Design.Clean"))
        return m_cleanerWidgets.dialogs.value(key);
    if (command_id == QLatin1String("Design.Sync"))
        return m_syncerWidgets.dialogs.value(key);
    if (command_id == QLatin1String("VersionControl.Design.Status"))
        return m_vcsStatusWidgets.dialogs.value(key);
    return nullptr;
}

void DesignActionsManager::handleActionValidateDesign()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* design = m_activeDesign;
    showDocked(m_validationWidgets, [design] { return new DesignValidationWidget(design); });
}

void DesignActionsManager::actionDesignSync()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* design = m_activeDesign;
    showDocked(m_syncerWidgets, [design] {
        auto* dialog = new SyncerWidget;
        dialog->setDesign(design, DesignSyncParameters());
        return dialog;
    });
}

void DesignActionsManager::handleActionCleanDesign()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* design = m_activeDesign;
    showDocked(m_cleanerWidgets, [design] {
        auto* dialog = new CleanerWidget(CleanerWidget::ModeCleanDesign);
        dialog->setDesign(design);
        return dialog;
    });
}

void DesignActionsManager::handleActionSaveDesign()
{
    if (!hasLiveDesign())
        return;
    QString error;
    if (!m_activeDesign->saveDesign(&error))
        logPriorityError(error);
}

void DesignActionsManager::handleActionSaveAllDesigns()
{
    DesignManager* manager = DesignManager::instance();
    if (!manager)
        return;
    int failures = 0;
    for (Interfaces::IDesign* design : manager->openDesigns()) {
        QString error;
        if (!design->saveDesign(&error)) {
            logError(error);
            ++failures;
        }
    }
    if (failures > 0)
        logPriorityError(tr("All open designs did not save successfully. Please review the session "
                            "log for more details."));
}

void DesignActionsManager::handleActionCloseDesign()
{
    if (!hasLiveDesign())
        return;
    Interfaces::IDesign* design = m_activeDesign;
    const bool read_only = design->isReadOnly();
    // A read-only design cannot be saved: its changes would be dropped
    // without a word, so the user is asked first.
    if (read_only && design->isModified()) {
        const QMessageBox::StandardButton answer = Core::Questions::question(
            nullptr, tr("Close Design"),
            tr("Design \"%1\" is read-only and has unsaved changes.").arg(design->designName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
            tr("Do you want to close it and drop the changes?"));
        if (answer != QMessageBox::Yes)
            return;
    }
    QString error;
    if (design->closeDesign(!read_only, false, true, &error)) {
        Interfaces::IWorkbench::instance()->showDesignBasedSideWidgets();
        return;
    }
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, QString(), tr("Failed to save changes to design \"%1\" while closing it.").arg(design->designName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        error + tr("<br><br>Do you want to close it without saving?"));
    if (answer == QMessageBox::Yes)
        design->closeDesign(false, false, false, nullptr);
}

void DesignActionsManager::handleActionOpenWorkingFolder()
{
    if (!hasLiveDesign())
        return;
    const QString path = m_activeDesign->workingFolderPath();
    CoreGui::DesktopOpener::openPath(path, this, [this, path](bool opened, const QString& reason) {
        if (opened) {
            Logging::Logger::instance()->logPriorityMessage(
                QString(), Logging::Logger::Info, tr("Successfully opened design's working folder: %1").arg(path));
            return;
        }
        logPriorityError(tr("Failed to open design's working folder: %1").arg(path) + QStringLiteral(" (")
                         + reason + QLatin1Char(')'));
        // A machine without a file manager is told so where the user looks.
        Core::Questions::warning(nullptr, tr("Cannot Open Working Folder"),
                                 tr("Failed to open design's working folder: %1").arg(path),
                                 reason + tr("\n\nIs a file manager installed on this machine?"));
    });
}

void DesignActionsManager::handleActionBuild()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    if (CoreGui::Command* command = actions ? actions->command(QStringLiteral("Design.Build")) : nullptr)
        command->action()->activate(QAction::Trigger);
}

void DesignActionsManager::handleDesignDeleted()
{
    const QObject* gone = m_activeDesignAddress;
    m_activeDesign = nullptr;
    m_activeDesignObject = nullptr;
    m_activeDesignAddress = nullptr;
    if (const QObject* sender_object = sender())
        gone = sender_object;
    for (DockedDialogs* map : {&m_cleanerWidgets, &m_vcsStatusWidgets, &m_validationWidgets, &m_syncerWidgets})
        closeDocked(*map, gone);
    updateMenuFromActiveDesign(nullptr);
}

void DesignActionsManager::handleDesignWorkingFolderChanged(const QString& working_folder)
{
    Q_UNUSED(working_folder)
    queryVcs();
}

} // namespace TervalonCore
