// The status dialog's shell: construction, modes, the binding to a design or
// a folder and the repository roots it offers.
#include "vcsstatuswidget.h"
#include "ui_vcsstatuswidget.h"
#include "vcsstatuswidget_p.h"

#include <corvexacore/waitcursor.h>
#include <versioncontrol/vcsmanager.h>

#include <interfaces/idesign.h>
#include <interfaces/iversioncontrolsystem.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/tasksummarywidget.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>

namespace TervalonCore {

namespace {

using Core::WaitCursor;

// Resource paths for showMessage. They are plain char arrays, so callers wrap them in
// QLatin1String.
const char kErrorIcon[] = ":/corvexa/coregui/icons/error_12x12.png";
const char kWarningIcon[] = ":/corvexa/coregui/icons/warning_12x12.png";
const char kInfoIcon[] = ":/corvexa/coregui/icons/info_12x12.png";

} // namespace

// Builds the form, the list of changes, the context menu and the progress area, but binds nothing:
// initForDesign or initForPath must follow. The Start button stays disabled until then.
VcsStatusWidget::VcsStatusWidget(WidgetMode mode, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::VcsStatusWidget)
    , d(new VcsCommitWidgetData)
{
    m_ui->setupUi(this);
    m_ui->widgetMessageHolder->hide();
    m_ui->btnStart->setEnabled(false);
    // The remembered filter states start from the form's own defaults, so they agree with the
    // check boxes before the first query.
    d->hide_ignored_at_query = m_ui->chkFilterIgnoredItems->isChecked();
    d->hide_generated_at_query = m_ui->chkFilterGeneratedItems->isChecked();
    d->widget_mode = mode;

    d->file_selection_widget
        = new FileSelectionWidget(tr("Changes Made"), FileSelectionWidget::ModeFilesAndAllParentFolders);
    m_ui->layoutFileSelection->addWidget(d->file_selection_widget);
    // A deleted file is a change too, so paths that are no longer on disk must stay in the list.
    d->file_selection_widget->setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsShow);
    connect(d->file_selection_widget, &FileSelectionWidget::checkedPathsChanged, this,
            &VcsStatusWidget::handleCheckedItemsChanged);
    connect(d->file_selection_widget, &FileSelectionWidget::pathDoubleClicked, this,
            &VcsStatusWidget::handleItemDoubleClicked);
    connect(d->file_selection_widget, &FileSelectionWidget::selectedPathsChanged, this,
            &VcsStatusWidget::handleSelectedItemsChanged);

    d->context_menu = new QMenu(this);
    d->file_selection_widget->setContextMenu(d->context_menu);
    // Makes a hidden action owned by the dialog; the menus only refer to it. Its object name is
    // the translated text, so a lookup by name depends on the language.
    const auto action = [this](const QString& text, void (VcsStatusWidget::*slot)()) {
        auto* created = new QAction(text, this);
        created->setObjectName(text);
        connect(created, &QAction::triggered, this, slot);
        created->setVisible(false);
        return created;
    };
    d->action_mark_as_generated = action(tr("Mark As Generated"), &VcsStatusWidget::handleActionItemMarkAsGenerated);
    d->action_diff = action(tr("Diff"), &VcsStatusWidget::handleActionItemDiff);
    d->action_open = action(tr("Open Item"), &VcsStatusWidget::handleActionItemOpen);
    d->action_open_path = action(tr("Open Item's Path"), &VcsStatusWidget::handleActionItemOpenPath);
    d->action_open_path->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    d->action_revert = action(tr("Revert"), &VcsStatusWidget::handleActionItemRevert);
    d->action_show_log = action(tr("Show Log"), &VcsStatusWidget::handleActionItemShowLog);
    d->action_delete = action(tr("Delete From Disk"), &VcsStatusWidget::handleActionItemDelete);
    d->context_menu->addAction(d->action_mark_as_generated);
    d->context_menu->addSeparator();
    d->context_menu->addActions({d->action_diff, d->action_show_log, d->action_revert});
    d->context_menu->addSeparator();
    d->context_menu->addActions({d->action_open, d->action_open_path, d->action_delete});

