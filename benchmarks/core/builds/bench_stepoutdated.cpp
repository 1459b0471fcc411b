// Times outdated detection of a build step that depends on many files
// beside sha1sum of the same files. Prints figures; asserts nothing.
//
//     bench_stepoutdated [files=2000] [kilobytes per file=100]

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/teststep.h>

#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Runs sha1sum once over the whole list and returns the elapsed seconds, process start included,
// since the timer starts before the process does. A non-zero exit code gives -1 in place of a
// time.
double sha1sumSeconds(const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    // The checksums are discarded by the system, so no time goes into passing them back through a
    // pipe.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("sha1sum"), files);
    // -1 turns off the default 30 second limit, which a large file set could exceed.
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

template<typename Action>
double seconds(Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, because the platform plugin is chosen
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    const int kilobytes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    QTemporaryDir session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    QFile definitions(session.filePath(QStringLiteral("TestStep.csv")));
    definitions.open(QIODevice::WriteOnly);
    definitions.write(testDefinitions());
    definitions.close();
    TestStep::definitionFile = definitions.fileName();

    QTemporaryDir work;
    QStringList files;
    // Left uninitialized because the loop overwrites the whole block for each file. The size is a
    // multiple of 1024, so dividing it by 4 leaves no tail: 100 KiB is 102400 bytes, or 25600
    // random words.
    QByteArray block(kilobytes * 1024, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        // Puts 100 files in a folder: file 250 becomes src/2/file_250.vhd.
        const QString path = work.filePath(QStringLiteral("src/%1/file_%2.vhd").arg(i / 100).arg(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(block);
        files << path;
    }
    // Warm the cache, then the reference pass.
    sha1sumSeconds(files);
    const double sha1sum = sha1sumSeconds(files);

    // Declared before the configuration, which is given its address, so it is destroyed after the
    // configuration.
    TestSupport::FakeDesign design;
    design.workingFolder_ = work.path();
    TervalonCore::BuildConfiguration configuration(QStringLiteral("Bench"));
    configuration.setDesign(&design);
    auto* step = new TestStep;
    step->files = files;
    configuration.buildStepList(2)->insertStep(0, step);

    // The order of the three timings matters: the check follows a finished run, and the edit comes
    // last because the state read below has to show its effect.
    const double run = seconds([&] { step->run(Core::Interfaces::ITask::TaskSuccessful); });
    const double check = seconds([&] { step->refreshDependencies(true, false); });
    const double edit = seconds([&] {
        step->propertyManager()->setPropertyValueString(QStringLiteral("Effort"), QStringLiteral("6"));
    });
    const bool outdated = step->runState() == TervalonCore::BuildConfiguration::StateOutdated;

    QTextStream out(stdout);
    // The cast comes before the multiplication so that large arguments don't overflow int. The
    // division drops the fraction: 2000 x 100 / 1024 prints 195.
    out << "files: " << count << " x " << kilobytes << " KiB = " << (qint64(count) * kilobytes / 1024) << " MiB\n";
    out << "sha1sum of the files:              " << QString::number(sha1sum, 'f', 3) << " s\n";
    out << "step finishes (reference + check): " << QString::number(run, 'f', 3) << " s  ("
        << QString::number(run / sha1sum, 'f', 2) << "x)\n";
    out << "one outdated check:                " << QString::number(check, 'f', 3) << " s  ("
        << QString::number(check / sha1sum, 'f', 2) << "x)\n";
    out << "one property edit:                 " << QString::number(edit, 'f', 3) << " s  ("
        << QString::number(edit / sha1sum, 'f', 2) << "x), step outdated: " << (outdated ? "yes" : "no") << "\n";
    // The exit code tells only whether the step ended up outdated after the edit; the timings
    // don't affect it.
    return outdated ? 0 : 1;
}
