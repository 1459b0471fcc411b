#include "designhasher.h"

#include <items/designfile.h>

#include <corvexacore/itask.h>
#include <logging/logger.h>

#include <QtConcurrent>

namespace TervalonCore {
namespace DesignHasher {

namespace {

struct Result
{
    int hash = -1;
    bool ok = false;
};

// Which files are hashed is the files' own decision, taken on this thread;
// reading and hashing then runs on the worker threads, results in list order.
QFuture<Result> startHashing(const QList<DesignFile*>& files, QVector<QString>* sources)
{
    sources->resize(files.size());
    for (int i = 0; i < files.size(); ++i)
        if (files.at(i))
            (*sources)[i] = files.at(i)->hashSourcePath();
    return QtConcurrent::mapped(*sources, [](const QString& path) {
        Result result;
        if (!path.isEmpty())
            result.hash = DesignFile::hashFileContent(path, &result.ok);
        return result;
    });
}

// The result of file i, waiting for it when the workers are not there yet.
Result resultOf(QFuture<Result>& future, const QVector<QString>& sources, int i)
{
    const Result result = future.resultAt(i);
    if (!sources.at(i).isEmpty() && !result.ok)
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Failed to open file in ReadOnly mode in order to calculate hash: ") + sources.at(i));
    return result;
}

} // namespace

struct PendingHashes::Data
{
    QVector<QString> sources;
    QFuture<Result> future;
};

PendingHashes::PendingHashes(const QList<DesignFile*>& files)
    : d(new Data)
{
    d->future = startHashing(files, &d->sources);
}

PendingHashes::~PendingHashes()
{
    d->future.waitForFinished();
    delete d;
}

int PendingHashes::hash(int i, bool* computed)
{
    const Result result = resultOf(d->future, d->sources, i);
    if (computed)
        *computed = result.ok;
    return result.ok ? result.hash : -1;
}

QVector<int> currentHashes(const QList<DesignFile*>& files, QVector<bool>* computed)
{
    QVector<QString> sources;
    QFuture<Result> future = startHashing(files, &sources);
    QVector<int> hashes(files.size(), -1);
    if (computed)
        computed->fill(false, files.size());
    for (int i = 0; i < files.size(); ++i) {
        const Result result = resultOf(future, sources, i);
        hashes[i] = result.ok ? result.hash : -1;
        if (computed)
            (*computed)[i] = result.ok;
    }
    return hashes;
}

int hashAndStore(const QList<DesignFile*>& files, Core::Interfaces::ITask* task)
{
    QVector<QString> sources;
    QFuture<Result> future = startHashing(files, &sources);
    // Stored in tree order while the workers go on with the files after it.
    int hashed = 0;
    for (int i = 0; i < files.size(); ++i) {
        const Result result = resultOf(future, sources, i);
        if (DesignFile* file = files.at(i))
            file->setHash(result.ok ? result.hash : -1);
        if (result.ok)
            ++hashed;
        if (task)
            task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
    }
    return hashed;
}

} // namespace DesignHasher
} // namespace TervalonCore
