// Prints how long a refresh of the "Altera Quartus Flow" takes on firmware
// designs of 1,000 and 10,000 VHDL files beside the time stat() takes on the
// same files (aim: within 2 times), and the CPU time the "Quartus Compile"
// step uses while the stand-in compile sleeps 2 s (aim: near zero, the wait
// idles in an event loop).
#include "quartusbenchmarksession.h"

#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <AlteraQuartusAddin/alteraextensions.h>
#include <FirmwareBase/firmwareplugin.h>

#include <builds/buildconfiguration.h>
#include <builds/buildmanager.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <testsupport/benchmarksession.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/stat.h>

using Plugins::Altera_Quartus_Parser;
using TervalonCore::BuildConfiguration;

namespace {

// The top level entity matches entity_0, the first file that writeProject names in the settings.
const QByteArray kTop = "set_global_assignment -name TOP_LEVEL_ENTITY entity_0\n";

// Adds user and system time of this process, seconds and microseconds apart: 1.7 s user and 0.6 s
// system give 1 * 1000 + 1300000 / 1000 = 2300. RUSAGE_SELF leaves out child processes, so what a
// started tool uses itself does not count.
qint64 cpuMilliseconds()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Makes the flow and hands it to the design. Null means that the flow could not be made or that
// the design refused it; a refused one is deleted here because nobody else has taken it. After
// success the caller must not delete the result.
BuildConfiguration* flowOn(TervalonCore::Interfaces::IDesign* design)
{
    Plugins::AlteraExtensions extensions;
    BuildConfiguration* configuration = extensions.buildConfiguration(QStringLiteral("Altera Quartus Flow"));
    if (configuration && !design->addBuildConfiguration(configuration)) {
        delete configuration;
        return nullptr;
    }
    return configuration;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    QTextStream out(stdout);
    QTemporaryDir session;
    QString error;
    if (!QuartusBenchmark::startSession(session, {QStringLiteral("design_structures"), QStringLiteral("builds/properties")},
                                        &error)) {
        out << "cannot start: " << error << "\n";
        return 1;
    }
    const QString install = session.filePath(QStringLiteral("quartus"));
    QDir().mkpath(install + QStringLiteral("/bin"));
    // The script needs the executable flag, since copyFile writes a new file and does not carry
    // the permissions over. The Tcl file goes into the same bin folder.
    if (!QuartusBenchmark::copyFile(QStringLiteral(TRV_QUARTUS_FIXTURES "/quartus_sh"), install + QStringLiteral("/bin/quartus_sh"), true)
        || !QuartusBenchmark::copyFile(QStringLiteral(TRV_QUARTUS_FIXTURES "/quartus_stub.tcl"), install + QStringLiteral("/bin/quartus_stub.tcl"))) {
        out << "cannot install the stand-in quartus_sh\n";
        return 1;
    }
    qputenv("QUARTUS_ROOTDIR", install.toUtf8());
    FirmwareBase::FirmwarePlugin firmware;
    QuartusBenchmark::startFirmware(&firmware);
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    TervalonCore::BuildManager::instance();
    // The compile step writes its project through the parser the design manager finds in the pool.
    auto* pooled = new Altera_Quartus_Parser;
    Core::CorvexaCoreApplication::objectManager()->registerObject(pooled, Core::CorvexaCategory(QString()));
    Altera_Quartus_Parser& parser = *pooled;
    const Altera_Quartus_Parser::ParserOptions silent(Altera_Quartus_Parser::SilentParsing);

    out << "Altera Quartus Flow refresh (times in ms)\n";
    // Each size has a folder of its own, p1000 and p10000, and its design is deleted before the
    // next one is read.
    for (int count : {1000, 10000}) {
        const QString folder = session.filePath(QStringLiteral("p%1").arg(count));
        if (!QuartusBenchmark::writeProject(folder, count, kTop)) {
            out << "cannot write the design of " << count << " files\n";
            return 1;
        }
        TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(
            folder + QStringLiteral("/top.qpf"), Altera_Quartus_Parser::projectFormat(), TervalonCore::AllDesignItems,
            silent, nullptr);
        BuildConfiguration* configuration = design ? flowOn(design) : nullptr;
        if (!configuration) {
            out << "cannot make the flow for " << count << " files\n";
            return 1;
        }
        configuration->refresh(); // the first refresh reads the Quartus version and lists
        // The paths are gathered before the timer starts, so neither the refresh nor the stat()
        // time includes walking the design.
        QStringList paths;
        for (TervalonCore::DesignFile* file : design->designFiles())
            paths << file->actualFilePath();
        QElapsedTimer timer;
        timer.start();
        configuration->refresh();
        // restart() returns the refresh time and begins the stat() time in one step.
        const qint64 refresh_ms = timer.restart();
        int present = 0;
        for (const QString& path : std::as_const(paths)) {
            // Found files are counted because a failing stat() may cost a different time: the
            // ratio means what it should only when the count printed equals the number of files.
            struct stat info = {};
            present += ::stat(QFile::encodeName(path).constData(), &info) == 0 ? 1 : 0;
        }
        // A thousand calls can finish in less than a millisecond, which elapsed() reports as 0.
        // The floor of 1 keeps the division valid: a refresh of 3 ms then prints a ratio of 3.
        const qint64 stat_ms = qMax<qint64>(1, timer.elapsed());
        out << count << " files: refresh " << refresh_ms << ", stat " << stat_ms << " (" << present
            << " found), ratio " << double(refresh_ms) / double(stat_ms) << "x\n";
        out.flush();
        delete design->objectBase();
    }

    // The compile step waiting for a 2 s compile.
    const QString folder = session.filePath(QStringLiteral("small"));
    if (!QuartusBenchmark::writeProject(folder, 10, kTop))
        return 1;
    TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(
        folder + QStringLiteral("/top.qpf"), Altera_Quartus_Parser::projectFormat(), TervalonCore::AllDesignItems,
        silent, nullptr);
    BuildConfiguration* configuration = design ? flowOn(design) : nullptr;
    if (!configuration)
        return 1;
    // Set only now, so that the refreshes timed above run without it; a child process takes the
    // environment as it is when it starts.
    qputenv("QUARTUS_STANDIN_SLEEP", "2");
    QElapsedTimer timer;
    timer.start();
    // Sampled right around startBuild, so parsing and making the flow stay out. A wait that spins
    // would add about 2000 ms here, one that sleeps in the event loop next to nothing.
    const qint64 cpu_before = cpuMilliseconds();
    // The figures hold only if this returns after the compile has ended. A wall time below 2000
    // would show that the compile was not waited for.
    const auto result = configuration->startBuild(BuildConfiguration::RunAll, true);
    const qint64 cpu_ms = cpuMilliseconds() - cpu_before;
    out << "Quartus Compile run with a 2000 ms compile: wall " << timer.elapsed() << ", CPU " << cpu_ms
        << (result == Core::Interfaces::ITask::TaskFailed ? " (failed)" : "") << "\n";
    // The log has to be read before the design is deleted, as the configuration was handed over to
    // that design.
    if (result == Core::Interfaces::ITask::TaskFailed)
        out << configuration->logText() << "\n";
    delete design->objectBase();
    return 0;
}
