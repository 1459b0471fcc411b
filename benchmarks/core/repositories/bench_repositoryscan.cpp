// Scans a generated repository of many designs, with every plug-in loaded,
// and prints how long the scan takes, from scan() until the tree is rebuilt,
// beside the time that "find" takes to list the design files plus reading
// each of them once. Both are
// run several times, alternately, and their medians compared: a busy machine
// varies a single run by more than the difference measured.
//
//   bench_repositoryscan [designs] [files per design] [runs]   (default 1000 100 5)

#include <repositories/repositorymanager.h>
#include <repositories/repositoryscanner.h>
#include <interfaces/idesignparser.h>
#include <corvexacore/task.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <extensionsystem/extensionsystemcore.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace TervalonCore;

namespace {

// A file that cannot be opened and a short write both count as failure.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// designs folders, each a design file and files_per_design - 1 sources in
// two sub-folders.
bool generate(const QString& root, int designs, int files_per_design)
{
    for (int i = 0; i < designs; ++i) {
        // The two remainders spread the designs over 7 * 13 = 91 vendor and library folders, and i
        // keeps each folder unique: design 15 goes to vendor1/lib2/design15.
        const QString folder = QStringLiteral("%1/vendor%2/lib%3/design%4").arg(root).arg(i % 7).arg(i % 13).arg(i);
        if (!QDir().mkpath(folder + QStringLiteral("/src")) || !QDir().mkpath(folder + QStringLiteral("/sim")))
            return false;
        // Two neighbouring designs share a name and differ in version: 14 becomes Design7 version
        // 1.0 and 15 becomes Design7 version 1.1. Their vendor and library differ too, as these
        // follow the remainders used for the folder.
        const QByteArray xml = QStringLiteral("<?xml version=\"1.0\"?>\n<spirit:component xmlns:spirit=\"s\">"
                                              "<spirit:vendor>Vendor%1</spirit:vendor><spirit:library>Lib%2</spirit:library>"
                                              "<spirit:name>Design%3</spirit:name><spirit:version>1.%4</spirit:version>"
                                              "<spirit:description>Generated</spirit:description></spirit:component>\n")
                                   .arg(i % 7)
                                   .arg(i % 13)
                                   .arg(i / 2)
                                   .arg(i % 2)
                                   .toUtf8();
        if (!writeFile(QStringLiteral("%1/design%2.tvd.xml").arg(folder).arg(i), xml))
            return false;
        // Starts at 1 because the design file written above counts as the first file. With 100
        // files per design that leaves 99 sources, the 50 odd ones in src and the 49 even ones in
        // sim.
        for (int f = 1; f < files_per_design; ++f) {
            const QString sub = f % 2 ? QStringLiteral("src") : QStringLiteral("sim");
            if (!writeFile(QStringLiteral("%1/%2/unit%3.vhd").arg(folder, sub).arg(f), "entity e is end;\n"))
                return false;
        }
    }
    return true;
}

// The clock covers finding the files, starting the processes and reading each file, which is the
// least work a scan of the same tree would have to do with these tools.
qint64 baseline(const QString& root)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-name"), QStringLiteral("*.tvd.xml")});
    find.waitForFinished(-1);
    // The output ends in a newline, so a plain split would leave an empty last entry, which cat
    // would get as a file name.
    const QStringList files = QString::fromLocal8Bit(find.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Passes at most 500 paths to one cat, which keeps the argument list short. 1,000 designs take
    // two runs; mid() simply returns fewer paths for the last batch.
    for (int first = 0; first < files.size(); first += 500) {
        QProcess cat;
        // Sends the contents to the null device, so that this process does not spend time and
        // memory on collecting them.
        cat.setStandardOutputFile(QProcess::nullDevice());
        cat.start(QStringLiteral("cat"), files.mid(first, 500));
        cat.waitForFinished(-1);
    }
    return timer.elapsed();
}

// The machine's load, which the figures depend on.
QString loadAverage()
{
    // Both results end in a newline, the one from the file and the fallback, which is why the line
    // printed in main() with this text has none of its own.
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()) : QStringLiteral("unknown\n");
}

