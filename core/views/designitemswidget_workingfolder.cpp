// The commands on the working folder of a selected structure node.

#include "designitemswidget.h"
#include "designitemswidget_p.h"

#include <additems/designadditemswidget.h>
#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>
#include <interfaces/idesign.h>
#include <views/syncerwidget.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace TervalonCore {

QString DesignItemsWidget::currentNodeWorkingFolder() const
{
    if (!isBound() || !d->currentNode)
        return QString();
    DesignStructure* structure = d->design->designStructure();
    if (!structure)
        return QString();
    DesignNode* node = structure->designNodeWithName(d->currentNode->objectName(), true);
    if (!node)
        return d->design->workingFolderPath();
    return d->design->workingFolderPath() + QDir::separator() + node->workingFolderPath(QStringLiteral("FILE_CATEGORY"));
}

bool DesignItemsWidget::currentNodeWorkingFolderExists() const
{
    const QString path = currentNodeWorkingFolder();
    return !path.isEmpty() && QDir(path).exists();
}

void DesignItemsWidget::handleActionOpenWorkingFolder()
{
    if (!d->currentNode || !isBound())
        return;
    const QString node_name = d->currentNode->objectName();
    const QString path = currentNodeWorkingFolder();
    Logging::Logger* logger = Logging::Logger::instance();
    if (currentNodeWorkingFolderExists()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            logger->logPriorityMessage(QString(), Logging::Logger::Info,
                                       QStringLiteral("Successfully opened node's working folder directory: %1").arg(path));
        else
            logger->logPriorityMessage(QString(), Logging::Logger::Error,
                                       QStringLiteral("Failed to open node's working folder directory: %1").arg(path));
        return;
    }
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Directory Does Not Exist Yet");
    question.text = QStringLiteral("A working folder directoy for node \"%1\" does not exist yet.<br><br>It is expected at: ")
                        .arg(node_name)
        + path;
    question.informativeText = QStringLiteral("Do you want to create and open it?");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    if (Core::Questions::ask(question).button != QMessageBox::Yes || !isBound())
        return;
    if (!QDir().mkpath(path)) {
        Core::Question failed;
        failed.icon = QMessageBox::Critical;
        failed.title = QStringLiteral("Failed To Create Directory");
        failed.text = QStringLiteral("Faled to create new working folder directory at path: <br>") + path;
        Core::Questions::ask(failed);
        return;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        logger->logPriorityMessage(
            QString(), Logging::Logger::Info,
            QStringLiteral("Successfully opened node's newly created working folder directory: %1").arg(path));
    else
        logger->logPriorityMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Failed to open node's newly created working folder directoy: %1").arg(path));
}

void DesignItemsWidget::syncWorkingFolder(bool deep)
{
    if (!d->currentNode || !isBound() || !d->design->designStructure())
        return;
    const QString path = currentNodeWorkingFolder();
    if (!currentNodeWorkingFolderExists()) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Sync Target Directory Does Not Exist");
        question.text = QStringLiteral("A working folder directoy for node \"%1\" does not exist yet.<br><br>You can "
                                       "only sync to existing directories.")
                            .arg(d->currentNode->objectName());
        question.buttons = QMessageBox::Ok;
        Core::Questions::ask(question);
        return;
    }
    if (d->syncerWidget) {
        d->syncerWidget->setDoDeepSync(deep);
        Interfaces::IWorkbench::instance()->showExtensionWidget(d->syncerWidget->windowTitle());
        return;
    }
    DesignSyncParameters params;
    params.syncPath = path;
    params.deepSync = deep;
    d->syncerWidget = new SyncerWidget;
    d->syncerWidget->setAttribute(Qt::WA_DeleteOnClose, true);
    d->syncerWidget->setAttribute(Qt::WA_QuitOnClose, false);
    d->syncerWidget->setDesign(d->design, params);
    // The dialog goes with its design.
    connect(d->design->objectBase(), &QObject::destroyed, d->syncerWidget.data(), &QObject::deleteLater);
    ExtensionWidgetParameters parameters(d->design->designId(QStringLiteral(".")), d->syncerWidget.data(),
                                         ExtensionWidgetParameters::Right,
                                         Interfaces::IWorkbench::instance()->designBasedExtensionModes());
    Interfaces::IWorkbench::instance()->addExtensionWidget(parameters);
}

void DesignItemsWidget::handleActionSyncWorkingFolder()
{
    syncWorkingFolder(false);
}

void DesignItemsWidget::handleActionSyncWorkingFolderDeep()
{
    syncWorkingFolder(true);
}

// The add-items window on the node's working folder, every file in it
// chosen; only while that folder exists.
void DesignItemsWidget::handleActionAddWorkingFolderMissingManual()
{
    if (!d->currentNode || !isBound() || !d->design->designStructure())
        return;
    if (!currentNodeWorkingFolderExists()) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Cannot add missing files under node \"%1\": its working folder does not exist yet: %2")
                .arg(d->currentNode->objectName(), currentNodeWorkingFolder()));
        return;
    }
    auto* window = new DesignAddItemsWidget(d->design, DesignAddItemsWidget::AddFilesAndFolders);
    window->setSearchPath(currentNodeWorkingFolder());
    window->setWidgetMode(DesignAddItemsWidget::AddFilesAndFoldersInPath);
    window->show();
    window->enableUpdating();
    window->setAllFilesActive();
}

} // namespace TervalonCore
