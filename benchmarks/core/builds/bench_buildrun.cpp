// Times a build of many short custom-command steps beside a shell loop that
// runs the same commands, first with the core alone and then with every
// plug-in loaded as the programs load them (their providers and extensions
// are asked around each step), then with a large design open (the program
// holds far more memory) and beside many processes of the machine's, where
// a step's cost is to stay what it was; and measures the CPU the build
// itself uses while a long tool runs. Each figure is the median of
// alternating runs of the build and the loop. Last, a step whose tool writes
// many megabytes in one line without a line end beside one that writes as
// much in short lines: reading a tool's output takes time in its size alone.
// Prints figures; asserts nothing.
//
//     bench_buildrun [steps=100] [program=/bin/true] [sleep seconds=2] [runs=5]
//                    [design files=100000] [processes=1200] [output MB=50]

#include <builds/buildconfiguration.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/buildstepproperty.h>
#include <designs/design.h>
#include <manager/designmanager.h>
#include <testsupport/benchmarksession.h>

#include <corvexagui/corvexaapplication.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/logger.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using TervalonCore::BuildConfiguration;

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void addStep(BuildConfiguration* configuration, const QString& program, const QString& arguments)
{
    auto* step = new TervalonCore::BuildStepCustomCommand;
    configuration->buildStepList(2)->insertStep(configuration->buildStepList(2)->count(), step);
    for (const char* name : {"Command", "Additional Arguments", "Working Directory"})
        step->propertyManager()->addProperty(QLatin1String(name))->setType(TervalonCore::BuildStepProperty::TypeString);
    step->propertyManager()->setPropertyValueString(QStringLiteral("Command"), program);
    step->propertyManager()->setPropertyValueString(QStringLiteral("Additional Arguments"), arguments);
}

double loopSeconds(int steps, const QString& program)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("i=0; while [ $i -lt %1 ]; do \"$0\"; i=$((i+1)); done")
                                           .arg(steps),
                                       program});
    shell.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// The machine's load, which the figures depend on.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()) : QStringLiteral("unknown\n");
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// The build of the configuration and the shell loop, alternately, runs times;
// prints their medians and the median of the per-run ratios.
void compareWithLoop(BuildConfiguration* configuration, int steps, const QString& program, int runs,
                     const char* label)
{
    QList<double> builds;
    QList<double> loops;
    QList<double> ratios;
    int result = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        result = int(configuration->startBuild(BuildConfiguration::RunAll, true));
        const double build = timer.nsecsElapsed() / 1e9;
        const double loop = loopSeconds(steps, program);
        builds.append(build);
        loops.append(loop);
        ratios.append(loop > 0 ? build / loop : 0.0);
    }
    const double build = median(builds);
    const double loop = median(loops);
    std::printf("%s: %d steps of %s: build %.3f s (%.2f ms a step, result %d), sh loop %.3f s (%.2f ms a step); "
                "build/loop %.2f (goal: at most 1.3), overhead %.2f ms a step\n",
                label, steps, qPrintable(program), build, build * 1000 / steps, result, loop, loop * 1000 / steps,
                median(ratios), (build - loop) * 1000 / steps);
    std::fflush(stdout);
}

// A design of count files, written into folder, held open beside the build.
void openLargeDesign(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/f%1.vhd").arg(i);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            paths << path;
    }
    auto* design = new TervalonCore::Design(QStringLiteral("large"), QStringLiteral("bench.large"));
    design->setWorkingFolderPath(folder, true, TervalonCore::Interfaces::IDesign::UseFolderAsIs, false);
    design->addDesignFiles(paths, nullptr, false, true, false);
    TervalonCore::DesignManager::instance()->addDesign(design, true);
}

// The resident memory of this process, in MB.
long residentMegabytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.value(1).toLong() * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// count sleeping processes in a process group of their own, which the
// caller ends by the group's id; 0 when they could not be had.
pid_t startSleepers(int count)
{
    auto* sleepers = new QProcess;
    sleepers->setChildProcessModifier([] { ::setpgid(0, 0); });
    sleepers->start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("i=0; while [ $i -lt %1 ]; do sleep 3600 & i=$((i+1)); done; echo ready; wait")
                         .arg(count)});
    if (!sleepers->waitForStarted(10000) || !sleepers->waitForReadyRead(120000))
        return 0;
    return pid_t(sleepers->processId());
}

// A build of one step that runs tool, timed.
double stepSeconds(TervalonCore::Design* design, const QString& tool, int* result)
{
    BuildConfiguration configuration(QStringLiteral("Output"));
    configuration.setDesign(design);
    addStep(&configuration, tool, QString());
    configuration.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    QElapsedTimer timer;
    timer.start();
    *result = int(configuration.startBuild(BuildConfiguration::RunAll, true));
    return timer.nsecsElapsed() / 1e9;
}

// The tool alone, its output thrown away.
double toolSeconds(const QString& tool)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" >/dev/null"), tool});
    shell.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

