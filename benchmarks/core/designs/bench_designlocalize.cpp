// Prints how long localizing a design of 10,000 files (half inside its
// working folder, half outside) into a new folder takes, beside "cp -r" of
// the same files in the same run, and the ratio of the two.
#include <testsupport/benchmarksession.h>
#include <designs/design.h>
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
#include <QTemporaryDir>
#include <QTextStream>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

// Only .vhd is given a type, so the .txt half of the files has no association in the structure
// below.
const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-bench-vhdl"><comment>VHDL</comment><glob pattern="*.vhd"/></mime-type>
</mime-info>
)";

// The folder specifications hdl and misc are also the sub-folders main looks into to count the
// localized files, so a change here has to be made there too.
void registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("Bench"));
    structure->setIdentifier(QStringLiteral("bench.structure"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("HDL"))->setWorkingFolderSpecification(QStringLiteral("hdl"));
    structure->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("misc"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-vhdl"), QStringLiteral("Sources::VHDL"),
                                  QStringLiteral("HDL"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
}

// Writes files numbered first to first + count - 1 and returns their paths. Since the number is
// part of the name, the two calls in main (0 to 4999 and 5000 to 9999) never produce the same file
// name, even though the files come from different roots.
QStringList writeFiles(const QString& folder, int first, int count)
{
    QStringList paths;
    for (int i = first; i < first + count; ++i) {
        const QString dir = folder + QStringLiteral("/d%1").arg(i / 500);
        // The second condition creates the folder when a range starts in the middle of a block of
        // 500: with first = 250, d0 would otherwise not be made.
        if (i % 500 == 0 || i == first)
            QDir().mkpath(dir);
        // Odd numbers become .vhd and even ones .txt, so each half of the design holds 2500 of
        // both.
        const QString path = dir + QStringLiteral("/file_%1.%2").arg(i).arg(i % 2 ? QStringLiteral("vhd")
                                                                                    : QStringLiteral("txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("-- bench\n");
        paths.append(QDir::toNativeSeparators(path));
    }
    return paths;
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

    const int count = 10000;
    QTemporaryDir scratch;
    const QString working_folder = scratch.filePath(QStringLiteral("work"));
    const QString outside = scratch.filePath(QStringLiteral("outside"));
    QStringList paths = writeFiles(working_folder, 0, count / 2);
    paths += writeFiles(outside, count / 2, count / 2);
    Design design(QStringLiteral("bench"), QStringLiteral("bench.structure"));
    // Set before the files are added, so the design already has its working folder when it
    // receives paths from inside and outside it.
    design.setWorkingFolderPath(working_folder, true, IDesign::UseFolderAsIs, false);
    design.addDesignFiles(paths);

    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    const bool localized = design.localizeDesign(
        QDir::toNativeSeparators(scratch.filePath(QStringLiteral("localized"))), IDesign::ExistingFolderAbort,
        QString(), {}, ItemFiles | ItemFolders, IDesign::LocalizeCopy, IDesign::ConflictOverwrite,
        IDesign::UseOldPaths, IDesign::DesignStructureSpecification);
    // Stopped before the copies are counted, so listing the result folders isn't timed.
    const qint64 localize_ms = timer.elapsed();
    // QDir::count() includes the "." and ".." entries, two in each of the two folders, hence the
    // 4: 5002 + 5002 - 4 = 10,000. It doesn't descend, so only files directly in hdl and misc are
    // counted.
    const int copied = int(QDir(scratch.filePath(QStringLiteral("localized/hdl"))).count()
                           + QDir(scratch.filePath(QStringLiteral("localized/misc"))).count()) - 4;

    // cp needs an existing folder as its target when given several sources. Creating it before the
    // restart keeps it out of cp's time.
    QDir().mkpath(scratch.filePath(QStringLiteral("copied")));
    timer.restart();
    // execute() blocks until cp ends and returns its exit code, or a negative value if it can't
    // start or crashes, so comparing with 0 covers all of these.
    const int cp = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), working_folder, outside,
                                                           scratch.filePath(QStringLiteral("copied"))});
    const qint64 cp_ms = timer.elapsed();

    // The divisor is at least 1, so a cp time that rounds down to 0 ms can't cause a division by
    // zero.
    out << count << " files (" << count / 2 << " outside the working folder): localized "
        << (localized ? "" : "(failed) ") << copied << " in " << localize_ms << " ms; cp -r "
        << (cp == 0 ? "" : "(failed) ") << "in " << cp_ms << " ms; ratio "
        << QString::number(double(localize_ms) / double(qMax<qint64>(cp_ms, 1)), 'f', 1) << "x\n";
    // Reads as (localized && cp == 0) ? 0 : 1. The copied count and the ratio are printed for the
    // reader and don't change the exit code.
    return localized && cp == 0 ? 0 : 1;
}
