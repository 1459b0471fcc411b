#include "designhasher.h"

#include <items/designfile.h>

#include <corvexacore/itask.h>
#include <logging/logger.h>

#include <QtConcurrent>

namespace TervalonCore {
namespace DesignHasher {

namespace {

struct Job
{
    QString path;
    int hash = -1;
    bool ok = false;
};

} // namespace

QVector<int> currentHashes(const QList<DesignFile*>& files, QVector<bool>* computed)
{
    QVector<Job> jobs(files.size());
    for (int i = 0; i < files.size(); ++i)
        if (files.at(i))
            jobs[i].path = files.at(i)->hashSourcePath();
    QtConcurrent::blockingMap(jobs, [](Job& job) {
        if (!job.path.isEmpty())
            job.hash = DesignFile::hashFileContent(job.path, &job.ok);
    });
    QVector<int> hashes(files.size(), -1);
    if (computed)
        computed->fill(false, files.size());
    for (int i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs.at(i);
        if (!job.path.isEmpty() && !job.ok)
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Error,
                QStringLiteral("Failed to open file in ReadOnly mode in order to calculate hash: ") + job.path);
        hashes[i] = job.ok ? job.hash : -1;
        if (computed)
            (*computed)[i] = job.ok;
    }
    return hashes;
}

int hashAndStore(const QList<DesignFile*>& files, Core::Interfaces::ITask* task)
{
    QVector<bool> computed;
    const QVector<int> hashes = currentHashes(files, &computed);
    int hashed = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (DesignFile* file = files.at(i))
            file->setHash(hashes.at(i));
        if (computed.at(i))
            ++hashed;
        if (task)
            task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
    }
    return hashed;
}

} // namespace DesignHasher
} // namespace TervalonCore