    // These parts wait for a binding: initForDesign shows the match options, and
    // initializeInternals shows the tag fields if the system can tag.
    m_ui->detailsHolderMatchOptions->hide();
    m_ui->widgetTagDetails->hide();
    m_ui->widgetProgressInfo->hide();
    // The tasks are members of d, and the pool gets plain pointers to them. The destructor must
    // therefore take each one out before d is deleted; a task added here has to be added there as
    // well.
    const QList<Core::Task*> tasks{&d->analysis_task, &d->query_task, &d->determine_vcs_task, &d->open_design_task};
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    for (Core::Task* task : tasks) {
        task->setTaskType(Core::Interfaces::ITask::TaskLocal);
        pool->registerObject(task, Core::CorvexaCategory(QString()));
    }
    // The dialog asks the user itself before a query or an analysis stops.
    d->analysis_task.setTaskStopConfirmation(Core::Interfaces::ITask::TaskStopConfirmationNone);
    d->query_task.setTaskStopConfirmation(Core::Interfaces::ITask::TaskStopConfirmationNone);

    // The dialog's own tasks, with their progress and Stop buttons, in its
    // progress area; the area shows while one of them runs.
    d->task_summary_widget = new CoreGui::TaskSummaryWidget(CoreGui::TaskSummaryWidget::RemoveWhenCompleted,
                                                            CoreGui::TaskSummaryWidget::DisplayOnlyBusyTasks);
    d->task_summary_widget->setObjectName(QStringLiteral("taskSummaryWidget"));
    d->task_summary_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    connect(d->task_summary_widget, &CoreGui::TaskSummaryWidget::numberOfDisplayedTasksChanged, this,
            &VcsStatusWidget::handleNumberOfDisplayedTasksChanged);
    // A widget can hold one layout only, and Qt refuses a second one, so the form's layout has to
    // go first.
    delete m_ui->widgetProgressInfoHolder->layout();
    auto* progress_layout = new QHBoxLayout(m_ui->widgetProgressInfoHolder);
    progress_layout->setContentsMargins(0, 0, 0, 0);
    progress_layout->addWidget(d->task_summary_widget);
    QList<int> ids;
    for (Core::Task* task : tasks)
        ids << task->taskID();
    // Limits the area to the four tasks of this dialog; without the filter, tasks from elsewhere
    // in the application could appear in it.
    d->task_summary_widget->setDisplayedTasksFilter(ids);
    // The tasks were registered before the summary widget existed, so it has to look for them
    // once, after the filter is set.
    d->task_summary_widget->findCurrentTasks();
    applyModePresentation();
}

VcsStatusWidget::~VcsStatusWidget()
{
    // The order matters: tasks leave the pool, the list goes, then an owned design, and d comes
    // last because every step before it reads d.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    for (Core::Task* task : {&d->analysis_task, &d->query_task, &d->determine_vcs_task, &d->open_design_task})
        pool->removeObject(task);
    // The list goes first, so that nothing it says on its way out reaches a
    // half-destroyed dialog.
    disconnect(d->file_selection_widget, nullptr, this, nullptr);
    // Deleted by hand, since Qt would delete it as a child only in the base class destructor, when
    // d is already gone.
    delete d->file_selection_widget;
    d->file_selection_widget = nullptr;
    releaseOwnedDesign();
    delete m_ui;
    delete d;
}

