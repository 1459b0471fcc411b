// Times a build of many short custom-command steps beside a shell loop that
// runs the same commands, first with the core alone and then with every
// plug-in loaded as the programs load them (their providers and extensions
// are asked around each step), and measures the CPU the build itself uses
// while a long tool runs. Each figure is the median of alternating runs of
// the build and the loop. Prints figures; asserts nothing.
//
//     bench_buildrun [steps=100] [program=/bin/true] [sleep seconds=2] [runs=5]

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
#include <cstdio>
#include <ctime>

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
    plugins->finalize();
    return 0;
}
