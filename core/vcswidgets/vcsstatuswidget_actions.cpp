// The status dialog's selection, check buttons, context menu, commit, tag,
// update and item actions.
#include "vcsstatuswidget.h"
#include "ui_vcsstatuswidget.h"
#include "vcsstatuswidget_p.h"

#include <corelog.h>
#include <corvexacore/waitcursor.h>
#include <editors/editormanager.h>
#include <editors/editorview.h>
#include <interfaces/idesign.h>
#include <interfaces/ieditor.h>
#include <interfaces/iversioncontrolsystem.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/tasksummarywidget.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QUrl>

namespace TervalonCore {

namespace {

using Vcs = Interfaces::IVersionControlSystem;

using Core::WaitCursor;

} // namespace

// ---- check buttons and selection ---------------------------------------------

void VcsStatusWidget::refreshCheckButtonStates()
{
    QPushButton* const typed[] = {m_ui->btnCheckAdded,       m_ui->btnCheckDirectories, m_ui->btnCheckFiles,
                                  m_ui->btnCheckModified,    m_ui->btnCheckRemoved,     m_ui->btnCheckUnversioned,
                                  m_ui->btnCheckVersioned};
    for (QPushButton* button : typed)
        button->setEnabled(false);
    m_ui->btnCheckAll->setEnabled(!d->displayed_nodes.isEmpty());
    m_ui->btnCheckNone->setEnabled(!d->displayed_nodes.isEmpty());
    for (const VcsNode& node : std::as_const(d->displayed_nodes)) {
        switch (node.state) {
        case VcsNode::StateAdded:
            m_ui->btnCheckAdded->setEnabled(true);
            m_ui->btnCheckVersioned->setEnabled(true);
            break;
        case VcsNode::StateModified:
            m_ui->btnCheckModified->setEnabled(true);
            m_ui->btnCheckVersioned->setEnabled(true);
            break;
        case VcsNode::StateDeleted:
        case VcsNode::StateMissing: // a missing item is committed as a removal
            m_ui->btnCheckRemoved->setEnabled(true);
            m_ui->btnCheckVersioned->setEnabled(true);
            break;
        case VcsNode::StateUnversioned:
            m_ui->btnCheckUnversioned->setEnabled(true);
            break;
        default:
            break;
        }
        const QFileInfo info(fullPath(node));
        if (info.isDir())
            m_ui->btnCheckDirectories->setEnabled(true);
        else if (info.isFile())
            m_ui->btnCheckFiles->setEnabled(true);
    }
}

void VcsStatusWidget::checkNodes(const std::function<bool(const VcsNode&, const QString&)>& rule)
{
    QStringList paths;
    for (const VcsNode& node : std::as_const(d->displayed_nodes)) {
        const QString full = fullPath(node);
        if (rule(node, full))
            paths << full;
    }
    d->file_selection_widget->checkPaths(paths, false);
}

void VcsStatusWidget::on_btnCheckAll_clicked()
{
    d->file_selection_widget->checkAll();
}

void VcsStatusWidget::on_btnCheckNone_clicked()
{
    d->file_selection_widget->uncheckAll();
}

void VcsStatusWidget::on_btnCheckAdded_clicked()
{
    checkNodes([](const VcsNode& node, const QString&) { return node.state == VcsNode::StateAdded; });
}

void VcsStatusWidget::on_btnCheckModified_clicked()
{
    checkNodes([](const VcsNode& node, const QString&) { return node.state == VcsNode::StateModified; });
}

void VcsStatusWidget::on_btnCheckUnversioned_clicked()
{
    checkNodes([](const VcsNode& node, const QString&) { return node.state == VcsNode::StateUnversioned; });
}

void VcsStatusWidget::on_btnCheckRemoved_clicked()
{
    checkNodes([](const VcsNode& node, const QString&) {
        return node.state == VcsNode::StateDeleted || node.state == VcsNode::StateMissing;
    });
}

void VcsStatusWidget::on_btnCheckVersioned_clicked()
{
    checkNodes([](const VcsNode& node, const QString&) {
        return node.state == VcsNode::StateDeleted || node.state == VcsNode::StateAdded
               || node.state == VcsNode::StateModified || node.state == VcsNode::StateMissing;
    });
}

void VcsStatusWidget::on_btnCheckFiles_clicked()
{
    checkNodes([](const VcsNode&, const QString& full) { return QFileInfo(full).isFile(); });
}

void VcsStatusWidget::on_btnCheckDirectories_clicked()
{
    checkNodes([](const VcsNode&, const QString& full) { return QFileInfo(full).isDir(); });
}

bool VcsStatusWidget::designBlocks() const
{
    return design() && (design()->isBusy() || design()->isReadOnly());
}

void VcsStatusWidget::handleCheckedItemsChanged(const QStringList& checked_paths)
{
    if (d->working_copy_outdated) {
        m_ui->btnStart->setEnabled(d->current_vcs && d->current_vcs->supportsOperation(Vcs::OperationUpdate)
                                   && !designBlocks());
        return;
    }
    m_ui->btnStart->setEnabled(!checked_paths.isEmpty() && !designBlocks());
}

VcsNode VcsStatusWidget::findVcsNodeForPath(const QString& path) const
{
    for (const VcsNode& node : std::as_const(d->displayed_nodes)) {
        if (Core::FileUtils::comparePaths(fullPath(node), path, Qt::CaseInsensitive))
            return node;
    }
    return VcsNode();
}

void VcsStatusWidget::handleSelectedItemsChanged(const QStringList& selected_paths)
{
    d->selected_paths = selected_paths;
    refreshContextMenu();
}

void VcsStatusWidget::hideAllContextMenuItems()
{
    for (QAction* action : {d->action_diff, d->action_mark_as_generated, d->action_open, d->action_open_path,
                            d->action_revert, d->action_show_log, d->action_delete})
        action->setVisible(false);
}

void VcsStatusWidget::refreshContextMenu()
{
    if (!d->current_vcs)
        return;
    hideAllContextMenuItems();
    if (d->selected_paths.isEmpty())
        return;
    if (d->selected_paths.size() > 1) {
        d->action_mark_as_generated->setVisible(design() != nullptr);
        return;
    }
    const QString path = d->selected_paths.first();
    const QFileInfo info(path);
    const VcsNode node = findVcsNodeForPath(path);
    const bool found = !node.path.isEmpty();
    if (info.isDir()) {
        d->action_open_path->setVisible(true);
        if (!found || node.state == VcsNode::StateDeleted)
            return;
        if (node.state == VcsNode::StateUnversioned)
            d->action_mark_as_generated->setVisible(design() != nullptr);
        else
            d->action_show_log->setVisible(d->current_vcs->supportsOperation(Vcs::OperationLog));
    } else if (info.isFile()) {
        d->action_open->setVisible(true);
        d->action_open_path->setVisible(true);
        if (!found)
            return;
        if (node.state == VcsNode::StateModified) {
            d->action_revert->setVisible(d->current_vcs->supportsOperation(Vcs::OperationRevert));
            d->action_diff->setVisible(d->current_vcs->supportsOperation(Vcs::OperationDiff));
        } else if (node.state == VcsNode::StateUnversioned && design()) {
            d->action_delete->setVisible(true);
            d->action_mark_as_generated->setVisible(design()->hasFileAtPath(path, Qt::CaseInsensitive) != nullptr);
        }
    }
}

// ---- commit, tag, update -----------------------------------------------------------

Core::Task* VcsStatusWidget::operationLogTask(const QString& name)
{
    Core::Task* task = nullptr;
    if (d->widget_mode == ModePathBrowsing)
        task = Vcs::constructVcsOpTopLevelTask(name, QString(), Qt::BottomDockWidgetArea);
    else if (design())
        task = Vcs::constructVcsOpTopLevelTask(name, design()->designId(QStringLiteral(".")), Qt::BottomDockWidgetArea);
    if (!task)
        return nullptr;
    task->setParent(this);
    // Its progress shows in the dialog's own area, beside the query's.
    if (d->task_summary_widget) {
        task->setTaskType(Core::Interfaces::ITask::TaskLocal);
        d->task_summary_widget->displayedTasksFilterAddId(task->taskID());
        Core::CorvexaCoreApplication::objectManager()->registerObject(task, Core::CorvexaCategory(QString()));
    }
    return task;
}

void VcsStatusWidget::on_btnStart_clicked()
{
    if (!d->current_vcs)
        return;
    const QString root = rootPath();
    // A tag that cannot be made is refused before anything is committed.
    if (!d->working_copy_outdated && m_ui->chkAddTag->isChecked()) {
        QString reason;
        if (!d->current_vcs->vcsCheckTag(root, m_ui->txtTagName->text(), QString(), &reason)) {
            Core::Questions::warning(this, tr("Cannot Tag Committed Revision"),
                                     tr("Nothing was committed: the tag cannot be made."), reason);
            m_ui->txtTagName->setFocus();
            return;
        }
    }
    WaitCursor wait;
    const QString logName = d->working_copy_outdated ? tr("%1 Update Log").arg(d->current_vcs->name())
                                                     : tr("%1 Commit Log").arg(d->current_vcs->name());
    if (!d->operation_task)
        d->operation_task = operationLogTask(logName);
    Core::Task* task = d->operation_task;
    if (task)
        task->startTask(2, QString());

    if (d->working_copy_outdated) {
        d->current_vcs->vcsUpdate(root, QStringList(), task, nullptr);
    } else {
        QStringList arguments;
        if (d->current_vcs->supportsOperation(Vcs::OperationLock) && m_ui->chkKeepDesignLock->isChecked())
            arguments << QStringLiteral("--no-unlock");
        VcsWorkingCopy record(root, QString());
        for (const QString& checked : d->file_selection_widget->getPaths(true)) {
            for (const VcsNode& node : std::as_const(d->displayed_nodes)) {
                if (Core::FileUtils::comparePaths(fullPath(node), checked, Qt::CaseInsensitive))
                    record.nodes << node;
            }
        }
        if (d->current_vcs->vcsCommit(&record, m_ui->txtCommitMessage->toPlainText(), arguments, task, nullptr)) {
            if (task)
                task->addCompletedSubTasks(1, QStringLiteral("Commit operation completed."));
            if (m_ui->chkAddTag->isChecked()) {
                const QString tag = m_ui->txtTagName->text();
                const bool tagged = d->current_vcs->vcsTagRepository(root, tag, QStringList(), QString(), task, nullptr);
                emit commitCompleted(root,
                                     tagged ? Core::Interfaces::ITask::TaskSuccessful
                                            : Core::Interfaces::ITask::TaskFailed,
                                     tagged ? tag : QString());
                if (task)
                    task->addCompletedSubTasks(1, QStringLiteral("Tag operation completed."));
            } else {
                emit commitCompleted(root, Core::Interfaces::ITask::TaskSuccessful, QString());
                if (task)
                    task->addCompletedSubTasks(1, QStringLiteral("No tag operation requested."));
            }
            m_ui->txtCommitMessage->clear();
            m_ui->txtTagName->clear();
        } else {
            if (task)
                task->addCompletedSubTasks(
                    2, QStringLiteral("Commit operation failed, will not attempt tagging operation after failed commit."));
            emit commitCompleted(root, Core::Interfaces::ITask::TaskFailed, QString());
        }
    }
    if (task)
        task->completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
    refresh(false);
}

// ---- item actions --------------------------------------------------------------

void VcsStatusWidget::showText(const QString& title, const QString& text, bool in_editing_mode)
{
    EditorManager* editors = EditorManager::instance();
    const QString textEditor = QStringLiteral("Text Editor");
    if (editors->editorProviderForEditorName(textEditor)) {
        QString error;
        Interfaces::IEditor* editor =
            editors->createEditorForContents(text, &error, textEditor, in_editing_mode, in_editing_mode);
        if (!editor) {
            log(Logging::Logger::Error, error);
            return;
        }
        editor->setDisplayName(title);
        if (in_editing_mode)
            return;
        auto* window = new EditorView(editor, true, nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(title);
        window->setObjectName(title);
        window->resize(700, 500);
        // The window's editor goes with it.
        QObject* object = editor->objectBase();
        connect(window, &QObject::destroyed, object, &QObject::deleteLater);
        window->show();
        d->text_windows << window;
        return;
    }
    // Without a text editor: a read-only text window of its own; it lives on
    // after the dialog.
    auto* view = new QPlainTextEdit;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setAttribute(Qt::WA_QuitOnClose, false);
    view->setReadOnly(true);
    view->setWindowTitle(title);
    view->setObjectName(title);
    view->setPlainText(text);
    view->resize(700, 500);
    view->show();
    d->text_windows << view;
}

void VcsStatusWidget::handleActionItemOpen()
{
    if (!d->current_vcs || d->selected_paths.isEmpty())
        return;
    WaitCursor wait;
    for (const QString& path : std::as_const(d->selected_paths)) {
        if (EditorManager::instance()->editorProviderForEditorName(QStringLiteral("Text Editor"))) {
            QString error;
            if (!EditorManager::instance()->createEditorForPath(path, &error, QStringLiteral("Text Editor"), true, true))
                log(Logging::Logger::Error, error);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            log(Logging::Logger::Error, tr("Cannot open %1: %2").arg(path, file.errorString()));
            continue;
        }
        showText(QFileInfo(path).fileName(), QString::fromUtf8(file.readAll()), false);
    }
}

void VcsStatusWidget::handleActionItemOpenPath()
{
    if (!d->current_vcs || d->selected_paths.isEmpty())
        return;
    WaitCursor wait;
    for (const QString& path : std::as_const(d->selected_paths)) {
        const QFileInfo info(path);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.isFile() ? info.absolutePath() : QString();
        if (!folder.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            log(Logging::Logger::Info, tr("Successfully opened file path at: %1").arg(folder));
        else
            log(Logging::Logger::Error, tr("Failed to open file path at: %1").arg(folder));
    }
}

void VcsStatusWidget::handleActionItemDelete()
{
    if (!d->current_vcs || d->selected_paths.isEmpty())
        return;
    const QStringList paths = d->selected_paths;
    const QMessageBox::StandardButton answer = Core::Questions::question(
        this, tr("Delete From Disk"),
        tr("Do you want to delete these items from disk? This cannot be undone.<br><br>%1")
            .arg(paths.join(QStringLiteral("<br>"))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    d->file_selection_widget->startProcessingCycle();
    const QString root = rootPath();
    for (const QString& path : paths) {
        CoreGui::TreeFileItem* item = d->file_selection_widget->getItemForPath(path);
        if (!item)
            continue;
        // Only a file, and only inside the working copy shown.
        QString error;
        if (!QFileInfo(path).isFile() || !Core::GuardedRemoval::removeFile(path, root, &error)) {
            log(Logging::Logger::Error,
                tr("Failed to remove file: %1").arg(path)
                    + (error.isEmpty() ? QString()
                                       : QStringLiteral(" (") + error + QLatin1Char(')')));
            continue;
        }
        d->file_selection_widget->removeItem(item);
        if (d->file_selection_widget->getItemForPath(path))
            log(Logging::Logger::Error,
                tr("Failed to remove deleted file from view: %1").arg(path));
    }
    d->file_selection_widget->setListHeaderText(tr("Changes Made (%1)").arg(d->file_selection_widget->allPathsCount()));
    d->file_selection_widget->endProcessingCycle();
}

void VcsStatusWidget::handleActionItemRevert()
{
    if (!d->current_vcs || d->selected_paths.isEmpty() || !d->current_vcs->supportsOperation(Vcs::OperationRevert))
        return;
    WaitCursor wait;
    if (!d->revert_task)
        d->revert_task = operationLogTask(tr("%1 Revert Log").arg(d->current_vcs->name()));
    if (d->revert_task)
        d->revert_task->startTask(-1, QString());
    for (const QString& path : std::as_const(d->selected_paths)) {
        const VcsNode node = findVcsNodeForPath(path);
        if (node.path.isEmpty()) {
            qDebug() << "INVALID NODE FOR PATH" << path;
        } else if (node.state != VcsNode::StateModified) {
            qDebug() << "NOT MODIFIED STATE" << int(node.state);
        } else if (d->current_vcs->vcsRevert(path, QStringList(), d->revert_task, nullptr)) {
            d->file_selection_widget->removePath(path);
        }
    }
    if (d->revert_task)
        d->revert_task->completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
}

void VcsStatusWidget::handleActionItemMarkAsGenerated()
{
    Interfaces::IDesign* bound = design();
    if (!bound || !d->current_vcs || d->selected_paths.isEmpty())
        return;
    WaitCursor wait;
    d->file_selection_widget->startProcessingCycle();
    for (const QString& path : std::as_const(d->selected_paths)) {
        const VcsNode node = findVcsNodeForPath(path);
        if (node.path.isEmpty()) {
            qDebug() << "INVALID NODE FOR PATH" << path;
            continue;
        }
        if (node.state != VcsNode::StateUnversioned)
            continue;
        AbstractDesignLinkedItem* item = nullptr;
        if (QFileInfo(path).isDir()) {
            DesignFolder* folder = bound->hasFolderAtPath(path);
            if (!folder) {
                QString error;
                folder = bound->addDesignFolder(path, QString(), &error, false, tr("Generated Directories"), false,
                                                false, false);
                if (!folder)
                    log(Logging::Logger::Error, error);
            }
            item = folder;
        } else if (QFileInfo(path).isFile()) {
            item = bound->hasFileAtPath(path, Qt::CaseInsensitive);
        }
        if (item && d->file_selection_widget->removePath(path))
            item->setIsGenerated(true);
    }
    d->file_selection_widget->setListHeaderText(tr("Changes Made (%1)").arg(d->file_selection_widget->allPathsCount()));
    d->file_selection_widget->endProcessingCycle();
}

void VcsStatusWidget::handleItemDoubleClicked()
{
    handleActionItemDiff();
}

void VcsStatusWidget::handleActionItemDiff()
{
    if (!d->current_vcs || d->selected_paths.isEmpty() || !d->current_vcs->supportsOperation(Vcs::OperationDiff))
        return;
    WaitCursor wait;
    for (const QString& path : std::as_const(d->selected_paths)) {
        const VcsNode node = findVcsNodeForPath(path);
        if (node.path.isEmpty()) {
            qDebug() << "INVALID NODE FOR PATH" << path;
            continue;
        }
        if (node.state != VcsNode::StateModified) {
            qDebug() << "NOT MODIFIED STATE" << int(node.state);
            continue;
        }
        QString output;
        d->current_vcs->vcsDiff(path, QStringList(), nullptr, &output);
        showText(QStringLiteral("diff:%1").arg(QFileInfo(path).fileName()), output,
                 d->widget_mode == ModeDesignExtension);
    }
}

void VcsStatusWidget::handleActionItemShowLog()
{
    if (!d->current_vcs || d->selected_paths.isEmpty() || !d->current_vcs->supportsOperation(Vcs::OperationLog))
        return;
    WaitCursor wait;
    for (const QString& path : std::as_const(d->selected_paths)) {
        if (QFileInfo(path).isFile())
            continue;
        if (findVcsNodeForPath(path).path.isEmpty()) {
            qDebug() << "INVALID NODE FOR PATH" << path;
            continue;
        }
        QString output;
        d->current_vcs->vcsLog(path, QStringList(), nullptr, &output);
        showText(QStringLiteral("log:%1").arg(QFileInfo(path).fileName()), output, true);
    }
}

void VcsStatusWidget::on_btnLog_clicked()
{
    if (!d->current_vcs || !d->current_vcs->supportsOperation(Vcs::OperationLog))
        return;
    WaitCursor wait;
    QString output;
    d->current_vcs->vcsLog(rootPath(), QStringList(), nullptr, &output);
    showText(QStringLiteral("log:%1").arg(rootPathDirName()), output, true);
}

} // namespace TervalonCore
