// Prints how long adding 1,000, 5,000 and 10,000 files in one batch to a
// design bound to a structure takes, beside the time the stat program takes
// to look at the same files in the same run (medians of runs alternating
// between the two), and the process's peak memory after each size. The time
// per file should stay about the same as the batch grows.
// Argument: the number of runs of each figure (default 5).
#include <testsupport/processmemory.h>

#include <designs/design.h>
#include <items/designfile.h>
#include <items/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace TervalonCore;

namespace {

// Only *.vhd and *.v get a type here. The .txt files that writeFiles() also makes match neither
// glob, so a batch holds both associated and unassociated files.
const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-bench-vhdl"><comment>VHDL</comment><glob pattern="*.vhd"/></mime-type>
  <mime-type type="text/x-bench-verilog"><comment>Verilog</comment><glob pattern="*.v"/></mime-type>
</mime-info>
)";

// The identifier set here is the one main() passes to Design. The Design constructor skips an
// identifier the structure manager does not know without reporting it, so a mismatch would time an
// unbound design.
DesignStructure* registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("Bench"));
    structure->setIdentifier(QStringLiteral("bench.structure"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    DesignNode* hdl = structure->addDesignNode(QStringLiteral("HDL"));
    structure->addDesignNode(QStringLiteral("VHDL"), hdl);
    structure->addDesignNode(QStringLiteral("Verilog"), hdl);
    structure->addDesignNode(QStringLiteral("Other"));
    // The type names must match those in kMimeTypes letter for letter, since they are what ties a
    // file's type to its node.
    structure->addFileAssociation(QStringLiteral("text/x-bench-vhdl"), QStringLiteral("Sources::VHDL"),
                                  QStringLiteral("VHDL"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-verilog"), QStringLiteral("Sources::Verilog"),
                                  QStringLiteral("Verilog"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
    return structure;
}

// Spreads the files over folders of 500 and cycles through the three suffixes, so a third of each
// batch has each suffix. File 1234, for example, becomes d2/file_1234.v, as 1234 / 500 is 2 and
// 1234 % 3 is 1.
QStringList writeFiles(const QString& folder, int count)
{
    static const char* const suffixes[] = {"vhd", "v", "txt"};
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/d%1").arg(i / 500);
        // The first file of each 500 makes the folder that the next 499 are written to.
        if (i % 500 == 0)
            QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/file_%1.%2").arg(i).arg(QLatin1String(suffixes[i % 3]));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("-- bench\n");
        paths.append(path);
    }
    return paths;
}

// Takes its list by value, so sorting leaves the caller's order alone. With an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives 3. An empty list gives -1, which
// main() takes as no baseline.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// The stat program run once over all the files, its output thrown away.
qint64 statUs(const QString& stat, const QStringList& paths)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // Started before the process, so the figure includes launching the program once for the whole
    // list.
    timer.start();
    process.start(stat, paths);
    // The -1 means no time limit, since the larger batches may need longer than the default wait.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this while QApplication is constructed, so it has to be set first; the offscreen
    // platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    // The unnamed QSettings object is destroyed at the end of this statement, which writes the
    // value out before the first Design exists.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    const QString types = session.filePath(QStringLiteral("bench_types.xml"));
    QFile types_file(types);
    if (!types_file.open(QIODevice::WriteOnly) || types_file.write(kMimeTypes) < 0)
        return 1;
    // Closing flushes the buffered bytes, so the database finds the complete XML when it opens the
    // file by path.
    types_file.close();
    QString error;
    if (!DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(types, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    registerStructure();

    // Text that is not a number converts to 0 and is raised to 1, as are zero and negative counts.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QString stat = QStandardPaths::findExecutable(QStringLiteral("stat"));
    QTextStream out(stdout);
    out << "medians of " << runs << " runs" << (stat.isEmpty() ? ", stat not found: no baseline" : "") << "\n";
    // The sizes must ascend: a peak never falls, so after a large batch a smaller one would show
    // the larger one's memory.
    for (int count : {1000, 5000, 10000}) {
        QTemporaryDir files;
        const QStringList paths = writeFiles(files.path(), count);
        QList<qint64> add_us;
        QList<qint64> stat_us;
        for (int run = 0; run < runs; ++run) {
            // Each run gets a new, empty design. It is built before the timer starts and destroyed
            // after the reading is taken, so neither counts.
            Design design(QStringLiteral("bench"), QStringLiteral("bench.structure"));
            QElapsedTimer timer;
            timer.start();
            const int added = int(design.addDesignFiles(paths).count());
            add_us.append(timer.nsecsElapsed() / 1000);
            // A time for fewer files would not be comparable, so a short batch ends the program
            // with an error.
            if (added != count) {
                QTextStream(stderr) << "added " << added << " of " << count << " files\n";
                return 1;
            }
            if (!stat.isEmpty())
                stat_us.append(statUs(stat, paths));
        }
        const qint64 add = median(add_us);
        const qint64 baseline = median(stat_us);
        // Times are held in microseconds: 50000 for 10,000 files prints as 50.0 ms and 5.0 us per
        // file, and a baseline of 25000 adds 2.00x stat 25.0 ms.
        out << count << " files: added in " << QString::number(add / 1000.0, 'f', 1) << " ms ("
            << QString::number(double(add) / count, 'f', 1) << " us per file";
        // Also keeps the division below from meeting a zero or the -1 of a missing baseline.
        if (baseline > 0)
            out << ", " << QString::number(double(add) / baseline, 'f', 2) << "x stat "
                << QString::number(baseline / 1000.0, 'f', 1) << " ms";
        out << "), peak memory " << TestSupport::peakMemoryKb() / 1024 << " MB\n";
        out.flush();
    }
    return 0;
}
