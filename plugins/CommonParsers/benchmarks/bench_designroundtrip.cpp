// Prints how long writing a design of 10,000 files and 500 properties to a
// design file through the standard parser takes, and reading it back into a
// new design, with the process's peak memory during each; beside them the
// time xmllint takes to merely parse the same file.
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

using namespace TervalonCore;

namespace {

// With 500 files to a folder, as writeFiles lays them out, this makes 20 folders.
const int kFiles = 10000;
const int kProperties = 500;

// Peak resident memory of the process in kB (VmHWM), 0 where unknown.
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Reads everything at once because files under /proc report a size of zero. A line such as
    // "VmHWM:   20480 kB" loses its six-character label, is trimmed to "20480 kB" and yields
    // 20480.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts a new peak from the current resident memory, where the kernel allows it.
void resetPeakMemory()
{
    // Writing 5 resets VmHWM to the current resident size. If the file cannot be opened, the peak
    // simply runs on and a later figure includes the earlier phases.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QStringList writeFiles(const QString& folder, int count)
{
    static const char* const suffixes[] = {"vhd", "v", "xdc", "tcl"};
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/block_%1").arg(i / 500);
        // The folder is created at its first index, before any file in it is opened. File 501, for
        // example, becomes block_1/file_501.v, since 501 / 500 is 1 and 501 % 4 is 1.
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
    // Cycles through string, integer, boolean and string list, so 500 properties give 125 of each.
    // The strings contain characters that XML must escape, and the list has an element with a
    // comma inside. Booleans vary too: 2 gives false, 6 gives true.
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

void report(QTextStream& out, const char* what, qint64 ms, qint64 peak_kb)
{
    // Integer division rounds down to whole megabytes, and an unknown peak prints as 0 MB.
    out << what << ": " << ms << " ms, peak memory " << peak_kb / 1024 << " MB\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication constructor, which picks the platform plugin; offscreen lets
    // the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QTemporaryDir session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The macro must expand to a string literal, because it is joined with the file name at
    // compile time.
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    QObject* plugin = loader.instance();
    if (!plugin) {
        err << loader.errorString() << "\n";
        return 1;
    }
    Core::CorvexaCoreApplication::objectManager()->registerObject(plugin);
    // The same identifier is used for registration and for the Design below, and the
    // unassigned-files node must carry the name of the node added after it.
    auto* structure = new DesignStructure(QStringLiteral("bench.roundtrip"));
    structure->setIdentifier(QStringLiteral("bench.roundtrip"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"));
    DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("bench.roundtrip"));

    QTemporaryDir files;
    // The inner block destroys the written design before reading starts, so the two designs never
    // exist together.
    const QString path = files.filePath(QStringLiteral("bench.tvd.xml"));
    {
        Design design(QStringLiteral("bench"), QStringLiteral("bench.roundtrip"));
        design.setWorkingFolderPath(files.path(), true, Interfaces::IDesign::UseFolderAsIs, false);
        // Creating the files and filling the design happens before the timer starts, so neither
        // counts towards the write time.
        const int added = int(design.addDesignFiles(writeFiles(files.path(), kFiles)).count());
        for (int i = 0; i < kProperties; ++i)
            design.addDesignProperty(QStringLiteral("Bench Property %1").arg(i), propertyValue(i));
        out << "design of " << added << " files and " << kProperties << " properties\n";

        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        if (!DesignManager::instance()->parseDesignToFile(&design, path)) {
            err << "writing failed\n";
            return 1;
        }
        report(out, "write", timer.elapsed(), peakMemoryKb());
    }
    out << "file size " << QFileInfo(path).size() / 1024 << " kB\n";

    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    Interfaces::IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    // Taken at once, so that reading the peak memory and printing are not timed.
    const qint64 read_ms = timer.elapsed();
    if (!read) {
        err << "reading failed\n";
        return 1;
    }
    report(out, "read", read_ms, peakMemoryKb());
    out << "read back " << read->designFiles().count() << " files\n";
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    // The design returned by the parser belongs to main, which deletes it through its QObject
    // base.
    delete read->objectBase();

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        out << "xmllint not found\n";
    } else {
        QProcess process;
        // Restarted before the launch, so the figure includes starting the process as well as
        // parsing.
        timer.restart();
        process.start(xmllint, QStringList{QStringLiteral("--noout"), path});
        // Waits without a time limit, as the default of 30 seconds could cut off a slow parse. The
        // printed exit code shows whether xmllint accepted the file.
        process.waitForFinished(-1);
        out << "xmllint --noout: " << timer.elapsed() << " ms (exit code " << process.exitCode() << ")\n";
    }
    out.flush();
    Core::CorvexaCoreApplication::objectManager()->removeObject(plugin);
    return 0;
}
