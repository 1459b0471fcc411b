// Bringing files and folders into the design: the quick-add menu, drops on
// the views and file drags out of the items view; the items selection and
// the quick editor.

#include "designwidget.h"

#include "designwidget_p.h"
#include "ui_designwidget.h"

#include <additems/designadditemswidget.h>
#include <interfaces/iworkbench.h>
#include <editors/editormanager.h>
#include <editors/editorview.h>
#include <interfaces/idesign.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <interfaces/idesignmanager.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeView>

namespace TervalonCore {

namespace {

enum QuickAdd { Link = 0, Copy = 1, Move = 2 };

} // namespace

void DesignWidget::constructAddMenu()
{
    if (d->addMenu)
        return;
    d->addMenu = new QMenu(tr("Quick Add Options"));
    d->addFilesMenu = d->addMenu->addMenu(tr("Add Files"));
    d->addFoldersMenu = d->addMenu->addMenu(tr("Add Directories"));
    d->actionAddFilesLink = d->addFilesMenu->addAction(tr("Quick Add (Link To Current Location)"), this,
                                                       &DesignWidget::handleQuickAddFilesFromCurrent);
    d->actionAddFilesCopy = d->addFilesMenu->addAction(tr("Quick Add (Copy To Working Folder)"), this,
                                                       &DesignWidget::handleQuickAddFilesCopy);
    d->actionAddFilesMove = d->addFilesMenu->addAction(tr("Quick Add (Move To Working Folder)"), this,
                                                       &DesignWidget::handleQuickAddFilesMove);
    d->actionAddFoldersLink = d->addFoldersMenu->addAction(tr("Quick Add (Link To Current Location)"), this,
                                                           &DesignWidget::handleQuickAddFoldersFromCurrent);
    d->addMenu->addSeparator();
    d->actionAddAdvanced =
        d->addMenu->addAction(tr("Advanced Addition"), this, &DesignWidget::handleQuickAddAdvanced);
}

void DesignWidget::enableCopyAndMove(bool enabled)
{
    d->actionAddFilesCopy->setEnabled(enabled);
    d->actionAddFilesMove->setEnabled(enabled);
}

bool DesignWidget::urlListContainsFolders(const QList<QUrl>& urls) const
{
    for (const QUrl& url : urls) {
        if (QFileInfo(url.toLocalFile()).isDir())
            return true;
    }
    return false;
}

void DesignWidget::handle_AddDesignItemsRequest()
{
    if (!hasDesign())
        return;
    constructAddMenu();
    enableCopyAndMove(QDir(d->design->workingFolderPath()).exists() && d->design->designStructure());
    d->pendingUrls.clear();
    d->addMenu->exec(QCursor::pos());
}

void DesignWidget::quickAddFiles(int how)
{
    if (!hasDesign())
        return;
    if (d->pendingUrls.isEmpty()) {
        const QStringList files = Core::Questions::getOpenFileNames(this, tr("Select one or more files to add"),
                                                                    d->design->workingFolderPath());
        if (files.isEmpty())
            return;
        if (how == Copy)
            d->design->quickAddCopy(files);
        else if (how == Move)
            d->design->quickAddMove(files);
        else
            d->design->quickAddFromCurrent(files);
        return;
    }
    const QList<QUrl> urls = d->pendingUrls;
    if (how == Copy)
        d->design->quickAddCopy(urls);
    else if (how == Move)
        d->design->quickAddMove(urls);
    else
        d->design->quickAddFromCurrent(urls);
}

void DesignWidget::handleQuickAddFilesFromCurrent()
{
    quickAddFiles(Link);
}

void DesignWidget::handleQuickAddFilesCopy()
{
    quickAddFiles(Copy);
}

void DesignWidget::handleQuickAddFilesMove()
{
    quickAddFiles(Move);
}

void DesignWidget::handleQuickAddFoldersFromCurrent()
{
    if (!hasDesign())
        return;
    if (!d->pendingUrls.isEmpty()) {
        d->design->quickAddFromCurrent(d->pendingUrls);
        return;
    }
    const QString folder =
        Core::Questions::getExistingDirectory(this, tr("Open Directory"), d->design->workingFolderPath());
    if (folder.isEmpty())
        return;
    QString error;
    if (!d->design->addDesignFolder(folder, QString(), &error, true, QString(), true, false, true))
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
}

// The add-items window, with the dropped or chosen items appended; a single
// folder is also the place it searches.
void DesignWidget::handleQuickAddAdvanced()
{
    if (!hasDesign())
        return;
    const QList<QUrl> urls = d->pendingUrls;
    auto* window = new DesignAddItemsWidget(d->design, urls);
    if (urls.size() == 1 && QFileInfo(urls.first().toLocalFile()).isDir())
        window->setSearchPath(urls.first().toLocalFile());
    window->show();
    window->enableUpdating();
}

bool DesignWidget::eventFilter(QObject* object, QEvent* event)
{
    if (object == d->itemsWidget || object == d->versionWidget)
        return handleDropEvent(object, event);
    if (object == d->filteredViewport && d->filteredViewport)
        return handleDragOut(object, event);
    return QMainWindow::eventFilter(object, event);
}

bool DesignWidget::handleDropEvent(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() != this)
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop:
        break;
    default:
        return QMainWindow::eventFilter(object, event);
    }
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->source() == this) {
        drop->ignore();
        return true;
    }
    if (drop->proposedAction() != Qt::CopyAction && drop->proposedAction() != Qt::MoveAction)
        return false;
    if (!drop->mimeData() || !drop->mimeData()->hasUrls()) {
        drop->ignore();
        return true;
    }
    constructAddMenu();
    const QList<QUrl> urls = drop->mimeData()->urls();
    const bool can_place = hasDesign() && !urlListContainsFolders(urls)
                           && QDir(d->design->workingFolderPath()).exists() && d->design->designStructure();
    enableCopyAndMove(can_place);
    d->pendingUrls = urls;
    drop->acceptProposedAction();
    d->addFilesMenu->exec(QCursor::pos());
    return true;
}

