// Prints how long the event loop waits at most while the workbench's long
// loops run on the main thread, each beside the time the whole operation
// took (the wait a loop that never lets the event loop turn would cause):
// - adding 50,000 files with the OK button of Add Design Items,
// - saving that design, and reading it again from its file,
// - a build whose Process Generated Files step goes over 50,000 files,
// and, for a second such build, how long after the build's Stop the step has
// stopped. Targets: a wait of at most 200 ms, Stop heard within 500 ms.
// The waits are measured as the workbench's window meets them: a chain of
// posted events, each posting the next once it is delivered, with the
// operations' window installed as the workbench installs it.
// Arguments: the number of files (default 50000).
#include <testsupport/benchmarksession.h>
#include <testsupport/eventloopturns.h>

#include <additems/designadditemswidget.h>
#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildsteppropertymanager.h>
#include <designs/design.h>
#include <manager/designmanager.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace TervalonCore;
using Core::Interfaces::ITask;

namespace {

const qint64 kWaitTarget = 200;
const qint64 kStopTarget = 500;

void writeFiles(const QString& folder, int count, const QString& suffix)
{
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/block_%1").arg(i / 1000);
        if (i % 1000 == 0)
            QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/file_%1.%2").arg(i).arg(suffix));
        if (file.open(QIODevice::WriteOnly))
            file.write("bench\n");
    }
}

void writeFlatFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/out_%1.txt").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("bench\n");
    }
}

// Runs work while the event loop is watched, then checks its result (which
// the wait does not count); prints its line and answers whether the work
// succeeded and the wait met the target.
bool watch(QTextStream& out, const QString& operation, const std::function<bool()>& work,
           const std::function<bool()>& check = {})
{
    TestSupport::EventLoopTurns turns;
    QElapsedTimer took;
    took.start();
    turns.start();
    bool done = work();
    turns.stop();
    const qint64 total = took.elapsed();
    done = done && (!check || check());
    out << operation << ": longest wait of the event loop " << turns.longestWaitMs() << " ms (" << turns.turns()
        << " turns; the operation took " << total << " ms; target " << kWaitTarget << " ms)"
        << (done ? "" : " FAILED") << "\n";
    out.flush();
    return done && turns.longestWaitMs() <= kWaitTarget;
}

