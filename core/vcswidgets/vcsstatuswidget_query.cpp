// The status dialog's query and analysis: which reported items are worth
// showing, and which of those the hide filters keep.
#include "vcsstatuswidget.h"
#include "ui_vcsstatuswidget.h"
#include "vcsstatuswidget_p.h"

#include <interfaces/idesign.h>
#include <interfaces/iversioncontrolsystem.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/wildcardmatcher.h>
#include <corvexagui/treefileitem.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

namespace TervalonCore {

namespace {

using Vcs = Interfaces::IVersionControlSystem;

// Whether path is folder or lies below it, ignoring case.
bool isAtOrBelow(const QString& path, const QString& folder)
{
    // A folder without a path is refused before the prefix test, so it cannot claim an item.
    return !folder.isEmpty() && Core::FileUtils::pathStartsWith(path, folder, Qt::CaseInsensitive);
}

// Counts one finished subtask and logs it in the same call. A branch that leaves without calling
// this, such as the skip for non-verbose queries in queryPhase, does not move the task's progress.
void logStep(Core::Task* task, const QString& text, const QString& path)
{
    task->addCompletedSubTasks(1, text.arg(path), Logging::Logger::Info);
}

} // namespace

// A missing or unreadable file gives an empty list, which filters nothing. The patterns get native
// separators because queryPhase matches them against paths converted in the same way.
QStringList VcsStatusWidget::queryTervalonIgnoreFile(const QString& path)
{
    QStringList patterns;
    QFile file(path + QDir::separator() + QStringLiteral("tervalonIgnore"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return patterns;
    // simplified() drops the line end and the outer blanks and folds inner runs of whitespace into
    // one space. A blank line still adds an empty entry, which isIgnoredItemInIgnoreStringList
    // passes over.
    while (!file.atEnd())
        patterns << QDir::toNativeSeparators(QString::fromLatin1(file.readLine()).simplified());
    return patterns;
}

// The patterns are tried in order, and the first match decides. item_path has to be relative to
// the repository root, as queryPhase passes it, not a full path.
bool VcsStatusWidget::isIgnoredItemInIgnoreStringList(const QStringList& patterns, const QString& item_path)
{
    for (const QString& pattern : patterns) {
        if (pattern.isEmpty())
            continue;
        if (Core::WildcardMatcher(pattern, Core::WildcardMatcher::CrossSeparators, Qt::CaseInsensitive)
                .matches(item_path))
            return true;
    }
    return false;
}

// Two sources are asked in turn: design folders flagged as generated, by their actual path, and
// structure nodes with the property below, by their working folder under the repository root. path
// must be a full path. Without a bound design nothing counts as generated; without a design
// structure the design folders alone decide.
bool VcsStatusWidget::isItemInGeneratedDir(const QString& path) const
{
    Interfaces::IDesign* bound = design();
    if (!bound)
        return false;
    for (DesignFolder* folder : bound->designFolders()) {
        if (folder->isGenerated() && isAtOrBelow(path, folder->actualFilePath()))
            return true;
    }
    DesignStructure* structure = bound->designStructure();
    if (!structure)
        return false;
    for (DesignNode* node : structure->designNodesWithProperty(QStringLiteral("Contains Generated Items Only"), true)) {
        if (isAtOrBelow(path, rootPath() + QDir::separator() + node->workingFolderPath(QString())))
            return true;
    }
    return false;
}

// The generated-only nodes are tested first and win: a path below both kinds of node yields false,
// whichever of the nodes lies deeper. Swapping the loops would turn that into true.
bool VcsStatusWidget::isItemInVersionControlledItemsDir(const QString& path) const
{
    Interfaces::IDesign* bound = design();
    DesignStructure* structure = bound ? bound->designStructure() : nullptr;
    if (!structure)
        return false;
    for (DesignNode* node : structure->designNodesWithProperty(QStringLiteral("Contains Generated Items Only"), true)) {
        if (isAtOrBelow(path, rootPath() + QDir::separator() + node->workingFolderPath(QString())))
            return false;
    }
    for (DesignNode* node : structure->designNodesWithProperty(QStringLiteral("Version Control Contained Items"), true)) {
        if (isAtOrBelow(path, rootPath() + QDir::separator() + node->workingFolderPath(QString())))
            return true;
    }
    return false;
}

// With 40 items in the stored working copy and 25 displayed, the title says at least 15. It is a
// lower bound because queryPhase drops items, up-to-date ones for instance, before it stores the
// working copy.
void VcsStatusWidget::refreshFilteredItemsSummary()
{
    m_ui->detailsHolderMatchOptions->setTitle(
        tr("Hidden Items (at least %1)").arg(d->working_copy.nodes.size() - d->displayed_nodes.size()));
}

QString VcsStatusWidget::fullPath(const VcsNode& node) const
{
    return QDir::toNativeSeparators(rootPath() + QDir::separator() + node.path);
}

// Runs two phases: vcsStatus fills a record, queryPhase cuts it down and stores it in
// working_copy, and analysisPhase turns the rest into list entries. With ignored_items_only the
// stored record may serve again, so that a changed hide filter need not cost a new command. The
// wait cursor, the design's busy state and the list's processing cycle are opened once here, and a
// path that leaves while the widget lives must close them once.
void VcsStatusWidget::refresh(bool ignored_items_only)
{
    if (!d->current_vcs)
        return;
    showMessage(QStringLiteral(":/corvexa/coregui/icons/info_12x12.png"),
                tr("Refreshing repository status...<br>%1").arg(m_ui->cmbRepositoryRoot->currentText()));
    m_ui->widgetStatusContents->hide();
    if (design())
        design()->setBusy(true, QString(), true);
    d->file_selection_widget->setListHeaderText(tr("Changes Made"));
    d->displayed_nodes.clear();
    d->file_selection_widget->startProcessingCycle();
    d->file_selection_widget->clear();
    m_ui->scrollArea->setEnabled(true);
    m_ui->btnStart->hide();
    m_ui->btnLog->hide();
    m_ui->btnRefresh->setEnabled(false);
    d->file_selection_widget->setAutomaticParentDiscoveryExclusions(QStringList());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The event loop turns while the command runs and between the items of
    // both phases (so that Stop is heard): the dialog may go away under it,
    // and then nothing of it is touched again.
    const QPointer<VcsStatusWidget> self(this);
    // Fetched while the widget exists, since design() is a member and cannot be called afterwards.
    // The QPointer tells whether the design itself outlived the widget.
    Interfaces::IDesign* bound = design();
    const QPointer<QObject> bound_object = bound ? bound->objectBase() : nullptr;
    // To be asked after a call that may turn the event loop. When the widget is gone, this undoes
    // what outlives it, the design's busy state and the application-wide override cursor, and the
    // caller must return at once without touching d or m_ui.
    const auto gone = [&] {
        if (self)
            return false;
        if (bound_object)
            bound->setBusy(false, QString(), true);
        QApplication::restoreOverrideCursor();
        return true;
    };

    VcsWorkingCopy record(rootPath(), QString());
    // queryPhase reads these two boxes when it decides whether to search an unversioned folder, so
    // a record fits just the settings it was made with. If the generated filter was on, a
    // generated folder was stored without its contents, and clearing the box needs a new query to
    // find them. The design and non-design filters act in analyseNode and can work on the stored
    // record.
    const bool reuse = ignored_items_only
                       && m_ui->chkFilterIgnoredItems->isChecked() == d->hide_ignored_at_query
                       && m_ui->chkFilterGeneratedItems->isChecked() == d->hide_generated_at_query;
    if (reuse) {
        record = d->working_copy;
    } else {
        // Both are findings of a query and are gathered anew by queryPhase. On reuse they stay
        // untouched, to match the stored record.
        d->working_copy_outdated = false;
        d->parent_discovery_exclusions.clear();
        // The query task runs while the version-control command does, so that
        // its progress shows and its Stop ends the command.
        Core::Task* task = &d->query_task;
        task->startTask(-1, QString());
        task->setCanStop(true);
        d->continue_query = true;
        // The task is a member that serves one refresh after another. Without the unique
        // connection a second refresh would connect the handler again, and one request would run
        // it twice.
        connect(task, &Core::Task::stopTaskRequest, this, &VcsStatusWidget::handleQueryTaskStopRequest,
                Qt::UniqueConnection);
        // Tells handleQueryTaskStopRequest that there is a command to end. During queryPhase,
        // clearing continue_query is enough.
        d->query_command_running = true;
        // Its own Close button waits for the command.
        const bool could_close = m_ui->btnClose->isEnabled();
        m_ui->btnClose->setEnabled(false);
        const bool queried = d->current_vcs->vcsStatus(rootPath(), &record, QStringList(), task,
                                                       m_ui->chkVerboseQuery->isChecked());
        if (gone())
            return;
        m_ui->btnClose->setEnabled(could_close);
        d->query_command_running = false;
        // A stop shows either in the flag cleared by the handler or in a task that is no longer
        // busy, so the state is read before completeTask below.
        const bool stopped = !d->continue_query || task->state() != Core::Interfaces::ITask::TaskBusy;
        if (task->state() == Core::Interfaces::ITask::TaskBusy)
            task->completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
        // A stop is reported in preference to a failure, since an ended command may fail as well.
        // The status contents stay hidden and the start button disabled, because there is no
        // status to act on.
        if (!queried || stopped) {
            if (stopped)
                showMessage(QStringLiteral(":/corvexa/coregui/icons/info_12x12.png"),
                            tr("The status query was stopped."));
            else
                showMessage(QStringLiteral(":/corvexa/coregui/icons/error_12x12.png"),
                            tr("Failed to get status of working copy:<br><br>%1").arg(record.raw_output));
            m_ui->btnStart->setEnabled(false);
            m_ui->btnRefresh->setEnabled(true);
            d->file_selection_widget->setEnabled(false);
            QApplication::restoreOverrideCursor();
            refreshCheckButtonStates();
            refreshFilteredItemsSummary();
            d->file_selection_widget->endProcessingCycle();
            if (design())
                design()->setBusy(false, QString(), true);
            return;
        }
        queryPhase(&record);
        if (gone())
            return;
    }

    // A single item modified in the repository turns the start button from commit into update for
    // the whole working copy. On reuse the flag still holds what the earlier query found.
    const bool commitMode = !d->working_copy_outdated;
    m_ui->btnStart->setText(d->current_vcs->operationAlias(commitMode ? Vcs::OperationCommit : Vcs::OperationUpdate));
    if (!commitMode)
        showMessage(QStringLiteral(":/corvexa/coregui/icons/warning_12x12.png"),
                    tr("Your working copy is outdated (update needed)."));
    // Kept for the reuse test of a later refresh.
    d->hide_ignored_at_query = m_ui->chkFilterIgnoredItems->isChecked();
    d->hide_generated_at_query = m_ui->chkFilterGeneratedItems->isChecked();
    // Without items the list header keeps its text without a count, and repositoryAnalyzed is not
    // emitted.
    if (!record.nodes.isEmpty()) {
        analysisPhase(record);
        if (gone())
            return;
    }

    QApplication::restoreOverrideCursor();
    refreshCheckButtonStates();
    refreshFilteredItemsSummary();
    d->file_selection_widget->endProcessingCycle();
    d->file_selection_widget->setEnabled(true);
    if (design())
        design()->setBusy(false, QString(), true);
    m_ui->widgetStatusContents->show();
    m_ui->chkKeepDesignLock->setVisible(d->current_vcs->supportsOperation(Vcs::OperationLock));
    m_ui->btnLog->setVisible(d->current_vcs->supportsOperation(Vcs::OperationLog));
    const bool commits = d->current_vcs->supportsOperation(Vcs::OperationCommit);
    m_ui->btnStart->setVisible(commits);
    m_ui->detailsHolderOperationOptions->setVisible(commits);
    m_ui->btnRefresh->setEnabled(true);
    // In commit mode the holder still shows the refreshing message and can go; otherwise it
    // carries the outdated warning, which has to stay in view.
    if (commitMode)
        m_ui->widgetMessageHolder->hide();
    handleCheckedItemsChanged(d->file_selection_widget->getPaths(true));
}

// Decides by state which reported items go on to the analysis, and adds the contents of
// unversioned folders by searching the disk. It replaces the record's nodes and stores a copy in
// working_copy. If the widget goes away midway it does neither, and refresh notices through
// gone().
void VcsStatusWidget::queryPhase(VcsWorkingCopy* record)
{
    const bool verbose = m_ui->chkVerboseQuery->isChecked();
    Core::Task* task = &d->query_task;
    task->startTask(int(record->nodes.size()), QString());
    task->setCanStop(true);
    d->continue_query = true;
    const QPointer<VcsStatusWidget> self(this);
    const QString root = rootPath();
    const QStringList ignore = queryTervalonIgnoreFile(root);
    const QString forwarded
        = tr("Finished processing of query result on path, this path will be forwarded on to the analysis phase: %1");
    DesignStructure* structure = design() ? design()->designStructure() : nullptr;

    QList<VcsNode> kept;
    // A stop heard inside processEvents takes effect at the top of the next round. If it comes
    // during the fourth of ten items, the fourth is still handled and the other six drop out of
    // the record; what was kept until then is still stored and analysed.
    for (const VcsNode& node : std::as_const(record->nodes)) {
        if (!d->continue_query)
            break;
        QCoreApplication::processEvents();
        if (!self)
            return;
        const QString full = fullPath(node);
        // The repository state comes before the local one, so an item that is unchanged locally
        // but modified in the repository is kept even when the query is not verbose.
        if (node.repository_state == VcsNode::StateRepositoryModified) {
            d->working_copy_outdated = true;
            kept << node;
            logStep(task, tr("Item is outdated locally, will be forwarded on to the analysis phase: %1"), full);
        } else if (node.state == VcsNode::StateDeleted || node.state == VcsNode::StateAdded
                   || node.state == VcsNode::StateMissing || node.state == VcsNode::StateModified) {
            kept << node;
            logStep(task, forwarded, full);
        } else if (node.state == VcsNode::StateUnversioned || node.state == VcsNode::StateUpToDate) {
            // Without the verbose option, unversioned and up-to-date items leave no log line, and
            // the folder search below is spared.
            if (!verbose)
                continue;
            // An up-to-date folder is not listed, but its path is noted for the exclusions that
            // analysisPhase hands to the file list.
            if (node.state == VcsNode::StateUpToDate) {
                if (QFileInfo(full).isDir())
                    d->parent_discovery_exclusions << node.path;
                logStep(task, tr("Ignoring item, its up to date: %1"), full);
                continue;
            }
            // The ignore file is asked before the disk, so a matching folder is neither listed nor
            // searched.
            if (isIgnoredItemInIgnoreStringList(ignore, QDir::toNativeSeparators(node.path))) {
                logStep(task, tr("Ignoring item based on tervalonIgnore entry: %1"), full);
            } else if (QFileInfo(full).isDir()) {
                // The folder itself is kept in all three cases below; they differ in whether its
                // contents are added. Under a generated folder, with that filter on, analyseNode
                // would hide the unversioned contents again.
                kept << node;
                if (design() && m_ui->chkFilterGeneratedItems->isChecked() && isItemInGeneratedDir(full)) {
                    logStep(task,
                            tr("Not searching for extra items under unversioned path, this path is under a "
                               "generated directory: %1"),
                            full);
                } else if (design() && structure && m_ui->chkFilterIgnoredItems->isChecked()
                           && structure->isFileOrFolderIgnored(full, QString(), false, true)) {
                    logStep(task,
                            tr("Not searching for extra items under unversioned path, this path is under an "
                               "ignored directory: %1"),
                            full);
                } else {
                    d->parent_discovery_exclusions << node.path;
                    // A large unversioned folder takes a while to search: the
                    // user may stop the search in its window, and the
                    // program's end stops it; what it found until then is
                    // listed, and the query goes no further.
                    QFileInfoList entries;
                    // Declared outside the block because it is needed after the LongOperation has
                    // ended with that block; stopped() has to be read while the object still
                    // exists.
                    bool stopped = false;
                    {
                        Core::LongOperation searching(tr("Searching for unversioned items under %1").arg(full),
                                                      Core::LongOperation::CanStop);
                        Core::FileUtils lister(false);
                        entries = lister.findFilesUnderDir(
                            full, QString(), QString(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
                        stopped = searching.stopped();
                    }
                    // Found entries are cut down to the root-relative form that nodes and ignore
                    // patterns use. With the root /work/repo the prefix is /work/repo/, and
                    // /work/repo/lib/a.txt becomes lib/a.txt. cleanPath removes a trailing slash
                    // from the root, which would otherwise double the separator and spoil the
                    // match.
                    const QString prefix = QDir::toNativeSeparators(QDir::cleanPath(root)) + QDir::separator();
                    for (const QFileInfo& entry : entries) {
                        QString relative = QDir::toNativeSeparators(QDir::cleanPath(entry.filePath()));
                        if (relative.startsWith(prefix, Qt::CaseInsensitive))
                            relative = relative.mid(prefix.size());
                        if (isIgnoredItemInIgnoreStringList(ignore, relative)) {
                            logStep(task, tr("Ignoring item based on tervalonIgnore entry: %1"), relative);
                            continue;
                        }
                        VcsNode found;
                        found.path = relative;
                        found.state = VcsNode::StateUnversioned;
                        kept << found;
                        if (entry.isDir())
                            d->parent_discovery_exclusions << relative;
                    }
                    if (stopped) {
                        d->continue_query = false;
                        task->logWarning(tr("The search for unversioned items under %1 was stopped%2: the %3 "
                                            "item(s) found until then are listed, and the query goes no further.")
                                             .arg(full, Core::ProgramEnd::stopCause())
                                             .arg(entries.size()));
                    } else {
                        logStep(task, forwarded, full);
                    }
                }
            } else if (QFileInfo(full).isFile()) {
                kept << node;
                logStep(task, forwarded, full);
            } else {
                logStep(task, forwarded, full);
            }
        } else {
            logStep(task, tr("Ignoring item based on its state: %1"), full);
        }
    }
    task->completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
    // Replaced after the loop, which walks record->nodes itself. The copy is what a later refresh
    // reuses and what the hidden count starts from.
    record->nodes = kept;
    d->working_copy = *record;
}

// Passes the items through the hide filters into the file list. The record stays unchanged, so it
// can be analysed again with other filters. A stop ends the loop, yet the header count, the
// initial selection and the repositoryAnalyzed signal still follow for the items added so far.
void VcsStatusWidget::analysisPhase(const VcsWorkingCopy& record)
{
    Core::Task* task = &d->analysis_task;
    task->setCanStop(true);
    // Reset for this run, so that a quick analysis chosen during an earlier refresh does not carry
    // over.
    d->quick_analysis = false;
    d->continue_analysis = true;
    connect(task, &Core::Task::stopTaskRequest, this, &VcsStatusWidget::handleAnalysisTaskStopRequest,
            Qt::UniqueConnection);
    task->startTask(int(record.nodes.size()), QString());
    QStringList exclusions;
    // The exclusions were gathered relative to the root, while the list is filled with full paths,
    // so they are completed here, before the first path is added.
    for (const QString& relative : std::as_const(d->parent_discovery_exclusions))
        exclusions << QDir::toNativeSeparators(rootPath() + QDir::separator() + relative);
    d->file_selection_widget->setAutomaticParentDiscoveryExclusions(exclusions);
    const QPointer<VcsStatusWidget> self(this);
    for (const VcsNode& node : record.nodes) {
        if (!d->continue_analysis)
            break;
        QCoreApplication::processEvents();
        if (!self)
            return;
        // Without a design the quick way is forced, because the full way in analyseNode uses the
        // design pointer unchecked. The flag is read after processEvents, so a switch to quick
        // analysis already applies to the item at hand.
        analyseNode(node, fullPath(node), d->quick_analysis || !design());
    }
    d->file_selection_widget->uncheckAll();
    const int count = d->file_selection_widget->allPathsCount();
    d->file_selection_widget->setListHeaderText(tr("Changes Made (%1)").arg(count));
    on_btnCheckVersioned_clicked();
    emit repositoryAnalyzed(rootPath(), count);
    task->completeTask(Core::Interfaces::ITask::TaskResult(4), QString());
}

void VcsStatusWidget::addNode(const VcsNode& node, const QString& full, bool quick)
{
    Core::Task* task = &d->analysis_task;
    logStep(task,
            quick ? tr("Adding item for analysis by user (filtering not done on item): %1")
                  : tr("Adding item for analysis by user: %1"),
            full);
    // addPath may return no item. The node still joins displayed_nodes below, so it is not counted
    // as hidden.
    if (CoreGui::TreeFileItem* item = d->file_selection_widget->addPath(full, false, true)) {
        QString tip = node.path + QStringLiteral("<br>") + VcsNode::stateDescription(node.state)
                      + QStringLiteral("<br><br>");
        if (!node.revision.isEmpty() && node.state != VcsNode::StateUnversioned
            && node.state != VcsNode::StateUnknown && node.state != VcsNode::StateNone)
            tip += tr("Revision: %1").arg(node.revision);
        item->setToolTip(tip);
        item->setForegroundColor(VcsNode::stateColor(node.state));
        // Gray marks entries that bypassed the filters although there is a design to filter by.
        if (quick && design())
            item->setBackgroundColor(QColor(Qt::lightGray));
    }
    d->displayed_nodes << node;
}

// The first rule that applies decides. The ignore and generated filters act on unversioned items
// alone, so a change to a versioned file cannot vanish through them; the design and non-design
// filters can hide it.
void VcsStatusWidget::analyseNode(const VcsNode& node, const QString& full, bool quick)
{
    if (quick) {
        addNode(node, full, true);
        return;
    }
    Core::Task* task = &d->analysis_task;
    Interfaces::IDesign* bound = design();
    DesignStructure* structure = bound->designStructure();
    const bool hideGenerated = m_ui->chkFilterGeneratedItems->isChecked();
    const bool hideDesign = m_ui->chkFilterDesignItems->isChecked();
    const bool hideNonDesign = m_ui->chkFilterNonDesignItems->isChecked();
    const bool unversioned = node.state == VcsNode::StateUnversioned;
    if (unversioned) {
        // Files ending in tvd.xml are exempt from the ignore rule. The end of the complete suffix
        // is compared because a name may hold more dots: pump.v2.tvd.xml has the complete suffix
        // v2.tvd.xml.
        if (m_ui->chkFilterIgnoredItems->isChecked() && structure
            && !QFileInfo(full).completeSuffix().endsWith(QLatin1String("tvd.xml"), Qt::CaseInsensitive)
            && structure->isFileOrFolderIgnored(full, QString(), false, true)) {
            logStep(task, tr("Skipping item, it is ignored: %1"), full);
            return;
        }
        if (hideGenerated && isItemInGeneratedDir(full)) {
            logStep(task, tr("Skipping item, it is in a generated directory: %1"), full);
            return;
        }
    }
    // With these three filters off the outcome is settled, and the design lookup is spared.
    if (!hideDesign && !hideNonDesign && !hideGenerated) {
        addNode(node, full, false);
        return;
    }
    if (AbstractDesignLinkedItem* item = bound->hasDesignItemAtPath(full, Qt::CaseInsensitive)) {
        if (hideDesign) {
            logStep(task, tr("Skipping item, it is part of design: %1"), full);
            return;
        }
        // An unversioned generated item still shows when it lies in a folder whose contents the
        // design marks for version control.
        if (hideGenerated && unversioned && !isItemInVersionControlledItemsDir(full) && item->isGenerated()) {
            logStep(task, tr("Skipping item, it is marked as generated: %1"), full);
            return;
        }
        addNode(node, full, false);
        return;
    }
    if (hideNonDesign) {
        logStep(task, tr("Skipping item, it is not part of design: %1"), full);
        return;
    }
    if (hideGenerated && unversioned && QFileInfo(full).isFile()) {
        if (isItemInVersionControlledItemsDir(full)) {
            logStep(task, tr("Skipping item, it is in a generated directory: %1"), full);
            return;
        }
        // No design item claims this file, so the association mapped to its path is the remaining
        // sign that it is generated. Without a structure or an association it is shown.
        FileAssociation* association = structure ? structure->mapFilePathToAssociation(full) : nullptr;
        if (association && association->generatedFile()) {
            logStep(task, tr("Skipping item, it is marked as generated: %1"), full);
            return;
        }
    }
    addNode(node, full, false);
}

// A further request can arrive while the question is open. tryLock drops it, where a blocking lock
// could wait on a mutex that its own thread holds. The analysis handler shares the mutex, so the
// two questions exclude each other.
void VcsStatusWidget::handleQueryTaskStopRequest()
{
    if (!d->stop_request_mutex.tryLock())
        return;
    // Nobody can be asked on the command line, so the request itself counts as the answer.
    if (Core::Questions::isCommandLine()) {
        d->continue_query = false;
    } else {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Abort Version Control Query?");
        question.text = tr("Would you like to abort the query process completely?");
        question.buttons = QMessageBox::NoButton;
        question.customButtons = {tr(" Abort Query "), tr(" Continue Query ")};
        // An answer that is neither of the two buttons leaves the flag as it was.
        const Core::Answer answer = Core::Questions::ask(question);
        if (answer.customButton == 0)
            d->continue_query = false;
        else if (answer.customButton == 1)
            d->continue_query = true;
    }
    // A stop while the version-control command runs ends the command.
    if (!d->continue_query && d->query_command_running && d->query_task.state() == Core::Interfaces::ITask::TaskBusy)
        d->query_task.stopTask(tr("Query stopped by the user."));
    d->stop_request_mutex.unlock();
}

// Besides stopping, the user can change how the remaining items are treated: quick analysis lists
// them unfiltered, full analysis applies the filters again. Items already handled keep their
// result. analysisPhase picks the flags up as it goes on.
void VcsStatusWidget::handleAnalysisTaskStopRequest()
{
    if (!d->stop_request_mutex.tryLock())
        return;
    if (Core::Questions::isCommandLine()) {
        d->continue_analysis = false;
    } else {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Abort Version Control Analysis?");
        question.text = tr("Would you like to abort the analysis process completely?");
        question.buttons = QMessageBox::NoButton;
        question.customButtons
            = {tr(" Abort Completely "), tr(" Continue With Quick Analysis "), tr(" Continue With Full Analysis ")};
        const Core::Answer answer = Core::Questions::ask(question);
        if (answer.customButton == 0) {
            d->continue_analysis = false;
        } else if (answer.customButton == 1) {
            d->quick_analysis = true;
            d->continue_analysis = true;
        } else if (answer.customButton == 2) {
            d->quick_analysis = false;
            d->continue_analysis = true;
        }
    }
    d->stop_request_mutex.unlock();
}

} // namespace TervalonCore
