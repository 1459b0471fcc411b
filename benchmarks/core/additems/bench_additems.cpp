// Prints how long the add-items window takes to validate the 10,000 files of
// one folder and to add them all by reference to a design that already
// holds 10,000 other files (and, for comparison, to an empty one), beside the
// time of one `find DIR -exec stat {} +`
// over the same files in the same run. Each phase should stay within about
// 20 times that pass, and neither should grow with the design's size.
// Beside them, the list's activity commands (none, all, invert, all again)
// over the 10,000 listed files: each a small part of that pass.
#include <testsupport/benchmarksession.h>
#include <additems/designadditemswidget.h>
#include <designs/design.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observer.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace TervalonCore;

namespace {

const int kFiles = 10000;

void writeFiles(const QString& folder, const QString& prefix)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i) {
        QFile file(folder + QStringLiteral("/%1_%2.txt").arg(prefix).arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("bench\n");
    }
}

qint64 statMilliseconds(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {folder, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-exec"),
                                        QStringLiteral("stat"), QStringLiteral("{}"), QStringLiteral("+")});
    find.waitForFinished(-1);
    find.readAllStandardOutput();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir session;
    QTemporaryDir work;
    TestSupport::startBenchmarkSession(session);
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    auto* structure = new DesignStructure(QStringLiteral("Add Bench"));
    structure->setIdentifier(QStringLiteral("add.bench"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("other"));
    DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("add.bench"));

    const QString held = work.filePath(QStringLiteral("held"));
    writeFiles(held, QStringLiteral("held"));
    const qint64 stat_ms = statMilliseconds(held);
    auto ratio = [stat_ms](qint64 ms) { return double(ms) / double(qMax<qint64>(1, stat_ms)); };
    out << "find -exec stat over one folder of " << kFiles << " files: " << stat_ms << " ms\n";

    // The same run into an empty design and into one that holds 10,000 files:
    // the figures should not grow with the design.
    bool complete = true;
    for (int round = 0; round < 2; ++round) {
        const QString incoming = work.filePath(QStringLiteral("incoming_%1").arg(round));
        writeFiles(incoming, QStringLiteral("new"));
        Design design(QStringLiteral("bench%1").arg(round), QStringLiteral("add.bench"));
        design.setWorkingFolderPath(work.filePath(QStringLiteral("wf_%1").arg(round)), true,
                                    Interfaces::IDesign::UseFolderAsIs, false);
        if (round == 1) {
            QStringList paths;
            for (int i = 0; i < kFiles; ++i)
                paths << held + QStringLiteral("/held_%1.txt").arg(i);
            design.addDesignFiles(paths, nullptr, false, true, false);
        }
        const int before = design.designFileCount();

        QElapsedTimer timer;
        timer.start();
        auto* widget = new DesignAddItemsWidget(&design, DesignAddItemsWidget::AddFilesAndFolders);
        widget->setSearchPath(incoming);
        widget->setWidgetMode(DesignAddItemsWidget::AddFilesAndFoldersInPath);
        widget->show();
        widget->enableUpdating();
        const qint64 validate_ms = timer.elapsed();
        const int listed = widget->filesList()->subjectCount();

        timer.restart();
        widget->setAllFilesInactive();
        widget->setAllFilesActive();
        if (Core::ActivityPolicyFilter* filter = widget->filesActivityFilter())
            filter->invertActivity();
        widget->setAllFilesActive();
        const qint64 activity_ms = timer.elapsed();
        timer.restart();
        widget->findChild<QWidget*>(QStringLiteral("widgetButtons"))
            ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Apply)
            ->click();
        const qint64 apply_ms = timer.elapsed();
        const int after = design.designFileCount();
        delete widget;
        complete = complete && after == before + kFiles;

        out << "design holding " << before << " files: " << listed << " listed, " << after << " after apply\n";
        out << "  validate (list the folder): " << validate_ms << " ms  (" << ratio(validate_ms) << "x stat)\n";
        out << "  none, all, invert, all:     " << activity_ms << " ms  (" << ratio(activity_ms) << "x stat)\n";
        out << "  apply by link:              " << apply_ms << " ms  (" << ratio(apply_ms) << "x stat)\n";
        out.flush();
    }
    return complete ? 0 : 1;
}
