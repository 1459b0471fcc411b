// Prints how long adding files in one batch to a design bound to a structure
// takes, beside the time the stat program takes to look at the same files in
// the same run, and the process's peak memory after each size. The time per
// file should stay about the same as the batch grows.
//
// Each size runs one untimed batch and stat first, then alternates timed runs
// of the two; it prints the median of each and the median of the per-run
// ratios, which follows the load of the machine less than either figure does,
// for the elapsed time and for the processor time (user and system) of the
// batch's process and of the stat child, which a busy machine hardly moves.
// The page cache is warm (the files were just written and looked at) unless
// "--cold" is given: then, when the process may, the kernel's cached folder
// entries and inodes are dropped before every timed batch and every stat.
// Arguments: [--cold] [runs (default 11)] [sizes... (default 1000 5000 10000)]
#include <testsupport/benchmarksession.h>
#include <testsupport/processmemory.h>

#include <designs/design.h>
#include <items/designfile.h>
#include <structures/designnode.h>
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

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace TervalonCore;

namespace {

const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-bench-vhdl"><comment>VHDL</comment><glob pattern="*.vhd"/></mime-type>
  <mime-type type="text/x-bench-verilog"><comment>Verilog</comment><glob pattern="*.v"/></mime-type>
</mime-info>
)";

DesignStructure* registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("Bench"));
    structure->setIdentifier(QStringLiteral("bench.structure"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    DesignNode* hdl = structure->addDesignNode(QStringLiteral("HDL"));
    structure->addDesignNode(QStringLiteral("VHDL"), hdl);
    structure->addDesignNode(QStringLiteral("Verilog"), hdl);
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-vhdl"), QStringLiteral("Sources::VHDL"),
                                  QStringLiteral("VHDL"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-verilog"), QStringLiteral("Sources::Verilog"),
                                  QStringLiteral("Verilog"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
    return structure;
}

QStringList writeFiles(const QString& folder, int count)
{
    static const char* const suffixes[] = {"vhd", "v", "txt"};
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/d%1").arg(i / 500);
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

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// Drops the kernel's cached folder entries and inodes (not file contents), so
// that the next look at the files goes to the disk. False where not allowed.
bool dropInodeCaches()
{
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("2") == 1;
}

qint64 processCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

qint64 childrenCpuUs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
           + usage.ru_stime.tv_usec;
}

// An elapsed time and a processor time, in microseconds.
struct Times
{
    qint64 wall = -1;
    qint64 cpu = -1;
};

// The stat program over all the files, its output thrown away: one run per
// 10,000 files, as xargs would, since the command line has a length limit.
Times statTimes(const QString& stat, const QStringList& paths)
{
    constexpr int kChunk = 10000;
    Times total{0, 0};
    for (int first = 0; first < paths.size(); first += kChunk) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        const qint64 cpu = childrenCpuUs();
        QElapsedTimer timer;
        timer.start();
        process.start(stat, paths.mid(first, kChunk));
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return {};
        total.wall += timer.nsecsElapsed() / 1000;
        total.cpu += childrenCpuUs() - cpu;
    }
    return total;
}

// A median with the median and range of the ratios to its baseline.
QString figure(const QList<qint64>& values, const QList<qint64>& baselines)
{
    QString text = QString::number(median(values) / 1000.0, 'f', 1) + QStringLiteral(" ms");
    if (baselines.isEmpty())
        return text;
    QList<qint64> ratios; // thousandths
    for (int i = 0; i < values.size() && i < baselines.size(); ++i)
        ratios.append(values.at(i) * 1000 / std::max<qint64>(1, baselines.at(i)));
    const auto [low, high] = std::minmax_element(ratios.cbegin(), ratios.cend());
    return text + QStringLiteral(" = %1x stat %2 ms (ratios %3-%4)")
                      .arg(median(ratios) / 1000.0, 0, 'f', 2)
                      .arg(median(baselines) / 1000.0, 0, 'f', 1)
                      .arg(*low / 1000.0, 0, 'f', 2)
                      .arg(*high / 1000.0, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir session;
    QString error;
    if (!TestSupport::startBenchmarkSession(session, QByteArray(kMimeTypes), &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    registerStructure();

    QStringList args = app.arguments().mid(1);
    const bool cold = args.removeAll(QStringLiteral("--cold")) > 0;
    const int runs = args.isEmpty() ? 11 : std::max(1, args.takeFirst().toInt());
    QList<int> sizes;
    for (const QString& arg : std::as_const(args)) {
        if (arg.toInt() > 0)
            sizes.append(arg.toInt());
    }
    if (sizes.isEmpty())
        sizes = {1000, 5000, 10000};
    if (cold && !dropInodeCaches()) {
        QTextStream(stderr) << "--cold: the kernel's caches cannot be dropped by this process\n";
        return 1;
    }
    const QString stat = QStandardPaths::findExecutable(QStringLiteral("stat"));
    QTextStream out(stdout);
    out << "medians of " << runs << " runs after one untimed run, "
        << (cold ? "cold inode cache" : "warm page cache")
        << (stat.isEmpty() ? ", stat not found: no baseline" : "") << "\n";
    for (int count : std::as_const(sizes)) {
        QTemporaryDir files;
        const QStringList paths = writeFiles(files.path(), count);
        QList<qint64> add_wall, add_cpu, stat_wall, stat_cpu;
        for (int run = -1; run < runs; ++run) {
            Times add;
            {
                Design design(QStringLiteral("bench"), QStringLiteral("bench.structure"));
                if (cold)
                    dropInodeCaches();
                const qint64 cpu = processCpuUs();
                QElapsedTimer timer;
                timer.start();
                const int added = int(design.addDesignFiles(paths).count());
                add = {timer.nsecsElapsed() / 1000, processCpuUs() - cpu};
                if (added != count) {
                    QTextStream(stderr) << "added " << added << " of " << count << " files\n";
                    return 1;
                }
            }
            if (cold)
                dropInodeCaches();
            const Times baseline = stat.isEmpty() ? Times() : statTimes(stat, paths);
            if (run < 0)
                continue;
            add_wall.append(add.wall);
            add_cpu.append(add.cpu);
            if (baseline.wall > 0) {
                stat_wall.append(baseline.wall);
                stat_cpu.append(baseline.cpu);
            }
        }
        out << count << " files: elapsed " << figure(add_wall, stat_wall) << ", processor "
            << figure(add_cpu, stat_cpu) << " ("
            << QString::number(double(median(add_wall)) / count, 'f', 1) << " us per file elapsed";
        out << "), peak memory " << TestSupport::peakMemoryKb() / 1024 << " MB\n";
        out.flush();
    }
    return 0;
}
