#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QVector>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

class DesignFile;

// Content hashes of many design files at once: which files are hashed is
// decided on the calling thread, the files are read and hashed on worker
// threads, and the results come back in the order of the list.
namespace DesignHasher {

// Hashes being computed on the worker threads, started at construction; the
// hash of file i is waited for only when it is asked for.
class TERVALONCORE_EXPORT PendingHashes
{
public:
    explicit PendingHashes(const QList<DesignFile*>& files);
    ~PendingHashes();
    PendingHashes(const PendingHashes&) = delete;
    PendingHashes& operator=(const PendingHashes&) = delete;

    // -1 where no hash is computed; computed tells whether one was.
    int hash(int i, bool* computed = nullptr);

private:
    struct Data;
    Data* d;
};

// The current hash of each file (-1 where none is computed); computed[i]
// tells whether a hash was computed for file i.
TERVALONCORE_EXPORT QVector<int> currentHashes(const QList<DesignFile*>& files, QVector<bool>* computed = nullptr);

// Hashes the files and stores each result on its file in list order, one
// completed sub-task per file on the task (may be null). Returns how many
// files were hashed.
TERVALONCORE_EXPORT int hashAndStore(const QList<DesignFile*>& files, Core::Interfaces::ITask* task);

} // namespace DesignHasher
} // namespace TervalonCore