// Runs once, at the end of the constructor, so the mode is fixed for the life of the dialog.
void VcsStatusWidget::applyModePresentation()
{
    // Returns early: the frame and the inner margins stay as the form has them, and only the outer
    // margins and the scroll bar are set.
    if (d->widget_mode == ModeDesignExtension) {
        m_ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_ui->widgetPathSelection->hide();
        layout()->setContentsMargins(0, 0, 6, 6);
        return;
    }
    m_ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ui->layoutContents->setContentsMargins(0, 0, 0, 0);
    layout()->setContentsMargins(9, 9, 9, 9);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    // Only path browsing lets the user choose a folder, so the path row is hidden in the other
    // modes.
    m_ui->widgetPathSelection->setVisible(d->widget_mode == ModePathBrowsing);
    // Embedded in another page, the dialog must not close itself, and the transparent background
    // lets the host show through.
    if (d->widget_mode == ModeEmbedded) {
        m_ui->btnClose->hide();
        m_ui->scrollArea->setStyleSheet(QStringLiteral("background-color:transparent;"));
        m_ui->widgetProgressInfoHolder->setStyleSheet(QStringLiteral("background-color:transparent;"));
    }
}

void VcsStatusWidget::releaseOwnedDesign()
{
    // A design read from a browsed folder is only released: it was never
    // opened in the workbench, and its files stay as they are.
    if (d->owns_design && d->design_object) {
        // The mark is cleared before the delete, so that destroying the design leaves its working
        // folder on disk.
        d->design->markWorkingFolderForDeletion(false);
        delete d->design_object.data();
    }
    d->owns_design = false;
    // In the other modes the binding is kept. Here both pointers are cleared together, so design()
    // cannot return the one just deleted.
    if (d->widget_mode == ModePathBrowsing) {
        d->design = nullptr;
        d->design_object.clear();
    }
}

void VcsStatusWidget::setCurrentVcs(Interfaces::IVersionControlSystem* vcs)
{
    // Holds until the next binding: initializeInternals uses it as the first candidate for a root
    // and then replaces it with the system of the selected root.
    d->current_vcs = vcs;
}

Interfaces::IVersionControlSystem* VcsStatusWidget::currentVcs() const
{
    return d->current_vcs;
}

void VcsStatusWidget::setCommitMessage(const QString& message)
{
    m_ui->txtCommitMessage->setPlainText(message);
}

void VcsStatusWidget::setCommitTag(const QString& tag)
{
    m_ui->txtTagName->setText(tag);
}

Interfaces::IDesign* VcsStatusWidget::design() const
{
    // The interface pointer alone cannot tell whether its object still exists, so design_object is
    // asked first. Use this method and not d->design.
    return d->design_object ? d->design : nullptr;
}

// Gives the path to query, which need not be the repository root itself. If the root /r was found
// through the design's path /r/hw, selecting /r returns /r/hw. Without a known selection it is the
// working folder, and without a design the browsed path.
QString VcsStatusWidget::rootPath() const
{
    if (design()) {
        const QString root = m_ui->cmbRepositoryRoot->currentText();
        if (!root.isEmpty() && d->repository_path_map.contains(root))
            return d->repository_path_map.value(root);
        return design()->workingFolderPath();
    }
    return d->current_path;
}

QString VcsStatusWidget::rootPathDirName() const
{
    // cleanPath drops a trailing slash, after which QFileInfo would see an empty name: /a/b/ gives
    // "b".
    return QFileInfo(QDir::cleanPath(rootPath())).fileName();
}

QList<VcsNode> VcsStatusWidget::displayedNodes() const
{
    return d->displayed_nodes;
}

VcsWorkingCopy VcsStatusWidget::workingCopy() const
{
    return d->working_copy;
}

bool VcsStatusWidget::workingCopyOutdated() const
{
    return d->working_copy_outdated;
}

QMenu* VcsStatusWidget::contextMenu() const
{
    return d->context_menu;
}

QStringList VcsStatusWidget::listedPaths(bool checked_only) const
{
    return d->file_selection_widget->getPaths(checked_only);
}

void VcsStatusWidget::setCheckedPaths(const QStringList& paths)
{
    d->file_selection_widget->checkPaths(paths, true);
}

QList<QWidget*> VcsStatusWidget::textWindows() const
{
    QList<QWidget*> windows;
    // A window that was closed and destroyed leaves a null pointer behind, which is skipped.
    for (const QPointer<QWidget>& window : d->text_windows) {
        if (window)
            windows << window.data();
    }
    return windows;
}