BuildConfiguration* newBuild(Design* design, const QString& folder, BuildStepProcessGeneratedFiles** step_out)
{
    auto* configuration = new BuildConfiguration(QStringLiteral("Bench"));
    configuration->setDesign(design);
    configuration->setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    auto* step = new BuildStepProcessGeneratedFiles;
    configuration->buildStepList(Interfaces::BuildStep::StepBuild)->insertStep(0, step);
    step->initialize();
    step->propertyManager()->setPropertyValueString(QStringLiteral("Working Directory"), folder);
    *step_out = step;
    return configuration;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    const int files = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : 50000;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTemporaryDir session;
    QTemporaryDir work;
    TestSupport::startBenchmarkSession(session);
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    // As the workbench: the long operations show their window.
    CoreGui::LongOperationDialog::install();

    const QString properties = session.filePath(QStringLiteral("session/builds/properties"));
    QDir().mkpath(properties);
    QFile::copy(QStringLiteral(TRV_SOURCE_DIR "/resources/config/tervalon_app_data/session/builds/properties/"
                               "BuildStepProcessGeneratedFiles.csv"),
                properties + QStringLiteral("/BuildStepProcessGeneratedFiles.csv"));
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    QObject* parsers = loader.instance();
    if (!parsers) {
        err << loader.errorString() << "\n";
        return 1;
    }
    Core::CorvexaCoreApplication::objectManager()->registerObject(parsers);
    auto* structure = new DesignStructure(QStringLiteral("Responsive Bench"));
    structure->setIdentifier(QStringLiteral("responsive.bench"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("other"));
    DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("responsive.bench"));

    bool met = true;
    const QString incoming = work.filePath(QStringLiteral("incoming"));
    writeFiles(incoming, files, QStringLiteral("txt"));
    out << files << " files\n";
    auto design = std::make_unique<Design>(QStringLiteral("bench"), QStringLiteral("responsive.bench"));
    design->setWorkingFolderPath(work.filePath(QStringLiteral("wf")), true, Interfaces::IDesign::UseFolderAsIs, false);
    {
        auto* widget = new DesignAddItemsWidget(design.get(), DesignAddItemsWidget::AddFilesAndFolders);
        widget->setSearchPath(incoming);
        widget->setWidgetMode(DesignAddItemsWidget::AddFilesUnderPath);
        widget->show();
        widget->enableUpdating();
        // The search lists the files as the user's search button does.
        widget->fileUtils()->searchTask()->start();
        widget->setAllFilesActive();
        // As after the user's click on "All Active": what it asked of the
        // window is done before OK.
        QCoreApplication::processEvents();
        QPushButton* ok = widget->findChild<QWidget*>(QStringLiteral("widgetButtons"))
                              ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                              ->button(QDialogButtonBox::Ok);
        met = watch(
                  out, QStringLiteral("adding %1 files (Add Design Items, OK)").arg(files),
                  [&] {
                      ok->click();
                      return true;
                  },
                  [&] { return design->designFileCount() == files; })
              && met;
        delete widget;
    }
    met = watch(out, QStringLiteral("saving that design"), [&] { return design->saveDesign(); }) && met;
    const QString copy = work.filePath(QStringLiteral("read/bench.tvd.xml"));
    QDir().mkpath(QFileInfo(copy).path());
    QFile::copy(design->designFilePath(), copy);
    Interfaces::IDesign* read = nullptr;
    met = watch(
              out, QStringLiteral("reading that design"),
              [&] {
                  read = DesignManager::instance()->parseDesignFromFile(copy);
                  return read != nullptr;
              },
              [&] { return read->designFiles().count() == files; })
          && met;
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(copy);
    if (read)
        delete read->objectBase();
    design.reset();

    // The generated files lie in one folder, as a tool writes them.
    const QString generated = work.filePath(QStringLiteral("generated"));
    writeFlatFiles(generated, files);
    for (bool stop : {false, true}) {
        auto target = std::make_unique<Design>(QStringLiteral("built"), QStringLiteral("responsive.bench"));
        target->setWorkingFolderPath(work.filePath(stop ? QStringLiteral("built2") : QStringLiteral("built")), true,
                                     Interfaces::IDesign::UseFolderAsIs, false);
        BuildStepProcessGeneratedFiles* step = nullptr;
        std::unique_ptr<BuildConfiguration> build(newBuild(target.get(), generated, &step));
        auto* step_task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
        if (!stop) {
            met = watch(
                      out, QStringLiteral("Process Generated Files step over %1 files").arg(files),
                      [&] {
                          build->startBuild(BuildConfiguration::RunAll, true);
                          return true;
                      },
                      [&] { return step_task->state() != ITask::TaskStopped && target->designFileCount() >= files; })
                  && met;
            continue;
        }
        // The build's Stop a second into the step, as the run window's Stop
        // or the program's end ask it.
        QElapsedTimer since_start;
        QElapsedTimer since_stop;
        qint64 heard = -1;
        QObject::connect(step_task, &Core::Task::taskStarted, [&since_start] { since_start.start(); });
        QObject::connect(step_task, &Core::Task::taskStopped, [&] { heard = since_stop.elapsed(); });
        TestSupport::EventLoopTurns turns;
        turns.onTurn = [&](int) {
            if (since_start.isValid() && !since_stop.isValid() && since_start.elapsed() >= 1000) {
                since_stop.start();
                build->stop();
            }
        };
        turns.start();
        build->startBuild(BuildConfiguration::RunAll, true);
        turns.stop();
        out << "Process Generated Files step over " << files << " files: Stop heard after " << heard
            << " ms (" << target->designFileCount() << " files added before; target " << kStopTarget << " ms)\n";
        out.flush();
        met = heard >= 0 && heard <= kStopTarget && met;
    }
    out << (met ? "all targets met\n" : "a target was missed\n");
    return met ? 0 : 1;
}