// Takes a copy, so sorting leaves the caller's list in order of the runs. With an even count it
// returns the upper of the two middle values: 4, 6, 8, 10 gives 8. An empty list gives 0.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Turns the scan, which reports its end by a signal, into a blocking call. scanCompleted has to
// arrive while exec() is running, since quit() has no effect on a loop that has not started.
qint64 scanOnce(RepositoryManager* manager)
{
    QElapsedTimer timer;
    QEventLoop loop;
    QObject::connect(manager, &RepositoryManager::scanCompleted, &loop, &QEventLoop::quit);
    timer.start();
    manager->scan();
    loop.exec();
    return timer.elapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    // Only fills in a default, so a platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int designs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int files_per_design = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    // At least one run is needed for a median. An argument that is not a number also ends up as 1,
    // since toInt() returns 0 for it.
    const int runs = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;
    QTemporaryDir session;
    QTemporaryDir repository;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());

    // Every plug-in built, as the programs load them: each one's design
    // parsers are asked about the files the scan finds.
    ExtensionSystem::ExtensionSystemCore* plugins = ExtensionSystem::ExtensionSystemCore::instance();
    plugins->setPluginPaths({QStringLiteral(TRV_PLUGIN_OUTPUT_DIR)});
    plugins->initialize();
    QObject* parsers = nullptr;
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QStringLiteral("com.Core.Interfaces.IDesignParser/1.0"))) {
        // Comparing with a QByteArray compares the text of the class name; two plain char pointers
        // would be compared by address.
        if (object->metaObject()->className() == QByteArrayLiteral("Plugins::CommonParsers"))
            parsers = object;
    }
    // Checked before the repository is generated, so a failed plug-in load ends the program before
    // the slow part.
    if (!parsers) {
        std::fprintf(stderr, "Cannot load the standard design parsers from %s\n", TRV_PLUGIN_OUTPUT_DIR);
        return 1;
    }
    std::printf("%d plug-ins loaded; load %s", int(plugins->activePlugins().size()), qPrintable(loadAverage()));
    const QString root = repository.path();
    QElapsedTimer generation;
    generation.start();
    if (!generate(root, designs, files_per_design)) {
        std::fprintf(stderr, "Cannot generate the repository in %s\n", qPrintable(root));
        return 1;
    }
    std::printf("Generated %d designs in %d files in %.1f s\n", designs, designs * files_per_design,
                generation.elapsed() / 1000.0);

    VcsManager::instance()->setEnableRepositoryVcsInfo(false);
    RepositoryManager* manager = RepositoryManager::instance();
    manager->initialize();
    // Drops whatever repositories the manager already knows, so that the timed scans and the item
    // count printed later cover the generated tree alone.
    manager->removeAllRepositories();
    manager->addRepository(root, true);

    // Warm both up once, so that both read from the file-system cache.
    baseline(root);
    scanOnce(manager);
    QList<qint64> bases;
    QList<qint64> scans;
    for (int run = 0; run < runs; ++run) {
        bases.append(baseline(root));
        scans.append(scanOnce(manager));
    }
    const qint64 base = median(bases);
    const qint64 scan = median(scans);
    std::printf("find + cat of each design file: %lld ms (median of %d)\n", base, runs);
    std::printf("repository scan until the tree is rebuilt: %lld ms (median of %d, %d items)\n", scan, runs,
                int(manager->repositoryItems().size()));
    // The partial figures from here on are measured once each, after the alternating runs. They
    // show where time goes but need not add up to the median scan time.
    QElapsedTimer search;
    search.start();
    const int found = int(RepositoryScanner::findDesignFiles({root}, {QStringLiteral("*tvd.xml"), QStringLiteral("*xml")},
                                                            QStringLiteral("*.svn"))
                              .size());
    std::printf("of which the search for the %d design files alone: %lld ms\n", found, search.elapsed());
    // This second search falls between the two timers, so it counts towards neither the search
    // figure above nor the reading figure below.
    const QStringList files = RepositoryScanner::findDesignFiles({root}, {QStringLiteral("*tvd.xml")}, QString());
    auto* parser = qobject_cast<Interfaces::IDesignParser*>(parsers);
    Core::Task task(QStringLiteral("Reading"), true);
    task.setLogContext(0);
    QElapsedTimer reading;
    reading.start();
    // Reads the files one after another on this thread and drops the results; only the time
    // matters.
    for (const QString& file : files)
        parser->extractDesignParametersFromFile(file, &task);
    std::printf("of which reading the design files alone: %lld ms\n", reading.elapsed());
    QElapsedTimer rebuild;
    rebuild.start();
    manager->refreshRepositoryTree();
    std::printf("of which the rebuild of the tree alone: %lld ms\n", rebuild.elapsed());
    // A scan of 200 ms against a baseline of 800 ms prints 0.25. A baseline of 0 ms prints 0.00
    // instead of dividing by zero. The goal is only printed: the program returns 0 whatever the
    // ratio is.
    std::printf("ratio: %.2f (goal: at most 0.5)\n", base > 0 ? double(scan) / double(base) : 0.0);
    // Shuts down in the reverse order of the set-up: the manager first, then the plug-ins, which
    // were loaded before it.
    manager->finalize();
    plugins->finalize();
    return 0;
}
