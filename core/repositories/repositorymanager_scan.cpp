/*
 * Starts a repository scan and takes in its results, as two halves joined by a queued signal.
 * scan() locks scan_mutex, clears the tree and queues the work; handleScanCompleted() copies the
 * results into scan_cache, has the tree rebuilt and unlocks the mutex. Between the two
 * busy_scanning is set, which turns away the item updates in the tree code.
 */
#include "repositorymanager.h"
#include "repositorymanager_p.h"

#include "repositorymode.h"
#include "repositoryscanner.h"

#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>
#include <marrowkit/infobar.h>
#include <logging/logger.h>

#include <QThread>

// Scans run a scanner on the scan thread; the GUI thread only prepares the
// display, hands over a copy of the active paths and rebuilds the tree from
// the finished results.

namespace TervalonCore {

bool RepositoryManager::isBusyScanning() const
{
    return d->busy_scanning;
}

bool RepositoryManager::scanCompletedAtLeastOnce() const
{
    return d->scan_completed_once;
}

void RepositoryManager::scan()
{
    if (d->finalized)
        return;
    // The lock outlives this function: handleScanCompleted() releases it, so a second call made
    // meanwhile is logged and dropped, not queued.
    if (!d->scan_mutex.tryLock()) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error, tr("Repository scanning in progress, can't start another scan while its busy."));
        return;
    }
    if (!d->outdated_entry_id.isEmpty() && d->display_outdated) {
        d->mode->infoBar()->removeInfo(d->outdated_entry_id);
        hideOutdatedRepoMessage();
    }
    // Read before clearTree(), since the expanded nodes go with it; an empty answer keeps the list
    // saved earlier.
    const QStringList expanded = d->mode->expandedRepoViewItems();
    if (!expanded.isEmpty())
        d->expanded_view_items = expanded;

    d->root->startTreeProcessingCycle();
    clearTree();
    if (CoreGui::TreeItem* placeholder = d->root->addItem(tr("Scanning...")))
        placeholder->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/task_busy_22x22.png")));
    d->root->endTreeProcessingCycle(true);
    d->root->refreshViewsLayout();
    emit scanStarted();
    d->scan_cache.clear();

    // Thread and scanner are made at the first scan and kept for later ones.
    if (!d->scan_thread) {
        d->scan_thread = new QThread;
        d->scan_thread->setObjectName(QStringLiteral("Repository Scan"));
        d->scan_thread->start(QThread::InheritPriority);
        d->scanner = new RepositoryScanner;
        d->scanner->moveToThread(d->scan_thread);
        disconnect(d->scanner, &RepositoryScanner::scanCompleted, this, &RepositoryManager::handleScanCompleted);
        // The signal is emitted on the scan thread; the queued connection runs the handler on this
        // object's thread.
        connect(d->scanner, &RepositoryScanner::scanCompleted, this, &RepositoryManager::handleScanCompleted,
                Qt::QueuedConnection);
    }
    d->busy_scanning = true;
    // The scanner works on its own copy: the list may change while it runs.
    QMetaObject::invokeMethod(d->scanner, "scan", Qt::QueuedConnection, Q_ARG(QStringList, repositoryPaths(true)));
}

void RepositoryManager::handleScanCompleted()
{
    if (d->finalized || !d->busy_scanning)
        return;
    d->scan_cache = d->scanner->lastScanResults();
    refreshRepositoryTree(QString());
    d->busy_scanning = false;
    d->scan_completed_once = true;
    markDisplayAsUpToDate();
    // The rebuild made new nodes, so the expansion saved by scan() is applied again.
    if (!d->expanded_view_items.isEmpty())
        d->mode->setExpandedRepoViewItems(d->expanded_view_items);
    d->scan_mutex.unlock();
}

} // namespace TervalonCore
