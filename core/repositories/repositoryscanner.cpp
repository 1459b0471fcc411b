#include "repositoryscanner.h"

#include "designfilesearch.h"

#include <interfaces/idesignparser.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTime>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <utility>

namespace TervalonCore {

namespace {

// The design files found by the folder walk, on their way to the reading.
// The reader is woken for a few files at a time, not for each one.
class RepositoryScanQueue
{
public:
    void push(const QString& file)
    {
        QMutexLocker locker(&m_mutex);
        m_files.append(file);
        if (m_files.size() >= kBatch)
            m_ready.wakeOne();
    }
    void finish()
    {
        QMutexLocker locker(&m_mutex);
        m_finished = true;
        m_ready.wakeOne();
    }
    // The files found since the last call, in the order found; empty once
    // the walk has ended and every file was taken.
    QStringList take()
    {
        QMutexLocker locker(&m_mutex);
        while (!m_finished && m_files.size() < kBatch)
            m_ready.wait(&m_mutex);
        return std::exchange(m_files, {});
    }

private:
    static constexpr qsizetype kBatch = 8;
    QMutex m_mutex;
    QWaitCondition m_ready;
    QStringList m_files;
    bool m_finished = false;
};

} // namespace

RepositoryScanner::RepositoryScanner()
    : m_scanTask(new Core::Task(tr("Repository Scanner"), true))
    , m_extractionTask(new Core::Task(tr("Repository Information Extractor"), true))
{
    // The parsers log into the extraction task from the scan thread; it
    // keeps its messages and hands them to nobody while a scan runs.
    m_extractionTask->setLogContext(0);
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QStringLiteral("com.Core.Interfaces.IDesignParser/1.0"))) {
        if (auto* parser = qobject_cast<Interfaces::IDesignParser*>(object))
            m_parsers.append(parser);
    }
}

RepositoryScanner::~RepositoryScanner()
{
    delete m_extractionTask;
    delete m_scanTask;
}

QMap<QString, DesignIdParameters> RepositoryScanner::lastScanResults() const
{
    QMutexLocker locker(&m_resultsMutex);
    return m_results;
}

QString RepositoryScanner::fileNameFilter() const
{
    QString filter;
    for (Interfaces::IDesignParser* parser : m_parsers) {
        const QMap<QString, QString> formats = parser->supportedDesignParameterExtractionFileFormats();
        for (const QString& ending : formats)
            filter += QStringLiteral(" *") + ending;
    }
    return filter.simplified();
}

void RepositoryScanner::requestStop()
{
    m_stop.storeRelaxed(1);
}

bool RepositoryScanner::stopRequested() const
{
    return m_stop.loadRelaxed() != 0;
}

// Task objects live on the GUI thread (their timers and views do): the scan
// thread hands each call over, in order.
void RepositoryScanner::taskCall(Core::Task* task, std::function<void(Core::Task*)> call)
{
    QPointer<Core::Task> guarded(task);
    QMetaObject::invokeMethod(
        task, [guarded, call] {
            if (guarded)
                call(guarded);
        },
        Qt::QueuedConnection);
}

QStringList RepositoryScanner::findDesignFiles(const QStringList& folders, const QStringList& patterns,
                                               const QString& ignore, const QAtomicInt* stop,
                                               QSet<QString>* visited_folders)
{
    DesignFileSearch search(patterns, ignore.split(QLatin1Char(' '), Qt::SkipEmptyParts), stop, visited_folders);
    QStringList found;
    for (const QString& folder : folders) {
        if (!search.search(folder, [&found](const QString& file) { found.append(file); }))
            break;
    }
    return found;
}

void RepositoryScanner::readDesignFile(const QString& file, QMap<QString, DesignIdParameters>* results)
{
    for (Interfaces::IDesignParser* parser : std::as_const(m_parsers)) {
        // A stopped scan gives up a large design file as it reads it.
        const DesignIdParameters parameters =
            parser->extractDesignParametersFromFile(file, m_extractionTask, [this] { return stopRequested(); });
        if (!parameters.vendor.isEmpty() && !parameters.library.isEmpty() && !parameters.name.isEmpty()
            && !parameters.version.isEmpty())
            results->insert(Core::FileUtils::toNativeSeparators(file), parameters);
    }
}

void RepositoryScanner::scan(QStringList active_paths)
{
    m_stop.storeRelaxed(0);
    QElapsedTimer timer;
    timer.start();
    const int count = int(active_paths.size());
    const QString start = count == 1 ? tr("Starting design repository scan (%1 path)...")
                                     : tr("Starting design repository scan (%1 paths)...");
    taskCall(m_scanTask, [count, start](Core::Task* task) {
        task->startTask(count + 2, start.arg(count), Logging::Logger::Info);
    });

    const QString filter = fileNameFilter();
    taskCall(m_scanTask, [](Core::Task* task) { task->addCompletedSubTasks(1, QString()); });

    const QString ignore = QStringLiteral("*.svn");
    const QStringList patterns = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The folder walk waits on the file system and the reading on the
    // parsers: the walk runs on a thread of its own and hands over the files
    // as it finds them, so that the two overlap.
    RepositoryScanQueue queue;
    const auto walk = [this, &active_paths, &patterns, &ignore, &queue] {
        QSet<QString> visited;
        DesignFileSearch search(patterns, {ignore}, &m_stop, &visited);
        for (const QString& path : active_paths) {
            taskCall(m_scanTask, [path](Core::Task* task) {
                task->addCompletedSubTasks(1, tr("Starting search for supported repository files in path: %1").arg(path));
            });
            if (!patterns.isEmpty())
                search.search(path, [&queue](const QString& file) { queue.push(file); });
            taskCall(m_scanTask, [path](Core::Task* task) {
                task->addCompletedSubTasks(1, tr("Completed search for supported repository files in path: %1").arg(path));
            });
        }
        queue.finish();
    };
    std::unique_ptr<QThread> walker(QThread::create(walk));
    walker->setObjectName(QStringLiteral("Repository Scan Walk"));
    walker->start(QThread::InheritPriority);
    // Without a second thread the walk runs here first, and the reading
    // follows it as before.
    if (!walker->isRunning() && !walker->isFinished())
        walk();

    QMap<QString, DesignIdParameters> results;
    // Overlapping repository paths: one file, one reading.
    QSet<QString> read_files;
    for (QStringList files = queue.take(); !files.isEmpty() && !m_stop.loadRelaxed(); files = queue.take()) {
        for (const QString& file : std::as_const(files)) {
            if (m_stop.loadRelaxed())
                break;
            if (read_files.contains(file))
                continue;
            read_files.insert(file);
            readDesignFile(file, &results);
        }
    }
    walker->wait();
    {
        QMutexLocker locker(&m_resultsMutex);
        m_results = results;
    }
    const QString elapsed = QTime(0, 0).addMSecs(int(timer.elapsed())).toString(QStringLiteral("hh:mm:ss.zzz"));
    const bool stopped = m_stop.loadRelaxed() != 0;
    taskCall(m_scanTask, [elapsed, stopped](Core::Task* task) {
        task->addCompletedSubTasks(1, QString());
        if (stopped) {
            task->stopTask(tr("Design repository scan stopped."));
            return;
        }
        task->logMessage(tr("Design repository scan completed in %1.").arg(elapsed), Logging::Logger::Info);
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful, QString());
    });
    emit scanCompleted();
}

} // namespace TervalonCore
