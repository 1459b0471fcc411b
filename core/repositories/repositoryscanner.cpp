#include "repositoryscanner.h"

#include <interfaces/idesignparser.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cstring>
#include <functional>

#include <dirent.h>
#include <sys/stat.h>

namespace TervalonCore {

namespace {

// A name pattern as a cheap test: "*suffix" is a suffix comparison, anything
// else a wildcard expression. Suffixes are compared on the file system's
// bytes, so that most names are never decoded.
class NameMatcher
{
public:
    explicit NameMatcher(const QStringList& patterns)
    {
        // "*" alone matches every name.
        for (const QString& pattern : patterns) {
            const QString rest = pattern.mid(1);
            if (pattern.startsWith(QLatin1Char('*')) && !rest.contains(QLatin1Char('*'))
                && !rest.contains(QLatin1Char('?')) && !rest.contains(QLatin1Char('[')))
                m_suffixes.append(QFile::encodeName(rest));
            else
                m_expressions.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
        }
    }
    bool matches(const char* encoded, size_t length) const
    {
        for (const QByteArray& suffix : m_suffixes) {
            if (length >= size_t(suffix.size())
                && std::memcmp(encoded + length - size_t(suffix.size()), suffix.constData(), size_t(suffix.size())) == 0)
                return true;
        }
        if (m_expressions.isEmpty())
            return false;
        const QString name = QFile::decodeName(QByteArray::fromRawData(encoded, qsizetype(length)));
        for (const QRegularExpression& expression : m_expressions) {
            if (expression.match(name).hasMatch())
                return true;
        }
        return false;
    }

private:
    QList<QByteArray> m_suffixes;
    QList<QRegularExpression> m_expressions;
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
    const NameMatcher matcher(patterns);
    const NameMatcher ignored(ignore.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QStringList found;
    QSet<QString> own_visited;
    QSet<QString>& visited = visited_folders ? *visited_folders : own_visited;
    for (const QString& folder : folders) {
        QStringList pending{QDir::cleanPath(folder)};
        while (!pending.isEmpty()) {
            if (stop && stop->loadRelaxed())
                return found;
            const QString dir = pending.takeLast();
            const QByteArray encoded = QFile::encodeName(dir);
            // A folder reached twice (overlapping repository paths, a link
            // back up the tree) is searched the first time only.
            struct stat folder_status;
            if (::stat(encoded.constData(), &folder_status) != 0 || !S_ISDIR(folder_status.st_mode))
                continue;
            const QString identity = QString::number(quint64(folder_status.st_dev)) + QLatin1Char(':')
                + QString::number(quint64(folder_status.st_ino));
            if (visited.contains(identity))
                continue;
            visited.insert(identity);
            DIR* handle = ::opendir(encoded.constData());
            if (!handle)
                continue;
            QStringList subfolders;
            while (dirent* entry = ::readdir(handle)) {
                // Hidden entries (".", "..", ".svn", ...) are not searched.
                if (entry->d_name[0] == '.')
                    continue;
                const size_t length = std::strlen(entry->d_name);
                if (ignored.matches(entry->d_name, length))
                    continue;
                bool is_dir = entry->d_type == DT_DIR;
                bool is_file = entry->d_type == DT_REG;
                if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                    // Links are followed; the folder identity ends loops.
                    struct stat status;
                    const QByteArray child = encoded + '/' + entry->d_name;
                    if (::stat(child.constData(), &status) != 0)
                        continue;
                    is_dir = S_ISDIR(status.st_mode);
                    is_file = S_ISREG(status.st_mode);
                }
                if (is_dir)
                    subfolders.append(dir + QLatin1Char('/') + QFile::decodeName(entry->d_name));
                else if (is_file && matcher.matches(entry->d_name, length))
                    found.append(dir + QLatin1Char('/') + QFile::decodeName(entry->d_name));
            }
            ::closedir(handle);
            // Depth first in name order, for results that do not depend on
            // the order the file system lists entries in.
            subfolders.sort();
            for (auto sub = subfolders.crbegin(); sub != subfolders.crend(); ++sub)
                pending.append(*sub);
        }
    }
    return found;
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
    QStringList files;
    QSet<QString> visited;
    for (const QString& path : active_paths) {
        taskCall(m_scanTask, [path](Core::Task* task) {
            task->addCompletedSubTasks(1, tr("Starting search for supported repository files in path: %1").arg(path));
        });
        if (!patterns.isEmpty())
            files += findDesignFiles({path}, patterns, ignore, &m_stop, &visited);
        taskCall(m_scanTask, [path](Core::Task* task) {
            task->addCompletedSubTasks(1, tr("Completed search for supported repository files in path: %1").arg(path));
        });
    }
    // Overlapping repository paths: one file, one reading.
    files.removeDuplicates();

    QMap<QString, DesignIdParameters> results;
    for (const QString& file : std::as_const(files)) {
        if (m_stop.loadRelaxed())
            break;
        for (Interfaces::IDesignParser* parser : std::as_const(m_parsers)) {
            const DesignIdParameters parameters = parser->extractDesignParametersFromFile(file, m_extractionTask);
            if (!parameters.vendor.isEmpty() && !parameters.library.isEmpty() && !parameters.name.isEmpty()
                && !parameters.version.isEmpty())
                results.insert(Core::FileUtils::toNativeSeparators(file), parameters);
        }
    }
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