// Connected by setupUi through its name, like the other on_ slots, so the widget and the slot must
// be renamed together.
void VcsStatusWidget::on_btnClose_clicked()
{
    // The dialog deletes itself once control is back in the event loop, so whoever created it must
    // not keep a plain pointer to it.
    deleteLater();
}

void VcsStatusWidget::handleNumberOfDisplayedTasksChanged(int count)
{
    m_ui->widgetProgressInfo->setVisible(count != 0);
}

void VcsStatusWidget::refreshReadOnlyState()
{
    // Without a design there is no read-only state to follow, and the buttons stay as they are.
    if (!design())
        return;
    // A busy design counts as not writable, so committing, reverting and marking are off while it
    // works. Diff, log and open stay available.
    const bool writable = !design()->isBusy() && !design()->isReadOnly();
    m_ui->btnStart->setEnabled(writable);
    d->action_mark_as_generated->setEnabled(writable);
    d->action_revert->setEnabled(writable);
}

void VcsStatusWidget::showMessage(const QString& icon, const QString& text)
{
    m_ui->lblMessageIcon->setPixmap(QIcon(icon).pixmap(12, 12));
    m_ui->lblMessageText->setText(text);
    m_ui->widgetMessageHolder->show();
}

// Puts a message in place of the status contents and hides the buttons that need a status.
void VcsStatusWidget::showMessageView(const QString& icon, const QString& text)
{
    showMessage(icon, text);
    m_ui->widgetStatusContents->hide();
    // initForDesign and initForPath disable the area while they work; enabled again here, or the
    // message would stay greyed out.
    m_ui->scrollArea->setEnabled(true);
    m_ui->btnStart->hide();
    m_ui->btnLog->hide();
}

// ---- binding -----------------------------------------------------------------

void VcsStatusWidget::initForDesign(Interfaces::IDesign* design, bool refresh_now)
{
    // A null design is ignored, and an earlier binding stays in force.
    if (!design)
        return;
    WaitCursor wait;
    m_ui->scrollArea->setEnabled(false);
    d->design = design;
    d->design_object = design->objectBase();
    refreshReadOnlyState();
    // The interface declares no signals, so the connection goes by name to the object behind it.
    // It is unique because the same design may be bound again, and the slot should then still run
    // once per change.
    connect(design->objectBase(), SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshReadOnlyState()),
            Qt::UniqueConnection);
    m_ui->detailsHolderMatchOptions->show();
    initializeInternals(true, refresh_now);
}

void VcsStatusWidget::initForPath(const QString& path, bool refresh_now)
{
    // Leaving the path field after pressing Enter reports the same path twice, and this stops the
    // second query. Case is ignored in the comparison. The first call always passes, as the last
    // path is still null.
    if (!d->last_init_path.isNull() && Core::FileUtils::comparePaths(path, d->last_init_path, Qt::CaseInsensitive))
        return;
    d->last_init_path = path;
    WaitCursor wait;
    m_ui->scrollArea->setEnabled(false);
    m_ui->txtCurrentPath->setText(path);
    d->file_selection_widget->clear();
    // The design of the folder browsed before goes now, before anything of the new path is bound.
    if (d->widget_mode == ModePathBrowsing)
        releaseOwnedDesign();
    // True for a missing path and also for a path that names a file.
    if (!QFileInfo(path).isDir()) {
        showMessageView(QLatin1String(kErrorIcon), tr("Path does not exist."));
        return;
    }
    // Only brackets the lookup, so that the progress area shows it; the task is completed whether
    // or not a system is found.
    d->determine_vcs_task.startTask(-1, QString());
    d->current_vcs = VcsManager::instance()->versionControlSystemForPath(path);
    d->determine_vcs_task.completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
    if (!d->current_vcs) {
        showMessageView(QLatin1String(kWarningIcon), tr("Path is not version controlled."));
        return;
    }
    m_ui->widgetStatusContents->show();
    // Exactly one design file makes the folder a design. With none or several it is not clear
    // which to bind, so the folder is treated as a plain path.
    const QStringList designFiles
        = QDir(path).entryList({QStringLiteral("*.") + QStringLiteral("tvd.xml")}, QDir::Files | QDir::NoDotAndDotDot,
                               QDir::NoSort);
    if (designFiles.size() == 1) {
        d->open_design_task.startTask(-1, QString());
        Interfaces::IDesign* found = Interfaces::IDesignManager::instance()->parseDesignFromFile(
            QDir(path).filePath(designFiles.first()), QString(), AllDesignItems,
            Interfaces::IDesignParser::DefaultOpenOptions, &d->open_design_task);
        d->open_design_task.completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
        if (found) {
            // Refreshes at once, whatever refresh_now says. The ownership flag is set after the
            // binding, and only in path browsing, where releaseOwnedDesign later deletes the
            // design.
            initForDesign(found, true);
            d->owns_design = d->widget_mode == ModePathBrowsing;
            return;
        }
    }
    // Also reached when the single design file could not be parsed. rootPath() falls back to this
    // path because no design is bound.
    d->current_path = path;
    initializeInternals(true, refresh_now);
}

