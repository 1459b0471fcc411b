// Prints how long the standard parser takes to write and read design files
// of 1,000, 10,000 and 100,000 files with 500 properties, each figure a
// median beside the median time xmllint takes to merely parse the same file
// in the same run:
// - writing a new design (no cached document),
// - opening the file into a new design, with the peak memory it took over
//   the file's size,
// - saving the opened design after a change (the cached road, which writes
//   into the text the design was read from): its first save, which parses
//   that text (on as many designs opened anew as there are runs), and the
//   saves after it, which start from the document the previous save wrote.
// The written file lists its entries in path order, as files of other tools
// do, so that they do not follow the order of the design's tree nodes.
// Then texts with many characters to escape: a design whose description and
// one property each hold 200,000 and then 800,000 "&", written, opened and
// saved again; escaping is linear when the larger text takes about four
// times as long as the smaller one.
// Arguments: the file counts to measure (default 1000 10000 100000), "-r N"
// for the number of runs of each figure (default 5), "-e" to measure
// only the escaping and "-o" to write and open only (for a profiler).
#include <testsupport/benchmarksession.h>
#include <testsupport/processmemory.h>

#include <designs/design.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <malloc.h>
#include <functional>

using namespace TervalonCore;

namespace {

const int kProperties = 500;

QStringList writeFiles(const QString& folder, int count)
{
    static const char* const suffixes[] = {"vhd", "v", "xdc", "tcl"};
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/block_%1").arg(i / 500);
        if (i % 500 == 0)
            QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/file_%1.%2").arg(i).arg(QLatin1String(suffixes[i % 4]));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("-- bench\n");
        paths.append(path);
    }
    return paths;
}

QVariant propertyValue(int i)
{
    switch (i % 4) {
    case 0:
        return QStringLiteral("value %1 <&>").arg(i);
    case 1:
        return i;
    case 2:
        return i % 3 == 0;
    default:
        return QStringList{QStringLiteral("a%1").arg(i), QStringLiteral("b,c")};
    }
}

struct Figure
{
    qint64 us = 0;
    qint64 memoryKb = 0;
};

// The median of runs of work in microseconds, and the largest growth of
// resident memory over what the process held before a run.
Figure measure(int runs, const std::function<bool()>& work)
{
    QList<qint64> times;
    Figure figure;
    for (int i = 0; i < runs; ++i) {
        // Memory freed by earlier runs goes back to the system first, so that
        // a run's growth is not hidden in what the allocator kept.
        malloc_trim(0);
        TestSupport::resetPeakMemory();
        const qint64 before = TestSupport::processStatusKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return Figure{-1, 0};
        times.append(timer.nsecsElapsed() / 1000);
        figure.memoryKb = std::max(figure.memoryKb, TestSupport::processStatusKb("VmHWM:") - before);
    }
    std::sort(times.begin(), times.end());
    figure.us = times.at(times.size() / 2);
    return figure;
}

qint64 xmllintUs(const QString& xmllint, const QString& path, int runs)
{
    if (xmllint.isEmpty())
        return -1;
    return measure(runs, [&] {
               QProcess process;
               process.start(xmllint, QStringList{QStringLiteral("--noout"), path});
               return process.waitForFinished(-1) && process.exitCode() == 0;
           })
        .us;
}

// One line: the median, the time per file, the ratio to xmllint on the same
// file and the memory the run took over the file's size.
void report(QTextStream& out, const char* what, int files, const Figure& figure, qint64 xmllint_us,
            qint64 file_size)
{
    out << QStringLiteral("  %1 %2 ms  %3 us/file  %4x xmllint  memory %5 MB = %6x file\n")
               .arg(QLatin1String(what), -12)
               .arg(figure.us / 1000.0, 9, 'f', 1)
               .arg(double(figure.us) / files, 7, 'f', 1)
               .arg(xmllint_us > 0 ? double(figure.us) / xmllint_us : 0.0, 5, 'f', 2)
               .arg(figure.memoryKb / 1024.0, 7, 'f', 1)
               .arg(file_size > 0 ? figure.memoryKb * 1024.0 / file_size : 0.0, 5, 'f', 1);
    out.flush();
}

bool interleaveEntries(const QString& path)
{
    QFile file(path);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return false;
    file.close();
    QDomElement sets = doc.documentElement().firstChildElement(QStringLiteral("spirit:fileSets"));
    for (QDomElement set = sets.firstChildElement(QStringLiteral("spirit:fileSet")); !set.isNull();
         set = set.nextSiblingElement(QStringLiteral("spirit:fileSet"))) {
        QList<QDomElement> entries;
        for (QDomElement entry = set.firstChildElement(QStringLiteral("spirit:file")); !entry.isNull();
             entry = entry.nextSiblingElement(QStringLiteral("spirit:file")))
            entries.append(entry);
        std::sort(entries.begin(), entries.end(), [](const QDomElement& a, const QDomElement& b) {
            return a.firstChildElement(QStringLiteral("spirit:name")).text()
                   < b.firstChildElement(QStringLiteral("spirit:name")).text();
        });
        for (QDomElement& entry : entries)
            set.appendChild(entry);
    }
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(doc.toByteArray(2)) > 0;
}

