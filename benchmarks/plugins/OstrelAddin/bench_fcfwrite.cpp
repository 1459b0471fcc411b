// Writing the FCF file of a large programming file through the generator
// window (Generate), beside `cp` of the same file in the same run. Prints wall
// time and the growth of peak resident memory of each; the programming file
// is streamed, so the writer's memory stays flat whatever the file's size.
//
//     QT_QPA_PLATFORM=offscreen build/benchmarks/bench_fcfwrite [MB]

#include "braskfcfgenerator.h"

#include <testsupport/processmemory.h>

#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double runCp(const QString& from, const QString& to)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("cp"), {from, to});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir folder;
    CoreGui::CorvexaApplication::setApplicationSessionPath(folder.path());

    const QString bin = folder.filePath(QStringLiteral("top.bin"));
    {
        QFile file(bin);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131) >> 3);
        for (qint64 i = 0; i < megabytes; ++i)
            file.write(block);
    }

    // cp first and last, so that both see a warm page cache.
    const double cp_before = runCp(bin, folder.filePath(QStringLiteral("copy1.bin")));

    OstrelAddin::BraskFcfGenerator window;
    window.setBinFile(bin);
    window.setAuthor(QStringLiteral("Bench"));
    window.setCINumber(QStringLiteral("CI-1"));
    window.setDescription(QStringLiteral("Benchmark build"));
    TestSupport::resetPeakMemory();
    const qint64 before = TestSupport::peakMemoryKb();
    QElapsedTimer timer;
    timer.start();
    const bool written = window.updateConfigData();
    const double ms = timer.nsecsElapsed() / 1e6;
    const qint64 growth = TestSupport::peakMemoryKb() - before;

    const double cp_after = runCp(bin, folder.filePath(QStringLiteral("copy2.bin")));
    const double cp_ms = cp_before > 0 && cp_after > 0 ? qMin(cp_before, cp_after) : qMax(cp_before, cp_after);
    std::printf("programming file: %lld MB\n", megabytes);
    std::printf("FCF write %-7s %9.1f ms  peak +%7.1f MB   cp: %9.1f ms  ratio %.3f\n", written ? "ok" : "FAILED",
                ms, growth / 1024.0, cp_ms, cp_ms > 0 ? ms / cp_ms : 0.0);
    std::printf("FCF file: %lld bytes\n", QFile(folder.filePath(QStringLiteral("top.fcf"))).size());
    return written ? 0 : 1;
}