// Settles which repository the dialog works on, then its system and filters, and ends in a refresh
// or a message. With reset the list of roots is rebuilt; without it the list stays and only the
// selection is applied.
void VcsStatusWidget::initializeInternals(bool reset, bool refresh_now)
{
    d->file_selection_widget->clear();
    // Read before the list is cleared, so that the selection survives a rebuild if the root is
    // still offered.
    QString wanted = m_ui->cmbRepositoryRoot->currentText();
    if (reset) {
        // Clearing and filling the box would emit currentIndexChanged and come back into this
        // method through its slot. The blocker lasts to the end of the block and so covers
        // addItems too.
        const QSignalBlocker blocker(m_ui->cmbRepositoryRoot);
        m_ui->cmbRepositoryRoot->clear();
        d->repository_vcs_map.clear();
        d->repository_path_map.clear();
        if (d->current_vcs && d->current_vcs->supportsOperation(Interfaces::IVersionControlSystem::OperationGetRepositoryRoot)) {
            // The box is empty by now, so rootPath() gives the working folder or the browsed path
            // and not an old selection.
            const QString root = d->current_vcs->vcsGetRepositoryRoot(rootPath());
            if (!root.isEmpty()) {
                d->repository_vcs_map.insert(root, d->current_vcs);
                d->repository_path_map.insert(root, rootPath());
                wanted = root;
                m_ui->widgetRepositorySelection->show();
            }
        }
        d->design_repository_root.clear();
        if (Interfaces::IDesign* bound = design()) {
            for (const VersionControlledPath& entry : bound->versionControlledPaths()) {
                Interfaces::IVersionControlSystem* vcs
                    = VcsManager::instance()->versionControlSystem(entry.versionControlSystem);
                if (!vcs || !vcs->supportsOperation(Interfaces::IVersionControlSystem::OperationGetRepositoryRoot))
                    continue;
                const QString root = vcs->vcsGetRepositoryRoot(entry.path);
                if (root.isEmpty())
                    continue;
                // Both maps are keyed by root, so paths in one repository share an entry and the
                // last one wins: /r/a and /r/b, both with root /r, leave /r pointing to /r/b.
                d->repository_vcs_map.insert(root, vcs);
                d->repository_path_map.insert(root, entry.path);
                // Remembers which root holds the design itself, since the filter defaults below
                // depend on it.
                if (Core::FileUtils::comparePaths(entry.path, bound->workingFolderPath(), Qt::CaseInsensitive))
                    d->design_repository_root = root;
            }
        }
        m_ui->cmbRepositoryRoot->addItems(d->repository_vcs_map.keys());
    }
    // With no root to offer, the system is dropped as well, even one that initForPath has just
    // found, and the check further down shows the error.
    if (m_ui->cmbRepositoryRoot->count() == 0) {
        m_ui->widgetRepositorySelection->hide();
        d->current_vcs = nullptr;
        d->design_repository_root.clear();
    } else {
        // If the wanted root is gone, the box keeps the entry it selected itself when it was
        // filled.
        if (d->repository_vcs_map.contains(wanted)) {
            const QSignalBlocker blocker(m_ui->cmbRepositoryRoot);
            m_ui->cmbRepositoryRoot->setCurrentIndex(m_ui->cmbRepositoryRoot->findText(wanted, Qt::MatchExactly));
        }
        d->current_vcs = d->repository_vcs_map.value(m_ui->cmbRepositoryRoot->currentText());
        const bool designRoot = m_ui->cmbRepositoryRoot->currentText() == d->design_repository_root;
        // Blocked so that setting the defaults does not fire a change signal for each box. The
        // defaults are applied on every pass, so choosing another root discards the user's
        // filters.
        const QSignalBlocker b1(m_ui->chkFilterDesignItems);
        const QSignalBlocker b2(m_ui->chkFilterNonDesignItems);
        const QSignalBlocker b3(m_ui->chkFilterIgnoredItems);
        const QSignalBlocker b4(m_ui->chkFilterGeneratedItems);
        const QSignalBlocker b5(m_ui->chkVerboseQuery);
        m_ui->chkFilterDesignItems->setChecked(false);
        // A checked filter hides its items. In the design's own repository items outside the
        // design are shown, and in any other they are hidden.
        m_ui->chkFilterNonDesignItems->setChecked(!designRoot);
        m_ui->chkFilterIgnoredItems->setChecked(true);
        m_ui->chkFilterGeneratedItems->setChecked(true);
        m_ui->chkVerboseQuery->setChecked(designRoot);
    }
    if (!d->current_vcs) {
        showMessageView(QLatin1String(kErrorIcon), tr("No version control system found for current selection."));
        return;
    }
    m_ui->widgetTagDetails->setVisible(d->current_vcs->supportsOperation(Interfaces::IVersionControlSystem::OperationTag));
    d->file_selection_widget->setRelativeDisplayPath(rootPath());
    if (refresh_now) {
        refresh(false);
        return;
    }
    // Nothing is queried yet, as that can take long: the user is told which repository is selected
    // and which others can be chosen.
    showMessageView(QLatin1String(kInfoIcon),
                    tr("Click <b>\"Refresh\"</b> to query status for repository:<br>%1<br><br>The following "
                       "repositories are linked to this design:<br>%2")
                        .arg(m_ui->cmbRepositoryRoot->currentText(),
                             d->repository_path_map.keys().join(QStringLiteral("<br>"))));
}

