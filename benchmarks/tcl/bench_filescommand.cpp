// Prints the time per file of "files add", "files list" and "files contains"
// in the command-line shell for a design that grows to 10,000 real files,
// measured at 1,000 and at 10,000 files, beside "file stat" of the same
// files in the same run. The per-file figures should stay flat as the design
// grows and within a small multiple of the stat baseline.
#include "benchstructure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Times are per file in microseconds; "at" is the design's file count.
const char kScript[] = R"TCL(
designs new Bench {Custom Design} Default
designs set_active [lindex [designs list] 0]
set all [lsort [glob -directory $folder *.vhd]]
proc per_file {script files} {
    set start [clock microseconds]
    foreach f $files { eval $script }
    return [expr {double([clock microseconds] - $start) / [llength $files]}]
}
proc report {at batch} {
    set stat [per_file {file stat $f info} $batch]
    set add [per_file {files add $f} $batch]
    set start [clock microseconds]
    set listed [llength [files list]]
    set list [expr {double([clock microseconds] - $start) / $listed}]
    set contains [per_file {files contains $f} $batch]
    puts [format "%6d files: stat %7.2f us  add %8.2f us  list %7.2f us  contains %8.2f us  (add %.1fx, contains %.1fx stat)" \
        $at $stat $add $list $contains [expr {$add / $stat}] [expr {$contains / $stat}]]
}
report 1000 [lrange $all 0 999]
foreach f [lrange $all 1000 8999] { files add $f }
report 10000 [lrange $all 9000 9999]
quit 0
)TCL";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString session = scratch.filePath(QStringLiteral("session"));
    QDir().mkpath(session + QStringLiteral("/design_structures"));
    QFile structure(session + QStringLiteral("/design_structures/Default.tds.xml"));
    if (!structure.open(QIODevice::WriteOnly) || structure.write(kBenchSmallStructure) < 0)
        return 1;
    structure.close();
    const QString folder = scratch.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    for (int i = 0; i < 10000; ++i) {
        QFile file(folder + QStringLiteral("/unit_%1.vhd").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write("entity e is end;\n") < 0)
            return 1;
    }
    QFile script(scratch.filePath(QStringLiteral("bench.tcl")));
    if (!script.open(QIODevice::WriteOnly))
        return 1;
    script.write("set folder {" + folder.toUtf8() + "}\n");
    script.write(kScript);
    script.close();

    QProcess shell;
    shell.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/trvtclsh"));
    shell.setArguments({QStringLiteral("-session_path"), session, QStringLiteral("-s"), script.fileName()});
    shell.setProcessChannelMode(QProcess::SeparateChannels);
    shell.start();
    // Each figure is printed as soon as the shell reports it.
    QByteArray output;
    const auto printFigures = [&output](bool all) {
        int end;
        while ((end = int(output.indexOf('\n'))) >= 0 || (all && !output.isEmpty())) {
            const QByteArray line = end >= 0 ? output.left(end) : output;
            output.remove(0, end >= 0 ? end + 1 : output.size());
            if (line.contains("files:")) {
                std::printf("%s\n", line.constData());
                std::fflush(stdout);
            }
        }
    };
    while (!shell.waitForFinished(200)) {
        if (shell.state() == QProcess::NotRunning)
            break;
        output += shell.readAllStandardOutput();
        printFigures(false);
    }
    output += shell.readAllStandardOutput();
    printFigures(true);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        std::fprintf(stderr, "trvtclsh failed:\n%s\n", shell.readAllStandardError().constData());
        return 1;
    }
    return 0;
}
