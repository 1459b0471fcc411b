#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>

#include <QAtomicInt>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace Core {
class Task;
}

namespace TervalonCore {

namespace Interfaces {
class IDesignParser;
}

// Looks through repository folders for design files and reads the identity
// of each, on the thread it lives on (the repository manager's scan thread).
// It reads only: nothing in the scanned folders is written or removed.
class TERVALONCORE_EXPORT RepositoryScanner : public QObject
{
    Q_OBJECT

public:
    RepositoryScanner();
    ~RepositoryScanner() override;

    // A copy of the results of the last scan: design file path (native
    // separators) to the design's identity.
    QMap<QString, DesignIdParameters> lastScanResults() const;
    // The space-separated name patterns of the files the parsers identify.
    QString fileNameFilter() const;
    // Asks a running scan to end early (safe from any thread); the next scan
    // clears the request.
    void requestStop();
    bool stopRequested() const;

    // The design files below the folders, each physical folder entered once:
    // overlapping folders and links that lead back up end there (also across
    // calls that share visited_folders). Folders
    // named like ignore (wildcards) are not entered.
    static QStringList findDesignFiles(const QStringList& folders, const QStringList& patterns,
                                       const QString& ignore, const QAtomicInt* stop = nullptr,
                                       QSet<QString>* visited_folders = nullptr);

public slots:
    // Scans the given folders (a copy the caller took) and emits scanCompleted().
    void scan(QStringList active_paths);

signals:
    void scanCompleted();

private:
    void taskCall(Core::Task* task, std::function<void(Core::Task*)> call);
    void readDesignFile(const QString& file, QMap<QString, DesignIdParameters>* results);

    QList<Interfaces::IDesignParser*> m_parsers;
    Core::Task* m_scanTask;
    Core::Task* m_extractionTask;
    mutable QMutex m_resultsMutex;
    QMap<QString, DesignIdParameters> m_results;
    QAtomicInt m_stop;
};

} // namespace TervalonCore