bool measureSize(QTextStream& out, QTextStream& err, int files, int runs, const QString& xmllint, bool open_only)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.tvd.xml"));
    const QStringList paths = writeFiles(folder.path(), files);
    Figure write;
    {
        Design design(QStringLiteral("bench"), QStringLiteral("bench.roundtrip"));
        design.setWorkingFolderPath(folder.path(), true, Interfaces::IDesign::UseFolderAsIs, false);
        const int added = int(design.addDesignFiles(paths).count());
        for (int i = 0; i < kProperties; ++i)
            design.addDesignProperty(QStringLiteral("Bench Property %1").arg(i), propertyValue(i));
        if (added != files) {
            err << "added " << added << " of " << files << " files\n";
            return false;
        }
        // A new design every run: the first write keeps the text it wrote.
        write = measure(runs, [&] {
            design.setImportedFileContentsCache(QString());
            return DesignManager::instance()->parseDesignToFile(&design, path);
        });
    }
    if (write.us < 0) {
        err << "writing failed\n";
        return false;
    }
    // Files of other tools and older versions list their files in their own
    // order, not node by node as the design's tree holds them: the entries
    // are put in path order, which mixes the nodes.
    if (!interleaveEntries(path)) {
        err << "rewriting the file entries failed\n";
        return false;
    }
    const qint64 size = QFileInfo(path).size();
    const qint64 lint_new = xmllintUs(xmllint, path, runs);
    out << files << " files and " << kProperties << " properties, " << size / 1024 << " kB; xmllint --noout "
        << lint_new / 1000.0 << " ms\n";
    report(out, "write new", files, write, lint_new, size);

    const Figure open = measure(runs, [&] {
        Interfaces::IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
        if (!read || read->designFiles().count() != files)
            return false;
        Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
        delete read->objectBase();
        return true;
    });
    if (open.us < 0) {
        err << "reading failed\n";
        return false;
    }
    report(out, "open", files, open, lint_new, size);
    out << "  open goals: at most 1.0x xmllint and 6x the file\n";

    // What an open design keeps per file once the reading is over: the
    // resident growth after the allocator gave back what it could.
    malloc_trim(0);
    const qint64 before_kb = TestSupport::processStatusKb("VmRSS:");
    Interfaces::IDesign* opened = DesignManager::instance()->parseDesignFromFile(path);
    if (!opened) {
        err << "reading failed\n";
        return false;
    }
    malloc_trim(0);
    const qint64 kept_kb = TestSupport::processStatusKb("VmRSS:") - before_kb;
    out << QStringLiteral("  kept by the open design: %1 MB = %2 bytes per file (the file's text %3 bytes per file)\n")
               .arg(kept_kb / 1024.0, 0, 'f', 1)
               .arg(kept_kb * 1024 / files)
               .arg(size / files);
    out.flush();
    if (open_only) {
        Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
        delete opened->objectBase();
        return true;
    }
    int change = 0;
    const auto save_changed = [&] {
        opened->setDesignPropertyValue(QStringLiteral("Bench Property 0"), QStringLiteral("changed %1").arg(++change));
        return DesignManager::instance()->parseDesignToFile(opened, path);
    };
    // The first save of a design just opened, on as many designs opened
    // anew as the other figures have runs: one save alone, synced to a busy
    // disk, varies by half its time.
    QList<qint64> first_saves;
    Figure first_save;
    for (int i = 0; i < runs && first_save.us >= 0; ++i) {
        if (i > 0) {
            Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
            delete opened->objectBase();
            opened = DesignManager::instance()->parseDesignFromFile(path);
            if (!opened) {
                err << "reading the saved design failed\n";
                return false;
            }
        }
        const Figure one = measure(1, save_changed);
        first_save.us = one.us;
        first_save.memoryKb = std::max(first_save.memoryKb, one.memoryKb);
        first_saves.append(one.us);
    }
    if (first_save.us >= 0) {
        std::sort(first_saves.begin(), first_saves.end());
        first_save.us = first_saves.at(first_saves.size() / 2);
    }
    const Figure save = measure(runs, save_changed);
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    delete opened->objectBase();
    if (first_save.us < 0 || save.us < 0) {
        err << "saving the opened design failed\n";
        return false;
    }
    const qint64 saved_size = QFileInfo(path).size();
    const qint64 lint_saved = xmllintUs(xmllint, path, runs);
    report(out, "first save", files, first_save, lint_saved, saved_size);
    report(out, "save again", files, save, lint_saved, saved_size);
    return true;
}

