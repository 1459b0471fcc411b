// Prints how long a deep sync evaluation takes for a design of 10,000
// referenced files (500 of them missing on disk) in a tree of 12,000 files in
// 125 sub-folders, beside the time `find DIR -type f` takes to list the same
// tree in the same run. The ratio should stay within about 10.
#include <testsupport/benchmarksession.h>
#include <designs/design.h>
#include <manager/designmanager.h>
#include <operations/syncer.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace TervalonCore;

namespace {

// The counts depend on each other: kFolders * kFilesPerFolder gives the 12,500 files written and
// must be at least kReferenced. kReferenced / kMissing is used as an index step, so it must divide
// to 1 or more; here it is 20.
const int kFolders = 125;
const int kFilesPerFolder = 100;
const int kReferenced = 10000;
const int kMissing = 500;

// Times the whole child process, start-up included, and stops the clock before the output is
// counted. find prints one path per line, so the newlines give the number of files. The -1 lifts
// the default limit of waitForFinished(), which would otherwise cut off a slow listing.
qint64 findMilliseconds(const QString& root, int* lines)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    const qint64 elapsed = timer.elapsed();
    *lines = find.readAllStandardOutput().count('\n');
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it has to be set first; the
    // benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir session;
    QTemporaryDir work;
    TestSupport::startBenchmarkSession(session);
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    auto* structure = new DesignStructure(QStringLiteral("sync.bench"));
    structure->setIdentifier(QStringLiteral("sync.bench"));
    // No file association is added to this structure, and "Other" is its only node, so it is where
    // the .vhd files belong.
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"));
    DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("sync.bench"));

    // 12,500 files written; 10,000 referenced, then 500 referenced ones
    // deleted: 12,000 on disk, 2,500 of them untracked.
    const QString root = work.filePath(QStringLiteral("tree"));
    QStringList all;
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString dir = root + QStringLiteral("/unit_%1").arg(folder);
        QDir().mkpath(dir);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QString path = dir + QStringLiteral("/file_%1.vhd").arg(i);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("-- bench\n");
            all << path;
        }
    }
    Design design(QStringLiteral("bench"), QStringLiteral("sync.bench"));
    design.setDesignStructureID(QStringLiteral("sync.bench"));
    design.setWorkingFolderPath(root, true, Interfaces::IDesign::UseFolderAsIs, false);
    // all is filled folder by folder, so the first 10,000 paths are unit_0 to unit_99. The 2,500
    // files of unit_100 to unit_124 stay unreferenced.
    design.addDesignFiles(all.mid(0, kReferenced), nullptr, false, true, false);
    // Deletes the files at indexes 0, 20, 40 up to 9,980, which is five in each referenced folder.
    // It must follow addDesignFiles(), so that the design already holds the references whose files
    // now vanish.
    for (int i = 0; i < kMissing; ++i)
        Core::GuardedRemoval::removeFile(all.at(i * (kReferenced / kMissing)), root);

    int listed = 0;
    const qint64 find_ms = findMilliseconds(root, &listed);

    Syncer syncer;
    DesignSyncParameters params;
    params.syncPath = root;
    params.deepSync = true;
    QElapsedTimer timer;
    timer.start();
    // The result comes back through params, whose two lists are read below.
    syncer.getSyncItemsForDesign(&design, &params);
    const qint64 sync_ms = timer.elapsed();

    out << "deep sync evaluation: " << design.designFileCount() << " referenced files, " << listed
        << " files found by find\n";
    out << "  find -type f:            " << find_ms << " ms\n";
    out << "  getSyncItemsForDesign:   " << sync_ms << " ms (" << params.referencesToRemove.size()
        << " missing, " << params.filesToAdd.size() << " untracked)\n";
    out << "  ratio:                   " << (find_ms > 0 ? double(sync_ms) / double(find_ms) : 0.0) << "x\n";
    // The exit status tells whether the 500 missing files were found; the times and the ratio do
    // not affect it.
    return params.referencesToRemove.size() == kMissing ? 0 : 1;
}