bool DesignWidget::handleDragOut(QObject* object, QEvent* event)
{
    Q_UNUSED(object)
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        d->pressPosition = (press->buttons() & Qt::LeftButton) ? press->position().toPoint() : QPoint();
        return false;
    }
    if (event->type() != QEvent::MouseMove || d->pressPosition.isNull())
        return false;
    auto* move = static_cast<QMouseEvent*>(event);
    if ((move->position().toPoint() - d->pressPosition).manhattanLength() < QApplication::startDragDistance())
        return false;
    const bool tree = d->itemsWidget->displayMode() == CoreGui::ObserverWidget::TreeView;
    // The items view's own drag button moves items between structure nodes in the tree.
    const Qt::MouseButton copy_button = d->itemsWidget->dragDropCopyButton();
    if (tree && (move->buttons() & copy_button))
        return false;
    if (!tree && move->buttons() != Qt::LeftButton)
        return false;
    QList<QUrl> urls;
    for (QObject* selected : d->itemsWidget->selectedObjects()) {
        if (auto* file = qobject_cast<DesignFile*>(selected))
            urls.append(QUrl::fromLocalFile(file->actualFilePath()));
    }
    if (urls.isEmpty())
        return false;
    d->pressPosition = QPoint();
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    drag->setMimeData(mime);
    const QPointer<QAbstractItemView> view = tree
        ? static_cast<QAbstractItemView*>(d->itemsWidget->treeView())
        : static_cast<QAbstractItemView*>(d->itemsWidget->tableView());
    const bool indicator = view && view->showDropIndicator();
    if (view)
        view->setDropIndicatorShown(false);
    drag->exec(Qt::CopyAction);
    // Drags between the nodes show where they would land again.
    if (view)
        view->setDropIndicatorShown(indicator);
    return false;
}