// One line of the escaping figures: the median, the time per character of
// text and the ratio to xmllint on the same file.
void reportEscaping(QTextStream& out, const char* what, int characters, const Figure& figure, qint64 xmllint_us)
{
    out << QStringLiteral("  %1 %2 ms  %3 ns/char  %4x xmllint\n")
               .arg(QLatin1String(what), -12)
               .arg(figure.us / 1000.0, 9, 'f', 1)
               .arg(figure.us * 1000.0 / characters, 7, 'f', 1)
               .arg(xmllint_us > 0 ? double(figure.us) / xmllint_us : 0.0, 5, 'f', 2);
    out.flush();
}

// The write time, so that the caller can compare the sizes.
qint64 measureEscaping(QTextStream& out, QTextStream& err, int characters, int runs, const QString& xmllint)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("escapes.tvd.xml"));
    const QString text(characters, QLatin1Char('&'));
    Figure write;
    {
        Design design(QStringLiteral("escapes"), QStringLiteral("bench.roundtrip"));
        design.setWorkingFolderPath(folder.path(), true, Interfaces::IDesign::UseFolderAsIs, false);
        design.setDesignDescription(text);
        design.addDesignProperty(QStringLiteral("Ampersands"), text);
        write = measure(runs, [&] {
            design.setImportedFileContentsCache(QString());
            return DesignManager::instance()->parseDesignToFile(&design, path);
        });
    }
    if (write.us < 0) {
        err << "writing the texts to escape failed\n";
        return -1;
    }
    const qint64 size = QFileInfo(path).size();
    const qint64 lint = xmllintUs(xmllint, path, runs);
    out << characters << " \"&\" in the description and in a property, " << size / 1024 << " kB; xmllint --noout "
        << lint / 1000.0 << " ms\n";
    reportEscaping(out, "write new", 2 * characters, write, lint);
    const Figure open = measure(runs, [&] {
        Interfaces::IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
        if (!read || read->designDescription() != text)
            return false;
        Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
        delete read->objectBase();
        return true;
    });
    if (open.us < 0) {
        err << "reading the texts to escape failed\n";
        return -1;
    }
    reportEscaping(out, "open", 2 * characters, open, lint);
    Interfaces::IDesign* opened = DesignManager::instance()->parseDesignFromFile(path);
    if (!opened) {
        err << "reading the texts to escape failed\n";
        return -1;
    }
    int change = 0;
    const Figure save = measure(runs, [&] {
        opened->setDesignPropertyValue(QStringLiteral("Ampersands"), text + QString::number(++change));
        return DesignManager::instance()->parseDesignToFile(opened, path);
    });
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    delete opened->objectBase();
    if (save.us < 0) {
        err << "saving the texts to escape failed\n";
        return -1;
    }
    reportEscaping(out, "save again", 2 * characters, save, lint);
    return write.us;
}

bool measureEscapes(QTextStream& out, QTextStream& err, int runs, const QString& xmllint)
{
    const qint64 small = measureEscaping(out, err, 200000, runs, xmllint);
    const qint64 large = measureEscaping(out, err, 800000, runs, xmllint);
    if (small <= 0 || large <= 0)
        return false;
    out << QStringLiteral("  four times the text took %1 times as long to write (linear: about 4)\n")
               .arg(double(large) / small, 0, 'f', 1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QList<int> sizes;
    int runs = 5;
    bool escapes_only = false;
    bool open_only = false;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-r") && i + 1 < arguments.size())
            runs = std::max(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("-e"))
            escapes_only = true;
        else if (arguments.at(i) == QLatin1String("-o"))
            open_only = true;
        else if (arguments.at(i).toInt() > 0)
            sizes.append(arguments.at(i).toInt());
    }
    if (sizes.isEmpty() && !escapes_only)
        sizes = {1000, 10000, 100000};

    QTemporaryDir session;
    TestSupport::startBenchmarkSession(session);
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    QObject* plugin = loader.instance();
    if (!plugin) {
        err << loader.errorString() << "\n";
        return 1;
    }
    Core::CorvexaCoreApplication::objectManager()->registerObject(plugin);
    // The workbench's own mime types classify the files as they do in use:
    // without them ".vhd" and ".xdc" would be told apart by their content.
    QString mime_error;
    if (!DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_MIME_TYPES_FILE), &mime_error)) {
        err << mime_error << "\n";
        return 1;
    }
    auto* structure = new DesignStructure(QStringLiteral("bench.roundtrip"));
    structure->setIdentifier(QStringLiteral("bench.roundtrip"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("HDL"));
    structure->addFileAssociation(QStringLiteral("text/x-vhdl"), QStringLiteral("HDL::Sources"), QStringLiteral("HDL"));
    DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("bench.roundtrip"));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        out << "xmllint not found: no baseline\n";
    QFile load(QStringLiteral("/proc/loadavg"));
    out << "medians of " << runs << " runs; load "
        << (load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readLine()) : QStringLiteral("unknown\n"));
    bool ok = true;
    for (int files : std::as_const(sizes))
        ok = measureSize(out, err, files, runs, xmllint, open_only) && ok;
    if (!open_only)
        ok = measureEscapes(out, err, runs, xmllint) && ok;
    Core::CorvexaCoreApplication::objectManager()->removeObject(plugin);
    return ok ? 0 : 1;
}