void VcsStatusWidget::on_cmbRepositoryRoot_currentIndexChanged(int)
{
    // No reset: the user picked from the existing list, and rebuilding it here would be wasted
    // work.
    initializeInternals(false, true);
}

void VcsStatusWidget::on_btnBrowse_clicked()
{
    const QString folder = Core::Questions::getExistingDirectory(this, tr("Select Path"), m_ui->txtCurrentPath->text());
    // An empty result means that the user cancelled, so the current binding stays.
    if (folder.isEmpty())
        return;
    m_ui->txtCurrentPath->setText(folder);
    initForPath(folder, true);
}

void VcsStatusWidget::on_btnCdUp_clicked()
{
    QDir folder(m_ui->txtCurrentPath->text());
    // cdUp() fails at the top of the file system; the text then stays the same, and initForPath
    // ignores the repeated path.
    if (folder.cdUp())
        m_ui->txtCurrentPath->setText(QDir::toNativeSeparators(folder.absolutePath()));
    // Called explicitly, because setText() does not emit editingFinished.
    initForPath(m_ui->txtCurrentPath->text(), true);
}

void VcsStatusWidget::on_txtCurrentPath_editingFinished()
{
    const QString path = m_ui->txtCurrentPath->text();
    initForPath(path, true);
    const QDir folder(path);
    // Going up makes sense only from an existing folder that has a parent.
    m_ui->btnCdUp->setEnabled(folder.exists() && !folder.isRoot());
}

} // namespace TervalonCore
