// Prints how long the Xilinx export takes per file for a design of existing
// HDL files in 10 libraries with 200 ISE options: the ISE Tcl script, the
// directly written XST project file, and the ISE diff script of 1,000 changes
// (500 files removed, 500 added). Each figure stands beside the time `stat`
// takes for the same files in the same run, at 1,000 and 10,000 files, so
// that a cost per file that grows with the design shows. Aim: within 5 times
// stat, flat per file.
// A writer's first export ends with one sync of its output to the disk, which
// on a busy machine waits anywhere between a fraction of a millisecond and a
// few hundred: at 1,000 files that alone moves the figure by up to a few
// hundred microseconds a file. Each writer therefore also exports again over
// its own output a few times, and the best of those runs is printed as well:
// that figure holds from one run of the benchmark to the next.
// Usage: bench_xilinxexport [largest file count]
#include <XilinxAddin/xilinxdiffscriptwriter.h>
#include <XilinxAddin/xilinxisescriptwriter.h>
#include <XilinxAddin/xilinxprjwriter.h>

#include <FirmwareBase/firmwaredesignmanager.h>

#include <testsupport/benchmarksession.h>

#include <designs/design.h>
#include <items/designfile.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioning/designdiff.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace TervalonCore;
using namespace Plugins;

namespace {

const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-vhdl"><comment>VHDL</comment><sub-class-of type="text/plain"/>
    <glob pattern="*.vhd"/></mime-type>
</mime-info>
)";

void registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("XilinxExportBench"));
    structure->setIdentifier(QStringLiteral("bench.xilinx.export"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("HDL"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-vhdl"), QStringLiteral("work"), QStringLiteral("HDL"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
}

QStringList writeFiles(const QString& folder, int first, int count)
{
    QStringList paths;
    for (int i = first; i < first + count; ++i) {
        const QString dir = folder + QStringLiteral("/lib%1").arg(i % 10);
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/unit_%1.vhd").arg(i);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("entity unit is end;\n");
        paths.append(path);
    }
    return paths;
}

std::unique_ptr<Design> newDesign(const QString& name, const QString& folder, const QStringList& files)
{
    auto design = std::make_unique<Design>(name, QStringLiteral("bench.xilinx.export"));
    design->setDesignStructureID(QStringLiteral("bench.xilinx.export"));
    design->setWorkingFolderPath(folder, false, Interfaces::IDesign::UseFolderAsIs, false);
    design->startProcessingCycle();
    design->addDesignFiles(files);
    for (DesignFile* file : design->designFiles())
        file->setCategoryString(QFileInfo(file->actualFilePath()).dir().dirName());
    for (int i = 0; i < 200; ++i) {
        const char* categories[] = {"Synthesize (XST)", "Map", "Place and Route", "ISE Project Settings"};
        design->addDesignProperty(QStringLiteral("Option %1").arg(i), QStringLiteral("value %1").arg(i), nullptr, false,
                                  Core::CorvexaCategory(QLatin1String(categories[i % 4])));
    }
    design->endProcessingCycle(false);
    return design;
}

double statMilliseconds(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find \"$1\" -name '*.vhd' -print0 | "
                                                                            "xargs -0 stat > /dev/null"),
                                       QStringLiteral("sh"), folder});
    shell.waitForFinished(-1);
    return qMax<double>(timer.elapsed(), 0.5);
}

template <typename F>
double milliseconds(F&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The shortest of a few runs of work: what the work itself costs, without a
// wait for the disk or for the processor that one run met by chance.
template <typename F>
double bestOf(F&& work)
{
    constexpr int runs = 5;
    double best = milliseconds(work);
    for (int i = 1; i < runs; ++i)
        best = qMin(best, milliseconds(work));
    return best;
}

void runSize(int count, const QString& root, QTextStream& out)
{
    const QString folder = root + QStringLiteral("/d%1").arg(count);
    const QStringList files = writeFiles(folder, 0, count);
    auto design = newDesign(QStringLiteral("bench%1").arg(count), folder, files);
    const double stat = statMilliseconds(folder);

    // The firmware library's choice of sources, which every writer starts with.
    const double selection = milliseconds([&]() {
        FirmwareBase::FirmwareDesignManager::instance()->sourceFilesInDesign(
            design.get(), Interfaces::IDesign::ItemFilterParameters(9), FirmwareBase::FirmwareDesignManager::SourceTypeHDL,
            QString(), QString(), Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayActualFilePath);
    });
    const XilinxIseScriptWriter ise;
    const auto writeTcl = [&]() {
        ise.writeScript(folder + QStringLiteral("/out.tcl"), design.get(), ItemFiles | ItemProperties,
                        XilinxManager::PropertiesAll, XilinxExportContext::ParserOptions());
    };
    const double tcl = milliseconds(writeTcl);
    const double tcl_best = bestOf(writeTcl);
    const XilinxPrjWriter prj;
    const auto writePrj = [&]() { prj.write(folder + QStringLiteral("/out.prj"), design.get()); };
    const double direct = milliseconds(writePrj);
    const double direct_best = bestOf(writePrj);

    // The previous version lacks the last 500 files and has 500 others.
    const int changed = qMin(500, count / 2);
    QStringList previous_files = files.mid(0, count - changed);
    previous_files += writeFiles(folder + QStringLiteral("/old"), count, changed);
    auto previous = newDesign(QStringLiteral("bench%1").arg(count), folder, previous_files);
    std::unique_ptr<DesignDiff> diff(design->diff(previous.get(), ItemFiles));
    XilinxDiffOptions options;
    options.destination = folder + QStringLiteral("/diff.tcl");
    options.items = ItemFiles;
    const double diffing = milliseconds([&]() { XilinxDiffScriptWriter::scriptText(design.get(), diff.get(), options); });

    const auto row = [&](const char* what, double ms, int per) {
        out << QStringLiteral("%1 files  %2  %3 us/file  (stat %4 us/file, %5x)\n")
                   .arg(count, 6)
                   .arg(QLatin1String(what), -22)
                   .arg(ms * 1000.0 / per, 8, 'f', 1)
                   .arg(stat * 1000.0 / count, 6, 'f', 1)
                   .arg((ms / per) / (stat / count), 5, 'f', 1);
    };
    row("source selection", selection, count);
    row("ISE Tcl script", tcl, count);
    row("direct .prj", direct, count);
    row("ISE Tcl script, best", tcl_best, count);
    row("direct .prj, best", direct_best, count);
    row("diff script (changes)", diffing, 2 * changed);
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir session;
    QString error;
    if (!TestSupport::startBenchmarkSession(session, kMimeTypes, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    registerStructure();
    QTextStream out(stdout);
    out << "Xilinx export, time per file beside stat of the same files (aim: within 5x, flat per file)\n";
    for (const int count : {largest / 10, largest})
        runSize(count, session.path(), out);
    return 0;
}