QString writeTool(const QTemporaryDir& work, const QString& name, const QString& script)
{
    QFile file(work.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return QString();
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return file.fileName();
}

// A step whose tool writes megabytes in one line without a line end, beside
// one whose tool writes as much in lines of 80 bytes, alternately runs times;
// prints their medians beside the tools alone.
void compareOutputShapes(TervalonCore::Design* design, const QTemporaryDir& work, int megabytes, int runs)
{
    const qint64 bytes = qint64(megabytes) << 20;
    const QString oneLine = writeTool(work, QStringLiteral("one-line.sh"),
                                      QStringLiteral("#!/bin/sh\nhead -c %1 /dev/zero | tr '\\0' x\n").arg(bytes));
    const QString shortLines =
        writeTool(work, QStringLiteral("short-lines.sh"),
                  QStringLiteral("#!/bin/sh\nyes %1 | head -c %2\n").arg(QString(79, QLatin1Char('x'))).arg(bytes));
    QList<double> long_steps;
    QList<double> short_steps;
    QList<double> long_tools;
    QList<double> short_tools;
    QList<double> ratios;
    int long_result = 0;
    int short_result = 0;
    for (int run = 0; run < runs; ++run) {
        long_steps.append(stepSeconds(design, oneLine, &long_result));
        short_steps.append(stepSeconds(design, shortLines, &short_result));
        long_tools.append(toolSeconds(oneLine));
        short_tools.append(toolSeconds(shortLines));
        ratios.append(short_steps.last() > 0 ? long_steps.last() / short_steps.last() : 0.0);
    }
    std::printf("a tool's output of %d MB: in one line without line end %.3f s (result %d; the tool alone %.3f s), "
                "in lines of 80 bytes %.3f s (result %d; the tool alone %.3f s); "
                "one line/short lines %.2f (goal: at most 2)\n",
                megabytes, median(long_steps), long_result, median(long_tools), median(short_steps), short_result,
                median(short_tools), median(ratios));
    std::fflush(stdout);
}

int processCount()
{
    return int(QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[1-9]*")}, QDir::Dirs).size());
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int steps = args.size() > 1 ? args.at(1).toInt() : 100;
    const QString program = args.size() > 2 ? args.at(2) : QStringLiteral("/bin/true");
    const QString sleepSeconds = args.size() > 3 ? args.at(3) : QStringLiteral("2");
    const int runs = args.size() > 4 ? std::max(1, args.at(4).toInt()) : 5;
    const int designFiles = args.size() > 5 ? args.at(5).toInt() : 100000;
    const int processes = args.size() > 6 ? args.at(6).toInt() : 1200;
    const int outputMegabytes = args.size() > 7 ? args.at(7).toInt() : 50;

    QTemporaryDir work;
    TestSupport::startBenchmarkSession(work);
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    Logging::Logger::instance()->toggleQtMsgEngine(false);
    TervalonCore::Design design(QStringLiteral("bench"));
    const QString folder = work.filePath(QStringLiteral("design"));
    QDir().mkpath(folder);
    design.setWorkingFolderPath(folder, true, TervalonCore::Interfaces::IDesign::UseFolderAsIs, false);

    BuildConfiguration many(QStringLiteral("Many"));
    many.setDesign(&design);
    for (int i = 0; i < steps; ++i)
        addStep(&many, program, QString());
    many.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    std::printf("load: %s", qPrintable(loadAverage()));
    compareWithLoop(&many, steps, program, runs, "core alone");

    // The plug-ins the programs load, from beside the programs.
    ExtensionSystem::ExtensionSystemCore* plugins = ExtensionSystem::ExtensionSystemCore::instance();
    plugins->initialize();
    std::printf("%d plug-ins loaded\n", int(plugins->activePlugins().size()));
    compareWithLoop(&many, steps, program, runs, "every plug-in");

    const long before = residentMegabytes();
    openLargeDesign(work.filePath(QStringLiteral("large")), designFiles);
    std::printf("a design of %d files open: %ld MB resident (%ld MB before)\n", designFiles, residentMegabytes(),
                before);
    compareWithLoop(&many, steps, program, runs, "large design open");

    const pid_t sleepers = startSleepers(processes);
    std::printf("beside %d processes (%d on the machine)\n", sleepers > 0 ? processes : 0, processCount());
    compareWithLoop(&many, steps, program, runs, "beside many processes");
    if (sleepers > 0)
        ::kill(-sleepers, SIGKILL);

    QElapsedTimer timer;
    BuildConfiguration waiting(QStringLiteral("Waiting"));
    waiting.setDesign(&design);
    addStep(&waiting, QStringLiteral("sleep"), sleepSeconds);
    waiting.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    const double cpuBefore = processCpuSeconds();
    timer.restart();
    waiting.startBuild(BuildConfiguration::RunAll, true);
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = processCpuSeconds() - cpuBefore;
    std::printf("one step of sleep %s: %.3f s wall, %.3f s CPU of this process (%.2f %% of one core)\n",
                qPrintable(sleepSeconds), wall, cpu, wall > 0 ? cpu * 100 / wall : 0.0);
    std::fflush(stdout);

    compareOutputShapes(&design, work, outputMegabytes, runs);
    plugins->finalize();
    return 0;
}
