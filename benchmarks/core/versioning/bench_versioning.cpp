// Prints how long hashing a 10,000-file, 1 GB text design takes as stepping
// its version hashes it, and how long diffing it against its previous version
// takes, beside md5sum and sha1sum run in parallel (xargs -P nproc) over the
// same files in the same run. Every run starts with the files in the page
// cache, so all of them measure hashing rather than the disk.
// Usage: bench_versioning [file count] [bytes per file]
#include <testsupport/benchmarksession.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioning/designdiff.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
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

#include <memory>

using namespace TervalonCore;

namespace {

// Gives *.vhd a type of its own, so the benchmark does not depend on the types installed on the
// machine. The type name must be the same as in the file association made by registerStructure().
const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-bench-vhdl"><comment>VHDL</comment><sub-class-of type="text/plain"/>
    <glob pattern="*.vhd"/></mime-type>
</mime-info>
)";

// Links the parts that sort the files: the glob above turns a .vhd file into text/x-bench-vhdl,
// and the association puts that type under the HDL node. The identifier set here is the one main()
// later gives to the design.
void registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("VersionBench"));
    structure->setIdentifier(QStringLiteral("bench.versions"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("HDL"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-vhdl"), QStringLiteral("Sources::VHDL"),
                                  QStringLiteral("HDL"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
}

// Lines of VHDL-like text, different in every file.
QStringList writeFiles(const QString& folder, int count, int size)
{
    QStringList paths;
    QByteArray line = "  signal counter_%1 : std_logic_vector(31 downto 0) := (others => '0'); -- ";
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/d%1").arg(i / 500);
        // Starts a new folder for every 500 files, on the first file of each group: file 1200 goes
        // to d2, which was made for file 1000.
        if (i % 500 == 0)
            QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/unit_%1.vhd").arg(i);
        QByteArray content;
        // The loop below may run past size by up to one line before it stops. The extra 128 bytes
        // hold that line, so the buffer is allocated once per file.
        content.reserve(size + 128);
        int n = 0;
        while (content.size() < size)
            content += line + QByteArray::number(i) + '_' + QByteArray::number(n++) + '\n';
        // Cuts the last line where needed, so each file has exactly size bytes and the total
        // printed by main() is count * size.
        content.truncate(size);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        paths.append(path);
    }
    return paths;
}

// Returns wall-clock seconds, including the start of the shell. The scripts passed in send their
// output to /dev/null, so none of it has to be buffered here. The exit status is not looked at.
double runShell(const QString& script)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    process.waitForFinished(-1);
    return timer.elapsed() / 1000.0;
}

QString seconds(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" s");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const int size = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 100 * 1024;
    QTemporaryDir session;
    QString error;
    if (!TestSupport::startBenchmarkSession(session, QByteArray(kMimeTypes), &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    registerStructure();

    QTextStream out(stdout);
    QTemporaryDir files;
    const QStringList paths = writeFiles(files.path(), count, size);
    // The product is computed in 64 bits, as it can pass the range of int. The defaults give
    // 1,024,000,000 bytes, printed as 976 MB because the division drops the fraction.
    out << count << " files of " << size << " bytes (" << (qint64(count) * size) / (1024 * 1024) << " MB) in "
        << files.path() << "\n";
    out.flush();
    // Shared by the warm-up and both checksum runs, so they all read the same files. The names are
    // separated by null bytes to suit xargs -0.
    const QString list = QStringLiteral("find '") + files.path() + QStringLiteral("' -name '*.vhd' -print0");
    // Reads every file once before the first timer starts; without this, the first measured step
    // would also pay for the disk.
    runShell(list + QStringLiteral(" | xargs -0 cat > /dev/null"));

    // The design manager is the pool's "Design Factory": it registers itself when first asked for.
    TervalonCore::DesignManager::instance();
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    // The factory returns a plain QObject, and from here the pointer owns the design. The cast
    // gives null both when nothing was made and when the object is not a Design.
    std::unique_ptr<Design> design(qobject_cast<Design*>(made));
    if (!design) {
        QTextStream(stderr) << "No \"Custom Design\" could be made: the object pool has no design factory.\n";
        return 1;
    }
    design->setDesignName(QStringLiteral("bench"));
    design->setDesignStructureID(QStringLiteral("bench.versions"));
    design->setWorkingFolderPath(files.path(), false, Interfaces::IDesign::UseFolderAsIs, false);
    QElapsedTimer timer;
    timer.start();
    design->addDesignFiles(paths);
    out << "adding the files: " << seconds(timer.elapsed() / 1000.0) << "\n";

    timer.restart();
    // Timed apart from the version step below, whose figure also contains copying and history.
    // This is the value that the ratio at the end uses.
    const QString summary = design->generateHashInfo(AllDesignItems);
    const double hashing = timer.elapsed() / 1000.0;
    out << "hashing as a version step does: " << seconds(hashing) << " (" << summary << ")\n";

    timer.restart();
    // Has to come before previousVersionDiff(), as it creates the version to compare with. The
    // files are not changed in between.
    design->stepVersion(new DesignVersionStepInfo(QStringLiteral("bench"), QString()), 0, 1);
    out << "whole version step (copy, hashes, history): " << seconds(timer.elapsed() / 1000.0) << "\n";

    timer.restart();
    // The caller owns the returned diff. If it is null, the line below prints "differences found",
    // because only an existing diff can be identical.
    std::unique_ptr<DesignDiff> diff(design->previousVersionDiff(AllDesignItems));
    const double diffing = timer.elapsed() / 1000.0;
    out << "diff against the previous version: " << seconds(diffing) << " ("
        << (diff && diff->isIdentical() ? "identical" : "differences found") << ")\n";
    out.flush();

    // $(nproc) is expanded by the shell that runShell() starts, so the number of parallel
    // processes follows the machine.
    const QString parallel = QStringLiteral(" | xargs -0 -P\"$(nproc)\" ");
    const double md5 = runShell(list + parallel + QStringLiteral("md5sum > /dev/null"));
    const double sha1 = runShell(list + parallel + QStringLiteral("sha1sum > /dev/null"));
    out << "xargs -0 -P$(nproc) md5sum: " << seconds(md5) << "\n";
    out << "xargs -0 -P$(nproc) sha1sum: " << seconds(sha1) << "\n";
    // Values above 1 mean slower than md5sum: 2.0 s of hashing against 0.5 s prints 4.00x.
    out << "hashing / md5sum: " << QString::number(hashing / md5, 'f', 2) << "x, diff / md5sum: "
        << QString::number(diffing / md5, 'f', 2) << "x\n";
    return 0;
}