void DesignWidget::handle_SelectedDesignItemsChanged(const QList<QObject*>& selected)
{
    if (!hasDesign() || d->designWidgetName != QLatin1String("MainDesignWidget"))
        return;
    QList<QPointer<DesignFile>> files;
    QList<QPointer<DesignFolder>> folders;
    for (QObject* object : selected) {
        if (auto* file = qobject_cast<DesignFile*>(object))
            files.append(file);
        else if (auto* folder = qobject_cast<DesignFolder*>(object))
            folders.append(folder);
    }
    d->design->setSelectedFiles(files);
    d->design->setSelectedFolders(folders);
    quickEditorUpdateFromSelection(files);
}

void DesignWidget::selectFilesRequest(const QList<QPointer<DesignFile>>& files)
{
    QList<QObject*> objects;
    for (const QPointer<DesignFile>& file : files)
        objects.append(file.data());
    d->itemsWidget->selectObjects(objects);
}

void DesignWidget::selectFoldersRequest(const QList<QPointer<DesignFolder>>& folders)
{
    QList<QObject*> objects;
    for (const QPointer<DesignFolder>& folder : folders)
        objects.append(folder.data());
    d->itemsWidget->selectObjects(objects);
}

void DesignWidget::toggleQuickEditor()
{
    if (!hasDesign())
        return;
    if (d->actionQuickEditor->isChecked())
        quickEditorUpdateFromSelection(d->design->selectedFiles());
    else
        ui->widgetQuickEditorHolder->hide();
}

void DesignWidget::quickEditorUpdateFromSelection(const QList<QPointer<DesignFile>>& files)
{
    if (!hasDesign() || !d->actionQuickEditor->isChecked())
        return;
    Interfaces::IEditor* shown = d->quickEditorView ? d->quickEditorView->editor() : nullptr;
    QPointer<QObject> oldEditor = shown ? shown->objectBase() : nullptr;
    DesignFile* file = files.size() == 1 ? files.first().data() : nullptr;
    if (!file || !file->exists()) {
        if (d->quickEditorView)
            d->quickEditorView->setEditor(nullptr, true);
        ui->widgetQuickEditorHolder->hide();
        delete oldEditor.data();
        return;
    }
    if (!d->quickEditorView) {
        d->quickEditorView = new EditorView(nullptr, true, nullptr);
        // Closing the view switches the quick editor off.
        connect(d->quickEditorView, &QObject::destroyed, d->actionQuickEditor, &QAction::trigger);
        delete ui->widgetQuickEditorHolder->layout();
        auto layout = new QHBoxLayout(ui->widgetQuickEditorHolder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(d->quickEditorView);
    }
    d->design->setBusy(true, QString(), true);
    Interfaces::IEditor* editor =
        EditorManager::instance()->createEditorForPath(file->actualFilePath(), nullptr, QString(), false, false);
    if (editor) {
        if (Interfaces::IDesignManager::instance()->autoMaximizeDesignWidget())
            Interfaces::IWorkbench::instance()->hideDesignBasedSideWidgets();
        d->quickEditorView->setEditor(editor, true);
        if (editor->document())
            editor->document()->setReadOnlyOverwrite(
                d->design->isReadOnly(),
                tr("Design \"%1\" is read only. This document is not editable at present.").arg(d->design->designName()));
        ui->widgetQuickEditorHolder->show();
        if (QWidget* widget = editor->editorWidget()) {
            widget->setFocus(Qt::OtherFocusReason);
            widget->raise();
        }
    } else {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Failed to create a quick editor for file %1. Its type is not supported by any editors in this session.")
                .arg(file->actualFilePath()));
        d->quickEditorView->setEditor(nullptr, true);
    }
    d->design->setBusy(false, QString(), true);
    if (oldEditor && (!editor || oldEditor != editor->objectBase())) {
        EditorManager::instance()->unregisterMenuContextEditor(qobject_cast<Interfaces::IEditor*>(oldEditor.data()));
        delete oldEditor.data();
    }
}

} // namespace TervalonCore
