// Prints how long the design constructor takes to build a design from a
// folder of 10,000 files in 200 sub-folders (the sub-folders searched), beside
// the time `find DIR -type f` takes to list the same tree in the same run.
// The ratio should stay within about 40.
#include <testsupport/benchmarksession.h>
#include <designs/designconstructor.h>
#include <interfaces/idesign.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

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

// Together these give 200 x 50 = 10,000 files, the number find should report.
const int kFolders = 200;
const int kFilesPerFolder = 50;

// Only .vhd and .v have a glob here. The .txt files that writeTree also makes match neither type.
const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-bench-vhdl"><comment>VHDL</comment><glob pattern="*.vhd"/></mime-type>
  <mime-type type="text/x-bench-verilog"><comment>Verilog</comment><glob pattern="*.v"/></mime-type>
</mime-info>
)";

// The identifier must stay equal to the one main puts in its DesignIdParameters, which is how the
// design is tied to this structure. The node names given to the file associations must likewise
// match nodes added here.
void registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("Folder Bench"));
    structure->setIdentifier(QStringLiteral("folder.bench"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("VHDL"));
    structure->addDesignNode(QStringLiteral("Verilog"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-vhdl"), QStringLiteral("Sources::VHDL"),
        QStringLiteral("VHDL"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-verilog"),
        QStringLiteral("Sources::Verilog"), QStringLiteral("Verilog"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
}

// Suffixes rotate with the file index, which restarts in every folder. 50 files therefore give 17
// .vhd, 17 .v and 16 .txt per folder, or 3400, 3400 and 3200 in the whole tree.
void writeTree(const QString& root)
{
    static const char* const suffixes[] = { "vhd", "v", "txt" };
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString dir = root + QStringLiteral("/unit_%1").arg(folder);
        QDir().mkpath(dir);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            QFile file(dir + QStringLiteral("/file_%1.%2").arg(i).arg(QLatin1String(suffixes[i % 3])));
            // A file that can't be created is skipped without a message; it shows up as a lower
            // count from find in the printed figures.
            if (file.open(QIODevice::WriteOnly))
                file.write("-- bench\n");
        }
    }
}

// Returns the wall time of one find run, process start included, and stores the number of files it
// listed in lines. find ends each path with a newline, so counting newlines counts files.
qint64 findMilliseconds(const QString& root, int* lines)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), { root, QStringLiteral("-type"), QStringLiteral("f") });
    find.waitForFinished(-1);
    // Read before the output is counted, so that the counting isn't part of the time.
    const qint64 elapsed = timer.elapsed();
    *lines = find.readAllStandardOutput().count('\n');
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir session;
    QTemporaryDir work;
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    QString mime_error;
    if (!TestSupport::startBenchmarkSession(session, QByteArray(kMimeTypes), &mime_error)) {
        out << mime_error << "\n";
        return 1;
    }
    registerStructure();

    const QString root = work.filePath(QStringLiteral("tree"));
    // The tree is written before either timing starts, and find walks it first, so both passes
    // meet folders that were touched moments ago.
    writeTree(root);
    int listed = 0;
    const qint64 find_ms = findMilliseconds(root, &listed);

    DesignConstructor constructor;
    DesignIdParameters parameters(QStringLiteral("Custom Design"), QStringLiteral("folder.bench"));
    parameters.name = QStringLiteral("tree");
    QElapsedTimer timer;
    timer.start();
    QString error;
    Interfaces::IDesign* design = constructor.createDesignFromFolder(root, parameters, true, QString(),
        QString(), &error, TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions | TervalonCore::Interfaces::IDesignParser::SilentParsing);
    // Taken before the design's files are counted, which keeps that query out of the build time.
    const qint64 build_ms = timer.elapsed();
    // A null design means creation failed; the count is then 0 and the error text is printed
    // below.
    const int files = design ? design->designFiles(QString(), false, true).size() : 0;

    out << "design from folder: " << kFolders << " sub-folders, " << listed << " files found by find\n";
    out << "  find -type f:            " << find_ms << " ms\n";
    out << "  createDesignFromFolder:  " << build_ms << " ms (" << files << " design files)\n";
    // find_ms is in whole milliseconds and can be 0, in which case the ratio prints as 0 instead
    // of dividing by zero. With 20 ms for find and 500 ms for the build it prints 25.
    out << "  ratio:                   " << (find_ms > 0 ? double(build_ms) / double(find_ms) : 0.0)
        << "x\n";
    if (!design)
        out << "  failed: " << error << "\n";
    // Comes after the last use of the design's contents, and deletes through the object that
    // objectBase() returns.
    if (design)
        delete design->objectBase();
    // Only a failed creation makes the exit code 1; a high ratio is printed but doesn't fail the
    // run.
    return design ? 0 : 1;
}
