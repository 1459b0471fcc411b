// Times a build of many short custom-command steps beside a shell loop that
// runs the same commands, and measures the CPU the build itself uses while a
// long tool runs. Prints figures; asserts nothing.
//
//     bench_buildrun [steps=100] [program=/bin/true] [sleep seconds=2]

#include <builds/buildconfiguration.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/buildstepproperty.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int steps = args.size() > 1 ? args.at(1).toInt() : 100;
    const QString program = args.size() > 2 ? args.at(2) : QStringLiteral("/bin/true");
    const QString sleepSeconds = args.size() > 3 ? args.at(3) : QStringLiteral("2");

    QTemporaryDir work;
    CoreGui::CorvexaApplication::setApplicationSessionPath(work.path());
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    Logging::Logger::instance()->toggleQtMsgEngine(false);
    TestSupport::FakeDesign design;
    design.workingFolder_ = work.filePath(QStringLiteral("design"));
    QDir().mkpath(design.workingFolder_);

    BuildConfiguration many(QStringLiteral("Many"));
    many.setDesign(&design);
    for (int i = 0; i < steps; ++i)
        addStep(&many, program, QString());
    many.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    QElapsedTimer timer;
    timer.start();
    const auto result = many.startBuild(BuildConfiguration::RunAll, true);
    const double build = timer.nsecsElapsed() / 1e9;
    const double loop = loopSeconds(steps, program);
    std::printf("%d steps of %s: build %.3f s (%.2f ms a step, result %d), sh loop %.3f s (%.2f ms a step); "
                "build/loop %.2f, overhead %.2f ms a step\n",
                steps, qPrintable(program), build, build * 1000 / steps, int(result), loop, loop * 1000 / steps,
                loop > 0 ? build / loop : 0.0, (build - loop) * 1000 / steps);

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
    return 0;
}
