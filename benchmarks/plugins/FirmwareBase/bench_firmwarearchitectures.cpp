// Prints how long the firmware design manager takes to pick the
// "_syn_virtex5" sources of a design of 5,000 HDL files (sourceFilesInDesign)
// and to find the architecture variants of one file in a folder of 10,000
// files (findArchitecturesForFile), each beside the time `find DIR -type f`
// takes to list the same folder in the same run. Both should stay within
// about 5 times find.
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>

#include <testsupport/benchmarksession.h>
#include <items/designfile.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/questions.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using FirmwareBase::FirmwareDesign;
using FirmwareBase::FirmwareDesignManager;
using namespace TervalonCore;

namespace {

// The position in this table is the file index modulo 5, so five consecutive files form one
// entity, and the empty first entry gives the file without a suffix. The divisor 5 is repeated in
// writeFiles and in the final check of main, so adding or removing an entry means changing those
// too.
const char* const kVariants[] = {"", "_RTL", "_SIM", "_syn_virtex5", "_syn_spartan6"};
const int kDesignFiles = 5000;
// Gives entity_0 to entity_1999, which has to include the entity_1000 that main looks up.
const int kFolderFiles = 10000;

// Has to run before main constructs its FirmwareDesign, which names this structure by the
// identifier "firmware.bench".
void registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("Firmware Bench"));
    structure->setIdentifier(QStringLiteral("firmware.bench"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Sources"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-vhdl"), QStringLiteral("work"), QStringLiteral("Sources"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureIdentifier());
}

// Index 7, for example, becomes entity_1_SIM.vhd: 7 / 5 is entity 1 and 7 % 5 picks the third
// suffix. The paths come back in index order.
QStringList writeFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/entity_%1%2.vhd").arg(i / 5).arg(QLatin1String(kVariants[i % 5]));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("-- bench\n");
        paths << path;
    }
    return paths;
}

// The time covers starting the process as well as the listing, and the wait has no time limit. The
// file count written to lines is the number of newlines in the output, as find prints one path per
// line.
qint64 findMilliseconds(const QString& root, int* lines)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    // Read before the output is fetched and counted, so that this work stays out of the baseline.
    const qint64 elapsed = timer.elapsed();
    *lines = int(find.readAllStandardOutput().count('\n'));
    return elapsed;
}

void printRatio(QTextStream& out, qint64 find_ms, double measured_ms)
{
    // The baseline is in whole milliseconds, so a find that took less than one counts as 0 and the
    // ratio is printed as 0 instead of dividing by it.
    out << "  ratio:                      " << (find_ms > 0 ? measured_ms / double(find_ms) : 0.0) << "x\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir session;
    QTemporaryDir work;
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    TestSupport::startBenchmarkSession(session);
    registerStructure();
    FirmwareDesignManager* manager = FirmwareDesignManager::instance();

    // The sources of a design of 5,000 files.
    const QString design_folder = work.filePath(QStringLiteral("design"));
    const QStringList files = writeFiles(design_folder + QStringLiteral("/src"), kDesignFiles);
    FirmwareDesign design(QStringLiteral("bench"), QStringLiteral("firmware.bench"));
    design.setWorkingFolderPath(design_folder, true, Interfaces::IDesign::UseFolderAsIs, false);
    design.addDesignFiles(files, nullptr, false, true, false);
    int listed = 0;
    // Runs once the files are written and added to the design, so neither step counts in the
    // baseline or in the selection time below.
    qint64 find_ms = findMilliseconds(design_folder, &listed);
    QElapsedTimer timer;
    timer.start();
    const QList<DesignFile*> sources = manager->sourceFilesInDesign(
        &design, {}, FirmwareDesignManager::SourceTypeHDL, QStringLiteral("_syn_virtex5"), QString(),
        Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayFileName);
    const qint64 select_ms = timer.elapsed();
    out << "sourceFilesInDesign \"_syn_virtex5\": " << design.designFileCount() << " design files, " << listed
        << " found by find\n";
    out << "  find -type f:               " << find_ms << " ms\n";
    out << "  sourceFilesInDesign:        " << select_ms << " ms (" << sources.size() << " sources)\n";
    printRatio(out, find_ms, double(select_ms));

    // The variants of one file in a folder of 10,000 files.
    const QString folder = work.filePath(QStringLiteral("folder"));
    writeFiles(folder, kFolderFiles);
    find_ms = findMilliseconds(folder, &listed);
    // The scan is averaged over these calls, 12 ms in total giving 2.4 ms per call, while find
    // runs once.
    const int runs = 5;
    QStringList found;
    timer.restart();
    for (int i = 0; i < runs; ++i)
        found = manager->findArchitecturesForFile(folder + QStringLiteral("/entity_1000_SIM.vhd"));
    const double scan_ms = double(timer.elapsed()) / runs;
    out << "findArchitecturesForFile: " << listed << " files found by find\n";
    out << "  find -type f:               " << find_ms << " ms\n";
    out << "  findArchitecturesForFile:   " << scan_ms << " ms per call (" << found.size() << " variants)\n";
    printRatio(out, find_ms, scan_ms);
    // The exit code depends on the results alone, not on the times: three of the five variants of
    // each entity must be selected, 5000 / 5 * 3 = 3000 sources, and the last lookup must have
    // returned two variants.
    return sources.size() == kDesignFiles / 5 * 3 && found.size() == 2 ? 0 : 1;
}
